#include "xvfbserver.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {
// Xvfb starts in well under a second; the bound only guards against a hang.
constexpr int StartBoundMilliseconds = 20000;

void AppendCounted(QByteArray &record, const QByteArray &field)
{
    record.append(char(field.size() >> 8)).append(char(field.size() & 0xff)).append(field);
}

// An authority file with one random MIT-MAGIC-COOKIE-1 key for any display (the Xauthority
// format: family, address, display number, protocol name and key, each counted big-endian). A
// server started with it admits only clients that present the key; with an empty file it
// would admit everyone.
void WriteServerAuthority(const QString &path)
{
    QByteArray key(16, '\0');
    QRandomGenerator::system()->generate(key.begin(), key.end());
    QByteArray record("\xff\xff", 2); // FamilyWild
    AppendCounted(record, {});
    AppendCounted(record, {});
    AppendCounted(record, "MIT-MAGIC-COOKIE-1");
    AppendCounted(record, key);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(record);
}
} // namespace

XvfbServer::XvfbServer(Access access)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        m_failure = QStringLiteral("Xvfb is not installed (Debian package xvfb, set up by scripts/varerad.sh)");
        return;
    }
    QFile(emptyAuthorityFile()).open(QIODevice::WriteOnly);
    // -displayfd: Xvfb chooses a free display number and writes it to standard output once it
    // accepts connections.
    QStringList arguments{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("640x480x24")};
    if (access == Access::Open)
        arguments << QStringLiteral("-ac");
    else {
        const QString serverAuthority = m_folder.filePath(QStringLiteral("server.Xauthority"));
        WriteServerAuthority(serverAuthority);
        arguments << QStringLiteral("-auth") << serverAuthority;
    }
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start();
    QByteArray number;
    while (!number.contains('\n') && m_process.waitForReadyRead(StartBoundMilliseconds))
        number += m_process.readAllStandardOutput();
    number = number.trimmed();
    if (number.isEmpty()) {
        m_failure = QStringLiteral("Xvfb did not report a display number");
        return;
    }
    m_display = QLatin1Char(':') + QString::fromLatin1(number);
}

XvfbServer::~XvfbServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString XvfbServer::emptyAuthorityFile() const
{
    return m_folder.filePath(QStringLiteral("empty.Xauthority"));
}
