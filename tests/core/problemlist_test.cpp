/*
 * Checks the list of problems that each validation result carries beside its single report
 * message, and the table model that shows that list. Each entry has a kind, the document it
 * belongs to, a line, a column and a message. Schema and internal DTD validation are expected to
 * list every violation in document order, while a check that stops before validating lists exactly
 * one entry. The list keeps a fixed number of entries and only counts the rest. The model shows
 * those entries plus one note row, with German texts for kinds, documents and counts.
 */
#include "workbench/problems/problemlistmodel.h"
#include "xmlengine/problemlist.h"
#include "xmlengine/validation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::StartsWith;

namespace {

std::string Std(const QString &text) { return text.toStdString(); }

// Allows one 'order' holding one or more xs:int 'item' children, so non-numeric item text and any
// other child are violations; the inputs in these tests are valid XSD.
const QByteArray kOrderSchema =
    "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>\r\n"
    "  <xs:element name='order'><xs:complexType><xs:sequence>\r\n"
    "    <xs:element name='item' type='xs:int' maxOccurs='unbounded'/>\r\n"
    "  </xs:sequence></xs:complexType></xs:element>\r\n"
    "</xs:schema>\r\n";

// The place and the start of the message of one entry.
struct Listed
{
    ProblemKind kind;
    DocumentRole document;
    // Line and column are 0 where the engine gives none: refusals carry neither, and validation
    // entries carry no column.
    long line;
    long column;
    // Only a prefix of the message is compared, so the tail of the engine's wording is left
    // unchecked.
    const char *messageStart;
};

// The size is asserted first so the loop never indexes past either list, and SCOPED_TRACE attaches
// the actual message to any field mismatch. The final check requires that nothing was dropped,
// since every input here stays under the entry limit.
void ExpectListed(const ProblemList &problems, const std::vector<Listed> &expected)
{
    ASSERT_EQ(problems.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const Problem &problem = problems.at(qsizetype(i));
        SCOPED_TRACE(Std(problem.message));
        EXPECT_EQ(problem.kind, expected[i].kind);
        EXPECT_EQ(problem.document, expected[i].document);
        EXPECT_EQ(problem.line, expected[i].line);
        EXPECT_EQ(problem.column, expected[i].column);
        EXPECT_THAT(Std(problem.message), StartsWith(expected[i].messageStart));
    }
    EXPECT_EQ(problems.omitted(), 0);
}

TEST(SchemaProblems, EveryViolationIsListedAtItsLineAndTheReportStaysTheFirst)
{
    const EngineResult result = ValidateXmlAgainstSchema(
        "<order>\r\n<item>1</item>\r\n<item>zwei</item>\r\n<item>3</item>\r\n<item>vier</item>\r\n<extra/>\r\n</order>", kOrderSchema);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, QStringLiteral("Validierungsfehler: Element 'item': 'zwei' is not a valid value of the atomic type "
                                             "'xs:int'.\r\nIn: /order/item[2]\r\n<item>zwei</item>\r\nZeile: 3"));
    ExpectListed(result.problems, {
        {ProblemKind::Validation, DocumentRole::Xml, 3, 0, "Validierungsfehler: Element 'item': 'zwei' is not a valid value"},
        {ProblemKind::Validation, DocumentRole::Xml, 5, 0, "Validierungsfehler: Element 'item': 'vier' is not a valid value"},
        {ProblemKind::Validation, DocumentRole::Xml, 6, 0, "Validierungsfehler: Element 'extra': This element is not expected."},
    });
}

TEST(SchemaProblems, EveryViolationOfAnInternalDtdIsListed)
{
    const EngineResult result = ValidateXmlText("<!DOCTYPE r [<!ELEMENT r (a)*><!ELEMENT a EMPTY>]>\n<r>\n<a/>\n<b/>\n<a>x</a>\n</r>");
    EXPECT_THAT(Std(result.message), StartsWith("ParserFehler:"));
    ExpectListed(result.problems, {
        {ProblemKind::Validation, DocumentRole::Xml, 2, 0, "Validierungsfehler: Element r content does not follow the DTD"},
        {ProblemKind::Validation, DocumentRole::Xml, 4, 0, "Validierungsfehler: No declaration for element b"},
        {ProblemKind::Validation, DocumentRole::Xml, 5, 0, "Validierungsfehler: Element a was declared EMPTY"},
    });
}

