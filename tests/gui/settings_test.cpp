// Settings kept between runs in the window: the store on closing, the restore on opening and
// the option commands (the plain rules: tests/core/windowsettings_test.cpp).
#include "dialogs/gradientpanel.h"
#include "system/programinfo.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/shell/windowsettings.h"
#include "workbench/shell/workbenchactions.h"
#include "workbenchfixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// Each slot that reads settings on opening writes its keys with store() before calling
// fixture->createWindow(), because the window reads the store when it is created; slots that check
// what is kept read stored() after closing.
class SettingsTest : public WorkbenchTestCase
{
    Q_OBJECT

private:
    // QSettings is a QObject and cannot be copied, so returning it here and writing `QSettings
    // settings = stored()` both rely on C++17 guaranteed copy elision of the prvalue. The tests
    // reach the window's store through it, named by the organisation string and
    // SettingsApplicationName(ProgramName()).
    static QSettings stored() { return QSettings(QStringLiteral("zerk"), SettingsApplicationName(ProgramName())); }
    // Writes each pair and calls sync() before returning, so a window created right after finds
    // the values in permanent storage. An empty map writes nothing.
    static void store(const QVariantMap &values)
    {
        QSettings settings = stored();
        for (auto it = values.begin(); it != values.end(); ++it)
            settings.setValue(it.key(), it.value());
        settings.sync();
    }
    // Reads the check mark of the menu item that the window's action list holds under this object
    // name; the name must match the item's name exactly.
    bool menuChecked(const char *name) const { return window()->actionList().menuItem(QLatin1String(name))->isChecked(); }

private Q_SLOTS:
    // A first run asks before quitting, so nothing typed is thrown away without a question;
    // the update search stays off.
    void firstRunKeepsTheInitialLookAndAsksBeforeQuitting()
    {
        fixture->createWindow();
        QVERIFY(menuChecked("mOptSicherheit"));
        QVERIFY(!menuChecked("mOptUpdate"));
        QVERIFY(window()->editor(DocumentKind::Xml)->lineNumbersShown());
        QVERIFY(window()->editor(DocumentKind::Xml)->specialCharactersShown());
        QVERIFY(!window()->editor(DocumentKind::Xsl)->specialCharactersShown());
        // The first close is refused: mOptSicherheit is checked, no answer is queued in the
        // fixture yet, and the window stays visible with the quit question recorded as the only
        // message.
        window()->close();
        QVERIFY(window()->isVisible());
        QCOMPARE(fixture->messages, QStringList{ProgramName() + QStringLiteral(" beenden?")});
        // Queuing true answers the same question with yes, so the second close goes through and
        // the settings are written on the way out.
        fixture->answers = {true};
        window()->close();
        QVERIFY(!window()->isVisible());
        // A first run keeps every listed option key at 0, OptSicherheit at 1 and WindowState at 0,
        // and stores Width as the window's current width.
        QSettings settings = stored();
        for (const char *name : {"OptGutter", "OptSpecialChars", "OptActiveLineColor", "OptMenue", "OptUpdate",
                                 "OptRegisterFileType"})
            QCOMPARE(settings.value(QLatin1String(name)).toInt(), 0);
        QCOMPARE(settings.value(QStringLiteral("OptSicherheit")).toInt(), 1);
        QCOMPARE(settings.value(QStringLiteral("WindowState")).toInt(), 0);
        QCOMPARE(settings.value(QStringLiteral("Width")).toInt(), window()->width());
    }

    // Only OptGutter=1 is in the store, with OptSicherheit and OptUpdate absent. Unlike the first
    // run, where mOptUpdate comes up unchecked, here both items come up checked; special
    // characters, whose key is absent, stay off.
    void keyWithoutSafetyValuesChecksBothItems()
    {
        store({{QStringLiteral("OptGutter"), 1}});
        fixture->createWindow();
        QVERIFY(menuChecked("mOptSicherheit"));
        QVERIFY(menuChecked("mOptUpdate"));
        QVERIFY(window()->options().isOn(EditorOption::Gutter));
        QVERIFY(window()->editor(DocumentKind::Html)->lineNumbersShown());
        QVERIFY(!window()->editor(DocumentKind::Xml)->specialCharactersShown());
    }

