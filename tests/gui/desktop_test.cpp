// File types and mail on the freedesktop desktop, against temporary user folders, the real
// xdg-utils where they are the subject, and stand-in programs that record what they are given.
#include "recordingsink.h"
#include "system/desktopenvironment.h"
#include "system/fileassociation.h"
#include "system/keyfilelines.h"
#include "system/mailclient.h"
#include "system/programinfo.h"
#include "workbench/desktop/desktopcommands.h"
#include "workbench/shell/workbenchactions.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

// Returns an empty string when the file cannot be opened, so a check against a missing file fails
// on its content instead of stopping the test.
QString ReadText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Parent folders are created first, so any path below the temporary root can be written. A QVERIFY
// failure returns only from this helper, so the calling test goes on.
void WriteText(const QString &path, const QString &text, QFileDevice::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();
    // Permissions are set after the text is written and the file closed, so a read-only file still
    // gets its content first; the empty default keeps what the system gave the new file.
    if (permissions)
        QVERIFY(file.setPermissions(permissions));
}

// Every file below a folder, relative to it.
QStringList FilesBelow(const QString &folder)
{
    // Recurses into each folder and prefixes the folder name, so "data/applications/x.desktop"
    // comes back as one entry. Hidden files count too, while an empty folder adds nothing.
    QStringList files;
    QDir root(folder);
    for (const QFileInfo &info : root.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isDir()) {
            for (const QString &file : FilesBelow(info.filePath()))
                files << info.fileName() + u'/' + file;
        } else {
            files << info.fileName();
        }
    }
    return files;
}

// The blank in this path means every registration through it must write the quoted Exec form
// checked further down.
const QString ProgramPath = QStringLiteral("/opt/Vare RAD/bin/varerad");

} // namespace

// Qt Test runs init before and cleanup after each slot below; each _data slot supplies the rows
// that its test of the same name runs once per row.
class DesktopTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void keyFileKeepsEveryOtherLine_data();
    void keyFileKeepsEveryOtherLine();
    void execValueQuotesTheProgramPath_data();
    void execValueQuotesTheProgramPath();
    void browserDisplayName_data();
    void browserDisplayName();

    void registeringMakesTheProgramTheDefault();
    void registeringSchemasDefinesTheirType();
    void registeringHtmlTakesBothExtensions();
    void missingDataWritesNothing_data();
    void missingDataWritesNothing();
    void readOnlyMimeAppsListFailsSilently();
    void handingBackGivesOnlyOurTypesToTheBrowser();
    void handingBackWithoutBrowserLeavesTheOthers();
    void defaultBrowserComesFromTheDesktop();

    void settingsMenuHoldsTheFileTypeItems();
    void registerCommandAsksFirst();
    void removalCommandNamesTheBrowser();

    void mailtoAddressIsPercentEncoded_data();
    void mailtoAddressIsPercentEncoded();
    void mailCommandOpensTheDesktopsMailProgram();
    void xdgEmailCarriesUmlautsAndAttachments();
    void withoutXdgEmailTheAddressGoesToXdgOpen();
    void mailCommandNeedsAMailProgram();
    void mailCommandSaysWhenNothingStarts();

private:
    // Makes the recorder the desktop's mailto: handler and returns the file it writes to.
    QString installMailRecorder();
    // Waits for the recorder's file and returns what it recorded.
    QString recordedAddress(const QString &file);
    // A browser program and its desktop entry testbrowser.desktop; returns the program's path.
    QString installBrowser(const QString &programName);
    // A folder of stand-in programs that replaces PATH.
    QString standInTools(const QStringList &names);
    // Copies the prepared environment and replaces only PATH, so the programs a command can start
    // are limited to that folder.
    DesktopEnvironment environmentWithPath(const QString &path) const;

    // Owns the temporary folder that stands in for home, config, data and system folders;
    // resetting it deletes everything a test wrote.
    std::unique_ptr<QTemporaryDir> m_root;
    DesktopEnvironment m_environment;
    // The window and actions are rebuilt for each test, so menus and action visibility from one
    // test never reach the next.
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<WorkbenchActions> m_actions;
    // Collects the questions and errors the commands report and hands out the queued answers.
    RecordingSink m_sink;
};

