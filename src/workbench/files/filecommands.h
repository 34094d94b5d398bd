#pragma once

#include "workbench/files/documentkinds.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class BrowserTab;
class DocumentTabs;
class MessageSink;
class QWidget;
class WorkbenchActions;
class WorkbenchDocuments;

// One question for a file name: what the dialog shows, and the name it ends with.
struct FileDialogRequest
{
    bool openMode = true;
    QString defaultExtension;
    QString filter;      // "description|pattern" pairs
    QString startFolder;
    QString title;
    QString fileName;    // proposed; the chosen path once confirmed
    bool asksBeforeOverwrite = false;
};

// Shows a file dialog; true when the user confirmed a file name.
using FileDialogFunction = std::function<bool(QWidget *owner, FileDialogRequest &request)>;

// The dialogs of the desktop: ShowFileDialog, or the system's save dialog that itself asks
// before overwriting.
bool ShowDesktopFileDialog(QWidget *owner, FileDialogRequest &request);

// Everything the file commands may touch, and nothing else.
struct FileCommandsContext
{
    QWidget *dialogParent;
    WorkbenchDocuments &documents;
    DocumentTabs &tabs;
    WorkbenchActions &actions;
    MessageSink &messages;
    BrowserTab &browserTab;
};

// Documents in and out of the editors: open, save as, save, reload, a file dropped on an
// editor, the file named on the command line, saving the browser view, and the close query
// that offers changed documents for saving. A file that cannot be read or written is reported
// and changes nothing: the editor's text, its undo history and its file name stay. A changed
// document is offered for saving before anything replaces it, and the user may call that off.
class FileCommands : public QObject
{
    Q_OBJECT

public:
    explicit FileCommands(FileCommandsContext context);

    // Opens the file named on the command line when it exists; returns the kind whose tab
    // it went into.
    std::optional<DocumentKind> OpenCommandLineFile(const QString &fileName);
    // Opens the file in the tab its extension belongs to, or says that no tab takes it.
    void OpenFileByExtension(const QString &path);

    // F2: asks for a file and loads it into the focused editor.
    void actOpenExecute();
    // F3: asks for a file name and saves the focused editor's document under it.
    void actSaveAsExecute();
    // Ctrl+F3: saves the focused editor's document under its file name.
    void actCtrlSaveExecute();
    // Ctrl+F2: reads the focused editor's file again, after offering changes for saving.
    void actCtrlLoadExecute();
    // Files dropped from the desktop: exactly one, of the focused editor's kind, is loaded
    // into the focused editor; its file name stays.
    void SynEditDropFiles(const QStringList &fileNames);
    // "HTML-Datei speichern unter..." of the browser's menu: asks for a file name, then saves.
    void actEWBSaveExecute();
    // Saves the page the browser shows to the file.
    void actSaveAccept(const QString &fileName);

    // The close query: save questions for changed documents, or whether to end. After an
    // exception changed documents are offered for saving even with the safety question
    // switched off. "&Abbrechen" (or Escape) keeps the window open with everything as it was,
    // and so does a document that was to be saved and was not: its Save as was cancelled,
    // the overwrite refused, or the file could not be written. Returns whether the window may
    // close.
    bool FormCloseQuery(bool afterException);

    // Asks for a file name and saves the kind's document under it; true when it was written
    // (false for a cancelled dialog, a refused overwrite or a failed write).
    bool saveDocumentAs(DocumentKind kind);

    // Replaces the desktop's file dialogs (tests answer them).
    void setFileDialog(FileDialogFunction dialog) { m_fileDialog = std::move(dialog); }

private:
    // The kind of the window's focused control when that is a visible editor.
    std::optional<DocumentKind> focusedKind() const;
    bool loadDocument(DocumentKind kind, const QString &path, QString &message);
    bool saveDocument(DocumentKind kind, const QString &path);
    // Ctrl+F3: saves under the file name and says so; true when it was written.
    bool saveUnderFileName(DocumentKind kind);
    bool isUnnamed(DocumentKind kind) const;
    // Asks whether a changed document is to be saved before something replaces it; true when
    // it may be replaced now: it was unchanged, the user said "&Nein", or it was saved as
    // Ctrl+F3 (or F3, for an unnamed one) saves it.
    bool mayReplaceDocument(DocumentKind kind);

    FileCommandsContext m_context;
    FileDialogFunction m_fileDialog;
};
