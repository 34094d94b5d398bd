/*
 * Finds a search text in UTF-8 text, forwards or backwards, as plain text or as a regular
 * expression, and builds the replacement for a match. The TextFinder constructor compiles the text
 * once, into Plain (Horspool skipping over folded bytes, or trial of each character's case forms)
 * or into Regex (std::wregex run through Utf8Iterator one line at a time). find and findAll clamp
 * the range, install the caller's SearchControl for the current thread through ControlScope, then
 * findForward or findBackward keep asking the engine and drop matches that are not whole words
 * when that option is set. Every iterator step of the regular-expression matcher calls SearchStep,
 * which throws SearchStopped out of find when the stack, the cancel flag or the deadline says so.
 */
#include "workbench/search/textfinder.h"

#include "workbench/search/regularexpression.h"
#include "workbench/search/utf8text.h"

#include <QChar>
#include <QList>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <regex>

namespace {

// ---- budget of a running search ------------------------------------------------------------

thread_local SearchControl *t_control = nullptr;

// Milliseconds on the steady clock, the scale of SearchControl::deadlineMs; it cannot jump back
// like wall time.
qint64 SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Called at every step of a regular expression's matcher.
inline void SearchStep()
{
    // The control is per thread, so searches on other threads are unaffected; without one (find
    // called with no control), steps cost nothing and never stop.
    SearchControl *control = t_control;
    if (!control)
        return;
    // The address of a local stands for the current stack depth; the stack grows downwards, so an
    // address below stackLimit means the matcher's recursion went too deep. It is checked on every
    // step because recursion can exhaust the stack between the rarer checks.
    char probe = 0;
    if (control->stackLimit && reinterpret_cast<std::uintptr_t>(&probe) < control->stackLimit)
        throw SearchStopped(SearchStopReason::TooComplex);
    // Only every 1024th step (the low ten bits of the count are zero) reads the atomic flag and
    // the clock, keeping each step cheap; the unsigned count may wrap around without harm.
    if ((++control->steps & 0x3FF) != 0)
        return;
    if (control->cancel.load(std::memory_order_relaxed))
        throw SearchStopped(SearchStopReason::Cancelled);
    if (control->deadlineMs && SteadyMilliseconds() > control->deadlineMs)
        throw SearchStopped(SearchStopReason::TooComplex);
}

// Installs a control for the current thread and restores the previous one when it goes out of
// scope, also when SearchStopped unwinds through it.
class ControlScope
{
public:
    explicit ControlScope(SearchControl *control) : m_previous(t_control) { t_control = control; }
    ~ControlScope() { t_control = m_previous; }

private:
    SearchControl *m_previous;
};

// Walks UTF-8 text character by character for the standard library's matcher, and counts
// its steps so that a running search can be stopped.
class Utf8Iterator
{
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = wchar_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const wchar_t *;
    using reference = wchar_t;

    Utf8Iterator() = default;
    // `position` is a byte offset into `text` and must sit on a character boundary, since every
    // step moves by whole characters.
    Utf8Iterator(std::string_view text, qsizetype position)
        : m_begin(Utf8Bytes(text)), m_end(Utf8Bytes(text) + text.size()), m_position(Utf8Bytes(text) + position)
    {
    }

    // At or past the end this yields 0 instead of reading beyond the text.
    wchar_t operator*() const
    {
        SearchStep();
        if (m_position >= m_end)
            return 0;
        return wchar_t(DecodeUtf8Character(m_position, Utf8CharacterLength(m_position, m_end)));
    }
    Utf8Iterator &operator++()
    {
        SearchStep();
        m_position += Utf8CharacterLength(m_position, m_end);
        return *this;
    }
    Utf8Iterator operator++(int)
    {
        Utf8Iterator before = *this;
        ++*this;
        return before;
    }
    Utf8Iterator &operator--()
    {
        SearchStep();
        m_position = PreviousUtf8Character(m_position, m_begin);
        return *this;
    }
    Utf8Iterator operator--(int)
    {
        Utf8Iterator before = *this;
        --*this;
        return before;
    }
    // Only positions are compared, so both iterators must walk the same text.
    bool operator==(const Utf8Iterator &other) const { return m_position == other.m_position; }
    bool operator!=(const Utf8Iterator &other) const { return m_position != other.m_position; }

