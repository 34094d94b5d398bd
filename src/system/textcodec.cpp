/*
 * Converts between Qt's UTF-16 text and byte encodings through iconv. Encode and Decode run iconv
 * in a loop over fixed buffers and hand each character or byte it cannot convert to a replace
 * callback; the public functions differ only in the encoding name and the callback. IconvHandle
 * opens one descriptor per call and closes it on return or when an exception leaves.
 */
#include "system/textcodec.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// One iconv conversion descriptor, closed on every path.
class IconvHandle
{
public:
    IconvHandle(const char *to, const char *from) : m_handle(iconv_open(to, from))
    {
        // The message names the encoding that is not UTF-16, that is, the one the caller asked
        // for.
        if (m_handle == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("Die Kodierung ") + (std::strcmp(to, kUtf16) == 0 ? from : to)
                                     + " wird nicht unterstützt.");
    }
    ~IconvHandle() { iconv_close(m_handle); }
    IconvHandle(const IconvHandle &) = delete;
    IconvHandle &operator=(const IconvHandle &) = delete;
    iconv_t get() const { return m_handle; }

    static constexpr const char *kUtf16 = "UTF-16LE";

private:
    iconv_t m_handle;
};

constexpr const char *kCodePage = "WINDOWS-1252";

// The five bytes Windows-1252 leaves undefined travel as the C1 controls of the same value.
bool IsUndefinedByteControl(char32_t codePoint)
{
    return codePoint == 0x81 || codePoint == 0x8D || codePoint == 0x8F || codePoint == 0x90 || codePoint == 0x9D;
}

// Encodes the text; each character the target encoding lacks goes to replace(result, codePoint).
template <typename Replace>
QByteArray Encode(QStringView text, const char *target, Replace replace)
{
    IconvHandle converter(target, IconvHandle::kUtf16);
    QByteArray result;
    result.reserve(text.size());
    char buffer[16384];
    char *in = reinterpret_cast<char *>(const_cast<QChar *>(text.data()));
    // iconv counts bytes: two per UTF-16 code unit.
    size_t inLeft = size_t(text.size()) * 2;
    while (inLeft > 0) {
        char *out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        result.append(buffer, out - buffer);
        // Success means all input is used; E2BIG only means the buffer is full, so the loop
        // appends it and goes on. Any other failure leaves in at the character iconv could not
        // convert.
        if (done != size_t(-1) || errno == E2BIG)
            continue;
        const auto *unit = reinterpret_cast<const char16_t *>(in);
        char32_t codePoint = unit[0];
        size_t width = 2;
        // A valid surrogate pair is replaced as one character and skipped as four bytes; a lone
        // surrogate is replaced on its own.
        if (QChar::isHighSurrogate(unit[0]) && inLeft >= 4 && QChar::isLowSurrogate(unit[1])) {
            codePoint = QChar::surrogateToUcs4(unit[0], unit[1]);
            width = 4;
        }
        replace(result, codePoint);
        in += width;
        inLeft -= width;
    }
    return result;
}

// Decodes the bytes; each byte the source encoding does not define becomes replace(byte).
template <typename Replace>
QString Decode(QByteArrayView bytes, const char *source, Replace replace)
{
    IconvHandle converter(IconvHandle::kUtf16, source);
    QString result;
    result.reserve(bytes.size());
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = bytes.size();
    char16_t buffer[8192];
    while (inLeft > 0) {
        char *out = reinterpret_cast<char *>(buffer);
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        result.append(QStringView(buffer, reinterpret_cast<char16_t *>(out) - buffer));
        // As in Encode, E2BIG just refills the buffer; any other stop leaves in at the byte that
        // failed, so a cut-off multibyte sequence at the end gives one replacement per remaining
        // byte.
        if (done != size_t(-1) || errno == E2BIG)
            continue;
        result.append(replace(uchar(*in))); // undefined or incomplete: one byte at a time
        ++in;
        --inLeft;
    }
    return result;
}

} // namespace

QString DecodeWindows1252(QByteArrayView bytes)
{
    return Decode(bytes, kCodePage, [](uchar byte) { return QChar(byte); });
}

QByteArray EncodeWindows1252(QStringView text)
{
    return Encode(text, kCodePage, [](QByteArray &result, char32_t codePoint) {
        // Code points 0x81, 0x8D, 0x8F, 0x90 and 0x9D go back out as their single byte, undoing
        // DecodeWindows1252; others become decimal references, e.g. U+2192 as "&#8594;" and
        // U+1F600 as "&#128512;".
        if (IsUndefinedByteControl(codePoint))
            result.append(char(codePoint));
        else
            result.append("&#").append(QByteArray::number(uint(codePoint))).append(';');
    });
}

QString DecodeBytes(QByteArrayView bytes, const QString &encoding)
{
    return Decode(bytes, encoding.toLatin1().constData(), [](uchar) { return QChar(QChar::ReplacementCharacter); });
}

std::array<char32_t, 256> CharactersOfSingleBytes(const QString &encoding)
{
    const QByteArray name = encoding.toLatin1();
    IconvHandle converter(IconvHandle::kUtf16, name.constData());
    std::array<char32_t, 256> characters;
    for (int byte = 0; byte < 256; ++byte) {
        // Resetting first keeps a shift state left by one byte out of the next byte's result.
        iconv(converter.get(), nullptr, nullptr, nullptr, nullptr); // each byte from the initial state
        char in = char(byte);
        char *inPointer = &in;
        size_t inLeft = 1;
        char16_t units[4];
        char *out = reinterpret_cast<char *>(units);
        size_t outLeft = sizeof units;
        const bool converted = iconv(converter.get(), &inPointer, &inLeft, &out, &outLeft) != size_t(-1);
        const qsizetype count = (reinterpret_cast<char16_t *>(out) - units);
        // An incomplete sequence, such as the lead byte of a multibyte encoding, fails; a byte
        // that produces no output also counts as no character.
        if (!converted || count == 0)
            characters[byte] = QChar::ReplacementCharacter;
        else if (count == 2 && QChar::isHighSurrogate(units[0]))
            characters[byte] = QChar::surrogateToUcs4(units[0], units[1]);
        else
            characters[byte] = units[0];
    }
    return characters;
}

QByteArray EncodeBytes(QStringView text, const QString &encoding)
{
    // A surrogate pair the target lacks gives a single '?'.
    return Encode(text, encoding.toLatin1().constData(), [](QByteArray &result, char32_t) { result.append('?'); });
}
