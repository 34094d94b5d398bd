/*
 * Flattens a DocumentOutline into a flat list model of the rows that are currently shown. m_rows
 * holds one node and depth per shown row, and m_expanded holds one flag per node. The code relies
 * on the outline storing each node's children at consecutive indices from firstChild, and the
 * top-level nodes at indices 0 to topLevelCount − 1. visibleRowsBelow walks this structure
 * depth-first with an explicit stack. expand and collapse splice rows in or out, relying on a
 * subtree's rows forming one contiguous run.
 */
#include "workbench/tree/xmltreemodel.h"

#include <algorithm>

namespace {

// Character cells of the shown part of a UTF-8 label: one per character, two for a character
// beyond U+0FFF.
qint64 LabelCells(QByteArrayView label)
{
    qint64 cells = 0;
    // At most 4 × 4096 bytes are scanned, and the result is capped at 8192 cells.
    for (const char byte : label.first(std::min<qsizetype>(label.size(), 4 * XmlTreeModel::MaximumShownLabel))) {
        const auto lead = static_cast<unsigned char>(byte);
        // Only lead bytes count, and continuation bytes (0x80–0xBF) add nothing. "é" (C3 A9) gives
        // 1 cell, while U+4E2D (E4 B8 AD) gives 2.
        if (lead < 0x80 || (lead >= 0xC0 && lead < 0xE0))
            cells += 1;
        else if (lead >= 0xE1)
            cells += 2;
        else if (lead == 0xE0) // U+0800 to U+0FFF
            cells += 1;
    }
    return std::min<qint64>(cells, 2 * XmlTreeModel::MaximumShownLabel);
}

} // namespace

XmlTreeModel::XmlTreeModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void XmlTreeModel::setOutline(DocumentOutline outline)
{
    beginResetModel();
    m_outline = std::move(outline);
    // Every node is flagged expanded, leaves too; isExpandedAt also checks for children.
    m_expanded.assign(size_t(m_outline.size()), true);
    // Node −1 yields the top-level rows at depth 0.
    m_rows = visibleRowsBelow(-1, -1);
    endResetModel();
}

void XmlTreeModel::clear()
{
    beginResetModel();
    m_outline = DocumentOutline();
    // Swapping with an empty vector releases the memory, which clear() would keep.
    std::vector<Row>().swap(m_rows);
    std::vector<bool>().swap(m_expanded);
    endResetModel();
}

std::vector<XmlTreeModel::Row> XmlTreeModel::visibleRowsBelow(qint32 node, qint32 depth) const
{
    struct Level
    {
        qint32 next;
        qint32 end;
        qint32 depth;
    };
    std::vector<Row> rows;
    std::vector<Level> levels;
    if (node < 0)
        levels.push_back({0, m_outline.topLevelCount(), 0});
    else
        levels.push_back({m_outline.node(node).firstChild,
                          m_outline.node(node).firstChild + m_outline.node(node).childCount, depth + 1});
    while (!levels.empty()) {
        Level &level = levels.back();
        // A finished level is popped, and the walk resumes with the next sibling of its parent.
        if (level.next == level.end) {
            levels.pop_back();
            continue;
        }
        const qint32 child = level.next++;
        const qint32 childDepth = level.depth;
        rows.push_back({child, childDepth});
        const OutlineNode &childNode = m_outline.node(child);
        // A node's children are pushed right after its own row, giving document order. Top nodes
        // A(children B, C) and D give rows A0, B1, C1, D0.
        if (childNode.childCount > 0 && m_expanded[size_t(child)])
            levels.push_back({childNode.firstChild, childNode.firstChild + childNode.childCount, childDepth + 1});
    }
    return rows;
}

bool XmlTreeModel::hasLaterSibling(qint32 node) const
{
    const qint32 parent = parentOf(node);
    // The last sibling is the last index in the parent's child range.
    const qint32 last = parent < 0 ? m_outline.topLevelCount() - 1
                                   : m_outline.node(parent).firstChild + m_outline.node(parent).childCount - 1;
    return node < last;
}

