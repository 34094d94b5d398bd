/*
 * Shows the flat rows of an XmlTreeModel as an indented tree and turns keys and clicks into
 * expand, collapse and selection changes on that model. The view is a QListView with one shared
 * row size. A private delegate paints each row: first the branch columns for its depth, then its
 * label shifted right by (depth + 1) indentations. setOutline fills the model and computes the
 * single row width that the delegate reports. m_filling and m_nodeChosen separate selections made
 * while filling from the user's own picks, so chosenLine stays 0 until the user presses a row or
 * moves the current row.
 */
#include "workbench/tree/xmltreeview.h"

#include "workbench/tree/xmltreemodel.h"

#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Dark blue of the labels.
const QColor LabelColour(0, 0, 206);

// Space the style leaves on each side of an item's text.
int TextMargin(const QWidget *view)
{
    // The same margin is added on both sides of the text, so callers add it twice. For example, a
    // metric of 1 gives 2 per side and 4 in total.
    return view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

// Paints a row: a branch column per level (lines of the ancestors that have later siblings, the
// node's own mark), then the label, highlighted only as wide as its text.
class TreeRowDelegate : public QStyledItemDelegate
{
public:
    // The view is both the delegate's QObject parent and the widget whose style and viewport it
    // draws with, so m_view lives exactly as long as the delegate.
    explicit TreeRowDelegate(XmlTreeView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The constructor installs the view's own XmlTreeModel, so every index reaching this
        // delegate comes from that model and the static_cast relies on that.
        const auto *model = static_cast<const XmlTreeModel *>(index.model());
        const int row = index.row();
        const int depth = model->depthAt(row);
        paintBranches(painter, option, *model, row, depth);
        QStyleOptionViewItem label = option;
        initStyleOption(&label, index);
        // The highlight covers only the text plus both margins and starts after the branch
        // columns. For example, at depth 2 the label begins 57 pixels (3 × 19) right of the row's
        // x.
        const int width = label.fontMetrics.horizontalAdvance(label.text) + 2 * TextMargin(m_view);
        label.rect = QRect(option.rect.x() + (depth + 1) * XmlTreeView::Indentation, option.rect.y(), width,
                           option.rect.height());
        m_view->style()->drawControl(QStyle::CE_ItemViewItem, &label, painter, m_view);
    }

    // Every row reports the same size. The width is the widest row computed in setOutline, so the
    // horizontal scroll range reaches the deepest label.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(m_view->rowWidth(), m_view->rowHeight());
    }

private:
    // Only the columns inside the viewport are painted: a row ten thousand levels deep costs
    // no more than a shallow one.
    void paintBranches(QPainter *painter, const QStyleOptionViewItem &option, const XmlTreeModel &model, int row,
                       int depth) const
    {
        const int left = option.rect.x();
        // left goes negative when the view is scrolled right. For example, left = -40 gives
        // firstLevel 2: column 1 spans -21..-2 and is hidden, while column 2 spans -2..17 and is
        // partly visible. With a 300-pixel viewport, lastLevel is min(depth, 340 / 19 = 17).
        const int firstLevel = std::max(0, -left / XmlTreeView::Indentation);
        const int lastLevel = std::min(depth, (m_view->viewport()->width() - left) / XmlTreeView::Indentation);
        // This happens when the whole branch area of the row is scrolled out of view on either
        // side.
        if (firstLevel > lastLevel)
            return;
        QStyleOption branch;
        branch.palette = option.palette;
        const auto paintColumn = [&](int level, QStyle::State state) {
            branch.rect = QRect(left + level * XmlTreeView::Indentation, option.rect.y(), XmlTreeView::Indentation,
                                option.rect.height());
            branch.state = state;
            m_view->style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, m_view);
        };
        // node starts at the row's own node. The loop below replaces it by its parent once per
        // level, so at level k it holds the ancestor at depth k.
        qint32 node = model.nodeAt(row);
        // The node's own column combines Item with Sibling, Children and Open. The style uses
        // these flags to choose the joint, the line running on and the open or closed mark.
        if (depth <= lastLevel) {
            QStyle::State state = QStyle::State_Item;
            if (model.hasLaterSibling(node))
                state |= QStyle::State_Sibling;
            if (model.hasChildrenAt(row))
                state |= QStyle::State_Children;
            if (model.isExpandedAt(row))
                state |= QStyle::State_Open;
            paintColumn(depth, state);
        }
        // Levels above lastLevel still step up to the next parent without painting, which keeps
        // node in step with level. The walk stops at firstLevel instead of at the root.
        for (int level = depth - 1; level >= firstLevel; --level) {
            node = model.parentOf(node);
            if (level <= lastLevel && model.hasLaterSibling(node))
                paintColumn(level, QStyle::State_Sibling);
        }
    }

    // This pointer does not own the view; the view owns the delegate.
    XmlTreeView *m_view;
};

} // namespace

XmlTreeView::XmlTreeView(QWidget *parent)
    : QListView(parent)
    , m_model(new XmlTreeModel(this))
{
    // The model is created with the view as parent, and the view installs it as its own model
    // before any delegate paints.
    setModel(m_model);
    setItemDelegate(new TreeRowDelegate(this));
    setUniformItemSizes(true);
    setLayoutMode(QListView::SinglePass);
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(false);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus); // no tab stop
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    // A fixed 13-pixel font with a TypeWriter hint gives a monospace fallback when Courier New is
    // missing. rowHeight and the 'M' cell width in setOutline both come from this font.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(13);
    setFont(font);
    // The selection stays as visible when the tree loses the focus.
    QPalette colours = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        colours.setColor(group, QPalette::Text, LabelColour);
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
}

