// The main window's skeleton: fresh start, tabs and the remembered control, the command-line
// file, the message strip and the close query.
#include "app/commandline.h"
#include "workbench/editor/completionlist.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/status/functionkeybar.h"
#include "workbench/status/statusbarpanels.h"
#include "workbench/status/statusmessagestrip.h"
#include "workbench/tree/treepanes.h"
#include "workbenchfixture.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>


// Checks the main window through a fixture that builds it, records in `messages` the texts the
// window raises and hands it replies from `answers`. Most slots start from a fresh window made by
// `fixture->createWindow`; the command-line tests pass the path of a file to open at start. The
// `arrange` helper puts the window into one `Situation`. The data-driven command-target test then
// calls `GetActiveControl` and `commandTarget` and presses F7, linking the remembered control to
// the document a command acts on. Smaller helpers fetch menu items by name, count red tab captions
// and write scratch files.
class WorkbenchTest : public WorkbenchTestCase
{
    Q_OBJECT

private:
    // Where the user left the window before a command.
    enum class Situation
    {
        // The XML editor is in front and remembered, as after a click on its tab.
        XmlEditor,
        XslEditor,
        XsdEditor,
        HtmlEditor,
        // The browser page of `PCBottom` is in front and nothing is remembered, because
        // `setCurrentIndex` fires `PCChange` just as a user click does.
        BrowserTabInFront,
        // The browser page is in front, yet the HTML editor stays remembered, because the switch
        // bypassed `PCChange`.
        HiddenRememberedEditor,
        // Like `HiddenRememberedEditor`, but the XML editor holds the focus, which shows whether
        // focus or memory decides the target.
        HiddenRememberedEditorOtherFocused,
        // The browser page is in front through `PCChange`, so nothing is remembered, and the XML
        // editor holds the focus.
        NothingRememberedEditorFocused,
        // The XML tree pane is open over the XML editor.
        XmlTreePaneOpen,
        // The XML pane was opened, then the user left for XSL and came back, so the XML editor is
        // remembered while its pane is still open.
        BackToEditorWithOpenPane,
        // The XSD editor is remembered while a button outside the editors has the focus.
        OtherControlFocused,
    };
    // Builds one `Situation` on a window that the test has just created; the order of tab
    // switches, index changes and focus calls within each case is what produces it.
    void arrange(Situation situation)
    {
        // Taken by const reference; only the widgets the controls point to are changed, never the
        // struct.
        const FormControls &c = window()->controls();
        DocumentTabs &tabs = window()->tabs();
        // Gives each XML-family editor a small well-formed document, so that F7 in the
        // command-target test has something to validate and can report success.
        for (DocumentKind kind : {DocumentKind::Xml, DocumentKind::Xsl, DocumentKind::Xsd})
            window()->editor(kind)->setText(QStringLiteral("<r/>"));
        switch (situation) {
        case Situation::XmlEditor:
            tabs.GehZuRegisteClick(DocumentKind::Xml);
            break;
        case Situation::XslEditor:
            tabs.GehZuRegisteClick(DocumentKind::Xsl);
            break;
        case Situation::XsdEditor:
            tabs.GehZuRegisteClick(DocumentKind::Xsd);
            break;
        case Situation::HtmlEditor:
            tabs.GehZuRegisteClick(DocumentKind::Html);
            break;
        case Situation::BrowserTabInFront:
            tabs.GehZuRegisteClick(DocumentKind::Html);
            // Switching the bottom tab through its index runs `PCChange`, which drops the
            // remembered control.
            c.PCBottom->setCurrentIndex(0); // as a click on the tab does
            // The focus moves to a button, so nothing in an editor is focused when the command
            // runs.
            c.btn_tabbottom->setFocus();
            break;
        case Situation::HiddenRememberedEditor:
            tabs.GehZuRegisteClick(DocumentKind::Html);
            tabs.setActiveTab(c.PCBottom, 0); // as Transform does, without PCChange
            c.btn_tabbottom->setFocus();
            break;
        case Situation::HiddenRememberedEditorOtherFocused:
            tabs.GehZuRegisteClick(DocumentKind::Html);
            tabs.setActiveTab(c.PCBottom, 0);
            // The XML editor gets the focus after the switch, so it competes with the hidden HTML
            // editor that is still remembered.
            window()->editor(DocumentKind::Xml)->setFocus();
            break;
        case Situation::NothingRememberedEditorFocused:
            tabs.GehZuRegisteClick(DocumentKind::Html);
            // Through `PCChange`, as in `BrowserTabInFront`, so the remembered control becomes
            // null before the XML editor is focused.
            c.PCBottom->setCurrentIndex(0);
            window()->editor(DocumentKind::Xml)->setFocus();
            break;
        case Situation::XmlTreePaneOpen:
            tabs.GehZuRegisteClick(DocumentKind::Xml);
            // A left click on the XML kind's tree button opens its tree pane; the array is indexed
            // by the kind's enum value.
            QTest::mouseClick(c.treeButtons[size_t(DocumentKind::Xml)], Qt::LeftButton);
            break;
        case Situation::BackToEditorWithOpenPane:
            tabs.GehZuRegisteClick(DocumentKind::Xml);
            QTest::mouseClick(c.treeButtons[size_t(DocumentKind::Xml)], Qt::LeftButton);
            // Leaving for XSL and returning to XML makes the XML editor remembered again, while
            // the pane opened just before stays open.
            tabs.GehZuRegisteClick(DocumentKind::Xsl);
            tabs.GehZuRegisteClick(DocumentKind::Xml);
            break;
        case Situation::OtherControlFocused:
            // As after the header menu or a click on a button: the remembered editor counts.
            tabs.GehZuRegisteClick(DocumentKind::Xsd);
            c.btn_tabbottom->setFocus();
            break;
        }
    }
    // The strip keeps its last text; its text label (the one without a picture) is cleared so
    // that an empty text tells that no notice came since.
    void forgetStatus()
    {
        // Searches every child label of the strip. Only the labels without a pixmap are cleared,
        // so the warning and information pictures keep their state.
        for (QLabel *label : window()->controls().pan_info->findChildren<QLabel *>())
            if (label->pixmap().isNull())
                label->clear();
    }

