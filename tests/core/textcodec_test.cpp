/*
 * Tests of the text codec: Windows-1252 decoding of all 256 byte values and encoding back, numeric
 * character references for characters that code page lacks, conversion through codecs named by a
 * string, and the table of what each single byte reads as in a named encoding. An unknown codec
 * name makes each of these named-codec functions throw std::runtime_error.
 */
#include "system/textcodec.h"

#include "testfiles.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1252, DecodesEveryByteAndEncodesItBack)
{
    QByteArray all;
    // Byte values 0 to 255 in order, so an index into the decoded text equals the byte it came
    // from.
    for (int byte = 0; byte < 256; ++byte)
        all.append(char(byte));
    const QString text = DecodeWindows1252(all);
    // One character per byte: no byte is dropped or merged with its neighbour.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));   // euro sign
    EXPECT_EQ(text[0xE4], QChar(0x00E4));   // a umlaut
    EXPECT_EQ(text[0x81], QChar(0x0081));   // undefined byte keeps its value
    EXPECT_EQ(EncodeWindows1252(text), all);
}

TEST(Windows1252, KeepsCharactersTheCodePageLacksAsReferences)
{
    // The reference holds the decimal code point: U+0142 is 322.
    EXPECT_EQ(EncodeWindows1252(u"a\u0142b"), QByteArray("a&#322;b"));
    // A character outside the Basic Multilingual Plane becomes one reference for its whole code
    // point, not one per surrogate half.
    EXPECT_EQ(EncodeWindows1252(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x&#128512;y"));
    EXPECT_EQ(EncodeWindows1252(u"Gr\u00FC\u00DFe \u20AC"), QByteArray("Gr\xFC\xDF" "e \x80"));
}

TEST(NamedEncodings, DecodeAndEncodeThroughTheSystemCodecs)
{
    EXPECT_EQ(DecodeBytes("\xE4", QStringLiteral("ISO-8859-1")), QString::fromUtf16(u"\u00E4"));
    // Through a named codec, a missing character becomes '?' rather than a reference.
    EXPECT_EQ(EncodeBytes(u"\u00E4\u0142", QStringLiteral("ISO-8859-1")), QByteArray("\xE4?"));
    EXPECT_THROW(DecodeBytes("x", QStringLiteral("NO-SUCH-CODEC")), std::runtime_error);
}

TEST(NamedEncodings, TellWhatEachByteReadsAsOnItsOwn)
{
    const std::array<char32_t, 256> latin1 = CharactersOfSingleBytes(QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(latin1[0x41], U'A');
    EXPECT_EQ(latin1[0x80], U'\u0080'); // not the euro of Windows-1252
    EXPECT_EQ(latin1[0xE4], U'\u00E4');
    EXPECT_EQ(CharactersOfSingleBytes(QStringLiteral("windows-1252"))[0x80], U'\u20AC');
    EXPECT_EQ(CharactersOfSingleBytes(QStringLiteral("US-ASCII"))[0xE4], U'\uFFFD');
    // A lead byte of a multi-byte encoding is no character by itself.
    EXPECT_EQ(CharactersOfSingleBytes(QStringLiteral("UTF-8"))[0xC3], U'\uFFFD');
    EXPECT_THROW(CharactersOfSingleBytes(QStringLiteral("NO-SUCH-CODEC")), std::runtime_error);
}

} // namespace
