#include "savedbytes.h"
#include "testfiles.h"
#include "xmlengine/transformation.h"

#include <QFile>
#include <QUrl>

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;
using testing::StartsWith;

namespace {

std::string Std(const QString &text) { return text.toStdString(); }

QString Stylesheet(const QString &body, const QString &extraNamespaces = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" " + extraNamespaces + ">"
        + body + "</xsl:stylesheet>";
}

const QString kToHtml = Stylesheet(QStringLiteral(
    "<xsl:output method=\"html\"/><xsl:template match=\"/\"><html><body><xsl:value-of select=\"/a\"/></body></html></xsl:template>"));

TEST(TransformXml, ProducesTheResultText)
{
    QString result;
    QString message;
    EXPECT_TRUE(TransformXml(AsSaved(QString::fromUtf16(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>Gr\u00FC\u00DFe \u0142</a>")), AsSaved(kToHtml),
                             result, message)) << Std(message);
    EXPECT_THAT(Std(result), HasSubstr(Std(QString::fromUtf16(u"<body>Gr\u00FC\u00DFe \u0142</body>"))));
    EXPECT_TRUE(message.isEmpty());
}

TEST(TransformXml, ChecksBothDocumentsWithTheirPrefixes)
{
    QString result;
    QString message;
    EXPECT_FALSE(TransformXml(AsSaved(QStringLiteral("<a>")), AsSaved(kToHtml), result, message));
    EXPECT_THAT(Std(message), StartsWith("XML - ParserFehler:\r\n"));
    EXPECT_FALSE(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(QStringLiteral("<xsl:stylesheet")), result, message));
    EXPECT_THAT(Std(message), StartsWith("XSL - ParserFehler:\r\n"));
    EXPECT_FALSE(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(QString()), result, message));
    EXPECT_EQ(message, QStringLiteral("Ein leeres XSL bedarf keiner Validierung."));
    EXPECT_FALSE(TransformXml(AsSaved(QString()), AsSaved(kToHtml), result, message));
    EXPECT_EQ(message, QStringLiteral("Ein leeres XML bedarf keiner Validierung."));
}

TEST(TransformXml, EmptyOutputIsFalseWithAnEmptyMessage)
{
    QString result;
    QString message = QStringLiteral("stale");
    EXPECT_FALSE(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(Stylesheet(QStringLiteral("<xsl:template match=\"/\"/>"))), result, message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(result.isEmpty());
}

TEST(TransformXml, DocumentThatIsNoStylesheetGivesAClearMessage)
{
    QString result;
    QString message;
    for (const char *noStylesheet : {"<html><body/></html>", "<xsl:template xmlns:xsl='http://www.w3.org/1999/XSL/Transform'/>",
                                     "<stylesheet version='1.0'/>"}) {
        EXPECT_FALSE(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(QString::fromLatin1(noStylesheet)), result, message));
        EXPECT_EQ(message, QStringLiteral("Das XSL ist kein XSLT-Stylesheet.")) << noStylesheet;
    }
    // A literal result element with xsl:version is a stylesheet of its own.
    EXPECT_TRUE(TransformXml(AsSaved(QStringLiteral("<a>x</a>")),
                             AsSaved(QStringLiteral("<p xsl:version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><xsl:value-of select='a'/></p>")),
                             result, message)) << Std(message);
    EXPECT_THAT(Std(result), HasSubstr("<p>x</p>"));
}

// An endless recursion is told as the stylesheet's place and one reason naming the template
// and the depth, without libxslt's advice to lift its limit and its list of fifteen calls.
struct RecursionCase
{
    const char *name;
    const char *templates; // each on a line of its own, from line 2 of the stylesheet
    const char *place;     // line and element of the instruction the run stopped at
    const char *reason;
};

const RecursionCase kRecursionCases[] = {
    {"a named template calling itself",
     "<xsl:template match=\"/\"><xsl:call-template name=\"r\"/></xsl:template>\n"
     "<xsl:template name=\"r\"><x><xsl:call-template name=\"r\"/></x></xsl:template>",
     "line 3 element x",
     "Zu tiefe Rekursion in der Vorlage \"r\" (vermutlich endlos): Die Transformation wurde bei einer Aufruftiefe von "
     "3001 abgebrochen."},
    {"a template applied to its own node",
     "<xsl:template match=\"a\">\n<xsl:apply-templates select=\".\"/></xsl:template>",
     "line 3 element apply-templates",
     "Zu tiefe Rekursion in der Vorlage match=\"a\" (vermutlich endlos): Die Transformation wurde bei einer Aufruftiefe "
     "von 3001 abgebrochen."},
    // Seven variables a call reach libxslt's limit of variables before its limit of calls.
    {"a template whose variables pile up",
     "<xsl:template match=\"/\"><xsl:call-template name=\"v\"/></xsl:template>\n"
     "<xsl:template name=\"v\"><xsl:variable name=\"a\" select=\"1\"/><xsl:variable name=\"b\" select=\"2\"/>"
     "<xsl:variable name=\"c\" select=\"3\"/><xsl:variable name=\"d\" select=\"4\"/><xsl:variable name=\"e\" select=\"5\"/>"
     "<xsl:variable name=\"f\" select=\"6\"/><xsl:variable name=\"g\" select=\"7\"/>\n<xsl:call-template name=\"v\"/></xsl:template>",
     "line 3 element variable",
     "Zu tiefe Rekursion in der Vorlage \"v\" (vermutlich endlos): Die Transformation wurde bei einer Aufruftiefe von "
     "2144 abgebrochen."},
};

void PrintTo(const RecursionCase &c, std::ostream *os) { *os << c.name; }

class EndlessRecursionTest : public testing::TestWithParam<RecursionCase> {};

TEST_P(EndlessRecursionTest, IsToldInOneReason)
{
    const RecursionCase &c = GetParam();
    TestFolder folder;
    const QString location = folder.path(QStringLiteral("endless.xsl"));
    const QString stylesheet = QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n")
                             + QString::fromLatin1(c.templates) + QStringLiteral("\n</xsl:stylesheet>");
    QString result;
    QString message;
    EXPECT_FALSE(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(stylesheet), result, message, location));
    const QString expected = QStringLiteral("runtime error: file %1 %2\n%3")
                                 .arg(QUrl::fromLocalFile(location).toString(QUrl::FullyEncoded), QString::fromLatin1(c.place),
                                      QString::fromLatin1(c.reason));
    EXPECT_EQ(Std(message), Std(expected));
}

