#pragma once

class EditorOptions;
class HeaderMenu;
class MessageSink;
class QWidget;
class WindowLayout;
class WorkbenchActions;
class WorkbenchDocuments;

// What the settings touch: the window's placement, the splitter, the dialog folders and the
// options, and the sink that reports a failed store.
struct SettingsKeeperContext
{
    QWidget *window;
    WindowLayout &layout;
    WorkbenchDocuments &documents;
    WorkbenchActions &actions;
    EditorOptions &options;
    HeaderMenu &headerMenu;
    MessageSink &messages;
};

// Restores the settings of the last run when the window is created and stores them when it
// may close (QSettings, organisation "zerk", application the program name in capitals).
class SettingsKeeper
{
public:
    explicit SettingsKeeper(SettingsKeeperContext context);

    void LoadSettings();
    // Reports once when the settings cannot be written.
    void SaveSettings();

private:
    SettingsKeeperContext m_context;
};
