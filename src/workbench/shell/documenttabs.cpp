/*
 * Keeps the two page controls, the four document editors and their "Gehe zu" menu items in step,
 * and tracks the control that commands act on. Tab changes, editor clicks, right presses, menu
 * items and Alt-digit shortcuts all lead to PCChange or set m_rememberedControl directly. PCChange
 * marks the front tab red, checks the matching menu item, remembers and focuses the tab's editor,
 * and retitles Open and Save As. commandTarget turns the remembered or focused control into a
 * kind, an editor and a tree-pane refusal. Because m_rememberedControl is a QPointer, a destroyed
 * widget reads as null rather than dangling.
 */
#include "workbench/shell/documenttabs.h"

#include "workbench/editor/completionlist.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/shell/workbenchactions.h"

#include <QAction>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

// A hidden, disabled or NoFocus widget would ignore setFocus, so callers use this test to decide
// between giving the focus and falling back.
bool CanTakeFocusNow(const QWidget *control)
{
    return control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

DocumentTabs::DocumentTabs(DocumentTabsContext context)
    : QObject(context.window)
    , m_context(context)
{
    const DocumentTabsContext &c = m_context;
    connect(c.PCTop, &QTabWidget::currentChanged, this, [this] { PCChange(m_context.PCTop); });
    connect(c.PCBottom, &QTabWidget::currentChanged, this, [this] { PCChange(m_context.PCBottom); });
    // A click on an upper tab runs PCChange once the tab bar has finished with the click.
    connect(c.PCTop->tabBar(), &QTabBar::tabBarClicked, this,
            [this] { QMetaObject::invokeMethod(this, &DocumentTabs::PCTopMouseDown, Qt::QueuedConnection); });
    // The filters catch Shortcut events on the tab bars. An Alt-digit then runs PCChange even when
    // its tab is already current, where currentChanged stays silent.
    c.PCTop->tabBar()->installEventFilter(this);
    c.PCBottom->tabBar()->installEventFilter(this);
    for (DocumentKind kind : AllDocumentKinds) {
        DocumentEditor *editor = m_context.documents.editor(kind);
        connect(editor, &DocumentEditor::clicked, this, [this, editor] { seClick(editor); });
        connect(editor, &DocumentEditor::rightMousePressed, this,
                [this, editor] { SynEditMouseDown(editor, Qt::RightButton); });
        QAction *gotoItem = m_context.actions.menuItem(QLatin1String(KindInfo(kind).gotoItemName));
        connect(gotoItem, &QAction::triggered, this, [this, kind] { GehZuRegisteClick(kind); });
    }
}

// When the remembered control can take the focus it gets it; for an editor, seClick(nullptr)
// follows, which at least emits activeDocumentChanged.
void DocumentTabs::GetActiveControl()
{
    QWidget *remembered = m_rememberedControl;
    // With nothing remembered the focus is left as it is.
    if (!remembered)
        return;
    if (CanTakeFocusNow(remembered)) {
        remembered->setFocus(Qt::OtherFocusReason);
        if (m_context.documents.kindOf(remembered))
            seClick(nullptr);
        return;
    }
    // The remembered editor's tab is hidden: the window keeps its focused control.
    m_context.window->activateWindow();
}

// With RememberedOrFocused, a remembered control that cannot take the focus yields null and never
// falls back to the focused one. For example, a remembered XSD editor on a hidden tab gives null
// even while another widget has the focus.
QWidget *DocumentTabs::targetControl(TargetControl where) const
{
    QWidget *focused = m_context.window->focusWidget();
    switch (where) {
    case TargetControl::RememberedOrFocused:
        if (QWidget *remembered = m_rememberedControl)
            return CanTakeFocusNow(remembered) ? remembered : nullptr;
        return focused != nullptr && CanTakeFocusNow(focused) ? focused : nullptr;
    case TargetControl::Remembered:
        return m_rememberedControl;
    case TargetControl::Focused:
        return focused;
    case TargetControl::VisibleFocused:
        return focused != nullptr && focused->isVisible() ? focused : nullptr;
    }
    return nullptr;
}

CommandTarget DocumentTabs::commandTarget(TargetControl where) const
{
    CommandTarget target;
    // With no control, the returned target is empty: no kind, no editor and no refusal.
    target.control = targetControl(where);
    if (target.control == nullptr)
        return target;
    target.kind = m_context.documents.kindOf(target.control);
    if (target.kind)
        target.editor = m_context.documents.editor(*target.kind);
    // treePaneOpen is optional, so it is tested before the call; it fills treePaneRefusal, which
    // refusedForTreePane reads.
    if (m_context.treePaneOpen)
        m_context.treePaneOpen(target.control, target.treePaneRefusal);
    return target;
}

void DocumentTabs::rememberFocusedEditor()
{
    // Only an editor replaces the remembered control; a focused tree or problem list leaves it as
    // it was.
    if (const CommandTarget focused = commandTarget(TargetControl::Focused); focused.editor)
        m_rememberedControl = focused.editor;
}

void DocumentTabs::setActiveTab(QTabWidget *pageControl, int index)
{
    // The blocker silences currentChanged until the scope ends, so PCChange does not run here;
    // callers that need it call it themselves.
    const QSignalBlocker blocker(pageControl);
    pageControl->setCurrentIndex(index);
}

QTabWidget *DocumentTabs::pageControlOf(DocumentKind kind) const
{
    return KindInfo(kind).pageControl == PageControlId::Top ? m_context.PCTop : m_context.PCBottom;
}

// Alt and a tab's digit ("&1 XML") work as the "Gehe zu" items do: the tab comes to the
// front and its editor takes the focus, also when the tab is in front already.
bool DocumentTabs::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Shortcut) {
        for (QTabWidget *pageControl : {m_context.PCTop, m_context.PCBottom}) {
            // A Shortcut event on either tab bar is answered here, returning true when a tab's
            // mnemonic matched. Any other event goes to the base class.
            if (watched == pageControl->tabBar())
                return goToTabByMnemonic(pageControl, static_cast<QShortcutEvent *>(event)->key());
        }
    }
    return QObject::eventFilter(watched, event);
}

