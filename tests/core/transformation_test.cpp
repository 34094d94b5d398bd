/*
 * Tests TransformXml and CreateSchemaDocumentation by their verdicts. Verdict turns each call into
 * a bool and a message, and the tests check the result text, the written file and the exact German
 * messages. Source and stylesheet go in as saved bytes through AsSaved. The optional stylesheet
 * and document locations decide which folders document(), imports, includes and entities may read
 * from. Table-driven suites cover endless recursion, reads inside and outside those folders, and
 * documents whose DTDs come from the system catalog. The shared helpers Stylesheet, Reader and
 * ReadFolders feed many tests, so changing one shifts many expectations.
 */
#include "engineverdict.h"
#include "savedbytes.h"
#include "testfiles.h"
#include "xmlengine/transformation.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;
using testing::StartsWith;

namespace {

// Turns Qt text into std::string so that HasSubstr, StartsWith and the << notes on failed
// expectations can take it.
std::string Std(const QString &text) { return text.toStdString(); }

// Wraps template markup in an XSLT 1.0 root with the xsl prefix bound. extraNamespaces is spliced
// in just before the closing '>', so it must be whole attributes, such as the exsl binding plus
// extension-element-prefixes in StylesheetsCannotWriteFiles.
QString Stylesheet(const QString &body, const QString &extraNamespaces = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" " + extraNamespaces + ">"
        + body + "</xsl:stylesheet>";
}

// Copies the text of root element a into an HTML body. It serves as a valid stylesheet wherever
// only the other argument or the output path is under test.
const QString kToHtml = Stylesheet(QStringLiteral(
    "<xsl:output method=\"html\"/><xsl:template match=\"/\"><html><body><xsl:value-of select=\"/a\"/></body></html></xsl:template>"));

TEST(TransformXml, ProducesTheResultText)
{
    QString result;
    QString message;
    // The source holds u-umlaut, sharp s and l with stroke, and the result must carry them
    // unchanged inside body, so the text survives saving, transforming and decoding.
    EXPECT_TRUE(Verdict(TransformXml(AsSaved(QString::fromUtf16(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>Gr\u00FC\u00DFe \u0142</a>")), AsSaved(kToHtml),
                             result), message)) << Std(message);
    EXPECT_THAT(Std(result), HasSubstr(Std(QString::fromUtf16(u"<body>Gr\u00FC\u00DFe \u0142</body>"))));
    EXPECT_TRUE(message.isEmpty());
}

TEST(TransformXml, ChecksBothDocumentsWithTheirPrefixes)
{
    QString result;
    QString message;
    // An unclosed source element gets 'XML - ' before the parser report, and a truncated
    // stylesheet gets 'XSL - '. Empty input on either side gives a fixed sentence with no prefix
    // instead.
    EXPECT_FALSE(Verdict(TransformXml(AsSaved(QStringLiteral("<a>")), AsSaved(kToHtml), result), message));
    EXPECT_THAT(Std(message), StartsWith("XML - ParserFehler:\r\n"));
    EXPECT_FALSE(Verdict(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(QStringLiteral("<xsl:stylesheet")), result), message));
    EXPECT_THAT(Std(message), StartsWith("XSL - ParserFehler:\r\n"));
    EXPECT_FALSE(Verdict(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(QString()), result), message));
    EXPECT_EQ(message, QStringLiteral("Ein leeres XSL bedarf keiner Validierung."));
    EXPECT_FALSE(Verdict(TransformXml(AsSaved(QString()), AsSaved(kToHtml), result), message));
    EXPECT_EQ(message, QStringLiteral("Ein leeres XML bedarf keiner Validierung."));
}

TEST(TransformXml, EmptyOutputIsFalseWithAnEmptyMessage)
{
    QString result;
    // Seeded with text so the test sees it cleared: a root template that outputs nothing makes the
    // verdict false while message and result both stay empty.
    QString message = QStringLiteral("stale");
    EXPECT_FALSE(Verdict(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(Stylesheet(QStringLiteral("<xsl:template match=\"/\"/>"))), result), message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(result.isEmpty());
}

TEST(TransformXml, DocumentThatIsNoStylesheetGivesAClearMessage)
{
    QString result;
    QString message;
    // An HTML root, an xsl:template outside any stylesheet, and a stylesheet element without the
    // XSLT namespace each get the same refusal sentence rather than a transformation error.
    for (const char *noStylesheet : {"<html><body/></html>", "<xsl:template xmlns:xsl='http://www.w3.org/1999/XSL/Transform'/>",
                                     "<stylesheet version='1.0'/>"}) {
        EXPECT_FALSE(Verdict(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(QString::fromLatin1(noStylesheet)), result), message));
        EXPECT_EQ(message, QStringLiteral("Das XSL ist kein XSLT-Stylesheet.")) << noStylesheet;
    }
    // A literal result element with xsl:version is a stylesheet of its own.
    EXPECT_TRUE(Verdict(TransformXml(AsSaved(QStringLiteral("<a>x</a>")),
                             AsSaved(QStringLiteral("<p xsl:version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><xsl:value-of select='a'/></p>")),
                             result), message)) << Std(message);
    EXPECT_THAT(Std(result), HasSubstr("<p>x</p>"));
}

// An endless recursion is told as the stylesheet's place and one reason naming the template
// and the depth, without libxslt's advice to lift its limit and its list of fifteen calls.
struct RecursionCase
{
    // Label shown by PrintTo, so a failing case names itself.
    const char *name;
    const char *templates; // each on a line of its own, from line 2 of the stylesheet
    const char *place;     // line and element of the instruction the run stopped at
    // The German sentence the message must end with, including the call depth at which the run
    // stopped.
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

// Lets gtest print a case by its name instead of dumping the struct's raw pointers.
void PrintTo(const RecursionCase &c, std::ostream *os) { *os << c.name; }

class EndlessRecursionTest : public testing::TestWithParam<RecursionCase> {};

TEST_P(EndlessRecursionTest, IsToldInOneReason)
{
    const RecursionCase &c = GetParam();
    TestFolder folder;
    const QString location = folder.path(QStringLiteral("endless.xsl"));
    // Built by hand rather than with Stylesheet() because the start tag must end in a newline for
    // the line numbers in the table to hold.
    const QString stylesheet = QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n")
                             + QString::fromLatin1(c.templates) + QStringLiteral("\n</xsl:stylesheet>");
    QString result;
    QString message;
    // The stylesheet is never written to this location; only its URL appears in the message.
    EXPECT_FALSE(Verdict(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(stylesheet), result, location), message));
    const QString expected = QStringLiteral("runtime error: file %1 %2\n%3")
                                 .arg(QUrl::fromLocalFile(location).toString(QUrl::FullyEncoded), QString::fromLatin1(c.place),
                                      QString::fromLatin1(c.reason));
    EXPECT_EQ(Std(message), Std(expected));
}

// Cases are named case0, case1 and case2 by index, because their names contain spaces, which gtest
// test names may not.
INSTANTIATE_TEST_SUITE_P(TransformXml, EndlessRecursionTest, testing::ValuesIn(kRecursionCases),
                         [](const testing::TestParamInfo<RecursionCase> &info) { return "case" + std::to_string(info.index); });

// The same limit stops a template whose own instructions are nested that deep: no recursion.
TEST(TransformXml, TooDeeplyNestedTemplateIsNoRecursion)
{
    // Builds 3100 xsl:if elements, each inside the last, closed in reverse order. That is deeper
    // than the depth of 3000 the message reports.
    const QString nested = QStringLiteral("<xsl:if test=\"1\">").repeated(3100) + QStringLiteral("</xsl:if>").repeated(3100);
    const QString stylesheet = Stylesheet(QStringLiteral("<xsl:template match=\"/\">%1</xsl:template>").arg(nested));
    QString result;
    QString message;
    EXPECT_FALSE(Verdict(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(stylesheet), result), message));
    EXPECT_THAT(Std(message), testing::EndsWith("\nDie Vorlage match=\"/\" ist zu tief verschachtelt: Die Transformation "
                                                "wurde bei einer Tiefe von 3000 abgebrochen."));
    // Exactly one line break: the place line and the single reason line, with no list of calls.
    EXPECT_EQ(message.count(u'\n'), 1) << Std(message);
}

