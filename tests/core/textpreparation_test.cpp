/*
 * Tests of preparing document texts: recognising UTF-8 and UTF-16 in an encoding declaration, the
 * UTF-16 byte image, saving and loading UTF-16 files, and admitting a text by its role with a
 * German message on rejection. Admission is checked on a QString and again on its bytes in four
 * saved forms, which must give the same verdict and message. File failures surface as FileError.
 */
#include "system/files.h"
#include "system/textcodec.h"
#include "testfiles.h"
#include "xmlengine/textpreparation.h"

#include <gtest/gtest.h>

namespace {

TEST(Declarations, RecogniseUnicodeNamesInAnyCase)
{
    EXPECT_TRUE(DeclaresUtf8(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(DeclaresUtf8(u"encoding='uTf-8'"));
    // Only the hyphenated names count; letter case does not matter.
    EXPECT_FALSE(DeclaresUtf8(u"encoding='utf8'"));
    EXPECT_TRUE(DeclaresUtf16(u"encoding=\"Utf-16\""));
    EXPECT_FALSE(DeclaresUtf16(u"encoding=\"utf16\""));
}

TEST(Utf16Image, IsMarkThenLittleEndianUnits)
{
    // Mark FF FE, then each unit with its low byte first: three characters give 2 + 6 = 8 bytes,
    // and the length is given because the image contains zero bytes.
    EXPECT_EQ(ToUtf16Image(u"abc"), QByteArray("\xFF\xFE" "a\0b\0c\0", 8));
    EXPECT_EQ(ToUtf16Image(u""), QByteArray("\xFF\xFE"));
    EXPECT_EQ(ToUtf16Image(u"\u20AC"), QByteArray("\xFF\xFE\xAC\x20"));
}

TEST(Utf16Files, SaveAndLoadRoundTrip)
{
    TestFolder folder;
    const QString file = folder.path(QStringLiteral("u.xml"));
    SaveUtf16File(file, u"<a>\u00E4\u0142</a>");
    EXPECT_EQ(TestFolder::read(file), ToUtf16Image(u"<a>\u00E4\u0142</a>"));
    EXPECT_EQ(LoadUtf16File(file), QString::fromUtf16(u"<a>\u00E4\u0142</a>"));
}

TEST(Utf16Files, LoadIgnoresTheFirstTwoBytesAndAnOddLastByte)
{
    TestFolder folder;
    // The first two bytes are dropped whatever they hold; "a\0b\0c" leaves two whole units and an
    // odd 'c', which is ignored, giving "ab".
    EXPECT_EQ(LoadUtf16File(folder.write(QStringLiteral("odd"), QByteArray("xxa\0b\0c", 7))), QStringLiteral("ab"));
    EXPECT_EQ(LoadUtf16File(folder.write(QStringLiteral("mark"), "\xFF\xFE")), QString());
    // A single byte is shorter than the mark, so loading fails with FileError.
    EXPECT_THROW(LoadUtf16File(folder.write(QStringLiteral("short"), "x")), FileError);
    EXPECT_THROW(SaveUtf16File(folder.path(QStringLiteral("no/such/dir.xml")), u"x"), FileError);
}

struct AdmissionCase
{
    const char *name;
    const char16_t *text;
    DocumentRole role;
    const char *message; // nullptr: admitted
};

void PrintTo(const AdmissionCase &c, std::ostream *os) { *os << c.name; }

class AdmissionTest : public testing::TestWithParam<AdmissionCase> {};

TEST_P(AdmissionTest, AppliesTheRulesOfTheRole)
{
    const AdmissionCase &c = GetParam();
    // Preset so that a rejection which left the message untouched would fail the comparison.
    QString message = QStringLiteral("stale");
    const bool admitted = AdmitDocumentText(QString::fromUtf16(c.text), c.role, message);
    if (c.message == nullptr) {
        EXPECT_TRUE(admitted);
    } else {
        EXPECT_FALSE(admitted);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
}

// A leading blank is rejected, while a leading line break or tab is admitted; text of only blanks
// and breaks counts as empty.
const AdmissionCase kAdmissionCases[] = {
    {"EmptyXml", u"", DocumentRole::Xml, "Ein leeres XML bedarf keiner Validierung."},
    {"BlanksAndBreaksXml", u"  \r\n\t \n", DocumentRole::Xml, "Ein leeres XML bedarf keiner Validierung."},
    {"LeadingBlankXml", u" <a/>", DocumentRole::Xml, "Vor der XML-Deklaration sind keine Leerzeichen zulässig."},
    {"LeadingLineBreakXml", u"\r\n<a/>", DocumentRole::Xml, nullptr},
    {"LeadingTabXml", u"\t<a/>", DocumentRole::Xml, nullptr},
    {"EmptyXsl", u"", DocumentRole::Stylesheet, "Ein leeres XSL bedarf keiner Validierung."},
    {"LeadingBlankXsl", u" <x/>", DocumentRole::Stylesheet, "Vor der Deklaration des XSL sind keine Leerzeichen zulässig."},
    {"EmptyXsd", u"\r\n", DocumentRole::Schema, "Ein leeres XSD bedarf keiner Validierung."},
    {"LeadingBlankXsd", u" <x/>", DocumentRole::Schema, "Vor der Deklaration des XDS sind keine Leerzeichen zulässig."},
    {"Admitted", u"<a/>", DocumentRole::Schema, nullptr},
};

// The services apply the rules to a document's bytes: the same verdict in every form the text
// can be saved in.
TEST_P(AdmissionTest, AppliesTheSameRulesToTheBytesOfEveryForm)
{
    const AdmissionCase &c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    // The UTF-8 form with mark prefixes the bytes EF BB BF; the UTF-16 form uses the same image as
    // SaveUtf16File writes.
    const std::pair<const char *, QByteArray> forms[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16", ToUtf16Image(text)},
        {"Windows-1252", EncodeWindows1252(text)},
    };
    for (const auto &[form, bytes] : forms) {
        QString message = QStringLiteral("stale");
        const bool admitted = AdmitDocumentBytes(bytes, c.role, message);
        // Each check names its form, so a failure tells which encoding gave the other verdict.
        EXPECT_EQ(admitted, c.message == nullptr) << form;
        if (c.message != nullptr) {
            EXPECT_EQ(message, QString::fromUtf8(c.message)) << form;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Admission, AdmissionTest, testing::ValuesIn(kAdmissionCases),
                         [](const testing::TestParamInfo<AdmissionCase> &info) { return info.param.name; });

} // namespace
