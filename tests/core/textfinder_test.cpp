// The text finder: plain text and regular expressions over UTF-8, whole words, ranges, the
// German texts of expression errors, replacements and the stop of a runaway expression.
#include "workbench/search/regularexpression.h"
#include "workbench/search/textfinder.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// The bytes a whole-word search counts as part of a word, given to every finder built in these
// tests.
const QByteArray EditorWordCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

// The finder works on UTF-8 bytes, so every test hands it a view of the encoded text.
std::string_view View(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

// The match as "start-end", or "none".
std::string Found(const std::optional<TextMatch> &match)
{
    // Offsets are byte offsets into the UTF-8 text with an exclusive end: "foo" at the start of a
    // text gives "0-3".
    return match ? std::to_string(match->start) + '-' + std::to_string(match->end) : std::string("none");
}

// Encodes the text to UTF-8 and builds a fresh finder for each call; from and to are byte offsets,
// and a negative to stands for the end of the text.
std::string FindIn(const QString &text, const QString &search, TextFinderOptions options, bool backwards = false,
                   qsizetype from = 0, qsizetype to = -1)
{
    const QByteArray utf8 = text.toUtf8();
    const TextFinder finder(search, options, EditorWordCharacters);
    return Found(finder.find(View(utf8), from, to < 0 ? utf8.size() : to, backwards));
}

// One plain-text case; found is the expected "start-end" string or "none".
struct PlainCase
{
    const char *name;
    const char16_t *text;
    const char16_t *search;
    bool matchCase;
    bool wholeWord;
    bool backwards;
    const char *found;
};

// Makes a failing case print its name instead of its raw fields.
void PrintTo(const PlainCase &c, std::ostream *os) { *os << c.name; }

class PlainTextTest : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainTextTest, FindsTheMatch)
{
    const PlainCase &c = GetParam();
    // The third option is false here, so the search text is taken as plain text; the expression
    // tests pass true there.
    EXPECT_EQ(FindIn(QString::fromUtf16(c.text), QString::fromUtf16(c.search), {c.matchCase, c.wholeWord, false}, c.backwards),
              c.found);
}

// Worked offsets: in "Ein Foo und foo" a folded search meets "Foo" at 4-7, a case-matching one the
// lowercase word at 12-15. In "Straßenbahn Straße" the ß takes two bytes, so the first word and
// its blank fill bytes 0-12, and the whole word "Straße" spans 13-20.
const PlainCase kPlainCases[] = {
    {"LetterCaseFolded", u"Ein Foo und foo", u"foo", false, false, false, "4-7"},
    {"LetterCaseMustMatch", u"Ein Foo und foo", u"foo", true, false, false, "12-15"},
    {"BackwardsFindsTheLast", u"foo foo foo", u"FOO", false, false, true, "8-11"},
    {"WholeWordSkipsALongerWord", u"food foo", u"foo", false, true, false, "5-8"},
    {"WholeWordBackwardsSkipsALongerWord", u"foo food", u"foo", false, true, true, "0-3"},
    {"MarkupEndsAWord", u"<foo>", u"foo", false, true, false, "1-4"},
    {"UmlautsFold", u"xx ärger", u"ÄRGER", false, false, false, "3-9"},
    {"UmlautsMustMatch", u"xx ärger", u"ÄRGER", true, false, false, "none"},
    {"SharpSIsPartOfAWord", u"Straßenbahn Straße", u"Straße", false, true, false, "13-20"},
    {"Absent", u"abc", u"abd", false, false, false, "none"},
    {"LongerThanTheText", u"ab", u"abc", false, false, true, "none"},
    {"EmptySearchTextFindsNothing", u"abc", u"", false, false, false, "none"},
};

// The lambda names each instance after its case, so the names must be unique and usable as test
// names.
INSTANTIATE_TEST_SUITE_P(Finder, PlainTextTest, testing::ValuesIn(kPlainCases),
                         [](const testing::TestParamInfo<PlainCase> &info) { return info.param.name; });

// One regular-expression case; expression is compiled with whole-word search off.
struct ExpressionCase
{
    const char *name;
    const char16_t *text;
    const char16_t *expression;
    bool matchCase;
    bool backwards;
    const char *found;
};

