#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// An X server of a test's own: Xvfb on a display number it picks itself, stopped when the
// object goes. Tests that need a real display start one, so they need no desktop and do not
// disturb one.
class XvfbServer
{
public:
    // Open: any local client may connect. Refusing: access control with a key that no client
    // is given, so every client is turned away.
    enum class Access { Open, Refusing };

    explicit XvfbServer(Access access = Access::Open);
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // The display name, ":N"; empty when the server did not start.
    QString display() const { return m_display; }
    // Why the server did not start, for the test's failure message.
    QString failure() const { return m_failure; }
    // An empty authority file: a client given it has no key to the server.
    QString emptyAuthorityFile() const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QString m_display;
    QString m_failure;
};