// What a check that stops before it validates leaves in the list: one entry, placed where the
// report places it, in the document the report names.
struct StoppedCheckCase
{
    const char *name;
    QByteArray xml;
    QByteArray xsd;
    // The one entry expected; it is compared field by field through ExpectListed.
    Listed listed;
};

// Lets gtest print a parameter as its case name instead of a byte dump of the struct.
void PrintTo(const StoppedCheckCase &c, std::ostream *os) { *os << c.name; }

class StoppedCheckTest : public testing::TestWithParam<StoppedCheckCase> {};

TEST_P(StoppedCheckTest, ListsOneEntry)
{
    const StoppedCheckCase &c = GetParam();
    const EngineResult result = ValidateXmlAgainstSchema(c.xml, c.xsd);
    EXPECT_FALSE(result.ok);
    ExpectListed(result.problems, {c.listed});
}

const StoppedCheckCase kStoppedChecks[] = {
    {"BrokenDocument", "<order>\n<item>1</itm>\n</order>", kOrderSchema,
     {ProblemKind::WellFormedness, DocumentRole::Xml, 2, 14, "ParserFehler: Opening and ending tag mismatch: item line 2 and itm"}},
    {"BrokenSchema", "<order/>", "<xs:schema>",
     {ProblemKind::WellFormedness, DocumentRole::Schema, 1, 11, "ParserFehler: Namespace prefix xs on schema is not defined"}},
    {"EmptySchema", "<order/>", "", {ProblemKind::Refusal, DocumentRole::Schema, 0, 0, "Ein leeres XSD bedarf keiner Validierung."}},
    {"EmptyDocument", "", kOrderSchema, {ProblemKind::Refusal, DocumentRole::Xml, 0, 0, "Ein leeres XML bedarf keiner Validierung."}},
    {"NoSchema", "<order/>", "<order/>", {ProblemKind::Refusal, DocumentRole::Schema, 0, 0, "Das XSD ist kein XML-Schema."}},
    {"SchemaThatDoesNotCompile", "<a/>",
     "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>\n<xs:element name='a' type='nosuch'/></xs:schema>",
     {ProblemKind::Schema, DocumentRole::Schema, 2, 0, "Schemafehler: element decl. 'a', attribute 'type': The QName value"}},
};

// The name generator gives each instance its row's name, e.g.
// SchemaProblems/StoppedCheckTest.ListsOneEntry/EmptySchema.
INSTANTIATE_TEST_SUITE_P(SchemaProblems, StoppedCheckTest, testing::ValuesIn(kStoppedChecks),
                         [](const testing::TestParamInfo<StoppedCheckCase> &info) { return info.param.name; });

TEST(SchemaProblems, AValidDocumentLeavesTheListEmpty)
{
    // Both ways of validating, against an XSD and against an internal DTD, must leave the list
    // empty.
    EXPECT_TRUE(ValidateXmlAgainstSchema("<order><item>1</item></order>", kOrderSchema).problems.isEmpty());
    EXPECT_TRUE(ValidateXmlText("<!DOCTYPE r [<!ELEMENT r EMPTY>]><r/>").problems.isEmpty());
}

TEST(SchemaProblems, ABrokenTextListsItsParseErrorOnBothRoads)
{
    // Without a document type declaration the text streams; with one it takes the tree.
    for (const QByteArray &head : {QByteArray(), QByteArray("<!DOCTYPE a [<!ELEMENT a ANY>]>")}) {
        const EngineResult result = ValidateXmlText(head + "<a>\r\n<b></c>\r\n</a>");
        ExpectListed(result.problems, {
            {ProblemKind::WellFormedness, DocumentRole::Xml, 2, 8, "ParserFehler: Opening and ending tag mismatch: b line 2 and c"},
        });
    }
}

