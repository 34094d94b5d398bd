// Search, replace-all and print preview in a workbench editor, timed in the process; the
// reference tools (sed, grep) are timed beside it by bench/search_print.sh.
//
//   search_bench --generate-replace BYTES MATCHES OUT   document with MATCHES times "Eintrag"
//   search_bench --generate-find BYTES OUT               document with "Nadel im Heuhaufen" at its end
//   search_bench --replace-all FILE SEARCH REPLACEMENT [--match-case] [--runs N]
//   search_bench --find FILE SEARCH [--match-case] [--regex] [--runs N]
//   search_bench --preview FILE [--runs N]
//
// Each timed operation prints one line "median_ms=... found=..." (and more for the preview);
// it fails with exit code 1 when the result is not the expected one. Runs on the offscreen
// platform: QT_QPA_PLATFORM=offscreen.
#include "system/heaptuning.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/print/editorprint.h"
#include "workbench/search/editorsearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

// Every generated line ends in CRLF. MatchLine differs from FillerLine only in its name attribute,
// which carries the word the replace benchmark searches for.
const QByteArray FillerLine = "  <row id=\"12345\" name=\"Zeile mit etwas Text\">Inhalt der Zeile</row>\r\n";
const QByteArray MatchLine = "  <row id=\"12345\" name=\"Eintrag mit etwas Text\">Inhalt der Zeile</row>\r\n";
const QByteArray Needle = "Nadel im Heuhaufen";

