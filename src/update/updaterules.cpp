/*
 * Provides the update's rules without any window. It reads the description INI without regard to
 * case, compares version numbers, and builds URLs under the server's "downloads" path. It also
 * builds Debian package names, gives the cache folder for packages, and hashes files with SHA-256.
 * TForm_InternetUpdate uses these in the order serverBase, description URL, version check, package
 * name, package URL, checksum.
 */
#include "update/updaterules.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

#include "system/networkaccess.h"

namespace {

// The value of group/key, with both names compared without regard to case.
QString IniValue(QSettings &ini, const QString &group, const QString &key)
{
    // Only the first group that matches counts. A missing key gives an empty value.
    for (const QString &candidate : ini.childGroups()) {
        if (candidate.compare(group, Qt::CaseInsensitive) != 0)
            continue;
        ini.beginGroup(candidate);
        QString value;
        for (const QString &name : ini.childKeys()) {
            if (name.compare(key, Qt::CaseInsensitive) == 0) {
                value = ini.value(name).toString().trimmed();
                break;
            }
        }
        ini.endGroup();
        return value;
    }
    return {};
}

// The architecture as Debian names it in package file names.
QString DebianArchitecture()
{
    const QString architecture = QSysInfo::buildCpuArchitecture();
    // Only x86_64 is renamed. Any other architecture passes through unchanged.
    return architecture == u"x86_64" ? QStringLiteral("amd64") : architecture;
}

QUrl WithPath(const QUrl &base, const QStringList &segments)
{
    QString path = base.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    path += QStringLiteral("downloads");
    for (const QString &segment : segments)
        path += u'/' + segment;
    QUrl url = base;
    url.setPath(path, QUrl::DecodedMode);
    return url;
}

} // namespace

int OwnVersionNumber(const QString &programVersion)
{
    bool ok = false;
    // For example, "1.2.3" becomes 123. A version that is not numeric after the dots are removed
    // gives 0.
    const int number = QString(programVersion).remove(u'.').toInt(&ok);
    return ok ? number : 0;
}

bool IsNewerVersion(int ownNumber, int offeredNumber)
{
    // Against 123, 124 is newer and 123 is not. 1122 fails because it is not below 123 + 999.
    return ownNumber < offeredNumber && offeredNumber < ownNumber + 999;
}

UpdateDescription ReadUpdateDescriptionFile(const QString &fileName, const QString &programVersion)
{
    UpdateDescription description;
    QSettings ini(fileName, QSettings::IniFormat);
    bool ok = false;
    const int version = IniValue(ini, QStringLiteral("ZERK"), QStringLiteral("Version")).toInt(&ok);
    // A value that is not an integer leaves the version at its default.
    if (ok)
        description.version = version;
    description.newVersion = IniValue(ini, QStringLiteral("ZERK"), QStringLiteral("NewVersion"));
    if (description.newVersion.isEmpty())
        description.newVersion = QString(programVersion).remove(u'.');
    const QString sha256 = IniValue(ini, QStringLiteral("ZERK"), QStringLiteral("SHA256")).toLower();
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    // Only exactly 64 hex digits, after lowering, are kept. Anything else leaves sha256 empty, and
    // CheckAndDownload refuses that.
    if (hex.match(sha256).hasMatch())
        description.sha256 = sha256;
    return description;
}

std::optional<QUrl> UpdateServerBase(const QString &setting)
{
    const QUrl base(setting.trimmed(), QUrl::StrictMode);
    // Beyond IsSafeDownloadUrl, any query or fragment also rejects the address.
    if (!IsSafeDownloadUrl(base) || base.hasQuery() || base.hasFragment())
        return std::nullopt;
    return base;
}

QUrl QuickDescriptionUrl(const QUrl &base, const QString &programName)
{
    return WithPath(base, {programName.toLower() + QStringLiteral(".ini")});
}

QUrl FullDescriptionUrl(const QUrl &base, const QString &category, const QString &programName)
{
    return WithPath(base, {category, programName.toLower() + QStringLiteral(".ini")});
}

QUrl InstallationFileUrl(const QUrl &base, const QString &category, const QString &fileName)
{
    return WithPath(base, {category, fileName});
}

QString InstallationFileName(const QString &programName, const QString &version)
{
    static const QRegularExpression packageVersion(QStringLiteral("^[0-9][0-9A-Za-z.+~-]*$"));
    // The version must start with a digit and use only letters, digits, ".", "+", "~" and "-". For
    // program P and "2.1" on x86_64 this gives "P_2.1_amd64.deb".
    if (!packageVersion.match(version).hasMatch())
        return {};
    return programName + u'_' + version + u'_' + DebianArchitecture() + QStringLiteral(".deb");
}

QString UpdatePackageFolder(const QString &programName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u'/' + programName
        + QStringLiteral("/updates/");
}

QString FileSha256(const QString &fileName)
{
    QFile file(fileName);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A file that cannot be read gives an empty string. That never equals a 64-digit expected
    // checksum.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}
