// In-process timings of the services on generated text held in memory, with the bare
// libxml2 parse as the floor they build on. bench/run.sh compares whole processes with
// xmllint; these figures tell where inside a service the time goes.

#include "documents/documentbytes.h"
#include "inputgenerator.h"
#include "xmlengine/documentlayout.h"
#include "xmlengine/textnormalization.h"
#include "xmlengine/validation.h"
#include "xmlengine/xmldocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>

namespace {

// Benchmark arguments are in megabytes, and multiplying by this gives bytes, so 10 gives 10485760.
constexpr qint64 kMegabyte = 1024 * 1024;

const QByteArray &CatalogueOf(qint64 megabytes)
{
    // Catalogues are cached by size for the whole process, so each size is generated once and
    // shared by every benchmark. References stay valid because std::map nodes do not move when
    // another entry is inserted.
    static std::map<qint64, QByteArray> inputs;
    auto found = inputs.find(megabytes);
    if (found == inputs.end())
        found = inputs.emplace(megabytes, CatalogueBytes(megabytes * kMegabyte)).first;
    return found->second;
}

// The catalogue as the window holds it after opening its file.
const DecodedDocument &CatalogueDocumentOf(qint64 megabytes)
{
    static std::map<qint64, DecodedDocument> documents;
    auto found = documents.find(megabytes);
    if (found == documents.end())
        found = documents.emplace(megabytes, DecodeDocumentBytes(CatalogueOf(megabytes), true)).first;
    return found->second;
}

const QString &CatalogueTextOf(qint64 megabytes)
{
    static std::map<qint64, QString> texts;
    auto found = texts.find(megabytes);
    // Cached, so the conversion from UTF-8 stays outside the timing of NormalizeXmlText and of the
    // Format benchmark.
    if (found == texts.end())
        found = texts.emplace(megabytes, QString::fromUtf8(CatalogueDocumentOf(megabytes).utf8)).first;
    return found->second;
}

// The bytes every check of the opened catalogue parses.
const QByteArray &CatalogueAsSavedOf(qint64 megabytes)
{
    static std::map<qint64, QByteArray> saved;
    auto found = saved.find(megabytes);
    // Encoded once per size, so the checks below time only their parsing and not the encoding.
    if (found == saved.end()) {
        const DecodedDocument &document = CatalogueDocumentOf(megabytes);
        QByteArray bytes;
        QString refusal;
        BytesAsSaved(document.utf8, true, document.form, bytes, refusal);
        found = saved.emplace(megabytes, std::move(bytes)).first;
    }
    return found->second;
}

QString ScratchFile(const QString &name)
{
    // All scratch files share one QTemporaryDir, which is created on first use and removed when
    // the static is destroyed at process exit.
    static QTemporaryDir folder;
    return QDir(folder.path()).filePath(name);
}

QString CatalogueFileOf(qint64 megabytes)
{
    const QString fileName = ScratchFile(QStringLiteral("catalogue-%1.xml").arg(megabytes));
    // The file is written only when it is missing, so later benchmarks of the same size read the
    // same file.
    if (!QFile::exists(fileName)) {
        QFile file(fileName);
        if (file.open(QIODevice::WriteOnly))
            file.write(CatalogueOf(megabytes));
    }
    return fileName;
}

void SetBytesProcessed(benchmark::State &state, qint64 megabytes)
{
    // Throughput counts the generated catalogue's size for each iteration, so figures for the same
    // size compare across benchmarks.
    state.SetBytesProcessed(int64_t(state.iterations()) * CatalogueOf(megabytes).size());
}

// The bare parse and free of the bytes with the options xmllint uses by default.
void BM_EngineParseFloor(benchmark::State &state)
{
    const QByteArray &bytes = CatalogueOf(state.range(0));
    for (auto _ : state) {
        // No URL and no encoding are given; the document is freed inside the loop, so each
        // iteration includes the free.
        xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_COMPACT);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    SetBytesProcessed(state, state.range(0));
}

void BM_DecodeDocumentBytes(benchmark::State &state)
{
    const QByteArray &bytes = CatalogueOf(state.range(0));
    // DoNotOptimize keeps the decoded result from being thrown away unused; it is destroyed in
    // every iteration.
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeDocumentBytes(bytes, true));
    SetBytesProcessed(state, state.range(0));
}

void BM_BytesAsSaved(benchmark::State &state)
{
    const DecodedDocument &document = CatalogueDocumentOf(state.range(0));
    QByteArray bytes;
    QString refusal;
    for (auto _ : state)
        if (!BytesAsSaved(document.utf8, true, document.form, bytes, refusal))
            state.SkipWithError("the generated catalogue cannot be saved");
    SetBytesProcessed(state, state.range(0));
}

void BM_CheckXmlText(benchmark::State &state)
{
    const QByteArray &bytes = CatalogueAsSavedOf(state.range(0));
    for (auto _ : state)
        if (!CheckXmlText(bytes))
            state.SkipWithError("the generated catalogue was refused");
    SetBytesProcessed(state, state.range(0));
}

