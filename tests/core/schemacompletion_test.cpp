/*
 * Tests schema-driven completion in an XML editor. BuildSchemaModel compiles an XSD, given as text
 * or as a file, into a SchemaModel. ProposeFromSchema takes a model, a text and a caret offset,
 * and returns the caret's place with the element names, attribute names or values allowed there.
 * ReadCaretContext is tested directly for the open elements, earlier children, attributes and
 * namespace bindings it reads before a caret. FindDocumentSchema locates the schema a document
 * names, either beside the document or through the catalog.
 */
#include "xmlengine/completion/caretcontext.h"
#include "xmlengine/completion/documentschema.h"
#include "xmlengine/completion/schemacompletion.h"
#include "xmlengine/completion/schemamodel.h"
#include "xmlengine/completion/schemamodelreader.h"
#include "testfiles.h"

#include <QStringList>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;
using testing::StartsWith;

namespace {

// Converts to std::string so gtest matchers and failure messages can print the text.
std::string Std(const QString &text) { return text.toStdString(); }

// An order with a customer derived by extension, items through an abstract substitution group
// head, a payment choice from a model group, an xs:all address, a wildcard, attributes with
// required ones, and enumerations reached through restriction chains, unions and simple content.
constexpr char kOrderSchema[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:o="urn:varerad:test:order"
           targetNamespace="urn:varerad:test:order" elementFormDefault="qualified">
  <xs:element name="order" type="o:OrderType">
    <xs:annotation>
      <xs:documentation xml:lang="en">An order.</xs:documentation>
      <xs:documentation xml:lang="de">
        Eine Bestellung.
        Sie nennt Kunde, Posten und Zahlung.
      </xs:documentation>
    </xs:annotation>
  </xs:element>
  <xs:complexType name="OrderType">
    <xs:sequence>
      <xs:element name="customer" type="o:CustomerType"/>
      <xs:element ref="o:item" maxOccurs="unbounded"/>
      <xs:group ref="o:Payment"/>
      <xs:element name="note" type="xs:string" minOccurs="0"/>
      <xs:element name="extra" minOccurs="0">
        <xs:complexType>
          <xs:sequence>
            <xs:any namespace="##targetNamespace" processContents="lax" maxOccurs="unbounded"/>
          </xs:sequence>
        </xs:complexType>
      </xs:element>
    </xs:sequence>
    <xs:attribute name="currency" type="o:Currency"/>
    <xs:attribute name="number" type="xs:string" use="required"/>
    <xs:attribute name="priority" type="o:Urgency"/>
  </xs:complexType>
  <xs:complexType name="PartyType">
    <xs:sequence>
      <xs:element name="name" type="xs:string"/>
      <xs:element name="street" type="xs:string" minOccurs="0"/>
      <xs:element name="address" minOccurs="0">
        <xs:complexType>
          <xs:all>
            <xs:element name="city" type="xs:string"/>
            <xs:element name="zip" type="xs:string"/>
          </xs:all>
        </xs:complexType>
      </xs:element>
    </xs:sequence>
    <xs:attribute name="id" type="xs:ID"/>
  </xs:complexType>
  <xs:complexType name="CustomerType">
    <xs:complexContent>
      <xs:extension base="o:PartyType">
        <xs:sequence>
          <xs:element name="vatId" type="xs:string" minOccurs="0"/>
        </xs:sequence>
        <xs:attribute name="segment" type="o:Segment" use="required"/>
      </xs:extension>
    </xs:complexContent>
  </xs:complexType>
  <xs:group name="Payment">
    <xs:choice>
      <xs:element name="invoice" type="xs:string"/>
      <xs:element name="card" type="o:CardType"/>
    </xs:choice>
  </xs:group>
  <xs:element name="item" type="o:ItemType" abstract="true"/>
  <xs:element name="book" substitutionGroup="o:item">
    <xs:annotation><xs:documentation>Ein Buch.</xs:documentation></xs:annotation>
  </xs:element>
  <xs:element name="music" substitutionGroup="o:item" type="o:MusicType"/>
  <xs:complexType name="ItemType">
    <xs:attribute name="gift" type="xs:boolean"/>
    <xs:attribute name="count" type="xs:positiveInteger" use="required"/>
  </xs:complexType>
  <xs:complexType name="MusicType">
    <xs:complexContent>
      <xs:extension base="o:ItemType">
        <xs:attribute name="medium" type="xs:string" use="required"/>
      </xs:extension>
    </xs:complexContent>
  </xs:complexType>
  <xs:complexType name="CardType">
    <xs:simpleContent>
      <xs:extension base="o:CardBrand">
        <xs:attribute name="holder" type="xs:string" use="required"/>
      </xs:extension>
    </xs:simpleContent>
  </xs:complexType>
  <xs:simpleType name="CardBrand">
    <xs:restriction base="xs:token">
      <xs:enumeration value="visa"/>
      <xs:enumeration value="maestro"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="Segment">
    <xs:restriction base="xs:token">
      <xs:enumeration value="retail">
        <xs:annotation><xs:documentation>Einzelhandel</xs:documentation></xs:annotation>
      </xs:enumeration>
      <xs:enumeration value="wholesale"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="Currency">
    <xs:restriction base="xs:string">
      <xs:enumeration value="EUR"/>
      <xs:enumeration value="CHF"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="Level">
    <xs:restriction base="o:LevelBase"/>
  </xs:simpleType>
  <xs:simpleType name="LevelBase">
    <xs:restriction base="xs:token">
      <xs:enumeration value="hoch"/>
      <xs:enumeration value="niedrig"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="Urgency">
    <xs:union memberTypes="o:Level xs:integer">
      <xs:simpleType>
        <xs:restriction base="xs:token">
          <xs:enumeration value="sofort"/>
        </xs:restriction>
      </xs:simpleType>
    </xs:union>
  </xs:simpleType>
</xs:schema>
)";

const SchemaModel &OrderModel()
{
    // The static local builds the model once per test run and shares it among all cases.
    static const SchemaModelResult result = BuildSchemaModel(QByteArray(kOrderSchema), QString());
    // A failed build is reported through ADD_FAILURE with the engine's message.
    if (!result.ok())
        ADD_FAILURE() << Std(result.message);
    return *result.model;
}

// The proposals at the "|" of the document, as "text" or "text*" for a required one, joined by commas.
SchemaProposals ProposalsAt(const SchemaModel &model, const char *documentWithCaret)
{
    QByteArray text(documentWithCaret);
    // The caret is the offset of the bar; removing the bar leaves the caret between its
    // neighbours, e.g. "<|" gives the text "<" and caret 1. Each document must contain a bar.
    const qsizetype caret = text.indexOf('|');
    text.remove(caret, 1);
    return ProposeFromSchema(model, text, caret);
}

QString Texts(const SchemaProposals &proposals)
{
    QStringList texts;
    // Proposals keep the order they came in, so the expected strings also check ranking, e.g.
    // required attributes first.
    for (const SchemaProposal &proposal : proposals.proposals)
        texts.append(proposal.text + (proposal.required ? QStringLiteral("*") : QString()));
    return texts.join(u',');
}

// The document element in the default namespace with its required number attribute, so children
// need no prefix.
#define ORDER "<order xmlns='urn:varerad:test:order' number='1'>"
// A customer with its required segment and name, so cases can continue past the first step of the
// order sequence.
#define CUSTOMER "<customer segment='retail'><name>N</name></customer>"

struct CaretCase
{
    const char *name;
    const char *document;
    CaretPlace place;
    // The expected Texts() output; an empty string means no proposals.
    const char *proposals;
};

void PrintTo(const CaretCase &c, std::ostream *os) { *os << c.name; }

class OrderProposalTest : public testing::TestWithParam<CaretCase> {};

TEST_P(OrderProposalTest, ProposesWhatTheSchemaAllowsAtTheCaret)
{
    const SchemaProposals proposals = ProposalsAt(OrderModel(), GetParam().document);
    // The place is checked on its own, so cases that expect no proposals still tell Content from
    // Nothing.
    EXPECT_EQ(proposals.place, GetParam().place);
    EXPECT_EQ(Texts(proposals), QString::fromUtf8(GetParam().proposals));
}

// Each row holds a document with a caret, the place expected, and the proposals in order. After a
// book, the abstract item may repeat through book and music, or the Payment choice may start.
// After invoice, only the optional note and extra remain. priority's union gives hoch and niedrig
// from Level through LevelBase, adds the inline sofort, and gets nothing from xs:integer. The
// wildcard admits the global elements but not the abstract item. In InnerDeclarationHidesAPrefix,
// the inner xmlns:o rebinds o, so only p still names the order namespace.
const CaretCase kOrderCases[] = {
    // Elements: the content model followed through the children before the caret.
    {"EmptyDocumentGetsTheDocumentElements", "|", CaretPlace::Content, "order,book,music"},
    {"AfterTheFirstAngleBracket", "<|", CaretPlace::ElementName, "order,book,music"},
    {"NothingAfterTheDocumentElement", ORDER "</order>\n<|", CaretPlace::ElementName, ""},
    {"NothingAfterAnEmptyDocumentElement", "<order xmlns='urn:varerad:test:order' number='1'/>|", CaretPlace::Content, ""},
    {"SequenceStartsWithItsFirstElement", ORDER "|", CaretPlace::Content, "customer"},
    {"AbstractHeadGivesItsMembers", ORDER CUSTOMER "<|", CaretPlace::ElementName, "book,music"},
    {"RepeatedElementOrTheGroupsChoice", ORDER CUSTOMER "<book count='1'/>|", CaretPlace::Content, "book,music,invoice,card"},
    {"ChoiceTakenLeavesTheRest", ORDER CUSTOMER "<music count='1' medium='CD'/><invoice>x</invoice>|", CaretPlace::Content, "note,extra"},
    {"EndOfTheSequenceProposesNothing", ORDER CUSTOMER "<book count='1'/><card holder='h'>visa</card><note/><extra/>|",
     CaretPlace::Content, ""},
    {"ExtensionContinuesTheBaseSequence", ORDER "<customer segment='retail'>|", CaretPlace::Content, "name"},
    {"ExtensionAddsItsOwnElements", ORDER "<customer segment='retail'><name>N</name>|", CaretPlace::Content,
     "street,address,vatId"},
    {"AllGroupLeavesOutWhatIsThere", ORDER "<customer segment='retail'><name>N</name><address><zip>1</zip>|",
     CaretPlace::Content, "city"},
    {"WildcardGivesTheGlobalElementsItAdmits", ORDER CUSTOMER "<book count='1'/><invoice/><extra>|", CaretPlace::Content,
     "order,book,music"},
    {"TypedPartOfAName", ORDER "<cu|", CaretPlace::ElementName, "customer"},
    {"UndeclaredElementGetsTheDeclaredNames", ORDER "<unknown>|", CaretPlace::Content, "order,book,music"},
    {"PrefixAsTheDocumentUsesIt", "<o:order xmlns:o='urn:varerad:test:order' number='1'><o:customer segment='retail'>|",
     CaretPlace::Content, "o:name"},
    {"InnerDeclarationHidesAPrefix",
     "<p:order xmlns:p='urn:varerad:test:order' xmlns:o='urn:varerad:test:order' number='1'><p:customer xmlns:o='urn:x' segment='r'>|",
     CaretPlace::Content, "p:name"},
    // Attributes: those not yet present, required ones first, the base type's included.
    {"AttributesRequiredFirst", "<order xmlns='urn:varerad:test:order' |>", CaretPlace::AttributeName,
     "number*,currency,priority"},
    {"AttributesPresentAreLeftOut", "<order xmlns='urn:varerad:test:order' currency='EUR' | priority='hoch'>",
     CaretPlace::AttributeName, "number*"},
    {"AttributeBeingTypedStaysProposed", "<order xmlns='urn:varerad:test:order' num|ber='1'>", CaretPlace::AttributeName,
     "number*,currency,priority"},
    {"ExtensionAttributesWithTheBases", ORDER "<customer |", CaretPlace::AttributeName, "segment*,id"},
    {"MemberWithoutTypeTakesTheHeads", ORDER CUSTOMER "<book |/>", CaretPlace::AttributeName, "count*,gift"},
    {"MemberOfDerivedType", ORDER CUSTOMER "<music |/>", CaretPlace::AttributeName, "count*,medium*,gift"},
    {"AttributesOfAnElementAWildcardAdmits", ORDER CUSTOMER "<book count='1'/><invoice/><extra><book |", CaretPlace::AttributeName,
     "count*,gift"},
    // Values: attribute values and the content of simple-typed elements.
    {"AttributeEnumeration", "<order xmlns='urn:varerad:test:order' currency='|'>", CaretPlace::AttributeValue, "EUR,CHF"},
    {"UnquotedAttributeValue", "<order xmlns='urn:varerad:test:order' currency=E|>", CaretPlace::AttributeValue, "EUR,CHF"},
    {"BetweenEqualsAndQuote", "<order xmlns='urn:varerad:test:order' currency=| 'EUR'>", CaretPlace::Nothing, ""},
    {"UnionOfARestrictionChainAndAnInlineType", "<order xmlns='urn:varerad:test:order' priority=\"h|\">",
     CaretPlace::AttributeValue, "hoch,niedrig,sofort"},
    {"BooleanAttribute", ORDER CUSTOMER "<book gift='|' count='1'/>", CaretPlace::AttributeValue, "true,false"},
    {"SimpleContentEnumeration", ORDER CUSTOMER "<book count='1'/><card holder='h'>|", CaretPlace::Content, "visa,maestro"},
    {"SimpleContentAttributes", ORDER CUSTOMER "<book count='1'/><card |", CaretPlace::AttributeName, "holder*"},
    {"TextOfAStringElement", ORDER CUSTOMER "<book count='1'/><invoice>|", CaretPlace::Content, ""},
    // Places without proposals and text the scanner must read past.
    {"InsideAComment", ORDER "<!-- <customer> | -->", CaretPlace::Nothing, ""},
    {"InsideAnEndTag", ORDER "</ord|", CaretPlace::Nothing, ""},
    {"InsideACDataSection", ORDER "<![CDATA[ <customer> |", CaretPlace::Nothing, ""},
    {"InsideAProcessingInstruction", ORDER "<?target <customer> |?>", CaretPlace::Nothing, ""},
    {"InsideANamespaceDeclaration", "<order xmlns='urn:|'>", CaretPlace::Nothing, ""},
    {"MarkupInCommentsCDataAndInstructions",
     "<?xml version='1.0'?><!DOCTYPE order [<!ENTITY e '<x>'>]>" ORDER "<!-- <x> --><?pi <x>?>"
     "<customer segment='a>b'><name><![CDATA[<x>]]></name><street/></customer>|",
     CaretPlace::Content, "book,music"},
    {"UnmatchedEndTagIsPassedOver", ORDER "<customer segment='retail'><name>N</bogus></name>|", CaretPlace::Content,
     "street,address,vatId"},
    {"EndTagOfAnOuterElementClosesTheInnerOnes", ORDER "<customer segment='retail'><name>N<street></customer>|",
     CaretPlace::Content, "book,music"},
    {"StartTagCutShortByTheNextTag", ORDER "<customer segment='retail'><name>N</name><street <|", CaretPlace::ElementName,
     "address,vatId"},
    {"BrokenTextAfterTheCaret", ORDER "<customer segment='retail'><name>N</name>|<street <<</</ &&", CaretPlace::Content,
     "street,address,vatId"},
};

// Instances are named after their rows, so a failure shows the case name rather than an index.
INSTANTIATE_TEST_SUITE_P(ProposeFromSchema, OrderProposalTest, testing::ValuesIn(kOrderCases),
                         [](const testing::TestParamInfo<CaretCase> &info) { return info.param.name; });

TEST(ProposeFromSchema, HintsAreTheFirstLineOfTheGermanDocumentation)
{
    const SchemaProposals roots = ProposalsAt(OrderModel(), "<|");
    ASSERT_EQ(roots.proposals.size(), 3);
    // The German documentation begins with a line break and indentation, so the hint is its first
    // line with text, trimmed, and the English one is passed over.
    EXPECT_EQ(roots.proposals[0].hint, QStringLiteral("Eine Bestellung."));
    // book's documentation has no language attribute and still serves as its hint.
    EXPECT_EQ(roots.proposals[1].hint, QStringLiteral("Ein Buch."));
    // music has no annotation, so its hint is empty.
    EXPECT_EQ(roots.proposals[2].hint, QString());
    const SchemaProposals segments = ProposalsAt(OrderModel(), ORDER "<customer segment='|'");
    ASSERT_EQ(segments.proposals.size(), 2);
    // An enumeration value takes its own annotation as its hint.
    EXPECT_EQ(segments.proposals[0].hint, QStringLiteral("Einzelhandel"));
    EXPECT_EQ(segments.proposals[0].kind, SchemaProposal::Kind::Value);
}

TEST(ProposeFromSchema, NamesOutsideTheDeclaredNamespacesComeWithTheirDeclaration)
{
    const SchemaProposals roots = ProposalsAt(OrderModel(), "<|");
    ASSERT_FALSE(roots.proposals.isEmpty());
    EXPECT_EQ(roots.proposals[0].text, QStringLiteral("order"));
    // At the start of an empty document nothing binds the order namespace, so the proposal carries
    // a default namespace declaration for it.
    EXPECT_EQ(roots.proposals[0].namespaceDeclaration, QStringLiteral("xmlns=\"urn:varerad:test:order\""));
    // Bound as the default namespace: no declaration needed.
    const SchemaProposals children = ProposalsAt(OrderModel(), ORDER "<|");
    ASSERT_EQ(children.proposals.size(), 1);
    EXPECT_EQ(children.proposals[0].namespaceDeclaration, QString());
    // A default namespace of another vocabulary: the proposal brings its own.
    const SchemaProposals foreign = ProposalsAt(OrderModel(), "<html xmlns='http://www.w3.org/1999/xhtml'><o:order xmlns:o='urn:varerad:test:order'>|");
    ASSERT_EQ(foreign.proposals.size(), 1);
    // The document already binds o to the order namespace, so the proposal reuses that prefix.
    EXPECT_EQ(foreign.proposals[0].text, QStringLiteral("o:customer"));
}

constexpr char kQualifiedAttributeSchema[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:q="urn:varerad:test:q" targetNamespace="urn:varerad:test:q" attributeFormDefault="qualified">
  <xs:import namespace="http://www.w3.org/XML/1998/namespace" schemaLocation="http://www.w3.org/2001/xml.xsd"/>
  <xs:element name="root">
    <xs:complexType>
      <xs:attribute name="mode" type="xs:string"/>
      <xs:attribute ref="xml:lang"/>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

TEST(ProposeFromSchema, QualifiedAttributesGetAPrefix)
{
    const SchemaModelResult built = BuildSchemaModel(QByteArray(kQualifiedAttributeSchema), QString());
    ASSERT_TRUE(built.ok()) << Std(built.message);
    // The document binds the namespace only as its default: an attribute needs a prefix, so
    // the schema's own one comes with its declaration. xml: needs none.
    const SchemaProposals proposals = ProposalsAt(*built.model, "<root xmlns='urn:varerad:test:q' |");
    ASSERT_EQ(Texts(proposals), QStringLiteral("q:mode,xml:lang"));
    EXPECT_EQ(proposals.proposals[0].namespaceDeclaration, QStringLiteral("xmlns:q=\"urn:varerad:test:q\""));
    // The xml prefix is bound by XML itself and is never declared.
    EXPECT_EQ(proposals.proposals[1].namespaceDeclaration, QString());
    const SchemaProposals bound = ProposalsAt(*built.model, "<p:root xmlns:p='urn:varerad:test:q' |");
    // Once the document binds the namespace to p, that prefix is used and no declaration is added.
    EXPECT_EQ(Texts(bound), QStringLiteral("p:mode,xml:lang"));
    // The schema's prefix is taken for another namespace: a free one is made from it.
    const SchemaProposals taken = ProposalsAt(*built.model, "<root xmlns='urn:varerad:test:q' xmlns:q='urn:x' |");
    // q is bound to another namespace here, so the prefix becomes q1 and is declared for the
    // schema's namespace.
    ASSERT_EQ(Texts(taken), QStringLiteral("q1:mode,xml:lang"));
    EXPECT_EQ(taken.proposals[0].namespaceDeclaration, QStringLiteral("xmlns:q1=\"urn:varerad:test:q\""));
}

TEST(ProposeFromSchema, UnqualifiedLocalElementsInMixedContent)
{
    const SchemaModelResult built = BuildSchemaModel(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
        targetNamespace="urn:u" xmlns:u="urn:u">
      <xs:element name="text">
        <xs:complexType mixed="true">
          <xs:choice minOccurs="0" maxOccurs="unbounded"><xs:element name="em"/><xs:element ref="u:text"/></xs:choice>
        </xs:complexType>
      </xs:element>
    </xs:schema>)", QString());
    ASSERT_TRUE(built.ok()) << Std(built.message);
    // Text inside mixed content does not end the repeated choice. The local em is unqualified, the
    // XSD default without elementFormDefault, so it takes no prefix, while the global text takes
    // u.
    EXPECT_EQ(Texts(ProposalsAt(*built.model, "<u:text xmlns:u='urn:u'>Wort <em/> Wort |")), QStringLiteral("em,u:text"));
    // In the target namespace as the default one, the local element is in no namespace.
    const SchemaProposals proposals = ProposalsAt(*built.model, "<text xmlns='urn:u'>|");
    ASSERT_EQ(Texts(proposals), QStringLiteral("em,text"));
    // em is in no namespace, so under a default namespace it needs xmlns="" to undeclare it; text
    // is in urn:u, which is already the default.
    EXPECT_EQ(proposals.proposals[0].namespaceDeclaration, QStringLiteral("xmlns=\"\""));
    EXPECT_EQ(proposals.proposals[1].namespaceDeclaration, QString());
}

// Occurrence ranges are followed exactly up to three repetitions.
TEST(ProposeFromSchema, CountedOccurrences)
{
    const SchemaModelResult built = BuildSchemaModel(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
      <xs:element name="r">
        <xs:complexType>
          <xs:sequence>
            <xs:element name="a" maxOccurs="2"/>
            <xs:element name="b" minOccurs="2" maxOccurs="3"/>
            <xs:element name="c" minOccurs="0"/>
          </xs:sequence>
        </xs:complexType>
      </xs:element>
    </xs:schema>)", QString());
    ASSERT_TRUE(built.ok()) << Std(built.message);
    // a is 1 to 2, b is 2 to 3, c is 0 to 1. After one a, both a and b fit. After one b, only
    // another b fits, since b needs two. After two, a third b or c fits. After three, only c.
    // After c, nothing.
    const std::pair<const char *, const char *> rows[] = {
        {"<r>|", "a"}, {"<r><a/>|", "a,b"}, {"<r><a/><a/>|", "b"}, {"<r><a/><b/>|", "b"},
        {"<r><a/><b/><b/>|", "b,c"}, {"<r><a/><b/><b/><b/>|", "c"}, {"<r><a/><b/><b/><b/><c/>|", ""},
    };
    for (const auto &[document, expected] : rows)
        EXPECT_EQ(Texts(ProposalsAt(*built.model, document)), QString::fromUtf8(expected)) << document;
}

// --- the caret scanner -------------------------------------------------------------------

TEST(ReadCaretContext, OpenElementsAndChildrenBeforeTheCaret)
{
    const QByteArray text = "<a xmlns='urn:a' xmlns:b='urn:b'><b:x/><y><z></z></y><b:w>t</b:w>";
    // Only a is still open at the end. x, y and w are its closed children, while z, a grandchild,
    // is not counted.
    const CaretContext context = ReadCaretContext(text, text.size());
    EXPECT_EQ(context.place, CaretPlace::Content);
    ASSERT_EQ(context.openElements.size(), 1u);
    EXPECT_EQ(context.namespaceUri(context.openElements[0].namespaceSlot), QByteArrayView("urn:a"));
    ASSERT_EQ(context.childCount(), 3);
    EXPECT_EQ(context.child(0).localName, QByteArrayView("x"));
    // x's slot resolves to urn:b through the binding declared on a.
    EXPECT_EQ(context.namespaceUri(context.child(0).namespaceSlot), QByteArrayView("urn:b"));
    EXPECT_EQ(context.child(1).localName, QByteArrayView("y"));
    EXPECT_EQ(context.child(2).localName, QByteArrayView("w"));
}

TEST(ReadCaretContext, DeclarationsEndWithTheirElement)
{
    const QByteArray text = "<a><b xmlns='urn:b' xmlns:p='urn:p'/><c>";
    // b's declarations end with b, so c, opened after it, is in no namespace, no bindings remain,
    // and no prefix is found for urn:p.
    const CaretContext context = ReadCaretContext(text, text.size());
    ASSERT_EQ(context.openElements.size(), 2u);
    EXPECT_EQ(context.openElements[1].namespaceSlot, CaretContext::kNoNamespaceSlot);
    EXPECT_TRUE(context.bindings().empty());
    EXPECT_EQ(context.prefixFor("urn:p", false), std::nullopt);
}

TEST(ReadCaretContext, AttributesAfterTheCaretCountAsPresent)
{
    const QByteArray text = "<a x='1' y='2' z='3'>";
    // The caret sits at the start of y's name.
    const CaretContext context = ReadCaretContext(text, text.indexOf("y="));
    EXPECT_EQ(context.place, CaretPlace::AttributeName);
    // Attributes after the caret are recorded too, so z counts as present; nameAttribute indexes
    // y, the one being typed.
    ASSERT_EQ(context.tagAttributes.size(), 3u);
    EXPECT_EQ(context.nameAttribute, 1);
    EXPECT_EQ(context.tagAttributes[2].value, QByteArrayView("3"));
}

TEST(ReadCaretContext, NestingDeeperThanTheEngineReadsEndsInNothing)
{
    const QByteArray text = NestedDocument(12000).left(12000 * 3);
    // Beyond the depth the scanner reads, it gives Nothing instead of a partial context; 9,000
    // levels are still read in full below.
    EXPECT_EQ(ReadCaretContext(text, text.size()).place, CaretPlace::Nothing);
    const QByteArray allowed = NestedDocument(9000).left(9000 * 3);
    EXPECT_EQ(ReadCaretContext(allowed, allowed.size()).openElements.size(), 9000u);
}

// --- building the model: bad input ---------------------------------------------------------

TEST(BuildSchemaModel, SchemaThatDoesNotCompileGivesNoModelAndTheReason)
{
    const SchemaModelResult undefined = BuildSchemaModel(
        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>\n  <xs:element name='a' type='missing'/>\n</xs:schema>", QString());
    EXPECT_FALSE(undefined.ok());
    // The undefined type is named in the message, which also gives its line with the German line
    // label.
    EXPECT_THAT(Std(undefined.message), HasSubstr("missing"));
    EXPECT_THAT(Std(undefined.message), HasSubstr("Zeile: 2"));
    const SchemaModelResult broken = BuildSchemaModel("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>", QString());
    EXPECT_FALSE(broken.ok());
    // An unclosed schema root is a parse error, and the message is marked as coming from the XSD.
    EXPECT_THAT(Std(broken.message), StartsWith("XSD - ParserFehler:"));
    const SchemaModelResult other = BuildSchemaModel("<grammar xmlns='http://relaxng.org/ns/structure/1.0'/>", QString());
    EXPECT_FALSE(other.ok());
    // Well-formed XML whose root is not an XSD schema is refused with a fixed message.
    EXPECT_EQ(other.message, QStringLiteral("Das XSD ist kein XML-Schema."));
    const SchemaModelResult missing = BuildSchemaModelFromFile(QStringLiteral("/nonexistent/schema.xsd"));
    EXPECT_FALSE(missing.ok());
    // A file that cannot be read gives a message naming its path.
    EXPECT_THAT(Std(missing.message), HasSubstr("/nonexistent/schema.xsd"));
}

TEST(BuildSchemaModel, GroupThatContainsItselfIsRefusedWithoutHanging)
{
    // g contains itself directly and ag does the same. Building must end with an error naming the
    // circular reference instead of recursing without end.
    const SchemaModelResult built = BuildSchemaModel(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
        xmlns:s="urn:s" targetNamespace="urn:s">
      <xs:group name="g"><xs:sequence><xs:element name="x"/><xs:group ref="s:g"/></xs:sequence></xs:group>
      <xs:attributeGroup name="ag"><xs:attribute name="y"/><xs:attributeGroup ref="s:ag"/></xs:attributeGroup>
      <xs:element name="a"><xs:complexType><xs:group ref="s:g"/><xs:attributeGroup ref="s:ag"/></xs:complexType></xs:element>
    </xs:schema>)", QString());
    EXPECT_FALSE(built.ok());
    EXPECT_THAT(Std(built.message), HasSubstr("Circular reference"));
}

TEST(BuildSchemaModel, GroupRecursiveThroughItsElementsIsFollowedAtAnyDepth)
{
    // Here branch recurses only through the node element's own type, which is allowed, so each
    // nesting level is a new node element.
    const SchemaModelResult built = BuildSchemaModel(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
        xmlns:t="urn:t" targetNamespace="urn:t" elementFormDefault="qualified">
      <xs:group name="branch">
        <xs:sequence>
          <xs:element name="leaf" type="xs:string" minOccurs="0"/>
          <xs:element name="node" minOccurs="0" maxOccurs="unbounded">
            <xs:complexType><xs:group ref="t:branch"/><xs:attribute name="id" use="required"/></xs:complexType>
          </xs:element>
        </xs:sequence>
      </xs:group>
      <xs:element name="tree"><xs:complexType><xs:group ref="t:branch"/></xs:complexType></xs:element>
    </xs:schema>)", QString());
    ASSERT_TRUE(built.ok()) << Std(built.message);
    // Inside the second node, after leaf, only node can follow, since leaf occurs at most once and
    // comes first in the sequence.
    EXPECT_EQ(Texts(ProposalsAt(*built.model, "<tree xmlns='urn:t'><node id='1'><node id='2'><leaf/>|")), QStringLiteral("node"));
    // The required id of node is still proposed at the third level of nesting.
    EXPECT_EQ(Texts(ProposalsAt(*built.model, "<tree xmlns='urn:t'><node id='1'><node id='2'><node |")), QStringLiteral("id*"));
}

TEST(BuildSchemaModel, SchemaThatIncludesItselfIsRefusedWithoutHanging)
{
    TestFolder folder;
    const QString schema = folder.write(QStringLiteral("self.xsd"), R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
      <xs:include schemaLocation="self.xsd"/>
      <xs:element name="a"/>
    </xs:schema>)");
    // The schema includes its own file; building stops with a message that mentions this, instead
    // of looping.
    const SchemaModelResult built = BuildSchemaModelFromFile(schema);
    EXPECT_FALSE(built.ok());
    EXPECT_THAT(Std(built.message), HasSubstr("itself"));
}

TEST(BuildSchemaModel, SchemasThatIncludeEachOtherGiveBothHalves)
{
    TestFolder folder;
    const QString first = folder.write(QStringLiteral("first.xsd"), R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
        targetNamespace="urn:m" xmlns:m="urn:m">
      <xs:include schemaLocation="second.xsd"/>
      <xs:element name="a"><xs:complexType><xs:sequence><xs:element ref="m:b"/></xs:sequence></xs:complexType></xs:element>
    </xs:schema>)");
    folder.write(QStringLiteral("second.xsd"), R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
        targetNamespace="urn:m" xmlns:m="urn:m">
      <xs:include schemaLocation="first.xsd"/>
      <xs:element name="b"><xs:complexType><xs:attribute name="kind"><xs:simpleType>
        <xs:restriction base="xs:string"><xs:enumeration value="x"/></xs:restriction></xs:simpleType></xs:attribute>
      </xs:complexType></xs:element>
    </xs:schema>)");
    // first and second include each other. Both halves' declarations end up in one model: a refers
    // to b from the other file, and b's anonymous enumeration gives x.
    const SchemaModelResult built = BuildSchemaModelFromFile(first);
    ASSERT_TRUE(built.ok()) << Std(built.message);
    EXPECT_EQ(Texts(ProposalsAt(*built.model, "<a xmlns='urn:m'>|")), QStringLiteral("b"));
    EXPECT_EQ(Texts(ProposalsAt(*built.model, "<a xmlns='urn:m'><b kind='|'")), QStringLiteral("x"));
}

// A redefinition replaces the original everywhere, and its reference to its own name means the original.
TEST(BuildSchemaModel, RedefinitionExtendsTheOriginal)
{
    // The fixture is read from disk, and its includes resolve relative to its folder.
    const SchemaModelResult built = BuildSchemaModelFromFile(FixturePath(QStringLiteral("schemas/redefine.xsd")));
    ASSERT_TRUE(built.ok()) << Std(built.message);
    const QString attributes = Texts(ProposalsAt(*built.model, "<record xmlns='urn:varerad:test:library' |"));
    EXPECT_THAT(Std(attributes), HasSubstr("changedOn"));
    EXPECT_THAT(Std(attributes), HasSubstr("changedBy"));
    // Record content proposes only unknown.
    EXPECT_EQ(Texts(ProposalsAt(*built.model, "<record xmlns='urn:varerad:test:library'>|")), QStringLiteral("unknown"));
}

// Generated: a schema of about 5 MB, a thousand global elements with a long sequence each.
QByteArray LargeSchema()
{
    QByteArray schema = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:l='urn:l' targetNamespace='urn:l'"
                        " elementFormDefault='qualified'>\n";
    for (int element = 0; element < 1000; ++element) {
        schema += "<xs:element name='e" + QByteArray::number(element) + "'><xs:annotation><xs:documentation>Element "
            + QByteArray::number(element) + "</xs:documentation></xs:annotation><xs:complexType><xs:sequence>\n";
        // Each child line is about 58 bytes; 80 per element times 1,000 elements is about 4.6 MB,
        // above the 4 MiB asserted below.
        for (int child = 0; child < 80; ++child)
            schema += "  <xs:element name='c" + QByteArray::number(child) + "' type='xs:string' minOccurs='0'/>\n";
        // Each sequence ends with a reference to the next element, wrapping from e999 to e0, so
        // every global element is also used as a child.
        schema += "  <xs:element ref='l:e" + QByteArray::number((element + 1) % 1000) + "' minOccurs='0'/>\n"
                  "</xs:sequence><xs:attribute name='a' use='required'/></xs:complexType></xs:element>\n";
    }
    return schema + "</xs:schema>\n";
}

TEST(BuildSchemaModel, FiveMegabyteSchema)
{
    const QByteArray schema = LargeSchema();
    ASSERT_GT(schema.size(), 4 * 1024 * 1024);
    const SchemaModelResult built = BuildSchemaModel(schema, QString());
    ASSERT_TRUE(built.ok()) << Std(built.message);
    // All 1,000 global elements are possible document elements.
    EXPECT_EQ(built.model->documentElements().size(), 1000u);
    const SchemaProposals proposals = ProposalsAt(*built.model, "<e7 xmlns='urn:l' a=''><c77/>|");
    // After c77, the optional c78 and c79 remain, then the optional reference to e8.
    EXPECT_EQ(Texts(proposals), QStringLiteral("c78,c79,e8"));
    // The referenced element's documentation, Element 8, becomes the hint of the last proposal.
    EXPECT_EQ(proposals.proposals.last().hint, QStringLiteral("Element 8"));
}

// A content model too large to unfold is followed loosely: its declared names, not nothing.
TEST(BuildSchemaModel, ModelTooLargeToUnfoldProposesItsDeclaredNames)
{
    QByteArray nested = "<xs:element name='x' type='xs:string'/>";
    // Twelve nested sequences, each repeating up to three times, give a content model too large to
    // unfold exactly.
    for (int level = 0; level < 12; ++level)
        nested = "<xs:sequence minOccurs='0' maxOccurs='3'>" + nested + "<xs:element name='y" + QByteArray::number(level)
            + "' type='xs:string' minOccurs='0'/></xs:sequence>";
    const SchemaModelResult built = BuildSchemaModel("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
                                                     "<xs:element name='r'><xs:complexType>" + nested
                                                         + "</xs:complexType></xs:element></xs:schema>", QString());
    ASSERT_TRUE(built.ok()) << Std(built.message);
    EXPECT_FALSE(built.model->typeOf(built.model->documentElements().front()).automaton.isExact());
    // Followed loosely, the model proposes all 13 declared names, x and y0 to y11, whatever came
    // before the caret.
    EXPECT_EQ(ProposalsAt(*built.model, "<r><y11/><y3/>|").proposals.size(), 13);
}

// --- the schema a document names -----------------------------------------------------------

struct NamedSchemaCase
{
    const char *name;
    const char *document;
    const char *expectedFile; // in the test folder; empty when none is found
};

void PrintTo(const NamedSchemaCase &c, std::ostream *os) { *os << c.name; }

class DocumentSchemaTest : public testing::TestWithParam<NamedSchemaCase> {};

TEST_P(DocumentSchemaTest, FindsTheSchemaBesideTheDocument)
{
    TestFolder folder;
    folder.write(QStringLiteral("order.xsd"), kOrderSchema);
    folder.write(QStringLiteral("other.xsd"), kOrderSchema);
    folder.write(QStringLiteral("plain.xsd"), kOrderSchema);
    // The document is written beside the three schema files, so relative locations resolve against
    // its folder.
    const QString document = folder.write(QStringLiteral("doc.xml"), GetParam().document);
    QString schemaFile;
    QString message;
    const bool found = FindDocumentSchema(QByteArray(GetParam().document), document, schemaFile, message);
    const QString expected = *GetParam().expectedFile != '\0' ? folder.path(QString::fromUtf8(GetParam().expectedFile)) : QString();
    // Success, a non-empty schema path and an empty message go together; failure leaves the path
    // empty and gives a message.
    EXPECT_EQ(found, !expected.isEmpty());
    EXPECT_EQ(schemaFile, expected);
    EXPECT_EQ(message.isEmpty(), found);
}

// Binds xsi to the schema-instance namespace. PrefixNotForTheInstanceNamespace shows that the
// namespace counts, not the prefix name.
#define XSI "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "

// schemaLocation holds namespace and location pairs, and the pair for the element's namespace is
// tried first. A location that does not resolve is skipped, so other.xsd is taken after
// missing.xsd fails. The percent escape is decoded before the location is resolved. A remote
// address finds no file.
const NamedSchemaCase kNamedSchemaCases[] = {
    {"NoNamespaceLocation", "<?xml version='1.0'?><!-- c --><r " XSI "xsi:noNamespaceSchemaLocation='plain.xsd'/>", "plain.xsd"},
    {"PairOfTheElementsNamespaceFirst",
     "<o:order xmlns:o='urn:o' " XSI "xsi:schemaLocation='urn:x other.xsd\n  urn:o order.xsd'/>", "order.xsd"},
    {"UnresolvableLocationsAreSkipped", "<order xmlns='urn:o' " XSI "xsi:schemaLocation='urn:o missing.xsd urn:x other.xsd'/>",
     "other.xsd"},
    {"EscapedLocation", "<r " XSI "xsi:noNamespaceSchemaLocation='./pl%61in.xsd'/>", "plain.xsd"},
    {"PrefixNotForTheInstanceNamespace", "<r xmlns:xsi='urn:other' xsi:noNamespaceSchemaLocation='plain.xsd'/>", ""},
    {"RemoteAddressIsNeverFetched", "<r " XSI "xsi:noNamespaceSchemaLocation='http://example.org/plain.xsd'/>", ""},
    {"NoSchemaNamed", "<r/>", ""},
};

INSTANTIATE_TEST_SUITE_P(FindDocumentSchema, DocumentSchemaTest, testing::ValuesIn(kNamedSchemaCases),
                         [](const testing::TestParamInfo<NamedSchemaCase> &info) { return info.param.name; });

TEST(FindDocumentSchema, ThroughTheCatalog)
{
    // The test catalog maps the W3C address of the xml: namespace schema to a local copy.
    QString schemaFile;
    QString message;
    // With no document path, only the catalog can resolve the location.
    ASSERT_TRUE(FindDocumentSchema("<r " XSI "xsi:noNamespaceSchemaLocation='http://www.w3.org/2001/xml.xsd'/>", QString(),
                                   schemaFile, message)) << Std(message);
    EXPECT_EQ(schemaFile, FixturePath(QStringLiteral("catalog/xml-namespace.xsd")));
}

TEST(FindDocumentSchema, MessagesSayWhatIsMissing)
{
    QString schemaFile;
    QString message;
    EXPECT_FALSE(FindDocumentSchema("<r/>", QString(), schemaFile, message));
    // A document that names no schema gets a message listing both attributes it could use.
    EXPECT_EQ(message, QStringLiteral("Das Dokument nennt kein Schema (xsi:schemaLocation oder xsi:noNamespaceSchemaLocation)."));
    // An unsaved document has no folder to look beside.
    EXPECT_FALSE(FindDocumentSchema("<r " XSI "xsi:noNamespaceSchemaLocation='plain.xsd'/>", QString(), schemaFile, message));
    EXPECT_EQ(message, QStringLiteral("Das Schema \"plain.xsd\" ist weder neben dem Dokument noch im XML-Katalog zu finden."));
}

} // namespace
