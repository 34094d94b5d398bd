// The bytes a document's text is saved as under a declared 8-bit encoding: every character an
// XML parser reads back as the editor showed it, or a clear refusal.
#include "documents/documentbytes.h"
#include "documents/encodingdeclaration.h"

#include <gtest/gtest.h>

namespace {

std::string Std(const QString &text) { return text.toStdString(); }
std::string Std(const QByteArray &bytes) { return bytes.toStdString(); }

struct EightBitCase
{
    const char *name;
    const char *declaration;  // the encoding the declaration names; nullptr: no declaration
    const char16_t *body;     // what follows the declaration
    const char *bytes;        // the body as saved; nullptr: the save is refused
    const char *refusalPlace; // "Zeile 2, Spalte 9" of a refusal
};

void PrintTo(const EightBitCase &c, std::ostream *os) { *os << c.name; }

class EightBitTest : public testing::TestWithParam<EightBitCase> {};

// Saved as a new document of the XML family (a text typed into a fresh editor).
TEST_P(EightBitTest, WritesWhatTheDeclaredEncodingReadsBack)
{
    const EightBitCase &c = GetParam();
    const QString declaration = c.declaration == nullptr
                                    ? QString()
                                    : QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n").arg(QLatin1String(c.declaration));
    const QString text = declaration + QString::fromUtf16(c.body);
    FileForm read;
    if (c.declaration == nullptr) { // an 8-bit file without a declaration, as the program read it
        read.readFromFile = true;
        read.encoding = FileEncoding::Windows1252;
    }
    QByteArray saved;
    QString refusal;
    const bool written = BytesAsSaved(text.toUtf8(), true, read, saved, refusal);
    EXPECT_EQ(written, c.bytes != nullptr);
    if (c.bytes != nullptr) {
        EXPECT_EQ(Std(refusal), "");
        EXPECT_EQ(Std(saved), Std(declaration.toLatin1() + c.bytes + "\r\n"));
    } else {
        EXPECT_TRUE(saved.isEmpty());
        EXPECT_NE(refusal.indexOf(QLatin1String(c.refusalPlace)), -1) << Std(refusal);
    }
}

const EightBitCase kEightBitCases[] = {
    {"Latin1KeepsItsOwnCharacters", "ISO-8859-1", u"<a>\u00E4\u00FF\u00A4</a>", "<a>\xE4\xFF\xA4</a>", nullptr},
    {"Latin1HasNoEuroAtByte80", "ISO-8859-1", u"<a>\u20AC\u2122\u03A9</a>", "<a>&#8364;&#8482;&#937;</a>", nullptr},
    {"Windows1252HasTheEuro", "windows-1252", u"<a>\u20AC\u2122\u03A9</a>", "<a>\x80\x99&#937;</a>", nullptr},
    {"AsciiKeepsNothingBeyond", "US-ASCII", u"<a>\u00E4\u20AC</a>", "<a>&#228;&#8364;</a>", nullptr},
    // ISO-8859-15 has the euro at A4, where Windows-1252 has the currency sign.
    {"Latin9ReadsOtherCharactersAtSomeBytes", "ISO-8859-15", u"<a>\u20AC\u00A4\u0160\u00E4</a>",
     "<a>&#8364;&#164;&#352;\xE4</a>", nullptr},
    {"AnUnknownEncodingIsTakenAsWindows1252", "x-no-such-encoding", u"<a>\u20AC</a>", "<a>\x80</a>", nullptr},
    {"AttributeValuesTakeReferences", "ISO-8859-1", u"<a t=\"\u20AC\" u='\u03A9'/>", "<a t=\"&#8364;\" u='&#937;'/>", nullptr},
    {"EntityValuesTakeReferences", "ISO-8859-1", u"<!DOCTYPE a [<!ENTITY e \"\u20AC\">]><a/>",
     "<!DOCTYPE a [<!ENTITY e \"&#8364;\">]><a/>", nullptr},
    {"MarkupCharactersInsideValuesAreNoMarkup", "ISO-8859-1", u"<a t=\"<!--\">\u20AC</a>", "<a t=\"<!--\">&#8364;</a>",
     nullptr},
    {"AfterACommentTextTakesReferencesAgain", "ISO-8859-1", u"<a><!-- \u00E4 -->\u20AC</a>", "<a><!-- \xE4 -->&#8364;</a>",
     nullptr},
    {"ACommentRefuses", "ISO-8859-1", u"<a><!-- \u20AC --></a>", nullptr, "Zeile 2, Spalte 9"},
    {"ANameRefuses", "ISO-8859-1", u"<a>\r\n<b\u03A9/></a>", nullptr, "Zeile 3, Spalte 3"},
    {"AnAttributeNameRefuses", "ISO-8859-1", u"<a \u03A9=\"1\"/>", nullptr, "Zeile 2, Spalte 4"},
    {"ACDataSectionRefuses", "ISO-8859-1", u"<a><![CDATA[\u20AC]]></a>", nullptr, "Zeile 2, Spalte 13"},
    {"AProcessingInstructionRefuses", "ISO-8859-1", u"<?pi \u20AC?><a/>", nullptr, "Zeile 2, Spalte 6"},
    {"ACommentInTheDocumentTypeRefuses", "ISO-8859-1", u"<!DOCTYPE a [<!-- \u20AC -->]><a/>", nullptr,
     "Zeile 2, Spalte 19"},
    {"AnUndeclaredFileKeepsItsCodePage", nullptr, u"<a>\u20AC\u00E4\u03A9</a>", "<a>\x80\xE4&#937;</a>", nullptr},
    {"AnUndeclaredFileRefusesInAComment", nullptr, u"<a><!--\u03A9--></a>", nullptr, "Zeile 1, Spalte 8"},
};

INSTANTIATE_TEST_SUITE_P(Declared, EightBitTest, testing::ValuesIn(kEightBitCases),
                         [](const testing::TestParamInfo<EightBitCase> &info) { return info.param.name; });

TEST(EightBitForm, TheRefusalNamesTheCharacterAndTheEncoding)
{
    const QByteArray utf8 = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a><!-- Ω --></a>").toUtf8();
    QByteArray saved;
    QString refusal;
    EXPECT_FALSE(BytesAsSaved(utf8, true, FileForm(), saved, refusal));
    EXPECT_EQ(Std(refusal), "Das Zeichen „Ω“ in Zeile 1, Spalte 52 gibt es in der Kodierung ISO-8859-1 nicht, und dort, "
                            "in einem Namen, einem Kommentar, einem CDATA-Abschnitt oder einer Verarbeitungsanweisung, "
                            "kann es auch nicht als Zeichenreferenz stehen. Deklarieren Sie bitte die Kodierung UTF-8.");
}

// The HTML document is read by browsers, which take a reference in comments and scripts
// as the text it is: it keeps its references everywhere.
TEST(EightBitForm, TheHtmlDocumentHasReferencesEverywhere)
{
    QByteArray saved;
    QString refusal;
    EXPECT_TRUE(BytesAsSaved(QStringLiteral("<p><!-- ☃ -->€☃</p>").toUtf8(), false, FileForm(), saved, refusal));
    EXPECT_EQ(Std(saved), "<p><!-- &#9731; -->\x80&#9731;</p>");
    EXPECT_EQ(Std(refusal), "");
}

// Format writes the declaration it finds back above the layout; what counts as one is decided
// here for every road, by XML's rules: a mark before it is no text, XML's white space only.
struct DeclarationCase
{
    const char *name;
    const char16_t *text;
    const char16_t *declaration; // as written; empty: the text has none
};

void PrintTo(const DeclarationCase &c, std::ostream *os) { *os << c.name; }

const DeclarationCase kDeclarationCases[] = {
    {"Plain", u"<?xml version=\"1.0\"?>\r\n<a/>", u"<?xml version=\"1.0\"?>"},
    {"AfterTheMark", u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
    {"TabAfterXml", u"<?xml\tversion=\"1.0\"?><a/>", u"<?xml\tversion=\"1.0\"?>"},
    {"LineBreakAfterXml", u"<?xml\r\nversion=\"1.0\"?><a/>", u"<?xml\r\nversion=\"1.0\"?>"},
    {"None", u"<a/>", u""},
    {"Empty", u"", u""},
    {"OnlyTheMark", u"\uFEFF", u""},
    {"BlankBefore", u" <?xml version=\"1.0\"?><a/>", u""},
    {"LineBreakBefore", u"\r\n<?xml version=\"1.0\"?><a/>", u""},
    {"TwoMarks", u"\uFEFF\uFEFF<?xml version=\"1.0\"?><a/>", u""},
    {"NoBreakSpaceAfterXml", u"<?xml\u00A0version=\"1.0\"?><a/>", u""},
    {"EmSpaceAfterXml", u"<?xml\u2003version=\"1.0\"?><a/>", u""},
    {"OtherTarget", u"<?xml-stylesheet href=\"a.xsl\"?><a/>", u""},
    {"NotEnded", u"<?xml version=\"1.0\"", u""},
    {"BareXml", u"<?xml", u""},
    {"UpperCase", u"<?XML version=\"1.0\"?><a/>", u""},
};

class XmlDeclarationTest : public testing::TestWithParam<DeclarationCase> {};

TEST_P(XmlDeclarationTest, IsReadByXmlRules)
{
    const DeclarationCase &c = GetParam();
    // Not fromUtf16, which takes a leading mark away.
    const QString text = QStringView(c.text).toString();
    EXPECT_EQ(Std(XmlDeclarationOf(text).toString()), Std(QStringView(c.declaration).toString()));
}

INSTANTIATE_TEST_SUITE_P(Heads, XmlDeclarationTest, testing::ValuesIn(kDeclarationCases),
                         [](const testing::TestParamInfo<DeclarationCase> &info) { return std::string(info.param.name); });

} // namespace
