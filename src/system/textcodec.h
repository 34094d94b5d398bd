#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// Windows-1252 ("8-bit text") at the edges of the program: files without a declared
// Unicode encoding and log files. In memory all text is Unicode.

// Decodes Windows-1252 bytes; the five bytes the code page leaves undefined map to
// the C1 control characters of the same value, so no byte is ever lost.
QString DecodeWindows1252(QByteArrayView bytes);

// Encodes text as Windows-1252. A character the code page cannot hold is written as a
// numeric character reference ("&#8364;" style), so no character is ever lost.
QByteArray EncodeWindows1252(QStringView text);

// Decodes bytes in the named encoding (any name iconv knows). Throws std::runtime_error for
// an unknown encoding; a byte sequence the encoding does not define becomes U+FFFD.
QString DecodeBytes(QByteArrayView bytes, const QString &encoding);

// The character each byte 0 to 255 stands for on its own in the named encoding (any name iconv
// knows); U+FFFD for a byte that is no character by itself. Throws std::runtime_error for an
// unknown encoding.
std::array<char32_t, 256> CharactersOfSingleBytes(const QString &encoding);

// Encodes text in the named encoding; a character it cannot hold becomes '?'.
// Throws std::runtime_error for an unknown encoding.
QByteArray EncodeBytes(QStringView text, const QString &encoding);
