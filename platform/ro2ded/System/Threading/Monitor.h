#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

namespace System::Threading
{
// System.Threading.Monitor: the recursive lock of every object, with
// Wait/Pulse. The monitor record is made on the object's first lock.
// Exit, Wait and Pulse by a thread that does not hold the lock raise
// SynchronizationLockException; a null object raises ArgumentNullException.
// A static class.
struct Monitor : Object
{
    static void Enter(Object* obj);
    // Waits at most millisecondsTimeout (-1: forever); false on time-out.
    static bool TryEnter(Object* obj, int32_t millisecondsTimeout = 0);
    static void Exit(Object* obj);
    static bool IsEntered(Object* obj);
    // Releases the lock, waits for a pulse (or the time-out), takes the lock
    // back; false on time-out.
    static bool Wait(Object* obj, int32_t millisecondsTimeout = -1);
    static void Pulse(Object* obj);
    static void PulseAll(Object* obj);

    static void DefineClass(ro2ded::ClassBuilder<Monitor>& c);
};

// System.Threading.Interlocked.
// A static class.
struct Interlocked : Object
{
    static Object* CompareExchange(Object*& location, Object* value, Object* comparand);
    static Object* Exchange(Object*& location, Object* value);
    static int32_t CompareExchange(int32_t& location, int32_t value, int32_t comparand);
    static int32_t Increment(int32_t& location);
    static int32_t Decrement(int32_t& location);

    // Typed references for C++ callers.
    template <typename T> static T* CompareExchange(T*& location, T* value, T* comparand)
    {
        T* expected = comparand;
        __atomic_compare_exchange_n(&location, &expected, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
        return expected;
    }

    static void DefineClass(ro2ded::ClassBuilder<Interlocked>& c);
};
} // namespace System::Threading

namespace ro2ded
{
// Starts fetching obj's lock word for writing, for a thread that will
// enter the lock shortly: a lock last held on another processor then
// arrives while the caller still works. Only a hint; it changes nothing.
void PrefetchLock(Ro2DedObject* obj);

// The managed `lock (obj) { ... }`: Monitor.Enter for the scope.
class Lock
{
public:
    explicit Lock(Ro2DedObject* obj) : m_Object(static_cast<System::Object*>(obj))
    {
        System::Threading::Monitor::Enter(m_Object);
    }
    ~Lock() { System::Threading::Monitor::Exit(m_Object); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    System::Object* m_Object;
};
} // namespace ro2ded
