// XPath in a real main window: Ctrl+Shift+X asks for an expression and puts a node set into the
// list under "&6 Meldungen" and any other value into the message strip; a row takes the caret to
// its node; "XPath kopieren" in the editors' popups copies the path at the caret.
#include "workbench/editor/documenteditor.h"
#include "workbench/editor/errorplacemarker.h"
#include "workbench/problems/problemlistpanel.h"
#include "workbench/shell/formlayout.h"
#include "workbench/status/statusbarpanels.h"
#include "workbench/status/statusmessagestrip.h"
#include "workbench/xmlcommands/enginejob.h"
#include "workbench/xmlcommands/xmlcommands.h"
#include "workbench/xpath/xpathcommands.h"
#include "workbench/xpath/xpathdialog.h"
#include "modalanswer.h"
#include "workbenchfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWindow>

namespace {

// Items on lines 3, 4 and 6, in a default namespace.
const QString kOrder = QStringLiteral(
    "<?xml version=\"1.0\"?>\r\n<order xmlns=\"urn:order\" xmlns:x=\"urn:x\">\r\n  <item n=\"1\">zwei</item>\r\n"
    "  <item n=\"2\">drei</item>\r\n  <x:note/>\r\n  <item>vier\r\n und   fünf</item>\r\n</order>");

// Shown texts of all columns of one row, compared below with five-item lists for the role,
// document, line, an empty column and the path with the node's text.
QStringList RowTexts(const QAbstractItemModel &model, int row)
{
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.index(row, column).data().toString();
    return texts;
}

} // namespace

// Each test opens a fresh main window through the fixture; the helpers below reach the editors,
// the list under "Meldungen" and the message strip through it.
class XPathTest : public WorkbenchTestCase
{
    Q_OBJECT

private:
    DocumentEditor *editor(DocumentKind kind) const { return window()->editor(kind); }
    QTableView *view() const { return window()->problemList().view(); }
    const QAbstractItemModel &rows() const { return *view()->model(); }
    QWindow *native() const { return window()->windowHandle(); }
    // The message strip is the window's pan_info control.
    StatusMessageStrip *strip() const { return window()->controls().pan_info; }