// A fresh temporary root per test keeps files written by one test out of the checks of another.
void DesktopTest::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // Starts from the real environment so PATH still finds the real xdg-utils, then drops the
    // variables that would steer them toward a particular desktop.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The xdg-utils pick their way by the desktop they find; the tests want the plain one.
    for (const char *name : {"BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "XDG_CONFIG_DIRS", "MAILER"})
        environment.remove(QLatin1String(name));
    // HOME points into the temporary root so nothing in the real home folder is read or changed.
    environment.insert(QStringLiteral("HOME"), m_root->filePath(QStringLiteral("home")));
    // Mail goes out from a desktop session; without one xdg-open turns to text browsers.
    if (environment.value(QStringLiteral("DISPLAY")).isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
    // Every XDG folder points into the root: config and data play the user's folders, system and
    // systemconfig the system's. One test later checks that nothing was written under home, system
    // or systemconfig.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root->filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_root->filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), m_root->filePath(QStringLiteral("system")));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_root->filePath(QStringLiteral("systemconfig")));
    // Built once here from the prepared variables; environmentWithPath derives its variants from
    // this one.
    m_environment = DesktopEnvironment::FromProcessEnvironment(environment);
    // Only home is created up front; it holds no files, so the empty-tree checks through
    // FilesBelow still pass.
    QDir().mkpath(m_root->filePath(QStringLiteral("home")));
    m_window = std::make_unique<QWidget>();
    m_actions = std::make_unique<WorkbenchActions>(m_window.get());
    // Clears answers, questions and errors left by the previous test.
    m_sink = RecordingSink();
}

// Actions go before the window they were created with, and the temporary root goes last, deleting
// all files.
void DesktopTest::cleanup()
{
    m_actions.reset();
    m_window.reset();
    m_root.reset();
}

DesktopEnvironment DesktopTest::environmentWithPath(const QString &path) const
{
    QProcessEnvironment environment = m_environment.processEnvironment;
    environment.insert(QStringLiteral("PATH"), path);
    return DesktopEnvironment::FromProcessEnvironment(environment);
}

// Each row applies one setValue or removeKey and expects the whole text back with only that
// change.
void DesktopTest::keyFileKeepsEveryOtherLine_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // null: remove the key
    QTest::addColumn<QString>("after");
    // Holds a leading comment, a blank line, a spaced "key = value", a trailing comment, a group
    // with a line lacking "=", and no final line break, so every row shows these survive.
    const QString mixed = QStringLiteral("# mine\n[Added Associations]\ntext/plain=gedit.desktop;\n\n"
                                         "[Default Applications]\nimage/png = eog.desktop\n# note\n\n"
                                         "[X-Odd]\nno equals sign here\nkey=value");
    // Only the changed line is rewritten without spaces; the spaced form elsewhere stays as
    // written.
    QTest::newRow("replace, spacing elsewhere kept")
        << mixed << "Default Applications" << "image/png" << "a.desktop;"
        << QString(mixed).replace("image/png = eog.desktop", "image/png=a.desktop;");
    // The new key goes directly after the group's last entry, ahead of the "# note" comment and
    // the blank line that follow it.
    QTest::newRow("add after the group's last entry")
        << mixed << "Default Applications" << "text/xml" << "a.desktop;"
        << QString(mixed).replace("eog.desktop\n", "eog.desktop\ntext/xml=a.desktop;\n");
    // Because the text lacks a final line break, one is added before the blank line and the new
    // group header.
    QTest::newRow("add a group at the end, line break added")
        << mixed << "New Group" << "k" << "v" << mixed + "\n\n[New Group]\nk=v\n";
    // Removing drops the key's whole line including its line break.
    QTest::newRow("remove") << mixed << "Added Associations" << "text/plain" << QString()
                            << QString(mixed).replace("text/plain=gedit.desktop;\n", "");
    QTest::newRow("same key in another group untouched")
        << "[A]\nk=1\n[B]\nk=2\n" << "B" << "k" << "3" << "[A]\nk=1\n[B]\nk=3\n";
    // "#k=1" is a comment, so the key is new and is placed right after the group header, ahead of
    // the comment.
    QTest::newRow("commented key is no key") << "[A]\n#k=1\n" << "A" << "k" << "2" << "[A]\nk=2\n#k=1\n";
    // The changed line keeps the file's CR LF ending instead of getting a bare LF.
    QTest::newRow("CR LF kept on the changed line") << "[A]\r\nk=1\r\nz=0\r\n" << "A" << "k" << "2"
                                                    << "[A]\r\nk=2\r\nz=0\r\n";
    QTest::newRow("empty file") << "" << "A" << "k" << "1" << "[A]\nk=1\n";
}

// A null value in the row selects removeKey; any other value selects setValue.
void DesktopTest::keyFileKeepsEveryOtherLine()
{
    QFETCH(QString, before);
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QString, value);
    KeyFileLines lines(before);
    if (value.isNull())
        lines.removeKey(group, key);
    else
        lines.setValue(group, key, value);
    QTEST(lines.text(), "after");
    // Parsing the written text again must yield the same value, so the text is also a valid key
    // file.
    if (!value.isNull())
        QCOMPARE(KeyFileLines(lines.text()).value(group, key), value);
}