TEST(TransformXml, StylesheetsCannotWriteFiles)
{
    TestFolder folder;
    const QString target = folder.path(QStringLiteral("written.txt"));
    // An EXSLT document element would write the text x to a file in the test folder. The run must
    // fail with a message and leave no file behind.
    const QString writer = Stylesheet(QStringLiteral(
        "<xsl:template match=\"/\"><r><exsl:document href=\"%1\" method=\"text\">x</exsl:document></r></xsl:template>").arg(target),
        QStringLiteral("xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\""));
    QString result;
    QString message;
    EXPECT_FALSE(Verdict(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(writer), result), message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
}

// Two folders side by side: "work" holds the documents' files, "outside" a file of the user's
// that no stylesheet of "work" may read, and links from one to the other.
class ReadFolders
{
public:
    // Builds work, work/sub and outside under one TestFolder and writes the data files. It then
    // adds three links: work/link.xml to a file outside, work/linked to the outside folder, and
    // work/inner-link.xml to a file that stays inside work.
    ReadFolders()
    {
        QDir(m_root.path(QString())).mkpath(QStringLiteral("work/sub"));
        QDir(m_root.path(QString())).mkpath(QStringLiteral("outside"));
        m_root.write(QStringLiteral("work/data.xml"), "<d>beside</d>");
        m_root.write(QStringLiteral("work/sub/data.xml"), "<d>below</d>");
        m_root.write(QStringLiteral("outside/secret.xml"), "<d>secret</d>");
        m_root.write(QStringLiteral("outside/secret.txt"), "secret");
        // QFile::link takes the existing target first and the new link second.
        QFile::link(path(QStringLiteral("outside/secret.xml")), path(QStringLiteral("work/link.xml")));
        QFile::link(path(QStringLiteral("outside")), path(QStringLiteral("work/linked")));
        QFile::link(path(QStringLiteral("work/sub/data.xml")), path(QStringLiteral("work/inner-link.xml")));
    }

    QString path(const QString &name) const { return m_root.path(name); }
    QString write(const QString &name, const QByteArray &bytes) const { return m_root.write(name, bytes); }
    // The locations of the two documents of a transformation, both in "work".
    QString stylesheet() const { return path(QStringLiteral("work/main.xsl")); }
    QString document() const { return path(QStringLiteral("work/main.xml")); }

private:
    // Every path of the layout is resolved under this folder.
    TestFolder m_root;
};

// The German reason of a refused read, as the message ends with it.
std::string OutsideRefusal(const QString &file)
{
    // %1 is the refused file's path. The words after the name match kOutside, so tests that check
    // only the end of a message can use this.
    return Std(QStringLiteral("Das Stylesheet darf die Datei \"%1\" nicht lesen: Es liest nur Dateien im Ordner des "
                              "Dokuments oder des Stylesheets und in den Ordnern darunter.").arg(file));
}

QString Reader(const QString &address)
{
    return Stylesheet(QStringLiteral(
        "<xsl:template match=\"/\"><r><xsl:value-of select=\"document('%1')/d\"/></r></xsl:template>").arg(address));
}

// What document() may read: the files in the documents' folders and below, by their real
// paths; nothing else, no FIFO (which would block for good) and never the network. Each
// refusal names the file after the place where the stylesheet asked for it.
struct DocumentReadCase
{
    const char *name;
    QString (*address)(const ReadFolders &folders); // the address document() is given
    const char *result;                             // the result text it gives, or nullptr
    QString (*named)(const ReadFolders &folders);   // the file a refusal names
    const char *refusal;                            // what the refusal says after the file's name
};

void PrintTo(const DocumentReadCase &c, std::ostream *os) { *os << c.name; }

class DocumentReadTest : public testing::TestWithParam<DocumentReadCase> {};

TEST_P(DocumentReadTest, ReadsOnlyWhatItMay)
{
    ReadFolders folders;
    const DocumentReadCase &c = GetParam();
    // Computed per run because the addresses depend on the temporary folder, and the Pipe case
    // creates its FIFO right here.
    const QString address = c.address(folders);
    // An empty address means the FIFO could not be made. The assertion stops the case before it
    // would test document('') instead.
    ASSERT_FALSE(address.isEmpty());
    QString result;
    QString message;
    // Both locations lie in work, so work and its subfolders form the readable area. The
    // stylesheet text itself comes from memory.
    const bool transformed = Verdict(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(Reader(address)), result,
                                          folders.stylesheet(), folders.document()), message);
    if (c.result != nullptr) {
        EXPECT_TRUE(transformed) << Std(message);
        EXPECT_THAT(Std(result), HasSubstr(c.result));
    } else {
        EXPECT_FALSE(transformed);
        EXPECT_TRUE(result.isEmpty());
        EXPECT_THAT(Std(message), HasSubstr(Std(c.named(folders) + QString::fromUtf8(c.refusal))));
        EXPECT_THAT(Std(message), StartsWith("runtime error: file " + Std(QUrl::fromLocalFile(folders.stylesheet()).toString())
                                             + " line 1 element value-of\n"));
    }
}

