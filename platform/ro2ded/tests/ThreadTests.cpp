// Managed threads: name, priority and argument reach the body; Join waits
// or times out; an escaping exception ends only that thread.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/AppDomain.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Threading/EventWaitHandle.h"
#include "platform/ro2ded/System/Threading/Thread.h"
#include "platform/ro2ded/System/Threading/ThreadPool.h"
#include "platform/ro2ded/Threads.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace thread_tests
{
using namespace System::Threading;
// The engine's own Thread (Runtime/core) may be declared beside this file.
using System::Threading::Thread;

TEST(Threads, NamePriorityAndArgumentReachTheBodyAndJoinWaits)
{
    auto* release = ro2ded::New<ManualResetEvent>(false);
    std::string seenName;
    int seenNice = 0;
    System::Object* seenArgument = nullptr;
    bool attached = false;
    auto* body = ParameterizedThreadStart::FromLambda(
        [&, release](System::Object* arg)
        {
            char buffer[32] = {};
            pthread_getname_np(pthread_self(), buffer, sizeof(buffer));
            seenName = buffer;
            seenNice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
            seenArgument = arg;
            attached = ro2ded::IsCurrentThreadAttached();
            release->WaitOne(-1);
        });
    auto* thread = ro2ded::New<Thread>(body);
    thread->set_Name(System::String::New("Pathfinding Thread 12"));
    thread->set_IsBackground(true);
    thread->set_Priority(kThreadPriorityLowest);
    System::Object* argument = ro2ded::New<System::Object>();
    thread->StartWith(argument);
    EXPECT_TRUE(thread->get_IsAlive());
    EXPECT_FALSE(thread->JoinTimeout(20));
    ExpectManagedRaise<System::InvalidOperationException>([&] { thread->Start(); });
    release->Set();
    EXPECT_TRUE(thread->JoinTimeout(5000));
    EXPECT_FALSE(thread->get_IsAlive());
    EXPECT_EQ("Pathfinding Thr", seenName);
    EXPECT_EQ(19, seenNice);
    EXPECT_EQ(argument, seenArgument);
    EXPECT_TRUE(attached);
}

TEST(Threads, AnEscapingExceptionEndsOnlyThatThread)
{
    auto* thread = ro2ded::New<Thread>(
        ThreadStart::FromLambda([] { ro2ded::RaiseInvalidOperationException("thrown in the body"); }));
    ExpectManagedRaise<System::InvalidOperationException>([&] { thread->Join(); });
    thread->Start();
    thread->Join();
    EXPECT_FALSE(thread->get_IsAlive());
}

// What the domain's unhandled-exception event hands a subscriber, and on
// which thread.
struct EscapeRecord
{
    System::Object* exception = nullptr;
    bool terminating = true;
    std::thread::id thread;
    int calls = 0;
};

// Subscribes a recording handler (raising when told) for the test's length.
class EscapeSubscription
{
public:
    explicit EscapeSubscription(bool raiseInHandler = false)
    {
        m_Handler = System::UnhandledExceptionEventHandler::FromLambda(
            [this, raiseInHandler](System::Object*, System::UnhandledExceptionEventArgs* args)
            {
                record.exception = args->get_ExceptionObject();
                record.terminating = args->get_IsTerminating();
                record.thread = std::this_thread::get_id();
                ++record.calls;
                raised->Set();
                if (raiseInHandler)
                    ro2ded::RaiseInvalidOperationException("thrown by the handler");
            });
        System::AppDomain::get_CurrentDomain()->add_UnhandledException(m_Handler);
    }
    ~EscapeSubscription() { System::AppDomain::get_CurrentDomain()->remove_UnhandledException(m_Handler); }
    EscapeSubscription(const EscapeSubscription&) = delete;
    EscapeSubscription& operator=(const EscapeSubscription&) = delete;

    EscapeRecord record;
    // Set by each event, for escapes on threads nobody joins.
    ManualResetEvent* raised = ro2ded::New<ManualResetEvent>(false);

private:
    System::UnhandledExceptionEventHandler* m_Handler = nullptr;
};

// An exception escaping a thread's body or a pool item reaches the domain's
// subscribers on that thread, once, and is not logged besides; the thread
// ends and the process goes on.
TEST(Threads, AnEscapingExceptionRaisesTheDomainsUnhandledExceptionEvent)
{
    LogCapture log;
    EscapeSubscription subscription;
    Ro2DedObject* thrown = nullptr;
    std::thread::id bodyThread;
    auto* thread = ro2ded::New<Thread>(ThreadStart::FromLambda(
        [&]
        {
            bodyThread = std::this_thread::get_id();
            thrown = ro2ded::CreateExceptionByName(nullptr, "System", "InvalidOperationException", "escaped the body");
            ro2ded::Raise(thrown);
        }));
    thread->Start();
    thread->Join();
    EXPECT_FALSE(thread->get_IsAlive());
    EXPECT_EQ(1, subscription.record.calls);
    EXPECT_EQ(thrown, reinterpret_cast<Ro2DedObject*>(subscription.record.exception));
    EXPECT_FALSE(subscription.record.terminating);
    EXPECT_EQ(bodyThread, subscription.record.thread);
    EXPECT_NE(std::this_thread::get_id(), subscription.record.thread);
    EXPECT_FALSE(log.Contains("escaped the body"));

    subscription.record = EscapeRecord();
    ASSERT_TRUE(ThreadPool::QueueUserWorkItem(
        [](Ro2DedObject*) { ro2ded::RaiseInvalidOperationException("escaped the item"); }, nullptr));
    ThreadPool::WaitForIdle();
    EXPECT_EQ(1, subscription.record.calls);
    auto* itemException =
        ro2ded::As<System::InvalidOperationException>(reinterpret_cast<Ro2DedObject*>(subscription.record.exception));
    ASSERT_NE(nullptr, itemException);
    EXPECT_EQ("escaped the item", itemException->get_Message()->ToUtf8());
    EXPECT_FALSE(log.Contains("escaped the item"));

    // The completion callback of an asynchronous call runs on the call's
    // thread, which nobody waits for.
    subscription.record = EscapeRecord();
    subscription.raised->Reset();
    auto* twice = System::Func<int32_t, int32_t>::FromLambda([](int32_t x) { return x * 2; });
    auto* callback = System::AsyncCallback::FromLambda(
        [](System::AsyncResult*) { ro2ded::RaiseInvalidOperationException("escaped the callback"); });
    EXPECT_EQ(42, twice->EndInvoke(twice->BeginInvoke(21, callback, nullptr)));
    ASSERT_TRUE(subscription.raised->WaitOne(10000));
    EXPECT_EQ(1, subscription.record.calls);
    EXPECT_NE(nullptr, ro2ded::As<System::InvalidOperationException>(
                           reinterpret_cast<Ro2DedObject*>(subscription.record.exception)));
}

// Without a subscriber the escaped exception is logged; a handler that
// raises is logged too and the thread still ends.
TEST(Threads, AnEscapedExceptionNobodyHandlesIsLogged)
{
    {
        LogCapture log;
        auto* thread = ro2ded::New<Thread>(
            ThreadStart::FromLambda([] { ro2ded::RaiseInvalidOperationException("nobody listens"); }));
        thread->Start();
        thread->Join();
        EXPECT_EQ(1, log.CountMessages("nobody listens", kLogTypeException));
    }
    LogCapture log;
    EscapeSubscription subscription(true);
    auto* thread =
        ro2ded::New<Thread>(ThreadStart::FromLambda([] { ro2ded::RaiseInvalidOperationException("first escape"); }));
    thread->Start();
    thread->Join();
    EXPECT_FALSE(thread->get_IsAlive());
    EXPECT_EQ(1, subscription.record.calls);
    EXPECT_EQ(1, log.CountMessages("thrown by the handler", kLogTypeException));
}

// Precise sleeps are the calling thread's own setting: another thread's
// timer slack stays as it was.
TEST(Threads, PreciseTimedSleepsChangeOnlyTheCallingThread)
{
    const int before = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    ASSERT_GT(before, 1);
    int inside = 0;
    std::thread(
        [&inside]
        {
            ro2ded::UsePreciseTimedSleeps();
            inside = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
        })
        .join();
    EXPECT_EQ(1, inside);
    EXPECT_EQ(before, prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0));
}
} // namespace thread_tests
