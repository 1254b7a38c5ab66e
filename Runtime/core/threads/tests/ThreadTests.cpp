#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <sched.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/core/memory/DazazDefaultAllocator.h"
#include "Runtime/core/memory/StackAllocator.h"
#include "Runtime/core/memory/TLSAllocator.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/core/threads/BiasedSpinMutex.h"
#include "Runtime/core/threads/DispatchSemaphore.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/core/threads/ProcessorCount.h"
#include "Runtime/core/threads/SpinLock.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/core/threads/ThreadSharedObject.h"
#include "Runtime/core/threads/tests/WaitFor.h"
#include "tests/support/ChildExit.h"
#include "tests/support/LogCapture.h"

#if defined(__SANITIZE_THREAD__)
#define THREAD_TESTS_UNDER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define THREAD_TESTS_UNDER_THREAD_SANITIZER 1
#endif
#endif

namespace
{
bool HasMessage(const LogCapture& log, const std::string& text)
{
    for (const LogCapture::Message& message : log.messages)
        if (message.text.find(text) != std::string::npos)
            return true;
    return false;
}

struct RunRecord
{
    std::atomic<bool> sawRunning{false};
    std::atomic<int> calls{0};
    char platformName[32] = {};
    Thread* thread = nullptr;
};

void* RecordingEntry(void* userData)
{
    RunRecord* record = static_cast<RunRecord*>(userData);
    record->calls++;
    record->sawRunning = record->thread->IsRunning();
    pthread_getname_np(pthread_self(), record->platformName, sizeof(record->platformName));
    return record;
}
} // namespace

TEST(Thread, RunsEntryWithUserDataAndCanRunAgainAfterJoin)
{
    Thread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(kNormalPriority, thread.GetPriority());
    EXPECT_EQ(65536u, thread.GetTempAllocatorSize());
    RunRecord record;
    record.thread = &thread;
    for (int round = 0; round < 2; ++round)
    {
        thread.Run(&RecordingEntry, &record);
        thread.WaitForExit();
        EXPECT_FALSE(thread.IsRunning());
    }
    EXPECT_EQ(2, record.calls.load());
    EXPECT_TRUE(record.sawRunning.load());
}

TEST(Thread, PlatformNamesAreShortenedToFifteenCharacters)
{
    struct Case
    {
        const char* name;
        const char* platform;
    } cases[] = {
        {"DazazGfxDeviceWorker", "DazazGfxeWorker"}, {"BatchDeleteObjects", "BatchDelObjects"},
        {"AsyncReadManager", "AsyncReaManager"},     {"Worker Thread", "Worker Thread"},
        {"ReadCacheIndex", "ReadCacheIndex"},        {"DazazPreload", "DazazPreload"},
        {"EnlightenWorker", "EnlightenWorker"},      {"", ""},
    };
    for (const Case& c : cases)
    {
        char out[Thread::kPlatformNameSize];
        Thread::GetPlatformThreadName(c.name, out);
        EXPECT_STREQ(c.platform, out) << c.name;
        EXPECT_LE(strlen(out), 15u);
    }

    // The running thread carries the shortened name.
    Thread thread;
    thread.SetName("DazazGfxDeviceWorker");
    RunRecord record;
    record.thread = &thread;
    thread.Run(&RecordingEntry, &record);
    thread.WaitForExit();
    EXPECT_STREQ("DazazGfxeWorker", record.platformName);
}

namespace
{
// Outlives the thread that joins itself: that thread still touches its Thread
// object after the entry returns.
Thread s_SelfJoiner;
std::atomic<bool> s_SelfJoinReturned{false};

void* JoinSelfEntry(void*)
{
    s_SelfJoiner.WaitForExit(false);
    s_SelfJoinReturned = true;
    return nullptr;
}
} // namespace

