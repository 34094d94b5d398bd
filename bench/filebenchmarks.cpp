// The file road and the browser view of the workbench, measured inside a real main window under
// the offscreen platform. bench/files.sh runs it next to the reference tools and prints ratios.
//
//   files_bench --op=open FILE        F2 with FILE chosen, until the text is painted; then typing
//   files_bench --op=save FILE OUT    open FILE, then save it into OUT as Ctrl+F3 does; the encoding alone
//   files_bench --op=page FILE        WriteDocumentText of the HTML file until the page is complete,
//                                     with the page's own account of its load and its first frame;
//                                     then its source and visible text as Alt+F8 takes them; memory
//                                     of the renderer and of all processes at rest and with the page
//
// Each prints "name value" lines: times in milliseconds, memory in MiB.
#include "browser/zerkwebbrowser.h"
#include "documents/documentbytes.h"
#include "system/fileaccess.h"
#include "system/heaptuning.h"
#include "workbench/browserview/browsertab.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/files/documentfiles.h"
#include "workbench/files/filecommands.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/shell/vareradform.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/status/headerticker.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWebEnginePage>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Starts counting the peak anew from the present size.
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// This process and all its descendants (the engine's helpers).
QStringList ProcessTree(const QString &pid = QString::number(QCoreApplication::applicationPid()))
{
    QStringList tree{pid};
    for (const QString &task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(QStringLiteral("/proc/%1/task/%2/children").arg(pid, task));
        if (children.open(QIODevice::ReadOnly)) {
            for (const QByteArray &child : children.readAll().split(' ')) {
                if (!child.trimmed().isEmpty())
                    tree << ProcessTree(QString::fromLatin1(child.trimmed()));
            }
        }
    }
    return tree;
}

// A field of a /proc file of the process ("Pss:" of smaps_rollup, "VmHWM:" of status), in MiB.
double ProcessFieldMiB(const QString &pid, const QString &file, const char *field)
{
    QFile values(QStringLiteral("/proc/%1/%2").arg(pid, file));
    if (!values.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : values.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Peak and current resident set size of this process, in MiB.
double StatusMiB(const char *field)
{
    return ProcessFieldMiB(QStringLiteral("self"), QStringLiteral("status"), field);
}

// Proportional set size of this process and all its descendants, in MiB.
double TreePssMiB()
{
    double mib = 0;
    for (const QString &pid : ProcessTree())
        mib += ProcessFieldMiB(pid, QStringLiteral("smaps_rollup"), "Pss:");
    return mib;
}

bool IsEngineZygote(const QString &pid)
{
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains("--type=zygote");
}

QString ParentPid(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray line = stat.readAll();
    return QString::fromLatin1(line.mid(line.lastIndexOf(')') + 2).split(' ').value(1));
}

// The engine's renderer process, which parses, lays out and paints the page: the largest of
// the processes its zygote forked (they keep the zygote's command line); empty when there is none.
QString RendererPid()
{
    QString renderer;
    for (const QString &pid : ProcessTree()) {
        if (IsEngineZygote(ParentPid(pid))
            && (renderer.isEmpty()
                || ProcessFieldMiB(pid, QStringLiteral("status"), "VmRSS:")
                       > ProcessFieldMiB(renderer, QStringLiteral("status"), "VmRSS:")))
            renderer = pid;
    }
    return renderer;
}

// Runs a script in the page and waits for its answer.
QVariant Evaluate(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool answered = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        answered = true;
    });
    if (!QTest::qWaitFor([&] { return answered; }, 600000))
        std::fprintf(stderr, "the page did not answer: %s\n", qPrintable(script));
    return result;
}

void Print(const char *name, double value)
{
    std::printf("%s %.1f\n", name, value);
    std::fflush(stdout);
}

std::unique_ptr<TVareRADForm> ShownWindow()
{
    auto window = std::make_unique<TVareRADForm>();
    window->show();
    QTest::qWaitForWindowExposed(window.get());
    QTest::qWait(200); // the start message has run
    return window;
}

