// The file commands on a real window: Open, Save as, Save, Reload, the drop and the close
// query with their messages, and every read or write failure reported without losing anything.
#include "dialogs/messagewindow.h"
#include "system/programinfo.h"
#include "workbench/browserview/browsertab.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/shell/formlayout.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/status/statusmessagestrip.h"
#include "workbenchfixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Empty when the file cannot be opened, so a missing file reads like an empty one; most slots
// compare only its start.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so any earlier content is replaced; a short write fails the check instead
// of passing unnoticed.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Short names for the answers used by the rows and the sink's queue.
constexpr QuestionAnswer Yes = QuestionAnswer::Yes;
constexpr QuestionAnswer No = QuestionAnswer::No;
constexpr QuestionAnswer Cancel = QuestionAnswer::Cancel;

// Records what a command says, and answers its questions from a queue ("&Nein" when empty).
class RecordingSink : public MessageSink
{
public:
    // Each status is kept as its kind number, a blank and its text: 1 for the notices these slots
    // see, 2 for the warning of a failed drop.
    void ShowStatusMessage(const QString &text, int kind) override { statuses << QString::number(kind) + u' ' + text; }
    void ShowErrorMessage(const QString &text) override { errors << text; }
    // The yes/no form shares the queue: only Yes counts as yes, so a queued Cancel answers no
    // here.
    bool AskQuestion(const QString &text) override { return AskQuestionWithCancel(text) == Yes; }
    QuestionAnswer AskQuestionWithCancel(const QString &text) override
    {
        questions << text;
        // Every question is recorded whether or not an answer was queued.
        return answers.isEmpty() ? No : answers.takeFirst();
    }

    QStringList statuses;
    QStringList errors;
    QStringList questions;
    QList<QuestionAnswer> answers;
};

// File access checked as an ordinary user while it lives, also where the tests run as root
// (who may read and write anything): the file-system user of this thread is "nobody".
class AsOrdinaryUser
{
public:
    // Only a process running as root switches; any other user is already subject to permission
    // checks.
    AsOrdinaryUser() : m_switched(geteuid() == 0)
    {
        if (m_switched)
            setfsuid(65534);
    }
    ~AsOrdinaryUser()
    {
        // Switches back only if the constructor switched.
        if (m_switched)
            setfsuid(0);
    }

private:
    bool m_switched;
};

// A folder every user may write into.
struct SharedFolder
{
    // Qt's permission flags give one hex digit each to owner, user, group and others; 7 sets read,
    // write and execute in each, so the file-system user set by AsOrdinaryUser may still create
    // files here.
    SharedFolder() { QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)); }
    QString file(const QString &name) const { return dir.filePath(name); }
    // The folder and everything in it is removed when the struct is destroyed at the end of the
    // slot.
    QTemporaryDir dir;
};

} // namespace

// Lets DocumentKind and QuestionAnswer serve as QFETCH column types.
Q_DECLARE_METATYPE(DocumentKind)
Q_DECLARE_METATYPE(QuestionAnswer)

class FileCommandsTest : public WorkbenchTestCase
{
    Q_OBJECT

    RecordingSink sink;
    // Null until createWindowAndCommands builds it for the slot's window.
    FileCommands *commands = nullptr;
    // Each dialog request, in the order the dialogs came up.
    QList<FileDialogRequest> dialogs;
    // What the next file dialogs answer: a path, or empty for cancel.
    QStringList dialogAnswers;

    // File dialogs that record their request and answer from the queue.
    FileDialogFunction queuedDialogs()
    {
        // The test object lives through all slots, so requests and answers left by an earlier slot
        // are dropped here.
        dialogs.clear();
        dialogAnswers.clear();
        return [this](QWidget *, FileDialogRequest &request) {
            dialogs << request;
            // An empty or missing answer leaves the request's file name untouched and returns
            // false, as a cancelled dialog does.
            const QString answer = dialogAnswers.isEmpty() ? QString() : dialogAnswers.takeFirst();
            if (answer.isEmpty())
                return false;
            request.fileName = answer;
            return true;
        };
    }

    // The window's parts with a file-command object of the test's own that reports to the
    // recording sink and whose dialogs answer from the queue.
    void createWindowAndCommands()
    {
        // The sink is a member and so survives between slots; a fresh one empties its lists and
        // its answer queue.
        sink = RecordingSink();
        fixture->createWindow();
        TVareRADForm *w = window();
        // A second FileCommands beside window()->fileCommands(): it works on the window's
        // documents, tabs and actions but reports to the sink, and the slots using it call its
        // methods directly instead of pressing keys.
        commands = new FileCommands({w, w->documents(), w->tabs(), w->actionList(), sink, w->browserTab()});
        commands->setFileDialog(queuedDialogs());
    }

    DocumentEditor *editor(DocumentKind kind) const { return window()->editor(kind); }

    // Brings the kind's tab to the front, so the commands act on that kind.
    void focus(DocumentKind kind) { window()->tabs().GehZuRegisteClick(kind); }

    // The browser tab in front, as after a click into it: no editor is focused.
    void focusBrowserTab()
    {
        // The placeholder inside the browser tab; clicking it must leave page 0 of PCBottom in
        // front.
        QWidget *placeholder = window()->controls().tabEWB->findChild<QWidget *>(QStringLiteral("eWBPlaceholder"));
        QVERIFY(placeholder);
        QTest::mouseClick(placeholder, Qt::LeftButton);
        QCOMPARE(window()->controls().PCBottom->currentIndex(), 0);
    }

    // Text typed into the editor: something to undo.
    void type(DocumentKind kind, const QString &text) { editor(kind)->insert(text); }

    // The window alone, its own file commands answering questions through the message window
    // (the fixture's answers) and file dialogs from the queue; notices pass without a pause.
    void createQuietWindow()
    {
        fixture->createWindow();
        // With no pause and a silent beep, the notices of the window's own commands do not hold up
        // the slot.
        window()->controls().pan_info->setPauseForTests(0);
        window()->controls().pan_info->setBeepForTests([] {});
        window()->fileCommands().setFileDialog(queuedDialogs());
    }