INSTANTIATE_TEST_SUITE_P(TransformXml, EndlessRecursionTest, testing::ValuesIn(kRecursionCases),
                         [](const testing::TestParamInfo<RecursionCase> &info) { return "case" + std::to_string(info.index); });

// The same limit stops a template whose own instructions are nested that deep: no recursion.
TEST(TransformXml, TooDeeplyNestedTemplateIsNoRecursion)
{
    const QString nested = QStringLiteral("<xsl:if test=\"1\">").repeated(3100) + QStringLiteral("</xsl:if>").repeated(3100);
    const QString stylesheet = Stylesheet(QStringLiteral("<xsl:template match=\"/\">%1</xsl:template>").arg(nested));
    QString result;
    QString message;
    EXPECT_FALSE(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(stylesheet), result, message));
    EXPECT_THAT(Std(message), testing::EndsWith("\nDie Vorlage match=\"/\" ist zu tief verschachtelt: Die Transformation "
                                                "wurde bei einer Tiefe von 3000 abgebrochen."));
    EXPECT_EQ(message.count(u'\n'), 1) << Std(message);
}

TEST(TransformXml, StylesheetsCannotWriteFiles)
{
    TestFolder folder;
    const QString target = folder.path(QStringLiteral("written.txt"));
    const QString writer = Stylesheet(QStringLiteral(
        "<xsl:template match=\"/\"><r><exsl:document href=\"%1\" method=\"text\">x</exsl:document></r></xsl:template>").arg(target),
        QStringLiteral("xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\""));
    QString result;
    QString message;
    EXPECT_FALSE(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(writer), result, message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
}

// What document() may read: local files yes; a FIFO (which would block for good) and the
// network never, each refusal naming the address.
struct DocumentReadCase
{
    const char *name;
    QString (*address)(const TestFolder &folder); // the address document() is given
    const char *result;                           // the result text it gives, or nullptr
    const char *refusal;                          // what the refusal message names after the address
};

void PrintTo(const DocumentReadCase &c, std::ostream *os) { *os << c.name; }

class DocumentReadTest : public testing::TestWithParam<DocumentReadCase> {};

TEST_P(DocumentReadTest, ReadsOnlyWhatItMay)
{
    TestFolder folder;
    const DocumentReadCase &c = GetParam();
    const QString address = c.address(folder);
    ASSERT_FALSE(address.isEmpty());
    const QString reader = Stylesheet(QStringLiteral(
        "<xsl:template match=\"/\"><r><xsl:value-of select=\"document('%1')/d\"/></r></xsl:template>").arg(address));
    QString result;
    QString message;
    const bool transformed = TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(reader), result, message);
    if (c.result != nullptr) {
        EXPECT_TRUE(transformed) << Std(message);
        EXPECT_THAT(Std(result), HasSubstr(c.result));
    } else {
        EXPECT_FALSE(transformed);
        EXPECT_TRUE(result.isEmpty());
        EXPECT_THAT(Std(message), HasSubstr(Std(address + QString::fromLatin1(c.refusal))));
    }
}

