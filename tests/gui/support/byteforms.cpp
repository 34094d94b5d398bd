/*
 * Builds the table of file forms for the GUI file tests; each row pairs the exact bytes of a file
 * with the text its kind's editor must show. Utf16Image turns a QString into little-endian UTF-16
 * behind the mark FF FE, so UTF-16 rows can be written as readable text. The rows cover byte order
 * marks, declared and undeclared encodings, CR, LF and CR LF line ends, a missing final line
 * break, an empty file, and HTML, which the expected texts show is read as 8-bit even under a
 * UTF-8 declaration.
 */
#include "byteforms.h"

// Each QChar is one UTF-16 code unit, so a character outside the Basic Multilingual Plane is
// written as its two surrogate units, one after the other.
QByteArray Utf16Image(const QString &text)
{
    // The mark comes first, FF then FE, which tells a reader that the units after it are
    // little-endian.
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar unit : text)
        bytes.append(char(unit.unicode() & 0xFF)).append(char(unit.unicode() >> 8));
    return bytes;
}

// Builds a fresh list on every call. A single break at the end of the bytes never shows in XML,
// XSL or XSD text: the paired LF rows with and without a final break expect the same text, and
// bytes ending in two CR LF keep only one. HTML rows keep their final break in the text.
QList<ByteFormRow> ByteFormRows()
{
    // Both texts hold ä, € and ✓, which take two, three and three bytes in UTF-8, so a wrong
    // decoding changes the length as well as the characters; the texts differ only in the declared
    // encoding.
    const QString utf16Text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<a>ä€✓</a>");
    const QString utf8Text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>ä€✓</a>");
    // Where declaration and bytes disagree, the rows fix which one wins: a UTF-16 mark beats a
    // UTF-8 declaration, and a declared ISO-8859-1 beats bytes that are valid UTF-8, so C3 BC
    // shows as Ã¼. Invalid UTF-8 under a UTF-8 declaration is read one character per byte.
    return {
        {"XML, UTF-16 with mark", DocumentKind::Xml, Utf16Image(utf16Text + "\r\n"), utf16Text},
        {"XML, UTF-16 with mark under a UTF-8 declaration", DocumentKind::Xml,
         Utf16Image(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>ä</a>\r\n")),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>ä</a>")},
        {"XSD, UTF-8 with mark and declaration", DocumentKind::Xsd,
         QByteArray("\xEF\xBB\xBF") + utf8Text.toUtf8() + "\r\n", utf8Text},
        {"XSD, UTF-8 declaration without mark", DocumentKind::Xsd, utf8Text.toUtf8() + "\r\n", utf8Text},
        {"XSL, Windows-1252 with umlauts and euro", DocumentKind::Xsl,
         QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<a>\xE4\xF6\x80</a>\r\n"),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<a>äö€</a>")},
        {"XSL, ISO-8859-1 with umlauts", DocumentKind::Xsl,
         QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a>\xE4\xF6\xFF</a>\r\n"),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a>äöÿ</a>")},
        {"XML, UTF-8 mark without declaration", DocumentKind::Xml, QByteArray("\xEF\xBB\xBF<a>\xC3\xA4</a>\r\n"),
         QStringLiteral("<a>ä</a>")},
        {"XML, invalid UTF-8 under a UTF-8 declaration stays as it is", DocumentKind::Xml,
         QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<a>\xE4\xC3</a>\r\n"),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<a>\u00E4\u00C3</a>")},
        {"XML, UTF-8 without mark and encoding is UTF-8", DocumentKind::Xml,
         QByteArray("<?xml version=\"1.0\"?>\r\n<a>\xC3\xBC\xE2\x82\xAC</a>\r\n"),
         QStringLiteral("<?xml version=\"1.0\"?>\r\n<a>ü€</a>")},
        {"XSL, UTF-8 without any declaration is UTF-8", DocumentKind::Xsl, QByteArray("<a>\xC3\xBC</a>\r\n"),
         QStringLiteral("<a>ü</a>")},
        {"XML, UTF-8 without declaration, Omega in text and comment", DocumentKind::Xml,
         QByteArray("<a><!-- \xCE\xA9 --><b>\xCE\xA9</b></a>\r\n"), QStringLiteral("<a><!-- Ω --><b>Ω</b></a>")},
        {"XML, a named encoding outweighs valid UTF-8", DocumentKind::Xml,
         QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a>\xC3\xBC</a>\r\n"),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a>Ã¼</a>")},
        {"XML, an empty line at the end", DocumentKind::Xml, QByteArray("<a/>\r\n\r\n"), QStringLiteral("<a/>\r\n")},
        // Each file keeps its line breaks and its end: the editor shows CR LF between lines.
        {"XML, LF line ends", DocumentKind::Xml, QByteArray("<?xml version=\"1.0\"?>\n<a>\n  <b>\xC3\xA4</b>\n</a>\n"),
         QStringLiteral("<?xml version=\"1.0\"?>\r\n<a>\r\n  <b>ä</b>\r\n</a>")},
        {"XSD, CR line ends", DocumentKind::Xsd, QByteArray("<a>\r  <b>\xC3\xA4</b>\r</a>\r"),
         QStringLiteral("<a>\r\n  <b>ä</b>\r\n</a>")},
        {"XSL, CR LF without a final line break", DocumentKind::Xsl, QByteArray("<a>\r\n  <b/>\r\n</a>"),
         QStringLiteral("<a>\r\n  <b/>\r\n</a>")},
        {"XML, LF without a final line break", DocumentKind::Xml, QByteArray("<a>\n<b/>\n</a>"),
         QStringLiteral("<a>\r\n<b/>\r\n</a>")},
        {"XML, UTF-16 without a final line break", DocumentKind::Xml,
         Utf16Image(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a>ä</a>")),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<a>ä</a>")},
        {"XML, UTF-8 with mark and CR line ends", DocumentKind::Xml,
         QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<a>\xC3\xA4</a>\r"),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>ä</a>")},
        {"XSL, ISO-8859-1 with LF line ends", DocumentKind::Xsl,
         QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xE4</a>\n"),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a>ä</a>")},
        {"XML, LF line ends with an error", DocumentKind::Xml, QByteArray("<a>\n<b>\xC3\xA4\n</c>\n</a>\n"),
         QStringLiteral("<a>\r\n<b>ä\r\n</c>\r\n</a>")},
        {"XML, CR line ends with an error", DocumentKind::Xml, QByteArray("<a>\r<b>\xC3\xA4\r</c>\r</a>\r"),
         QStringLiteral("<a>\r\n<b>ä\r\n</c>\r\n</a>")},
        {"XML, empty file", DocumentKind::Xml, QByteArray(), QString()},
        {"HTML, 8-bit", DocumentKind::Html, QByteArray("<p>Gr\xFC\xDF\x65</p>\r\n"), QStringLiteral("<p>Grüße</p>\r\n")},
        {"HTML, LF", DocumentKind::Html, QByteArray("<p>\xE4</p>\n<p/>\n"), QStringLiteral("<p>ä</p>\r\n<p/>\r\n")},
        {"HTML, CR", DocumentKind::Html, QByteArray("<p>\xE4</p>\r<p/>"), QStringLiteral("<p>ä</p>\r\n<p/>")},
        {"HTML with a UTF-8 declaration stays 8-bit", DocumentKind::Html,
         QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><p>\xE4</p>"),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><p>ä</p>")},
    };
}