// The end of the refusal for files outside the readable folders. Each refusal case joins it after
// the path it names.
constexpr const char *kOutside = "\" nicht lesen: Es liest nur Dateien im Ordner des Dokuments oder des Stylesheets "
                                 "und in den Ordnern darunter.";

const DocumentReadCase kDocumentReads[] = {
    {"BesideTheDocuments", [](const ReadFolders &) { return QStringLiteral("data.xml"); }, "<r>beside</r>", nullptr, nullptr},
    {"InAFolderBelow", [](const ReadFolders &) { return QStringLiteral("sub/data.xml"); }, "<r>below</r>", nullptr, nullptr},
    {"ByItsAbsolutePath", [](const ReadFolders &f) { return f.path(QStringLiteral("work/data.xml")); }, "<r>beside</r>",
     nullptr, nullptr},
    {"LinkStayingInside", [](const ReadFolders &) { return QStringLiteral("inner-link.xml"); }, "<r>below</r>", nullptr,
     nullptr},
    {"UpThroughDotDot", [](const ReadFolders &) { return QStringLiteral("../outside/secret.xml"); }, nullptr,
     [](const ReadFolders &f) { return f.path(QStringLiteral("outside/secret.xml")); }, kOutside},
    {"AbsolutePathElsewhere", [](const ReadFolders &f) { return f.path(QStringLiteral("outside/secret.xml")); }, nullptr,
     [](const ReadFolders &f) { return f.path(QStringLiteral("outside/secret.xml")); }, kOutside},
    {"LinkLeadingOut", [](const ReadFolders &) { return QStringLiteral("link.xml"); }, nullptr,
     [](const ReadFolders &f) { return f.path(QStringLiteral("work/link.xml")); }, kOutside},
    {"LinkedFolderLeadingOut", [](const ReadFolders &) { return QStringLiteral("linked/secret.xml"); }, nullptr,
     [](const ReadFolders &f) { return f.path(QStringLiteral("work/linked/secret.xml")); }, kOutside},
    {"Pipe", [](const ReadFolders &f) {
         // mkfifo with mode 0600 makes a named pipe. On failure the empty string trips the
         // assertion in the test body.
         const QString pipe = f.path(QStringLiteral("work/pipe.xml"));
         return mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0 ? pipe : QString();
     },
     nullptr, [](const ReadFolders &f) { return f.path(QStringLiteral("work/pipe.xml")); },
     "\" nicht lesen: Sie ist keine gewöhnliche Datei."},
};

