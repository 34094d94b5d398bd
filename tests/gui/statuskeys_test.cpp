// Status bar, header timer, function-key captions and the keyboard handling of the window.
#include "dialogs/textsearchdialog.h"
#include "modalanswer.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/shell/windowlayout.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/status/applicationhint.h"
#include "workbench/status/functionkeybar.h"
#include "workbench/status/headerticker.h"
#include "workbench/status/headertimer.h"
#include "workbench/status/helptext.h"
#include "workbench/status/keyboardstate.h"
#include "workbench/status/keystatepanels.h"
#include "workbench/status/statusbarpanels.h"
#include "workbenchfixture.h"
#include "xvfbserver.h"

#include <QAction>
#include <QEventLoop>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolButton>

#include <xcb/xcb.h>
// xcb/xkb.h uses explicit as an identifier, which is a keyword in C++. Renaming it for this one
// include lets the header compile as C++, and the #undef restores the keyword afterwards.
#define explicit dont_use_cxx_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

namespace {

// Keeps only the caption text of each entry, in order, so a row of captions can be compared as a
// QStringList. An empty row gives an empty list.
QStringList CaptionTexts(const FunctionKeyCaptions &captions)
{
    QStringList texts;
    for (const FunctionKeyCaption &caption : captions)
        texts << caption.caption;
    return texts;
}

// Locks exactly the modifiers in `mask` on the display's core keyboard, as pressing the lock
// keys would; returns when the server has taken the request.
bool LockModifiers(const QString &display, uint8_t mask)
{
    // On failure xcb_connect returns a connection in an error state rather than null. That
    // connection is still passed to xcb_disconnect below.
    xcb_connection_t *connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    bool done = false;
    if (!xcb_connection_has_error(connection)) {
        // XKB requests are only accepted after the extension has been enabled for the connection.
        // The reply itself is not needed and is freed at once; free(nullptr) does nothing.
        free(xcb_xkb_use_extension_reply(connection, xcb_xkb_use_extension(connection, 1, 0), nullptr));
        // The affect mask 0xff covers all eight modifier locks, so each lock is set to its bit in
        // mask: bits set in mask are locked and all others unlocked. The group and latch arguments
        // are left at 0.
        xcb_xkb_latch_lock_state(connection, XCB_XKB_ID_USE_CORE_KBD, 0xff, mask, 0, 0, 0, 0, 0);
        // Requests are buffered, and the server handles them in order. Waiting for this reply
        // flushes the lock request and proves the server has processed it.
        xcb_get_input_focus_reply_t *roundTrip =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        done = roundTrip != nullptr;
        free(roundTrip);
    }
    xcb_disconnect(connection);
    return done;
}

} // namespace

