/*
 * A small frameless status window that runs the update check and download on the window thread.
 * Each check clears ErrorText and sets it at the first failure. The flow goes from serverBase to
 * the description download in a temporary file, then ReadUpdateDescription (version and SHA-256),
 * then downloadPackage. Callers read ErrorText, NewVersionText, DownloadedFile and DownloadOk
 * afterwards and take the verified package with takeDownloadedFile. An application-wide event
 * filter drops the window's stay-on-top flag while a modal window is up. While a package
 * downloads, key presses go to the abort flag.
 */
#include "update/internetupdatewindow.h"

#include "dialogs/gradientpanel.h"
#include "dialogs/lookwidgets.h"
#include "system/files.h"
#include "system/programinfo.h"
#include "system/windowutils.h"
#include "update/updaterules.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QWindow>

#include <algorithm>

namespace {

constexpr QSize WindowSize(295, 155);
// Inside the panel, which starts one pixel into the window.
constexpr QRect StatusPlace(5, 35, 281, 57);
// The bar's rows 68 to 88 lie inside the status label's rows 35 to 92. Because it is created
// later, it covers the label's lower part.
constexpr QRect ProgressPlace(5, 68, 280, 20);
// 240 of 255 gives an opacity of about 0.94.
constexpr int WindowAlpha = 240;

// Unique and readable by the user only (QTemporaryFile creates them so).
std::unique_ptr<QTemporaryFile> NewTemporaryFile(const QString &folder, const QString &name)
{
    // The folder is joined without a separator, so it must end with one. QTemporaryFile fills the
    // XXXXXX, and the given name stays at the end. For a program P and "a.deb" this gives
    // "P-XXXXXX-a.deb". Returns null when the file cannot be opened.
    auto file = std::make_unique<QTemporaryFile>(folder + ProgramName() + QStringLiteral("-XXXXXX-") + name);
    if (!file->open())
        return nullptr;
    return file;
}

std::unique_ptr<QTemporaryFile> NewDescriptionFile()
{
    // The program name appears twice: once in the prefix and once as the ".ini" name.
    return NewTemporaryFile(GetTempDirectory(), ProgramName() + QStringLiteral(".ini"));
}

// The package handed to the installer last time has been read by now. While another update
// window is up (a second update started from the menu), its package may still be on its way.
void RemoveOldPackages(const QWidget *checking)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    // This counts update windows in any state, visible or hidden, other than the one checking.
    const bool anotherUpdate = std::any_of(windows.cbegin(), windows.cend(), [checking](const QWidget *window) {
        return window != checking && qobject_cast<const TForm_InternetUpdate *>(window);
    });
    if (anotherUpdate)
        return;
    QDir folder(UpdatePackageFolder(ProgramName()));
    // The pattern matches packages named by NewTemporaryFile(folder, fileName). Hidden files are
    // included, and files that fail to delete are left in place.
    const QStringList packages = folder.entryList({ProgramName() + QStringLiteral("-*.deb")}, QDir::Files | QDir::Hidden);
    for (const QString &name : packages)
        folder.remove(name);
}

bool AnyOtherModalWindowShown(const QWidget *except)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [except](const QWidget *window) {
        return window != except && window->isVisible() && window->isModal();
    });
}

} // namespace

QString ConnectionFailureText()
{
    return QStringLiteral("Es kann zur Zeit keine Verbindung\r\nzum Internet hergestellt werden.\r\n"
                          "Prüfen sie die Ursachen\r\nund versuchen Sie es erneut!");
}

