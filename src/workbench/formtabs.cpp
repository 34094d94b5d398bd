// The window's document tabs and the control a command works on.
#include "vareradform.h"

#include "completionlist.h"
#include "documenteditor.h"
#include "workbenchactions.h"

#include <QAction>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

bool CanTakeFocusNow(const QWidget *control)
{
    return control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

} // namespace

bool TVareRADForm::EditorKind(const QWidget *control, DocumentKind *kind) const
{
    for (DocumentKind candidate : AllDocumentKinds) {
        if (control && control == editor(candidate)) {
            *kind = candidate;
            return true;
        }
    }
    return false;
}

void TVareRADForm::GetActiveControl()
{
    QWidget *remembered = m_rememberedControl;
    if (!remembered)
        return;
    if (CanTakeFocusNow(remembered)) {
        remembered->setFocus(Qt::OtherFocusReason);
        DocumentKind kind;
        if (EditorKind(remembered, &kind))
            seClick(nullptr);
        return;
    }
    // The remembered editor's tab is hidden: the window keeps its focused control.
    activateWindow();
}

bool TVareRADForm::CheckTreeViewOpen(QWidget *control, QString *message) const
{
    // The tree panes open with the tree view; until then no pane is ever open.
    Q_UNUSED(control);
    message->clear();
    return false;
}

// Setting a tab from code never runs PCChange by itself; the callers that need it call it.
void TVareRADForm::setActiveTab(QTabWidget *pageControl, int index)
{
    const QSignalBlocker blocker(pageControl);
    pageControl->setCurrentIndex(index);
}

// Alt and a tab's digit ("&1 XML") work as the "Gehe zu" items do: the tab comes to the
// front and its editor takes the focus, also when the tab is in front already.
bool TVareRADForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Shortcut) {
        for (QTabWidget *pageControl : {m_controls.PCTop, m_controls.PCBottom}) {
            if (watched == pageControl->tabBar())
                return goToTabByMnemonic(pageControl, static_cast<QShortcutEvent *>(event)->key());
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TVareRADForm::goToTabByMnemonic(QTabWidget *pageControl, const QKeySequence &key)
{
    for (int index = 0; index < pageControl->count(); ++index) {
        if (QKeySequence::mnemonic(pageControl->tabText(index)) != key)
            continue;
        runGuarded([this, pageControl, index] {
            setActiveTab(pageControl, index);
            PCChange(pageControl);
        });
        return true;
    }
    return false;
}

void TVareRADForm::resetTabMarks()
{
    for (QTabWidget *pageControl : {m_controls.PCTop, m_controls.PCBottom}) {
        for (int i = 0; i < pageControl->count(); ++i)
            pageControl->tabBar()->setTabTextColor(i, QColor());
    }
}

void TVareRADForm::PCChange(QTabWidget *pageControl)
{
    resetTabMarks();
    const int index = pageControl->currentIndex();
    if (index < 0)
        return;
    pageControl->tabBar()->setTabTextColor(index, Qt::red);
    const PageControlId id = pageControl == m_controls.PCTop ? PageControlId::Top : PageControlId::Bottom;
    bool browserTab = true;
    for (DocumentKind kind : AllDocumentKinds) {
        const DocumentKindInfo &info = KindInfo(kind);
        const bool active = info.pageControl == id && info.tabIndex == index;
        QAction *gotoItem = m_actions->menuItem(QLatin1String(info.gotoItemName));
        gotoItem->setChecked(active);
        if (!active)
            continue;
        browserTab = false;
        DocumentEditor *documentEditor = editor(kind);
        m_rememberedControl = documentEditor;
        if (info.takesCompletionList)
            m_scpXML->attachTo(documentEditor);
        if (CanTakeFocusNow(documentEditor))
            documentEditor->setFocus(Qt::TabFocusReason);
        m_actions->action(QStringLiteral("actOpen"))->setText(info.openActionCaption);
        m_actions->action(QStringLiteral("actSaveAs"))->setText(info.saveAsActionCaption);
    }
    if (browserTab)
        m_rememberedControl = nullptr;
    m_actions->action(QStringLiteral("actOpen"))->setEnabled(!browserTab);
    m_actions->action(QStringLiteral("actSaveAs"))->setEnabled(!browserTab);
    RefreshFunctionKeyBar();
}

void TVareRADForm::GehZuRegisteClick(DocumentKind kind)
{
    const DocumentKindInfo &info = KindInfo(kind);
    QTabWidget *pageControl = info.pageControl == PageControlId::Top ? m_controls.PCTop : m_controls.PCBottom;
    setActiveTab(pageControl, info.tabIndex);
    PCChange(pageControl);
}

void TVareRADForm::seClick(DocumentEditor *clicked)
{
    DocumentKind kind;
    if (EditorKind(clicked, &kind)) {
        GehZuRegisteClick(kind);
        m_rememberedControl = clicked;
    }
    RefreshFunctionKeyBar();
}

void TVareRADForm::SynEditMouseDown(DocumentEditor *pressed, Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    if (CanTakeFocusNow(pressed))
        pressed->setFocus(Qt::MouseFocusReason);
    m_rememberedControl = pressed;
}

void TVareRADForm::PCTopMouseDown()
{
    PCChange(m_controls.PCTop);
}

void TVareRADForm::functionsTastenClick(FunctionKey key)
{
    QWidget *panel = m_controls.PanBottom->panel(key);
    if (CanTakeFocusNow(panel))
        panel->setFocus(Qt::MouseFocusReason);
    // The panel's key reaches the window as if typed: the action with that shortcut fires,
    // then the key's release refreshes the bar.
    const int code = FunctionKeyCode(key);
    if (QAction *action = m_actions->actionForShortcut(code); action && action->isEnabled())
        action->trigger();
    FormKeyUp(code);
}

int TVareRADForm::upperHeight() const
{
    return m_controls.PCTop->height();
}

void TVareRADForm::applyUpperHeight(int height)
{
    const int total = m_controls.Splitter->height() - m_controls.Splitter->handleWidth();
    m_controls.Splitter->setSizes({height, std::max(0, total - height)});
}

void TVareRADForm::btn_tabbottomClick()
{
    // The button's hint names what a click does: "Oberes Sichtfeld vergößern." while the upper
    // page control is the smaller one.
    const int collapsed = m_controls.PanTop->height() + 2;
    applyUpperHeight(upperHeight() < height() / 2 ? std::max(100, m_controls.Splitter->height() - 100 - 6) : collapsed);
    GetActiveControl();
    RefreshLayout();
}

void TVareRADForm::SplitterMoved()
{
    RefreshLayout();
}

void TVareRADForm::selectAllInFocusedEditor()
{
    RefreshFunctionKeyBar();
    if (auto *focused = qobject_cast<DocumentEditor *>(focusWidget()))
        focused->selectAll();
}

void TVareRADForm::copyFromFocusedEditor()
{
    RefreshFunctionKeyBar();
    if (auto *focused = qobject_cast<DocumentEditor *>(focusWidget()))
        focused->copy();
}

void TVareRADForm::pasteIntoFocusedEditor()
{
    RefreshFunctionKeyBar();
    if (auto *focused = qobject_cast<DocumentEditor *>(focusWidget()))
        focused->paste();
}
