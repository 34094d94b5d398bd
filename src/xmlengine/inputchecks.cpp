/*
 * Reads an XML input's byte layout from its first bytes (the mark, the UTF-16 shape of "<?", the
 * declared encoding) and uses it to work on raw bytes without a full decode: quoting a line,
 * finding ASCII text, turning lone CRs into LFs and mapping a line and column to a character
 * position. Each public helper detects the layout again from at most the first 512 bytes.
 * InputGapCheck needs begin() before any feed(), because feed() and finish() read the layout
 * begin() stores; chunks then go through feed() in input order.
 */
#include "xmlengine/inputchecks.h"

#include "documents/encodingdeclaration.h"
#include "system/textcodec.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Nonzero, so failed() holds for every error GapError builds.
constexpr long kGapErrorCode = -2;

bool IsUtf16Name(const QString &name)
{
    const QString upper = name.toUpper();
    return upper.startsWith(u"UTF-16") || upper == u"UCS-2" || upper == u"UNICODE" || upper == u"ISO-10646-UCS-2";
}

// Without a mark any declaration passes. A UTF-8 mark allows only UTF-8 or UTF8. A UTF-16 mark
// allows any UTF-16 name except the opposite byte order, so a mark FF FE with "UTF-16BE" fails
// while "UTF-16" and "UTF-16LE" pass.
bool MarkAllows(const InputLayout &input)
{
    const QString upper = input.declaredEncoding.toUpper();
    if (input.markSize == 0)
        return true;
    if (input.layout == ByteLayout::Utf8)
        return upper == u"UTF-8" || upper == u"UTF8";
    return IsUtf16Name(upper) && upper != (input.layout == ByteLayout::Utf16Le ? u"UTF-16BE" : u"UTF-16LE");
}

// The first few hundred characters after the mark, enough to hold the XML declaration.
QString DecodeHead(QByteArrayView head, const InputLayout &input)
{
    QByteArrayView window = head.sliced(input.markSize);
    // Capped at 512 bytes and rounded down to an even count so the UTF-16 branches never read half
    // a unit: 513 bytes left after the mark give 512, and 7 give 6.
    window = window.first(qMin<qsizetype>(window.size(), 512) & ~qsizetype(1));
    if (input.layout == ByteLayout::Utf16Le)
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(window.data()), window.size() / 2);
    if (input.layout == ByteLayout::Utf16Be) {
        QString text(window.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(uchar(window[2 * i]) << 8 | uchar(window[2 * i + 1]));
        return text;
    }
    // UTF-8, single-byte and other encodings are read as Latin-1, since only the ASCII declaration
    // has to come through intact.
    return QString::fromLatin1(window);
}

// The layout, with the decoded head for callers that quote from it.
InputLayout DetectLayout(QByteArrayView head, QString &decodedHead)
{
    InputLayout input;
    // Either a mark or, without one, "<?" written as UTF-16 units selects UTF-16; in the second
    // case markSize stays 0.
    if (head.startsWith("\xFF\xFE") || head.startsWith(QByteArrayView("<\0?\0", 4)))
        input.layout = ByteLayout::Utf16Le;
    else if (head.startsWith("\xFE\xFF") || head.startsWith(QByteArrayView("\0<\0?", 4)))
        input.layout = ByteLayout::Utf16Be;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        input.markSize = 2;
    else if (head.startsWith("\xEF\xBB\xBF"))
        input.markSize = 3;
    decodedHead = DecodeHead(head, input);
    input.declaredEncoding = DeclaredEncoding(decodedHead);
    // A mark or the UTF-16 shape outweighs the declared name, so a UTF-8 mark with an ISO-8859-1
    // declaration stays Utf8, and begin() reports the contradiction.
    if (input.layout != ByteLayout::Utf8 || input.markSize != 0) // the mark or the shape decides
        return input;
    const QString upper = input.declaredEncoding.toUpper();
    static const QStringList singleByte = {QStringLiteral("US-ASCII"), QStringLiteral("ASCII"), QStringLiteral("LATIN1")};
    // Known single-byte families become SingleByte; any other nonempty name except UTF-8 becomes
    // OtherEncoding, which CharacterPositionCounter does not count. With no declaration the layout
    // stays Utf8.
    if (upper.startsWith(u"ISO-8859-") || upper.startsWith(u"WINDOWS-125") || upper.startsWith(u"CP125")
        || singleByte.contains(upper))
        input.layout = ByteLayout::SingleByte;
    else if (!upper.isEmpty() && upper != u"UTF-8" && upper != u"UTF8")
        input.layout = ByteLayout::OtherEncoding;
    return input;
}