    void openWindow()
    {
        fixture->createWindow();
        // The strip gets a pause of 0 and a beep callback that does nothing before any test reads
        // its text.
        strip()->setPauseForTests(0);
        strip()->setBeepForTests([] {});
    }
    // The text is put in without marking the editor as changed.
    void put(DocumentKind kind, const QString &text) { editor(kind)->setTextUnchanged(text); }
    // Ctrl+Shift+X as the window system delivers it. A window manager gives the main window the
    // activation back when a dialog closes; the offscreen platform is told.
    void pressCtrlShiftX()
    {
        window()->activateWindow();
        // If activation fails, QVERIFY records the failure and returns from this helper only.
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QTest::keyClick(native(), Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    }

    // Ctrl+Shift+X at the native window, the expression typed into the dialog and Enter; what the
    // dialog showed (its list and its note) is kept.
    void evaluate(const QString &expression)
    {
        // Messages are cleared first, so each check after a run sees only the messages of that
        // run.
        fixture->messages.clear();
        // answered is set only inside the dialog handler, so it shows that the dialog actually
        // opened.
        answered = false;
        // The handler is registered before the key press that opens the dialog.
        WhenModalShows<TXPathDialog>([this, expression](TXPathDialog *dialog) {
            answered = true;
            auto *box = dialog->findChild<QComboBox *>(QStringLiteral("cbAusdruck"));
            // The history is read before anything is typed, so it holds only earlier expressions.
            shownHistory.clear();
            for (int i = 0; i < box->count(); ++i)
                shownHistory << box->itemText(i);
            const auto *note = dialog->findChild<QLabel *>(QStringLiteral("lblNamensraum"));
            // The namespace note counts only when it is visible in the dialog; otherwise an empty
            // text is kept.
            shownNote = note->isVisibleTo(dialog) ? note->text() : QString();
            // The line edit is cleared so that the typed expression does not append to a preset
            // text.
            box->lineEdit()->clear();
            // Typed as the window system delivers keys: to the dialog's focused control.
            QWidget *focused = dialog->focusWidget();
            QVERIFY(focused);
            QTest::keyClicks(focused, expression);
            QTest::keyClick(focused, Qt::Key_Return);
        });
        pressCtrlShiftX();
        // Evaluation runs as an engine job, so the test waits up to 20 seconds until xmlCommands
        // is no longer busy before looking at the results.
        QTRY_VERIFY_WITH_TIMEOUT(!window()->xmlCommands().isBusy(), 20000);
        QVERIFY2(answered, "the dialog did not open");
    }

    QStringList shownHistory;
    QString shownNote;
    bool answered = false;

private Q_SLOTS:
    void aNodeSetFillsTheListAndARowTakesTheCaretThere()
    {
        openWindow();
        put(DocumentKind::Xml, kOrder);
        window()->tabs().GehZuRegisteClick(DocumentKind::Xml);
        evaluate(QStringLiteral("//d:item"));
        QCOMPARE(fixture->messages, QStringList());
        // Because the document uses a default namespace, the note names the prefix d that the
        // expression has to use.
        QVERIFY2(shownNote.contains(QStringLiteral("Präfix d:")), qPrintable(shownNote));
        // A node set brings the bottom pane to the list.
        QCOMPARE(window()->controls().PCBottom->currentWidget(), view());
        QCOMPARE(rows().rowCount(), 3);
        // Each row shows the role "XPath", the document "XML", the line and the node's path with
        // its text.
        QCOMPARE(RowTexts(rows(), 0), (QStringList{QStringLiteral("XPath"), QStringLiteral("XML"), QStringLiteral("3"),
                                                   QString(), QStringLiteral("/d:order/d:item[1]  —  zwei")}));
        // The third item's text, "vier", a line break, " und", three blanks and "fünf", is shown
        // with its whitespace collapsed to single blanks.
        QCOMPARE(RowTexts(rows(), 2).mid(2), (QStringList{QStringLiteral("6"), QString(),
                                                          QStringLiteral("/d:order/d:item[3]  —  vier und fünf")}));
        QCOMPARE(window()->problemList().countText(), QStringLiteral("3 Knoten"));
        QCOMPARE(strip()->text(), QStringLiteral("XPath: 3 Knoten ausgewählt (Register \"Meldungen\")."));

        // Enter on the second row: the caret at its node, nothing marked as an error.
        DocumentEditor *xml = editor(DocumentKind::Xml);
        // Switching to the XSD tab first makes the Enter have to bring the XML tab and editor
        // back.
        window()->tabs().GehZuRegisteClick(DocumentKind::Xsd);
        view()->setFocus();
        view()->setCurrentIndex(rows().index(1, 0));
        QTest::keyClick(view(), Qt::Key_Return);
        QCOMPARE(window()->controls().PCTop->currentWidget(), window()->controls().tab(DocumentKind::Xml));
        QCOMPARE(window()->focusWidget(), xml);
        QCOMPARE(xml->caretLine(), 4);
        // Moving to a node from this list sets no error mark in the editor.
        QCOMPARE(window()->xmlCommands().errorMarks().markedLine(xml), 0);

        // The next run offers the expressions of the run, the latest first.
        evaluate(QStringLiteral("//@n"));
        // Only the earlier expression is offered; the one being typed is not in the history yet.
        QCOMPARE(shownHistory, QStringList{QStringLiteral("//d:item")});
        QCOMPARE(RowTexts(rows(), 1).mid(2), (QStringList{QStringLiteral("4"), QString(),
                                                          QStringLiteral("/d:order/d:item[2]/@n  —  2")}));
        evaluate(QStringLiteral("count(//x:note)"));
        // The latest expression is listed first.
        QCOMPARE(shownHistory, (QStringList{QStringLiteral("//@n"), QStringLiteral("//d:item")}));
    }

    // Runs on the focused document of the family, with its own role in the list.
    void itRunsOnTheFocusedStylesheetToo()
    {
        openWindow();
        put(DocumentKind::Xsl, QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\r\n"
                                              "\r\n  <xsl:template match=\"/\"/>\r\n</xsl:stylesheet>"));
        window()->tabs().GehZuRegisteClick(DocumentKind::Xsl);
        evaluate(QStringLiteral("//xsl:template/@match"));
        QCOMPARE(rows().rowCount(), 1);
        QCOMPARE(RowTexts(rows(), 0), (QStringList{QStringLiteral("XPath"), QStringLiteral("XSL"), QStringLiteral("3"),
                                                   QString(), QStringLiteral("/xsl:stylesheet/xsl:template/@match  —  /")}));
    }

