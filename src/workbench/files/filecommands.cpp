/*
 * Carries out the window's file commands. The constructor ties each action and each editor's drop
 * signal to its handler. A command finds its target kind from the focused visible editor and,
 * before anything replaces a changed document, offers it for saving through mayReplaceDocument. It
 * then loads or saves through LoadFileIntoEditor and SaveEditorToFile, and records the file name
 * and file form in WorkbenchDocuments only when that succeeded. Dialogs go through a replaceable
 * function, and the remembered open and save folders are taken from the paths the user chose.
 */
#include "workbench/files/filecommands.h"

#include "browser/zerkwebbrowser.h"
#include "dialogs/messagesink.h"
#include "system/files.h"
#include "system/programinfo.h"
#include "system/waitcursor.h"
#include "system/windowutils.h"
#include "workbench/browserview/browsertab.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/files/documentfiles.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/shell/workbenchactions.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTabWidget>

namespace {

const QString kOpenNeedsTab = QStringLiteral(
    "Für das Öffnen einer Datei muss ein entsprechendes Register aktiv sein (F9 Menü->Gehe zu ...)");
const QString kSaveNeedsTab = QStringLiteral(
    "Für das Speichern einer Datei muss ein entsprechendes Register aktiv sein (F9 Menü->Gehe zu ...)");

// The folder part of a path, up to and with its last separator; empty for a bare name.
QString FolderPart(const QString &path)
{
    // Looks only for '/', the separator Qt uses. For example, "/home/u/a.xml" gives "/home/u/",
    // and "a.xml" gives an empty string.
    const qsizetype separator = path.lastIndexOf(u'/');
    return separator < 0 ? QString() : path.left(separator + 1);
}

bool IsExistingFolder(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

// The folder a dialog starts in: that of the document's own file, where the user most likely
// keeps its neighbours; else the folder last used for this kind of dialog (which starts as the
// user's home).
QString StartFolder(const QString &documentFile, const QString &remembered)
{
    // An unnamed document such as "noname.xml" has no folder part, so the remembered folder is
    // used. That may be a folder or a file path; for a file path, its folder part is used.
    if (const QString folder = FolderPart(documentFile); IsExistingFolder(folder))
        return QFileInfo(folder).absoluteFilePath();
    return QFileInfo(remembered).isDir() ? remembered : FolderPart(remembered);
}

QString NameWithoutFolder(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

bool ShowDesktopFileDialog(QWidget *owner, FileDialogRequest &request)
{
    // Without the overwrite flag, every field of the request goes to ShowFileDialog unchanged.
    if (!request.asksBeforeOverwrite)
        return ShowFileDialog(owner, request.defaultExtension, request.filter, request.startFolder, request.title,
                              request.fileName, request.openMode);
    // A QFileDialog in save mode asks on its own before replacing an existing file, which is why
    // this branch is taken when the request wants that question.
    QFileDialog dialog(owner, request.title, request.startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(FileDialogNameFilters(request.filter));
    // QFileDialog wants the suffix without its dot: ".html" becomes "html". It is appended when
    // the user types a name without a suffix.
    QString suffix = request.defaultExtension;
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    dialog.setSizeGripEnabled(true);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // Only the first selected file is used, and a dialog that returned no file counts as
    // cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.fileName = dialog.selectedFiles().constFirst();
    return true;
}

// The dialog parent is the QObject parent as well, which ties this object's lifetime to it. The
// lambda connects one action's triggered signal to one handler.
FileCommands::FileCommands(FileCommandsContext context)
    : QObject(context.dialogParent)
    , m_context(context)
    , m_fileDialog(ShowDesktopFileDialog)
{
    const auto onTrigger = [this](ActionId id, void (FileCommands::*handler)()) {
        connect(m_context.actions.action(id), &QAction::triggered, this, handler);
    };
    onTrigger(ActionId::actOpen, &FileCommands::actOpenExecute);
    onTrigger(ActionId::actSaveAs, &FileCommands::actSaveAsExecute);
    onTrigger(ActionId::actCtrlSave, &FileCommands::actCtrlSaveExecute);
    onTrigger(ActionId::actCtrlLoad, &FileCommands::actCtrlLoadExecute);
    onTrigger(ActionId::actEWBSave, &FileCommands::actEWBSaveExecute);
    // The program the file was dragged from waits until the drop has ended; the question a
    // changed document asks must not hold it, so the drop is handled once it has ended.
    for (DocumentKind kind : AllDocumentKinds)
        connect(m_context.documents.editor(kind), &DocumentEditor::filesDropped, this, &FileCommands::SynEditDropFiles,
                Qt::QueuedConnection);
}

std::optional<DocumentKind> FileCommands::OpenCommandLineFile(const QString &fileName)
{
    // An empty or nonexistent path returns nothing and shows no message.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return std::nullopt;
    OpenFileByExtension(fileName);
    DocumentKind kind;
    // The kind is returned whenever the extension is known, whether the load succeeded or not.
    if (!KindForFileName(fileName, &kind))
        return std::nullopt;
    // The folder named on the command line is the one the user works in: the open dialogs of
    // the other kinds start there.
    m_context.documents.setOpenPath(QFileInfo(fileName).absolutePath() + u'/');
    return kind;
}

// Asks about a changed document before loading, and shows the kind's tab even when loading failed.
// When the user calls off the question, the function returns before the tab changes.
void FileCommands::OpenFileByExtension(const QString &path)
{
    DocumentKind kind;
    if (!KindForFileName(path, &kind)) {
        m_context.messages.ShowErrorMessage(QStringLiteral("Falsche Parameter: ") + path
                                            + QStringLiteral("\r\nAufruf: VareRAD \"dateiname.xml/xsl/xsd/htm/html\""));
        return;
    }
    if (!mayReplaceDocument(kind))
        return;
    QString message;
    if (loadDocument(kind, path, message))
        m_context.documents.setFileName(kind, path);
    else
        m_context.messages.ShowErrorMessage(message);
    m_context.tabs.setActiveTab(m_context.tabs.pageControlOf(kind), KindInfo(kind).tabIndex);
}

std::optional<DocumentKind> FileCommands::focusedKind() const
{
    return m_context.tabs.commandTarget(TargetControl::VisibleFocused).kind;
}

// The form is stored only after a successful read, so a failed load leaves the old form with the
// old text.
bool FileCommands::loadDocument(DocumentKind kind, const QString &path, QString &message)
{
    FileForm form;
    if (!LoadFileIntoEditor(path, m_context.documents.editor(kind), kind, form, message))
        return false;
    m_context.documents.setFileForm(kind, form);
    return true;
}

bool FileCommands::saveDocument(DocumentKind kind, const QString &path)
{
    WorkbenchDocuments &documents = m_context.documents;
    // Saving starts from the form the file was read in, so the file is written back in that form.
    // The form actually written is stored only when writing succeeded.
    FileForm form = documents.fileForm(kind);
    QString message;
    if (!SaveEditorToFile(documents.editor(kind), path, kind, form, message)) {
        m_context.messages.ShowErrorMessage(message);
        return false;
    }
    documents.setFileForm(kind, form);
    return true;
}

bool FileCommands::isUnnamed(DocumentKind kind) const
{
    // Compares only the name part with "noname", the start of every default file name. A user's
    // own "noname_2.xml" therefore counts as unnamed too.
    return NameWithoutFolder(m_context.documents.FileName(kind)).startsWith(QLatin1String("noname"));
}

bool FileCommands::mayReplaceDocument(DocumentKind kind)
{
    // An empty undo history counts as unchanged. Loading, saving and the templates all leave the
    // history empty.
    if (!m_context.documents.editor(kind)->hasSomethingToUndo())
        return true;
    switch (m_context.messages.AskQuestionWithCancel(KindInfo(kind).closeQueryQuestion)) {
    case QuestionAnswer::Yes:
        // Yes saves. If that save is cancelled or fails, the result is false and the caller
        // replaces nothing.
        return isUnnamed(kind) ? saveDocumentAs(kind) : saveUnderFileName(kind);
    case QuestionAnswer::No:
        return true;
    case QuestionAnswer::Cancel:
        break;
    }
    return false;
}

void FileCommands::actOpenExecute()
{
    m_context.tabs.GetActiveControl();
    // Open would replace the text the open tree pane shows: the pane's refusal says why not.
    const CommandTarget target = m_context.tabs.commandTarget(TargetControl::VisibleFocused);
    // The refusal is checked before the kind, so its message takes precedence over the missing-tab
    // message.
    if (target.refusedForTreePane()) {
        m_context.messages.ShowStatusMessage(target.treePaneRefusal, 1);
        return;
    }
    const std::optional<DocumentKind> kind = target.kind;
    if (!kind) {
        m_context.messages.ShowStatusMessage(kOpenNeedsTab, 1);
        return;
    }
    WorkbenchDocuments &documents = m_context.documents;
    const DocumentKindInfo &info = KindInfo(*kind);
    // Open mode, the kind's extension, filter and title, no proposed name, and a start folder
    // taken from the document's file or else the remembered open folder.
    FileDialogRequest request{true, info.defaultExtension, info.dialogFilter,
                              StartFolder(documents.FileName(*kind), documents.OpenPath()),
                              info.openDialogTitle, QString()};
    // The save question comes only after a file was chosen. Cancelling either the dialog or the
    // question leaves the editor, its name and the open folder as they were.
    if (!m_fileDialog(m_context.dialogParent, request) || !mayReplaceDocument(*kind))
        return;
    QString message;
    if (loadDocument(*kind, request.fileName, message)) {
        documents.setFileName(*kind, request.fileName);
        m_context.tabs.setActiveTab(m_context.tabs.pageControlOf(*kind), info.tabIndex);
        if (CanTakeFocusNow(documents.editor(*kind)))
            documents.editor(*kind)->setFocus(Qt::OtherFocusReason);
    } else {
        m_context.messages.ShowErrorMessage(message);
    }
    // The open folder follows the chosen file even when loading it failed.
    if (const QString folder = FolderPart(request.fileName); IsExistingFolder(folder))
        documents.setOpenPath(folder);
}

void FileCommands::actSaveAsExecute()
{
    m_context.tabs.GetActiveControl();
    if (const std::optional<DocumentKind> kind = focusedKind())
        saveDocumentAs(*kind);
    else
        m_context.messages.ShowStatusMessage(kSaveNeedsTab, 1);
}

bool FileCommands::saveDocumentAs(DocumentKind kind)
{
    WorkbenchDocuments &documents = m_context.documents;
    const DocumentKindInfo &info = KindInfo(kind);
    // Proposes the current name, such as "noname.xsd", and leaves the dialog's own overwrite
    // question off, because the overwrite question is asked below.
    FileDialogRequest request{false, info.defaultExtension, info.dialogFilter,
                              StartFolder(documents.FileName(kind), documents.SavePath()),
                              info.saveDialogTitle, documents.FileName(kind)};
    bool saved = false;
    if (m_fileDialog(m_context.dialogParent, request)) {
        const QString &path = request.fileName;
        const bool refused = QFileInfo::exists(path)
            && !m_context.messages.AskQuestion(
                QStringLiteral("Datei \"%1\" ist schon vorhanden. Überschreiben?").arg(NameWithoutFolder(path)));
        // A refused overwrite writes nothing and keeps the old file name.
        saved = !refused && saveDocument(kind, path);
        if (saved)
            documents.setFileName(kind, path);
    }
    // A cancelled dialog ends with the proposed name, whose folder counts as well.
    if (const QString folder = FolderPart(request.fileName); IsExistingFolder(folder))
        documents.setSavePath(folder);
    return saved;
}

void FileCommands::actCtrlSaveExecute()
{
    m_context.tabs.GetActiveControl();
    const std::optional<DocumentKind> kind = focusedKind();
    if (!kind) {
        m_context.messages.ShowStatusMessage(kSaveNeedsTab, 1);
        return;
    }
    // An unnamed document has no file to save to, so the user is sent to Save as.
    if (isUnnamed(*kind)) {
        m_context.messages.ShowStatusMessage(QStringLiteral("Verwenden Sie bitte die Aktion \"Speichern unter\" bzw. \"F3\"!"), 1);
        return;
    }
    saveUnderFileName(*kind);
}

bool FileCommands::saveUnderFileName(DocumentKind kind)
{
    const QString path = m_context.documents.FileName(kind);
    if (!saveDocument(kind, path))
        return false;
    m_context.messages.ShowStatusMessage(QStringLiteral("Datei \"%1\" gespeichert.").arg(NameWithoutFolder(path)), 1);
    return true;
}

void FileCommands::actCtrlLoadExecute()
{
    m_context.tabs.GetActiveControl();
    const std::optional<DocumentKind> kind = focusedKind();
    // Without a focused editor, reloading does nothing and says nothing.
    if (!kind)
        return;
    if (isUnnamed(*kind)) {
        m_context.messages.ShowStatusMessage(
            QStringLiteral("Es konnte keine Datei neu geladen werden, da im aktiven Register keine Datei geöfnnet wurde."), 1);
        return;
    }
    if (!mayReplaceDocument(*kind))
        return;
    // Reads the recorded name again; the file name stays the same.
    const QString path = m_context.documents.FileName(*kind);
    QString message;
    if (loadDocument(*kind, path, message))
        m_context.messages.ShowStatusMessage(QStringLiteral("Datei \"%1\" neu geladen.").arg(NameWithoutFolder(path)), 1);
    else
        m_context.messages.ShowErrorMessage(message);
}

void FileCommands::SynEditDropFiles(const QStringList &fileNames)
{
    // The target is the focused editor, not the editor that emitted the signal. Dropping more than
    // one file does nothing.
    const std::optional<DocumentKind> kind = focusedKind();
    if (fileNames.size() != 1 || !kind)
        return;
    const QString &path = fileNames.constFirst();
    // A file without a suffix gives "." alone, which no kind accepts.
    const QString extension = u'.' + QFileInfo(path).suffix().toLower();
    if (!KindInfo(*kind).acceptedExtensions.contains(extension) || !mayReplaceDocument(*kind))
        return;
    QString message;
    // A failure is reported only as a status message with the file name; the loader's message is
    // not shown. The editor's file name is not changed on success.
    if (!loadDocument(*kind, path, message))
        m_context.messages.ShowStatusMessage(QStringLiteral("Fehler beim Laden der Datei \"%1\".").arg(NameWithoutFolder(path)), 2);
}

void FileCommands::actEWBSaveExecute()
{
    // Without a page there is nothing to save, so no file name is asked for.
    const TZerkWebBrowser *browser = m_context.browserTab.browser();
    if (!browser || !browser->hasDocument())
        return;
    const WorkbenchDocuments &documents = m_context.documents;
    // Save mode with the overwrite flag set, so the desktop's save dialog asks before replacing a
    // file. The title and proposed name are empty.
    FileDialogRequest request{false, QStringLiteral(".html"), QStringLiteral("HTML-Dateien|*.html;*htm"),
                              StartFolder(documents.FileName(DocumentKind::Html), documents.SavePath()), QString(),
                              QString(), true};
    if (m_fileDialog(m_context.dialogParent, request))
        actSaveAccept(request.fileName);
}

void FileCommands::actSaveAccept(const QString &fileName)
{
    TZerkWebBrowser *browser = m_context.browserTab.browser();
    // Checked again because the page may have gone while the dialog was open.
    if (!browser || !browser->hasDocument())
        return;
    QString reason;
    int status = 1;
    {
        // The wait cursor lasts only for the save itself, so it is gone before any error message
        // appears.
        const WaitCursor waitCursor;
        status = browser->SaveDocumentToFile(fileName, &reason);
    }
    // Any nonzero status is treated as failure, and the browser's reason is shown with the file
    // name.
    if (status != 0)
        m_context.messages.ShowErrorMessage(
            QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden: %2.").arg(fileName, reason));
    // The save folder follows the chosen file even after a failed save.
    if (const QString folder = FolderPart(fileName); IsExistingFolder(folder))
        m_context.documents.setSavePath(folder);
}

bool FileCommands::FormCloseQuery(bool afterException)
{
    const bool safetyOn = m_context.actions.menuItem(QStringLiteral("mOptSicherheit"))->isChecked();
    // With the safety option off and no exception, the window closes without any question, even
    // when documents are changed.
    if (!safetyOn && !afterException)
        return true;
    bool anyChanged = false;
    // Changed documents are asked about one after another, in kind order. Cancel on any of them
    // stops at once, and documents already saved stay saved.
    for (DocumentKind kind : AllDocumentKinds) {
        if (!m_context.documents.editor(kind)->hasSomethingToUndo())
            continue;
        anyChanged = true;
        const QuestionAnswer answer = m_context.messages.AskQuestionWithCancel(KindInfo(kind).closeQueryQuestion);
        if (answer == QuestionAnswer::Cancel)
            return false;
        if (answer == QuestionAnswer::No)
            continue;
        // The kind's tab is shown and its editor remembered before the dialog appears. Yes always
        // leads to Save as, even for a document that already has a file name.
        m_context.tabs.GehZuRegisteClick(kind);
        m_context.tabs.setRememberedControl(m_context.documents.editor(kind));
        // A document the user wanted saved and that was not keeps the window open.
        if (!saveDocumentAs(kind))
            return false;
    }
    // With the safety option on and nothing changed, the user is asked whether to end the program.
    // After an exception with the safety option off, the window closes.
    if (anyChanged || !safetyOn)
        return true;
    return m_context.messages.AskQuestion(QStringLiteral("%1 beenden?").arg(ProgramName()));
}