    void storedOptionsComeBack()
    {
        QTemporaryDir folder;
        // SavePath names a folder that does not exist under the temporary folder, while OpenPath
        // names the folder itself, which exists.
        store({{QStringLiteral("Width"), 900}, {QStringLiteral("Height"), 650}, {QStringLiteral("Left"), 10},
               {QStringLiteral("Top"), 15}, {QStringLiteral("Splitter"), 200}, {QStringLiteral("OpenPath"), folder.path()},
               {QStringLiteral("SavePath"), folder.path() + QStringLiteral("/gone")},
               {QStringLiteral("OptSpecialChars"), 1}, {QStringLiteral("OptActiveLineColor"), 1},
               {QStringLiteral("OptMenue"), 1}, {QStringLiteral("OptSicherheit"), 0}, {QStringLiteral("OptUpdate"), 0}});
        fixture->createWindow();
        QCOMPARE(window()->size(), QSize(900, 650));
        QCOMPARE(window()->pos(), QPoint(10, 15));
        // The stored Splitter value comes back as the height of the upper page control: 200 stored
        // gives 200.
        QCOMPARE(window()->controls().PCTop->height(), 200);
        QCOMPARE(window()->documents().OpenPath(), folder.path());
        // The missing SavePath folder is not taken over, while the existing OpenPath folder comes
        // back as stored.
        QVERIFY(window()->documents().SavePath() != folder.path() + QStringLiteral("/gone"));
        QVERIFY(window()->editor(DocumentKind::Xsd)->specialCharactersShown());
        QVERIFY(window()->editor(DocumentKind::Xsl)->activeLineColoured());
        // OptMenue=1 sets the header menu's OptMenue flag and gives the mOptMenue item the text
        // checked on the next line.
        QVERIFY(window()->headerMenu().OptMenue());
        QCOMPARE(window()->actionList().menuItem(QStringLiteral("mOptMenue"))->text(), QStringLiteral("Menü nach links"));
        // OptSicherheit=0 and OptUpdate=0, both present in the store, leave both items unchecked.
        QVERIFY(!menuChecked("mOptSicherheit"));
        QVERIFY(!menuChecked("mOptUpdate"));
    }