// Each row gives a program path and the Exec value expected for it, always followed by the %f
// field code.
void DesktopTest::execValueQuotesTheProgramPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/usr/bin/varerad" << "/usr/bin/varerad %f";
    // A blank makes the path quoted as a whole.
    QTest::newRow("blank") << "/opt/Vare RAD/varerad" << "\"/opt/Vare RAD/varerad\" %f";
    // In the written value each of ", $ and ` gets two backslashes before it: one escape for the
    // quoted argument, and that backslash escaped again.
    QTest::newRow("quote, dollar, backquote") << "/opt/a\"b$c`d" << "\"/opt/a\\\\\"b\\\\$c\\\\`d\" %f";
    // A single backslash in the path becomes four in the value, by the same two escaping layers.
    QTest::newRow("backslash") << "/opt/a\\b" << "\"/opt/a\\\\\\\\b\" %f";
    // A percent sign is doubled so it is not read as a field code, and needs no quotes.
    QTest::newRow("percent") << "/opt/100%/varerad" << "/opt/100%%/varerad %f";
    // A tilde alone is enough to make the path quoted.
    QTest::newRow("tilde") << "/opt/~x/varerad" << "\"/opt/~x/varerad\" %f";
}

// The Exec value reads back as the same program.
void DesktopTest::execValueQuotesTheProgramPath()
{
    QFETCH(QString, path);
    QFETCH(QString, exec);
    QCOMPARE(DesktopEntryExec(path), exec);
    // Reading a path back is checked only for rows without a percent sign, since undoing %% is not
    // part of what is tested here.
    if (!path.contains(u'%'))
        QCOMPARE(ExecProgram(DesktopEntryExec(path)), path);
    // For an unquoted Exec, the program is the first word and the field code is dropped.
    QCOMPARE(ExecProgram(QStringLiteral("firefox-esr %u")), QStringLiteral("firefox-esr"));
}

// Rows map a program path to the name shown to the user: the file's base name without extension,
// one known upper-case program name mapped to a longer name, and empty for empty.
void DesktopTest::browserDisplayName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("firefox") << "/usr/lib/firefox-esr/firefox-esr" << "firefox-esr";
    QTest::newRow("with extension") << "C:/Programme/Mozilla Firefox/firefox.exe" << "firefox";
    QTest::newRow("internet explorer") << "C:/Programme/Internet Explorer/IEXPLORE.EXE" << "Internet Explorer";
    QTest::newRow("none") << "" << "";
}

void DesktopTest::browserDisplayName()
{
    QFETCH(QString, path);
    QTEST(BrowserDisplayName(path), "name");
}

// Registers .xml into an existing mimeapps.list and checks the exact text, the desktop entry, the
// icon, and that the real desktop tools see the result.
void DesktopTest::registeringMakesTheProgramTheDefault()
{
    FileTypeRegistration registration(m_environment, QStringLiteral("varerad"), ProgramPath);
    // Holds an unrelated group, a comment, a line without "=" and a spaced key, all of which must
    // come back untouched.
    const QString before = QStringLiteral("# my associations\n[Added Associations]\ntext/plain=gedit.desktop;\n\n"
                                          "[Default Applications]\nimage/png=eog.desktop\ntext/xml=other.desktop;\n"
                                          "[X-Unknown Section]\nweird line without equals\nkey = spaced value");
    WriteText(registration.mimeAppsListPath(), before);
    QVERIFY(registration.registerExtension(QStringLiteral(".xml")));
    registration.refreshDesktopCaches();
    // Our entry is put in front of the existing text/xml list, with the other program kept behind
    // it, and application/xml is added right after in the same group: one extension here gives two
    // MIME types.
    QCOMPARE(ReadText(registration.mimeAppsListPath()),
             QString(before).replace("text/xml=other.desktop;\n",
                                     "text/xml=varerad-filetypes.desktop;other.desktop;\napplication/xml=varerad-filetypes.desktop;\n"));

    const KeyFileLines entry(ReadText(registration.desktopEntryPath()));
    QCOMPARE(registration.desktopEntryPath(), m_root->filePath("data/applications/varerad-filetypes.desktop"));
    QCOMPARE(entry.value("Desktop Entry", "Type"), QStringLiteral("Application"));
    // NoDisplay keeps this entry out of the application menu.
    QCOMPARE(entry.value("Desktop Entry", "NoDisplay"), QStringLiteral("true")); // the package's entry is the menu's
    QCOMPARE(entry.value("Desktop Entry", "Exec"), QStringLiteral("\"/opt/Vare RAD/bin/varerad\" %f"));
    QCOMPARE(entry.value("Desktop Entry", "MimeType"), QStringLiteral("application/xml;text/xml;"));
    QCOMPARE(entry.value("Desktop Entry", "Icon"), registration.iconPath());
    // The icon is written as an SVG into the user's hicolor scalable apps folder, and the entry
    // refers to it by full path.
    QVERIFY(registration.iconPath().startsWith(m_root->filePath("data/icons/hicolor/scalable/apps/")));
    QFile icon(registration.iconPath());
    QVERIFY(icon.open(QIODevice::ReadOnly));
    QVERIFY(icon.readAll().contains("<svg"));
    // The desktop sees it: its cache knows the entry, and xdg-mime names it.
    QVERIFY(ReadText(m_root->filePath("data/applications/mimeinfo.cache")).contains("application/xml=varerad-filetypes.desktop;"));
    // The real xdg-mime, reading the temporary folders, must name our entry as the default.
    QCOMPARE(RunDesktopTool(m_environment, "xdg-mime", {"query", "default", "application/xml"}), QStringLiteral("varerad-filetypes.desktop"));
    // Nothing was written outside the user's folders.
    QCOMPARE(FilesBelow(m_root->path()).filter(QRegularExpression("^(home|system|systemconfig)/")), QStringList());

    // A second registration changes nothing.
    QVERIFY(registration.registerExtension(QStringLiteral(".xml")));
    // Registering again must neither add our id a second time nor duplicate a type in MimeType.
    QVERIFY(ReadText(registration.mimeAppsListPath()).contains("text/xml=varerad-filetypes.desktop;other.desktop;\n"));
    QCOMPARE(KeyFileLines(ReadText(registration.desktopEntryPath())).value("Desktop Entry", "MimeType"),
             QStringLiteral("application/xml;text/xml;"));
}

