// Completion from DocBook 5's schema in a real main window, from Ctrl+Space to the shown list:
// QT_QPA_PLATFORM=offscreen build/bin/completion_window_bench
// The XSD editor holds docbook.xsd (from Debian's docbook5-xml package; without it the
// benchmarks skip), the XML editor a generated DocBook book of 10 MB.
#include "inputgenerator.h"
#include "system/heaptuning.h"
#include "workbench/editor/completionlist.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/files/filecommands.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/shell/vareradform.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString kDocBookSchema = QStringLiteral("/usr/share/xml/docbook/schema/xsd/5.0/docbook.xsd");
constexpr qint64 kBookBytes = 10 * 1024 * 1024;

// The window lives until main ends, before the application object goes.
std::unique_ptr<TVareRADForm> window;

TVareRADForm &WindowWithBook()
{
    if (window)
        return *window;
    window = std::make_unique<TVareRADForm>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("the main window did not appear");
    window->fileCommands().OpenFileByExtension(kDocBookSchema);
    window->tabs().GehZuRegisteClick(DocumentKind::Xml);
    DocumentEditor *xml = window->editor(DocumentKind::Xml);
    xml->setText(QString::fromUtf8(DocBookBook(kBookBytes)));
    xml->setFocus();
    QCoreApplication::processEvents();
    return *window;
}

// The caret places: in a paragraph at the start, in the middle and at the end of the book, and
// among the chapters before "</book>", where every chapter is a sibling to follow.
enum Place { ParagraphStart, ParagraphMiddle, ParagraphEnd, BookEnd };

long CaretAt(const QByteArray &text, int place)
{
    const auto afterParagraphFrom = [&](qsizetype from) { return long(text.indexOf("<para>", from) + 6); };
    switch (place) {
    case ParagraphStart: return afterParagraphFrom(0);
    case ParagraphMiddle: return afterParagraphFrom(text.size() / 2);
    case ParagraphEnd: return afterParagraphFrom(text.lastIndexOf("<section "));
    default: return long(text.lastIndexOf("</book>"));
    }
}

const char *PlaceName(int place)
{
    static const char *names[] = {"paragraph at the start", "paragraph in the middle", "paragraph at the end",
                                  "among the chapters at the end"};
    return names[place];
}

bool SkipWithoutDocBook(benchmark::State &state)
{
    if (QFile::exists(kDocBookSchema))
        return false;
    state.SkipWithError("docbook.xsd is missing: apt-get install docbook5-xml");
    return true;
}

// Ctrl+Space with the model built: the scan of the text before the caret, the proposals and
// the list filled and shown.
void BM_CtrlSpaceWithDocBook(benchmark::State &state)
{
    if (SkipWithoutDocBook(state))
        return;
    TVareRADForm &form = WindowWithBook();
    DocumentEditor *xml = form.editor(DocumentKind::Xml);
    CompletionList *list = form.completionList();
    xml->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, CaretAt(xml->text().toUtf8(), int(state.range(0))));
    QTest::keyClick(xml, Qt::Key_Space, Qt::ControlModifier); // builds the model once
    qsizetype shown = 0;
    for (auto _ : state) {
        QTest::keyClick(xml, Qt::Key_Space, Qt::ControlModifier);
        state.PauseTiming();
        shown = list->shownItems().size();
        QTest::keyClick(xml, Qt::Key_Escape);
        state.ResumeTiming();
    }
    state.SetLabel(PlaceName(int(state.range(0))));
    state.counters["entries"] = double(shown);
}

// Ctrl+Space after the schema's text has changed: the model is built again on the worker.
void BM_CtrlSpaceAfterTheSchemaChanged(benchmark::State &state)
{
    if (SkipWithoutDocBook(state))
        return;
    TVareRADForm &form = WindowWithBook();
    DocumentEditor *xml = form.editor(DocumentKind::Xml);
    DocumentEditor *xsd = form.editor(DocumentKind::Xsd);
    xml->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, CaretAt(xml->text().toUtf8(), BookEnd));
    for (auto _ : state) {
        state.PauseTiming();
        xsd->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        xsd->insert(QStringLiteral(" "));
        xml->setFocus();
        state.ResumeTiming();
        QTest::keyClick(xml, Qt::Key_Space, Qt::ControlModifier);
        state.PauseTiming();
        QTest::keyClick(xml, Qt::Key_Escape);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_CtrlSpaceWithDocBook)->DenseRange(ParagraphStart, BookEnd)->ArgName("place")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtrlSpaceAfterTheSchemaChanged)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    TuneHeapForLargeDocuments();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    window.reset();
    benchmark::Shutdown();
    return 0;
}