const DocumentReadCase kDocumentReads[] = {
    {"LocalFile", [](const TestFolder &folder) { return folder.write(QStringLiteral("data.xml"), "<d>local</d>"); },
     "<r>local</r>", nullptr},
    {"Pipe", [](const TestFolder &folder) {
         const QString pipe = folder.path(QStringLiteral("pipe.xml"));
         return mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0 ? pipe : QString();
     },
     nullptr, " refused"},
    {"Network", [](const TestFolder &) { return QStringLiteral("http://127.0.0.1:9/x.xml"); }, nullptr, " refused"},
};

INSTANTIATE_TEST_SUITE_P(TransformXml, DocumentReadTest, testing::ValuesIn(kDocumentReads),
                         [](const testing::TestParamInfo<DocumentReadCase> &info) { return info.param.name; });

TEST(CreateSchemaDocumentation, WritesThePageInTheOutputEncoding)
{
    TestFolder folder;
    const QString out = folder.path(QStringLiteral("doc.html"));
    const QString sheet = Stylesheet(QStringLiteral(
        "<xsl:output method=\"xml\" encoding=\"ISO-8859-1\"/><xsl:template match=\"/\"><p>\u00E4<xsl:value-of select=\"name(*)\"/></p></xsl:template>"));
    QString message;
    EXPECT_TRUE(CreateSchemaDocumentation(AsSaved(QStringLiteral("<schema/>")), AsSaved(sheet), out, message)) << Std(message);
    EXPECT_EQ(TestFolder::read(out), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<p>\xE4schema</p>\n"));
}

TEST(CreateSchemaDocumentation, EmptyPageLeavesAnEmptyFile)
{
    TestFolder folder;
    const QString out = folder.path(QStringLiteral("doc.html"));
    QString message = QStringLiteral("stale");
    EXPECT_FALSE(CreateSchemaDocumentation(AsSaved(QStringLiteral("<schema/>")), AsSaved(Stylesheet(QStringLiteral("<xsl:template match=\"/\"/>"))), out, message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(QFile::exists(out));
    EXPECT_EQ(QFile(out).size(), 0);
}

TEST(CreateSchemaDocumentation, ReportsFailuresWithTheirPrefixes)
{
    TestFolder folder;
    const QString out = folder.path(QStringLiteral("no/such/folder/doc.html"));
    QString message;
    EXPECT_FALSE(CreateSchemaDocumentation(AsSaved(QStringLiteral("<schema/>")), AsSaved(kToHtml), out, message));
    EXPECT_THAT(Std(message), HasSubstr("kann nicht erstellt werden"));
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(CreateSchemaDocumentation(AsSaved(QStringLiteral("<schema>")), AsSaved(kToHtml), out, message));
    EXPECT_THAT(Std(message), StartsWith("XML - ParserFehler:"));
    EXPECT_FALSE(CreateSchemaDocumentation(AsSaved(QStringLiteral("<schema/>")), AsSaved(QStringLiteral("<x")), out, message));
    EXPECT_THAT(Std(message), StartsWith("XSD - ParserFehler:"));
}

} // namespace
