// The threading kit: re-entrant mutex, reference counting, and the
// reader-writer lock whose writer section the last reader releases.
#include "Common/AX_Mutex.h"
#include "Common/SFReadWriteMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using General::Korvane::CSFReadWriteMutex;
using General::Korvane::CSFReadWriteMutexLock;

namespace {

struct Counted : AX_Ref<Counted> {
    explicit Counted(bool *destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { *m_destroyed = true; }
    bool *m_destroyed;
};

TEST(Locks, MutexIsReentrantForItsHolder)
{
    AX_Mutex m;
    AX_Guard outer(m);
    AX_Guard inner(m); // would deadlock if not re-entrant
    SUCCEED();
}

TEST(Locks, RefStartsAtOneAndLastReleaseDestroys)
{
    bool destroyed = false;
    Counted *c = new Counted(&destroyed);
    EXPECT_EQ(c->refCount(), 1u);
    c->addRef();
    EXPECT_EQ(c->release(), 1u);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(c->release(), 0u);
    EXPECT_TRUE(destroyed);
}

TEST(Locks, HolderUnlockedByHandDoesNotUnlockAgain)
{
    CSFReadWriteMutex rw;
    {
        CSFReadWriteMutexLock hold(&rw, false);
        EXPECT_EQ(rw.readerCount(), 1u);
        hold.unlock();
        EXPECT_FALSE(hold.isLocked());
        EXPECT_EQ(rw.readerCount(), 0u);
        rw.readLock(true); // someone else's read hold, which the destructor must not drop
    }
    EXPECT_EQ(rw.readerCount(), 1u);
    rw.readUnlock();
    {
        CSFReadWriteMutexLock hold(&rw, true);
        hold.unlock();
        hold.relock();
        EXPECT_TRUE(hold.isLocked());
    }
    CSFReadWriteMutexLock again(&rw, true); // free again: would block otherwise
    SUCCEED();
}

TEST(LocksThreads, ReadersShareAndTheLastOneReleasesTheWriter)
{
    CSFReadWriteMutex rw;
    std::mutex m;
    std::condition_variable cv;
    int stage = 0;
    auto waitFor = [&](int s) {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [&] { return stage >= s; });
    };
    auto advance = [&](int s) {
        std::lock_guard<std::mutex> l(m);
        stage = s;
        cv.notify_all();
    };
    std::atomic<bool> writerIn{false};

    rw.readLock(true); // first reader: this thread
    std::thread second([&] {
        rw.readLock(true); // does not wait for the first reader
        advance(1);
        waitFor(2);
        rw.readUnlock(); // the last reader, on another thread than the first
    });
    waitFor(1);
    EXPECT_EQ(rw.readerCount(), 2u);
    std::thread writer([&] {
        rw.writeLock(true);
        writerIn = true;
        rw.writeUnlock();
    });
    rw.readUnlock(); // the first reader leaves; the second still reads
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(writerIn.load()) << "a writer waits while a reader is left";
    advance(2);
    second.join();
    writer.join();
    EXPECT_TRUE(writerIn.load());
    EXPECT_EQ(rw.readerCount(), 0u);
}

TEST(LocksThreads, WriterExcludesReaders)
{
    CSFReadWriteMutex rw;
    int shared = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                if ((i + t) % 3 == 0) {
                    CSFReadWriteMutexLock hold(&rw, true);
                    ++shared;
                } else {
                    CSFReadWriteMutexLock hold(&rw, false);
                    volatile int seen = shared;
                    (void)seen;
                }
            }
        });
    }
    for (auto &th : threads)
        th.join();
    int writes = 0;
    for (int t = 0; t < 6; ++t)
        for (int i = 0; i < 2000; ++i)
            writes += (i + t) % 3 == 0;
    EXPECT_EQ(shared, writes);
}

} // namespace
