#pragma once

#include "workbench/shell/workbenchactions.h"

#include <QObject>
#include <QString>

#include <array>

class DocumentEditor;
class DocumentTabs;
class QToolButton;
class WorkbenchActions;
class WorkbenchDocuments;

// The three options that change how every editor looks.
enum class EditorOption { Gutter, SpecialChars, ActiveLineColor };

inline constexpr std::array<EditorOption, 3> AllEditorOptions{EditorOption::Gutter, EditorOption::SpecialChars,
                                                              EditorOption::ActiveLineColor};

// One row per option: its action, what it changes in an editor, the action's hint
// while the option is on and while it is off, and where it is kept between runs with its value
// before the first store.
struct EditorOptionRow
{
    EditorOption option;
    ActionId action;
    void (DocumentEditor::*applyToEditor)(bool on);
    QString hintWhenOn;
    QString hintWhenOff;
    QString settingsKey;
    bool onByDefault;
};

const EditorOptionRow &EditorOptionInfo(EditorOption option);

// What the option commands may touch: the editors, the option actions, their buttons and the
// tabs that get the focus back.
struct EditorOptionsContext
{
    QObject *owner;
    std::array<QToolButton *, 3> buttons; // by EditorOption: btn_Gutter, btn_spezialchars, btn_LineColor
    WorkbenchDocuments &documents;
    WorkbenchActions &actions;
    DocumentTabs &tabs;
};

// Line numbers (Alt+G), special characters (Alt+C) and the coloured active line (Alt+A).
class EditorOptions : public QObject
{
    Q_OBJECT

public:
    explicit EditorOptions(EditorOptionsContext context);

    bool isOn(EditorOption option) const { return m_on[size_t(option)]; }
    // Sets the option and shows it: every editor, the action's check mark and hint, and the
    // button, which looks pressed while the option is off.
    void apply(EditorOption option, bool on);
    // The command: inverts the option, then gives the focus back to the remembered control.
    void toggle(EditorOption option);

private:
    EditorOptionsContext m_context;
    std::array<bool, 3> m_on{};
};
