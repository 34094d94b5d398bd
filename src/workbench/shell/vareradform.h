/*
 * Declares the main window, the accessors that hand out each feature by reference, and the helper
 * that builds the exception text. Some features are held by unique_ptr and are deleted with the
 * window; the others are raw pointers that the destructor shown does not delete. All of them are
 * assigned during construction, and outside code reaches them only through the accessors, by
 * reference.
 */
#pragma once

#include "workbench/files/documentkinds.h"
#include "workbench/shell/formlayout.h"

#include <QWidget>

#include <memory>
#include <optional>

class ApplicationHint;
class BrowserTab;
class ClipboardCommands;
class CompletionList;
class DesktopCommands;
class DocumentEditor;
class DocumentTabs;
class EditorOptions;
class FileCommands;
class FunctionKeyDisplay;
class HeaderMenu;
class HeaderTicker;
class HelpCommand;
class KeyStatePanels;
class MessageSink;
class PrintCommands;
class ProblemListPanel;
class SearchCommands;
class SettingsKeeper;
class TreePanes;
class UpdateCommands;
class WindowKeys;
class WindowLayout;
class WindowMessageSink;
class WorkbenchActions;
class WorkbenchDocuments;
class XmlCommands;
class XPathCommands;

// The workbench main window: four document editors, their tree panes, the browser view, the
// status and function-key bars, menus and actions. The window owns the controls, creates one
// object per feature with the narrow context that feature needs, and connects them.
class TVareRADForm : public QWidget
{
    Q_OBJECT

public:
    // `commandLineFile` is the file the command line names; it is opened when it exists.
    explicit TVareRADForm(const QString &commandLineFile = {}, QWidget *parent = nullptr);
    // Removes the window's registration as the application main window, if it still holds it.
    ~TVareRADForm() override;

    // An exception no command caught: shown, then the window closes.
    void ApplicationException(const QString &message);
    // The start phase is 0 until FormCreate has loaded the settings, 1 until the startup event has
    // been handled, and 2 after that.
    int StartPhase() const { return m_startPhase; }

    // The features, for the window road and for tests.
    const FormControls &controls() const { return m_controls; }
    // These accessors dereference their members without a check; each is valid once the
    // constructor has returned.
    WorkbenchActions &actionList() const { return *m_actions; }
    CompletionList *completionList() const { return m_scpXML; }
    // Forwards to the editor that the controls hold for the kind.
    DocumentEditor *editor(DocumentKind kind) const { return m_controls.editor(kind); }
    WorkbenchDocuments &documents() const { return *m_documents; }
    // Defined in the source file; it dereferences the message sink.
    MessageSink &messages() const;
    DocumentTabs &tabs() const { return *m_tabs; }
    WindowLayout &layout() const { return *m_layout; }
    HeaderTicker &headerTicker() const { return *m_headerTicker; }
    KeyStatePanels &keyStatePanels() const { return *m_keyStatePanels; }
    FunctionKeyDisplay &functionKeys() const { return *m_functionKeys; }
    ApplicationHint &applicationHint() const { return *m_applicationHint; }
    WindowKeys &windowKeys() const { return *m_windowKeys; }
    EditorOptions &options() const { return *m_options; }
    HeaderMenu &headerMenu() const { return *m_headerMenu; }
    SettingsKeeper &settings() const { return *m_settings; }
    FileCommands &fileCommands() const { return *m_fileCommands; }
    BrowserTab &browserTab() const { return *m_browserTab; }
    TreePanes &treePanes() const { return *m_treePanes; }
    XmlCommands &xmlCommands() const { return *m_xmlCommands; }
    SearchCommands &searchCommands() const { return *m_searchCommands; }
    PrintCommands &printCommands() const { return *m_printCommands; }
    ProblemListPanel &problemList() const { return *m_problemList; }
    XPathCommands &xpathCommands() const { return *m_xpathCommands; }
    DesktopCommands &desktopCommands() const { return *m_desktopCommands; }
    UpdateCommands &updateCommands() const { return *m_updateCommands; }

protected:
    // Handles the private startup event, status tips and window activation.
    bool event(QEvent *event) override;
    // Runs FormShow on the first show the program asks for.
    void showEvent(QShowEvent *event) override;
    // Stores the settings only when the file commands allow the close.
    void closeEvent(QCloseEvent *event) override;

private:
    // Calls createFeatures, which calls createStatusFeatures, and then connectCommands, in that
    // order.
    void FormCreate(const QString &commandLineFile);
    void createFeatures();
    void createStatusFeatures();
    void connectCommands();
    void FormShow();
    void StartupMessage();

    // Filled by BuildFormControls in FormCreate; its editors, page controls and buttons appear in
    // nearly every feature context.
    FormControls m_controls;
    std::unique_ptr<WorkbenchActions> m_actions;
    // The completion list is attached to the XML editor.
    CompletionList *m_scpXML = nullptr;
    std::unique_ptr<WindowMessageSink> m_messages;
    std::unique_ptr<WorkbenchDocuments> m_documents;
    DocumentTabs *m_tabs = nullptr;
    WindowLayout *m_layout = nullptr;
    HeaderTicker *m_headerTicker = nullptr;
    KeyStatePanels *m_keyStatePanels = nullptr;
    FunctionKeyDisplay *m_functionKeys = nullptr;
    ApplicationHint *m_applicationHint = nullptr;
    WindowKeys *m_windowKeys = nullptr;
    HelpCommand *m_help = nullptr;
    EditorOptions *m_options = nullptr;
    HeaderMenu *m_headerMenu = nullptr;
    std::unique_ptr<SettingsKeeper> m_settings;
    FileCommands *m_fileCommands = nullptr;
    ClipboardCommands *m_clipboard = nullptr;
    BrowserTab *m_browserTab = nullptr;
    TreePanes *m_treePanes = nullptr;
    XmlCommands *m_xmlCommands = nullptr;
    SearchCommands *m_searchCommands = nullptr;
    PrintCommands *m_printCommands = nullptr;
    ProblemListPanel *m_problemList = nullptr;
    XPathCommands *m_xpathCommands = nullptr;
    DesktopCommands *m_desktopCommands = nullptr;
    UpdateCommands *m_updateCommands = nullptr;
    // Moves 0, 1, 2: set to 1 at the end of FormCreate and to 2 by StartupMessage.
    int m_startPhase = 0;
    // Set on the first show the program asks for, so FormShow runs only once.
    bool m_firstShowDone = false;
    // True only while ApplicationException runs close().
    bool m_closingAfterException = false;
    // The kind of the file opened from the command line; empty when none was opened.
    std::optional<DocumentKind> m_commandLineKind;
};

// The text shown for an exception no command caught.
QString ApplicationExceptionText(const QString &message);