// .xsd gets the type named by SchemaMimeType, defined through a glob in a user MIME definition
// file.
void DesktopTest::registeringSchemasDefinesTheirType()
{
    FileTypeRegistration registration(m_environment, QStringLiteral("varerad"), ProgramPath);
    QVERIFY(registration.registerExtension(QStringLiteral(".xsd")));
    registration.refreshDesktopCaches();
    QCOMPARE(KeyFileLines(ReadText(registration.mimeAppsListPath())).value("Default Applications", SchemaMimeType()),
             QStringLiteral("varerad-filetypes.desktop;"));
    QVERIFY(ReadText(registration.schemaDefinitionPath()).contains("<glob pattern=\"*.xsd\""));
    // The user's MIME database now files schemas under their own type.
    QVERIFY(ReadText(m_root->filePath("data/mime/globs2")).contains(SchemaMimeType() + ":*.xsd"));
    // The lookup ignores case: ".XSD" yields the schema type and nothing else.
    QCOMPARE(MimeTypesOfExtension(QStringLiteral(".XSD")), QStringList{SchemaMimeType()});

    // Where the system's database knows the type, the user gets no definition of its own.
    QVERIFY(QFile::remove(registration.schemaDefinitionPath()));
    // A types file in the system MIME folder that lists the schema type makes the user definition
    // unnecessary.
    WriteText(m_root->filePath("system/mime/types"), QStringLiteral("application/xml\n") + SchemaMimeType() + u'\n');
    QVERIFY(registration.registerExtension(QStringLiteral(".xsd")));
    QVERIFY(!QFile::exists(registration.schemaDefinitionPath()));
}

// The HTML item covers two extensions, yet both map to text/html, so the entry's MimeType lists
// that one type.
void DesktopTest::registeringHtmlTakesBothExtensions()
{
    RecordingSink &sink = m_sink;
    // One queued "yes" answers the confirmation the command asks before it writes.
    sink.answers = {true};
    DesktopCommands commands({m_window.get(), *m_actions, sink}, m_environment);
    commands.setProgramForTests(QStringLiteral("varerad"), ProgramPath);
    commands.registerMenu()->findChild<QAction *>(QStringLiteral("mHTMLRegister"))->trigger();
    const KeyFileLines list(ReadText(m_root->filePath("config/mimeapps.list")));
    QCOMPARE(list.value("Default Applications", "text/html"), QStringLiteral("varerad-filetypes.desktop;"));
    QCOMPARE(KeyFileLines(ReadText(m_root->filePath("data/applications/varerad-filetypes.desktop"))).value("Desktop Entry", "MimeType"),
             QStringLiteral("text/html;"));
    QVERIFY(sink.errors.isEmpty());
}

// Each row lacks something registration needs, so registerExtension must fail before any file is
// written.
void DesktopTest::missingDataWritesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extension");
    QTest::newRow("no program path") << "varerad" << "" << ".xml";
    QTest::newRow("no program name") << "" << ProgramPath << ".xml";
    QTest::newRow("unknown extension") << "varerad" << ProgramPath << ".txt";
    // A line break in the path would add an Exec line of its own to the desktop entry, so such a
    // path is refused.
    QTest::newRow("line break in the path") << "varerad" << "/opt/x\nExec=/bin/evil" << ".xml";
}

void DesktopTest::missingDataWritesNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, extension);
    FileTypeRegistration registration(m_environment, name, path);
    QVERIFY(!registration.registerExtension(extension));
    // An empty list shows no file at all was created, not even the desktop entry or icon.
    QCOMPARE(FilesBelow(m_root->path()), QStringList());
}

