/*
 * Tests a reader-writer lock by decoding its status word and by running threads against it. The
 * first test holds read locks on the main thread to queue one writer and then one reader in a
 * known order. The other two run threads freely and look for broken exclusion or half-made
 * updates. Each test ends by expecting a status word of zero, so a count left behind by any path
 * shows up.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/core/threads/ReadWriteLock.h"
#include "Runtime/core/threads/tests/WaitFor.h"

namespace
{

TEST(ReadWriteLock, StatusWordCountsReadersWaitersAndWriters)
{
    ReadWriteLock lock;
    lock.ReadLock();
    lock.ReadLock();
    EXPECT_EQ(2u, ReadWriteLock::ActiveReaders(lock.GetStatus()));
    EXPECT_EQ(0u, ReadWriteLock::Writers(lock.GetStatus()));

    // A writer waits for the readers; a reader arriving now waits for it.
    std::atomic<bool> writerIn(false), readerIn(false);
    std::thread writer(
        [&]()
        {
            lock.WriteLock();
            writerIn = true;
            lock.WriteUnlock();
        });
    // The reader may start only once the writer is counted; earlier, it could join the two active
    // readers and never be counted as waiting.
    ASSERT_TRUE(WaitFor([&]() { return ReadWriteLock::Writers(lock.GetStatus()) == 1; }));
    std::thread reader(
        [&]()
        {
            lock.ReadLock();
            readerIn = true;
            lock.ReadUnlock();
        });
    ASSERT_TRUE(WaitFor([&]() { return ReadWriteLock::WaitingReaders(lock.GetStatus()) == 1; }));
    // Neither flag can be set yet: this thread still holds both read locks, which keep the writer
    // out, and the reader queues behind that writer.
    EXPECT_FALSE(writerIn.load());
    EXPECT_FALSE(readerIn.load());

    lock.ReadUnlock();
    lock.ReadUnlock();
    writer.join();
    reader.join();
    EXPECT_TRUE(writerIn.load());
    EXPECT_TRUE(readerIn.load());
    EXPECT_EQ(0u, lock.GetStatus());
}

TEST(ReadWriteLock, WritersAreExclusiveAndReadersShare)
{
    ReadWriteLock lock;
    std::atomic<int> readersInside(0), writersInside(0), maxReaders(0);
    std::atomic<bool> violation(false);
    long long value = 0; // written only under the write lock
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
    {
        threads.emplace_back(
            [&, t]()
            {
                for (int i = 0; i < 3000; ++i)
                {
                    if ((i + t) % 4 == 0)
                    {
                        WriteLockScope scope(lock);
                        // fetch_add returns the count before the add, so anything but 0 means
                        // another writer is already inside.
                        if (writersInside.fetch_add(1) != 0 || readersInside.load() != 0)
                            violation = true;
                        ++value;
                        // Must come before the scope ends and unlocks, or the next holder could
                        // see a stale count and report a false violation.
                        writersInside.fetch_sub(1);
                    }
                    else
                    {
                        ReadLockScope scope(lock);
                        int inside = readersInside.fetch_add(1) + 1;
                        int seen = maxReaders.load();
                        while (inside > seen && !maxReaders.compare_exchange_weak(seen, inside))
                        {
                        }
                        if (writersInside.load() != 0)
                            violation = true;
                        readersInside.fetch_sub(1);
                    }
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(violation.load());
    // Of any four successive values of i, one makes a write, so each thread writes 3000 / 4 = 750
    // times and six threads give 4500.
    EXPECT_EQ(6 * 3000 / 4, value);
    EXPECT_EQ(0u, lock.GetStatus());
}

// Readers overlap while a writer waits, so the last reader to leave is the
// one that wakes it: the writer's stores must still come after every
// reader's loads, not only the last one's (the thread sanitizer checks the
// plain words; the readers also check that they never see a torn update).
TEST(ReadWriteLock, AWriterWokenByTheLastReaderComesAfterEveryReader)
{
    ReadWriteLock lock;
    const int kWords = 16;
    long long words[kWords] = {}; // plain: only the lock orders them
    std::atomic<bool> writerDone(false);
    std::atomic<int> torn(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]()
            {
                // Relaxed on purpose: the flag then adds no ordering of its own that could hide a
                // missing one in the lock. The readers keep coming until the writer has had all
                // its 2000 turns, so a starved writer would hang the test.
                while (!writerDone.load(std::memory_order_relaxed))
                {
                    ReadLockScope scope(lock);
                    for (int i = 1; i < kWords; ++i)
                    {
                        if (words[i] != words[0])
                            torn.fetch_add(1, std::memory_order_relaxed);
                    }
                }
            });
    }
    threads.emplace_back(
        [&]()
        {
            for (int n = 0; n < 2000; ++n)
            {
                WriteLockScope scope(lock);
                // Every word rises by one under a single hold, so all are equal whenever a reader
                // is inside.
                for (int i = 0; i < kWords; ++i)
                    ++words[i];
            }
            writerDone.store(true, std::memory_order_relaxed);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, torn.load());
    EXPECT_EQ(2000, words[kWords - 1]);
    EXPECT_EQ(0u, lock.GetStatus());
}
} // namespace
