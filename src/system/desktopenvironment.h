#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The user's side of the freedesktop desktop: where per-user configuration and data live, and
// the environment the desktop's own tools (xdg-mime, xdg-settings, xdg-email,
// update-desktop-database, update-mime-database) run in. Everything the registration and
// mail functions touch comes from here, so tests hand in temporary folders and stand-in tools.
struct DesktopEnvironment
{
    QString configHome;   // $XDG_CONFIG_HOME, else ~/.config
    QString dataHome;     // $XDG_DATA_HOME, else ~/.local/share
    QStringList dataDirs; // $XDG_DATA_DIRS, else /usr/local/share and /usr/share
    QProcessEnvironment processEnvironment;

    // The folders as the freedesktop base directory rules derive them from the variables.
    static DesktopEnvironment FromProcessEnvironment(const QProcessEnvironment &environment);
};

// The desktop this process runs in.
DesktopEnvironment SystemDesktopEnvironment();

// Full path of a program found on the environment's PATH; empty when there is none.
QString FindDesktopTool(const DesktopEnvironment &environment, const QString &program);

// Runs a tool found on the environment's PATH with an argument list (never through a shell)
// and returns its standard output, trimmed. Empty when the tool is missing, cannot start,
// fails, or takes longer than the timeout (it is then killed).
QString RunDesktopTool(const DesktopEnvironment &environment, const QString &program,
                       const QStringList &arguments, int timeoutMilliseconds = 10000);

// Starts a tool found on the environment's PATH and lets it run on its own; true when it
// started.
bool StartDesktopTool(const DesktopEnvironment &environment, const QString &program,
                      const QStringList &arguments);
