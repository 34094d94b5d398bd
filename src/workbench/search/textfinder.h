#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

// One match in UTF-8 text, as byte offsets.
struct TextMatch
{
    qsizetype start = 0;
    qsizetype end = 0;
    // Byte ranges of groups 0 to 9 of a regular expression; (-1, -1) where a group took no part.
    std::vector<std::pair<qsizetype, qsizetype>> groups;
};

// How a search text is read.
struct TextFinderOptions
{
    bool matchCase = false;
    bool wholeWord = false;
    bool regularExpression = false;
};

// Why a search stopped before it had an answer.
enum class SearchStopReason {
    Cancelled,    // the user stopped it
    TooComplex,   // the expression needed more stack or time than a search may take
};

// Thrown out of a search that was stopped; the text searched is unchanged.
class SearchStopped : public std::runtime_error
{
public:
    explicit SearchStopped(SearchStopReason reason);
    SearchStopReason reason() const { return m_reason; }

private:
    SearchStopReason m_reason;
};

// What a running search looks at between its steps: a request to stop, the deepest stack
// address it may reach and a time limit. Only regular expressions take long enough to need it.
struct SearchControl
{
    std::atomic<bool> cancel{false};
    // Lowest stack address the matcher's recursion may reach (the stack grows downwards);
    // 0: no limit.
    std::uintptr_t stackLimit = 0;
    // Milliseconds since the epoch of the steady clock after which the search counts as too
    // complex; 0: no limit.
    qint64 deadlineMs = 0;
    unsigned steps = 0;

    // Lets the search run for `milliseconds` from now.
    void limitTime(int milliseconds);
};

// A search text compiled for one set of options: plain text (letter case folded per
// character unless the case must match) or a regular expression of the C++ standard library
// in its ECMAScript grammar, the grammar of the editor's own regular-expression search.
// Matches never reach over a line end for regular expressions; whole words are matches whose
// edges are not inside a word of `wordCharacters` (ASCII) or letters and digits beyond ASCII.
class TextFinder
{
public:
    TextFinder(const QString &searchText, TextFinderOptions options, const QByteArray &wordCharacters);
    ~TextFinder();
    TextFinder(const TextFinder &) = delete;
    TextFinder &operator=(const TextFinder &) = delete;

    // False for an empty search text and for a regular expression that does not compile.
    bool isValid() const { return m_error.isEmpty() && !m_needle.isEmpty(); }
    // Why the regular expression does not compile, in German; empty otherwise.
    QString errorText() const { return m_error; }
    bool isRegularExpression() const { return m_options.regularExpression; }

    // The first match that lies within text[from, to), or with `backwards` the one that starts
    // last. Regular expressions look at `control` between their steps and throw SearchStopped.
    std::optional<TextMatch> find(std::string_view text, qsizetype from, qsizetype to, bool backwards,
                                  SearchControl *control = nullptr) const;
    // Every match within text[from, to), left to right, none overlapping another.
    std::vector<TextMatch> findAll(std::string_view text, qsizetype from, qsizetype to,
                                   SearchControl *control = nullptr) const;

    // The text that replaces a match: the replacement as it stands for plain text; for a
    // regular expression \0 to \9 stand for the groups, \\ for a backslash and \a \b \f \n \r
    // \t \v for those control characters.
    QByteArray replacementFor(const QByteArray &replacement, std::string_view text, const TextMatch &match) const;

private:
    struct Plain;
    struct Regex;

    std::optional<TextMatch> findForward(std::string_view text, qsizetype from, qsizetype to) const;
    std::optional<TextMatch> findBackward(std::string_view text, qsizetype from, qsizetype to) const;
    bool isWholeWord(std::string_view text, qsizetype start, qsizetype end) const;

    TextFinderOptions m_options;
    QByteArray m_needle;
    std::array<bool, 128> m_wordCharacter{};
    std::unique_ptr<Plain> m_plain;
    std::unique_ptr<Regex> m_regex;
    QString m_error;
};
