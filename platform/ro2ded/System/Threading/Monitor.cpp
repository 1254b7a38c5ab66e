#include "platform/ro2ded/System/Threading/Monitor.h"

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <new>
#include <pthread.h>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/RuntimeInternal.h"

namespace ro2ded
{
// The lock record of one object. It holds no managed references and lives
// exactly as long as its object (AllocateMonitorMemory).
struct MonitorData
{
    struct Waiter
    {
        bool signaled = false;
    };

    std::mutex mutex;
    std::condition_variable released;
    std::condition_variable pulsed;
    pthread_t owner{};
    bool owned = false;
    int32_t recursion = 0;
    std::list<Waiter*> waiters;

    bool OwnedByCaller() const { return owned && pthread_equal(owner, pthread_self()) != 0; }

    // With mutex held: waits until the lock is free (or the deadline) and takes it.
    template <typename Lock> bool Acquire(Lock& lock, int32_t timeoutMs)
    {
        if (timeoutMs < 0)
            released.wait(lock, [this] { return !owned; });
        else if (!released.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !owned; }))
            return false;
        owned = true;
        owner = pthread_self();
        return true;
    }
};
} // namespace ro2ded

namespace System::Threading
{
namespace
{
ro2ded::MonitorData* GetMonitor(Object* obj)
{
    if (obj == nullptr)
        ro2ded::RaiseArgumentNullException("obj");
    ro2ded::MonitorData* monitor = __atomic_load_n(&obj->monitor, __ATOMIC_ACQUIRE);
    if (monitor != nullptr)
        return monitor;
    void* memory = ro2ded::AllocateMonitorMemory(obj, sizeof(ro2ded::MonitorData));
    ro2ded::MonitorData* created = new (memory) ro2ded::MonitorData();
    ro2ded::MonitorData* expected = nullptr;
    if (__atomic_compare_exchange_n(&obj->monitor, &expected, created, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return created;
    ro2ded::FreeMonitorMemory(obj, memory);
    return expected;
}

ro2ded::MonitorData* GetOwnedMonitor(Object* obj)
{
    ro2ded::MonitorData* monitor = GetMonitor(obj);
    std::lock_guard<std::mutex> lock(monitor->mutex);
    if (!monitor->OwnedByCaller())
        ro2ded::RaiseSynchronizationLockException();
    return monitor;
}
} // namespace

void Monitor::Enter(Object* obj)
{
    TryEnter(obj, -1);
}

bool Monitor::TryEnter(Object* obj, int32_t millisecondsTimeout)
{
    ro2ded::MonitorData* monitor = GetMonitor(obj);
    std::unique_lock<std::mutex> lock(monitor->mutex);
    if (monitor->OwnedByCaller())
    {
        ++monitor->recursion;
        return true;
    }
    if (!monitor->Acquire(lock, millisecondsTimeout))
        return false;
    monitor->recursion = 1;
    return true;
}

void Monitor::Exit(Object* obj)
{
    ro2ded::MonitorData* monitor = GetMonitor(obj);
    std::lock_guard<std::mutex> lock(monitor->mutex);
    if (!monitor->OwnedByCaller())
        ro2ded::RaiseSynchronizationLockException();
    if (--monitor->recursion == 0)
    {
        monitor->owned = false;
        monitor->released.notify_one();
    }
}

bool Monitor::IsEntered(Object* obj)
{
    ro2ded::MonitorData* monitor = GetMonitor(obj);
    std::lock_guard<std::mutex> lock(monitor->mutex);
    return monitor->OwnedByCaller();
}

bool Monitor::Wait(Object* obj, int32_t millisecondsTimeout)
{
    ro2ded::MonitorData* monitor = GetOwnedMonitor(obj);
    std::unique_lock<std::mutex> lock(monitor->mutex);
    int32_t recursion = monitor->recursion;
    ro2ded::MonitorData::Waiter waiter;
    auto position = monitor->waiters.insert(monitor->waiters.end(), &waiter);
    monitor->owned = false;
    monitor->recursion = 0;
    monitor->released.notify_one();
    if (millisecondsTimeout < 0)
        monitor->pulsed.wait(lock, [&] { return waiter.signaled; });
    else
        monitor->pulsed.wait_for(lock, std::chrono::milliseconds(millisecondsTimeout), [&] { return waiter.signaled; });
    if (!waiter.signaled)
        monitor->waiters.erase(position);
    monitor->Acquire(lock, -1);
    monitor->recursion = recursion;
    return waiter.signaled;
}

void Monitor::Pulse(Object* obj)
{
    ro2ded::MonitorData* monitor = GetOwnedMonitor(obj);
    std::lock_guard<std::mutex> lock(monitor->mutex);
    if (monitor->waiters.empty())
        return;
    monitor->waiters.front()->signaled = true;
    monitor->waiters.pop_front();
    monitor->pulsed.notify_all();
}

void Monitor::PulseAll(Object* obj)
{
    ro2ded::MonitorData* monitor = GetOwnedMonitor(obj);
    std::lock_guard<std::mutex> lock(monitor->mutex);
    for (ro2ded::MonitorData::Waiter* waiter : monitor->waiters)
        waiter->signaled = true;
    monitor->waiters.clear();
    monitor->pulsed.notify_all();
}

void Monitor::DefineClass(ro2ded::ClassBuilder<Monitor>& c)
{
    c.Name("mscorlib.dll", "System.Threading", "Monitor")
        .Abstract()
        .Sealed()
        .Method("Enter", &Monitor::Enter)
        .Method("TryEnter", &Monitor::TryEnter)
        .Method("Exit", &Monitor::Exit)
        .Method("IsEntered", &Monitor::IsEntered)
        .Method("Wait", &Monitor::Wait)
        .Method("Pulse", &Monitor::Pulse)
        .Method("PulseAll", &Monitor::PulseAll);
}

Object* Interlocked::CompareExchange(Object*& location, Object* value, Object* comparand)
{
    return CompareExchange<Object>(location, value, comparand);
}

Object* Interlocked::Exchange(Object*& location, Object* value)
{
    return __atomic_exchange_n(&location, value, __ATOMIC_SEQ_CST);
}

int32_t Interlocked::CompareExchange(int32_t& location, int32_t value, int32_t comparand)
{
    int32_t expected = comparand;
    __atomic_compare_exchange_n(&location, &expected, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return expected;
}

int32_t Interlocked::Exchange(int32_t& location, int32_t value)
{
    return __atomic_exchange_n(&location, value, __ATOMIC_SEQ_CST);
}

int32_t Interlocked::Increment(int32_t& location)
{
    return __atomic_add_fetch(&location, 1, __ATOMIC_SEQ_CST);
}

int32_t Interlocked::Decrement(int32_t& location)
{
    return __atomic_sub_fetch(&location, 1, __ATOMIC_SEQ_CST);
}

int32_t Interlocked::Add(int32_t& location, int32_t value)
{
    return __atomic_add_fetch(&location, value, __ATOMIC_SEQ_CST);
}

int64_t Interlocked::Increment(int64_t& location)
{
    return __atomic_add_fetch(&location, 1, __ATOMIC_SEQ_CST);
}

int64_t Interlocked::Add(int64_t& location, int64_t value)
{
    return __atomic_add_fetch(&location, value, __ATOMIC_SEQ_CST);
}

void Interlocked::DefineClass(ro2ded::ClassBuilder<Interlocked>& c)
{
    c.Name("mscorlib.dll", "System.Threading", "Interlocked")
        .Abstract()
        .Sealed()
        .Method("CompareExchange", static_cast<Object* (*)(Object*&, Object*, Object*)>(&Interlocked::CompareExchange))
        .Method("Exchange", static_cast<Object* (*)(Object*&, Object*)>(&Interlocked::Exchange))
        .Method("CompareExchange", static_cast<int32_t (*)(int32_t&, int32_t, int32_t)>(&Interlocked::CompareExchange))
        .Method("Exchange", static_cast<int32_t (*)(int32_t&, int32_t)>(&Interlocked::Exchange))
        .Method("Increment", static_cast<int32_t (*)(int32_t&)>(&Interlocked::Increment))
        .Method("Decrement", static_cast<int32_t (*)(int32_t&)>(&Interlocked::Decrement))
        .Method("Add", static_cast<int32_t (*)(int32_t&, int32_t)>(&Interlocked::Add));
}
} // namespace System::Threading
