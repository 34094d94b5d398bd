/*
 * Qt Test suite for the dialog helpers: window utilities (fading, waiting, key flushing,
 * file-dialog filters, drag handles, placing windows), the message window's text layout, buttons
 * and answers, and the scrolling text with its information window. Most checks come as pairs,
 * where a _data slot fills named columns and rows and the slot of the same name fetches each row
 * and compares one helper's result. Modal dialogs are driven from handlers passed to
 * WhenModalShows, which read the dialog and close it so the blocking Show… call returns. Test
 * hooks can replace the message and scrolling-text windows entirely. cleanup clears these hooks
 * and the main window after each test and fails the test if a modal window stayed open.
 */
#include "dialogs/informationwindow.h"
#include "dialogs/lookwidgets.h"
#include "dialogs/messages.h"
#include "dialogs/messagewindow.h"
#include "dialogs/scrollingtext.h"
#include "modalanswer.h"
#include "system/programinfo.h"
#include "system/windowutils.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The offscreen platform reports every window feature it lacks (opacity, raising, grabs).
QtMessageHandler PreviousMessageHandler = nullptr;

// Swallows only warnings whose text starts with the platform's "does not support" phrase; every
// other message, of any type, goes on to the handler that was installed before, so real warnings
// still show in the test log.
void DropPlatformLimitNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(u"This plugin does not support"))
        return;
    PreviousMessageHandler(type, context, message);
}

// Scans all top-level widgets, hidden ones included, so a true result means a dialog of that type
// still exists, not merely that one is visible. Dialog must be a QObject type with Q_OBJECT for
// qobject_cast to match it.
template <typename Dialog>
bool AnyTopLevel()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<Dialog *>(widget))
            return true;
    return false;
}

// Builds a move with no button held and sends it synchronously, so hover handling has finished
// before the caller checks its effect. The global position is mapped from the widget, as a real
// pointer event would carry it.
void SendMouseMove(QWidget *widget, QPoint position)
{
    QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Picks the first entry of the window's context menu the way a user does: open the menu
// over a control, select the entry, press Enter.
void ChooseContextMenuEntry(QWidget *dialog, QWidget *over)
{
    // The request is sent straight to the control; the menu is then found among the dialog's
    // children by its object name, and QTRY_VERIFY waits because the popup may become visible only
    // after further event processing. A failed QVERIFY here returns from this helper only, so the
    // calling test goes on after the failure is recorded.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), over->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(over, &request);
    auto *menu = dialog->findChild<QMenu *>(QStringLiteral("PopupMenu"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    // The first entry is expected to be the closing entry with this exact label; selecting it and
    // pressing Return triggers it as a keyboard user would.
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("ESC - Schließen"));
    menu->setActiveAction(menu->actions().first());
    QTest::keyClick(menu, Qt::Key_Return);
}

// Each way a test can close a message window: one of four buttons, three keys, or the context
// menu.
enum class Closer { Yes, No, Close, Cancel, Enter, Return, Escape, Menu };

// Buttons are looked up by object name, so a button that is hidden or absent for the window's kind
// yields no usable target; callers pick only closers that fit the kind.
void CloseMessageWindow(TForm_Message *form, Closer closer)
{
    const auto button = [form](const char *name) {
        return form->findChild<QPushButton *>(QLatin1String(name));
    };
    switch (closer) {
    case Closer::Yes: QTest::mouseClick(button("btn_yes"), Qt::LeftButton); break;
    case Closer::No: QTest::mouseClick(button("btn_no"), Qt::LeftButton); break;
    case Closer::Close: QTest::mouseClick(button("btn_ok"), Qt::LeftButton); break;
    case Closer::Cancel: QTest::mouseClick(button("btn_cancel"), Qt::LeftButton); break;
    // Keys go to the native window, as the window system delivers them.
    case Closer::Enter: QTest::keyClick(form->windowHandle(), Qt::Key_Enter); break;
    case Closer::Return: QTest::keyClick(form->windowHandle(), Qt::Key_Return); break;
    case Closer::Escape: QTest::keyClick(form->windowHandle(), Qt::Key_Escape); break;
    case Closer::Menu:
        // The context menu is opened over the message label, the control that fills the window's
        // text area.
        ChooseContextMenuEntry(form, form->findChild<QLabel *>(QStringLiteral("StaticText1")));
        break;
    }
}

// A scrolling text that records the links it is asked to open instead of starting a browser.
class RecordingScrollingText : public TScrollingText
{
public:
    // Link texts in the order OpenLink received them; tests compare the whole list, so a click
    // that opens nothing leaves it empty.
    QStringList opened;
    bool OpenLink(const QString &text) override
    {
        opened.append(text);
        return true;
    }
};

// Records the key events that reach it and any other event posted to it.
class KeyRecorder : public QWidget
{
public:
    // Counts KeyPress and KeyRelease events that reached the widget; tests expect 0 after a flush.
    int keys = 0;
    // Counts only QEvent::User events, which stand for non-key traffic that a flush must leave
    // alone.
    int others = 0;

protected:
    // Counts before handing the event to QWidget::event, so normal handling of every event
    // continues unchanged.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            ++keys;
        else if (event->type() == QEvent::User)
            ++others;
        return QWidget::event(event);
    }
};

// Restores the shared test state on destruction: both test hooks are cleared and no main window is
// registered, so one test's replacements never leak into the next.
struct HookReset
{
    ~HookReset()
    {
        SetMessageWindowHookForTests({});
        SetScrollingTextHookForTests({});
        SetApplicationMainWindow(nullptr);
    }
};

} // namespace

// Registering the two enums as metatypes lets them serve as QTest data columns and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Closer)
Q_DECLARE_METATYPE(QuestionAnswer)

class DialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any test; the slots below run in declaration order, each *_data slot
    // supplying the rows for the slot of the same name.
    void initTestCase();
    // Runs after every test function, whether it passed or failed.
    void cleanup();

    // Window utilities
    void fadeOutAlphaSteps_data();
    void fadeOutAlphaSteps();
    void fadeOutWindowStopsAtTheLastStep();
    void effectiveWaitMilliseconds_data();
    void effectiveWaitMilliseconds();
    void waitProcessingMessages();
    void flushKeyboardMessagesDropsPendingKeysOnly();
    void fileDialogNameFilters_data();
    void fileDialogNameFilters();
    void showFileDialog_data();
    void showFileDialog();
    void dragHandle_data();
    void dragHandle();
    void dragEndsWhenTheButtonIsNoLongerHeld();
    void topLeftInside_data();
    void topLeftInside();

    // Message window
    void messageWindowLines_data();
    void messageWindowLines();
    void messageWindowSize();
    void wrapMessageLine_data();
    void wrapMessageLine();
    void longMessagesFitTheScreen_data();
    void longMessagesFitTheScreen();
    void messageWindowArea();
    void messageWindowOfALongLineStaysOnTheScreen();
    void messageWindowOfAMainWindowAtTheScreensEdgeStaysOnIt();
    void layOutMessageButtons_data();
    void layOutMessageButtons();
    void messageWindowAppliesLayoutAndCaption_data();
    void messageWindowAppliesLayoutAndCaption();
    void messageWindowAnswers_data();
    void messageWindowAnswers();
    void glassButtonShine();
    void messageFunctionsPassKindCaptionAndFlushKeys();
    void questionWithCancelLaysOutThreeButtons();
    void questionWithCancelAnswers_data();
    void questionWithCancelAnswers();

    // Scrolling text and information window
    void lookOfScrollLine_data();
    void lookOfScrollLine();
    void isScrollLink_data();
    void isScrollLink();
    void scrollFrameLines_data();
    void scrollFrameLines();
    void scrollingTextLoopsBackToTheBottom();
    void scrollingTextLinks_data();
    void scrollingTextLinks();
    void scrollingTextInterval_data();
    void scrollingTextInterval();
    void informationWindowSize_data();
    void informationWindowSize();
    void blankTextShowsNoWindow_data();
    void blankTextShowsNoWindow();
    void scrollingTextHookReceivesText();
    void informationWindowShowsAndCloses_data();
    void informationWindowShowsAndCloses();
    void informationWindowFollowsMainWindow();
};

