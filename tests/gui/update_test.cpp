// The internet update against a small HTTP server on 127.0.0.1 that each test sets up.
#include "dialogs/messages.h"
#include "recordingsink.h"
#include "system/networkaccess.h"
#include "system/programinfo.h"
#include "testhttpserver.h"
#include "update/internetupdatewindow.h"
#include "update/updatecommands.h"
#include "update/updaterules.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

QByteArray PackageBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 40000; ++i)
        bytes += char('A' + i % 23);
    return bytes;
}

QByteArray Sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray Description(const QByteArray &version, const QByteArray &newVersion, const QByteArray &sha256)
{
    QByteArray text = "; newest version\r\n[ZERK]\r\n";
    if (!version.isEmpty())
        text += "Version=" + version + "\r\n";
    if (!newVersion.isEmpty())
        text += "NewVersion=" + newVersion + "\r\n";
    if (!sha256.isEmpty())
        text += "SHA256=" + sha256 + "\r\n";
    return text;
}

QString QuickPath()
{
    return QStringLiteral("/downloads/") + ProgramName().toLower() + QStringLiteral(".ini");
}

QString FullPath()
{
    return QStringLiteral("/downloads/Tools/") + ProgramName().toLower() + QStringLiteral(".ini");
}

QString PackagePath(const QString &version = QStringLiteral("1.4.1.0"))
{
    return QStringLiteral("/downloads/Tools/") + InstallationFileName(ProgramName(), version);
}

TForm_InternetUpdate *OpenUpdateWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *update = qobject_cast<TForm_InternetUpdate *>(window))
            return update;
    }
    return nullptr;
}

QList<TForm_InternetUpdate *> VisibleUpdateWindows()
{
    QList<TForm_InternetUpdate *> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *update = qobject_cast<TForm_InternetUpdate *>(window); update && update->isVisible())
            windows << update;
    }
    return windows;
}

bool StaysOnTop(const QWidget *window)
{
    return window->windowHandle() && window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
}

// The message text in full, as a pattern.
QString Exactly(const QString &text)
{
    return QRegularExpression::anchoredPattern(QRegularExpression::escape(text));
}

// What a failed package download says: the package's name and the reason.
QString PackageFailure(const QString &reasonPattern)
{
    return QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QStringLiteral("Das Paket %1 konnte nicht heruntergeladen werden.\r\n")
                                       .arg(InstallationFileName(ProgramName(), QStringLiteral("1.4.1.0"))))
        + reasonPattern);
}

// Answers questions and shows errors in the program's own message window, as the workbench does.
class MessageWindowSink : public MessageSink
{
public:
    void ShowStatusMessage(const QString &, int) override {}
    void ShowErrorMessage(const QString &text) override { ::ShowErrorMessage(text); }
    bool AskQuestion(const QString &text) override { return ::AskQuestion(text); }
    QuestionAnswer AskQuestionWithCancel(const QString &text) override
    {
        return ::AskQuestionWithCancel(text);
    }
};

} // namespace

Q_DECLARE_METATYPE(TestResponse)

class UpdateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void versionRule_data();
    void versionRule();
    void descriptionIsReadLikeTheSystemsIniReading_data();
    void descriptionIsReadLikeTheSystemsIniReading();
    void serverAddressRules_data();
    void serverAddressRules();
    void redirectRules_data();
    void redirectRules();
    void packageNameComesOnlyFromAPackageVersion_data();
    void packageNameComesOnlyFromAPackageVersion();

    void menuCommandHandsAVerifiedPackageToTheInstaller();
    void decliningTheInstallationDeletesThePackage();
    void failedInstallerHandOverKeepsTheWorkbenchOpen();
    void menuCommandReportsEachFailure_data();
    void menuCommandReportsEachFailure();
    void answerNotWorthReadingEndsAtOnce_data();
    void answerNotWorthReadingEndsAtOnce();
    void slowButSteadyDownloadCompletes();
    void redirectOnTheSameServerIsFollowed();
    void escapeAbortsTheDownload();
    void anotherKeyBeforeTheNextReportWithdrawsEscape();
    void noServerOrNoConnection_data();
    void noServerOrNoConnection();
    void emptyCategoryIsRefused();
    void packageWaitsInTheCacheUntilTheNextCheck();
    void questionOfASecondUpdateStandsInFrontOfTheFirst();

    void startupCheckAsksFirstAndKeepsTheWorkbenchOpen();
    void startupCheckSaysNothingWithoutANewerVersion();
    void startupCheckReportsAMissingDescription();
    void startupCheckWithoutAServerAddressSaysWhereToSetIt();

