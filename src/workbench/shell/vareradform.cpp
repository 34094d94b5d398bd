/*
 * Builds the workbench main window and runs its life cycle. The constructor creates the controls
 * and the actions, then one feature object after another, each handed a context of references to
 * what it uses, so the order in createFeatures follows who needs whom. FormCreate then wires the
 * commands, loads the stored settings, opens the command-line file and moves the start phase from
 * 0 to 1. The first show the program asks for applies the pending splitter height and posts a
 * private event, whose handler may check for updates and sets the phase to 2. A close goes ahead
 * only when the file commands agree, and only an accepted close stores the settings.
 */
#include "workbench/shell/vareradform.h"

#include "system/files.h"
#include "system/programinfo.h"
#include "system/windowutils.h"
#include "update/updatecommands.h"
#include "workbench/browserview/browsertab.h"
#include "workbench/desktop/desktopcommands.h"
#include "workbench/editor/clipboardcommands.h"
#include "workbench/editor/completionlist.h"
#include "workbench/editor/completionschema.h"
#include "workbench/editor/documenteditor.h"
#include "workbench/editor/editoroptions.h"
#include "workbench/files/filecommands.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/print/printcommands.h"
#include "workbench/problems/problemlistpanel.h"
#include "workbench/search/searchcommands.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/shell/headermenu.h"
#include "workbench/shell/settingskeeper.h"
#include "workbench/shell/windowlayout.h"
#include "workbench/shell/windowmessagesink.h"
#include "workbench/shell/windowsettings.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/status/applicationhint.h"
#include "workbench/status/functionkeybar.h"
#include "workbench/status/functionkeydisplay.h"
#include "workbench/status/headerticker.h"
#include "workbench/status/helpcommand.h"
#include "workbench/status/keystatepanels.h"
#include "workbench/status/windowkeys.h"
#include "workbench/tree/treepanes.h"
#include "workbench/xmlcommands/xmlcommands.h"
#include "workbench/xpath/xpathcommands.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// The start message runs once the window has appeared, so its first paint comes first.
const QEvent::Type StartupMessageEvent = QEvent::Type(QEvent::User + 300);

} // namespace

// Joins fixed German lines with CRLF, adds a blank line and an error heading, then appends the
// message as given and a closing CRLF. An empty message leaves just the heading.
QString ApplicationExceptionText(const QString &message)
{
    return QStringLiteral("Leider ist ein Fehler in der Anwendung aufgetreten.\r\n"
                          "Notieren Sie bitte die nachfolgende Fehlermeldung und senden Sie diese an den Autor.\r\n"
                          "Die Anwendung wird nach Bestätigung dieser Meldung geschlossen.\r\n\r\nFehler:\r\n")
         + message + QStringLiteral("\r\n");
}

// All set-up runs in FormCreate, so every feature exists once the constructor returns.
TVareRADForm::TVareRADForm(const QString &commandLineFile, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TVareRADForm"));
    FormCreate(commandLineFile);
}

// Clears the application-wide main-window entry only while it still points at this window, so a
// main window registered later keeps its entry.
TVareRADForm::~TVareRADForm()
{
    if (ApplicationMainWindow() == this)
        SetApplicationMainWindow(nullptr);
}

MessageSink &TVareRADForm::messages() const
{
    return *m_messages;
}

