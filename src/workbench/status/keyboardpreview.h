#pragma once

#include <QEvent>
#include <QObject>

class QWidget;

class StatusKeys;

// Lets the window's key handling see every key before the control that has the focus: key
// presses and releases for any widget of the window pass the key handlers first.
class KeyboardPreview : public QObject
{
    Q_OBJECT

public:
    KeyboardPreview(QWidget *window, StatusKeys &keys);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    StatusKeys &m_keys;
    // A key event travels up the parents of its receiver and passes this filter once per
    // parent; the window handles it once.
    bool isPropagationOfLastEvent(const QEvent *event, const QWidget *receiver) const;

    const QEvent *m_lastEvent = nullptr;
    QEvent::Type m_lastType = QEvent::None;
    const QWidget *m_lastReceiver = nullptr;
};
