// The rows of a tree pane and the tree view over them, without a main window.
#include "savedbytes.h"
#include "workbench/tree/xmltreemodel.h"
#include "workbench/tree/xmltreeview.h"
#include "xmlengine/documentoutline.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

namespace {

// The rows as the pane shows them: two blanks deeper per level.
QString Rows(const XmlTreeModel &model)
{
    // Each row's shown text is indented by twice its depth, so b under r and a (depth 2) becomes "
    // b"; the lines are joined with newlines and no trailing newline, so a whole tree can be
    // compared as one string.
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows << QString(model.depthAt(row) * 2, u' ') + model.data(model.index(row)).toString();
    return rows.join(u'\n');
}

// The lines are numbered from 1: r on 1, a on 2, b on 3, c on 4. The comment after the root is a
// second top-level node, so r has a later sibling and the last row is "end" at depth 0.
const QString Document = QStringLiteral("<r>\n"
                                        "  <a>\n"
                                        "    <b>1</b>\n"
                                        "    <c/>\n"
                                        "  </a>\n"
                                        "  <d>2</d>\n"
                                        "</r>\n"
                                        "<!-- end -->");

// Returns the first visible row whose shown text equals the label, or -1. Rows under a collapsed
// node are not counted, so callers look a label up only after the tree reached the state they
// expect.
int RowOf(const XmlTreeModel &model, const QString &label)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.data(model.index(row)).toString() == label)
            return row;
    return -1;
}

// Shows the view on the screen with the tree of Document; false when it never appeared.
bool ShowWithDocument(XmlTreeView &view)
{
    // The tests that use this click at points taken from visualRect, which needs a sized viewport
    // that has been shown.
    view.resize(400, 300);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    view.setOutline(OutlineXmlText(AsSaved(Document)));
    return true;
}

} // namespace

