#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The rules of the update check that need no network and no window.

// The program's own version as one number: its parts written one after the other
// ("1.4.0.0" → 1400); 0 when that is no number.
int OwnVersionNumber(const QString &programVersion);

// An offered version is newer when it lies above the own number by less than 999.
bool IsNewerVersion(int ownNumber, int offeredNumber);

// What an update description (an INI file, section "ZERK") says. Sections and keys are
// found without regard to letter case, as the system's INI reading of the server's files did.
struct UpdateDescription
{
    int version = -1;     // "Version"; -1 when missing or no number
    QString newVersion;   // "NewVersion"; the own version without dots when missing
    QString sha256;       // "SHA256" in lower case; empty unless 64 hexadecimal digits
};
UpdateDescription ReadUpdateDescriptionFile(const QString &fileName, const QString &programVersion);

// The download server's base address from the settings: https, or http to this machine only.
// Nothing for an empty, malformed or plain-http address.
std::optional<QUrl> UpdateServerBase(const QString &setting);

// The quick check's description: <base>/downloads/<program name in lower case>.ini
QUrl QuickDescriptionUrl(const QUrl &base, const QString &programName);
// The full check's description: <base>/downloads/<category>/<program name in lower case>.ini
QUrl FullDescriptionUrl(const QUrl &base, const QString &category, const QString &programName);
// The installation file: <base>/downloads/<category>/<file name>
QUrl InstallationFileUrl(const QUrl &base, const QString &category, const QString &fileName);

// The program's Debian package for a version ("varerad_1.4.1.0_amd64.deb"); empty when the
// version holds characters no package version has (it comes from the server and ends up in a
// file name).
QString InstallationFileName(const QString &programName, const QString &version);

// Where downloaded packages wait for the installer: "updates" in the program's folder of the
// user's cache ($XDG_CACHE_HOME/<program name>/updates/, with the trailing separator).
QString UpdatePackageFolder(const QString &programName);

// The file's SHA-256 in lower-case hexadecimal; empty when it cannot be read.
QString FileSha256(const QString &fileName);
