#pragma once

#include <QRect>
#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

class QSettings;

// The values kept between runs, as read; a value that is absent or unreadable is empty.
struct StoredSettings
{
    std::optional<int> windowState; // 0 normal, 1 minimised, 2 maximised
    std::optional<int> width;
    std::optional<int> height;
    std::optional<int> left;
    std::optional<int> top;
    std::optional<QString> openPath;
    std::optional<QString> savePath;
    std::optional<int> splitter;
    std::optional<bool> optMenue;
    std::optional<bool> optSicherheit;
    std::optional<bool> optUpdate;
    std::map<QString, bool> switches; // by settings key; a key absent or unreadable is missing
};

// What the window writes when it may close.
struct SettingsSnapshot
{
    int windowState = 0;
    QRect geometry; // position of the window and its size
    QString openPath;
    QString savePath;
    int splitter = 0; // height of the upper page control
    bool optMenue = false;
    bool optSicherheit = false;
    bool optUpdate = false;
    std::vector<std::pair<QString, bool>> switches; // settings key and value
};

// Where the settings live: organisation "zerk", application the program name in capitals.
QString SettingsApplicationName(const QString &programName);

// Reads the settings, the on/off switches under the keys their owners name; empty when none
// were ever stored (a first run).
std::optional<StoredSettings> ReadStoredSettings(QSettings &settings, const QStringList &switchKeys);

// Writes the snapshot in the fixed order; a maximised window keeps the earlier size, place,
// folders and splitter. False when the settings could not be written.
bool WriteStoredSettings(QSettings &settings, const SettingsSnapshot &snapshot);

// Where and how large the window opens.
struct WindowPlacement
{
    int windowState = 0;
    QSize size;
    std::optional<QPoint> position; // empty: centred on the screen
    std::optional<int> upperHeight; // empty: half the window height
};

inline constexpr QSize DesignWindowSize(938, 602);

// The placement the stored values ask for.
WindowPlacement RestoredPlacement(const StoredSettings &stored);

// The upper page control's height: the stored value when 100 < value < window height - 170.
int RestoredUpperHeight(std::optional<int> stored, int windowHeight);

// A stored folder, or the fallback folder when it is blank or no longer exists.
QString RestoredFolder(const std::optional<QString> &stored, const QString &fallbackFolder);

// The message when the settings cannot be stored.
QString SettingsNotStoredMessage();

// The download server's base address ("UpdateUrl"), set by the administrator or the user in
// the settings file; the program writes it never and knows no server of its own.
QString StoredUpdateUrl();

// The file that holds the settings.
QString SettingsFilePath();