// The actions and the completion list must exist before createFeatures, because the contexts built
// there take them by reference. Settings are loaded only after every feature they write into
// exists and after the editor defaults are set, and the phase becomes 1 only after that.
void TVareRADForm::FormCreate(const QString &commandLineFile)
{
    UpdateCategory = QStringLiteral("Tools");
    setWindowTitle(ProgramName());
    // The design size is only a default: LoadSettings, which runs later, may replace it with the
    // stored size.
    resize(DesignWindowSize);
    m_controls = BuildFormControls(this);
    m_actions = std::make_unique<WorkbenchActions>(this);
    m_scpXML = new CompletionList(this);
    m_scpXML->setObjectName(QStringLiteral("scpXML"));
    createFeatures();
    connectCommands();
    m_documents->fillTemplates();
    editor(DocumentKind::Xml)->setSpecialCharactersShown(true);
    editor(DocumentKind::Xsd)->setGutterWidth(25);
    // Each kind in AllDocumentKinds gets the popup menu the actions hold for it.
    for (DocumentKind kind : AllDocumentKinds)
        editor(kind)->setPopupMenu(m_actions->popupMenu(EditorPopup(kind)));
    m_settings->LoadSettings();
    // FormShow and StartupMessage act only in phase 1, so the start tab and the start message
    // depend on FormCreate having reached this point.
    m_startPhase = 1;
    m_tabs->setActiveTab(m_controls.PCTop, 0);
    m_tabs->setActiveTab(m_controls.PCBottom, 0);
    // Only the caption of the first upper tab is coloured.
    m_controls.PCTop->tabBar()->setTabTextColor(0, Qt::red);
    // The XML editor is the remembered control from the start; closeEvent clears it again.
    m_tabs->setRememberedControl(editor(DocumentKind::Xml));
    m_scpXML->attachTo(editor(DocumentKind::Xml));
    SetApplicationMainWindow(this);
    // The ticker starts only now, because its two lambdas read m_layout and m_browserTab, and
    // m_browserTab is created after the ticker itself.
    m_headerTicker->start();
    // The returned kind is kept for FormShow, which brings that tab to the front; an empty result
    // leaves the XML tab in front.
    m_commandLineKind = m_fileCommands->OpenCommandLineFile(commandLineFile);
}

void TVareRADForm::createFeatures()
{
    // The message sink comes first because most of the contexts below take it by reference.
    m_messages = std::make_unique<WindowMessageSink>(m_controls.pan_info);
    m_documents = std::make_unique<WorkbenchDocuments>(
        m_controls.editors, AddTrailingBackslash(QDir::homePath()));
    // The tabs are created before the tree panes they consult, so the lambda checks m_treePanes
    // for null and returns false, without touching the refusal text, until the panes exist.
    m_tabs = new DocumentTabs({this, m_controls.PCTop, m_controls.PCBottom, *m_documents, *m_actions, *m_scpXML,
                               [this](const QWidget *control, QString &refusal) {
                                   return m_treePanes != nullptr && m_treePanes->CheckTreeViewOpen(control, refusal);
                               }});
    const FormControls &c = m_controls;
    m_layout = new WindowLayout({this, c.PanTop, c.PanHaupt, c.Splitter, c.PCTop, c.PCBottom, c.Pan_Schalter,
                                 c.btn_spezialchars, c.btn_LineColor, c.btn_Gutter, c.btn_tabbottom, c.btn_eWBFindText,
                                 c.btn_eWBPreview, c.PanBottom, *m_tabs});
    // The status features need m_tabs, m_documents and m_actions, and they create m_functionKeys,
    // which the refresh lambda below reads each time it is called.
    createStatusFeatures();
    m_options = new EditorOptions(
        {this, {c.btn_Gutter, c.btn_spezialchars, c.btn_LineColor}, *m_documents, *m_actions, *m_tabs});
    m_headerMenu = new HeaderMenu({this, m_controls.PanTop, m_controls.btn_menue, *m_actions, *m_tabs});
    m_settings = std::make_unique<SettingsKeeper>(
        SettingsKeeperContext{this, *m_layout, *m_documents, *m_actions, *m_options, *m_headerMenu, *m_messages});
    m_browserTab = new BrowserTab({this, c.tabEWB, c.PCBottom, c.btn_eWBPreview, c.btn_eWBFindText, *m_tabs, *m_actions,
                                   *m_messages});
    m_fileCommands = new FileCommands({this, *m_documents, *m_tabs, *m_actions, *m_messages, *m_browserTab});
    // Shared by the clipboard, XML and search commands; m_functionKeys is read at call time, not
    // when the lambda is built.
    const auto refreshFunctionKeys = [this] { m_functionKeys->RefreshFunctionKeyBar(); };
    m_clipboard = new ClipboardCommands({this, *m_tabs, *m_actions, refreshFunctionKeys});
    const auto treePane = [&c](DocumentKind kind) {
        return TreePaneControls{c.tab(kind), c.treeButtons[size_t(kind)], c.treeViews[size_t(kind)]};
    };
    // Only the XML, XSL and XSD kinds get a tree pane; each pane takes its tab, button and view
    // from the arrays indexed by the kind's number.
    m_treePanes = new TreePanes({this, c.PCTop,
                                 {treePane(DocumentKind::Xml), treePane(DocumentKind::Xsl), treePane(DocumentKind::Xsd)},
                                 *m_documents, *m_tabs, *m_messages});
    m_xmlCommands = new XmlCommands({this, *m_documents, *m_tabs, *m_actions, refreshFunctionKeys, *m_messages, *m_browserTab});
    // The problem list takes the error marker from the XML commands, so those commands must be
    // created first.
    m_problemList = new ProblemListPanel(
        {m_controls.PCBottom, m_controls.StatusBar, *m_documents, *m_tabs, m_xmlCommands->errorMarker()});
    connect(m_xmlCommands, &XmlCommands::problemsListed, m_problemList, &ProblemListPanel::show);
    // The XPath commands share the job object of the XML commands.
    m_xpathCommands = new XPathCommands({this, *m_documents, *m_tabs, *m_actions, *m_messages, m_xmlCommands->job()});
    connect(m_xpathCommands, &XPathCommands::nodesListed, m_problemList, &ProblemListPanel::showInFront);
    m_searchCommands = new SearchCommands(
        {this, *m_documents, *m_tabs, *m_actions, *m_messages, refreshFunctionKeys, m_controls.btn_searchtext});
    m_printCommands = new PrintCommands(
        {this, *m_documents, *m_tabs, *m_actions, *m_messages, *m_browserTab, m_controls.btn_PrinterSetup});
    m_desktopCommands = new DesktopCommands({this, *m_actions, *m_messages});
    auto *completionSchema = new CompletionSchema({*m_documents, *m_messages}, this);
    // The completion list asks the schema for proposals through this lambda each time it needs
    // them. The lambda holds a raw pointer, so the schema must live at least as long as the list.
    m_scpXML->setSchemaSource([completionSchema](DocumentEditor &editor) { return completionSchema->proposalsAt(editor); });
    // StoredUpdateUrl and SettingsFilePath are passed as functions, not as values, so the update
    // commands read them when they need them.
    m_updateCommands = new UpdateCommands({this, m_actions->menuItem(QStringLiteral("mInternetUpdate")), *m_messages,
                                           StoredUpdateUrl, [this] { m_tabs->GetActiveControl(); },
                                           SettingsFilePath});
}