void PrintTo(const ExpressionCase &c, std::ostream *os) { *os << c.name; }

class RegularExpressionTest : public testing::TestWithParam<ExpressionCase> {};

TEST_P(RegularExpressionTest, FindsTheMatch)
{
    const ExpressionCase &c = GetParam();
    EXPECT_EQ(FindIn(QString::fromUtf16(c.text), QString::fromUtf16(c.expression), {c.matchCase, false, true}, c.backwards),
              c.found);
}

// "x$" finds the x at 4-5, right before "\r\n", so $ matches before a CR LF line end. "ÄÄ" is four
// bytes, hence 0-4. In BackwardsIntoEarlierLines the second line holds no digit, so the backward
// search goes on into the first line and takes its last run, "22" at 2-4.
const ExpressionCase kExpressionCases[] = {
    {"Digits", u"xa12b", u"a\\d+b", false, false, "1-5"},
    {"CaretAtALineStartOnly", u"afoo\nfoo", u"^foo", false, false, "5-8"},
    {"DollarBeforeCrLf", u"foo x\r\nx foo\r\n", u"x$", false, false, "4-5"},
    {"NeverAcrossALineEnd", u"a\nb", u"a.b", false, false, "none"},
    {"LetterCaseFolded", u"xFOO", u"fo+", false, false, "1-4"},
    {"LetterCaseMustMatch", u"xFOO foo", u"fo+", true, false, "5-8"},
    {"UmlautsFold", u"ÄÄ", u"ä+", false, false, "0-4"},
    {"LazyRepetition", u"<a><b>", u"<.*?>", false, false, "0-3"},
    {"BackwardsTakesTheLastOfALine", u"1 22 333", u"\\d+", false, true, "5-8"},
    {"BackwardsIntoEarlierLines", u"1 22\nabc", u"\\d+", false, true, "2-4"},
};

INSTANTIATE_TEST_SUITE_P(Finder, RegularExpressionTest, testing::ValuesIn(kExpressionCases),
                         [](const testing::TestParamInfo<ExpressionCase> &info) { return info.param.name; });

// With from 1 the first "foo" is skipped; with to 2 it is cut short, so nothing matches. Backwards
// within 0-10 the third "foo" would end at 11, so the second, 4-7, is found. "o+" backwards with
// the range ending at 6 gets only the one 'o' at 5-6. "^foo" from 4 finds nothing, so the start of
// the range is not taken as a line start.
TEST(TextFinderTest, SearchStaysInItsRange)
{
    const QString text = QStringLiteral("foo foo foo");
    EXPECT_EQ(FindIn(text, QStringLiteral("foo"), {}, false, 1), "4-7");
    EXPECT_EQ(FindIn(text, QStringLiteral("foo"), {}, false, 0, 2), "none");
    EXPECT_EQ(FindIn(text, QStringLiteral("foo"), {}, true, 0, 10), "4-7");
    EXPECT_EQ(FindIn(text, QStringLiteral("o+"), {false, false, true}, true, 0, 6), "5-6");
    EXPECT_EQ(FindIn(text, QStringLiteral("^foo"), {false, false, true}, false, 4), "none");
}

struct InvalidCase
{
    const char *name;
    const char16_t *expression;
    // Also used for expressions that must compile, to catch texts wrongly reported as invalid.
    const char16_t *problem; // empty: the expression compiles
};

void PrintTo(const InvalidCase &c, std::ostream *os) { *os << c.name; }

class InvalidExpressionTest : public testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidExpressionTest, IsNamedInGerman)
{
    const QString expression = QString::fromUtf16(GetParam().expression);
    const QString problem = QString::fromUtf16(GetParam().problem);
    if (problem.isEmpty()) {
        EXPECT_EQ(RegularExpressionError(expression, false), QString());
        return;
    }
    // The message quotes the expression and appends the problem and a full stop.
    const QString expected = QStringLiteral("Der reguläre Ausdruck \"%1\" ist ungültig: %2.").arg(expression, problem);
    EXPECT_EQ(RegularExpressionError(expression, false), expected);
    // The finder must report the same text as the free function and mark itself invalid.
    const TextFinder finder(expression, {false, false, true}, EditorWordCharacters);
    EXPECT_FALSE(finder.isValid());
    EXPECT_EQ(finder.errorText(), expected);
}

