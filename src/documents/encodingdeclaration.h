#pragma once

#include <QByteArrayView>
#include <QString>

// What the start of a document says about its encoding: the XML declaration and the window of
// characters in which the encoding is looked for.

// The byte-order mark U+FEFF that every caller passes.
inline constexpr char16_t kByteOrderMark = 0xFEFF;

// True for the four white-space characters of XML.
constexpr bool IsXmlBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Number of leading characters in which the encoding declaration is looked for.
inline constexpr qsizetype kDeclarationWindow = 50;

// What the declaration window of a text says about its encoding.
enum class EncodingDeclaration { Absent, Utf8, Utf16, Other };

// True when the text, in any letter case, contains "utf-8". Callers pass the declaration window.
bool DeclaresUtf8(QStringView text);

// True when the text, in any letter case, contains "utf-16".
bool DeclaresUtf16(QStringView text);

// The encoding that the XML declaration at the start of the text names (a leading mark is
// passed over), as written; empty without a declaration or without an encoding in it. Callers
// pass the part of the text where the declaration may stand. attributeStart, when given,
// receives the index of the attribute's name "encoding" in the text (-1 when there is none).
QString DeclaredEncoding(QStringView head, qsizetype *attributeStart = nullptr);

// The XML declaration at the start of the text as written, from "<?xml" to "?>" (a leading
// mark is passed over); empty when the text has none. Only XML's own white space may follow
// "<?xml": anything else makes it a processing instruction of another name, or no markup.
QStringView XmlDeclarationOf(QStringView text);

// The declaration window of a UTF-8 text: its first 50 characters.
QString DeclarationWindowOf(QByteArrayView utf8);

// The encoding the declaration window (the first 50 characters) names: UTF-16 or UTF-8 where
// the window contains "utf-16" or "utf-8" in any case, Other where the XML declaration names
// another encoding, Absent otherwise.
EncodingDeclaration ClassifyDeclaration(QStringView declarationWindow);
