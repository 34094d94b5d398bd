// Times the XML commands in a real main window on the offscreen platform, the way a user
// meets them: from the command's start (the action its key triggers) to the message, and for
// Transform and the documentation also until the browser has shown the page. bench/xmlcommands.sh compares the figures with
// xmllint and xsltproc.
//
//   xmlcommands_bench --generate-book BYTES OUT
//   xmlcommands_bench --command=NAME --runs N FILE [FILE]
//
// NAME is validate (F7, FILE in seXML), validate-schema (Ctrl+F7, XML and XSD file), format
// (F6), transform (F8, XML and XSL file) or documentation (Ctrl+F8, XSD file). Each run prints
// one line: milliseconds to the message and to the page shown (-1 when the command shows no
// page). A command that reports an error ends the program with exit code 1.
#include "browser/zerkwebbrowser.h"
#include "dialogs/messagewindow.h"
#include "system/heaptuning.h"
#include "workbench/browserview/browsertab.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/files/filecommands.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/shell/vareradform.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/status/statusmessagestrip.h"
#include "workbench/xmlcommands/xmlcommands.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <cstdio>
#include <optional>

namespace {

// --- the DocBook book -----------------------------------------------------------------

constexpr std::array kWords = {"element", "attribute", "schema", "document", "parser", "tree", "node", "stylesheet",
                               "template", "transformation", "namespace", "validation", "entity", "character",
                               "encoding", "declaration", "instance", "content", "model", "particle"};

class BookWriter
{
public:
    explicit BookWriter(qint64 target) : m_target(target) {}

    QByteArray write()
    {
        put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE book PUBLIC \"-//OASIS//DTD DocBook XML V4.5//EN\" "
            "\"http://www.oasis-open.org/docbook/xml/4.5/docbookx.dtd\">\n"
            "<book lang=\"en\"><bookinfo><title>Notes on Markup</title>"
            "<author><firstname>Vera</firstname><surname>Rad</surname></author></bookinfo>\n");
        for (int chapter = 1; m_text.size() < m_target; ++chapter)
            writeChapter(chapter);
        put("</book>\n");
        return m_text;
    }

private:
    void writeChapter(int chapter)
    {
        put("<chapter id=\"ch" + QByteArray::number(chapter) + "\"><title>Chapter " + QByteArray::number(chapter)
            + ": " + words(3) + "</title>\n");
        for (int section = 1; section <= 6; ++section) {
            const QByteArray id = "ch" + QByteArray::number(chapter) + "s" + QByteArray::number(section);
            put("<section id=\"" + id + "\"><title>" + words(4) + "</title>\n");
            for (int paragraph = 0; paragraph < 4; ++paragraph)
                put("<para>" + words(40) + " <emphasis>" + words(2) + "</emphasis> " + words(20) + " <literal>"
                    + words(1) + "</literal>.</para>\n");
            put("<itemizedlist>");
            for (int item = 0; item < 4; ++item)
                put("<listitem><para>" + words(8) + "</para></listitem>");
            put("</itemizedlist>\n<programlisting>&lt;" + words(1) + " id=\"" + id + "\"/&gt;</programlisting>\n");
            if (section > 1)
                put("<para>See <xref linkend=\"ch" + QByteArray::number(chapter) + "s1\"/>.</para>\n");
            put("</section>\n");
        }
        put("</chapter>\n");
    }

    QByteArray words(int count)
    {
        QByteArray result;
        for (int i = 0; i < count; ++i) {
            m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
            if (i > 0)
                result += ' ';
            result += kWords[size_t((m_state >> 33) % kWords.size())];
        }
        return result;
    }

    void put(const QByteArray &piece) { m_text += piece; }

    qint64 m_target;
    QByteArray m_text;
    quint64 m_state = 42;
};

// --- timing the commands in the window --------------------------------------------------

void Fail(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::exit(1);
}

// Notes the moment the message strip appears, before it slides in.
class MessageWatch : public QObject
{
public:
    MessageWatch(StatusMessageStrip *strip, const QElapsedTimer &clock) : m_clock(clock) { strip->installEventFilter(this); }
    qint64 shownAt = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && shownAt < 0)
            shownAt = m_clock.elapsed();
        return false;
    }

private:
    const QElapsedTimer &m_clock;
};

