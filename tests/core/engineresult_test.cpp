/*
 * Checks the EngineResult returned by the validation and transformation services when they fail.
 * It covers the input the error belongs to (DocumentRole), and the line, column and reason
 * reported. For an error in a referenced file, it also covers that file's name. Each PlaceCase
 * runs one service against files in a fresh Project folder, and the parameterized test compares
 * every field. hasPlace() must agree with whether a role is expected. A last test lists failures
 * that have no place at all, and their line stays 0.
 */
#include "savedbytes.h"
#include "testfiles.h"
#include "xmlengine/transformation.h"
#include "xmlengine/validation.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// A failed service names where its error stands as data: the place (line, column, reason) and
// the input it is in. The window marks the place from here, so every row checks the data, not
// the report text.

namespace {

// Gives gtest readable text for failure messages.
std::string Std(const QString &text) { return text.toStdString(); }

QString Stylesheet(const QString &body)
{
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n" + body
        + "\n</xsl:stylesheet>";
}

const QString kSchema = QStringLiteral(
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
    "<xs:element name=\"order\"><xs:complexType><xs:sequence>\n"
    "<xs:element name=\"item\" type=\"xs:int\" maxOccurs=\"unbounded\"/>\n"
    "</xs:sequence></xs:complexType></xs:element>\n</xs:schema>");

const QString kOrder = QStringLiteral("<order>\n<item>1</item>\n<item>zwei</item>\n</order>");

// Files in a folder whose name is written in more than one way in a URL ("(" and "%28"): a place
// is in an input when the engine names that input's file as the input was given.
struct Project
{
    TestFolder folder;
    // Names a file inside the "Entwurf (2)" subfolder, which need not exist yet.
    QString path(const QString &name) const { return folder.path(QStringLiteral("Entwurf (2)/") + name); }
    QString write(const QString &name, const QString &text) const
    {
        // Creates the subfolder first; mkpath also succeeds when it exists already.
        QDir().mkpath(folder.path(QStringLiteral("Entwurf (2)")));
        // Returns the written file's path, which the rows pass on as the location of a schema or
        // stylesheet.
        return folder.write(QStringLiteral("Entwurf (2)/") + name, text.toUtf8());
    }
};

struct PlaceCase
{
    const char *name;
    // Gets the project so that it can write referenced files before calling the service.
    std::function<EngineResult(const Project &)> run;
    // nullopt means the error stands in a referenced file rather than in an input, so hasPlace()
    // must be false.
    std::optional<DocumentRole> document;
    long line;
    // Compared with place.linepos. 0 is expected where the reported place has no column.
    long column;
    const char *reason;
    const char *file = nullptr; // the file the place names, when it is not in an input
};

// Makes gtest print only the row name.
void PrintTo(const PlaceCase &c, std::ostream *os) { *os << c.name; }

// The output is discarded. Rows with references pass the saved stylesheet's path as
// stylesheetLocation.
EngineResult Transform(const QString &xml, const QString &xsl, const QString &stylesheetLocation = {})
{
    QString result;
    return TransformXml(AsSaved(xml), AsSaved(xsl), result, stylesheetLocation);
}

const PlaceCase kPlaceCases[] = {
    {"ValidateXmlText, not well-formed",
     [](const Project &) { return ValidateXmlText(AsSaved(QStringLiteral("<r>\r\n<a></b>\r\n</r>"))); },
     DocumentRole::Xml, 2, 8, "Opening and ending tag mismatch: a line 2 and b"},
    {"ValidateXmlText, DTD violated",
     [](const Project &) { return ValidateXmlText(AsSaved(QStringLiteral("<!DOCTYPE r [<!ELEMENT r EMPTY>]>\n<r><a/></r>"))); },
     DocumentRole::Xml, 2, 0, "Element r was declared EMPTY this one has content"},
    {"ValidateXmlAgainstSchema, XML not well-formed",
     [](const Project &) { return ValidateXmlAgainstSchema(AsSaved(QStringLiteral("<order>\n<item>")), AsSaved(kSchema)); },
     DocumentRole::Xml, 3, 1, "Premature end of data in tag item line 2"},
    {"ValidateXmlAgainstSchema, XSD not well-formed",
     [](const Project &) { return ValidateXmlAgainstSchema(AsSaved(kOrder), AsSaved(QStringLiteral("<xs:schema>\n</xs:schem>"))); },
     DocumentRole::Schema, 1, 11, "Namespace prefix xs on schema is not defined"},
    {"ValidateXmlAgainstSchema, schema violated",
     [](const Project &) { return ValidateXmlAgainstSchema(AsSaved(kOrder), AsSaved(kSchema)); },
     DocumentRole::Xml, 3, 0, "Element 'item': 'zwei' is not a valid value of the atomic type 'xs:int'."},
    {"ValidateXmlAgainstSchema, schema does not compile",
     [](const Project &) {
         return ValidateXmlAgainstSchema(AsSaved(kOrder), AsSaved(QString(kSchema).replace(QStringLiteral("xs:int"), QStringLiteral("xs:integr"))));
     },
     DocumentRole::Schema, 3, 0,
     "element decl. 'item', attribute 'type': The QName value "
     "'{http://www.w3.org/2001/XMLSchema}integr' does not resolve to a(n) type definition."},
    {"ValidateXmlAgainstSchema, included schema does not compile",
     [](const Project &project) {
         project.write(QStringLiteral("part.xsd"), QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n\n"
                                                                  "<xs:element name=\"item\" type=\"xs:integr\"/>\n</xs:schema>"));
         const QString schema = QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                                               "<xs:include schemaLocation=\"part.xsd\"/>\n</xs:schema>");
         // The error stands in part.xsd, which is neither input, so the row expects no role but
         // the file name.
         return ValidateXmlAgainstSchema(AsSaved(kOrder), AsSaved(schema), project.write(QStringLiteral("main.xsd"), schema));
     },
     std::nullopt, 3, 0,
     "element decl. 'item', attribute 'type': The QName value "
     "'{http://www.w3.org/2001/XMLSchema}integr' does not resolve to a(n) type definition.",
     "part.xsd"},
    {"ValidateXmlFiles, second file not well-formed",
     [](const Project &project) {
         // The second file gets the Schema role even though it is not a schema at all.
         return ValidateXmlFiles(project.write(QStringLiteral("a.xml"), QStringLiteral("<a/>")),
                                 project.write(QStringLiteral("b.xsd"), QStringLiteral("<b>\n<c></b>")));
     },
     DocumentRole::Schema, 2, 8, "Opening and ending tag mismatch: c line 2 and b"},
    {"TransformXml, XSL not well-formed",
     [](const Project &) { return Transform(QStringLiteral("<a/>"), QStringLiteral("<xsl:stylesheet>\n<x></y>")); },
     DocumentRole::Stylesheet, 1, 16, "Namespace prefix xsl on stylesheet is not defined"},
    {"TransformXml, stylesheet does not compile",
     [](const Project &project) {
         const QString xsl = Stylesheet(QStringLiteral("<xsl:template match=\"/\">\n<xsl:value-of/>\n</xsl:template>"));
         return Transform(QStringLiteral("<a/>"), xsl, project.write(QStringLiteral("main.xsl"), xsl));
     },
     DocumentRole::Stylesheet, 3, 0, "xsl:value-of : select is missing"},
    {"TransformXml, imported stylesheet does not compile",
     [](const Project &project) {
         project.write(QStringLiteral("part.xsl"), Stylesheet(QStringLiteral("<xsl:template match=\"/\"><xsl:value-of/></xsl:template>")));
         const QString xsl = Stylesheet(QStringLiteral("<xsl:import href=\"part.xsl\"/>"));
         return Transform(QStringLiteral("<a/>"), xsl, project.write(QStringLiteral("main.xsl"), xsl));
     },
     std::nullopt, 2, 0, "xsl:value-of : select is missing", "part.xsl"},
    {"TransformXml, run-time error",
     [](const Project &project) {
         const QString xsl = Stylesheet(QStringLiteral("<xsl:template match=\"/\">\n\n<xsl:call-template name=\"missing\"/>\n"
                                                       "</xsl:template>"));
         return Transform(QStringLiteral("<a/>"), xsl, project.write(QStringLiteral("main.xsl"), xsl));
     },
     DocumentRole::Stylesheet, 4, 0, "The called template 'missing' was not found."},
    {"TransformXml, refused read",
     [](const Project &project) {
         const QString xsl = Stylesheet(QStringLiteral("<xsl:template match=\"/\">\n<xsl:copy-of select=\"document('/etc/passwd')\"/>\n"
                                                       "</xsl:template>"));
         return Transform(QStringLiteral("<a/>"), xsl, project.write(QStringLiteral("main.xsl"), xsl));
     },
     DocumentRole::Stylesheet, 3, 0,
     "Das Stylesheet darf die Datei \"/etc/passwd\" nicht lesen: Es liest nur Dateien im Ordner des Dokuments oder "
     "des Stylesheets und in den Ordnern darunter."},
};

class PlaceTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceTest, FailureNamesItsPlaceAndInput)
{
    const PlaceCase &c = GetParam();
    const Project project;
    const EngineResult result = c.run(project);
    // The remaining fields mean nothing for a success, so the test stops here.
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_EQ(result.document, c.document) << Std(result.message);
    EXPECT_EQ(result.place.line, c.line) << Std(result.message);
    EXPECT_EQ(result.place.linepos, c.column) << Std(result.message);
    EXPECT_EQ(Std(result.place.reason), c.reason);
    // Only the end is compared, because the folder part is written in URL form, where "(" may
    // appear as "%28".
    if (c.file != nullptr) // libxml2 writes the folder's URL as it resolves the reference
        EXPECT_TRUE(result.place.file.endsWith(u'/' + QString::fromLatin1(c.file))) << Std(result.place.file);
    // A place is claimed exactly when an input role is expected.
    EXPECT_EQ(result.hasPlace(), c.document.has_value());
}

INSTANTIATE_TEST_SUITE_P(EngineResult, PlaceTest, testing::ValuesIn(kPlaceCases),
                         [](const testing::TestParamInfo<PlaceCase> &info) {
                             std::string name;
                             // Row names hold spaces, commas and hyphens, which gtest rejects in
                             // test names. Only letters and digits are kept, so "ValidateXmlText,
                             // not well-formed" becomes "ValidateXmlTextnotwellformed".
                             for (const char *c = info.param.name; *c != '\0'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// Failures that stand at no place of an input carry none.
TEST(EngineResult, FailuresWithoutAPlaceNameNoInput)
{
    QString result;
    // An empty text, a root that is not a schema, a root that is not a stylesheet, and a
    // stylesheet whose only template writes nothing.
    const EngineResult refusals[] = {
        ValidateXmlText(AsSaved(QString())),
        ValidateXmlAgainstSchema(AsSaved(kOrder), AsSaved(QStringLiteral("<notASchema/>"))),
        TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(QStringLiteral("<b/>")), result),
        TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(Stylesheet(QStringLiteral("<xsl:template match=\"/\"/>"))), result),
    };
    for (const EngineResult &refused : refusals) {
        EXPECT_FALSE(refused);
        EXPECT_FALSE(refused.hasPlace()) << Std(refused.message);
        EXPECT_EQ(refused.place.line, 0) << Std(refused.message);
    }
    // A success converts to true, so the EXPECT_FALSE checks above test real failures.
    EXPECT_TRUE(ValidateXmlText(AsSaved(QStringLiteral("<a/>"))));
}

} // namespace