    // Looks up a menu item by its object name through the action list, for example "RegisterXML"
    // in the go-to menu that marks the current tab.
    QAction *gotoItem(const char *name) const { return window()->actionList().menuItem(QLatin1String(name)); }
    // Counts the tabs with a red caption across both tab widgets. The tests expect exactly one,
    // the tab of the remembered document, so the count shows that the mark moves rather than
    // multiplies.
    int redTabs() const
    {
        int count = 0;
        // Both tab widgets are scanned, because the red mark can move from `PCTop` to `PCBottom`,
        // as when HTML becomes the current document.
        for (QTabWidget *pages : {window()->controls().PCTop, window()->controls().PCBottom})
            for (int i = 0; i < pages->count(); ++i)
                count += pages->tabBar()->tabTextColor(i) == QColor(Qt::red);
        return count;
    }
    // Writes the raw bytes unchanged, with no encoding or line-break conversion, so a test
    // controls exactly what the window reads.
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        // `QVERIFY` inside a helper ends only this helper when it fails; the calling test then
        // goes on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private Q_SLOTS:
    void freshStartShowsTheXmlTemplateInFront()
    {
        // With no file, the window starts on its templates.
        fixture->createWindow();
        const FormControls &c = window()->controls();
        QCOMPARE(c.PCTop->currentWidget(), c.tab(DocumentKind::Xml));
        QCOMPARE(c.PCBottom->currentWidget(), c.tabEWB);
        // The XML editor holds only the one-line declaration of the template.
        QCOMPARE(window()->editor(DocumentKind::Xml)->text(),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
        // The HTML template is five lines long.
        QCOMPARE(window()->editor(DocumentKind::Html)->lineCount(), 5);
        QCOMPARE(window()->focusWidget(), window()->editor(DocumentKind::Xml));
        QCOMPARE(window()->tabs().RememberedControl(), window()->editor(DocumentKind::Xml));
        QVERIFY(gotoItem("RegisterXML")->isChecked());
        QVERIFY(!gotoItem("RegisterHTML")->isChecked());
        // Every kind starts with no undo history and its default file name from `KindInfo`.
        for (DocumentKind kind : AllDocumentKinds) {
            QVERIFY(!window()->editor(kind)->hasSomethingToUndo());
            QCOMPARE(window()->documents().FileName(kind), KindInfo(kind).defaultFileName);
        }
        // The first tab of `PCTop` is the XML tab here, and it alone carries the red mark, as the
        // count on the next line confirms.
        QCOMPARE(c.PCTop->tabBar()->tabTextColor(0), QColor(Qt::red));
        QCOMPARE(redTabs(), 1);
        // The completion list is attached to the editor that is in front.
        QCOMPARE(window()->completionList()->editor(), window()->editor(DocumentKind::Xml));
    }

    void startMessageMakesTheApplicationReady()
    {
        fixture->createWindow();
        // The start message is handled after the constructor returns, so `QTRY_COMPARE` polls
        // until `StartPhase` reaches 2.
        QTRY_COMPARE(window()->StartPhase(), 2);
        // Panel 0 of the status bar shows the ready text; the leading space belongs to the
        // expected string.
        QCOMPARE(window()->controls().StatusBar->panelText(0), QStringLiteral(" Anwendung bereit"));
    }

    void tabChangeMovesMarksCaptionsAndCompletionList()
    {
        fixture->createWindow();
        window()->tabs().GehZuRegisteClick(DocumentKind::Xsl);
        QCOMPARE(window()->tabs().RememberedControl(), window()->editor(DocumentKind::Xsl));
        QCOMPARE(window()->completionList()->editor(), window()->editor(DocumentKind::Xsl));
        // The Open and Save As captions take the current kind as a prefix, here XSL.
        QCOMPARE(window()->actionList().action(ActionId::actOpen)->text(), QStringLiteral("XSL - Datei öffnen"));
        QCOMPARE(window()->actionList().action(ActionId::actSaveAs)->text(),
                 QStringLiteral("XSL - Datei speichern unter..."));
        QVERIFY(gotoItem("RegisterXSL")->isChecked());
        QVERIFY(!gotoItem("RegisterXML")->isChecked());

        // HTML leaves the completion list on the XSL editor, while captions, the go-to mark and
        // the red tab all move to HTML.
        window()->tabs().GehZuRegisteClick(DocumentKind::Html);
        QCOMPARE(window()->completionList()->editor(), window()->editor(DocumentKind::Xsl));
        QCOMPARE(window()->actionList().action(ActionId::actOpen)->text(), QStringLiteral("HTML - Datei öffnen"));
        QVERIFY(gotoItem("RegisterHTML")->isChecked());
        QVERIFY(!gotoItem("RegisterXSL")->isChecked());
        QCOMPARE(redTabs(), 1);
        // Index 1 of `PCBottom` is the HTML tab, now the only red one.
        QCOMPARE(window()->controls().PCBottom->tabBar()->tabTextColor(1), QColor(Qt::red));

        // XSD is an XML-family kind again, so the completion list follows it.
        window()->tabs().GehZuRegisteClick(DocumentKind::Xsd);
        QCOMPARE(window()->completionList()->editor(), window()->editor(DocumentKind::Xsd));
        QVERIFY(!gotoItem("RegisterHTML")->isChecked());
    }

    void browserTabForgetsTheRememberedControl()
    {
        fixture->createWindow();
        const FormControls &c = window()->controls();
        window()->tabs().GehZuRegisteClick(DocumentKind::Html);
        // This runs `PCChange`, as a user click would.
        c.PCBottom->setCurrentIndex(0); // as a click on the tab does
        QCOMPARE(window()->tabs().RememberedControl(), nullptr);
        // No go-to item stays checked, and the document commands Open and Save As are disabled,
        // because there is no document to act on.
        QVERIFY(!gotoItem("RegisterHTML")->isChecked());
        QVERIFY(!window()->actionList().action(ActionId::actOpen)->isEnabled());
        QVERIFY(!window()->actionList().action(ActionId::actSaveAs)->isEnabled());
        // The test passes if this returns quietly; no assertion follows.
        window()->tabs().GetActiveControl(); // nothing remembered: nothing happens, nothing raised
    }

    void hiddenRememberedEditorLeavesTheFocusAlone()
    {
        fixture->createWindow();
        const FormControls &c = window()->controls();
        window()->tabs().GehZuRegisteClick(DocumentKind::Html);
        // After the switch the HTML editor has the focus.
        QCOMPARE(window()->focusWidget(), window()->editor(DocumentKind::Html));
        // A command switches the bottom tab from code: PCChange does not run.
        c.PCBottom->blockSignals(true);
        c.PCBottom->setCurrentIndex(0);
        c.PCBottom->blockSignals(false);
        // The HTML editor is still remembered although the browser page now covers it.
        QCOMPARE(window()->tabs().RememberedControl(), window()->editor(DocumentKind::Html));
        window()->tabs().GetActiveControl();
        // `kindOf` finds no document kind for the focused widget, so `GetActiveControl` did not
        // give the focus back to the hidden editor.
        QVERIFY(!window()->documents().kindOf(window()->focusWidget()));
    }

    void functionKeyPanelActsOnTheRememberedEditor()
    {
        fixture->createWindow();
        window()->tabs().GehZuRegisteClick(DocumentKind::Xsl);
        QAction *validate = window()->actionList().action(ActionId::actValidate);
        // The command's first step restores the remembered control, as every command does.
        connect(validate, &QAction::triggered, window(), [this] { window()->tabs().GetActiveControl(); });
        // The spy counts triggers, which shows that one click on the panel fires the action
        // exactly once.
        QSignalSpy triggered(validate, &QAction::triggered);
        // The F7 panel of the function-key bar is clicked like a button.
        QWidget *panel = window()->controls().PanBottom->panel(FunctionKey::F7);
        QTest::mouseClick(panel, Qt::LeftButton);
        QCOMPARE(triggered.count(), 1);
        // Clicking the panel took the focus, and `GetActiveControl` gives it back to the
        // remembered XSL editor.
        QCOMPARE(window()->focusWidget(), window()->editor(DocumentKind::Xsl));
    }

    // Which document a command acts on, decided in one place; F7 pressed in the window shows
    // that decision.
    void commandTargetFollowsTheRememberedControl_data()
    {
        // Strip text for F7 when no document is targeted.
        const QString noTab = QStringLiteral("Für die Validierung ist kein Register aktiv! (F9 Menü->Gehe zu oder Klick auf das Register.)");
        // The tree pane's refusal text, expected both from `commandTarget` and on the strip.
        const QString paneOpen = QStringLiteral("Schließen Sie bitte die XML-Baumansicht!");
        QTest::addColumn<int>("situation");
        QTest::addColumn<int>("kind"); // the target's kind, -1 for none
        QTest::addColumn<QString>("refusal"); // the tree pane's refusal
        QTest::addColumn<QString>("f7");      // the strip's text after F7
        QTest::newRow("XML editor") << int(Situation::XmlEditor) << int(DocumentKind::Xml) << "" << "XML - Validierung erfolgreich abgeschlossen.";
        QTest::newRow("XSL editor") << int(Situation::XslEditor) << int(DocumentKind::Xsl) << "" << "XSL - Validierung erfolgreich abgeschlossen.";
        QTest::newRow("XSD editor") << int(Situation::XsdEditor) << int(DocumentKind::Xsd) << "" << "XSD - Validierung erfolgreich abgeschlossen.";
        // F7 in the HTML editor leaves the cleared strip empty, so no notice arrives for HTML even
        // though HTML is the target.
        QTest::newRow("HTML editor") << int(Situation::HtmlEditor) << int(DocumentKind::Html) << "" << "";
        QTest::newRow("browser tab") << int(Situation::BrowserTabInFront) << -1 << "" << noTab;
        QTest::newRow("hidden remembered editor") << int(Situation::HiddenRememberedEditor) << -1 << "" << noTab;
        // The hidden remembered editor still decides: the command acts on no document.
        QTest::newRow("hidden remembered editor, XML focused") << int(Situation::HiddenRememberedEditorOtherFocused) << -1 << "" << noTab;
        // With nothing remembered, the focused XML editor becomes the target, unlike the row
        // before, where a remembered hidden editor wins over the focus.
        QTest::newRow("nothing remembered, XML focused") << int(Situation::NothingRememberedEditorFocused) << int(DocumentKind::Xml) << "" << "XML - Validierung erfolgreich abgeschlossen.";
        // With the pane open, no document is targeted, and the pane's refusal reaches the strip on
        // F7.
        QTest::newRow("tree pane open") << int(Situation::XmlTreePaneOpen) << -1 << paneOpen << paneOpen;
        // Here the XML editor is the target, yet the open pane still refuses, and F7 shows that
        // refusal.
        QTest::newRow("editor of an open pane") << int(Situation::BackToEditorWithOpenPane) << int(DocumentKind::Xml) << paneOpen << paneOpen;
        QTest::newRow("button focused, XSD remembered") << int(Situation::OtherControlFocused) << int(DocumentKind::Xsd) << "" << "XSD - Validierung erfolgreich abgeschlossen.";
    }
    void commandTargetFollowsTheRememberedControl()
    {
        QFETCH(int, situation);
        QFETCH(int, kind);
        QFETCH(QString, refusal);
        QFETCH(QString, f7);
        fixture->createWindow();
        // Keyboard focus and key clicks need the window to be mapped, so the test waits until it
        // is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // A pause of 0 and a beep that does nothing keep the strip from delaying the test or
        // sounding on warnings.
        window()->controls().pan_info->setPauseForTests(0);
        window()->controls().pan_info->setBeepForTests([] {});
        arrange(Situation(situation));
        // Every command begins like this, so the target is read in the same state a command would
        // see.
        window()->tabs().GetActiveControl();
        const CommandTarget target = window()->tabs().commandTarget();
        // `kind` is empty when no document is targeted and is then compared as -1, matching the
        // data's column.
        QCOMPARE(target.kind ? int(*target.kind) : -1, kind);
        // The editor in the target must be the editor of that kind, or null when the target has no
        // kind.
        QCOMPARE(target.editor, target.kind ? window()->editor(*target.kind) : nullptr);
        QCOMPARE(target.treePaneRefusal, refusal);

        // Clears the strip's text first, so that the text read after F7 comes from this key press
        // alone; an empty result means no notice arrived.
        forgetStatus();
        // The key goes to the focused widget, or to the window when nothing has the focus, as in
        // the browser-tab rows.
        QWidget *focused = window()->focusWidget() ? window()->focusWidget() : window();
        QTest::keyClick(focused, Qt::Key_F7);
        QCOMPARE(window()->controls().pan_info->text(), f7);
        // No message was raised; every outcome went to the strip.
        QVERIFY(fixture->messages.isEmpty());
    }

    void altDigitsGoToTheirTabs_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("kind");
        QTest::newRow("Alt+2") << int(Qt::Key_2) << int(DocumentKind::Xsl);
        QTest::newRow("Alt+3") << int(Qt::Key_3) << int(DocumentKind::Xsd);
        // Alt+4 is left out here, because it shows the browser page and is tested separately.
        QTest::newRow("Alt+5") << int(Qt::Key_5) << int(DocumentKind::Html);
        QTest::newRow("Alt+1") << int(Qt::Key_1) << int(DocumentKind::Xml);
    }
    void altDigitsGoToTheirTabs()
    {
        QFETCH(int, key);
        QFETCH(int, kind);
        fixture->createWindow();
        // The key is sent to the XML editor, which has the focus at start.
        QTest::keyClick(window()->editor(DocumentKind::Xml), Qt::Key(key), Qt::AltModifier);
        QCOMPARE(window()->tabs().RememberedControl(), window()->editor(DocumentKind(kind)));
        QCOMPARE(window()->focusWidget(), window()->editor(DocumentKind(kind)));
        // Alt+1 from the target editor returns to XML, so each row also covers going back.
        QTest::keyClick(window()->editor(DocumentKind(kind)), Qt::Key_1, Qt::AltModifier);
        QCOMPARE(window()->tabs().RememberedControl(), window()->editor(DocumentKind::Xml));
    }

