// The start-up figure as the greeting, and the start-up steps around it that need no main window.
#include "app/window/windowroad.h"
#include "decorations/balloon.h"
#include "decorations/formvogel.h"
#include "system/systeminfo.h"
#include "xmlengine/engine.h"
#include "xvfbserver.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <stdexcept>

// Lets XvfbServer::Access be stored in a QTest data column, which needs a declared metatype; the
// display test rows below use it.
Q_DECLARE_METATYPE(XvfbServer::Access)

namespace {

// What the bird says just now: the text of its open balloon, empty when none is open.
QString NoteOf(const TForm_Vogel &greeting)
{
    // The balloon control may have no open balloon, so this can be null; the ternary then gives an
    // empty QString, and callers can compare texts without a null check of their own.
    const TBalloon *balloon = greeting.balloonControl()->shownBalloon();
    return balloon ? balloon->text() : QString();
}

// The greeting plays no sound in the tests.
void Silence(TForm_Vogel &greeting)
{
    // The test player reports NoOutput at once, so no sound device is touched and the greeting
    // never waits for audio.
    greeting.setSoundPlayerForTests([] { return GreetingSound::Outcome::NoOutput; });
}

// Turns "NAME=value" strings into an environment, splitting at the first '=' only: "A=b=c" gives A
// with value "b=c", and "DISPLAY=" gives DISPLAY set but empty, which the data rows need to tell
// an empty variable from an unset one.
QProcessEnvironment EnvironmentOf(const QStringList &assignments)
{
    // Starts empty instead of from the running process, so the machine's own DISPLAY or
    // WAYLAND_DISPLAY cannot leak into a row.
    QProcessEnvironment environment;
    for (const QString &assignment : assignments)
        environment.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
    return environment;
}

} // namespace

// Each private slot is run by QTest as one test; a slot ending in "_data" supplies the rows for
// the slot of the same name without that suffix.
class GreetingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sayTextShowsTheWholeText_data();
    void sayTextShowsTheWholeText();
    void greetingSaysHalloThenTheStartupNote();
    void startupNoteDescribesSystemAndEngine();
    void greetingGoesOnceTheMainWindowIsBuilt();
    void greetingGoesWhenTheMainWindowCannotBeBuilt();
    void shortWaitsOnlyWhenAskedFor_data();
    void shortWaitsOnlyWhenAskedFor();
    void missingDisplayIsFoundBeforeQtStarts_data();
    void missingDisplayIsFoundBeforeQtStarts();
    void displayIsOpenedBeforeQtStarts_data();
    void displayIsOpenedBeforeQtStarts();
    void greetingGivesWayToAModalWindow();
};

void GreetingTest::sayTextShowsTheWholeText_data()
{
    // Each row pairs what SayText is given with what the balloon must show: CR LF line ends come
    // out as LF, and a trailing blank is dropped.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("hallo") << QStringLiteral("Hallo") << QStringLiteral("Hallo");
    QTest::newRow("lines end in CR LF")
        << QStringLiteral("varerad Version 1.4.0.0\r\nSystem: Linux \r\n\r\nBitte warten!")
        << QStringLiteral("varerad Version 1.4.0.0\nSystem: Linux \n\nBitte warten!");
    // "Computer (PC-System): " has 22 characters, so twelve copies make one line of 264 characters
    // that ends in a blank and is far wider than a screen.
    const QString wide = QStringLiteral("Computer (PC-System): ").repeated(12);
    QTest::newRow("wider than the screen, trailing blank") << wide << wide.trimmed();
}

// After each text the balloon must show all of it: growing from "Hallo" to a note of several
// lines must not leave the note cut off, nor push the balloon off the screen.
void GreetingTest::sayTextShowsTheWholeText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    TForm_Vogel greeting;
    Silence(greeting);
    greeting.show();
    // The balloon is sized against the exposed window, so the check waits until the window is
    // really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&greeting));
    // "Hallo" is said first, so the second call has to replace a small balloon with a larger one.
    greeting.SayText(QStringLiteral("Hallo"), true);
    greeting.SayText(text, false);
    QCOMPARE(NoteOf(greeting), shown);
    const TBalloon *balloon = greeting.balloonControl()->shownBalloon();
    QVERIFY(balloon && balloon->isVisible());
    const auto labels = balloon->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->text() == shown) {
            // heightForWidth at the label's actual width is the height that all wrapped lines
            // need; anything less means the lower lines are cut off.
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
            QVERIFY(balloon->rect().contains(label->geometry()));
        }
    }
    // frameGeometry includes the window frame, so the balloon must fit on the primary screen
    // together with its border.
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(balloon->frameGeometry()));
    QCOMPARE(TBalloonControl::CloseAllBalloons(), 1); // the "Hallo" balloon went before
}