QString MissingServerAddressText(const QString &address, const QString &settingsFile)
{
    const QString example = QStringLiteral(", zum Beispiel:\r\nUpdateUrl=https://server.example/pfad");
    // A blank or whitespace-only address counts as missing. Any other address reached this text
    // because it was rejected.
    if (address.trimmed().isEmpty())
        return QStringLiteral("Für das Internetupdate ist keine Serveradresse eingestellt.\r\nTragen Sie sie in der Datei"
                              "\r\n%1\r\nim Abschnitt [General] ein").arg(settingsFile) + example;
    return QStringLiteral("Die Serveradresse für das Internetupdate \"%1\" wird nicht verwendet: erlaubt sind "
                          "https-Adressen (http nur zu diesem Rechner) ohne Benutzerangaben, Abfrage und Sprungmarke."
                          "\r\nÄndern Sie sie in der Datei\r\n%2\r\nim Abschnitt [General]").arg(address, settingsFile)
        + example;
}

QString DamagedDownloadText()
{
    return QStringLiteral("Die heruntergeladene Datei ist beschädigt oder unvollständig.");
}

QString IncompleteDescriptionText()
{
    return QStringLiteral("Die Beschreibung der neuen Version auf dem Server ist unvollständig: Sie nennt keine "
                          "gültige Prüfsumme (SHA256) des Pakets.\r\nEs wurde nichts heruntergeladen.");
}

TForm_InternetUpdate::TForm_InternetUpdate(UpdateServer server, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_server(std::move(server))
    , m_panel(new GradientPanel(this))
    , m_status(new QLabel(m_panel))
{
    setObjectName(QStringLiteral("TForm_InternetUpdate"));
    setWindowTitle(QStringLiteral("Internetupdate"));
    setWindowOpacity(WindowAlpha / 255.0);
    setFixedSize(WindowSize);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, LookHeaderDarkBlue());
    setPalette(palette);
    setAutoFillBackground(true);
    m_panel->setObjectName(QStringLiteral("PanUpdate"));
    // The window's dark blue shows as the panel's single border.
    m_panel->setGeometry(rect().adjusted(1, 1, -1, -1));
    m_panel->setColors(LookLightBlue(), LookDarkBlue());
    m_panel->setOrientation(Qt::Vertical);
    InstallWindowDragHandle(m_panel, Qt::LeftButton | Qt::RightButton);
    m_status->setObjectName(QStringLiteral("lb_update"));
    m_status->setGeometry(StatusPlace);
    // Top-aligned, so two lines stay clear of the progress bar below them.
    m_status->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_status->setWordWrap(true);
    // Plain text, so markup in server-supplied version text shows literally.
    m_status->setTextFormat(Qt::PlainText);
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    QPalette labelPalette = m_status->palette();
    labelPalette.setColor(QPalette::WindowText, LookDarkBlue());
    m_status->setPalette(labelPalette);
    setStatusText(QStringLiteral("Internetupdate"));
    // Centring happens before the window is shown, using its fixed size.
    CentreOnMainWindowOrScreen(this);
    // The filter is installed on the whole application, so the Show and Hide of every widget reach
    // eventFilter.
    QCoreApplication::instance()->installEventFilter(this);
}

TForm_InternetUpdate::~TForm_InternetUpdate() = default;

