/*
 * Stops engine work on a thread when another thread cancels it. A libxslt debugger hook is
 * installed once per process, and before each instruction it stops the running transformation if
 * the thread's watched cancellation is set. CancellationScope points the thread-local watch at a
 * cancellation and restores the previous one on exit, so scopes nest. CancellationStopHook
 * registers a stop function on the watched cancellation, which cancel() calls under the same
 * mutex.
 */
#include "xmlengine/enginecancellation.h"

#include "xmlengine/engine.h"

#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <mutex>

namespace {

thread_local const EngineCancellation *tWatched = nullptr;

void StopWhenCancelled(xmlNodePtr, xmlNodePtr, xsltTemplatePtr, xsltTransformContextPtr context)
{
    // Setting the state to stopped ends the run as a failed transformation.
    if (tWatched != nullptr && tWatched->isCancelled() && context != nullptr)
        context->state = XSLT_STATE_STOPPED;
}

int KeepNoCallStack(xsltTemplatePtr, xmlNodePtr)
{
    return 0;
}

void DropNothing() {}

// The hook is process-wide and stays installed: it costs one call per instruction and does
// nothing on a thread that watches no cancellation.
void InstallInstructionHook()
{
    static std::once_flag once;
    std::call_once(once, [] {
        InitialiseEngine();
        void *callbacks[] = {reinterpret_cast<void *>(&StopWhenCancelled), reinterpret_cast<void *>(&KeepNoCallStack),
                             reinterpret_cast<void *>(&DropNothing)};
        xsltSetDebuggerCallbacks(3, callbacks);
        // Without a debugger status other than none, libxslt calls none of the callbacks.
        xsltSetDebuggerStatus(XSLT_DEBUG_CONT);
    });
}

} // namespace

CancellationScope::CancellationScope(const EngineCancellation &cancellation)
    : m_previous(tWatched)
{
    InstallInstructionHook();
    tWatched = &cancellation;
}

CancellationScope::~CancellationScope()
{
    tWatched = m_previous;
}

void EngineCancellation::cancel()
{
    m_cancelled.store(true, std::memory_order_relaxed);
    // The flag is set before locking, so a hook registered concurrently either sees the flag or is
    // called here.
    const std::lock_guard lock(m_hookMutex);
    if (m_stopHook)
        m_stopHook();
}

CancellationStopHook::CancellationStopHook(std::function<void()> stop)
    : m_watched(tWatched)
{
    if (m_watched == nullptr)
        return;
    const std::lock_guard lock(m_watched->m_hookMutex);
    // A cancellation made before registration would otherwise never call stop.
    if (m_watched->isCancelled())
        stop();
    m_watched->m_stopHook = std::move(stop);
}

CancellationStopHook::~CancellationStopHook()
{
    if (m_watched == nullptr)
        return;
    const std::lock_guard lock(m_watched->m_hookMutex);
    // Once this returns, cancel() no longer calls stop.
    m_watched->m_stopHook = nullptr;
}

bool CancellationStopHook::cancelled() const
{
    return m_watched != nullptr && m_watched->isCancelled();
}