// "Hallo" stays up for the whole first pause, and the note follows it. The window is looked at
// whenever events are handled, which is what the user would see.
void GreetingTest::greetingSaysHalloThenTheStartupNote()
{
    TForm_Vogel greeting;
    QStringList soundsWith; // what the bird said when each greeting sound played
    // The fake player records what the bird said at the moment each sound starts, and reports
    // Playing so the greeting goes on as if the sound were heard.
    greeting.setSoundPlayerForTests([&] {
        soundsWith << NoteOf(greeting);
        return GreetingSound::Outcome::Playing;
    });
    QElapsedTimer clock;
    QList<QPair<qint64, QString>> seen;
    QTimer look;
    // The 5 ms timer only fires while RunGreeting lets events run, so each sample is what a
    // repaint at that moment would show.
    look.setInterval(5);
    connect(&look, &QTimer::timeout, this, [&] { seen.append({clock.elapsed(), NoteOf(greeting)}); });
    look.start();
    // The clock starts right before RunGreeting, so the sample times count from the start of the
    // greeting.
    clock.start();
    // The pauses are 100 ms and 20 ms; the checks below use 100 as the end of "Hallo" and 120 as
    // their sum.
    RunGreeting(greeting, {100, 20});
    // The balloon shows LF line ends, so the expected note is converted the same way before it is
    // compared.
    const QString note = StartupNote().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.first().second, QStringLiteral("Hallo"));
    for (const auto &[at, text] : std::as_const(seen)) {
        // Only samples taken before 100 ms must read "Hallo"; later ones may show either text.
        if (at < 100)
            QCOMPARE(text, QStringLiteral("Hallo"));
    }
    // The greeting is still shown after RunGreeting returns; closing it is left to
    // CreateMainWindow.
    QVERIFY(greeting.isVisible());
    QCOMPARE(NoteOf(greeting), note);
    QCOMPARE(soundsWith, QStringList{QStringLiteral("Hallo")}); // the note comes silently
    QVERIFY2(clock.elapsed() >= 120, "both pauses are waited for");
}

void GreetingTest::startupNoteDescribesSystemAndEngine()
{
    const QString note = StartupNote();
    QVERIFY(note.startsWith(SystemInfoText()));
    // The note is the system text followed directly by the engine text, then a blank line and
    // "Bitte warten!", all with CR LF line ends.
    QCOMPARE(note.mid(SystemInfoText().size()), EngineVersionText() + QStringLiteral("\r\n\r\nBitte warten!"));
    QVERIFY(EngineVersionText().contains(u"libxml2"));
}

void GreetingTest::greetingGoesOnceTheMainWindowIsBuilt()
{
    auto greeting = std::make_unique<TForm_Vogel>();
    greeting->show();
    // The QPointer turns null once the widget is deleted, so it shows whether CreateMainWindow
    // destroyed the greeting it was given.
    QPointer<TForm_Vogel> watched = greeting.get();
    bool greetingUpWhileBuilding = false;
    const std::unique_ptr<QWidget> window = CreateMainWindow(std::move(greeting), [&] {
        // Runs inside the window factory, so it records whether the greeting is still shown while
        // the window is being built.
        greetingUpWhileBuilding = watched && watched->isVisible();
        return std::make_unique<QWidget>();
    });
    QVERIFY(window);
    QVERIFY(greetingUpWhileBuilding);
    QVERIFY(!watched);
}

void GreetingTest::greetingGoesWhenTheMainWindowCannotBeBuilt()
{
    auto greeting = std::make_unique<TForm_Vogel>();
    greeting->show();
    QPointer<TForm_Vogel> watched = greeting.get();
    // The factory's exception must leave CreateMainWindow unchanged, and the greeting must still
    // be destroyed on the way out.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, CreateMainWindow(std::move(greeting), []() -> std::unique_ptr<QWidget> {
        throw std::runtime_error("no window");
    }));
    QVERIFY(!watched);
}

void GreetingTest::shortWaitsOnlyWhenAskedFor_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("afterHallo");
    QTest::addColumn<int>("afterNote");
    // Only the value "1" cuts both waits to 0; unset, "0" or empty all keep 100 after "Hallo" and
    // 2000 after the note.
    QTest::newRow("not set") << QStringList{} << 100 << 2000;
    QTest::newRow("set to 1") << QStringList{"VARERAD_TEST_SHORT_WAITS=1"} << 0 << 0;
    QTest::newRow("set to 0") << QStringList{"VARERAD_TEST_SHORT_WAITS=0"} << 100 << 2000;
    QTest::newRow("set empty") << QStringList{"VARERAD_TEST_SHORT_WAITS="} << 100 << 2000;
}

void GreetingTest::shortWaitsOnlyWhenAskedFor()
{
    QFETCH(QStringList, environment);
    QFETCH(int, afterHallo);
    QFETCH(int, afterNote);
    // GreetingWaitsFor reads only the environment it is given, so the rows do not depend on the
    // machine that runs them.
    const GreetingWaits waits = GreetingWaitsFor(EnvironmentOf(environment));
    QCOMPARE(waits.afterHallo, afterHallo);
    QCOMPARE(waits.afterNote, afterNote);
}