// The action behind the command's key: the offscreen platform does not route a simulated
// function key through the window's shortcut map, so the run starts where the key would.
struct Command
{
    ActionId action;
    bool showsPage;
};

std::optional<Command> CommandNamed(const QString &name)
{
    if (name == u"validate")
        return Command{ActionId::actValidate, false};
    if (name == u"validate-schema")
        return Command{ActionId::actValidateSchema, false};
    if (name == u"format")
        return Command{ActionId::actFormatXML, false};
    if (name == u"transform")
        return Command{ActionId::actTransform, true};
    if (name == u"documentation")
        return Command{ActionId::actGetDoc, true};
    return std::nullopt;
}

int TimeCommand(const QString &name, int runs, const QStringList &files)
{
    const std::optional<Command> command = CommandNamed(name);
    if (!command || files.isEmpty() || runs < 1)
        Fail(QStringLiteral("usage: xmlcommands_bench --command=NAME --runs N FILE [FILE]"));
    SetMessageWindowHookForTests([](const QString &text, int, const QString &) -> bool {
        Fail(QStringLiteral("the command reported an error:\n") + text);
        return false;
    });
    TVareRADForm window;
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        Fail(QStringLiteral("the window did not become active"));
    StatusMessageStrip *strip = window.controls().pan_info;
    strip->setPauseForTests(0);
    strip->setBeepForTests([] {});
    for (const QString &file : files)
        window.fileCommands().OpenFileByExtension(file);
    window.tabs().GehZuRegisteClick(DocumentKind::Xml);
    DocumentEditor *xml = window.editor(DocumentKind::Xml);
    const QString original = xml->text();
    // The browser engine starts first: its start-up is no part of any command.
    TZerkWebBrowser *browser = window.browserTab().ensureBrowser();
    if (browser == nullptr)
        Fail(QStringLiteral("the browser view cannot start (as root, set QTWEBENGINE_DISABLE_SANDBOX=1)"));
    QSignalSpy loaded(browser, &QWebEngineView::loadFinished);
    browser->WriteDocumentText(QStringLiteral("<p>ready</p>"));
    loaded.wait(30000);
    QElapsedTimer clock;
    MessageWatch watch(strip, clock);
    // The moment the page is complete, noted when it happens: the message strip's slide may
    // hold the window thread after it.
    qint64 pageLoadedAt = -1;
    QObject::connect(browser, &QWebEngineView::loadFinished, browser, [&](bool ok) {
        if (pageLoadedAt == -1)
            pageLoadedAt = ok ? clock.elapsed() : -2;
    });
    for (int run = 0; run <= runs; ++run) { // the first run warms the caches and is not printed
        if (name == u"format")
            xml->setTextUnchanged(original);
        window.tabs().GehZuRegisteClick(DocumentKind::Xml);
        loaded.clear();
        pageLoadedAt = -1;
        watch.shownAt = -1;
        clock.start();
        window.actionList().action(command->action)->trigger();
        for (QElapsedTimer patience; watch.shownAt < 0 || window.xmlCommands().isBusy();) {
            if (!patience.isValid())
                patience.start();
            if (patience.elapsed() > 600000)
                Fail(QStringLiteral("no message after ten minutes"));
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        const qint64 message = watch.shownAt;
        qint64 page = -1;
        if (command->showsPage && (loaded.count() > 0 || loaded.wait(60000)))
            page = pageLoadedAt;
        if (run > 0)
            std::printf("%lld %lld\n", static_cast<long long>(message), static_cast<long long>(page));
        std::fflush(stdout);
        QTest::qWait(50);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    TuneHeapForLargeDocuments(); // as the program's main() does
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    if (arguments.size() == 3 && arguments.at(0) == u"--generate-book") {
        QFile out(arguments.at(2));
        const QByteArray book = BookWriter(arguments.at(1).toLongLong()).write();
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(book) == book.size() ? 0 : 2;
    }
    if (arguments.size() < 4 || !arguments.at(0).startsWith(u"--command=") || arguments.at(1) != u"--runs")
        Fail(QStringLiteral("usage: xmlcommands_bench --command=NAME --runs N FILE [FILE] | --generate-book BYTES OUT"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    return TimeCommand(arguments.at(0).section(u'=', 1), arguments.at(2).toInt(), arguments.mid(3));
}