// Runs inside createFeatures after m_tabs and m_layout exist but before m_browserTab. The ticker's
// lambdas read those members only when called, which is why the ticker is started at the end of
// FormCreate.
void TVareRADForm::createStatusFeatures()
{
    const FormControls &c = m_controls;
    m_headerTicker = new HeaderTicker({this, c.StatusBar, c.btn_searchtext, c.btn_preview, c.btn_tabbottom,
                                       c.btn_eWBPreview, c.btn_eWBFindText, *m_tabs,
                                       [this] { return m_layout->upperHeight(); },
                                       [this] { return m_browserTab->showsPage(); }});
    m_keyStatePanels = new KeyStatePanels({this, c.StatusBar, *m_tabs});
    m_functionKeys = new FunctionKeyDisplay({this, c.PanBottom, *m_documents, *m_tabs, *m_actions});
    // A change of the active document refreshes the function-key captions.
    connect(m_tabs, &DocumentTabs::activeDocumentChanged, m_functionKeys, &FunctionKeyDisplay::RefreshFunctionKeyBar);
    m_applicationHint = new ApplicationHint(this, c.StatusBar);
    // Hovering a panel of the function-key bar shows its hint in the status bar.
    connect(c.PanBottom, &FunctionKeyBar::panelHovered, m_applicationHint, &ApplicationHint::setApplicationHint);
    // The window keys take the search and replace actions, the function-key display and the
    // keyboard state of the key panels, so all of them must exist here.
    m_windowKeys = new WindowKeys({this, *m_tabs, m_actions->action(ActionId::actSearch),
                                   m_actions->action(ActionId::actSearchRepleace), *m_functionKeys,
                                   m_keyStatePanels->keyboardState()});
    m_help = new HelpCommand(m_actions->action(ActionId::actHilfe), *m_tabs);
}