// Named by each case's name field, which holds only letters, as gtest names require.
INSTANTIATE_TEST_SUITE_P(TransformXml, DocumentReadTest, testing::ValuesIn(kDocumentReads),
                         [](const testing::TestParamInfo<DocumentReadCase> &info) { return info.param.name; });

TEST(TransformXml, NeverReadsFromTheNetwork)
{
    // The message must show this address followed by ' refused'.
    const QString address = QStringLiteral("http://127.0.0.1:9/x.xml");
    QString result;
    QString message;
    EXPECT_FALSE(Verdict(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(Reader(address)), result), message));
    EXPECT_THAT(Std(message), HasSubstr(Std(address + QStringLiteral(" refused"))));
}

// Imports and includes are read while the stylesheet compiles, by the same rule.
TEST(TransformXml, ImportsAndIncludesComeFromTheDocumentsFolders)
{
    ReadFolders folders;
    const QByteArray part = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                            "<xsl:template name=\"part\">part</xsl:template></xsl:stylesheet>";
    // The same part is written both inside work/sub and outside, so the two hrefs differ only in
    // where the file lies.
    folders.write(QStringLiteral("work/sub/part.xsl"), part);
    folders.write(QStringLiteral("outside/part.xsl"), part);
    for (const char *instruction : {"import", "include"}) {
        SCOPED_TRACE(instruction);
        // Runs one transformation with the instruction under test and returns its result. The root
        // template calls the template part, so 'part' appears only if the file was read.
        const auto transform = [&](const QString &href, QString &message) {
            QString result;
            Verdict(TransformXml(AsSaved(QStringLiteral("<a/>")),
                         AsSaved(Stylesheet(QStringLiteral("<xsl:%1 href=\"%2\"/><xsl:output method=\"text\"/>"
                                                           "<xsl:template match=\"/\"><xsl:call-template name=\"part\"/></xsl:template>")
                                                .arg(QLatin1String(instruction), href))),
                         result, folders.stylesheet(), folders.document()), message);
            return result;
        };
        QString message;
        EXPECT_EQ(transform(QStringLiteral("sub/part.xsl"), message), QStringLiteral("part")) << Std(message);
        // The outside copy is refused while the stylesheet compiles. The message therefore starts
        // with a compilation error and ends with the refusal naming outside/part.xsl.
        EXPECT_TRUE(transform(QStringLiteral("../outside/part.xsl"), message).isEmpty());
        EXPECT_THAT(Std(message), StartsWith("compilation error: file "));
        EXPECT_THAT(Std(message), testing::EndsWith(OutsideRefusal(folders.path(QStringLiteral("outside/part.xsl")))));
    }
}

