/*
 * Manages the tree panes of the XML, XSL and XSD tabs. btn_XMLClick finds the tree kind whose tab
 * is active in the upper page control and toggles that pane. openPane reads the saved bytes,
 * validates them on a worker, builds the outline and widens the pane over the tab. closePane
 * clears the tree, narrows the pane and puts the editor's caret on the line of the chosen node.
 * m_open records which panes are open; showPaneState, CheckTreeViewOpen and the event filter all
 * read it.
 */
#include "workbench/tree/treepanes.h"

#include "dialogs/messagesink.h"
#include "system/exceptionmessage.h"
#include "system/waitcursor.h"
#include "system/workerroad.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/tree/treepanelayout.h"
#include "workbench/tree/xmltreeview.h"
#include "xmlengine/validation.h"

#include <QPushButton>
#include <QStatusTipEvent>
#include <QTabWidget>

#include <algorithm>
#include <memory>

namespace {

// A pane that has been closed once keeps this width; before, it has the width of the design.
constexpr int ClosedPaneWidth = 20;

// Each kind also serves as an index 0–2 into panes, m_open and the hint arrays.
constexpr std::array<DocumentKind, 3> TreeKinds{DocumentKind::Xml, DocumentKind::Xsl, DocumentKind::Xsd};

// The hint of a pane's button names what the next click does.
QString ButtonHint(DocumentKind kind, bool open)
{
    // The arrays are indexed by kind, in the same order as TreeKinds.
    static const std::array<QString, 3> closedHints{QStringLiteral("XML - Baumansicht"),
                                                     QStringLiteral("XSL - Baumansicht"),
                                                     QStringLiteral("XSD - Baumansicht")};
    static const std::array<QString, 3> openHints{QStringLiteral("XML - Baumansicht schließen"),
                                                   QStringLiteral("XSL - Baumansicht schließen"),
                                                   QStringLiteral("XSD - Baumansicht schließen")};
    return open ? openHints[size_t(kind)] : closedHints[size_t(kind)];
}

void MoveCaretToLine(DocumentEditor *editor, int line)
{
    const int target = std::clamp(line, 1, std::max(1, editor->lines())) - 1;
    editor->setCursorPosition(target, 0);
    editor->ensureLineVisible(target);
}

} // namespace

TreePanes::TreePanes(TreePanesContext context)
    : QObject(context.window)
    , m_context(context)
    , m_outliner(OutlineXmlText)
{
    for (DocumentKind kind : TreeKinds) {
        // All three buttons share one handler, which chooses the pane from the active tab, not
        // from the button that was clicked.
        connect(m_context.panes[size_t(kind)].button, &QPushButton::clicked, this, [this] { btn_XMLClick(); });
        // Needed so that eventFilter sees this editor's keys.
        m_context.documents.editor(kind)->installEventFilter(this);
        // m_open starts all false, so every button first shows its closed state.
        showPaneState(kind);
    }
}

XmlTreeView *TreePanes::treeView(DocumentKind kind) const
{
    return m_context.panes[size_t(kind)].view;
}

void TreePanes::btn_XMLClick()
{
    const int tabIndex = m_context.upperPages->currentIndex();
    // A kind matches only when its tab lies on the top page control at the active index; otherwise
    // the click does nothing.
    const auto kind = std::find_if(TreeKinds.begin(), TreeKinds.end(), [tabIndex](DocumentKind candidate) {
        return KindInfo(candidate).pageControl == PageControlId::Top && KindInfo(candidate).tabIndex == tabIndex;
    });
    if (kind == TreeKinds.end())
        return;
    QString error;
    {
        // The wait cursor ends with this block, before any error dialog appears.
        const WaitCursor wait;
        if (isOpen(*kind))
            closePane(*kind);
        else
            openPane(*kind, error);
    }
    if (!error.isEmpty())
        m_context.messages.ShowErrorMessage(QStringLiteral("Baumansicht nicht möglich.\r\n") + error);
    m_context.tabs.GetActiveControl();
}