    void altFourShowsTheBrowserTab()
    {
        fixture->createWindow();
        window()->tabs().GehZuRegisteClick(DocumentKind::Html);
        // After HTML is current, Alt+4 brings the browser page to the front and clears the
        // remembered control, as a click on its tab does.
        QTest::keyClick(window()->editor(DocumentKind::Html), Qt::Key_4, Qt::AltModifier);
        QCOMPARE(window()->controls().PCBottom->currentWidget(), window()->controls().tabEWB);
        QCOMPARE(window()->tabs().RememberedControl(), nullptr);
    }

    void rightClickRemembersTheEditor()
    {
        fixture->createWindow();
        // A right click remembers the XSD editor before any popup menu opens.
        window()->tabs().SynEditMouseDown(window()->editor(DocumentKind::Xsd), Qt::RightButton);
        QCOMPARE(window()->tabs().RememberedControl(), window()->editor(DocumentKind::Xsd));
        // A click in the XSL editor remembers it and brings its top tab to the front.
        window()->tabs().seClick(window()->editor(DocumentKind::Xsl));
        QCOMPARE(window()->tabs().RememberedControl(), window()->editor(DocumentKind::Xsl));
        QCOMPARE(window()->controls().PCTop->currentWidget(), window()->controls().tab(DocumentKind::Xsl));
    }