    // Each option comes back from its own key and goes back to it: a key read or written for
    // another option would swap the user's choices between runs.
    void eachOptionKeepsItsOwnKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("option");
        QTest::newRow("line numbers") << QStringLiteral("OptGutter") << int(EditorOption::Gutter);
        QTest::newRow("special characters") << QStringLiteral("OptSpecialChars") << int(EditorOption::SpecialChars);
        QTest::newRow("active line") << QStringLiteral("OptActiveLineColor") << int(EditorOption::ActiveLineColor);
    }

    void eachOptionKeepsItsOwnKey()
    {
        QFETCH(QString, key);
        QFETCH(int, option);
        const QStringList keys{QStringLiteral("OptGutter"), QStringLiteral("OptSpecialChars"),
                               QStringLiteral("OptActiveLineColor")};
        // OptSicherheit=0 lets the close below go through without a question, so no answer has to
        // be queued.
        QVariantMap values{{QStringLiteral("OptSicherheit"), 0}};
        // Only the row's key is stored as 1. For the row "special characters" the store gets
        // OptGutter 0, OptSpecialChars 1 and OptActiveLineColor 0.
        for (const QString &other : keys)
            values.insert(other, int(other == key));
        store(values);
        fixture->createWindow();
        // After opening, only the row's option is on; a key read for the wrong option would turn
        // on another one and fail here.
        for (EditorOption each : AllEditorOptions)
            QCOMPARE(window()->options().isOn(each), int(each) == option);
        // Switched over: the option off, every other one on.
        for (EditorOption each : AllEditorOptions)
            window()->options().toggle(each);
        window()->close();
        QVERIFY(!window()->isVisible());
        // The options are written back inverted: the row's key is 0 and the other two are 1, so a
        // write to another option's key shows up as a mismatch.
        QSettings settings = stored();
        for (const QString &other : keys)
            QCOMPARE(settings.value(other).toInt(), int(other != key));
    }

    void maximisedCloseKeepsTheEarlierPlacement()
    {
        store({{QStringLiteral("Width"), 900}, {QStringLiteral("Height"), 650}, {QStringLiteral("Left"), 10},
               {QStringLiteral("Top"), 15}, {QStringLiteral("Splitter"), 200}, {QStringLiteral("OpenPath"), QStringLiteral("/x")}});
        fixture->createWindow();
        window()->showMaximized();
        // showMaximized takes effect through the window system, so the state is polled rather than
        // checked at once.
        QTRY_VERIFY(window()->isMaximized());
        // The gutter is toggled after opening so that the value written on close is this
        // session's, checked against the option's state below.
        window()->options().toggle(EditorOption::Gutter);
        fixture->answers = {true}; // the safety question: end the program
        window()->close();
        QVERIFY(!window()->isVisible());
        QSettings settings = stored();
        // Maximised, the window stores WindowState 2 but keeps Width, Splitter and OpenPath at the
        // values stored before, so a later normal window comes back 900 wide.
        QCOMPARE(settings.value(QStringLiteral("WindowState")).toInt(), 2);
        QCOMPARE(settings.value(QStringLiteral("Width")).toInt(), 900);
        QCOMPARE(settings.value(QStringLiteral("Splitter")).toInt(), 200);
        QCOMPARE(settings.value(QStringLiteral("OpenPath")).toString(), QStringLiteral("/x"));
        QCOMPARE(settings.value(QStringLiteral("OptGutter")).toInt(), int(window()->options().isOn(EditorOption::Gutter)));

        // A second window created from the same store opens maximised again.
        fixture->createWindow();
        QVERIFY(window()->isMaximized());
    }

    void unwritableSettingsAreReportedOnceAndTheWindowCloses()
    {
        fixture->createWindow();
        // A plain file where the settings folder belongs: nothing can be written, even as root.
        const QString folder = QFileInfo(fixture->settingsFile()).absolutePath();
        // The settings folder is removed with its contents and a plain file of the same name is
        // created, so the settings file cannot be created under it.
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Unchecking mOptSicherheit skips the quit question, so the only message expected is the
        // report of the failed write.
        window()->actionList().menuItem(QStringLiteral("mOptSicherheit"))->setChecked(false);
        window()->close();
        // The blocking file is removed right after the close, so the folder path is free again for
        // the next test.
        QFile::remove(folder);
        QVERIFY(!window()->isVisible());
        // Exactly one message is recorded: the failure is reported once and does not keep the
        // window open.
        QCOMPARE(fixture->messages,
                 QStringList{QStringLiteral("Sie verfügen nicht über ausreichende Berechtigungen um Benutzerdaten "
                                            "zu speichern.\r\nVerständigen Sie den Systemadministrator!")});
    }

    void gutterToggleTwiceRestoresLookAndHint()
    {
        fixture->createWindow();
        QAction *gutter = window()->actionList().action(ActionId::actOptGutter);
        // Alt+G toggles the gutter option. The hint after one press is kept; two more presses
        // return to the same state, so the hint must match it again.
        QTest::keyClick(window()->editor(DocumentKind::Xml), Qt::Key_G, Qt::AltModifier);
        const QString firstHint = gutter->statusTip();
        QTest::keyClick(window()->editor(DocumentKind::Xml), Qt::Key_G, Qt::AltModifier);
        QTest::keyClick(window()->editor(DocumentKind::Xml), Qt::Key_G, Qt::AltModifier);
        QCOMPARE(gutter->statusTip(), firstHint);
        // A fourth press ends back at the starting state, and the XML editor's line numbers follow
        // the option's state either way.
        QTest::keyClick(window()->editor(DocumentKind::Xml), Qt::Key_G, Qt::AltModifier);
        QCOMPARE(window()->editor(DocumentKind::Xml)->lineNumbersShown(), window()->options().isOn(EditorOption::Gutter));
    }

    // Each option's key switches every editor, the action's check mark and hint, and the
    // button, which looks pressed while the option is off.
    void optionKeysShowTheirState_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("hintWhenOn");
        QTest::addColumn<QString>("hintWhenOff");
        QTest::newRow("line numbers") << int(Qt::Key_G) << QStringLiteral("actOptGutter") << QStringLiteral("btn_Gutter")
                                      << QStringLiteral("Zeilennummerierung ausblenden")
                                      << QStringLiteral("Zeilennummerierung einblenden");
        QTest::newRow("special characters") << int(Qt::Key_C) << QStringLiteral("actOptSpezialChars")
                                            << QStringLiteral("btn_spezialchars")
                                            << QStringLiteral("Leer- und Zeilenende-Zeichen nicht anzeigen")
                                            << QStringLiteral("Leer- und Zeilenende-Zeichen anzeigen");
        QTest::newRow("active line") << int(Qt::Key_A) << QStringLiteral("actOptActiveLineColor")
                                     << QStringLiteral("btn_LineColor")
                                     << QStringLiteral("Aktuelle Zeile nicht farbig darstellen")
                                     << QStringLiteral("Aktuelle Zeile farbig darstellen");
    }
    void optionKeysShowTheirState()
    {
        QFETCH(int, key);
        QFETCH(QString, actionName);
        QFETCH(QString, buttonName);
        QFETCH(QString, hintWhenOn);
        QFETCH(QString, hintWhenOff);
        fixture->createWindow();
        QAction *action = ActionNamed(window()->actionList(), actionName);
        // The button is looked up by its object name; QVERIFY stops the row before a null button
        // is used.
        auto *button = window()->findChild<QToolButton *>(buttonName);
        QVERIFY(button);
        // Picks the editor property for the row by its action name. Any name other than the first
        // two falls through to active-line colouring.
        auto editorShows = [&actionName](const DocumentEditor *editor) {
            if (actionName == u"actOptGutter")
                return editor->lineNumbersShown();
            if (actionName == u"actOptSpezialChars")
                return editor->specialCharactersShown();
            return editor->activeLineColoured();
        };
        // Two presses in turn: the first must turn the option on and the second off, with the
        // check mark, hint and button checked after each.
        for (const bool on : {true, false}) {
            QTest::keyClick(window()->editor(DocumentKind::Xsd), Qt::Key(key), Qt::AltModifier);
            QCOMPARE(action->isChecked(), on);
            QCOMPARE(action->statusTip(), on ? hintWhenOn : hintWhenOff);
            // The button's tooltip carries the same text as the action's status tip.
            QCOMPARE(button->toolTip(), action->statusTip());
            // The button is checked, drawn pressed, exactly while the option is off.
            QCOMPARE(button->isChecked(), !on);
            // Every document kind's editor follows the option, not only the XSD editor that
            // received the key.
            for (DocumentKind kind : AllDocumentKinds)
                QCOMPARE(editorShows(window()->editor(kind)), on);
        }
    }

    void optionSwitchesShowPressedWhileOff()
    {
        fixture->createWindow();
        // One toggle turns special characters on. That unpresses the button and gives the action
        // the hint for switching them off.
        window()->options().toggle(EditorOption::SpecialChars);
        QVERIFY(window()->options().isOn(EditorOption::SpecialChars));
        QVERIFY(!window()->controls().btn_spezialchars->isChecked());
        QCOMPARE(window()->actionList().action(ActionId::actOptSpezialChars)->statusTip(),
                 QStringLiteral("Leer- und Zeilenende-Zeichen nicht anzeigen"));
        window()->options().toggle(EditorOption::ActiveLineColor);
        QVERIFY(window()->editor(DocumentKind::Html)->activeLineColoured());
        QVERIFY(!window()->controls().btn_LineColor->isChecked());
        // A second toggle of active-line colouring returns it to off: the button is pressed again
        // and the hint offers to switch it on.
        window()->options().toggle(EditorOption::ActiveLineColor);
        QVERIFY(window()->controls().btn_LineColor->isChecked());
        QCOMPARE(window()->actionList().action(ActionId::actOptActiveLineColor)->statusTip(),
                 QStringLiteral("Aktuelle Zeile farbig darstellen"));
    }

    void menuSideTurnsTheGradient()
    {
        fixture->createWindow();
        // static_cast does no check, so PanTop must really be a GradientPanel for fromColor() to
        // be valid.
        auto *header = static_cast<GradientPanel *>(window()->controls().PanTop);
        QCOMPARE(header->fromColor(), QColor(209, 225, 250));
        // Clicking mOptMenue changes the item's text and the header panel's start colour together.
        window()->headerMenu().mOptMenueClick();
        QCOMPARE(window()->actionList().menuItem(QStringLiteral("mOptMenue"))->text(), QStringLiteral("Menü nach links"));
        QCOMPARE(header->fromColor(), QColor(51, 95, 168));
    }
};

// QTEST_MAIN supplies main() and runs every private slot as a test in declaration order, with each
// _data slot feeding rows to the slot of the same name. The .moc include provides the meta-object
// code for the Q_OBJECT class defined in this .cpp.
QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
