/*
 * Connects the window's keys, its status bar and its function-key bar. An application-wide filter
 * hands every key of the window to FormKeyDown and FormKeyUp: Alt or Ctrl alone swap the bar's
 * captions, and any release restores the normal ones. A 250 ms timer rewrites the change state,
 * caret, clock, caption, scrolling icon title and dependent buttons, while the idle hook refreshes
 * Num, insert mode and Cap. Clicking a bar key fires the action with that key's shortcut.
 */
#include "workbench/status/statuskeys.h"

#include "dialogs/informationwindow.h"
#include "system/programinfo.h"
#include "system/windowutils.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/shell/formlayout.h"
#include "workbench/shell/windowlayout.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/status/headertimer.h"
#include "workbench/status/helptext.h"
#include "workbench/status/keyboardpreview.h"
#include "workbench/status/statusbarpanels.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

StatusKeys::StatusKeys(StatusKeysContext context)
    : QObject(context.window)
    , m_context(context)
    , m_captionText(ProgramTitle())
    , m_scrollingTitle(m_captionText)
{
    // The filter first belongs to the window; reparenting ties it to this object, whose destructor
    // removes it from the application before Qt deletes it.
    m_keyboardPreview = new KeyboardPreview(
        m_context.window,
        [this](int key, Qt::KeyboardModifiers modifiers, bool producesText) { return FormKeyDown(key, modifiers, producesText); },
        [this](int key) { FormKeyUp(key); });
    m_keyboardPreview->setParent(this);
    // Installed on the application, the filter sees key events for every widget before the widget
    // itself.
    qApp->installEventFilter(m_keyboardPreview);
    m_headerTimer = new QTimer(this);
    m_headerTimer->setObjectName(QStringLiteral("t_KopfTimer"));
    // The timer runs only once startHeaderTimer is called.
    m_headerTimer->setInterval(250);
    connect(m_headerTimer, &QTimer::timeout, this, [this] { t_KopfTimerTimer(); });
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { RefreshKeyStatePanels(); });
    const FormControls &c = m_context.controls;
    connect(c.PanBottom, &FunctionKeyBar::panelClicked, this, [this](FunctionKey key) { functionsTastenClick(key); });
    connect(c.PanBottom, &FunctionKeyBar::panelHovered, this, [this](const QString &hint) { setApplicationHint(hint); });
    // A new active document can change which function keys the bar offers.
    connect(&m_context.tabs, &DocumentTabs::activeDocumentChanged, this, [this] { RefreshFunctionKeyBar(); });
}

StatusKeys::~StatusKeys()
{
    qApp->removeEventFilter(m_keyboardPreview);
}

void StatusKeys::startHeaderTimer()
{
    m_headerTimer->start();
}

void StatusKeys::t_KopfTimerTimer()
{
    const FormControls &c = m_context.controls;
    QWidget *window = m_context.window;
    // btn_preview is re-synced to btn_searchtext's enabled state every tick.
    c.btn_preview->setEnabled(c.btn_searchtext->isEnabled());
    // Without a focused editor panels 1 and 2 go blank.
    if (const DocumentEditor *focused = m_context.tabs.commandTarget(TargetControl::Focused).editor) {
        c.StatusBar->setPanelText(1, ChangeStatePanelText(focused->hasSomethingToUndo()));
        c.StatusBar->setPanelText(2, CaretPanelText(focused->caretLine(), focused->lineCount(), focused->caretColumn()));
    } else {
        c.StatusBar->setPanelText(1, QString());
        c.StatusBar->setPanelText(2, QString());
    }
    c.StatusBar->setPanelText(6, DateTimePanelText(QDateTime::currentDateTime()));
    c.StatusBar->setPanelWidth(0, FirstPanelWidth(window->frameGeometry().width(), c.StatusBar->widthOfPanelsAfterFirst()));
    // The icon text takes the current title before it rotates, so "Abc" shows now and "bcA" on the
    // next tick; the caption stays whole.
    m_applicationTitle = m_scrollingTitle;
    window->setWindowIconText(m_applicationTitle);
    window->setWindowTitle(m_captionText);
    m_scrollingTitle = RotatedTitle(m_scrollingTitle);
    // Integer halving: an upper part 300 high in an 800-high window gives 300 < 400, the
    // upper-view hint.
    c.btn_tabbottom->setToolTip(TabBottomHint(m_context.layout.upperHeight(), window->frameGeometry().height()));
    const bool browserShown = m_context.browserShowsPage();
    c.btn_eWBPreview->setVisible(browserShown);
    c.btn_eWBFindText->setVisible(browserShown);
}

