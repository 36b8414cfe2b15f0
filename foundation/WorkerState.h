// The list of background jobs that the exit path waits for.
#pragma once

#include "foundation/Collections.h"

#include "platform/core/Thread.h"

#include <atomic>

class CWorkerState {
public:
    // The process's list, built on first use.
    static CWorkerState& Instance();

    // Asks a running job to stop and waits up to 10 seconds for it; the stop
    // flag stays set when the job does not finish in time.
    void StopAndWait();
    // StopAndWait, then empties the job list and clears both flags. The list is
    // left alone when its lock cannot be had within a second, since a job then
    // still holds it.
    void Clear();

    // For the jobs themselves.
    void SetRunning(bool running) { m_running = running; }
    bool IsRunning() const { return m_running; }
    bool IsStopRequested() const { return m_stop; }
    CMutex& GetMutex() { return m_mutex; }
    // Callers hold the mutex while they touch the list.
    CMyStringArray& GetJobs() { return m_jobs; }

private:
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    CMutex m_mutex;
    CMyStringArray m_jobs;
};
