#pragma once

#include <QObject>

#include <functional>

class DocumentTabs;
class QWidget;
class WorkbenchActions;

// What the clipboard commands may touch: the focused editor, and the function keys they
// refresh first.
struct ClipboardCommandsContext
{
    QWidget *window;
    const DocumentTabs &tabs;
    WorkbenchActions &actions;
    // Brings the function-key captions up to date.
    std::function<void()> refreshFunctionKeys;
};

// Select all, copy, paste and undo in the focused editor; nothing when no editor has the focus.
class ClipboardCommands : public QObject
{
    Q_OBJECT

public:
    explicit ClipboardCommands(ClipboardCommandsContext context);

    void selectAll();
    void copy();
    void paste();
    void undo();

private:
    ClipboardCommandsContext m_context;
};
