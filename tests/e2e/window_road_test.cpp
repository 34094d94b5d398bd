// Starts the built program on its window road: without a display, and under the offscreen
// platform up to the main window's first paint.
#include "testfiles.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::MatchesRegex;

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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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

struct NoDisplayRow
{
    const char *name;
    QStringList arguments;
    const char *display; // nullptr: no DISPLAY at all
    const char *reason;  // regular expression for the text in parentheses
};

void PrintTo(const NoDisplayRow &row, std::ostream *os) { *os << row.name; }

class WindowRoadWithoutDisplay : public testing::TestWithParam<NoDisplayRow> {};

// One line saying why, a failing exit code, and no abort inside Qt's GUI start.
TEST_P(WindowRoadWithoutDisplay, EndsWithOneConsoleLine)
{
    TestFolder folder;
    folder.write(QStringLiteral("file.xml"), "<a/>");
    QProcessEnvironment environment = WithoutDisplay();
    if (GetParam().display)
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(GetParam().display));
    const WindowRun run = RunWith(environment, GetParam().arguments, folder.path(QString()));
    ASSERT_TRUE(run.finished);
    EXPECT_FALSE(run.crashed);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty()) << Std(run.out);
    EXPECT_EQ(run.err.count('\n'), 1) << Std(run.err);
    EXPECT_THAT(Std(run.err), MatchesRegex(std::string("Programm wird nicht ausgeführt: Keine grafische Anzeige gefunden \\(")
                                           + GetParam().reason + "\\)\\.\n"));
}

const NoDisplayRow kNoDisplayRows[] = {
    {"NoArguments", {}, nullptr, "DISPLAY ist nicht gesetzt"},
    {"FileToOpen", {"file.xml"}, nullptr, "DISPLAY ist nicht gesetzt"},
    {"OpenSwitch", {"/o", "file.xml"}, nullptr, "DISPLAY ist nicht gesetzt"},
    {"DisplayWithoutServer", {}, ":4711", "die X-Anzeige \":4711\" ist nicht erreichbar"},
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
};

void PrintTo(const OffscreenRow &row, std::ostream *os) { *os << row.name; }

class WindowRoadOffscreen : public testing::TestWithParam<OffscreenRow> {};

// Greeting, main window and message loop run through and end normally after the first paint.
TEST_P(WindowRoadOffscreen, StartsPaintsAndEnds)
{
    TestFolder folder;
    folder.write(QStringLiteral("file.xml"), "<a/>");
    const WindowRun run = RunWith(OffscreenUntilFirstPaint(folder), GetParam().arguments, folder.path(QString()));
    ASSERT_TRUE(run.finished) << Std(run.err);
    EXPECT_FALSE(run.crashed) << Std(run.err);
    EXPECT_EQ(run.exitCode, 0) << Std(run.err);
    EXPECT_THAT(Std(run.err), ContainsRegex("(^|\n)first paint after [0-9]+ ms\n"));
}

const OffscreenRow kOffscreenRows[] = {
    {"NoArguments", {}},
    {"OpenSwitchWithFile", {"/o", "file.xml"}},
    {"MissingFile", {"missing.xml"}},
};

INSTANTIATE_TEST_SUITE_P(WindowRoad, WindowRoadOffscreen, testing::ValuesIn(kOffscreenRows),
                         [](const testing::TestParamInfo<OffscreenRow> &info) { return info.param.name; });

} // namespace
