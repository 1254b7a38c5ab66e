/*
 * Starts, joins, names and prioritises platform threads on top of pthreads. Run fills in the
 * object and creates the thread, RunThreadWrapper brackets the user entry with memory set-up,
 * hooks and clean-up, and WaitForExit joins it and makes the object ready for another Run. The
 * owner and the new thread share the object, so it must stay alive until the running flag is
 * cleared. Quitting is cooperative: the flag is only set here, and the entry has to poll it.
 */
#include "Runtime/core/threads/Thread.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <sched.h>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

ThreadID Thread::mainThreadId = 0;

Thread::Thread()
    : m_Thread(0), m_HasThread(false), m_DefaultPriority(0), m_Processor(-1), m_UserData(nullptr),
      m_EntryPoint(nullptr), m_Running(false), m_QuitRequested(false), m_Priority(kNormalPriority),
      m_TempAllocatorSize(65536), m_Name(nullptr)
{
}

Thread::~Thread() {}

namespace
{
std::atomic<int> g_FailingStartsForTests{0};
}

void Thread::SetNextStartsFailForTests(int count)
{
    g_FailingStartsForTests.store(count);
}

bool Thread::Run(EntryFunction entry, void* userData, UInt32 stackSize, int processor)
{
    m_QuitRequested.store(false);
    m_UserData = userData;
    m_EntryPoint = entry;
    // Set before pthread_create: a short entry may end and clear the flag before Run goes on, and
    // a later store would leave it true for a finished thread.
    m_Running.store(true);
    // Set before the thread starts, so that its entry sees its own handle
    // (the new thread may call WaitForExit on itself at once).
    m_HasThread = true;

    pthread_attr_t attr;
    pthread_attr_t* attrToUse = nullptr;
    if (stackSize != 0)
    {
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, stackSize);
        attrToUse = &attr;
    }
    // The error pthread_create itself gives when resources run out, so a forced failure takes the
    // same path as a real one.
    int error = EAGAIN;
    int failing = g_FailingStartsForTests.load();
    // Takes one from the count; a failed exchange reloads it, so two threads in Run cannot use up
    // the same one. After a count of 2, two starts fail and the third finds 0 and goes on.
    while (failing > 0 && !g_FailingStartsForTests.compare_exchange_weak(failing, failing - 1))
    {
    }
    if (failing <= 0)
        error = pthread_create(&m_Thread, attrToUse, &Thread::RunThreadWrapper, this);
    if (attrToUse != nullptr)
        pthread_attr_destroy(&attr);
    if (error != 0)
    {
        // Without a thread there is nothing to join later.
        m_Thread = 0;
        m_HasThread = false;
        m_Running.store(false);
        char text[64];
        snprintf(text, sizeof(text), "Error creating thread: %d", error);
        LogMessage(text, 0, __FILE__, __LINE__, kLogModeError, 0);
        return false;
    }

    int policy;
    sched_param param;
    // This is the value kNormalPriority later returns to, so it is read before ApplyPriority
    // changes anything.
    if (pthread_getschedparam(m_Thread, &policy, &param) == 0)
        m_DefaultPriority = param.sched_priority;
    if (m_Priority != kNormalPriority)
        ApplyPriority();
    m_Processor = processor;
    return true;
}

void Thread::WaitForExit(bool signalQuit)
{
    if (m_Running.load() && signalQuit)
        SignalQuit();
    // Tests the handle and not the running flag: a thread whose entry has returned still has to be
    // joined to give back its resources.
    if (m_HasThread)
    {
        bool self = EqualsCurrentThreadID(m_Thread);
        if (self)
        {
            char text[256];
            snprintf(text, sizeof(text), "***Thread '%s' tried to join itself!***", m_Name ? m_Name : "");
            LogMessage(text, 0, __FILE__, 96, kLogModeError, 0);
        }
        int error = pthread_join(m_Thread, nullptr);
        if (error != 0)
        {
            char text[64];
            snprintf(text, sizeof(text), "Error joining threads: %d", error);
            LogMessage(text, 0, __FILE__, 103, kLogModeError, 0);
            // The handle is dropped below; a thread that nobody can join any
            // more must free its resources by itself when it ends.
            if (self)
                pthread_detach(m_Thread);
        }
    }
    // With the handle dropped, a second call joins nothing and Run may be called again.
    m_Thread = 0;
    m_HasThread = false;
    m_Running.store(false);
}

void Thread::SignalQuit()
{
    m_QuitRequested.store(true, std::memory_order_seq_cst);
}

