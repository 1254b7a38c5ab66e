#include "Runtime/core/threads/ProcessorCount.h"

#include <atomic>
#include <unistd.h>

int GetProcessorCount()
{
    static std::atomic<int> cached{0};
    int count = cached.load(std::memory_order_relaxed);
    if (count > 0)
        return count;
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    count = online > 0 ? static_cast<int>(online) : 0;
    cached.store(count, std::memory_order_relaxed);
    return count > 0 ? count : 1;
}
