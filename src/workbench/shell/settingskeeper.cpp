/*
 * Restores and stores, through QSettings, the window's placement, the open and save folders, the
 * menu switches and the editor options. LoadSettings resets and centres the window before reading.
 * Without stored settings it applies defaults and makes the upper pages half the window's height.
 * Otherwise it applies the stored values, falling back to a default for each missing entry.
 * SaveSettings collects the same values into a SettingsSnapshot and shows an error when writing
 * fails.
 */
#include "workbench/shell/settingskeeper.h"

#include "dialogs/messagesink.h"
#include "system/programinfo.h"
#include "system/windowutils.h"
#include "workbench/editor/editoroptions.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/shell/headermenu.h"
#include "workbench/shell/windowlayout.h"
#include "workbench/shell/windowsettings.h"
#include "workbench/shell/workbenchactions.h"

#include <QAction>
#include <QSettings>
#include <QWidget>

namespace {

QSettings OpenWindowSettings()
{
    // Loading and saving open the same organisation and application name, so LoadSettings reads
    // what SaveSettings wrote.
    return QSettings(QStringLiteral("zerk"), SettingsApplicationName(ProgramName()));
}

QStringList EditorOptionKeys()
{
    // ReadStoredSettings receives these keys so that it reads one switch per editor option.
    QStringList keys;
    for (EditorOption option : AllEditorOptions)
        keys.append(EditorOptionInfo(option).settingsKey);
    return keys;
}

} // namespace

SettingsKeeper::SettingsKeeper(SettingsKeeperContext context)
    : m_context(context)
{
}

void SettingsKeeper::LoadSettings()
{
    QWidget *window = m_context.window;
    WorkbenchActions &actions = m_context.actions;
    // Clearing maximized or minimized state first makes the centring and any later resize act on
    // the normal window.
    window->setWindowState(Qt::WindowNoState);
    CentreOnScreen(window);
    QSettings settings = OpenWindowSettings();
    const std::optional<StoredSettings> stored = ReadStoredSettings(settings, EditorOptionKeys());
    // A first run asks before quitting: ending without the question would drop what the user
    // typed. The update search stays off until the user switches it on.
    actions.menuItem(QStringLiteral("mOptSicherheit"))->setChecked(!stored || stored->optSicherheit.value_or(true));
    // On a first run the upper pages get half the window's height; a 600-pixel window gives 300.
    if (!stored) {
        m_context.headerMenu.ApplyMenuSide();
        m_context.layout.setPendingUpperHeight(window->height() / 2);
        m_context.layout.applyWindowConstraints();
        WaitProcessingMessages(0);
        return;
    }
    const WindowPlacement placement = RestoredPlacement(*stored);
    // The stored state uses SaveSettings' encoding: 2 maximized, 1 minimized, 0 normal. A
    // maximized window gets neither the stored size nor the upper height.
    if (placement.windowState == 2) {
        window->setWindowState(Qt::WindowMaximized);
    } else {
        window->resize(placement.size);
        // Without a stored position the window stays centred.
        if (placement.position)
            window->move(*placement.position);
        else
            CentreOnScreen(window);
        m_context.layout.setPendingUpperHeight(placement.upperHeight);
        if (placement.windowState == 1)
            window->setWindowState(Qt::WindowMinimized);
    }
    WorkbenchDocuments &documents = m_context.documents;
    documents.setOpenPath(RestoredFolder(stored->openPath, documents.HomeFolder()));
    documents.setSavePath(RestoredFolder(stored->savePath, documents.HomeFolder()));
    m_context.headerMenu.setOptMenue(stored->optMenue.value_or(false));
    actions.menuItem(QStringLiteral("mOptUpdate"))->setChecked(stored->optUpdate.value_or(true));
    for (EditorOption option : AllEditorOptions) {
        const EditorOptionRow &row = EditorOptionInfo(option);
        const auto found = stored->switches.find(row.settingsKey);
        // A switch missing from storage takes its row's onByDefault value.
        m_context.options.apply(option, found != stored->switches.end() ? found->second : row.onByDefault);
    }
    m_context.layout.applyWindowConstraints();
    WaitProcessingMessages(0);
}

void SettingsKeeper::SaveSettings()
{
    const QWidget *window = m_context.window;
    SettingsSnapshot snapshot;
    // Encoded as LoadSettings expects: 2 maximized, 1 minimized, 0 normal.
    snapshot.windowState = window->isMaximized() ? 2 : window->isMinimized() ? 1 : 0;
    snapshot.geometry = QRect(window->pos(), window->size());
    snapshot.openPath = m_context.documents.OpenPath();
    snapshot.savePath = m_context.documents.SavePath();
    snapshot.splitter = m_context.layout.upperHeight();
    snapshot.optMenue = m_context.headerMenu.OptMenue();
    snapshot.optSicherheit = m_context.actions.menuItem(QStringLiteral("mOptSicherheit"))->isChecked();
    snapshot.optUpdate = m_context.actions.menuItem(QStringLiteral("mOptUpdate"))->isChecked();
    for (EditorOption option : AllEditorOptions)
        snapshot.switches.emplace_back(EditorOptionInfo(option).settingsKey, m_context.options.isOn(option));
    QSettings settings = OpenWindowSettings();
    // A failed write keeps the program running and only shows the message.
    if (!WriteStoredSettings(settings, snapshot))
        m_context.messages.ShowErrorMessage(SettingsNotStoredMessage());
}
