/*
 * Gives each GUI test a fresh main window and routes the program's message and information windows
 * into lists the test can read. WorkbenchTestCase clears the stored settings and builds a
 * WorkbenchFixture before each test function, then deletes it afterwards, which destroys the
 * window and removes both hooks.
 */
#include "workbenchfixture.h"

#include "dialogs/informationwindow.h"
#include "dialogs/messagewindow.h"
#include "system/programinfo.h"
#include "workbench/shell/windowsettings.h"

#include <QAction>
#include <QFile>
#include <QSettings>
#include <QTest>

namespace {

// The browser view shares OpenGL contexts with the window; Qt wants that set before the
// application object exists, that is, before QTEST_MAIN's main runs.
const bool SharedContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

} // namespace

WorkbenchFixture::WorkbenchFixture()
{
    SetMessageWindowHookForTests([this](const QString &text, int, const QString &) {
        messages << text;
        // With no answer queued, a question gets MessageHookAnswer(false).
        return answers.isEmpty() ? MessageHookAnswer(false) : answers.takeFirst();
    });
    SetScrollingTextHookForTests([this](const QString &text) { scrollingTexts << text; });
}

WorkbenchFixture::~WorkbenchFixture()
{
    // The window is destroyed while the hooks are still set, so anything it shows on the way out
    // is still recorded and does not open a real window.
    destroyWindow();
    SetMessageWindowHookForTests({});
    SetScrollingTextHookForTests({});
}

TVareRADForm *WorkbenchFixture::createWindow(bool show, const QString &commandLineFile)
{
    // Only one window exists at a time; the old one is hidden and deleted first.
    destroyWindow();
    m_window = std::make_unique<TVareRADForm>(commandLineFile);
    if (show) {
        m_window->show();
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            qWarning("main window did not become active");
        // Pending events such as layout and focus changes are handled before the test measures
        // widgets.
        QCoreApplication::processEvents();
    }
    return m_window.get();
}

void WorkbenchFixture::destroyWindow()
{
    if (m_window) {
        // Closing would store settings and ask questions; tests that want that close themselves.
        m_window->hide();
        m_window.reset();
    }
}

QString WorkbenchFixture::settingsFile() const
{
    return QSettings(QStringLiteral("zerk"), SettingsApplicationName(ProgramName())).fileName();
}

QAction *ActionNamed(const WorkbenchActions &actions, const QString &name)
{
    for (QAction *action : actions.actions()) {
        if (action->objectName() == name)
            return action;
    }
    // qFatal does not return, so no return statement follows it.
    qFatal("no action is named %s", qPrintable(name));
}

void ClearStoredSettings()
{
    QSettings settings(QStringLiteral("zerk"), SettingsApplicationName(ProgramName()));
    settings.clear();
    settings.sync();
}

void WorkbenchTestCase::init()
{
    ClearStoredSettings();
    fixture = new WorkbenchFixture;
}

void WorkbenchTestCase::cleanup()
{
    delete fixture;
    fixture = nullptr;
}