    void otherValuesGoToTheMessageStrip_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("shown");
        // count gives 3, and 3 + 0.5 is shown as 3.5.
        QTest::newRow("number") << QStringLiteral("count(//d:item) + 0.5") << QStringLiteral("XPath-Ergebnis (Zahl): 3.5");
        QTest::newRow("string") << QStringLiteral("normalize-space(//d:item[3])")
                                << QStringLiteral("XPath-Ergebnis (Zeichenkette): \"vier und fünf\"");
        QTest::newRow("boolean") << QStringLiteral("//d:item/@n = 2") << QStringLiteral("XPath-Ergebnis (Wahrheitswert): true");
        // The n attributes are 1 and 2, so the EXSLT math:max gives 2.
        QTest::newRow("EXSLT") << QStringLiteral("math:max(//@n)") << QStringLiteral("XPath-Ergebnis (Zahl): 2");
        // An unprefixed name means no namespace, while the items are in urn:order, so nothing
        // matches; an empty node set goes to the strip, not to the list.
        QTest::newRow("no node") << QStringLiteral("//item") << QStringLiteral("Der XPath-Ausdruck wählt keinen Knoten aus.");
    }

    void otherValuesGoToTheMessageStrip()
    {
        QFETCH(QString, expression);
        QFETCH(QString, shown);
        openWindow();
        put(DocumentKind::Xml, kOrder);
        evaluate(expression);
        QCOMPARE(fixture->messages, QStringList());
        QCOMPARE(strip()->text(), shown);
        QCOMPARE(rows().rowCount(), 0);
    }

    // A bad expression gets the error window with the reason; the list stays as it was.
    void aBadExpressionIsNamedInGerman_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("message");
        QTest::newRow("does not compile") << QStringLiteral("//d:item[")
                                          << QStringLiteral("Der XPath-Ausdruck ist fehlerhaft: Invalid expression (bei Zeichen 10).");
        QTest::newRow("undefined prefix")
            << QStringLiteral("//q:item")
            << QStringLiteral("Das Präfix \"q\" im XPath-Ausdruck ist nicht gebunden. Gebunden sind: xml, x, d, date, math, set, str.");
        QTest::newRow("unknown function") << QStringLiteral("weiß(1)")
                                          << QStringLiteral("Die Funktion \"weiß()\" im XPath-Ausdruck ist unbekannt.");
    }

    void aBadExpressionIsNamedInGerman()
    {
        QFETCH(QString, expression);
        QFETCH(QString, message);
        openWindow();
        put(DocumentKind::Xml, kOrder);
        evaluate(expression);
        QCOMPARE(fixture->messages, QStringList{message});
        // After a failed run the list is still empty, as the fresh window left it.
        QCOMPARE(rows().rowCount(), 0);
    }

    // A document that is not well-formed never reaches the dialog: its error is listed.
    void aBrokenDocumentIsReportedInstead()
    {
        openWindow();
        put(DocumentKind::Xml, QStringLiteral("<a>\r\n  <b></c>\r\n</a>"));
        fixture->messages.clear();
        pressCtrlShiftX();
        QCOMPARE(fixture->messages.size(), 1);
        QVERIFY2(fixture->messages.at(0).startsWith(QStringLiteral("XML - ParserFehler:")), qPrintable(fixture->messages.at(0)));
        QCOMPARE(rows().rowCount(), 1);
        QCOMPARE(RowTexts(rows(), 0).mid(0, 3), (QStringList{QStringLiteral("Wohlgeformtheit"), QStringLiteral("XML"), QStringLiteral("2")}));
    }

    // An expression that would run for hours ends on Escape, as a transformation does.
    void escapeStopsALongEvaluation()
    {
        openWindow();
        QString many = QStringLiteral("<r>");
        // With 3000 a elements plus r there are 3001 elements, so the nested counts in the
        // expression below visit about 3001 × 3001 × 3001, roughly 2.7 × 10^10 nodes.
        for (int i = 0; i < 3000; ++i)
            many += QStringLiteral("<a/>");
        put(DocumentKind::Xml, many + QStringLiteral("</r>"));
        WhenModalShows<TXPathDialog>([](TXPathDialog *dialog) {
            // The dialog is filled and accepted directly, without typing.
            dialog->setExpression(QStringLiteral("count(//*[count(//*[count(//*) > 0]) > 0])"));
            dialog->accept();
        });
        pressCtrlShiftX();
        QTRY_VERIFY_WITH_TIMEOUT(window()->xmlCommands().isBusy(), 5000);
        // The 200 millisecond wait checks that the job is still running and did not finish at
        // once.
        QTest::qWait(200);
        QVERIFY(window()->xmlCommands().isBusy());
        QTest::keyClick(native(), Qt::Key_Escape);
        // The busy state is gone right after Escape, while the worker may need up to 10 more
        // seconds to stop.
        QVERIFY(!window()->xmlCommands().isBusy());
        QCOMPARE(strip()->text(), QStringLiteral("XPath-Auswertung abgebrochen."));
        QTRY_VERIFY_WITH_TIMEOUT(!window()->xmlCommands().job().hasWorker(), 10000);
    }

    void theCommandsStandInTheMenus()
    {
        openWindow();
        const WorkbenchActions &actions = window()->actionList();
        QCOMPARE(actions.action(ActionId::actXPath)->text(), QStringLiteral("XPath auswerten ..."));
        QVERIFY(actions.mainMenu()->actions().contains(actions.action(ActionId::actXPath)));
        for (PopupId popup : {PopupId::Xml, PopupId::Xsl, PopupId::Xsd}) {
            const QMenu *menu = actions.popupMenu(popup);
            const QList<QAction *> entries = menu->actions();
            // Each of the three XML-family popups offers both evaluation and path copying.
            QVERIFY2(entries.contains(actions.action(ActionId::actXPath)), qPrintable(menu->objectName()));
            QVERIFY2(entries.contains(actions.action(ActionId::actXPathCopy)), qPrintable(menu->objectName()));
        }
        // The HTML popup has no path copying.
        QVERIFY(!actions.popupMenu(PopupId::Html)->actions().contains(actions.action(ActionId::actXPathCopy)));
    }

    // "XPath kopieren" through the XML editor's popup, at a table of caret places ('|').
    void copyPathTakesTheElementAtTheCaret_data()
    {
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("path");
        QTest::newRow("second of two") << QStringLiteral("<r>\r\n  <a/>\r\n  <a><b>x|y</b></a>\r\n</r>") << QStringLiteral("/r/a[2]/b");
        QTest::newRow("in an attribute value") << QStringLiteral("<r><a/><a id=\"x|\"/></r>") << QStringLiteral("/r/a[2]");
        QTest::newRow("broken behind the caret") << QStringLiteral("<r><a><b>|<c x=\"") << QStringLiteral("/r/a/b");
        QTest::newRow("non-ASCII before the caret") << QStringLiteral("<r><ä>ö</ä><ä>ü|</ä></r>") << QStringLiteral("/r/ä[2]");
    }

    void copyPathTakesTheElementAtTheCaret()
    {
        QFETCH(QString, marked);
        QFETCH(QString, path);
        openWindow();
        // The '|' is a caret marker only: its index in characters is taken, then it is removed
        // from the text the editor gets.
        const qsizetype caret = marked.indexOf(u'|');
        DocumentEditor *xml = editor(DocumentKind::Xml);
        put(DocumentKind::Xml, QString(marked).remove(caret, 1));
        // Scintilla positions count bytes of the UTF-8 text. In "<r><ä>ö</ä><ä>ü|" the 15
        // characters before the caret include five two-byte letters, so the caret goes to byte 20.
        xml->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(marked.first(caret).toUtf8().size()));
        // The clipboard is preset so that a copy that did not happen is noticed.
        QApplication::clipboard()->setText(QStringLiteral("vorher"));
        QMenu *popup = window()->actionList().popupMenu(PopupId::Xml);
        QAction *copy = nullptr;
        // The action is looked up by its text in the XML popup, which shows that it is reachable
        // from that menu.
        for (QAction *entry : popup->actions())
            if (entry->text() == QStringLiteral("XPath kopieren"))
                copy = entry;
        QVERIFY(copy);
        copy->trigger();
        QCOMPARE(QApplication::clipboard()->text(), path);
        QCOMPARE(strip()->text(), QStringLiteral("XPath kopiert: %1").arg(path));
    }

    void copyPathBeforeTheRootCopiesNothing()
    {
        openWindow();
        put(DocumentKind::Xml, QStringLiteral("<?xml version=\"1.0\"?>\r\n<r/>"));
        // Position 0 is before the XML declaration, outside any element.
        editor(DocumentKind::Xml)->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0L);
        QApplication::clipboard()->setText(QStringLiteral("vorher"));
        window()->actionList().action(ActionId::actXPathCopy)->trigger();
        // The clipboard still holds "vorher": nothing was copied.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("vorher"));
        QCOMPARE(strip()->text(), QStringLiteral("An dieser Stelle steht kein Element."));
    }
};

// QTEST_MAIN provides main and the application object; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(XPathTest)
#include "xpath_test.moc"
