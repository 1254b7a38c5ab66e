#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

namespace System::Threading
{
// System.Threading.EventWaitHandle, built on the object's own monitor (no
// native handle to free): a signalled flag that waiters sleep on. A
// manual-reset event stays signalled until reset and wakes every waiter; an
// auto-reset event lets exactly one waiter through per Set.
struct EventWaitHandle : Object
{
    bool signalled = false;
    bool autoReset = false;

    EventWaitHandle() = default;
    EventWaitHandle(bool initialState, bool isAutoReset);

    bool Set();
    bool Reset();
    // Waits at most millisecondsTimeout (-1: forever); false on time-out.
    bool WaitOne(int32_t millisecondsTimeout = -1);

    static void DefineClass(ro2ded::ClassBuilder<EventWaitHandle>& c);
};

struct ManualResetEvent : EventWaitHandle
{
    explicit ManualResetEvent(bool initialState) : EventWaitHandle(initialState, false) {}

    static void DefineClass(ro2ded::ClassBuilder<ManualResetEvent>& c);
};

struct AutoResetEvent : EventWaitHandle
{
    explicit AutoResetEvent(bool initialState) : EventWaitHandle(initialState, true) {}

    static void DefineClass(ro2ded::ClassBuilder<AutoResetEvent>& c);
};
} // namespace System::Threading