TEST(Thread, JoiningItselfLogsBothErrorsAndDoesNotHang)
{
#if defined(THREAD_TESTS_UNDER_THREAD_SANITIZER)
    // The sanitizer's own record of threads fails a check and ends the
    // process when a thread joins itself, before the call can refuse.
    GTEST_SKIP() << "a thread joining itself stops the thread sanitizer";
#endif
    LogCapture log;
    s_SelfJoinReturned = false;
    s_SelfJoiner.SetName("SelfJoiner");
    s_SelfJoiner.Run(&JoinSelfEntry, nullptr);
    ASSERT_TRUE(WaitFor([] { return s_SelfJoinReturned.load(); }));
    EXPECT_TRUE(HasMessage(log, "***Thread 'SelfJoiner' tried to join itself!***"));
    EXPECT_TRUE(HasMessage(log, "Error joining threads: " + std::to_string(EDEADLK)));
    EXPECT_FALSE(s_SelfJoiner.IsRunning());
}

TEST(Thread, WaitForExitOnAThreadNeverRunOnlyClearsRunning)
{
    LogCapture log;
    Thread thread;
    thread.WaitForExit(true);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(log.messages.empty());
}

namespace
{
void* PollQuitEntry(void* userData)
{
    Thread* thread = static_cast<Thread*>(userData);
    while (!thread->IsQuitSignaled())
        Thread::Sleep(0.001);
    return nullptr;
}
} // namespace

TEST(Thread, WaitForExitSignalsQuitToAPollingWorker)
{
    Thread thread;
    thread.SetPriority(kBelowNormalPriority);
    thread.Run(&PollQuitEntry, &thread, 256 * 1024);
    EXPECT_TRUE(thread.IsRunning());
    thread.SetPriority(kBelowNormalPriority);
    thread.SetPriority(kHighPriority);
    thread.WaitForExit(true);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_EQ(kHighPriority, thread.GetPriority());
}

TEST(ProcessorCount, CountsOnlyTheProcessorsTheThreadMayRunOn)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(0, sched_getaffinity(0, sizeof(allowed), &allowed));
    EXPECT_EQ(CPU_COUNT(&allowed), CountUsableProcessors());
    EXPECT_LE(GetProcessorCount(), CPU_COUNT(&allowed));

    // A thread pinned to one processor counts one.
    int first = 0;
    while (!CPU_ISSET(first, &allowed))
        ++first;
    int counted = -1;
    std::thread pinned(
        [&]
        {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(first, &one);
            if (sched_setaffinity(0, sizeof(one), &one) == 0)
                counted = CountUsableProcessors();
        });
    pinned.join();
    EXPECT_EQ(1, counted);
}

TEST(Thread, SleepHonoursPositiveTimesAndReturnsAtOnceForNegativeOnes)
{
    auto start = std::chrono::steady_clock::now();
    Thread::Sleep(-0.5);
    auto negative = std::chrono::steady_clock::now() - start;
    EXPECT_LT(negative, std::chrono::milliseconds(400));

    start = std::chrono::steady_clock::now();
    Thread::Sleep(0.02);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));

    start = std::chrono::steady_clock::now();
    SleepTenMilliseconds();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(9999));
}

namespace
{
struct TempAllocatorProbe
{
    StackAllocator* allocator = nullptr;
    // What the thread allocator reserved before the thread's first request.
    size_t reservedIdle = 0;
    size_t reserved = 0;
    bool tempBlockInStack = false;
    MemoryLabel overflowLabel = kMemDefault;
};

void* ProbeTempAllocatorEntry(void* userData)
{
    TempAllocatorProbe* probe = static_cast<TempAllocatorProbe*>(userData);
    if (BaseAllocator* threadAllocator = GetMemorySystem().GetThreadAllocator())
        probe->reservedIdle = threadAllocator->GetReservedMemorySize();
    probe->allocator = TLSAllocator<StackAllocator>::GetCurrentAllocator();
    if (probe->allocator != nullptr)
    {
        probe->reserved = probe->allocator->GetReservedMemorySize();
        probe->overflowLabel = probe->allocator->GetOverflowLabel();
        void* block = AllocateWithLabel(100, 16, kMemTempAlloc);
        probe->tempBlockInStack = probe->allocator->IsInStackBlock(block);
        FreeWithLabel(block, kMemTempAlloc);
    }
    return nullptr;
}
} // namespace