    // A key pressed in the focused editor, as the user presses it.
    void press(DocumentKind kind, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sent to the editor widget, so the key takes the same way as one typed by the user,
        // shortcuts included.
        QTest::keyClick(editor(kind), Qt::Key(key), modifiers);
    }

    // A file dragged from the desktop and dropped onto the editor.
    void drop(DocumentKind kind, const QString &path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // Enter first, then drop, in the order a real drag delivers them; both go to the viewport,
        // which receives the editor's mouse input.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor(kind)->viewport(), &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor(kind)->viewport(), &dropped);
        QCoreApplication::processEvents(); // the drop is handled once it has ended
    }

private Q_SLOTS:
    void openLoadsIntoTheFocusedEditorAndRemembersTheFolder()
    {
        createWindowAndCommands();
        SharedFolder folder;
        const QString path = folder.file(QStringLiteral("b.xsl"));
        WriteAll(path, "<xsl:stylesheet/>\r\n");
        focus(DocumentKind::Xsl);
        // The typed x makes the document changed; any question it raises gets No from the empty
        // queue, so the Open goes on.
        type(DocumentKind::Xsl, QStringLiteral("x"));
        dialogAnswers = {path};
        commands->actOpenExecute();
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(dialogs[0].openMode);
        QCOMPARE(dialogs[0].title, QStringLiteral("XSL - Datei öffnen"));
        QCOMPARE(dialogs[0].filter, QStringLiteral("XSL-Dateien|*.xsl"));
        // The document is unnamed and no folder was used yet, so no name is proposed and the
        // dialog starts in the home folder.
        QCOMPARE(dialogs[0].fileName, QString());
        QCOMPARE(dialogs[0].startFolder, window()->documents().HomeFolder());
        // The file's trailing CR LF does not appear in the editor's text, and the load clears the
        // undo history of the typed x.
        QCOMPARE(editor(DocumentKind::Xsl)->text(), QStringLiteral("<xsl:stylesheet/>"));
        QVERIFY(!editor(DocumentKind::Xsl)->hasSomethingToUndo());
        QCOMPARE(window()->documents().FileName(DocumentKind::Xsl), path);
        // The folder of the opened file becomes the open path, with a trailing slash.
        QCOMPARE(window()->documents().OpenPath(), folder.dir.path() + u'/');
        QVERIFY(sink.statuses.isEmpty() && sink.errors.isEmpty());
    }

    void commandsWithoutAFocusedEditorSayATabMustBeActive()
    {
        createWindowAndCommands();
        focusBrowserTab();
        commands->actOpenExecute();
        commands->actSaveAsExecute();
        commands->actCtrlSaveExecute();
        commands->actCtrlLoadExecute(); // says nothing
        // Open, Save as and Save each give one notice of kind 1, Save as and Save with the same
        // text; no dialog comes up.
        QCOMPARE(sink.statuses,
                 QStringList({QStringLiteral("1 Für das Öffnen einer Datei muss ein entsprechendes Register aktiv sein (F9 Menü->Gehe zu ...)"),
                              QStringLiteral("1 Für das Speichern einer Datei muss ein entsprechendes Register aktiv sein (F9 Menü->Gehe zu ...)"),
                              QStringLiteral("1 Für das Speichern einer Datei muss ein entsprechendes Register aktiv sein (F9 Menü->Gehe zu ...)")}));
        QVERIFY(dialogs.isEmpty());
    }

