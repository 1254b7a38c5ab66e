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
    manager->GetReceivedQueue().Push(5);
    {
        LogCapture log;
        GetGlobalCallbacks().pauseChanged.Invoke(true);
        EXPECT_EQ(0, log.CountMessages("Network layer will still work", kLogTypeLog));
        manager->SetActive(true);
        GetGlobalCallbacks().pauseChanged.Invoke(false);
        GetGlobalCallbacks().pauseChanged.Invoke(true);
        EXPECT_EQ(1, log.CountMessages("Network layer will still work after application suspends", kLogTypeLog));
    }
    TransportLibraryManager::Shutdown();
    EXPECT_EQ(nullptr, TransportLibraryManager::Get());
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
            for (int i = 0; i < kCount; ++i)
                while (!queue.Push(i))
                {
                }
        });
    int expected = 0;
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
    EXPECT_GT(seen.size(), 60u);
}