void DialogsTest::initTestCase()
{
    // The previous handler is kept so DropPlatformLimitNotes can forward every message it does not
    // drop.
    PreviousMessageHandler = qInstallMessageHandler(DropPlatformLimitNotes);
}

void DialogsTest::cleanup()
{
    // Declared first so the hooks are reset when cleanup returns, even when the QVERIFY2 below
    // fails and returns early.
    HookReset reset;
    // std::exchange reads the flag and clears it in one step (ModalLeftOpen must return a
    // reference for this), so a modal left open fails only the test that left it.
    QVERIFY2(!std::exchange(ModalLeftOpen(), false), "a modal window stayed open after it was answered");
}

// ---------------------------------------------------------------- window utilities

void DialogsTest::fadeOutAlphaSteps_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("startAlpha");
    QTest::addColumn<QList<int>>("expected");

    // The rows expect values falling by step − 1, starting at start − (step − 1): step 5 from 255
    // gives 251, 247, …, 3 (63 values), and step 2 from 5 gives 4, 3, 2, 1. Step 1 yields only the
    // start; a start below the step, or a step of 0, yields nothing.
    QList<int> programFade;
    // Builds 251 down to 3 in steps of 4; the next value, −1, is not included.
    for (int alpha = 251; alpha >= 3; alpha -= 4)
        programFade.append(alpha);
    QTest::newRow("step 5 from 255") << 5 << 255 << programFade;
    QTest::newRow("step 2 counts every value after the first") << 2 << 5 << QList<int>{4, 3, 2, 1};
    QTest::newRow("step 1 sets only the start") << 1 << 10 << QList<int>{10};
    QTest::newRow("start below the step") << 5 << 3 << QList<int>{};
    QTest::newRow("step 0 sets nothing") << 0 << 255 << QList<int>{};
}

void DialogsTest::fadeOutAlphaSteps()
{
    QFETCH(int, step);
    QFETCH(int, startAlpha);
    QFETCH(QList<int>, expected);
    QCOMPARE(FadeOutAlphaSteps(step, startAlpha), expected);
}

// A shown window ends at the last alpha of the step-5 sequence, 3, and is left visible; a window
// never shown keeps full opacity.
void DialogsTest::fadeOutWindowStopsAtTheLastStep()
{
    QWidget shown;
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    FadeOutWindow(&shown, 5, 255);
    // windowOpacity is a real number from 0 to 1; scaling by 255 and rounding recovers the alpha
    // step the fade stopped at.
    QCOMPARE(qRound(shown.windowOpacity() * 255), 3);
    QVERIFY(shown.isVisible());

    QWidget hidden;
    FadeOutWindow(&hidden, 5, 255);
    QCOMPARE(hidden.windowOpacity(), 1.0);
}

// The rows expect the request modulo one hour (3,600,000 ms): 3,600,000 gives 0, 3,600,250 gives
// 250, and 7,265,000 − 2 × 3,600,000 gives 65,000. Anything below an hour is kept.
void DialogsTest::effectiveWaitMilliseconds_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("expected");
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("below a second") << 100 << 100;
    QTest::newRow("seconds") << 2000 << 2000;
    QTest::newRow("minute and a half") << 90'500 << 90'500;
    QTest::newRow("one hour") << 3'600'000 << 0;
    QTest::newRow("hour and a quarter second") << 3'600'250 << 250;
    QTest::newRow("two hours one minute five seconds") << 7'265'000 << 65'000;
}

void DialogsTest::effectiveWaitMilliseconds()
{
    QFETCH(int, requested);
    QFETCH(int, expected);
    QCOMPARE(EffectiveWaitMilliseconds(requested), expected);
}

void DialogsTest::waitProcessingMessages()
{
    KeyRecorder recorder;
    // The posted User event must not be delivered by a zero wait, but must be delivered by a 30 ms
    // wait, which itself must last at least 30 ms.
    QCoreApplication::postEvent(&recorder, new QEvent(QEvent::User));
    WaitProcessingMessages(0);
    QCOMPARE(recorder.others, 0);

    QElapsedTimer clock;
    clock.start();
    WaitProcessingMessages(30);
    QVERIFY(clock.elapsed() >= 30);
    QCOMPARE(recorder.others, 1);
}

void DialogsTest::flushKeyboardMessagesDropsPendingKeysOnly()
{
    // Keys only reach a widget that has focus, so the window is shown, made active and focused
    // before anything is posted.
    KeyRecorder window;
    window.setFocusPolicy(Qt::StrongFocus);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.setFocus();

    // Keys on their way to the native window and to the widget, and one event of another kind.
    QCoreApplication::postEvent(window.windowHandle(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(&window, new QEvent(QEvent::User));

    // Three key events are pending, one on the native window and two on the widget, and all three
    // count as flushed; the User event is still delivered afterwards. A second flush then finds
    // nothing.
    QCOMPARE(FlushKeyboardMessages(), 3);
    QCOMPARE(window.keys, 0);
    QCOMPARE(window.others, 1);
    QCOMPARE(FlushKeyboardMessages(), 0);

    // Once the flush is over, keys arrive again.
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    // processEvents delivers the new key, proving the flush left no filter behind that would keep
    // eating keys.
    QCoreApplication::processEvents();
    QCOMPARE(window.keys, 1);
}

// Each "description|patterns" pair becomes "description (patterns)", with semicolons between
// patterns turned into blanks. A trailing separator adds no entry, and an empty filter gives an
// empty list.
void DialogsTest::fileDialogNameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one pair") << u"XML-Dateien|*.xml"_s << QStringList{u"XML-Dateien (*.xml)"_s};
    QTest::newRow("two pairs") << u"HTML-Dateien|*.html|HTM-Dateien|*.htm"_s
                               << QStringList{u"HTML-Dateien (*.html)"_s, u"HTM-Dateien (*.htm)"_s};
    QTest::newRow("patterns separated by semicolons") << u"HTML-Dateien|*.html;*htm"_s
                                                      << QStringList{u"HTML-Dateien (*.html *htm)"_s};
    QTest::newRow("trailing separator") << u"XSD-Dateien|*.xsd|"_s
                                        << QStringList{u"XSD-Dateien (*.xsd)"_s};
    QTest::newRow("empty") << QString() << QStringList{};
}

void DialogsTest::fileDialogNameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(FileDialogNameFilters(filter), expected);
}

