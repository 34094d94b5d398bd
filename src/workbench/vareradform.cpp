/*
 * Builds and runs the workbench main window. It creates the controls, actions, editors and timers,
 * brings the starting tab to the front at the first show, and asks about changed documents on
 * close. Start-up moves through m_startPhase: 0 while constructing, 1 once settings are loaded, 2
 * after the start message has run. Commands run through runGuarded, so an escaping exception ends
 * in ApplicationException. That shows the error and closes the window with m_closingAfterException
 * set, so FormCloseQuery offers saving. The browser view is made by ensureBrowser, first scheduled
 * right after the start message.
 */
#include "vareradform.h"

#include "completionlist.h"
#include "documenteditor.h"
#include "documentfiles.h"
#include "files.h"
#include "keyboardpreview.h"
#include "messages.h"
#include "programinfo.h"
#include "statusbarpanels.h"
#include "statusmessagestrip.h"
#include "windowsettings.h"
#include "windowutils.h"
#include "workbenchactions.h"
#include "zerkwebbrowser.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <exception>

namespace {

// The start message runs once the window has appeared, so its first paint comes first.
const QEvent::Type StartupMessageEvent = QEvent::Type(QEvent::User + 300);

QString ProgramFolder()
{
    // The application folder with a trailing backslash added. FormCreate uses it as the first open
    // and save folder.
    return AddTrailingBackslash(QCoreApplication::applicationDirPath());
}

} // namespace

QString ApplicationExceptionText(const QString &message)
{
    // Builds a fixed preamble with CRLF line breaks, then the message, then one more CRLF.
    return QStringLiteral("Leider ist ein Fehler in der Anwendung aufgetreten.\r\n"
                          "Notieren Sie bitte die nachfolgende Fehlermeldung und senden Sie diese an den Autor.\r\n"
                          "Die Anwendung wird nach Bestätigung dieser Meldung geschlossen.\r\n\r\nFehler:\r\n")
         + message + QStringLiteral("\r\n");
}

TVareRADForm::TVareRADForm(const QString &commandLineFile, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TVareRADForm"));
    // All construction work runs in FormCreate.
    FormCreate(commandLineFile);
}

TVareRADForm::~TVareRADForm()
{
    // Removes the application-wide filter that FormCreate installed.
    if (m_keyboardPreview)
        qApp->removeEventFilter(m_keyboardPreview);
    // Clears the global main window only while it still points at this window.
    if (ApplicationMainWindow() == this)
        SetApplicationMainWindow(nullptr);
}

void TVareRADForm::FormCreate(const QString &commandLineFile)
{
    UpdateCategory = QStringLiteral("Tools");
    m_captionText = ProgramTitle();
    m_scrollingTitle = m_captionText;
    m_openPath = ProgramFolder();
    m_savePath = ProgramFolder();
    setWindowTitle(ProgramName());
    resize(DesignWindowSize);
    // The order matters. The controls come first, and the actions must exist before connectSignals
    // and the popup menus look them up by name.
    m_controls = BuildFormControls(this);
    m_actions = std::make_unique<WorkbenchActions>(this);
    m_scpXML = new CompletionList(this);
    m_scpXML->setObjectName(QStringLiteral("scpXML"));
    m_keyboardPreview = new KeyboardPreview(this);
    // The filter sees the events of the whole application, not only those of this window.
    qApp->installEventFilter(m_keyboardPreview);
    m_headerTimer = new QTimer(this);
    m_headerTimer->setObjectName(QStringLiteral("t_KopfTimer"));
    // Every 250 ms tick runs t_KopfTimerTimer; the timer starts once creation is nearly done.
    m_headerTimer->setInterval(250);
    connectSignals();
    // fillTemplates clears every editor, so it must run before the command-line file is opened at
    // the end.
    fillTemplates();
    editor(DocumentKind::Xml)->setSpecialCharactersShown(true);
    editor(DocumentKind::Xsd)->setGutterWidth(25);
    for (DocumentKind kind : AllDocumentKinds)
        editor(kind)->setPopupMenu(m_actions->popupMenu(QLatin1String(KindInfo(kind).popupMenuName)));
    LoadSettings();
    // Phase 1 begins only after the settings are loaded. FormShow and StartupMessage act only in
    // this phase.
    m_startPhase = 1;
    setActiveTab(m_controls.PCTop, 0);
    setActiveTab(m_controls.PCBottom, 0);
    m_controls.PCTop->tabBar()->setTabTextColor(0, Qt::red);
    // The XML editor is the first remembered control and the one the completion list serves.
    m_rememberedControl = editor(DocumentKind::Xml);
    m_scpXML->attachTo(editor(DocumentKind::Xml));
    SetApplicationMainWindow(this);
    m_headerTimer->start();
    // Runs last, so the file replaces the XML editor's template instead of being cleared by it.
    OpenCommandLineFile(commandLineFile);
}