private:
    // Runs the menu command against the server; the answers go to the questions in order.
    void runMenuCommand(QList<bool> answers = {});
    QStringList leftoverFiles() const;
    QString packageFolder() const;

    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<QWidget> m_workbench;
    std::unique_ptr<QAction> m_updateItem;
    RecordingSink m_sink;
    std::unique_ptr<UpdateCommands> m_commands;
    UpdateServer m_settings;
    QStringList m_installed;
    bool m_installerAccepts = true;
    QByteArray m_installedBytes;
};

void UpdateTest::initTestCase()
{
    UpdateCategory = QStringLiteral("Tools");
}

void UpdateTest::init()
{
    // Every test gets its own temporary folder, so a file left behind is found.
    m_temp = std::make_unique<QTemporaryDir>();
    qputenv("TMPDIR", m_temp->path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", m_temp->filePath(QStringLiteral("cache")).toLocal8Bit());
    m_server = std::make_unique<TestHttpServer>();
    m_workbench = std::make_unique<QWidget>();
    m_workbench->show();
    m_updateItem = std::make_unique<QAction>(QStringLiteral("Internetupdate"));
    m_sink = RecordingSink();
    m_settings = UpdateServer();
    m_settings.address = m_server->address();
    m_settings.settingsFile = QStringLiteral("/home/anna/.config/zerk/VARERAD.conf");
    m_settings.isConnected = [] { return true; };
    m_settings.descriptionLimits.stallMilliseconds = 2000;
    m_settings.packageLimits.stallMilliseconds = 2000;
    m_installed.clear();
    m_installedBytes.clear();
    m_installerAccepts = true;
    m_commands = std::make_unique<UpdateCommands>(
        UpdateCommandsContext{m_workbench.get(), m_updateItem.get(), m_sink, [] { return QString(); }, {}, {}});
    m_commands->setServerForTests([this] { return m_settings; });
    m_commands->setInstallerForTests([this](const QString &file) {
        m_installed << file;
        QFile package(file);
        if (package.open(QIODevice::ReadOnly))
            m_installedBytes = package.readAll();
        return m_installerAccepts;
    });
    const QByteArray package = PackageBytes();
    m_server->setResponse(FullPath(), {200, Description("1410", "1.4.1.0", Sha256Hex(package))});
    m_server->setResponse(QuickPath(), {200, Description("1410", "1.4.1.0", {})});
    m_server->setResponse(PackagePath(), {200, package});
}

void UpdateTest::cleanup()
{
    m_commands.reset();
    m_workbench.reset();
    m_server.reset();
    m_temp.reset();
    qunsetenv("TMPDIR");
    qunsetenv("XDG_CACHE_HOME");
}

void UpdateTest::runMenuCommand(QList<bool> answers)
{
    m_sink.answers = answers;
    m_updateItem->trigger();
    QVERIFY(!OpenUpdateWindow()); // the window lives only while the command runs
}

// Files left in the temporary folder or the package folder, besides those handed to the installer.
QStringList UpdateTest::leftoverFiles() const
{
    QStringList files = QDir(m_temp->path()).entryList(QDir::Files | QDir::Hidden);
    files += QDir(packageFolder()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &installed : m_installed)
        files.removeAll(QFileInfo(installed).fileName());
    return files;
}

QString UpdateTest::packageFolder() const
{
    return m_temp->filePath(QStringLiteral("cache/")) + ProgramName() + QStringLiteral("/updates");
}

void UpdateTest::versionRule_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("newer");
    QTest::newRow("one above") << QByteArray("1401") << true;
    QTest::newRow("the same") << QByteArray("1400") << false;
    QTest::newRow("998 above") << QByteArray("2398") << true;
    QTest::newRow("999 above") << QByteArray("2399") << false;
    QTest::newRow("older") << QByteArray("1399") << false;
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("no number") << QByteArray("neu") << false;
}

