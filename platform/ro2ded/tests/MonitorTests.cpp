/*
 * Exercises the object lock from several real threads at once: recursion, exclusion, time-outs,
 * waiting and pulsing, survival across collections, and the atomic exchange helpers. In each
 * threaded test the lambdas capture the test's locals by reference, so the threads are joined
 * before the results are read and before those locals go away. Started threads open a
 * ThreadAttachScope before they touch managed objects. Plain, non-atomic counters are used on
 * purpose where the lock is meant to protect them, so a failure of exclusion shows up as a wrong
 * total.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/Monitor.h"
#include "platform/ro2ded/Threads.h"
#include "platform/ro2ded/tests/TestClasses.h"

namespace
{
using namespace RuntimeTests;
using System::Threading::Interlocked;
using System::Threading::Monitor;

TEST(Monitors, LocksAreRecursiveAndExclusive)
{
    Shape::Builder* shared = ro2ded::New<Shape::Builder>();
    int64_t unguarded = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                // Declared before the locks, so it is destroyed after them and the thread is still
                // attached while it releases.
                ro2ded::ThreadAttachScope attach;
                for (int i = 0; i < 20000; ++i)
                {
                    // The same thread takes the lock twice; a lock that was not recursive would
                    // block on the second line. Both are released in reverse order at the end of
                    // every pass, which lets the other threads in.
                    ro2ded::Lock outer(shared);
                    ro2ded::Lock inner(shared);
                    ++unguarded;
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    // 4 threads times 20000 increments. The counter is not atomic, so two threads inside the lock
    // together could lose updates and leave it short.
    EXPECT_EQ(80000, unguarded);
    EXPECT_FALSE(Monitor::IsEntered(shared));
}

TEST(Monitors, ExitOrPulseWithoutTheLockRaise)
{
    Shape::Builder* obj = ro2ded::New<Shape::Builder>();
    EXPECT_THROW(Monitor::Exit(obj), ro2ded::ManagedException);
    EXPECT_THROW(Monitor::Pulse(obj), ro2ded::ManagedException);
    EXPECT_THROW(Monitor::Wait(obj, 0), ro2ded::ManagedException);
    EXPECT_THROW(Monitor::Enter(nullptr), ro2ded::ManagedException);
    try
    {
        Monitor::Exit(obj);
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_NE(nullptr, e.As<System::Threading::SynchronizationLockException>());
    }
    // Another thread's lock cannot be released here; TryEnter times out.
    std::atomic<bool> held{false}, release{false};
    std::thread owner(
        [&]
        {
            ro2ded::ThreadAttachScope attach;
            Monitor::Enter(obj);
            // Set only after Enter has returned, so once the main thread sees it the lock is
            // certainly taken by the other thread.
            held = true;
            while (!release.load())
                std::this_thread::yield();
            Monitor::Exit(obj);
        });
    while (!held.load())
        std::this_thread::yield();
    // These are EXPECT checks, which carry on after a failure. Leaving the test here would skip
    // the release and destroy a joinable std::thread, which terminates the process.
    EXPECT_FALSE(Monitor::TryEnter(obj, 10));
    EXPECT_THROW(Monitor::Exit(obj), ro2ded::ManagedException);
    release = true;
    owner.join();
    EXPECT_TRUE(Monitor::TryEnter(obj, 1000));
    Monitor::Exit(obj);
}

TEST(Monitors, WaitAndPulseHandOver)
{
    Shape::Builder* obj = ro2ded::New<Shape::Builder>();
    std::atomic<int> woken{0};
    std::atomic<int> waiting{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
    {
        threads.emplace_back(
            [&]
            {
                ro2ded::ThreadAttachScope attach;
                ro2ded::Lock lock(obj);
                // Counted while holding the lock. The main thread may see 3 before the last thread
                // has reached Wait, but it cannot take the lock until that thread gives it up
                // inside Wait, so no thread misses the PulseAll.
                ++waiting;
                // Wait gives the lock up; a pulse hands it back.
                while (obj->m_Count == 0)
                    Monitor::Wait(obj);
                ++woken;
                // The recursion count comes back too.
                EXPECT_TRUE(Monitor::IsEntered(obj));
            });
    }
    while (waiting.load() < 3)
        std::this_thread::yield();
    {
        ro2ded::Lock lock(obj);
        // The condition changes under the lock and before the pulse. Woken threads retake the lock
        // after this scope ends, then find m_Count at 1 and leave their loop.
        obj->m_Count = 1;
        Monitor::PulseAll(obj);
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(3, woken.load());
    // A wait with a time-out and nobody pulsing answers false.
    ro2ded::Lock lock(obj);
    // Wait needs the lock held by the caller, hence the Lock above; otherwise it would raise
    // instead of answering false.
    EXPECT_FALSE(Monitor::Wait(obj, 5));
}

// Holds long enough that waiting takers stop spinning and sleep, mixed with
// Wait/Pulse hand-overs: every sleeper must be woken (a lost wake-up hangs
// here) and the lock stays exclusive.
TEST(Monitors, SleepingTakersAndWaitersAreAllWoken)
{
    Shape::Builder* obj = ro2ded::New<Shape::Builder>();
    constexpr int kProducers = 3, kConsumers = 3, kItems = 300;
    // Plain ints, touched by the threads only under the lock. Each holder raises inside from 0 to
    // 1 and lowers it before letting go, so any other value after the increment means two holders
    // at once.
    int queued = 0, consumed = 0, inside = 0;
    bool overlapped = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < kProducers; ++t)
        threads.emplace_back(
            [&]
            {
                ro2ded::ThreadAttachScope attach;
                for (int i = 0; i < kItems; ++i)
                {
                    ro2ded::Lock lock(obj);
                    overlapped |= ++inside != 1;
                    ++queued;
                    // True for i = 0, 50, 100, 150, 200 and 250, so each producer sleeps six times
                    // with the lock held.
                    if (i % 50 == 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(300));
                    Monitor::PulseAll(obj);
                    --inside;
                }
            });
    for (int t = 0; t < kConsumers; ++t)
        threads.emplace_back(
            [&]
            {
                ro2ded::ThreadAttachScope attach;
                for (int i = 0; i < kItems; ++i)
                {
                    ro2ded::Lock lock(obj);
                    // Waking proves nothing by itself: the wait may have timed out, or another
                    // consumer may have taken the item first, so queued is tested again. Even
                    // passes wait with -1 and depend on a pulse, odd ones with a time-out of 1.
                    while (queued == 0)
                        Monitor::Wait(obj, i % 2 == 0 ? -1 : 1);
                    // Raised only after the wait loop. Wait gives up the lock, so raising it
                    // earlier would let a producer count 2 and report a false overlap.
                    overlapped |= ++inside != 1;
                    --queued;
                    ++consumed;
                    --inside;
                }
            });
    // Short time-outs against a busy lock give up or take it, never hang.
    threads.emplace_back(
        [&]
        {
            ro2ded::ThreadAttachScope attach;
            for (int i = 0; i < 200; ++i)
                if (Monitor::TryEnter(obj, i % 3))
                {
                    overlapped |= ++inside != 1;
                    --inside;
                    Monitor::Exit(obj);
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(overlapped);
    // 3 consumers times 300 items, matching what the producers add, so each consumer gets its full
    // share and queued ends at 0.
    EXPECT_EQ(kConsumers * kItems, consumed);
    EXPECT_EQ(0, queued);
    EXPECT_FALSE(Monitor::IsEntered(obj));
}

TEST(Monitors, ObjectsWithoutReferencesCanBeLockedToo)
{
    // Strings and value arrays are not scanned by the collector; their lock
    // records must survive collections all the same.
    System::String* text = System::String::New("lock me");
    System::ArrayOf<int32_t>* numbers = System::ArrayOf<int32_t>::New(4);
    Monitor::Enter(text);
    Monitor::Enter(numbers);
    // Enough short-lived allocations to put the heap under pressure while both locks are held,
    // followed by an explicit collection.
    for (int i = 0; i < 20000; ++i)
        System::String::New("garbage");
    ro2ded::CollectGarbage();
    EXPECT_TRUE(Monitor::IsEntered(text));
    // Nobody pulses, so this times out. Wait gives the lock up and takes it back before returning,
    // which is why the Exit below still succeeds.
    EXPECT_FALSE(Monitor::Wait(numbers, 1));
    Monitor::Exit(numbers);
    Monitor::Exit(text);
    EXPECT_FALSE(Monitor::IsEntered(text));
    // Dead locked objects give their records back at the finalizer pump.
    for (int i = 0; i < 100; ++i)
    {
        ro2ded::Lock lock(System::String::New("short-lived"));
    }
    ro2ded::CollectGarbage();
    ro2ded::RunPendingFinalizers();
}

TEST(Monitors, InterlockedCompareExchangeOnReferences)
{
    System::Object* slot = nullptr;
    Shape::Builder* first = ro2ded::New<Shape::Builder>();
    Shape::Builder* second = ro2ded::New<Shape::Builder>();
    // Returns the value found in the slot, whether or not it stored anything. Null here means the
    // exchange happened; the second call finds first, does not match null and leaves the slot
    // alone.
    EXPECT_EQ(nullptr, Interlocked::CompareExchange(slot, first, nullptr));
    EXPECT_EQ(first, slot);
    EXPECT_EQ(first, Interlocked::CompareExchange(slot, second, nullptr));
    EXPECT_EQ(first, slot);
    EXPECT_EQ(first, Interlocked::Exchange(slot, second));
    EXPECT_EQ(second, slot);

    // Racing initialisation: exactly one thread wins.
    System::Object* winner = nullptr;
    std::atomic<int> wins{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                ro2ded::ThreadAttachScope attach;
                Shape::Builder* mine = ro2ded::New<Shape::Builder>();
                // Only the thread that found winner empty gets null back; the other three get the
                // winner's object and do not count.
                if (Interlocked::CompareExchange<System::Object>(winner, mine, nullptr) == nullptr)
                    ++wins;
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1, wins.load());
    int32_t counter = 0;
    // Increment and Decrement return the new value, while CompareExchange returns the old one: it
    // answers 0 and leaves 5.
    EXPECT_EQ(1, Interlocked::Increment(counter));
    EXPECT_EQ(0, Interlocked::Decrement(counter));
    EXPECT_EQ(0, Interlocked::CompareExchange(counter, 5, 0));
    EXPECT_EQ(5, counter);
}
} // namespace
