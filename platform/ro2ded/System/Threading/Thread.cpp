/*
 * Runs a managed delegate on a detached native thread and lets other threads wait for its end.
 * Start and StartWith both go through Launch, which marks the object started, holds it with a GC
 * handle and creates a thread that attaches to the runtime before it calls Run. Run applies the
 * name and priority, invokes the delegate, then sets finished and pulses the object's own monitor.
 * JoinTimeout waits on that same monitor, so both flags are read and written under it.
 */
#include "platform/ro2ded/System/Threading/Thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/AppDomain.h"
#include "platform/ro2ded/System/Threading/Monitor.h"
#include "platform/ro2ded/Threads.h"

namespace System::Threading
{
void ThreadStart::DefineClass(ro2ded::ClassBuilder<ThreadStart>& c)
{
    DefineDelegate(c, "mscorlib.dll", "System.Threading", "ThreadStart");
}

void ParameterizedThreadStart::DefineClass(ro2ded::ClassBuilder<ParameterizedThreadStart>& c)
{
    DefineDelegate(c, "mscorlib.dll", "System.Threading", "ParameterizedThreadStart");
}

// Each constructor fills one of the two delegate fields and leaves the other null, which is how
// Run later picks the call to make.
Thread::Thread(ThreadStart* body) : start(ro2ded::NullCheck(body)) {}

Thread::Thread(ParameterizedThreadStart* body) : parameterizedStart(ro2ded::NullCheck(body)) {}

bool Thread::get_IsAlive()
{
    ro2ded::Lock lock(this);
    return started && !finished;
}

void Thread::Start()
{
    Launch();
}

void Thread::StartWith(Object* parameter)
{
    {
        ro2ded::Lock lock(this);
        // Stored before Launch creates the thread, so Run finds the argument in place.
        argument = parameter;
    }
    Launch();
}

void Thread::Launch()
{
    {
        ro2ded::Lock lock(this);
        // Test and set share one hold of the lock, so of two threads calling Start at once only
        // one gets past.
        if (started)
            ro2ded::RaiseInvalidOperationException("The thread has already been started");
        started = true;
    }
    // The handle keeps the thread object alive while its body runs.
    uint32_t handle = ro2ded::GCHandleNew(this);
    std::thread(
        [handle]
        {
            // Declared first and so destroyed last: the thread is still attached when it fetches
            // the object and when it frees the handle.
            ro2ded::ThreadAttachScope attach;
            auto* self = static_cast<Thread*>(ro2ded::GCHandleGetTarget(handle));
            self->Run();
            ro2ded::GCHandleFree(handle);
        })
        .detach();
}

void Thread::Run()
{
    // Name and priority are read once, here; setting either after this point does not reach the
    // system.
    if (name != nullptr)
    {
        // The system keeps at most 15 bytes of a thread's name.
        std::string text = name->ToUtf8();
        if (text.size() > 15)
            text.resize(15);
        pthread_setname_np(pthread_self(), text.c_str());
    }
    if (priority < kThreadPriorityNormal)
    {
        // Per-thread nice value: lowest is the weakest claim on the cores.
        const int nice = priority == kThreadPriorityLowest ? 19 : 10;
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), nice);
    }
    try
    {
        if (parameterizedStart != nullptr)
            parameterizedStart->Invoke(argument);
        else
            start->Invoke();
    }
    catch (const ro2ded::ManagedException& e)
    {
        System::AppDomain::ReportEscapedException(e);
    }
    // Taken only after the body has ended, so IsAlive and Join are not blocked while it runs.
    // PulseAll, because several threads may be joining.
    ro2ded::Lock lock(this);
    finished = true;
    Monitor::PulseAll(this);
}

void Thread::Join()
{
    JoinTimeout(-1);
}

bool Thread::JoinTimeout(int32_t millisecondsTimeout)
{
    using Clock = std::chrono::steady_clock;
    // Fixed once, so early wake-ups do not lengthen the wait: with a time-out of 100, a wake after
    // 30 ms leaves 70 for the next Wait. A negative time-out never reads it.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(millisecondsTimeout < 0 ? 0 : millisecondsTimeout);
    ro2ded::Lock lock(this);
    if (!started)
        ro2ded::RaiseInvalidOperationException("The thread has not been started");
    // A pulse alone proves nothing, so the flag is tested again after each wake. A thread that has
    // already finished is joined without waiting.
    while (!finished)
    {
        if (millisecondsTimeout < 0)
        {
            Monitor::Wait(this, -1);
            continue;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // The cast drops fractions, so less than 1 ms left counts as timed out. A time-out of 0
        // just polls.
        if (left <= 0)
            return false;
        Monitor::Wait(this, static_cast<int32_t>(left));
    }
    return true;
}

void Thread::DefineClass(ro2ded::ClassBuilder<Thread>& c)
{
    c.Name("mscorlib.dll", "System.Threading", "Thread")
        .Sealed()
        .Field("start", &Thread::start, ro2ded::kFieldPrivate)
        .Field("parameterizedStart", &Thread::parameterizedStart, ro2ded::kFieldPrivate)
        .Field("argument", &Thread::argument, ro2ded::kFieldPrivate)
        .Field("name", &Thread::name, ro2ded::kFieldPrivate)
        .Field("isBackground", &Thread::isBackground, ro2ded::kFieldPrivate)
        .Field("priority", &Thread::priority, ro2ded::kFieldPrivate)
        .Field("started", &Thread::started, ro2ded::kFieldPrivate)
        .Field("finished", &Thread::finished, ro2ded::kFieldPrivate)
        .Constructor<ThreadStart*>()
        .Constructor<ParameterizedThreadStart*>()
        .Method("get_Name", &Thread::get_Name)
        .Method("set_Name", &Thread::set_Name)
        .Method("get_IsBackground", &Thread::get_IsBackground)
        .Method("set_IsBackground", &Thread::set_IsBackground)
        .Method("get_Priority", &Thread::get_Priority)
        .Method("set_Priority", &Thread::set_Priority)
        .Method("get_IsAlive", &Thread::get_IsAlive)
        .Method("Start", &Thread::Start)
        .Method("Start", &Thread::StartWith)
        .Method("Join", &Thread::Join)
        .Method("Join", &Thread::JoinTimeout);
}
} // namespace System::Threading
