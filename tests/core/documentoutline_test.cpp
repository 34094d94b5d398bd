/*
 * Tests the outline that OutlineXmlText builds from saved XML bytes: node labels, the parent and
 * child links of its flat node array, the line each node begins on, encodings, entity handling,
 * depth and expansion limits, and the one-line cleanup done by CleanNodeText. Render walks the
 * array from the top-level range through each node's firstChild and childCount, indenting two
 * blanks per level, so that most tests compare a single string. Outline parses text through
 * AsSaved and then renders it. Two parameterised suites list inputs with their expected output,
 * one for labels and one for text cleanup.
 */
#include "xmlengine/documentoutline.h"

#include "savedbytes.h"
#include "xmlengine/engineerror.h"
#include "xmlengine/textpreparation.h"
#include "xmlengine/xmldocument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>

#include <functional>

using testing::HasSubstr;
using testing::Not;

namespace {

// Converts to std::string so that gtest prints the text of mismatches.
std::string Std(const QString &text) { return text.toStdString(); }

// The outline as lines, two blanks deeper per level; with `lines`, each label is preceded by
// the node's line and a colon.
QString Render(const DocumentOutline &outline, bool lines = false)
{
    QStringList rendered;
    // Stored in a std::function rather than auto so that the lambda can call itself; each call
    // prints a range of indices and then recurses into every node's child range.
    const std::function<void(qint32, qint32, int)> renderRange = [&](qint32 first, qint32 count, int depth) {
        for (qint32 index = first; index < first + count; ++index) {
            const OutlineNode &node = outline.node(index);
            QString row = QString(depth * 2, u' ') + outline.label(index);
            if (lines)
                row = QString::number(node.line) + u':' + row;
            rendered << row;
            renderRange(node.firstChild, node.childCount, depth + 1);
        }
    };
    renderRange(0, outline.topLevelCount(), 0);
    return rendered.join(u'\n');
}

QString Outline(const QString &xml, bool lines = false)
{
    return Render(OutlineXmlText(AsSaved(xml)), lines);
}

// name becomes the test's name suffix through the lambda at the end of the suite, so each name
// must be unique and made of identifier characters.
struct OutlineCase
{
    const char *name;
    const char *xml;
    const char *expected;
};

class DocumentOutlineLabels : public testing::TestWithParam<OutlineCase>
{
};

TEST_P(DocumentOutlineLabels, ShowsTheNodesAsTheTreePaneDoes)
{
    EXPECT_EQ(Std(Outline(QString::fromUtf8(GetParam().xml))), GetParam().expected);
}

// The cases cover these points. A comment before the root is hidden and one after it is a
// top-level node. Empty values show as "(empty value)". Blank text is dropped unless
// xml:space="preserve" is in effect. Processing instructions are left out. Attributes and
// namespace declarations keep document order, even when a value holds "xmlns=" or ">". Entity
// content stands where it is referenced. For example, "\n  some\n      text\n" is trimmed, and its
// run of a newline and six blanks becomes two blanks, giving "some  text".
INSTANTIATE_TEST_SUITE_P(
    Documents, DocumentOutlineLabels,
    testing::Values(
        OutlineCase{"HeadCommentHiddenTailCommentShown",
                    "<?xml version=\"1.0\"?><!-- head --><r a=\"1\" b=\"\"><x>text</x><![CDATA[c]]></r><!-- tail -->",
                    "r a = 1 b = (empty value)\n  x\n    text\n  CDATA\n    c\ntail"},
        OutlineCase{"EmptyCDataSection", "<r><![CDATA[]]></r>", "r\n  CDATA\n    (empty value)"},
        OutlineCase{"IndentedTextOnOneLine", "<r>\n  some\n      text\n</r>", "r\n  some  text"},
        OutlineCase{"NamespaceDeclarationsAreAttributes",
                    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"a\"/></xs:schema>",
                    "xs:schema xmlns:xs = http://www.w3.org/2001/XMLSchema\n  xs:element name = a"},
        OutlineCase{"DefaultNamespaceAndItsUndeclaration",
                    "<r xmlns=\"urn:r\"><s xmlns=\"\" xml:lang=\"de\"/></r>",
                    "r xmlns = urn:r\n  s xmlns = (empty value) xml:lang = de"},
        OutlineCase{"DeclarationsAndAttributesInDocumentOrder",
                    "<r a=\"1\" xmlns=\"urn:r\" b=\"2\" xmlns:p=\"urn:p\" p:c=\"3\"><s q=\"4\" xmlns:z=\"urn:z\"/></r>",
                    "r a = 1 xmlns = urn:r b = 2 xmlns:p = urn:p p:c = 3\n  s q = 4 xmlns:z = urn:z"},
        OutlineCase{"DocumentOrderWhateverTheValuesAndBlanksHold",
                    "<r t='x xmlns=\"no\" > y'\n  xmlns:q\t=\t\"urn:q\" u = \"a=b\" xmlns=''/>",
                    "r t = x xmlns=\"no\" > y xmlns:q = urn:q u = a=b xmlns = (empty value)"},
        OutlineCase{"DocumentOrderInsideEntityContent",
                    "<!DOCTYPE r [<!ENTITY e \"<q a='1' xmlns:z='urn:z'/>\">]><r>&e;&e;</r>",
                    "r\n  q a = 1 xmlns:z = urn:z\n  q a = 1 xmlns:z = urn:z"},
        OutlineCase{"BlankTextLeftOutUnlessPreserved",
                    "<r><a> </a><b xml:space=\"preserve\"><c> </c></b><d xml:space=\"default\"> </d></r>",
                    "r\n  a\n  b xml:space = preserve\n    c\n      \n  d xml:space = default"},
        OutlineCase{"ProcessingInstructionsLeftOut", "<?pi before?><r><?pi x?><a/></r><?pi after?>", "r\n  a"},
        OutlineCase{"EntityContentStandsInPlace",
                    "<!DOCTYPE r [<!ENTITY e \"<q>ent</q> tail\"><!ENTITY z \"Z\">]><r v=\"x&z;y\">&e;<a/>&e;</r>",
                    "r v = xZy\n  q\n    ent\n  tail\n  a\n  q\n    ent\n  tail"},
        OutlineCase{"ReferencesReplacedInText", "<r>a &amp; b &#x3C; &#8364;</r>", "r\n  a & b < \u20AC"},
        OutlineCase{"AttributeWhitespaceNormalisedThenCleaned", "<r a=\"x\n\ty\" b=\"p     q\"/>",
                    "r a = x y b = p  q"},
        OutlineCase{"CommentTextCleaned", "<r><!--  one\r\n\ttwo  --></r>", "r\n  one two"},
        OutlineCase{"MixedContentInOrder", "<p>A <b>bold</b> word<br/>end</p>", "p\n  A\n  b\n    bold\n  word\n  br\n  end"}),
    [](const testing::TestParamInfo<OutlineCase> &info) { return std::string(info.param.name); });

// Top-level nodes come first, at indices 0 and 1 (r and the comment). Every child points back to
// its parent, and top-level nodes have parent -1. The seven nodes are r, t, a, b, x, y and z.
TEST(DocumentOutline, ChildrenFollowEachOtherUnderTheirParent)
{
    const DocumentOutline outline = OutlineXmlText(AsSaved(QStringLiteral("<r><a><x/><y/></a><b><z/></b></r><!--t-->")));
    ASSERT_EQ(outline.topLevelCount(), 2);
    for (qint32 index = 0; index < outline.size(); ++index) {
        const OutlineNode &node = outline.node(index);
        for (qint32 child = node.firstChild; child < node.firstChild + node.childCount; ++child)
            EXPECT_EQ(outline.node(child).parent, index) << Std(outline.label(child));
    }
    EXPECT_EQ(outline.node(0).parent, -1);
    EXPECT_EQ(outline.node(1).parent, -1);
    EXPECT_EQ(outline.size(), 7);
}

// Each node begins on the line of its "<", of its first non-blank character, or of the entity
// reference that brought it in, whatever the line ends.
TEST(DocumentOutline, NodesKnowTheLineTheyBeginOn)
{
    // The trailing numbers are the 1-based line numbers that the expected rows below refer to.
    const QStringList lines = {
        QStringLiteral("<?xml version=\"1.0\"?>"),      // 1
        QStringLiteral("<!DOCTYPE r ["),                // 2
        QStringLiteral("<!ENTITY e \"<q>in</q>\">"),    // 3
        QStringLiteral("]>"),                           // 4
        QStringLiteral("<r"),                           // 5
        QStringLiteral("  a=\"1\">"),                   // 6
        QStringLiteral("  <x>text"),                    // 7
        QStringLiteral("  more</x>"),                   // 8
        QStringLiteral("  <![CDATA[c"),                 // 9
        QStringLiteral("d]]>"),                         // 10
        QStringLiteral("  <!-- inner"),                 // 11
        QStringLiteral(" comment -->"),                 // 12
        QStringLiteral("  <y>&e;</y>"),                 // 13
        QStringLiteral("  <z/><z2"),                    // 14
        QStringLiteral("/>"),                           // 15
        QStringLiteral("  <w>"),                        // 16
        QString(),                                      // 17
        QStringLiteral("     late text</w>"),           // 18
        QStringLiteral("</r>"),                         // 19
        QStringLiteral("<!-- tail -->"),                // 20
    };
    const char *expected = "5:r a = 1\n7:  x\n7:    text more\n9:  CDATA\n9:    c d\n11:  inner comment\n"
                           "13:  y\n13:    q\n13:      in\n14:  z\n14:  z2\n16:  w\n18:    late text\n20:tail";
    // LF, CRLF and a lone CR must each count as one line end and give identical numbers.
    for (const QString &lineEnd : {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")}) {
        EXPECT_EQ(Std(Outline(lines.join(lineEnd), true)), expected) << "line end " << Std(lineEnd.toHtmlEscaped());
        // A file keeps its line ends: the bytes as saved may have them all.
        const QString text = lines.join(lineEnd);
        // The same text is also passed as raw UTF-8 and as a UTF-16 image, so lines are counted
        // correctly on the saved bytes in both encodings.
        for (const QByteArray &bytes : {text.toUtf8(), ToUtf16Image(text)})
            EXPECT_EQ(Std(Render(OutlineXmlText(bytes), true)), expected) << "line end " << Std(lineEnd.toHtmlEscaped());
    }
}

TEST(DocumentOutline, LinesStayRightFarIntoALargeDocument)
{
    QString xml = QStringLiteral("<r>\n");
    for (int line = 2; line <= 70001; ++line)
        xml += QStringLiteral("<a/>\n");
    xml += QStringLiteral("<b\n c=\"1\"><!-- k --></b>\n<![CDATA[x]]>text\n</r>");
    const DocumentOutline outline = OutlineXmlText(AsSaved(xml));
    const OutlineNode &root = outline.node(0);
    ASSERT_EQ(root.childCount, 70003);
    const qint32 b = root.firstChild + 70000;
    EXPECT_EQ(Std(outline.label(b)), "b c = 1");
    EXPECT_EQ(outline.node(b).line, 70002);
    EXPECT_EQ(outline.node(outline.node(b).firstChild).line, 70003);
    EXPECT_EQ(outline.node(b + 1).line, 70004);
    EXPECT_EQ(outline.node(b + 2).line, 70004);
    EXPECT_EQ(outline.node(root.firstChild + 69999).line, 70001);
}

TEST(DocumentOutline, TextOutsideTheDeclaredEncodingKeepsItsCharacters)
{
    // ł has no ISO-8859-1 code, yet it must appear in the outline unchanged, like ä and ©.
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\u00E4\u00A9\">\u0142\u00DF</r>");
    EXPECT_EQ(Std(Outline(xml)), "r a = \u00E4\u00A9\n  \u0142\u00DF");
}

TEST(DocumentOutline, ExternalEntitiesAreNeitherReadNorShown)
{
    // Neither the local file nor the URL may be read; both references vanish, leaving only a.
    const QString xml = QStringLiteral("<!DOCTYPE r [<!ENTITY x SYSTEM \"/etc/passwd\"><!ENTITY u SYSTEM "
                                       "\"http://127.0.0.1:9/x.xml\">]><r>&x;&u;<a/></r>");
    const QString rendered = Outline(xml);
    EXPECT_EQ(Std(rendered), "r\n  a");
}

TEST(DocumentOutline, DeepNestingNeedsNoDeepStack)
{
    // 10000 nested elements give one node each, and each node's parent is the index before it; the
    // outline must be built without a call stack as deep as the document.
    QString xml;
    for (int level = 0; level < 10000; ++level)
        xml += QStringLiteral("<e>");
    for (int level = 0; level < 10000; ++level)
        xml += QStringLiteral("</e>");
    const DocumentOutline outline = OutlineXmlText(AsSaved(xml));
    ASSERT_EQ(outline.size(), 10000);
    EXPECT_EQ(outline.node(9999).parent, 9998);
}

TEST(DocumentOutline, TooDeepOrBrokenTextIsALoadError)
{
    // Three inputs must each throw EDOMParseError with a message beginning "ParserFehler:": 100000
    // levels, a mismatched end tag, and a declaration with no root.
    QString deep;
    for (int level = 0; level < 100000; ++level)
        deep += QStringLiteral("<e>");
    for (const QString &xml : {deep, QStringLiteral("<r><a></r>"), QStringLiteral("<?xml version=\"1.0\"?>")}) {
        try {
            OutlineXmlText(AsSaved(xml));
            ADD_FAILURE() << "no error for " << Std(xml.left(40));
        } catch (const EDOMParseError &error) {
            EXPECT_THAT(Std(error.message()), testing::StartsWith("ParserFehler:"));
        }
    }
}

// A small document whose entities would expand to a huge outline ends with a message instead
// of filling the memory.
TEST(DocumentOutline, EntityExpansionHasALimit)
{
    // A 20 KiB entity referenced 1000 times would expand to 20 × 1024 × 1000 = 20,480,000
    // characters. It must instead raise an EngineError whose message mentions "Entit", and do so
    // within 10 seconds.
    const QString block = QString(20 * 1024, u'x');
    QString xml = QStringLiteral("<!DOCTYPE r [<!ENTITY b \"%1\">]><r>").arg(block);
    for (int reference = 0; reference < 1000; ++reference)
        xml += QStringLiteral("<a>&b;</a>");
    xml += QStringLiteral("</r>");
    QElapsedTimer timer;
    timer.start();
    try {
        OutlineXmlText(AsSaved(xml));
        ADD_FAILURE() << "the expansion went through";
    } catch (const EngineError &error) {
        EXPECT_THAT(Std(error.message()), HasSubstr("Entit"));
    }
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST(DocumentOutline, SingleNodeCarriesItsLabelUnchanged)
{
    // singleNode keeps its label verbatim: the double blank and CRLF survive, unlike in parsed
    // text, and the node is one top-level node with no children.
    const DocumentOutline outline = DocumentOutline::singleNode(QStringLiteral("ParserFehler:  a\r\nb"));
    ASSERT_EQ(outline.size(), 1);
    EXPECT_EQ(outline.topLevelCount(), 1);
    EXPECT_EQ(outline.node(0).childCount, 0);
    EXPECT_EQ(Std(outline.label(0)), "ParserFehler:  a\r\nb");
}

struct CleanCase
{
    // char16_t literals hold control and non-ASCII characters exactly as they are given.
    const char16_t *text;
    const char16_t *expected;
};

class CleanNodeTextCases : public testing::TestWithParam<CleanCase>
{
};

TEST_P(CleanNodeTextCases, GivesOneLine)
{
    const QString text = QString::fromUtf16(GetParam().text);
    EXPECT_EQ(Std(CleanNodeText(text)), Std(QString::fromUtf16(GetParam().expected))) << Std(text.toHtmlEscaped());
}

// Empty text stays empty and the ends are trimmed. CR, LF and tab count as blanks. A run of blanks
// collapses to one or two spaces by its length: two to four blanks give one space, five give two,
// six give one, and seven give two. U+0001 is dropped at the ends but kept inside, and letters
// outside ASCII pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, CleanNodeTextCases,
    testing::Values(CleanCase{u"", u""}, CleanCase{u"a", u"a"}, CleanCase{u"  a \t", u"a"},
                    CleanCase{u"a\r\nb", u"a b"}, CleanCase{u"a\tb", u"a b"}, CleanCase{u"a  b", u"a b"},
                    CleanCase{u"a   b", u"a b"}, CleanCase{u"a    b", u"a b"}, CleanCase{u"a     b", u"a  b"},
                    CleanCase{u"a      b", u"a b"}, CleanCase{u"a       b", u"a  b"},
                    CleanCase{u"a\r\n\t\t\tb", u"a  b"}, CleanCase{u"a\rb\nc", u"a b c"},
                    CleanCase{u"\u0001a\u0001b\u0001", u"a\u0001b"}, CleanCase{u"\u00E4  \u20AC", u"\u00E4 \u20AC"}));

} // namespace
