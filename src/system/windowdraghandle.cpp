#include "system/windowdraghandle.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {
bool IsInNormalState(const QWidget *window)
{
    return !(window->windowState()
             & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}
} // namespace

WindowDragHandle::WindowDragHandle(QWidget *handle, Qt::MouseButtons buttons)
    : QObject(handle), m_handle(handle), m_buttons(buttons)
{
    handle->installEventFilter(this);
}

WindowDragHandle::~WindowDragHandle()
{
    stopManualMove();
}

bool WindowDragHandle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_handle)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return startDrag(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return followMouse(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        return endDrag(static_cast<QMouseEvent *>(event));
    default:
        return false;
    }
}

bool WindowDragHandle::startDrag(const QMouseEvent *event)
{
    QWidget *window = m_handle->window();
    if (!(event->button() & m_buttons) || !IsInNormalState(window))
        return false;
    // The window manager's move keeps the pointer grab and shows its own cursor. X11 window
    // managers end it only when the left button goes up, so a move begun with another button
    // would go on following the pointer after that button's release: those, and platforms
    // without a move of their own (offscreen, some Wayland shells), are moved here.
    if (event->button() == Qt::LeftButton) {
        if (QWindow *native = window->windowHandle(); native && native->startSystemMove())
            return true;
    }
    m_movingByHand = true;
    m_dragButton = event->button();
    m_pressGlobal = event->globalPosition().toPoint();
    m_windowStart = window->pos();
    QGuiApplication::setOverrideCursor(Qt::SizeAllCursor);
    return true;
}

// A move without the drag button held means its release went elsewhere (another window took
// the pointer meanwhile): the drag is over, and the window stays where it is.
bool WindowDragHandle::followMouse(const QMouseEvent *event)
{
    if (!m_movingByHand)
        return false;
    if (!(event->buttons() & m_dragButton)) {
        stopManualMove();
        return false;
    }
    m_handle->window()->move(m_windowStart + event->globalPosition().toPoint() - m_pressGlobal);
    return true;
}

bool WindowDragHandle::endDrag(const QMouseEvent *event)
{
    if (!m_movingByHand)
        return false;
    if (event->button() == m_dragButton)
        stopManualMove();
    return true;
}

void WindowDragHandle::stopManualMove()
{
    if (!m_movingByHand)
        return;
    m_movingByHand = false;
    QGuiApplication::restoreOverrideCursor();
}
