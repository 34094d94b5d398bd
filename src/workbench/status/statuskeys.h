#pragma once

#include "workbench/status/functionkeybar.h"
#include "workbench/status/keyboardstate.h"

#include <QObject>

#include <functional>

class DocumentTabs;
class KeyboardPreview;
class QTimer;
class QWidget;
class WindowLayout;
class WorkbenchActions;
class WorkbenchDocuments;
struct FormControls;

// What the status and key behaviour may touch: the window (its titles and focused control),
// the bars and buttons it refreshes, the documents it describes, the actions the keys fire.
struct StatusKeysContext
{
    QWidget *window;
    const FormControls &controls;
    WorkbenchDocuments &documents;
    WorkbenchActions &actions;
    DocumentTabs &tabs;
    const WindowLayout &layout;
    // True while the browser's tab is in front with a page: its two buttons show.
    std::function<bool()> browserShowsPage;
};

// The status bar, the header timer, the function-key bar and the keyboard: the window sees
// every key first (through a KeyboardPreview) and hands it here.
class StatusKeys : public QObject
{
    Q_OBJECT

public:
    explicit StatusKeys(StatusKeysContext context);
    ~StatusKeys() override;

    // The 250 ms tick: change state, caret, clock, titles and the browser buttons.
    void t_KopfTimerTimer();
    void startHeaderTimer();
    // Num, Einfügen/Überschreiben, Cap; refreshed whenever the window goes idle.
    void RefreshKeyStatePanels();
    void RefreshFunctionKeyBar();
    void ShowCtrlFunctionKeys();
    void ShowAltFunctionKeys();
    // Sees every key before the focused control; returns true when the key is consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool producesText);
    void FormKeyUp(int key);
    // A click on a function-key panel acts as if its key were pressed.
    void functionsTastenClick(FunctionKey key);
    void actHilfeExecute();

    // The application hint: status panel 0 shows it after one blank.
    void setApplicationHint(const QString &hint);
    QString applicationHint() const { return m_applicationHint; }
    // The title the taskbar shows for the program; it scrolls one character per tick.
    QString ApplicationTitle() const { return m_applicationTitle; }
    KeyboardState &keyboardState() { return m_keyboardState; }

Q_SIGNALS:
    // Alt+F4 was pressed inside the window.
    void closeRequested();

private:
    FunctionKeyContext functionKeyContext() const;

    StatusKeysContext m_context;
    KeyboardPreview *m_keyboardPreview = nullptr;
    QTimer *m_headerTimer = nullptr;
    KeyboardState m_keyboardState;
    QString m_captionText;
    QString m_scrollingTitle;
    QString m_applicationTitle;
    QString m_applicationHint;
};