ParseError GapError(const char *reason, long line, long column)
{
    ParseError error;
    error.errorCode = kGapErrorCode;
    error.reason = QString::fromLatin1(reason);
    error.line = line;
    error.linepos = column;
    return error;
}

} // namespace

InputLayout DetectInputLayout(QByteArrayView head)
{
    QString decodedHead;
    return DetectLayout(head, decodedHead);
}

QString InputHead(QByteArrayView input)
{
    QString head;
    DetectLayout(input.first(qMin<qsizetype>(input.size(), 512)), head);
    return head;
}

bool HoldsNoCharacter(QByteArrayView input)
{
    // An empty input gives 0 == 0 and so true, as does an input made only of a three-byte UTF-8
    // mark.
    return input.size() == DetectInputLayout(input).markSize;
}

bool InputContains(QByteArrayView input, QLatin1StringView text)
{
    const InputLayout layout = DetectInputLayout(input.first(qMin<qsizetype>(input.size(), 512)));
    if (layout.layout != ByteLayout::Utf16Le && layout.layout != ByteLayout::Utf16Be)
        return input.indexOf(QByteArrayView(text.data(), text.size())) >= 0;
    // Each ASCII character becomes a unit with a zero high byte in the input's byte order: "<?" is
    // searched as 3C 00 3F 00 in little-endian and as 00 3C 00 3F in big-endian.
    QByteArray units(2 * text.size(), '\0');
    const qsizetype low = layout.layout == ByteLayout::Utf16Le ? 0 : 1;
    for (qsizetype i = 0; i < text.size(); ++i)
        units[2 * i + low] = text[i].toLatin1();
    return input.indexOf(units) >= 0;
}

std::optional<QString> LineOfInput(QByteArrayView input, long line)
{
    const InputLayout layout = DetectInputLayout(input.first(qMin<qsizetype>(input.size(), 512)));
    const bool utf16 = layout.layout == ByteLayout::Utf16Le || layout.layout == ByteLayout::Utf16Be;
    const qsizetype width = utf16 ? 2 : 1;
    const qsizetype low = layout.layout == ByteLayout::Utf16Be ? 1 : 0;
    // A unit matches only when it fits inside the input and, for UTF-16, its high byte is 0, so a
    // non-ASCII unit whose low byte is 0x0A is not taken for a line feed.
    const auto isUnit = [&](qsizetype at, char c) {
        return at + width <= input.size() && input[at + low] == c && (!utf16 || input[at + 1 - low] == 0);
    };
    const auto lineEnd = [&](qsizetype from) {
        while (from + width <= input.size() && !isUnit(from, '\n') && !isUnit(from, '\r'))
            from += width;
        return from;
    };
    qsizetype start = layout.markSize;
    for (long current = 1; current < line; ++current) {
        start = lineEnd(start);
        if (start + width > input.size())
            return std::nullopt;
        // CR LF is skipped as a single break; a lone CR or an LF is skipped as one unit.
        start += isUnit(start, '\r') && isUnit(start + width, '\n') ? 2 * width : width;
    }
    const qsizetype end = lineEnd(start);
    const QByteArrayView bytes = input.sliced(start, end - start);
    QString text;
    switch (layout.layout) {
    case ByteLayout::Utf8:
        text = QString::fromUtf8(bytes);
        break;
    case ByteLayout::Utf16Le:
    case ByteLayout::Utf16Be:
        text.resize(bytes.size() / 2);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(char16_t(uchar(bytes[2 * i + low]) | uchar(bytes[2 * i + 1 - low]) << 8));
        break;
    case ByteLayout::SingleByte:
    case ByteLayout::OtherEncoding:
        try {
            text = DecodeBytes(bytes, layout.declaredEncoding);
        } catch (const std::exception &) { // an encoding iconv does not know
            text = DecodeWindows1252(bytes);
        }
        break;
    }
    return text;
}

