/*
 * Keeps the four editors and each kind's file name and file form. The constructor and
 * fillTemplates both give every kind its default name, and fillTemplates also clears each editor
 * and fills it with its template.
 */
#include "workbenchdocuments.h"

#include "documenteditor.h"

WorkbenchDocuments::WorkbenchDocuments(const std::array<DocumentEditor *, 4> &editors, const QString &homeFolder)
    : m_editors(editors)
    , m_homeFolder(homeFolder)
    , m_openPath(homeFolder)
    , m_savePath(homeFolder)
{
    for (DocumentKind kind : AllDocumentKinds)
        m_fileNames[size_t(kind)] = KindInfo(kind).defaultFileName;
}

std::optional<DocumentKind> WorkbenchDocuments::kindOf(const QWidget *control) const
{
    for (DocumentKind kind : AllDocumentKinds) {
        // A null control matches no editor, so it gives nullopt.
        if (control && control == editor(kind))
            return kind;
    }
    return std::nullopt;
}

void WorkbenchDocuments::fillTemplates()
{
    for (DocumentKind kind : AllDocumentKinds) {
        editor(kind)->clearCompletely();
        editor(kind)->setTemplateLines(KindInfo(kind).templateLines);
        m_fileNames[size_t(kind)] = KindInfo(kind).defaultFileName;
        m_fileForms[size_t(kind)] = FileForm();
    }
}