class StatusKeysTest : public WorkbenchTestCase
{
    Q_OBJECT

private:
    StatusBarPanels *statusBar() const { return window()->controls().StatusBar; }
    // Reads the caption texts of the bottom function-key panel, one per key starting at index 0.
    QStringList shownCaptions() const { return CaptionTexts(window()->controls().PanBottom->captions()); }

private Q_SLOTS:
    // F8 is offered for the documents Transform takes: a document on one line, not the template.
    void transformKeyFollowsTheDocuments_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("f8");
        QTest::newRow("the XML template") << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")
                                          << QStringLiteral(" ");
        QTest::newRow("a document on one line") << QStringLiteral("<?xml version=\"1.0\"?><r><a/></r>")
                                                << QStringLiteral("F8-Transform");
    }
    void transformKeyFollowsTheDocuments()
    {
        QFETCH(QString, xml);
        QFETCH(QString, f8);
        fixture->createWindow();
        DocumentEditor *editor = window()->editor(DocumentKind::Xml);
        editor->setTextUnchanged(xml);
        editor->setFocus();
        // A key event in the editor makes the window re-evaluate the captions. Index 5 is the F8
        // caption, a blank " " when Transform is not offered.
        QTest::keyClick(editor, Qt::Key_End);
        QCOMPARE(shownCaptions().at(5), f8);
    }

    void ctrlAndAltCaptionsFollowTheModifier()
    {
        fixture->createWindow();
        DocumentEditor *xml = window()->editor(DocumentKind::Xml);
        // Ctrl swaps caption 4 to its Ctrl variant with its own hint; releasing Ctrl restores the
        // plain caption.
        QTest::keyPress(xml, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(shownCaptions().at(4), QStringLiteral("F7-XML<->XSD"));
        QCOMPARE(window()->controls().PanBottom->captions().at(4).hint, QStringLiteral("XML gegen XSL validieren"));
        QTest::keyRelease(xml, Qt::Key_Control, Qt::NoModifier);
        QCOMPARE(shownCaptions().at(4), QStringLiteral("F7-Valid XML"));
        // Alt replaces the whole row with AltFunctionKeyCaptions(), and releasing it brings back
        // the plain row starting with F1.
        QTest::keyPress(xml, Qt::Key_Alt, Qt::AltModifier);
        QCOMPARE(shownCaptions(), CaptionTexts(AltFunctionKeyCaptions()));
        QCOMPARE(shownCaptions().at(5), QStringLiteral("F8-Browserans."));
        QTest::keyRelease(xml, Qt::Key_Alt, Qt::NoModifier);
        QCOMPARE(shownCaptions().at(0), QStringLiteral("F1-Hilfe"));
    }

    // Ctrl held while the user switches to another window: its release goes there, so the
    // captions are set right again when the window comes back.
    void captionsRecoverWhenTheWindowIsActivatedAgain()
    {
        fixture->createWindow();
        DocumentEditor *xml = window()->editor(DocumentKind::Xml);
        xml->setFocus();
        QTest::keyPress(xml, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(shownCaptions().at(4), QStringLiteral("F7-XML<->XSD"));
        // Only a WindowActivate event is sent, with no Ctrl release, so the reset must come from
        // the activation itself. QTRY allows it to happen later in the event loop.
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window(), &activation);
        QTRY_COMPARE(shownCaptions().at(4), QStringLiteral("F7-Valid XML"));
    }

    void ctrlAltKeysReachNoControlButTypedCharactersDo()
    {
        fixture->createWindow();
        DocumentEditor *xml = window()->editor(DocumentKind::Xml);
        const QString before = xml->text();
        // Ctrl+Alt+Delete must act as no shortcut in the editor, so the text stays unchanged.
        QTest::keyClick(xml, Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(xml->text(), before);
        xml->setCursorPosition(0, 0);
        QTest::keyClick(xml, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier); // AltGr+Q on a German keyboard
        // A character typed with Ctrl+Alt still reaches the editor at the caret.
        QVERIFY(xml->text().startsWith(u'@'));
    }

    void altF4ClosesTheWindow()
    {
        fixture->createWindow();
        // With mOptSicherheit unchecked the quit question is skipped, so Alt+F4 closes the window
        // at once.
        window()->actionList().menuItem(QStringLiteral("mOptSicherheit"))->setChecked(false);
        QTest::keyClick(window()->editor(DocumentKind::Xml), Qt::Key_F4, Qt::AltModifier);
        QVERIFY(!window()->isVisible());
    }

    void timerTickFillsThePanels()
    {
        fixture->createWindow();
        DocumentEditor *xml = window()->editor(DocumentKind::Xml);
        // The timer slot is called directly, so the panels are filled without waiting for the
        // timer.
        window()->headerTicker().t_KopfTimerTimer();
        QCOMPARE(statusBar()->panelText(1), QStringLiteral("Gesichert"));
        QVERIFY(!statusBar()->panelFont(1).italic());
        QCOMPARE(statusBar()->panelText(2), QStringLiteral("Zeile: 1 [1]  - Spalte: 1"));
        // Only the length of the date and time text is compared, because the clock can move
        // between the tick and the check.
        QCOMPARE(statusBar()->panelText(6).size(), DateTimePanelText(QDateTime::currentDateTime()).size());
        // The first panel takes what is left of the frame width after the other panels, less 100.
        QCOMPARE(statusBar()->panelWidth(0), window()->frameGeometry().width() - statusBar()->widthOfPanelsAfterFirst() - 100);
        QTest::keyClick(xml, Qt::Key_End);
        QTest::keyClick(xml, Qt::Key_Return);
        QTest::keyClicks(xml, QStringLiteral("<a/>"));
        window()->headerTicker().t_KopfTimerTimer();
        QCOMPARE(statusBar()->panelText(1), QStringLiteral("Geändert"));
        QVERIFY(statusBar()->panelFont(1).italic());
        QCOMPARE(statusBar()->panelText(2), QStringLiteral("Zeile: 2 [2]  - Spalte: 5"));

        // On the HTML page, with the bottom pages at index 0, a tick empties panels 1 and 2 and
        // captions 1 to 4.
        window()->tabs().GehZuRegisteClick(DocumentKind::Html);
        window()->controls().PCBottom->setCurrentIndex(0);
        window()->headerTicker().t_KopfTimerTimer();
        QCOMPARE(statusBar()->panelText(1), QString());
        QCOMPARE(statusBar()->panelText(2), QString());
        QCOMPARE(shownCaptions().mid(1, 4), (QStringList{QString(), QString(), QString(), QString()}));
    }

    // The window's own timer fills the panels and scrolls the taskbar title, without a call
    // from outside.
    void headerTimerRunsWithTheWindow()
    {
        fixture->createWindow();
        // QTRY waits until the window's own timer has fired at least once.
        QTRY_COMPARE(statusBar()->panelText(6).size(), DateTimePanelText(QDateTime::currentDateTime()).size());
        QCOMPARE(statusBar()->panelText(2), QStringLiteral("Zeile: 1 [1]  - Spalte: 1"));
        const QString title = window()->windowIconText();
        // The title read before a tick, rotated once, is what a later tick shows in the icon text.
        QTRY_COMPARE(window()->windowIconText(), RotatedTitle(title));
        // The fold button's hint names the page control that a click enlarges.
        const FormControls &c = window()->controls();
        // Making the upper part PanTop's height plus 2 folds the upper pages to their tabs, so the
        // hint offers to enlarge the upper view; a lower part of 100 offers the lower one.
        c.Splitter->setSizes({c.PanTop->height() + 2, c.Splitter->height()});
        QTRY_COMPARE(c.btn_tabbottom->toolTip(), QStringLiteral("Oberes Sichtfeld vergößern."));
        c.Splitter->setSizes({c.Splitter->height() - 100, 100});
        QTRY_COMPARE(c.btn_tabbottom->toolTip(), QStringLiteral("Unteres Sichtfeld vergößern."));
    }

    // The caret panel shows line, line count and column whole, up to "Zeile: 9999999
    // [9999999]  - Spalte: 99999", in the font the panel draws it with; the first panel gives
    // way.
    void caretPanelHoldsLongDocuments_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("lastLine");
        // 36783 lines give five-digit line numbers. The second row has 123456 lines and a last
        // line of 12345 characters, so the caret ends at column 12346.
        QTest::newRow("five-digit line numbers") << 36783 << QStringLiteral("<a/>");
        QTest::newRow("six digits, long line") << 123456 << QString(12345, u'x');
    }
    void caretPanelHoldsLongDocuments()
    {
        QFETCH(int, lines);
        QFETCH(QString, lastLine);
        fixture->createWindow();
        DocumentEditor *xml = window()->editor(DocumentKind::Xml);
        // lines - 1 newlines followed by the last line make exactly lines lines. The caret goes
        // after the last line's final character, which is column size + 1.
        xml->setText(QStringLiteral("\n").repeated(lines - 1) + lastLine);
        xml->setCursorPosition(lines - 1, lastLine.size());
        window()->headerTicker().t_KopfTimerTimer();
        const QString shown = statusBar()->panelText(StatusBarPanels::CaretPanel);
        QCOMPARE(shown, CaretPanelText(lines, lines, lastLine.size() + 1));
        const QFontMetrics metrics(statusBar()->panelFont(StatusBarPanels::CaretPanel));
        // Both the text shown and the widest text the panel is meant to hold must fit within the
        // panel's width, measured in the panel's own font.
        QVERIFY(metrics.horizontalAdvance(shown) < statusBar()->panelWidth(StatusBarPanels::CaretPanel));
        QVERIFY(metrics.horizontalAdvance(CaretPanelText(9999999, 9999999, 99999))
                < statusBar()->panelWidth(StatusBarPanels::CaretPanel));
        QCOMPARE(statusBar()->panelWidth(0),
                 window()->frameGeometry().width() - statusBar()->widthOfPanelsAfterFirst() - 100);
    }

    void taskbarTitleScrollsWhileTheCaptionStays()
    {
        fixture->createWindow();
        // After two ticks, the application title is the first one rotated once, while
        // windowTitle() keeps the unrotated text.
        window()->headerTicker().t_KopfTimerTimer();
        const QString first = window()->headerTicker().ApplicationTitle();
        window()->headerTicker().t_KopfTimerTimer();
        QCOMPARE(window()->headerTicker().ApplicationTitle(), RotatedTitle(first));
        QCOMPARE(window()->windowTitle(), first);
    }

    void keyStatePanelsFollowTheEditorsMode()
    {
        fixture->createWindow();
        // The panels are refreshed explicitly after each mode change, and panel 4 follows the
        // editor's overwrite mode.
        window()->keyStatePanels().RefreshKeyStatePanels();
        QCOMPARE(statusBar()->panelText(4), QStringLiteral("Einfügen"));
        window()->editor(DocumentKind::Xml)->setOverwriteMode(true);
        window()->keyStatePanels().RefreshKeyStatePanels();
        QCOMPARE(statusBar()->panelText(4), QStringLiteral("Überschreiben"));
    }

    // Without an editor in the focus, the insert panel shows the Insert toggle as the window
    // has counted it, refreshed when the window goes idle.
    void insertKeyTogglesThePanelOutsideTheEditors()
    {
        fixture->createWindow();
        QToolButton *button = window()->controls().btn_tabbottom;
        button->setFocus();
        QCOMPARE(window()->focusWidget(), button);
        // The test's own waits never block; a real event loop does.
        const auto goIdle = [] {
            QEventLoop loop;
            // A 20 ms single shot ends the local loop, which gives the window's idle processing a
            // chance to run in between.
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        };
        goIdle();
        // Outside an editor the panel starts at Überschreiben, and each Insert press flips it.
        QCOMPARE(statusBar()->panelText(4), QStringLiteral("Überschreiben"));
        QTest::keyClick(button, Qt::Key_Insert);
        goIdle();
        QCOMPARE(statusBar()->panelText(4), QStringLiteral("Einfügen"));
        QTest::keyClick(button, Qt::Key_Insert);
        goIdle();
        QCOMPARE(statusBar()->panelText(4), QStringLiteral("Überschreiben"));
    }

    // Ctrl+F and Ctrl+H typed into an editor open the search and the replace dialog, once.
    void searchKeysOpenTheirDialogFromAnEditor_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("replace");
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << false;
        QTest::newRow("Ctrl+H") << int(Qt::Key_H) << true;
    }
    void searchKeysOpenTheirDialogFromAnEditor()
    {
        QFETCH(int, key);
        QFETCH(bool, replace);
        fixture->createWindow();
        DocumentEditor *xml = window()->editor(DocumentKind::Xml);
        xml->setFocus();
        QList<bool> opened;
        // Records whether each dialog shown is the replace subclass, then rejects it so the dialog
        // ends and the key click returns.
        const auto answer = [&opened](TTextSearchDialog *dialog) {
            opened << (qobject_cast<TTextReplaceDialog *>(dialog) != nullptr);
            dialog->reject();
        };
        WhenModalShows<TTextSearchDialog>(answer);
        QTest::keyClick(xml, Qt::Key(key), Qt::ControlModifier);
        QTRY_COMPARE(opened, QList<bool>{replace});
        // A second dialog would have opened by now.
        WhenModalShows<TTextSearchDialog>(answer, 20);
        // After 200 ms, a second dialog would have added a second entry to the list.
        QTest::qWait(200);
        QCOMPARE(opened, QList<bool>{replace});
    }

    void keyboardLocksAreReadFromTheLeds()
    {
        QTemporaryDir leds;
        // Fake LED folders, each with a brightness file: "1\n" reads as on and "0\n" as off.
        QDir(leds.path()).mkpath(QStringLiteral("input3::numlock"));
        QDir(leds.path()).mkpath(QStringLiteral("input3::capslock"));
        auto write = [&](const char *led, const char *value) {
            QFile file(leds.filePath(QLatin1String(led) + QStringLiteral("/brightness")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(value);
        };
        write("input3::numlock", "1\n");
        write("input3::capslock", "0\n");
        const KeyboardState state(leds.path());
        QVERIFY(!state.readsXkbIndicators());
        QVERIFY(state.isNumLockOn());
        QVERIFY(!state.isCapsLockOn());
        // A path without LED folders reads Num Lock as off.
        QVERIFY(!KeyboardState(leds.filePath(QStringLiteral("none"))).isNumLockOn());
        // An X display that cannot be opened leaves the LEDs to answer.
        const KeyboardState withoutServer(leds.path(), QStringLiteral(":4711"));
        QVERIFY(!withoutServer.readsXkbIndicators());
        // With the X display unreachable, Num Lock is still read as on from the LED file.
        QVERIFY(withoutServer.isNumLockOn());
    }

    // Under Xvfb, VNC, remote desktops and virtual machines no LED mirrors the locks, but the
    // X server knows them.
    void keyboardLocksAreReadFromTheXServer()
    {
        // An empty display means the server did not start, and failure() gives the reason shown by
        // QVERIFY2.
        const XvfbServer server;
        QVERIFY2(!server.display().isEmpty(), qPrintable(server.failure()));
        QTemporaryDir noLeds;
        // The empty temporary folder holds no LEDs, so the lock state can only come from the X
        // server.
        const KeyboardState state(noLeds.path(), server.display());
        QVERIFY(state.readsXkbIndicators());
        QVERIFY(!state.isNumLockOn());
        QVERIFY(!state.isCapsLockOn());
        // Num Lock is the second modifier in the X server's usual key map.
        QVERIFY(LockModifiers(server.display(), XCB_MOD_MASK_2));
        // The state is polled because the new lock may reach the reader only after the server has
        // passed it on.
        QTRY_VERIFY(state.isNumLockOn());
        QVERIFY(!state.isCapsLockOn());
        // XCB_MOD_MASK_LOCK is the Caps Lock modifier, so this mask locks both Num Lock and Caps
        // Lock.
        QVERIFY(LockModifiers(server.display(), XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK));
        QTRY_VERIFY(state.isCapsLockOn());
        // A mask of 0 clears every lock, since LockModifiers sets all eight modifier locks at
        // once.
        QVERIFY(LockModifiers(server.display(), 0));
        QTRY_VERIFY(!state.isNumLockOn() && !state.isCapsLockOn());
    }

    void normalStateKeepsAMinimumSize()
    {
        fixture->createWindow();
        // In the normal state a resize to 500x400 is held at 800x600. Maximised, the minimum drops
        // to 0x0, and showNormal sets it again.
        window()->resize(500, 400);
        QCOMPARE(window()->size(), QSize(800, 600));
        window()->showMaximized();
        QTRY_COMPARE(window()->minimumSize(), QSize(0, 0));
        window()->showNormal();
        QTRY_COMPARE(window()->minimumSize(), QSize(800, 600));
    }

    // The buttons over the pages: the option buttons with their signs at the top right, the
    // fold button and the browser's find and preview buttons left of it at the splitter.
    void floatingButtonsKeepTheirPlaces()
    {
        fixture->createWindow();
        const FormControls &c = window()->controls();
        QCOMPARE(c.btn_spezialchars->text(), QString(QChar(0x00B6)));
        QCOMPARE(c.btn_LineColor->text(), QString(QChar(0x2591)));
        QCOMPARE(c.btn_Gutter->text(), QStringLiteral("1"));
        // Pins the pixel offsets of the floating buttons: the option buttons end 30 px before the
        // right edge, and the find and preview buttons sit 80 px and 105 px left of the fold
        // button.
        QCOMPARE(c.Pan_Schalter->geometry().right(), c.PanHaupt->width() - 30 - 1);
        QCOMPARE(c.btn_tabbottom->x(), c.PanHaupt->width() - 60);
        QCOMPARE(c.btn_tabbottom->y(), c.Splitter->geometry().top() + c.PCTop->height() + 7);
        QCOMPARE(c.btn_eWBFindText->pos(), c.btn_tabbottom->pos() - QPoint(80, 0));
        QCOMPARE(c.btn_eWBPreview->pos(), c.btn_tabbottom->pos() - QPoint(105, 0));
    }

    void lowWindowFoldsTheUpperPagesToTheirTabs()
    {
        fixture->createWindow();
        const FormControls &c = window()->controls();
        // A lower part of 100 px followed by FormResize folds PCTop to PanTop's height plus 2.
        c.Splitter->setSizes({c.Splitter->height() - 100, 100});
        window()->layout().FormResize();
        QCOMPARE(c.PCTop->height(), c.PanTop->height() + 2);
    }

    void helpShowsTheHelpTextAndReturnsTheFocus()
    {
        fixture->createWindow();
        // F1 in the XSD editor hands HelpText() to the fixture's scrolling text once, and the
        // focus returns to that editor.
        window()->tabs().GehZuRegisteClick(DocumentKind::Xsd);
        QTest::keyClick(window()->editor(DocumentKind::Xsd), Qt::Key_F1);
        QCOMPARE(fixture->scrollingTexts, QStringList{HelpText()});
        QCOMPARE(window()->focusWidget(), window()->editor(DocumentKind::Xsd));
    }

    void hintsReachTheFirstPanel()
    {
        fixture->createWindow();
        // The line break "\r\n" becomes a space and a leading space is added: "zwei\r\nZeilen" is
        // shown as " zwei Zeilen".
        window()->applicationHint().setApplicationHint(QStringLiteral("zwei\r\nZeilen"));
        QCOMPARE(statusBar()->panelText(0), QStringLiteral(" zwei Zeilen"));
        QWidget *f2 = window()->controls().PanBottom->panel(FunctionKey::F2);
        // An Enter event on the F2 caption puts that key's hint into the first panel, with the
        // same leading space.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(f2, &enter);
        QCOMPARE(statusBar()->panelText(0), QStringLiteral(" XML - Datei öffnen"));
    }
};

// Supplies main() and runs each private slot in declaration order; the .moc include provides the
// meta-object code for this file's Q_OBJECT class.
QTEST_MAIN(StatusKeysTest)
#include "statuskeys_test.moc"