    void saveAsProposesTheFileNameAndAsksBeforeOverwriting_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QList<QuestionAnswer>>("answers");
        QTest::addColumn<bool>("saved");
        // Only an existing file brings the overwrite question; No keeps that file, and the
        // document stays unnamed with its undo history.
        QTest::newRow("new file") << false << QList<QuestionAnswer>() << true;
        QTest::newRow("existing, overwrite") << true << QList<QuestionAnswer>{Yes} << true;
        QTest::newRow("existing, keep") << true << QList<QuestionAnswer>{No} << false;
    }
    void saveAsProposesTheFileNameAndAsksBeforeOverwriting()
    {
        QFETCH(bool, exists);
        QFETCH(QList<QuestionAnswer>, answers);
        QFETCH(bool, saved);
        createWindowAndCommands();
        SharedFolder folder;
        const QString path = folder.file(QStringLiteral("a.xsd"));
        if (exists)
            WriteAll(path, "old");
        focus(DocumentKind::Xsd);
        type(DocumentKind::Xsd, QStringLiteral("<!-- neu -->"));
        sink.answers = answers;
        dialogAnswers = {path};
        commands->actSaveAsExecute();
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(!dialogs[0].openMode);
        QCOMPARE(dialogs[0].title, QStringLiteral("XSD-Datei speichern unter ..."));
        // An unnamed document proposes the kind's default name.
        QCOMPARE(dialogs[0].fileName, QStringLiteral("noname.xsd"));
        QCOMPARE(sink.questions, exists ? QStringList{QStringLiteral("Datei \"a.xsd\" ist schon vorhanden. Überschreiben?")}
                                        : QStringList());
        // The typed text went before the editor's existing text, so a saved file starts with it.
        QCOMPARE(ReadAll(path).startsWith("<!-- neu -->"), saved);
        QCOMPARE(window()->documents().FileName(DocumentKind::Xsd), saved ? path : QStringLiteral("noname.xsd"));
        QCOMPARE(editor(DocumentKind::Xsd)->hasSomethingToUndo(), !saved);
        // In every row, saved or not, the chosen file's folder becomes the save path.
        QCOMPARE(window()->documents().SavePath(), folder.dir.path() + u'/');
    }

    // Even a cancelled Save as stores the folder of the proposed name as save path; nothing is
    // written.
    void cancelledSaveAsTakesTheProposedNamesFolder()
    {
        createWindowAndCommands();
        SharedFolder folder;
        window()->documents().setFileName(DocumentKind::Xml, folder.file(QStringLiteral("x.xml")));
        focus(DocumentKind::Xml);
        commands->actSaveAsExecute();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(window()->documents().SavePath(), folder.dir.path() + u'/');
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("x.xml"))));
    }

    void dialogsStartInTheDocumentsFolderElseTheLastUsedElseHome_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("documentFile"); // "named", "unnamed" or "folder gone"
        QTest::addColumn<bool>("folderUsed");      // the dialog's remembered folder was used
        QTest::addColumn<QString>("startsIn");     // "document", "used" or "home"
        // Each of the two actions gets the same four rows, named "action: row".
        for (const char *action : {"actOpen", "actSaveAs"}) {
            const auto row = [action](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", action, name) << QString::fromLatin1(action);
            };
            row("the document's folder") << "named" << true << "document";
            row("unnamed, the folder last used") << "unnamed" << true << "used";
            row("the document's folder is gone") << "folder gone" << true << "used";
            row("unnamed, nothing used yet") << "unnamed" << false << "home";
        }
    }

    // Through the window's own keys; the remembered folders start as the user's home, never as
    // the program's folder.
    void dialogsStartInTheDocumentsFolderElseTheLastUsedElseHome()
    {
        QFETCH(QString, action);
        QFETCH(QString, documentFile);
        QFETCH(bool, folderUsed);
        QFETCH(QString, startsIn);
        fixture->createWindow();
        QTemporaryDir documentFolder, usedFolder;
        QString goneFolder;
        {
            // The QTemporaryDir removes its folder at the end of this block, leaving the path of a
            // folder that no longer exists.
            QTemporaryDir gone;
            goneFolder = gone.path();
        }
        WorkbenchDocuments &documents = window()->documents();
        // "named" puts a.xsd into an existing folder, "folder gone" into the removed one;
        // "unnamed" leaves the default name.
        if (documentFile == u"named")
            documents.setFileName(DocumentKind::Xsd, documentFolder.filePath(QStringLiteral("a.xsd")));
        else if (documentFile == u"folder gone")
            documents.setFileName(DocumentKind::Xsd, goneFolder + QStringLiteral("/a.xsd"));
        // Both remembered folders point at usedFolder, so the rows hold whichever of the two the
        // action reads.
        if (folderUsed) {
            documents.setOpenPath(usedFolder.path() + u'/');
            documents.setSavePath(usedFolder.path() + u'/');
        }
        QString startFolder;
        // Records where the dialog would start and cancels it, so nothing is opened or saved.
        window()->fileCommands().setFileDialog([&startFolder](QWidget *, FileDialogRequest &request) {
            startFolder = request.startFolder;
            return false;
        });
        window()->tabs().GehZuRegisteClick(DocumentKind::Xsd);
        // Triggered by name through the window's action list, so the window's own commands handle
        // it.
        ActionNamed(window()->actionList(), action)->trigger();
        // "document": a.xsd's folder; "used": the remembered folder, also where the document's
        // folder is gone; otherwise the home folder.
        const QString expected = startsIn == u"document" ? documentFolder.path()
            : startsIn == u"used"                         ? usedFolder.path()
                                                          : QDir::homePath();
        QVERIFY2(!startFolder.isEmpty(), "no dialog");
        // Canonical paths keep a trailing slash or a symbolic link in a path out of the
        // comparison.
        QCOMPARE(QFileInfo(startFolder).canonicalFilePath(), QFileInfo(expected).canonicalFilePath());
    }

    // After "varerad folder/a.xml" the open dialog of another kind starts beside a.xml.
    void openDialogsStartInTheFolderOfTheCommandLineFile()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("a.xml"));
        WriteAll(file, "<a/>");
        // a.xml is handed over at start as on the command line.
        fixture->createWindow(true, file);
        QString startFolder;
        window()->fileCommands().setFileDialog([&startFolder](QWidget *, FileDialogRequest &request) {
            startFolder = request.startFolder;
            return false;
        });
        // The XSL tab, not the XML one the file belongs to.
        window()->tabs().GehZuRegisteClick(DocumentKind::Xsl);
        window()->actionList().action(ActionId::actOpen)->trigger();
        QCOMPARE(QFileInfo(startFolder).canonicalFilePath(), QFileInfo(folder.path()).canonicalFilePath());
    }

    // Ctrl+F3 right after start asks for Save as; once named it saves without a question.
    void saveWritesUnderTheKnownName()
    {
        createWindowAndCommands();
        SharedFolder folder;
        const QString path = folder.file(QStringLiteral("a.xml"));
        focus(DocumentKind::Xml);
        commands->actCtrlSaveExecute();
        // An unnamed document cannot be saved under a name; Save only gives this notice.
        QCOMPARE(sink.statuses, QStringList{QStringLiteral("1 Verwenden Sie bitte die Aktion \"Speichern unter\" bzw. \"F3\"!")});
        dialogAnswers = {path};
        // The Save as gives the document the name a.xml.
        commands->actSaveAsExecute();
        type(DocumentKind::Xml, QStringLiteral("<a/>"));
        // The file changes on disk behind the editor; Save then overwrites it without asking.
        WriteAll(path, "vorher");
        commands->actCtrlSaveExecute();
        QCOMPARE(sink.statuses.last(), QStringLiteral("1 Datei \"a.xml\" gespeichert."));
        QVERIFY(sink.questions.isEmpty());
        // The whole file is the editor's text with CR LF at the end; nothing of the earlier
        // content is left.
        QCOMPARE(ReadAll(path), QByteArray("<a/><?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"));
        QVERIFY(!editor(DocumentKind::Xml)->hasSomethingToUndo());
    }

    void reloadDiscardsChangesOfANamedDocument()
    {
        createWindowAndCommands();
        SharedFolder folder;
        const QString path = folder.file(QStringLiteral("seite.html"));
        focus(DocumentKind::Html);
        // Reload of an unnamed document gives this notice and loads nothing.
        commands->actCtrlLoadExecute();
        QCOMPARE(sink.statuses, QStringList{QStringLiteral(
            "1 Es konnte keine Datei neu geladen werden, da im aktiven Register keine Datei geöfnnet wurde.")});
        // As the expected text shows, the single byte \xE4 comes into the editor as ä and the LF
        // line end as CR LF.
        WriteAll(path, "<p>\xE4</p>\n");
        window()->documents().setFileName(DocumentKind::Html, path);
        // Typed text that the reload must throw away, clearing the undo history too.
        type(DocumentKind::Html, QStringLiteral("weg"));
        commands->actCtrlLoadExecute();
        QCOMPARE(sink.statuses.last(), QStringLiteral("1 Datei \"seite.html\" neu geladen."));
        QCOMPARE(editor(DocumentKind::Html)->text(), QStringLiteral("<p>ä</p>\r\n"));
        QVERIFY(!editor(DocumentKind::Html)->hasSomethingToUndo());
    }

    void dropLoadsOneFileOfTheFocusedEditorsKind_data()
    {
        QTest::addColumn<DocumentKind>("focused");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("loaded");
        // The extension decides the kind, upper case included; a file of another kind than the
        // focused editor's, more than one file or no extension loads nothing.
        QTest::newRow("XSL file on the XSL editor") << DocumentKind::Xsl << QStringList{"b.xsl"} << true;
        QTest::newRow("XSL file while the XML editor has the focus") << DocumentKind::Xml << QStringList{"b.xsl"} << false;
        QTest::newRow("two files") << DocumentKind::Xsl << QStringList{"b.xsl", "c.xsl"} << false;
        QTest::newRow("upper-case .HTM on the HTML editor") << DocumentKind::Html << QStringList{"d.HTM"} << true;
        QTest::newRow("no extension") << DocumentKind::Xml << QStringList{"xml"} << false;
    }
    void dropLoadsOneFileOfTheFocusedEditorsKind()
    {
        QFETCH(DocumentKind, focused);
        QFETCH(QStringList, names);
        QFETCH(bool, loaded);
        createWindowAndCommands();
        SharedFolder folder;
        QStringList paths;
        for (const QString &name : names) {
            paths << folder.file(name);
            WriteAll(paths.last(), "<gedroppt/>");
        }
        // Taken before the drop so the rows that load nothing can show that the text is unchanged.
        const QString before = editor(focused)->text();
        focus(focused);
        const QString openPath = window()->documents().OpenPath();
        commands->SynEditDropFiles(paths);
        QCOMPARE(editor(focused)->text(), loaded ? QStringLiteral("<gedroppt/>") : before);
        // A drop, loaded or not, neither renames the document nor moves the open path.
        QCOMPARE(window()->documents().FileName(focused), KindInfo(focused).defaultFileName);
        QCOMPARE(window()->documents().OpenPath(), openPath);
        QVERIFY(sink.statuses.isEmpty());
    }

    // After a drop, Ctrl+F3 writes to the document's previous file.
    void saveAfterADropWritesThePreviousFile()
    {
        createWindowAndCommands();
        SharedFolder folder;
        const QString previous = folder.file(QStringLiteral("a.xml"));
        const QString dropped = folder.file(QStringLiteral("b.xml"));
        WriteAll(previous, "<alt/>\r\n");
        WriteAll(dropped, "<gedroppt/>\r\n");
        window()->documents().setFileName(DocumentKind::Xml, previous);
        focus(DocumentKind::Xml);
        // The drop loads b.xml but the document keeps the name a.xml; the typed text goes before
        // the dropped one.
        commands->SynEditDropFiles({dropped});
        type(DocumentKind::Xml, QStringLiteral("<neu/>"));
        commands->actCtrlSaveExecute();
        // Save writes a.xml, and b.xml stays as it was.
        QCOMPARE(ReadAll(previous), QByteArray("<neu/><gedroppt/>\r\n"));
        QCOMPARE(ReadAll(dropped), QByteArray("<gedroppt/>\r\n"));
    }

    void failedDropIsAWarningNamingTheFile()
    {
        createWindowAndCommands();
        SharedFolder folder;
        focus(DocumentKind::Xml);
        type(DocumentKind::Xml, QStringLiteral("<bleibt/>"));
        const QString text = editor(DocumentKind::Xml)->text();
        // The file does not exist, so the load fails.
        commands->SynEditDropFiles({folder.file(QStringLiteral("fehlt.xml"))});
        // One status of kind 2 naming only the file's name; the text and its undo history stay.
        QCOMPARE(sink.statuses, QStringList{QStringLiteral("2 Fehler beim Laden der Datei \"fehlt.xml\".")});
        QCOMPARE(editor(DocumentKind::Xml)->text(), text);
        QVERIFY(editor(DocumentKind::Xml)->hasSomethingToUndo());
    }

    // The close query: with the safety option on (or after an exception), each changed document
    // is offered for saving (in kind order, its tab in front); without changes the program asks
    // whether to end. "&Abbrechen", and a Save as that saved nothing, keep the window open with
    // everything as it was and ask no further.
    void closeQuery_data()
    {
        QTest::addColumn<bool>("safety");
        QTest::addColumn<bool>("afterException");
        QTest::addColumn<QList<DocumentKind>>("changed");
        QTest::addColumn<QList<QuestionAnswer>>("answers");
        QTest::addColumn<QString>("saveTo"); // the Save as dialog's answer; empty: cancelled
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("saveDialogs");
        QTest::addColumn<bool>("mayClose");
        const QString xslQuestion = QStringLiteral("Möchten Sie die Änderung des XSL-Dokumentes speichern?");
        const QString htmlQuestion = QStringLiteral("Möchten Sie die Änderung des HTML-Dokumentes speichern?");
        const QString xslDialog = QStringLiteral("XSL-Datei speichern unter ...");
        const QString htmlDialog = QStringLiteral("HTML-Datei speichern unter ...");
        const QString end = ProgramName() + QStringLiteral(" beenden?");
        const QList<DocumentKind> xsl{DocumentKind::Xsl};
        // The list puts HTML first, yet the questions ask about XSL first: they follow the kind
        // order, not this list.
        const QList<DocumentKind> xslAndHtml{DocumentKind::Html, DocumentKind::Xsl};
        using Answers = QList<QuestionAnswer>;
        // Option off and no exception: the window closes without a single question.
        QTest::newRow("option off, changed") << false << false << xsl << Answers() << QString() << QStringList()
                                             << QStringList() << true;
        // After an exception the changed document is offered even with the option off.
        QTest::newRow("option off, after an exception, Abbrechen")
            << false << true << xsl << Answers{Cancel} << QString() << QStringList{xslQuestion} << QStringList() << false;
        QTest::newRow("nothing changed, end") << true << false << QList<DocumentKind>() << Answers{Yes} << QString()
                                              << QStringList{end} << QStringList() << true;
        QTest::newRow("nothing changed, stay") << true << false << QList<DocumentKind>() << Answers{No} << QString()
                                               << QStringList{end} << QStringList() << false;
        QTest::newRow("XSL changed, Ja, saved") << true << false << xsl << Answers{Yes} << QStringLiteral("b.xsl")
                                                << QStringList{xslQuestion} << QStringList{xslDialog} << true;
        // Yes followed by a cancelled Save as keeps the window open.
        QTest::newRow("XSL changed, Ja, Save as cancelled") << true << false << xsl << Answers{Yes} << QString()
                                                            << QStringList{xslQuestion} << QStringList{xslDialog} << false;
        QTest::newRow("XSL changed, Nein") << true << false << xsl << Answers{No} << QString() << QStringList{xslQuestion}
                                           << QStringList() << true;
        QTest::newRow("XSL changed, Abbrechen") << true << false << xsl << Answers{Cancel} << QString()
                                                << QStringList{xslQuestion} << QStringList() << false;
        // No for XSL, then Yes for HTML with a Save as to c.html: the window may close.
        QTest::newRow("XSL and HTML changed, Nein and Ja")
            << true << false << xslAndHtml << Answers{No, Yes} << QStringLiteral("c.html")
            << QStringList{xslQuestion, htmlQuestion} << QStringList{htmlDialog} << true;
        QTest::newRow("XSL and HTML changed, Abbrechen asks no further")
            << true << false << xslAndHtml << Answers{Cancel} << QString() << QStringList{xslQuestion} << QStringList()
            << false;
        // A Save as that saved nothing ends the query before HTML is asked about.
        QTest::newRow("XSL and HTML changed, Save as cancelled asks no further")
            << true << false << xslAndHtml << Answers{Yes} << QString() << QStringList{xslQuestion}
            << QStringList{xslDialog} << false;
    }
    void closeQuery()
    {
        QFETCH(bool, safety);
        QFETCH(bool, afterException);
        QFETCH(QList<DocumentKind>, changed);
        QFETCH(QList<QuestionAnswer>, answers);
        QFETCH(QString, saveTo);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, saveDialogs);
        QFETCH(bool, mayClose);
        createWindowAndCommands();
        SharedFolder folder;
        // The menu item of the safety option, set as the row asks.
        window()->actionList().menuItem(QStringLiteral("mOptSicherheit"))->setChecked(safety);
        for (DocumentKind kind : changed)
            type(kind, QStringLiteral("x"));
        focus(DocumentKind::Xml);
        sink.answers = answers;
        // At most one Save as answer: a file in the shared folder, or empty for cancel.
        dialogAnswers = {saveTo.isEmpty() ? QString() : folder.file(saveTo)};
        // FormCloseQuery answers whether the window may close.
        QCOMPARE(commands->FormCloseQuery(afterException), mayClose);
        QCOMPARE(sink.questions, questions);
        QStringList titles;
        for (const FileDialogRequest &request : dialogs)
            titles << request.title;
        QCOMPARE(titles, saveDialogs);
        // The document being saved comes to the front: page 1 of PCBottom is in front exactly when
        // the last dialog was for HTML.
        if (!saveDialogs.isEmpty())
            QCOMPARE(window()->controls().PCBottom->currentIndex() == 1, saveDialogs.last().startsWith(u"HTML"));
        // The saved file starts with the typed x.
        if (!saveTo.isEmpty())
            QVERIFY(ReadAll(folder.file(saveTo)).startsWith("x"));
        // Kept open with nothing saved: every change is still there, and still undoable.
        if (!mayClose && saveTo.isEmpty()) {
            for (DocumentKind kind : changed) {
                QVERIFY(editor(kind)->text().startsWith(u'x'));
                QVERIFY(editor(kind)->hasSomethingToUndo());
            }
        }
    }

    // F10 on a changed document, answered in the message window: "&Ja" saves (a cancelled Save
    // as keeps the window open), "&Nein" discards, "&Abbrechen", Escape and Enter keep
    // everything as it was.
    void closeQuestionOfTheWindow_data()
    {
        QTest::addColumn<QList<int>>("buttons"); // 0: the window closed without a button (Escape, Enter)
        QTest::addColumn<bool>("saveAsAnswered");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Ja, saved") << QList<int>{MessageButtonYes} << true << true;
        QTest::newRow("Ja, Save as cancelled") << QList<int>{MessageButtonYes} << false << false;
        // Yes, then No to the overwrite question for the existing file: nothing is saved and the
        // window stays.
        QTest::newRow("Ja, overwrite refused") << QList<int>{MessageButtonYes, MessageButtonNo} << true << false;
        QTest::newRow("Nein") << QList<int>{MessageButtonNo} << false << true;
        QTest::newRow("Abbrechen") << QList<int>{MessageButtonCancel} << false << false;
        QTest::newRow("Escape or Enter") << QList<int>{0} << false << false;
    }
    void closeQuestionOfTheWindow()
    {
        QFETCH(QList<int>, buttons);
        QFETCH(bool, saveAsAnswered);
        QFETCH(bool, closes);
        createQuietWindow();
        SharedFolder folder;
        const QString target = folder.file(QStringLiteral("a.xml"));
        // Only the overwrite row queues two buttons; its target exists beforehand.
        const bool overwrite = buttons.size() > 1;
        if (overwrite)
            WriteAll(target, "<alt/>\r\n");
        window()->actionList().menuItem(QStringLiteral("mOptSicherheit"))->setChecked(true);
        focus(DocumentKind::Xml);
        // Typed through the key, so the document is changed as by the user.
        press(DocumentKind::Xml, Qt::Key_X);
        const QString typed = editor(DocumentKind::Xml)->text();
        for (int button : buttons)
            fixture->answers << MessageHookAnswer(button);
        dialogAnswers = {saveAsAnswered ? target : QString()};
        // F10 starts the close, and with it the question for the XML document.
        press(DocumentKind::Xml, Qt::Key_F10);
        QCOMPARE(fixture->messages.value(0), QStringLiteral("Möchten Sie die Änderung des XML-Dokumentes speichern?"));
        QCOMPARE(window()->isVisible(), !closes);
        // A file is written only when the dialog answered and no overwrite was refused.
        const bool saved = saveAsAnswered && !overwrite;
        QCOMPARE(ReadAll(target).startsWith("x"), saved);
        if (!closes) {
            QCOMPARE(editor(DocumentKind::Xml)->text(), typed);
            QVERIFY(editor(DocumentKind::Xml)->hasSomethingToUndo());
            // Asked again at the next attempt: nothing was taken as answered.
            fixture->messages.clear();
            // No this time, so the second attempt closes the window after one question.
            fixture->answers = {MessageHookAnswer(MessageButtonNo)};
            window()->close();
            QCOMPARE(fixture->messages.size(), 1);
            QVERIFY(!window()->isVisible());
        }
    }

    // Open (F2), Reload (Ctrl+F2), a file dropped onto a changed document and a file opened
    // by its name (as from the command line) ask the kind's question first: "&Ja" saves as Ctrl+F3 would, "&Nein" goes on, "&Abbrechen" and Escape
    // leave text, undo history and file as they were.
    void replacingAChangedDocumentAsksFirst_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("textStart"); // the editor's text afterwards begins so
        QTest::addColumn<bool>("savedFirst");
        // Four ways times four answers give 16 rows.
        for (const char *road : {"F2", "Ctrl+F2", "drop", "by name"}) {
            // Ctrl+F2 reloads a.xml; the other ways bring in b.xml.
            const QString replaced = QString::fromLatin1(road) == u"Ctrl+F2" ? QStringLiteral("<a/>") : QStringLiteral("<b/>");
            const QString kept = QStringLiteral("<neu/><a/>");
            // Ctrl+F2 with Yes saves first and then reloads the file just saved, so the text
            // afterwards is the kept one.
            QTest::addRow("%s, Ja", road) << road << int(MessageButtonYes)
                                          << (QString::fromLatin1(road) == u"Ctrl+F2" ? kept : replaced) << true;
            QTest::addRow("%s, Nein", road) << road << int(MessageButtonNo) << replaced << false;
            QTest::addRow("%s, Abbrechen", road) << road << int(MessageButtonCancel) << kept << false;
            QTest::addRow("%s, Escape", road) << road << 0 << kept << false;
        }
    }
    void replacingAChangedDocumentAsksFirst()
    {
        QFETCH(QString, road);
        QFETCH(int, button);
        QFETCH(QString, textStart);
        QFETCH(bool, savedFirst);
        createQuietWindow();
        SharedFolder folder;
        const QString a = folder.file(QStringLiteral("a.xml"));
        const QString b = folder.file(QStringLiteral("b.xml"));
        WriteAll(a, "<a/>\r\n");
        WriteAll(b, "<b/>\r\n");
        focus(DocumentKind::Xml);
        // Opens a.xml into the still unchanged editor.
        dialogAnswers = {a};
        press(DocumentKind::Xml, Qt::Key_F2);
        const QString loaded = editor(DocumentKind::Xml)->text();
        QVERIFY(loaded.startsWith(QStringLiteral("<a/>")));
        QVERIFY(fixture->messages.isEmpty()); // an unchanged document is replaced without a question
        // Placed before the loaded text, making the document changed.
        editor(DocumentKind::Xml)->insert(QStringLiteral("<neu/>"));
        fixture->answers = {MessageHookAnswer(button)};
        if (road == u"F2") {
            dialogAnswers = {b};
            press(DocumentKind::Xml, Qt::Key_F2);
        } else if (road == u"Ctrl+F2") {
            press(DocumentKind::Xml, Qt::Key_F2, Qt::ControlModifier);
        } else if (road == u"drop") {
            drop(DocumentKind::Xml, b);
        } else {
            // Opening by the file's name, as the command line does.
            window()->fileCommands().OpenFileByExtension(b);
        }
        QCOMPARE(fixture->messages, QStringList{QStringLiteral("Möchten Sie die Änderung des XML-Dokumentes speichern?")});
        QVERIFY2(editor(DocumentKind::Xml)->text().startsWith(textStart), qPrintable(editor(DocumentKind::Xml)->text()));
        // Only Yes writes the changed text into a.xml; b.xml is never written.
        QCOMPARE(ReadAll(a).startsWith("<neu/>"), savedFirst);
        QCOMPARE(ReadAll(b), QByteArray("<b/>\r\n"));
        // Abbrechen and Escape (0) keep text and history; Yes and No replace or reload the text
        // and clear the undo history.
        const bool keptAsItWas = button != MessageButtonYes && button != MessageButtonNo;
        QCOMPARE(editor(DocumentKind::Xml)->hasSomethingToUndo(), keptAsItWas);
        // Only F2 and opening by name take b.xml's name; the drop and Ctrl+F2 keep a.xml.
        const bool renamed = (road == u"F2" || road == u"by name") && !keptAsItWas;
        QCOMPARE(window()->documents().FileName(DocumentKind::Xml), renamed ? b : a);
        if (keptAsItWas) {
            // One undo brings back the loaded text, so the question left no extra step in the
            // history.
            editor(DocumentKind::Xml)->undo();
            QCOMPARE(editor(DocumentKind::Xml)->text(), loaded);
        }
    }

    // An unnamed changed document is saved as F3 saves it before Open replaces it; a Save as
    // that saves nothing leaves it in place.
    void openAfterSavingAnUnnamedDocumentAs_data()
    {
        QTest::addColumn<bool>("saveAsAnswered");
        QTest::newRow("saved") << true;
        QTest::newRow("Save as cancelled") << false;
    }
    void openAfterSavingAnUnnamedDocumentAs()
    {
        QFETCH(bool, saveAsAnswered);
        createQuietWindow();
        SharedFolder folder;
        const QString b = folder.file(QStringLiteral("b.xsl"));
        const QString c = folder.file(QStringLiteral("c.xsl"));
        WriteAll(b, "<b/>\r\n");
        focus(DocumentKind::Xsl);
        editor(DocumentKind::Xsl)->insert(QStringLiteral("<neu/>"));
        const QString typed = editor(DocumentKind::Xsl)->text();
        fixture->answers = {MessageHookAnswer(MessageButtonYes)};
        // The first answer serves the Open dialog, the second the Save as of the unnamed document.
        dialogAnswers = {b, saveAsAnswered ? c : QString()};
        press(DocumentKind::Xsl, Qt::Key_F2);
        // The Open dialog comes first, the Save as dialog second.
        QCOMPARE(dialogs.size(), 2);
        QCOMPARE(dialogs[1].title, QStringLiteral("XSL-Datei speichern unter ..."));
        QCOMPARE(ReadAll(c).startsWith("<neu/>"), saveAsAnswered);
        if (saveAsAnswered) {
            QVERIFY(editor(DocumentKind::Xsl)->text().startsWith(QStringLiteral("<b/>")));
            // Saved as c.xsl, then replaced by b.xsl, whose name the document now carries.
            QCOMPARE(window()->documents().FileName(DocumentKind::Xsl), b);
        } else {
            QCOMPARE(editor(DocumentKind::Xsl)->text(), typed);
            QVERIFY(editor(DocumentKind::Xsl)->hasSomethingToUndo());
            // A cancelled Save as keeps the changed, unnamed document and the Open replaces
            // nothing.
            QCOMPARE(window()->documents().FileName(DocumentKind::Xsl), QStringLiteral("noname.xsl"));
        }
    }

    // A document the user wanted saved and that could not be written keeps the window open.
    void closeQueryStaysOpenWhenTheSaveFails()
    {
        createWindowAndCommands();
        SharedFolder folder;
        type(DocumentKind::Xml, QStringLiteral("x"));
        sink.answers = {Yes};
        // The folder weg does not exist in the shared folder, so the write fails.
        dialogAnswers = {folder.file(QStringLiteral("weg/a.xml"))};
        // Yes, then a Save as that fails: one error, and the window stays open.
        QVERIFY(!commands->FormCloseQuery(false));
        QCOMPARE(sink.errors.size(), 1);
        QVERIFY(editor(DocumentKind::Xml)->hasSomethingToUndo());
    }

    // Open and Reload of what is no readable text: one message naming the file and the reason;
    // the editor's text and undo history and its file name stay.
    void readFailuresLoseNothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << QStringLiteral("missing") << QStringLiteral("Datei oder Verzeichnis nicht gefunden");
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("Ist ein Verzeichnis");
        QTest::newRow("no read permission") << QStringLiteral("unreadable") << QStringLiteral("Keine Berechtigung");
        QTest::newRow("FIFO") << QStringLiteral("fifo") << QStringLiteral("Keine gewöhnliche Datei (ein Gerät, eine FIFO oder ein Socket)");
        QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero") << QStringLiteral("Keine gewöhnliche Datei (ein Gerät, eine FIFO oder ein Socket)");
        QTest::newRow("binary") << QStringLiteral("binary") << QStringLiteral("Die Datei enthält Nullzeichen und ist keine Textdatei");
        QTest::newRow("UTF-16 of odd length") << QStringLiteral("odd") << QStringLiteral("Die UTF-16-Datei hat eine ungerade Anzahl von Bytes");
    }
    void readFailuresLoseNothing()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        createWindowAndCommands();
        SharedFolder folder;
        QString path = what.startsWith(u'/') ? what : folder.file(what + QStringLiteral(".xml"));
        // /dev/zero is used as it is; the other rows name a file in the shared folder. The
        // unreadable file is written first, then loses every permission. The binary literal is
        // split because an E right after \x7F would continue the hex escape; the explicit lengths
        // of 7 and 5 keep the null bytes, and 5 is the odd count the UTF-16 row needs.
        if (what == u"folder")
            QVERIFY(QDir().mkdir(path));
        else if (what == u"fifo")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0666), 0);
        else if (what == u"unreadable")
            WriteAll(path, "<a/>"), QFile::setPermissions(path, QFileDevice::Permissions());
        else if (what == u"binary")
            WriteAll(path, QByteArray("\x7F" "ELF\0\0\x01", 7));
        else if (what == u"odd")
            WriteAll(path, QByteArray("\xFF\xFE<\0a", 5));
        const QString named = folder.file(QStringLiteral("named.xml"));
        // A name that must survive the failed Open.
        window()->documents().setFileName(DocumentKind::Xml, named);
        focus(DocumentKind::Xml);
        type(DocumentKind::Xml, QStringLiteral("<getippt/>"));
        const QString text = editor(DocumentKind::Xml)->text();
        const QString expected = QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2.").arg(path, reason);
        dialogAnswers = {path};
        {
            // As root the unreadable file would still open; the ordinary user ends with the block,
            // before the checks.
            AsOrdinaryUser ordinary;
            commands->actOpenExecute();
        }
        QCOMPARE(sink.errors, QStringList{expected});
        QCOMPARE(window()->documents().FileName(DocumentKind::Xml), named);
        // Reload of a file that turned into the same trouble.
        window()->documents().setFileName(DocumentKind::Xml, path);
        {
            // The document now carries the troublesome file's own name, so Reload runs into the
            // same failure.
            AsOrdinaryUser ordinary;
            commands->actCtrlLoadExecute();
        }
        // Both failures give the same error text.
        QCOMPARE(sink.errors, QStringList({expected, expected}));
        QVERIFY(sink.statuses.isEmpty());
        QCOMPARE(editor(DocumentKind::Xml)->text(), text);
        QVERIFY(editor(DocumentKind::Xml)->hasSomethingToUndo());
        editor(DocumentKind::Xml)->undo();
        // One undo leaves the initial declaration, so neither failure added to the history or
        // cleared it.
        QCOMPARE(editor(DocumentKind::Xml)->text(), QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
        QVERIFY(window()->isVisible());
    }

    void emptyFileIsAnEmptyDocument()
    {
        createWindowAndCommands();
        SharedFolder folder;
        const QString path = folder.file(QStringLiteral("leer.xml"));
        // A file of zero bytes.
        WriteAll(path, QByteArray());
        focus(DocumentKind::Xml);
        dialogAnswers = {path};
        commands->actOpenExecute();
        // Opens without an error into an empty editor, and the document takes the file's name.
        QVERIFY(sink.errors.isEmpty());
        QCOMPARE(editor(DocumentKind::Xml)->text(), QString());
        QCOMPARE(window()->documents().FileName(DocumentKind::Xml), path);
    }

    // Save and Save as that cannot write: one message naming the file and the reason; the old
    // file stays whole, the document keeps its text, its undo history and its file name.
    void writeFailuresLoseNothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only folder") << QStringLiteral("read-only folder") << QStringLiteral("Keine Berechtigung");
        QTest::newRow("read-only file") << QStringLiteral("read-only file") << QStringLiteral("Die Datei ist schreibgeschützt");
        QTest::newRow("folder removed") << QStringLiteral("folder removed") << QStringLiteral("Datei oder Verzeichnis nicht gefunden");
        QTest::newRow("full device behind a link") << QStringLiteral("/dev/full")
                                                   << QStringLiteral("Auf dem Gerät ist kein Speicherplatz mehr verfügbar");
        QTest::newRow("file size limit reached") << QStringLiteral("size limit") << QStringLiteral("Die Datei ist zu groß");
    }
    void writeFailuresLoseNothing()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        createWindowAndCommands();
        SharedFolder folder;
        // A writable folder inside the shared one, so its permissions can be taken away without
        // touching the shared folder.
        const QString inner = folder.file(QStringLiteral("inner"));
        QVERIFY(QDir().mkdir(inner));
        QFile::setPermissions(inner, QFileDevice::Permissions(0x7777));
        QString path = inner + QStringLiteral("/a.xml");
        const QByteArray old = "<alt/>\r\n";
        if (what == u"/dev/full") {
            path = folder.file(QStringLiteral("voll.xml"));
            // A symbolic link to /dev/full, where every write fails for lack of space.
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
        } else if (what != u"folder removed") {
            WriteAll(path, old);
        }
        // Read and search only, for owner and others; no one may write into the folder.
        if (what == u"read-only folder")
            QFile::setPermissions(inner, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther);
        // Read only for owner and others.
        if (what == u"read-only file")
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadOther);
        if (what == u"folder removed") {
            // Removed after the file name was chosen, so the document's folder no longer exists.
            QVERIFY(QDir(inner).removeRecursively());
        }
        window()->documents().setFileName(DocumentKind::Xml, path);
        focus(DocumentKind::Xml);
        // 200 characters, beyond the 100-byte limit of the size-limit row.
        type(DocumentKind::Xml, QString(200, u'x'));
        const QString text = editor(DocumentKind::Xml)->text();
        // A file may grow to 100 bytes only: the document does not fit, as on a full disk.
        struct rlimit limit;
        // Kept to be restored after the saves.
        getrlimit(RLIMIT_FSIZE, &limit);
        const struct rlimit before = limit;
        // With the signal ignored, exceeding the file size limit makes the write fail with an
        // error instead of ending the process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (what == u"size limit") {
            // Only the soft limit is lowered; the hard limit stays.
            limit.rlim_cur = 100;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        {
            AsOrdinaryUser ordinary;
            // Save, then Save as to the same file with Yes to overwrite: two attempts, two errors.
            commands->actCtrlSaveExecute();
            dialogAnswers = {path};
            sink.answers = {Yes};
            commands->actSaveAsExecute();
        }
        // Restored before any check, because a failed check returns from the slot and would leave
        // the limit and the handler in place for the slots that follow.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        const QString expected = QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden: %2.").arg(path, reason);
        QCOMPARE(sink.errors, QStringList({expected, expected}));
        QVERIFY(sink.statuses.isEmpty());
        QCOMPARE(editor(DocumentKind::Xml)->text(), text);
        QVERIFY(editor(DocumentKind::Xml)->hasSomethingToUndo());
        QCOMPARE(window()->documents().FileName(DocumentKind::Xml), path);
        // The link to /dev/full is still a link; in the other rows that kept a file its old
        // content is whole.
        if (what == u"/dev/full")
            QVERIFY(QFileInfo(path).isSymLink());
        else if (what != u"folder removed")
            QCOMPARE(ReadAll(path), old);
        // Nothing half-written is left beside the file.
        if (QFileInfo::exists(inner + QStringLiteral("/a.xml")))
            QCOMPARE(QDir(inner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"a.xml"});
    }

    // Before the browser shows a page there is nothing to save: no dialog, no message.
    void browserSaveWithoutAPageAsksNothing()
    {
        createWindowAndCommands();
        // Without a page the browser's Save shows no dialog, and accepting a file name writes
        // nothing and reports nothing.
        commands->actEWBSaveExecute();
        commands->actSaveAccept(QDir::temp().filePath(QStringLiteral("nie.html")));
        QVERIFY(dialogs.isEmpty());
        QVERIFY(sink.errors.isEmpty());
        QVERIFY(!QFile::exists(QDir::temp().filePath(QStringLiteral("nie.html"))));
    }

    // Saving through a symbolic link writes the file it points to and keeps the link and the
    // file's permissions.
    void saveKeepsLinkAndPermissions()
    {
        createWindowAndCommands();
        SharedFolder folder;
        const QString target = folder.file(QStringLiteral("ziel.xml"));
        const QString link = folder.file(QStringLiteral("verweis.xml"));
        WriteAll(target, "<alt/>\r\n");
        // Read and write for the owner, read for the group.
        const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QFile::setPermissions(target, permissions);
        QVERIFY(QFile::link(target, link));
        window()->documents().setFileName(DocumentKind::Xml, link);
        focus(DocumentKind::Xml);
        // Loads the file through the link before changing it.
        commands->actCtrlLoadExecute();
        type(DocumentKind::Xml, QStringLiteral("<neu/>"));
        commands->actCtrlSaveExecute();
        QVERIFY(sink.errors.isEmpty());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadAll(target), QByteArray("<neu/><alt/>\r\n"));
        // The mask 0x7077 leaves out the 0x0700 bits, which Qt sets for the user running the test
        // rather than for the file's owner.
        QCOMPARE(QFile::permissions(target) & 0x7077, permissions); // owner, group, others
    }
};

QTEST_MAIN(FileCommandsTest)
#include "filecommands_test.moc"
