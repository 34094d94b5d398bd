#include "textcodec.h"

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
    IconvHandle(const char *to, const char *from) : handle_(iconv_open(to, from))
    {
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("Die Kodierung ") + (std::strcmp(to, "UTF-16LE") == 0 ? from : to)
                                     + " wird nicht unterstützt.");
    }
    ~IconvHandle() { iconv_close(handle_); }
    IconvHandle(const IconvHandle &) = delete;
    IconvHandle &operator=(const IconvHandle &) = delete;
    iconv_t get() const { return handle_; }

private:
    iconv_t handle_;
};

constexpr const char *kCodePage = "WINDOWS-1252";

// The five bytes Windows-1252 leaves undefined travel as the C1 controls of the same value.
bool IsUndefinedByteControl(char16_t unit)
{
    return unit == 0x81 || unit == 0x8D || unit == 0x8F || unit == 0x90 || unit == 0x9D;
}

} // namespace

QString DecodeWindows1252(QByteArrayView bytes)
{
    IconvHandle converter("UTF-16LE", kCodePage);
    QString result(bytes.size(), Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = bytes.size();
    char *out = reinterpret_cast<char *>(result.data());
    size_t outLeft = size_t(result.size()) * 2;
    while (inLeft > 0) {
        if (iconv(converter.get(), &in, &inLeft, &out, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            throw std::runtime_error("Text kann nicht aus Windows-1252 gelesen werden.");
        // An undefined byte (0x81, 0x8D, 0x8F, 0x90, 0x9D) becomes the C1 control of that value.
        const char16_t control = static_cast<unsigned char>(*in);
        std::memcpy(out, &control, 2);
        out += 2;
        outLeft -= 2;
        ++in;
        --inLeft;
    }
    return result;
}

QByteArray EncodeWindows1252(QStringView text)
{
    IconvHandle converter(kCodePage, "UTF-16LE");
    QByteArray result;
    result.reserve(text.size());
    char buffer[16384];
    char *in = reinterpret_cast<char *>(const_cast<QChar *>(text.data()));
    size_t inLeft = size_t(text.size()) * 2;
    while (inLeft > 0) {
        char *out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        result.append(buffer, out - buffer);
        if (done != size_t(-1) || errno == E2BIG)
            continue;
        // The character at `in` has no byte in the code page: keep it as a reference.
        const auto *unit = reinterpret_cast<const char16_t *>(in);
        if (IsUndefinedByteControl(unit[0])) {
            result.append(char(unit[0]));
            in += 2;
            inLeft -= 2;
            continue;
        }
        char32_t codePoint = unit[0];
        size_t width = 2;
        if (QChar::isHighSurrogate(unit[0]) && inLeft >= 4 && QChar::isLowSurrogate(unit[1])) {
            codePoint = QChar::surrogateToUcs4(unit[0], unit[1]);
            width = 4;
        }
        result.append("&#").append(QByteArray::number(uint(codePoint))).append(';');
        in += width;
        inLeft -= width;
    }
    return result;
}

bool FitsWindows1252(QStringView text)
{
    IconvHandle converter(kCodePage, "UTF-16LE");
    char buffer[16384];
    char *in = reinterpret_cast<char *>(const_cast<QChar *>(text.data()));
    size_t inLeft = size_t(text.size()) * 2;
    while (inLeft > 0) {
        char *out = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(converter.get(), &in, &inLeft, &out, &outLeft) == size_t(-1) && errno != E2BIG) {
            if (!IsUndefinedByteControl(*reinterpret_cast<const char16_t *>(in)))
                return false;
            in += 2;
            inLeft -= 2;
        }
    }
    return true;
}

QString DecodeBytes(QByteArrayView bytes, const QString &encoding)
{
    const QByteArray name = encoding.toLatin1();
    IconvHandle converter("UTF-16LE", name.constData());
    QString result;
    result.reserve(bytes.size());
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = bytes.size();
    char16_t buffer[8192];
    while (inLeft > 0) {
        char *out = reinterpret_cast<char *>(buffer);
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        result.append(QStringView(buffer, (reinterpret_cast<char16_t *>(out) - buffer)));
        if (done != size_t(-1) || errno == E2BIG)
            continue;
        result.append(QChar::ReplacementCharacter);
        ++in; // skip the undefined or incomplete byte
        --inLeft;
    }
    return result;
}

QByteArray EncodeBytes(QStringView text, const QString &encoding)
{
    const QByteArray name = encoding.toLatin1();
    IconvHandle converter(name.constData(), "UTF-16LE");
    QByteArray result;
    result.reserve(text.size());
    char buffer[16384];
    char *in = reinterpret_cast<char *>(const_cast<QChar *>(text.data()));
    size_t inLeft = size_t(text.size()) * 2;
    while (inLeft > 0) {
        char *out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        result.append(buffer, out - buffer);
        if (done != size_t(-1) || errno == E2BIG)
            continue;
        result.append('?');
        const auto *unit = reinterpret_cast<const char16_t *>(in);
        const size_t width = QChar::isHighSurrogate(unit[0]) && inLeft >= 4 ? 4 : 2;
        in += width;
        inLeft -= width;
    }
    return result;
}
