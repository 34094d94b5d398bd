#pragma once

#include <QObject>
#include <QPoint>

class QMouseEvent;
class QWidget;

// Lets a widget drag its top-level window: the window system's own move where the platform
// offers one, otherwise the window follows the mouse until the button is released.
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

    QWidget *handle_;
    Qt::MouseButtons buttons_;
    bool movingByHand_ = false;
    QPoint pressGlobal_;
    QPoint windowStart_;
};
