/*
 * Binds the help action's triggered signal to actHilfeExecute, which shows HelpText in the
 * scrolling text window and then calls the tabs' GetActiveControl.
 */
#include "workbench/status/helpcommand.h"

#include "dialogs/informationwindow.h"
#include "workbench/shell/documenttabs.h"
#include "workbench/status/helptext.h"

#include <QAction>

HelpCommand::HelpCommand(QAction *help, DocumentTabs &tabs)
    : QObject(help)
    , m_tabs(tabs)
{
    connect(help, &QAction::triggered, this, [this] { actHilfeExecute(); });
}

void HelpCommand::actHilfeExecute()
{
    ShowScrollingTextWindow(HelpText());
    m_tabs.GetActiveControl();
}