// For version 1.4.0.0; the description file is gone after reading, and a description without
// NewVersion shows the own version without dots.
void UpdateTest::versionRule()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, newer);
    QCOMPARE(ProgramVersion(), QStringLiteral("1.4.0.0"));
    TForm_InternetUpdate window(m_settings);
    QTemporaryFile description;
    QVERIFY(description.open());
    description.write(Description(version, {}, {}));
    QCOMPARE(window.ReadUpdateDescription(description), newer);
    QVERIFY(!QFile::exists(description.fileName()));
    QCOMPARE(window.NewVersionText, QStringLiteral("1400"));
}

void UpdateTest::descriptionIsReadLikeTheSystemsIniReading_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("newVersion");
    QTest::addColumn<QString>("sha256");
    const QByteArray hash = Sha256Hex("x");
    QTest::newRow("all keys") << Description("1410", "1.4.1.0", hash) << 1410 << "1.4.1.0" << QString::fromLatin1(hash);
    QTest::newRow("names in other case") << QByteArray("[zerk]\nversion=1402\nnewversion=1.4.0.2\nsha256=" + hash.toUpper())
                                         << 1402 << "1.4.0.2" << QString::fromLatin1(hash);
    QTest::newRow("other section") << QByteArray("[OTHER]\nVersion=1500\n") << -1 << "1400" << "";
    QTest::newRow("not INI") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0binary", 19) << -1 << "1400" << "";
    QTest::newRow("short checksum") << Description("1410", {}, "abc123") << 1410 << "1400" << "";
    QTest::newRow("checksum not hexadecimal") << Description("1410", {}, QByteArray(64, 'g')) << 1410 << "1400" << "";
}

void UpdateTest::descriptionIsReadLikeTheSystemsIniReading()
{
    QFETCH(QByteArray, text);
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(text);
    file.flush();
    const UpdateDescription description = ReadUpdateDescriptionFile(file.fileName(), ProgramVersion());
    QTEST(description.version, "version");
    QTEST(description.newVersion, "newVersion");
    QTEST(description.sha256, "sha256");
}

void UpdateTest::serverAddressRules_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("quickDescription");
    QTest::newRow("https") << "https://updates.example.org" << true << "https://updates.example.org/downloads/varerad.ini";
    QTest::newRow("https with a folder") << "https://example.org/zerk/" << true << "https://example.org/zerk/downloads/varerad.ini";
    QTest::newRow("http to this machine") << "http://127.0.0.1:8080" << true << "http://127.0.0.1:8080/downloads/varerad.ini";
    QTest::newRow("http to localhost") << "http://localhost" << true << "http://localhost/downloads/varerad.ini";
    QTest::newRow("http to IPv6 loopback") << "http://[::1]:81" << true << "http://[::1]:81/downloads/varerad.ini";
    QTest::newRow("plain http") << "http://updates.example.org" << false << "";
    QTest::newRow("http to a look-alike") << "http://127.0.0.1.example.org" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("ftp") << "ftp://example.org" << false << "";
    QTest::newRow("no host") << "https:///downloads" << false << "";
    QTest::newRow("with credentials") << "https://user:secret@example.org" << false << "";
    QTest::newRow("with a query") << "https://example.org/?x=1" << false << "";
}

void UpdateTest::serverAddressRules()
{
    QFETCH(QString, setting);
    QFETCH(bool, accepted);
    QFETCH(QString, quickDescription);
    const std::optional<QUrl> base = UpdateServerBase(setting);
    QCOMPARE(base.has_value(), accepted);
    if (base)
        QCOMPARE(QuickDescriptionUrl(*base, QStringLiteral("VareRAD")).toString(), quickDescription);
}

void UpdateTest::redirectRules_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("same server") << "https://a.example/x" << "https://a.example/y" << true;
    QTest::newRow("host in other case") << "https://a.example/x" << "https://A.EXAMPLE/y" << true;
    QTest::newRow("explicit default port") << "https://a.example/x" << "https://a.example:443/y" << true;
    QTest::newRow("down to http") << "https://a.example/x" << "http://a.example/y" << false;
    QTest::newRow("other host") << "https://a.example/x" << "https://b.example/y" << false;
    QTest::newRow("other port") << "https://a.example/x" << "https://a.example:8443/y" << false;
    QTest::newRow("loopback to another loopback address") << "http://127.0.0.1:80/x" << "http://127.0.0.2:80/y" << false;
}

