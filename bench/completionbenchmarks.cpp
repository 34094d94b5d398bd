// Schema completion on DocBook 5: building the model of docbook.xsd once, and the proposals at
// places of a generated 10 MB DocBook book, beside libxml2's own compile of the same schema.
// docbook.xsd comes from Debian's docbook5-xml package; without it these benchmarks skip.

#include "inputgenerator.h"
#include "xmlengine/completion/caretcontext.h"
#include "xmlengine/completion/schemacompletion.h"
#include "xmlengine/completion/schemamodel.h"
#include "xmlengine/completion/schemamodelreader.h"
#include "xmlengine/enginedocument.h"
#include "xmlengine/schemacache.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

const QString kDocBookSchema = QStringLiteral("/usr/share/xml/docbook/schema/xsd/5.0/docbook.xsd");
constexpr qint64 kBookBytes = 10 * 1024 * 1024;

const SchemaModelResult &DocBookModel()
{
    static const SchemaModelResult model = BuildSchemaModelFromFile(kDocBookSchema);
    return model;
}

bool SkipWithoutDocBook(benchmark::State &state)
{
    if (QFile::exists(kDocBookSchema) && DocBookModel().ok())
        return false;
    state.SkipWithError(QFile::exists(kDocBookSchema) ? DocBookModel().message.toStdString().c_str()
                                                      : "docbook.xsd is missing: apt-get install docbook5-xml");
    return true;
}

const QByteArray &Book()
{
    static const QByteArray book = DocBookBook(kBookBytes);
    return book;
}

// The caret places: in a paragraph at the start, in the middle and at the end of the book;
// among the book's chapters at its end (every chapter is a sibling to follow); in a start tag
// and in an attribute value at the end.
enum CaretPlaceArgument { ParagraphStart, ParagraphMiddle, ParagraphEnd, BookEnd, StartTagEnd, AttributeValueEnd };

struct BenchmarkCaret
{
    QByteArray text;
    qsizetype caret;
};

BenchmarkCaret CaretFor(int place)
{
    QByteArray text = Book();
    const auto afterParagraphFrom = [&](qsizetype from) { return text.indexOf("<para>", from) + 6; };
    switch (place) {
    case ParagraphStart: return {text, afterParagraphFrom(0)};
    case ParagraphMiddle: return {text, afterParagraphFrom(text.size() / 2)};
    case ParagraphEnd: return {text, afterParagraphFrom(text.lastIndexOf("<section "))};
    case BookEnd: return {text, text.lastIndexOf("</book>")};
    case StartTagEnd: {
        const qsizetype caret = text.lastIndexOf("<para>") + 5;
        text.insert(caret, ' ');
        return {text, caret + 1};
    }
    case AttributeValueEnd: {
        const qsizetype caret = text.lastIndexOf("<para>") + 5;
        text.insert(caret, " revisionflag=\"\"");
        return {text, caret + 15};
    }
    }
    return {text, 0};
}

const char *PlaceName(int place)
{
    static const char *names[] = {"paragraph at the start", "paragraph in the middle", "paragraph at the end",
                                  "among the chapters at the end", "start tag at the end", "attribute value at the end"};
    return names[place];
}

void BM_DocBookSchemaCompileFloor(benchmark::State &state)
{
    if (SkipWithoutDocBook(state))
        return;
    for (auto _ : state) {
        EngineDocument document;
        document.loadFile(kDocBookSchema);
        SchemaCache cache;
        cache.add(QString(), document);
        benchmark::DoNotOptimize(cache.schema());
    }
}

void BM_BuildDocBookModel(benchmark::State &state)
{
    if (SkipWithoutDocBook(state))
        return;
    for (auto _ : state) {
        const SchemaModelResult model = BuildSchemaModelFromFile(kDocBookSchema);
        if (!model.ok())
            state.SkipWithError("docbook.xsd did not compile");
        benchmark::DoNotOptimize(model.model.get());
    }
    state.counters["elements"] = double(DocBookModel().model->documentElements().size());
}

void BM_DocBookProposals(benchmark::State &state)
{
    if (SkipWithoutDocBook(state))
        return;
    const BenchmarkCaret place = CaretFor(int(state.range(0)));
    const SchemaModel &model = *DocBookModel().model;
    qsizetype count = 0;
    for (auto _ : state) {
        const SchemaProposals proposals = ProposeFromSchema(model, place.text, place.caret);
        count = proposals.proposals.size();
        benchmark::DoNotOptimize(count);
    }
    if (count == 0)
        state.SkipWithError("no proposals at this place");
    state.SetLabel(PlaceName(int(state.range(0))));
    state.counters["proposals"] = double(count);
    state.counters["MB"] = double(place.text.size()) / (1024 * 1024);
}

// The scan of the text alone, at the place that reads the most of it.
void BM_ReadCaretContextAtTheEnd(benchmark::State &state)
{
    const BenchmarkCaret place = CaretFor(BookEnd);
    qsizetype children = 0;
    for (auto _ : state) {
        children = ReadCaretContext(place.text, place.caret).childCount();
        benchmark::DoNotOptimize(children);
    }
    state.counters["children"] = double(children);
}

BENCHMARK(BM_DocBookSchemaCompileFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildDocBookModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocBookProposals)->DenseRange(ParagraphStart, AttributeValueEnd)->ArgName("place")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCaretContextAtTheEnd)->Unit(benchmark::kMillisecond);

} // namespace