    // Byte offset from the start of the text, the unit of TextMatch.
    qsizetype offset() const { return m_position - m_begin; }

private:
    const unsigned char *m_begin = nullptr;
    const unsigned char *m_end = nullptr;
    const unsigned char *m_position = nullptr;
};

} // namespace

// The deadline is absolute, so this belongs just before the search starts.
void SearchControl::limitTime(int milliseconds)
{
    deadlineMs = SteadyMilliseconds() + milliseconds;
}

SearchStopped::SearchStopped(SearchStopReason reason)
    : std::runtime_error(reason == SearchStopReason::Cancelled ? "search cancelled" : "search too complex")
    , m_reason(reason)
{
}

// ---- plain text ----------------------------------------------------------------------------

// Plain text is found by Horspool's skipping over bytes folded by a table: the identity when
// the case must match or the search text is ASCII (then A to Z fold to a to z), or, for other
// search texts without regard to case, by trying the case forms of each character in turn.
struct TextFinder::Plain
{
    // True selects the caseForms path; otherwise the folded needle and both skip tables are used.
    bool unicode = false;
    std::array<unsigned char, 256> fold{};
    QByteArray needle;                         // folded
    // skipForward[b] is how far a forward window moves when its last byte folds to b;
    // skipBackward[b] is how far a backward window moves when its first byte folds to b.
    std::array<qsizetype, 256> skipForward{};
    std::array<qsizetype, 256> skipBackward{};
    std::vector<std::vector<QByteArray>> caseForms;  // per character of the search text
    // Lead bytes of every form of the first character, a cheap test before the full comparison.
    std::array<bool, 256> firstBytes{};

    Plain(const QString &searchText, bool matchCase)
    {
        const QByteArray utf8 = searchText.toUtf8();
        bool ascii = true;
        for (char c : utf8)
            ascii = ascii && uchar(c) < 0x80;
        for (int byte = 0; byte < 256; ++byte)
            fold[byte] = uchar(byte);
        // With the case ignored and an ASCII text such as "Abc", the needle becomes "abc" and text
        // bytes A to Z fold to match it.
        unicode = !matchCase && !ascii;
        if (unicode) {
            prepareCaseForms(searchText);
            return;
        }
        if (!matchCase) {
            for (int byte = 'A'; byte <= 'Z'; ++byte)
                fold[byte] = uchar(byte - 'A' + 'a');
        }
        needle = utf8;
        for (char &c : needle)
            c = char(fold[uchar(c)]);
        const qsizetype m = needle.size();
        skipForward.fill(m);
        skipBackward.fill(m);
        // Example, needle "abca" (m = 4): every byte starts at 4, then 'a' becomes 3, 'b' 2 and
        // 'c' 1; the last byte is left out so a match there cannot yield a shift of 0.
        for (qsizetype i = 0; i + 1 < m; ++i)
            skipForward[uchar(needle[i])] = m - 1 - i;
        // Mirror image, leaving out the first byte: for "abca", 'a' 3, 'c' 2, 'b' 1, all others 4.
        for (qsizetype i = m - 1; i >= 1; --i)
            skipBackward[uchar(needle[i])] = i;
    }

    void prepareCaseForms(const QString &searchText)
    {
        for (char32_t c : searchText.toUcs4()) {
            std::vector<QByteArray> forms;
            // Each character stands for itself and its lower, upper, title and folded case,
            // duplicates dropped; a form may encode to another byte length than the original, so a
            // match's length can differ from the search text's.
            for (char32_t form : {c, QChar::toLower(c), QChar::toUpper(c), QChar::toTitleCase(c), QChar::toCaseFolded(c)}) {
                const QByteArray encoded = Utf8Of(form);
                if (std::find(forms.begin(), forms.end(), encoded) == forms.end())
                    forms.push_back(encoded);
            }
            caseForms.push_back(forms);
        }
        // The constructor never gets here with an empty search text, so front() exists.
        for (const QByteArray &form : caseForms.front())
            firstBytes[uchar(form.front())] = true;
    }

    // Only the text bytes are folded here; the pattern was folded when the needle was built.
    bool equalFolded(const unsigned char *text, const char *pattern, qsizetype length) const
    {
        for (qsizetype i = 0; i < length; ++i) {
            if (fold[text[i]] != uchar(pattern[i]))
                return false;
        }
        return true;
    }

