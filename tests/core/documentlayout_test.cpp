/*
 * Tests the layout of XML text in two steps. NormalizeXmlText rewrites only line breaks and blank
 * lines, and FormatXmlDocument then indents element-only content. Data is checked by comparing
 * xmllint's canonical form of input and output, reduced by DataOf to events without layout
 * whitespace; every formatted text must also survive a second Format unchanged. FormatXmlDocument
 * must give the same outcome as FormatXmlDocumentThroughTree, whether text, refusal, message or
 * thrown EngineError. That agreement is checked on table rows, broken bytes, the project's own
 * documents, 3000 generated documents and deep nesting. FormatWhileParsing's return value is
 * checked separately, where a row or test expects it.
 */
#include "xmlengine/documentlayout.h"
#include "xmlengine/engineerror.h"
#include "xmlengine/streamingformat.h"
#include "savedbytes.h"
#include "testfiles.h"
#include "xmlengine/textnormalization.h"
#include "xmlengine/textpreparation.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QXmlStreamReader>

#include <functional>
#include <iterator>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::StartsWith;

namespace {

// Converts to std::string so that gtest prints mismatched texts readably.
std::string Std(const QString &text) { return text.toStdString(); }

// --- NormalizeXmlText -------------------------------------------------------------------

struct NormalizeCase
{
    const char *name;
    const char16_t *text;
    const char16_t *normalized;
};

// Normalising puts tags that meet, or stand one blank apart, on separate lines. It drops
// whitespace-only lines, trims the whole text and writes every line break as CRLF. Comments,
// CDATA, instructions, attribute values and the internal subset are kept whole even when they hold
// '<' or '>'. Mixed content and xml:space="preserve" are left as written, and broken documents are
// normalised too.
const NormalizeCase kNormalizeCases[] = {
    {"tags meeting or one blank apart get lines of their own",
     u"<a> <b/><c>x</c></a>", u"<a>\r\n<b/>\r\n<c>x</c>\r\n</a>"},
    {"whitespace-only lines go, the rest of each line stays",
     u"<a>  \n\n \t \n   <b/>\n</a>\n\n", u"<a>  \r\n   <b/>\r\n</a>"},
    {"two blanks or a tab between tags stay", u"<a>  <b/>\t<c/></a>", u"<a>  <b/>\t<c/></a>"},
    {"the declaration and the root are parted", u"<?xml version=\"1.0\"?><r/>", u"<?xml version=\"1.0\"?>\r\n<r/>"},
    {"the whole text is trimmed", u"\r\n  \r\n<r/>  \r\n ", u"<r/>"},
    {"empty text stays empty", u"", u""},
    {"blank text becomes empty", u" \r\n\t\r\n", u""},
    {"comments stay as written", u"<r><!-- a> <b --><!--c><d--></r>", u"<r>\r\n<!-- a> <b -->\r\n<!--c><d-->\r\n</r>"},
    {"CDATA is data", u"<r><![CDATA[x> <y><z]]></r>", u"<r><![CDATA[x> <y><z]]></r>"},
    {"processing instructions stay as written", u"<r><?pi a> <b?></r>", u"<r>\r\n<?pi a> <b?>\r\n</r>"},
    {"attribute values stay as written", u"<r a=\"x> <y\" b='p><q'><s/></r>", u"<r a=\"x> <y\" b='p><q'>\r\n<s/>\r\n</r>"},
    {"a blank between inline elements is a word space", u"<p><b>a</b> <i>b</i></p>", u"<p><b>a</b> <i>b</i></p>"},
    {"mixed content stays whole, inside too", u"<p>x<b><c/><d/></b></p>", u"<p>x<b><c/><d/></b></p>"},
    {"xml:space preserve keeps everything inside", u"<r><s xml:space=\"preserve\"><a/> <b/><c/></s></r>",
     u"<r>\r\n<s xml:space=\"preserve\"><a/> <b/><c/></s>\r\n</r>"},
    {"an element of blanks on one line keeps them", u"<r><a> </a><b>\n\n</b></r>", u"<r>\r\n<a> </a>\r\n<b>\r\n</b>\r\n</r>"},
    {"entity references are data", u"<r><a/>&e;<b/></r>", u"<r><a/>&e;<b/></r>"},
    {"blank lines inside text and comments stay",
     u"<r>\n<p>one\n\ntwo</p>\n<!--\n\n-->\n</r>", u"<r>\r\n<p>one\r\n\r\ntwo</p>\r\n<!--\r\n\r\n-->\r\n</r>"},
    {"the internal subset is one piece of markup, its mixed elements kept",
     u"<!DOCTYPE r [<!ELEMENT r (p)*><!ELEMENT p (#PCDATA|b)*><!ENTITY e \"<b/><b/>\">]><r><p><b/><b/></p></r>",
     u"<!DOCTYPE r [<!ELEMENT r (p)*><!ELEMENT p (#PCDATA|b)*><!ENTITY e \"<b/><b/>\">]>\r\n<r>\r\n<p><b/><b/></p>\r\n</r>"},
    {"broken documents are normalised all the same", u"<r><a></b><c/>", u"<r>\r\n<a>\r\n</b>\r\n<c/>"},
};

class NormalizeXmlTextTest : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeXmlTextTest, RewritesOnlyLayout)
{
    const NormalizeCase &c = GetParam();
    EXPECT_EQ(Std(NormalizeXmlText(QString::fromUtf16(c.text))), Std(QString::fromUtf16(c.normalized)));
}

