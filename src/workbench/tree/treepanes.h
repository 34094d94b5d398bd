#pragma once

#include "workbench/files/documentkinds.h"
#include "xmlengine/documentoutline.h"

#include <QObject>

#include <array>
#include <functional>

class DocumentTabs;
class MessageSink;
class QPushButton;
class QTabWidget;
class QWidget;
class WorkbenchDocuments;
class XmlTreeView;

// The controls of one tree pane: the tab page whose layout widens the pane, the pane's button
// and its tree view.
struct TreePaneControls
{
    QWidget *page;
    QPushButton *button;
    XmlTreeView *view;
};

// What the tree panes may touch: the window (for the wait cursor), the upper page control whose
// active tab names the pane a click opens, the panes' controls, the documents they show, the
// tabs that remember and restore the focus, and where errors go.
struct TreePanesContext
{
    QWidget *window;
    QTabWidget *upperPages;
    std::array<TreePaneControls, 3> panes; // by DocumentKind: XML, XSL, XSD
    WorkbenchDocuments &documents;
    DocumentTabs &tabs;
    MessageSink &messages;
};

// The tree panes of the XML, XSL and XSD tabs. A click on a pane's button widens the pane over
// its tab and shows the editor's document as a tree, a read-only snapshot; the next click
// closes it and gives the editor back, with the caret on the line of the node the user picked.
// While a pane is open, the commands that would change or read its editor refuse
// (CheckTreeViewOpen).
class TreePanes : public QObject
{
    Q_OBJECT

public:
    explicit TreePanes(TreePanesContext context);

    // Click handler of the three pane buttons: opens or closes the pane of PCTop's active tab.
    void btn_XMLClick();

    // True, with the kind's refusal ("Schließen Sie bitte die XML-Baumansicht!") as message,
    // when the control is one of the tree views or the editor of a kind whose pane is open;
    // false with an empty message otherwise. Open, Validate and Format ask this first and
    // stop with ShowStatusMessage(message, 1) when it holds.
    bool CheckTreeViewOpen(const QWidget *control, QString &message) const;
    bool isOpen(DocumentKind kind) const { return m_open[size_t(kind)]; }
    XmlTreeView *treeView(DocumentKind kind) const;

    // Parses the document's bytes as saved and shows its tree; a failure shows as the tree's
    // only node, on one line.
    void BuildTreeView(const QByteArray &bytes, XmlTreeView *view);
    // Shows an outline in the view, expanded, its first node selected.
    void FillTree(XmlTreeView *view, DocumentOutline outline);

    // How a document's bytes become an outline; tests put in failures a real text cannot cause.
    using Outliner = std::function<DocumentOutline(const QByteArray &)>;
    void setOutlinerForTests(Outliner outliner) { m_outliner = std::move(outliner); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openPane(DocumentKind kind, QString &error);
    void closePane(DocumentKind kind);
    void showPaneState(DocumentKind kind);

    TreePanesContext m_context;
    std::array<bool, 3> m_open{};
    Outliner m_outliner;
};
