/*
 * Exercises the transport library's manager, lock-free queue and connection records, and the
 * return of packet memory at teardown. The manager is process-wide: Create makes it, Get finds it
 * and Shutdown destroys it. A test that creates one must therefore shut it down again, or the test
 * that expects none by default would depend on the run order. The teardown tests establish
 * ownership by counting what the pools still have outstanding and what the linear allocator got
 * back.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "Runtime/Networking/TransportLibraryManager.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "tests/support/LogCapture.h"

TEST(TransportLibrary, StaticSettingsRecord)
{
    const TransportLibraryManager::StaticSettings& s = TransportLibraryManager::GetStaticSettings();
    static_assert(sizeof(TransportLibraryManager::StaticSettings) == 16, "the settings record is 16 bytes");
    EXPECT_EQ(0, s.first);
    EXPECT_EQ(2, s.second);
    EXPECT_EQ(1, s.flagsA[0]);
    EXPECT_EQ(1, s.flagsA[2]);
    EXPECT_EQ(3, s.flagsB[2]);
    EXPECT_EQ(0x30001u, TransportLibraryManager::GetStaticVersion());
    // The shut-down is one of the process's clean-up entries.
    bool registered = false;
    // The entry is recognised by its shape alone: a clean-up without an init.
    const InitCleanupRegistry& registry = GetInitCleanupRegistry();
    for (int i = 0; i < registry.GetCount(); ++i)
        registered = registered || (registry.GetEntry(i).init == nullptr && registry.GetEntry(i).cleanup != nullptr);
    EXPECT_TRUE(registered);
}

TEST(TransportLibrary, NoManagerByDefaultAndShutdownOfNoneDoesNothing)
{
    EXPECT_EQ(nullptr, TransportLibraryManager::Get());
    TransportLibraryManager::Shutdown();
    LogCapture log;
    TransportLibraryManager::OnApplicationSuspend(true);
    EXPECT_TRUE(log.messages.empty());
}

TEST(TransportLibrary, SuspendNoticeOnlyForAnActiveManagerUntilShutdown)
{
    TransportLibraryManager* manager = TransportLibraryManager::Create();
    ASSERT_NE(nullptr, manager);
    // Leaves a value unread, so that Shutdown below meets a queue that is not empty.
    manager->GetReceivedQueue().Push(5);
    {
        LogCapture log;
        GetGlobalCallbacks().pauseChanged.Invoke(true);
        EXPECT_EQ(0, log.CountMessages("Network layer will still work", kLogTypeLog));
        manager->SetActive(true);
        // Resuming must stay silent: of these two calls only the pause of an active manager may
        // log, which gives the count of 1.
        GetGlobalCallbacks().pauseChanged.Invoke(false);
        GetGlobalCallbacks().pauseChanged.Invoke(true);
        EXPECT_EQ(1, log.CountMessages("Network layer will still work after application suspends", kLogTypeLog));
    }
    TransportLibraryManager::Shutdown();
    EXPECT_EQ(nullptr, TransportLibraryManager::Get());
    // Opened after Shutdown, so it holds only what the pause callback logs once the manager is
    // gone.
    LogCapture after;
    GetGlobalCallbacks().pauseChanged.Invoke(true);
    EXPECT_TRUE(after.messages.empty());
}

TEST(TransportLibrary, LockFreeQueueKeepsOrderAndReusesPassedNodes)
{
    LockFreeQueue<int> queue;
    int value = 0;
    EXPECT_FALSE(queue.Pop(value));
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(queue.Push(round * 10 + i));
        EXPECT_EQ(4, queue.GetCount());
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_TRUE(queue.Pop(value));
            EXPECT_EQ(round * 10 + i, value);
        }
        EXPECT_EQ(0, queue.GetCount());
    }
    // The first round's nodes serve the later rounds.
    EXPECT_LE(queue.GetAllocatedNodes(), 5);
}

TEST(TransportLibrary, LockFreeQueueAcrossTwoThreads)
{
    LockFreeQueue<int> queue;
    constexpr int kCount = 20000;
    std::thread producer(
        [&queue]
        {
            // Push can fail, so a value is retried until it goes in; a skipped one would break the
            // sequence the consumer expects.
            for (int i = 0; i < kCount; ++i)
                while (!queue.Push(i))
                {
                }
        });
    int expected = 0;
    // Ends on the number of values received, not on the producer's exit. A failed Pop just means
    // nothing is ready yet, so the loop tries again.
    while (expected < kCount)
    {
        int value = -1;
        if (queue.Pop(value))
        {
            ASSERT_EQ(expected, value);
            ++expected;
        }
    }
    producer.join();
}

TEST(TransportLibrary, RandomValuesVary)
{
    std::set<UInt32> seen;
    for (int i = 0; i < 64; ++i)
        seen.insert(TransportRandom());
    // Leaves room for three repeats in 64 draws, so a chance collision passes while a constant
    // source fails.
    EXPECT_GT(seen.size(), 60u);
}

namespace transport_teardown_tests
{
// Packets for a queue: one from a linear allocator, two sharing one pooled
// payload.
struct QueuedPackets
{
    // The packets point back at these pools and the allocator, so this object must outlive any
    // queue it has filled. The tests declare it before the host or manager for that reason.
    TransportPool packets{sizeof(TransportPacket)};
    TransportPool payloads{sizeof(TransportPayload)};
    TransportLinearAllocator linear{1024};

    void Fill(LockFreeQueue<TransportPacket*>& queue)
    {
        auto* fromLinear = new (linear.Allocate(sizeof(TransportPacket))) TransportPacket();
        // The marker and the owner tell the teardown that this packet goes back to a linear
        // allocator and not to a pool.
        fromLinear->poolMarker = TransportPacket::kFromLinearAllocator;
        fromLinear->owner = &linear;
        auto* payload = new (payloads.Allocate()) TransportPayload();
        payload->pool = &payloads;
        // Equals the number of packets sharing the payload: the first release must leave it in
        // place, the second gives it back.
        payload->references.store(2);
        for (int i = 0; i < 2; ++i)
        {
            auto* packet = new (packets.Allocate()) TransportPacket();
            packet->payload = payload;
            packet->pool = &packets;
            queue.Push(packet);
        }
        queue.Push(fromLinear);
    }
};

TEST(TransportLibrary, AResetConnectionIsReadyWithTheHeaderOfItsMode)
{
    const UInt16 headers[5] = {6, 12, 16, 20, 24};
    for (int mode = 0; mode < 5; ++mode)
    {
        TransportConnection connection;
        // Dirtied first, so that the checks see what Reset wrote and not what construction left.
        connection.bytesSent = 99;
        connection.window[3] = 0;
        connection.Reset(mode, 10000);
        EXPECT_EQ(3, connection.state);
        EXPECT_EQ(headers[mode], connection.headerSize) << mode;
        // Both timers are set 1500 ms before the time passed in: 10000 - 1500 = 8500.
        EXPECT_EQ(8500u, connection.lastSendTimerMs);
        EXPECT_EQ(8500u, connection.lastReceiveTimerMs);
        EXPECT_EQ(0xFFFFFFFFu, connection.window[3]);
        EXPECT_EQ(0u, connection.bytesSent);
    }
}

// A host's teardown gives every queued packet back where it came from: the
// linear allocator's, and the pooled ones with their shared payload once the
// last of them goes; unused connection slots are left alone.
TEST(TransportLibrary, AHostGivesItsPacketsBackWhenTornDown)
{
    QueuedPackets queued;
    QueuedPackets sent;
    auto host = std::make_unique<TransportHost>(2, 3, 2, 64);
    queued.Fill(host->GetReceivedQueue());
    TransportConnection& used = host->GetConnections()[1];
    used.Reset(2, 5000);
    used.sendBuffer.resize(128);
    sent.Fill(used.sendQueue);
    // Confirms that the packets are out before the teardown, without which the zeros afterwards
    // would prove nothing.
    EXPECT_EQ(2, queued.packets.GetOutstanding());
    EXPECT_EQ(1, queued.payloads.GetOutstanding());
    // Destroyed here, while the pools are still alive, so that their counts can be read.
    host.reset();
    for (QueuedPackets* packets : {&queued, &sent})
    {
        EXPECT_EQ(0, packets->packets.GetOutstanding());
        EXPECT_EQ(0, packets->payloads.GetOutstanding());
        EXPECT_EQ(1, packets->linear.GetReturned());
    }
}

TransportLibraryManager::WorkerStatistics gStopped;
int gStops = 0;
void RecordStop(const TransportLibraryManager::WorkerStatistics& statistics)
{
    // Copied, because the test looks at the statistics after the manager has been destroyed.
    gStopped = statistics;
    ++gStops;
}

// Shut-down stops a running worker (its statistics reset), drains every
// host's queue and destroys the hosts and the manager.
TEST(TransportLibrary, ShutdownStopsTheWorkerAndDrainsEveryHost)
{
    QueuedPackets queued;
    TransportLibraryManager* manager = TransportLibraryManager::Create();
    ASSERT_NE(nullptr, manager);
    ASSERT_NE(nullptr, manager->AddHost(0, 2, 1, 32));
    TransportHost* host = manager->AddHost(1, 2, 1, 32);
    ASSERT_NE(nullptr, host);
    queued.Fill(host->GetReceivedQueue());
    manager->StartWorker();
    EXPECT_EQ(1, manager->GetWorkerState());
    gStops = 0;
    // A stale value for the hook to overwrite: reading 0 later shows that it was handed statistics
    // already reset.
    gStopped.packetsSent = 7;
    TransportLibraryManager::s_OnWorkerStopped = &RecordStop;
    TransportLibraryManager::Shutdown();
    // The hook is static and outlasts the manager, so it is cleared to keep later shut-downs from
    // calling it.
    TransportLibraryManager::s_OnWorkerStopped = nullptr;
    EXPECT_EQ(nullptr, TransportLibraryManager::Get());
    EXPECT_EQ(1, gStops);
    EXPECT_EQ(0u, gStopped.packetsSent);
    EXPECT_EQ(0, queued.packets.GetOutstanding());
    EXPECT_EQ(0, queued.payloads.GetOutstanding());
    EXPECT_EQ(1, queued.linear.GetReturned());

    // A manager whose worker never started is torn down without one.
    ASSERT_NE(nullptr, TransportLibraryManager::Create());
    TransportLibraryManager::s_OnWorkerStopped = &RecordStop;
    TransportLibraryManager::Shutdown();
    TransportLibraryManager::s_OnWorkerStopped = nullptr;
    // gStops is not cleared in between, so a count still at 1 means that the second shut-down
    // reported no stop.
    EXPECT_EQ(1, gStops);
}
} // namespace transport_teardown_tests
