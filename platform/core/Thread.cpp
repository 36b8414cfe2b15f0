/*
 * Implements CMutex on a timed mutex: INFINITE blocks, other timeouts wait at most that many
 * milliseconds.
 */
#include "Thread.h"

#include <chrono>

BOOL CMutex::Lock(DWORD timeout)
{
    if (timeout == INFINITE) {
        m_mutex.lock();
        return TRUE;
    }
    return m_mutex.try_lock_for(std::chrono::milliseconds(timeout)) ? TRUE : FALSE;
}

BOOL CMutex::Unlock()
{
    m_mutex.unlock();
    return TRUE;
}
