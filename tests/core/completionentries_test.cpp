// The proposals of the XML completion list, which of them a typed word selects, and the word
// before the caret.
#include "workbench/editor/completionentries.h"

#include "testfiles.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Joins the shown texts of the given static entries with '|'. Two index lists then compare by what
// they show, and a failed comparison prints texts instead of bare indices.
QString ShownTexts(const QList<int> &indices)
{
    QStringList texts;
    for (int index : indices)
        texts.append(XmlCompletionEntries().at(index).shown);
    return texts.join(u'|');
}

struct EntryCase
{
    const char *name;
    int index;
    const char16_t *shown;
    const char16_t *inserted;
};

void PrintTo(const EntryCase &c, std::ostream *os) { *os << c.name; }

class CompletionEntryTest : public testing::TestWithParam<EntryCase> {};

TEST_P(CompletionEntryTest, ShowsAndInsertsItsText)
{
    const EntryCase &c = GetParam();
    // The static list holds 37 entries, and the row indices below and AllEntries depend on that
    // size. The size is therefore asserted before any index is read.
    ASSERT_EQ(XmlCompletionEntries().size(), 37);
    EXPECT_EQ(XmlCompletionEntries().at(c.index).shown, QString::fromUtf16(c.shown));
    EXPECT_EQ(XmlCompletionEntries().at(c.index).inserted, QString::fromUtf16(c.inserted));
}

// The rows cover both ends of the list. Indices 0 to 4 are the entities, whose shown text adds a
// German description to what is inserted. From index 5 on, both texts are equal, trailing blank
// included, as at index 24.
const EntryCase kEntryCases[] = {
    {"First", 0, u"&lt; steht für die linke spitze Klammer (<).", u"&lt"},
    {"Quote", 4, u"&quot; steht für ein Anführungszeichen ( \" ).", u"&quot"},
    {"FirstPlain", 5, u"<", u"<"},
    {"Declaration", 13, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
    {"TrailingBlank", 24, u"<![INCLUDE[ ", u"<![INCLUDE[ "},
    {"Last", 36, u"NOTATION", u"NOTATION"},
};

INSTANTIATE_TEST_SUITE_P(Completion, CompletionEntryTest, testing::ValuesIn(kEntryCases),
                         [](const testing::TestParamInfo<EntryCase> &info) { return info.param.name; });

TEST(CompletionEntriesTest, OnlyTheEntityEntriesShowADescription)
{
    const QList<CompletionEntry> &entries = XmlCompletionEntries();
    for (int index = 0; index < entries.size(); ++index) {
        const CompletionEntry &entry = entries.at(index);
        // Each entity's shown text starts with its inserted text plus a semicolon and goes on
        // beyond it. For example, "&lt" is shown as "&lt; steht für …".
        if (index < 5)
            EXPECT_TRUE(entry.shown.startsWith(entry.inserted + u';') && entry.shown != entry.inserted) << index;
        else
            EXPECT_EQ(entry.shown, entry.inserted);
    }
}

struct MatchCase
{
    const char *name;
    const char16_t *word;
    QList<int> indices;
};

void PrintTo(const MatchCase &c, std::ostream *os) { *os << c.name; }

class MatchingEntriesTest : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchingEntriesTest, BeginWithTheWordIgnoringCase)
{
    const MatchCase &c = GetParam();
    // Both sides go through ShownTexts, so content and order are compared together.
    EXPECT_EQ(ShownTexts(MatchingCompletionEntries(QString::fromUtf16(c.word))), ShownTexts(c.indices));
}

// Indices 0 to 36, the whole static list, which an empty word selects.
QList<int> AllEntries()
{
    QList<int> all;
    for (int index = 0; index < 37; ++index)
        all.append(index);
    return all;
}

// Matching is a case-blind prefix test on the whole shown text, description included. "&A" selects
// the entries at 2 and 3, and "&quot; steht für" selects only 4. "ELEMENT" selects nothing because
// no entry begins with it, and a word longer than every entry selects nothing.
const MatchCase kMatchCases[] = {
    {"EmptyWordShowsAll", u"", AllEntries()},
    {"Ampersand", u"&", {0, 1, 2, 3, 4}},
    {"CaseIgnored", u"&A", {2, 3}},
    {"UmlautInTheDescription", u"&quot; steht für", {4}},
    {"Declarations", u"<?XML", {11, 12, 13, 14, 17}},
    {"WholeEntry", u"list", {32}},
    {"BeginsOnly", u"ELEMENT", {}},
    {"LongerThanAnyEntry", u"NOTATIONS", {}},
};