namespace {

// Where the next CR stands that no LF follows in the input (from `from` on); -1 when there is
// none. `after` is what follows the input.
qsizetype NextLoneCarriageReturn(QByteArrayView input, qsizetype from, ByteLayout layout, QByteArrayView after)
{
    const char *begin = input.data();
    const char *end = begin + input.size();
    if (layout != ByteLayout::Utf16Le && layout != ByteLayout::Utf16Be) {
        // For byte layouts, each CR that memchr finds is lone unless the next byte is an LF; a CR
        // on the chunk's last byte looks at the first byte of after.
        for (const char *at = begin + from; (at = static_cast<const char *>(std::memchr(at, '\r', size_t(end - at)))); ++at) {
            if (!(at + 1 < end ? at[1] == '\n' : after.startsWith('\n')))
                return at - begin;
        }
        return -1;
    }
    const qsizetype low = layout == ByteLayout::Utf16Le ? 0 : 1;
    const auto isUnit = [low](const char *unit, char c) { return unit[low] == c && unit[1 - low] == 0; };
    // UTF-16 steps by whole units from from, which must be even; for the last unit the follower
    // comes from after, and only if after holds a whole unit.
    for (qsizetype i = from; i + 2 <= input.size(); i += 2) {
        if (isUnit(begin + i, '\r')
            && !(i + 4 <= input.size() ? isUnit(begin + i + 2, '\n') : after.size() >= 2 && isUnit(after.data(), '\n')))
            return i;
    }
    return -1;
}

// The index of the unit's low byte: where an LF goes instead of the CR.
qsizetype LowByte(ByteLayout layout)
{
    return layout == ByteLayout::Utf16Be ? 1 : 0;
}

} // namespace

void TurnLoneCarriageReturnsIntoLineFeeds(char *chunk, qsizetype size, ByteLayout layout, QByteArrayView after)
{
    const QByteArrayView input(chunk, size);
    const qsizetype width = layout == ByteLayout::Utf16Le || layout == ByteLayout::Utf16Be ? 2 : 1;
    // The search resumes after each CR it turned, and the test only looks forward, so turning one
    // CR never changes the verdict on the next: CR CR LF becomes LF CR LF, which is still two
    // breaks.
    for (qsizetype at = NextLoneCarriageReturn(input, 0, layout, after); at >= 0;
         at = NextLoneCarriageReturn(input, at + width, layout, after))
        chunk[at + LowByte(layout)] = '\n';
}

QByteArray WithLineFeedsForLoneCarriageReturns(QByteArrayView input)
{
    const ByteLayout layout = DetectInputLayout(input.first(qMin<qsizetype>(input.size(), 512))).layout;
    // Scanning first leaves an input without lone CRs uncopied; an empty after means a CR on the
    // last unit counts as lone.
    if (NextLoneCarriageReturn(input, 0, layout, {}) < 0)
        return QByteArray::fromRawData(input.data(), input.size());
    QByteArray turned = input.toByteArray();
    TurnLoneCarriageReturnsIntoLineFeeds(turned.data(), turned.size(), layout, {});
    return turned;
}

ParseError InputGapCheck::begin(QByteArrayView head)
{
    QString decoded;
    const InputLayout input = DetectLayout(head, decoded);
    // Stored before any early return, because feed(), finish() and the feed's CR turning all read
    // it.
    m_layout = input.layout;
    // With no declaration, or with no mark, this never yields an error.
    if (input.declaredEncoding.isEmpty() || MarkAllows(input))
        return {};
    qsizetype attributeStart = -1;
    DeclaredEncoding(decoded, &attributeStart);
    // The column is one past the attribute start that DeclaredEncoding reports, and srcText quotes
    // the first line of the decoded head.
    ParseError error = GapError("Encoding declaration contradicts the byte order mark", 1, long(attributeStart) + 1);
    error.srcText = decoded.section(u'\n', 0, 0).trimmed();
    return error;
}

void InputGapCheck::feed(QByteArrayView chunk)
{
    const char *data = chunk.data();
    const qsizetype size = chunk.size();
    if (!isUtf16()) {
        // Once a NUL is found nothing more is counted, so the line feeds and the line start stay
        // those before it.
        if (m_nulOffset < 0) {
            const char *nul = static_cast<const char *>(std::memchr(data, 0, size_t(size)));
            const char *countEnd = nul != nullptr ? nul : data + size;
            m_lineFeeds += std::count(data, countEnd, '\n');
            if (const void *last = memrchr(data, '\n', size_t(countEnd - data)))
                m_lineStart = m_total + (static_cast<const char *>(last) - data) + 1;
            if (nul != nullptr)
                m_nulOffset = m_total + (nul - data);
        }
    } else {
        // Walk whole code units; a unit may straddle two chunks.
        qsizetype i = 0;
        if (m_pendingByte >= 0 && size > 0) {
            // The pending byte was the last byte of the previous chunk, so its unit starts at
            // m_total - 1, and pairing continues from index 1.
            feedUnit(uchar(m_pendingByte), uchar(data[0]), m_total - 1);
            m_pendingByte = -1;
            i = 1;
        }
        for (; i + 1 < size && m_nulOffset < 0; i += 2)
            feedUnit(uchar(data[i]), uchar(data[i + 1]), m_total + i);
        // An odd trailing byte waits for the next chunk; it is not kept once a NUL has been found.
        if (i < size && m_nulOffset < 0)
            m_pendingByte = uchar(data[i]);
    }
    // Every byte is counted, including those after a NUL, so finish() can test the total length
    // for oddness.
    m_total += size;
}