void TVareRADForm::fillTemplates()
{
    for (DocumentKind kind : AllDocumentKinds) {
        // For each kind, clears the editor, sets its template lines and resets its file name to
        // the kind's default.
        editor(kind)->clearCompletely();
        editor(kind)->setTemplateLines(KindInfo(kind).templateLines);
        m_fileNames[size_t(kind)] = KindInfo(kind).defaultFileName;
    }
}

void TVareRADForm::connectCommand(const QString &actionName, std::function<void()> handler)
{
    QAction *action = m_actions->action(actionName);
    // The handler is captured by value, and every trigger runs it through runGuarded.
    connect(action, &QAction::triggered, this, [this, handler] { runGuarded(handler); });
}

// Commands run through here: an exception that escapes one reaches the window's exception
// hook instead of tearing down the program.
void TVareRADForm::runGuarded(const std::function<void()> &handler)
{
    // A std::exception passes its what() text, read as local 8-bit. Any other exception passes a
    // fixed text. Both reach ApplicationException.
    try {
        handler();
    } catch (const std::exception &error) {
        ApplicationException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ApplicationException(QStringLiteral("Unbekannter Fehler"));
    }
}

void TVareRADForm::connectSignals()
{
    const FormControls &c = m_controls;
    connect(c.PCTop, &QTabWidget::currentChanged, this, [this] { PCChange(m_controls.PCTop); });
    connect(c.PCBottom, &QTabWidget::currentChanged, this, [this] { PCChange(m_controls.PCBottom); });
    connect(c.PCTop->tabBar(), &QTabBar::tabBarClicked, this, [this] {
        // Deferred by a zero timer, so PCTopMouseDown runs after the tab bar has finished with the
        // press, including any change of the current tab.
        QTimer::singleShot(0, this, [this] { PCTopMouseDown(); });
    });
    // Both tab bars are watched by this window's eventFilter.
    c.PCTop->tabBar()->installEventFilter(this);
    c.PCBottom->tabBar()->installEventFilter(this);
    connect(c.Splitter, &QSplitter::splitterMoved, this, [this] { SplitterMoved(); });
    connect(c.btn_tabbottom, &QToolButton::clicked, this, [this] { btn_tabbottomClick(); });
    connect(c.btn_menue, &QToolButton::clicked, this, [this] {
        const QWidget *button = m_controls.btn_menue;
        // The menu opens below the button: at its right edge when m_optMenue is set, otherwise at
        // its left edge.
        openMainMenu(button->mapToGlobal(QPoint(m_optMenue ? button->width() : 0, button->height())));
    });
    connect(c.PanBottom, &FunctionKeyBar::panelClicked, this, [this](FunctionKey key) { functionsTastenClick(key); });
    connect(c.PanBottom, &FunctionKeyBar::panelHovered, this, [this](const QString &hint) { setApplicationHint(hint); });
    connect(m_headerTimer, &QTimer::timeout, this, [this] { t_KopfTimerTimer(); });
    // Each time the event loop is about to wait, the key-state panels are refreshed, so lock-key
    // changes made anywhere show up.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { RefreshKeyStatePanels(); });
    for (DocumentKind kind : AllDocumentKinds) {
        DocumentEditor *documentEditor = editor(kind);
        connect(documentEditor, &DocumentEditor::clicked, this, [this, documentEditor] { seClick(documentEditor); });
        connect(documentEditor, &DocumentEditor::rightMousePressed, this,
                [this, documentEditor] { SynEditMouseDown(documentEditor, Qt::RightButton); });
        QAction *gotoItem = m_actions->menuItem(QLatin1String(KindInfo(kind).gotoItemName));
        // The go-to menu items are not connected through connectCommand, so each one is wrapped in
        // runGuarded here.
        connect(gotoItem, &QAction::triggered, this, [this, kind] { runGuarded([this, kind] { GehZuRegisteClick(kind); }); });
    }
    // The top panel drags the window with either mouse button.
    InstallWindowDragHandle(c.PanTop, Qt::LeftButton | Qt::RightButton);

    connectCommand(QStringLiteral("actHilfe"), [this] { actHilfeExecute(); });
    connectCommand(QStringLiteral("actMenue"), [this] { openMainMenu(QCursor::pos()); });
    connectCommand(QStringLiteral("actBeenden"), [this] { close(); });
    // These commands only trigger another action, whose own connections then run.
    connectCommand(QStringLiteral("actFileOpen"), [this] { m_actions->action(QStringLiteral("actOpen"))->trigger(); });
    connectCommand(QStringLiteral("actFileSave"), [this] { m_actions->action(QStringLiteral("actSaveAs"))->trigger(); });
    connectCommand(QStringLiteral("actSelectAll"), [this] { selectAllInFocusedEditor(); });
    connectCommand(QStringLiteral("actCopytoClippBoard"), [this] { copyFromFocusedEditor(); });
    connectCommand(QStringLiteral("actPaste"), [this] { pasteIntoFocusedEditor(); });
    // Undo acts only when the focus is on one of the document editors; otherwise nothing happens.
    connectCommand(QStringLiteral("actUndo"), [this] {
        if (auto *focused = qobject_cast<DocumentEditor *>(focusWidget()))
            focused->undo();
    });
    connectCommand(QStringLiteral("actOptGutter"), [this] { actOptGutterExecute(); });
    connectCommand(QStringLiteral("actOptSpezialChars"), [this] { actOptSpezialCharsExecute(); });
    connectCommand(QStringLiteral("actOptActiveLineColor"), [this] { actOptActiveLineColorExecute(); });
    connect(m_actions->menuItem(QStringLiteral("mOptMenue")), &QAction::triggered, this, [this] { mOptMenueClick(); });
    // mOptUpdate and mOptSicherheit are checkable items: a click inverts them, and nothing
    // else happens until their state is read (start message, close query, settings).
    auto bindSwitch = [this](QToolButton *button, const QString &actionName) {
        // Each switch button takes its tooltip from the action's status tip and keeps it in step
        // through the action's changed signal. A click triggers the action.
        QAction *action = m_actions->action(actionName);
        button->setCheckable(true);
        button->setToolTip(action->statusTip());
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] { button->setToolTip(action->statusTip()); });
    };
    bindSwitch(c.btn_Gutter, QStringLiteral("actOptGutter"));
    bindSwitch(c.btn_spezialchars, QStringLiteral("actOptSpezialChars"));
    bindSwitch(c.btn_LineColor, QStringLiteral("actOptActiveLineColor"));
    // These buttons trigger their actions directly, so they reach whatever handlers are connected
    // to those actions.
    connect(c.btn_searchtext, &QToolButton::clicked, m_actions->action(QStringLiteral("actSearch")), &QAction::trigger);
    connect(c.btn_preview, &QToolButton::clicked, m_actions->action(QStringLiteral("actPrintPreview")), &QAction::trigger);
    connect(c.btn_eWBFindText, &QToolButton::clicked, m_actions->action(QStringLiteral("actEWBFindText")), &QAction::trigger);
    connect(c.btn_eWBPreview, &QToolButton::clicked, m_actions->action(QStringLiteral("actEWBPreview")), &QAction::trigger);
}

void TVareRADForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // FormShow runs once, at the first show that Qt itself caused. Shows from the window system,
    // such as restoring a minimised window, are skipped.
    if (!event->spontaneous() && !m_firstShowDone) {
        m_firstShowDone = true;
        FormShow();
    }
}

void TVareRADForm::FormShow()
{
    // A pending upper-pane height is applied at the first show.
    if (m_pendingUpperHeight)
        applyUpperHeight(*m_pendingUpperHeight);
    RefreshLayout();
    // A file named on the command line keeps its tab in front; otherwise the XML tab is.
    if (m_startPhase == 1) {
        // For example, a .xsd file on the command line puts the XSD tab in front; without one, the
        // XML tab is.
        const DocumentKind front = m_commandLineKind.value_or(DocumentKind::Xml);
        const DocumentKindInfo &info = KindInfo(front);
        QTabWidget *pageControl = info.pageControl == PageControlId::Top ? m_controls.PCTop : m_controls.PCBottom;
        setActiveTab(pageControl, info.tabIndex);
        PCChange(pageControl);
    }
    // The event is posted and handled in event() only after the events already queued.
    QCoreApplication::postEvent(this, new QEvent(StartupMessageEvent));
}

void TVareRADForm::StartupMessage()
{
    // Only phase 1 runs. Once the phase is 2, a second start event does nothing.
    if (m_startPhase != 1)
        return;
    RefreshLayout();
    // The update-search hint is set only when mOptUpdate is checked. The ready hint follows in
    // every case, so it is the one left in panel 0.
    if (m_actions->menuItem(QStringLiteral("mOptUpdate"))->isChecked())
        setApplicationHint(QStringLiteral("Suche im Internet nach aktuellerer Version..."));
    setApplicationHint(QStringLiteral("Anwendung bereit"));
    m_startPhase = 2;
    // The browser engine starts after the window has appeared, off the path to the first paint.
    QTimer::singleShot(0, this, [this] { ensureBrowser(); });
}

