#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>
#include <utility>

// Stepping through UTF-8 text by characters and by lines, for the finder's loops (inline, so
// that they cost no call per character). A byte that starts no valid sequence counts as one
// character; LF, CR and CR LF end a line.

inline bool IsUtf8Continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the character at `p`; a byte that starts no valid sequence counts as one character.
inline int Utf8CharacterLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char lead = *p;
    int length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length > end - p)
        return 1;
    for (int i = 1; i < length; ++i) {
        if (!IsUtf8Continuation(p[i]))
            return 1;
    }
    return length;
}

// Start of the character that ends at `p`.
inline const unsigned char *PreviousUtf8Character(const unsigned char *p, const unsigned char *begin)
{
    for (int back = 2; back <= 4 && p - back >= begin; ++back) {
        if (!IsUtf8Continuation(p[-back + 1]))
            break;
        if (Utf8CharacterLength(p - back, p) == back)
            return p - back;
    }
    return p - 1;
}

// The code point of the character at `p`; bytes of no valid sequence become lone surrogates
// (U+DC80 to U+DCFF), which match nothing a user types.
inline char32_t DecodeUtf8Character(const unsigned char *p, int length)
{
    switch (length) {
    case 2:
        return char32_t(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
    case 3:
        return char32_t(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
    case 4:
        return char32_t(((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F));
    default:
        return p[0] < 0x80 ? char32_t(p[0]) : char32_t(0xDC00 + p[0]);
    }
}

inline const unsigned char *Utf8Bytes(std::string_view text)
{
    return reinterpret_cast<const unsigned char *>(text.data());
}

inline qsizetype NextCharacterOffset(std::string_view text, qsizetype position)
{
    if (position >= qsizetype(text.size()))
        return position + 1;
    const unsigned char *bytes = Utf8Bytes(text);
    return position + Utf8CharacterLength(bytes + position, bytes + text.size());
}

inline QByteArray Utf8Of(char32_t codePoint)
{
    return QString::fromUcs4(&codePoint, 1).toUtf8();
}

inline bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

inline qsizetype LineStartOf(std::string_view text, qsizetype position)
{
    while (position > 0 && !IsLineEnd(text[size_t(position - 1)]))
        --position;
    return position;
}

inline qsizetype LineContentEnd(std::string_view text, qsizetype lineStart)
{
    const qsizetype size = qsizetype(text.size());
    qsizetype position = lineStart;
    while (position < size && !IsLineEnd(text[size_t(position)]))
        ++position;
    return position;
}

inline qsizetype NextLineStart(std::string_view text, qsizetype contentEnd)
{
    if (contentEnd >= qsizetype(text.size()))
        return -1;
    if (text[size_t(contentEnd)] == '\r' && contentEnd + 1 < qsizetype(text.size())
        && text[size_t(contentEnd) + 1] == '\n')
        return contentEnd + 2;
    return contentEnd + 1;
}

// The line before the one starting at `lineStart`, as (start, content end); start -1 at the top.
inline std::pair<qsizetype, qsizetype> PreviousLine(std::string_view text, qsizetype lineStart)
{
    if (lineStart <= 0)
        return {-1, -1};
    qsizetype contentEnd = lineStart - 1;
    if (text[size_t(contentEnd)] == '\n' && contentEnd > 0 && text[size_t(contentEnd) - 1] == '\r')
        --contentEnd;
    return {LineStartOf(text, contentEnd), contentEnd};
}
