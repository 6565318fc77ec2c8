// Reader-writer lock: the first reader takes the writer lock on behalf of all
// readers and the last reader, on whatever thread, gives it back. The writer
// lock is therefore a semaphore, which any thread may release.
#pragma once

#include <windows.h>

#include <cstdint>

namespace General {
namespace Korvane {

class CSFReadWriteMutex {
public:
    CSFReadWriteMutex();
    virtual ~CSFReadWriteMutex();
    CSFReadWriteMutex(const CSFReadWriteMutex &) = delete;
    CSFReadWriteMutex &operator=(const CSFReadWriteMutex &) = delete;

    virtual void readUnlock();
    // keepOwner has no effect: the semaphore has no owning thread to clear.
    virtual void readLock(bool keepOwner);
    virtual void writeLock(bool unused);
    virtual void writeUnlock();

    uint32_t readerCount();

private:
    uint32_t m_readerCount = 0;
    CRITICAL_SECTION m_countLock;
    HANDLE m_writerLock;
};

class CSFReadWriteMutexLock {
public:
    CSFReadWriteMutexLock(CSFReadWriteMutex *mutex, bool write);
    virtual ~CSFReadWriteMutexLock();
    CSFReadWriteMutexLock(const CSFReadWriteMutexLock &) = delete;
    CSFReadWriteMutexLock &operator=(const CSFReadWriteMutexLock &) = delete;

    virtual void relock();
    virtual void lock(bool write);
    virtual void unlock();

    bool isLocked() const { return m_bLocked; }

private:
    CSFReadWriteMutex *m_pMutex;
    bool m_bWrite;
    bool m_bLocked;
};

} // namespace Korvane
} // namespace General
