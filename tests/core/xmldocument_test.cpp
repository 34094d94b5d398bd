/*
 * Tests the TXMLDocument binding and the formatting functions end to end. Documents are loaded
 * from lines, Unicode text, a byte stream or a file name, then inspected through the node model,
 * saved or laid out, and compared with expected text, node counts or error messages. Parameterised
 * suites feed the same broken text through every load source, the same bytes through a file and a
 * stream, and tables of input through saving and FormatXmlText. A TestFolder per test holds the
 * files written and read back. Load failures surface as EDOMParseError or FileError and refused
 * writes as EngineError, and the load-error tests also check that the document stays inactive.
 */
#include "savedbytes.h"
#include "system/files.h"

#include "testfiles.h"
#include "xmlengine/documentlayout.h"
#include "xmlengine/engineerror.h"
#include "xmlengine/streamingformat.h"
#include "xmlengine/textpreparation.h"
#include "xmlengine/xmldocument.h"

#include <QFile>

#include <functional>

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;
using testing::StartsWith;

namespace {

// Turns a QString into std::string so that gtest can stream names and messages into its failure
// output.
std::string Std(const QString &text) { return text.toStdString(); }

TEST(TXMLDocument, ActivatingWithNothingPendingGivesAnEmptyDocument)
{
    TXMLDocument document;
    EXPECT_TRUE(document.isEmptyDoc());
    // Activating with no text, stream or file set still succeeds: the document turns active yet
    // holds no element, so documentElement() below is a null node.
    document.setActive(true);
    EXPECT_TRUE(document.active());
    EXPECT_TRUE(document.isEmptyDoc());
    EXPECT_TRUE(document.documentElement().isNull());
}

TEST(TXMLDocument, DocumentElementIsTheLastTopLevelElement)
{
    TXMLDocument document;
    // The declaration, a leading comment and a trailing comment surround the root, with CRLF line
    // ends between them.
    document.setXmlText(QStringLiteral("<?xml version=\"1.0\"?>\r\n<!-- a -->\r\n<root><x/></root>\r\n<!-- trailing -->"));
    document.setActive(true);
    EXPECT_FALSE(document.isEmptyDoc());
    EXPECT_EQ(document.documentElement().nodeName(), QStringLiteral("root"));
    // Three children here are the leading comment, root and the trailing comment, so the
    // declaration is not a child node. documentElement() still finds root although a comment
    // follows it.
    EXPECT_EQ(document.childNodes().count(), 3);
    EXPECT_EQ(document.childNodes().first().nodeType(), TXMLNode::Comment);
}

TEST(TXMLDocument, NodeModelGivesTypesNamesAndValues)
{
    TXMLDocument document;
    document.setXmlText(QStringLiteral("<p:r xmlns:p=\"urn:p\" a=\"1\">t<![CDATA[c]]><!--k--><e/></p:r>"));
    document.setActive(true);
    const TXMLNode root = document.documentElement();
    EXPECT_EQ(root.nodeName(), QStringLiteral("p:r"));
    // An element carries no value, so nodeValue() is null rather than an empty string.
    EXPECT_TRUE(root.nodeValue().isNull());
    EXPECT_EQ(root.attributeNodes().count(), 1);
    EXPECT_EQ(root.attributeNodes().item(0).nodeValue().toString(), QStringLiteral("1"));
    const TXMLNodeList children = root.childNodes();
    // The four children in order are the text t, the CDATA section, the comment and the empty
    // element e. The ASSERT stops the test before item() is read from a shorter list.
    ASSERT_EQ(children.count(), 4);
    EXPECT_EQ(children.item(0).nodeType(), TXMLNode::Text);
    EXPECT_EQ(children.item(1).nodeType(), TXMLNode::CDataSection);
    EXPECT_EQ(children.item(2).nodeType(), TXMLNode::Comment);
    EXPECT_EQ(children.item(2).nodeValue().toString(), QStringLiteral("k"));
    // previousSibling() walks back from e to the comment, whose node name is the fixed #comment.
    EXPECT_EQ(children.item(3).previousSibling().nodeName(), QStringLiteral("#comment"));
    // An index one past the end gives a null node instead of failing.
    EXPECT_TRUE(children.item(4).isNull());
}

// Every source a binding loads from: lines, a Unicode text, a stream of bytes and FileName.
struct LoadSource
{
    const char *name;
    // Puts the text into the document through one source. Only the file source uses the folder,
    // and it writes the text to disk first.
    void (*load)(TXMLDocument &document, const QString &text, const TestFolder &folder);
};

// Lets gtest print a parameter by its name instead of dumping its raw bytes.
void PrintTo(const LoadSource &source, std::ostream *os) { *os << source.name; }

// Lines sets the text and activates, XmlText loads the Unicode string directly, Stream hands over
// UTF-8 bytes, and FileName writes them to broken.xml and activates by name. Each name also
// becomes the test name suffix.
const LoadSource kLoadSources[] = {
    {"Lines", [](TXMLDocument &document, const QString &text, const TestFolder &) {
         document.setXmlText(text);
         document.setActive(true);
     }},
    {"XmlText", [](TXMLDocument &document, const QString &text, const TestFolder &) { document.loadFromXmlText(text); }},
    {"Stream", [](TXMLDocument &document, const QString &text, const TestFolder &) { document.loadFromStream(text.toUtf8()); }},
    {"FileName", [](TXMLDocument &document, const QString &text, const TestFolder &folder) {
         document.setFileName(folder.write(QStringLiteral("broken.xml"), text.toUtf8()));
         document.setActive(true);
     }},
};

class LoadErrorTest : public testing::TestWithParam<LoadSource> {};

// Runs once per load source, and every source must raise the very same EDOMParseError text and
// line.
TEST_P(LoadErrorTest, TextEndsWithLineColumnAndPosition)
{
    TestFolder folder;
    TXMLDocument document;
    try {
        GetParam().load(document, QStringLiteral("<a>\r\n<b>\r\n<c/>\r\n</b>\r\n<d>  </e></a>"), folder);
        // Reaching this line means nothing was thrown, which fails the test for that source.
        FAIL() << "loaded a broken document";
    } catch (const EDOMParseError &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("ParserFehler:\r\n<d>  </e></a> Opening and ending tag mismatch: d line 5 and e\r\nZeile:5, Position:10, FilePos:32"));
        // what() must carry the same text as message(), encoded as UTF-8.
        EXPECT_EQ(QString::fromUtf8(error.what()), error.message());
        EXPECT_EQ(error.parseError().line, 5);
    }
    // A failed load leaves the document inactive, whichever source was used.
    EXPECT_FALSE(document.active());
}

