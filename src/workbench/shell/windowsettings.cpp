/*
 * Reads and writes the stored window settings through QSettings and turns what was read into
 * values the window uses. The readers return an empty optional for a missing or unreadable value,
 * so each restoring function picks its own fallback: the design size, half the window height, or a
 * given folder. Writing gives up on a store that cannot be written, and after a sync it reports
 * whether the store has an error.
 */
#include "workbench/shell/windowsettings.h"

#include "system/programinfo.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

std::optional<int> ReadNumber(const QSettings &settings, const QString &name)
{
    // A missing key or a value that is not an integer gives an empty result; for example, "abc"
    // gives empty.
    if (!settings.contains(name))
        return std::nullopt;
    bool ok = false;
    const int value = settings.value(name).toInt(&ok);
    if (ok)
        return value;
    return std::nullopt;
}

// Booleans are stored as 0 or 1; "true" and "false" are read as well.
std::optional<bool> ReadBoolean(const QSettings &settings, const QString &name)
{
    if (!settings.contains(name))
        return std::nullopt;
    // The text is trimmed and lower-cased, so " TRUE " reads as true, any nonzero integer such as
    // "2" as true, and "yes" as empty.
    const QString text = settings.value(name).toString().trimmed().toLower();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok)
        return value != 0;
    return std::nullopt;
}

std::optional<QString> ReadText(const QSettings &settings, const QString &name)
{
    if (!settings.contains(name))
        return std::nullopt;
    return settings.value(name).toString();
}

} // namespace

QString SettingsApplicationName(const QString &programName)
{
    // The stored application name is the program name in capitals.
    return programName.toUpper();
}

std::optional<StoredSettings> ReadStoredSettings(QSettings &settings, const QStringList &switchKeys)
{
    // An empty store gives no result at all, so the caller can tell a store with nothing in it
    // from a store in which single values are missing.
    if (settings.allKeys().isEmpty())
        return std::nullopt;
    StoredSettings stored;
    stored.windowState = ReadNumber(settings, QStringLiteral("WindowState"));
    stored.width = ReadNumber(settings, QStringLiteral("Width"));
    stored.height = ReadNumber(settings, QStringLiteral("Height"));
    stored.left = ReadNumber(settings, QStringLiteral("Left"));
    stored.top = ReadNumber(settings, QStringLiteral("Top"));
    stored.openPath = ReadText(settings, QStringLiteral("OpenPath"));
    stored.savePath = ReadText(settings, QStringLiteral("SavePath"));
    stored.splitter = ReadNumber(settings, QStringLiteral("Splitter"));
    stored.optMenue = ReadBoolean(settings, QStringLiteral("OptMenue"));
    stored.optSicherheit = ReadBoolean(settings, QStringLiteral("OptSicherheit"));
    stored.optUpdate = ReadBoolean(settings, QStringLiteral("OptUpdate"));
    // Only the switch keys that are present and readable go into the map.
    for (const QString &key : switchKeys)
        if (const std::optional<bool> on = ReadBoolean(settings, key))
            stored.switches[key] = *on;
    return stored;
}

bool WriteStoredSettings(QSettings &settings, const SettingsSnapshot &snapshot)
{
    // Nothing is written to a store that cannot be written.
    if (!settings.isWritable())
        return false;
    settings.setValue(QStringLiteral("WindowState"), snapshot.windowState);
    // In state 2 the size, position, folders and splitter are not written, so the values stored
    // earlier stay as they are.
    if (snapshot.windowState != 2) {
        settings.setValue(QStringLiteral("Width"), snapshot.geometry.width());
        settings.setValue(QStringLiteral("Height"), snapshot.geometry.height());
        settings.setValue(QStringLiteral("Left"), snapshot.geometry.left());
        settings.setValue(QStringLiteral("Top"), snapshot.geometry.top());
        settings.setValue(QStringLiteral("OpenPath"), snapshot.openPath);
        settings.setValue(QStringLiteral("SavePath"), snapshot.savePath);
        settings.setValue(QStringLiteral("Splitter"), snapshot.splitter);
    }
    // Booleans are written as 0 or 1, which ReadBoolean reads back.
    settings.setValue(QStringLiteral("OptMenue"), int(snapshot.optMenue));
    settings.setValue(QStringLiteral("OptSicherheit"), int(snapshot.optSicherheit));
    settings.setValue(QStringLiteral("OptUpdate"), int(snapshot.optUpdate));
    for (const auto &[key, on] : snapshot.switches)
        settings.setValue(key, int(on));
    // OptRegisterFileType is always written as 0.
    settings.setValue(QStringLiteral("OptRegisterFileType"), 0);
    settings.sync();
    // The sync is done first, so the status also covers the write to the file.
    return settings.status() == QSettings::NoError;
}

WindowPlacement RestoredPlacement(const StoredSettings &stored)
{
    WindowPlacement placement;
    placement.size = DesignWindowSize;
    const int state = stored.windowState.value_or(0);
    // A state outside 0 to 2 falls back to 0.
    placement.windowState = state >= 0 && state <= 2 ? state : 0;
    // State 2 keeps the design size and sets no position and no upper height.
    if (placement.windowState == 2)
        return placement;
    placement.size = QSize(stored.width.value_or(DesignWindowSize.width()),
                           stored.height.value_or(DesignWindowSize.height()));
    // A position is set only when all four values were read; the size falls back one dimension at
    // a time.
    if (stored.width && stored.height && stored.left && stored.top)
        placement.position = QPoint(*stored.left, *stored.top);
    placement.upperHeight = RestoredUpperHeight(stored.splitter, placement.size.height());
    return placement;
}

int RestoredUpperHeight(std::optional<int> stored, int windowHeight)
{
    // Accepts values from 101 up to the window height minus 171. For a window 600 high that range
    // is 101 to 429: a stored 250 is kept, while 450 or a missing value gives 300.
    if (stored && *stored > 100 && *stored < windowHeight - 170)
        return *stored;
    return windowHeight / 2;
}

QString RestoredFolder(const std::optional<QString> &stored, const QString &fallbackFolder)
{
    // A missing or blank value, or a path that is not a folder, gives the fallback folder.
    if (!stored || stored->trimmed().isEmpty() || !QFileInfo(*stored).isDir())
        return fallbackFolder;
    return *stored;
}

QString SettingsNotStoredMessage()
{
    return QStringLiteral("Sie verfügen nicht über ausreichende Berechtigungen um Benutzerdaten zu speichern.\r\n"
                          "Verständigen Sie den Systemadministrator!");
}

QString StoredUpdateUrl()
{
    const QSettings settings(QStringLiteral("zerk"), SettingsApplicationName(ProgramName()));
    // A missing UpdateUrl key gives an empty string.
    return settings.value(QStringLiteral("UpdateUrl")).toString();
}

QString SettingsFilePath()
{
    // The path of the same store that the settings use.
    return QSettings(QStringLiteral("zerk"), SettingsApplicationName(ProgramName())).fileName();
}