void DialogsTest::showFileDialog_data()
{
    QTest::addColumn<bool>("openMode");
    // An empty typed name makes the handler reject the dialog, as a user cancelling would.
    QTest::addColumn<QString>("typed");  // empty: the user cancels
    QTest::addColumn<bool>("expectedResult");
    QTest::addColumn<QString>("expectedName"); // relative to the start folder

    QTest::newRow("save adds the default extension") << false << u"bericht"_s << true << u"bericht.xml"_s;
    QTest::newRow("save keeps a given extension") << false << u"bericht.xsd"_s << true << u"bericht.xsd"_s;
    QTest::newRow("open accepts a file that does not exist") << true << u"neu.xml"_s << true << u"neu.xml"_s;
    QTest::newRow("cancel leaves the name") << false << QString() << false << QString();
}

void DialogsTest::showFileDialog()
{
    QFETCH(bool, openMode);
    QFETCH(QString, typed);
    QFETCH(bool, expectedResult);
    QFETCH(QString, expectedName);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString title;
    QStringList nameFilters;
    // The handler records what the dialog was set up with, then either rejects it or selects the
    // typed name and accepts, so ShowFileDialog returns without a user.
    WhenModalShows<QFileDialog>([&](QFileDialog *dialog) {
        title = dialog->windowTitle();
        nameFilters = dialog->nameFilters();
        if (typed.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(typed);
        // QFileDialog declares accept protected, so the call goes through the public QDialog slot;
        // being virtual, it still runs QFileDialog's own accept handling.
        static_cast<QDialog *>(dialog)->accept(); // the user presses the default button
    });
    // The preset name shows that a cancelled dialog leaves the caller's name untouched.
    QString fileName = u"vorher.xml"_s;
    const bool result = ShowFileDialog(nullptr, u".xml"_s, u"XML-Dateien|*.xml"_s, folder.path(),
                                       u"XML-Datei speichern"_s, fileName, openMode);
    QCOMPARE(result, expectedResult);
    QCOMPARE(title, u"XML-Datei speichern"_s);
    QCOMPARE(nameFilters, QStringList{u"XML-Dateien (*.xml)"_s});
    // Accepted names come back as full paths inside the start folder: "bericht" gains the default
    // ".xml", "bericht.xsd" keeps its own extension, and open mode accepts a name that does not
    // exist yet.
    QCOMPARE(fileName, expectedResult ? QDir(folder.path()).filePath(expectedName) : u"vorher.xml"_s);
}

void DialogsTest::dragHandle_data()
{
    // The rows cover: drag only with a button the handle was installed for, both buttons when both
    // were given, and never for a maximised window.
    QTest::addColumn<Qt::WindowState>("state");
    QTest::addColumn<int>("dragButtons");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("moves");
    const int left = Qt::LeftButton, both = Qt::LeftButton | Qt::RightButton;
    QTest::newRow("normal window, left button") << Qt::WindowNoState << left << Qt::LeftButton << true;
    QTest::newRow("other button") << Qt::WindowNoState << left << Qt::RightButton << false;
    QTest::newRow("right button where both drag") << Qt::WindowNoState << both << Qt::RightButton << true;
    QTest::newRow("maximised window") << Qt::WindowMaximized << left << Qt::LeftButton << false;
}

void DialogsTest::dragHandle()
{
    QFETCH(Qt::WindowState, state);
    QFETCH(int, dragButtons);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, moves);

    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto *handle = new QWidget(&window);
    handle->setGeometry(0, 160, 300, 40);
    // The int column is turned back into the button flags the handle accepts.
    InstallWindowDragHandle(handle, Qt::MouseButtons(dragButtons));
    window.setWindowState(state);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();

    // Press at (10, 10), move to (30, 25): a dragging window must move by the same (20, 15) and
    // show the size-all override cursor while it does.
    QTest::mousePress(handle, button, {}, QPoint(10, 10));
    QTest::mouseMove(handle, QPoint(30, 25));
    if (moves)
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
    QTest::mouseRelease(handle, button, {}, QPoint(30, 25));
    QCOMPARE(window.pos(), moves ? start + QPoint(20, 15) : start);
    // After the release no override cursor may remain, whether or not the window moved.
    QVERIFY(!QGuiApplication::overrideCursor());

    // After the release the window no longer follows the pointer.
    QTest::mouseMove(handle, QPoint(80, 5));
    QCOMPARE(window.pos(), moves ? start + QPoint(20, 15) : start);
}

// A release that never reaches the handle (another window took the pointer meanwhile) must not
// leave the window following the pointer with no button held.
void DialogsTest::dragEndsWhenTheButtonIsNoLongerHeld()
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto *handle = new QWidget(&window);
    handle->setGeometry(0, 160, 300, 40);
    InstallWindowDragHandle(handle, Qt::LeftButton | Qt::RightButton);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();

    QTest::mousePress(handle, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseMove(handle, QPoint(30, 25));
    QCOMPARE(window.pos(), start + QPoint(20, 15));
    // A click of the other button while the right one is held does not end the drag.
    const QPointF here(30, 25);
    // A left-button release arrives while the right button is still held (buttons is RightButton);
    // the drag must go on, so the override cursor is still set.
    QMouseEvent leftUp(QEvent::MouseButtonRelease, here, handle->mapToGlobal(here), Qt::LeftButton,
                       Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &leftUp);
    QVERIFY(QGuiApplication::overrideCursor());
    // The left button alone is not the one the drag was started with.
    const QPointF further(60, 40);
    // This move reports only the left button held, so the right button that started the drag is
    // up; the window must stay put and the drag ends, clearing the cursor.
    QMouseEvent withoutDragButton(QEvent::MouseMove, further, handle->mapToGlobal(further), Qt::NoButton,
                                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &withoutDragButton);
    QCOMPARE(window.pos(), start + QPoint(20, 15));
    QVERIFY(!QGuiApplication::overrideCursor());
    // Releases the right button so QTest's own record of pressed buttons is left clean for later
    // tests.
    QTest::mouseRelease(handle, Qt::RightButton, {}, QPoint(60, 40));
}

// A window moved into an area as far as needed: unchanged inside, pushed in at each edge, the
// area's corner for a window larger than the area.
void DialogsTest::topLeftInside_data()
{
    // The area is 1000 × 800 at the origin; for example the window at (900, 700), 300 × 200, is
    // pushed to (700, 600), which is 1000 − 300 and 800 − 200.
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("inside") << QRect(100, 100, 300, 200) << QPoint(100, 100);
    QTest::newRow("beyond the left and top") << QRect(-50, -20, 300, 200) << QPoint(0, 0);
    QTest::newRow("beyond the right and bottom") << QRect(900, 700, 300, 200) << QPoint(700, 600);
    QTest::newRow("wider than the area") << QRect(-400, 100, 1800, 200) << QPoint(0, 100);
}

void DialogsTest::topLeftInside()
{
    QFETCH(QRect, window);
    QFETCH(QPoint, expected);
    QCOMPARE(TopLeftInside(window, QRect(0, 0, 1000, 800)), expected);
}

// ---------------------------------------------------------------- message window