TZerkWebBrowser *TVareRADForm::ensureBrowser()
{
    // When the engine cannot start, the refusal label is added only once; findChild stops
    // duplicates on repeated calls. Callers get nullptr and must handle it.
    if (!m_controls.eWB && !BrowserEngineCanStart()) {
        if (!m_controls.tabEWB->findChild<QLabel *>()) {
            auto *note = new QLabel(BrowserEngineRefusalText(), m_controls.tabEWB);
            note->setAlignment(Qt::AlignCenter);
            note->setWordWrap(true);
            m_controls.tabEWB->layout()->addWidget(note);
        }
        return nullptr;
    }
    // The browser is created on the first successful call; later calls return the same view.
    if (!m_controls.eWB) {
        m_controls.eWB = new TZerkWebBrowser(m_controls.tabEWB);
        m_controls.eWB->setPopupMenu(m_actions->popupMenu(QStringLiteral("pmEWB")));
        m_controls.tabEWB->layout()->addWidget(m_controls.eWB);
        // A press inside the page brings tab 0 of the bottom page control to the front and runs
        // PCChange, as a tab change would.
        connect(m_controls.eWB, &TZerkWebBrowser::pagePressed, this, [this] {
            setActiveTab(m_controls.PCBottom, 0);
            PCChange(m_controls.PCBottom);
        });
    }
    return m_controls.eWB;
}

bool TVareRADForm::event(QEvent *event)
{
    // The start message runs guarded, and the event counts as handled.
    if (event->type() == StartupMessageEvent) {
        runGuarded([this] { StartupMessage(); });
        return true;
    }
    // Activation still falls through to QWidget::event; only the refresh is deferred.
    if (event->type() == QEvent::WindowActivate) {
        // The input focus arrives just after the activation; the captions follow it.
        QTimer::singleShot(0, this, [this] { RefreshFunctionKeyBar(); });
    }
    // Status tips go to the application hint and are consumed, so QWidget's own handling never
    // sees them.
    if (event->type() == QEvent::StatusTip) {
        setApplicationHint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QWidget::event(event);
}

void TVareRADForm::setApplicationHint(const QString &hint)
{
    m_applicationHint = hint;
    QString shown = hint;
    // Line breaks become blanks for the one-line panel, while m_applicationHint keeps the
    // original. For example, "A\r\nB" shows as " A B".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    m_controls.StatusBar->setPanelText(0, QLatin1Char(' ') + shown);
}

void TVareRADForm::ShowStatusMessage(const QString &text, int kind)
{
    m_controls.pan_info->showMessage(text, kind);
}

void TVareRADForm::OpenCommandLineFile(const QString &fileName)
{
    DocumentKind kind;
    // Only an existing regular file is opened. An empty name or a folder is ignored without a
    // message. m_commandLineKind is set only when the extension maps to a kind.
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile()) {
        OpenFileByExtension(fileName);
        if (KindForFileName(fileName, &kind))
            m_commandLineKind = kind;
    }
}