TEST_F(MemorySystemTest, RunThreadWrapperGivesEachThreadItsOwnTemporaryAllocator)
{
    BaseAllocator* threadAllocator = GetMemorySystem().GetThreadAllocator();
    ASSERT_NE(nullptr, threadAllocator);
    size_t reservedBefore = threadAllocator->GetReservedMemorySize();

    Thread thread;
    thread.SetTempAllocatorSize(32768);
    TempAllocatorProbe probe;
    thread.Run(&ProbeTempAllocatorEntry, &probe);
    thread.WaitForExit();

    // The block is reserved on the thread's first request, not at its
    // start: an idle worker reserves none (and gets no heap of its own from
    // the C library for it).
    EXPECT_EQ(reservedBefore, probe.reservedIdle);
    ASSERT_NE(nullptr, probe.allocator);
    EXPECT_NE(TLSAllocator<StackAllocator>::GetCurrentAllocator(), probe.allocator);
    EXPECT_EQ(32768u, probe.reserved);
    EXPECT_TRUE(probe.tempBlockInStack);
    EXPECT_EQ(kMemTempOverflow, probe.overflowLabel);
    // The thread's allocator was taken down when it ended.
    EXPECT_EQ(reservedBefore, threadAllocator->GetReservedMemorySize());
}

TEST(Thread, RunsWithoutTemporaryAllocatorBeforeTheMemorySystemStarts)
{
    RunInChildProcess(
        []
        {
            Thread thread;
            TempAllocatorProbe probe;
            thread.Run(&ProbeTempAllocatorEntry, &probe);
            thread.WaitForExit();
            if (probe.allocator != nullptr || GetMemorySystem().IsInitialized())
            {
                fprintf(stderr, "a worker thread must not start the memory system\n");
                return false;
            }
            return true;
        });
}

namespace
{
// Whether another thread can take the lock now (it lets go at once).
bool AnotherThreadCanTake(Mutex& mutex)
{
    bool taken = false;
    std::thread other(
        [&]
        {
            taken = mutex.TryLock();
            if (taken)
                mutex.Unlock();
        });
    other.join();
    return taken;
}
} // namespace

TEST(Mutex, IsRecursiveAndExcludesOtherThreads)
{
    Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    EXPECT_FALSE(AnotherThreadCanTake(mutex));
    mutex.Unlock();
    mutex.Unlock();
    EXPECT_TRUE(AnotherThreadCanTake(mutex));
}

