#pragma once

#include "dialogs/messagesink.h"
#include "dialogs/messagewindow.h"
#include "workbench/editor/editoroptions.h"
#include "workbench/files/filecommands.h"
#include "workbench/files/workbenchdocuments.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/shell/headermenu.h"
#include "workbench/shell/vareradform.h"
#include "workbench/shell/workbenchactions.h"
#include "workbench/shell/windowlayout.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// One main window per test under the offscreen platform, with its own settings folder, and
// the message window replaced by a recorder that answers from a queue.
class WorkbenchFixture
{
public:
    WorkbenchFixture();
    ~WorkbenchFixture();

    // Creates (and shows, when asked) a fresh main window, given the command line's file.
    TVareRADForm *createWindow(bool show = true, const QString &commandLineFile = {});
    void destroyWindow();
    TVareRADForm *window() const { return m_window.get(); }

    // Messages shown so far, and the answers the next questions get (default "&Nein"): true
    // or false, or the button pressed (MessageButtonCancel; 0 for Escape).
    QStringList messages;
    QList<MessageHookAnswer> answers;
    // Texts given to the information window.
    QStringList scrollingTexts;

    QString settingsFile() const;

private:
    std::unique_ptr<TVareRADForm> m_window;
};

// The action whose object name a test table lists; a name no action has ends the test run,
// so that a misspelt row cannot pass by triggering nothing.
QAction *ActionNamed(const WorkbenchActions &actions, const QString &name);

// Removes any stored settings of the program.
void ClearStoredSettings();

// A Qt Test class whose every test function starts with no stored settings and a fresh fixture.
class WorkbenchTestCase : public QObject
{
    Q_OBJECT

protected:
    WorkbenchFixture *fixture = nullptr;
    TVareRADForm *window() const { return fixture->window(); }

private Q_SLOTS:
    void init();
    void cleanup();
};