void TVareRADForm::OpenFileByExtension(const QString &path)
{
    DocumentKind kind;
    // An unknown extension shows the usage text and changes nothing.
    if (!KindForFileName(path, &kind)) {
        ShowErrorMessage(QStringLiteral("Falsche Parameter: ") + path
                         + QStringLiteral("\r\nAufruf: VareRAD \"dateiname.xml/xsl/xsd/htm/html\""));
        return;
    }
    // The name is recorded before loading, so it stays even when reading fails. The kind's tab is
    // brought to the front either way.
    m_fileNames[size_t(kind)] = path;
    if (!LoadDocumentFile(kind, path, editor(kind)))
        ShowErrorMessage(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(path));
    const DocumentKindInfo &info = KindInfo(kind);
    setActiveTab(info.pageControl == PageControlId::Top ? m_controls.PCTop : m_controls.PCBottom, info.tabIndex);
}

void TVareRADForm::closeEvent(QCloseEvent *event)
{
    // When m_closeQueryPassed is set, this one close skips the query and the flag is cleared
    // again.
    if (!m_closeQueryPassed && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_closeQueryPassed = false;
    event->accept();
}

bool TVareRADForm::FormCloseQuery()
{
    bool mayClose = true;
    // After an exception the window closes whatever the user answers, so changed documents
    // are offered for saving even with the safety question switched off.
    const bool safetyOn = m_actions->menuItem(QStringLiteral("mOptSicherheit"))->isChecked();
    // The question loop runs only with the safety option on or after an exception. Any editor with
    // undo history counts as changed, and answering yes brings its tab forward and runs Save as.
    // Finding any changed editor lets the window close without the final question. For example:
    // safety on with nothing changed asks whether to end; safety on with XML changed asks only
    // about XML.
    if (safetyOn || m_closingAfterException) {
        mayClose = false;
        for (DocumentKind kind : AllDocumentKinds) {
            if (!editor(kind)->hasSomethingToUndo())
                continue;
            mayClose = true;
            if (AskQuestion(KindInfo(kind).closeQueryQuestion)) {
                GehZuRegisteClick(kind);
                m_rememberedControl = editor(kind);
                saveDocumentAs(kind);
            }
        }
        if (!mayClose)
            mayClose = !safetyOn || AskQuestion(QStringLiteral("%1 beenden?").arg(ProgramName()));
    }
    // Settings are saved and the remembered control dropped only when the window will close.
    if (mayClose) {
        SaveSettings();
        m_rememberedControl = nullptr;
    }
    return mayClose;
}

void TVareRADForm::saveDocumentAs(DocumentKind kind)
{
    // When tests set a Save as handler, it replaces the dialog completely.
    if (m_saveAs) {
        m_saveAs(kind);
        return;
    }
    const DocumentKindInfo &info = KindInfo(kind);
    // The dialog opens in m_savePath and offers only the file part of the current name. Cancelling
    // returns with nothing changed.
    QString fileName = QFileInfo(m_fileNames[size_t(kind)]).fileName();
    if (!ShowFileDialog(this, info.defaultExtension, info.dialogFilter, m_savePath, info.saveDialogTitle, fileName,
                        false))
        return;
    // Only a successful save updates the file name and the save folder. On failure both keep their
    // old values.
    if (SaveDocumentFile(kind, fileName, editor(kind))) {
        m_fileNames[size_t(kind)] = fileName;
        m_savePath = AddTrailingBackslash(QFileInfo(fileName).absolutePath());
    } else {
        ShowErrorMessage(QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden.").arg(fileName));
    }
}

void TVareRADForm::ApplicationException(const QString &message)
{
    ShowErrorMessage(ApplicationExceptionText(message));
    // The flag is set only for the duration of close(), which runs closeEvent and so
    // FormCloseQuery synchronously. The query therefore sees it.
    m_closingAfterException = true;
    close();
    m_closingAfterException = false;
}
