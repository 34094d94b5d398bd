#pragma once

#include <QLayout>

#include <array>

// Lays out a document tab: its tree pane at the right edge, either as wide as asked or as wide
// as the whole tab (also while the tab's size changes), and its editor in the rest. The editor
// may become zero pixels wide; it stays shown, so it keeps the focus rules of a shown control.
class TreePaneLayout : public QLayout
{
    Q_OBJECT

public:
    TreePaneLayout(QWidget *tab, QWidget *editor, QWidget *pane, int paneWidth);
    ~TreePaneLayout() override;

    void setPaneWidth(int width);
    void setPaneFillsTab(bool fills);
    bool paneFillsTab() const { return m_fillsTab; }

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QLayoutItem *m_editor;
    QLayoutItem *m_pane;
    int m_paneWidth;
    bool m_fillsTab = false;
};

// The layout of a tab that has a tree pane; none for any other tab.
TreePaneLayout *TreePaneLayoutOf(const QWidget *tab);
