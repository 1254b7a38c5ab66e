#include "platform/ro2ded/System/Threading/Monitor.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <new>

#include "Runtime/core/threads/PrefetchForWrite.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/RuntimeInternal.h"

namespace ro2ded
{
namespace
{
inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}

// A token per live thread: the address of a thread-local byte.
inline uintptr_t CurrentThreadToken()
{
    static thread_local char marker;
    return reinterpret_cast<uintptr_t>(&marker);
}
} // namespace

// The lock record of one object. It holds no managed references and lives
// exactly as long as its object (AllocateMonitorMemory).
//
// The lock itself is the holder word: a free lock is taken, and released
// while nobody sleeps on it, with one atomic step and no mutex, so a lock
// handed between threads moves one cache line. The mutex and condition
// variables serve only sleeping takers and Wait/Pulse.
struct MonitorData
{
    struct Waiter
    {
        bool signaled = false;
    };

    // Tries for a taken lock before sleeping: most holds are a few steps,
    // and a sleep and wake-up cost both threads far more.
    static constexpr int32_t kSpinLimit = 200;

    std::mutex mutex;
    std::condition_variable released;
    std::condition_variable pulsed;
    // The holder's thread token; 0 when free.
    uintptr_t holder = 0;
    // Written by the holder only.
    int32_t recursion = 0;
    // Takers asleep on `released` (changed under the mutex, read without it).
    int32_t sleepers = 0;
    std::list<Waiter*> waiters;

    bool OwnedByCaller() const { return __atomic_load_n(&holder, __ATOMIC_RELAXED) == CurrentThreadToken(); }

    // Sequentially consistent: a sleeper counts itself and then retakes,
    // the mirror of Release.
    bool TryTake()
    {
        uintptr_t expected = 0;
        return __atomic_compare_exchange_n(&holder, &expected, CurrentThreadToken(), false, __ATOMIC_SEQ_CST,
                                           __ATOMIC_SEQ_CST);
    }

    bool SpinTake()
    {
        for (int32_t spin = 0; spin < kSpinLimit; ++spin)
        {
            if (__atomic_load_n(&holder, __ATOMIC_RELAXED) == 0 && TryTake())
                return true;
            CpuRelax();
        }
        return false;
    }

    // With mutex held: frees the lock and wakes one sleeping taker.
    void ReleaseLocked()
    {
        __atomic_store_n(&holder, 0, __ATOMIC_SEQ_CST);
        if (sleepers != 0)
            released.notify_one();
    }

    // Without the mutex. The store and the load are both sequentially
    // consistent, as are a sleeper's count and its retake: either this sees
    // the sleeper, or the sleeper sees the free lock.
    void Release()
    {
        __atomic_store_n(&holder, 0, __ATOMIC_SEQ_CST);
        if (__atomic_load_n(&sleepers, __ATOMIC_SEQ_CST) != 0)
        {
            std::lock_guard<std::mutex> guard(mutex);
            released.notify_one();
        }
    }

    // With mutex held: sleeps until the lock is taken (or the time-out, with
    // timeoutMs >= 0).
    template <typename Lock> bool AcquireLocked(Lock& lock, int32_t timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        __atomic_add_fetch(&sleepers, 1, __ATOMIC_SEQ_CST);
        bool taken = TryTake();
        while (!taken)
        {
            if (timeoutMs < 0)
                released.wait(lock);
            else if (released.wait_until(lock, deadline) == std::cv_status::timeout)
            {
                taken = TryTake();
                break;
            }
            taken = TryTake();
        }
        __atomic_sub_fetch(&sleepers, 1, __ATOMIC_SEQ_CST);
        return taken;
    }

    // After a take that found the lock held.
    bool AcquireTaken(int32_t timeoutMs)
    {
        if (timeoutMs == 0)
            return false;
        if (SpinTake())
            return true;
        std::unique_lock<std::mutex> lock(mutex);
        return AcquireLocked(lock, timeoutMs);
    }
};

void PrefetchLock(Ro2DedObject* obj)
{
    if (obj == nullptr)
        return;
    MonitorData* monitor = __atomic_load_n(&obj->monitor, __ATOMIC_RELAXED);
    if (monitor == nullptr)
        return;
    // The holder, recursion and sleeper count may straddle two lines.
    PrefetchForWrite(&monitor->holder);
    PrefetchForWrite(&monitor->sleepers);
}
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
    // The take comes first: a lock last held on another processor then
    // moves here in one exclusive fetch, where reading the holder first
    // would fetch the line shared and then again to own it.
    if (monitor->TryTake())
    {
        monitor->recursion = 1;
        return true;
    }
    if (monitor->OwnedByCaller())
    {
        ++monitor->recursion;
        return true;
    }
    if (!monitor->AcquireTaken(millisecondsTimeout))
        return false;
    monitor->recursion = 1;
    return true;
}

void Monitor::Exit(Object* obj)
{
    ro2ded::MonitorData* monitor = GetOwnedMonitor(obj);
    if (--monitor->recursion == 0)
        monitor->Release();
}

bool Monitor::IsEntered(Object* obj)
{
    return GetMonitor(obj)->OwnedByCaller();
}

bool Monitor::Wait(Object* obj, int32_t millisecondsTimeout)
{
    ro2ded::MonitorData* monitor = GetOwnedMonitor(obj);
    std::unique_lock<std::mutex> lock(monitor->mutex);
    int32_t recursion = monitor->recursion;
    ro2ded::MonitorData::Waiter waiter;
    auto position = monitor->waiters.insert(monitor->waiters.end(), &waiter);
    monitor->recursion = 0;
    monitor->ReleaseLocked();
    if (millisecondsTimeout < 0)
        monitor->pulsed.wait(lock, [&] { return waiter.signaled; });
    else
        monitor->pulsed.wait_for(lock, std::chrono::milliseconds(millisecondsTimeout), [&] { return waiter.signaled; });
    if (!waiter.signaled)
        monitor->waiters.erase(position);
    monitor->AcquireLocked(lock, -1);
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

int32_t Interlocked::Increment(int32_t& location)
{
    return __atomic_add_fetch(&location, 1, __ATOMIC_SEQ_CST);
}

int32_t Interlocked::Decrement(int32_t& location)
{
    return __atomic_sub_fetch(&location, 1, __ATOMIC_SEQ_CST);
}

void Interlocked::DefineClass(ro2ded::ClassBuilder<Interlocked>& c)
{
    c.Name("mscorlib.dll", "System.Threading", "Interlocked")
        .Abstract()
        .Sealed()
        .Method("CompareExchange", static_cast<Object* (*)(Object*&, Object*, Object*)>(&Interlocked::CompareExchange))
        .Method("Exchange", static_cast<Object* (*)(Object*&, Object*)>(&Interlocked::Exchange))
        .Method("CompareExchange", static_cast<int32_t (*)(int32_t&, int32_t, int32_t)>(&Interlocked::CompareExchange))
        .Method("Increment", static_cast<int32_t (*)(int32_t&)>(&Interlocked::Increment))
        .Method("Decrement", static_cast<int32_t (*)(int32_t&)>(&Interlocked::Decrement));
}
} // namespace System::Threading