// BracketInASet must compile: inside a set the parenthesis is literal and the star repeats the
// whole set.
const InvalidCase kInvalidCases[] = {
    {"OpenGroup", u"(abc", u"eine runde Klammer ( oder ) ohne Gegenstück"},
    {"OpenSet", u"[abc", u"eine eckige Klammer [ ohne schließende ]"},
    {"NothingToRepeat", u"*abc", u"ein Wiederholungszeichen (*, +, ? oder {) ohne etwas davor, das es wiederholen kann"},
    {"ReversedRange", u"[z-a]", u"ein ungültiger Bereich in eckigen Klammern, etwa [z-a]"},
    {"BackslashAtTheEnd", u"abc\\", u"ein ungültiges Zeichen nach \\ oder ein \\ am Ende"},
    {"MissingGroup", u"(a)\\2", u"ein Rückverweis auf eine Gruppe, die es nicht gibt"},
    {"ClosingBracketAlone", u"a)", u"eine runde Klammer ( oder ) ohne Gegenstück"},
    {"RepetitionAfterABar", u"(a|*b)", u"ein Wiederholungszeichen (*, +, ? oder {) ohne etwas davor, das es wiederholen kann"},
    {"NamedGroup", u"(?<n>a)", u"eine Gruppe der Form (?...), die es nicht gibt"},
    {"BracketInASet", u"[(]*", u""},
    {"PairedGroup", u"a(b)c", u""},
};

INSTANTIATE_TEST_SUITE_P(Finder, InvalidExpressionTest, testing::ValuesIn(kInvalidCases),
                         [](const testing::TestParamInfo<InvalidCase> &info) { return info.param.name; });

TEST(TextFinderTest, ReplacementsOfRegularExpressions)
{
    const QByteArray text = "mail: anna@example";
    const TextFinder finder(QStringLiteral("(\\w+)@(\\w+)"), {false, false, true}, EditorWordCharacters);
    const std::optional<TextMatch> match = finder.find(View(text), 0, text.size(), false);
    ASSERT_TRUE(match);
    // \1 and \2 insert the groups, \0 the whole match, \t a tab; \9 names no group of this
    // expression and contributes nothing.
    EXPECT_EQ(finder.replacementFor("\\2 bei \\1\\t\\\\\\q [\\0] \\9", View(text), *match),
              QByteArray("example bei anna\t\\\\q [anna@example] "));
    const TextFinder plain(QStringLiteral("anna"), {}, EditorWordCharacters);
    // A plain-text finder takes the replacement as it stands: no escape is expanded.
    EXPECT_EQ(plain.replacementFor("\\1\\t", View(text), *match), QByteArray("\\1\\t"));
}

TEST(TextFinderTest, CatastrophicExpressionsAreStopped)
{
    const QByteArray line = QByteArray(4000, 'a');
    // Nested repetition with no 'b' in the line makes the match attempt backtrack through a huge
    // number of splits of the 4000 letters.
    const TextFinder finder(QStringLiteral("(a*)*b"), {false, false, true}, EditorWordCharacters);
    SearchControl control;
    // The time limit stops the search by throwing SearchStopped with reason TooComplex instead of
    // running on.
    control.limitTime(200);
    try {
        finder.find(View(line), 0, line.size(), false, &control);
        FAIL() << "the search ran to its end";
    } catch (const SearchStopped &stopped) {
        EXPECT_EQ(stopped.reason(), SearchStopReason::TooComplex);
    }
    SearchControl cancelled;
    // A cancel flag already set before the search begins stops it too, reported as Cancelled.
    cancelled.cancel = true;
    try {
        finder.find(View(line), 0, line.size(), false, &cancelled);
        FAIL() << "the cancelled search ran to its end";
    } catch (const SearchStopped &stopped) {
        EXPECT_EQ(stopped.reason(), SearchStopReason::Cancelled);
    }
}

} // namespace
