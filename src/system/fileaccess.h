#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Reading and writing whole document files with the system's reason for a failure in German,
// so that a command can tell the user what went wrong instead of losing anything.

// The system's reason for an error number, as a German message names it ("Keine Berechtigung").
QString SystemErrorText(int error);

// Reads a whole regular file. False, with the reason, when the file is missing, is a folder, a
// device or a FIFO (never waited for), or cannot be read to its end.
bool ReadRegularFile(const QString &path, QByteArray &bytes, QString &reason);

// The whole content of a regular file. Throws FileError (files.h) "Die Datei "…" kann nicht gelesen
// werden." when it is missing, no regular file, or cannot be read to its end.
QByteArray ReadWholeFile(const QString &fileName);

// Hands the bytes of a file being written to the file, piece by piece; false when writing failed.
using ByteWriter = std::function<bool(QByteArrayView)>;

// Replaces the file's content with what `produce` writes. The bytes go into a new file in the
// target's folder that is renamed over the target at the end, so a full disk or a killed
// process leaves the old file whole. A symbolic link is followed and stays a link; the file's
// permissions (and, where allowed, its owner) are kept; a read-only file is refused. A target
// that exists but is no regular file (a device) is written directly. False, with the reason,
// when anything fails; the target is then unchanged.
bool ReplaceFileContent(const QString &path, const std::function<bool(const ByteWriter &)> &produce, QString &reason);