INSTANTIATE_TEST_SUITE_P(Cases, NormalizeXmlTextTest, testing::ValuesIn(kNormalizeCases),
                         [](const testing::TestParamInfo<NormalizeCase> &info) { return "case" + std::to_string(info.index); });

// The template's empty middle line is dropped, leaving three lines. Filling that line with one
// element gives four.
TEST(NormalizeXmlText, SchemaTemplateHasThreeLinesAndOneMoreDeclarationFour)
{
    const QString schemaTemplate = QStringLiteral(
        "<?xml version=\"1.0\"?>\r\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\r\n\r\n</xs:schema>");
    EXPECT_EQ(NormalizeXmlText(schemaTemplate).split(QStringLiteral("\r\n")).size(), 3);
    QString withElement = schemaTemplate;
    withElement.replace(QStringLiteral(">\r\n\r\n<"), QStringLiteral(">\r\n<xs:element name=\"a\"/>\r\n<"));
    EXPECT_EQ(NormalizeXmlText(withElement).split(QStringLiteral("\r\n")).size(), 4);
}

// --- FormatXmlDocument: the layout and the data ----------------------------------------

QString Formatted(const QString &text)
{
    QString formatted;
    QString message;
    // Normalises first, saves with AsSaved and then formats. A refusal fails the test with
    // Format's message, and the empty result is returned.
    const bool ok = FormatXmlDocument(AsSaved(NormalizeXmlText(text)), formatted, message);
    EXPECT_TRUE(ok) << Std(message);
    return formatted;
}

// The canonical form as xmllint writes it.
QByteArray Canonical(const TestFolder &folder, const QString &name, const QString &text)
{
    QProcess xmllint;
    // xmllint --c14n reads the file written into the test folder and prints its canonical form.
    // Two texts with the same data therefore print alike, whatever their quoting or references.
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--c14n"), folder.write(name, AsSaved(text))});
    // Waits ten seconds at most. A hang or a nonzero exit fails the test, but whatever output was
    // read is still returned.
    EXPECT_TRUE(xmllint.waitForFinished(10000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    return xmllint.readAllStandardOutput();
}

// A canonical document as a list of events, with the whitespace-only text of elements that
// hold no other text left out: what Format may change and nothing else.
QStringList DataOf(const QByteArray &canonical)
{
    QXmlStreamReader reader(canonical);
    // Kept per open element: its whitespace-only texts, whether it held any other text, and the
    // index of the first event after its start tag.
    struct Open { QStringList whiteSpace; bool hasText = false; qsizetype startIndex; };
    QList<Open> open;
    QStringList events;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            QString event = u'<' + reader.qualifiedName().toString();
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                event += u' ' + attribute.qualifiedName().toString() + u'=' + attribute.value().toString();
            for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations())
                event += QStringLiteral(" xmlns:") + ns.prefix().toString() + u'=' + ns.namespaceUri().toString();
            events << event;
            open.append({{}, false, events.size()});
            break;
        }
        case QXmlStreamReader::Characters:
            // Whitespace is still recorded as an event, because whether it is layout is known only
            // at the element's end.
            if (!open.isEmpty() && reader.isWhitespace())
                open.last().whiteSpace << reader.text().toString();
            else if (!open.isEmpty())
                open.last().hasText = true;
            events << u'"' + reader.text().toString() + u'"';
            break;
        case QXmlStreamReader::EndElement: {
            const Open element = open.takeLast();
            // If the element held no other text, every blank text event from its start onward is
            // removed, nested elements' events included. For example, <r> <a>1</a> </r> leaves <r,
            // <a, "1", </>, </>.
            if (!element.hasText) // element-only content: its blanks are layout
                for (qsizetype i = events.size() - 1; i >= element.startIndex; --i)
                    if (events[i].startsWith(u'"') && IsXmlBlankText(QStringView(events[i]).sliced(1, events[i].size() - 2)))
                        events.removeAt(i);
            events << QStringLiteral("</>");
            break;
        }
        // Comments and instructions become events with their full text, so any change to their
        // characters shows up in the comparison.
        case QXmlStreamReader::Comment: events << QStringLiteral("<!--") + reader.text().toString(); break;
        case QXmlStreamReader::ProcessingInstruction:
            events << QStringLiteral("<?") + reader.processingInstructionTarget().toString() + u' '
                          + reader.processingInstructionData().toString();
            break;
        default: break;
        }
    }
    // A parse error in the canonical output fails the test, and the events read before it are
    // still returned.
    EXPECT_FALSE(reader.hasError()) << Std(reader.errorString());
    return events;
}

