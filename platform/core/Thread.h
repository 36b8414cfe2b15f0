// Mutexes of the framework.
#pragma once

#include "Types.h"

#include <mutex>

constexpr DWORD INFINITE = 0xFFFFFFFF;

class CMutex {
public:
    // Waits at most timeout milliseconds; true when the lock was taken.
    BOOL Lock(DWORD timeout = INFINITE);
    BOOL Unlock();

private:
    std::timed_mutex m_mutex;
};

class CCriticalSection {
public:
    BOOL Lock()
    {
        m_mutex.lock();
        return TRUE;
    }
    BOOL Unlock()
    {
        m_mutex.unlock();
        return TRUE;
    }

private:
    std::recursive_mutex m_mutex;
};