INSTANTIATE_TEST_SUITE_P(Completion, MatchingEntriesTest, testing::ValuesIn(kMatchCases),
                         [](const testing::TestParamInfo<MatchCase> &info) { return info.param.name; });

struct WordCase
{
    const char *name;
    const char16_t *text;
    const char16_t *word;
};

void PrintTo(const WordCase &c, std::ostream *os) { *os << c.name; }

class WordBeforeCaretTest : public testing::TestWithParam<WordCase> {};

TEST_P(WordBeforeCaretTest, EndsAtTheLastEndOfWordCharacter)
{
    const WordCase &c = GetParam();
    EXPECT_EQ(CompletionWordBefore(QString::fromUtf16(c.text)), QString::fromUtf16(c.word));
}

// The word runs back from the end of the text to the last blank, tab, line break, dot or bracket.
// Quotes and equals signs stay in it, so " src=\"" yields "src=\"". Directly after a dot the word
// is empty.
const WordCase kWordCases[] = {
    {"Empty", u"", u""},
    {"WholeText", u"&am", u"&am"},
    {"AfterABlank", u"a <?x", u"<?x"},
    {"AfterATab", u"a\t<!", u"<!"},
    {"AfterALineBreak", u"a\r\nlis", u"lis"},
    {"AfterADot", u"x.y", u"y"},
    {"RightAfterADot", u"x.", u""},
    {"Brackets", u"a(b)c[d]e", u"e"},
    {"QuotesAndEqualsBelongToIt", u" src=\"", u"src=\""},
};

INSTANTIATE_TEST_SUITE_P(Completion, WordBeforeCaretTest, testing::ValuesIn(kWordCases),
                         [](const testing::TestParamInfo<WordCase> &info) { return info.param.name; });

// A schema's proposal as the list shows and takes it.
struct SchemaEntryCase
{
    const char *name;
    CaretPlace place;
    SchemaProposal proposal;
    const char16_t *shown;
    const char16_t *inserted;
    // Where the caret lands inside the inserted text. In these rows it is -1 for elements and
    // values. For an attribute it sits between the quotes: in lang="" the position 6 follows the
    // opening quote.
    qsizetype caretInInserted;
};

void PrintTo(const SchemaEntryCase &c, std::ostream *os) { *os << c.name; }

class SchemaEntryTest : public testing::TestWithParam<SchemaEntryCase> {};

TEST_P(SchemaEntryTest, ShowsAndInsertsTheProposal)
{
    const SchemaEntryCase &c = GetParam();
    // Only one proposal is passed, so the single resulting entry can be checked for its shown and
    // inserted text, caret, hint and matched text.
    SchemaProposals proposals;
    proposals.place = c.place;
    proposals.proposals = {c.proposal};
    const QList<CompletionEntry> entries = SchemaCompletionEntries(proposals);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.front().shown, QString::fromUtf16(c.shown));
    EXPECT_EQ(entries.front().inserted, QString::fromUtf16(c.inserted));
    EXPECT_EQ(entries.front().caretInInserted, c.caretInInserted);
    EXPECT_EQ(entries.front().hint, c.proposal.hint);
    // matched holds the bare proposal text, so the bracket or the ="" tail added to the inserted
    // text plays no part in matching.
    EXPECT_EQ(entries.front().matched, c.proposal.text);
}

using Kind = SchemaProposal::Kind;

