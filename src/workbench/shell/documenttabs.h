#pragma once

#include "workbench/files/documentkinds.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class CompletionList;
class DocumentEditor;
class QKeySequence;
class QTabWidget;
class QWidget;
class WorkbenchActions;
class WorkbenchDocuments;

// What the tab logic may touch: the two page controls, the documents, the actions whose
// captions follow the tab, and the completion list that moves with the XML-family tabs.
struct DocumentTabsContext
{
    QWidget *window;
    QTabWidget *PCTop;
    QTabWidget *PCBottom;
    WorkbenchDocuments &documents;
    WorkbenchActions &actions;
    CompletionList &completionList;
    // True, with the refusal, when the control is a tree view or an editor whose tree pane
    // is open.
    std::function<bool(const QWidget *control, QString &refusal)> treePaneOpen;
};

// Where a command looks for the control it works on.
enum class TargetControl
{
    // The remembered control when it can take the focus; with none remembered, the window's
    // focused control when it can. What GetActiveControl has just given the focus to.
    RememberedOrFocused,
    // The remembered control, whether its tab is in front or not.
    Remembered,
    // The window's focused control.
    Focused,
    // The window's focused control while it is visible.
    VisibleFocused,
};

// The document a command works on, or why it works on none.
struct CommandTarget
{
    QWidget *control = nullptr;
    // Set when the control is one of the four editors.
    std::optional<DocumentKind> kind;
    DocumentEditor *editor = nullptr;
    // Set when the control is a tree view, or an editor whose tree pane is open.
    QString treePaneRefusal;

    bool refusedForTreePane() const { return !treePaneRefusal.isEmpty(); }
};

// The document tabs and the control a command works on: the window remembers the document
// control last worked in, and every command first gives the focus back to it.
class DocumentTabs : public QObject
{
    Q_OBJECT

public:
    explicit DocumentTabs(DocumentTabsContext context);

    // Restores the remembered control as the window's focused control.
    void GetActiveControl();
    QWidget *RememberedControl() const { return m_rememberedControl; }
    void setRememberedControl(QWidget *control) { m_rememberedControl = control; }
    // The one answer to "which document does this command act on": every command asks here.
    CommandTarget commandTarget(TargetControl where = TargetControl::RememberedOrFocused) const;
    // The window's focused control becomes the remembered one when it is an editor.
    void rememberFocusedEditor();

    // Marks the page control's current tab, remembers its editor and adapts the actions.
    void PCChange(QTabWidget *pageControl);
    // Brings the kind's tab to the front, as the "Gehe zu" items do.
    void GehZuRegisteClick(DocumentKind kind);
    void seClick(DocumentEditor *editor);
    void SynEditMouseDown(DocumentEditor *editor, Qt::MouseButton button);
    void PCTopMouseDown();
    // Sets a tab from code; PCChange does not run by itself.
    void setActiveTab(QTabWidget *pageControl, int index);
    // The page control that holds the kind's tab.
    QTabWidget *pageControlOf(DocumentKind kind) const;

Q_SIGNALS:
    // The document in front or the focused editor changed: the function keys follow.
    void activeDocumentChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *targetControl(TargetControl where) const;
    bool goToTabByMnemonic(QTabWidget *pageControl, const QKeySequence &key);
    void resetTabMarks();

    DocumentTabsContext m_context;
    QPointer<QWidget> m_rememberedControl;
};

// True when the control can take the keyboard focus at once.
bool CanTakeFocusNow(const QWidget *control);
