#include "textpreparation.h"

#include "files.h"
#include "texttrim.h"
#include "textcodec.h"

#include <QStringEncoder>
#include <QtEndian>

#include <cstring>

namespace {

// The UTF-16LE code units after the first two bytes; an odd last byte is ignored.
QString Utf16LeAfterMark(QByteArrayView bytes)
{
    const qsizetype units = bytes.size() / 2 - 1;
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(bytes.data() + 2, units, text.data());
    return text;
}

} // namespace

QByteArray ToUtf16Image(QStringView text, char16_t mark)
{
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
    if (bytes.size() < 2)
        throw FileError(QStringLiteral("Datei \"%1\": Lesefehler, das Ende der Datei ist erreicht.").arg(DisplayFileName(fileName)));
    return Utf16LeAfterMark(bytes);
}

QByteArray EncodeAsSaved(QStringView text)
{
    const QStringView window = text.left(kDeclarationWindow);
    if (DeclaresUtf16(window))
        return ToUtf16Image(text);
    if (DeclaresUtf8(window)) {
        // Mark and text in one buffer: a large text is converted once and not copied again.
        QStringEncoder encoder(QStringEncoder::Utf8);
        QByteArray bytes(3 + encoder.requiredSpace(text.size()), Qt::Uninitialized);
        std::memcpy(bytes.data(), "\xEF\xBB\xBF", 3);
        bytes.truncate(encoder.appendToBuffer(bytes.data() + 3, text) - bytes.constData());
        return bytes;
    }
    return EncodeWindows1252(text);
}

QString DecodeAsOpened(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return Utf16LeAfterMark(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    if (DeclaresUtf8(QString::fromLatin1(bytes.first(qMin<qsizetype>(bytes.size(), kDeclarationWindow)))))
        return QString::fromUtf8(bytes);
    return DecodeWindows1252(bytes);
}

bool IsEmptyDocumentText(QStringView text)
{
    return IsBlankText(text);
}

bool HasLeadingBlank(QStringView text)
{
    return !text.isEmpty() && text.front() == u' ';
}

bool AdmitDocumentText(QStringView text, DocumentRole role, QString &message)
{
    struct RoleMessages { const char *empty; const char *leadingBlank; };
    static constexpr RoleMessages kMessages[] = {
        {"Ein leeres XML bedarf keiner Validierung.", "Vor der XML-Deklaration sind keine Leerzeichen zulässig."},
        {"Ein leeres XSL bedarf keiner Validierung.", "Vor der Deklaration des XSL sind keine Leerzeichen zulässig."},
        {"Ein leeres XSD bedarf keiner Validierung.", "Vor der Deklaration des XDS sind keine Leerzeichen zulässig."},
    };
    const RoleMessages &messages = kMessages[int(role)];
    if (IsEmptyDocumentText(text))
        message = QString::fromUtf8(messages.empty);
    else if (HasLeadingBlank(text))
        message = QString::fromUtf8(messages.leadingBlank);
    else
        return true;
    return false;
}