// As the user who made it read-only sees it, also when the tests run as root.
void DesktopTest::readOnlyMimeAppsListFailsSilently()
{
    // The list is made read-only for owner, group and others before the command runs.
    const QString listPath = m_root->filePath("config/mimeapps.list");
    const QString before = QStringLiteral("[Default Applications]\ntext/html=firefox-esr.desktop;\n");
    WriteText(listPath, before, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    m_sink.answers = {true};
    DesktopCommands commands({m_window.get(), *m_actions, m_sink}, m_environment);
    commands.setProgramForTests(QStringLiteral("varerad"), ProgramPath);
    commands.registerMenu()->findChild<QAction *>(QStringLiteral("mXMLRegister"))->trigger();
    // The list stays exactly as it was, and no error reaches the user; the one question is the
    // confirmation asked before writing.
    QCOMPARE(ReadText(listPath), before);
    QVERIFY(m_sink.errors.isEmpty());
    QCOMPARE(m_sink.questions.size(), 1);
    // What was written before the failing file stays.
    QVERIFY(QFile::exists(m_root->filePath("data/applications/varerad-filetypes.desktop")));
}

// Registers two extensions, then hands back .xml to a browser and checks that only types still led
// by our entry change hands.
void DesktopTest::handingBackGivesOnlyOurTypesToTheBrowser()
{
    FileTypeRegistration registration(m_environment, QStringLiteral("varerad"), ProgramPath);
    QVERIFY(registration.registerExtension(QStringLiteral(".xml")));
    QVERIFY(registration.registerExtension(QStringLiteral(".xsl")));
    // Meanwhile the user gave text/xml to another program.
    KeyFileLines list(ReadText(registration.mimeAppsListPath()));
    // Another program now comes first for text/xml, with our id second.
    list.setValue("Default Applications", "text/xml", "other.desktop;varerad-filetypes.desktop;");
    // The appended comment must survive the hand-back that rewrites this file.
    WriteText(registration.mimeAppsListPath(), list.text() + "# kept\n");
    const DefaultBrowser browser{QStringLiteral("firefox-esr.desktop"), QStringLiteral("/usr/bin/firefox-esr")};
    QVERIFY(registration.handBackExtension(QStringLiteral(".xml"), browser));
    const KeyFileLines after(ReadText(registration.mimeAppsListPath()));
    QCOMPARE(after.value("Default Applications", "application/xml"), QStringLiteral("firefox-esr.desktop;"));
    // text/xml stays exactly as the user left it, our id included, because another program is its
    // default.
    QCOMPARE(after.value("Default Applications", "text/xml"), QStringLiteral("other.desktop;varerad-filetypes.desktop;"));
    QCOMPARE(after.value("Default Applications", "application/xslt+xml"), QStringLiteral("varerad-filetypes.desktop;"));
    QVERIFY(after.text().endsWith("# kept\n"));
    // The entry's MimeType shrinks to the types still registered, here only the one from .xsl.
    QCOMPARE(KeyFileLines(ReadText(registration.desktopEntryPath())).value("Desktop Entry", "MimeType"),
             QStringLiteral("application/xslt+xml;"));
    // Once no type is left, the entry and the icon written for it go.
    QVERIFY(registration.handBackExtension(QStringLiteral(".xsl"), browser));
    QVERIFY(!QFile::exists(registration.desktopEntryPath()));
    QVERIFY(!QFile::exists(registration.iconPath()));
    QCOMPARE(KeyFileLines(ReadText(registration.mimeAppsListPath())).value("Default Applications", "application/xslt+xml"),
             QStringLiteral("firefox-esr.desktop;"));
}

// The entry the program's package installs counts as ours, too.
void DesktopTest::handingBackWithoutBrowserLeavesTheOthers()
{
    FileTypeRegistration registration(m_environment, QStringLiteral("varerad"), ProgramPath);
    WriteText(registration.mimeAppsListPath(), QStringLiteral("[Default Applications]\napplication/xml=varerad-filetypes.desktop;\n"
                                                             "text/xml=varerad.desktop;kate.desktop;\n"));
    QVERIFY(registration.handBackExtension(QStringLiteral(".xml"), DefaultBrowser{}));
    QCOMPARE(ReadText(registration.mimeAppsListPath()), QStringLiteral("[Default Applications]\ntext/xml=kate.desktop;\n"));
}

void DesktopTest::defaultBrowserComesFromTheDesktop()
{
    // With no http handler in the temporary desktop there is no browser path.
    QCOMPARE(GetDefaultBrowserPath(m_environment), QString());
    WriteText(m_root->filePath("config/mimeapps.list"),
              QStringLiteral("[Default Applications]\nx-scheme-handler/http=testbrowser.desktop\n"));
    // The browser's desktop entry is written under system/applications, reached through
    // XDG_DATA_DIRS.
    const QString program = installBrowser(QStringLiteral("browse"));
    const DefaultBrowser browser = FindDefaultBrowser(m_environment);
    QCOMPARE(browser.desktopId, QStringLiteral("testbrowser.desktop"));
    QCOMPARE(browser.programPath, program);
}

// The file-type submenus are the last two entries of the settings menu, register before removal.
void DesktopTest::settingsMenuHoldsTheFileTypeItems()
{
    DesktopCommands commands({m_window.get(), *m_actions, m_sink}, m_environment);
    const QList<QAction *> settings = m_window->findChild<QMenu *>("mEinstellungen")->actions();
    QCOMPARE(settings.at(settings.size() - 2)->menu(), commands.registerMenu());
    QCOMPARE(settings.last()->menu(), commands.removalMenu());
    QCOMPARE(commands.registerMenu()->title(),
             QStringLiteral("Dateitypen (xml, xsl, xsd, html, html) zum Öffnen mit VareRAD registrieren"));
    QCOMPARE(commands.registerMenu()->menuAction()->statusTip(),
             QStringLiteral("Sie können mit dieser Dateiregistrierung die Dateien direkt mit VareRAD öffnen"));
    QCOMPARE(commands.removalMenu()->title(), QStringLiteral("Dateitypen-Registrierung für VareRAD entfernen"));
    QStringList registerItems;
    for (const QAction *item : commands.registerMenu()->actions())
        registerItems << item->objectName() + u'|' + item->text() + u'|' + item->statusTip();
    QCOMPARE(registerItems, (QStringList{"mXMLRegister|Dateityp \"XML\" registrieren|xml",
                                         "mXSLRegister|Dateityp \"XSL\" registrieren|xsl",
                                         "mXSDRegister|Dateityp \"XSD\" registrieren|xsd",
                                         "mHTMLRegister|Dateityp \"HTM\" und \"HTML\" registrieren|htm und html"}));
    QStringList removalItems;
    for (const QAction *item : commands.removalMenu()->actions())
        removalItems << item->objectName() + u'|' + item->text();
    QCOMPARE(removalItems, (QStringList{"mXMLRegDel|\"XML\" Registrierung entfernen", "mXSLRegDel|\"XSL\" Registrierung entfernen",
                                        "mXSDRegDel|\"XSD\" Registrierung entfernen",
                                        "mHTMLRegDel|\"HTM\" und \"HTML\" Registrierung entfernen"}));
}

// No answer is queued, and the expected empty tree shows the command writes only after a "yes".
void DesktopTest::registerCommandAsksFirst()
{
    DesktopCommands commands({m_window.get(), *m_actions, m_sink}, m_environment);
    commands.setProgramForTests(QStringLiteral("varerad"), ProgramPath);
    commands.registerMenu()->findChild<QAction *>(QStringLiteral("mHTMLRegister"))->trigger();
    // The text uses CR LF line breaks; the file type is named by the item's status tip, "htm und
    // html".
    QCOMPARE(m_sink.questions,
             QStringList{"Achtung!\r\nDer bereits registrierte Dateityp \"htm und html\"\r\nwird ergänzt bzw. neu eingetragen.\r\n"
                         "Als Icon wird das Programmicon von \"VareRAD\" eingetragen.\r\n"
                         "Beim Entfernen der Dateitypregistrierung wird der Standardbrowser eingetragen.\r\n"
                         "Damit die Änderungen wirksam werden, muss Ihr PC ggf. neu gestartet werden.\r\n"
                         "Wollen Sie die Dateitypregistrierung ausführen?"});
    QCOMPARE(FilesBelow(m_root->path()), QStringList()); // "no" changes nothing
}

// The http handler points to testbrowser.desktop, whose program file name maps to a longer display
// name that the question must use.
void DesktopTest::removalCommandNamesTheBrowser()
{
    WriteText(m_root->filePath("config/mimeapps.list"),
              QStringLiteral("[Default Applications]\nx-scheme-handler/http=testbrowser.desktop\n"
                             "application/xslt+xml=varerad-filetypes.desktop;\n"));
    installBrowser(QStringLiteral("IExplore.exe"));
    DesktopCommands commands({m_window.get(), *m_actions, m_sink}, m_environment);
    commands.setProgramForTests(QStringLiteral("varerad"), ProgramPath);
    // Once answered "yes", the removal gives the XSL type to the browser's desktop id.
    m_sink.answers = {true};
    commands.removalMenu()->findChild<QAction *>(QStringLiteral("mXSLRegDel"))->trigger();
    QCOMPARE(m_sink.questions,
             QStringList{"Achtung!\r\nBeim Entfernen der Dateitypregistrierung für \"VareRAD\" wird für den Dateityp der "
                         "Standardbrowser eingetragen.\r\nDamit die Änderungen wirksam werden, muss Ihr PC ggf. neu "
                         "gestartet werden.\r\nWollen Sie die Dateitypregistrierung für den Standardbrowser "
                         "\"Internet Explorer\" ausführen?"});
    QCOMPARE(KeyFileLines(ReadText(m_root->filePath("config/mimeapps.list"))).value("Default Applications", "application/xslt+xml"),
             QStringLiteral("testbrowser.desktop;"));
}

// Each row gives the fields and the full mailto URL expected for them.
void DesktopTest::mailtoAddressIsPercentEncoded_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("url");
    // Blanks, brackets, parentheses, comma and colon are percent-encoded, while dots stay.
    QTest::newRow("the author's mail") << "autor@varerad.example" << "[Programm zerkxml Vers.1.4.0.0]"
                                       << "Hier Ihren Text (Meinungen,Anfragen e.t.c):"
                                       << "mailto:autor@varerad.example?subject=%5BProgramm%20zerkxml%20Vers.1.4.0.0%5D"
                                          "&body=Hier%20Ihren%20Text%20%28Meinungen%2CAnfragen%20e.t.c%29%3A";
    // Umlauts are encoded as their UTF-8 bytes: "ü" becomes %C3%BC.
    QTest::newRow("umlauts as UTF-8") << "a@b.example" << "Grüße" << "ß" << "mailto:a@b.example?subject=Gr%C3%BC%C3%9Fe&body=%C3%9F";
    // LF alone and CR LF both become %0D%0A, so "eins\nzwei\r\ndrei" gives
    // eins%0D%0Azwei%0D%0Adrei.
    QTest::newRow("line breaks as CR LF") << "a@b.example" << "" << "eins\nzwei\r\ndrei" << "mailto:a@b.example?body=eins%0D%0Azwei%0D%0Adrei";
    // "+" in the address and "&", "=" and "?" in the subject are encoded, so the subject cannot
    // start a body field of its own; "@" stays.
    QTest::newRow("delimiters of the address itself") << "a+b@c.example" << "x&body=y?z" << ""
                                                      << "mailto:a%2Bb@c.example?subject=x%26body%3Dy%3Fz";
    // Empty fields are left out; with no recipient the query follows "mailto:" directly.
    QTest::newRow("no recipient") << "" << "s" << "" << "mailto:?subject=s";
    QTest::newRow("nothing") << "" << "" << "" << "mailto:";
}