// F2 in the XML tab with the file chosen in the dialog; returns when the text is painted.
double OpenThroughF2(TVareRADForm &window, const QString &file)
{
    window.fileCommands().setFileDialog([&file](QWidget *, FileDialogRequest &request) {
        request.fileName = file;
        return true;
    });
    window.tabs().GehZuRegisteClick(DocumentKind::Xml);
    QElapsedTimer clock;
    clock.start();
    window.actionList().action(ActionId::actOpen)->trigger();
    DocumentEditor *editor = window.editor(DocumentKind::Xml);
    editor->repaint();
    QCoreApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

// Median time of one keystroke (with the window's periodic work) at the caret's place, after a
// few keys that let the lexer colour the place once.
double TypingMs(TVareRADForm &window, int position)
{
    DocumentEditor *editor = window.editor(DocumentKind::Xml);
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(position));
    editor->setFocus();
    const auto key = [&] {
        QTest::keyClick(editor, Qt::Key_A);
        window.headerTicker().t_KopfTimerTimer();
    };
    for (int i = 0; i < 5; ++i)
        key();
    QList<double> times;
    for (int i = 0; i < 201; ++i) {
        QElapsedTimer clock;
        clock.start();
        key();
        times << clock.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int Open(const QString &file)
{
    auto window = ShownWindow();
    Print("rss_before_open_mib", StatusMiB("VmRSS:"));
    ResetPeak();
    Print("open_ms", OpenThroughF2(*window, file));
    Print("peak_rss_mib", StatusMiB("VmHWM:"));
    Print("rss_after_open_mib", StatusMiB("VmRSS:"));
    DocumentEditor *editor = window->editor(DocumentKind::Xml);
    const int length = int(editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    Print("typing_end_ms", TypingMs(*window, length));
    Print("typing_middle_ms", TypingMs(*window, length / 2));
    Print("typing_start_ms", TypingMs(*window, 0));
    window->editor(DocumentKind::Xml)->setText(QStringLiteral("<a/>"));
    Print("typing_small_ms", TypingMs(*window, 0));
    window->hide();
    return 0;
}

int Save(const QString &file, const QString &out)
{
    auto window = ShownWindow();
    OpenThroughF2(*window, file);
    DocumentEditor *editor = window->editor(DocumentKind::Xml);
    const FileForm form = window->documents().fileForm(DocumentKind::Xml);
    const QByteArrayView utf8 = EditorUtf8(editor);
    QElapsedTimer clock;
    clock.start();
    qint64 bytes = 0;
    QString refusal;
    WriteBytesAsSaved(utf8, true, form, [&bytes](QByteArrayView piece) {
        bytes += piece.size();
        return true;
    }, refusal);
    Print("encode_only_ms", clock.nsecsElapsed() / 1e6);
    Print("rss_before_save_mib", StatusMiB("VmRSS:"));
    ResetPeak();
    // What Ctrl+F3 does before its notice "Datei ... gespeichert." slides through the header,
    // onto an existing file as a save usually goes: one warm-up, then the median of three.
    FileForm written = form;
    QString message;
    QList<double> times;
    for (int run = 0; run < 4; ++run) {
        clock.restart();
        if (!SaveEditorToFile(editor, out, DocumentKind::Xml, written, message))
            return 1;
        if (run > 0)
            times << clock.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    Print("save_ms", times[1]);
    Print("peak_rss_during_save_mib", StatusMiB("VmHWM:"));
    window->hide();
    return QFile(out).size() == bytes ? 0 : 1;
}

int Page(const QString &file)
{
    auto window = ShownWindow();
    QTest::qWait(1000);
    Print("tree_pss_at_rest_mib", TreePssMiB());
    QByteArray bytes;
    QString reason;
    if (!ReadRegularFile(file, bytes, reason))
        return 1;
    const QString html = QString::fromUtf8(bytes);
    TZerkWebBrowser *browser = window->browserTab().ensureBrowser();
    browser->WriteDocumentText(QStringLiteral("<p>start</p>"));
    browser->WaitUntilComplete();
    browser->setCompletionWaitForTests(600000);
    QElapsedTimer clock;
    double firstFrameMs = -1;
    // The engine reports a page's size with the first frame it draws of it.
    QObject::connect(browser->page(), &QWebEnginePage::contentsSizeChanged, browser, [&] {
        if (firstFrameMs < 0)
            firstFrameMs = clock.nsecsElapsed() / 1e6;
    });
    clock.start();
    browser->WriteDocumentText(html);
    const bool complete = browser->WaitUntilComplete();
    Print("page_ms", clock.nsecsElapsed() / 1e6);
    Print("page_first_frame_ms", firstFrameMs);
    // The page's own account, from the start of its navigation: the last byte arrived, the
    // parser done, the load event over.
    const QVariantList phases = Evaluate(browser->page(), QStringLiteral(
        "(function () { var n = performance.getEntriesByType('navigation')[0];"
        " return [n.responseEnd, n.domInteractive, n.loadEventEnd]; })()")).toList();
    Print("page_bytes_arrived_ms", phases.value(0).toDouble());
    Print("page_parsed_ms", phases.value(1).toDouble());
    Print("page_loaded_ms", phases.value(2).toDouble());
    // What Alt+F8 takes from the page after it: its source for the HTML editor, its visible text.
    clock.restart();
    const qsizetype sourceLength = browser->GetDocumentSource().size();
    Print("source_ms", clock.nsecsElapsed() / 1e6);
    clock.restart();
    const qsizetype textLength = browser->GetPageText().size();
    Print("page_text_ms", clock.nsecsElapsed() / 1e6);
    QTest::qWait(1000);
    const QString renderer = RendererPid();
    Print("renderer_rss_mib", ProcessFieldMiB(renderer, QStringLiteral("status"), "VmRSS:"));
    Print("renderer_peak_rss_mib", ProcessFieldMiB(renderer, QStringLiteral("status"), "VmHWM:"));
    Print("tree_pss_with_page_mib", TreePssMiB());
    window->hide();
    return complete && sourceLength > 0 && textLength > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    TuneHeapForLargeDocuments(); // as the program's main() does
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 3 && arguments[1] == u"--op=open")
        return Open(arguments[2]);
    if (arguments.size() >= 4 && arguments[1] == u"--op=save")
        return Save(arguments[2], arguments[3]);
    if (arguments.size() >= 3 && arguments[1] == u"--op=page")
        return Page(arguments[2]);
    std::fprintf(stderr, "usage: files_bench --op=open FILE | --op=save FILE OUT | --op=page FILE\n");
    return 2;
}
