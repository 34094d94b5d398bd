#include "workbench/status/functionkeydisplay.h"

#include "system/windowutils.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/status/functionkeybar.h"

#include <QAction>

FunctionKeyDisplay::FunctionKeyDisplay(FunctionKeyDisplayContext context)
    : QObject(context.owner)
    , m_context(context)
{
    connect(m_context.bar, &FunctionKeyBar::panelClicked, this, [this](FunctionKey key) { functionsTastenClick(key); });
}

FunctionKeyContext FunctionKeyDisplay::functionKeyContext() const
{
    const WorkbenchDocuments &documents = m_context.documents;
    FunctionKeyContext context;
    // The editor that has the window's input focus, also while another program's window is
    // the active one.
    context.focusedEditor = m_context.tabs.commandTarget(TargetControl::Focused).kind;
    // The panel offers F8 when Transform would take the two documents.
    context.xmlHoldsElement = documents.editor(DocumentKind::Xml)->holdsElement();
    context.xslHoldsElement = documents.editor(DocumentKind::Xsl)->holdsElement();
    return context;
}

void FunctionKeyDisplay::show(const FunctionKeyCaptions &captions)
{
    m_context.bar->setCaptions(captions);
    WaitProcessingMessages(0);
}

void FunctionKeyDisplay::RefreshFunctionKeyBar()
{
    show(NormalFunctionKeyCaptions(functionKeyContext()));
}

void FunctionKeyDisplay::ShowCtrlFunctionKeys()
{
    show(CtrlFunctionKeyCaptions());
}

void FunctionKeyDisplay::ShowAltFunctionKeys()
{
    show(AltFunctionKeyCaptions());
}

void FunctionKeyDisplay::functionsTastenClick(FunctionKey key)
{
    QWidget *panel = m_context.bar->panel(key);
    if (CanTakeFocusNow(panel))
        panel->setFocus(Qt::MouseFocusReason);
    // The panel's key reaches the window as if typed: the action with that shortcut fires,
    // then the key's release refreshes the bar.
    if (QAction *action = m_context.actions.actionForShortcut(FunctionKeyCode(key)); action && action->isEnabled())
        action->trigger();
    RefreshFunctionKeyBar();
}
