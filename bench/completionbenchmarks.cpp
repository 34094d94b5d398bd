// Schema completion on DocBook 5: building the model of docbook.xsd once, and the proposals at
// places of a generated 10 MB DocBook book, beside libxml2's own compile of the same schema.
// docbook.xsd comes from Debian's docbook5-xml package; without it these benchmarks skip.

#include "xmlengine/completion/caretcontext.h"
#include "xmlengine/completion/schemacompletion.h"
#include "xmlengine/completion/schemamodel.h"
#include "xmlengine/completion/schemamodelreader.h"
#include "xmlengine/enginedocument.h"
#include "xmlengine/schemacache.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <random>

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

// A DocBook 5 book of at least targetBytes: chapters of sections with paragraphs holding inline
// markup, lists, program listings and tables, as a technical manual has them. Fixed seed: the
// same size gives the same bytes.
QByteArray GenerateBook(qint64 targetBytes)
{
    std::mt19937 random(20);
    const auto pick = [&](int count) { return int(random() % unsigned(count)); };
    const char *words[] = {"Prüfung", "Schema", "Element", "Straße", "größer", "Attribut", "Wert", "Dokument",
                           "libxml2", "Über", "Knoten", "Zeichen", "Inhalt", "Fehler", "Regel", "Namensraum"};
    const auto sentence = [&](int length) {
        QByteArray text;
        for (int word = 0; word < length; ++word)
            text += QByteArray(words[pick(16)]) + ' ';
        return text;
    };
    QByteArray book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<book xmlns=\"http://docbook.org/ns/docbook\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"5.0\">\n"
                      "<info><title>Handbuch</title></info>\n";
    for (int chapter = 1; book.size() < targetBytes; ++chapter) {
        book += "<chapter xml:id=\"c" + QByteArray::number(chapter) + "\">\n<title>Kapitel " + QByteArray::number(chapter)
            + "</title>\n<para>" + sentence(20) + "</para>\n";
        for (int section = 1; section <= 4; ++section) {
            book += "<section><title>" + sentence(3) + "</title>\n";
            for (int paragraph = 0; paragraph < 3; ++paragraph)
                book += "<para>" + sentence(12) + "<emphasis>" + sentence(2) + "</emphasis> " + sentence(8)
                    + "<link xlink:href=\"http://example.org/" + QByteArray::number(pick(1000)) + "\">" + sentence(2)
                    + "</link> <code>xmlReadMemory</code> " + sentence(6) + "</para>\n";
            book += "<itemizedlist>";
            for (int item = 0; item < 3; ++item)
                book += "<listitem><para>" + sentence(6) + "</para></listitem>";
            book += "</itemizedlist>\n<programlisting language=\"cpp\">int main() { return 0; }</programlisting>\n"
                    "<informaltable><tgroup cols=\"2\"><tbody><row><entry>" + sentence(2) + "</entry><entry>"
                + sentence(2) + "</entry></row></tbody></tgroup></informaltable>\n</section>\n";
        }
        book += "</chapter>\n";
    }
    return book + "</book>\n";
}

const QByteArray &Book()
{
    static const QByteArray book = GenerateBook(kBookBytes);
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
    case ParagraphEnd: return {text, afterParagraphFrom(text.lastIndexOf("<section>"))};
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
