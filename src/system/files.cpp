/*
 * Carries Linux file names, which are raw bytes, through QString without losing a byte, and
 * reaches files by those exact bytes through POSIX calls. FileNameFromBytes and FileNameBytes undo
 * each other: valid UTF-8 decodes as usual, and any other byte becomes one code unit
 * U+DC80..U+DCFF. The helpers that touch the system turn names back with FileNameBytes first.
 */
#include "system/files.h"

#include "system/textcodec.h"
#include "system/texttrim.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only bytes 0x80..0xFF can be invalid UTF-8, since any byte below 0x80 is a whole character, so
// an escape 0xDC00 + byte always lands in this range.
constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

bool IsEscapedByte(QChar c)
{
    return c.unicode() >= kFirstEscape && c.unicode() <= kLastEscape;
}

// Length of the well-formed UTF-8 sequence at the start of the bytes; 0 when there is none.
qsizetype Utf8SequenceLength(QByteArrayView bytes)
{
    const uchar first = uchar(bytes[0]);
    if (first < 0x80)
        return 1;
    qsizetype length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    // Lead bytes 0xC0 and 0xC1 could only start overlong forms, and 0x80..0xBF or 0xF5 and above
    // never start a sequence, so all of them give 0.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0)
            low = 0xA0; // no overlong forms
        if (first == 0xED)
            high = 0x9F; // no surrogates
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0)
            low = 0x90;
        if (first == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        const uchar next = uchar(bytes[i]);
        // Only the second byte has the narrowed range; for example E0 80 80 fails because 0x80 is
        // below 0xA0.
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

} // namespace

QString FileNameFromBytes(QByteArrayView bytes)
{
    // Stateless, so each call decodes the whole name with no bytes held over; hasError reports any
    // invalid sequence, which would have become U+FFFD.
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = strict.decode(bytes);
    if (!strict.hasError())
        return name;
    name.clear();
    // For the bytes 61 E9 62 this gives 'a', U+DCE9, 'b', since E9 begins no complete sequence
    // there.
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = Utf8SequenceLength(bytes.sliced(i));
        if (length == 0) {
            name.append(QChar(char16_t(0xDC00 + uchar(bytes[i]))));
            ++i;
        } else {
            name.append(QString::fromUtf8(bytes.sliced(i, length)));
            i += length;
        }
    }
    return name;
}

QByteArray FileNameBytes(QStringView name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A low surrogate right after a high one is half of a real character above U+FFFF, such as
        // U+10080 (D800 DC80), and is encoded as UTF-8.
        const bool paired = i > 0 && name[i - 1].isHighSurrogate();
        if (!IsEscapedByte(name[i]) || paired)
            continue;
        bytes.append(name.sliced(runStart, i - runStart).toUtf8());
        bytes.append(char(name[i].unicode() - 0xDC00));
        runStart = i + 1;
    }
    bytes.append(name.sliced(runStart).toUtf8());
    return bytes;
}

QString DisplayFileName(QStringView name)
{
    QString shown = name.toString();
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (IsEscapedByte(shown[i]) && !(i > 0 && shown[i - 1].isHighSurrogate()))
            shown[i] = DecodeWindows1252(QByteArray(1, char(shown[i].unicode() - 0xDC00))).front();
    return shown;
}

bool IsRegularFile(const QString &fileName)
{
    struct stat status;
    // stat follows symbolic links, so a link to a regular file counts as one.
    return !fileName.isEmpty() && ::stat(FileNameBytes(fileName).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

QByteArray FileUrl(const QString &fileName)
{
    // A relative name is made absolute with the current folder. Percent-encoding keeps only
    // unreserved characters and '/', so a space becomes %20 and a raw byte E9 becomes %E9.
    QByteArray path = FileNameBytes(fileName);
    if (!path.startsWith('/')) {
        char *folder = ::getcwd(nullptr, 0);
        if (folder != nullptr)
            path = QByteArray(folder) + '/' + path;
        ::free(folder);
    }
    return "file://" + path.toPercentEncoding("/");
}

bool OpenFile(QFile &file, const QString &fileName, QIODevice::OpenMode mode)
{
    // Append wins over WriteOnly, and any other mode opens read-only. O_CLOEXEC keeps started
    // programs from inheriting the descriptor, and the umask narrows 0666.
    int flags = O_RDONLY;
    if (mode & QIODevice::Append)
        flags = O_WRONLY | O_CREAT | O_APPEND;
    else if (mode & QIODevice::WriteOnly)
        flags = O_WRONLY | O_CREAT | O_TRUNC;
    const int descriptor = ::open(FileNameBytes(fileName).constData(), flags | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    // With AutoCloseHandle the QFile owns the descriptor once opened; until then it is closed
    // here.
    if (file.open(descriptor, mode, QFileDevice::AutoCloseHandle))
        return true;
    ::close(descriptor);
    return false;
}

void WriteWholeFile(const QString &fileName, QByteArrayView bytes)
{
    WriteFileInPieces(fileName, [bytes](const ByteWriter &write) { return write(bytes); });
}

void WriteFileInPieces(const QString &fileName, const std::function<bool(const ByteWriter &)> &produce)
{
    QFile file;
    // Opens on first use, so the file is created or truncated only when the first piece arrives,
    // or at the final check after a producer that succeeded without writing.
    const auto open = [&] {
        return file.isOpen() || (!fileName.isEmpty() && OpenFile(file, fileName, QIODevice::WriteOnly | QIODevice::Truncate));
    };
    const ByteWriter write = [&](QByteArrayView piece) {
        return open() && file.write(piece.data(), piece.size()) == piece.size();
    };
    if (!produce(write) || !open() || !file.flush())
        throw FileError(QStringLiteral("Datei \"%1\" kann nicht erstellt werden.").arg(DisplayFileName(fileName)));
}

QString AddTrailingBackslash(const QString &path)
{
    const QChar separator = QDir::separator();
    if (path.isEmpty() || path.endsWith(separator))
        return path;
    return path + separator;
}

QString GetTempDirectory()
{
    return AddTrailingBackslash(QDir::toNativeSeparators(QDir::tempPath()));
}

QByteArray LoadResourceBytes(const QString &name)
{
    // Resource names are stored lower-case under :/rcdata/; the message shows the name upper-case.
    QFile resource(":/rcdata/" + name.toLower());
    if (!resource.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Ressource \"%1\" nicht gefunden.").arg(name.toUpper()).toStdString());
    return resource.readAll();
}

QString LoadResourceText(const QString &name)
{
    return JoinLinesCrLf(SplitLines(DecodeWindows1252(LoadResourceBytes(name))));
}

bool AppendLineToTextFile(const QString &fileName, const QString &line)
{
    try {
        QFile file;
        if (!OpenFile(file, fileName, QIODevice::WriteOnly | QIODevice::Append))
            return false;
        const QByteArray bytes = EncodeWindows1252(line) + "\r\n";
        // The error state is read again after close(), which finishes the write; the catch turns
        // any std::exception raised inside into false.
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
        return written && file.error() == QFileDevice::NoError;
    } catch (const std::exception &) {
        return false;
    }
}
