// The path queue between the main thread and the path receivers: order,
// the hold gate, receiver counting and shut-down.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/Threads.h"
#include "plugins/pathfinding/BlockingPathQueue.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace path_queue_tests
{
using Pathfinding::BlockingPathQueue;
using Pathfinding::Path;
using Pathfinding::QueueTerminatedException;

class PathQueueTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }

    static Path* NewPath() { return ro2ded::New<Pathfinding::PointToPointPath>(); }

    static int32_t Waiting(BlockingPathQueue* queue)
    {
        queue->Lock();
        int32_t n = queue->blockedReceivers;
        queue->Unlock();
        return n;
    }

    // Waits up to 5 s for the count of waiting receivers.
    static bool WaitForWaiting(BlockingPathQueue* queue, int32_t count)
    {
        for (int i = 0; i < 5000; ++i)
        {
            if (Waiting(queue) == count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

TEST_F(PathQueueTest, PushKeepsOrderAndPushFrontGoesFirst)
{
    auto* queue = ro2ded::New<BlockingPathQueue>(1);
    Path* a = NewPath();
    Path* b = NewPath();
    Path* front = NewPath();
    Path* lone = NewPath();
    queue->Push(a);
    queue->Push(b);
    queue->PushFront(front);
    EXPECT_EQ(front, queue->Pop());
    EXPECT_EQ(a, queue->Pop());
    EXPECT_EQ(b, queue->Pop());
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(nullptr, queue->tail);
    // Into an empty queue it is a plain push: head and tail. A link left
    // from an earlier chain does not bring other paths along.
    lone->next = a;
    queue->PushFront(lone);
    EXPECT_EQ(lone, queue->head);
    EXPECT_EQ(lone, queue->tail);
    EXPECT_EQ(lone, queue->Pop());
    EXPECT_TRUE(queue->IsEmpty());
    b->next = a;
    queue->Push(b);
    EXPECT_EQ(b, queue->Pop());
    EXPECT_TRUE(queue->IsEmpty());
}

TEST_F(PathQueueTest, PopNoBlockCountsAWaitingCallerOnce)
{
    auto* queue = ro2ded::New<BlockingPathQueue>(1);
    EXPECT_EQ(nullptr, queue->PopNoBlock(false));
    EXPECT_EQ(1, queue->blockedReceivers);
    EXPECT_EQ(nullptr, queue->PopNoBlock(true));
    EXPECT_EQ(1, queue->blockedReceivers);
    queue->Block();
    EXPECT_TRUE(queue->AllReceiversBlocked());
    queue->Unblock();
    Path* path = NewPath();
    queue->Push(path);
    EXPECT_FALSE(queue->starving);
    // Taking a path uncounts the caller.
    EXPECT_EQ(path, queue->PopNoBlock(true));
    EXPECT_EQ(0, queue->blockedReceivers);
    // A second, uncounted caller beyond the receiver count is a wiring fault.
    EXPECT_EQ(nullptr, queue->PopNoBlock(false));
    ExpectManagedRaise<System::InvalidOperationException>([&] { queue->PopNoBlock(false); });
}

TEST_F(PathQueueTest, NoReceiversMeansBlockedAtOnce)
{
    auto* queue = ro2ded::New<BlockingPathQueue>(0);
    EXPECT_FALSE(queue->AllReceiversBlocked());
    queue->Block();
    EXPECT_TRUE(queue->AllReceiversBlocked());
    // Re-entrant: the manager asks while holding the lock.
    queue->Lock();
    EXPECT_TRUE(queue->AllReceiversBlocked());
    queue->Unlock();
}

TEST_F(PathQueueTest, AfterTerminationPushesAreDroppedAndPopsLeaveCounted)
{
    auto* queue = ro2ded::New<BlockingPathQueue>(2);
    queue->TerminateReceivers();
    EXPECT_TRUE(queue->IsTerminating());
    queue->Push(NewPath());
    queue->PushFront(NewPath());
    EXPECT_TRUE(queue->IsEmpty());
    ExpectManagedRaise<QueueTerminatedException>([&] { queue->Pop(); });
    ExpectManagedRaise<QueueTerminatedException>([&] { queue->PopNoBlock(false); });
    queue->Block();
    EXPECT_TRUE(queue->AllReceiversBlocked());
    // A handler of every exception catches it as well.
    ExpectManagedRaise<System::Exception>([&] { queue->Pop(); });
}

// Two path threads parked on an empty queue: holding the gate counts both
// without any further step of theirs; a push while held wakes nobody, the
// release hands it to one of them, and termination ends both.
TEST_F(PathQueueTest, ParkedReceiversAreHeldReleasedAndTerminated)
{
    auto* queue = ro2ded::New<BlockingPathQueue>(2);
    uint32_t handle = ro2ded::GCHandleNew(queue);
    std::atomic<int> taken{0}, terminated{0}, otherErrors{0};
    std::vector<std::thread> receivers;
    for (int i = 0; i < 2; ++i)
    {
        receivers.emplace_back(
            [&]
            {
                ro2ded::ThreadAttachScope attach;
                for (;;)
                {
                    try
                    {
                        if (queue->Pop() != nullptr)
                            taken.fetch_add(1);
                    }
                    catch (const ro2ded::ManagedException& e)
                    {
                        (e.Is(ro2ded::ClassOf<QueueTerminatedException>()) ? terminated : otherErrors).fetch_add(1);
                        return;
                    }
                }
            });
    }
    ASSERT_TRUE(WaitForWaiting(queue, 2));
    EXPECT_FALSE(queue->AllReceiversBlocked());
    queue->Block();
    EXPECT_TRUE(queue->AllReceiversBlocked());

    queue->Push(NewPath());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(0, taken.load());
    EXPECT_TRUE(queue->AllReceiversBlocked());

    queue->Unblock();
    for (int i = 0; i < 5000 && taken.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(WaitForWaiting(queue, 2));
    EXPECT_EQ(1, taken.load());
    EXPECT_TRUE(queue->IsEmpty());

    queue->TerminateReceivers();
    for (std::thread& t : receivers)
        t.join();
    EXPECT_EQ(2, terminated.load());
    EXPECT_EQ(0, otherErrors.load());
    queue->Block();
    EXPECT_TRUE(queue->AllReceiversBlocked());
    ro2ded::GCHandleFree(handle);
}
} // namespace path_queue_tests
