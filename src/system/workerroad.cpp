/*
 * Runs one piece of work on a thread of its own and hands its outcome back to the waiting thread.
 * The worker catches whatever the work throws into an exception_ptr, and RunOnWorker throws it
 * again on the caller's thread. While it waits, the caller can keep painting, or get the thread
 * once after a deadline.
 */
#include "system/workerroad.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <memory>

QThread *CreateWorker(std::function<void()> work, std::exception_ptr &failure, uint stackBytes)
{
    // The lambda holds `failure` by reference, so it writes into the caller's variable from the
    // worker thread.
    QThread *thread = QThread::create([work = std::move(work), &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (stackBytes != 0)
        thread->setStackSize(stackBytes);
    return thread;
}

bool RunOnWorker(const std::function<void()> &work, const WorkerWaiting &waiting)
{
    std::exception_ptr failure;
    bool ran = false;
    const std::unique_ptr<QThread> thread(CreateWorker([&] {
        ran = true;
        work();
    }, failure, waiting.stackBytes));
    QEventLoop loop;
    if (waiting.windowPaints)
        QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    // The loop runs only while the thread still runs. The queued quit arrives once `finished`
    // fires, and user input stays queued.
    if (waiting.windowPaints && thread->isRunning())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Negative patience skips this. Otherwise wait() returns false when the deadline passes first,
    // and whileWaiting runs once.
    if (waiting.whileWaiting && waiting.patienceMs >= 0 && !thread->wait(QDeadlineTimer(waiting.patienceMs)))
        waiting.whileWaiting(*thread);
    // The thread must have ended before `failure` is read and before the unique_ptr deletes the
    // thread.
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
    return ran;
}
