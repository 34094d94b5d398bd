#pragma once

#include "xmlengine/documentoutline.h"

#include <QListView>

class XmlTreeModel;

// The tree of a tree pane: the rows of an XmlTreeModel drawn as a tree, 19 pixels deeper per
// level, with the branch marks of the style. Read-only: labels are never edited and nothing is
// dropped on it. Left and Right, +, - and * expand and collapse as in other trees; a click on
// a branch mark or a double click on a node opens or closes it.
class XmlTreeView : public QListView
{
    Q_OBJECT

public:
    static constexpr int Indentation = 19;

    explicit XmlTreeView(QWidget *parent = nullptr);

    XmlTreeModel *treeModel() const { return m_model; }
    // Shows the outline with every node expanded and its first node selected.
    void setOutline(DocumentOutline outline);
    void clearTree();
    // The line of the node the user picked (by mouse or keys) since the tree was filled; 0
    // when the user picked none or the line is unknown.
    int chosenLine() const;

    void expandRow(int row);
    void collapseRow(int row);

    // Width and height every row takes.
    int rowWidth() const { return m_rowWidth; }
    int rowHeight() const;

protected:
    // The editing request (tvEditing): always refused, labels cannot be edited.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    // The drag-over handler (tvDragOver): every drop is refused, so nodes never move.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    bool isOnBranchMark(const QModelIndex &index, const QPoint &position) const;
    void toggleRow(int row);

    XmlTreeModel *m_model;
    int m_rowWidth = 0;
    bool m_filling = false;
    bool m_nodeChosen = false;
};
