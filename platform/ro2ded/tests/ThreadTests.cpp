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
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Threading/EventWaitHandle.h"
#include "platform/ro2ded/System/Threading/Thread.h"
#include "platform/ro2ded/Threads.h"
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
