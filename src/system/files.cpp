#include "files.h"

#include "texttrim.h"
#include "textcodec.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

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

QString LoadResourceText(const QString &name)
{
    QFile resource(":/rcdata/" + name.toLower());
    if (!resource.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Ressource \"%1\" nicht gefunden.").arg(name.toUpper()).toStdString());
    return JoinLinesCrLf(SplitLines(DecodeWindows1252(resource.readAll())));
}

bool AppendLineToTextFile(const QString &fileName, const QString &line)
{
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        const QByteArray bytes = EncodeWindows1252(line) + "\r\n";
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
        return written && file.error() == QFileDevice::NoError;
    } catch (const std::exception &) {
        return false;
    }
}
