#pragma once

#include <atomic>

// A request, made from another thread, to stop an engine operation. The operation's own
// thread notices it: a transformation stops before its next instruction. Parsing and schema
// validation run to their end; their caller drops the result.
class EngineCancellation
{
public:
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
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