int XmlTreeModel::parentRow(int row) const
{
    const int depth = depthAt(row);
    // Rows are in depth-first order, so the nearest row above with a smaller depth is the parent.
    for (int above = row - 1; above >= 0; --above) {
        if (depthAt(above) < depth)
            return above;
    }
    return -1;
}

int XmlTreeModel::subtreeEnd(int row) const
{
    const int depth = depthAt(row);
    int end = row + 1;
    // Every following row that is deeper than this row belongs to its subtree.
    while (end < rowCount() && depthAt(end) > depth)
        ++end;
    return end;
}

void XmlTreeModel::expand(int row)
{
    if (!hasChildrenAt(row) || isExpandedAt(row))
        return;
    const qint32 node = nodeAt(row);
    m_expanded[size_t(node)] = true;
    // The inserted rows follow the descendants' own flags, so a subtree collapsed earlier stays
    // collapsed.
    const std::vector<Row> rows = visibleRowsBelow(node, depthAt(row));
    beginInsertRows(QModelIndex(), row + 1, row + int(rows.size()));
    m_rows.insert(m_rows.begin() + row + 1, rows.begin(), rows.end());
    endInsertRows();
    // The row itself changes too, so that its expander is redrawn.
    Q_EMIT dataChanged(index(row), index(row));
}

void XmlTreeModel::collapse(int row)
{
    if (!isExpandedAt(row))
        return;
    const int end = subtreeEnd(row);
    m_expanded[size_t(nodeAt(row))] = false;
    // An expanded node has at least one shown child row, so this range is never empty.
    beginRemoveRows(QModelIndex(), row + 1, end - 1);
    m_rows.erase(m_rows.begin() + row + 1, m_rows.begin() + end);
    endRemoveRows();
    Q_EMIT dataChanged(index(row), index(row));
}

void XmlTreeModel::expandAllBelow(int row)
{
    if (!hasChildrenAt(row))
        return;
    // Collapsing first lets all rows beneath be inserted in a single step.
    collapse(row);
    // Marks every node beneath as expanded, then shows the rows once.
    std::vector<qint32> pending{nodeAt(row)};
    while (!pending.empty()) {
        const OutlineNode &node = m_outline.node(pending.back());
        m_expanded[size_t(pending.back())] = true;
        pending.pop_back();
        for (qint32 child = node.firstChild; child < node.firstChild + node.childCount; ++child) {
            if (m_outline.node(child).childCount > 0)
                pending.push_back(child);
        }
    }
    // expand returns early on an already expanded row, so the row's own flag is cleared here and
    // then set again by expand.
    m_expanded[size_t(nodeAt(row))] = false;
    expand(row);
}

int XmlTreeModel::widestRow(int indentation, int cellWidth) const
{
    qint64 widest = 0;
    for (const Row &row : m_rows)
        widest = std::max(widest, qint64(row.depth) * indentation + LabelCells(m_outline.labelUtf8(row.node)) * cellWidth);
    // The cap at 2^24 keeps the result within int.
    return int(std::min<qint64>(widest, 1 << 24));
}

QString XmlTreeModel::shownLabel(qint32 node) const
{
    const QByteArrayView utf8 = m_outline.labelUtf8(node);
    // At most 4096 bytes means at most 4096 characters.
    if (utf8.size() <= MaximumShownLabel)
        return QString::fromUtf8(utf8);
    // Four bytes hold any character: this is enough text to cut at a character count.
    QString label = QString::fromUtf8(utf8.first(4 * MaximumShownLabel));
    if (label.size() > MaximumShownLabel) {
        qsizetype cut = MaximumShownLabel;
        // The cut counts UTF-16 units and never splits a surrogate pair. A label of 5000 "a" shows
        // 4096 "a" followed by "…".
        if (label.at(cut - 1).isHighSurrogate())
            --cut;
        label.truncate(cut);
        label += QChar(0x2026);
    }
    return label;
}

int XmlTreeModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows, which keeps the model a flat list.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant XmlTreeModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole)
        return shownLabel(nodeAt(index.row()));
    return {};
}

Qt::ItemFlags XmlTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Never has children because the tree's shape comes from each row's depth, not from model
    // parents.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}
