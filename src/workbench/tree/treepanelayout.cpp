/*
 * Lays out a tab holding exactly two widget items, an editor and a pane, side by side. The pane
 * takes the right edge at a set width, or the whole width in fill mode, and the editor gets
 * whatever width is left. Width changes and fill changes invalidate the layout so the next pass
 * applies them.
 */
#include "workbench/tree/treepanelayout.h"

#include <QWidget>

TreePaneLayout::TreePaneLayout(QWidget *tab, QWidget *editor, QWidget *pane, int paneWidth)
    : QLayout(tab)
    , m_editor(new QWidgetItem(editor))
    , m_pane(new QWidgetItem(pane))
    , m_paneWidth(paneWidth)
{
    setContentsMargins(0, 0, 0, 0);
    // Makes both widgets children of the tab.
    addChildWidget(editor);
    addChildWidget(pane);
}

TreePaneLayout::~TreePaneLayout()
{
    // The layout owns the two items made in the constructor; no call ever hands them out.
    delete m_editor;
    delete m_pane;
}

void TreePaneLayout::setPaneWidth(int width)
{
    m_paneWidth = width;
    // Setting a width always ends fill mode.
    m_fillsTab = false;
    invalidate();
}

void TreePaneLayout::setPaneFillsTab(bool fills)
{
    m_fillsTab = fills;
    invalidate();
}

// The layout holds exactly its editor and its pane.
void TreePaneLayout::addItem(QLayoutItem *item)
{
    // Any other item is deleted at once, so the count stays 2.
    delete item;
}

QLayoutItem *TreePaneLayout::itemAt(int index) const
{
    return index == 0 ? m_editor : index == 1 ? m_pane : nullptr;
}

QLayoutItem *TreePaneLayout::takeAt(int)
{
    // Nothing can be taken out.
    return nullptr;
}

int TreePaneLayout::count() const
{
    return 2;
}

QSize TreePaneLayout::sizeHint() const
{
    return m_editor->sizeHint() + QSize(m_paneWidth, 0);
}

// The tab may shrink to nothing in width: an open pane follows it, and the window keeps its own
// minimum size.
QSize TreePaneLayout::minimumSize() const
{
    return QSize(0, m_editor->minimumSize().height());
}

void TreePaneLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // With a tab 300 wide and a pane width of 20, the pane spans x 280–299 and the editor x 0–279.
    // With a tab 10 wide the pane gets all 10 and the editor 0; in fill mode the editor always
    // gets 0.
    const int paneWidth = m_fillsTab ? rect.width() : std::min(m_paneWidth, rect.width());
    m_pane->widget()->setGeometry(rect.right() + 1 - paneWidth, rect.top(), paneWidth, rect.height());
    m_editor->widget()->setGeometry(rect.left(), rect.top(), rect.width() - paneWidth, rect.height());
}

TreePaneLayout *TreePaneLayoutOf(const QWidget *tab)
{
    // Returns null for a tab with no layout or with any other kind of layout.
    return qobject_cast<TreePaneLayout *>(tab->layout());
}
