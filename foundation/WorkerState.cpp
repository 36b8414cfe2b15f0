/*
 * Keeps one process-wide job list with running and stop flags that the jobs poll; StopAndWait and
 * Clear are the exit side of that handshake.
 */
#include "foundation/WorkerState.h"

#include "platform/core/System.h"

namespace {

constexpr DWORD kStopWaitMs = 10000;
constexpr DWORD kStopPollMs = 200;
constexpr DWORD kLockWaitMs = 1000;

} // namespace

CWorkerState& CWorkerState::Instance()
{
    static CWorkerState state;
    return state;
}

void CWorkerState::StopAndWait()
{
    if (!m_running)
        return;
    m_stop = true;
    // Polls every 200 ms for at most 50 rounds, so about 10 seconds.
    for (DWORD waited = 0; m_running && waited < kStopWaitMs; waited += kStopPollMs)
        Sleep(kStopPollMs);
    if (!m_running)
        m_stop = false;
}

void CWorkerState::Clear()
{
    StopAndWait();
    if (m_mutex.Lock(kLockWaitMs)) {
        m_jobs.RemoveAll();
        m_mutex.Unlock();
    }
    m_running = false;
    m_stop = false;
}
