// The small threading kit: a re-entrant critical-section lock, its scoped
// holder, and the intrusive reference count of the per-port unit.
#pragma once

#include <windows.h>

#include <cstdint>

class AX_Mutex {
public:
    AX_Mutex() { InitializeCriticalSection(&m_cs); }
    virtual ~AX_Mutex() { DeleteCriticalSection(&m_cs); }
    AX_Mutex(const AX_Mutex &) = delete;
    AX_Mutex &operator=(const AX_Mutex &) = delete;

    void lock() { EnterCriticalSection(&m_cs); }
    void unlock() { LeaveCriticalSection(&m_cs); }

private:
    CRITICAL_SECTION m_cs;
};

class AX_Guard {
public:
    explicit AX_Guard(AX_Mutex *mutex) : m_pMutex(mutex) { m_pMutex->lock(); }
    explicit AX_Guard(AX_Mutex &mutex) : AX_Guard(&mutex) {}
    virtual ~AX_Guard() { m_pMutex->unlock(); }
    AX_Guard(const AX_Guard &) = delete;
    AX_Guard &operator=(const AX_Guard &) = delete;

private:
    AX_Mutex *m_pMutex;
};

// Starts with one reference (its owner's); the release that drops the last
// one destroys the object, outside the count lock.
template <typename Derived> class AX_Ref {
public:
    AX_Ref() = default;
    virtual ~AX_Ref() = default;
    AX_Ref(const AX_Ref &) = delete;
    AX_Ref &operator=(const AX_Ref &) = delete;

    void addRef()
    {
        AX_Guard hold(m_countLock);
        ++m_count;
    }

    uint32_t release()
    {
        uint32_t old;
        {
            AX_Guard hold(m_countLock);
            old = m_count;
            m_count = old - 1;
        }
        if (old != 1)
            return old - 1;
        delete this;
        return 0;
    }

    uint32_t refCount()
    {
        AX_Guard hold(m_countLock);
        return m_count;
    }

private:
    uint32_t m_count = 1;
    AX_Mutex m_countLock;
};
