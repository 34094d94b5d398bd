/*
 * Binds the select-all, copy, paste and undo actions to slots that act on the editor holding the
 * focus, as the tabs report it. Each slot does nothing when no editor has the focus. The context
 * is kept as a copy of references, so the tabs, the actions and whatever the refresh callback uses
 * must outlive this object, which the window owns as its Qt parent.
 */
#include "workbench/editor/clipboardcommands.h"

#include "workbench/editor/documenteditor.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/shell/workbenchactions.h"

#include <QAction>
#include <QWidget>

namespace {

DocumentEditor *FocusedEditor(const DocumentTabs &tabs)
{
    return tabs.commandTarget(TargetControl::Focused).editor;
}

} // namespace

ClipboardCommands::ClipboardCommands(ClipboardCommandsContext context)
    : QObject(context.window)
    , m_context(context)
{
    const std::pair<ActionId, void (ClipboardCommands::*)()> commands[] = {
        {ActionId::actSelectAll, &ClipboardCommands::selectAll},
        {ActionId::actCopytoClippBoard, &ClipboardCommands::copy},
        {ActionId::actPaste, &ClipboardCommands::paste},
        {ActionId::actUndo, &ClipboardCommands::undo},
    };
    for (const auto &[id, command] : commands)
        connect(m_context.actions.action(id), &QAction::triggered, this, command);
}

void ClipboardCommands::selectAll()
{
    m_context.refreshFunctionKeys();
    if (DocumentEditor *editor = FocusedEditor(m_context.tabs))
        editor->selectAll();
}

void ClipboardCommands::copy()
{
    m_context.refreshFunctionKeys();
    if (DocumentEditor *editor = FocusedEditor(m_context.tabs))
        editor->copy();
}

void ClipboardCommands::paste()
{
    m_context.refreshFunctionKeys();
    if (DocumentEditor *editor = FocusedEditor(m_context.tabs))
        editor->paste();
}

// Unlike the other three slots, undo leaves the function-key captions as they are.
void ClipboardCommands::undo()
{
    if (DocumentEditor *editor = FocusedEditor(m_context.tabs))
        editor->undo();
}
