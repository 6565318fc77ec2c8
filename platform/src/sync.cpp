// Critical sections as recursive pthread mutexes; semaphores (which any
// thread may release) on a mutex and a condition variable.
#include <windows.h>

#include <pthread.h>
#include <time.h>
#include <errno.h>
#include <new>

// The pthread mutex is built in place inside the caller's CRITICAL_SECTION, so a larger mutex
// would overwrite whatever follows it.
static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION), "critical section storage");

static pthread_mutex_t *mutexOf(LPCRITICAL_SECTION cs) { return reinterpret_cast<pthread_mutex_t *>(cs->u.opaque); }

// One value per thread, so a failure on one thread does not disturb what another reads through
// GetLastError.
static thread_local DWORD t_lastError = 0;

extern "C" {

// The recursive type lets the owning thread enter again; a default mutex could deadlock there.
// Each successful enter or try-enter needs its own leave. The attribute object is no longer needed
// once the mutex exists.
void InitializeCriticalSection(LPCRITICAL_SECTION cs)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(mutexOf(cs), &attr);
    pthread_mutexattr_destroy(&attr);
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_destroy(mutexOf(cs)); }
void EnterCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_lock(mutexOf(cs)); }
void LeaveCriticalSection(LPCRITICAL_SECTION cs) { pthread_mutex_unlock(mutexOf(cs)); }
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) { return pthread_mutex_trylock(mutexOf(cs)) == 0; }

} // extern "C"

namespace {
const unsigned kSemaphoreTag = 0x53454D41u;
// The handle given out is a pointer to this object, and semaphoreOf checks the tag before using
// it. The count stays between 0 and maximum and changes only under the mutex once the handle is
// handed out.
struct Semaphore {
    unsigned tag = kSemaphoreTag;
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond;
    LONG count = 0;
    LONG maximum = 0;
    Semaphore()
    {
        pthread_condattr_t attr;
        pthread_condattr_init(&attr);
        // The condition must use the same clock as the deadline in WaitForSingleObject. The
        // monotonic clock also keeps timeouts independent of changes to the system time.
        pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
        pthread_cond_init(&cond, &attr);
        pthread_condattr_destroy(&attr);
    }
    ~Semaphore()
    {
        tag = 0;
        pthread_cond_destroy(&cond);
        pthread_mutex_destroy(&mutex);
    }
};

Semaphore *semaphoreOf(HANDLE h)
{
    Semaphore *s = static_cast<Semaphore *>(h);
    return (s && s->tag == kSemaphoreTag) ? s : nullptr;
}
} // namespace

extern "C" {

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initial, LONG maximum, LPCSTR)
{
    // These limits hold from the start, and ReleaseSemaphore relies on them for its overflow test.
    if (maximum <= 0 || initial < 0 || initial > maximum) {
        t_lastError = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    // With nothrow, lack of memory becomes a null handle instead of an exception leaving a C
    // interface.
    Semaphore *s = new (std::nothrow) Semaphore;
    if (!s)
        return nullptr;
    s->count = initial;
    s->maximum = maximum;
    return s;
}

BOOL ReleaseSemaphore(HANDLE h, LONG count, LPLONG previous)
{
    Semaphore *s = semaphoreOf(h);
    if (!s || count <= 0)
        return FALSE;
    pthread_mutex_lock(&s->mutex);
    // Subtracting avoids overflowing count + release. With maximum 5 and count 4, releasing 2
    // compares 4 > 3 and fails, leaving the count and *previous untouched.
    if (s->count > s->maximum - count) {
        pthread_mutex_unlock(&s->mutex);
        return FALSE;
    }
    if (previous)
        *previous = s->count;
    s->count += count;
    // One release may serve several waiters, so all are woken; those that find the count back at
    // zero sleep again.
    pthread_cond_broadcast(&s->cond);
    pthread_mutex_unlock(&s->mutex);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds)
{
    Semaphore *s = semaphoreOf(h);
    if (!s)
        return WAIT_FAILED;
    // The deadline is absolute and computed once, so repeated wakeups do not lengthen the wait.
    timespec deadline{};
    if (milliseconds != INFINITE) {
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += milliseconds / 1000;
        deadline.tv_nsec += long(milliseconds % 1000) * 1000000L;
        // tv_nsec must stay below one second: 700 ms past the second plus a 1500 ms wait gives
        // 1200 ms, carried as one more second and 200 ms.
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
    }
    pthread_mutex_lock(&s->mutex);
    // The count is tested before any waiting, so a timeout of 0 still takes an available unit. The
    // loop also absorbs spurious wakeups and units taken by another thread first.
    while (s->count == 0) {
        if (milliseconds == INFINITE) {
            pthread_cond_wait(&s->cond, &s->mutex);
        } else if (pthread_cond_timedwait(&s->cond, &s->mutex, &deadline) == ETIMEDOUT) {
            pthread_mutex_unlock(&s->mutex);
            return WAIT_TIMEOUT;
        }
    }
    --s->count;
    pthread_mutex_unlock(&s->mutex);
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE h)
{
    Semaphore *s = semaphoreOf(h);
    if (!s)
        return FALSE;
    delete s;
    return TRUE;
}

DWORD GetTickCount(void)
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The cast keeps the low 32 bits, so the value wraps after about 49.7 days. Unsigned
    // subtraction of two ticks still gives the right interval across one wrap.
    return DWORD(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

DWORD GetLastError(void) { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

} // extern "C"