int Fail(const char *message)
{
    std::fprintf(stderr, "%s\n", message);
    return 1;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Lines until `bytes`; `matches` of them, spread evenly, carry the word "Eintrag".
QByteArray ReplaceDocument(qint64 bytes, qint64 matches)
{
    const qint64 lines = bytes / FillerLine.size();
    QByteArray document;
    document.reserve(bytes + MatchLine.size());
    for (qint64 line = 0; line < lines; ++line)
        document += (line + 1) * matches / lines > line * matches / lines ? MatchLine : FillerLine;
    return document;
}

QByteArray FindDocument(qint64 bytes)
{
    QByteArray document;
    document.reserve(bytes + FillerLine.size());
    // Filler lines are added while one more still stays below bytes, and the needle line comes
    // last, so a search from the top has to pass every filler line first.
    while (document.size() + FillerLine.size() < bytes)
        document += FillerLine;
    document += "  <row>" + Needle + "</row>\r\n";
    return document;
}

// The vector is taken by value so that sorting leaves the caller's copy alone. An even count
// averages the two middle values, so 1, 2, 3, 9 gives 2.5. At least one value is expected.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QByteArray EditorBytes(const QsciScintilla &editor)
{
    // SCI_GETCHARACTERPOINTER gives the buffer as one contiguous block. SCI_GETLENGTH bytes are
    // copied so that the text can be compared with the file's bytes.
    const auto *data = static_cast<const char *>(editor.SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    return QByteArray(data, editor.SendScintilla(Sci::SCI_GETLENGTH));
}

// A shown workbench editor holding the file's bytes, nothing to undo, the caret at the top.
class LoadedEditor
{
public:
    // The window is shown and exposed before the text is loaded; if exposure fails, that is only
    // reported and the run continues.
    explicit LoadedEditor(const QByteArray &bytes) : m_bytes(bytes)
    {
        m_editor.resize(900, 600);
        m_editor.show();
        if (!QTest::qWaitForWindowExposed(&m_editor))
            std::fprintf(stderr, "the editor was not shown\n");
        reload();
    }
    // Brings back the loaded state before each timed run: the text is cleared and appended again,
    // the undo buffer is emptied so a later undo can reach only this text, and the caret goes to
    // 0.
    void reload()
    {
        m_editor.SendScintilla(Sci::SCI_CLEARALL);
        m_editor.SendScintilla(Sci::SCI_APPENDTEXT, uintptr_t(m_bytes.size()), m_bytes.constData());
        m_editor.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
        m_editor.SendScintilla(Sci::SCI_GOTOPOS, 0L);
    }
    DocumentEditor &editor() { return m_editor; }

private:
    QByteArray m_bytes;
    DocumentEditor m_editor{EditorHighlighter::Xml};
};

// Times `operation` `runs` times after `prepare` (untimed) and returns the median in ms.
double TimeRuns(int runs, const std::function<void()> &prepare, const std::function<void()> &operation)
{
    // prepare runs outside the clock, so resetting the editor is not timed; each run is recorded
    // in milliseconds, converted from nanoseconds.
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        prepare();
        QElapsedTimer clock;
        clock.start();
        operation();
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    return Median(times);
}

// Find passes this to SearchReplace as its runner, so each timed search goes through
// RunSearchOnDeepStack with a fresh SearchControl.
void RunOnSearchThread(const std::function<void(SearchControl &)> &work)
{
    SearchControl control;
    RunSearchOnDeepStack(work, control);
}

int ReplaceAll(const QByteArray &bytes, const QString &search, const QString &replacement, bool matchCase, int runs)
{
    LoadedEditor loaded(bytes);
    DocumentEditor &editor = loaded.editor();
    EditorSearchOptions options;
    // These options ask for a replace-all over the entire scope, and matchCase follows the command
    // line.
    options.replace = options.replaceAll = options.entireScope = true;
    options.matchCase = matchCase;
    EditorSearchResult result;
    const double ms = TimeRuns(runs, [&] { loaded.reload(); },
                               [&] { result = SearchReplace(editor, search, replacement, options); });
    // The replaced text is taken first. After that, one undo has to bring back the original bytes
    // and leave nothing to undo. reload emptied the undo buffer, so only the last run's edits are
    // in it.
    const QByteArray replaced = EditorBytes(editor);
    editor.undo();
    const bool oneStep = EditorBytes(editor) == bytes && !editor.SendScintilla(Sci::SCI_CANUNDO);
    std::printf("median_ms=%.2f found=%d bytes_after=%lld one_undo_step=%s\n", ms, result.found,
                static_cast<long long>(replaced.size()), oneStep ? "yes" : "no");
    if (!oneStep)
        return Fail("one undo did not restore the text");
    // A run that replaced nothing fails even when the undo check passed.
    return result.found > 0 ? 0 : Fail("nothing replaced");
}

int Find(const QByteArray &bytes, const QString &search, bool matchCase, bool regex, int runs)
{
    LoadedEditor loaded(bytes);
    DocumentEditor &editor = loaded.editor();
    EditorSearchOptions options;
    options.entireScope = true;
    options.matchCase = matchCase;
    options.regularExpression = regex;
    EditorSearchResult result;
    // Only the caret is reset between runs; the selection start read afterwards gives the match
    // position.
    const double ms = TimeRuns(runs, [&] { editor.SendScintilla(Sci::SCI_GOTOPOS, 0L); },
                               [&] { result = SearchReplace(editor, search, {}, options, {}, RunOnSearchThread); });
    const long start = editor.SendScintilla(Sci::SCI_GETSELECTIONSTART);
    std::printf("median_ms=%.2f found=%d match_at=%ld\n", ms, result.found, start);
    // Success needs found to be exactly 1.
    return result.found == 1 ? 0 : Fail("the match was not found");
}

int Preview(const QByteArray &bytes, int runs)
{
    LoadedEditor loaded(bytes);
    EditorPrinter printer;
    int pages = 0;
    double longestSliceMs = 0;
    QImage firstPage;
    // Nothing needs to be reset before a preview, so prepare is empty, and each run paginates
    // again from pagesOf.
    const double ms = TimeRuns(runs, [] {}, [&] {
        const std::unique_ptr<PrintedEditor> printed = printer.pagesOf(loaded.editor(), QStringLiteral("bench.xml"));
        QElapsedTimer slice;
        bool done = false;
        while (!done) {
            // The preview window counts in slices of 40 ms between its events.
            slice.start();
            // paginate gets 40 ms per call and returns true once it is done; longestSliceMs keeps
            // the slowest slice over all runs.
            done = printed->paginate(40);
            longestSliceMs = std::max(longestSliceMs, slice.nsecsElapsed() / 1e6);
        }
        pages = printed->pageCount();
        // The first page is drawn at 41 percent: the image is sized to the paper times 41/100, and
        // the painter is scaled by 0.41 to match.
        firstPage = QImage(QSize(printed->paper().size()) * 41 / 100, QImage::Format_ARGB32_Premultiplied);
        firstPage.fill(Qt::white);
        QPainter painter(&firstPage);
        painter.scale(0.41, 0.41);
        printed->drawPage(painter, 1);
    });
    std::printf("median_ms=%.2f pages=%d pages_per_second=%.0f longest_slice_ms=%.1f\n", ms, pages,
                pages / (ms / 1000), longestSliceMs);
    // Success needs at least two pages.
    return pages > 1 ? 0 : Fail("no pages");
}

} // namespace

int main(int argc, char *argv[])
{
    TuneHeapForLargeDocuments(); // as the program's main() does
    QApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    int runs = 5;
    // --runs and its value are removed first, so the positional arguments keep their places;
    // without the flag, 5 runs are made.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--runs")); at >= 0 && at + 1 < arguments.size()) {
        runs = arguments.at(at + 1).toInt();
        arguments.remove(at, 2);
    }
    // The flags are removed wherever they stand, so they may appear anywhere on the command line.
    const bool matchCase = arguments.removeAll(QStringLiteral("--match-case")) > 0;
    const bool regex = arguments.removeAll(QStringLiteral("--regex")) > 0;
    const QString mode = arguments.value(0);
    if (mode == QStringLiteral("--generate-replace") && arguments.size() == 4)
        return WriteFile(arguments[3], ReplaceDocument(arguments[1].toLongLong(), arguments[2].toLongLong())) ? 0 : 1;
    if (mode == QStringLiteral("--generate-find") && arguments.size() == 3)
        return WriteFile(arguments[2], FindDocument(arguments[1].toLongLong())) ? 0 : 1;
    // The input is opened before the timed mode is chosen, so every timed mode needs a readable
    // file as its second argument.
    QFile input(arguments.value(1));
    if (arguments.size() < 2 || !input.open(QIODevice::ReadOnly))
        return Fail("usage: see the head of bench/searchprintbench.cpp");
    const QByteArray bytes = input.readAll();
    if (mode == QStringLiteral("--replace-all") && arguments.size() == 4)
        return ReplaceAll(bytes, arguments[2], arguments[3], matchCase, runs);
    if (mode == QStringLiteral("--find") && arguments.size() == 3)
        return Find(bytes, arguments[2], matchCase, regex, runs);
    if (mode == QStringLiteral("--preview"))
        return Preview(bytes, runs);
    return Fail("usage: see the head of bench/searchprintbench.cpp");
}
