// The tree panes of the main window: opening and closing, the tree of the document, the
// refusals while a pane is open, and the way back from a node to its line.
#include "workbench/editor/documenteditor.h"
#include "workbench/status/statusbarpanels.h"
#include "workbench/tree/treepanes.h"
#include "workbench/tree/xmltreemodel.h"
#include "workbench/tree/xmltreeview.h"
#include "workbenchfixture.h"
#include "xmlengine/engineerror.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// These are the kinds that have a tree pane; HTML has none, and its editor is never refused.
const std::array<DocumentKind, 3> TreeKinds{DocumentKind::Xml, DocumentKind::Xsl, DocumentKind::Xsd};

// Flattens the model to one line per row, indented two spaces per depth level, so a whole tree
// compares as one string; a row at depth 2 reading text becomes four spaces followed by text.
QString Rows(const XmlTreeModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows << QString(model.depthAt(row) * 2, u' ') + model.data(model.index(row)).toString();
    return rows.join(u'\n');
}

} // namespace

// Lets DocumentKind serve as a column type in the data-driven test tables.
Q_DECLARE_METATYPE(DocumentKind)

class TreePanesTest : public WorkbenchTestCase
{
    Q_OBJECT

private:
    TreePanes &panes() const { return window()->treePanes(); }
    // The controls keep buttons, panels and views in arrays indexed by the kind's numeric value.
    QPushButton *button(DocumentKind kind) const { return window()->controls().treeButtons[size_t(kind)]; }
    QWidget *panel(DocumentKind kind) const { return window()->controls().treePanels[size_t(kind)]; }
    XmlTreeView *tree(DocumentKind kind) const { return window()->controls().treeViews[size_t(kind)]; }
    DocumentEditor *editor(DocumentKind kind) const { return window()->editor(kind); }
    QWidget *tab(DocumentKind kind) const { return window()->controls().tab(kind); }

    // Brings the kind's tab to the front, puts the text in its editor and clicks its button.
    void openWith(DocumentKind kind, const QString &text)
    {
        // The tab has to be in front first; the click then builds the tree from whatever text the
        // editor holds at that moment.
        window()->tabs().GehZuRegisteClick(kind);
        editor(kind)->setText(text);
        QTest::mouseClick(button(kind), Qt::LeftButton);
    }
    void checkRefusal(const QWidget *control, const QString &expected)
    {
        // Starts with a non-empty value, so an allowed control has to clear it rather than just
        // leave it alone.
        QString message = QStringLiteral("stale");
        // CheckTreeViewOpen returns true for a refusal and puts the refusal text into message; an
        // empty expected text means the control is allowed.
        QCOMPARE(panes().CheckTreeViewOpen(control, message), !expected.isEmpty());
        QCOMPARE(message, expected);
    }

private Q_SLOTS:
    void panesStartClosedAndNarrow()
    {
        fixture->createWindow();
        for (DocumentKind kind : TreeKinds) {
            const QString name = QLatin1String(KindInfo(kind).treeViewName);
            QCOMPARE(tree(kind)->objectName(), name);
            QCOMPARE(button(kind)->text(), QStringLiteral("<"));
            QCOMPARE(button(kind)->width(), 15);
            QCOMPARE(panel(kind)->statusTip(), QStringLiteral("Baumansicht"));
            QVERIFY(!panes().isOpen(kind));
            checkRefusal(editor(kind), QString());
            // A tree view is refused even while its pane is closed: it is never a document.
            checkRefusal(tree(kind), KindInfo(kind).treeViewRefusal);
            // With click focus, the tree takes focus when clicked but is left out of the Tab
            // order.
            QCOMPARE(tree(kind)->focusPolicy(), Qt::ClickFocus);
        }
        QCOMPARE(button(DocumentKind::Xml)->statusTip(), QStringLiteral("XML - Baumansicht"));
        QCOMPARE(button(DocumentKind::Xsd)->toolTip(), QStringLiteral("XSD - Baumansicht"));
        // A panel that has never been opened is 17 wide; after one open and close it is 20 wide,
        // as closingGivesTheEditorBack checks.
        QCOMPARE(panel(DocumentKind::Xml)->width(), 17);
        checkRefusal(editor(DocumentKind::Html), QString());
        // A null control is never refused.
        checkRefusal(nullptr, QString());
    }

