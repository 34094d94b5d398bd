#pragma once

#include "xmlengine/documentoutline.h"

#include <QAbstractListModel>

#include <vector>

// The rows a tree pane shows: one row per node whose ancestors are all expanded, in document
// order, each knowing its node and depth. Expanding or collapsing a node inserts or removes
// the rows beneath it. The nodes stay in the compact outline; the model adds eight bytes per
// shown row and one bit per node, so that a large document opens fully expanded in one step.
class XmlTreeModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // Characters of a label shown in a row; a longer label ends in "…" (laying out a label of
    // megabytes would stall the window).
    static constexpr qsizetype MaximumShownLabel = 4096;

    explicit XmlTreeModel(QObject *parent = nullptr);

    // Shows the outline with every node expanded.
    void setOutline(DocumentOutline outline);
    // Shows nothing and lets the outline go.
    void clear();
    const DocumentOutline &outline() const { return m_outline; }

    qint32 nodeAt(int row) const { return m_rows[size_t(row)].node; }
    int depthAt(int row) const { return m_rows[size_t(row)].depth; }
    bool hasChildrenAt(int row) const { return m_outline.node(nodeAt(row)).childCount > 0; }
    bool isExpandedAt(int row) const { return hasChildrenAt(row) && m_expanded[size_t(nodeAt(row))]; }
    // Line of the text on which the row's node begins; 0 when unknown.
    int lineAt(int row) const { return m_outline.node(nodeAt(row)).line; }
    // True when a later sibling follows the node (its branch line goes on below it).
    bool hasLaterSibling(qint32 node) const;
    qint32 parentOf(qint32 node) const { return m_outline.node(node).parent; }
    // The row of the row's parent node; -1 for a top-level node.
    int parentRow(int row) const;
    // One past the last row beneath the row's node.
    int subtreeEnd(int row) const;

    void expand(int row);
    void collapse(int row);
    // Expands the row's node and every node beneath it.
    void expandAllBelow(int row);

    // The widest row when every node is expanded: its depth times the indentation plus its
    // label in character cells (two for characters beyond U+0FFF, which are often wide).
    int widestRow(int indentation, int cellWidth) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Row
    {
        qint32 node;
        qint32 depth;
    };

    // The rows that show beneath a node (or the top-level rows for node -1), in order.
    std::vector<Row> visibleRowsBelow(qint32 node, qint32 depth) const;
    QString shownLabel(qint32 node) const;

    DocumentOutline m_outline;
    std::vector<Row> m_rows;
    std::vector<bool> m_expanded;
};