void DesktopTest::mailtoAddressIsPercentEncoded()
{
    QFETCH(QString, to);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    // The attachments are left empty; only the address, subject and body reach the URL.
    QTEST(MailtoUrl({to, subject, body, {}}), "url");
}

QString DesktopTest::installMailRecorder()
{
    const QString recorded = m_root->filePath("recorded.txt");
    const QString script = m_root->filePath("record.sh");
    // The script writes its first argument to a .part file and renames it, so the recorded file
    // appears only once complete and recordedAddress never reads half of it.
    WriteText(script, QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part' && mv '%1.part' '%1'\n").arg(recorded),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The entry lives in the user's data folder and hands the URL over through %u.
    WriteText(m_root->filePath("data/applications/recorder.desktop"),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Recorder\nExec=%1 %u\nMimeType=x-scheme-handler/mailto;\n")
                  .arg(script));
    // Makes this entry the default mailto: handler, so the real xdg-utils pick it.
    WriteText(m_root->filePath("config/mimeapps.list"),
              QStringLiteral("[Default Applications]\nx-scheme-handler/mailto=recorder.desktop\n"));
    return recorded;
}

// The desktop checks that an entry's program exists before it names the entry.
QString DesktopTest::installBrowser(const QString &programName)
{
    // The program is only an executable shell header; it is never expected to run.
    const QString program = m_root->filePath(QStringLiteral("browsers/") + programName);
    WriteText(program, QStringLiteral("#!/bin/sh\n"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    WriteText(m_root->filePath("system/applications/testbrowser.desktop"),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Test\nExec=%1 %u\n").arg(program));
    return program;
}

QString DesktopTest::recordedAddress(const QString &file)
{
    // Processes events while waiting up to 10000 ms; on timeout the marker text makes the later
    // comparison show that nothing arrived.
    if (!QTest::qWaitFor([&] { return QFile::exists(file); }, 10000))
        return QStringLiteral("(nothing recorded)");
    return ReadText(file);
}

QString DesktopTest::standInTools(const QStringList &names)
{
    const QString folder = m_root->filePath("bin");
    for (const QString &name : names) {
        // Each script resets PATH to the system folders, answers a "query" call with
        // recorder.desktop as if asked for the default handler, and otherwise records its first
        // argument into recorded.txt through a .part file.
        WriteText(folder + u'/' + name,
                  QStringLiteral("#!/bin/sh\nPATH=/usr/bin:/bin\n[ \"$1\" = query ] && echo recorder.desktop && exit 0\n"
                                 "printf '%s' \"$1\" > '%1.part' && mv '%1.part' '%1'\n")
                      .arg(m_root->filePath("recorded.txt")),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // This folder becomes the whole PATH, so programs not written here cannot be found.
    return folder;
}

// Stand-ins for xdg-mime and xdg-open keep this one quick; the real chain is tested below.
void DesktopTest::mailCommandOpensTheDesktopsMailProgram()
{
    const QString recorded = m_root->filePath("recorded.txt");
    // PATH holds only the xdg-mime and xdg-open scripts, so the mail handler is named by the
    // script and the URL goes to xdg-open.
    DesktopCommands commands({m_window.get(), *m_actions, m_sink}, environmentWithPath(standInTools({"xdg-mime", "xdg-open"})));
    QAction *sendMail = m_actions->action(ActionId::actSendMail);
    // The send action stays hidden until the desktop has been asked for a mail program.
    QVERIFY(!sendMail->isVisible());
    m_window->show(); // the desktop is asked once the window has painted
    // QTRY_VERIFY keeps processing events until the check after painting has made the action
    // visible.
    QTRY_VERIFY(sendMail->isVisible());
    sendMail->trigger();
    const QUrl address(recordedAddress(recorded));
    QCOMPARE(address.scheme(), QStringLiteral("mailto"));
    QCOMPARE(address.path(), QStringLiteral("autor@varerad.example"));
    const QUrlQuery fields(address);
    // Decoding the query gives back the subject and body built from the program's name and
    // version.
    QCOMPARE(fields.queryItemValue("subject", QUrl::FullyDecoded),
             QStringLiteral("[Programm ") + ProgramName() + QStringLiteral(" Vers.1.4.0.0]"));
    QCOMPARE(fields.queryItemValue("body", QUrl::FullyDecoded), QStringLiteral("Hier Ihren Text (Meinungen,Anfragen e.t.c):"));
    QVERIFY(m_sink.errors.isEmpty());
}

// The desktop's own xdg-email and xdg-open find the recorder through the user's mimeapps.list.
void DesktopTest::xdgEmailCarriesUmlautsAndAttachments()
{
    // The real xdg-email from the system PATH runs here and reaches the recorder through the
    // temporary mimeapps.list.
    const QString recorded = installMailRecorder();
    const QString attachment = m_root->filePath("Anhang.xml");
    WriteText(attachment, QStringLiteral("<a/>"));
    QVERIFY(SendMapiMail({QStringLiteral("a@b.example"), QStringLiteral("Grüße"), QStringLiteral("Zeile 1\nZeile 2"), {attachment}},
                         m_environment));
    const QString address = recordedAddress(recorded);
    // The URL handed on keeps the UTF-8 umlauts and turns the body's line break into CR LF.
    QVERIFY2(address.startsWith("mailto:a@b.example?subject=Gr%C3%BC%C3%9Fe&body=Zeile%201%0D%0AZeile%202"), qPrintable(address));
    // Only the attach field and the file's name are checked, not their exact encoding.
    QVERIFY2(address.contains("attach=") && address.contains("Anhang.xml"), qPrintable(address));
}

void DesktopTest::withoutXdgEmailTheAddressGoesToXdgOpen()
{
    // Without xdg-email on PATH the command must fall back to xdg-open.
    const DesktopEnvironment environment = environmentWithPath(standInTools({"xdg-mime", "xdg-open"}));
    const MailFields mail{QStringLiteral("a@b.example"), QStringLiteral("Grüße"), QString(), {m_root->filePath("gone.xml")}};
    QVERIFY(SendMapiMail(mail, environment));
    // The recorded URL equals MailtoUrl of the same fields, so the attachment, which was never
    // written, is dropped on this path.
    QCOMPARE(recordedAddress(m_root->filePath("recorded.txt")), MailtoUrl(mail)); // attachments left out
}

// The temporary desktop names no mailto: handler, so the action stays hidden and calling its
// handler directly reports the error.
void DesktopTest::mailCommandNeedsAMailProgram()
{
    DesktopCommands commands({m_window.get(), *m_actions, m_sink}, m_environment);
    QVERIFY(!m_actions->action(ActionId::actSendMail)->isVisible());
    commands.actSendMailExecute();
    QCOMPARE(m_sink.errors, QStringList{"Es kann kein E-Mail Client geöffnet werden."});
}

void DesktopTest::mailCommandSaysWhenNothingStarts()
{
    // xdg-mime names a handler, but with no xdg-open on PATH nothing starts, which gives a
    // different message than a missing mail program.
    DesktopCommands commands({m_window.get(), *m_actions, m_sink}, environmentWithPath(standInTools({"xdg-mime"})));
    commands.actSendMailExecute();
    QCOMPARE(m_sink.errors, QStringList{"Es kann keine E-Mail gesendet werden!"});
}

// QTEST_MAIN creates the application object the widgets need; the moc include is required because
// the Q_OBJECT class is declared in this file.
QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
