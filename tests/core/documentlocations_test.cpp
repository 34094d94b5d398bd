/*
 * Tests that XSLT transformation, schema validation and schema documentation resolve relative
 * references against the right base location. The fixture writes two folders that each hold a
 * data.xml with different text, and puts an imported stylesheet only in the stylesheet's folder.
 * transform() runs a stylesheet against a document, giving each a location in a different folder,
 * and returns the text output, so the words that come back show which folder a reference was
 * resolved against. A separate test builds a project with sibling folders and checks that an
 * include through "../" is reached by both validation and documentation.
 */
#include "engineverdict.h"
#include "system/files.h"
#include "savedbytes.h"
#include "testfiles.h"
#include "xmlengine/transformation.h"
#include "xmlengine/validation.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Two folders, each with a document named data.xml, so that a reference resolved against the
// wrong folder reads the wrong one.
class DocumentLocations : public testing::Test
{
protected:
    // part.xsl exists only in xslFolder, so the import in transform() succeeds only when it is
    // resolved beside the stylesheet.
    void SetUp() override
    {
        xmlFolder.write(QStringLiteral("data.xml"), "<d>beside the XML document</d>");
        xslFolder.write(QStringLiteral("data.xml"), "<d>beside the stylesheet</d>");
        xslFolder.write(QStringLiteral("part.xsl"),
                        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                        "<xsl:template name=\"imported\">imported </xsl:template></xsl:stylesheet>");
    }

    // Wraps templateBody into the root template of a text-output stylesheet that imports part.xsl.
    // main.xsl and main.xml are never written by the fixture; they serve only as base locations
    // for relative references. The input document carries href="data.xml" for tests that take the
    // reference from the document.
    QString transform(const QString &templateBody)
    {
        const QString xsl = QStringLiteral(
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:import href=\"part.xsl\"/><xsl:output method=\"text\"/>"
            "<xsl:template match=\"/\">%1</xsl:template></xsl:stylesheet>").arg(templateBody);
        QString result;
        QString message;
        // EXPECT rather than ASSERT: a failing verdict reports the engine's message, and the test
        // still compares whatever result holds.
        EXPECT_TRUE(Verdict(TransformXml(AsSaved(QStringLiteral("<a href=\"data.xml\"/>")), AsSaved(xsl), result,
                                 xslFolder.path(QStringLiteral("main.xsl")), xmlFolder.path(QStringLiteral("main.xml"))), message))
            << message.toStdString();
        return result;
    }

    TestFolder xmlFolder;
    TestFolder xslFolder;
};

TEST_F(DocumentLocations, ImportsAndStringReferencesResolveBesideTheStylesheet)
{
    // The literal 'data.xml' belongs to the stylesheet, so it resolves in xslFolder; the imported
    // template writes "imported " first, giving "imported beside the stylesheet".
    EXPECT_EQ(transform(QStringLiteral("<xsl:call-template name=\"imported\"/><xsl:value-of select=\"document('data.xml')\"/>")),
              QStringLiteral("imported beside the stylesheet"));
}

TEST_F(DocumentLocations, ReferencesTakenFromTheDocumentResolveBesideIt)
{
    // a/@href is a node from the input document, so under XSLT 1.0 it resolves against that
    // document's location, which is main.xml in xmlFolder.
    EXPECT_EQ(transform(QStringLiteral("<xsl:value-of select=\"document(a/@href)\"/>")),
              QStringLiteral("beside the XML document"));
}

// Schemas of a project often include a shared schema from a sibling folder. Validation reads
// it (its verdict shows nothing of the file and goes nowhere), and so does the documentation
// page, whose stylesheet reads no schema beyond the one it documents.
TEST(SchemaLocations, ASchemaIncludesFromASiblingFolder)
{
    TestFolder project;
    // path(QString()) is the project root; the two sibling folders must exist before write() puts
    // files in them.
    QDir(project.path(QString())).mkpath(QStringLiteral("common"));
    QDir(project.path(QString())).mkpath(QStringLiteral("orders"));
    project.write(QStringLiteral("common/types.xsd"),
                  "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                  "<xs:simpleType name=\"Amount\"><xs:restriction base=\"xs:decimal\"/></xs:simpleType></xs:schema>");
    const QString schemaText = QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                              "<xs:include schemaLocation=\"../common/types.xsd\"/>"
                                              "<xs:element name=\"total\" type=\"Amount\"/></xs:schema>");
    // The returned full path becomes the schema's own location, so "../common/types.xsd" resolves
    // to project/common/types.xsd.
    const QString schema = project.write(QStringLiteral("orders/orders.xsd"), schemaText.toUtf8());
    QString message;
    EXPECT_TRUE(Verdict(ValidateXmlAgainstSchema(AsSaved(QStringLiteral("<total>7.50</total>")), AsSaved(schemaText), schema), message)) << message.toStdString();
    // "seven" is no xs:decimal, so this fails only if the Amount type was read from the included
    // schema.
    EXPECT_FALSE(Verdict(ValidateXmlAgainstSchema(AsSaved(QStringLiteral("<total>seven</total>")), AsSaved(schemaText), schema), message));
    const QString page = project.path(QStringLiteral("orders/orders.html"));
    // The page is written into orders/, beside the schema, and must mention the documented element
    // "total".
    EXPECT_TRUE(Verdict(CreateSchemaDocumentation(AsSaved(schemaText), AsSaved(LoadResourceText(QStringLiteral("documentation"))), page, schema), message))
        << message.toStdString();
    EXPECT_TRUE(TestFolder::read(page).contains("total"));
}

} // namespace