    // End of the match starting at `position`, or -1.
    qsizetype caseFormsMatchEnd(std::string_view text, qsizetype position, qsizetype to) const
    {
        // Per character, the first form that fits is taken and the next character is tried after
        // it; no other form is tried when a later character then fails.
        for (const std::vector<QByteArray> &forms : caseForms) {
            bool found = false;
            for (const QByteArray &form : forms) {
                if (position + form.size() <= to
                    && std::memcmp(text.data() + position, form.constData(), size_t(form.size())) == 0) {
                    position += form.size();
                    found = true;
                    break;
                }
            }
            if (!found)
                return -1;
        }
        return position;
    }

    std::optional<TextMatch> forward(std::string_view text, qsizetype from, qsizetype to) const
    {
        const unsigned char *bytes = Utf8Bytes(text);
        if (unicode) {
            // Continuation bytes are never lead bytes, so firstBytes also skips positions inside a
            // character.
            for (qsizetype position = from; position < to; ++position) {
                if (!firstBytes[bytes[position]])
                    continue;
                if (const qsizetype end = caseFormsMatchEnd(text, position, to); end >= 0)
                    return TextMatch{position, end, {}};
            }
            return std::nullopt;
        }
        const qsizetype m = needle.size();
        const unsigned char last = uchar(needle[m - 1]);
        // Horspool: the window's last byte is compared first, then the rest; on failure the window
        // moves by the skip of that folded byte, e.g. by 4 for "abca" when it is 'x'.
        for (qsizetype position = from; position + m <= to;) {
            const unsigned char probe = fold[bytes[position + m - 1]];
            if (probe == last && equalFolded(bytes + position, needle.constData(), m - 1))
                return TextMatch{position, position + m, {}};
            position += skipForward[probe];
        }
        return std::nullopt;
    }

    // The match that starts last, at or before `maxStart`.
    std::optional<TextMatch> backward(std::string_view text, qsizetype from, qsizetype to, qsizetype maxStart) const
    {
        const unsigned char *bytes = Utf8Bytes(text);
        if (unicode) {
            // maxStart limits only where a match starts; it may still run on up to `to`.
            for (qsizetype position = std::min(maxStart, to - 1); position >= from; --position) {
                if (!firstBytes[bytes[position]])
                    continue;
                if (const qsizetype end = caseFormsMatchEnd(text, position, to); end >= 0)
                    return TextMatch{position, end, {}};
            }
            return std::nullopt;
        }
        const qsizetype m = needle.size();
        const unsigned char first = uchar(needle[0]);
        // Windows start at most at to - m so the whole match lies inside the range.
        for (qsizetype position = std::min(maxStart, to - m); position >= from;) {
            const unsigned char probe = fold[bytes[position]];
            if (probe == first && equalFolded(bytes + position + 1, needle.constData() + 1, m - 1))
                return TextMatch{position, position + m, {}};
            position -= skipBackward[probe];
        }
        return std::nullopt;
    }
};

// ---- regular expressions -------------------------------------------------------------------

struct TextFinder::Regex
{
    std::wregex expression;

    // Only ten groups are kept, since a replacement can name just \0 to \9.
    TextMatch toMatch(const std::match_results<Utf8Iterator> &found) const
    {
        TextMatch match{found[0].first.offset(), found[0].second.offset(), {}};
        for (size_t group = 0; group < std::min<size_t>(found.size(), 10); ++group) {
            if (found[group].matched)
                match.groups.emplace_back(found[group].first.offset(), found[group].second.offset());
            else
                match.groups.emplace_back(-1, -1);
        }
        return match;
    }

    // The leftmost match within text[begin, end] of the line [lineStart, lineEnd).
    std::optional<TextMatch> searchLine(std::string_view text, qsizetype begin, qsizetype end,
                                        qsizetype lineStart, qsizetype lineEnd) const
    {
        // match_prev_avail lets ^ and \b see the character before `begin` instead of treating
        // `begin` as a line start; match_not_eol keeps $ from matching where `to` cuts a line
        // short.
        auto flags = std::regex_constants::match_default;
        if (begin > lineStart)
            flags |= std::regex_constants::match_prev_avail;
        if (end < lineEnd)
            flags |= std::regex_constants::match_not_eol;
        std::match_results<Utf8Iterator> found;
        // Each search sees a single line's bytes, so no regular-expression match crosses a line
        // end.
        if (!std::regex_search(Utf8Iterator(text, begin), Utf8Iterator(text, end), found, expression, flags))
            return std::nullopt;
        return toMatch(found);
    }