void GreetingTest::missingDisplayIsFoundBeforeQtStarts_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("reason"); // empty: a display is there
    const QString unset = QStringLiteral("DISPLAY ist nicht gesetzt");
    // An empty DISPLAY counts as unset.
    QTest::newRow("nothing set") << QStringList{} << unset;
    QTest::newRow("empty DISPLAY") << QStringList{"DISPLAY="} << unset;
    // Offscreen, a platform list that starts with wayland, and a Wayland session need no X
    // display, so no reason is expected.
    QTest::newRow("offscreen platform") << QStringList{"QT_QPA_PLATFORM=offscreen"} << QString();
    QTest::newRow("platform list led by wayland") << QStringList{"QT_QPA_PLATFORM=wayland;xcb"} << QString();
    QTest::newRow("xcb platform without DISPLAY") << QStringList{"QT_QPA_PLATFORM=xcb"} << unset;
    QTest::newRow("wayland session") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QString();
    // Display 4711 is expected to have no X server here; the reason quotes the DISPLAY value as
    // given, including any host or screen part.
    QTest::newRow("local display without server")
        << QStringList{"DISPLAY=:4711"} << QStringLiteral("die X-Anzeige \":4711\" ist nicht erreichbar");
    QTest::newRow("screen of a display without server")
        << QStringList{"DISPLAY=unix:4711.1"} << QStringLiteral("die X-Anzeige \"unix:4711.1\" ist nicht erreichbar");
    QTest::newRow("xcb platform, display without server")
        << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:4711"} << QStringLiteral("die X-Anzeige \":4711\" ist nicht erreichbar");
    QTest::newRow("display over the network without server")
        << QStringList{"DISPLAY=localhost:4711.0"} << QStringLiteral("die X-Anzeige \"localhost:4711.0\" ist nicht erreichbar");
}

void GreetingTest::missingDisplayIsFoundBeforeQtStarts()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, reason);
    QCOMPARE(MissingDisplayReason(EnvironmentOf(environment)), reason);
}

void GreetingTest::displayIsOpenedBeforeQtStarts_data()
{
    QTest::addColumn<XvfbServer::Access>("access");
    QTest::addColumn<QString>("reason"); // %1 stands for the display
    QTest::newRow("server that accepts") << XvfbServer::Access::Open << QString();
    QTest::newRow("server without authority")
        << XvfbServer::Access::Refusing << QStringLiteral("die X-Anzeige \"%1\" verweigert die Verbindung");
}

// A display whose server is there but turns the program away made Qt abort with its own text.
void GreetingTest::displayIsOpenedBeforeQtStarts()
{
    QFETCH(XvfbServer::Access, access);
    QFETCH(QString, reason);
    // display() is empty when the server did not start, and failure() then gives the reason for
    // the failed check.
    const XvfbServer server(access);
    QVERIFY2(!server.display().isEmpty(), qPrintable(server.failure()));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    // XAUTHORITY points to an empty authority file in the process environment only during the
    // check, so the program offers no cookie: the accepting server lets it in and the refusing one
    // turns it away.
    qputenv("XAUTHORITY", QFile::encodeName(server.emptyAuthorityFile()));
    const QString found = MissingDisplayReason(environment);
    qunsetenv("XAUTHORITY");
    // %1 in the expected reason is filled with the display the server actually got.
    QCOMPARE(found, reason.isEmpty() ? QString() : reason.arg(server.display()));
}

// A message raised while the main window is built must not open under the greeting, which
// stays on top: the user would see "Bitte warten!" for good and a program that seems hung.
void GreetingTest::greetingGivesWayToAModalWindow()
{
    TForm_Vogel greeting;
    greeting.show();
    QVERIFY(QTest::qWaitForWindowExposed(&greeting));
    greeting.SayText(StartupNote(), false);
    // A child widget, a second top-level window and a modal dialog that is only polished must all
    // leave the greeting shown; only a modal window that really shows may hide it.
    QWidget child(&greeting);
    child.show();
    QWidget other;
    other.show();
    QDialog prepared; // a modal window made ready but not shown yet
    prepared.setModal(true);
    prepared.ensurePolished();
    QVERIFY2(greeting.isVisible(), "only a modal window that shows makes the greeting give way");
    QDialog message;
    // Starts true, so the test also fails if the timer never runs.
    bool greetingShownWithMessage = true;
    // A zero timer fires once exec's event loop is running, so it sees the greeting while the
    // message is up, and reject then ends exec.
    QTimer::singleShot(0, &message, [&] {
        greetingShownWithMessage = greeting.isVisible();
        message.reject();
    });
    QVERIFY(greeting.balloonControl()->shownBalloon());
    message.exec();
    QVERIFY(!greetingShownWithMessage);
    QVERIFY2(!greeting.balloonControl()->shownBalloon(), "the balloon goes with the bird");
}

// QTEST_MAIN creates the application and runs every test slot; the moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(GreetingTest)
#include "greeting_test.moc"
