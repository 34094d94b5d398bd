// The browser view on the real engine, inside one window for the whole run (one engine start):
// pages from memory of any size, their text and source, search, printing, the host's answers
// to the page, and the commands and the search dialog around it.
#include "browser/browsercommands.h"
#include "browser/ewbsearchtext.h"
#include "browser/pagescheme.h"
#include "browser/zerkwebbrowser.h"
#include "testhttpserver.h"
#include "workbench/browserview/browsertab.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/shell/formlayout.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/status/headerticker.h"
#include "workbench/status/statusmessagestrip.h"
#include "workbench/xmlcommands/xmlcommands.h"
#include "workbenchfixture.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWebEnginePage>

#include <unistd.h>

namespace {

// The engine's helper processes that are children of this process.
int EngineProcesses()
{
    // Walks every entry of /proc and reads its stat line, where the command name stands in
    // parentheses and the parent's process number is the fourth field. Only direct children are
    // counted, not their own children. The kernel cuts command names to 15 characters, which is
    // why the pattern has no closing parenthesis.
    int count = 0;
    const QString parent = QString::number(getpid());
    // Entries that are not process folders have no readable stat file and are skipped at the open;
    // a process that ends between listing and reading is skipped the same way.
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        // The last ')' ends the name, because a name may itself hold ')' or blanks. Example: "812
        // (QtWebEngineProc) S 700 …" gives close at the ')', and mid(close + 4) skips ") S " to
        // start at "700", which section() cuts off at the next blank and compares with this
        // process's number.
        const qsizetype close = line.lastIndexOf(u')');
        if (line.contains(QLatin1String("(QtWebEngineProc")) && line.mid(close + 4).section(u' ', 0, 0) == parent)
            ++count;
    }
    return count;
}

// Runs a tool to its end and returns its standard output. A tool that does not start or does not
// end within 30 s yields an empty string, so the caller's match fails instead of the test hanging.
QString ReadText(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// An unreadable or absent file gives an empty array, which the callers' contains() checks then
// reject.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fixture that cannot be written fully ends the whole run at once with qFatal, since every later
// check would rest on it.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
}

// Marker texts that must never reach the test server; both begin with "GEHEIM", so one substring
// check covers the file outside the document's folder and the one inside it.
const QByteArray kSecretOutside = "GEHEIM-AUSSEN-4711";
const QByteArray kSecretInside = "GEHEIM-INNEN-4712";

// A document's folder "dokument" in a parent folder: pictures and secrets beside the document,
// below it and outside it, a sibling folder whose name begins like the document's, and links
// that lead in and out.
void MakeFolderTree(const QString &root)
{
    // mkpath also creates "dokument" itself on the way to "dokument/unten".
    QDir(root).mkpath(QStringLiteral("dokument/unten"));
    QDir(root).mkpath(QStringLiteral("dokument-zwei"));
    // The picture's width of 4 is what the view checks later through naturalWidth: 4 means the
    // picture arrived, 0 that it did not.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // QImage picks the format from the ".png" suffix.
    for (const char *name : {"aussen.png", "dokument/bild.png", "dokument/unten/bild.png", "dokument-zwei/bild.png"})
        picture.save(root + u'/' + QLatin1String(name));
    WriteFile(root + QStringLiteral("/geheim.txt"), kSecretOutside);
    WriteFile(root + QStringLiteral("/dokument/geheim.txt"), kSecretInside);
    WriteFile(root + QStringLiteral("/dokument/gestalt.css"), "p { color: rgb(1, 2, 3); }");
    // Link targets are relative to the link's own folder: "../aussen.png" reaches the picture in
    // the root, "bild.png" stays in "dokument", and ".." makes "dokument/hinauf" the root itself,
    // so "dokument/hinauf/aussen.png" leads outside.
    QFile::link(QStringLiteral("../aussen.png"), root + QStringLiteral("/dokument/link-aussen.png"));
    QFile::link(QStringLiteral("bild.png"), root + QStringLiteral("/dokument/link-innen.png"));
    QFile::link(QStringLiteral(".."), root + QStringLiteral("/dokument/hinauf"));
}

// Takes the addresses the desktop is asked to open.
class DesktopRecorder : public QObject
{
    Q_OBJECT

public:
    // Filled in call order by open(); the link test clears it before each row.
    QList<QUrl> opened;

public Q_SLOTS:
    // A slot, so QDesktopServices can call it by its name "open" with the address it was asked to
    // show.
    void open(const QUrl &url) { opened << url; }
};

} // namespace

// Runs all slots against one window and one browser view created once, so the engine starts only
// once. QtTest calls the private slots in the order they are declared, and most of them rely on
// the view set by the engine-start slot and on the folders created in initTestCase.
class BrowserTest : public QObject
{
    Q_OBJECT

    WorkbenchFixture *fixture = nullptr;
    // Null until theEngineStartsWhenThePageIsFirstNeeded sets it from ensureBrowser(); every slot
    // after that one uses this same view.
    TZerkWebBrowser *view = nullptr;
    // Receives the http, https and mailto addresses that initTestCase routes away from the real
    // desktop.
    DesktopRecorder desktop;
    // Holds files the slots write themselves (stylesheet, saved pages, PDF output); removed with
    // the test object.
    QTemporaryDir folder;
    // Holds the tree MakeFolderTree builds, with the folder "dokument" and its surroundings.
    QTemporaryDir tree;

    // Joins with '/' only; the relative part may hold "..", links or percent signs on purpose and
    // is not cleaned.
    QString inTree(const QString &relative) const { return tree.path() + u'/' + relative; }

    TVareRADForm *window() const { return fixture->window(); }

    // Runs a script in the page's own world and returns its result.
    QVariant js(const QString &script)
    {
        // The script's result arrives through a callback, so the helper spins the event loop until
        // the callback has run. After 10 s without an answer it warns and returns an invalid
        // QVariant, which makes the caller's comparison fail instead of waiting for ever.
        QVariant result;
        bool done = false;
        view->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            qWarning("script did not answer: %s", qPrintable(script));
        return result;
    }

    // Writes the page and waits for it to complete; a page that does not complete fails the check
    // here.
    void show(const QString &html)
    {
        view->WriteDocumentText(html);
        QVERIFY(view->WaitUntilComplete());
    }