void DialogsTest::messageWindowLines_data()
{
    // Each expected list starts with an empty line. Blank lines before and after the text are
    // dropped, each line is trimmed ("  Fehler\t" becomes "Fehler"), blank lines inside are kept,
    // and CR, LF and CR LF each end a line.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one line") << u"Fehler"_s << QStringList{QString(), u"Fehler"_s};
    QTest::newRow("blank lines around are dropped")
        << u"\r\n \r\n  Fehler\t\r\n\r\n"_s << QStringList{QString(), u"Fehler"_s};
    QTest::newRow("blank lines inside stay")
        << u"Erste\r\n\r\nZweite"_s << QStringList{QString(), u"Erste"_s, QString(), u"Zweite"_s};
    QTest::newRow("CR, LF and CR LF break lines")
        << u"A\nB\rC\r\nD"_s << QStringList{QString(), u"A"_s, u"B"_s, u"C"_s, u"D"_s};
}

void DialogsTest::messageWindowLines()
{
    QFETCH(QString, message);
    QFETCH(QStringList, expected);
    QCOMPARE(MessageWindowLines(message), expected);
}

void DialogsTest::messageWindowSize()
{
    const QFontMetrics metrics = MessageMeasureMetrics();
    // Measured from a text with both an accent and a descender, so the height covers the full line
    // box.
    const int lineHeight = metrics.size(Qt::TextSingleLine, u"Ö,y"_s).height();
    QVERIFY(lineHeight > 0);

    // "Fehler" becomes two lines (the leading empty one and the text), so the height is 2 ×
    // lineHeight + 60; the short text leaves the width at its floor of 290.
    QCOMPARE(MessageWindowSize(MessageWindowLines(u"Fehler"_s), metrics),
             QSize(290, 2 * lineHeight + 60));

    // Makes sure the wide line really exceeds the 290 floor, so the width then must follow the
    // text: its advance plus 80. The trailing blank line is dropped, leaving four lines.
    const QString wide(120, u'W');
    QVERIFY(metrics.horizontalAdvance(wide) + 80 > 290);
    QCOMPARE(MessageWindowSize(MessageWindowLines(u"kurz\r\n\r\n"_s + wide), metrics),
             QSize(metrics.horizontalAdvance(wide) + 80, 4 * lineHeight + 60));
}

void DialogsTest::wrapMessageLine_data()
{
    QTest::addColumn<QString>("line");
    // The break width is the advance of this text in the shown font, so rows stay valid whatever
    // font size is in use.
    QTest::addColumn<QString>("widthOf");   // the line is broken to this text's width
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("fits whole") << u"Die Datei fehlt."_s << u"Die Datei fehlt. Die Datei fehlt."_s
                                << QStringList{u"Die Datei fehlt."_s};
    QTest::newRow("broken at blanks") << u"eins zwei drei eins zwei drei"_s << u"eins zwei drei"_s
                                      << QStringList{u"eins zwei drei"_s, u"eins zwei drei"_s};
    // Breaking at "eins zwei drei" would leave "vier" alone on the last line, so "drei" moves down
    // to join it.
    QTest::newRow("the word before joins a lone last word")
        << u"eins zwei drei vier"_s << u"eins zwei drei"_s << QStringList{u"eins zwei"_s, u"drei vier"_s};
    // A 50-character word at the width of 20 characters is cut into pieces of 20, 20 and 10.
    QTest::newRow("a word wider than the line is cut")
        << QString(50, u'x') << QString(20, u'x') << QStringList{QString(20, u'x'), QString(20, u'x'), QString(10, u'x')};
    QTest::newRow("a cut word's rest is no lone word")
        << u"ab "_s + QString(30, u'x') << QString(20, u'x')
        << QStringList{u"ab"_s, QString(20, u'x'), QString(10, u'x')};
    // An empty width text gives width 0, so each character gets its own line; a two-unit emoji
    // still counts as one character, and repeated emoji are never split inside a surrogate pair.
    QTest::newRow("narrower than one character") << u"ab"_s << QString() << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("narrower than a character of two units")
        << u"😀😀"_s << QString() << QStringList{u"😀"_s, u"😀"_s};
    QTest::newRow("a surrogate pair stays whole")
        << u"😀"_s.repeated(9) << u"😀"_s.repeated(4)
        << QStringList{u"😀"_s.repeated(4), u"😀"_s.repeated(4), u"😀"_s};
}

void DialogsTest::wrapMessageLine()
{
    QFETCH(QString, line);
    QFETCH(QString, widthOf);
    QFETCH(QStringList, expected);
    // Uses the font the message label draws with, so the widths checked are the widths actually
    // shown.
    const QFontMetrics metrics(MessageShownFont());
    QCOMPARE(WrapMessageLine(line, metrics, metrics.horizontalAdvance(widthOf)), expected);
}

namespace {

// A report of the XML check on a document written on one line: the whole line, then the reason.
QString OneLineDocumentReport(bool withBlanks)
{
    // Appends numbered elements until the line reaches 5000 characters, so it ends slightly
    // longer; the item text either has blanks to break at or none at all.
    QString line;
    for (int item = 0; line.size() < 5000; ++item)
        line += withBlanks ? u"<posten nummer=\"%1\" menge=\"3\">Schraube M%1</posten>"_s.arg(item)
                           : u"<posten>Schraube%1</posten>"_s.arg(item);
    return u"XML - ParserFehler:\r\n"_s + line + u" Opening and ending tag mismatch: liste line 1 and list\r\nZeile:1, Position:5012"_s;
}

} // namespace

void DialogsTest::longMessagesFitTheScreen_data()
{
    QTest::addColumn<QString>("message");
    // True where the message cannot fit even after wrapping, so the layout must end with an
    // ellipsis line instead of keeping all the text.
    QTest::addColumn<bool>("cut");
    QTest::newRow("5000 characters on one line, with blanks") << OneLineDocumentReport(true) << false;
    QTest::newRow("5000 characters on one line, no blank") << OneLineDocumentReport(false) << false;
    QStringList many;
    for (int line = 1; line <= 300; ++line)
        many << u"Zeile %1 der Meldung"_s.arg(line);
    QTest::newRow("more lines than the screen holds") << many.join(u"\r\n"_s) << true;
    // The repeated phrase makes a single line of about 90,000 characters, far more than the screen
    // can hold once wrapped.
    QTest::newRow("one line longer than the screen holds")
        << u"Fehler: "_s + u"kein gültiger Wert "_s.repeated(5000) << true;
}

void DialogsTest::longMessagesFitTheScreen()
{
    QFETCH(QString, message);
    QFETCH(bool, cut);
    const QRect screen(0, 0, 1600, 1000);
    const QFontMetrics shown(MessageShownFont());
    const MessageTextLayout layout = LayOutMessageText(message, MessageMeasureMetrics(), shown, screen);
    const QRect area = MessageWindowArea(screen);
    // The usable area must be smaller than the screen, and the window must fit inside it in both
    // directions; the failure message prints the size that was computed.
    QVERIFY(area.width() < screen.width() && area.height() < screen.height());
    QVERIFY2(layout.windowSize.width() <= area.width() && layout.windowSize.height() <= area.height(),
             qPrintable(u"%1 x %2"_s.arg(layout.windowSize.width()).arg(layout.windowSize.height())));
    // The height must be what MessageWindowSize gives for the returned lines, so wrapping and
    // window sizing agree.
    QCOMPARE(layout.windowSize.height(),
             MessageWindowSize(layout.lines, MessageMeasureMetrics()).height());
    // Each line, in the shown font, must fit in the window width less the frame on both sides.
    for (const QString &line : layout.lines)
        QVERIFY2(shown.horizontalAdvance(line) <= layout.windowSize.width() - 2 * BorderlessDialog::FrameWidth,
                 qPrintable(line));
    QCOMPARE(layout.lines.first(), QString());
    if (cut) {
        QCOMPARE(layout.lines.last(), u"…"_s);
        return;
    }
    // Nothing is lost but the blanks where lines were broken.
    QString shownText = layout.lines.join(QString());
    QString given = MessageWindowLines(message).join(QString());
    QCOMPARE(shownText.remove(u' '), given.remove(u' '));
    QVERIFY(layout.lines.size() > 4);
}