TEST(ProblemList, KeepsTheFirstEntriesAndCountsTheRest)
{
    // Each item's 'x' fails xs:int, so there are 20,000 more violations than the list keeps.
    const int violations = int(ProblemList::kMaximumEntries) + 20000;
    QByteArray xml = "<order>";
    // Each item appends 14 bytes; reserving 16 per item lets the buffer grow once instead of
    // repeatedly.
    xml.reserve(violations * 16);
    for (int i = 0; i < violations; ++i)
        xml += "<item>x</item>";
    xml += "</order>";
    const EngineResult result = ValidateXmlAgainstSchema(xml, kOrderSchema);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.problems.size(), ProblemList::kMaximumEntries);
    EXPECT_EQ(result.problems.omitted(), 20000);
    // total() is the kept entries plus omitted(), i.e. every violation found.
    EXPECT_EQ(result.problems.total(), violations);
    // The note uses German digit grouping, 20.000 and 100.000, so the limit is 100,000 entries.
    EXPECT_EQ(result.problems.omittedNote(),
              QStringLiteral("Weitere 20.000 Meldungen wurden nicht aufgenommen; die Liste zeigt die ersten 100.000."));
    // One text serves the many entries that say the same.
    EXPECT_TRUE(result.problems.at(1).message.isSharedWith(result.problems.at(2).message));
}

TEST(ProblemListModel, ShowsTheRowsTheNoteAndTheCount)
{
    ProblemListModel model;
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(ProblemCountText(model.problems()), QString()); // before the first check
    auto problems = std::make_shared<ProblemList>();
    problems->add({ProblemKind::Validation, DocumentRole::Schema, 12, 0, QStringLiteral("Validierungsfehler: eins")});
    // Together with the entry above, this adds kMaximumEntries + 1234 entries, so 1,234 are
    // omitted.
    for (qsizetype i = 1; i < ProblemList::kMaximumEntries + 1234; ++i)
        problems->add({ProblemKind::WellFormedness, DocumentRole::Xml, 1, 5, QStringLiteral("ParserFehler: zwei")});
    model.setProblems(problems);
    // One row for each kept entry plus one note row.
    ASSERT_EQ(model.rowCount(), ProblemList::kMaximumEntries + 1);
    const auto text = [&model](int row, int column) { return model.index(row, column).data().toString(); };
    // Columns run kind, document, line, column, message; a column of 0 shows as an empty cell,
    // while row 1 shows its 5.
    EXPECT_EQ((QStringList{text(0, 0), text(0, 1), text(0, 2), text(0, 3), text(0, 4)}),
              (QStringList{"Validierung", "XSD", "12", "", "Validierungsfehler: eins"}));
    EXPECT_EQ(text(1, 3), QStringLiteral("5"));
    const int note = int(ProblemList::kMaximumEntries);
    // The row after the last entry is the note: only its message column has text, and problemAt
    // returns nothing for it.
    EXPECT_EQ(text(note, ProblemListModel::MessageColumn),
              QStringLiteral("Weitere 1.234 Meldungen wurden nicht aufgenommen; die Liste zeigt die ersten 100.000."));
    EXPECT_EQ(text(note, ProblemListModel::LineColumn), QString());
    EXPECT_FALSE(model.problemAt(note).has_value());
    EXPECT_EQ(model.problemAt(0)->line, 12);
    // The count uses the total, not the kept rows: 100,000 + 1,234 = 101.234.
    EXPECT_EQ(ProblemCountText(model.problems()), QStringLiteral("101.234 Fehler"));
    model.setProblems(std::make_shared<ProblemList>());
    EXPECT_EQ(model.rowCount(), 0);
    // A check that found nothing shows "0 Fehler", unlike the empty text shown before the first
    // check.
    EXPECT_EQ(ProblemCountText(model.problems()), QStringLiteral("0 Fehler"));
}

TEST(ProblemList, ListTextsAreGerman)
{
    EXPECT_EQ(ProblemKindText(ProblemKind::WellFormedness), QStringLiteral("Wohlgeformtheit"));
    EXPECT_EQ(ProblemKindText(ProblemKind::Validation), QStringLiteral("Validierung"));
    EXPECT_EQ(ProblemKindText(ProblemKind::Schema), QStringLiteral("Schema"));
    EXPECT_EQ(ProblemKindText(ProblemKind::Refusal), QStringLiteral("Hinweis"));
    EXPECT_EQ(ProblemDocumentText(DocumentRole::Schema), QStringLiteral("XSD"));
    // ProblemMessage prefixes the kind's label, turns the CRLF into one space and drops the
    // trailing space.
    EXPECT_EQ(ProblemMessage(ProblemKind::Validation, u"two\r\nlines "), QStringLiteral("Validierungsfehler: two lines"));
}

} // namespace
