// Manual- and auto-reset events: who a Set lets through, and time-outs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Threading/EventWaitHandle.h"
#include "platform/ro2ded/Threads.h"

namespace event_wait_handle_tests
{
using System::Threading::AutoResetEvent;
using System::Threading::EventWaitHandle;
using System::Threading::ManualResetEvent;

// Starts waiters that each wait once with the time-out; returns how many got
// through after a while.
int PassedWaiters(EventWaitHandle* event, int waiters, int timeoutMs, void (*between)(EventWaitHandle*))
{
    // The handle is strong, so the event stays alive while the waiter threads use it; it is freed
    // only after the last join.
    uint32_t handle = ro2ded::GCHandleNew(event);
    std::atomic<int> passed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < waiters; ++i)
        threads.emplace_back(
            [&]
            {
                ro2ded::ThreadAttachScope attach;
                if (event->WaitOne(timeoutMs))
                    passed.fetch_add(1);
            });
    // The pause gives the waiters time to block before between runs. The result does not depend on
    // it: a waiter that comes late still finds the signal that Set left.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    between(event);
    // The lambdas hold references to this function's parameters and to passed, so all threads must
    // end before it returns.
    for (std::thread& t : threads)
        t.join();
    ro2ded::GCHandleFree(handle);
    return passed.load();
}

TEST(EventWaitHandles, ManualResetLetsEveryWaiterThroughAndStaysSet)
{
    auto* event = ro2ded::New<ManualResetEvent>(false);
    EXPECT_EQ(3, PassedWaiters(event, 3, 5000, [](EventWaitHandle* e) { e->Set(); }));
    EXPECT_TRUE(event->WaitOne(0));
    event->Reset();
    EXPECT_FALSE(event->WaitOne(10));
}

TEST(EventWaitHandles, AutoResetLetsOneWaiterThroughPerSet)
{
    auto* event = ro2ded::New<AutoResetEvent>(true);
    EXPECT_TRUE(event->WaitOne(0));
    EXPECT_FALSE(event->WaitOne(0));
    // The first WaitOne used up the initial signal, so the event starts unset here. One waiter
    // takes the single Set and the other two run out their 200 ms, which gives 1.
    EXPECT_EQ(1, PassedWaiters(event, 3, 200, [](EventWaitHandle* e) { e->Set(); }));
    EXPECT_FALSE(event->WaitOne(0));
}
} // namespace event_wait_handle_tests