void InputGapCheck::feedUnit(uchar first, uchar second, long long offset)
{
    const uchar low = m_layout == ByteLayout::Utf16Le ? first : second;
    const uchar high = m_layout == ByteLayout::Utf16Le ? second : first;
    // A nonzero high byte marks a non-ASCII unit, which is neither NUL nor LF; after the first
    // NUL, units are ignored.
    if (high != 0 || m_nulOffset >= 0)
        return;
    if (low == 0) {
        m_nulOffset = offset;
    } else if (low == '\n') {
        ++m_lineFeeds;
        m_lineStart = offset + 2;
    }
}

ParseError InputGapCheck::finish() const
{
    // A NUL is reported before an odd length. The byte distance from the line start is divided by
    // the unit size: a UTF-16 NUL at offset 10 on a line starting at 4 is column 4.
    if (m_nulOffset >= 0) {
        const long long bytesPerChar = isUtf16() ? 2 : 1;
        return GapError("Char 0x0 out of allowed range", long(m_lineFeeds + 1),
                        long((m_nulOffset - m_lineStart) / bytesPerChar + 1));
    }
    if (isUtf16() && m_total % 2 != 0)
        return GapError("Input ends in the middle of a UTF-16 character", long(m_lineFeeds + 1), 0);
    return {};
}

ParseError InputGapCheck::finishWhole(QByteArrayView input)
{
    // Fast path: a byte input without a NUL needs only its total length, not its lines. UTF-16
    // input is always fed, for both the NUL check and the odd-length check.
    if (!isUtf16() && std::memchr(input.data(), 0, size_t(input.size())) == nullptr) {
        m_total += input.size();
        return {};
    }
    feed(input);
    return finish();
}

// A line below 1 or an OtherEncoding input makes the counter uncountable: wantsMore() is false at
// once and position() returns 0.
CharacterPositionCounter::CharacterPositionCounter(const InputLayout &input, long line)
    : m_layout(input.layout), m_skip(input.markSize), m_line(line),
      m_countable(line > 0 && input.layout != ByteLayout::OtherEncoding)
{
}

void CharacterPositionCounter::feed(QByteArrayView chunk)
{
    // The mark may spread over several chunks; m_skip carries what remains, and mark bytes are
    // never counted.
    const qsizetype skipped = qMin(m_skip, chunk.size());
    m_skip -= skipped;
    chunk = chunk.sliced(skipped);
    const bool utf16 = m_layout == ByteLayout::Utf16Le || m_layout == ByteLayout::Utf16Be;
    const qsizetype unitSize = utf16 ? 2 : 1;
    const qsizetype lowByte = m_layout == ByteLayout::Utf16Be ? 1 : 0;
    const char *data = chunk.data();
    for (qsizetype i = 0; i + unitSize <= chunk.size() && wantsMore(); i += unitSize) {
        const uchar low = uchar(data[i + lowByte]);
        const bool plain = !utf16 || data[i + 1 - lowByte] == 0;
        const bool isLineFeed = low == '\n' && plain;
        // A CR is known to be a break of its own only when the next unit is not an LF, so the line
        // rises one unit late, and m_afterCarriageReturn carries this across chunks.
        if (std::exchange(m_afterCarriageReturn, false) && !isLineFeed) {
            ++m_currentLine; // the CR before was a line break of its own
            if (!wantsMore())
                break;
        }
        // SingleByte counts every byte; UTF-8 skips 10xxxxxx bytes, so C3 A9 counts once.
        if (m_layout != ByteLayout::Utf8 || (low & 0xC0) != 0x80) // UTF-8 continuation bytes are no characters
            ++m_characters;
        // After an LF the loop condition ends the feed once the line is reached: "ab\ncd" stops
        // with 3 characters, and "ab\r\ncd" with 4, since the CR and the LF each count.
        if (isLineFeed)
            ++m_currentLine;
        else
            m_afterCarriageReturn = low == '\r' && plain;
    }
}

long CharacterPositionCounter::position(long column) const
{
    if (!m_countable || column <= 0 || m_currentLine != m_line)
        return 0;
    return long(m_characters + column);
}

long CharacterPosition(QByteArrayView input, long line, long column)
{
    CharacterPositionCounter counter(DetectInputLayout(input.first(qMin<qsizetype>(input.size(), 512))), line);
    counter.feed(input);
    return counter.position(column);
}
