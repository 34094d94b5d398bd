// Runs under the offscreen platform: QT_QPA_PLATFORM=offscreen build/bin/workbench_bench
// A keystroke is measured with what follows it in the program: the window's periodic work and
// the handling of the events it leaves, the repaint among them.
#include "decorations/augen.h"
#include "decorations/formvogel.h"
#include "system/heaptuning.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/editor/qsciheaders.h"
#include "workbench/shell/vareradform.h"
#include "workbench/status/functionkeydisplay.h"
#include "workbench/status/headerticker.h"
#include "workbench/status/keystatepanels.h"

#include <QApplication>
#include <QCursor>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString XmlDocumentText(int mebibytes)
{
    const QByteArray row = "  <row id=\"12345\" name=\"Zeile mit etwas Text\">Inhalt</row>\n";
    QByteArray text = "<?xml version=\"1.0\"?>\n<rows>\n";
    text.reserve(mebibytes * 1024 * 1024 + row.size());
    while (text.size() < mebibytes * 1024 * 1024)
        text += row;
    text += "</rows>\n";
    return QString::fromUtf8(text);
}

// The window lives until main ends, before the application object goes.
std::unique_ptr<TVareRADForm> window;

// One main window holding an XML document of the wanted size (in MiB) in seXML.
TVareRADForm &WindowWithDocument(int mebibytes)
{
    static int loaded = -1;
    if (!window) {
        window = std::make_unique<TVareRADForm>();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the main window did not appear");
        // The start message and the browser engine's start are over before anything is measured.
        if (!QTest::qWaitFor([] { return window->StartPhase() == 2; }))
            qFatal("the main window did not finish its start");
        QTest::qWait(1000);
    }
    if (loaded != mebibytes) {
        DocumentEditor *xml = window->editor(DocumentKind::Xml);
        xml->setText(XmlDocumentText(mebibytes));
        // Something to undo and the caret at the end: the costliest state to report.
        xml->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        xml->insert(QStringLiteral(" "));
        xml->setFocus();
        // Painting the end of a document styles all of it once; that is not a keystroke's work.
        QCoreApplication::processEvents();
        xml->viewport()->repaint();
        loaded = mebibytes;
    }
    return *window;
}

void BM_HeaderTimerTick(benchmark::State &state)
{
    TVareRADForm &window = WindowWithDocument(int(state.range(0)));
    for (auto _ : state)
        window.headerTicker().t_KopfTimerTimer();
    state.SetLabel(std::to_string(state.range(0)) + " MiB");
}

void BM_IdleRefresh(benchmark::State &state)
{
    TVareRADForm &window = WindowWithDocument(int(state.range(0)));
    for (auto _ : state)
        window.keyStatePanels().RefreshKeyStatePanels();
    state.SetLabel(std::to_string(state.range(0)) + " MiB");
}

void BM_RefreshFunctionKeyBar(benchmark::State &state)
{
    TVareRADForm &window = WindowWithDocument(int(state.range(0)));
    for (auto _ : state)
        window.functionKeys().RefreshFunctionKeyBar();
    state.SetLabel(std::to_string(state.range(0)) + " MiB");
}

// A keystroke followed by the window's periodic work and the events it leaves (the repaint).
void TypeOneCharacter(TVareRADForm &window, DocumentEditor *xml)
{
    QTest::keyClick(xml, Qt::Key_A);
    window.headerTicker().t_KopfTimerTimer();
    window.keyStatePanels().RefreshKeyStatePanels();
    QCoreApplication::processEvents();
}

// Typing at the end of a document with something to undo, as while typing.
void BM_TypeOneCharacter(benchmark::State &state)
{
    TVareRADForm &window = WindowWithDocument(int(state.range(0)));
    DocumentEditor *xml = window.editor(DocumentKind::Xml);
    for (auto _ : state)
        TypeOneCharacter(window, xml);
    state.SetLabel(std::to_string(state.range(0)) + " MiB");
}

// The first keystroke after a document was loaded as a file is (caret at the start) and the
// window has painted it: loading leaves work that the first change could pay for, such as
// moving Scintilla's room for typing from behind the text to the caret.
void BM_FirstKeystrokeAfterLoading(benchmark::State &state)
{
    TVareRADForm &window = WindowWithDocument(1);
    DocumentEditor *xml = window.editor(DocumentKind::Xml);
    const QString text = XmlDocumentText(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        xml->setTextUnchanged(text);
        QCoreApplication::processEvents();
        xml->viewport()->repaint();
        state.ResumeTiming();
        TypeOneCharacter(window, xml);
    }
    state.SetLabel(std::to_string(state.range(0)) + " MiB");
}

// The reference: a bare QScintilla editor with its XML lexer, typed into the same way.
void BM_TypeOneCharacterPlainQScintilla(benchmark::State &state)
{
    QsciScintilla editor;
    editor.setLexer(new QsciLexerXML(&editor));
    editor.resize(900, 500);
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        qFatal("the editor did not appear");
    editor.setText(XmlDocumentText(int(state.range(0))));
    editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    editor.setFocus();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QTest::keyClick(&editor, Qt::Key_A);
        QCoreApplication::processEvents();
    }
    state.SetLabel(std::to_string(state.range(0)) + " MiB");
}

// One tick of the start-up bird's eyes (every 100 ms): with the pointer moved since the last
// tick they are painted anew, with a still pointer nothing is done. 1 % of a core is 1 ms a tick.
void BM_EyesTick(benchmark::State &state)
{
    const bool moving = state.range(0) != 0;
    TForm_Vogel figure;
    figure.show();
    if (!QTest::qWaitForWindowExposed(&figure))
        state.SkipWithError("the figure window was not shown");
    TAugen *eyes = figure.Augen();
    const QPoint head = eyes->mapToGlobal(eyes->rect().center());
    int step = 0;
    for (auto _ : state) {
        if (moving)
            QCursor::setPos(head + QPoint((step++ % 40) * 7 - 140, 60));
        if (eyes->followPointer())
            eyes->repaint();
    }
    state.SetLabel(moving ? "pointer moving" : "pointer still");
}

// Document sizes run from the smallest up, so each reload only grows the buffer.
BENCHMARK(BM_HeaderTimerTick)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleRefresh)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshFunctionKeyBar)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeOneCharacter)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstKeystrokeAfterLoading)->Arg(1)->Arg(10)->Arg(100)->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeOneCharacterPlainQScintilla)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EyesTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[])
{
    TuneHeapForLargeDocuments(); // as the program's main() does
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.reset();
    return 0;
}