void StatusKeys::RefreshKeyStatePanels()
{
    StatusBarPanels *bar = m_context.controls.StatusBar;
    bar->setPanelText(3, m_keyboardState.isNumLockOn() ? QStringLiteral("Num") : QString());
    // Panel 4 follows the focused editor's overwrite mode, else the Insert toggle counted in
    // FormKeyDown.
    const DocumentEditor *focused = m_context.tabs.commandTarget(TargetControl::Focused).editor;
    const bool inserting = focused ? !focused->isInOverwriteMode()
                                : m_keyboardState.isInsertToggledOn();
    bar->setPanelText(4, inserting ? QStringLiteral("Einfügen") : QStringLiteral("Überschreiben"));
    bar->setPanelText(5, m_keyboardState.isCapsLockOn() ? QStringLiteral("Cap") : QString());
}

FunctionKeyContext StatusKeys::functionKeyContext() const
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

void StatusKeys::RefreshFunctionKeyBar()
{
    m_context.controls.PanBottom->setCaptions(NormalFunctionKeyCaptions(functionKeyContext()));
    WaitProcessingMessages(0);
}

void StatusKeys::ShowCtrlFunctionKeys()
{
    m_context.controls.PanBottom->setCaptions(CtrlFunctionKeyCaptions());
    WaitProcessingMessages(0);
}

void StatusKeys::ShowAltFunctionKeys()
{
    m_context.controls.PanBottom->setCaptions(AltFunctionKeyCaptions());
    WaitProcessingMessages(0);
}

bool StatusKeys::FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool producesText)
{
    const bool alt = modifiers & Qt::AltModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    // Checked before the modifier branches, so Ctrl+Insert and Alt+Insert flip the toggle too.
    if (key == Qt::Key_Insert)
        m_keyboardState.noteInsertKeyPressed();
    // Alt alone swaps in the Alt captions; only Alt+F4 is used up, as a close request, and other
    // Alt keys still reach the control.
    if (alt && !ctrl) {
        ShowAltFunctionKeys();
        if (key == Qt::Key_F4) {
            Q_EMIT closeRequested();
            return true;
        }
        return false;
    }
    // Ctrl alone swaps in the Ctrl captions; Ctrl+F and Ctrl+H start a search only with an editor
    // focused, and the key still goes on to the control.
    if (ctrl && !alt) {
        ShowCtrlFunctionKeys();
        const bool editorFocused = m_context.tabs.commandTarget(TargetControl::Focused).editor != nullptr;
        if (editorFocused && key == Qt::Key_F)
            m_context.actions.action(ActionId::actSearch)->trigger();
        else if (editorFocused && key == Qt::Key_H)
            m_context.actions.action(ActionId::actSearchRepleace)->trigger();
        return false;
    }
    // Ctrl+Alt key-downs reach no control; characters typed with AltGr still do.
    return alt && ctrl && !producesText;
}

// Any key's release puts back the normal captions, which ends the Alt or Ctrl captions once a key
// is let go.
void StatusKeys::FormKeyUp(int)
{
    RefreshFunctionKeyBar();
}

void StatusKeys::functionsTastenClick(FunctionKey key)
{
    QWidget *panel = m_context.controls.PanBottom->panel(key);
    if (CanTakeFocusNow(panel))
        panel->setFocus(Qt::MouseFocusReason);
    // The panel's key reaches the window as if typed: the action with that shortcut fires,
    // then the key's release refreshes the bar.
    const int code = FunctionKeyCode(key);
    // A disabled action, or a key without an action, does nothing.
    if (QAction *action = m_context.actions.actionForShortcut(code); action && action->isEnabled())
        action->trigger();
    // Stands in for the release of the clicked key, restoring the normal captions.
    FormKeyUp(code);
}

void StatusKeys::setApplicationHint(const QString &hint)
{
    m_applicationHint = hint;
    QString shown = hint;
    // Line breaks become spaces because the panel shows one line; the stored hint keeps them, and
    // the leading space matches the start text " Programm bereit.".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    m_context.controls.StatusBar->setPanelText(0, QLatin1Char(' ') + shown);
}

void StatusKeys::actHilfeExecute()
{
    ShowScrollingTextWindow(HelpText());
    m_context.tabs.GetActiveControl();
}