int XmlTreeView::rowHeight() const
{
    // Font height plus 3 pixels of spacing per row.
    return fontMetrics().height() + 3;
}

void XmlTreeView::setOutline(DocumentOutline outline)
{
    // m_filling stays true while the model is filled and the first row is made current. That keeps
    // currentChanged from counting these steps as the user's pick.
    m_filling = true;
    m_model->setOutline(std::move(outline));
    const int cell = fontMetrics().horizontalAdvance(u'M');
    // Widest row from the model, plus one indentation for the label's own branch column, both text
    // margins and one spare character cell. For example, 200 + 19 + 4 + 8 = 231.
    m_rowWidth = m_model->widestRow(Indentation, cell) + Indentation + 2 * TextMargin(this) + cell;
    // Rows share one size, taken from the first row once: forget the last tree's.
    setUniformItemSizes(true);
    // An empty outline leaves the view with no current index.
    if (m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0));
    m_filling = false;
    m_nodeChosen = false;
}

void XmlTreeView::clearTree()
{
    // m_rowWidth keeps the last outline's value until the next setOutline.
    m_model->clear();
    m_nodeChosen = false;
}

int XmlTreeView::chosenLine() const
{
    const QModelIndex current = currentIndex();
    // Returns 0 when nothing was picked since filling or when there is no current row. Otherwise
    // it returns the model's line for that row.
    return m_nodeChosen && current.isValid() ? m_model->lineAt(current.row()) : 0;
}

void XmlTreeView::expandRow(int row)
{
    m_model->expand(row);
}

void XmlTreeView::collapseRow(int row)
{
    // A node that disappears hands the selection to the node that closed over it.
    const int current = currentIndex().row();
    // The rows inside the subtree are row+1 up to, but not including, subtreeEnd(row). For
    // example, collapsing row 4 with subtreeEnd 9 moves current 6 to 4 but leaves current 9. This
    // runs before collapse, while the indexes still refer to the old rows.
    if (current > row && current < m_model->subtreeEnd(row))
        setCurrentIndex(m_model->index(row));
    m_model->collapse(row);
}

void XmlTreeView::toggleRow(int row)
{
    if (m_model->isExpandedAt(row))
        collapseRow(row);
    else
        expandRow(row);
}

bool XmlTreeView::edit(const QModelIndex &, EditTrigger, QEvent *)
{
    // Refuses editing for every trigger.
    return false;
}

void XmlTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    // The enter, move and drop events are all ignored, so the view never accepts a drag.
    event->ignore();
}

void XmlTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    event->ignore();
}

void XmlTreeView::dropEvent(QDropEvent *event)
{
    event->ignore();
}

void XmlTreeView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // The tree keys act only when there is a current row. Without one, every key goes to
    // QListView.
    if (current.isValid()) {
        const int row = current.row();
        switch (event->key()) {
        case Qt::Key_Left:
            // Left closes an open node. Otherwise it moves to the parent. A parentRow below 0 (top
            // level) does nothing.
            if (m_model->isExpandedAt(row))
                collapseRow(row);
            else if (const int parent = m_model->parentRow(row); parent >= 0)
                setCurrentIndex(m_model->index(parent));
            return;
        case Qt::Key_Right:
            // Right opens a closed node that has children. On an open node it moves to row + 1,
            // its first child, because an expanded node's children follow it directly. On a leaf
            // it does nothing. All these keys return without the default handling.
            if (m_model->hasChildrenAt(row) && !m_model->isExpandedAt(row))
                expandRow(row);
            else if (m_model->hasChildrenAt(row))
                setCurrentIndex(m_model->index(row + 1));
            return;
        case Qt::Key_Plus:
            expandRow(row);
            return;
        case Qt::Key_Minus:
            collapseRow(row);
            return;
        case Qt::Key_Asterisk:
            // * opens the whole subtree through the model.
            m_model->expandAllBelow(row);
            return;
        default:
            break;
        }
    }
    // Other keys, such as Up and Down, get QListView handling. When they change the current row,
    // currentChanged marks the node as chosen.
    QListView::keyPressEvent(event);
}

bool XmlTreeView::isOnBranchMark(const QModelIndex &index, const QPoint &position) const
{
    // The mark is the column at the row's depth, where the delegate paints the node's own branch
    // mark. For example, depth 2 at x 0 covers 38 up to, but not including, 57.
    const int left = visualRect(index).x() + m_model->depthAt(index.row()) * Indentation;
    return m_model->hasChildrenAt(index.row()) && position.x() >= left && position.x() < left + Indentation;
}

void XmlTreeView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A left click on the mark of a node with children only toggles it. QListView never sees the
    // press, so neither the selection nor m_nodeChosen changes.
    if (index.isValid() && event->button() == Qt::LeftButton && isOnBranchMark(index, event->position().toPoint())) {
        toggleRow(index.row());
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
    // Any press on a row counts as a pick, even on the row that is already current, where
    // currentChanged would not fire.
    if (index.isValid())
        m_nodeChosen = true;
}

void XmlTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A left double click opens or closes a node with children. The event is accepted in every
    // case, so QListView's own double-click handling never runs.
    if (index.isValid() && event->button() == Qt::LeftButton && m_model->hasChildrenAt(index.row()))
        toggleRow(index.row());
    event->accept();
}

void XmlTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // Current-row changes made during setOutline are not the user's pick.
    if (!m_filling)
        m_nodeChosen = true;
}
