#pragma once

#include <atomic>
#include <functional>
#include <mutex>

// A request, made from another thread, to stop an engine operation. The operation's own
// thread notices it: a transformation stops before its next instruction, an XPath evaluation
// before its next step (see CancellationStopHook). Parsing and schema validation run to their
// end; their caller drops the result.
class EngineCancellation
{
public:
    void cancel();
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    friend class CancellationStopHook;

    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_hookMutex;
    mutable std::function<void()> m_stopHook; // called by cancel(), on the cancelling thread
};

// While it lives, transformations on the creating thread watch `cancellation`. libxslt calls
// its debugger hook before every instruction; the hook sets the transformation's state to
// stopped, which ends it as a failed transformation.
class CancellationScope
{
public:
    explicit CancellationScope(const EngineCancellation &cancellation);
    ~CancellationScope();
    CancellationScope(const CancellationScope &) = delete;
    CancellationScope &operator=(const CancellationScope &) = delete;

private:
    const EngineCancellation *m_previous;
};

// While it lives, a cancellation of the operation that CancellationScope watches on this thread
// also calls `stop`, on the thread that cancels (at once when the cancellation came before):
// for engine work that offers no step of its own at which its thread could look.
class CancellationStopHook
{
public:
    explicit CancellationStopHook(std::function<void()> stop);
    ~CancellationStopHook();
    CancellationStopHook(const CancellationStopHook &) = delete;
    CancellationStopHook &operator=(const CancellationStopHook &) = delete;

    // True when the watched operation has been cancelled.
    bool cancelled() const;

private:
    const EngineCancellation *m_watched;
};