struct FormatCase
{
    const char *name;
    const char16_t *text;
    const char16_t *formatted; // nullptr: only the data is compared
};

// Rows without expected text check only data and stability. The others also fix the layout: two
// blanks per level, CRLF, and mixed content and xml:space="preserve" left as written. Under an
// html root in the XHTML namespace, empty XHTML elements other than the void ones get an end tag,
// while SVG elements and other roots keep the short form.
const FormatCase kFormatCases[] = {
    {"element-only content is laid out", u"<r><a>1</a><b><c/></b></r>",
     u"<r>\r\n  <a>1</a>\r\n  <b>\r\n    <c/>\r\n  </b>\r\n</r>"},
    {"the declaration stays as written", u"<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\n<r><a/></r>",
     u"<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\r\n<r>\r\n  <a/>\r\n</r>"},
    {"old indentation is replaced", u"<r>\n\t\t<a/>\n\n\t<b/>\n</r>", u"<r>\r\n  <a/>\r\n  <b/>\r\n</r>"},
    {"comments keep their markup characters", u"<r><!-- a> <b --><!--c><d--><x/></r>", nullptr},
    {"CDATA keeps its blanks", u"<r><![CDATA[x> <y><z]]><a/></r>", u"<r><![CDATA[x> <y><z]]><a/></r>"},
    {"processing instructions keep their data", u"<r><?pi a> <b?><x/></r>", nullptr},
    {"attribute values keep their markup characters", u"<r a=\"x> &lt;y\"><s b=\"p>&lt;q\"/></r>", nullptr},
    {"the word space between inline elements stays", u"<p><b>a</b> <i>b</i></p>", u"<p><b>a</b> <i>b</i></p>"},
    {"mixed content stays whole", u"<r><p>Hello <b>a</b><i>b</i>\n  <q><x/><y/></q> end</p></r>",
     u"<r>\r\n  <p>Hello <b>a</b><i>b</i>\r\n  <q><x/><y/></q> end</p>\r\n</r>"},
    {"xml:space preserve gets nothing added", u"<r><s xml:space=\"preserve\"><a/><b/></s></r>",
     u"<r>\r\n  <s xml:space=\"preserve\"><a/><b/></s>\r\n</r>"},
    {"entity references stay", u"<!DOCTYPE r [<!ENTITY e \"one <b>two</b>\">]><r><a/>&e;<c/></r>", nullptr},
    {"a declared mixed element keeps its children unindented",
     u"<!DOCTYPE r [<!ELEMENT r (p)*><!ELEMENT p (#PCDATA|b)*><!ELEMENT b EMPTY>]><r><p><b/><b/></p></r>", nullptr},
    {"character references and non-ASCII text survive the declared encoding",
     u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><a>\u00E4\u00DF&#x20AC;&#x142;</a><b/></r>", nullptr},
    // Saved as UTF-8, as parsers read a document without a declaration: references become characters.
    {"a document without a declaration keeps its characters", u"<r><a>&#228;&#x1F600;\u03A9</a><!--\u03A9--><b/></r>",
     u"<r>\r\n  <a>\u00E4\U0001F600\u03A9</a>\r\n  <!--\u03A9-->\r\n  <b/>\r\n</r>"},
    {"UTF-16 documents", u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r><a>\u0142</a></r>", nullptr},
    {"an element of blanks on one line keeps them", u"<r><a>  </a><b>\n</b></r>", u"<r>\r\n  <a>  </a>\r\n  <b/>\r\n</r>"},
    {"top-level comments and instructions", u"<?xml version=\"1.0\"?><!--c--><?p d?><r/><!--e-->", nullptr},
    {"namespaces", u"<a:r xmlns:a=\"urn:a\" xmlns=\"urn:d\"><x a:y=\"1\"/></a:r>", nullptr},
    {"an XHTML document gets no meta element, lang or id added",
     u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
     u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"de\"><head><title>t</title></head>"
     u"<body><p><a name=\"x\">a</a></p></body></html>",
     u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
     u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"de\">\r\n  <head>\r\n    <title>t</title>\r\n  </head>\r\n"
     u"  <body>\r\n    <p>\r\n      <a name=\"x\">a</a>\r\n    </p>\r\n  </body>\r\n</html>"},
    {"XHTML elements without content get an end tag, void ones stay short",
     u"<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title/><meta charset=\"UTF-8\"/><script src=\"s.js\">\n</script>"
     u"</head><body><div id=\"a\"/><p>x<br/>y<img src=\"i.png\"></img></p><hr/><td/>"
     u"<svg xmlns=\"http://www.w3.org/2000/svg\"><circle r=\"1\"/><foreignObject><div xmlns=\"http://www.w3.org/1999/xhtml\"/>"
     u"</foreignObject></svg></body></html>",
     u"<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n  <head>\r\n    <title></title>\r\n    <meta charset=\"UTF-8\"/>\r\n"
     u"    <script src=\"s.js\"></script>\r\n  </head>\r\n  <body>\r\n    <div id=\"a\"></div>\r\n"
     u"    <p>x<br/>y<img src=\"i.png\"/></p>\r\n    <hr/>\r\n    <td></td>\r\n"
     u"    <svg xmlns=\"http://www.w3.org/2000/svg\">\r\n      <circle r=\"1\"/>\r\n      <foreignObject>\r\n"
     u"        <div xmlns=\"http://www.w3.org/1999/xhtml\"></div>\r\n      </foreignObject>\r\n    </svg>\r\n  </body>\r\n</html>"},
    {"documents of other roots keep the short form", u"<r xmlns=\"http://www.w3.org/1999/xhtml\"><div/></r>",
     u"<r xmlns=\"http://www.w3.org/1999/xhtml\">\r\n  <div/>\r\n</r>"},
    {"an html root outside the XHTML namespace keeps the short form", u"<html><body><div/></body></html>",
     u"<html>\r\n  <body>\r\n    <div/>\r\n  </body>\r\n</html>"},
};

class FormatXmlDocumentTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatXmlDocumentTest, ChangesNoDataAndIsStable)
{
    const FormatCase &c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    // Each row makes three checks: the exact text where the row gives one, equal canonical data
    // for input and output, and a second Format that changes nothing.
    const QString formatted = Formatted(text);
    if (c.formatted != nullptr) {
        EXPECT_EQ(Std(formatted), Std(QString::fromUtf16(c.formatted)));
    }
    TestFolder folder;
    // The input goes to xmllint as typed, not normalised, so normalising must keep the data as
    // well.
    EXPECT_EQ(DataOf(Canonical(folder, QStringLiteral("in.xml"), text)),
              DataOf(Canonical(folder, QStringLiteral("out.xml"), formatted)));
    EXPECT_EQ(Std(Formatted(formatted)), Std(formatted)) << "formatting twice changes the text";
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatXmlDocumentTest, testing::ValuesIn(kFormatCases),
                         [](const testing::TestParamInfo<FormatCase> &info) { return "case" + std::to_string(info.index); });

TEST(FormatXmlDocument, RefusesWithTheMessagesOfTheCheck)
{
    // Pre-filled so the last check can show that no refusal touches the output text.
    QString formatted = QStringLiteral("untouched");
    QString message;
    EXPECT_FALSE(FormatXmlDocument(AsSaved(QString()), formatted, message));
    EXPECT_EQ(message, QStringLiteral("Ein leeres XML bedarf keiner Validierung."));
    // A mismatched end tag gives the parser's report: the offending line, then its line number,
    // position and file position.
    EXPECT_FALSE(FormatXmlDocument(AsSaved(QStringLiteral("<r>\r\n<a></b>\r\n</r>")), formatted, message));
    EXPECT_THAT(Std(message), StartsWith("ParserFehler:\r\n<a></b> "));
    EXPECT_THAT(Std(message), testing::EndsWith("Zeile:2, Position:8, FilePos:13"));
    // A document that breaks its own DTD, here a root declared EMPTY that has a child, is refused
    // with a parser error as well.
    EXPECT_FALSE(FormatXmlDocument(AsSaved(QStringLiteral("<!DOCTYPE r [<!ELEMENT r EMPTY>]><r><a/></r>")), formatted, message));
    EXPECT_THAT(Std(message), StartsWith("ParserFehler:"));
    EXPECT_EQ(formatted, QStringLiteral("untouched"));
}

TEST(FormatXmlDocument, DeepAndBombDocumentsEndWithAnError)
{
    QString formatted;
    QString message;
    // 100000 levels of nesting must end in a refusal with a parser error.
    EXPECT_FALSE(FormatXmlDocument(AsSaved(QString::fromLatin1(NestedDocument(100000))), formatted, message));
    EXPECT_THAT(Std(message), StartsWith("ParserFehler:"));
    // Each of the 29 entities holds ten references to the one before. &x29; would therefore expand
    // to 2 × 10^29 characters, and Format must refuse with a message instead.
    QString bomb = QStringLiteral("<!DOCTYPE a [<!ENTITY x0 \"ha\">");
    for (int i = 1; i < 30; ++i)
        bomb += QStringLiteral("<!ENTITY x%1 \"&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;\">").arg(i).arg(i - 1);
    bomb += QStringLiteral("]><a>&x29;</a>");
    EXPECT_FALSE(FormatXmlDocument(AsSaved(bomb), formatted, message));
    EXPECT_FALSE(message.isEmpty());
}

// --- The two roads of the layout -------------------------------------------------------

struct RoadCase
{
    const char *name;
    const char16_t *text;
    bool laidOutWhileParsing; // false: the tree road must take over
};

void PrintTo(const RoadCase &c, std::ostream *os) { *os << c.name; }

// What a road gives: its verdict, text and message, or the engine failure it throws.
std::string Outcome(const std::function<bool(QString &, QString &)> &road)
{
    QString formatted;
    QString message;
    try {
        const bool ok = road(formatted, message);
        // Verdict, text and message are joined into one string, so a single EXPECT_EQ compares
        // every part and prints both roads' whole outcome.
        return (ok ? "laid out: " : "refused: ") + Std(formatted) + " | " + Std(message);
    } catch (const EngineError &error) {
        // An EngineError also counts as an outcome, so both roads must throw with the same
        // message.
        return "engine failure: " + Std(error.message());
    }
}

// Format gives what the tree road gives: text, refusal, message or engine failure alike.
void ExpectTheTreeRoadsResult(const QByteArray &bytes)
{
    // The lambdas adapt each road to Outcome's signature over the same bytes.
    EXPECT_EQ(Outcome([&](QString &formatted, QString &message) { return FormatXmlDocument(bytes, formatted, message); }),
              Outcome([&](QString &formatted, QString &message) {
                  return FormatXmlDocumentThroughTree(bytes, formatted, message);
              }));
}

class LayoutRoadsTest : public testing::TestWithParam<RoadCase> {};

TEST_P(LayoutRoadsTest, AgreeWithTheTreeRoad)
{
    const QString text = QString::fromUtf16(GetParam().text);
    QString unused;
    // The row states whether FormatWhileParsing lays the text out itself. A DOCTYPE, an undeclared
    // entity or prefix, a namespace name with '&' or '<', or a broken document each make it return
    // false. Its output text is not checked here.
    EXPECT_EQ(FormatWhileParsing(AsSaved(text), QString(), unused), GetParam().laidOutWhileParsing);
    // Agreement is checked on the text as typed and again as normalised.
    ExpectTheTreeRoadsResult(AsSaved(text));
    ExpectTheTreeRoadsResult(AsSaved(NormalizeXmlText(text)));
}

// The true rows probe what the parsing road must handle on its own. These include blank runs
// beside text, blanks written as references, runs longer than usual, content that turns out to be
// data after being laid out, xml:space, escapes, line breaks, umlauts and XHTML.
const RoadCase kRoadCases[] = {
    {"Nested", u"<?xml version=\"1.0\"?><a><b><c/></b><d>t</d></a>", true},
    {"MarkAndUtf16Declaration", u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?><a><b>\u0142</b></a>", true},
    {"Latin1Declaration", u"<?xml version=\"1.0\" encoding='ISO-8859-1' standalone=\"yes\" ?>\r\n<a><b>\u00E4\u20AC</b></a>", true},
    {"MixedContent", u"<p>one <b>two</b> three<i/></p>", true},
    {"IndentedWithCrLf", u"<a>\r\n  <b/>\r\n  <c>x</c>\r\n</a>", true},
    {"IndentedWithTabs", u"<a>\n\t<b>\n\t\t<c/>\n\t</b>\n</a>", true},
    {"LoneCarriageReturns", u"<a>\r<b>x\ry</b>\r<!--c\rd-->\r</a>", true},
    {"BlanksOnlyContent", u"<a><b>   </b><c> \r\n </c><d>\n</d></a>", true},
    {"BlanksAfterText", u"<a>x<b/>  <c/> </a>", true},
    {"BlanksBeforeText", u"<a> <b/> y </a>", true},
    {"BlankAfterTextAndElement", u"<p><b>x</b> y<p><i/> </p> <i/></p>", true},
    {"BlankAfterPlainText", u"<p> <i>y</i>a>[<b>r</b> <i>y</i>a</p>", true},
    {"BlankAfterCopiedText", u"<p><i/>\u00E4<b/> <c/></p>", true},
    {"BlankAfterReferences", u"<p>&amp;<b/> <c/>&#65;<d/> <e/></p>", true},
    {"ReferenceThenSemicolonText", u"<p>&amp;\u00E9;<b/> <c/></p>", true},
    {"CrLfBlanksAfterText", u"<p>x<b/>\r\n  <c/>\r\n</p>", true},
    {"BlanksWrittenAsReferences", u"<p><b/>&#32;<i/>&#9;<c/>  &#x20;  <d/> &#10; <e/>&#xD;<f/></p>", true},
    {"LongBlankRun", u"<a><b/>                                                                                                                                                                                                                                                                                                                <c/></a>", true},
    {"LongLayoutRun", u"<a>\n                                                                                                                                                                                                                                                                                                                <c/></a>", true},
    // Content laid out already turns out to be data: it is rewritten as written.
    {"DataAfterLaidOutContent", u"<r>\n  <a>\n    <b/>\n    <c>x</c>\n  </a>\n  <d>\n  </d>\n  <!--c-->\n  <?p q?>\n  tail\n</r>", true},
    {"CDataAfterLaidOutContent", u"<r><a><b/></a>\n<![CDATA[x]]></r>", true},
    {"DataAfterEmptiedElements", u"<r><a>\n</a><b> <!--c--> </b>x</r>", true},
    {"DataAtEveryLevel", u"<a><b><c><d/>d</c>c</b>b</a>", true},
    {"PreservedSpace", u"<a xml:space=\"preserve\"> <b/> <c xml:space=\"default\"> <d/> </c></a>", true},
    {"PreservedSpaceWithoutText", u"<r><s xml:space=\"preserve\"><a/><b/></s><t xml:space=\"preserve\"/><u xml:space=\"&#112;reserve\"><a/></u></r>", true},
    {"SpaceNotPreserved", u"<r><s xml:space=\" preserve\"><a/></s><t xml:space=\"default\"><a/></t></r>", true},
    {"AttributesNeedingEscapes", u"<a x=\"&amp;&lt;&gt;&quot;&#10;&#9;&#13;'\" y='\"' z=\"a\r\nb\t\" w=\"&#38;&#38;\"/>", true},
    {"Namespaces", u"<p:a xmlns:p=\"urn:p\" xmlns=\"urn:d\" p:x=\"1\" y=\"2\" xml:lang=\"de\"><b xmlns=\"\"/><p:c/></p:a>", true},
    {"TextNeedingEscapes", u"<a>&lt;&gt;&amp;&#13;&#x20AC;\u00E4\U0001F600]]&gt;</a>", true},
    {"CommentsAndInstructions", u"<!--top--><?pi data?><a><!--in--><?empty?><?blank ?><b/><![CDATA[x<y]]></a><!--end-->", true},
    {"Umlauts", u"<\u00E4 \u00FC=\"\u00F6\"><\u00DF/>\u20AC</\u00E4>", true},
    {"AdjacentCDataSections", u"<a><![CDATA[a]]><![CDATA[b]]><b/><![CDATA[]]><![CDATA[c]]></a>", true},
    {"LineBreaksInContent", u"<a><!--one\ntwo--><?pi x\ny?><![CDATA[p\r\nq]]><b>r\ns</b></a>", true},
    {"Xhtml",
     u"<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title/><meta charset=\"UTF-8\"/></head><body><div>\n</div>"
     u"<p> </p><br>\n</br><div/> <span/><p>x<div/><br/><h:div xmlns:h=\"http://www.w3.org/1999/xhtml\"/></p>"
     u"<svg xmlns=\"http://www.w3.org/2000/svg\"><g/></svg></body></html>", true},
    {"XhtmlDataAfterEmptiedElements", u"<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><div>\n</div><br>\n</br>x</body></html>", true},
    {"XhtmlNamespaceOfAnotherRoot", u"<r xmlns=\"http://www.w3.org/1999/xhtml\"><div/></r>", true},
    {"DocumentType", u"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;<b/></a>", false},
    {"DocumentTypeWithoutSubset", u"<!DOCTYPE a><a><b/></a>", false},
    {"NamespaceNameWithAmpersand", u"<p:a xmlns:p=\"http://e.example/?a=1&amp;b=2\"><p:b/></p:a>", false},
    {"NamespaceNameWithLessThan", u"<p:a xmlns:p=\"urn:x&lt;y\"><p:b/></p:a>", false},
    {"NotWellFormed", u"<a>\r\n<b></c></a>", false},
    {"UndeclaredEntity", u"<a>&e;</a>", false},
    {"UndeclaredPrefix", u"<a><p:b/></a>", false},
};

INSTANTIATE_TEST_SUITE_P(FormatXmlDocument, LayoutRoadsTest, testing::ValuesIn(kRoadCases),
                         [](const testing::TestParamInfo<RoadCase> &info) { return info.param.name; });

// Broken bytes, which no editor text saves as, are refused as the tree road refuses them.
TEST(FormatXmlDocument, BrokenBytesAreLeftToTheTreeRoad)
{
    // The cases are: a NUL byte inside the document, a UTF-8 mark before a Latin-1 declaration, a
    // UTF-16 mark followed by an odd trailing byte, and a Latin-1 declaration over the byte E4.
    const QByteArray cases[] = {
        QByteArray("<a>x</a>\0<b/>", 14),
        QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"),
        QByteArray("\xFF\xFE<\0a\0/\0>\0\n", 11),
        QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE4</a>"),
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        ExpectTheTreeRoadsResult(bytes);
    }
    QString unused;
    // Only the last of these bytes is laid out while parsing; for the first three
    // FormatWhileParsing returns false.
    EXPECT_FALSE(FormatWhileParsing(cases[0], QString(), unused));
    EXPECT_FALSE(FormatWhileParsing(cases[1], QString(), unused));
    EXPECT_FALSE(FormatWhileParsing(cases[2], QString(), unused));
    EXPECT_TRUE(FormatWhileParsing(cases[3], QString(), unused));
}

// The project's own documents: fixtures, examples, resources and the fuzz seeds, as they are
// stored and as Format normalises them.
TEST(FormatXmlDocument, TheProjectsDocumentsAgreeOnBothRoads)
{
    const QDir source(FixturePath(QStringLiteral("../..")));
    QStringList files;
    for (const char *folder : {"tests/fixtures", "tests/fuzz-corpus", "examples", "resources"}) {
        QDirIterator it(source.filePath(QLatin1String(folder)), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    // An empty list means none of the folders were found, and the loop would then pass without
    // checking anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        QByteArray bytes = TestFolder::read(file);
        if (file.contains(QStringLiteral("fuzz-corpus")))
            bytes.remove(0, 1); // the byte that chooses the fuzzed service
        ExpectTheTreeRoadsResult(bytes);
        // Each file is checked as stored, and again after its UTF-8 reading has been normalised
        // and saved.
        ExpectTheTreeRoadsResult(AsSaved(NormalizeXmlText(QString::fromUtf8(bytes))));
    }
}

// Documents made of the pieces the layout rule tells apart, in every order: blank runs with and
// without line breaks, written as references too, text, comments, instructions, CDATA
// sections, xml:space and XHTML pages with void and other elements.
class DocumentGenerator
{
public:
    explicit DocumentGenerator(unsigned seed) : m_random(seed) {}

    QString document()
    {
        // One page in three is XHTML, one in two has a declaration, and one in four has a comment
        // before the root.
        const bool xhtml = pick(3) == 0;
        QString text = pick(2) == 0 ? QStringLiteral("<?xml version=\"1.0\"?>") : QString();
        if (pick(4) == 0)
            text += QStringLiteral("<!--top-->\n");
        text += xhtml ? QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">") : QStringLiteral("<r>");
        text += content(0);
        text += xhtml ? QStringLiteral("</html>") : QStringLiteral("</r>");
        return text;
    }

private:
    // The remainder keeps the choice within 0 to choices - 1.
    int pick(int choices) { return int(m_random() % unsigned(choices)); }

    QString blanks()
    {
        // The empty run appears twice, so tags often meet directly. The other runs mix blanks,
        // tabs, line breaks and blanks written as character references.
        static const char *const runs[] = {"", "", " ", "  ", "\t", "\n", "\n  ", " \n\t", "\r\n    ", "&#32;", "&#10;",
                                           " &#x20; ", "&#9;\n"};
        return QLatin1String(runs[pick(std::size(runs))]);
    }

    QString element(int depth)
    {
        static const char *const names[] = {"a", "b", "p", "div", "br", "span", "img", "x:q"};
        const QString name = QLatin1String(names[pick(std::size(names))]);
        QString tag = u'<' + name;
        // A prefixed name declares its namespace on the same tag, which keeps the document well
        // formed.
        if (name.startsWith(u"x:"))
            tag += QStringLiteral(" xmlns:x=\"urn:x\"");
        switch (pick(8)) {
        case 0: tag += QStringLiteral(" xml:space=\"preserve\""); break;
        case 1: tag += QStringLiteral(" xml:space=\"default\""); break;
        case 2: tag += QStringLiteral(" v=\"1 &amp; &lt;2&gt; &#10;\""); break;
        default: break;
        }
        // Beyond depth 4 every element is empty, which bounds the nesting. Empty elements come out
        // either short or with an end tag, so both forms reach the XHTML rule.
        if (depth > 4 || pick(4) == 0)
            return tag + (pick(2) == 0 ? QStringLiteral("/>") : QStringLiteral("></") + name + u'>');
        return tag + u'>' + content(depth + 1) + QStringLiteral("</") + name + u'>';
    }

    QString content(int depth)
    {
        QString text = blanks();
        // Zero to four children, each followed by a blank run. Six in ten are elements; the rest
        // are a word, a comment, an instruction, CDATA or references.
        const int children = pick(5);
        for (int i = 0; i < children; ++i) {
            switch (pick(10)) {
            case 0: text += QStringLiteral("word"); break;
            case 1: text += QStringLiteral("<!--c\nd-->"); break;
            case 2: text += QStringLiteral("<?pi data?>"); break;
            case 3: text += QStringLiteral("<![CDATA[ x<y ]]>"); break;
            case 4: text += QStringLiteral("&lt;&#228;"); break;
            default: text += element(depth); break;
            }
            text += blanks();
        }
        return text;
    }

    std::mt19937 m_random;
};

TEST(FormatXmlDocument, GeneratedDocumentsAreLaidOutWhileParsingAsOnTheTree)
{
    // A fixed seed produces the same 3000 documents on every run, so a failure can be reproduced
    // from its trace.
    DocumentGenerator generator(20261214);
    for (int i = 0; i < 3000; ++i) {
        const QString text = generator.document();
        SCOPED_TRACE(Std(text));
        for (const QByteArray &bytes : {AsSaved(text), AsSaved(NormalizeXmlText(text))}) {
            QString unused;
            // Every generated document must be laid out while parsing, since the generator uses
            // none of the constructs that make FormatWhileParsing return false.
            EXPECT_TRUE(FormatWhileParsing(bytes, QString(), unused));
            ExpectTheTreeRoadsResult(bytes);
        }
    }
}

// libxml2's serialiser indents no deeper than 60 blanks; the nesting limit ends both roads with
// the same report.
TEST(FormatXmlDocument, DeepDocumentsAgreeOnBothRoads)
{
    // The depths around 30 and 45 cross the point where indentation stops growing at 60 blanks.
    // The larger depths reach the nesting limit.
    for (int depth : {29, 30, 31, 45, 2000, 10000, 10001}) {
        SCOPED_TRACE(depth);
        ExpectTheTreeRoadsResult(AsSaved(QString::fromLatin1(NestedDocument(depth))));
    }
    // At depth 40, line index 39 would need 78 blanks at two per level, but it stays at 60.
    const QStringList lines = Formatted(QString::fromLatin1(NestedDocument(40))).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[39], QString(60, u' ') + "<e/>");
}

} // namespace
