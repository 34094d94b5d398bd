#pragma once

#include "update/internetupdatewindow.h"

#include <QObject>

#include <functional>

class MessageSink;
class QAction;
class QWidget;

// What the update commands may touch: the main window (closed when an installation starts
// from the menu), the menu item, the sink for questions and errors, where the server is, how
// the remembered editor gets the focus back, and the settings file that holds the server's
// address (named when the address is missing).
struct UpdateCommandsContext
{
    QWidget *window;
    QAction *updateItem;
    MessageSink &messages;
    std::function<QString()> serverAddress;
    std::function<void()> restoreFocus;
    std::function<QString()> settingsFile;
};

// The internet update: the menu command "Internetupdate" checks and downloads at once; the
// start-up check asks first. A downloaded package is handed to the desktop's package
// installer, never run by this program.
class UpdateCommands : public QObject
{
    Q_OBJECT

public:
    explicit UpdateCommands(UpdateCommandsContext context);

    // The menu command.
    void btn_downloadClick();
    // The check at start-up, while automatic updates are switched on.
    void AutomaticUpdateCheck();

    // Tests replace how the server is reached and how a package is handed to the installer.
    void setServerForTests(std::function<UpdateServer()> server) { m_serverForTests = std::move(server); }
    void setInstallerForTests(std::function<bool(const QString &)> installer) { m_installer = std::move(installer); }

private:
    UpdateServer server() const;

    UpdateCommandsContext m_context;
    std::function<UpdateServer()> m_serverForTests;
    std::function<bool(const QString &)> m_installer;
};
