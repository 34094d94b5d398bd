#include "workbench/search/textfinder.h"

#include <QChar>
#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <locale>
#include <regex>

namespace {

// ---- UTF-8 steps ---------------------------------------------------------------------------

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the character at `p`; a byte that starts no valid sequence counts as one character.
int SequenceLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char lead = *p;
    int length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length > end - p)
        return 1;
    for (int i = 1; i < length; ++i) {
        if (!IsContinuation(p[i]))
            return 1;
    }
    return length;
}

// Start of the character that ends at `p`.
const unsigned char *PreviousCharacter(const unsigned char *p, const unsigned char *begin)
{
    for (int back = 2; back <= 4 && p - back >= begin; ++back) {
        if (!IsContinuation(p[-back + 1]))
            break;
        if (SequenceLength(p - back, p) == back)
            return p - back;
    }
    return p - 1;
}

// The code point of the character at `p`; bytes of no valid sequence become lone surrogates
// (U+DC80 to U+DCFF), which match nothing a user types.
char32_t DecodeAt(const unsigned char *p, int length)
{
    switch (length) {
    case 2:
        return char32_t(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
    case 3:
        return char32_t(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
    case 4:
        return char32_t(((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F));
    default:
        return p[0] < 0x80 ? char32_t(p[0]) : char32_t(0xDC00 + p[0]);
    }
}

const unsigned char *Bytes(std::string_view text)
{
    return reinterpret_cast<const unsigned char *>(text.data());
}

qsizetype NextCharacterOffset(std::string_view text, qsizetype position)
{
    if (position >= qsizetype(text.size()))
        return position + 1;
    const unsigned char *bytes = Bytes(text);
    return position + SequenceLength(bytes + position, bytes + text.size());
}

QByteArray Utf8Of(char32_t codePoint)
{
    return QString::fromUcs4(&codePoint, 1).toUtf8();
}

// ---- budget of a running search ------------------------------------------------------------

thread_local SearchControl *t_control = nullptr;

qint64 SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Called at every step of a regular expression's matcher.
inline void SearchStep()
{
    SearchControl *control = t_control;
    if (!control)
        return;
    char probe = 0;
    if (control->stackLimit && reinterpret_cast<std::uintptr_t>(&probe) < control->stackLimit)
        throw SearchStopped(SearchStopReason::TooComplex);
    if ((++control->steps & 0x3FF) != 0)
        return;
    if (control->cancel.load(std::memory_order_relaxed))
        throw SearchStopped(SearchStopReason::Cancelled);
    if (control->deadlineMs && SteadyMilliseconds() > control->deadlineMs)
        throw SearchStopped(SearchStopReason::TooComplex);
}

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
    Utf8Iterator(std::string_view text, qsizetype position)
        : m_begin(Bytes(text)), m_end(Bytes(text) + text.size()), m_position(Bytes(text) + position)
    {
    }

    wchar_t operator*() const
    {
        SearchStep();
        if (m_position >= m_end)
            return 0;
        return wchar_t(DecodeAt(m_position, SequenceLength(m_position, m_end)));
    }
    Utf8Iterator &operator++()
    {
        SearchStep();
        m_position += SequenceLength(m_position, m_end);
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
        m_position = PreviousCharacter(m_position, m_begin);
        return *this;
    }
    Utf8Iterator operator--(int)
    {
        Utf8Iterator before = *this;
        --*this;
        return before;
    }
    bool operator==(const Utf8Iterator &other) const { return m_position == other.m_position; }
    bool operator!=(const Utf8Iterator &other) const { return m_position != other.m_position; }

    qsizetype offset() const { return m_position - m_begin; }

private:
    const unsigned char *m_begin = nullptr;
    const unsigned char *m_end = nullptr;
    const unsigned char *m_position = nullptr;
};

// ---- lines, for regular expressions --------------------------------------------------------

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

qsizetype LineStartOf(std::string_view text, qsizetype position)
{
    while (position > 0 && !IsLineEnd(text[size_t(position - 1)]))
        --position;
    return position;
}

qsizetype LineContentEnd(std::string_view text, qsizetype lineStart)
{
    const qsizetype size = qsizetype(text.size());
    qsizetype position = lineStart;
    while (position < size && !IsLineEnd(text[size_t(position)]))
        ++position;
    return position;
}

qsizetype NextLineStart(std::string_view text, qsizetype contentEnd)
{
    if (contentEnd >= qsizetype(text.size()))
        return -1;
    if (text[size_t(contentEnd)] == '\r' && contentEnd + 1 < qsizetype(text.size())
        && text[size_t(contentEnd) + 1] == '\n')
        return contentEnd + 2;
    return contentEnd + 1;
}

// The line before the one starting at `lineStart`, as (start, content end); start -1 at the top.
std::pair<qsizetype, qsizetype> PreviousLine(std::string_view text, qsizetype lineStart)
{
    if (lineStart <= 0)
        return {-1, -1};
    qsizetype contentEnd = lineStart - 1;
    if (text[size_t(contentEnd)] == '\n' && contentEnd > 0 && text[size_t(contentEnd) - 1] == '\r')
        --contentEnd;
    return {LineStartOf(text, contentEnd), contentEnd};
}

// ---- German texts of the standard library's regular-expression errors ---------------------

QString RegexProblem(std::regex_constants::error_type code)
{
    using namespace std::regex_constants;
    switch (code) {
    case error_collate:
        return QStringLiteral("ein unbekannter Name eines Sortierelements in [[. .]]");
    case error_ctype:
        return QStringLiteral("ein unbekannter Name einer Zeichenklasse in [[: :]]");
    case error_escape:
        return QStringLiteral("ein ungültiges Zeichen nach \\ oder ein \\ am Ende");
    case error_backref:
        return QStringLiteral("ein Rückverweis auf eine Gruppe, die es nicht gibt");
    case error_brack:
        return QStringLiteral("eine eckige Klammer [ ohne schließende ]");
    case error_paren:
        return QStringLiteral("eine runde Klammer ( oder ) ohne Gegenstück");
    case error_brace:
        return QStringLiteral("eine geschweifte Klammer { oder } ohne Gegenstück");
    case error_badbrace:
        return QStringLiteral("eine ungültige Anzahl in geschweiften Klammern {m,n}");
    case error_range:
        return QStringLiteral("ein ungültiger Bereich in eckigen Klammern, etwa [z-a]");
    case error_space:
    case error_stack:
        return QStringLiteral("nicht genug Speicher für den Ausdruck");
    case error_badrepeat:
        return QStringLiteral("ein Wiederholungszeichen (*, +, ? oder {) ohne etwas davor, das es wiederholen kann");
    case error_complexity:
        return QStringLiteral("der Ausdruck ist zu aufwendig");
    default:
        return QStringLiteral("ein unbekannter Fehler");
    }
}

std::regex_constants::syntax_option_type RegexFlags(bool matchCase)
{
    auto flags = std::regex_constants::ECMAScript;
    if (!matchCase)
        flags |= std::regex_constants::icase;
    return flags;
}

// Letter case beyond ASCII needs a locale that knows it; the plain C++ locale knows only ASCII.
std::locale UnicodeLocale()
{
    for (const char *name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        try {
            return std::locale(name);
        } catch (const std::runtime_error &) {
        }
    }
    return std::locale::classic();
}

std::wregex CompileRegex(const QString &expression, bool matchCase)
{
    static const std::locale locale = UnicodeLocale();
    std::wregex regex;
    regex.imbue(locale);
    regex.assign(expression.toStdWString(), RegexFlags(matchCase));
    return regex;
}

// True when the round brackets outside of character sets and escapes pair up.
bool BracketsPairUp(const QString &expression)
{
    int depth = 0;
    bool inSet = false;
    for (qsizetype i = 0; i < expression.size(); ++i) {
        const QChar c = expression[i];
        if (c == u'\\') {
            ++i;
        } else if (inSet) {
            inSet = c != u']';
        } else if (c == u'[') {
            inSet = true;
            if (i + 1 < expression.size() && expression[i + 1] == u']')
                ++i;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth < 0) {
            return false;
        }
    }
    return depth == 0;
}

// The standard library reports some errors as unpaired brackets; the text says what is wrong.
QString RegexProblem(const QString &expression, std::regex_constants::error_type code)
{
    if (code != std::regex_constants::error_paren || !BracketsPairUp(expression))
        return RegexProblem(code);
    static const QRegularExpression unknownGroup(QStringLiteral("\\(\\?[^:=!]"));
    if (expression.contains(unknownGroup))
        return QStringLiteral("eine Gruppe der Form (?...), die es nicht gibt");
    return RegexProblem(std::regex_constants::error_badrepeat);
}

} // namespace

void SearchControl::limitTime(int milliseconds)
{
    deadlineMs = SteadyMilliseconds() + milliseconds;
}

SearchStopped::SearchStopped(SearchStopReason reason)
    : std::runtime_error(reason == SearchStopReason::Cancelled ? "search cancelled" : "search too complex")
    , m_reason(reason)
{
}

QString RegularExpressionError(const QString &expression, bool matchCase)
{
    try {
        CompileRegex(expression, matchCase);
        return {};
    } catch (const std::regex_error &error) {
        return QStringLiteral("Der reguläre Ausdruck \"%1\" ist ungültig: %2.")
            .arg(expression, RegexProblem(expression, error.code()));
    }
}

// ---- plain text ----------------------------------------------------------------------------

// Plain text is found by Horspool's skipping over bytes folded by a table: the identity when
// the case must match or the search text is ASCII (then A to Z fold to a to z), or, for other
// search texts without regard to case, by trying the case forms of each character in turn.
struct TextFinder::Plain
{
    bool unicode = false;
    std::array<unsigned char, 256> fold{};
    QByteArray needle;                         // folded
    std::array<qsizetype, 256> skipForward{};
    std::array<qsizetype, 256> skipBackward{};
    std::vector<std::vector<QByteArray>> caseForms;  // per character of the search text
    std::array<bool, 256> firstBytes{};

    Plain(const QString &searchText, bool matchCase)
    {
        const QByteArray utf8 = searchText.toUtf8();
        bool ascii = true;
        for (char c : utf8)
            ascii = ascii && uchar(c) < 0x80;
        for (int byte = 0; byte < 256; ++byte)
            fold[byte] = uchar(byte);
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
        for (qsizetype i = 0; i + 1 < m; ++i)
            skipForward[uchar(needle[i])] = m - 1 - i;
        for (qsizetype i = m - 1; i >= 1; --i)
            skipBackward[uchar(needle[i])] = i;
    }

    void prepareCaseForms(const QString &searchText)
    {
        for (char32_t c : searchText.toUcs4()) {
            std::vector<QByteArray> forms;
            for (char32_t form : {c, QChar::toLower(c), QChar::toUpper(c), QChar::toTitleCase(c), QChar::toCaseFolded(c)}) {
                const QByteArray encoded = Utf8Of(form);
                if (std::find(forms.begin(), forms.end(), encoded) == forms.end())
                    forms.push_back(encoded);
            }
            caseForms.push_back(forms);
        }
        for (const QByteArray &form : caseForms.front())
            firstBytes[uchar(form.front())] = true;
    }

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
        const unsigned char *bytes = Bytes(text);
        if (unicode) {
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
        const unsigned char *bytes = Bytes(text);
        if (unicode) {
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
        auto flags = std::regex_constants::match_default;
        if (begin > lineStart)
            flags |= std::regex_constants::match_prev_avail;
        if (end < lineEnd)
            flags |= std::regex_constants::match_not_eol;
        std::match_results<Utf8Iterator> found;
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
            if (begin <= end) {
                if (std::optional<TextMatch> match = searchLine(text, begin, end, lineStart, lineEnd))
                    return match;
            }
            lineStart = NextLineStart(text, lineEnd);
        }
        return std::nullopt;
    }

    // Matches of a line are taken left to right, none overlapping; the last one that starts
    // at or before `maxStart` wins.
    std::optional<TextMatch> backward(std::string_view text, qsizetype from, qsizetype to, qsizetype maxStart) const
    {
        const qsizetype last = std::min(to, maxStart);
        qsizetype lineStart = LineStartOf(text, std::max<qsizetype>(0, last));
        qsizetype lineEnd = LineContentEnd(text, lineStart);
        while (lineStart >= 0 && lineEnd >= from) {
            const qsizetype end = std::min(to, lineEnd);
            std::optional<TextMatch> best;
            for (qsizetype begin = std::max(from, lineStart); begin <= end;) {
                std::optional<TextMatch> match = searchLine(text, begin, end, lineStart, lineEnd);
                if (!match || match->start > maxStart)
                    break;
                begin = match->end > match->start ? match->end : NextCharacterOffset(text, match->end);
                best = std::move(match);
            }
            if (best)
                return best;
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
    for (char c : wordCharacters) {
        if (uchar(c) < 0x80)
            m_wordCharacter[uchar(c)] = true;
    }
    if (searchText.isEmpty())
        return;
    if (!options.regularExpression) {
        m_plain = std::make_unique<Plain>(searchText, options.matchCase);
        return;
    }
    try {
        m_regex = std::make_unique<Regex>(Regex{CompileRegex(searchText, options.matchCase)});
    } catch (const std::regex_error &) {
        m_error = RegularExpressionError(searchText, options.matchCase);
    }
}

TextFinder::~TextFinder() = default;

bool TextFinder::isWholeWord(std::string_view text, qsizetype start, qsizetype end) const
{
    const unsigned char *bytes = Bytes(text);
    const unsigned char *textEnd = bytes + text.size();
    const auto isWord = [this](char32_t c) {
        return c < 0x80 ? m_wordCharacter[c] : QChar::isLetterOrNumber(c);
    };
    const auto codePointAt = [&](const unsigned char *p) { return DecodeAt(p, SequenceLength(p, textEnd)); };
    if (start > 0 && start < end) {
        const unsigned char *before = PreviousCharacter(bytes + start, bytes);
        if (isWord(codePointAt(before)) && isWord(codePointAt(bytes + start)))
            return false;
    }
    if (end < qsizetype(text.size()) && start < end) {
        const unsigned char *lastCharacter = PreviousCharacter(bytes + end, bytes + start);
        if (isWord(codePointAt(lastCharacter)) && isWord(codePointAt(bytes + end)))
            return false;
    }
    return true;
}

std::optional<TextMatch> TextFinder::findForward(std::string_view text, qsizetype from, qsizetype to) const
{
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
        maxStart = match->start - 1;
    }
    return std::nullopt;
}

std::optional<TextMatch> TextFinder::find(std::string_view text, qsizetype from, qsizetype to, bool backwards,
                                          SearchControl *control) const
{
    if (!isValid())
        return std::nullopt;
    from = std::clamp<qsizetype>(from, 0, qsizetype(text.size()));
    to = std::clamp<qsizetype>(to, from, qsizetype(text.size()));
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
        position = match->end > match->start ? match->end : NextCharacterOffset(text, match->end);
        matches.push_back(std::move(*match));
    }
    return matches;
}

QByteArray TextFinder::replacementFor(const QByteArray &replacement, std::string_view text,
                                      const TextMatch &match) const
{
    if (!m_regex)
        return replacement;
    QByteArray result;
    result.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        if (c != '\\' || i + 1 >= replacement.size()) {
            result += c;
            continue;
        }
        const char next = replacement[++i];
        if (next >= '0' && next <= '9') {
            const size_t group = size_t(next - '0');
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
        default:
            result += '\\';
            --i;
        }
    }
    return result;
}