    void openingShowsTheDocumentAsATree()
    {
        fixture->createWindow();
        openWith(DocumentKind::Xml,
                 QStringLiteral("<?xml version=\"1.0\"?><!-- head --><r a=\"1\" b=\"\"><x>text</x><![CDATA[c]]></r><!-- tail -->"));
        QVERIFY(fixture->messages.isEmpty());
        QVERIFY(panes().isOpen(DocumentKind::Xml));
        XmlTreeView *view = tree(DocumentKind::Xml);
        // Trace: the declaration and the head comment before the root make no row, the tail
        // comment after the root sits at depth 0 beside r, the empty attribute b reads "(empty
        // value)", and the texts of x and of the CDATA section sit one level below their parents.
        QCOMPARE(Rows(*view->treeModel()), QStringLiteral("r a = 1 b = (empty value)\n  x\n    text\n  CDATA\n    c\ntail"));
        // Opening makes the first row current and selected, so keys act on the tree at once.
        QCOMPARE(view->currentIndex().row(), 0);
        QVERIFY(view->selectionModel()->isRowSelected(0));
        QCOMPARE(button(DocumentKind::Xml)->text(), QStringLiteral(">"));
        QCOMPARE(button(DocumentKind::Xml)->statusTip(), QStringLiteral("XML - Baumansicht schließen"));
        QCOMPARE(button(DocumentKind::Xml)->toolTip(), QStringLiteral("XML - Baumansicht schließen"));
        // An open pane takes its tab's full width and squeezes the editor to zero width.
        QCOMPARE(panel(DocumentKind::Xml)->width(), tab(DocumentKind::Xml)->width());
        QCOMPARE(editor(DocumentKind::Xml)->width(), 0);
        QCOMPARE(window()->focusWidget(), view);
        // The tabs remember the tree as the control that gets focus back on this tab.
        QCOMPARE(window()->tabs().RememberedControl(), view);
        checkRefusal(editor(DocumentKind::Xml), QStringLiteral("Schließen Sie bitte die XML-Baumansicht!"));
        checkRefusal(view, QStringLiteral("Schließen Sie bitte die XML-Baumansicht!"));
        // An open XML pane leaves the XSL editor allowed.
        checkRefusal(editor(DocumentKind::Xsl), QString());
    }

    void closingGivesTheEditorBack()
    {
        fixture->createWindow();
        openWith(DocumentKind::Xml, QStringLiteral("<r><a/></r>"));
        QTest::mouseClick(button(DocumentKind::Xml), Qt::LeftButton);
        QVERIFY(!panes().isOpen(DocumentKind::Xml));
        // Closing empties the model, so a closed pane holds no stale tree.
        QCOMPARE(tree(DocumentKind::Xml)->treeModel()->rowCount(), 0);
        QCOMPARE(button(DocumentKind::Xml)->text(), QStringLiteral("<"));
        QCOMPARE(button(DocumentKind::Xml)->statusTip(), QStringLiteral("XML - Baumansicht"));
        QCOMPARE(panel(DocumentKind::Xml)->width(), 20);
        // The editor gets the tab's width minus the 20 pixels of the closed panel.
        QCOMPARE(editor(DocumentKind::Xml)->width(), tab(DocumentKind::Xml)->width() - 20);
        QCOMPARE(window()->focusWidget(), editor(DocumentKind::Xml));
        QCOMPARE(window()->tabs().RememberedControl(), editor(DocumentKind::Xml));
        checkRefusal(editor(DocumentKind::Xml), QString());
    }