void UpdateTest::redirectRules()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QTEST(IsAllowedRedirect(QUrl(from), QUrl(to)), "allowed");
}

void UpdateTest::packageNameComesOnlyFromAPackageVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("dotted") << "1.4.1.0" << true;
    QTest::newRow("Debian revision") << "1.4.1-2~deb12u1" << true;
    QTest::newRow("digits only") << "1410" << true;
    QTest::newRow("a path") << "../../../home/user/.profile" << false;
    QTest::newRow("a folder") << "1.4/x" << false;
    QTest::newRow("blank") << "1.4 1" << false;
    QTest::newRow("empty") << "" << false;
}

void UpdateTest::packageNameComesOnlyFromAPackageVersion()
{
    QFETCH(QString, version);
    QFETCH(bool, accepted);
    const QString name = InstallationFileName(QStringLiteral("varerad"), version);
    QCOMPARE(!name.isEmpty(), accepted);
    if (accepted)
        QVERIFY(name.startsWith(QStringLiteral("varerad_") + version + u'_') && name.endsWith(u".deb"));
}

void UpdateTest::menuCommandHandsAVerifiedPackageToTheInstaller()
{
    runMenuCommand({true});
    QCOMPARE(m_sink.questions, QStringList{"Download Version 1.4.1.0 erfolgreich ausgeführt.\r\nInstallation starten?"});
    QVERIFY(m_sink.errors.isEmpty());
    QCOMPARE(m_installed.size(), 1);
    QCOMPARE(m_installedBytes, PackageBytes());
    QVERIFY(m_installed.first().endsWith(InstallationFileName(ProgramName(), QStringLiteral("1.4.1.0"))));
    // Only the user may read it; it stays for the installer, which reads it after we return.
    QFileInfo package(m_installed.first());
    QVERIFY(package.exists());
    QCOMPARE(package.absolutePath(), packageFolder());
    QCOMPARE(package.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    QVERIFY(!m_workbench->isVisible()); // installing from the menu ends the workbench
    QVERIFY(leftoverFiles().isEmpty());
    QCOMPARE(m_server->requestedPaths, (QStringList{FullPath(), PackagePath()}));
}

void UpdateTest::decliningTheInstallationDeletesThePackage()
{
    runMenuCommand({false});
    QCOMPARE(m_sink.questions.size(), 1);
    QVERIFY(m_installed.isEmpty());
    QVERIFY(m_workbench->isVisible());
    QVERIFY(leftoverFiles().isEmpty());
}

void UpdateTest::failedInstallerHandOverKeepsTheWorkbenchOpen()
{
    m_installerAccepts = false;
    runMenuCommand({true});
    QCOMPARE(m_installed.size(), 1);
    QVERIFY(m_workbench->isVisible());
    QVERIFY(m_sink.errors.isEmpty());
}

void UpdateTest::menuCommandReportsEachFailure_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<TestResponse>("response");
    QTest::addColumn<QString>("message"); // a pattern for the whole text
    QTest::addColumn<bool>("packageAsked");
    const QString noNewer = Exactly(QStringLiteral("Es steht keine aktuellere Version als diese (1.4.0.0) zur Verfügung."));
    const QString noInformation = Exactly(
        QStringLiteral("Es steht keine Information über eine aktuellere\r\nVersion als diese (1.4.0.0) zur Verfügung."));
    const QString damaged = Exactly(DamagedDownloadText());
    const QByteArray package = PackageBytes();
    const QByteArray hash = Sha256Hex(package);

    QTest::newRow("no newer version") << FullPath() << TestResponse{200, Description("1400", "1.4.0.0", hash)} << noNewer << false;
    QTest::newRow("description missing") << FullPath() << TestResponse{404, "gone"} << noInformation << false;
    QTest::newRow("description server error") << FullPath() << TestResponse{500, "oops"} << noInformation << false;
    QTest::newRow("description not INI") << FullPath() << TestResponse{200, QByteArray(3000, '\x7f')} << noNewer << false;
    TestResponse huge{200, "[ZERK]\r\nVersion=1410\r\n"};
    huge.announcedLength = 1024LL * 1024 * 1024;
    QTest::newRow("description of 1 GB announced") << FullPath() << huge << noInformation << false;
    TestResponse endless{200, Description("1410", "1.4.1.0", hash) + QByteArray(100 * 1024, ';')};
    endless.sendLength = false;
    QTest::newRow("description over 64 KB without length") << FullPath() << endless << noInformation << false;
    TestResponse elsewhere{302, {}, {{"Location", "http://127.0.0.2:1/downloads/x.ini"}}};
    QTest::newRow("description redirected to another host") << FullPath() << elsewhere << noInformation << false;
    TestResponse downgrade{302, {}, {{"Location", "https://127.0.0.1/downloads/x.ini"}}};
    QTest::newRow("description redirected to another scheme") << FullPath() << downgrade << noInformation << false;
    // Nothing was downloaded: the description is at fault, not a download.
    QTest::newRow("no checksum") << FullPath() << TestResponse{200, Description("1410", "1.4.1.0", {})}
                                 << Exactly(IncompleteDescriptionText()) << false;
    QTest::newRow("version that is a path")
        << FullPath() << TestResponse{200, Description("1410", "../../x", hash)}
        << Exactly(QStringLiteral("Die Beschreibung der neuen Version auf dem Server nennt als Version \"../../x\", was "
                                  "keine Paketversion ist.\r\nEs wurde nichts heruntergeladen."))
        << false;

    QTest::newRow("package missing") << PackagePath() << TestResponse{404, "gone"}
                                     << PackageFailure("Der Server antwortet mit dem HTTP-Status 404 \\(Not Found\\)\\.")
                                     << true;
    QTest::newRow("package server error")
        << PackagePath() << TestResponse{500, "oops"}
        << PackageFailure("Der Server antwortet mit dem HTTP-Status 500 \\(Internal Server Error\\)\\.") << true;
    QTest::newRow("package altered") << PackagePath() << TestResponse{200, QByteArray(package).replace('A', 'B')} << damaged << true;
    TestResponse broken{200, package};
    broken.closeAfter = 1000;
    QTest::newRow("connection breaks, length known")
        << PackagePath() << broken << PackageFailure("Die Verbindung ist abgebrochen: .+") << true;
    broken.sendLength = false;
    QTest::newRow("connection breaks, length unknown") << PackagePath() << broken << damaged << true;
    TestResponse stalls{200, package};
    stalls.stall = true;
    QTest::newRow("server stalls") << PackagePath() << stalls
                                   << PackageFailure("Der Server hat 0,3 Sekunden lang keine Daten gesendet\\.") << true;
    TestResponse tooLarge{200, package};
    tooLarge.announcedLength = 300LL * 1024 * 1024;
    QTest::newRow("package too large") << PackagePath() << tooLarge
                                       << PackageFailure("Die Datei ist größer als die erlaubten 200 MiB\\.") << true;
}