    std::optional<TextMatch> forward(std::string_view text, qsizetype from, qsizetype to) const
    {
        for (qsizetype lineStart = LineStartOf(text, from); lineStart >= 0 && lineStart <= to;) {
            const qsizetype lineEnd = LineContentEnd(text, lineStart);
            const qsizetype begin = std::max(from, lineStart);
            const qsizetype end = std::min(to, lineEnd);
            // An empty range still gets searched, so expressions that match nothing, such as ^$,
            // find empty lines.
            if (begin <= end) {
                if (std::optional<TextMatch> match = searchLine(text, begin, end, lineStart, lineEnd))
                    return match;
            }
            // The loop ends when NextLineStart gives a negative value or a line that starts after
            // `to`.
            lineStart = NextLineStart(text, lineEnd);
        }
        return std::nullopt;
    }

    // Matches of a line are taken left to right, none overlapping; the last one that starts
    // at or before `maxStart` wins.
    std::optional<TextMatch> backward(std::string_view text, qsizetype from, qsizetype to, qsizetype maxStart) const
    {
        // Example: to = 50, maxStart = 30 starts in the line that holds offset 30, then walks to
        // earlier lines.
        const qsizetype last = std::min(to, maxStart);
        qsizetype lineStart = LineStartOf(text, std::max<qsizetype>(0, last));
        qsizetype lineEnd = LineContentEnd(text, lineStart);
        while (lineStart >= 0 && lineEnd >= from) {
            const qsizetype end = std::min(to, lineEnd);
            std::optional<TextMatch> best;
            for (qsizetype begin = std::max(from, lineStart); begin <= end;) {
                std::optional<TextMatch> match = searchLine(text, begin, end, lineStart, lineEnd);
                // The first match starting beyond maxStart ends the line's scan; the last one
                // before it, kept in `best`, is the answer.
                if (!match || match->start > maxStart)
                    break;
                // An empty match moves on by one character, or the same empty match would repeat
                // for ever.
                begin = match->end > match->start ? match->end : NextCharacterOffset(text, match->end);
                best = std::move(match);
            }
            if (best)
                return best;
            // The walk ends when there is no earlier line (negative start) or the line ends before
            // `from`.
            std::tie(lineStart, lineEnd) = PreviousLine(text, lineStart);
        }
        return std::nullopt;
    }
};

// ---- the finder ----------------------------------------------------------------------------

TextFinder::TextFinder(const QString &searchText, TextFinderOptions options, const QByteArray &wordCharacters)
    : m_options(options)
    , m_needle(searchText.toUtf8())
{
    // Bytes of 0x80 and above are ignored here; characters beyond ASCII count as word characters
    // by being letters or digits.
    for (char c : wordCharacters) {
        if (uchar(c) < 0x80)
            m_wordCharacter[uchar(c)] = true;
    }
    // An empty search text leaves both engines null; isValid is false, so find and findAll return
    // before touching them.
    if (searchText.isEmpty())
        return;
    if (!options.regularExpression) {
        m_plain = std::make_unique<Plain>(searchText, options.matchCase);
        return;
    }
    // A compile failure keeps the error text, which makes isValid false.
    try {
        m_regex = std::make_unique<Regex>(Regex{CompileRegex(searchText, options.matchCase)});
    } catch (const std::regex_error &) {
        m_error = RegularExpressionError(searchText, options.matchCase);
    }
}

TextFinder::~TextFinder() = default;

// An edge fails when the character outside it and the match's own character at it are both word
// characters. Example: in "scatter", a match "cat" at 1..4 fails at its start because 's' and 'c'
// are both letters.
bool TextFinder::isWholeWord(std::string_view text, qsizetype start, qsizetype end) const
{
    const unsigned char *bytes = Utf8Bytes(text);
    const unsigned char *textEnd = bytes + text.size();
    const auto isWord = [this](char32_t c) {
        return c < 0x80 ? m_wordCharacter[c] : QChar::isLetterOrNumber(c);
    };
    const auto codePointAt = [&](const unsigned char *p) { return DecodeUtf8Character(p, Utf8CharacterLength(p, textEnd)); };
    // start < end skips both checks for an empty match, which always counts as a whole word.
    if (start > 0 && start < end) {
        const unsigned char *before = PreviousUtf8Character(bytes + start, bytes);
        if (isWord(codePointAt(before)) && isWord(codePointAt(bytes + start)))
            return false;
    }
    if (end < qsizetype(text.size()) && start < end) {
        const unsigned char *lastCharacter = PreviousUtf8Character(bytes + end, bytes + start);
        if (isWord(codePointAt(lastCharacter)) && isWord(codePointAt(bytes + end)))
            return false;
    }
    return true;
}