void TForm_InternetUpdate::setStatusText(const QString &text)
{
    QString shown = text;
    // The messages are written with CRLF. The label breaks lines at "\n" alone.
    m_status->setText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

std::unique_ptr<QTemporaryFile> TForm_InternetUpdate::takeDownloadedFile()
{
    // Leaves m_package null, so a second call returns null.
    return std::move(m_package);
}

bool TForm_InternetUpdate::ReadUpdateDescription(QTemporaryFile &file)
{
    const int own = OwnVersionNumber(ProgramVersion());
    // A missing file returns false and leaves NewVersionText and the expected checksum as they
    // were.
    if (!QFile::exists(file.fileName()))
        return false;
    // From here on, every return deletes the description file.
    const auto removeFile = qScopeGuard([&file] { file.remove(); });
    // Flushes buffered data to disk, because QSettings reads the file by name.
    file.flush();
    const UpdateDescription description = ReadUpdateDescriptionFile(file.fileName(), ProgramVersion());
    NewVersionText = description.newVersion;
    m_expectedSha256 = description.sha256;
    // A version the description does not name gives false.
    return IsNewerVersion(own, description.version);
}

bool TForm_InternetUpdate::downloadDescription(const QUrl &url, QTemporaryFile &file)
{
    // Lets pending events run, such as the window's painting, before the download starts.
    QCoreApplication::processEvents();
    // Every outcome other than Complete counts as failure.
    return DownloadUrlToFile(url, file, m_server.descriptionLimits) == DownloadOutcome::Complete;
}

std::optional<QUrl> TForm_InternetUpdate::serverBase()
{
    // An unusable address is reported ahead of a missing connection.
    const std::optional<QUrl> base = UpdateServerBase(m_server.address);
    if (!base)
        ErrorText = MissingServerAddressText(m_server.address, m_server.settingsFile);
    else if (!m_server.isConnected())
        ErrorText = ConnectionFailureText();
    else
        return base;
    return std::nullopt;
}

bool TForm_InternetUpdate::QuickUpdateCheck()
{
    ErrorText.clear();
    RemoveOldPackages(this);
    const std::optional<QUrl> base = serverBase();
    if (!base)
        return false;
    // A null file means the description could not be created. That also gives the connection
    // failure text.
    const std::unique_ptr<QTemporaryFile> description = NewDescriptionFile();
    if (description && downloadDescription(QuickDescriptionUrl(*base, ProgramName()), *description))
        return ReadUpdateDescription(*description);
    ErrorText = ConnectionFailureText();
    return false;
}

void TForm_InternetUpdate::RunUpdate()
{
    DownloadedFile = CheckAndDownload();
    // A path that is blank or no longer on disk counts as no download.
    DownloadOk = !DownloadedFile.trimmed().isEmpty() && QFile::exists(DownloadedFile);
}

QString TForm_InternetUpdate::CheckAndDownload()
{
    ErrorText.clear();
    // The category is checked before old packages are removed or the server is asked.
    if (UpdateCategory.trimmed().isEmpty()) {
        ErrorText = QStringLiteral("Ungültige Kategorie.");
        return {};
    }
    RemoveOldPackages(this);
    const std::optional<QUrl> base = serverBase();
    if (!base)
        return {};
    QCoreApplication::processEvents();
    DownloadOk = false;
    // Drops the package of an earlier run. QTemporaryFile deletes its file by default.
    m_package.reset();
    setStatusText(QStringLiteral("Bitte warten!\r\nPrüfe auf neue Version ..."));
    const std::unique_ptr<QTemporaryFile> description = NewDescriptionFile();
    if (description && downloadDescription(FullDescriptionUrl(*base, UpdateCategory, ProgramName()), *description)) {
        QCoreApplication::processEvents();
        if (ReadUpdateDescription(*description)) {
            setStatusText(QStringLiteral("Neuere Version %1 gefunden.\r\nDownload wird gestartet...").arg(NewVersionText));
            QCoreApplication::processEvents();
        } else {
            ErrorText = QStringLiteral("Es steht keine aktuellere Version als diese (%1) zur Verfügung.").arg(ProgramVersion());
        }
    } else {
        ErrorText = QStringLiteral("Es steht keine Information über eine aktuellere\r\nVersion als diese (%1) zur Verfügung.")
                        .arg(ProgramVersion());
    }
    // Both failures above end the check here, before any package name is built.
    if (!ErrorText.isEmpty())
        return {};
    const QString fileName = InstallationFileName(ProgramName(), NewVersionText);
    // InstallationFileName gives an empty name for a version that is not a package version, such
    // as "v2".
    if (fileName.isEmpty()) {
        ErrorText = QStringLiteral("Die Beschreibung der neuen Version auf dem Server nennt als Version \"%1\", "
                                   "was keine Paketversion ist.\r\nEs wurde nichts heruntergeladen.").arg(NewVersionText);
        return {};
    }
    // An empty checksum means the description named none of exactly 64 hex digits, so nothing is
    // downloaded.
    if (m_expectedSha256.isEmpty()) {
        ErrorText = IncompleteDescriptionText();
        return {};
    }
    downloadPackage(InstallationFileUrl(*base, UpdateCategory, fileName), fileName);
    return m_package ? m_package->fileName() : QString();
}

void TForm_InternetUpdate::downloadPackage(const QUrl &url, const QString &fileName)
{
    const QString folder = UpdatePackageFolder(ProgramName());
    std::unique_ptr<QTemporaryFile> package;
    // When mkpath fails, `package` stays null and the folder error below is reported.
    if (QDir().mkpath(folder))
        package = NewTemporaryFile(folder, fileName);
    if (!package) {
        ErrorText = QStringLiteral("Das Paket kann im Ordner \"%1\" nicht angelegt werden.").arg(folder);
        return;
    }
    m_progressBar = new QProgressBar(m_panel);
    m_progressBar->setGeometry(ProgressPlace);
    m_progressBar->setRange(0, 100);
    m_progressBar->show();
    bool abortRequest = false;
    // The window points at the local flag only while this call runs. The guard clears the pointer
    // before the flag goes out of scope.
    m_abortRequest = &abortRequest;
    const auto cleanUp = qScopeGuard([this] {
        m_abortRequest = nullptr;
        delete m_progressBar;
        m_progressBar = nullptr;
    });
    const auto progress = [&](qint64 received, qint64 total) {
        if (total > 0)
            m_progressBar->setValue(int((received * 100 + total / 2) / total));
        return !abortRequest;
    };
    QString reason;
    const DownloadOutcome outcome = DownloadUrlToFile(url, *package, m_server.packageLimits, progress, &reason);
    // An abort reports its reason alone. Other failures name the package first.
    if (outcome == DownloadOutcome::Aborted)
        ErrorText = reason;
    else if (outcome != DownloadOutcome::Complete)
        ErrorText = QStringLiteral("Das Paket %1 konnte nicht heruntergeladen werden.\r\n%2").arg(fileName, reason);
    if (outcome != DownloadOutcome::Complete)
        return;
    package->close();
    // Both sides are lowercase hex. On a mismatch, and on any failed download above, the local
    // unique_ptr deletes the file.
    if (FileSha256(package->fileName()) != m_expectedSha256) {
        ErrorText = DamagedDownloadText();
        return;
    }
    m_package = std::move(package);
}

// The window stays above the others so that it is not lost behind the workbench while it works.
// The workbench stays usable meanwhile, though, and a question that opens then (a message of
// another command, or of a second update started from the menu) would stand behind it: the
// window steps back for as long as a modal window is shown.
bool TForm_InternetUpdate::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched != this && watched->isWidgetType()) {
        const auto *shown = static_cast<QWidget *>(watched);
        // Only modal top-level windows matter.
        if (shown->isWindow() && shown->isModal())
            stepBack(type == QEvent::Show || AnyOtherModalWindowShown(shown));
    }
    return QWidget::eventFilter(watched, event);
}

void TForm_InternetUpdate::stepBack(bool back)
{
    // Nothing changes when the state is the same. A hidden window is never marked as stepped back.
    if (back == m_steppedBack || (back && !isVisible()))
        return;
    m_steppedBack = back;
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, !back);
    // Through the native window: QWidget::setWindowFlags would hide the window and show it anew.
    if (QWindow *window = windowHandle())
        window->setFlags(flags);
    // Brings QWidget's record of the flags in line with the native window without recreating the
    // window.
    overrideWindowFlags(flags);
    if (!back)
        raise();
}

void TForm_InternetUpdate::keyPressEvent(QKeyEvent *event)
{
    if (m_abortRequest) {
        *m_abortRequest = event->key() == Qt::Key_Escape;
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
