#pragma once

#include "system/networkaccess.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class GradientPanel;
class QLabel;
class QProgressBar;
class QTemporaryFile;

// Where and how the update looks: the server's base address (the "UpdateUrl" setting) and the
// settings file it is read from, the question whether the system is online, and what a
// download may cost.
struct UpdateServer
{
    QString address;
    QString settingsFile;
    std::function<bool()> isConnected = IsInternetConnected;
    DownloadLimits descriptionLimits{64 * 1024, 15000};
    DownloadLimits packageLimits{200 * 1024 * 1024, 15000};
};

// The small window that shows what the update check does: it downloads the description of
// the newest version, then the program's Debian package with a progress bar that Escape stops.
// Downloaded files are unique files only the user can read: the description in the temporary
// folder, the package in the user's cache folder (UpdatePackageFolder), where it stays for the
// installer until the next check; it is kept only when its SHA-256 matches the description's.
// The window stands above every other, except under a modal window (a question) that opens
// while it is up.
class TForm_InternetUpdate : public QWidget
{
    Q_OBJECT

public:
    explicit TForm_InternetUpdate(UpdateServer server, QWidget *parent = nullptr);
    ~TForm_InternetUpdate() override;

    // Downloads and reads the quick description; true when it offers a newer version.
    bool QuickUpdateCheck();
    // The full check and the download; fills DownloadedFile and DownloadOk.
    void RunUpdate();
    // The full check with the download: the downloaded file's path, or empty.
    QString CheckAndDownload();
    // Applies the version rule to a downloaded description and deletes the file.
    bool ReadUpdateDescription(QTemporaryFile &file);

    QString ErrorText;
    QString DownloadedFile;
    bool DownloadOk = false;
    QString NewVersionText;

    // The downloaded package; it is deleted with the window unless taken.
    std::unique_ptr<QTemporaryFile> takeDownloadedFile();
    // The progress bar while the package downloads, else null.
    QProgressBar *progressBar() const { return m_progressBar; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The server's address when it is usable and the system is online; else sets ErrorText.
    std::optional<QUrl> serverBase();
    // Drops the window below a modal window that opened over it, or puts it on top again.
    void stepBack(bool back);
    bool downloadDescription(const QUrl &url, QTemporaryFile &file);
    void downloadPackage(const QUrl &url, const QString &fileName);
    void setStatusText(const QString &text);

    UpdateServer m_server;
    GradientPanel *m_panel;
    QLabel *m_status;
    QProgressBar *m_progressBar = nullptr;
    QString m_expectedSha256;
    std::unique_ptr<QTemporaryFile> m_package;
    // The abort request of a running package download; null while none runs.
    bool *m_abortRequest = nullptr;
    bool m_steppedBack = false;
};

// The text every failed connection gives.
QString ConnectionFailureText();
// What a check without a usable "UpdateUrl" setting gives: that it is missing (or unusable)
// and where it is set.
QString MissingServerAddressText(const QString &address, const QString &settingsFile);
// What a package whose checksum does not match the description's gives.
QString DamagedDownloadText();
// What a description that names no valid checksum of the package gives.
QString IncompleteDescriptionText();
