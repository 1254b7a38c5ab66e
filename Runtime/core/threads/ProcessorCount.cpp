#include "Runtime/core/threads/ProcessorCount.h"

#include <atomic>
#include <sched.h>
#include <unistd.h>

int CountUsableProcessors()
{
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    int count = online > 0 ? static_cast<int>(online) : 0;
    // A process limited to some processors (taskset, a container's cpuset)
    // runs only that many threads at once; more workers would take turns.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
    {
        int usable = CPU_COUNT(&allowed);
        if (usable > 0 && (count == 0 || usable < count))
            count = usable;
    }
    return count;
}

int GetProcessorCount()
{
    static std::atomic<int> cached{0};
    int count = cached.load(std::memory_order_relaxed);
    if (count > 0)
        return count;
    count = CountUsableProcessors();
    cached.store(count, std::memory_order_relaxed);
    return count > 0 ? count : 1;
}
