#include "inputchecks.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstring>

namespace {

constexpr long kGapErrorCode = -2;

QString DeclaredEncoding(const QString &head)
{
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\x{FEFF}?<\?xml\s[^>]*?encoding\s*=\s*["']([A-Za-z][A-Za-z0-9._:-]*)["'])"));
    const QRegularExpressionMatch match = declaration.match(head);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool IsUtf16Name(const QString &name)
{
    const QString upper = name.toUpper();
    return upper.startsWith(u"UTF-16") || upper == u"UCS-2" || upper == u"UNICODE" || upper == u"ISO-10646-UCS-2";
}

bool MarkAllows(QByteArrayView head, const QString &declared)
{
    const QString upper = declared.toUpper();
    if (head.startsWith("\xEF\xBB\xBF"))
        return upper == u"UTF-8" || upper == u"UTF8";
    if (head.startsWith("\xFF\xFE"))
        return IsUtf16Name(declared) && upper != u"UTF-16BE";
    if (head.startsWith("\xFE\xFF"))
        return IsUtf16Name(declared) && upper != u"UTF-16LE";
    return true;
}

QString DecodeHead(QByteArrayView head)
{
    const QByteArrayView window = head.first(qMin<qsizetype>(head.size(), 512) & ~qsizetype(1));
    if (head.startsWith("\xFF\xFE") || head.startsWith("<\0?\0"))
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(window.data()), window.size() / 2);
    if (head.startsWith("\xFE\xFF") || head.startsWith(QByteArrayView("\0<\0?", 4))) {
        QString text(window.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(uchar(window[2 * i]) << 8 | uchar(window[2 * i + 1]));
        return text;
    }
    if (head.startsWith("\xEF\xBB\xBF"))
        return QChar(0xFEFF) + QString::fromLatin1(window.sliced(3));
    return QString::fromLatin1(window);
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

ParseError InputGapCheck::begin(QByteArrayView head)
{
    if (head.startsWith("\xFF\xFE") || head.startsWith(QByteArrayView("<\0?\0", 4)))
        family_ = Family::Utf16Le;
    else if (head.startsWith("\xFE\xFF") || head.startsWith(QByteArrayView("\0<\0?", 4)))
        family_ = Family::Utf16Be;
    const QString decoded = DecodeHead(head);
    const QString declared = DeclaredEncoding(decoded);
    if (declared.isEmpty() || MarkAllows(head, declared))
        return {};
    ParseError error = GapError("Encoding declaration contradicts the byte order mark", 1,
                                long(decoded.indexOf(u"encoding")));
    error.srcText = decoded.section(u'\n', 0, 0).remove(QChar(0xFEFF)).trimmed();
    return error;
}

void InputGapCheck::feed(QByteArrayView chunk)
{
    const char *data = chunk.data();
    const qsizetype size = chunk.size();
    if (family_ == Family::EightBit) {
        if (nulOffset_ < 0) {
            const char *nul = static_cast<const char *>(std::memchr(data, 0, size_t(size)));
            const char *countEnd = nul != nullptr ? nul : data + size;
            lineFeeds_ += std::count(data, countEnd, '\n');
            if (const void *last = memrchr(data, '\n', size_t(countEnd - data)))
                lineStart_ = total_ + (static_cast<const char *>(last) - data) + 1;
            if (nul != nullptr)
                nulOffset_ = total_ + (nul - data);
        }
    } else {
        // Walk whole code units; a unit may straddle two chunks.
        qsizetype i = 0;
        if (pendingByte_ >= 0 && size > 0) {
            feedUnit(uchar(pendingByte_), uchar(data[0]), total_ - 1);
            pendingByte_ = -1;
            i = 1;
        }
        for (; i + 1 < size && nulOffset_ < 0; i += 2)
            feedUnit(uchar(data[i]), uchar(data[i + 1]), total_ + i);
        if (i < size && nulOffset_ < 0)
            pendingByte_ = uchar(data[i]);
    }
    total_ += size;
}

void InputGapCheck::feedUnit(uchar first, uchar second, long long offset)
{
    const uchar low = family_ == Family::Utf16Le ? first : second;
    const uchar high = family_ == Family::Utf16Le ? second : first;
    if (high != 0 || nulOffset_ >= 0)
        return;
    if (low == 0) {
        nulOffset_ = offset;
    } else if (low == '\n') {
        ++lineFeeds_;
        lineStart_ = offset + 2;
    }
}

ParseError InputGapCheck::finish() const
{
    if (nulOffset_ >= 0) {
        const long long bytesPerChar = family_ == Family::EightBit ? 1 : 2;
        return GapError("Char 0x0 out of allowed range", long(lineFeeds_ + 1),
                        long((nulOffset_ - lineStart_) / bytesPerChar + 1));
    }
    if (family_ != Family::EightBit && total_ % 2 != 0)
        return GapError("Input ends in the middle of a UTF-16 character", long(lineFeeds_ + 1), 0);
    return {};
}

QString DeclaredEncodingOf(QByteArrayView head)
{
    return DeclaredEncoding(DecodeHead(head));
}

ParseError InputGapCheck::finishWhole(QByteArrayView input)
{
    if (family_ == Family::EightBit && std::memchr(input.data(), 0, size_t(input.size())) == nullptr) {
        total_ += input.size();
        return {};
    }
    feed(input);
    return finish();
}
