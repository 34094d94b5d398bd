#include "workbench/shell/headermenu.h"

#include "dialogs/gradientpanel.h"
#include "dialogs/lookwidgets.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/shell/workbenchactions.h"

#include <QAction>
#include <QBoxLayout>
#include <QCursor>
#include <QMenu>
#include <QToolButton>

int MenuEdge(int pointer, int menuExtent, bool before, int areaStart, int areaEnd)
{
    int start = before ? pointer - menuExtent : pointer;
    if (areaEnd - areaStart < menuExtent)
        return start;
    start = std::min(start, areaEnd - menuExtent);
    return std::max(start, areaStart);
}

HeaderMenu::HeaderMenu(HeaderMenuContext context)
    : QObject(context.window)
    , m_context(context)
{
    connect(m_context.btn_menue, &QToolButton::clicked, this, [this] { openFromButton(); });
    connect(m_context.actions.action(ActionId::actMenue), &QAction::triggered, this,
            [this] { openMainMenu(QCursor::pos()); });
    connect(m_context.actions.menuItem(QStringLiteral("mOptMenue")), &QAction::triggered, this,
            [this] { mOptMenueClick(); });
    // A menu opened from a function-key panel leaves the focus on the panel; the document
    // control gets it back once the menu has gone, also after Escape.
    connect(m_context.actions.mainMenu(), &QMenu::aboutToHide, this, [this] {
        QMetaObject::invokeMethod(&m_context.tabs, &DocumentTabs::GetActiveControl, Qt::QueuedConnection);
    });
}

void HeaderMenu::setOptMenue(bool toLeft)
{
    m_optMenue = toLeft;
    ApplyMenuSide();
}

void HeaderMenu::mOptMenueClick()
{
    setOptMenue(!m_optMenue);
}

void HeaderMenu::ApplyMenuSide()
{
    m_context.actions.menuItem(QStringLiteral("mOptMenue"))
        ->setText(m_optMenue ? QStringLiteral("Menü nach links") : QStringLiteral("Menü nach rechts"));
    auto *header = static_cast<GradientPanel *>(m_context.PanTop);
    if (m_optMenue)
        header->setColors(LookHeaderDarkBlue(), LookLightBlue());
    else
        header->setColors(LookLightBlue(), LookHeaderDarkBlue());
    // The button sits on the side the menu opens from, so the menu opens over the window.
    if (auto *row = qobject_cast<QBoxLayout *>(header->layout()))
        row->setDirection(m_optMenue ? QBoxLayout::RightToLeft : QBoxLayout::LeftToRight);
}

void HeaderMenu::openFromButton()
{
    const QWidget *button = m_context.btn_menue;
    openMainMenu(button->mapToGlobal(QPoint(m_optMenue ? button->width() : 0, button->height())));
}

void HeaderMenu::openMainMenu(const QPoint &pointer)
{
    QMenu *menu = m_context.actions.mainMenu();
    const QSize size = menu->sizeHint();
    // Also F9 typed while the pointer rests beside the window opens the menu over the window.
    const QRect area = m_context.window->frameGeometry();
    menu->popup(QPoint(MenuEdge(pointer.x(), size.width(), m_optMenue, area.left(), area.right() + 1),
                       MenuEdge(pointer.y(), size.height(), false, area.top(), area.bottom() + 1)));
}