// A document read beside the stylesheet cannot bring a file from elsewhere along as an entity:
// the run ends with the refusal even where the document itself loaded without the entity.
TEST(TransformXml, EntitiesOfTheDocumentsReadComeFromTheDocumentsFoldersToo)
{
    ReadFolders folders;
    folders.write(QStringLiteral("work/sub/note.txt"), "note");
    // inside.xml takes its entity from work/sub, while outside.xml reaches outside through '..'.
    folders.write(QStringLiteral("work/inside.xml"), "<!DOCTYPE d [<!ENTITY e SYSTEM \"sub/note.txt\">]><d>&e;</d>");
    folders.write(QStringLiteral("work/outside.xml"), "<!DOCTYPE d [<!ENTITY e SYSTEM \"../outside/secret.txt\">]><d>&e;</d>");
    QString result;
    QString message;
    EXPECT_TRUE(Verdict(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(Reader(QStringLiteral("inside.xml"))), result,
                             folders.stylesheet(), folders.document()), message)) << Std(message);
    EXPECT_THAT(Std(result), HasSubstr("<r>note</r>"));
    // The refusal names secret.txt, the entity's file, not outside.xml, which lies in work and may
    // be read.
    EXPECT_FALSE(Verdict(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(Reader(QStringLiteral("outside.xml"))), result,
                              folders.stylesheet(), folders.document()), message));
    EXPECT_TRUE(result.isEmpty());
    EXPECT_THAT(Std(message), testing::EndsWith(OutsideRefusal(folders.path(QStringLiteral("outside/secret.txt")))));
}

