#pragma once

#include "fileaccess.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <stdexcept>

class QFile;

// A file that cannot be read or written; the message is the German text the user reads.
class FileError : public std::runtime_error
{
public:
    explicit FileError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// On Linux a file name is bytes in no particular encoding. Names are decoded as UTF-8; a byte
// that is no part of a UTF-8 character travels as the lone surrogate U+DC80..U+DCFF, so that
// FileNameBytes gives back exactly the bytes the system gave. Qt's own file classes would turn
// such a byte into U+FFFD and miss the file: every file access of the core goes through these.
QString FileNameFromBytes(QByteArrayView bytes);
QByteArray FileNameBytes(QStringView name);

// The name as a message shows it: a byte that is no part of a UTF-8 character appears as its
// Windows-1252 character, which a log record writes back as that very byte.
QString DisplayFileName(QStringView name);

// True for an existing regular file (a folder, a device or a FIFO is no file).
bool IsRegularFile(const QString &fileName);

// The "file:" URL of the file, by its absolute path, with every byte of the name kept.
QByteArray FileUrl(const QString &fileName);

// Opens the file (ReadOnly, WriteOnly | Truncate, or WriteOnly | Append); false on failure.
bool OpenFile(QFile &file, const QString &fileName, QIODevice::OpenMode mode);

// Creates or empties the file and writes the bytes. Throws FileError "Datei "…" kann nicht
// erstellt werden." when the file cannot be created or written completely.
void WriteWholeFile(const QString &fileName, QByteArrayView bytes);

// The same for bytes made while they are written: `produce` hands them to the writer it is
// given, piece by piece, and returns false once the writer did. The file is created or emptied
// with the first piece, so a producer that gives up before writing anything leaves it as it was.
void WriteFileInPieces(const QString &fileName, const std::function<bool(const ByteWriter &)> &produce);

// Appends the folder separator to a non-empty path that does not end with one.
QString AddTrailingBackslash(const QString &path);

// The system's folder for temporary files, ending with the folder separator.
QString GetTempDirectory();

// The bytes of a raw-data resource of the program, found by name without regard to case.
// Throws std::runtime_error when missing.
QByteArray LoadResourceBytes(const QString &name);

// Text of a raw-data resource of the program, found by name without regard to case;
// lines are re-joined with CR LF after every line. Throws std::runtime_error when missing.
QString LoadResourceText(const QString &name);

// Appends the line and CR LF to the file as Windows-1252, creating the file when needed.
// Returns false on any input/output error; never throws.
bool AppendLineToTextFile(const QString &fileName, const QString &line);
