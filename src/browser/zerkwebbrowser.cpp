#include "zerkwebbrowser.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QMenu>

#include <unistd.h>

bool BrowserEngineCanStart()
{
    if (geteuid() != 0)
        return true;
    return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
        || qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
}

QString BrowserEngineRefusalText()
{
    return QStringLiteral("Die Browseransicht steht unter dem Benutzerkonto root nicht zur Verfügung: "
                          "Der Browser startet dort nur ohne seine Schutzumgebung (Sandbox).\r\n"
                          "Starten Sie das Programm bitte unter Ihrem eigenen Benutzerkonto.");
}

TZerkWebBrowser::TZerkWebBrowser(QWidget *parent)
    : QWebEngineView(parent)
{
    setObjectName(QStringLiteral("eWB"));
    setFocusPolicy(Qt::ClickFocus);
}

void TZerkWebBrowser::WriteDocumentText(const QString &html)
{
    setHtml(html);
    m_hasDocument = true;
}

void TZerkWebBrowser::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_popupMenu)
        m_popupMenu->popup(event->globalPos());
    event->accept();
}

// The page draws into a child widget the engine creates; its mouse presses are watched there.
void TZerkWebBrowser::childEvent(QChildEvent *event)
{
    if (event->type() == QEvent::ChildAdded && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    QWebEngineView::childEvent(event);
}

bool TZerkWebBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        Q_EMIT pagePressed();
    return QWebEngineView::eventFilter(watched, event);
}
