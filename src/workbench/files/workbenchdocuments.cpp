/*
 * Keeps the four editors, their file names and file forms in arrays indexed by the kind's enum
 * value, together with the remembered folders. The byte helpers pass the kind's encodingAwareFiles
 * flag and its stored form to the documentbytes functions, so every check sees the bytes that
 * saving would write.
 */
#include "workbench/files/workbenchdocuments.h"

#include "workbench/editor/documenteditor.h"
#include "workbench/files/documentfiles.h"

// Every name starts as the kind's default name, every form as a default FileForm, and both dialog
// folders start as the home folder.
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
        // A null control matches no kind.
        if (control && control == editor(kind))
            return kind;
    }
    return std::nullopt;
}

bool WorkbenchDocuments::bytesAsSaved(DocumentKind kind, QByteArray &bytes, QString &refusal) const
{
    // Works on the editor's own buffer without a copy, so it must not overlap a change to the
    // editor's text.
    return BytesAsSaved(EditorUtf8(editor(kind)), KindInfo(kind).encodingAwareFiles, fileForm(kind), bytes, refusal);
}

bool WorkbenchDocuments::bytesAsSaved(DocumentKind kind, const QString &text, QByteArray &bytes, QString &refusal) const
{
    return BytesAsSaved(text.toUtf8(), KindInfo(kind).encodingAwareFiles, fileForm(kind), bytes, refusal);
}

QByteArray WorkbenchDocuments::textAsSavedAndRead(DocumentKind kind, QByteArrayView utf8) const
{
    return TextAsSavedAndRead(utf8, KindInfo(kind).encodingAwareFiles, fileForm(kind));
}

void WorkbenchDocuments::fillTemplates()
{
    for (DocumentKind kind : AllDocumentKinds) {
        // The editor is cleared before the template is set. Resetting the form means the next save
        // writes the default form.
        editor(kind)->clearCompletely();
        editor(kind)->setTemplateLines(KindInfo(kind).templateLines);
        m_fileNames[size_t(kind)] = KindInfo(kind).defaultFileName;
        m_fileForms[size_t(kind)] = FileForm();
    }
}
