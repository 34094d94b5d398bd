/*
 * Tests how the program recognises grammars and validates documents against RELAX NG, DTDs and
 * schemas of any kind. DetectSchemaKind decides from the text alone whether it holds an XML
 * Schema, a RELAX NG grammar, a DTD or none of these. DeclaredDtdLocation reads the external DTD a
 * document names. GrammarCase rows go through ExpectOutcome, which checks the verdict, the report
 * text, and that problems are listed exactly on failure. The other tests cover problem lines,
 * references kept inside the schema's folder (symbolic links included), DTD lookup beside the
 * document or through the XML catalog, and the fallback from ValidateAgainstSchemaOfAnyKind to the
 * document's own DTD.
 */
#include "testfiles.h"
#include "xmlengine/grammarvalidation.h"
#include "xmlengine/schemakind.h"
#include "xmlengine/textpreparation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;
using testing::StartsWith;

namespace {

std::string Std(const QString &text) { return text.toStdString(); }

// --- which kind of schema a text holds -----------------------------------------------------------

struct KindCase
{
    const char *name;
    // A byte array, so rows can hold encodings other than UTF-8, such as the UTF-16 image.
    QByteArray text;
    SchemaKind kind;
};

void PrintTo(const KindCase &c, std::ostream *os) { *os << c.name; }

class SchemaKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(SchemaKindTest, IsDecidedByTheText)
{
    // Only the text is given, with no file name or location.
    EXPECT_EQ(DetectSchemaKind(GetParam().text), GetParam().kind);
}

// The decision goes by the root element's namespace and name, not by its prefix. A schema root of
// no namespace, an xs:element root and an undeclared prefix are all None. A 100000-character
// comment and a DOCTYPE before the root are skipped, and breakage after the root start tag does
// not matter. A DTD is recognised by a leading markup declaration, parameter entity or conditional
// section, even behind a text declaration and a comment. A document whose prolog carries a DOCTYPE
// is None.
const KindCase kKindCases[] = {
    {"XmlSchema", "<?xml version='1.0'?>\n<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'/>", SchemaKind::Xsd},
    {"XmlSchemaBehindCommentsAndDoctype",
     "<!-- " + QByteArray(100000, 'c') + " -->\n<!DOCTYPE schema [<!ENTITY e 'x'>]>\n<schema xmlns='http://www.w3.org/2001/XMLSchema'/>",
     SchemaKind::Xsd},
    {"XmlSchemaInUtf16", ToUtf16Image(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>"),
     SchemaKind::Xsd},
    {"XmlSchemaBrokenAfterItsRoot", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element>", SchemaKind::Xsd},
    {"RelaxNgGrammar", "<grammar xmlns='http://relaxng.org/ns/structure/1.0'><start><empty/></start></grammar>", SchemaKind::RelaxNg},
    {"RelaxNgElementWithPrefix", "<rng:element xmlns:rng='http://relaxng.org/ns/structure/1.0' name='a'><rng:empty/></rng:element>",
     SchemaKind::RelaxNg},
    {"Dtd", "<!ELEMENT a (#PCDATA)>", SchemaKind::Dtd},
    {"DtdWithTextDeclarationAndComment", "<?xml version='1.0' encoding='UTF-8'?>\n<!-- Notiz -->\n<!ATTLIST a b CDATA #IMPLIED>",
     SchemaKind::Dtd},
    {"DtdStartingWithAParameterEntity", "<!ENTITY % common SYSTEM 'common.ent'>\n%common;", SchemaKind::Dtd},
    {"DtdStartingWithAConditionalSection", "<![INCLUDE[<!ELEMENT a EMPTY>]]>", SchemaKind::Dtd},
    {"PlainDocument", "<order/>", SchemaKind::None},
    {"SchemaElementOfNoNamespace", "<schema/>", SchemaKind::None},
    {"XmlSchemaComponent", "<xs:element xmlns:xs='http://www.w3.org/2001/XMLSchema'/>", SchemaKind::None},
    {"SchemaWithUndeclaredPrefix", "<xs:schema>", SchemaKind::None},
    {"BrokenBeforeTheRoot", "<!-- open", SchemaKind::None},
    {"DocumentWithDoctype", "<!DOCTYPE a SYSTEM 'a.dtd'><a/>", SchemaKind::None},
    {"Empty", "", SchemaKind::None},
};

INSTANTIATE_TEST_SUITE_P(SchemaKind, SchemaKindTest, testing::ValuesIn(kKindCases),
                         [](const testing::TestParamInfo<KindCase> &info) { return info.param.name; });

TEST(SchemaKind, TheDeclaredDtdIsReadFromTheTypeDeclaration)
{
    // Only a SYSTEM identifier, written here in single quotes, becomes the location.
    EXPECT_EQ(DeclaredDtdLocation("<!DOCTYPE a SYSTEM 'a.dtd'><a/>"), QStringLiteral("a.dtd"));
    // With PUBLIC, the second literal is taken, and the internal subset behind it is ignored.
    EXPECT_EQ(DeclaredDtdLocation("<!DOCTYPE a PUBLIC '-//X//DTD A//EN' 'http://example.org/a.dtd' [<!ENTITY e 'x'>]><a/>"),
              QStringLiteral("http://example.org/a.dtd"));
    // An internal subset alone, or no DOCTYPE at all, names no external DTD and gives an empty
    // string.
    EXPECT_EQ(DeclaredDtdLocation("<!DOCTYPE a [<!ELEMENT a EMPTY>]><a/>"), QString());
    EXPECT_EQ(DeclaredDtdLocation("<a/>"), QString());
}

// --- RELAX NG --------------------------------------------------------------------------------------

const QByteArray kOrderRelaxNg =
    "<grammar xmlns='http://relaxng.org/ns/structure/1.0' datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes'>\n"
    "<start><element name='order'><oneOrMore><element name='item'><data type='int'/></element></oneOrMore></element></start>\n"
    "</grammar>";

// One row of a check against a schema: documents in, verdict and report out. A message ending
// in "*" is matched by its beginning.
struct GrammarCase
{
    const char *name;
    QByteArray xml;
    QByteArray schema;
    bool ok;
    // An empty message is compared exactly, so a passed check must report no message at all.
    const char *message;
};

void PrintTo(const GrammarCase &c, std::ostream *os) { *os << c.name; }

void ExpectOutcome(const EngineResult &result, const GrammarCase &c)
{
    // The message is printed on mismatch, so a wrong verdict shows its reason.
    EXPECT_EQ(result.ok, c.ok) << Std(result.message);
    const QString expected = QString::fromUtf8(c.message);
    if (expected.endsWith(u'*'))
        EXPECT_THAT(Std(result.message), StartsWith(Std(expected.chopped(1))));
    else
        EXPECT_EQ(result.message, expected);
    // Every failed check names at least one problem; a passed one none.
    EXPECT_EQ(result.problems.isEmpty(), c.ok);
}

class RelaxNgTest : public testing::TestWithParam<GrammarCase> {};

TEST_P(RelaxNgTest, GivesItsVerdict)
{
    ExpectOutcome(ValidateAgainstRelaxNg(GetParam().xml, GetParam().schema), GetParam());
}

// A violation report joins four parts with CRLF: the reason behind "Validierungsfehler: ", the
// element path after "In:", the element's source, and "Zeile:" with its line. A broken document or
// schema is reported as a parser error, and the schema side uses the XSD wording even for RELAX
// NG. An include from an unsaved schema or from a network address is refused without reading it.
const GrammarCase kRelaxNgCases[] = {
    {"Valid", "<order><item>1</item><item>2</item></order>", kOrderRelaxNg, true, ""},
    {"Invalid", "<order>\n<item>1</item>\n<item>x</item>\n</order>", kOrderRelaxNg, false,
     "Validierungsfehler: Type int doesn't allow value 'x'\r\nIn: /order/item[2]\r\n<item>x</item>\r\nZeile: 3"},
    {"SingleElementSchema", "<a/>", "<element name='a' xmlns='http://relaxng.org/ns/structure/1.0'><empty/></element>", true, ""},
    {"BrokenDocument", "<order><item>1</order>", kOrderRelaxNg, false, "XML - ParserFehler:\r\n*"},
    {"BrokenSchema", "<order/>", "<grammar xmlns='http://relaxng.org/ns/structure/1.0'>", false, "XSD - ParserFehler:\r\n*"},
    {"EmptySchema", "<order/>", "", false, "Ein leeres XSD bedarf keiner Validierung."},
    {"SchemaThatDoesNotCompile", "<order/>",
     "<grammar xmlns='http://relaxng.org/ns/structure/1.0'>\n<start><element><empty/></element></start></grammar>", false,
     "Das RELAX NG-Schema lässt sich nicht übersetzen: expecting name, anyName, nsName or choice : got empty\r\nZeile: 2"},
    {"UnknownDatatype", "<a>1</a>",
     "<element name='a' xmlns='http://relaxng.org/ns/structure/1.0' datatypeLibrary='urn:none'><data type='x'/></element>",
     false, "Das RELAX NG-Schema lässt sich nicht übersetzen: *"},
    {"IncludeOfAnUnsavedSchema", "<order/>",
     "<grammar xmlns='http://relaxng.org/ns/structure/1.0'><include href='part.rng'/></grammar>", false,
     "Das RELAX NG-Schema ist nicht gespeichert: sein Verweis auf \"part.rng\" wird nicht gelesen. *"},
    {"IncludeFromTheNetwork", "<order/>",
     "<grammar xmlns='http://relaxng.org/ns/structure/1.0'><include href='http://example.org/part.rng'/></grammar>", false,
     "Das RELAX NG-Schema verweist auf \"http://example.org/part.rng\". Adressen im Netz werden nicht gelesen."},
};

INSTANTIATE_TEST_SUITE_P(RelaxNg, RelaxNgTest, testing::ValuesIn(kRelaxNgCases),
                         [](const testing::TestParamInfo<GrammarCase> &info) { return info.param.name; });

TEST(RelaxNg, EveryViolationIsListedAtItsLine)
{
    const EngineResult result =
        ValidateAgainstRelaxNg("<order>\n<item>1</item>\n<item>x</item>\n<item>2</item>\n<extra/>\n</order>", kOrderRelaxNg);
    ASSERT_FALSE(result.ok);
    std::vector<long> lines;
    for (qsizetype i = 0; i < result.problems.size(); ++i) {
        // Every problem is a validation problem in the XML input, none in the schema.
        const Problem &problem = result.problems.at(i);
        EXPECT_EQ(problem.kind, ProblemKind::Validation);
        EXPECT_EQ(problem.document, DocumentRole::Xml);
        lines.push_back(problem.line);
    }
    // libxml2 explains a bad value in three steps; the unexpected element once.
    EXPECT_EQ(lines, (std::vector<long>{3, 3, 3, 5}));
    // The fourth problem is the unexpected element. Its message has the prefix but not the path
    // and line parts of the report.
    EXPECT_EQ(result.problems.at(3).message, QStringLiteral("Validierungsfehler: Did not expect element extra there"));
}

TEST(RelaxNg, ReferencesResolveInTheSchemaFolderOnly)
{
    TestFolder folder;
    ASSERT_TRUE(QDir(folder.path(QString())).mkdir(QStringLiteral("types")));
    // mkdir above created types, so the file can be written inside the schema's folder.
    folder.write(QStringLiteral("types/item.rng"),
                 "<element name='item' xmlns='http://relaxng.org/ns/structure/1.0'><text/></element>");
    TestFolder elsewhere;
    // The same grammar in another folder, reached only by an absolute path.
    const QString outside = elsewhere.write(QStringLiteral("item.rng"),
                                            "<element name='item' xmlns='http://relaxng.org/ns/structure/1.0'><text/></element>");
    // order.rng is never written. The location only fixes the folder that references resolve
    // against and must stay inside.
    const QString location = folder.path(QStringLiteral("order.rng"));
    const auto schemaNaming = [](const QString &href) {
        return QStringLiteral("<element name='order' xmlns='http://relaxng.org/ns/structure/1.0'><externalRef href='%1'/>"
                              "</element>").arg(href).toUtf8();
    };
    // A relative path into a subfolder stays inside and is read.
    const EngineResult beside = ValidateAgainstRelaxNg("<order><item/></order>", schemaNaming(QStringLiteral("types/item.rng")), location);
    EXPECT_TRUE(beside.ok) << Std(beside.message);

    const EngineResult up = ValidateAgainstRelaxNg("<order><item/></order>", schemaNaming(outside), location);
    EXPECT_FALSE(up.ok);
    EXPECT_THAT(Std(up.message), StartsWith("Das RELAX NG-Schema verweist auf \"file://"));
    EXPECT_THAT(Std(up.message), HasSubstr("außerhalb seines Ordners"));
    ASSERT_EQ(up.problems.size(), 1);
    EXPECT_EQ(up.problems.at(0).document, DocumentRole::Schema);

    // A path that climbs out and back in stays inside; one that only climbs out does not.
    const QString folderName = QFileInfo(location).dir().dirName();
    EXPECT_TRUE(ValidateAgainstRelaxNg("<order><item/></order>",
                                       schemaNaming(QStringLiteral("../%1/types/item.rng").arg(folderName)), location).ok);
    // Refused by place alone, whether or not the parent holds such a file.
    EXPECT_FALSE(ValidateAgainstRelaxNg("<order><item/></order>", schemaNaming(QStringLiteral("../item.rng")), location).ok);
}

TEST(RelaxNg, ASymbolicLinkOutOfTheFolderIsRefused)
{
    TestFolder folder;
    TestFolder elsewhere;
    const QString target = elsewhere.write(QStringLiteral("item.rng"),
                                           "<element name='item' xmlns='http://relaxng.org/ns/structure/1.0'><text/></element>");
    // The link itself lies inside the folder. Its refusal below shows the check follows the link
    // to its target instead of judging the written path.
    ASSERT_TRUE(QFile::link(target, folder.path(QStringLiteral("item.rng"))));
    const EngineResult result = ValidateAgainstRelaxNg(
        "<item/>", "<externalRef href='item.rng' xmlns='http://relaxng.org/ns/structure/1.0'/>",
        folder.path(QStringLiteral("order.rng")));
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(Std(result.message), HasSubstr("außerhalb seines Ordners"));
}

// --- DTD ---------------------------------------------------------------------------------------------

const QByteArray kOrderDtd = "<!ELEMENT order (item+)>\n<!ELEMENT item (#PCDATA)>\n<!ATTLIST item n CDATA #REQUIRED>\n";

class DtdTest : public testing::TestWithParam<GrammarCase> {};

TEST_P(DtdTest, GivesItsVerdict)
{
    // Only the DTD given here judges the document.
    ExpectOutcome(ValidateAgainstDtd(GetParam().xml, GetParam().schema), GetParam());
}

const GrammarCase kDtdCases[] = {
    {"Valid", "<order><item n='1'>x</item></order>", kOrderDtd, true, ""},
    {"Invalid", "<order>\n<item>x</item>\n</order>", kOrderDtd, false,
     "Validierungsfehler: Element item does not carry attribute n\r\nIn: /order/item\r\n<item>x</item>\r\nZeile: 2"},
    {"DoctypeOfTheDocumentIsNotTheJudge", "<!DOCTYPE order [<!ELEMENT order EMPTY>]><order><item n='1'>x</item></order>",
     kOrderDtd, true, ""},
    {"BrokenDtd", "<order/>", "<!ELEMENT order (item+)>\n<!ELEMENT item (#PCDATA>\n", false,
     "XSD - ParserFehler:\r\n<!ELEMENT item (#PCDATA> MixedContentDecl : '|' or ')*' expected\r\nZeile:2, Position:24, FilePos:49"},
    {"DtdNamingTheNetwork", "<order/>", "<!ENTITY % remote SYSTEM 'http://example.org/remote.ent'>\n%remote;", false,
     "Die DTD verweist auf \"http://example.org/remote.ent\". Adressen im Netz werden nicht gelesen."},
    {"BrokenDocument", "<order>", kOrderDtd, false, "XML - ParserFehler:\r\n*"},
};

INSTANTIATE_TEST_SUITE_P(Dtd, DtdTest, testing::ValuesIn(kDtdCases),
                         [](const testing::TestParamInfo<GrammarCase> &info) { return info.param.name; });

TEST(Dtd, ParameterEntitiesResolveBesideTheDtd)
{
    TestFolder folder;
    // Written beside the DTD's location so that the relative SYSTEM literal 'items.ent' resolves.
    folder.write(QStringLiteral("items.ent"), "<!ELEMENT item (#PCDATA)>");
    const QByteArray dtd = "<!ENTITY % items SYSTEM 'items.ent'>\n%items;\n<!ELEMENT order (item+)>";
    // The DTD itself is never written. Its location only gives the folder for the entity, which
    // declares item before order uses it.
    const EngineResult result = ValidateAgainstDtd("<order><item>x</item></order>", dtd, folder.path(QStringLiteral("order.dtd")));
    EXPECT_TRUE(result.ok) << Std(result.message);
}

// The document names its DTD; the places it may be found, and the messages when it is not.
struct DeclaredDtdCase
{
    const char *name;
    QByteArray xml;
    bool saved; // the document has a file in the test folder, beside order.dtd
    bool ok;
    const char *message;
};

void PrintTo(const DeclaredDtdCase &c, std::ostream *os) { *os << c.name; }

class DeclaredDtdTest : public testing::TestWithParam<DeclaredDtdCase> {};

TEST_P(DeclaredDtdTest, GivesItsVerdict)
{
    const DeclaredDtdCase &c = GetParam();
    TestFolder folder;
    // Written anew in each test's own folder, so the "BesideTheDocument" rows find it.
    folder.write(QStringLiteral("order.dtd"), kOrderDtd);
    // An unsaved document passes an empty location, leaving relative DTD names with no folder.
    const EngineResult result = ValidateAgainstDeclaredDtd(c.xml, c.saved ? folder.path(QStringLiteral("order.xml")) : QString());
    // Reuses ExpectOutcome with an empty schema, which that function never reads.
    ExpectOutcome(result, {c.name, c.xml, {}, c.ok, c.message});
}

// A relative DTD is looked up beside a saved document. A network address is resolved through the
// XML catalog even without a saved file, and refused when the catalog lacks it. Separate messages
// cover a missing file, an unsaved document that names a relative DTD, an internal subset only,
// and an empty document.
const DeclaredDtdCase kDeclaredDtdCases[] = {
    {"BesideTheDocument", "<!DOCTYPE order SYSTEM 'order.dtd'>\n<order><item n='1'>x</item></order>", true, true, ""},
    {"BesideTheDocumentInvalid", "<!DOCTYPE order SYSTEM 'order.dtd'>\n<order>\n<other/>\n</order>", true, false,
     "Validierungsfehler: Element order content does not follow the DTD, expecting (item)+, got (other)\r\nIn: /order\r\n"
     "<order>\r\nZeile: 2"},
    {"ThroughTheCatalog", "<!DOCTYPE note SYSTEM 'http://example.org/varerad/note.dtd'>\n<note><to>A</to><body>B</body></note>",
     false, true, ""},
    {"ThroughTheCatalogInvalid", "<!DOCTYPE note SYSTEM 'http://example.org/varerad/note.dtd'>\n<note priority='top'><to>A</to><body>B</body></note>",
     false, false, "Validierungsfehler: Value \"top\" for attribute priority of note is not among the enumerated set*"},
    {"NetworkAddressNotInTheCatalog", "<!DOCTYPE order SYSTEM 'http://example.org/order.dtd'>\n<order/>", true, false,
     "Die DTD \"http://example.org/order.dtd\" wird nicht aus dem Netz geladen. Legen Sie sie neben das Dokument oder "
     "tragen Sie sie in den XML-Katalog ein."},
    {"Missing", "<!DOCTYPE order SYSTEM 'none.dtd'>\n<order/>", true, false,
     "Die DTD \"none.dtd\" wurde weder neben dem Dokument noch über den XML-Katalog gefunden."},
    {"UnsavedDocument", "<!DOCTYPE order SYSTEM 'order.dtd'>\n<order/>", false, false,
     "Das XML-Dokument ist nicht gespeichert: die DTD \"order.dtd\" lässt sich keinem Ordner zuordnen."},
    {"NoExternalDtd", "<!DOCTYPE order [<!ELEMENT order EMPTY>]>\n<order/>", true, false, "Das XML-Dokument nennt keine externe DTD."},
    {"BrokenDocument", "<!DOCTYPE order SYSTEM 'order.dtd'>\n<order>", true, false, "XML - ParserFehler:\r\n*"},
    {"EmptyDocument", "", true, false, "Ein leeres XML bedarf keiner Validierung."},
};

INSTANTIATE_TEST_SUITE_P(DeclaredDtd, DeclaredDtdTest, testing::ValuesIn(kDeclaredDtdCases),
                         [](const testing::TestParamInfo<DeclaredDtdCase> &info) { return info.param.name; });

TEST(DeclaredDtd, ABrokenDtdIsNamed)
{
    TestFolder folder;
    // The missing ')' makes the referenced DTD itself unparsable.
    folder.write(QStringLiteral("order.dtd"), "<!ELEMENT order (item+>");
    const EngineResult result = ValidateAgainstDeclaredDtd("<!DOCTYPE order SYSTEM 'order.dtd'>\n<order/>",
                                                          folder.path(QStringLiteral("order.xml")));
    EXPECT_FALSE(result.ok);
    // The failure names the DTD as faulty rather than reporting the document as invalid.
    EXPECT_THAT(Std(result.message), StartsWith("Die DTD \"order.dtd\" ist fehlerhaft: "));
}

// --- one road for every kind ---------------------------------------------------------------------------

TEST(SchemaOfAnyKind, EachKindTakesItsOwnRoad)
{
    // The same grammar as kOrderRelaxNg: one or more int items inside order.
    const QByteArray xsd = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='order'><xs:complexType>"
                           "<xs:sequence><xs:element name='item' type='xs:int' maxOccurs='unbounded'/></xs:sequence>"
                           "</xs:complexType></xs:element></xs:schema>";
    const QByteArray bad = "<order>\n<item>x</item>\n</order>";
    for (const QByteArray &schema : {xsd, kOrderRelaxNg, kOrderDtd}) {
        // The first 40 bytes tell the three kinds apart in a failure.
        SCOPED_TRACE(schema.left(40).toStdString());
        // No document location is given, so the grammar comes only from the schema text.
        const EngineResult result = ValidateAgainstSchemaOfAnyKind(bad, {}, schema, {});
        EXPECT_FALSE(result.ok);
        EXPECT_THAT(Std(result.message), StartsWith("Validierungsfehler: "));
        ASSERT_FALSE(result.problems.isEmpty());
        EXPECT_EQ(result.problems.at(0).line, 2);
    }
    // A root of no schema namespace is named as no schema, not validated.
    const EngineResult notASchema = ValidateAgainstSchemaOfAnyKind(bad, {}, "<order/>", {});
    EXPECT_EQ(notASchema.message, QStringLiteral("Das XSD ist kein XML-Schema."));
    // The document names no DTD, so an empty schema stays a refusal here.
    const EngineResult empty = ValidateAgainstSchemaOfAnyKind(bad, {}, "", {});
    EXPECT_EQ(empty.message, QStringLiteral("Ein leeres XSD bedarf keiner Validierung."));
}

TEST(SchemaOfAnyKind, WithoutASchemaTheDocumentsOwnDtdJudges)
{
    TestFolder folder;
    folder.write(QStringLiteral("order.dtd"), kOrderDtd);
    const QString location = folder.path(QStringLiteral("order.xml"));
    // The schema text holds only CRLF, yet the document's declared DTD beside its saved location
    // is used, so that blank text counts as no schema.
    const EngineResult valid =
        ValidateAgainstSchemaOfAnyKind("<!DOCTYPE order SYSTEM 'order.dtd'><order><item n='1'>x</item></order>", location, "\r\n", {});
    EXPECT_TRUE(valid.ok) << Std(valid.message);
    const EngineResult invalid =
        ValidateAgainstSchemaOfAnyKind("<!DOCTYPE order SYSTEM 'order.dtd'><order><item>x</item></order>", location, "", {});
    EXPECT_THAT(Std(invalid.message), StartsWith("Validierungsfehler: Element item does not carry attribute n"));
}

} // namespace
