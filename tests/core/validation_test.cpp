/*
 * Tests the well-formedness, DTD and schema checks over in-memory text, files and the formatter,
 * asserting the exact German report layout. That layout is a 'ParserFehler:' header, the quoted
 * line and reason, then Zeile, Position and FilePos. Several tables send one input down more than
 * one road (CheckXmlText, ValidateXmlText, CheckXmlFile, LoadTextIntoBinding, FormatXmlText) and
 * require identical messages. A change to how one road builds a report must therefore be made on
 * all of them. The last test calls SchemaCache's streaming acceptance directly.
 */
#include "engineverdict.h"
#include "xmlengine/engine.h"
#include "savedbytes.h"
#include "testfiles.h"
#include "xmlengine/schemacache.h"
#include "xmlengine/textpreparation.h"
#include "xmlengine/validation.h"
#include "xmlengine/xmldocument.h"

#include <QFile>

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;
using testing::StartsWith;
using testing::EndsWith;

namespace {

std::string Std(const QString &text) { return text.toStdString(); }

// Returns only the message, empty when the text passes, for tests that compare against QString().
QString CheckText(const QString &text)
{
    QString message;
    Verdict(CheckXmlText(AsSaved(text)), message);
    return message;
}

// --- well-formedness of texts --------------------------------------------------------

TEST(CheckXmlText, MismatchedEndTagGivesTheParseErrorReport)
{
    QString message;
    EXPECT_FALSE(Verdict(CheckXmlText(AsSaved(QStringLiteral("<root>\r\n  <a>x</b>\r\n</root>"))), message));
    EXPECT_EQ(message, QStringLiteral("ParserFehler:\r\n<a>x</b> Opening and ending tag mismatch: a line 2 and b\r\n"
                                      "Zeile:2, Position:%1, FilePos:%2").arg(11).arg(19));
}

TEST(CheckXmlText, EmptyTextLoadsNothingAndPasses)
{
    QString message = QStringLiteral("stale");
    // Empty text is not loaded at all, so it passes and clears the seeded message.
    EXPECT_TRUE(Verdict(CheckXmlText(AsSaved(QString())), message));
    EXPECT_TRUE(message.isEmpty());
}

TEST(CheckXmlText, NamespaceNamesNeedNotBeAsciiUris)
{
    // A namespace name with an umlaut and a relative one both pass with an empty message.
    EXPECT_EQ(CheckText(QString::fromUtf16(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><m:a xmlns:m=\"urn:m\u00E4rchen\"/>")), QString());
    EXPECT_EQ(CheckText(QStringLiteral("<a xmlns=\"relative/path\"/>")), QString());
}

TEST(CheckXmlText, ChecksTheBytesSavingWouldWrite)
{
    // A UTF-8 document with umlauts is saved as UTF-8, so it is well-formed.
    EXPECT_EQ(CheckText(QString::fromUtf16(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>Gr\u00FC\u00DFe</a>")), QString());
    // UTF-16 and Windows-1252 declarations pass with l with stroke and the euro sign too.
    EXPECT_EQ(CheckText(QString::fromUtf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\u0142</a>")), QString());
    EXPECT_EQ(CheckText(QString::fromUtf16(u"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\u00E4\u20AC</a>")), QString());
    // A character Windows-1252 lacks is kept as a character reference.
    EXPECT_EQ(CheckText(QString::fromUtf16(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\u0142</a>")), QString());
}

struct BrokenTextCase
{
    const char *name;
    const char *text;
    // A fragment of the parser's English reason that the message must contain.
    const char *reasonPart;
};

void PrintTo(const BrokenTextCase &c, std::ostream *os) { *os << c.name; }

class BrokenTextTest : public testing::TestWithParam<BrokenTextCase> {};

TEST_P(BrokenTextTest, IsNotWellFormed)
{
    QString message;
    EXPECT_FALSE(Verdict(CheckXmlText(AsSaved(QString::fromUtf8(GetParam().text))), message));
    EXPECT_THAT(Std(message), StartsWith("ParserFehler:\r\n"));
    EXPECT_THAT(Std(message), HasSubstr(GetParam().reasonPart));
    // The check streams the text; the binding's own load must give the very same report.
    TXMLDocument binding;
    // The binding's load must give a message identical to the check's, so report text and
    // positions must change on both paths together.
    EXPECT_EQ(LoadTextIntoBinding(binding, AsSaved(QString::fromUtf8(GetParam().text)), DocumentRole::Xml).message, message);
}

// Covers namespace errors, doubled attributes, truncation and content after the root. The last two
// cases add umlauts and line breaks, or repeated nesting, before the error.
const BrokenTextCase kBrokenTexts[] = {
    {"UndeclaredElementPrefix", "<a><p:b/></a>", "Namespace prefix p on b is not defined"},
    {"UndeclaredAttributePrefix", "<a p:x='1'/>", "Namespace prefix p for x on a is not defined"},
    {"XmlnsPrefixBound", "<a xmlns:xmlns='urn:x'/>", "xmlns"},
    {"XmlPrefixRebound", "<a xmlns:xml='urn:x'/>", "xml namespace"},
    {"MalformedQualifiedName", "<a:b:c xmlns:a='urn:a'/>", "QName"},
    {"DoubledNamespacedAttribute", "<a xmlns:p='urn:x' xmlns:q='urn:x' p:y='1' q:y='2'/>", "redefined"},
    {"DoubledAttribute", "<a x='1' x='2'/>", "redefined"},
    {"NotClosed", "<a>", "Premature end of data"},
    {"TextAfterRoot", "<a/>b", "Extra content"},
    {"UndefinedEntity", "<a>&x;</a>", "Entity 'x' not defined"},
    {"NulInsideAfterRoot", "<a/>\x01", "Extra content"},
    {"MismatchAfterUmlautsAndLines", "<?xml version='1.0' encoding='UTF-8'?>\n<a>\u00E4\n<b>\u00F6</c></a>", "mismatch"},
    {"UnclosedNesting", "<a><a><a>", "Premature end of data"},
};

INSTANTIATE_TEST_SUITE_P(CheckXmlText, BrokenTextTest, testing::ValuesIn(kBrokenTexts),
                         [](const testing::TestParamInfo<BrokenTextCase> &info) { return info.param.name; });

TEST(CheckXmlText, NulCharactersAfterTheRootAreNotWellFormed)
{
    QString message;
    EXPECT_FALSE(Verdict(CheckXmlText(AsSaved(QString::fromUtf16(u"<a/>\r\n") + QChar(0) + QChar(0))), message));
    EXPECT_EQ(message, QStringLiteral("ParserFehler:\r\n Char 0x0 out of allowed range\r\nZeile:2, Position:1, FilePos:7"));
    EXPECT_FALSE(Verdict(CheckXmlText(AsSaved(QString::fromUtf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>") + QChar(0))), message));
}

// Line, column and character position of an error are counted in characters of the text as
// the user reads it (an editor's text, lines ending in CR LF), whatever encoding the document
// is saved in: umlauts on the lines before the error must count once each, whether they take
// one byte (Windows-1252), two (UTF-8) or one UTF-16 unit.
struct PositionCase
{
    const char *name;
    const char16_t *text;
    // Turns the text into the file's bytes for the file road; the text road does not use it.
    QByteArray (*fileBytes)(QStringView text);
    // The expected end of the message.
    const char *place;
};

void PrintTo(const PositionCase &c, std::ostream *os) { *os << c.name; }

QByteArray Utf8Bytes(QStringView text) { return text.toUtf8(); }
// Prepends the UTF-8 byte order mark, which must not shift any count.
QByteArray Utf8BytesWithMark(QStringView text) { return "\xEF\xBB\xBF" + text.toUtf8(); }
QByteArray Utf16Bytes(QStringView text) { return ToUtf16Image(text); }
QByteArray Windows1252Bytes(QStringView text) { return AsSaved(text.toString()); }

// Traced for Utf8Ascii: the declaration is 38 characters, and CR LF makes 40. '<!--aou-->' and CR
// LF bring it to 52. '<b>aa</c>' has 9 characters, so the position past the end tag is 10 and
// FilePos is 52 + 10 = 62. The umlaut cases keep 62 though their bytes differ. The others shift
// only by the length of the encoding name; windows-1252 is 7 longer and gives 69.
const PositionCase kPositionCases[] = {
    {"Utf8Ascii", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!--aou-->\r\n<b>aa</c>", Utf8Bytes,
     "\r\nZeile:3, Position:10, FilePos:62"},
    {"Utf8Umlauts", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!--\u00E4\u00F6\u00FC-->\r\n<b>\u00E4\u00E4</c>", Utf8Bytes,
     "\r\nZeile:3, Position:10, FilePos:62"},
    {"Utf8UmlautsAfterMark", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!--\u00E4\u00F6\u00FC-->\r\n<b>\u00E4\u00E4</c>",
     Utf8BytesWithMark, "\r\nZeile:3, Position:10, FilePos:62"},
    {"Utf16", u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<!--\u00E4\u0142\u20AC-->\r\n<b>\u00E4\u0142</c>", Utf16Bytes,
     "\r\nZeile:3, Position:10, FilePos:63"},
    {"Windows1252", u"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<!--\u00E4\u00F6\u20AC-->\r\n<b>\u00E4\u00FC</c>",
     Windows1252Bytes, "\r\nZeile:3, Position:10, FilePos:69"},
    {"Latin1", u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<!--\u00B0\u00A7\u00E4-->\r\n<b>\u00E4\u00FC</c>",
     Windows1252Bytes, "\r\nZeile:3, Position:10, FilePos:67"},
};

class PositionTest : public testing::TestWithParam<PositionCase> {};

TEST_P(PositionTest, CountsCharactersInTextChecks)
{
    EXPECT_THAT(Std(CheckText(QString::fromUtf16(GetParam().text))), EndsWith(GetParam().place));
}

TEST_P(PositionTest, CountsCharactersInFileChecks)
{
    TestFolder folder;
    QString message;
    // The same text as saved bytes in a file must end with the same place.
    EXPECT_FALSE(Verdict(CheckXmlFile(folder.write(QStringLiteral("f.xml"), GetParam().fileBytes(QString::fromUtf16(GetParam().text)))), message));
    EXPECT_THAT(Std(message), EndsWith(GetParam().place));
}

INSTANTIATE_TEST_SUITE_P(Positions, PositionTest, testing::ValuesIn(kPositionCases),
                         [](const testing::TestParamInfo<PositionCase> &info) { return info.param.name; });

// A file keeps its line ends: every road counts a CR alone as a line end, as the editor does,
// in every layout of the bytes.
TEST(CheckXmlText, ACarriageReturnAloneEndsALineOnEveryRoad)
{
    const QString text = QString::fromUtf16(u"<a>\r<b>\u00E4\r</c>\r</a>\r");
    // UTF-8, UTF-16 and ISO-8859-1 forms of the same text; the last spells the umlaut as the byte
    // 0xE4.
    const QByteArray forms[] = {text.toUtf8(), ToUtf16Image(text),
                                "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\r<b>\xE4\r</c>\r</a>\r"};
    for (const QByteArray &bytes : forms) {
        QString inMemory;
        EXPECT_FALSE(Verdict(ValidateXmlText(bytes), inMemory));
        EXPECT_THAT(Std(inMemory), HasSubstr("\r\nZeile:3, Position:5, FilePos:"));
        TestFolder folder;
        QString inFile;
        EXPECT_FALSE(Verdict(CheckXmlFile(folder.write(QStringLiteral("cr.xml"), bytes)), inFile));
        // The file road and the memory road must agree exactly, FilePos included.
        EXPECT_EQ(inFile, inMemory);
    }
    // The grammar's verdict comes from the tree: its place is counted alike.
    QString message;
    EXPECT_FALSE(Verdict(ValidateXmlText("<!DOCTYPE a [<!ELEMENT a (b)><!ELEMENT b EMPTY>]>\r<a>\r<c/></a>"), message));
    EXPECT_THAT(Std(message), StartsWith("ParserFehler:\r\n<a> Element a content does not follow the DTD"));
    EXPECT_THAT(Std(message), EndsWith("\r\nZeile:2"));
}

// A file reaches the parser piece by piece, bytes held in memory too. An error in a line
// longer than the parser keeps at hand is quoted from the same spot either way.
TEST(CheckXmlFile, QuotesAnErrorsLineAsTheTextCheckDoes)
{
    // One line of more than twenty thousand bytes with the mismatch at its end. The quoted excerpt
    // must be the same from memory and from the file.
    const QByteArray bytes = "<a>" + QByteArray("<b/>").repeated(5000) + "<c></a>\n";
    QString inMemory;
    EXPECT_FALSE(Verdict(CheckXmlText(bytes), inMemory));
    TestFolder folder;
    QString inFile;
    EXPECT_FALSE(Verdict(CheckXmlFile(folder.write(QStringLiteral("long.xml"), bytes)), inFile));
    EXPECT_EQ(inFile, inMemory);
}

TEST(CheckXmlText, LineNumbersStayRightPastTheSixteenBitLimit)
{
    const QString text = "<a>" + QStringLiteral("\n").repeated(70000) + "<b></c></a>";
    QString message;
    EXPECT_FALSE(Verdict(CheckXmlText(AsSaved(text)), message));
    EXPECT_THAT(Std(message), HasSubstr("Zeile:70001,"));
}

// --- ValidateXmlText ----------------------------------------------------------------------

TEST(ValidateXmlText, AppliesTheAdmissionRulesFirst)
{
    QString message;
    // Whitespace alone counts as empty. Whitespace before the content is refused with a sentence
    // of its own.
    EXPECT_FALSE(Verdict(ValidateXmlText(AsSaved(QStringLiteral(" \r\n "))), message));
    EXPECT_EQ(message, QStringLiteral("Ein leeres XML bedarf keiner Validierung."));
    EXPECT_FALSE(Verdict(ValidateXmlText(AsSaved(QStringLiteral(" <a/>"))), message));
    EXPECT_EQ(message, QStringLiteral("Vor der XML-Deklaration sind keine Leerzeichen zulässig."));
}

TEST(ValidateXmlText, WellFormedTextPasses)
{
    QString message = QStringLiteral("stale");
    EXPECT_TRUE(Verdict(ValidateXmlText(AsSaved(QStringLiteral("<?xml version=\"1.0\"?>\r\n<a><b x=\"1\"/></a>"))), message));
    EXPECT_TRUE(message.isEmpty());
}

TEST(ValidateXmlText, DocumentBreakingItsOwnDtdIsReported)
{
    QString message;
    const QString text = QStringLiteral("<!DOCTYPE a [<!ELEMENT a (b)><!ELEMENT b EMPTY>]>\r\n<a><c/></a>");
    EXPECT_FALSE(Verdict(ValidateXmlText(AsSaved(text)), message));
    EXPECT_THAT(Std(message), StartsWith("ParserFehler:\r\n<a><c/></a> "));
    EXPECT_THAT(Std(message), HasSubstr("Zeile:2"));
}

TEST(ValidateXmlText, ExternalDtdAloneIsNotReportedInvalid)
{
    QString message;
    // Neither a DTD file that does not exist nor a doctype without declarations makes the text
    // invalid.
    EXPECT_TRUE(Verdict(ValidateXmlText(AsSaved(QStringLiteral("<!DOCTYPE a SYSTEM \"no-such.dtd\"><a><c/></a>"))), message)) << Std(message);
    EXPECT_TRUE(Verdict(ValidateXmlText(AsSaved(QStringLiteral("<!DOCTYPE html><html/>"))), message)) << Std(message);
}

TEST(ValidateXmlText, ExternalEntitiesAreNeverRead)
{
    TestFolder folder;
    const QString secret = folder.write(QStringLiteral("secret.txt"), "<<< not xml");
    // e names a real file holding text that is not XML, and n a network address. A pass shows
    // neither was substituted.
    const QString text = QStringLiteral("<!DOCTYPE a [<!ENTITY e SYSTEM \"file://%1\">"
                                        "<!ENTITY n SYSTEM \"http://127.0.0.1:9/x\">]><a>&e;&n;</a>").arg(secret);
    QString message;
    // Had the file been read, its content would break the document.
    EXPECT_TRUE(Verdict(ValidateXmlText(AsSaved(text)), message)) << Std(message);
}

// --- limits and errors inside entities, the same on the text, file and format roads ----------

// The message each road gives for a document: ValidateXmlText and CheckXmlFile on its bytes, in
// memory and in a file, FormatXmlText's load error. Empty for a document that passes. (The layout of
// a document that passes is left out: ten thousand levels laid out are a hundred million blanks.)
struct RoadMessages
{
    QString text;
    QString file;
    QString format;
};

// Runs all three roads on one input, and the text road decides whether formatting is tried. A
// FormatXmlText that throws no EDOMParseError leaves format empty, which fails every case that
// expects a reason.
RoadMessages MessagesOfAllRoads(const QByteArray &document)
{
    RoadMessages messages;
    Verdict(ValidateXmlText(document), messages.text);
    TestFolder folder;
    Verdict(CheckXmlFile(folder.write(QStringLiteral("d.xml"), document)), messages.file);
    if (messages.text.isEmpty())
        return messages;
    try {
        FormatXmlText(QString::fromUtf8(document));
    } catch (const EDOMParseError &error) {
        messages.format = error.message();
    }
    return messages;
}

// Ten entities, each ten times the one before: far beyond libxml2's amplification limit.
QByteArray EntityExpansionBomb()
{
    QByteArray document = "<!DOCTYPE a [\n<!ENTITY x0 \"ha\">\n";
    for (int i = 1; i < 10; ++i)
        document += "<!ENTITY x" + QByteArray::number(i) + " \"" + ("&x" + QByteArray::number(i - 1) + ";").repeated(10) + "\">\n";
    return document + "]>\n<a>\n  <b>&x9;</b>\n</a>";
}

struct RoadCase
{
    const char *name;
    QByteArray document;
    const char *reason;    // nullptr: the document passes
    const char *place;     // the last line of the report
};

void PrintTo(const RoadCase &c, std::ostream *os) { *os << c.name; }

class SameOnEveryRoadTest : public testing::TestWithParam<RoadCase> {};

TEST_P(SameOnEveryRoadTest, GivesOneVerdictAndPlace)
{
    const RoadCase &c = GetParam();
    const RoadMessages messages = MessagesOfAllRoads(c.document);
    // Each road's message is checked on its own against the case, not against the other roads.
    for (const QString &message : {messages.text, messages.file, messages.format}) {
        if (c.reason == nullptr) {
            EXPECT_EQ(message, QString());
            continue;
        }
        EXPECT_THAT(Std(message), StartsWith("ParserFehler:\r\n"));
        // The reason is framed by a blank and CR LF, as the report writes it after the quoted
        // line.
        EXPECT_THAT(Std(message), HasSubstr(std::string(" ") + c.reason + "\r\n"));
        EXPECT_THAT(Std(message), EndsWith(std::string("\r\n") + c.place));
    }
}

const RoadCase kRoadCases[] = {
    {"TenThousandLevels", NestedDocument(10000), nullptr, nullptr},
    {"OneLevelTooDeep", NestedDocument(10001), "Excessive depth in document: more than 10000 levels",
     "Zeile:1, Position:30001, FilePos:30001"},
    {"FarTooDeep", NestedDocument(100000), "Excessive depth in document: more than 10000 levels",
     "Zeile:1, Position:30001, FilePos:30001"},
    {"TooDeepAfterLineBreaks", "<r>\n" + NestedDocument(10000), "Excessive depth in document: more than 10000 levels",
     "Zeile:2, Position:29998, FilePos:30002"},
    // An error in an entity's replacement text is placed where the reference stands.
    {"EntityExpansionBomb", EntityExpansionBomb(), "Detected an entity reference loop", "Zeile:14, Position:6, FilePos:549"},
    {"UndefinedEntityInsideAnEntity", "<!DOCTYPE a [<!ENTITY e \"x&u;\">]>\n<a>\n <b> &e;</b></a>", "Entity 'u' not defined",
     "Zeile:3, Position:6, FilePos:44"},
};

INSTANTIATE_TEST_SUITE_P(Roads, SameOnEveryRoadTest, testing::ValuesIn(kRoadCases),
                         [](const testing::TestParamInfo<RoadCase> &info) { return info.param.name; });

// --- ValidateXmlAgainstSchema ------------------------------------------------------------------

const QString kSchema = QStringLiteral(
    "<?xml version=\"1.0\"?>\r\n"
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\r\n"
    "  <xs:element name=\"order\">\r\n"
    "    <xs:complexType><xs:sequence>\r\n"
    "      <xs:element name=\"item\" type=\"xs:int\" maxOccurs=\"unbounded\"/>\r\n"
    "    </xs:sequence></xs:complexType>\r\n"
    "  </xs:element>\r\n"
    "</xs:schema>\r\n");

TEST(ValidateXmlAgainstSchema, ValidDocumentPasses)
{
    QString message = QStringLiteral("stale");
    EXPECT_TRUE(Verdict(ValidateXmlAgainstSchema(AsSaved(QStringLiteral("<order><item>1</item><item>2</item></order>")), AsSaved(kSchema)), message))
        << Std(message);
    EXPECT_TRUE(message.isEmpty());
}

// Valid documents are decided while they stream, the others on the tree; both must give the
// verdict the validator gives, identity constraints and white space included.
TEST(ValidateXmlAgainstSchema, StreamingAndTreeAgree)
{
    // Book ids are keys, and every loan's book must match one of them. Book content is a string,
    // so blanks around it are allowed.
    const QString schema = QStringLiteral(
        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='lib'><xs:complexType><xs:sequence>"
        "<xs:element name='book' maxOccurs='unbounded'><xs:complexType><xs:simpleContent><xs:extension base='xs:string'>"
        "<xs:attribute name='id' type='xs:ID' use='required'/></xs:extension></xs:simpleContent></xs:complexType></xs:element>"
        "<xs:element name='loan' minOccurs='0' maxOccurs='unbounded'><xs:complexType>"
        "<xs:attribute name='book' type='xs:string' use='required'/></xs:complexType></xs:element>"
        "</xs:sequence></xs:complexType>"
        "<xs:key name='bookKey'><xs:selector xpath='book'/><xs:field xpath='@id'/></xs:key>"
        "<xs:keyref name='loanRef' refer='bookKey'><xs:selector xpath='loan'/><xs:field xpath='@book'/></xs:keyref>"
        "</xs:element></xs:schema>");
    QString message;
    // Valid with blanks around A and CR LF between the elements.
    EXPECT_TRUE(Verdict(ValidateXmlAgainstSchema(AsSaved(QStringLiteral("<lib>\r\n  <book id='a'> A </book>\r\n  <loan book='a'/>\r\n</lib>")),
                                         AsSaved(schema)), message)) << Std(message);
    // The loan refers to b, which no book has.
    EXPECT_FALSE(Verdict(ValidateXmlAgainstSchema(AsSaved(QStringLiteral("<lib>\r\n<book id='a'>A</book>\r\n<loan book='b'/>\r\n</lib>")),
                                          AsSaved(schema)), message));
    EXPECT_THAT(Std(message), StartsWith("Validierungsfehler: Element 'loan': No match found for key-sequence ['b'] of keyref"));
    // The key a appears twice.
    EXPECT_FALSE(Verdict(ValidateXmlAgainstSchema(AsSaved(QStringLiteral("<lib><book id='a'>A</book><book id='a'>B</book></lib>")), AsSaved(schema)), message));
    EXPECT_THAT(Std(message), StartsWith("Validierungsfehler: "));
    // Text stands directly inside lib, which allows only elements.
    EXPECT_FALSE(Verdict(ValidateXmlAgainstSchema(AsSaved(QStringLiteral("<lib><book id='a'>A</book>text</lib>")), AsSaved(schema)), message));
    EXPECT_THAT(Std(message), StartsWith("Validierungsfehler: Element 'lib': Character content other than whitespace is not allowed"));
}

TEST(ValidateXmlAgainstSchema, ViolationGivesTheSchemaViolationReport)
{
    QString message;
    EXPECT_FALSE(Verdict(ValidateXmlAgainstSchema(AsSaved(QStringLiteral("<order>\r\n<item>1</item>\r\n<item>zwei</item>\r\n</order>")),
                                          AsSaved(kSchema)), message));
    // The report gives the reason, the path of the offending element with its index, the quoted
    // line, and Zeile: 3, the line of the second item.
    EXPECT_EQ(message, QStringLiteral("Validierungsfehler: Element 'item': 'zwei' is not a valid value of the atomic type 'xs:int'."
                                      "\r\nIn: /order/item[2]\r\n<item>zwei</item>\r\nZeile: 3"));
}

// What schema validation refuses before it validates, and with which message. A message
// ending in "*" is matched by its beginning; every refusal carries at most one prefix.
struct SchemaRefusalCase
{
    const char *name;
    const char *xml;
    const char *xsd;
    const char *message;
};

void PrintTo(const SchemaRefusalCase &c, std::ostream *os) { *os << c.name; }

class SchemaRefusalTest : public testing::TestWithParam<SchemaRefusalCase> {};

TEST_P(SchemaRefusalTest, GivesItsMessage)
{
    const SchemaRefusalCase &c = GetParam();
    QString message;
    // A null xsd means the shared kSchema; an empty string is a real empty schema.
    EXPECT_FALSE(Verdict(ValidateXmlAgainstSchema(AsSaved(QString::fromUtf8(c.xml)), AsSaved(c.xsd != nullptr ? QString::fromUtf8(c.xsd) : kSchema)), message));
    const QString expected = QString::fromUtf8(c.message);
    // A trailing '*' makes the rest a prefix, for parser reports whose details are not pinned.
    if (expected.endsWith(u'*'))
        EXPECT_THAT(Std(message), StartsWith(Std(expected.chopped(1))));
    else
        EXPECT_EQ(message, expected);
    // ' - ' separates a prefix such as 'XML - ' from its report, and at most one keeps prefixes
    // from stacking.
    EXPECT_LE(message.count(QStringLiteral(" - ")), 1);
}

// BrokenDocumentAndEmptySchema expects the document's parse error, not the empty-schema sentence.
const SchemaRefusalCase kSchemaRefusals[] = {
    {"BrokenDocument", "<order>", nullptr, "XML - ParserFehler:\r\n*"},
    {"BrokenDocumentAndEmptySchema", "<order>", "", "XML - ParserFehler:\r\n*"},
    {"BrokenSchema", "<order/>", "<xs:schema>", "XSD - ParserFehler:\r\n*"},
    {"EmptySchema", "<order/>", "", "Ein leeres XSD bedarf keiner Validierung."},
    {"SchemaWithLeadingBlank", "<order/>", " <x/>", "Vor der Deklaration des XDS sind keine Leerzeichen zulässig."},
    {"SchemaThatDoesNotCompile", "<a/>",
     "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"a\" type=\"nosuch\"/></xs:schema>",
     "element decl. 'a', attribute 'type': The QName value 'nosuch' does not resolve to a(n) type definition.\r\nZeile: 1"},
    {"PlainDocumentAsSchema", "<order/>", "<order/>", "Das XSD ist kein XML-Schema."},
    {"SchemaElementOfAnotherNamespace", "<order/>", "<schema xmlns='urn:other'/>", "Das XSD ist kein XML-Schema."},
    {"SchemaComponentAsSchema", "<order/>", "<xs:element xmlns:xs='http://www.w3.org/2001/XMLSchema'/>", "Das XSD ist kein XML-Schema."},
    {"SchemaElementWithoutNamespace", "<order/>", "<schema/>", "Das XSD ist kein XML-Schema."},
};

INSTANTIATE_TEST_SUITE_P(ValidateXmlAgainstSchema, SchemaRefusalTest, testing::ValuesIn(kSchemaRefusals),
                         [](const testing::TestParamInfo<SchemaRefusalCase> &info) { return info.param.name; });

TEST(ValidateXmlAgainstSchema, IncludesResolveAgainstTheSchemaFile)
{
    TestFolder folder;
    folder.write(QStringLiteral("part.xsd"),
                 "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:simpleType name='code'>"
                 "<xs:restriction base='xs:string'><xs:length value='3'/></xs:restriction></xs:simpleType></xs:schema>");
    const QString main = QStringLiteral("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
                                        "<xs:include schemaLocation='part.xsd'/><xs:element name='c' type='code'/></xs:schema>");
    // main.xsd is never written. Its location only gives the folder that part.xsd resolves
    // against, which makes code a string of length 3.
    const QString location = folder.path(QStringLiteral("main.xsd"));
    QString message;
    EXPECT_TRUE(Verdict(ValidateXmlAgainstSchema(AsSaved(QStringLiteral("<c>abc</c>")), AsSaved(main), location), message)) << Std(message);
    // abcd has length 4 and fails.
    EXPECT_FALSE(Verdict(ValidateXmlAgainstSchema(AsSaved(QStringLiteral("<c>abcd</c>")), AsSaved(main), location), message));
    EXPECT_THAT(Std(message), StartsWith("Validierungsfehler: "));
}

TEST(ValidateXmlAgainstSchema, IncludeNamingAPipeEndsWithAnError)
{
    TestFolder folder;
    // The include names a named pipe, and the run must end with a message that mentions pipe.xsd.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.path(QStringLiteral("pipe.xsd"))).constData(), 0600), 0);
    const QString main = QStringLiteral("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
                                        "<xs:include schemaLocation='pipe.xsd'/><xs:element name='c'/></xs:schema>");
    QString message;
    EXPECT_FALSE(Verdict(ValidateXmlAgainstSchema(AsSaved(QStringLiteral("<c/>")), AsSaved(main), folder.path(QStringLiteral("main.xsd"))), message));
    EXPECT_THAT(Std(message), HasSubstr("pipe.xsd"));
}

TEST(ValidateXmlAgainstSchema, W3cImportsResolveThroughTheCatalogOffline)
{
    // The import of the xml namespace schema by its http address must resolve through the catalog,
    // because xml:lang is then used by reference.
    const QString schema = QStringLiteral(
        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
        "<xs:import namespace='http://www.w3.org/XML/1998/namespace' schemaLocation='http://www.w3.org/2001/xml.xsd'/>"
        "<xs:element name='t'><xs:complexType><xs:attribute ref='xml:lang'/></xs:complexType></xs:element></xs:schema>");
    QString message;
    EXPECT_TRUE(Verdict(ValidateXmlAgainstSchema(AsSaved(QStringLiteral("<t xml:lang='de'/>")), AsSaved(schema)), message)) << Std(message);
}

// --- files -------------------------------------------------------------------------------------

TEST(CheckXmlFile, ReportsParseErrorsOfFiles)
{
    TestFolder folder;
    QString message;
    EXPECT_TRUE(Verdict(CheckXmlFile(folder.write(QStringLiteral("ok.xml"), "<a><b/></a>")), message)) << Std(message);
    EXPECT_FALSE(Verdict(CheckXmlFile(folder.write(QStringLiteral("bad.xml"), "<a>\n<b></c>\n</a>")), message));
    EXPECT_THAT(Std(message), StartsWith("ParserFehler:\r\n<b></c> Opening and ending tag mismatch"));
    EXPECT_THAT(Std(message), HasSubstr("Zeile:2, Position:"));
}

struct BadFileCase
{
    const char *name;
    QByteArray bytes;
    const char *messagePart;
};

void PrintTo(const BadFileCase &c, std::ostream *os) { *os << c.name; }

class BadFileTest : public testing::TestWithParam<BadFileCase> {};

TEST_P(BadFileTest, EndsWithOneClearMessage)
{
    TestFolder folder;
    QString message;
    EXPECT_FALSE(Verdict(CheckXmlFile(folder.write(QStringLiteral("f.xml"), GetParam().bytes)), message));
    EXPECT_THAT(Std(message), HasSubstr(GetParam().messagePart));
}

// Each case breaks a file differently. The cases are non-text bytes, a Latin byte inside declared
// UTF-8, an odd byte count after a UTF-16 mark, and trailing NULs. Others have a mark that
// contradicts the declared encoding, entities b to g each holding twenty references to the one
// before, or no bytes at all.
const BadFileCase kBadFiles[] = {
    {"Binary", QByteArray("\x7F" "ELF\x02\x01\x01\0\0\0", 10), "ParserFehler:"},
    {"InvalidUtf8", "<?xml version='1.0' encoding='UTF-8'?><a>\xE4</a>", "not proper UTF-8"},
    {"OddUtf16", QByteArray("\xFF\xFE<\0a\0/\0>\0\n", 11), "UTF-16"},
    {"TrailingNul", QByteArray("<a/>\n\0\0", 7), "ParserFehler:"},
    {"TrailingNulUtf16", QByteArray("\xFF\xFE<\0a\0/\0>\0\0\0", 12), "ParserFehler:"},
    {"MarkContradictsDeclaration", "\xEF\xBB\xBF<?xml version='1.0' encoding='ISO-8859-1'?><a/>", "byte order mark"},
    {"Utf16MarkWithLatinDeclaration", ToUtf16Image(u"<?xml version='1.0' encoding='latin1'?><a/>"), "byte order mark"},
    {"EntityExpansionBomb", "<!DOCTYPE a [<!ENTITY a \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\">"
                            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                            "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                            "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                            "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                            "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
                            "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]><a>&g;</a>",
     "ParserFehler:"},
    {"Empty", "", "ParserFehler:"},
};

INSTANTIATE_TEST_SUITE_P(CheckXmlFile, BadFileTest, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFileCase> &info) { return info.param.name; });

TEST(CheckXmlFile, WellFormedEncodingsPass)
{
    TestFolder folder;
    QString message;
    EXPECT_TRUE(Verdict(CheckXmlFile(folder.write(QStringLiteral("u16.xml"), ToUtf16Image(u"<?xml version='1.0' encoding='UTF-16'?><a>\u0142</a>"))), message)) << Std(message);
    EXPECT_TRUE(Verdict(CheckXmlFile(folder.write(QStringLiteral("u8.xml"), "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><a>\xC3\xA4</a>")), message)) << Std(message);
    EXPECT_TRUE(Verdict(CheckXmlFile(folder.write(QStringLiteral("l1.xml"), "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE4</a>")), message)) << Std(message);
    // A document 5000 levels deep stays within the 10000 levels the road cases allow.
    EXPECT_TRUE(Verdict(CheckXmlFile(folder.write(QStringLiteral("deep.xml"), NestedDocument(5000))), message)) << Std(message);
    // External entities are never read: the file named here would break the document.
    const QString secret = folder.write(QStringLiteral("secret.txt"), "<<< not xml");
    EXPECT_TRUE(Verdict(CheckXmlFile(folder.write(QStringLiteral("ext.xml"),
                                          "<!DOCTYPE a [<!ENTITY e SYSTEM 'file://" + secret.toUtf8()
                                              + "'><!ENTITY n SYSTEM 'http://127.0.0.1:9/x'>]><a>&e;&n;</a>")), message)) << Std(message);
}

TEST(CheckXmlFile, UnreadableSourcesGiveAMessage)
{
    TestFolder folder;
    QString message;
    // A missing file and an empty name both give the 'kann nicht gelesen werden' sentence.
    EXPECT_FALSE(Verdict(CheckXmlFile(folder.path(QStringLiteral("missing.xml"))), message));
    EXPECT_THAT(Std(message), HasSubstr("kann nicht gelesen werden"));
    EXPECT_FALSE(Verdict(CheckXmlFile(folder.path(QString())), message));
    EXPECT_THAT(Std(message), HasSubstr("kann nicht gelesen werden"));
}

TEST(ValidateXmlFiles, BlankSecondNameChecksOnlyTheFirst)
{
    TestFolder folder;
    const QString ok = folder.write(QStringLiteral("ok.xml"), "<a/>");
    const QString bad = folder.write(QStringLiteral("bad.xml"), "<a>");
    QString message;
    // A second name of blanks only is skipped, so only ok.xml is checked.
    EXPECT_TRUE(Verdict(ValidateXmlFiles(ok, QStringLiteral("  ")), message));
    EXPECT_FALSE(Verdict(ValidateXmlFiles(ok, bad), message));
    EXPECT_THAT(Std(message), StartsWith("ParserFehler:"));
    // A broken first file fails whatever the second one is.
    EXPECT_FALSE(Verdict(ValidateXmlFiles(bad, ok), message));
}

TEST(ValidateXmlFileAgainstSchemaFile, ReportsTheFirstViolation)
{
    TestFolder folder;
    const QString xsd = folder.write(QStringLiteral("order.xsd"), kSchema.toUtf8());
    QString message;
    EXPECT_TRUE(Verdict(ValidateXmlFileAgainstSchemaFile(folder.write(QStringLiteral("ok.xml"), "<order><item>1</item></order>"), xsd), message))
        << Std(message);
    EXPECT_FALSE(Verdict(ValidateXmlFileAgainstSchemaFile(folder.write(QStringLiteral("bad.xml"), "<order>\n<item>x</item></order>"), xsd), message));
    EXPECT_THAT(Std(message), StartsWith("Validierungsfehler: Element 'item': 'x' is not a valid value"));
    EXPECT_THAT(Std(message), HasSubstr("\r\nZeile: 2"));
}

TEST(Engine, IsPresentAndNamesItsVersion)
{
    EXPECT_TRUE(IsEngineInstalled());
    // The version texts are matched only by prefix, so any libxml2 2.x release passes.
    EXPECT_THAT(Std(EngineVersionText()), StartsWith("libxml2 Version 2."));
    EXPECT_THAT(Std(EngineRequirementText()), StartsWith("libxml2 ab Version 2."));
}

} // namespace

// The quick road for valid documents: checked while the bytes stream through the parser and
// the validator. When it refuses a valid document, every validation takes the slow tree road
// and nobody notices but the clock.
TEST(SchemaCache, AcceptsWhileStreamingOnlyWhatSatisfiesTheSchema)
{
    EngineDocument schemaDocument;
    // The schema must load first; without it the cache would hold nothing to stream against.
    ASSERT_TRUE(schemaDocument.load("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
                                    "<xs:element name='a'><xs:complexType><xs:sequence>"
                                    "<xs:element name='b' type='xs:int' maxOccurs='unbounded'/>"
                                    "</xs:sequence></xs:complexType></xs:element></xs:schema>"));
    SchemaCache cache;
    cache.add(QString(), schemaDocument);
    // Valid documents stream through with or without a declaration or byte order mark. Schema
    // violations, malformed text, a mark contradicting the declaration, and empty input must not.
    const struct
    {
        const char *bytes;
        bool accepted;
    } rows[] = {
        {"<?xml version='1.0'?>\n<a><b>1</b><b>2</b></a>", true},
        {"\xEF\xBB\xBF<a><b>1</b></a>", true},
        {"<a><b>x</b></a>", false},      // violates the schema
        {"<a><b>1</b></a><a/>", false},  // not well-formed
        {"<a><c/></a>", false},          // unexpected element
        {"\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-16'?><a><b>1</b></a>", false}, // mark contradicts declaration
        {"", false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(cache.acceptsWhileStreaming(QByteArrayView(row.bytes)), row.accepted) << row.bytes;
    // A document of some megabytes: the parser moves along its input as it goes.
    const QByteArray large = "<a>" + QByteArray("<b>1</b>\n").repeated(400000) + "</a>";
    EXPECT_TRUE(cache.acceptsWhileStreaming(large));
    // The last ten bytes are '1</b>', LF and '</a>', so index size minus 10 is the last item's 1.
    // Replacing it with x breaks xs:int.
    EXPECT_FALSE(cache.acceptsWhileStreaming(QByteArray(large).replace(large.size() - 10, 1, "x")));
}