TEST(Mutex, BlockUntilUnlockedWaitsForTheHolder)
{
    Mutex mutex;
    std::atomic<bool> released{false};
    mutex.Lock();
    std::thread waiter(
        [&]
        {
            mutex.BlockUntilUnlocked();
            EXPECT_TRUE(released.load());
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    released = true;
    mutex.Unlock();
    waiter.join();
}

// Threads that nest the lock, hold it long enough for others to go to sleep
// on it, and take it by TryLock: no update is lost and no sleeper is left
// behind (the join would hang).
TEST(Mutex, NestedHoldsBySpinningAndSleepingThreadsLoseNoUpdate)
{
    Mutex mutex;
    long counter = 0;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    const int threadCount = 2 * static_cast<int>(std::thread::hardware_concurrency()) + 2;
    const int rounds = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < rounds; ++i)
                {
                    if ((i + t) % 3 == 0)
                    {
                        while (!mutex.TryLock())
                            std::this_thread::yield();
                    }
                    else
                        mutex.Lock();
                    if (inside.fetch_add(1) != 0)
                        overlapped = true;
                    {
                        ScopedMutexLock nested(mutex);
                        ++counter;
                    }
                    // Now and then a long hold, so that waiters sleep.
                    if (i % 50 == 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    inside.fetch_sub(1);
                    mutex.Unlock();
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(overlapped.load());
    EXPECT_EQ(static_cast<long>(rounds) * threadCount, counter);
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

// An unlock from a thread that does not hold the lock changes nothing: the
// holder keeps it, and its own unlocks release it.
TEST(Mutex, UnlockByAnotherThreadIsIgnored)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();
    bool otherGotIt = true;
    std::thread other(
        [&]
        {
            mutex.Unlock();
            otherGotIt = mutex.TryLock();
        });
    other.join();
    EXPECT_FALSE(otherGotIt);
    mutex.Unlock();
    EXPECT_FALSE(AnotherThreadCanTake(mutex));
    mutex.Unlock();
    EXPECT_TRUE(AnotherThreadCanTake(mutex));
}

namespace
{
void TakeInTurn(Mutex& mutex, int times)
{
    for (int i = 0; i < times; ++i)
    {
        mutex.Lock();
        mutex.Unlock();
    }
}
} // namespace

// A run of takes by one thread biases a mutex made for it; a take by another
// thread (Lock, or TryLock while the owner is out) ends the bias, a TryLock
// while the owner is inside leaves it; only the first owner earns it again.
// A plain mutex is never biased.
TEST(Mutex, ARunOfTakesBiasesAMutexMadeForItAndAnotherThreadEndsIt)
{
    const bool biasing = BiasedSpinMutex::BiasingAvailable();
    Mutex plain;
    TakeInTurn(plain, 2 * Mutex::kTakesBeforeBias);
    EXPECT_FALSE(plain.IsBiasedToCallingThread());

    Mutex mutex(Mutex::kMayBeBiased);
    TakeInTurn(mutex, Mutex::kTakesBeforeBias - 1);
    EXPECT_FALSE(mutex.IsBiasedToCallingThread());
    TakeInTurn(mutex, 1);
    EXPECT_EQ(biasing, mutex.IsBiasedToCallingThread());

    // Held by its bias: recursive, and another thread's TryLock fails
    // without ending the bias.
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    EXPECT_FALSE(AnotherThreadCanTake(mutex));
    EXPECT_EQ(biasing, mutex.IsBiasedToCallingThread());
    mutex.Unlock();
    EXPECT_FALSE(AnotherThreadCanTake(mutex));
    mutex.Unlock();
    EXPECT_TRUE(AnotherThreadCanTake(mutex));
    EXPECT_FALSE(mutex.IsBiasedToCallingThread());

    // Another thread's run never earns the bias; the first owner's does.
    bool otherBiased = true;
    std::thread(
        [&]
        {
            TakeInTurn(mutex, 2 * Mutex::kTakesBeforeBias);
            otherBiased = mutex.IsBiasedToCallingThread();
        })
        .join();
    EXPECT_FALSE(otherBiased);
    TakeInTurn(mutex, Mutex::kTakesBeforeBias);
    EXPECT_EQ(biasing, mutex.IsBiasedToCallingThread());
    // Lock from another thread ends it as well.
    std::thread([&] { TakeInTurn(mutex, 1); }).join();
    EXPECT_FALSE(mutex.IsBiasedToCallingThread());
}

// The owner runs on its bias, nesting it, between bursts of other threads
// that take the mutex from it by Lock, TryLock and BlockUntilUnlocked, some
// while the owner holds it long enough for them to sleep: no two threads are
// ever inside at once and no update is lost.
TEST(Mutex, BiasOwnerAndOtherThreadsExcludeEachOther)
{
    Mutex mutex(Mutex::kMayBeBiased);
    long counter = 0;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<bool> othersDone{false};
    std::atomic<long> ownerRounds{0};
    std::atomic<long> ownerBiased{0};
    auto section = [&]
    {
        if (inside.fetch_add(1) != 0)
            overlaps++;
        ++counter;
        inside.fetch_sub(1);
    };

    std::thread owner(
        [&]
        {
            long round = 0;
            for (; round < 100000 || !othersDone.load(); ++round)
            {
                mutex.Lock();
                if (mutex.IsBiasedToCallingThread())
                    ownerBiased++;
                {
                    ScopedMutexLock nested(mutex);
                    section();
                }
                if (round % 20000 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                mutex.Unlock();
            }
            ownerRounds = round;
        });
    const int kThreads = 3, kBursts = 15, kBurst = 40;
    std::atomic<long> othersTaken{0};
    std::vector<std::thread> others;
    for (int t = 0; t < kThreads; ++t)
        others.emplace_back(
            [&, t]
            {
                for (int burst = 0; burst < kBursts; ++burst)
                {
                    for (int i = 0; i < kBurst; ++i)
                    {
                        if ((i + t) % 3 == 0)
                        {
                            if (!mutex.TryLock())
                            {
                                mutex.BlockUntilUnlocked();
                                continue;
                            }
                        }
                        else
                            mutex.Lock();
                        section();
                        othersTaken++;
                        mutex.Unlock();
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
    for (std::thread& thread : others)
        thread.join();
    othersDone = true;
    owner.join();

    EXPECT_EQ(0, overlaps.load());
    EXPECT_EQ(ownerRounds.load() + othersTaken.load(), counter);
    if (BiasedSpinMutex::BiasingAvailable())
    {
        EXPECT_GT(ownerBiased.load(), 0) << "the owner never ran on its bias";
    }
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

namespace
{
// The two biased lock kinds behind one face. A take of the Mutex nests a
// second one, as the object lock's callers do.
struct BiasedMutexFace
{
    static const char* Name() { return "Mutex"; }
    static constexpr int kTakesBeforeBias = Mutex::kTakesBeforeBias;
    Mutex lock{Mutex::kMayBeBiased};
    bool Take()
    {
        lock.Lock();
        lock.Lock();
        return false;
    }
    void Give(bool)
    {
        lock.Unlock();
        lock.Unlock();
    }
    bool TryTake() { return lock.TryLock(); }
    void GiveTried() { lock.Unlock(); }
    bool Biased() const { return lock.IsBiasedToCallingThread(); }
};

struct BiasedSpinMutexFace
{
    static const char* Name() { return "BiasedSpinMutex"; }
    static constexpr int kTakesBeforeBias = BiasedSpinMutex::kTakesBeforeBias;
    BiasedSpinMutex lock;
    bool Take() { return lock.Lock(); }
    void Give(bool asOwner) { lock.Unlock(asOwner); }
    // No try form: a take that always gets the lock.
    bool TryTake()
    {
        m_Tried = lock.Lock();
        return true;
    }
    void GiveTried() { lock.Unlock(m_Tried); }
    bool Biased() const { return lock.IsBiasedToCallingThread(); }
    bool m_Tried = false;
};

// The thread that earned a lock's bias ends without anyone having ended the
// bias. Threads made after it (which often get its stack, and with it its
// token) run long stretches on the lock, each new one after the last has
// ended, while another thread keeps coming in: no two are ever inside at
// once and no update is lost.
template <class Face> void RunSuccessorsOfAnEndedBiasOwner()
{
    SCOPED_TRACE(Face::Name());
    Face face;
    long counter = 0;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    auto section = [&]
    {
        if (inside.fetch_add(1) != 0)
            overlaps++;
        ++counter;
        inside.fetch_sub(1);
    };
    auto run = [&](int takes)
    {
        for (int i = 0; i < takes; ++i)
        {
            if (i % 7 == 3 && face.TryTake())
            {
                section();
                face.GiveTried();
                continue;
            }
            bool asOwner = face.Take();
            section();
            face.Give(asOwner);
        }
    };
    bool firstBiased = false;
    std::thread(
        [&]
        {
            run(2 * Face::kTakesBeforeBias);
            firstBiased = face.Biased();
        })
        .join();
    EXPECT_EQ(BiasedSpinMutex::BiasingAvailable(), firstBiased);

    std::atomic<bool> done{false};
    std::atomic<long> contenderTakes{0};
    const int kRounds = 12, kSuccessorTakes = 2 * Face::kTakesBeforeBias + 100;
    std::thread contender;
    for (int round = 0; round < kRounds; ++round)
    {
        std::thread([&] { run(kSuccessorTakes); }).join();
        // The first successor runs alone: one with the ended owner's token
        // holds the bias from its first take.
        if (round == 0)
            contender = std::thread(
                [&]
                {
                    for (long i = 0; !done.load(); ++i)
                    {
                        bool asOwner = face.Take();
                        section();
                        face.Give(asOwner);
                        contenderTakes++;
                        if (i % 32 == 0)
                            std::this_thread::sleep_for(std::chrono::microseconds(300));
                    }
                });
    }
    EXPECT_TRUE(WaitFor([&] { return contenderTakes.load() > 0; }));
    done = true;
    contender.join();
    EXPECT_EQ(0, overlaps.load());
    EXPECT_EQ(2L * Face::kTakesBeforeBias + static_cast<long>(kRounds) * kSuccessorTakes + contenderTakes.load(),
              counter);
    // The lock still works for a thread that never took it.
    bool asOwner = face.Take();
    face.Give(asOwner);
}

// Runs the function in a forked child; its exit code, or -1 when it did not
// end within about twenty seconds (it is killed then).
template <class Function> int ExitCodeInForkedChild(Function function)
{
    const pid_t child = fork();
    if (child < 0)
        return -2;
    if (child == 0)
        test_support::ExitChildProcess(function());
    for (int waited = 0; waited < 2000; ++waited)
    {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}
} // namespace

TEST(BiasedLocks, ThreadsAfterAnEndedBiasOwnerExcludeEachOther)
{
    RunSuccessorsOfAnEndedBiasOwner<BiasedMutexFace>();
    RunSuccessorsOfAnEndedBiasOwner<BiasedSpinMutexFace>();
}

// A thread of the parent holds the biases (and is out of its sections) when
// another thread forks: in the child, where that thread does not exist, the
// forking thread takes every lock from it (over the process-wide barrier),
// and an allocator whose shards the parent's thread owned frees its blocks
// and makes new ones.
TEST(BiasedLocks, AForkedChildTakesLocksBiasedToAnotherThreadOfItsParent)
{
    Mutex mutex(Mutex::kMayBeBiased);
    BiasedSpinMutex spin;
    DazazDefaultAllocator<LowLevelAllocator> allocator("forked");
    std::vector<void*> blocks;
    std::atomic<bool> ready{false};
    std::atomic<bool> release{false};
    bool biased[3] = {false, false, false};
    std::thread owner(
        [&]
        {
            TakeInTurn(mutex, 2 * Mutex::kTakesBeforeBias);
            for (int i = 0; i < 2 * BiasedSpinMutex::kTakesBeforeBias; ++i)
                spin.Unlock(spin.Lock());
            for (int i = 0; i < 2 * BiasedSpinMutex::kTakesBeforeBias; ++i)
                blocks.push_back(allocator.Allocate(40, 16));
            biased[0] = mutex.IsBiasedToCallingThread();
            biased[1] = spin.IsBiasedToCallingThread();
            ready = true;
            while (!release.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    ASSERT_TRUE(WaitFor([&] { return ready.load(); }));
    const bool biasing = BiasedSpinMutex::BiasingAvailable();
    EXPECT_EQ(biasing, biased[0]);
    EXPECT_EQ(biasing, biased[1]);

    const int code = ExitCodeInForkedChild(
        [&]
        {
            mutex.Lock();
            mutex.Unlock();
            if (mutex.IsBiasedToCallingThread() || !mutex.TryLock())
                return 1;
            mutex.Unlock();
            spin.Unlock(spin.Lock());
            for (void* block : blocks)
                if (!allocator.TryDeallocate(block))
                    return 2;
            void* fresh = allocator.Allocate(64, 16);
            if (fresh == nullptr || !allocator.Contains(fresh) || allocator.GetNumberOfAllocations() != 1)
                return 3;
            allocator.Deallocate(fresh);
            return allocator.GetNumberOfAllocations() == 0 ? 0 : 4;
        });
    EXPECT_EQ(0, code);

    release = true;
    owner.join();
    // The parent's locks and blocks are its own still.
    EXPECT_EQ(static_cast<int>(blocks.size()), allocator.GetNumberOfAllocations());
    for (void* block : blocks)
        allocator.Deallocate(block);
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

#if defined(THREAD_TESTS_UNDER_THREAD_SANITIZER)
// The sanitizer cannot see the order the process-wide barrier gives, so under
// it (with either compiler) no lock is ever biased.
TEST(Mutex, NoMutexIsBiasedUnderTheThreadSanitizer)
{
    EXPECT_FALSE(BiasedSpinMutex::BiasingAvailable());
    Mutex mutex(Mutex::kMayBeBiased);
    TakeInTurn(mutex, 2 * Mutex::kTakesBeforeBias);
    EXPECT_FALSE(mutex.IsBiasedToCallingThread());
}
#endif

TEST(DispatchSemaphore, SignalsAreCountedAndNotLostBeforeAWait)
{
    DispatchSemaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.Wait();
    semaphore.Wait();

    std::atomic<int> woken{0};
    std::thread waiter(
        [&]
        {
            semaphore.Wait();
            woken++;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(0, woken.load());
    semaphore.Signal();
    waiter.join();
    EXPECT_EQ(1, woken.load());
}

TEST(ScopedSpinLock, HoldsTheHeldValueAndExcludesOtherThreads)
{
    SpinLockWord word{0};
    {
        ScopedSpinLock lock(word);
        EXPECT_EQ(0xFFFFFFF1u, word.load());
    }
    EXPECT_EQ(0u, word.load());

    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    ScopedSpinLock lock(word);
                    ++counter;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(80000, counter);
}

// More threads than processors: a waiter that gives its time slice away lets
// a preempted holder finish.
TEST(SpinMutex, ExcludesOtherThreadsEvenWhenThreadsOutnumberProcessors)
{
    SpinMutex mutex;
    long counter = 0;
    const int threadCount = 2 * static_cast<int>(std::thread::hardware_concurrency()) + 2;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 5000; ++i)
                {
                    ScopedSpinMutexLock lock(mutex);
                    ++counter;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(5000L * threadCount, counter);
}

TEST(BiasedSpinMutex, ARunOfTakesBiasesTheLockAndAnotherThreadEndsIt)
{
    BiasedSpinMutex mutex;
    for (int i = 0; i < BiasedSpinMutex::kTakesBeforeBias; ++i)
        mutex.Unlock(mutex.Lock());
    const bool biasing = BiasedSpinMutex::BiasingAvailable();
    EXPECT_EQ(biasing, mutex.IsBiasedToCallingThread());
    bool asOwner = mutex.Lock();
    EXPECT_EQ(biasing, asOwner);
    mutex.Unlock(asOwner);

    bool otherAsOwner = true;
    std::thread([&] { mutex.Unlock(otherAsOwner = mutex.Lock()); }).join();
    EXPECT_FALSE(otherAsOwner);
    EXPECT_FALSE(mutex.IsBiasedToCallingThread());
    EXPECT_FALSE(mutex.TryLockAsOwner());
    asOwner = mutex.Lock();
    EXPECT_FALSE(asOwner);
    mutex.Unlock(asOwner);

    // Another thread's run never earns the bias (a former owner may still be
    // between its two looks at the state); the first owner's run does again.
    bool otherBiased = true;
    std::thread(
        [&]
        {
            for (int i = 0; i < 2 * BiasedSpinMutex::kTakesBeforeBias; ++i)
                mutex.Unlock(mutex.Lock());
            otherBiased = mutex.IsBiasedToCallingThread();
        })
        .join();
    EXPECT_FALSE(otherBiased);
    for (int i = 0; i < BiasedSpinMutex::kTakesBeforeBias; ++i)
        mutex.Unlock(mutex.Lock());
    EXPECT_EQ(biasing, mutex.IsBiasedToCallingThread());
}

// The owner runs on its bias between the bursts of the other threads, which
// take the lock from it (one at a time or, as a table does, many locks with
// one barrier): no two threads are ever inside at once.
TEST(BiasedSpinMutex, OwnerAndOtherThreadsExcludeEachOther)
{
    BiasedSpinMutex mutexes[2];
    long counters[2] = {0, 0};
    std::atomic<int> inside[2] = {{0}, {0}};
    std::atomic<int> overlaps{0};
    std::atomic<bool> othersDone{false};
    std::atomic<long> ownerTakes{0};
    std::atomic<long> ownerRoundsRun{0};
    auto section = [&](int m)
    {
        if (inside[m].fetch_add(1) != 0)
            overlaps++;
        ++counters[m];
        inside[m].fetch_sub(1);
    };

    const int kOwnerRounds = 200000;
    std::thread owner(
        [&]
        {
            long round = 0;
            for (; round < kOwnerRounds || !othersDone.load(); ++round)
            {
                int m = round & 1;
                bool asOwner = mutexes[m].Lock();
                section(m);
                mutexes[m].Unlock(asOwner);
                if (asOwner)
                    ownerTakes++;
            }
            ownerRoundsRun = round;
        });
    const int kThreads = 3, kBursts = 20, kBurst = 50;
    std::vector<std::thread> others;
    for (int t = 0; t < kThreads; ++t)
        others.emplace_back(
            [&, t]
            {
                for (int burst = 0; burst < kBursts; ++burst)
                {
                    for (int i = 0; i < kBurst; ++i)
                    {
                        int m = (t + i) & 1;
                        bool asOwner = mutexes[m].Lock();
                        section(m);
                        mutexes[m].Unlock(asOwner);
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
    std::thread many(
        [&]
        {
            for (int burst = 0; burst < kBursts; ++burst)
            {
                bool barrier = false;
                for (BiasedSpinMutex& mutex : mutexes)
                    barrier |= mutex.LockManyBegin();
                if (barrier)
                    BiasedSpinMutex::Barrier();
                for (BiasedSpinMutex& mutex : mutexes)
                    mutex.LockManyFinish();
                section(0);
                section(1);
                for (BiasedSpinMutex& mutex : mutexes)
                    mutex.Unlock(false);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    for (std::thread& thread : others)
        thread.join();
    many.join();
    othersDone = true;
    owner.join();

    EXPECT_EQ(0, overlaps.load());
    EXPECT_EQ(ownerRoundsRun.load() + kThreads * kBursts * kBurst + 2 * kBursts, counters[0] + counters[1]);
    if (BiasedSpinMutex::BiasingAvailable())
    {
        EXPECT_GT(ownerTakes.load(), 0) << "the owner never ran on its bias";
    }
}

namespace
{
struct CountedObject : ThreadSharedObject
{
    explicit CountedObject(int* destroyed) : destroyed(destroyed) {}
    ~CountedObject() override { ++*destroyed; }
    int* destroyed;
};
} // namespace

TEST(ThreadSharedObject, TheLastReleaseDestroysTheObject)
{
    int destroyed = 0;
    CountedObject* object = new CountedObject(&destroyed);
    object->Retain();
    EXPECT_EQ(2, object->GetRefCount());
    ThreadSharedObject::Release(object);
    EXPECT_EQ(0, destroyed);
    ThreadSharedObject::Release(object);
    EXPECT_EQ(1, destroyed);
    ThreadSharedObject::Release(nullptr);

    // The label form frees the memory under the label it came from.
    CountedObject* labelled = NewWithLabel<CountedObject>(kMemThread, &destroyed);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        labelled->Retain();
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([labelled] { ThreadSharedObject::Release(labelled, kMemThread); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1, destroyed);
    ThreadSharedObject::Release(labelled, kMemThread);
    EXPECT_EQ(2, destroyed);
}
