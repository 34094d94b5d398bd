#include "app/window/guardedapplication.h"

#include "system/exceptionmessage.h"

#include <exception>

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

void GuardedApplication::setExceptionHandler(std::function<void(const QString &)> handler)
{
    m_handler = std::move(handler);
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        if (!reportException(ExceptionMessage(error)))
            throw;
    } catch (...) {
        if (!reportException(QStringLiteral("Unbekannter Fehler")))
            throw;
    }
    return true;
}

// An exception raised while the report itself is shown is dropped: the window is closing
// already, and a second report would stack message windows.
bool GuardedApplication::reportException(const QString &message)
{
    if (!m_handler)
        return false;
    if (m_reporting)
        return true;
    m_reporting = true;
    m_handler(message);
    m_reporting = false;
    return true;
}