// Each failure shows its text after the window has closed, and no downloaded file remains.
void UpdateTest::menuCommandReportsEachFailure()
{
    QFETCH(QString, path);
    QFETCH(TestResponse, response);
    QFETCH(QString, message);
    QFETCH(bool, packageAsked);
    m_settings.descriptionLimits.stallMilliseconds = 300;
    m_settings.packageLimits.stallMilliseconds = 300;
    m_server->setResponse(path, response);
    runMenuCommand({true});
    QCOMPARE(m_sink.errors.size(), 1);
    const QString &shown = m_sink.errors.constFirst();
    QVERIFY2(QRegularExpression(message).match(shown).hasMatch(), qPrintable(shown));
    QVERIFY(m_sink.questions.isEmpty());
    QVERIFY(m_installed.isEmpty());
    QVERIFY(m_workbench->isVisible());
    QCOMPARE(leftoverFiles(), QStringList());
    QCOMPARE(m_server->requestedPaths.contains(PackagePath()), packageAsked);
}

void UpdateTest::answerNotWorthReadingEndsAtOnce_data()
{
    QTest::addColumn<TestResponse>("response");
    QTest::addColumn<QString>("reason");
    TestResponse huge{200, PackageBytes()};
    huge.announcedLength = 300LL * 1024 * 1024;
    huge.stall = true;
    QTest::newRow("announces 300 MB") << huge << "Die Datei ist größer als die erlaubten 200 MiB.";
    TestResponse missing{404, QByteArray(5000, 'x')};
    missing.stall = true;
    QTest::newRow("error page") << missing << "Der Server antwortet mit dem HTTP-Status 404 (Not Found).";
}

