#include "app/window/displaycheck.h"

#include <QDeadlineTimer>
#include <QFile>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class DisplayAnswer { Accepted, Unreachable, Refused, Silent, Unchecked };

// Child side: connects, and reports success by its exit code. libxcb writes a server's
// refusal (such as "Authorization required …") to standard error, which is the pipe.
[[noreturn]] void ConnectAndExit(const QByteArray &display, int reasonPipe)
{
    dup2(reasonPipe, STDERR_FILENO);
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(display.constData(), &screen);
    _exit(xcb_connection_has_error(connection) == 0 ? 0 : 1);
}

// Parent side: reads what the child writes until it closes the pipe by ending, or the time is up.
bool ReadUntilClosed(int reasonPipe, const QDeadlineTimer &deadline, QByteArray *text)
{
    char buffer[256];
    for (;;) {
        pollfd readable{reasonPipe, POLLIN, 0};
        const int ready = poll(&readable, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t count = read(reasonPipe, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return true;
        text->append(buffer, count);
    }
}

DisplayAnswer AskDisplay(const QString &display, int boundMilliseconds)
{
    int reasonPipe[2];
    if (pipe2(reasonPipe, O_CLOEXEC) != 0)
        return DisplayAnswer::Unchecked;
    const QByteArray name = QFile::encodeName(display);
    const pid_t child = fork();
    if (child < 0) {
        close(reasonPipe[0]);
        close(reasonPipe[1]);
        return DisplayAnswer::Unchecked;
    }
    if (child == 0)
        ConnectAndExit(name, reasonPipe[1]);
    close(reasonPipe[1]);
    QByteArray reason;
    const bool ended = ReadUntilClosed(reasonPipe[0], QDeadlineTimer(boundMilliseconds), &reason);
    close(reasonPipe[0]);
    if (!ended)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended)
        return DisplayAnswer::Silent;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return DisplayAnswer::Accepted;
    return reason.trimmed().isEmpty() ? DisplayAnswer::Unreachable : DisplayAnswer::Refused;
}

} // namespace

QString XDisplayRefusal(const QString &display, int boundMilliseconds)
{
    switch (AskDisplay(display, boundMilliseconds)) {
    case DisplayAnswer::Accepted:
    case DisplayAnswer::Unchecked: // no process to spare for the check: Qt finds out itself
        return {};
    case DisplayAnswer::Unreachable:
        return QStringLiteral("die X-Anzeige \"%1\" ist nicht erreichbar").arg(display);
    case DisplayAnswer::Refused:
        return QStringLiteral("die X-Anzeige \"%1\" verweigert die Verbindung").arg(display);
    case DisplayAnswer::Silent:
        break;
    }
    return QStringLiteral("die X-Anzeige \"%1\" antwortet nicht").arg(display);
}