// Each slot builds its own model or view from Document, so expand and collapse state never carries
// over from one test to the next.
class XmlTreeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsFollowExpandAndCollapse()
    {
        XmlTreeModel model;
        // The tester watches every change the model signals and fails the test through QtTest when
        // the model breaks the item-model rules.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setOutline(OutlineXmlText(AsSaved(Document)));
        // A fresh outline starts fully expanded: eight rows, counting the text nodes "1" and "2"
        // and the trailing comment.
        QCOMPARE(Rows(model), QStringLiteral("r\n  a\n    b\n      1\n    c\n  d\n    2\nend"));
        // c is on the fourth line of Document.
        QCOMPARE(model.lineAt(RowOf(model, QStringLiteral("c"))), 4);

        model.collapse(RowOf(model, QStringLiteral("a")));
        // Collapsing a hides its three descendant rows b, 1 and c; d and its text stay.
        QCOMPARE(Rows(model), QStringLiteral("r\n  a\n  d\n    2\nend"));
        model.collapse(0);
        // Only the root's own row and its later top-level sibling remain.
        QCOMPARE(Rows(model), QStringLiteral("r\nend"));
        // Opening a node again shows its children as they were left: a stays closed.
        model.expand(0);
        QCOMPARE(Rows(model), QStringLiteral("r\n  a\n  d\n    2\nend"));
        model.collapse(0);
        // Unlike expand, expandAllBelow also reopens a, which had been left closed, so all eight
        // rows come back.
        model.expandAllBelow(0);
        QCOMPARE(Rows(model), QStringLiteral("r\n  a\n    b\n      1\n    c\n  d\n    2\nend"));

        // Leaves and nodes already in that state are left alone.
        const int leaf = RowOf(model, QStringLiteral("c"));
        model.collapse(leaf);
        model.expand(leaf);
        model.expand(0);
        // The count is still 8: the collapse and expand on the leaf and the expand on the already
        // open root changed nothing.
        QCOMPARE(model.rowCount(), 8);
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    // These queries take row numbers and return row numbers; hasLaterSibling takes a node, which
    // nodeAt supplies.
    void treeQuestionsAboutRows()
    {
        XmlTreeModel model;
        model.setOutline(OutlineXmlText(AsSaved(Document)));
        const int a = RowOf(model, QStringLiteral("a"));
        const int c = RowOf(model, QStringLiteral("c"));
        const int d = RowOf(model, QStringLiteral("d"));
        QCOMPARE(model.parentRow(c), a);
        QCOMPARE(model.parentRow(a), 0);
        // A top-level row has no parent row.
        QCOMPARE(model.parentRow(0), -1);
        // subtreeEnd is the first row after the subtree: a is row 1, its subtree covers rows 2 to
        // 4, and d is row 5.
        QCOMPARE(model.subtreeEnd(a), d);
        // For the root the subtree covers rows 1 to 6, so its end is row 7, the trailing comment,
        // which is rowCount() - 1.
        QCOMPARE(model.subtreeEnd(0), model.rowCount() - 1);
        QVERIFY(model.hasLaterSibling(model.nodeAt(a)));
        QVERIFY(!model.hasLaterSibling(model.nodeAt(d)));
        QVERIFY(model.hasLaterSibling(model.nodeAt(0))); // the comment after the root
        QVERIFY(!model.hasLaterSibling(model.nodeAt(model.rowCount() - 1)));
        QVERIFY(model.hasChildrenAt(a) && model.isExpandedAt(a));
        QVERIFY(!model.hasChildrenAt(c) && !model.isExpandedAt(c));
        // No row is editable, so views over the model cannot start an editor.
        QCOMPARE(model.flags(model.index(c)) & Qt::ItemIsEditable, Qt::ItemFlags());
    }

    void hugeLabelsAreCutForShowing()
    {
        XmlTreeModel model;
        const QString text = QString(10000, u'x');
        // Row 0 is r and row 1 its single text node.
        model.setOutline(OutlineXmlText(AsSaved(QStringLiteral("<r>%1</r>").arg(text))));
        const QString shown = model.data(model.index(1)).toString();
        // The shown text is MaximumShownLabel characters followed by one ellipsis character,
        // U+2026.
        QCOMPARE(shown.size(), XmlTreeModel::MaximumShownLabel + 1);
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // Only the shown text is cut; the outline still holds all 10000 characters.
        QCOMPARE(model.outline().label(1), text);
        // The widest row reaches as far as the shown text, not the whole label.
        QVERIFY(model.widestRow(19, 8) <= 19 + 2 * XmlTreeModel::MaximumShownLabel * 8);
        // The result lies between 19 plus MaximumShownLabel times 8 and 19 plus twice that
        // product, far below what 10000 characters would need.
        QVERIFY(model.widestRow(19, 8) >= 19 + XmlTreeModel::MaximumShownLabel * 8);
    }

    void keysOpenCloseAndMoveAsInOtherTrees()
    {
        XmlTreeView view;
        QVERIFY(ShowWithDocument(view));
        XmlTreeModel &model = *view.treeModel();
        // Showing the outline makes the root row current.
        QCOMPARE(view.currentIndex().row(), 0);
        // Keys go to the view itself, the same way for every key this test presses.
        const auto press = [&](Qt::Key key) { QTest::keyClick(&view, key); };
        press(Qt::Key_Right); // expanded already: to the first child
        QCOMPARE(view.currentIndex().row(), RowOf(model, QStringLiteral("a")));
        press(Qt::Key_Left); // expanded: closes
        QCOMPARE(Rows(model), QStringLiteral("r\n  a\n  d\n    2\nend"));
        press(Qt::Key_Left); // closed: to the parent
        QCOMPARE(view.currentIndex().row(), 0);
        press(Qt::Key_Minus);
        QCOMPARE(Rows(model), QStringLiteral("r\nend"));
        press(Qt::Key_Plus);
        // The root opens with a still closed, giving the five rows r, a, d, 2 and end.
        QCOMPARE(model.rowCount(), 5);
        press(Qt::Key_Asterisk);
        // Asterisk opens everything below the current row: all eight rows again.
        QCOMPARE(model.rowCount(), 8);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        // From r, the first Down reaches a and the second reaches b.
        QCOMPARE(view.currentIndex().row(), RowOf(model, QStringLiteral("b")));
        // Closing a node over the selection selects the node.
        view.collapseRow(0);
        QCOMPARE(view.currentIndex().row(), 0);
    }

    void clicksOnBranchMarksToggleNodes()
    {
        XmlTreeView view;
        QVERIFY(ShowWithDocument(view));
        XmlTreeModel &model = *view.treeModel();
        const int a = RowOf(model, QStringLiteral("a"));
        const QRect row = view.visualRect(model.index(a));
        // The point is one and a half indentation steps to the right of the row rectangle's x, on
        // a's branch mark. The first click closes a and the second opens it again.
        const QPoint mark(row.x() + XmlTreeView::Indentation + XmlTreeView::Indentation / 2, row.center().y());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, mark);
        QVERIFY(!model.isExpandedAt(a));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, mark);
        QVERIFY(model.isExpandedAt(a));
        // A double click on a label opens or closes its node.
        const QPoint label(row.x() + 3 * XmlTreeView::Indentation, row.center().y());
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, label);
        QVERIFY(!model.isExpandedAt(a));
    }

    void theLineOfTheNodeTheUserPicked()
    {
        XmlTreeView view;
        QVERIFY(ShowWithDocument(view));
        // chosenLine stays 0 until the user moves the selection.
        QCOMPARE(view.chosenLine(), 0); // the first node is selected, but nobody picked it
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(view.chosenLine(), 2);
        const QRect first = view.visualRect(view.treeModel()->index(0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(first.x() + 30, first.center().y()));
        QCOMPARE(view.chosenLine(), 1);
        view.setOutline(OutlineXmlText(AsSaved(Document)));
        // Setting a new outline resets the choice to 0, although the document is the same.
        QCOMPARE(view.chosenLine(), 0);
        view.setOutline(DocumentOutline::singleNode(QStringLiteral("Fehler")));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(first.x() + 30, first.center().y()));
        QCOMPARE(view.chosenLine(), 0); // an error node has no line
    }

    void labelsAreNeverEdited()
    {
        XmlTreeView view;
        QVERIFY(ShowWithDocument(view));
        const QModelIndex leaf = view.treeModel()->index(RowOf(*view.treeModel(), QStringLiteral("c")));
        // The expected warning is what Qt logs when an edit request is refused; without
        // ignoreMessage the warning would be reported as unexpected output.
        QTest::ignoreMessage(QtWarningMsg, "edit: editing failed"); // the editing request is refused
        static_cast<QAbstractItemView &>(view).edit(leaf);
        const QRect rect = view.visualRect(leaf);
        // A double click on c's label (depth 2, four indentation steps in) and F2 are both common
        // edit triggers; neither may open an editor.
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(rect.x() + 4 * XmlTreeView::Indentation, rect.center().y()));
        QTest::keyClick(&view, Qt::Key_F2);
        QVERIFY(!view.isPersistentEditorOpen(leaf));
        QVERIFY(view.findChildren<QLineEdit *>().isEmpty());
        QCOMPARE(view.treeModel()->data(leaf).toString(), QStringLiteral("c"));
    }

    void dropsAreRefused()
    {
        XmlTreeView view;
        // The mode is set before the view is shown, so dragging out is on while dropping in is not
        // asked for.
        view.setDragDropMode(QAbstractItemView::DragOnly);
        QVERIFY(ShowWithDocument(view));
        QVERIFY(view.dragEnabled());
        QMimeData mime;
        mime.setText(QStringLiteral("<x/>"));
        // Two payloads are offered: plain text and the model's own drag data for row 1, so a node
        // dragged back onto its own tree is refused too.
        QMimeData *dragged = view.treeModel()->mimeData({view.treeModel()->index(1)});
        for (QMimeData *data : {&mime, dragged}) {
            QDragEnterEvent enter(QPoint(20, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(view.viewport(), &enter);
            // Each stage of a drop, enter, move and drop, must be refused on its own.
            QVERIFY(!enter.isAccepted());
            QDragMoveEvent move(QPoint(20, 20), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(view.viewport(), &move);
            QVERIFY(!move.isAccepted());
            QDropEvent drop(QPointF(20, 20), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(view.viewport(), &drop);
            QVERIFY(!drop.isAccepted());
        }
        // The caller owns what mimeData returned.
        delete dragged;
        // The tree is unchanged after both payloads.
        QCOMPARE(Rows(*view.treeModel()), QStringLiteral("r\n  a\n    b\n      1\n    c\n  d\n    2\nend"));
        // A drag out is a copy: nothing can take a node away.
        QCOMPARE(view.treeModel()->supportedDragActions(), Qt::CopyAction);
    }
};

// QTEST_MAIN provides main and the application object; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(XmlTreeTest)
#include "xmltree_test.moc"