void TVareRADForm::connectCommands()
{
    // Dragging the header with either mouse button moves the window.
    InstallWindowDragHandle(m_controls.PanTop, Qt::LeftButton | Qt::RightButton);
    // A close request from the keys goes through close(), and so through closeEvent and its query.
    connect(m_windowKeys, &WindowKeys::closeRequested, this, &QWidget::close);
    // Connects an action's triggered signal to a handler with the window as context, so the
    // connection ends when the window is destroyed.
    const auto onTrigger = [this](ActionId id, auto handler) {
        connect(m_actions->action(id), &QAction::triggered, this, handler);
    };
    onTrigger(ActionId::actBeenden, [this] { close(); });
    // mOptUpdate and mOptSicherheit are checkable items: a click inverts them, and nothing
    // else happens until their state is read (start message, close query, settings).
    const std::pair<QToolButton *, ActionId> buttons[] = {
        {m_controls.btn_searchtext, ActionId::actSearch},
        {m_controls.btn_preview, ActionId::actPrintPreview},
        {m_controls.btn_eWBFindText, ActionId::actEWBFindText},
        {m_controls.btn_eWBPreview, ActionId::actEWBPreview},
    };
    // Each tool button fires its action's trigger, so the button and the matching menu item run
    // the same handler.
    for (const auto &[button, id] : buttons)
        connect(button, &QToolButton::clicked, m_actions->action(id), &QAction::trigger);
}

void TVareRADForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, not from the program. The flag limits
    // FormShow to the first show the program asks for.
    if (!event->spontaneous() && !m_firstShowDone) {
        m_firstShowDone = true;
        FormShow();
    }
}

void TVareRADForm::FormShow()
{
    // The pending height is applied only now, because the splitter has its real height only once
    // the window is shown.
    m_layout->applyPendingUpperHeight();
    m_layout->RefreshLayout();
    // A file named on the command line keeps its tab in front; otherwise the XML tab is.
    if (m_startPhase == 1)
        m_tabs->GehZuRegisteClick(m_commandLineKind.value_or(DocumentKind::Xml));
    // The event is posted, not handled at once, so StartupMessage runs from the event loop after
    // the show has finished.
    QCoreApplication::postEvent(this, new QEvent(StartupMessageEvent));
}

void TVareRADForm::StartupMessage()
{
    // Setting phase 2 at the end makes any later delivery of the startup event do nothing.
    if (m_startPhase != 1)
        return;
    m_layout->RefreshLayout();
    // The update check runs only when the mOptUpdate item is checked. Its hint is shown first and
    // is then replaced by the ready hint.
    if (m_actions->menuItem(QStringLiteral("mOptUpdate"))->isChecked()) {
        m_applicationHint->setApplicationHint(QStringLiteral("Suche im Internet nach aktuellerer Version..."));
        m_updateCommands->AutomaticUpdateCheck();
    }
    m_applicationHint->setApplicationHint(QStringLiteral("Anwendung bereit"));
    m_startPhase = 2;
}

bool TVareRADForm::event(QEvent *event)
{
    // The startup event and status tips are consumed here by returning true, so the base class
    // never sees them. Status tips go to the hint panel, not to Qt's default handling.
    if (event->type() == StartupMessageEvent) {
        StartupMessage();
        return true;
    }
    if (event->type() == QEvent::StatusTip) {
        m_applicationHint->setApplicationHint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    // The input focus arrives just after the activation; the captions follow it.
    if (event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, m_functionKeys, [this] { m_functionKeys->RefreshFunctionKeyBar(); });
    return QWidget::event(event);
}

void TVareRADForm::closeEvent(QCloseEvent *event)
{
    // The query is told whether this close follows an uncaught exception. A refusal ignores the
    // event, so the window stays open and nothing is stored.
    if (!m_fileCommands->FormCloseQuery(m_closingAfterException)) {
        event->ignore();
        return;
    }
    m_settings->SaveSettings();
    // Clears the remembered control set in FormCreate once the close is certain.
    m_tabs->setRememberedControl(nullptr);
    event->accept();
}

void TVareRADForm::ApplicationException(const QString &message)
{
    // The error is shown before closing. The flag is true only during close(), which sends
    // closeEvent at once, so FormCloseQuery sees it. It is reset afterwards, so that if this close
    // is refused, a later close by the user is handled as an ordinary one.
    m_messages->ShowErrorMessage(ApplicationExceptionText(message));
    m_closingAfterException = true;
    close();
    m_closingAfterException = false;
}