void BM_ValidateXmlText(benchmark::State &state)
{
    const QByteArray &bytes = CatalogueAsSavedOf(state.range(0));
    for (auto _ : state)
        if (!ValidateXmlText(bytes))
            state.SkipWithError("the generated catalogue was refused");
    SetBytesProcessed(state, state.range(0));
}

void BM_ValidateXmlAgainstSchema(benchmark::State &state)
{
    const QByteArray &bytes = CatalogueAsSavedOf(state.range(0));
    // The schema is generated once outside the loop, so only the validation is timed.
    const QByteArray schema = BenchSchema();
    for (auto _ : state)
        if (!ValidateXmlAgainstSchema(bytes, schema))
            state.SkipWithError("the generated catalogue does not satisfy its schema");
    SetBytesProcessed(state, state.range(0));
}

// The Format command's engine work: normalising the editor's text, its bytes as saved, the
// layout.
void BM_FormatXmlDocument(benchmark::State &state)
{
    const QString &text = CatalogueTextOf(state.range(0));
    const DecodedDocument &document = CatalogueDocumentOf(state.range(0));
    QByteArray bytes;
    QByteArray layout;
    QString message;
    for (auto _ : state)
        if (!BytesAsSaved(NormalizeXmlText(text).toUtf8(), true, document.form, bytes, message)
            || !FormatXmlDocument(bytes, layout, message))
            state.SkipWithError("the generated catalogue was refused");
    SetBytesProcessed(state, state.range(0));
}

// The layout alone, on both of its roads.
void LayOutCatalogue(benchmark::State &state, bool (*layOut)(const QByteArray &, QByteArray &, QString &))
{
    const QByteArray &bytes = CatalogueAsSavedOf(state.range(0));
    QByteArray layout;
    QString message;
    for (auto _ : state)
        if (!layOut(bytes, layout, message))
            state.SkipWithError("the generated catalogue was refused");
    SetBytesProcessed(state, state.range(0));
}

void BM_FormatWhileParsing(benchmark::State &state) { LayOutCatalogue(state, FormatXmlDocument); }

void BM_FormatThroughTree(benchmark::State &state) { LayOutCatalogue(state, FormatXmlDocumentThroughTree); }

void BM_NormalizeXmlText(benchmark::State &state)
{
    const QString &text = CatalogueTextOf(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(NormalizeXmlText(text));
    SetBytesProcessed(state, state.range(0));
}

void BM_CheckXmlFile(benchmark::State &state)
{
    // The catalogue is read from a file on disk here, so file access is in the timing, unlike in
    // the benchmarks on text held in memory.
    const QString fileName = CatalogueFileOf(state.range(0));
    for (auto _ : state)
        if (!CheckXmlFile(fileName))
            state.SkipWithError("the generated catalogue was refused");
    SetBytesProcessed(state, state.range(0));
}

void BM_BindingLoadFile(benchmark::State &state)
{
    const QString fileName = CatalogueFileOf(state.range(0));
    // Each iteration builds, loads and destroys a TXMLDocument, so the teardown is in the timing.
    for (auto _ : state) {
        TXMLDocument document;
        document.setFileName(fileName);
        document.setActive(true);
    }
    SetBytesProcessed(state, state.range(0));
}

void BM_BindingSaveToFile(benchmark::State &state)
{
    // The document is loaded once before the loop; only saveToFile is timed, and it overwrites the
    // same target each time.
    TXMLDocument document;
    document.setFileName(CatalogueFileOf(state.range(0)));
    document.setActive(true);
    const QString target = ScratchFile(QStringLiteral("saved.xml"));
    for (auto _ : state)
        document.saveToFile(target);
    SetBytesProcessed(state, state.range(0));
}

void Sizes(benchmark::internal::Benchmark *benchmark)
{
    // Every benchmark runs at 1 MB and 10 MB, reports in milliseconds and labels its argument MB.
    benchmark->Arg(1)->Arg(10)->ArgName("MB")->Unit(benchmark::kMillisecond);
}

} // namespace

// Each benchmark builds its cached inputs before its timing loop on the first call for a size, so
// generation and decoding are never timed.
BENCHMARK(BM_EngineParseFloor)->Apply(Sizes);
BENCHMARK(BM_DecodeDocumentBytes)->Apply(Sizes);
BENCHMARK(BM_BytesAsSaved)->Apply(Sizes);
BENCHMARK(BM_CheckXmlText)->Apply(Sizes);
BENCHMARK(BM_ValidateXmlText)->Apply(Sizes);
BENCHMARK(BM_ValidateXmlAgainstSchema)->Apply(Sizes);
BENCHMARK(BM_NormalizeXmlText)->Apply(Sizes);
BENCHMARK(BM_FormatXmlDocument)->Apply(Sizes);
BENCHMARK(BM_FormatWhileParsing)->Apply(Sizes);
BENCHMARK(BM_FormatThroughTree)->Apply(Sizes);
BENCHMARK(BM_CheckXmlFile)->Apply(Sizes);
BENCHMARK(BM_BindingLoadFile)->Apply(Sizes);
BENCHMARK(BM_BindingSaveToFile)->Apply(Sizes);