// As many lines as the screen holds are shown whole; the window keeps a gap to the screen's
// edges but never gets narrower than the narrowest message window.
void DialogsTest::messageWindowArea()
{
    const QRect screen(0, 0, 1600, 1000);
    // A 20-pixel gap on every side: 1600 × 1000 gives (20, 20, 1560, 960). A 250-wide screen still
    // gets the 290 minimum width.
    QCOMPARE(MessageWindowArea(screen), QRect(20, 20, 1560, 960));
    QCOMPARE(MessageWindowArea(QRect(0, 0, 250, 400)).width(), 290);

    const QFontMetrics measured = MessageMeasureMetrics();
    QStringList lines{u"Zeile"_s};
    // Adds lines until the window would be taller than the area, then removes the last one,
    // leaving the greatest count that fits; the layout must then keep every line, with no cut.
    while (MessageWindowSize(MessageWindowLines(lines.join(u'\n')), measured).height()
           <= MessageWindowArea(screen).height())
        lines << u"Zeile"_s;
    lines.removeLast();
    const MessageTextLayout layout = LayOutMessageText(lines.join(u'\n'), measured, QFontMetrics(MessageShownFont()), screen);
    QCOMPARE(layout.lines, MessageWindowLines(lines.join(u'\n')));
}

// Under a one-line document's report the window stays inside the screen's work area.
void DialogsTest::messageWindowOfALongLineStaysOnTheScreen()
{
    TForm_Message form;
    // SetMessage takes the text, the kind and the caption; an empty caption is given here.
    form.SetMessage(OneLineDocumentReport(true), 4, QString());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect available = form.screen()->availableGeometry();
    // The frame, title bar included, must lie inside the available geometry; the message prints
    // the widget's position and size for diagnosis.
    QVERIFY2(available.contains(form.frameGeometry()),
             qPrintable(u"%1,%2 %3x%4"_s.arg(form.x()).arg(form.y()).arg(form.width()).arg(form.height())));
    // More than four line breaks in the label show the long line was wrapped, not shown as one
    // line.
    QVERIFY(form.findChild<QLabel *>(u"StaticText1"_s)->text().count(u'\n') > 4);
    form.hide();
}

// Centred on a main window that hangs over the screen's corner, the message window would hang
// over it too; it is moved back inside.
void DialogsTest::messageWindowOfAMainWindowAtTheScreensEdgeStaysOnIt()
{
    QWidget mainWindow;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The main window's top-left sits 240 × 200 before the available area's bottom-right corner
    // while it is 300 × 250 large, so it hangs over both the right and bottom edges.
    mainWindow.setGeometry(QRect(available.bottomRight() - QPoint(240, 200), QSize(300, 250)));
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    // Registering the main window makes the message window centre on it, which here would push it
    // off the screen.
    SetApplicationMainWindow(&mainWindow);

    QRect geometry;
    WhenModalShows<TForm_Message>([&geometry](TForm_Message *form) {
        geometry = form->frameGeometry();
        form->reject();
    });
    // The text is doubled so the message window is wider than the main window and hangs over the
    // edge when centred.
    ShowMessageWindow(u"Die Datei ist zu groß, um sie ganz zu öffnen."_s.repeated(2), 4, QString());
    QVERIFY(geometry.width() > mainWindow.width());
    QVERIFY2(available.contains(geometry),
             qPrintable(u"%1,%2 %3x%4"_s.arg(geometry.x()).arg(geometry.y()).arg(geometry.width()).arg(geometry.height())));
}

void DialogsTest::layOutMessageButtons_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<bool>>("visible");   // Ja, Nein, Schließen
    QTest::addColumn<QList<int>>("lefts");      // of the visible ones, same order

    // A window 400 wide has a panel of 396 inside its frame; buttons are 80 wide.
    QTest::newRow("kind 4: Schließen alone, centred on the window")
        << 4 << QList<bool>{false, false, true} << QList<int>{160};
    QTest::newRow("kind 3: Ja and Nein at the right, Nein outermost")
        << 3 << QList<bool>{true, true, false} << QList<int>{216, 306};
    QTest::newRow("kind 7: Schließen at the left")
        << 7 << QList<bool>{true, true, true} << QList<int>{216, 306, 10};
    QTest::newRow("kind 1: Ja keeps room for Nein") << 1 << QList<bool>{true, false, false} << QList<int>{216};
    QTest::newRow("kind 5: Schließen not centred") << 5 << QList<bool>{true, false, true} << QList<int>{216, 10};
}

void DialogsTest::layOutMessageButtons()
{
    QFETCH(int, kind);
    QFETCH(QList<bool>, visible);
    QFETCH(QList<int>, lefts);

    // A window 400 wide, a 396-wide panel and 80-wide buttons, as in the comment in the data
    // function.
    const MessageButtonLayout layout = LayOutMessageButtons(kind, 400, 396, 80);
    QCOMPARE((QList<bool>{layout.yesVisible, layout.noVisible, layout.okVisible}), visible);
    // Collects the left edges of the visible buttons only, in the order Ja, Nein, Schließen, to
    // match the data rows.
    QList<int> visibleLefts;
    if (layout.yesVisible)
        visibleLefts.append(layout.yesLeft);
    if (layout.noVisible)
        visibleLefts.append(layout.noLeft);
    if (layout.okVisible)
        visibleLefts.append(layout.okLeft);
    QCOMPARE(visibleLefts, lefts);
}

void DialogsTest::messageWindowAppliesLayoutAndCaption_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expectedTitle");
    // An empty or blank caption gives this default title built from the program name and version.
    const QString defaultTitle = u"Informationen zu %1 Version %2"_s.arg(ProgramName(), ProgramVersion());
    QTest::newRow("error, empty caption") << 4 << QString() << defaultTitle;
    QTest::newRow("error, blank caption") << 4 << u" \t "_s << defaultTitle;
    QTest::newRow("question") << 3 << u"Frage:"_s << u"Frage:"_s;
}

void DialogsTest::messageWindowAppliesLayoutAndCaption()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, expectedTitle);

    TForm_Message form;
    // The text has blank lines before and after, so the size and label must match those of the
    // trimmed text.
    form.SetMessage(u"\r\nDie Datei fehlt.\r\n"_s, kind, caption);
    QCOMPARE(form.windowTitle(), expectedTitle);
    const QStringList lines = MessageWindowLines(u"Die Datei fehlt."_s);
    QCOMPARE(form.size(), MessageWindowSize(lines, MessageMeasureMetrics()));
    // The label shows the lines joined by line breaks, so the leading empty line becomes the
    // leading "\n".
    QCOMPARE(form.findChild<QLabel *>(u"StaticText1"_s)->text(), u"\nDie Datei fehlt."_s);
    QVERIFY(form.findChild<QLabel *>(u"StaticText1"_s)->font().bold());

    // The panel is taken as the form width less 4, the same relation as 400 and 396 in the layout
    // rows.
    const MessageButtonLayout layout =
        LayOutMessageButtons(kind, form.width(), form.width() - 4, TForm_Message::ButtonWidth);
    const struct { const char *name; bool visible; int left; } buttons[] = {
        {"btn_yes", layout.yesVisible, layout.yesLeft},
        {"btn_no", layout.noVisible, layout.noLeft},
        {"btn_ok", layout.okVisible, layout.okLeft},
    };
    for (const auto &expected : buttons) {
        auto *button = form.findChild<QPushButton *>(QLatin1String(expected.name));
        QVERIFY(button);
        QCOMPARE(!button->isHidden(), expected.visible);
        // Every button, hidden or not, must sit at y 7 with size 80 × 25 and take no focus.
        QCOMPARE(button->geometry(), QRect(expected.left, 7, 80, 25));
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    }
}

