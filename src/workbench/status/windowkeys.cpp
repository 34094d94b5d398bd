/*
 * Installs a KeyboardPreview as an application-wide event filter, so the window's key presses and
 * releases reach FormKeyDown and FormKeyUp before the focused control. A key-down with Alt alone
 * or Ctrl alone switches the function-key captions. Alt+F4 requests closing, and Ctrl+F or Ctrl+H
 * fire search or replace in a focused editor. Any key-up refreshes the bar.
 */
#include "workbench/status/windowkeys.h"

#include "workbench/shell/documenttabs.h"
#include "workbench/status/functionkeydisplay.h"
#include "workbench/status/keyboardpreview.h"
#include "workbench/status/keyboardstate.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

WindowKeys::WindowKeys(WindowKeysContext context)
    : QObject(context.window)
    , m_context(context)
{
    m_keyboardPreview = new KeyboardPreview(
        m_context.window,
        [this](int key, Qt::KeyboardModifiers modifiers, bool producesText) { return FormKeyDown(key, modifiers, producesText); },
        [this](int key) { FormKeyUp(key); });
    m_keyboardPreview->setParent(this);
    // The filter holds callbacks into this object, so the destructor removes it again; these two
    // calls must stay paired.
    qApp->installEventFilter(m_keyboardPreview);
}

WindowKeys::~WindowKeys()
{
    qApp->removeEventFilter(m_keyboardPreview);
}

bool WindowKeys::FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool producesText)
{
    const bool alt = modifiers & Qt::AltModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    // Insert is counted before any modifier check, so it is also counted with Ctrl or Alt held.
    if (key == Qt::Key_Insert)
        m_context.keyboard.noteInsertKeyPressed();
    if (alt && !ctrl) {
        m_context.functionKeys.ShowAltFunctionKeys();
        if (key == Qt::Key_F4) {
            Q_EMIT closeRequested();
            return true;
        }
        // Other Alt keys still reach the focused control.
        return false;
    }
    if (ctrl && !alt) {
        m_context.functionKeys.ShowCtrlFunctionKeys();
        // Search and replace fire only for a focused editor. The key is not consumed (false), so
        // the control still receives it.
        const bool editorFocused = m_context.tabs.commandTarget(TargetControl::Focused).editor != nullptr;
        if (editorFocused && key == Qt::Key_F)
            m_context.search->trigger();
        else if (editorFocused && key == Qt::Key_H)
            m_context.replace->trigger();
        return false;
    }
    // Ctrl+Alt key-downs reach no control; characters typed with AltGr still do.
    return alt && ctrl && !producesText;
}

void WindowKeys::FormKeyUp(int)
{
    // The released key is ignored; any release, including that of Ctrl or Alt, makes the bar read
    // its state afresh.
    m_context.functionKeys.RefreshFunctionKeyBar();
}