// A document never saved is no file and has no folder: a stylesheet beside a saved document
// reads there, with neither saved it reads no file at all. Its bare name resolves in the
// current folder, which it gives no right to read.
TEST(TransformXml, ADocumentNeverSavedGivesNoFolder)
{
    ReadFolders folders;
    const QString beside = folders.path(QStringLiteral("work/data.xml"));
    QString result;
    QString message;
    // Only the stylesheet has a location, and its folder work still lets data.xml beside it be
    // read.
    EXPECT_TRUE(Verdict(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(Reader(QStringLiteral("data.xml"))), result,
                             folders.stylesheet(), QStringLiteral("noname.xml")), message)) << Std(message);
    EXPECT_THAT(Std(result), HasSubstr("<r>beside</r>"));
    // Only the document has a location, and an absolute path into work is read.
    EXPECT_TRUE(Verdict(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(Reader(beside)), result, QStringLiteral("noname.xsl"),
                             folders.document()), message)) << Std(message);
    EXPECT_THAT(Std(result), HasSubstr("<r>beside</r>"));

    const std::string neverSaved = " Ein Dokument, das noch nicht gespeichert ist, hat keinen Ordner.";
    // With neither location the same file is refused, and the reason gains the sentence about
    // unsaved documents.
    EXPECT_FALSE(Verdict(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(Reader(beside)), result), message));
    EXPECT_THAT(Std(message), testing::EndsWith(OutsideRefusal(beside) + neverSaved));
    const QString current = QDir::currentPath();
    // Even with the current folder set to work, bare unsaved names give no folder. The current
    // folder is restored before the check, so later tests resolve relative paths as before.
    ASSERT_TRUE(QDir::setCurrent(folders.path(QStringLiteral("work"))));
    EXPECT_FALSE(Verdict(TransformXml(AsSaved(QStringLiteral("<a/>")), AsSaved(Reader(QStringLiteral("data.xml"))), result,
                              QStringLiteral("noname.xsl"), QStringLiteral("noname.xml")), message));
    QDir::setCurrent(current);
    EXPECT_THAT(Std(message), testing::EndsWith(OutsideRefusal(beside) + neverSaved));
}

// What the system's XML catalog maps is read wherever it lies, and so are the DTDs of the
// system's XML data with the files beside them: a document with the XHTML or the DocBook
// document type still loads with its entities.
struct CatalogReadCase
{
    const char *name;
    const char *document; // read by document() beside the stylesheet
    const char *result;
};

void PrintTo(const CatalogReadCase &c, std::ostream *os) { *os << c.name; }

class CatalogReadTest : public testing::TestWithParam<CatalogReadCase> {};

TEST_P(CatalogReadTest, ReadsWhatTheCatalogServes)
{
    ReadFolders folders;
    // The document under test is written beside the stylesheet location and read by a relative
    // document() call.
    folders.write(QStringLiteral("work/typed.xml"), GetParam().document);
    QString result;
    QString message;
    // With text output, value-of gives the string value of the whole loaded document, so the
    // result is just its expanded text, e.g. 'café' from &eacute;.
    EXPECT_TRUE(Verdict(TransformXml(AsSaved(QStringLiteral("<a/>")),
                             AsSaved(Stylesheet(QStringLiteral("<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                                                               "<xsl:value-of select=\"document('typed.xml')\"/></xsl:template>"))),
                             result, folders.stylesheet(), folders.document()), message)) << Std(message);
    EXPECT_EQ(Std(result), GetParam().result);
}