bool DocumentTabs::goToTabByMnemonic(QTabWidget *pageControl, const QKeySequence &key)
{
    for (int index = 0; index < pageControl->count(); ++index) {
        // For example, the caption "&1 XML" gives Alt+1. The first matching tab wins, and false
        // lets the shortcut continue when none matches.
        if (QKeySequence::mnemonic(pageControl->tabText(index)) != key)
            continue;
        setActiveTab(pageControl, index);
        PCChange(pageControl);
        return true;
    }
    return false;
}

void DocumentTabs::resetTabMarks()
{
    for (QTabWidget *pageControl : {m_context.PCTop, m_context.PCBottom}) {
        for (int i = 0; i < pageControl->count(); ++i)
            pageControl->tabBar()->setTabTextColor(i, QColor());
    }
}

void DocumentTabs::PCChange(QTabWidget *pageControl)
{
    resetTabMarks();
    const int index = pageControl->currentIndex();
    // A page control with no tabs reports -1: the marks are cleared, but the actions and the
    // remembered control stay as they were.
    if (index < 0)
        return;
    pageControl->tabBar()->setTabTextColor(index, Qt::red);
    const PageControlId id = pageControl == m_context.PCTop ? PageControlId::Top : PageControlId::Bottom;
    WorkbenchActions &actions = m_context.actions;
    bool browserTab = true;
    for (DocumentKind kind : AllDocumentKinds) {
        const DocumentKindInfo &info = KindInfo(kind);
        // A kind is active only when both its page control and its tab index match. Tab order in
        // the page control therefore has to agree with KindInfo.
        const bool active = info.pageControl == id && info.tabIndex == index;
        actions.menuItem(QLatin1String(info.gotoItemName))->setChecked(active);
        if (!active)
            continue;
        browserTab = false;
        DocumentEditor *editor = m_context.documents.editor(kind);
        m_rememberedControl = editor;
        if (info.takesCompletionList)
            m_context.completionList.attachTo(editor);
        if (CanTakeFocusNow(editor))
            editor->setFocus(Qt::TabFocusReason);
        actions.action(ActionId::actOpen)->setText(info.openActionCaption);
        actions.action(ActionId::actSaveAs)->setText(info.saveAsActionCaption);
    }
    // No kind matches the browser page, at index 0 of PCBottom. The remembered control is then
    // cleared and Open and Save As are disabled.
    if (browserTab) {
        m_rememberedControl = nullptr;
        // A page that is no editor but takes keys (the problem list) gets them when it comes up.
        if (QWidget *page = pageControl->currentWidget(); page != nullptr && CanTakeFocusNow(page))
            page->setFocus(Qt::TabFocusReason);
    }
    actions.action(ActionId::actOpen)->setEnabled(!browserTab);
    actions.action(ActionId::actSaveAs)->setEnabled(!browserTab);
    Q_EMIT activeDocumentChanged();
}

void DocumentTabs::GehZuRegisteClick(DocumentKind kind)
{
    QTabWidget *pageControl = pageControlOf(kind);
    // setActiveTab blocks currentChanged, so PCChange runs exactly once, below.
    setActiveTab(pageControl, KindInfo(kind).tabIndex);
    PCChange(pageControl);
}

void DocumentTabs::seClick(DocumentEditor *clicked)
{
    if (const std::optional<DocumentKind> kind = m_context.documents.kindOf(clicked)) {
        GehZuRegisteClick(*kind);
        // PCChange has just set the remembered control to the kind's editor; assigning it
        // afterwards makes the clicked editor the one kept.
        m_rememberedControl = clicked;
    }
    // The signal is emitted for every click, also when the clicked editor is not a known kind.
    Q_EMIT activeDocumentChanged();
}

void DocumentTabs::SynEditMouseDown(DocumentEditor *pressed, Qt::MouseButton button)
{
    // Only a right press counts; it focuses and remembers the editor without switching tabs or
    // running PCChange.
    if (button != Qt::RightButton)
        return;
    if (CanTakeFocusNow(pressed))
        pressed->setFocus(Qt::MouseFocusReason);
    m_rememberedControl = pressed;
}

void DocumentTabs::PCTopMouseDown()
{
    // The call is queued from tabBarClicked, so it runs after the tab bar has handled the click.
    // It also runs when the clicked tab was already current.
    PCChange(m_context.PCTop);
}
