#pragma once

#include <QObject>

class DocumentTabs;
class FunctionKeyDisplay;
class KeyboardPreview;
class KeyboardState;
class QAction;
class QWidget;

// What the window's key handling may touch: the window whose keys it sees, the tabs that name
// the focused editor, the two commands Ctrl+F and Ctrl+H fire, the captions that follow Ctrl
// and Alt, and the Insert toggle it counts.
struct WindowKeysContext
{
    QWidget *window;
    const DocumentTabs &tabs;
    QAction *search;   // actSearch
    QAction *replace;  // actSearchRepleace
    FunctionKeyDisplay &functionKeys;
    KeyboardState &keyboard;
};

// The window sees every key before the focused control (through a KeyboardPreview): Ctrl and
// Alt switch the function-key captions, Alt+F4 closes, Ctrl+Alt keys reach no control.
class WindowKeys : public QObject
{
    Q_OBJECT

public:
    explicit WindowKeys(WindowKeysContext context);
    ~WindowKeys() override;

    // Returns true when the key is consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool producesText);
    void FormKeyUp(int key);

Q_SIGNALS:
    // Alt+F4 was pressed inside the window.
    void closeRequested();

private:
    WindowKeysContext m_context;
    KeyboardPreview *m_keyboardPreview = nullptr;
};
