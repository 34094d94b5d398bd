#pragma once

#include <QObject>

class DocumentTabs;
class QPoint;
class QWidget;
class WorkbenchActions;
class QToolButton;

// What the main menu may touch: the window it opens inside, the header strip with its button,
// the menus, and the tabs that get the focus back when the menu closes.
struct HeaderMenuContext
{
    QWidget *window;
    QWidget *PanTop;
    QToolButton *btn_menue;
    WorkbenchActions &actions;
    DocumentTabs &tabs;
};

// The main menu pmHaupt and its side: it opens from the header's "Menü" button and from F9,
// to the right of the pointer or, with OptMenue, to its left.
class HeaderMenu : public QObject
{
    Q_OBJECT

public:
    explicit HeaderMenu(HeaderMenuContext context);

    bool OptMenue() const { return m_optMenue; }
    void setOptMenue(bool toLeft);
    void mOptMenueClick();
    // Shows OptMenue in the item's caption, the header's gradient and the button's side.
    void ApplyMenuSide();
    // Opens the menu with its left edge (right edge with OptMenue) and its top at the point,
    // kept inside the window where it fits.
    void openMainMenu(const QPoint &pointer);
    void openFromButton();

private:
    HeaderMenuContext m_context;
    bool m_optMenue = false;
};

// Where a menu of `menuExtent` opens for the pointer along one axis: its start edge at the
// pointer, or its end edge with `before`, then moved into [areaStart, areaEnd] where it fits.
int MenuEdge(int pointer, int menuExtent, bool before, int areaStart, int areaEnd);
