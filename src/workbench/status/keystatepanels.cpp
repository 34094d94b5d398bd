/*
 * Rewrites status panels 3 to 5 from the keyboard's lock states and the focused editor each time
 * the event loop is about to wait.
 */
#include "workbench/status/keystatepanels.h"

#include "workbench/editor/documenteditor.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/status/statusbarpanels.h"

#include <QAbstractEventDispatcher>

KeyStatePanels::KeyStatePanels(KeyStatePanelsContext context)
    : QObject(context.owner)
    , m_context(context)
{
    // aboutToBlock fires once the pending events are handled, so a burst of input costs one
    // refresh.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { RefreshKeyStatePanels(); });
}

void KeyStatePanels::RefreshKeyStatePanels()
{
    StatusBarPanels *bar = m_context.statusBar;
    bar->setPanelText(3, m_keyboardState.isNumLockOn() ? QStringLiteral("Num") : QString());
    const DocumentEditor *focused = m_context.tabs.commandTarget(TargetControl::Focused).editor;
    // A focused editor's own mode wins; the program's Insert toggle stands in only when no editor
    // has the focus.
    const bool inserting = focused ? !focused->isInOverwriteMode()
                                : m_keyboardState.isInsertToggledOn();
    bar->setPanelText(4, inserting ? QStringLiteral("Einfügen") : QStringLiteral("Überschreiben"));
    bar->setPanelText(5, m_keyboardState.isCapsLockOn() ? QStringLiteral("Cap") : QString());
}
