/*
 * Reads and writes editor text as UTF-16 little-endian files behind a two-byte mark, and decides
 * whether a document's text may go on to validation or transformation at all. One table-driven
 * helper holds the two admission rules: the text road asks the string directly, the byte road
 * first finds the layout from the bytes' start and scans them unit by unit, and AdmitDocument
 * wraps the byte road's answer as an EngineResult.
 */
#include "xmlengine/textpreparation.h"

#include "system/fileaccess.h"
#include "system/files.h"
#include "system/texttrim.h"
#include "xmlengine/inputchecks.h"

#include <QtEndian>

#include <optional>

namespace {

// The UTF-16LE code units after the first two bytes; an odd last byte is ignored.
QString Utf16LeAfterMark(QByteArrayView bytes)
{
    // Units behind the mark, rounding down: 7 bytes give 3 units, and the odd last byte is
    // dropped. The caller must pass at least two bytes, or the count turns negative.
    const qsizetype units = bytes.size() / 2 - 1;
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(bytes.data() + 2, units, text.data());
    return text;
}

} // namespace

QByteArray ToUtf16Image(QStringView text, char16_t mark)
{
    // Two bytes for the mark plus two per unit, written little-endian whatever the host's byte
    // order.
    QByteArray image(2 + text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(&mark, 1, image.data());
    qToLittleEndian<char16_t>(text.utf16(), text.size(), image.data() + 2);
    return image;
}

void SaveUtf16File(const QString &fileName, QStringView text, char16_t mark)
{
    WriteWholeFile(fileName, ToUtf16Image(text, mark));
}

QString LoadUtf16File(const QString &fileName)
{
    const QByteArray bytes = ReadWholeFile(fileName);
    // An empty or one-byte file has no whole mark, which Utf16LeAfterMark needs before it can skip
    // it.
    if (bytes.size() < 2)
        throw FileError(QStringLiteral("Datei \"%1\": Lesefehler, das Ende der Datei ist erreicht.").arg(DisplayFileName(fileName)));
    return Utf16LeAfterMark(bytes);
}

bool IsEmptyDocumentText(QStringView text)
{
    return IsBlankText(text);
}

bool HasLeadingBlank(QStringView text)
{
    return !text.isEmpty() && text.front() == u' ';
}

namespace {

bool Admit(bool empty, bool leadingBlank, DocumentRole role, QString &message)
{
    struct RoleMessages { const char *empty; const char *leadingBlank; };
    static constexpr RoleMessages kMessages[] = {
        {"Ein leeres XML bedarf keiner Validierung.", "Vor der XML-Deklaration sind keine Leerzeichen zulässig."},
        {"Ein leeres XSL bedarf keiner Validierung.", "Vor der Deklaration des XSL sind keine Leerzeichen zulässig."},
        {"Ein leeres XSD bedarf keiner Validierung.", "Vor der Deklaration des XDS sind keine Leerzeichen zulässig."},
    };
    // The role's value indexes the table, so the rows follow the enumeration's order. An empty
    // text wins over a leading blank.
    const RoleMessages &messages = kMessages[int(role)];
    if (empty)
        message = QString::fromUtf8(messages.empty);
    else if (leadingBlank)
        message = QString::fromUtf8(messages.leadingBlank);
    else
        return true;
    return false;
}

} // namespace

bool AdmitDocumentText(QStringView text, DocumentRole role, QString &message)
{
    return Admit(IsEmptyDocumentText(text), HasLeadingBlank(text), role, message);
}

EngineResult AdmitDocument(QByteArrayView bytes, DocumentRole role)
{
    QString refusal;
    return AdmitDocumentBytes(bytes, role, refusal) ? EngineResult::success() : EngineResult::failure(refusal);
}

bool AdmitDocumentBytes(QByteArrayView bytes, DocumentRole role, QString &message)
{
    // Only the first 512 bytes are looked at to find the mark or the shape that gives the layout.
    const InputLayout input = DetectInputLayout(bytes.first(std::min<qsizetype>(bytes.size(), 512)));
    const bool utf16 = input.layout == ByteLayout::Utf16Le || input.layout == ByteLayout::Utf16Be;
    const qsizetype width = utf16 ? 2 : 1;
    // In big-endian units the low byte is the second of each pair, so low = 1 reads bytes[at + 1]
    // as the low byte and bytes[at] as the high one.
    const qsizetype low = input.layout == ByteLayout::Utf16Be ? 1 : 0;
    // Only the characters up to the first that is no blank or control character matter.
    std::optional<char16_t> first;
    // The scan starts behind the mark, and a trailing odd byte in UTF-16 never forms a unit.
    for (qsizetype at = input.markSize; at + width <= bytes.size(); at += width) {
        const char16_t character = utf16 ? char16_t(uchar(bytes[at + low]) | uchar(bytes[at + 1 - low]) << 8)
                                         : char16_t(uchar(bytes[at]));
        if (!first)
            first = character;
        // The first character above a space ends the scan: the text is not empty, and it is
        // refused only when its very first character was a space. "\n <a/>" passes because its
        // first character is a line feed, while " <a/>" is refused.
        if (character > u' ')
            return Admit(false, *first == u' ', role, message);
    }
    // Every character was a blank or a control character, so the empty-text message is always the
    // one given.
    return Admit(true, first == u' ', role, message);
}
