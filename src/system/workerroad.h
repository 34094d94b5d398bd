#pragma once

#include <QtGlobal>

#include <exception>
#include <functional>

class QThread;

// The one road by which work leaves the window thread: a thread of its own for one piece of
// work. What the work throws is kept and thrown again on the thread that takes the outcome, so
// a fault on the worker reaches the window's guard as one on the window thread would.

// Creates, without starting it, the thread for one piece of work. What the work throws is kept
// in `failure`, which must outlive the thread. `stackBytes` 0 gives the system's default stack.
QThread *CreateWorker(std::function<void()> work, std::exception_ptr &failure, uint stackBytes = 0);

// How the window thread waits for a worker it cannot go on without.
struct WorkerWaiting
{
    uint stackBytes = 0;       // 0: the system's default stack
    bool windowPaints = false; // the window keeps painting and its timers run; input waits
    int patienceMs = -1;       // after this long `whileWaiting` gets the thread, once
    std::function<void(QThread &)> whileWaiting{};
};

// Runs the work on a worker and returns when it is done; throws again what the work threw.
// False when no thread could be made (with the stack asked for): then the work has not run.
bool RunOnWorker(const std::function<void()> &work, const WorkerWaiting &waiting = {});