// Where the caret sits decides the entry's shape. In content an element gains its '<'. An
// attribute gains ="" with the caret between the quotes, and a required one is shown with
// "(erforderlich)". A namespace declaration is appended to the inserted text but never shown.
const SchemaEntryCase kSchemaEntryCases[] = {
    {"ElementAfterTheBracket", CaretPlace::ElementName, {Kind::Element, "para", "Ein Absatz."}, u"para", u"para", -1},
    {"ElementInContentBringsItsBracket", CaretPlace::Content, {Kind::Element, "db:para"}, u"<db:para", u"<db:para", -1},
    {"ElementWithItsNamespace", CaretPlace::ElementName,
     {Kind::Element, "book", {}, false, "xmlns=\"http://docbook.org/ns/docbook\""}, u"book",
     u"book xmlns=\"http://docbook.org/ns/docbook\"", -1},
    {"Attribute", CaretPlace::AttributeName, {Kind::Attribute, "lang"}, u"lang", u"lang=\"\"", 6},
    {"RequiredAttributeMarked", CaretPlace::AttributeName, {Kind::Attribute, "id", {}, true}, u"id (erforderlich)",
     u"id=\"\"", 4},
    {"AttributeWithItsNamespace", CaretPlace::AttributeName,
     {Kind::Attribute, "xlink:href", {}, false, "xmlns:xlink=\"http://www.w3.org/1999/xlink\""}, u"xlink:href",
     u"xlink:href=\"\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"", 12},
    {"AttributeValue", CaretPlace::AttributeValue, {Kind::Value, "closed"}, u"closed", u"closed", -1},
    {"ValueInContent", CaretPlace::Content, {Kind::Value, "high"}, u"high", u"high", -1},
};

INSTANTIATE_TEST_SUITE_P(Completion, SchemaEntryTest, testing::ValuesIn(kSchemaEntryCases),
                         [](const testing::TestParamInfo<SchemaEntryCase> &info) { return info.param.name; });

// Schema entries match on the proposal text, ignoring case. In content the shown text is "<para",
// yet "pa" selects para and Part while "<pa" selects nothing. A word longer than the name, such as
// "parts", selects nothing.
TEST(SchemaEntriesTest, MatchTheirNameOrValueIgnoringCase)
{
    SchemaProposals proposals;
    proposals.place = CaretPlace::Content;
    proposals.proposals = {{Kind::Element, "para"}, {Kind::Element, "Part"}, {Kind::Element, "title"}};
    const QList<CompletionEntry> entries = SchemaCompletionEntries(proposals);
    EXPECT_EQ(MatchingSchemaEntries(entries, u""), QList<int>({0, 1, 2}));
    EXPECT_EQ(MatchingSchemaEntries(entries, u"pa"), QList<int>({0, 1}));
    EXPECT_EQ(MatchingSchemaEntries(entries, u"<pa"), QList<int>()) << "the bracket of the shown text is no part of the name";
    EXPECT_EQ(MatchingSchemaEntries(entries, u"parts"), QList<int>());
}

struct TypedCase
{
    const char *name;
    CaretPlace place;
    const char16_t *typed;
    bool continues;
};

void PrintTo(const TypedCase &c, std::ostream *os) { *os << c.name; }

class SchemaWordTest : public testing::TestWithParam<TypedCase> {};

TEST_P(SchemaWordTest, EndsWhereTheNameOrValueEnds)
{
    const TypedCase &c = GetParam();
    EXPECT_EQ(ContinuesSchemaWord(c.place, QString::fromUtf16(c.typed)), c.continues);
}

// In a name, name characters such as ':', '.' and '-' continue the word, and an empty string
// counts as continuing. A blank, tab, line feed, '/' or '=' ends it. In an attribute value blanks
// continue the word, and either quote or a line break ends it.
const TypedCase kTypedCases[] = {
    {"Nothing", CaretPlace::ElementName, u"", true},
    {"PrefixedName", CaretPlace::ElementName, u"db:sect1.x-y", true},
    {"NameEndsAtABlank", CaretPlace::ElementName, u"para ", false},
    {"EndTagIsNoName", CaretPlace::ElementName, u"/", false},
    {"AttributeEndsAtItsEquals", CaretPlace::AttributeName, u"id=", false},
    {"NameEndsAtATab", CaretPlace::Content, u"a\tb", false},
    {"NameEndsAtALineFeed", CaretPlace::Content, u"a\nb", false},
    {"ValueHoldsBlanks", CaretPlace::AttributeValue, u"two words", true},
    {"ValueEndsAtItsQuote", CaretPlace::AttributeValue, u"open\"", false},
    {"ValueEndsAtTheApostrophe", CaretPlace::AttributeValue, u"open'", false},
    {"ValueEndsAtALineBreak", CaretPlace::AttributeValue, u"a\n", false},
};

INSTANTIATE_TEST_SUITE_P(Completion, SchemaWordTest, testing::ValuesIn(kTypedCases),
                         [](const testing::TestParamInfo<TypedCase> &info) { return info.param.name; });

} // namespace
