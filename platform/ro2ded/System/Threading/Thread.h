#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

namespace System::Threading
{
struct ThreadStart : ro2ded::DelegateType<ThreadStart, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<ThreadStart>& c);
};

struct ParameterizedThreadStart : ro2ded::DelegateType<ParameterizedThreadStart, void(Object*)>
{
    static void DefineClass(ro2ded::ClassBuilder<ParameterizedThreadStart>& c);
};

enum ThreadPriority : int32_t
{
    kThreadPriorityLowest = 0,
    kThreadPriorityBelowNormal = 1,
    kThreadPriorityNormal = 2,
    kThreadPriorityAboveNormal = 3,
    kThreadPriorityHighest = 4,
};

// System.Threading.Thread: a native thread attached to the runtime for its
// whole body. The name is given to the system (its first 15 bytes); a
// priority below normal raises the thread's nice value. There is no abort:
// owners stop their threads cooperatively and Join them. A managed exception
// that escapes the body goes to the domain's unhandled-exception event (logged
// when nobody subscribed) and ends only that thread. Every thread
// is detached from the process: a foreground thread does not keep it alive.
struct Thread : Object
{
    ThreadStart* start = nullptr;
    ParameterizedThreadStart* parameterizedStart = nullptr;
    Object* argument = nullptr;
    String* name = nullptr;
    bool isBackground = false;
    int32_t priority = kThreadPriorityNormal;
    bool started = false;
    bool finished = false;

    explicit Thread(ThreadStart* body);
    explicit Thread(ParameterizedThreadStart* body);

    String* get_Name() const { return name; }
    void set_Name(String* value) { name = value; }
    bool get_IsBackground() const { return isBackground; }
    void set_IsBackground(bool value) { isBackground = value; }
    int32_t get_Priority() const { return priority; }
    void set_Priority(int32_t value) { priority = value; }
    bool get_IsAlive();

    // A second Start raises InvalidOperationException.
    void Start();
    void StartWith(Object* parameter);
    void Join();
    // False when the thread is still running after the time-out.
    bool JoinTimeout(int32_t millisecondsTimeout);

    static void DefineClass(ro2ded::ClassBuilder<Thread>& c);

private:
    void Run();
    void Launch();
};
} // namespace System::Threading
