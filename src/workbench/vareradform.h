#pragma once

#include "documentkinds.h"
#include "formlayout.h"
#include "functionkeybar.h"
#include "keyboardstate.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class DocumentEditor;
class CompletionList;
class KeyboardPreview;
class QAction;
class QTabWidget;
class QTimer;
class WorkbenchActions;

// The workbench main window: four document editors, their tree panes, the browser view,
// the status and function-key bars, menus and actions. The window owns the controls; the
// handlers are spread over files by concern (tabs and focus, status and keys, settings).
class TVareRADForm : public QWidget
{
    Q_OBJECT

public:
    // `commandLineFile`: the file the command line names, opened at the end of the creation
    // when it exists (empty: none).
    explicit TVareRADForm(const QString &commandLineFile = {}, QWidget *parent = nullptr);
    ~TVareRADForm() override;

    // --- document tabs and the active control -------------------------------------------
    // Restores the remembered control as the window's focused control.
    void GetActiveControl();
    QWidget *RememberedControl() const { return m_rememberedControl; }
    // Slides a one-line message through the header strip; kind 0 plain, 1 information, 2 warning.
    void ShowStatusMessage(const QString &text, int kind);
    // True, with the tree-pane refusal, when a tree pane of the control's document is open.
    bool CheckTreeViewOpen(QWidget *control, QString *message) const;
    void PCChange(QTabWidget *pageControl);
    void GehZuRegisteClick(DocumentKind kind);
    void seClick(DocumentEditor *editor);
    void SynEditMouseDown(DocumentEditor *editor, Qt::MouseButton button);
    void PCTopMouseDown();
    void functionsTastenClick(FunctionKey key);
    void btn_tabbottomClick();
    void SplitterMoved();
    // Opens the file the command line names, if it exists.
    void OpenCommandLineFile(const QString &fileName);
    void OpenFileByExtension(const QString &path);
    QString FileName(DocumentKind kind) const { return m_fileNames[size_t(kind)]; }

    // --- status bar, header timer and keyboard ------------------------------------------
    void t_KopfTimerTimer();
    void RefreshKeyStatePanels();
    void RefreshFunctionKeyBar();
    void ShowCtrlFunctionKeys();
    void ShowAltFunctionKeys();
    // Sees every key before the focused control; returns true when the key is consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool producesText);
    void FormKeyUp(int key);
    void FormResize();
    void RefreshLayout();
    void actHilfeExecute();
    // The application hint: status panel 0 shows it after one blank.
    void setApplicationHint(const QString &hint);
    QString applicationHint() const { return m_applicationHint; }
    // The title the taskbar shows for the program; it scrolls one character per tick.
    QString ApplicationTitle() const { return m_applicationTitle; }

    // --- settings and options -----------------------------------------------------------
    void LoadSettings();
    void SaveSettings();
    void actOptGutterExecute();
    void actOptSpezialCharsExecute();
    void actOptActiveLineColorExecute();
    void mOptMenueClick();
    void ApplyMenuSide();
    bool OptMenue() const { return m_optMenue; }
    bool OptGutter() const { return m_optGutter; }
    bool OptSpecialChars() const { return m_optSpecialChars; }
    bool OptActiveLineColor() const { return m_optActiveLineColor; }

    // --- closing ------------------------------------------------------------------------
    // The close query: save questions, or whether to end. Returns whether the window may close.
    bool FormCloseQuery();
    // An exception no command caught: shown, then the window closes.
    void ApplicationException(const QString &message);
    // Connects an action to its handler; an exception escaping the handler reaches
    // ApplicationException.
    void connectCommand(const QString &actionName, std::function<void()> handler);

    // --- access for the commands and for tests -------------------------------------------
    const FormControls &controls() const { return m_controls; }
    WorkbenchActions &actionList() const { return *m_actions; }
    CompletionList *completionList() const { return m_scpXML; }
    DocumentEditor *editor(DocumentKind kind) const { return m_controls.editor(kind); }
    // The kind whose editor this control is, if it is one of the four editors.
    bool EditorKind(const QWidget *control, DocumentKind *kind) const;
    int StartPhase() const { return m_startPhase; }
    KeyboardState &keyboardState() { return m_keyboardState; }
    // Creates the browser view when first needed; its engine is not on the start-up path.
    TZerkWebBrowser *ensureBrowser();
    // Tests answer Save as themselves; the window's own form asks for a file name.
    void setSaveAsForTests(std::function<void(DocumentKind)> saveAs) { m_saveAs = std::move(saveAs); }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate(const QString &commandLineFile);
    void FormShow();
    void StartupMessage();
    void fillTemplates();
    void connectSignals();
    void runGuarded(const std::function<void()> &handler);
    void setActiveTab(QTabWidget *pageControl, int index);
    bool goToTabByMnemonic(QTabWidget *pageControl, const QKeySequence &key);
    void resetTabMarks();
    void openMainMenu(const QPoint &pointer);
    void applyWindowConstraints();
    void applyUpperHeight(int height);
    int upperHeight() const;
    void saveDocumentAs(DocumentKind kind);
    FunctionKeyContext functionKeyContext() const;
    void selectAllInFocusedEditor();
    void copyFromFocusedEditor();
    void pasteIntoFocusedEditor();

    FormControls m_controls;
    std::unique_ptr<WorkbenchActions> m_actions;
    CompletionList *m_scpXML = nullptr;
    KeyboardPreview *m_keyboardPreview = nullptr;
    QTimer *m_headerTimer = nullptr;
    KeyboardState m_keyboardState;
    QPointer<QWidget> m_rememberedControl;
    std::array<QString, 4> m_fileNames;
    QString m_captionText;
    QString m_scrollingTitle;
    QString m_applicationTitle;
    QString m_applicationHint;
    QString m_openPath;
    QString m_savePath;
    int m_startPhase = 0;
    bool m_firstShowDone = false;
    std::optional<int> m_pendingUpperHeight;
    std::optional<DocumentKind> m_commandLineKind;
    bool m_optMenue = false;
    bool m_optGutter = false;
    bool m_optSpecialChars = false;
    bool m_optActiveLineColor = false;
    bool m_optRegisterFileType = false;
    bool m_closingAfterException = false;
    bool m_closeQueryPassed = false;
    std::function<void(DocumentKind)> m_saveAs;

public:
    QString OpenPath() const { return m_openPath; }
    QString SavePath() const { return m_savePath; }
};

// The text shown for an exception no command caught.
QString ApplicationExceptionText(const QString &message);
