// Starts the built program on its window road: without a usable display, without its window
// module, and under the offscreen platform up to the main window's first paint; and checks
// that the console roads load no GUI library.
#include "testfiles.h"
#include "xvfbserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

namespace {

struct WindowRun
{
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

WindowRun RunWith(const QProcessEnvironment &environment, const QStringList &arguments, const QString &workingFolder)
{
    QProcess process;
    process.setProgram(QStringLiteral(VARERAD_EXECUTABLE));
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingFolder);
    process.start();
    WindowRun run;
    // A guard against a start that hangs, not a speed goal.
    run.finished = process.waitForFinished(120000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment environment = ProgramEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// The offscreen platform, the browser engine's sandbox off (tests run as root), no pauses in
// the greeting, the end right after the first paint and a configuration folder of its own.
QProcessEnvironment OffscreenUntilFirstPaint(const TestFolder &folder)
{
    QProcessEnvironment environment = WithoutDisplay();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                       QStringLiteral("--disable-gpu --no-first-run --disable-background-networking"));
    environment.insert(QStringLiteral("VARERAD_TEST_SHORT_WAITS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("VARERAD_TEST_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path(QStringLiteral("config")));
    return environment;
}

std::string Std(const QByteArray &bytes) { return bytes.toStdString(); }

// An X server the test starts itself for a row, or none.
enum class TestServer { None, Refusing };

struct NoDisplayRow
{
    const char *name;
    QStringList arguments;
    const char *display; // nullptr: no DISPLAY at all, or the test's own server
    TestServer server;
    const char *reason; // regular expression for the text in parentheses
};

void PrintTo(const NoDisplayRow &row, std::ostream *os) { *os << row.name; }

class WindowRoadWithoutDisplay : public testing::TestWithParam<NoDisplayRow> {};

// One line saying why, exit code 1, and no abort or long wait inside Qt's GUI start.
TEST_P(WindowRoadWithoutDisplay, EndsWithOneConsoleLine)
{
    TestFolder folder;
    folder.write(QStringLiteral("file.xml"), "<a/>");
    QProcessEnvironment environment = WithoutDisplay();
    if (GetParam().display)
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(GetParam().display));
    std::unique_ptr<XvfbServer> server;
    if (GetParam().server == TestServer::Refusing) {
        server = std::make_unique<XvfbServer>(XvfbServer::Access::Refusing);
        ASSERT_FALSE(server->display().isEmpty()) << server->failure().toStdString();
        environment.insert(QStringLiteral("DISPLAY"), server->display());
        environment.insert(QStringLiteral("XAUTHORITY"), server->emptyAuthorityFile());
    }
    const WindowRun run = RunWith(environment, GetParam().arguments, folder.path(QString()));
    ASSERT_TRUE(run.finished);
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty()) << Std(run.out);
    EXPECT_EQ(run.err.count('\n'), 1) << Std(run.err);
    EXPECT_THAT(Std(run.err), MatchesRegex(std::string("Programm wird nicht ausgeführt: Keine grafische Anzeige gefunden \\(")
                                           + GetParam().reason + "\\)\\.\n"));
}

const NoDisplayRow kNoDisplayRows[] = {
    {"NoArguments", {}, nullptr, TestServer::None, "DISPLAY ist nicht gesetzt"},
    {"FileToOpen", {"file.xml"}, nullptr, TestServer::None, "DISPLAY ist nicht gesetzt"},
    {"OpenSwitch", {"/o", "file.xml"}, nullptr, TestServer::None, "DISPLAY ist nicht gesetzt"},
    {"DisplayWithoutServer", {}, ":4711", TestServer::None, "die X-Anzeige \":4711\" ist nicht erreichbar"},
    {"ServerWithoutAuthority", {"file.xml"}, nullptr, TestServer::Refusing,
     "die X-Anzeige \":[0-9]+\" verweigert die Verbindung"},
    // A documentation address that no network routes: refused at once without a route, or
    // given up after the program's bound where packets go out and nothing answers.
    {"UnroutableHost", {}, "192.0.2.1:0", TestServer::None,
     "die X-Anzeige \"192\\.0\\.2\\.1:0\" (ist nicht erreichbar|antwortet nicht)"},
};

INSTANTIATE_TEST_SUITE_P(WindowRoad, WindowRoadWithoutDisplay, testing::ValuesIn(kNoDisplayRows),
                         [](const testing::TestParamInfo<NoDisplayRow> &info) { return info.param.name; });

TEST(WindowRoad, ConsoleRoadsNeedNoDisplay)
{
    TestFolder folder;
    folder.write(QStringLiteral("ok.xml"), "<a/>");
    const WindowRun usage = RunWith(WithoutDisplay(), {"/?"}, folder.path(QString()));
    ASSERT_TRUE(usage.finished);
    EXPECT_EQ(usage.exitCode, 0);
    EXPECT_THAT(Std(usage.out), HasSubstr("usage:\tzerkxml /h oder /?"));
    EXPECT_TRUE(usage.err.isEmpty()) << Std(usage.err);
    const WindowRun validation = RunWith(WithoutDisplay(), {"/v", "ok.xml", "log.txt"}, folder.path(QString()));
    ASSERT_TRUE(validation.finished);
    EXPECT_EQ(validation.exitCode, 0);
    EXPECT_TRUE(validation.err.isEmpty()) << Std(validation.err);
    EXPECT_THAT(Std(TestFolder::read(folder.path(QStringLiteral("log.txt")))), HasSubstr("Erfolgreich validiert: ok.xml"));
}

struct OffscreenRow
{
    const char *name;
    QStringList arguments;
    const char *opened; // the file the window opened, or nullptr
};

void PrintTo(const OffscreenRow &row, std::ostream *os) { *os << row.name; }

class WindowRoadOffscreen : public testing::TestWithParam<OffscreenRow> {};

// Greeting, main window and message loop run through and end normally after the first paint.
TEST_P(WindowRoadOffscreen, StartsPaintsAndEnds)
{
    TestFolder folder;
    folder.write(QStringLiteral("file.xml"), "<a/>");
    folder.write(QStringLiteral("file.xsd"), "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
    const WindowRun run = RunWith(OffscreenUntilFirstPaint(folder), GetParam().arguments, folder.path(QString()));
    ASSERT_TRUE(run.finished) << Std(run.err);
    EXPECT_FALSE(run.crashed) << Std(run.err);
    EXPECT_EQ(run.exitCode, 0) << Std(run.err);
    EXPECT_THAT(Std(run.err), ContainsRegex("(^|\n)first paint after [0-9]+ ms\n"));
    if (GetParam().opened)
        EXPECT_THAT(Std(run.err), HasSubstr(std::string("\nopened: ") + GetParam().opened + "\n"));
    else
        EXPECT_THAT(Std(run.err), Not(HasSubstr("opened:")));
}

const OffscreenRow kOffscreenRows[] = {
    {"NoArguments", {}, nullptr},
    {"OpenSwitchWithFile", {"/o", "file.xml"}, "file.xml"},
    {"SchemaFile", {"file.xsd"}, "file.xsd"},
    {"MissingFile", {"missing.xml"}, nullptr},
    {"TwoFilesAfterTheSwitch", {"/o", "file.xml", "file.xsd"}, nullptr},
};

INSTANTIATE_TEST_SUITE_P(WindowRoad, WindowRoadOffscreen, testing::ValuesIn(kOffscreenRows),
                         [](const testing::TestParamInfo<OffscreenRow> &info) { return info.param.name; });

struct LibraryRow
{
    const char *name;
    QStringList arguments;
    bool window; // runs the window road offscreen up to the first paint
};

void PrintTo(const LibraryRow &row, std::ostream *os) { *os << row.name; }

class ProgramLibraries : public testing::TestWithParam<LibraryRow> {};

// The dynamic loader names every library it maps (LD_DEBUG=files). The console roads must map
// Qt Core but none of the window layer's libraries; the window road maps them through its module.
TEST_P(ProgramLibraries, OnlyTheWindowRoadLoadsTheWindowLayer)
{
    TestFolder folder;
    folder.write(QStringLiteral("ok.xml"), "<a/>");
    folder.write(QStringLiteral("s.xsd"), "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
    QProcessEnvironment environment = GetParam().window ? OffscreenUntilFirstPaint(folder) : WithoutDisplay();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const WindowRun run = RunWith(environment, GetParam().arguments, folder.path(QString()));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << Std(run.err);
    const std::string loaded = Std(run.err);
    EXPECT_THAT(loaded, HasSubstr("file=libQt6Core.so"));
    for (const char *library : {"libvarerad-window", "libQt6Gui.so", "libQt6Widgets.so", "libQt6WebEngine",
                                "libqscintilla2"}) {
        if (GetParam().window)
            EXPECT_THAT(loaded, HasSubstr(library));
        else
            EXPECT_THAT(loaded, Not(HasSubstr(library)));
    }
}

const LibraryRow kLibraryRows[] = {
    {"Usage", {"/?"}, false},
    {"Validation", {"/v", "ok.xml", "log.txt"}, false},
    {"SchemaDocumentation", {"/d", "s.xsd", "s.html"}, false},
    {"Window", {}, true},
};

INSTANTIATE_TEST_SUITE_P(WindowRoad, ProgramLibraries, testing::ValuesIn(kLibraryRows),
                         [](const testing::TestParamInfo<LibraryRow> &info) { return info.param.name; });

struct ModuleRow
{
    const char *name;
    const char *moduleBytes; // nullptr: no module beside the program
    const char *reason;      // regular expression for the line after "Programm wird nicht ausgeführt: "
};

void PrintTo(const ModuleRow &row, std::ostream *os) { *os << row.name; }

class WindowModuleMissing : public testing::TestWithParam<ModuleRow> {};

// A copy of the program without its window module: the window road ends with one German line
// and exit code 1, while the console roads go on working.
TEST_P(WindowModuleMissing, WindowRoadSaysSoAndConsoleRoadsWork)
{
    TestFolder folder;
    const QString program = folder.path(QStringLiteral("varerad"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VARERAD_EXECUTABLE), program));
    if (GetParam().moduleBytes)
        folder.write(QStringLiteral(VARERAD_WINDOW_MODULE_FILE), GetParam().moduleBytes);
    QProcess process;
    process.setProcessEnvironment(OffscreenUntilFirstPaint(folder));
    process.start(program, {});
    ASSERT_TRUE(process.waitForFinished(60000));
    const std::string err = Std(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_THAT(err, MatchesRegex(std::string("Programm wird nicht ausgeführt: ") + GetParam().reason + "\n"));

    process.start(program, {QStringLiteral("/?")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_THAT(Std(process.readAllStandardOutput()), HasSubstr("usage:\tzerkxml /h oder /?"));
}

const ModuleRow kModuleRows[] = {
    {"Missing", nullptr, "Das Fenstermodul \"" VARERAD_WINDOW_MODULE_FILE "\" fehlt \\(gesucht in .*\\)\\."},
    {"NoLibrary", "not a library", "Das Fenstermodul \".*/" VARERAD_WINDOW_MODULE_FILE "\" kann nicht geladen werden \\(.*\\)\\."},
};

INSTANTIATE_TEST_SUITE_P(WindowRoad, WindowModuleMissing, testing::ValuesIn(kModuleRows),
                         [](const testing::TestParamInfo<ModuleRow> &info) { return info.param.name; });

// An installed program keeps its module in the installation's private library folder beside the
// folder of the executable (../lib/<architecture>/varerad/).
TEST(WindowRoad, FindsTheModuleWhereAnInstalledProgramKeepsIt)
{
    TestFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.path(QStringLiteral("bin"))));
    ASSERT_TRUE(QDir().mkpath(folder.path(QStringLiteral(VARERAD_MODULE_INSTALL_DIR))));
    const QString program = folder.path(QStringLiteral("bin/varerad"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VARERAD_EXECUTABLE), program));
    const QString builtModule = QFileInfo(QStringLiteral(VARERAD_EXECUTABLE)).dir().filePath(
        QStringLiteral(VARERAD_WINDOW_MODULE_FILE));
    ASSERT_TRUE(QFile::copy(builtModule, folder.path(QStringLiteral(VARERAD_MODULE_INSTALL_DIR "/" VARERAD_WINDOW_MODULE_FILE))));
    QProcess process;
    process.setProcessEnvironment(OffscreenUntilFirstPaint(folder));
    process.setWorkingDirectory(folder.path(QString()));
    process.start(program, {});
    ASSERT_TRUE(process.waitForFinished(120000));
    const std::string err = Std(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << err;
    EXPECT_THAT(err, ContainsRegex("(^|\n)first paint after [0-9]+ ms\n"));
}

} // namespace
