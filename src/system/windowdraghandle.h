#pragma once

#include <QObject>
#include <QPoint>

class QMouseEvent;
class QWidget;

// Lets a widget drag its top-level window: with the left button the window system's own move
// where the platform offers one; otherwise the window follows the mouse until the button that
// started the drag is released.
class WindowDragHandle : public QObject
{
    Q_OBJECT

public:
    // Watches `handle`; drags while one of `buttons` is pressed on it.
    WindowDragHandle(QWidget *handle, Qt::MouseButtons buttons);
    ~WindowDragHandle() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool startDrag(const QMouseEvent *event);
    bool followMouse(const QMouseEvent *event);
    bool endDrag(const QMouseEvent *event);
    void stopManualMove();

    QWidget *m_handle;
    Qt::MouseButtons m_buttons;
    bool m_movingByHand = false;
    Qt::MouseButton m_dragButton = Qt::NoButton;
    QPoint m_pressGlobal;
    QPoint m_windowStart;
};
