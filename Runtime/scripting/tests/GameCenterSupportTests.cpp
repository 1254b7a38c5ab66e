/*
 * Tests how callback records for managed code are filled, queued and delivered.
 * QueueCallbackWithText pushes a record onto the global queue under its mutex, and Deliver turns a
 * record into an invocation of Receiver, whose static call count and last values the tests then
 * read. Queue and statics outlive a single test, so the fixture resets the statics before it and
 * empties the queue after it.
 */
#include <cstdlib>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/scripting/GameCenterSupport.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/tests/InvocationTestClasses.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/Heap.h"

namespace
{
using namespace InvocationTests;
using ro2ded::ClassOf;

// Delivers a record the way the bridge does: the record's method of the
// callback class with a copy of the record's arguments.
void Deliver(const GameCenterCallbackRecord& record)
{
    ManagedInvocation invocation;
    invocation.InitByClassAndName(ClassOf<Receiver>(), record.methodName);
    // The cast limits the assignment to the argument base, so the method chosen by the line before
    // stays in place.
    static_cast<ScriptingArguments&>(invocation) = record.arguments;
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
    EXPECT_EQ(nullptr, exception);
}

class GameCenterSupport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Receiver::s_Calls = 0;
        // No test here delivers -1, so an arriving code of 0 can be told from no call at all.
        Receiver::s_LastCode = -1;
        Receiver::s_LastText = nullptr;
    }
    void TearDown() override { GameCenterCallbackQueue.clear(); }
};

TEST_F(GameCenterSupport, OptionalStringArgumentIsNullEmptyOrText)
{
    struct Case
    {
        const char* text;
        bool expectNull;
        const char* expected;
    };
    const Case cases[] = {{nullptr, true, ""}, {"", false, ""}, {"Sp\xC3\xA4ter", false, "Sp\xC3\xA4ter"}};
    for (const Case& c : cases)
    {
        // The fixture resets only once per test; repeating it here keeps the expected call count
        // at 1 for the second and third case.
        SetUp();
        ManagedInvocation invocation(FindScriptingMethodByName(ClassOf<Receiver>(), "Callback", 2));
        invocation.AddInt(1);
        AddOptionalStringArgument(invocation, c.text);
        ASSERT_EQ(2, invocation.GetArgumentCount());
        // Holds for the null case too: the argument is present and typed as a string, only its
        // value is null.
        EXPECT_EQ(kScriptingArgumentString, invocation.kinds[1]);
        invocation.Invoke(nullptr);
        ASSERT_EQ(1, Receiver::s_Calls);
        EXPECT_EQ(1, Receiver::s_LastCode);
        if (c.expectNull)
            EXPECT_EQ(nullptr, Receiver::s_LastText);
        else
        {
            ASSERT_NE(nullptr, Receiver::s_LastText);
            EXPECT_EQ(std::string(c.expected), Receiver::s_LastText->ToUtf8());
        }
    }
}

TEST_F(GameCenterSupport, GlobalsStartEmptyAndTheMutexIsRecursive)
{
    EXPECT_EQ(nullptr, GameCenterScriptingDomain);
    EXPECT_TRUE(GameCenterCallbackQueue.empty());
    EXPECT_EQ(0u, GameCenterCallbackQueue.size());

    GameCenterCallbackQueueMutex.Lock();
    EXPECT_TRUE(GameCenterCallbackQueueMutex.TryLock());
    // Starts true, so the expectation fails unless the other thread ran and was refused; a TryLock
    // on this thread would succeed.
    bool otherThreadGotIt = true;
    std::thread([&] { otherThreadGotIt = GameCenterCallbackQueueMutex.TryLock(); }).join();
    EXPECT_FALSE(otherThreadGotIt);
    // Two unlocks, as Lock and the successful TryLock each took the mutex once.
    GameCenterCallbackQueueMutex.Unlock();
    GameCenterCallbackQueueMutex.Unlock();
}

// Made in a frame of its own so that the text is referenced only from the
// queue afterwards.
__attribute__((noinline)) uint32_t QueueCallbackWithText(SInt32 code, const char* text)
{
    GameCenterCallbackRecord record;
    record.methodName = "Callback";
    record.arguments.AddInt(code);
    AddOptionalStringArgument(record.arguments, text);
    // A weak handle does not keep the text alive, so its target later tells whether something else
    // does.
    uint32_t weak = ro2ded::GCHandleNewWeak(static_cast<Ro2DedObject*>(record.arguments.arguments[1]));
    ScopedMutexLock lock(GameCenterCallbackQueueMutex);
    GameCenterCallbackQueue.push_back(record);
    return weak;
}

TEST_F(GameCenterSupport, QueuedRecordsKeepTheirArgumentsUntilDelivered)
{
    uint32_t first = QueueCallbackWithText(0, "first result");
    uint32_t second = QueueCallbackWithText(3, "second result");
    // Records do not share value slots with the record they were copied from.
    EXPECT_EQ(&GameCenterCallbackQueue.front().arguments.values[0],
              GameCenterCallbackQueue.front().arguments.arguments[0]);
    ro2ded::CollectGarbage();
    ro2ded::CollectGarbage();
    // The local records are gone and the handles are weak, so it is the queue's copies that have
    // to hold the texts.
    EXPECT_NE(nullptr, ro2ded::GCHandleGetTarget(first));
    EXPECT_NE(nullptr, ro2ded::GCHandleGetTarget(second));

    EXPECT_EQ(ScriptingGCHandle::kNoHandle, GameCenterCallbackQueue.front().callback.GetHandle());
    ASSERT_EQ(2u, GameCenterCallbackQueue.size());
    {
        ScopedMutexLock lock(GameCenterCallbackQueueMutex);
        // Delivered before the pop, while the queue still holds the arguments; taking from the
        // front gives code 0 first, then 3.
        Deliver(GameCenterCallbackQueue.front());
        GameCenterCallbackQueue.pop_front();
    }
    EXPECT_EQ(0, Receiver::s_LastCode);
    ASSERT_NE(nullptr, Receiver::s_LastText);
    EXPECT_EQ("first result", Receiver::s_LastText->ToUtf8());
    {
        ScopedMutexLock lock(GameCenterCallbackQueueMutex);
        Deliver(GameCenterCallbackQueue.front());
        GameCenterCallbackQueue.pop_front();
    }
    EXPECT_EQ(3, Receiver::s_LastCode);
    EXPECT_EQ("second result", Receiver::s_LastText->ToUtf8());
    EXPECT_EQ(2, Receiver::s_Calls);
    EXPECT_TRUE(GameCenterCallbackQueue.empty());
    ro2ded::GCHandleFree(first);
    ro2ded::GCHandleFree(second);
}

TEST_F(GameCenterSupport, RecordsStillQueuedAtExitAreDiscardedWithoutTheirCallbacks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, so its two records never enter this process's queue. Its
    // exit call runs static destructors, the reporter's among them, and the matchers read the
    // child's stderr.
    EXPECT_EXIT(
        {
            // A callback that ran would say so on stderr.
            static struct Reporter
            {
                ~Reporter()
                {
                    if (Receiver::s_Calls != 0)
                        fprintf(stderr, "callback ran\n");
                }
            } reporter;
            QueueCallbackWithText(1, "never delivered");
            QueueCallbackWithText(2, nullptr);
            fprintf(stderr, "queued %zu\n", GameCenterCallbackQueue.size());
            exit(0);
        },
        ::testing::ExitedWithCode(0),
        ::testing::AllOf(::testing::HasSubstr("queued 2"), ::testing::Not(::testing::HasSubstr("callback ran"))));
}
} // namespace
