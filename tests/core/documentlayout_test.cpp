#include "savedbytes.h"
#include "testfiles.h"
#include "xmlengine/documentlayout.h"
#include "xmlengine/textnormalization.h"
#include "xmlengine/textpreparation.h"

#include <QProcess>
#include <QXmlStreamReader>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::StartsWith;

namespace {

std::string Std(const QString &text) { return text.toStdString(); }

// --- NormalizeXmlText -------------------------------------------------------------------

struct NormalizeCase
{
    const char *name;
    const char16_t *text;
    const char16_t *normalized;
};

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
    const bool ok = FormatXmlDocument(AsSaved(NormalizeXmlText(text)), formatted, message);
    EXPECT_TRUE(ok) << Std(message);
    return formatted;
}

// The canonical form as xmllint writes it.
QByteArray Canonical(const TestFolder &folder, const QString &name, const QString &text)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--c14n"), folder.write(name, AsSaved(text))});
    EXPECT_TRUE(xmllint.waitForFinished(10000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    return xmllint.readAllStandardOutput();
}

// A canonical document as a list of events, with the whitespace-only text of elements that
// hold no other text left out: what Format may change and nothing else.
QStringList DataOf(const QByteArray &canonical)
{
    QXmlStreamReader reader(canonical);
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
            if (!open.isEmpty() && reader.isWhitespace())
                open.last().whiteSpace << reader.text().toString();
            else if (!open.isEmpty())
                open.last().hasText = true;
            events << u'"' + reader.text().toString() + u'"';
            break;
        case QXmlStreamReader::EndElement: {
            const Open element = open.takeLast();
            if (!element.hasText) // element-only content: its blanks are layout
                for (qsizetype i = events.size() - 1; i >= element.startIndex; --i)
                    if (events[i].startsWith(u'"') && IsXmlBlankText(QStringView(events[i]).sliced(1, events[i].size() - 2)))
                        events.removeAt(i);
            events << QStringLiteral("</>");
            break;
        }
        case QXmlStreamReader::Comment: events << QStringLiteral("<!--") + reader.text().toString(); break;
        case QXmlStreamReader::ProcessingInstruction:
            events << QStringLiteral("<?") + reader.processingInstructionTarget().toString() + u' '
                          + reader.processingInstructionData().toString();
            break;
        default: break;
        }
    }
    EXPECT_FALSE(reader.hasError()) << Std(reader.errorString());
    return events;
}

struct FormatCase
{
    const char *name;
    const char16_t *text;
    const char16_t *formatted; // nullptr: only the data is compared
};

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
    const QString formatted = Formatted(text);
    if (c.formatted != nullptr) {
        EXPECT_EQ(Std(formatted), Std(QString::fromUtf16(c.formatted)));
    }
    TestFolder folder;
    EXPECT_EQ(DataOf(Canonical(folder, QStringLiteral("in.xml"), text)),
              DataOf(Canonical(folder, QStringLiteral("out.xml"), formatted)));
    EXPECT_EQ(Std(Formatted(formatted)), Std(formatted)) << "formatting twice changes the text";
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatXmlDocumentTest, testing::ValuesIn(kFormatCases),
                         [](const testing::TestParamInfo<FormatCase> &info) { return "case" + std::to_string(info.index); });

TEST(FormatXmlDocument, RefusesWithTheMessagesOfTheCheck)
{
    QString formatted = QStringLiteral("untouched");
    QString message;
    EXPECT_FALSE(FormatXmlDocument(AsSaved(QString()), formatted, message));
    EXPECT_EQ(message, QStringLiteral("Ein leeres XML bedarf keiner Validierung."));
    EXPECT_FALSE(FormatXmlDocument(AsSaved(QStringLiteral("<r>\r\n<a></b>\r\n</r>")), formatted, message));
    EXPECT_THAT(Std(message), StartsWith("ParserFehler:\r\n<a></b> "));
    EXPECT_THAT(Std(message), testing::EndsWith("Zeile:2, Position:8, FilePos:13"));
    EXPECT_FALSE(FormatXmlDocument(AsSaved(QStringLiteral("<!DOCTYPE r [<!ELEMENT r EMPTY>]><r><a/></r>")), formatted, message));
    EXPECT_THAT(Std(message), StartsWith("ParserFehler:"));
    EXPECT_EQ(formatted, QStringLiteral("untouched"));
}

TEST(FormatXmlDocument, DeepAndBombDocumentsEndWithAnError)
{
    QString formatted;
    QString message;
    EXPECT_FALSE(FormatXmlDocument(AsSaved(QString::fromLatin1(NestedDocument(100000))), formatted, message));
    EXPECT_THAT(Std(message), StartsWith("ParserFehler:"));
    QString bomb = QStringLiteral("<!DOCTYPE a [<!ENTITY x0 \"ha\">");
    for (int i = 1; i < 30; ++i)
        bomb += QStringLiteral("<!ENTITY x%1 \"&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;&x%2;\">").arg(i).arg(i - 1);
    bomb += QStringLiteral("]><a>&x29;</a>");
    EXPECT_FALSE(FormatXmlDocument(AsSaved(bomb), formatted, message));
    EXPECT_FALSE(message.isEmpty());
}

} // namespace
