/*
 * Tests how CWorkerState stops its job and clears its job list, with Platform sleeps replaced by a
 * hook that counts them instead of waiting. StopAndWait polls while the running flag is set, and
 * the hook can clear that flag after a chosen number of sleeps to act as a job that ends. Clear is
 * checked both with the lock free and while another thread holds the state's mutex.
 */
#include "foundation/WorkerState.h"

#include "platform/core/System.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Sleeps are counted, not slept; a hook may end the job after some of them.
class WorkerStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each sleep is only counted and summed. When the count reaches m_finishAfter, the hook
        // clears the running flag as an ending job would. With the default of -1 the count, which
        // starts at 1, never matches.
        Platform::SetSleepOverride([this](DWORD ms) {
            ++m_sleeps;
            m_slept += ms;
            if (m_sleeps == m_finishAfter)
                m_state.SetRunning(false);
        });
    }
    void TearDown() override { Platform::SetSleepOverride({}); }

    void AddJob(const char* job)
    {
        m_state.GetMutex().Lock();
        m_state.GetJobs().Add(job);
        m_state.GetMutex().Unlock();
    }

    CWorkerState m_state;
    int m_sleeps = 0;
    DWORD m_slept = 0;
    int m_finishAfter = -1;
};

TEST_F(WorkerStateTest, ClearWithoutARunningJobReturnsAtOnce)
{
    AddJob("upload");
    m_state.Clear();
    EXPECT_EQ(m_sleeps, 0);
    EXPECT_TRUE(m_state.GetJobs().IsEmpty());
    EXPECT_FALSE(m_state.IsStopRequested());
}

TEST_F(WorkerStateTest, StopAndWaitGivesUpAfterTenSecondsAndKeepsTheStopFlag)
{
    m_state.SetRunning(true);
    m_state.StopAndWait();
    // Fifty counted sleeps add up to 10000 ms, 200 ms apiece on average, before StopAndWait
    // returns with the job still marked running.
    EXPECT_EQ(m_sleeps, 50);
    EXPECT_EQ(m_slept, 10000u);
    EXPECT_TRUE(m_state.IsStopRequested());
    EXPECT_TRUE(m_state.IsRunning());
}

TEST_F(WorkerStateTest, StopAndWaitEndsWhenTheJobStops)
{
    m_finishAfter = 3;
    m_state.SetRunning(true);
    m_state.StopAndWait();
    EXPECT_EQ(m_sleeps, 3);
    EXPECT_FALSE(m_state.IsStopRequested());
}

TEST_F(WorkerStateTest, ClearLeavesTheListWhenAJobHoldsTheLock)
{
    AddJob("upload");
    std::mutex mutex;
    std::condition_variable changed;
    bool locked = false;
    bool release = false;
    std::thread job([&] {
        m_state.GetMutex().Lock();
        std::unique_lock<std::mutex> lock(mutex);
        locked = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        m_state.GetMutex().Unlock();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return locked; });
    }

    m_state.Clear(); // waits its second for the lock, then gives up

    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    job.join();
    EXPECT_EQ(m_state.GetJobs().GetSize(), 1);
    EXPECT_FALSE(m_state.IsRunning());
    // The job's own unlock worked, so the lock is free again.
    EXPECT_TRUE(m_state.GetMutex().Lock(0));
    m_state.GetMutex().Unlock();
}

} // namespace