// An answer that cannot be the package is not listened to any further: the download ends
// before the stall time, not after it.
void UpdateTest::answerNotWorthReadingEndsAtOnce()
{
    QFETCH(TestResponse, response);
    QFETCH(QString, reason);
    m_settings.packageLimits.stallMilliseconds = 5000;
    m_server->setResponse(PackagePath(), response);
    QElapsedTimer clock;
    clock.start();
    runMenuCommand({true});
    QVERIFY(clock.elapsed() < 2500);
    QCOMPARE(m_sink.errors.size(), 1);
    const QString &shown = m_sink.errors.constFirst();
    QVERIFY2(shown.endsWith(QStringLiteral("\r\n") + reason), qPrintable(shown));
    QCOMPARE(leftoverFiles(), QStringList());
}

// The stall time counts from the last data, not from the start.
void UpdateTest::slowButSteadyDownloadCompletes()
{
    m_settings.packageLimits.stallMilliseconds = 400;
    TestResponse steady{200, PackageBytes()};
    steady.chunkBytes = 4000;
    steady.chunkMilliseconds = 100;
    m_server->setResponse(PackagePath(), steady);
    runMenuCommand({true});
    QVERIFY(m_sink.errors.isEmpty());
    QCOMPARE(m_installedBytes, PackageBytes());
}

void UpdateTest::redirectOnTheSameServerIsFollowed()
{
    m_server->setResponse(FullPath(), {302, {}, {{"Location", "/moved/description.ini"}}});
    m_server->setResponse(QStringLiteral("/moved/description.ini"), {200, Description("1410", "1.4.1.0", Sha256Hex(PackageBytes()))});
    runMenuCommand({true});
    QVERIFY(m_sink.errors.isEmpty());
    QCOMPARE(m_installed.size(), 1);
}

void UpdateTest::escapeAbortsTheDownload()
{
    TestResponse slow{200, PackageBytes()};
    slow.chunkBytes = 2000;
    slow.chunkMilliseconds = 60;
    m_server->setResponse(PackagePath(), slow);
    int progressSeen = -1;
    QTimer::singleShot(300, this, [&] {
        TForm_InternetUpdate *window = OpenUpdateWindow();
        QVERIFY(window && window->progressBar());
        progressSeen = window->progressBar()->value();
        QTest::keyClick(window, Qt::Key_Escape);
    });
    runMenuCommand({true});
    QVERIFY(progressSeen > 0 && progressSeen < 100);
    QCOMPARE(m_sink.errors, QStringList{"Abbruch durch Benutzer"});
    QVERIFY(m_installed.isEmpty());
    QCOMPARE(leftoverFiles(), QStringList());
}

void UpdateTest::anotherKeyBeforeTheNextReportWithdrawsEscape()
{
    TestResponse slow{200, PackageBytes()};
    slow.chunkBytes = 4000;
    slow.chunkMilliseconds = 40;
    m_server->setResponse(PackagePath(), slow);
    QTimer::singleShot(150, this, [&] {
        TForm_InternetUpdate *window = OpenUpdateWindow();
        QVERIFY(window);
        QTest::keyClick(window, Qt::Key_Escape);
        QTest::keyClick(window, Qt::Key_A);
    });
    runMenuCommand({true});
    QVERIFY(m_sink.errors.isEmpty());
    QCOMPARE(m_installedBytes, PackageBytes());
}