// The name generator turns each source's name into the test suffix, and gtest accepts only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(TXMLDocument, LoadErrorTest, testing::ValuesIn(kLoadSources),
                         [](const testing::TestParamInfo<LoadSource> &info) { return info.param.name; });

// A file the binding loads by name reaches the parser piece by piece as the parser asks,
// while a stream's bytes are held whole: the pieces must give the same document, or the same
// error at the same place. The feed hands over the file's first 1024 bytes, then the rest in
// the parser's pieces; rows put a line break or an error on either side of such a seam.
struct FileLoadCase
{
    const char *name;
    QByteArray bytes;
};

void PrintTo(const FileLoadCase &c, std::ostream *os) { *os << c.name; }

// Bytes that fill the document up to `offset`, in a comment after a root's start tag.
QByteArray FilledTo(qsizetype offset, const QByteArray &tail)
{
    const QByteArray start = "<r><!--";
    // With offset 1023, the 7-byte start plus 1016 x bytes end just before byte 1023. Tail's first
    // byte is then the last byte of the 1024-byte head, and its second byte starts the rest. The
    // offset must be at least the start's 7 bytes.
    return start + QByteArray(offset - start.size(), 'x') + tail;
}

// The bytes of a literal, NUL characters included.
template <std::size_t N>
QByteArray Bytes(const char (&literal)[N])
{
    // N - 1 drops only the terminating NUL. Building from a plain const char * would stop at the
    // first embedded NUL and lose the rest.
    return QByteArray(literal, N - 1);
}

QByteArray Utf16Be(QStringView text)
{
    QByteArray image;
    for (const QChar c : text)
        image.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    return image;
}