void Thread::SetPriority(int priority)
{
    if (m_Priority == priority)
        return;
    m_Priority = priority;
    // Before the start the value is only kept, and Run applies it.
    if (m_Running.load() && m_HasThread)
        ApplyPriority();
}

void Thread::ApplyPriority()
{
    int policy;
    sched_param param;
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
        return;
    int minimum = sched_get_priority_min(policy);
    int maximum = sched_get_priority_max(policy);
    int wanted;
    switch (m_Priority)
    {
    case kHighPriority:
        wanted = maximum;
        break;
    case kNormalPriority:
        wanted = m_DefaultPriority;
        break;
    case kBelowNormalPriority:
        // Halfway between the lowest and the default priority: a minimum of 1 and a default of 51
        // give 1 + 50 / 2 = 26. Under Linux's normal scheduling policy the minimum and maximum are
        // both 0, so every case gives 0.
        wanted = minimum + (m_DefaultPriority - minimum) / 2;
        break;
    // Takes kLowPriority and any value without a case, such as 3.
    default:
        wanted = minimum;
        break;
    }
    if (wanted != param.sched_priority)
    {
        param.sched_priority = wanted;
        pthread_setschedparam(m_Thread, policy, &param);
    }
}

void Thread::SetCurrentThreadAsMain()
{
    mainThreadId = pthread_self();
}

bool Thread::CurrentThreadIsMainThread()
{
    return mainThreadId != 0 && pthread_equal(mainThreadId, pthread_self()) != 0;
}

void Thread::Sleep(double seconds)
{
    float s = static_cast<float>(seconds);
    // Negative times go down to the next whole number of seconds.
    double whole = s >= 0.0f ? std::trunc(s) : std::trunc(s - 0.99999994f);
    // The fraction is cut to whole microseconds: 1.25 gives 1 s and 250000000 ns. For -0.5 the
    // whole part is -1, which nanosleep rejects at once.
    long nanoseconds = static_cast<long>(std::trunc((seconds - whole) * 1000000.0)) * 1000;
    timespec request;
    request.tv_sec = static_cast<time_t>(whole);
    request.tv_nsec = nanoseconds;
    nanosleep(&request, nullptr);
}

void SleepTenMilliseconds()
{
    // The float nearest to 0.01 lies just below it, so the cut in Sleep makes this 9999
    // microseconds.
    Thread::Sleep(static_cast<double>(0.01f));
}

void Thread::GetPlatformThreadName(const char* name, char (&out)[kPlatformNameSize])
{
    const size_t limit = kPlatformNameSize - 1;
    size_t length = strlen(name);
    if (length <= limit)
    {
        memcpy(out, name, length + 1);
        return;
    }
    const size_t head = 8;
    const size_t tail = limit - head;
    memcpy(out, name, head);
    // For an 18-character name the tail starts at offset 18 - 7 = 11.
    memcpy(out + head, name + length - tail, tail);
    out[limit] = '\0';
}

namespace
{
std::atomic<Thread::LifetimeHook> gThreadStartHook{nullptr};
std::atomic<Thread::LifetimeHook> gThreadEndHook{nullptr};
} // namespace

// A thread reads the hooks before its entry runs, so a change does not reach threads already in
// their entry.
void Thread::SetLifetimeHooks(LifetimeHook onStart, LifetimeHook onEnd)
{
    gThreadStartHook.store(onStart);
    gThreadEndHook.store(onEnd);
}

void* Thread::RunThreadWrapper(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    // Comes first, so that the hooks and the entry run with the thread's memory set up.
    GetMemorySystem().ThreadInitialize(thread->m_TempAllocatorSize);
    if (thread->m_Name != nullptr)
    {
        char platformName[kPlatformNameSize];
        GetPlatformThreadName(thread->m_Name, platformName);
        pthread_setname_np(pthread_self(), platformName);
    }
    // The end hook pairs with the start hook this thread actually ran.
    LifetimeHook endHook = nullptr;
    if (LifetimeHook startHook = gThreadStartHook.load())
    {
        startHook();
        endHook = gThreadEndHook.load();
    }
    void* result = thread->m_EntryPoint(thread->m_UserData);
    if (endHook != nullptr)
        endHook();
    // The owner may destroy the Thread once it sees running cleared; touch
    // nothing of it afterwards.
    thread->m_Running.store(false, std::memory_order_seq_cst);
    // The running flag is already false here, so only the join in WaitForExit tells that this
    // clean-up is done.
    GetMemorySystem().ThreadCleanup();
    return result;
}