void UpdateTest::noServerOrNoConnection_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("message");
    const QString example = QStringLiteral(", zum Beispiel:\r\nUpdateUrl=https://server.example/pfad");
    QTest::newRow("no server set")
        << "" << true
        << QStringLiteral("Für das Internetupdate ist keine Serveradresse eingestellt.\r\nTragen Sie sie in der Datei\r\n"
                          "/home/anna/.config/zerk/VARERAD.conf\r\nim Abschnitt [General] ein") + example;
    QTest::newRow("blank") << "  " << true
                           << MissingServerAddressText(QString(), QStringLiteral("/home/anna/.config/zerk/VARERAD.conf"));
    QTest::newRow("plain http to another machine")
        << "http://updates.example.org" << true
        << QStringLiteral("Die Serveradresse für das Internetupdate \"http://updates.example.org\" wird nicht verwendet: "
                          "erlaubt sind https-Adressen (http nur zu diesem Rechner) ohne Benutzerangaben, Abfrage und "
                          "Sprungmarke.\r\nÄndern Sie sie in der Datei\r\n/home/anna/.config/zerk/VARERAD.conf\r\n"
                          "im Abschnitt [General]") + example;
    QTest::newRow("offline") << "(the test server)" << false << ConnectionFailureText();
    QTest::newRow("nobody listening")
        << "http://127.0.0.1:1" << true
        << QStringLiteral("Es steht keine Information über eine aktuellere\r\nVersion als diese (1.4.0.0) zur Verfügung.");
}

void UpdateTest::noServerOrNoConnection()
{
    QFETCH(QString, address);
    QFETCH(bool, connected);
    QFETCH(QString, message);
    m_settings.address = address == u"(the test server)" ? m_server->address() : address;
    m_settings.isConnected = [connected] { return connected; };
    runMenuCommand();
    QCOMPARE(m_sink.errors, QStringList{message});
    QVERIFY(m_server->requestedPaths.isEmpty());
    QCOMPARE(ConnectionFailureText(), QStringLiteral("Es kann zur Zeit keine Verbindung\r\nzum Internet hergestellt werden.\r\n"
                                                     "Prüfen sie die Ursachen\r\nund versuchen Sie es erneut!"));
}

void UpdateTest::emptyCategoryIsRefused()
{
    UpdateCategory = QStringLiteral("  ");
    runMenuCommand();
    UpdateCategory = QStringLiteral("Tools");
    QCOMPARE(m_sink.errors, QStringList{"Ungültige Kategorie."});
    QVERIFY(m_server->requestedPaths.isEmpty());
}

// The package waits in the user's cache folder for the installer, which reads it after the
// command has returned, and goes at the next check.
void UpdateTest::packageWaitsInTheCacheUntilTheNextCheck()
{
    runMenuCommand({true});
    QCOMPARE(m_installed.size(), 1);
    const QString handedOver = m_installed.first();
    QVERIFY(handedOver.startsWith(packageFolder() + u'/'));
    QVERIFY(QFile::exists(handedOver));
    m_server->setResponse(QuickPath(), {200, Description("1400", {}, {})});
    m_commands->AutomaticUpdateCheck();
    QVERIFY(!QFile::exists(handedOver));
    QVERIFY(m_sink.errors.isEmpty());
    // The same for a second menu command, which finds nothing newer.
    m_installed.clear();
    runMenuCommand({true});
    QCOMPARE(m_installed.size(), 1);
    m_server->setResponse(FullPath(), {200, Description("1400", {}, {})});
    runMenuCommand();
    QVERIFY(!QFile::exists(m_installed.first()));
}

