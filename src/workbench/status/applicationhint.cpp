/*
 * Keeps the hint as given and shows it in status panel 0 after one blank, with each CRLF turned
 * into a space.
 */
#include "workbench/status/applicationhint.h"

#include "workbench/status/statusbarpanels.h"

ApplicationHint::ApplicationHint(QObject *owner, StatusBarPanels *statusBar)
    : QObject(owner)
    , m_statusBar(statusBar)
{
}

void ApplicationHint::setApplicationHint(const QString &hint)
{
    m_hint = hint;
    QString shown = hint;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    m_statusBar->setPanelText(0, QLatin1Char(' ') + shown);
}
