#pragma once

#include <QApplication>

#include <functional>

// The application object of the window road. An exception that escapes an event handler goes
// to the exception handler (the main window's hook) instead of ending the program.
class GuardedApplication : public QApplication
{
    Q_OBJECT

public:
    GuardedApplication(int &argc, char **argv);

    // Receives the exception's message; without a handler an exception ends the program.
    void setExceptionHandler(std::function<void(const QString &message)> handler);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    bool reportException(const QString &message);

    std::function<void(const QString &)> m_handler;
    bool m_reporting = false;
};
