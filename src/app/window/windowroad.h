#pragma once

#include <functional>
#include <memory>

#include <QString>

class TForm_Vogel;
class QProcessEnvironment;
class QWidget;

// Settings that only tests and benchmarks give, through the environment; the program itself
// never sets them:
//   VARERAD_TEST_SHORT_WAITS=1             the greeting's two waits (100 ms and 2000 ms) take 0 ms.
//   VARERAD_TEST_EXIT_AFTER_FIRST_PAINT=1  after the main window's first paint, writes the line
//                                          "first paint after N ms" (N counted from the start of
//                                          the process) and a line "opened: PATH" for each
//                                          document opened from a file to standard error, and
//                                          ends the message loop normally, with exit code 0.

// The window start: instance lock, greeting, main window (which opens `fileToOpen` when it names
// an existing file) and message loop. Ends with one console line on standard error and exit
// code 1 when there is no usable display.
int RunWindowRoad(int &argc, char **argv, const QString &fileToOpen);

// Why no window can be shown in this environment, in German, or empty when the display
// accepted a connection. Decided without starting Qt's GUI, which would abort without one.
QString MissingDisplayReason(const QProcessEnvironment &environment);

// Shows a start-up refusal ("Programm wird nicht ausgeführt." and the reason) in the system's
// message box; false, with nothing shown, without a usable display, so that the caller writes
// the refusal to the console.
bool ShowStartRefusal(int &argc, char **argv, const QString &reason);

// What the greeting shows while the main window is built: the system description, the engine
// version and "Bitte warten!".
QString StartupNote();

// The greeting's two pauses, in milliseconds.
struct GreetingWaits
{
    int afterHallo = 100;
    int afterNote = 2000;
};

// The pauses for this environment: the usual ones, or none under VARERAD_TEST_SHORT_WAITS=1.
GreetingWaits GreetingWaitsFor(const QProcessEnvironment &environment);

// Shows the greeting, says "Hallo", pauses, shows the start-up note and pauses again; window
// events go on being handled during the pauses.
void RunGreeting(TForm_Vogel &greeting, const GreetingWaits &waits);

// Builds the main window with `create` and then closes and destroys the greeting, which is
// destroyed as well when `create` throws.
std::unique_ptr<QWidget> CreateMainWindow(std::unique_ptr<TForm_Vogel> greeting,
                                          const std::function<std::unique_ptr<QWidget>()> &create);
