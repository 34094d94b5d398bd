#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

class QWidget;

// Lets the window's key handling see every key before the control that has the focus: key
// presses and releases for any widget of the window pass the key handlers first.
class KeyboardPreview : public QObject
{
    Q_OBJECT

public:
    // A key pressed, with whether it types a character; true when the key is used up.
    using KeyDown = std::function<bool(int key, Qt::KeyboardModifiers modifiers, bool producesText)>;
    // A key released (auto-repeats left out).
    using KeyUp = std::function<void(int key)>;

    KeyboardPreview(QWidget *window, KeyDown keyDown, KeyUp keyUp);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    KeyDown m_keyDown;
    KeyUp m_keyUp;
    // A key event travels up the parents of its receiver and passes this filter once per
    // parent; the window handles it once.
    bool isPropagationOfLastEvent(const QEvent *event, const QWidget *receiver) const;

    const QEvent *m_lastEvent = nullptr;
    QEvent::Type m_lastType = QEvent::None;
    const QWidget *m_lastReceiver = nullptr;
};