void DialogsTest::messageWindowAnswers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Closer>("closer");
    QTest::addColumn<bool>("expected");
    QTest::newRow("question, Ja") << 3 << Closer::Yes << true;
    QTest::newRow("question, Nein") << 3 << Closer::No << false;
    QTest::newRow("question, Enter") << 3 << Closer::Enter << false;
    QTest::newRow("question, Return") << 3 << Closer::Return << false;
    QTest::newRow("question, Escape") << 3 << Closer::Escape << false;
    QTest::newRow("question, context menu") << 3 << Closer::Menu << false;
    QTest::newRow("error, Schließen") << 4 << Closer::Close << true;
    QTest::newRow("error, Return does not press Schließen") << 4 << Closer::Return << false;
    QTest::newRow("error, Escape") << 4 << Closer::Escape << false;
}

void DialogsTest::messageWindowAnswers()
{
    QFETCH(int, kind);
    QFETCH(Closer, closer);
    QFETCH(bool, expected);

    // Set in the handler to prove the window really appeared as a modal dialog before it was
    // closed.
    bool answered = false;
    WhenModalShows<TForm_Message>([&](TForm_Message *form) {
        answered = true;
        CloseMessageWindow(form, closer);
    });
    QCOMPARE(ShowMessageWindow(u"Datei speichern?"_s, kind, QString()), expected);
    QVERIFY(answered);
    // The answered window must be gone, not just hidden.
    QVERIFY(!AnyTopLevel<TForm_Message>());
}

void DialogsTest::glassButtonShine()
{
    TForm_Message form;
    form.SetMessage(u"Fehler"_s, 3, QString());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *yes = form.findChild<GlassButton *>(u"btn_yes"_s);
    auto *no = form.findChild<GlassButton *>(u"btn_no"_s);
    auto *panel = form.findChild<GradientPanel *>(u"PanBottom"_s);

    // Entering Ja must give it the green shine while Nein stays white.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), yes->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(yes, &enter);
    QCOMPARE(yes->shineColor(), QColor(0, 255, 0));
    QCOMPARE(no->shineColor(), QColor(Qt::white));

    // A move over the bottom panel around the buttons must end Ja's shine.
    SendMouseMove(panel, QPoint(2, 2));
    QCOMPARE(yes->shineColor(), QColor(Qt::white));

    QApplication::sendEvent(no, &enter);
    // A move over the form itself must end Nein's shine too.
    SendMouseMove(&form, QPoint(1, 1));
    QCOMPARE(no->shineColor(), QColor(Qt::white));
}

void DialogsTest::messageFunctionsPassKindCaptionAndFlushKeys()
{
    KeyRecorder below;
    struct Call { QString text; int kind; QString caption; };
    QList<Call> calls;
    bool reply = true;
    // The hook stands in for the message window: it records each call, returns the prepared reply,
    // and posts a Return key to the widget below as if the key that closed the window were still
    // pending.
    SetMessageWindowHookForTests([&](const QString &text, int kind, const QString &caption) {
        calls.append({text, kind, caption});
        // The key that closed the window is still on its way to the window below.
        QCoreApplication::postEvent(&below, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        return reply;
    });

    QVERIFY(AskQuestion(u"Datei speichern?"_s));
    reply = false;
    QVERIFY(!AskQuestion(u"Datei speichern?"_s));
    ShowErrorMessage(u"\r\n  Die Datei fehlt.\r\n"_s);
    // Delivers anything still pending; a key reaching below here would mean the message functions
    // did not flush it.
    QCoreApplication::processEvents();

    QCOMPARE(calls.size(), 3);
    // AskQuestion passes kind 3 with the caption "Frage:", while ShowErrorMessage passes the
    // trimmed text with kind 4 and no caption.
    QCOMPARE(calls[0].kind, 3);
    QCOMPARE(calls[0].caption, u"Frage:"_s);
    QCOMPARE(calls[2].text, u"Die Datei fehlt."_s);
    QCOMPARE(calls[2].kind, 4);
    QCOMPARE(calls[2].caption, QString());
    QCOMPARE(below.keys, 0);
}

// "&Abbrechen" takes the outermost place; "&Nein" and "&Ja" move one place left.
void DialogsTest::questionWithCancelLaysOutThreeButtons()
{
    // Worked values: Abbrechen at 396 − 10 − 80 = 306, Nein at 216, Ja at 126. With 100 as the
    // last argument, Abbrechen moves to 396 − 10 − 100 = 286, Nein to 196 and Ja to 106.
    const MessageButtonLayout layout =
        LayOutMessageButtons(MessageButtonYes | MessageButtonNo | MessageButtonCancel, 400, 396, 80);
    QVERIFY(layout.yesVisible && layout.noVisible && layout.cancelVisible && !layout.okVisible);
    QCOMPARE((QList<int>{layout.yesLeft, layout.noLeft, layout.cancelLeft}), (QList<int>{126, 216, 306}));
    QVERIFY(!LayOutMessageButtons(MessageButtonYes | MessageButtonNo, 400, 396, 80).cancelVisible);
    const MessageButtonLayout wider =
        LayOutMessageButtons(MessageButtonYes | MessageButtonNo | MessageButtonCancel, 400, 396, 80, 100);
    QCOMPARE((QList<int>{wider.yesLeft, wider.noLeft, wider.cancelLeft}), (QList<int>{106, 196, 286}));

    // A short question: the window is wide enough for its three buttons, and "Abbrechen" for
    // its caption.
    TForm_Message form;
    form.SetMessage(u"Ende?"_s, MessageButtonYes | MessageButtonNo | MessageButtonCancel, u"Frage:"_s);
    auto *cancel = form.findChild<QPushButton *>(u"btn_cancel"_s);
    QVERIFY(cancel && !cancel->isHidden());
    QCOMPARE(cancel->text(), u"&Abbrechen"_s);
    // The cancel button must be at least as wide as its caption plus 16.
    QVERIFY(cancel->width() >= cancel->fontMetrics().horizontalAdvance(u"Abbrechen"_s) + 16);
    const int panelWidth = form.width() - 4;
    // Abbrechen is 10 in from the panel's right edge, Nein ends 10 before it, and Ja must not
    // cross the left margin of 10.
    QCOMPARE(cancel->geometry(), QRect(panelWidth - 10 - cancel->width(), 7, cancel->width(), 25));
    QCOMPARE(form.findChild<QPushButton *>(u"btn_no"_s)->geometry().right() + 1, cancel->x() - 10);
    QVERIFY(form.findChild<QPushButton *>(u"btn_yes"_s)->x() >= 10);
}

void DialogsTest::questionWithCancelAnswers_data()
{
    QTest::addColumn<Closer>("closer");
    QTest::addColumn<QuestionAnswer>("expected");
    QTest::newRow("Ja") << Closer::Yes << QuestionAnswer::Yes;
    QTest::newRow("Nein") << Closer::No << QuestionAnswer::No;
    QTest::newRow("Abbrechen") << Closer::Cancel << QuestionAnswer::Cancel;
    QTest::newRow("Escape calls it off") << Closer::Escape << QuestionAnswer::Cancel;
    QTest::newRow("Enter presses no button") << Closer::Enter << QuestionAnswer::Cancel;
    QTest::newRow("Return presses no button") << Closer::Return << QuestionAnswer::Cancel;
    QTest::newRow("context menu") << Closer::Menu << QuestionAnswer::Cancel;
}

void DialogsTest::questionWithCancelAnswers()
{
    QFETCH(Closer, closer);
    QFETCH(QuestionAnswer, expected);

    QString title;
    WhenModalShows<TForm_Message>([&](TForm_Message *form) {
        title = form->windowTitle();
        CloseMessageWindow(form, closer);
    });
    QCOMPARE(AskQuestionWithCancel(u"Möchten Sie die Änderung speichern?"_s), expected);
    QCOMPARE(title, u"Frage:"_s);
    QVERIFY(!AnyTopLevel<TForm_Message>());
}

// ---------------------------------------------------------------- scrolling text

void DialogsTest::lookOfScrollLine_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underlined");
    QTest::addColumn<QColor>("color");

    const QColor navy(0, 0, 128);
    QTest::newRow("plain, trimmed") << u"  Zeile  "_s << false << u"Zeile"_s << false << false << navy;
    QTest::newRow("hash makes bold") << u"#Titel"_s << false << u"Titel"_s << true << false << navy;
    QTest::newRow("hash after blanks") << u"   #Titel"_s << false << u"Titel"_s << true << false << navy;
    QTest::newRow("link") << u"http://example.org"_s << false << u"http://example.org"_s << false << false
                          << QColor(Qt::blue);
    QTest::newRow("hovered link") << u"http://example.org"_s << true << u"http://example.org"_s << false
                                  << true << QColor(Qt::red);
    QTest::newRow("link after blanks is drawn as link") << u"  http://example.org"_s << false
                                                        << u"http://example.org"_s << false << false
                                                        << QColor(Qt::blue);
    QTest::newRow("hovered plain line stays plain") << u"Zeile"_s << true << u"Zeile"_s << false << false << navy;
    QTest::newRow("https is no link") << u"https://example.org"_s << false << u"https://example.org"_s
                                      << false << false << navy;
    QTest::newRow("blank draws nothing") << u" \t "_s << false << QString() << false << false << navy;
}

