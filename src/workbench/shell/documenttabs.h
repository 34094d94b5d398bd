#pragma once

#include "workbench/files/documentkinds.h"

#include <QObject>
#include <QPointer>

class CompletionList;
class DocumentEditor;
class QKeySequence;
class QTabWidget;
class QWidget;
class WorkbenchActions;
class WorkbenchDocuments;
struct FormControls;

// What the tab logic may touch: the two page controls, the documents, the actions whose
// captions follow the tab, and the completion list that moves with the XML-family tabs.
struct DocumentTabsContext
{
    QWidget *window;
    const FormControls &controls;
    WorkbenchDocuments &documents;
    WorkbenchActions &actions;
    CompletionList &completionList;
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
    bool goToTabByMnemonic(QTabWidget *pageControl, const QKeySequence &key);
    void resetTabMarks();

    DocumentTabsContext m_context;
    QPointer<QWidget> m_rememberedControl;
};

// True when the control can take the keyboard focus at once.
bool CanTakeFocusNow(const QWidget *control);
