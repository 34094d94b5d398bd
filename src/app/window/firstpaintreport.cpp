#include "app/window/firstpaintreport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMetaObject>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// Stand-in clock for a system without /proc: started while the program's statics are set up,
// which is after the libraries are loaded, so it counts a little less than the kernel does.
const QElapsedTimer &StaticsClock()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock;
}
[[maybe_unused]] const QElapsedTimer &kStartClock = StaticsClock();

// The kernel's start time of this process in clock ticks since boot (field 22 of
// /proc/self/stat), or -1. The program name in field 2 may hold blanks and parentheses, so the
// fields are counted from its last closing parenthesis.
long long StartTicksSinceBoot()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    constexpr int kStartTimeAfterName = 19; // field 22, counted from field 3
    bool ok = false;
    const long long ticks = fields.value(kStartTimeAfterName).toLongLong(&ok);
    return ok ? ticks : -1;
}

// Milliseconds since the kernel started the process, so that loading the libraries counts.
qint64 MillisecondsSinceProcessStart()
{
    const long long startTicks = StartTicksSinceBoot();
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (startTicks < 0 || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return StaticsClock().elapsed();
    const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return nowMs - qint64(startTicks) * 1000 / ticksPerSecond;
}

} // namespace

FirstPaintReport::FirstPaintReport(QWidget *window, std::function<QStringList()> details)
    : QObject(window)
    , m_details(std::move(details))
{
    window->installEventFilter(this);
}

bool FirstPaintReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        // Queued, so that the paint this event starts is finished when the time is taken.
        QMetaObject::invokeMethod(this, &FirstPaintReport::ReportAndQuit, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void FirstPaintReport::ReportAndQuit()
{
    std::fprintf(stderr, "first paint after %lld ms\n", static_cast<long long>(MillisecondsSinceProcessStart()));
    for (const QString &line : m_details())
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    // exit() rather than quit(): quit() would close the window through its close query, which
    // may ask the user before ending.
    QCoreApplication::exit(0);
}
