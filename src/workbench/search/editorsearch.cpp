/*
 * Carries out one search or replace in a Scintilla editor, working on the editor's UTF-8 byte
 * buffer. SearchReplace builds the finder and opens one undo step when replacing. It then drives a
 * SearchRun, which fixes its range from the selection, caret and options, and then repeats four
 * steps: find the next match, select it, ask the question and narrow the range. Regular-expression
 * steps go through the caller's runner. RunSearchOnDeepStack is the core of such a runner: it
 * gives the work a large thread stack and records in the control how deep the work may go. A
 * SearchStopped thrown during a run ends it, but the count and the edits made so far stay.
 */
#include "workbench/search/editorsearch.h"

#include "system/workerroad.h"
#include "workbench/editor/qsciheaders.h"


#include <string>
#include <utility>

namespace {

using Sci = QsciScintillaBase;

// The standard library's matcher recurses once per character a repetition takes, with about
// 750 bytes of stack each: this allows lines of some 700 000 characters. The stack is address
// space; memory is taken only as deep as a search goes. The last megabyte is kept free.
constexpr uint SearchStackBytes = 512u * 1024 * 1024;
constexpr uint StackReserveBytes = 1024u * 1024;
// What a search may use of the window thread's stack when no search thread can be made.
constexpr uint FallbackStackBytes = 2u * 1024 * 1024;

// Scintilla's messages take positions as plain integers.
long Send(const QsciScintilla &editor, unsigned int message, qsizetype wParam = 0, qsizetype lParam = 0)
{
    // Converts the Qt size type into the unsigned long and long parameters of QScintilla's
    // SendScintilla overload.
    return editor.SendScintilla(message, static_cast<unsigned long>(wParam), static_cast<long>(lParam));
}

std::string_view EditorText(const QsciScintilla &editor)
{
    // Points straight into Scintilla's buffer without copying it. A replacement can move that
    // buffer, so each step fetches the view again instead of keeping an old one.
    const auto *data = static_cast<const char *>(editor.SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
    // With no buffer the view is empty rather than built from a null pointer.
    return {data ? data : "", size_t(data ? length : 0)};
}

QByteArray WordCharacters(const QsciScintilla &editor)
{
    // The first call, with a null buffer, returns the size. The second call fills an array of
    // exactly that size.
    QByteArray characters(int(editor.SendScintilla(Sci::SCI_GETWORDCHARS, 0UL, static_cast<void *>(nullptr))), '\0');
    editor.SendScintilla(Sci::SCI_GETWORDCHARS, 0UL, static_cast<void *>(characters.data()));
    return characters;
}

// Example: a backward match at 10..14 is set with anchor 14 and caret 10, so the caret sits where
// the next backward step starts.
void SelectMatch(QsciScintilla &editor, const TextMatch &match, bool backwards)
{
    // The caret goes to the end the search moves on from.
    if (backwards)
        Send(editor, Sci::SCI_SETSEL, match.end, match.start);
    else
        Send(editor, Sci::SCI_SETSEL, match.start, match.end);
}

// Replaces text[start, end) and returns the length of what went in.
qsizetype ReplaceRange(QsciScintilla &editor, qsizetype start, qsizetype end, const QByteArray &replacement)
{
    Send(editor, Sci::SCI_SETTARGETRANGE, start, end);
    // The length is passed explicitly, so the replacement goes in as exactly its bytes and does
    // not stop at a zero byte.
    editor.SendScintilla(Sci::SCI_REPLACETARGET, uintptr_t(replacement.size()), replacement.constData());
    return replacement.size();
}

// Groups every edit made during its lifetime into one undo action. For a plain search it is
// inactive and opens nothing. Its destructor closes the action even when a SearchStopped leaves
// the run.
class UndoStep
{
public:
    UndoStep(QsciScintilla &editor, bool active) : m_editor(editor), m_active(active)
    {
        if (m_active)
            m_editor.beginUndoAction();
    }
    ~UndoStep()
    {
        if (m_active)
            m_editor.endUndoAction();
    }

private:
    QsciScintilla &m_editor;
    bool m_active;
};

// One run of the operation over the editor's current text.
class SearchRun
{
public:
    // The range is fixed here from the editor's selection and caret, before any match is selected.
    // The replacement text is converted to UTF-8 once for the whole run.
    SearchRun(QsciScintilla &editor, const TextFinder &finder, const QString &searchText, const QString &replaceText,
              const EditorSearchOptions &options, const ReplaceQuestion &question, const SearchRunner &runner)
        : m_editor(editor), m_finder(finder), m_searchText(searchText), m_replaceText(replaceText),
          m_replacement(replaceText.toUtf8()), m_options(options), m_question(question), m_runner(runner)
    {
        setRange();
    }

    int found() const { return m_found; }

    void run()
    {
        // Prompting needs both the option and a question. Without a question, every replacement is
        // made without asking.
        m_prompt = m_options.prompt && m_question;
        while (std::optional<TextMatch> match = next()) {
            ++m_found;
            // Each match is selected before the question, so the user sees what would be replaced.
            SelectMatch(m_editor, *match, m_options.backwards);
            // A plain search stops at its first match.
            if (!m_options.replace)
                break;
            ReplaceAnswer answer = ReplaceAnswer::Replace;
            if (m_prompt) {
                const long line = Send(m_editor, Sci::SCI_LINEFROMPOSITION, match->start);
                // The index is counted in bytes from the start of the line, as ReplaceQuestion's
                // contract says.
                const long index = match->start - Send(m_editor, Sci::SCI_POSITIONFROMLINE, line);
                answer = m_question(m_searchText, m_replaceText, int(line), int(index));
            }
            if (answer == ReplaceAnswer::Cancel)
                break;
            if (answer == ReplaceAnswer::Skip) {
                // A skipped match keeps its length, so the range moves past it without shifting.
                moveOnAfter(*match, match->end - match->start);
                continue;
            }
            // replace returns the length that went in, so the range shifts by the difference
            // between the old and the new text.
            moveOnAfter(*match, replace(*match));
            if (answer == ReplaceAnswer::ReplaceAll)
                m_prompt = false;
            // Without replaceAll, one replacement ends the run.
            if (!m_options.replaceAll)
                break;
            // Once nothing is asked any more, whether from the start or after the answer
            // ReplaceAll, the rest of the range is replaced in one edit instead of match by match.
            if (!m_prompt) {
                replaceRest();
                break;
            }
        }
    }

private:
    // Example: with the caret at 40, a length of 100, no selection and entireScope off, a forward
    // search covers 40..100 and a backward one 0..40. A non-empty selection with selectedOnly set
    // wins over both, and entireScope alone gives 0..100.
    void setRange()
    {
        const long length = m_editor.SendScintilla(Sci::SCI_GETLENGTH);
        const long selectionStart = m_editor.SendScintilla(Sci::SCI_GETSELECTIONSTART);
        const long selectionEnd = m_editor.SendScintilla(Sci::SCI_GETSELECTIONEND);
        const long caret = m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
        m_from = 0;
        m_to = length;
        if (m_options.selectedOnly && selectionStart != selectionEnd) {
            m_from = selectionStart;
            m_to = selectionEnd;
        } else if (!m_options.entireScope) {
            (m_options.backwards ? m_to : m_from) = caret;
        }
    }

    // Runs a search step through the runner when it may take long.
    template <typename Work>
    auto searched(Work work)
    {
        using Result = decltype(work(std::declval<SearchControl *>()));
        // Plain-text searches run inline with a null control. Only regular expressions go through
        // the runner, and only when one is given. Result is made empty first because the runner
        // returns nothing; an exception from the work skips the assignment and passes on to the
        // caller.
        if (!m_finder.isRegularExpression() || !m_runner)
            return work(nullptr);
        Result result{};
        m_runner([&](SearchControl &control) { result = work(&control); });
        return result;
    }

    std::optional<TextMatch> next()
    {
        // A crossed range means nothing is left to search. moveOnAfter may set m_to to -1 to get
        // exactly this.
        if (m_from > m_to)
            return std::nullopt;
        // Fetched again for each step, because replacements move Scintilla's buffer.
        const std::string_view text = EditorText(m_editor);
        return searched([&](SearchControl *control) {
            return m_finder.find(text, m_from, m_to, m_options.backwards, control);
        });
    }

    qsizetype replace(const TextMatch &match)
    {
        const QByteArray replacement = m_finder.replacementFor(m_replacement, EditorText(m_editor), match);
        return ReplaceRange(m_editor, match.start, match.end, replacement);
    }

    // Narrows the range past a match that now takes `length` bytes. After an empty match the
    // search goes on one character further, so that it never finds the same place again.
    void moveOnAfter(const TextMatch &match, qsizetype length)
    {
        // Example, searching forward: range 0..100, a match at 10..13 replaced by 5 bytes. m_from
        // becomes 15 and m_to becomes 102, since the text behind the match grew by 2.
        const bool empty = match.start == match.end;
        if (m_options.backwards) {
            m_to = match.start;
            if (empty)
                m_to = match.start > 0 ? Send(m_editor, Sci::SCI_POSITIONBEFORE, match.start) : -1;
            return;
        }
        m_from = match.start + length;
        m_to += length - (match.end - match.start);
        if (empty)
            m_from = m_from < m_editor.SendScintilla(Sci::SCI_GETLENGTH)
                         ? Send(m_editor, Sci::SCI_POSITIONAFTER, m_from)
                         : m_from + 1;
    }

    // Every further match of the range, replaced in one edit of the span they cover.
    void replaceRest()
    {
        if (m_from > m_to)
            return;
        // Every match is found on one snapshot of the text. The bytes between matches are copied
        // unchanged and each match is replaced, so Scintilla sees one edit. Example: matches at
        // 4..6 and 10..12 give a span 4..12, built from a replacement, bytes 6..10, then a second
        // replacement.
        const std::string_view text = EditorText(m_editor);
        const std::vector<TextMatch> matches =
            searched([&](SearchControl *control) { return m_finder.findAll(text, m_from, m_to, control); });
        if (matches.empty())
            return;
        const qsizetype spanStart = matches.front().start;
        const qsizetype spanEnd = matches.back().end;
        QByteArray replaced;
        // Reserves the span plus one plain replacement per match, as an estimate of the final
        // size.
        replaced.reserve(spanEnd - spanStart + qsizetype(matches.size()) * m_replacement.size());
        qsizetype copiedUpTo = spanStart;
        for (const TextMatch &match : matches) {
            replaced.append(text.data() + copiedUpTo, match.start - copiedUpTo);
            replaced.append(m_finder.replacementFor(m_replacement, text, match));
            copiedUpTo = match.end;
        }
        // Adds to the match that run() has already counted before calling this.
        m_found += int(matches.size());
        ReplaceRange(m_editor, spanStart, spanEnd, replaced);
        // The caret ends just after the last replacement.
        Send(m_editor, Sci::SCI_GOTOPOS, spanStart + replaced.size());
    }

    QsciScintilla &m_editor;
    const TextFinder &m_finder;
    QString m_searchText;
    QString m_replaceText;
    QByteArray m_replacement;
    EditorSearchOptions m_options;
    const ReplaceQuestion &m_question;
    const SearchRunner &m_runner;
    qsizetype m_from = 0;
    qsizetype m_to = 0;
    bool m_prompt = false;
    int m_found = 0;
};

} // namespace

EditorSearchResult SearchReplace(QsciScintilla &editor, const QString &searchText, const QString &replaceText,
                                 const EditorSearchOptions &options, const ReplaceQuestion &question,
                                 const SearchRunner &runner)
{
    EditorSearchResult result;
    const TextFinder finder(searchText, {options.matchCase, options.wholeWord, options.regularExpression},
                            WordCharacters(editor));
    // An expression that does not compile returns only its error. No undo step is opened and found
    // stays 0.
    if (!finder.isValid()) {
        result.error = finder.errorText();
        return result;
    }
    // Declared before the run, so its destructor closes the undo step after the run has returned
    // or stopped.
    const UndoStep undoStep(editor, options.replace);
    SearchRun run(editor, finder, searchText, replaceText, options, question, runner);
    try {
        run.run();
    } catch (const SearchStopped &stopped) {
        result.stopped = stopped.reason();
    }
    result.found = run.found();
    return result;
}

void RunSearchOnDeepStack(const std::function<void(SearchControl &)> &work, SearchControl &control, int patienceMs,
                          const std::function<void(QThread &)> &whileWaiting)
{
    const auto runWithStackLimit = [&](std::uintptr_t usableBytes) {
        char base = 0;
        // The limit is an address that many bytes below a local variable of this frame, which
        // assumes a stack that grows downward.
        control.stackLimit = reinterpret_cast<std::uintptr_t>(&base) - usableBytes;
        work(control);
    };
    // Example: the thread gets 512 MiB of stack, and the work may use 511 MiB of it.
    const bool ran = RunOnWorker([&] { runWithStackLimit(SearchStackBytes - StackReserveBytes); },
                                 {.stackBytes = SearchStackBytes, .patienceMs = patienceMs, .whileWaiting = whileWaiting});
    // Without a thread of that size the search runs here, within what this stack surely has.
    if (!ran)
        runWithStackLimit(FallbackStackBytes);
}