void DialogsTest::lookOfScrollLine()
{
    QFETCH(QString, stored);
    QFETCH(bool, hovered);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(bool, underlined);
    QFETCH(QColor, color);

    const ScrollLineLook look = LookOfScrollLine(stored, hovered, QColor(0, 0, 128));
    QCOMPARE(look.text, text);
    QCOMPARE(look.bold, bold);
    QCOMPARE(look.underlined, underlined);
    QCOMPARE(look.color, color);
}

void DialogsTest::isScrollLink_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("expected");
    // Lines: 0 "http://a", 1 "http://b", 2 "  http://c", 3 "Text http://d"
    QTest::newRow("first line never counts") << 0 << false;
    QTest::newRow("later line") << 1 << true;
    QTest::newRow("stored text with leading blanks") << 2 << false;
    QTest::newRow("link inside a line") << 3 << false;
    QTest::newRow("beyond the lines") << 4 << false;
    QTest::newRow("above the text") << -1 << false;
}

void DialogsTest::isScrollLink()
{
    QFETCH(int, index);
    QFETCH(bool, expected);
    const QStringList lines{u"http://a"_s, u"http://b"_s, u"  http://c"_s, u"Text http://d"_s};
    QCOMPARE(IsScrollLink(lines, index), expected);
}

void DialogsTest::scrollFrameLines_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // Line height 10, four visible lines.
    QTest::newRow("text below the top") << 30 << 20 << 0 << 5;
    QTest::newRow("line 0 at the top") << 0 << 20 << 0 << 5;
    QTest::newRow("line 0 partly passed") << -9 << 20 << 0 << 5;
    QTest::newRow("two lines passed") << -25 << 20 << 2 << 7;
    QTest::newRow("last line limits") << -25 << 5 << 2 << 4;
    QTest::newRow("all lines passed") << -50 << 5 << 5 << 4;
}

void DialogsTest::scrollFrameLines()
{
    QFETCH(int, offset);
    QFETCH(int, lineCount);
    QFETCH(int, first);
    QFETCH(int, last);
    const ScrollFrame frame = ScrollFrameLines(offset, 10, 4, lineCount);
    QCOMPARE(frame.firstLine, first);
    QCOMPARE(frame.lastLine, last);
}

void DialogsTest::scrollingTextLoopsBackToTheBottom()
{
    TScrollingText text;
    // The window is 50 high and ten lines are more than that, so the text must scroll through and
    // start over.
    text.resize(200, 50);
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines.append(u"Zeile %1"_s.arg(i));
    text.SetLines(lines);
    text.SetActive(true);
    const int lineHeight = text.LineHeight();
    QVERIFY(lineHeight > 0);
    QVERIFY(10 * lineHeight > 50); // longer than the window
    // The text starts just below the bottom edge, offset 50, and each Tick moves it up one pixel.
    QCOMPARE(text.ScrollOffset(), 50);
    QCOMPARE(text.VisibleLines(), 50 / lineHeight);

    const int ticksUntilLastLinePassed = 50 + 10 * lineHeight;
    for (int tick = 1; tick < ticksUntilLastLinePassed; ++tick)
        text.Tick();
    QCOMPARE(text.ScrollOffset(), 1 - 10 * lineHeight);
    QCOMPARE(text.Frame().firstLine, 9);

    text.Tick();
    QCOMPARE(text.ScrollOffset(), 50);
    text.Tick();
    QCOMPARE(text.ScrollOffset(), 49);
    QCOMPARE(text.Frame().firstLine, 0);

    // An inactive text ignores Tick, so the offset stays at 49.
    text.SetActive(false);
    text.Tick();
    QCOMPARE(text.ScrollOffset(), 49);
}

void DialogsTest::scrollingTextLinks_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<bool>("handCursor");
    QTest::newRow("link on the first line") << 0 << QStringList{} << false;
    QTest::newRow("link on a later line") << 1 << QStringList{u"http://example.org/zwei"_s} << true;
    QTest::newRow("link after blanks") << 2 << QStringList{} << false;
    QTest::newRow("plain line") << 3 << QStringList{} << false;
    QTest::newRow("below the text") << 6 << QStringList{} << false;
}