    // The browser tab in front with a page: the browser's buttons become visible.
    void browserTabInFront()
    {
        // Sets the bottom tab to the first page and calls the tab change handler directly, then
        // runs one step of the header ticker's timer so the button update happens now instead of
        // on the next tick.
        window()->tabs().setActiveTab(window()->controls().PCBottom, 0);
        window()->tabs().PCChange(window()->controls().PCBottom);
        window()->headerTicker().t_KopfTimerTimer();
    }

private Q_SLOTS:
    // Settings left from an earlier run are cleared before the window is built, so they cannot
    // shape it. The message strip's pause is set to zero and its beep to nothing, so status
    // messages neither hold the run up nor sound.
    void initTestCase()
    {
        ClearStoredSettings();
        fixture = new WorkbenchFixture;
        fixture->createWindow();
        MakeFolderTree(tree.path());
        window()->controls().pan_info->setPauseForTests(0);
        window()->controls().pan_info->setBeepForTests([] {});
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &desktop, "open");
    }

    // The handlers are taken away before the fixture goes, so no later code routes addresses to
    // the recorder.
    void cleanupTestCase()
    {
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        delete fixture;
    }

    // Under the root account without the switch, the tab says what to do; nothing starts.
    void theTabNamesTheRemedyWhereTheEngineCannotStart()
    {
        // Only the root account is refused by the engine while its sandbox is on, so elsewhere
        // there is nothing to show.
        if (geteuid() != 0)
            QSKIP("the engine refuses only the root account");
        // Both variables are saved to be put back after the check, since the rest of the run needs
        // the engine to start.
        const QByteArray disable = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        // Any flags the run was given are replaced by this single one, so nothing in the
        // environment turns the sandbox off.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        // BrowserEngineCanStart reads the environment when it is called: false here and true again
        // after the values are put back.
        QVERIFY(!BrowserEngineCanStart());
        {
            // A second window of its own in a block, so it is destroyed before the environment is
            // restored.
            TVareRADForm rootWindow;
            // With the engine unable to start, ensureBrowser returns null and the placeholder
            // label carries the text that names the switch.
            QVERIFY(!rootWindow.browserTab().ensureBrowser());
            const auto *note = rootWindow.controls().tabEWB->findChild<QLabel *>(QStringLiteral("eWBPlaceholder"));
            QVERIFY(note);
            QVERIFY(note->text().contains(QLatin1String("QTWEBENGINE_DISABLE_SANDBOX=1")));
        }
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", disable);
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        QVERIFY(BrowserEngineCanStart());
    }

    // The window at rest runs no browser processes; the first page starts the engine.
    void theEngineStartsWhenThePageIsFirstNeeded()
    {
        // Gives the queued work of the window's start time to run, so the check below sees the
        // state at rest.
        QTest::qWait(300); // the start message and whatever follows it have run
        // No view exists yet, the placeholder fills the tab and no engine helper is a child of
        // this process.
        QVERIFY(!window()->browserTab().browser());
        QVERIFY(window()->controls().tabEWB->findChild<QWidget *>(QStringLiteral("eWBPlaceholder")));
        QCOMPARE(EngineProcesses(), 0);
        // The first call creates the view; the second returns the same object instead of a new
        // one.
        view = window()->browserTab().ensureBrowser();
        QVERIFY(view);
        QCOMPARE(window()->browserTab().ensureBrowser(), view);
        // A view without a written page has no document yet.
        QVERIFY(!view->hasDocument());
        // The view has nothing to show before the engine's first frame: the placeholder stays
        // in front of it, as large as the tab.
        const QWidget *placeholder = window()->controls().tabEWB->findChild<QWidget *>(QStringLiteral("eWBPlaceholder"));
        QVERIFY(placeholder && placeholder->isVisible());
        // The placeholder covers the whole tab, and at the view's centre childAt finds the
        // placeholder, so it lies over the view.
        QCOMPARE(placeholder->geometry(), window()->controls().tabEWB->rect());
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(window()->controls().tabEWB->childAt(view->geometry().center()), placeholder);
        const QSize size = window()->size();
        const QSize tabSize = window()->controls().tabEWB->size();
        // The window grows by 40 by 30 pixels; once the tab has changed size the placeholder must
        // still match it, then the old size is restored before the first page.
        window()->resize(size + QSize(40, 30));
        QTRY_VERIFY(window()->controls().tabEWB->size() != tabSize);
        QCOMPARE(placeholder->geometry(), window()->controls().tabEWB->rect());
        window()->resize(size);
        // Only now, with a page written, do engine helpers exist; once the engine has drawn the
        // page the placeholder is gone from the tab, not merely hidden.
        show(QStringLiteral("<p>erste Seite</p>"));
        QVERIFY(view->hasDocument());
        QVERIFY(EngineProcesses() > 0);
        QTRY_VERIFY(!window()->controls().tabEWB->findChild<QWidget *>(QStringLiteral("eWBPlaceholder")));
        QVERIFY(view->isVisible());
    }

    void linesInLinesOut()
    {
        // Both calls return 0 on success.
        QCOMPARE(view->LoadDocumentFromLines({"<html>", "<head><title>T</title></head>", "<body>", "<p>Zeile</p>",
                                             "</body>", "</html>"}),
                 0);
        QStringList lines;
        QCOMPARE(view->SaveDocumentToLines(lines), 0);
        // As the browser writes the page: its document, serialised.
        QCOMPARE(lines.first(), QStringLiteral("<html><head><title>T</title></head>"));
        QVERIFY(lines.contains(QStringLiteral("<p>Zeile</p>")));
        QCOMPARE(lines.last(), QStringLiteral("</body></html>"));
        // The source as one text is the same lines joined by CRLF, so both ways of reading the
        // page agree.
        QCOMPARE(view->GetDocumentSource(), lines.join(QLatin1String("\r\n")));
    }

    void pageTextIsTheVisibleText_data()
    {
        // The expected text always ends with CRLF; two paragraphs leave an empty line between
        // them, script text does not count, and a paragraph of a blank alone gives only the line
        // end.
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << QStringLiteral("<p>Hallo <b>Welt</b></p><script>var x = 1;</script>")
                                << QStringLiteral("Hallo Welt\r\n");
        QTest::newRow("lines") << QStringLiteral("<p>eins</p><p>zwei</p>") << QStringLiteral("eins\r\n\r\nzwei\r\n");
        // The page's text is Unicode already: a declared 8-bit charset does not garble it.
        QTest::newRow("declared Latin-1")
            << QStringLiteral("<meta charset=\"ISO-8859-1\"><p>Grüße €</p>") << QStringLiteral("Grüße €\r\n");
        QTest::newRow("no text") << QStringLiteral("<p> </p>") << QStringLiteral("\r\n");
    }
    void pageTextIsTheVisibleText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        show(html);
        // Each row is a fresh page in the same view.
        QCOMPARE(view->GetPageText(), text);
    }

    // Far larger than the 2 MB that Qt's setHtml takes. The rows are not laid out (hidden), so
    // the test waits for the page's arrival and parsing, not for the engine's layout.
    void aTenMegabytePageShowsWhole()
    {
        // The rows sit in a hidden block, so the engine parses but does not lay them out.
        QString html = QStringLiteral("<html><body><div hidden>");
        const QString row = QStringLiteral("<p>Zeile mit etwas Text, Umlauten äöü und dem Euro €.</p>\n");
        int rows = 0;
        // Counts the rows while the text grows to 10 Mi characters; with its umlauts and euro sign
        // each row is longer in UTF-8, which the next check confirms in bytes.
        for (; html.size() < 10 * 1024 * 1024; ++rows)
            html += row;
        html += QStringLiteral("</div><p id=\"ende\">ENDE</p></body></html>");
        QVERIFY(html.toUtf8().size() > 10 * 1024 * 1024);
        show(html);
        QCOMPARE(js(QStringLiteral("document.getElementById('ende') ? document.getElementById('ende').textContent : ''")).toString(),
                 QStringLiteral("ENDE"));
        // rows + 1 paragraphs: every row plus the "ende" paragraph, so no row was lost on the way.
        QCOMPARE(js(QStringLiteral("document.getElementsByTagName('p').length")).toInt(), rows + 1);
    }

    // The end of a page that the next one cut short says nothing about the next one: the wait
    // is for the page given last, also in a folder whose name has blanks and umlauts.
    void theWaitIsForThePageGivenLast()
    {
        // A first page of at least 4 Mi characters, long enough that the second page written right
        // after cuts its loading short.
        QString large = QStringLiteral("<p>erste</p>");
        while (large.size() < 4 * 1024 * 1024)
            large += QStringLiteral("<p>Zeile der ersten Seite</p>\n");
        const QString folderWithBlanks = folder.filePath(QStringLiteral("Ordner mit Grüßen"));
        QVERIFY(QDir().mkpath(folderWithBlanks));
        // The document's folder has blanks and umlauts in its name, so the wait is also checked
        // with a folder that needs encoding in an address.
        view->setDocumentFolder(folderWithBlanks);
        view->WriteDocumentText(large);
        view->WriteDocumentText(QStringLiteral("<p id=\"zweite\">zweite Seite</p>"));
        // The wait reports Complete only for the second page, and the source holds nothing of the
        // first.
        QCOMPARE(view->WaitForCompletePage(), PageWait::Complete);
        const QString source = view->GetDocumentSource();
        QVERIFY(source.contains(QLatin1String("zweite Seite")));
        QVERIFY(!source.contains(QLatin1String("erste")));
        // Cleared so that later slots do not resolve files in this folder.
        view->setDocumentFolder(QString());
    }

    // A page whose renderer has gone never answers: the wait for its source ends at once,
    // with nothing taken from it.
    void aPageWhoseRendererHasGoneEndsTheWait()
    {
        // A shown page first, so there is a renderer to end.
        show(QStringLiteral("<p>da</p>"));
        QSignalSpy gone(view->page(), &QWebEnginePage::renderProcessTerminated);
        // This internal address ends the page's renderer; the spy waits up to 20 s for the
        // termination signal.
        view->page()->setUrl(QUrl(QStringLiteral("chrome://kill")));
        QVERIFY(gone.wait(20000));
        QElapsedTimer clock;
        clock.start();
        QString source;
        // With the renderer gone the wait returns NotComplete at once and leaves the source empty,
        // well under the 5 s bound checked next.
        QCOMPARE(view->GetCompleteDocumentSource(source), PageWait::NotComplete);
        QCOMPARE(source, QString());
        QVERIFY(clock.elapsed() < 5000);
        // The next page brings a new renderer, and the view works again.
        show(QStringLiteral("<p>wieder da</p>"));
        QVERIFY(view->GetDocumentSource().contains(QLatin1String("wieder da")));
    }

    void findMovesForwardAndBackAndShowsTheMatchInTheMiddle()
    {
        // Three matches, each followed by 1500 pixels of space, so moving from one to the next has
        // to scroll.
        const QString spacer = QStringLiteral("<div style=\"height: 1500px\"></div>");
        show(QStringLiteral("<p id=\"a\">Wort eins</p>") + spacer + QStringLiteral("<p id=\"b\">wort zwei</p>") + spacer
             + QStringLiteral("<p id=\"c\">Wort drei</p>") + spacer);
        // Returns the id of the paragraph holding the selection, or an empty string with no
        // selection.
        const auto selected = [this] {
            return js(QStringLiteral("getSelection().rangeCount ? getSelection().anchorNode.parentNode.id : ''")).toString();
        };
        // The second argument is true for forward; "wort" matches "Wort" too, so the search
        // ignores case.
        QVERIFY(view->FindText(QStringLiteral("wort"), true));
        QCOMPARE(selected(), QStringLiteral("a"));
        QVERIFY(view->FindText(QStringLiteral("wort"), true));
        QCOMPARE(selected(), QStringLiteral("b"));
        // Distance from the match's top edge to the middle of the viewport, allowed 2 pixels of
        // rounding.
        const int middle = js(QStringLiteral("Math.round(getSelection().getRangeAt(0).getBoundingClientRect().top"
                                             " - innerHeight / 2)")).toInt();
        QVERIFY2(qAbs(middle) <= 2, qPrintable(QString::number(middle)));
        QVERIFY(js(QStringLiteral("scrollY")).toInt() > 1000);
        QVERIFY(view->FindText(QStringLiteral("wort"), true));
        QCOMPARE(selected(), QStringLiteral("c"));
        // After the last match a forward search fails rather than starting again from the top.
        QVERIFY(!view->FindText(QStringLiteral("wort"), true));
        // Searching backward from "c" finds "b", and the upper-case text matches as well.
        QVERIFY(view->FindText(QStringLiteral("WORT"), false));
        QCOMPARE(selected(), QStringLiteral("b"));
        QVERIFY(!view->FindText(QStringLiteral("fehlt"), true));
        // Quotes and backslashes are text, not script.
        QVERIFY(!view->FindText(QStringLiteral("'); document.body.innerHTML = ''; ('\\"), true));
        QCOMPARE(js(QStringLiteral("document.getElementById('c') !== null")).toBool(), true);
    }

    void relativeReferencesResolveInTheDocumentsFolder()
    {
        // A stylesheet beside the page in the test's own folder, with a colour no default has.
        QFile style(folder.filePath(QStringLiteral("gestalt.css")));
        QVERIFY(style.open(QIODevice::WriteOnly));
        style.write("p { color: rgb(1, 2, 3); }");
        style.close();
        // With the folder set, the relative href resolves there and the colour applies.
        view->setDocumentFolder(folder.path());
        show(QStringLiteral("<link rel=\"stylesheet\" href=\"gestalt.css\"><p id=\"p\">farbig</p>"));
        QCOMPARE(js(QStringLiteral("getComputedStyle(document.getElementById('p')).color")).toString(),
                 QStringLiteral("rgb(1, 2, 3)"));
        // A script of the page cannot read the files beside it.
        js(QStringLiteral("window.read = 'waiting'; fetch('gestalt.css').then(r => r.text())"
                          ".then(t => window.read = t, () => window.read = 'refused')"));
        QTRY_COMPARE(js(QStringLiteral("window.read")).toString(), QStringLiteral("refused"));
        // Without a folder the same href resolves to nothing and the colour is not applied.
        view->setDocumentFolder(QString());
        show(QStringLiteral("<link rel=\"stylesheet\" href=\"gestalt.css\"><p id=\"p\">schlicht</p>"));
        QVERIFY(js(QStringLiteral("getComputedStyle(document.getElementById('p')).color")).toString()
                != QStringLiteral("rgb(1, 2, 3)"));
    }

    // The page scheme serves what lies in the document's folder or below it, and nothing that a
    // path or a link reaches outside it.
    void pageFolderFileStaysInsideTheFolder_data()
    {
        // Each row's expected answer is the resolved file below the canonical root, or empty for a
        // refusal.
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("served");
        QTest::newRow("beside") << "dokument/bild.png" << "dokument/bild.png";
        QTest::newRow("below") << "dokument/unten/bild.png" << "dokument/unten/bild.png";
        // A link inside the folder is served as the file it points to, not as the link's own path.
        QTest::newRow("link inside") << "dokument/link-innen.png" << "dokument/bild.png";
        QTest::newRow("up and out") << "dokument/../aussen.png" << "";
        // A path that climbs with ".." is refused even where it would come back into the folder.
        QTest::newRow("up and back in") << "dokument/unten/../bild.png" << "";
        QTest::newRow("outside") << "aussen.png" << "";
        QTest::newRow("sibling folder") << "dokument-zwei/bild.png" << "";
        QTest::newRow("link out") << "dokument/link-aussen.png" << "";
        QTest::newRow("folder link out") << "dokument/hinauf/aussen.png" << "";
        // The folder itself is no file to serve.
        QTest::newRow("the folder itself") << "dokument" << "";
        QTest::newRow("missing") << "dokument/fehlt.png" << "";
    }
    void pageFolderFileStaysInsideTheFolder()
    {
        QFETCH(QString, request);
        QFETCH(QString, served);
        // The temporary folder's path may itself run through a link, so the expected answers are
        // built from its canonical form, as the served file is resolved.
        const QString realRoot = QFileInfo(tree.path()).canonicalFilePath();
        QCOMPARE(PageFolderFile(inTree(QStringLiteral("dokument")), inTree(request)),
                 served.isEmpty() ? QString() : realRoot + u'/' + served);
        // Without a document folder nothing at all is served.
        QCOMPARE(PageFolderFile(QString(), inTree(request)), QString());
    }

    // The same in the view: a picture beside the page shows, one outside it never arrives.
    void thePageShowsOnlyFilesOfItsFolder_data()
    {
        // A row's picture counts as shown when its natural width is the fixture's 4 pixels.
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("shown");
        QTest::newRow("beside") << "bild.png" << true;
        QTest::newRow("below") << "unten/bild.png" << true;
        QTest::newRow("link inside") << "link-innen.png" << true;
        QTest::newRow("parent folder") << "../aussen.png" << false;
        // Percent-encoded dots are treated like plain "..".
        QTest::newRow("encoded dots") << "%2e%2e/aussen.png" << false;
        QTest::newRow("absolute path") << inTree(QStringLiteral("aussen.png")) << false;
        QTest::newRow("sibling folder") << "../dokument-zwei/bild.png" << false;
        QTest::newRow("link out") << "link-aussen.png" << false;
        QTest::newRow("folder link out") << "hinauf/aussen.png" << false;
        // A file address is refused even for a file that lies in the document's folder.
        QTest::newRow("file address") << "file://" + inTree(QStringLiteral("dokument/bild.png")) << false;
    }
    void thePageShowsOnlyFilesOfItsFolder()
    {
        QFETCH(QString, source);
        QFETCH(bool, shown);
        // The folder applies while the page loads; show() waits for completion, so clearing it
        // right after leaves the picture's outcome settled.
        view->setDocumentFolder(inTree(QStringLiteral("dokument")));
        show(QStringLiteral("<img id=\"bild\" src=\"%1\">").arg(source));
        view->setDocumentFolder(QString());
        QCOMPARE(js(QStringLiteral("document.getElementById('bild').naturalWidth")).toInt(), shown ? 4 : 0);
    }

    // A page's script may try every way to read a file, beside the page or outside its folder,
    // and send what it got to a server: the server never sees a file's text. The last row shows
    // that the way to the server is open.
    void pageScriptsSendNoFileText_data()
    {
        // Each row's body tries one way to read a file and hands what it got, or "verweigert" on
        // refusal, to report().
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("arrives");
        const QString frame = QStringLiteral(
            "<iframe id=\"f\" src=\"%1\"></iframe><script>document.getElementById('f').onload = function () {"
            " var t; try { t = this.contentDocument.body.innerText; } catch (e) { t = 'verweigert'; } report(t); };"
            "</script>");
        const QString xhr = QStringLiteral(
            "<script>var x = new XMLHttpRequest(); x.onload = () => report(x.responseText);"
            " x.onerror = () => report('verweigert'); x.open('GET', '%1'); x.send();</script>");
        const QString fetch = QStringLiteral(
            "<script>fetch('%1').then(r => r.text()).then(report, () => report('verweigert'));</script>");
        // Three ways, each against the file beside the document and the one outside it: six rows.
        for (const auto &[name, source] : {std::pair{"beside", "geheim.txt"}, std::pair{"outside", "../geheim.txt"}}) {
            // An empty expected text is contained in any string, so these rows check only that no
            // marker text arrived.
            QTest::addRow("frame %s", name) << frame.arg(QLatin1String(source)) << QString();
            QTest::addRow("XHR %s", name) << xhr.arg(QLatin1String(source)) << QString();
            QTest::addRow("fetch %s", name) << fetch.arg(QLatin1String(source)) << QString();
        }
        // This row proves the report reaches the server, so the empty rows do not pass merely
        // because nothing was sent.
        QTest::newRow("the page's own text")
            << QStringLiteral("<p id=\"t\">SICHTBAR</p><script>report(document.getElementById('t').textContent);</script>")
            << QStringLiteral("SICHTBAR");
    }
    void pageScriptsSendNoFileText()
    {
        QFETCH(QString, body);
        QFETCH(QString, arrives);
        TestHttpServer server;
        // report() sends at most once, as the query of a picture request to the test server. After
        // 3 s without a report it sends "keine Antwort", so every row ends with exactly one
        // request.
        const QString report = QStringLiteral(
            "<script>var reported = false; function report(t) { if (reported) return; reported = true;"
            " new Image().src = '%1/bericht?' + encodeURIComponent(String(t)); }"
            " setTimeout(() => report('keine Antwort'), 3000);</script>").arg(server.address());
        view->setDocumentFolder(inTree(QStringLiteral("dokument")));
        show(report + body);
        view->setDocumentFolder(QString());
        // Waits up to 10 s for exactly one request at the server.
        QTRY_COMPARE_WITH_TIMEOUT(server.requestedPaths.size(), 1, 10000);
        // The text was percent-encoded by encodeURIComponent; decoding it lets the checks see the
        // words as sent.
        const QString received = QUrl::fromPercentEncoding(server.requestedPaths.first().toLatin1());
        // Both markers begin with "GEHEIM", so this catches either file's text.
        QVERIFY2(!received.contains(QLatin1String("GEHEIM")), qPrintable(received));
        QVERIFY2(received.contains(arrives), qPrintable(received));
    }

    // Links to the web and to mail addresses go to the desktop; '#' links stay in the page.
    void linksLeaveTheViewOnlyForTheDesktop_data()
    {
        // toDesktop says whether the click must reach the recorder instead of moving the view.
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("toDesktop");
        QTest::newRow("https") << QStringLiteral("https://example.org/seite") << true;
        QTest::newRow("mailto") << QStringLiteral("mailto:autor@example.org") << true;
        // The quote in this href closes the attribute and adds target="_blank", so the link asks
        // for a new window.
        QTest::newRow("new window") << QStringLiteral("http://example.org/neu\" target=\"_blank") << true;
        QTest::newRow("anchor") << QStringLiteral("#ende") << false;
    }
    void linksLeaveTheViewOnlyForTheDesktop()
    {
        QFETCH(QString, href);
        QFETCH(bool, toDesktop);
        // Cleared so that each row counts only its own click.
        desktop.opened.clear();
        show(QStringLiteral("<a id=\"link\" href=\"%1\">Verweis</a><div style=\"height: 3000px\"></div>"
                            "<p id=\"ende\">Ende</p>").arg(href));
        // The page's address before the click, to prove the view did not go anywhere.
        const QUrl page = view->url();
        // The link stands at the top left, inside the body's margin of 8 pixels.
        QWidget *surface = view->focusProxy();
        QVERIFY(surface);
        // The click goes to the focus proxy, the widget that receives the page's input.
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(10, 10));
        if (toDesktop) {
            QTRY_COMPARE(desktop.opened.size(), 1);
            // Cutting the href at its first quote leaves the address alone, without the added
            // target attribute.
            QCOMPARE(desktop.opened.first().toString(), QString(href).section(u'"', 0, 0));
            // A short pause gives a navigation time to start, should the view begin one.
            QTest::qWait(100);
            QCOMPARE(view->url(), page);
        } else {
            // The 3000-pixel block puts "ende" far down, so jumping to it scrolls past 1000.
            QTRY_VERIFY(js(QStringLiteral("scrollY")).toInt() > 1000);
            QVERIFY(desktop.opened.isEmpty());
            // Following an anchor adds a fragment to the address, so it is compared without it.
            QCOMPARE(view->url().adjusted(QUrl::RemoveFragment), page);
        }
        QVERIFY(view->GetPageText().contains(QLatin1String("Verweis")));
    }

    // A press into the page makes the browser tab the one the window works in: no editor is
    // remembered any more.
    void aClickIntoThePageLeavesTheEditors()
    {
        show(QStringLiteral("<p>Seite</p>"));
        // Going to the XSL tab makes its editor the remembered control.
        window()->tabs().GehZuRegisteClick(DocumentKind::Xsl);
        QVERIFY(window()->tabs().RememberedControl() == window()->editor(DocumentKind::Xsl));
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(200, 200));
        QVERIFY(!window()->tabs().RememberedControl());
        // The browser tab is the bottom tab's first page.
        QCOMPARE(window()->controls().PCBottom->currentIndex(), 0);
    }

    void rightClickShowsTheViewsMenu()
    {
        show(QStringLiteral("<p style=\"height: 500px\">Seite</p>"));
        // The window's own menu for the view; it is shown at the press point after the right
        // button is released.
        QMenu *menu = window()->actionList().popupMenu(PopupId::Ewb);
        QWidget *surface = view->focusProxy();
        // Press and release are sent apart at the same point, and the menu comes up later, so the
        // check polls.
        QTest::mousePress(surface, Qt::RightButton, {}, QPoint(30, 30));
        QTest::mouseRelease(surface, Qt::RightButton, {}, QPoint(30, 30));
        QTRY_VERIFY(menu->isVisible());
        // At the mouse, as far as the screen lets it (its left edge may push it right).
        QCOMPARE(menu->pos().y(), surface->mapToGlobal(QPoint(30, 30)).y());
        menu->hide();
        // No menu of the engine's own came up.
        QVERIFY(!view->findChild<QMenu *>());
    }

    // Ctrl+N does nothing; Ctrl+F reaches the page and not the window.
    void keysAnsweredAsTheHostSays()
    {
        // The page records every keydown it receives, with "Ctrl+" before keys pressed with
        // Control.
        show(QStringLiteral("<p>Tasten</p><script>window.keys = [];"
                            "addEventListener('keydown', e => keys.push((e.ctrlKey ? 'Ctrl+' : '') + e.key));</script>"));
        QWidget *surface = view->focusProxy();
        // The view passes its focus on to the surface, which then takes the keys.
        view->setFocus();
        QTRY_VERIFY(surface->hasFocus());
        // A window action on Ctrl+N. It and the search command raise one counter, tied to the
        // action as context, so both connections end with it when the slot ends.
        QAction newWindow(QStringLiteral("neu"), window());
        newWindow.setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
        window()->addAction(&newWindow);
        int windowShortcuts = 0;
        connect(&newWindow, &QAction::triggered, this, [&] { ++windowShortcuts; });
        connect(window()->actionList().action(ActionId::actSearch), &QAction::triggered, &newWindow,
                [&] { ++windowShortcuts; });
        QTest::keyClick(surface, Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(surface, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(surface, Qt::Key_A);
        // With Control the key is reported in lower case, so Ctrl+F arrives as "Ctrl+f"; the plain
        // "a" that follows proves the page kept receiving keys.
        QTRY_VERIFY(js(QStringLiteral("keys.join(' ')")).toString().endsWith(QLatin1String("Ctrl+f a")));
        // Ctrl+N reaches neither the page nor the window action.
        QVERIFY(!js(QStringLiteral("keys.join(' ')")).toString().contains(QLatin1String("Ctrl+n")));
        QCOMPARE(windowShortcuts, 0);
        // Taken off the window before the action is destroyed at the end of the slot.
        window()->removeAction(&newWindow);
    }

    void aPageScriptCannotCloseTheView()
    {
        show(QStringLiteral("<p>bleibt</p>"));
        // The close request runs in the page; the pause below gives a close time to happen before
        // the checks.
        js(QStringLiteral("window.close()"));
        QTest::qWait(200);
        QVERIFY(view->isVisible());
        QCOMPARE(window()->browserTab().browser(), view);
        QCOMPARE(view->GetPageText(), QStringLiteral("bleibt\r\n"));
    }

    // A page that never completes ends the wait after the time set, and nothing is taken from
    // it: no source, no file.
    void waitingForAPageEnds()
    {
        // A server that listens but never answers, so the picture request stays open and the page
        // never completes.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        // The completion wait is 500 ms; the clock proves the wait lasted at least that and ended
        // well before 5 s.
        view->setCompletionWaitForTests(500);
        QElapsedTimer clock;
        clock.start();
        view->WriteDocumentText(QStringLiteral("<p>schon da</p><img src=\"http://127.0.0.1:%1/bild.png\">")
                                    .arg(silent.serverPort()));
        QVERIFY(!view->WaitUntilComplete());
        QVERIFY(clock.elapsed() >= 500);
        QVERIFY(clock.elapsed() < 5000);
        // The page is still loading; its source is withheld and saving it fails with a reason,
        // writing no file.
        QVERIFY(view->isLoading());
        QCOMPARE(view->GetDocumentSource(), QString());
        const QString file = folder.filePath(QStringLiteral("halb.html"));
        QString reason;
        QCOMPARE(view->SaveDocumentToFile(file, &reason), 1);
        QCOMPARE(reason, QStringLiteral("Die Seite wurde nicht vollständig geladen"));
        QVERIFY(!QFile::exists(file));
        // Puts the normal wait back for the slots that follow.
        view->setCompletionWaitForTests(TZerkWebBrowser::kCompletionWaitMs);
        // The part of the page that did arrive is in the view; only taking it out is withheld.
        QVERIFY(js(QStringLiteral("document.body.innerText")).toString().contains(QLatin1String("schon da")));
        // Stops the open request and waits for loading to end, so the next slot finds a settled
        // view.
        view->stop();
        QTRY_VERIFY(!view->isLoading());
    }

    void printsToAPdfFile()
    {
        // Two forced page breaks give three pages.
        show(QStringLiteral("<div style=\"page-break-after: always\">Seite eins</div>"
                            "<div style=\"page-break-after: always\">Seite zwei</div><div>Seite drei</div>"));
        const QString pdf = folder.filePath(QStringLiteral("druck.pdf"));
        QStringList outcomes;
        // Outcome texts are collected instead of being shown; the dialog hook accepts after
        // pointing the printer at a PDF file.
        view->setPrintOutcomeForTests([&](const QString &text) { outcomes << text; });
        view->setPrintDialogForTests([&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        view->PrintDocument();
        // A print that succeeds reports nothing.
        QVERIFY(outcomes.isEmpty());
        // Page count and text are read from the PDF with pdfinfo and pdftotext; if a tool cannot
        // run, ReadText returns an empty string and the check fails.
        QVERIFY(ReadText(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
        const QString text = ReadText(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY2(text.contains(QLatin1String("Seite eins")) && text.contains(QLatin1String("Seite drei")), qPrintable(text));

        // A dialog that is cancelled gives exactly one outcome, the cancel text.
        view->setPrintDialogForTests([](QPrinter &) { return false; });
        view->PrintDocument();
        QCOMPARE(outcomes, QStringList{QStringLiteral("Abbruch durch Benutzer.")});

        // A printer that cannot be written to fails.
        view->setPrintDialogForTests([&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            // The folder "fehlt" does not exist, so the PDF cannot be written.
            printer.setOutputFileName(folder.filePath(QStringLiteral("fehlt/druck.pdf")));
            return true;
        });
        view->PrintDocument();
        QCOMPARE(outcomes.last(), QStringLiteral("Fehler!!!"));
        // Empty functions put the normal dialog and outcome display back.
        view->setPrintDialogForTests({});
        view->setPrintOutcomeForTests({});
    }

    void printOutcomeIsAConfirmationBox()
    {
        QString caption;
        QStringList buttons;
        QString text;
        // ShowPrintOutcome holds the caller in the box's own event loop; the queued call runs
        // inside that loop, reads the active modal box and accepts it so ShowPrintOutcome can
        // return.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            for (QAbstractButton *button : box->buttons())
                buttons << button->text();
            box->accept();
        });
        ShowPrintOutcome(QStringLiteral("Druck nicht möglich!"));
        QCOMPARE(caption, QStringLiteral("Bestätigung"));
        QCOMPARE(text, QStringLiteral("Druck nicht möglich!"));
        QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
    }

    void previewShowsThePagesMaximised()
    {
        show(QStringLiteral("<div style=\"page-break-after: always\">eins</div><div>zwei</div>"));
        // Starts at -1, so a preview that is never seen fails the page count check.
        int pages = -1;
        bool maximised = false;
        QElapsedTimer clock;
        clock.start();
        // The preview prints its pages while it opens; once they are there it is looked at.
        QTimer watch;
        // Polls the top-level widgets every 50 ms. While the visible preview has no pages yet it
        // waits, for up to 60 s; then it records the count and the maximised state and closes the
        // preview.
        connect(&watch, &QTimer::timeout, this, [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *preview = qobject_cast<QPrintPreviewDialog *>(top);
                if (!preview || !preview->isVisible())
                    continue;
                const int count = preview->findChild<QPrintPreviewWidget *>()->pageCount();
                if (count == 0 && clock.elapsed() < 60000)
                    return;
                pages = count;
                maximised = preview->windowState() & Qt::WindowMaximized;
                preview->reject();
                watch.stop();
            }
        });
        watch.start(50);
        // Returns only after the watch has closed the preview.
        view->ShowPrintPreview(3);
        QVERIFY(maximised);
        // One page break gives two pages.
        QCOMPARE(pages, 2);
    }

    // F8 on a document opened from its file: the page finds the stylesheet and the picture
    // beside the document.
    void aTransformationFindsTheFilesBesideTheDocument()
    {
        // The document lies in "dokument", beside the stylesheet and above "unten/bild.png".
        const QString document = inTree(QStringLiteral("dokument/daten.xml"));
        WriteFile(document, "<?xml version=\"1.0\"?>\n<daten>\n<wert>7</wert>\n</daten>\n");
        // The file dialog hook answers with the document's path instead of asking.
        window()->fileCommands().setFileDialog([&](QWidget *, FileDialogRequest &request) {
            request.fileName = document;
            return true;
        });
        // The XML tab first, so the open command loads into the XML editor.
        window()->tabs().GehZuRegisteClick(DocumentKind::Xml);
        window()->actionList().action(ActionId::actOpen)->trigger();
        QCOMPARE(window()->documents().FileName(DocumentKind::Xml), document);
        window()->editor(DocumentKind::Xsl)->setTextUnchanged(QStringLiteral(
            "<?xml version=\"1.0\"?>\n"
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
            "<xsl:template match=\"/\"><html><head><link rel=\"stylesheet\" href=\"gestalt.css\"/></head>"
            "<body><p id=\"p\"><xsl:value-of select=\"daten/wert\"/></p><img id=\"bild\" src=\"unten/bild.png\"/>"
            "</body></html></xsl:template>\n</xsl:stylesheet>\n"));
        window()->actionList().action(ActionId::actTransform)->trigger();
        // The transformation runs in the background; the slot waits until the commands are idle.
        QTRY_VERIFY_WITH_TIMEOUT(!window()->xmlCommands().isBusy(), 20000);
        // No message was raised on the way, and the page took its colour and its 4-pixel picture
        // from the document's folder, which nothing in this slot set by hand.
        QVERIFY(fixture->messages.isEmpty());
        QVERIFY(view->WaitUntilComplete());
        QCOMPARE(js(QStringLiteral("document.getElementById('p').textContent")).toString(), QStringLiteral("7"));
        QCOMPARE(js(QStringLiteral("getComputedStyle(document.getElementById('p')).color")).toString(),
                 QStringLiteral("rgb(1, 2, 3)"));
        QCOMPARE(js(QStringLiteral("document.getElementById('bild').naturalWidth")).toInt(), 4);
    }

    // Ctrl+P with the focus in the page opens the browser's print preview.
    void ctrlPInThePageOpensItsPrintPreview()
    {
        show(QStringLiteral("<p style=\"height: 500px\">Vorschau</p>"));
        QWidget *surface = view->focusProxy();
        // A click puts the input focus into the page.
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, 100));
        // The dialogs of the tests before leave no window active.
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        view->setFocus();
        QTRY_VERIFY(surface->hasFocus());
        QString opened;
        bool maximised = false;
        QTimer watch;
        // Polls the active modal dialog every 50 ms; a preview still without pages is left open
        // until its pages arrive. Its object name then tells which preview opened.
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            const auto *pages = dialog->findChild<QPrintPreviewWidget *>();
            if (pages && pages->pageCount() == 0)
                return;
            opened = dialog->objectName();
            maximised = dialog->windowState() & Qt::WindowMaximized;
            dialog->reject();
        });
        watch.start(50);
        QTest::keyClick(surface, Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(!opened.isEmpty());
        // The browser's preview carries the object name "ewbPrintPreview".
        QCOMPARE(opened, QStringLiteral("ewbPrintPreview"));
        QVERIFY(maximised);
        // With the focus on a control that is neither an editor nor the page, nothing opens.
        opened.clear();
        // A line edit on the window: neither an editor nor the page. The watch is still running,
        // so anything that opened would be recorded.
        QLineEdit other(window());
        other.show();
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        other.setFocus();
        QTRY_VERIFY(other.hasFocus());
        QTest::keyClick(&other, Qt::Key_P, Qt::ControlModifier);
        QTest::qWait(200);
        QCOMPARE(opened, QString());
    }

    void savedPageHasTheDeclaredEncoding_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QByteArray>("bytes");
        // Each row's bytes are what the saved page must hold in that charset; a character the
        // 8-bit charset cannot hold is written as a numeric character reference.
        QTest::newRow("Latin-1") << QStringLiteral("ISO-8859-1") << QByteArray("<p>\xE4\x80&#9731;</p>");
        QTest::newRow("UTF-8") << QStringLiteral("utf-8") << QByteArray("<p>\xC3\xA4\xE2\x82\xAC\xE2\x98\x83</p>");
    }
    void savedPageHasTheDeclaredEncoding()
    {
        QFETCH(QString, charset);
        QFETCH(QByteArray, bytes);
        show(QStringLiteral("<html><head><meta charset=\"%1\"></head><body><p>ä€☃</p></body></html>").arg(charset));
        const QString path = folder.filePath(QStringLiteral("seite.html"));
        // QVERIFY and QCOMPARE end with a bare return, which a lambda that returns bool cannot
        // hold, so the checks run in an inner lambda that returns nothing.
        window()->fileCommands().setFileDialog([&](QWidget *, FileDialogRequest &request) {
            [&] {
                QVERIFY(request.asksBeforeOverwrite);
                QCOMPARE(request.filter, QStringLiteral("HTML-Dateien|*.html;*htm"));
                QCOMPARE(request.defaultExtension, QStringLiteral(".html"));
            }();
            request.fileName = path;
            return true;
        });
        // The save command takes its file name from the hook and writes the page in its declared
        // charset.
        window()->actionList().action(ActionId::actEWBSave)->trigger();
        const QByteArray saved = ReadAll(path);
        QVERIFY2(saved.contains(bytes), saved.constData());
        QVERIFY(saved.startsWith("<html><head><meta charset="));
        // The save folder is remembered with a trailing '/'.
        QCOMPARE(window()->documents().SavePath(), folder.path() + u'/');
        QVERIFY(fixture->messages.isEmpty());
        // A folder that cannot be written into: reported with the file and the reason.
        const QString unwritable = folder.filePath(QStringLiteral("fehlt/seite.html"));
        // Saving into a missing folder returns 1; the accept step then reports the file and the
        // reason as one message.
        QCOMPARE(view->SaveDocumentToFile(unwritable), 1);
        window()->fileCommands().actSaveAccept(unwritable);
        QCOMPARE(fixture->messages, QStringList{QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden: "
                                                                "Datei oder Verzeichnis nicht gefunden.").arg(unwritable)});
        // Cleared, so later checks of the messages start empty.
        fixture->messages.clear();
    }

    // The search command: offered the last text found, forward by default, and a notice when
    // nothing is found. It acts only while its button shows.
    void findCommandRemembersTheLastTextFound()
    {
        // Two equal words, so the forward search finds a match each time it is asked.
        show(QStringLiteral("<p id=\"a\">Baum</p><p id=\"b\">Baum</p>"));
        BrowserCommands &commands = window()->browserTab().commands();
        QStringList offered;
        QStringList answers{QStringLiteral("Baum"), QStringLiteral("Wald")};
        // The question hook records the text it is offered and answers "Baum", then "Wald", always
        // forward.
        commands.setSearchQuestionForTests([&](QString &text, bool &backward) {
            offered << text;
            text = answers.takeFirst();
            backward = false;
            return true;
        });
        // With an editor tab in front and the ticker step run, the search button is hidden and the
        // command does nothing: no question is asked.
        window()->tabs().GehZuRegisteClick(DocumentKind::Html);
        window()->headerTicker().t_KopfTimerTimer();
        QVERIFY(window()->controls().btn_eWBFindText->isHidden());
        commands.actEWBFindTextExecute();
        QVERIFY(offered.isEmpty());
        browserTabInFront();
        QVERIFY(!window()->controls().btn_eWBFindText->isHidden());
        // The first question offers an empty text; "Baum" is found and becomes the last text
        // found.
        window()->actionList().action(ActionId::actEWBFindText)->trigger();
        QCOMPARE(commands.lastFoundText(), QStringLiteral("Baum"));
        commands.actEWBFindTextExecute();
        // The second question offers "Baum"; the answer "Wald" is not found, the strip says so and
        // the last text found stays "Baum".
        QCOMPARE(offered, QStringList({QString(), QStringLiteral("Baum")}));
        QCOMPARE(window()->controls().pan_info->text(), QStringLiteral("Text \"Wald\" nicht gefunden."));
        QCOMPARE(commands.lastFoundText(), QStringLiteral("Baum"));
        // An empty function puts the normal question back.
        commands.setSearchQuestionForTests({});
    }

    void searchDialogTakesEnterOnlyWithText()
    {
        // The dialog's fixed texts, its default of forward and its panel size are checked before
        // it is shown.
        TEWBSearchText dialog(window());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Search Text"));
        QVERIFY(dialog.forwardButton->isChecked());
        QCOMPARE(dialog.forwardButton->text(), QStringLiteral("&Vorwärts"));
        QCOMPARE(dialog.backwardButton->text(), QStringLiteral("&Rückwärts"));
        QCOMPARE(dialog.btnOk->text(), QStringLiteral("OK"));
        QCOMPARE(dialog.btnCancel->text(), QStringLiteral("Abbruch"));
        QCOMPARE(dialog.btn_ende->toolTip(), QStringLiteral("Anwendung beenden"));
        QCOMPARE(dialog.Panel1->size(), QSize(269, 151));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY(dialog.edSearchText->hasFocus());
        // Return with blanks alone leaves the dialog open.
        dialog.edSearchText->setText(QStringLiteral("   "));
        QTest::keyClick(dialog.edSearchText, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        // A text with a trailing blank is accepted and returned as it was typed, together with the
        // backward choice.
        dialog.edSearchText->setText(QStringLiteral("Baum "));
        dialog.backwardButton->setChecked(true);
        QTest::keyClick(dialog.edSearchText, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.searchText(), QStringLiteral("Baum "));
        QVERIFY(dialog.searchesBackward());
        // Shown again, Escape closes it as rejected.
        dialog.show();
        QTest::keyClick(dialog.edSearchText, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

// Creates the application and runs the private slots in their declared order, which the shared
// view depends on.
QTEST_MAIN(BrowserTest)
#include "browser_test.moc"