void TreePanes::openPane(DocumentKind kind, QString &error)
{
    QByteArray bytes;
    // The pane shows the text as last saved, not the editor's unsaved text. When reading fails,
    // error is filled and the pane stays closed.
    if (!m_context.documents.bytesAsSaved(kind, bytes, error))
        return;
    EngineResult check;
    // Validation runs off the window thread while the window keeps painting. error takes the
    // check's message, which the caller shows if it is not empty.
    RunOnWorker([&] { check = ValidateXmlText(bytes); }, {.windowPaints = true});
    error = check.message;
    if (!check)
        return;
    m_open[size_t(kind)] = true;
    XmlTreeView *view = treeView(kind);
    BuildTreeView(bytes, view);
    TreePaneLayout *layout = TreePaneLayoutOf(m_context.panes[size_t(kind)].page);
    // activate applies the new geometry at once, before focus is tried on the widened view.
    layout->setPaneFillsTab(true);
    layout->activate();
    if (CanTakeFocusNow(view))
        view->setFocus(Qt::OtherFocusReason);
    // Remembered so that returning to this tab focuses the tree rather than the hidden editor.
    m_context.tabs.setRememberedControl(view);
    showPaneState(kind);
}

void TreePanes::closePane(DocumentKind kind)
{
    XmlTreeView *view = treeView(kind);
    // The chosen line is read before clearTree discards the tree.
    const int line = view->chosenLine();
    m_open[size_t(kind)] = false;
    view->clearTree();
    TreePaneLayout *layout = TreePaneLayoutOf(m_context.panes[size_t(kind)].page);
    // Setting a width also ends fill mode, so the editor gets its width back.
    layout->setPaneWidth(ClosedPaneWidth);
    layout->activate();
    DocumentEditor *editor = m_context.documents.editor(kind);
    if (line > 0)
        MoveCaretToLine(editor, line);
    m_context.tabs.setRememberedControl(editor);
    showPaneState(kind);
}

void TreePanes::showPaneState(DocumentKind kind)
{
    QPushButton *button = m_context.panes[size_t(kind)].button;
    const bool open = isOpen(kind);
    button->setText(open ? QStringLiteral(">") : QStringLiteral("<"));
    const QString hint = ButtonHint(kind, open);
    button->setStatusTip(hint);
    button->setToolTip(hint);
    // The pointer still rests on the button after the click: the shown hint follows at once.
    if (button->underMouse()) {
        QStatusTipEvent tip(hint);
        // Sends a status-tip event directly to the button, so the status bar changes without the
        // pointer moving.
        QCoreApplication::sendEvent(button, &tip);
    }
}

void TreePanes::BuildTreeView(const QByteArray &bytes, XmlTreeView *view)
{
    DocumentOutline outline;
    QString error;
    RunOnWorker([&] {
        try {
            // An exception from the outliner is caught on the worker and kept as text, so it never
            // leaves the worker.
            outline = m_outliner(bytes);
        } catch (const std::exception &failure) {
            error = ExceptionMessage(failure);
        }
    }, {.windowPaints = true});
    if (!error.isEmpty())
        outline = DocumentOutline::singleNode(error.replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    FillTree(view, std::move(outline));
}

void TreePanes::FillTree(XmlTreeView *view, DocumentOutline outline)
{
    view->setOutline(std::move(outline));
}

bool TreePanes::CheckTreeViewOpen(const QWidget *control, QString &message) const
{
    message.clear();
    for (DocumentKind kind : TreeKinds) {
        // A tree view always refuses; an editor refuses only while its pane is open.
        if (control == treeView(kind) || (control == m_context.documents.editor(kind) && isOpen(kind))) {
            message = KindInfo(kind).treeViewRefusal;
            return true;
        }
    }
    return false;
}

// While its pane is open, an editor is zero pixels wide but may still hold the focus (a change
// of tab gives it back). What is typed then goes to the tree the user sees, never silently into
// the hidden text.
bool TreePanes::eventFilter(QObject *watched, QEvent *event)
{
    // kindOf gives no kind for a non-widget or for a widget that is not a document editor, and
    // such events pass on unchanged.
    const std::optional<DocumentKind> kind = m_context.documents.kindOf(qobject_cast<QWidget *>(watched));
    if (!kind || !HasTreePane(*kind) || !isOpen(*kind))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        // The press goes to the tree view and is consumed. Releases and input-method text are
        // swallowed too, so nothing reaches the hidden editor.
        QCoreApplication::sendEvent(treeView(*kind), event);
        return true;
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