    void attributesShowInTheOrderOfTheStartTag()
    {
        fixture->createWindow();
        openWith(DocumentKind::Xsl, QStringLiteral("<xsl:stylesheet version=\"1.0\" "
                                                   "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"/>"));
        QVERIFY(fixture->messages.isEmpty());
        // The first row lists attributes in the order they are written, not sorted: version comes
        // before xmlns:xsl.
        QCOMPARE(tree(DocumentKind::Xsl)->treeModel()->data(tree(DocumentKind::Xsl)->treeModel()->index(0)).toString(),
                 QStringLiteral("xsl:stylesheet version = 1.0 xmlns:xsl = http://www.w3.org/1999/XSL/Transform"));
    }

    void eachTabHasItsOwnPane_data()
    {
        QTest::addColumn<DocumentKind>("kind");
        QTest::addColumn<QString>("openHint");
        QTest::newRow("XSL") << DocumentKind::Xsl << QStringLiteral("XSL - Baumansicht schließen");
        QTest::newRow("XSD") << DocumentKind::Xsd << QStringLiteral("XSD - Baumansicht schließen");
    }

    void eachTabHasItsOwnPane()
    {
        QFETCH(DocumentKind, kind);
        QFETCH(QString, openHint);
        fixture->createWindow();
        window()->tabs().GehZuRegisteClick(kind);
        QTest::mouseClick(button(kind), Qt::LeftButton); // the template
        QVERIFY(fixture->messages.isEmpty());
        QVERIFY(panes().isOpen(kind));
        QCOMPARE(button(kind)->statusTip(), openHint);
        // Only the clicked kind's pane opens; the others stay closed.
        for (DocumentKind other : TreeKinds)
            QCOMPARE(panes().isOpen(other), other == kind);
        checkRefusal(editor(kind), KindInfo(kind).treeViewRefusal);
        checkRefusal(editor(DocumentKind::Xml), QString());
        // No text was set for this tab, so the first row shows the root of the template the XSD
        // editor starts with.
        if (kind == DocumentKind::Xsd)
            QCOMPARE(tree(kind)->treeModel()->data(tree(kind)->treeModel()->index(0)).toString(),
                     QStringLiteral("xs:schema xmlns:xs = http://www.w3.org/2001/XMLSchema"));
    }

    void textThatIsNoDocumentKeepsThePaneClosed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reportPart");
        // A declaration with no root element; the report names a line.
        QTest::newRow("template") << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")
                                  << QStringLiteral("Zeile:");
        // Empty and blank-only texts still produce one message; an empty reportPart passes any
        // contains check.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blanks only") << QStringLiteral("  \r\n\t ") << QString();
        QTest::newRow("broken") << QStringLiteral("<r><a></r>") << QStringLiteral("Zeile:1");
        QString deep;
        // 100000 nested, unclosed e elements; the expected report is a ParserFehler.
        for (int level = 0; level < 100000; ++level)
            deep += QStringLiteral("<e>");
        QTest::newRow("100000 levels") << deep << QStringLiteral("ParserFehler:");
        QString bomb = QStringLiteral("<!DOCTYPE r [<!ENTITY l0 \"lol\">");
        for (int level = 1; level <= 9; ++level)
            bomb += QStringLiteral("<!ENTITY l%1 \"%2\">").arg(level).arg(QStringLiteral("&l%1;").arg(level - 1).repeated(10));
        QTest::newRow("entity bomb") << bomb + QStringLiteral("]><r>&l9;</r>") << QStringLiteral("entity");
    }

    void textThatIsNoDocumentKeepsThePaneClosed()
    {
        QFETCH(QString, text);
        QFETCH(QString, reportPart);
        fixture->createWindow();
        openWith(DocumentKind::Xml, text);
        // Exactly one message: the heading line, followed by at least one more character of
        // report.
        QCOMPARE(fixture->messages.size(), 1);
        QVERIFY(fixture->messages.first().startsWith(QStringLiteral("Baumansicht nicht möglich.\r\n")));
        QVERIFY(fixture->messages.first().size() > QStringLiteral("Baumansicht nicht möglich.\r\n").size());
        QVERIFY(fixture->messages.first().contains(reportPart));
        // A refused text leaves everything as it was before the click: closed pane, narrow panel,
        // empty model, and focus and text in the editor.
        QVERIFY(!panes().isOpen(DocumentKind::Xml));
        QCOMPARE(button(DocumentKind::Xml)->text(), QStringLiteral("<"));
        QCOMPARE(panel(DocumentKind::Xml)->width(), 17);
        QCOMPARE(tree(DocumentKind::Xml)->treeModel()->rowCount(), 0);
        QCOMPARE(window()->focusWidget(), editor(DocumentKind::Xml));
        QCOMPARE(editor(DocumentKind::Xml)->text(), text);
    }

    // An external entity is not read: the tree shows the element and nothing of the file.
    void externalEntitiesStayOutside()
    {
        fixture->createWindow();
        openWith(DocumentKind::Xml, QStringLiteral("<!DOCTYPE r [<!ENTITY p SYSTEM \"/etc/passwd\"><!ENTITY u SYSTEM "
                                                   "\"http://127.0.0.1:9/u.xml\">]><r>&p;&u;</r>"));
        QVERIFY(fixture->messages.isEmpty());
        // Neither reference adds a row and no message appears, so the entities stay unresolved
        // without producing an error.
        QCOMPARE(Rows(*tree(DocumentKind::Xml)->treeModel()), QStringLiteral("r"));
    }

    void failureWhileFillingShowsOneNodeOnOneLine()
    {
        fixture->createWindow();
        // The replacement outliner throws on every call, so filling the tree always fails.
        panes().setOutlinerForTests([](const QByteArray &) -> DocumentOutline {
            throw EngineError(QStringLiteral("ParserFehler:\r\nkaputt\r\nZeile:3"));
        });
        openWith(DocumentKind::Xml, QStringLiteral("<r/>"));
        QVERIFY(fixture->messages.isEmpty());
        QVERIFY(panes().isOpen(DocumentKind::Xml));
        // Unlike a refused text, this failure opens the pane with no message: the error becomes
        // the single row, with its CR LF breaks turned into spaces.
        QCOMPARE(Rows(*tree(DocumentKind::Xml)->treeModel()), QStringLiteral("ParserFehler: kaputt Zeile:3"));
        QCOMPARE(tree(DocumentKind::Xml)->currentIndex().row(), 0);
    }

    void closingLeadsToTheLineOfThePickedNode()
    {
        fixture->createWindow();
        const QString text = QStringLiteral("<r>\n  <a>\n    <b>t</b>\n  </a>\n\n  <c\n    k=\"v\"/>\n</r>");
        openWith(DocumentKind::Xml, text);
        XmlTreeView *view = tree(DocumentKind::Xml);
        // b is on line 3, its text too, c begins on line 6.
        for (int down = 0; down < 4; ++down)
            QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(view->currentIndex().data().toString(), QStringLiteral("c k = v"));
        QTest::mouseClick(button(DocumentKind::Xml), Qt::LeftButton);
        // Closing with c current puts the caret in the first column of c's line; caretLine and
        // caretColumn count from 1.
        QCOMPARE(editor(DocumentKind::Xml)->caretLine(), 6);
        QCOMPARE(editor(DocumentKind::Xml)->caretColumn(), 1);
        QCOMPARE(window()->focusWidget(), editor(DocumentKind::Xml));

        // A look at the tree without picking a node leaves the caret where it was.
        editor(DocumentKind::Xml)->setCursorPosition(1, 2);
        QTest::mouseClick(button(DocumentKind::Xml), Qt::LeftButton);
        QTest::mouseClick(button(DocumentKind::Xml), Qt::LeftButton);
        QCOMPARE(editor(DocumentKind::Xml)->caretLine(), 2);
        QCOMPARE(editor(DocumentKind::Xml)->caretColumn(), 3);
        QCOMPARE(editor(DocumentKind::Xml)->text(), text);
    }

    void openPaneKeepsTheWidthOfItsTab()
    {
        fixture->createWindow();
        openWith(DocumentKind::Xml, QStringLiteral("<r/>"));
        window()->resize(window()->width() + 160, window()->height() + 40);
        // QTRY_COMPARE is needed because the panel follows the new size only once the resize
        // events have been processed.
        QTRY_COMPARE(panel(DocumentKind::Xml)->width(), tab(DocumentKind::Xml)->width());
        // Shrinking is checked as well as growing.
        window()->resize(window()->width() - 100, window()->height());
        QTRY_COMPARE(panel(DocumentKind::Xml)->width(), tab(DocumentKind::Xml)->width());
        QCOMPARE(editor(DocumentKind::Xml)->width(), 0);
    }

    // Coming back to a tab with an open pane shows the tree and remembers the editor, which
    // the commands refuse; keys reach the tree, never the hidden text.
    void tabChangeKeepsThePaneOpen()
    {
        fixture->createWindow();
        const QString text = QStringLiteral("<r><a/><b/></r>");
        openWith(DocumentKind::Xml, text);
        window()->tabs().GehZuRegisteClick(DocumentKind::Xsl);
        window()->tabs().GehZuRegisteClick(DocumentKind::Xml);
        QVERIFY(panes().isOpen(DocumentKind::Xml));
        // Back on the tab, the editor rather than the tree is remembered and focused, yet the
        // refusal still holds because the pane is open.
        QCOMPARE(window()->tabs().RememberedControl(), editor(DocumentKind::Xml));
        QCOMPARE(window()->focusWidget(), editor(DocumentKind::Xml));
        checkRefusal(window()->focusWidget(), QStringLiteral("Schließen Sie bitte die XML-Baumansicht!"));
        QTest::keyClicks(editor(DocumentKind::Xml), QStringLiteral("zz"));
        QTest::keyClick(editor(DocumentKind::Xml), Qt::Key_Down);
        QTest::keyClick(editor(DocumentKind::Xml), Qt::Key_Delete);
        // Down moved the tree from r to a, while the text is unchanged and there is nothing to
        // undo.
        QCOMPARE(editor(DocumentKind::Xml)->text(), text);
        QVERIFY(!editor(DocumentKind::Xml)->hasSomethingToUndo());
        QCOMPARE(tree(DocumentKind::Xml)->currentIndex().data().toString(), QStringLiteral("a"));
        // Closed again, the editor takes keys as before.
        QTest::mouseClick(button(DocumentKind::Xml), Qt::LeftButton);
        // End moves to the end of the single line, so z is appended.
        QTest::keyClick(editor(DocumentKind::Xml), Qt::Key_End);
        QTest::keyClicks(editor(DocumentKind::Xml), QStringLiteral("z"));
        QCOMPARE(editor(DocumentKind::Xml)->text(), text + u'z');
    }

    // The pointer stays on the button after a click; the hint it shows names the next click.
    void theShownHintFollowsTheClick()
    {
        fixture->createWindow();
        editor(DocumentKind::Xml)->setText(QStringLiteral("<r/>"));
        QPushButton *xml = button(DocumentKind::Xml);
        QTest::mouseMove(xml);
        // QTRY_COMPARE waits until hovering over the button puts its status tip in panel 0, shown
        // with a leading space.
        QTRY_COMPARE(window()->controls().StatusBar->panelText(0), QStringLiteral(" XML - Baumansicht"));
        QTest::mouseClick(xml, Qt::LeftButton);
        // The pointer stays put, so the panel changes on the click itself, to the hint for the
        // next click.
        QCOMPARE(window()->controls().StatusBar->panelText(0), QStringLiteral(" XML - Baumansicht schließen"));
        QTest::mouseClick(xml, Qt::LeftButton);
        QCOMPARE(window()->controls().StatusBar->panelText(0), QStringLiteral(" XML - Baumansicht"));
    }

    void onlyTheXmlTreeDragsNodes()
    {
        fixture->createWindow();
        // The XML tree can start drags, but no tree accepts drops; the XSL and XSD trees can do
        // neither.
        QCOMPARE(tree(DocumentKind::Xml)->dragDropMode(), QAbstractItemView::DragOnly);
        QVERIFY(tree(DocumentKind::Xml)->dragEnabled());
        for (DocumentKind kind : {DocumentKind::Xsl, DocumentKind::Xsd}) {
            QCOMPARE(tree(kind)->dragDropMode(), QAbstractItemView::NoDragDrop);
            QVERIFY(!tree(kind)->dragEnabled());
        }
        for (DocumentKind kind : TreeKinds)
            QVERIFY(!tree(kind)->viewport()->acceptDrops());
    }
};

QTEST_MAIN(TreePanesTest)
#include "treepanes_test.moc"