// "Internetupdate" chosen again while the first update downloads: the second one's question
// must not stand behind the first update window, which stays above all others; once answered,
// the first window is back on top.
void UpdateTest::questionOfASecondUpdateStandsInFrontOfTheFirst()
{
    MessageWindowSink messageWindows;
    m_commands = std::make_unique<UpdateCommands>(
        UpdateCommandsContext{m_workbench.get(), m_updateItem.get(), messageWindows, [] { return QString(); }, {}, {}});
    m_commands->setServerForTests([this] { return m_settings; });
    m_commands->setInstallerForTests([](const QString &) { return false; });
    TestResponse slow{200, PackageBytes()};
    slow.chunkBytes = 4000;
    slow.chunkMilliseconds = 60;
    m_server->setResponse(PackagePath(), slow);
    QStringList questions;
    QList<bool> firstOnTopDuringQuestion;
    QTimer answerer;
    answerer.setInterval(20);
    connect(&answerer, &QTimer::timeout, this, [&] {
        auto *question = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!question || !question->isVisible() || question->property("answered").toBool())
            return;
        question->setProperty("answered", true);
        const QList<TForm_InternetUpdate *> updates = VisibleUpdateWindows();
        const auto *text = question->findChild<QLabel *>(QStringLiteral("StaticText1"));
        questions << QString::number(updates.size()) + u' ' + (text ? text->text().trimmed() : QString());
        for (TForm_InternetUpdate *update : updates)
            firstOnTopDuringQuestion << StaysOnTop(update);
        question->reject();
    });
    answerer.start();
    bool secondStarted = false;
    QTimer::singleShot(200, this, [&] {
        QCOMPARE(VisibleUpdateWindows().size(), 1);
        QVERIFY(StaysOnTop(VisibleUpdateWindows().constFirst()));
        secondStarted = true;
        m_updateItem->trigger();
        // The first window is up again, above the others, for its own question to come.
        QCOMPARE(VisibleUpdateWindows().size(), 1);
        QVERIFY(StaysOnTop(VisibleUpdateWindows().constFirst()));
    });
    m_updateItem->trigger();
    answerer.stop();
    QVERIFY(secondStarted);
    // The second update asks while the first window is up; then the first asks alone, its
    // package complete.
    const QString question = QStringLiteral("Download Version 1.4.1.0 erfolgreich ausgeführt.\nInstallation starten?");
    QCOMPARE(questions, (QStringList{"1 " + question, "0 " + question}));
    QCOMPARE(firstOnTopDuringQuestion, QList<bool>{false});
    QCOMPARE(leftoverFiles(), QStringList());
}

void UpdateTest::startupCheckAsksFirstAndKeepsTheWorkbenchOpen()
{
    m_sink.answers = {true};
    m_commands->AutomaticUpdateCheck();
    QCOMPARE(m_sink.questions,
             QStringList{"Es ist eine neue Version 1.4.1.0 verfügbar!\r\nWollen Sie diese jetzt installieren?"});
    QCOMPARE(m_installedBytes, PackageBytes());
    QVERIFY(m_workbench->isVisible());
    QVERIFY(m_sink.errors.isEmpty());
    QCOMPARE(m_server->requestedPaths, (QStringList{QuickPath(), FullPath(), PackagePath()}));
    QVERIFY(leftoverFiles().isEmpty());
}

void UpdateTest::startupCheckSaysNothingWithoutANewerVersion()
{
    m_server->setResponse(QuickPath(), {200, Description("1400", {}, {})});
    m_commands->AutomaticUpdateCheck();
    QVERIFY(m_sink.questions.isEmpty());
    QVERIFY(m_sink.errors.isEmpty());
    // Declining a newer version downloads nothing.
    m_server->setResponse(QuickPath(), {200, Description("1410", {}, {})});
    m_sink.answers = {false};
    m_commands->AutomaticUpdateCheck();
    QCOMPARE(m_sink.questions.size(), 1);
    QVERIFY(m_sink.errors.isEmpty());
    QCOMPARE(m_server->requestedPaths, (QStringList{QuickPath(), QuickPath()}));
    QVERIFY(leftoverFiles().isEmpty());
}

void UpdateTest::startupCheckReportsAMissingDescription()
{
    m_server->setResponse(QuickPath(), {404, "gone"});
    m_commands->AutomaticUpdateCheck();
    QCOMPARE(m_sink.errors, QStringList{ConnectionFailureText()});
    QVERIFY(leftoverFiles().isEmpty());
}

// Without an address the start-up check (switched on) does not blame the connection either.
void UpdateTest::startupCheckWithoutAServerAddressSaysWhereToSetIt()
{
    m_settings.address.clear();
    m_commands->AutomaticUpdateCheck();
    QCOMPARE(m_sink.errors, QStringList{MissingServerAddressText(QString(), m_settings.settingsFile)});
    QVERIFY(m_server->requestedPaths.isEmpty());
}

QTEST_MAIN(UpdateTest)
#include "update_test.moc"