// The two XHTML cases reach the same kind of DTD by public identifier and by absolute system path.
// Both must expand a named entity declared there.
const CatalogReadCase kCatalogReads[] = {
    {"XhtmlByPublicIdentifier",
     "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"
     "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>caf&eacute;</title></head><body/></html>",
     "caf\u00E9"},
    {"XhtmlByItsPathInTheSystemsXmlData",
     "<!DOCTYPE html SYSTEM \"/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-xhtml1-20020801/xhtml1-strict.dtd\">"
     "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>&mdash;</title></head><body/></html>",
     "\u2014"},
    {"DocBook",
     "<!DOCTYPE article PUBLIC \"-//OASIS//DTD DocBook XML 5.0//EN\" \"http://www.oasis-open.org/docbook/xml/5.0/docbook.dtd\">"
     "<article xmlns=\"http://docbook.org/ns/docbook\"><title>Buch</title></article>",
     "Buch"},
    {"EntityTheTestCatalogMaps",
     "<!DOCTYPE d [<!ENTITY g SYSTEM \"http://varerad.test/greeting.ent\">]><d>&g;</d>",
     "Gr\u00FC\u00DFe aus dem Katalog"},
};

INSTANTIATE_TEST_SUITE_P(TransformXml, CatalogReadTest, testing::ValuesIn(kCatalogReads),
                         [](const testing::TestParamInfo<CatalogReadCase> &info) { return info.param.name; });

TEST(CreateSchemaDocumentation, WritesThePageInTheOutputEncoding)
{
    TestFolder folder;
    const QString out = folder.path(QStringLiteral("doc.html"));
    // The output is ISO-8859-1, so ä must appear as the single byte 0xE4 and the declaration must
    // name the encoding. name(*) appends 'schema' from the source root.
    const QString sheet = Stylesheet(QStringLiteral(
        "<xsl:output method=\"xml\" encoding=\"ISO-8859-1\"/><xsl:template match=\"/\"><p>\u00E4<xsl:value-of select=\"name(*)\"/></p></xsl:template>"));
    QString message;
    EXPECT_TRUE(Verdict(CreateSchemaDocumentation(AsSaved(QStringLiteral("<schema/>")), AsSaved(sheet), out), message)) << Std(message);
    EXPECT_EQ(TestFolder::read(out), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<p>\xE4schema</p>\n"));
}

TEST(CreateSchemaDocumentation, EmptyPageLeavesAnEmptyFile)
{
    TestFolder folder;
    const QString out = folder.path(QStringLiteral("doc.html"));
    QString message = QStringLiteral("stale");
    // A stylesheet that writes nothing gives false with an empty message, yet the output file is
    // still created with size 0.
    EXPECT_FALSE(Verdict(CreateSchemaDocumentation(AsSaved(QStringLiteral("<schema/>")), AsSaved(Stylesheet(QStringLiteral("<xsl:template match=\"/\"/>"))), out), message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(QFile::exists(out));
    EXPECT_EQ(QFile(out).size(), 0);
}

TEST(CreateSchemaDocumentation, ReportsFailuresWithTheirPrefixes)
{
    TestFolder folder;
    // The folder does not exist, so the page cannot be created and no file may appear.
    const QString out = folder.path(QStringLiteral("no/such/folder/doc.html"));
    QString message;
    EXPECT_FALSE(Verdict(CreateSchemaDocumentation(AsSaved(QStringLiteral("<schema/>")), AsSaved(kToHtml), out), message));
    EXPECT_THAT(Std(message), HasSubstr("kann nicht erstellt werden"));
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(Verdict(CreateSchemaDocumentation(AsSaved(QStringLiteral("<schema>")), AsSaved(kToHtml), out), message));
    EXPECT_THAT(Std(message), StartsWith("XML - ParserFehler:"));
    // The broken stylesheet argument is reported with the XSD prefix here, where TransformXml used
    // XSL.
    EXPECT_FALSE(Verdict(CreateSchemaDocumentation(AsSaved(QStringLiteral("<schema/>")), AsSaved(QStringLiteral("<x")), out), message));
    EXPECT_THAT(Std(message), StartsWith("XSD - ParserFehler:"));
}

} // namespace
