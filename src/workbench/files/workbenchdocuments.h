#pragma once

#include "documents/documentbytes.h"
#include "workbench/files/documentkinds.h"

#include <QString>

#include <array>
#include <optional>

class DocumentEditor;
class QWidget;

// The four documents of the window: the editor and the file name of each kind, and the
// folders the open and save dialogs start in. Commands reach editors only through here.
class WorkbenchDocuments
{
public:
    WorkbenchDocuments(const std::array<DocumentEditor *, 4> &editors, const QString &homeFolder);

    DocumentEditor *editor(DocumentKind kind) const { return m_editors[size_t(kind)]; }
    // The kind whose editor this control is; empty for any other control.
    std::optional<DocumentKind> kindOf(const QWidget *control) const;

    QString FileName(DocumentKind kind) const { return m_fileNames[size_t(kind)]; }
    void setFileName(DocumentKind kind, const QString &fileName) { m_fileNames[size_t(kind)] = fileName; }

    // How the file that the kind's editor text came from looked; saving writes that form again.
    FileForm fileForm(DocumentKind kind) const { return m_fileForms[size_t(kind)]; }
    void setFileForm(DocumentKind kind, const FileForm &form) { m_fileForms[size_t(kind)] = form; }
    // The bytes saving the kind's document writes: what every check of it parses. False, with
    // the reason, when its text cannot be written in its encoding (see WriteBytesAsSaved).
    bool bytesAsSaved(DocumentKind kind, QByteArray &bytes, QString &refusal) const;
    // The same for a text made from the kind's document, such as its normalised text.
    bool bytesAsSaved(DocumentKind kind, const QString &text, QByteArray &bytes, QString &refusal) const;
    // The text the kind's editor would show after the text (UTF-8) was saved and its file read
    // again, as UTF-8.
    QByteArray textAsSavedAndRead(DocumentKind kind, QByteArrayView utf8) const;

    QString OpenPath() const { return m_openPath; }
    QString SavePath() const { return m_savePath; }
    void setOpenPath(const QString &folder) { m_openPath = folder; }
    void setSavePath(const QString &folder) { m_savePath = folder; }
    // The folder the dialogs fall back to before the user has used one: the user's home, with
    // its trailing separator.
    QString HomeFolder() const { return m_homeFolder; }

    // Every editor shows its kind's template, with nothing to undo, under the default name.
    void fillTemplates();

private:
    std::array<DocumentEditor *, 4> m_editors;
    std::array<QString, 4> m_fileNames;
    std::array<FileForm, 4> m_fileForms;
    QString m_homeFolder;
    QString m_openPath;
    QString m_savePath;
};
