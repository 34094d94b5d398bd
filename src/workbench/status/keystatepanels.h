#pragma once

#include "workbench/status/keyboardstate.h"

#include <QObject>

class DocumentTabs;
class StatusBarPanels;

// What the lock-key panels may touch: the status bar they write and the tabs that name the
// focused editor, whose mode the insert panel shows.
struct KeyStatePanelsContext
{
    QObject *owner;
    StatusBarPanels *statusBar;
    const DocumentTabs &tabs;
};

// The panels Num, Einfügen/Überschreiben and Cap, refreshed whenever the window goes idle.
class KeyStatePanels : public QObject
{
    Q_OBJECT

public:
    explicit KeyStatePanels(KeyStatePanelsContext context);

    void RefreshKeyStatePanels();
    KeyboardState &keyboardState() { return m_keyboardState; }

private:
    KeyStatePanelsContext m_context;
    KeyboardState m_keyboardState;
};