std::optional<TextMatch> TextFinder::findForward(std::string_view text, qsizetype from, qsizetype to) const
{
    // After a rejected match the search resumes one character past its start, so overlapping
    // candidates later in the text are still tried.
    for (qsizetype position = from; position <= to;) {
        std::optional<TextMatch> match = m_plain ? m_plain->forward(text, position, to) : m_regex->forward(text, position, to);
        if (!match || !m_options.wholeWord || isWholeWord(text, match->start, match->end))
            return match;
        position = NextCharacterOffset(text, match->start);
    }
    return std::nullopt;
}

std::optional<TextMatch> TextFinder::findBackward(std::string_view text, qsizetype from, qsizetype to) const
{
    for (qsizetype maxStart = to; maxStart >= from;) {
        std::optional<TextMatch> match =
            m_plain ? m_plain->backward(text, from, to, maxStart) : m_regex->backward(text, from, to, maxStart);
        if (!match || !m_options.wholeWord || isWholeWord(text, match->start, match->end))
            return match;
        // The next try may only start before the rejected one.
        maxStart = match->start - 1;
    }
    return std::nullopt;
}

std::optional<TextMatch> TextFinder::find(std::string_view text, qsizetype from, qsizetype to, bool backwards,
                                          SearchControl *control) const
{
    if (!isValid())
        return std::nullopt;
    // Afterwards 0 <= from <= to <= size; a `from` beyond the text becomes its size and finds
    // nothing.
    from = std::clamp<qsizetype>(from, 0, qsizetype(text.size()));
    to = std::clamp<qsizetype>(to, from, qsizetype(text.size()));
    // The control stays installed until find returns or throws.
    const ControlScope scope(control);
    return backwards ? findBackward(text, from, to) : findForward(text, from, to);
}

std::vector<TextMatch> TextFinder::findAll(std::string_view text, qsizetype from, qsizetype to,
                                           SearchControl *control) const
{
    std::vector<TextMatch> matches;
    if (!isValid())
        return matches;
    from = std::clamp<qsizetype>(from, 0, qsizetype(text.size()));
    to = std::clamp<qsizetype>(to, from, qsizetype(text.size()));
    const ControlScope scope(control);
    for (qsizetype position = from; position <= to;) {
        std::optional<TextMatch> match = findForward(text, position, to);
        if (!match)
            break;
        // Like Regex::backward, an empty match moves on one character so the loop always advances.
        position = match->end > match->start ? match->end : NextCharacterOffset(text, match->end);
        matches.push_back(std::move(*match));
    }
    return matches;
}

QByteArray TextFinder::replacementFor(const QByteArray &replacement, std::string_view text,
                                      const TextMatch &match) const
{
    // Plain text has no groups, so the replacement is taken as it stands.
    if (!m_regex)
        return replacement;
    QByteArray result;
    result.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        // A backslash at the very end is copied as is.
        if (c != '\\' || i + 1 >= replacement.size()) {
            result += c;
            continue;
        }
        const char next = replacement[++i];
        if (next >= '0' && next <= '9') {
            const size_t group = size_t(next - '0');
            // A group number beyond the match's groups, or a group that took no part, adds
            // nothing.
            if (group < match.groups.size() && match.groups[group].first >= 0) {
                const auto [start, end] = match.groups[group];
                result.append(text.data() + start, end - start);
            }
            continue;
        }
        switch (next) {
        case 'a': result += '\a'; break;
        case 'b': result += '\b'; break;
        case 'f': result += '\f'; break;
        case 'n': result += '\n'; break;
        case 'r': result += '\r'; break;
        case 't': result += '\t'; break;
        case 'v': result += '\v'; break;
        case '\\': result += '\\'; break;
        // An unknown escape keeps its backslash and steps back, so the next loop turn copies the
        // following character normally: "\q" stays "\q".
        default:
            result += '\\';
            --i;
        }
    }
    return result;
}