// The rows cover several things. Encodings are given by mark, by declaration or by neither. There
// are valid and invalid internal DTDs. Errors sit on the first piece, far past it, in a line
// longer than a piece, or inside an entity's replacement text. CRLF or lone CR fall on the
// 1024-byte seam. NUL bytes come before and after the head. The rest are an odd-length UTF-16
// image, a mark the declaration contradicts, and input that is empty or only a mark.
const FileLoadCase kFileLoadCases[] = {
    {"Utf8WithMark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA4</a>"},
    {"Undeclared", "<a b=\"\xC3\xA4\"><c/>t</a>"},
    {"Utf16WithMark", ToUtf16Image(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\u0142</a>")},
    {"Utf16BigEndianWithoutMark", Utf16Be(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\u0142<b/></a>")},
    {"Windows1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<a>\x80 \xE4</a>"},
    {"Latin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE4\xF6</a>"},
    {"ValidInternalDtd", "<!DOCTYPE a [<!ELEMENT a (b)><!ELEMENT b EMPTY>]><a><b/></a>"},
    {"InvalidInternalDtd", "<!DOCTYPE a [<!ELEMENT a (b)><!ELEMENT b EMPTY>]><a/>"},
    {"Latin1ErrorOnLineThree", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xE4\n\xF6</b></a>"},
    {"Utf16ErrorOnLineTwo", ToUtf16Image(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<a>\u0142\u0142</b></a>")},
    {"ErrorBeyondManyPieces", "<a>" + QByteArray("<b>\xC3\xA4</b>\n").repeated(3000) + "<c></a>"},
    {"ErrorInALineLongerThanAPiece", "<a>" + QByteArray("<b/>").repeated(5000) + "<c></a>\n"},
    {"ErrorInsideAnEntity", "<!DOCTYPE a [<!ENTITY e \"<b>\">]>\n<a>\n" + QByteArray("<c/>").repeated(2000) + "&e;</a>"},
    {"CrLfAcrossTheHead", FilledTo(1023, "\r\n-->\n<b></r>")},
    {"LoneCrAtTheEndOfTheHead", FilledTo(1023, "\r-->\r<b></r>")},
    {"LoneCrsThroughout", "<a>" + QByteArray("<b/>\r").repeated(4000) + "<c></a>"},
    {"NulAfterTheRoot", Bytes("<a/>\n\n  \0<b/>")},
    {"NulBeyondTheHead", "<a>" + QByteArray("<b/>\n").repeated(2000) + Bytes("</a>\n \0")},
    {"OddLengthUtf16", ToUtf16Image(u"<a>\u0142</a>") + 'x'},
    {"MarkContradictsTheDeclaration", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"},
    {"Empty", ""},
    {"OnlyAMark", "\xEF\xBB\xBF"},
};

class FileLoadTest : public testing::TestWithParam<FileLoadCase> {};

// What loading gave: the document as saved, or the error's text and place.
QByteArray LoadOutcome(TXMLDocument &document, const std::function<void()> &load, const QString &savedFile)
{
    // Validation on parse is set before either road loads, so the DTD rows are judged under the
    // same options on both.
    document.setParseOptions(TXMLDocument::poValidateOnParse);
    try {
        // On failure the message gets line, column and file position appended. Rows that fail must
        // then agree on the full place of the error, not only on its text.
        load();
    } catch (const EDOMParseError &error) {
        const ParseError &place = error.parseError();
        return error.message().toUtf8() + QByteArray("\nline %1 column %2 position %3")
                                              .replace("%1", QByteArray::number(qlonglong(place.line)))
                                              .replace("%2", QByteArray::number(qlonglong(place.linepos)))
                                              .replace("%3", QByteArray::number(qlonglong(place.filepos)));
    }
    // On success the saved bytes stand for the document, so any difference in decoding between the
    // roads shows up as different saved text.
    document.saveToFile(savedFile);
    return TestFolder::read(savedFile);
}

// One row's bytes are written to in.xml once, then loaded both ways into two separate documents.
TEST_P(FileLoadTest, GivesWhatTheSameBytesGiveAsAStream)
{
    TestFolder folder;
    const QString file = folder.write(QStringLiteral("in.xml"), GetParam().bytes);
    TXMLDocument byName;
    const QByteArray fromFile = LoadOutcome(byName, [&] {
        // File road: naming the file and activating makes the parser read it in pieces.
        byName.setFileName(file);
        byName.setActive(true);
    }, folder.path(QStringLiteral("from-file.xml")));
    TXMLDocument byStream;
    // Stream road: the same bytes handed over whole.
    const QByteArray fromStream = LoadOutcome(byStream, [&] { byStream.loadFromStream(GetParam().bytes); },
                                              folder.path(QStringLiteral("from-stream.xml")));
    EXPECT_EQ(fromFile, fromStream);
    // Keeps the comparison from passing on two empty outcomes. Rows such as Empty and OnlyAMark
    // must still yield an error text or saved bytes.
    EXPECT_FALSE(fromFile.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(TXMLDocument, FileLoadTest, testing::ValuesIn(kFileLoadCases),
                         [](const testing::TestParamInfo<FileLoadCase> &info) { return info.param.name; });

// The pieces' seams in a few rows spelled out, so that both roads cannot be wrong alike.
TEST(TXMLDocument, FileLoadErrorsNameTheirPlaceInTheFile)
{
    TestFolder folder;
    // Loads the bytes by file name and returns the error message. An unexpected success returns an
    // empty string, which then fails the comparison.
    const auto errorOf = [&](const QByteArray &bytes) {
        TXMLDocument document;
        document.setFileName(folder.write(QStringLiteral("in.xml"), bytes));
        try {
            document.setActive(true);
        } catch (const EDOMParseError &error) {
            return error.message();
        }
        return QString();
    };
    EXPECT_EQ(errorOf(FilledTo(1023, "\r\n-->\n<b></r>")),
              QStringLiteral("ParserFehler:\r\n<b></r> Opening and ending tag mismatch: b line 3 and r\r\nZeile:3, Position:8, FilePos:1037"));
    EXPECT_EQ(errorOf(FilledTo(1023, "\r-->\r<b></r>")),
              QStringLiteral("ParserFehler:\r\n<b></r> Opening and ending tag mismatch: b line 3 and r\r\nZeile:3, Position:8, FilePos:1036"));
    EXPECT_EQ(errorOf("<a>" + QByteArray("<b/>\n").repeated(2000) + Bytes("</a>\n \0")),
              QStringLiteral("ParserFehler:\r\n Char 0x0 out of allowed range\r\nZeile:2002, Position:2, FilePos:10010"));
    // FilePos:51 matches a count of characters, not of UTF-16 bytes. The declaration gives 39,
    // CRLF gives 2, and <a> with two characters and </b> give 9.
    EXPECT_EQ(errorOf(ToUtf16Image(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<a>\u0142\u0142</b></a>")),
              QStringLiteral("ParserFehler:\r\n<a>\u0142\u0142</b></a> Opening and ending tag mismatch: a line 2 and b\r\nZeile:2, Position:10, FilePos:51"));
}

TEST(TXMLDocument, FileThatCannotBeReadIsNamed)
{
    TestFolder folder;
    // mkfifo returns 0 on success. The pipe never gets a writer, so a load that opened it for a
    // blocking read would hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.path(QStringLiteral("pipe.xml"))).constData(), 0600), 0);
    // The missing name holds a non-ASCII character, to check that the message keeps the name as
    // given.
    const QString missing = folder.path(QString::fromUtf16(u"fehlt\u00E4.xml"));
    // A folder, a FIFO (never waited on) and a regular file whose reading fails.
    for (const QString &name : {missing, folder.path(QString()), folder.path(QStringLiteral("pipe.xml")),
                                QStringLiteral("/proc/self/mem")}) {
        TXMLDocument document;
        document.setFileName(name);
        try {
            document.setActive(true);
            ADD_FAILURE() << Std(name) << " was loaded";
        } catch (const FileError &error) {
            // The message quotes the name exactly as passed to setFileName, whatever kind of
            // failure stopped the read.
            EXPECT_EQ(error.message(), QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(name));
        }
        EXPECT_FALSE(document.active()) << Std(name);
    }
}

TEST(TXMLDocument, StringLoadIgnoresTheDeclaredEncoding)
{
    TXMLDocument document;
    // A leading U+FEFF and a UTF-8 declaration do not change how the text is read, because the
    // string is already Unicode.
    document.loadFromXmlText(QString::fromUtf16(u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\u0142</a>"));
    EXPECT_EQ(document.documentElement().childNodes().first().nodeValue().toString(), QString::fromUtf16(u"\u0142"));
    // The declaration names a single-byte encoding, yet the character comes back exactly as
    // written in the string.
    document.loadFromXmlText(QString::fromUtf16(u"<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><a>\u20AC</a>"));
    EXPECT_EQ(document.documentElement().childNodes().first().nodeValue().toString(), QString::fromUtf16(u"\u20AC"));
}

TEST(TXMLDocument, StreamLoadDecodesByMarkAndDeclaration)
{
    TXMLDocument document;
    // Bytes, unlike a string, are decoded by mark and declaration, so the UTF-16 image yields the
    // same character a string load would.
    document.loadFromStream(ToUtf16Image(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\u0142</a>"));
    EXPECT_EQ(document.documentElement().childNodes().first().nodeValue().toString(), QString::fromUtf16(u"\u0142"));
    // A byte that does not form valid UTF-8 under a UTF-8 declaration makes the stream load throw.
    EXPECT_THROW(document.loadFromStream("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xE4</a>"), EDOMParseError);
}

struct SaveCase
{
    const char *name;
    const char16_t *text;
    QByteArray saved;
};

void PrintTo(const SaveCase &c, std::ostream *os) { *os << c.name; }

class SaveTest : public testing::TestWithParam<SaveCase> {};

TEST_P(SaveTest, WritesTheNodesLaidOut)
{
    TestFolder folder;
    TXMLDocument document;
    document.loadFromXmlText(QString::fromUtf16(GetParam().text));
    const QString file = folder.path(QStringLiteral("out.xml"));
    document.saveToFile(file);
    // Compared byte for byte, so line ends, indentation and the written encoding all count.
    EXPECT_EQ(TestFolder::read(file), GetParam().saved);
}

// A save lays out two spaces per level with LF line ends and adds a UTF-8 declaration when the
// source had none. It writes text in the declared encoding and turns an empty element into a
// self-closing tag.
const SaveCase kSaveCases[] = {
    {"Nested", u"<a><b><c/></b><d>t</d></a>",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n  <b>\n    <c/>\n  </b>\n  <d>t</d>\n</a>\n"},
    {"DeclaredEncodingAndStandalone", u"<?xml version=\"1.0\" encoding=\"ISO-8859-15\" standalone=\"yes\"?><a>\u20AC</a>",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-15\" standalone=\"yes\"?>\n<a>\xA4</a>\n"},
    {"XhtmlGetsNothingAdded",
     u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"
     u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"de\"><head><title>t</title></head>"
     u"<body><p><a name=\"x\">y</a></p><p id=\"x\"></p></body></html>",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
     "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"de\">\n  <head>\n    <title>t</title>\n  </head>\n"
     "  <body>\n    <p>\n      <a name=\"x\">y</a>\n    </p>\n    <p id=\"x\"/>\n  </body>\n</html>\n"},
};

INSTANTIATE_TEST_SUITE_P(TXMLDocument, SaveTest, testing::ValuesIn(kSaveCases),
                         [](const testing::TestParamInfo<SaveCase> &info) { return info.param.name; });

TEST(TXMLDocument, SaveNeedsAnActiveDocumentAndAWritableFile)
{
    TestFolder folder;
    TXMLDocument document;
    // Saving before activation throws EngineError. Only an active document reaches the file step,
    // where a path into a missing folder throws FileError.
    EXPECT_THROW(document.saveToFile(folder.path(QStringLiteral("x.xml"))), EngineError);
    document.setXmlText(QStringLiteral("<a/>"));
    document.setActive(true);
    EXPECT_THROW(document.saveToFile(folder.path(QStringLiteral("no/such/x.xml"))), FileError);
}

TEST(TXMLDocument, ReleasingKeepsLinesThatWereTheSource)
{
    TXMLDocument document;
    document.setXmlText(QStringLiteral("<a/>"));
    document.setActive(true);
    // Releasing keeps the lines given by setXmlText, since they are the document's source.
    document.setActive(false);
    EXPECT_EQ(document.xml(), QStringList({"<a/>"}));
    // loadFromXmlText also reports its text through xml() while the document is active.
    document.loadFromXmlText(QStringLiteral("<b/>"));
    EXPECT_EQ(document.xml(), QStringList({"<b/>"}));
    document.setActive(false);
    // Lines that came from a load rather than from setXmlText are dropped on release.
    EXPECT_TRUE(document.xml().isEmpty());
}

struct FormatCase
{
    const char *name;
    const char16_t *text;
    const char16_t *formatted;
};

void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.name; }

class FormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, GivesTheDocumentLaidOut)
{
    // FormatXmlText works on text alone, with no document object involved.
    EXPECT_EQ(FormatXmlText(QString::fromUtf16(GetParam().text)), QString::fromUtf16(GetParam().formatted));
}

// Unlike a save, FormatXmlText ends lines with CRLF and adds no declaration. It keeps a given
// declaration character for character, drops a leading U+FEFF, and splits a DOCTYPE's internal
// subset onto lines of their own.
const FormatCase kFormatCases[] = {
    {"NestedElements", u"<root><first><inner/></first><second/></root>",
     u"<root>\r\n  <first>\r\n    <inner/>\r\n  </first>\r\n  <second/>\r\n</root>\r\n"},
    {"TextContentStaysOnOneLine", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--c-->\n<a>\n  <b>text</b>\n</a>",
     u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!--c-->\r\n<a>\r\n  <b>text</b>\r\n</a>\r\n"},
    // The text around a child element stays as written; the rule adds its layout text around the child.
    {"MixedContent", u"<p>one <b>two</b> three &amp; four</p>", u"<p>one   <b>two</b>\r\n three &amp; four</p>\r\n"},
    {"CDataSectionsOnLinesOfTheirOwn", u"<a><b/><![CDATA[x < y]]></a>", u"<a>\r\n  <b/>\r\n  <![CDATA[x < y]]>\r\n</a>\r\n"},
    {"DeclarationKeptWhole", u"\uFEFF<?xml version='1.0' encoding=\"ISO-8859-15\"  standalone=\"yes\"?><a>\u20AC</a>",
     u"<?xml version='1.0' encoding=\"ISO-8859-15\"  standalone=\"yes\"?>\r\n<a>\u20AC</a>\r\n"},
    {"DeclarationBeforeDocumentType", u"<?xml version=\"1.0\" standalone=\"no\"?><!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
     u"<?xml version=\"1.0\" standalone=\"no\"?>\r\n<!DOCTYPE a [\r\n<!ENTITY e \"x\">\r\n]>\r\n<a>&e;</a>\r\n"},
    {"SpaceWrittenAsReference", u"<p><b>bold</b>&#x20;<i>italic</i></p>",
     u"<p>\r\n  <b>bold</b>\r\n   <i>italic</i>\r\n</p>\r\n"},
    {"BlanksWrittenAsReferences", u"<p><b/>&#32;<i/>&#9;<u/></p>", u"<p>\r\n  <b/>\r\n   <i/>\r\n\t  <u/>\r\n</p>\r\n"},
    {"AdjacentCDataSectionsStaySeparate", u"<a><![CDATA[a]]><![CDATA[b]]><![CDATA[]]></a>",
     u"<a>\r\n  <![CDATA[a]]>\r\n  <![CDATA[b]]>\r\n  <![CDATA[]]>\r\n</a>\r\n"},
    // A save writes the document's nodes: no content type, lang or id of the XHTML rules.
    {"XhtmlGetsNothingAdded",
     u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"
     u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"de\"><head><title>t</title></head>"
     u"<body><p><a name=\"x\">y</a><br/></p><p></p></body></html>",
     u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
     u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"de\">\r\n  <head>\r\n    <title>t</title>\r\n  </head>\r\n"
     u"  <body>\r\n    <p>\r\n      <a name=\"x\">y</a>\r\n      <br/>\r\n    </p>\r\n    <p/>\r\n  </body>\r\n</html>\r\n"},
};

INSTANTIATE_TEST_SUITE_P(FormatXmlText, FormatTest, testing::ValuesIn(kFormatCases),
                         [](const testing::TestParamInfo<FormatCase> &info) { return info.param.name; });

TEST(FormatXmlText, IndentsEveryLevelHoweverDeep)
{
    // Splitting on CRLF leaves an empty last piece after the final line end, so 2 * 40 counts 79
    // lines plus that piece.
    const QStringList lines = FormatXmlText(QString::fromLatin1(NestedDocument(40))).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2 * 40);
    // With the deepest <e/> at index 39, each index k up to it is indented 2k spaces: 38 gives 76
    // and 39 gives 78. The closing tag at 40 returns to 76.
    EXPECT_EQ(lines[38], QString(76, u' ') + "<e>");
    EXPECT_EQ(lines[39], QString(78, u' ') + "<e/>");
    EXPECT_EQ(lines[40], QString(76, u' ') + "</e>");
}

TEST(FormatXmlText, SurvivesDeepDocumentsAndReportsBrokenOnes)
{
    // 3000 levels must format without throwing, so depth alone cannot break the layout.
    EXPECT_NO_THROW(FormatXmlText(QString::fromLatin1(NestedDocument(3000))));
    try {
        FormatXmlText(QStringLiteral("<a>\r\n<b></c></a>"));
        ADD_FAILURE() << "formatted a broken document";
    } catch (const EDOMParseError &error) {
        // The formatter reports a broken input in the same layout as a load. <a> with CRLF takes 5
        // bytes and "<b></c>" takes 7, so FilePos:13 and Position:8 both lie just past </c>.
        EXPECT_EQ(error.message(), QStringLiteral("ParserFehler:\r\n<b></c></a> Opening and ending tag mismatch: b line 2 and c\r\n"
                                                  "Zeile:2, Position:8, FilePos:13"));
    }
}

} // namespace

namespace {

// libxml2 writes a namespace name as it stands. A "<" in one (accepted by the parser with a
// warning) would come out raw and make text that is not well-formed; every road that writes a
// document refuses such a document instead, and names the namespace.
TEST(WritingADocument, RefusesANamespaceNameWithALessThanSign)
{
    const QString text = QStringLiteral("<p:a xmlns:p=\"urn:x&lt;y\"><p:b/></p:a>");
    const QString refusal = QStringLiteral(
        "Das Dokument kann nicht geschrieben werden: der Namensraum-Name \"urn:x<y\" enthält das Zeichen \"<\".");
    // Runs one road and requires it to throw EngineError with the refusal text. A road that
    // returns normally counts as a failure.
    const auto expectRefusal = [&](const char *road, const std::function<void()> &write) {
        try {
            write();
            ADD_FAILURE() << road << " wrote the document";
        } catch (const EngineError &error) {
            EXPECT_EQ(error.message(), refusal) << road;
        }
    };
    // Every road that writes is checked in turn: the text formatter, the saved-bytes formatter,
    // xmlText() and saveToFile.
    expectRefusal("FormatXmlText", [&] { FormatXmlText(text); });
    expectRefusal("FormatXmlDocument", [&] {
        QByteArray formatted;
        QString message;
        // This road has an out-message, yet the refusal must still come as a thrown EngineError.
        FormatXmlDocument(AsSaved(text), formatted, message);
    });
    expectRefusal("xmlText", [&] {
        TXMLDocument document;
        document.loadFromXmlText(text);
        document.xmlText();
    });
    TestFolder folder;
    // An existing file with known content, so the refused save can be seen to leave it as it was.
    const QString existing = folder.write(QStringLiteral("out.xml"), "<kept/>");
    expectRefusal("saveToFile", [&] {
        TXMLDocument document;
        document.loadFromXmlText(text);
        document.saveToFile(existing);
    });
    // The file must still hold its old bytes, so the namespace check has to come before anything
    // writes to the target.
    EXPECT_EQ(TestFolder::read(existing), "<kept/>") << "the refused save emptied the file it was to replace";
    // A nested declaration is found too, and an ampersand is written as a reference.
    expectRefusal("nested", [&] { FormatXmlText(QStringLiteral("<a><b><c xmlns:q=\"urn:x&lt;y\"/></b><d/></a>")); });
    // Here the bad declaration follows a closed branch with text and a comment, so the search must
    // go on past finished subtrees.
    expectRefusal("after a closed branch",
                  [&] { FormatXmlText(QStringLiteral("<a><b><e/>t</b><!--c--><c xmlns:q=\"urn:x&lt;y\"/></a>")); });
    // The namespace holding an ampersand is formatted, and the result must load again. That works
    // only if the & came out as a reference.
    const QString ampersand = FormatXmlText(QStringLiteral("<p:a xmlns:p=\"http://e.example/?a=1&amp;b=2\"/>"));
    EXPECT_NO_THROW(TXMLDocument().loadFromXmlText(ampersand)) << Std(ampersand);
}

} // namespace
