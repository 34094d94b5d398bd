/*
 * Filters application key events down to those for one window and hands each press or release to
 * the window's handlers once, even while Qt passes an ignored event up the receiver's parents.
 */
#include "workbench/status/keyboardpreview.h"

#include <QKeyEvent>
#include <QWidget>

KeyboardPreview::KeyboardPreview(QWidget *window, KeyDown keyDown, KeyUp keyUp)
    : QObject(window)
    , m_window(window)
    , m_keyDown(std::move(keyDown))
    , m_keyUp(std::move(keyUp))
{
}

bool KeyboardPreview::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType())
        return false;
    const auto *receiver = static_cast<QWidget *>(watched);
    // Keys meant for other top-level windows go on untouched.
    if (receiver->window() != m_window)
        return false;
    // The check runs before the last event is replaced, so the next parent's pass compares against
    // this receiver.
    const bool propagated = isPropagationOfLastEvent(event, receiver);
    m_lastEvent = event;
    m_lastType = type;
    m_lastReceiver = receiver;
    if (propagated)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (type == QEvent::KeyRelease) {
        if (!key->isAutoRepeat())
            m_keyUp(key->key());
        return false;
    }
    const bool producesText = !key->text().isEmpty() && key->text().front().isPrint();
    // Returning true stops the event, so the focused control never sees a key the handler used up.
    return m_keyDown(key->key(), key->modifiers(), producesText);
}

// An ignored key event goes on to the parent of its receiver, as the same event object.
bool KeyboardPreview::isPropagationOfLastEvent(const QEvent *event, const QWidget *receiver) const
{
    return event == m_lastEvent && event->type() == m_lastType && m_lastReceiver
        && m_lastReceiver->parentWidget() == receiver;
}
