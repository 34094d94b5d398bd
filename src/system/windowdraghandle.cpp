#include "windowdraghandle.h"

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
    : QObject(handle), handle_(handle), buttons_(buttons)
{
    handle->installEventFilter(this);
}

WindowDragHandle::~WindowDragHandle()
{
    stopManualMove();
}

bool WindowDragHandle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != handle_)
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
    QWidget *window = handle_->window();
    if (!(event->button() & buttons_) || !IsInNormalState(window))
        return false;
    // The window manager's move keeps the pointer grab and shows its own cursor; only
    // platforms without one (offscreen, some Wayland shells) need the move done here.
    if (QWindow *native = window->windowHandle(); native && native->startSystemMove())
        return true;
    movingByHand_ = true;
    pressGlobal_ = event->globalPosition().toPoint();
    windowStart_ = window->pos();
    QGuiApplication::setOverrideCursor(Qt::SizeAllCursor);
    return true;
}

bool WindowDragHandle::followMouse(const QMouseEvent *event)
{
    if (!movingByHand_)
        return false;
    handle_->window()->move(windowStart_ + event->globalPosition().toPoint() - pressGlobal_);
    return true;
}

bool WindowDragHandle::endDrag(const QMouseEvent *event)
{
    if (!movingByHand_)
        return false;
    if (!(event->buttons() & buttons_))
        stopManualMove();
    return true;
}

void WindowDragHandle::stopManualMove()
{
    if (!movingByHand_)
        return;
    movingByHand_ = false;
    QGuiApplication::restoreOverrideCursor();
}
