/*
 * Connects the update menu item to btn_downloadClick and runs both update paths through a
 * short-lived TForm_InternetUpdate. The menu path downloads at once and asks before installing.
 * The start-up path asks only after the quick check offers a newer version. A confirmed package is
 * kept on disk and handed to m_installer, which is ShellOpen unless a test replaced it.
 */
#include "update/updatecommands.h"

#include "dialogs/messagesink.h"
#include "system/shellopen.h"

#include <QAction>
#include <QTemporaryFile>
#include <QWidget>

UpdateCommands::UpdateCommands(UpdateCommandsContext context)
    : QObject(context.window)
    , m_context(std::move(context))
    , m_installer(ShellOpen)
{
    connect(m_context.updateItem, &QAction::triggered, this, &UpdateCommands::btn_downloadClick);
}

UpdateServer UpdateCommands::server() const
{
    // A test server replaces the context entirely.
    if (m_serverForTests)
        return m_serverForTests();
    UpdateServer server;
    // A missing callback gives an empty address. The check then reports the address as missing.
    server.address = m_context.serverAddress ? m_context.serverAddress() : QString();
    server.settingsFile = m_context.settingsFile ? m_context.settingsFile() : QString();
    return server;
}

// The installer reads the package after this returns, so the package stays in the cache folder
// until the next check; declining the installation deletes it.
void UpdateCommands::btn_downloadClick()
{
    auto window = std::make_unique<TForm_InternetUpdate>(server());
    window->show();
    window->activateWindow();
    window->RunUpdate();
    window->close();
    // Results are copied and the package is taken before the window, and the files it owns, are
    // destroyed.
    const bool downloadOk = window->DownloadOk;
    const QString errorText = window->ErrorText;
    const QString newVersion = window->NewVersionText;
    std::unique_ptr<QTemporaryFile> package = window->takeDownloadedFile();
    window.reset();
    if (downloadOk && package) {
        if (m_context.messages.AskQuestion(
                QStringLiteral("Download Version %1 erfolgreich ausgeführt.\r\nInstallation starten?").arg(newVersion))) {
            package->setAutoRemove(false);
            // The main window closes only when the installer reports success.
            if (m_installer(package->fileName()))
                m_context.window->close();
        }
    } else {
        m_context.messages.ShowErrorMessage(errorText);
    }
    if (m_context.restoreFocus)
        m_context.restoreFocus();
}

void UpdateCommands::AutomaticUpdateCheck()
{
    QString errorText;
    {
        // The window shows only after the user agrees to install.
        TForm_InternetUpdate window(server());
        if (window.QuickUpdateCheck()
            && m_context.messages.AskQuestion(
                QStringLiteral("Es ist eine neue Version %1 verfügbar!\r\nWollen Sie diese jetzt installieren?")
                    .arg(window.NewVersionText))) {
            window.show();
            window.activateWindow();
            window.RunUpdate();
            window.close();
            std::unique_ptr<QTemporaryFile> package = window.takeDownloadedFile();
            if (window.DownloadOk && package) {
                package->setAutoRemove(false);
                m_installer(package->fileName());
            }
        }
        // Read before the window is destroyed, so the error shows after it is gone. A check that
        // found nothing newer, or a declined question, leaves this empty and shows nothing.
        errorText = window.ErrorText;
    }
    if (!errorText.isEmpty())
        m_context.messages.ShowErrorMessage(errorText);
}