void DialogsTest::scrollingTextLinks()
{
    QFETCH(int, line);
    QFETCH(QStringList, opened);
    QFETCH(bool, handCursor);

    RecordingScrollingText text;
    text.resize(200, 100);
    text.SetLines({u"http://example.org/eins"_s, u"http://example.org/zwei"_s,
                   u"  http://example.org/drei"_s, u"Text"_s});
    text.SetActive(true);
    while (text.ScrollOffset() > 0) // bring line 0 to the top edge
        text.Tick();
    const QPoint point(100, line * text.LineHeight() + text.LineHeight() / 2);

    SendMouseMove(&text, point);
    QCOMPARE(text.HoveredLine(), line);
    QCOMPARE(text.cursor().shape() == Qt::PointingHandCursor, handCursor);
    QTest::mouseClick(&text, Qt::LeftButton, {}, point);
    QCOMPARE(text.opened, opened);
}

void DialogsTest::scrollingTextInterval_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("expected");
    // A zero or negative interval falls back to 30.
    QTest::newRow("positive") << 35 << 35;
    QTest::newRow("zero") << 0 << 30;
    QTest::newRow("negative") << -5 << 30;
}

void DialogsTest::scrollingTextInterval()
{
    QFETCH(int, requested);
    QFETCH(int, expected);
    TScrollingText text;
    text.SetInterval(requested);
    QCOMPARE(text.Interval(), expected);
}

// ---------------------------------------------------------------- information window

void DialogsTest::informationWindowSize_data()
{
    // Worked values against a designed 480 × 400 and a screen 1024 wide: the width is the widest
    // line plus 20 (300 gives 320), capped at 1024 − 20 = 1004. The height is the main window's
    // height less 80 once that is at least 350 (600 gives 520, 350 gives 270), otherwise the
    // designed 400.
    QTest::addColumn<int>("widestLine");
    QTest::addColumn<QSize>("mainWindow");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("no main window") << 300 << QSize() << QSize(320, 400);
    QTest::newRow("tall main window") << 300 << QSize(800, 600) << QSize(320, 520);
    QTest::newRow("main window exactly 350 high") << 300 << QSize(800, 350) << QSize(320, 270);
    QTest::newRow("low main window") << 300 << QSize(800, 349) << QSize(320, 400);
    QTest::newRow("narrow main window, width follows the text") << 700 << QSize(400, 600) << QSize(720, 520);
    QTest::newRow("text wider than the screen") << 1500 << QSize() << QSize(1004, 400);
}

void DialogsTest::informationWindowSize()
{
    QFETCH(int, widestLine);
    QFETCH(QSize, mainWindow);
    QFETCH(QSize, expected);
    QCOMPARE(InformationWindowSize(widestLine, QSize(480, 400), mainWindow, 1024), expected);
}

void DialogsTest::blankTextShowsNoWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << u"   "_s;
    QTest::newRow("blank lines") << u"\r\n \t\r\n\n"_s;
}

void DialogsTest::blankTextShowsNoWindow()
{
    QFETCH(QString, text);

    bool shown = false;
    // Every 5 ms the timer rejects any information window that has become the active modal, so a
    // wrongly shown window cannot block the test and is recorded in shown.
    QTimer closer;
    closer.setInterval(5);
    connect(&closer, &QTimer::timeout, [&shown] {
        if (auto *form = qobject_cast<TForm_Ueber *>(QApplication::activeModalWidget())) {
            shown = true;
            form->reject();
        }
    });
    closer.start();
    ShowScrollingTextWindow(text);
    QVERIFY(!shown);
    QVERIFY(!AnyTopLevel<TForm_Ueber>());

    int hookCalls = 0;
    // With a hook set, blank text must not reach the hook either.
    SetScrollingTextHookForTests([&hookCalls](const QString &) { ++hookCalls; });
    ShowScrollingTextWindow(text);
    QCOMPARE(hookCalls, 0);
}

void DialogsTest::scrollingTextHookReceivesText()
{
    QStringList received;
    SetScrollingTextHookForTests([&received](const QString &text) { received.append(text); });
    ShowScrollingTextWindow(u"  #Hilfe\r\nF1 zeigt diesen Text.\r\n"_s);
    // The hook receives the text exactly as given, blanks and line breaks included, and no window
    // is created.
    QCOMPARE(received, QStringList{u"  #Hilfe\r\nF1 zeigt diesen Text.\r\n"_s});
    QVERIFY(!AnyTopLevel<TForm_Ueber>());
}

void DialogsTest::informationWindowShowsAndCloses_data()
{
    QTest::addColumn<int>("closer"); // 0 Escape, 1 button, 2 context menu
    QTest::newRow("Escape") << 0;
    QTest::newRow("Schließen") << 1;
    QTest::newRow("context menu") << 2;
}

void DialogsTest::informationWindowShowsAndCloses()
{
    QFETCH(int, closer);

    const QString text = u"Erste Zeile\r\n  #Titel\r\nhttp://example.org/eine/etwas/längere/Adresse"_s;
    QStringList lines;
    QSize size;
    int buttonLeft = -1;
    int expectedWidth = 0;
    bool scrolling = false;
    QString title;
    // The handler records the window's state before closing it in the chosen way, since the window
    // is gone once ShowScrollingTextWindow returns.
    WhenModalShows<TForm_Ueber>([&](TForm_Ueber *form) {
        auto *scrollingText = form->findChild<TScrollingText *>(u"ScrollingText"_s);
        auto *button = form->findChild<QPushButton *>(u"btn_ende"_s);
        lines = scrollingText->Lines();
        scrolling = scrollingText->Active();
        expectedWidth = scrollingText->MeasureWidestLine() + 20;
        size = form->size();
        buttonLeft = button->x();
        title = form->windowTitle();
        switch (closer) {
        case 0: QTest::keyClick(form->windowHandle(), Qt::Key_Escape); break;
        case 1: QTest::mouseClick(button, Qt::LeftButton); break;
        default: ChooseContextMenuEntry(form, scrollingText);
        }
    });
    ShowScrollingTextWindow(text);

    // Lines are split at the line breaks but stored untrimmed, so "  #Titel" keeps its blanks.
    QCOMPARE(lines, (QStringList{u"Erste Zeile"_s, u"  #Titel"_s,
                                 u"http://example.org/eine/etwas/längere/Adresse"_s}));
    QVERIFY(scrolling);
    // With no main window registered (cleanup cleared it), the height is the designed height and
    // the width the widest line plus 20; the close button is centred on that width.
    QCOMPARE(size, QSize(expectedWidth, TForm_Ueber::DesignedSize.height()));
    QCOMPARE(buttonLeft, (expectedWidth - 99) / 2);
    QVERIFY(title.startsWith(u"Informationen zu "_s));
    QVERIFY(!AnyTopLevel<TForm_Ueber>());
}

void DialogsTest::informationWindowFollowsMainWindow()
{
    QWidget mainWindow;
    // A 700 × 500 main window is higher than 350, so the information window's frame must be 80
    // less than the main window's frame height.
    mainWindow.setGeometry(100, 60, 700, 500);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    SetApplicationMainWindow(&mainWindow);

    QRect geometry;
    WhenModalShows<TForm_Ueber>([&geometry](TForm_Ueber *form) {
        geometry = form->frameGeometry();
        form->reject();
    });
    ShowScrollingTextWindow(u"Hilfe"_s);

    QCOMPARE(geometry.height(), mainWindow.frameGeometry().height() - 80);
    // The window must be placed where CentredTopLeft puts a window of its size over the main
    // window's frame.
    QCOMPARE(geometry.topLeft(), CentredTopLeft(geometry.size(), mainWindow.frameGeometry()));
}

// QTEST_MAIN creates the QApplication and runs the slots; the moc output is included because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
