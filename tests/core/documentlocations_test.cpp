#include "savedbytes.h"
#include "testfiles.h"
#include "xmlengine/transformation.h"

#include <gtest/gtest.h>

namespace {

// Two folders, each with a document named data.xml, so that a reference resolved against the
// wrong folder reads the wrong one.
class DocumentLocations : public testing::Test
{
protected:
    void SetUp() override
    {
        xmlFolder.write(QStringLiteral("data.xml"), "<d>beside the XML document</d>");
        xslFolder.write(QStringLiteral("data.xml"), "<d>beside the stylesheet</d>");
        xslFolder.write(QStringLiteral("part.xsl"),
                        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                        "<xsl:template name=\"imported\">imported </xsl:template></xsl:stylesheet>");
    }

    QString transform(const QString &templateBody)
    {
        const QString xsl = QStringLiteral(
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:import href=\"part.xsl\"/><xsl:output method=\"text\"/>"
            "<xsl:template match=\"/\">%1</xsl:template></xsl:stylesheet>").arg(templateBody);
        QString result;
        QString message;
        EXPECT_TRUE(TransformXml(AsSaved(QStringLiteral("<a href=\"data.xml\"/>")), AsSaved(xsl), result, message,
                                 xslFolder.path(QStringLiteral("main.xsl")), xmlFolder.path(QStringLiteral("main.xml"))))
            << message.toStdString();
        return result;
    }

    TestFolder xmlFolder;
    TestFolder xslFolder;
};

TEST_F(DocumentLocations, ImportsAndStringReferencesResolveBesideTheStylesheet)
{
    EXPECT_EQ(transform(QStringLiteral("<xsl:call-template name=\"imported\"/><xsl:value-of select=\"document('data.xml')\"/>")),
              QStringLiteral("imported beside the stylesheet"));
}

TEST_F(DocumentLocations, ReferencesTakenFromTheDocumentResolveBesideIt)
{
    EXPECT_EQ(transform(QStringLiteral("<xsl:value-of select=\"document(a/@href)\"/>")),
              QStringLiteral("beside the XML document"));
}

} // namespace
