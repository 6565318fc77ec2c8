/*
 * Lets many readers or one writer in, using a reader count under a critical section and a
 * semaphore that stands for the whole resource. Writers touch only the semaphore; readers touch it
 * only when the count leaves or returns to zero. The scoped holder remembers its mode, so it can
 * be released early and taken again.
 */
#include "SFReadWriteMutex.h"

namespace General {
namespace Korvane {

CSFReadWriteMutex::CSFReadWriteMutex()
{
    InitializeCriticalSection(&m_countLock);
    m_writerLock = CreateSemaphoreA(nullptr, 1, 1, nullptr);
}

CSFReadWriteMutex::~CSFReadWriteMutex()
{
    CloseHandle(m_writerLock);
    DeleteCriticalSection(&m_countLock);
}

void CSFReadWriteMutex::readLock(bool)
{
    // The count lock stays held during the wait, so later readers queue behind the first. The
    // writer can still leave, because writeUnlock does not need the count lock.
    EnterCriticalSection(&m_countLock);
    if (m_readerCount++ == 0)
        WaitForSingleObject(m_writerLock, INFINITE);
    LeaveCriticalSection(&m_countLock);
}

void CSFReadWriteMutex::readUnlock()
{
    EnterCriticalSection(&m_countLock);
    if (m_readerCount-- == 1)
        ReleaseSemaphore(m_writerLock, 1, nullptr);
    LeaveCriticalSection(&m_countLock);
}

// Not re-entrant: a thread that already holds either lock would wait here for itself.
void CSFReadWriteMutex::writeLock(bool) { WaitForSingleObject(m_writerLock, INFINITE); }
void CSFReadWriteMutex::writeUnlock() { ReleaseSemaphore(m_writerLock, 1, nullptr); }

uint32_t CSFReadWriteMutex::readerCount()
{
    EnterCriticalSection(&m_countLock);
    uint32_t n = m_readerCount;
    LeaveCriticalSection(&m_countLock);
    return n;
}

CSFReadWriteMutexLock::CSFReadWriteMutexLock(CSFReadWriteMutex *mutex, bool write)
    : m_pMutex(mutex), m_bWrite(write), m_bLocked(true)
{
    if (m_bWrite)
        m_pMutex->writeLock(true);
    else
        m_pMutex->readLock(true);
}

CSFReadWriteMutexLock::~CSFReadWriteMutexLock()
{
    // An earlier unlock() clears the flag, so the semaphore or count is not given back twice.
    if (m_bLocked) {
        if (m_bWrite)
            m_pMutex->writeUnlock();
        else
            m_pMutex->readUnlock();
        m_bLocked = false;
    }
}

void CSFReadWriteMutexLock::lock(bool write)
{
    m_bWrite = write;
    if (m_bWrite)
        m_pMutex->writeLock(true);
    else
        m_pMutex->readLock(true);
    m_bLocked = true;
}

void CSFReadWriteMutexLock::unlock()
{
    if (m_bWrite)
        m_pMutex->writeUnlock();
    else
        m_pMutex->readUnlock();
    m_bLocked = false;
}

void CSFReadWriteMutexLock::relock() { lock(m_bWrite); }

} // namespace Korvane
} // namespace General