    void commandLineFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The name of the kind expected to be opened: "xml", "xsd" or "html"; an empty string
        // means nothing is opened.
        QTest::addColumn<QString>("opened"); // kind name, or empty
        QTest::newRow("single file") << QStringList{QStringLiteral("@/a.xml")} << QStringLiteral("xml");
        // The switches "/o" and "/O" are both accepted ahead of a file; any other switch, or three
        // arguments, opens nothing.
        QTest::newRow("lower-case /o") << QStringList{QStringLiteral("/o"), QStringLiteral("@/a.xml")}
                                       << QStringLiteral("xml");
        QTest::newRow("/O with XSD") << QStringList{QStringLiteral("/O"), QStringLiteral("@/b.XSD")}
                                     << QStringLiteral("xsd");
        QTest::newRow("html") << QStringList{QStringLiteral("@/c.htm")} << QStringLiteral("html");
        QTest::newRow("other switch") << QStringList{QStringLiteral("/x"), QStringLiteral("@/a.xml")} << QString();
        QTest::newRow("three arguments")
            << QStringList{QStringLiteral("/o"), QStringLiteral("@/a.xml"), QStringLiteral("@/b.XSD")} << QString();
        QTest::newRow("missing file") << QStringList{QStringLiteral("@/missing.xml")} << QString();
        // "@" alone becomes the folder's own path, which is not a file, so nothing opens.
        QTest::newRow("folder") << QStringList{QStringLiteral("@")} << QString();
    }
    void commandLineFile()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, opened);
        QTemporaryDir folder;
        writeFile(folder.filePath(QStringLiteral("a.xml")), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>ä</a>");
        writeFile(folder.filePath(QStringLiteral("b.XSD")), "<xs:schema/>");
        writeFile(folder.filePath(QStringLiteral("c.htm")), "<p>\xe4</p>");
        for (QString &argument : arguments)
            argument.replace(QLatin1Char('@'), folder.path());
        // The window opens what the command line's dispatch chose, as the window road passes it.
        fixture->createWindow(false, DispatchCommandLine(arguments).file);
        QVERIFY(fixture->messages.isEmpty());
        const QHash<QString, DocumentKind> kinds{{QStringLiteral("xml"), DocumentKind::Xml},
                                                 {QStringLiteral("xsd"), DocumentKind::Xsd},
                                                 {QStringLiteral("html"), DocumentKind::Html}};
        for (DocumentKind kind : AllDocumentKinds) {
            // Only the opened kind should have left its default file name. For "xsd", only Xsd
            // differs; for an empty `opened`, the lookup falls back to Xsl, but
            // `!opened.isEmpty()` makes every kind expect its default.
            const bool expected = kinds.value(opened, DocumentKind::Xsl) == kind && !opened.isEmpty();
            QCOMPARE(window()->documents().FileName(kind) != KindInfo(kind).defaultFileName, expected);
            // Opening a file leaves no undo history.
            QVERIFY(!window()->editor(kind)->hasSomethingToUndo());
        }
        // The XML family's lines are joined with CR LF, whatever breaks the file had.
        if (opened == QLatin1String("xml"))
            QCOMPARE(window()->editor(DocumentKind::Xml)->text(),
                     QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>ä</a>"));
        // The single byte of the HTML file comes out as ä, and no CR LF is added because there is
        // only one line.
        if (opened == QLatin1String("html"))
            QCOMPARE(window()->editor(DocumentKind::Html)->text(), QStringLiteral("<p>ä</p>"));
    }

    void commandLineFileKeepsItsTabInFront()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("schema.xsd"));
        writeFile(path, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
        // Opening an XSD file at start makes XSD the current document.
        fixture->createWindow(false, path);
        // Showing the window must not move the current tab back to the XML template.
        window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QCOMPARE(window()->controls().PCTop->currentWidget(), window()->controls().tab(DocumentKind::Xsd));
        QCOMPARE(window()->tabs().RememberedControl(), window()->editor(DocumentKind::Xsd));
        QVERIFY(gotoItem("RegisterXSD")->isChecked());
    }

    void unknownExtensionIsReportedAndOpensNothing()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("a.txt"));
        writeFile(path, "text");
        fixture->createWindow(false, path);
        // One message names the rejected path and the expected call.
        QCOMPARE(fixture->messages,
                 QStringList{QStringLiteral("Falsche Parameter: ") + path
                             + QStringLiteral("\r\nAufruf: VareRAD \"dateiname.xml/xsl/xsd/htm/html\"")});
        // The XML editor still holds its one-line template, so nothing was loaded.
        QCOMPARE(window()->editor(DocumentKind::Xml)->lineCount(), 1);
    }

    void statusMessageShowsPicturesAndBeepsForWarnings()
    {
        fixture->createWindow();
        StatusMessageStrip *strip = window()->controls().pan_info;
        int beeps = 0;
        strip->setPauseForTests(0);
        strip->setBeepForTests([&beeps] { ++beeps; });
        // Level 2 counts as a warning: one beep and the warning picture. With a pause of 0 the
        // strip is already hidden again when this returns.
        window()->messages().ShowStatusMessage(QStringLiteral("Achtung"), 2);
        QCOMPARE(beeps, 1);
        QVERIFY(strip->isWarningPictureShown());
        QVERIFY(!strip->isInformationPictureShown());
        QVERIFY(strip->isHidden());
        // Level 1 shows the information picture and keeps the text, without another beep.
        window()->messages().ShowStatusMessage(QStringLiteral("Gut"), 1);
        QCOMPARE(beeps, 1);
        QVERIFY(strip->isInformationPictureShown());
        QCOMPARE(strip->text(), QStringLiteral("Gut"));
        // Level 0 shows neither picture.
        window()->messages().ShowStatusMessage(QStringLiteral("Schlicht"), 0);
        QVERIFY(!strip->isInformationPictureShown() && !strip->isWarningPictureShown());
    }

    void closeQueryAsksToEndWhenNothingChanged()
    {
        fixture->createWindow();
        // The close query asks only while the `mOptSicherheit` item is checked.
        window()->actionList().menuItem(QStringLiteral("mOptSicherheit"))->setChecked(true);
        // The fixture answers the question with "no", so the window stays open after the first
        // close.
        fixture->answers = {false};
        window()->close();
        QVERIFY(window()->isVisible());
        QCOMPARE(fixture->messages.size(), 1);
        QVERIFY(fixture->messages.first().endsWith(QStringLiteral(" beenden?")));
        // With a "yes" answer the second close goes through, and afterwards no control is
        // remembered.
        fixture->answers = {true};
        window()->close();
        QVERIFY(!window()->isVisible());
        QCOMPARE(window()->tabs().RememberedControl(), nullptr);
    }

    void closingWithoutSafetyQuestionAsksNothing()
    {
        fixture->createWindow();
        // Unchecked, the window closes at once with no message, even with an unsaved insertion in
        // the XML editor.
        window()->actionList().menuItem(QStringLiteral("mOptSicherheit"))->setChecked(false);
        window()->editor(DocumentKind::Xml)->insert(QStringLiteral("x"));
        window()->close();
        QVERIFY(!window()->isVisible());
        QVERIFY(fixture->messages.isEmpty());
    }

    void menusHoldTheirItemsInOrder_data()
    {
        QTest::addColumn<PopupId>("menu");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        const QString dash = QStringLiteral("-");
        const QStringList editing{QStringLiteral("actSearch"), QStringLiteral("actSearchRepleace"),
                                  QStringLiteral("actSelectAll"), QStringLiteral("actCopytoClippBoard"),
                                  QStringLiteral("actPaste"), QStringLiteral("actUndo")};
        const QStringList files{QStringLiteral("actOpen"), QStringLiteral("actSaveAs"), dash,
                                QStringLiteral("actFormatXML"), dash, QStringLiteral("actValidate")};
        // "actXPathCopy" is followed by a separator, which the `editing` block starts after.
        const QStringList xpath{QStringLiteral("actXPath"), QStringLiteral("actXPathCopy"), dash};
        // Each row lists the menu in order, with "-" for a separator. pmXML has 20 entries:
        // `files` 6, two more, `xpath` 3, `editing` 6 and three at the end.
        QTest::newRow("pmXML") << PopupId::Xml << QStringLiteral("pmXML")
                               << files + QStringList{QStringLiteral("actValidateSchema"), dash} + xpath + editing
                                      + QStringList{dash, QStringLiteral("actXMLtoEWB"), QStringLiteral("actPrintPreview")};
        QTest::newRow("pmXSL") << PopupId::Xsl << QStringLiteral("pmXSL")
                               << files + QStringList{dash} + xpath + editing
                                      + QStringList{dash, QStringLiteral("actXMLtoEWB"), QStringLiteral("actPrintPreview")};
        QTest::newRow("pmXSD") << PopupId::Xsd << QStringLiteral("pmXSD")
                               << files
                                      + QStringList{QStringLiteral("actValidateSchema"), QStringLiteral("actGetDoc"), dash}
                                      + xpath + editing + QStringList{dash, QStringLiteral("actPrintPreview")};
        QTest::newRow("pmHTML") << PopupId::Html << QStringLiteral("pmHTML")
                                << QStringList{QStringLiteral("actOpen"), QStringLiteral("actSaveAs"), dash} + editing
                                       + QStringList{dash, QStringLiteral("actXMLtoEWB"), QStringLiteral("actPrintPreview")};
        // The pmEWB menu has no separators and shares no items with the editor menus.
        QTest::newRow("pmEWB") << PopupId::Ewb << QStringLiteral("pmEWB")
                               << QStringList{QStringLiteral("actEWBtoHTML"), QStringLiteral("actEWBSave"),
                                              QStringLiteral("actEWBPreview"), QStringLiteral("actEWBPrint")};
    }
    void menusHoldTheirItemsInOrder()
    {
        QFETCH(PopupId, menu);
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        fixture->createWindow(false);
        // Each popup is fetched by its `PopupId`, and its object name must match the row's name.
        QMenu *popup = window()->actionList().popupMenu(menu);
        QCOMPARE(popup->objectName(), name);
        QStringList shown;
        for (QAction *item : popup->actions())
            shown << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
        QCOMPARE(shown, items);
    }

    void eachEditorOpensItsKindsMenu()
    {
        fixture->createWindow(false);
        const std::pair<DocumentKind, QString> menus[] = {
            {DocumentKind::Xml, QStringLiteral("pmXML")},
            {DocumentKind::Xsl, QStringLiteral("pmXSL")},
            {DocumentKind::Xsd, QStringLiteral("pmXSD")},
            {DocumentKind::Html, QStringLiteral("pmHTML")},
        };
        // Every editor's popup menu must be the menu of its own kind.
        for (const auto &[kind, name] : menus)
            QCOMPARE(window()->editor(kind)->popupMenu()->objectName(), name);
    }

    void actionsCarryTheirCaptionsAndKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        QTest::newRow("help") << "actHilfe" << "Hilfe" << "F1";
        QTest::newRow("open") << "actOpen" << "XML - Datei öffnen" << "F2";
        QTest::newRow("save as") << "actSaveAs" << "XML - Datei speichern unter..." << "F3";
        QTest::newRow("format") << "actFormatXML" << "Text XML-Formatieren" << "F6";
        QTest::newRow("validate") << "actValidate" << "Validieren" << "F7";
        // An empty caption marks an action that has only a key.
        QTest::newRow("menu") << "actMenue" << "" << "F9";
        QTest::newRow("end") << "actBeenden" << "Beenden" << "F10";
        QTest::newRow("reload") << "actCtrlLoad" << "" << "Ctrl+F2";
        QTest::newRow("schema") << "actValidateSchema" << "XML gegen XSD-Schema validieren" << "Ctrl+F7";
        QTest::newRow("documentation") << "actGetDoc" << "XML - Schema-Dokumentation erstellen" << "Ctrl+F8";
        QTest::newRow("browser view") << "actXMLtoEWB" << "Browseransicht" << "Alt+F8";
        QTest::newRow("browser preview") << "actEWBPreview" << "Druckvorschau" << "Ctrl+Shift+P";
        QTest::newRow("browser search") << "actEWBFindText" << "" << "Ctrl+Shift+F";
        QTest::newRow("paste") << "actPaste" << "Einfügen" << "Ctrl+V";
        QTest::newRow("undo") << "actUndo" << "Rückgängig" << "Ctrl+Z";
        QTest::newRow("replace") << "actSearchRepleace" << "Suchen und Ersetzen ..." << "Ctrl+H";
        QTest::newRow("gutter") << "actOptGutter" << "Anzeige Zeilennummer" << "Alt+G";
        // An empty key gives an empty `QKeySequence`, meaning the action has no shortcut.
        QTest::newRow("mail") << "actSendMail" << "Mail an den Autor senden ..." << "";
        QTest::newRow("XPath") << "actXPath" << "XPath auswerten ..." << "Ctrl+Shift+X";
        QTest::newRow("copy XPath") << "actXPathCopy" << "XPath kopieren" << "";
    }
    void actionsCarryTheirCaptionsAndKeys()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, key);
        fixture->createWindow(false);
        // The action is looked up by object name and must exist before its caption and key are
        // compared.
        QAction *action = ActionNamed(window()->actionList(), name);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut(), QKeySequence(key));
    }

    void noTwoWindowShortcutsShareAKey()
    {
        // Two window-wide shortcuts on one key cancel each other out in Qt.
        fixture->createWindow(false);
        QHash<QString, QString> owners;
        // The cast reads the widget's own action list, the one whose window shortcuts compete.
        for (QAction *action : static_cast<QWidget *>(window())->actions()) {
            // Only actions that have a key and a window-wide context can collide in this way.
            if (action->shortcut().isEmpty() || action->shortcutContext() != Qt::WindowShortcut)
                continue;
            // Keys are compared as their text forms, so "Ctrl+F7" and "F7" count as different
            // keys.
            const QString key = action->shortcut().toString();
            // On a clash, the failure names the key and both actions.
            QVERIFY2(!owners.contains(key), qPrintable(key + QStringLiteral(": ") + owners.value(key)
                                                       + QStringLiteral(", ") + action->objectName()));
            owners.insert(key, action->objectName());
        }
        // The loop found at least the F7 shortcut, so it did not pass by finding nothing.
        QVERIFY(owners.contains(QStringLiteral("F7")));
    }

    void clipboardActionsWorkOnTheFocusedEditorOnly()
    {
        fixture->createWindow();
        DocumentEditor *xml = window()->editor(DocumentKind::Xml);
        // The XML editor has the focus at start, so Select All selects its whole text.
        window()->actionList().action(ActionId::actSelectAll)->trigger();
        QCOMPARE(xml->selectedText(), xml->text());
        window()->tabs().GehZuRegisteClick(DocumentKind::Html);
        // Showing the browser page through `PCChange` leaves no editor focused, as the next check
        // shows.
        window()->controls().PCBottom->setCurrentIndex(0);
        QVERIFY(!window()->documents().kindOf(window()->focusWidget()));
        const QString before = window()->editor(DocumentKind::Html)->text();
        window()->actionList().action(ActionId::actPaste)->trigger();
        // Paste reaches no editor when none has the focus, so the HTML text is unchanged.
        QCOMPARE(window()->editor(DocumentKind::Html)->text(), before);
    }

    // The main menu opens to the right of the pointer, or to its left with "Menü nach links",
    // and moves into the window where it would stick out.
    void menuOpensInsideTheWindow_data()
    {
        QTest::addColumn<int>("pointer");
        QTest::addColumn<bool>("toLeft");
        QTest::addColumn<int>("left");
        // The menu is 200 wide and the limits are 0 and 1000. At 300 it opens at 300 to the right,
        // or at 300 − 200 = 100 to the left.
        QTest::newRow("right of the pointer") << 300 << false << 300;
        QTest::newRow("left of the pointer") << 300 << true << 100;
        // 20 − 200 = −180 lies left of 0, so the menu starts at 0.
        QTest::newRow("to the left at the left edge") << 20 << true << 0;
        // 900 + 200 = 1100 passes 1000, so the menu starts at 1000 − 200 = 800.
        QTest::newRow("to the right at the right edge") << 900 << false << 800;
    }
    void menuOpensInsideTheWindow()
    {
        QFETCH(int, pointer);
        QFETCH(bool, toLeft);
        QFETCH(int, left);
        QCOMPARE(MenuEdge(pointer, 200, toLeft, 0, 1000), left);
        // A menu 2000 wide cannot fit within the 1000 limits, and it is placed plainly at the
        // pointer without being moved inside.
        QCOMPARE(MenuEdge(pointer, 2000, toLeft, 0, 1000), toLeft ? pointer - 2000 : pointer);
    }

    void menuButtonMovesToTheSideTheMenuOpensFrom()
    {
        fixture->createWindow();
        const QWidget *button = window()->controls().btn_menue;
        // The menu button starts in the left half of the window.
        QVERIFY(button->x() < window()->width() / 2);
        // The option moves the button to the right half; `QTRY_VERIFY` waits until the layout has
        // moved it.
        window()->headerMenu().mOptMenueClick();
        QTRY_VERIFY(button->x() > window()->width() / 2);
        window()->headerMenu().openFromButton();
        QMenu *menu = window()->actionList().mainMenu();
        QTRY_VERIFY(menu->isVisible());
        // The menu opened from the button lies within the window frame horizontally, with one
        // pixel allowed on the right.
        QVERIFY(menu->geometry().right() <= window()->frameGeometry().right() + 1);
        QVERIFY(menu->geometry().left() >= window()->frameGeometry().left());
        menu->hide();
    }

    // F9 opens the menu at the pointer, moved into the window where the pointer rests beside it
    // or the menu would hang out of it.
    void f9MenuOpensInsideTheWindow_data()
    {
        QTest::addColumn<QPoint>("pointerFromBottomRight");
        QTest::newRow("pointer below and right of the window") << QPoint(40, 60);
        QTest::newRow("pointer left of the window") << QPoint(-700, -150);
        QTest::newRow("pointer over the window, near its corner") << QPoint(-10, -10);
    }
    void f9MenuOpensInsideTheWindow()
    {
        QFETCH(QPoint, pointerFromBottomRight);
        fixture->createWindow();
        // Smaller than the screen, so that there is room for a menu beside it.
        window()->setMinimumSize(0, 0);
        window()->setGeometry(120, 30, 620, 450);
        // `QTRY_COMPARE` waits until the window system has applied the geometry; the frame is read
        // only after that.
        QTRY_COMPARE(window()->geometry(), QRect(120, 30, 620, 450));
        const QRect frame = window()->frameGeometry();
        // The pointer is placed relative to the frame's bottom-right corner. (40, 60) lies below
        // and right of the window; (−700, −150) lies left of its 620 width; (−10, −10) lies just
        // inside.
        QCursor::setPos(frame.bottomRight() + pointerFromBottomRight);
        QMenu *menu = window()->actionList().mainMenu();
        // Triggering the F9 action opens the main menu at the pointer's position.
        window()->actionList().action(ActionId::actMenue)->trigger();
        QTRY_VERIFY(menu->isVisible());
        // The whole menu must lie within the frame; on failure the message shows both rectangles.
        QVERIFY2(frame.contains(menu->geometry()),
                 qPrintable(QStringLiteral("menu %1,%2 %3x%4 in window %5,%6 %7x%8")
                                .arg(menu->x()).arg(menu->y()).arg(menu->width()).arg(menu->height())
                                .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        menu->hide();
    }

    // F9 on the function-key bar opens the menu from the panel; once the menu is gone, by
    // Escape too, the remembered editor has the focus again.
    void menuFromTheF9PanelGivesTheFocusBack()
    {
        fixture->createWindow();
        // XSD becomes the remembered editor before the panel click takes the focus.
        window()->tabs().GehZuRegisteClick(DocumentKind::Xsd);
        QMenu *menu = window()->actionList().mainMenu();
        // Clicking the F9 panel opens the main menu from the function-key bar.
        QTest::mouseClick(window()->controls().PanBottom->panel(FunctionKey::F9), Qt::LeftButton);
        QTRY_VERIFY(menu->isVisible());
        // Escape closes the menu without choosing anything, so no command takes part in returning
        // the focus.
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        // Once the menu is gone, the focus goes back to the remembered XSD editor; `QTRY_COMPARE`
        // waits for that to happen.
        QTRY_COMPARE(window()->focusWidget(), window()->editor(DocumentKind::Xsd));
    }
};

// Creates the application object and runs every private slot as a test; the moc include provides
// the `Q_OBJECT` code for a class declared in a .cpp file.
QTEST_MAIN(WorkbenchTest)
#include "workbench_test.moc"
