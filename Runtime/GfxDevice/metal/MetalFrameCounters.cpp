/*
 * Process-wide atomics behind free functions: two frame counters and the device pointer, which any
 * thread reads without a lock. New buffers come from whichever device is stored at that moment.
 */
#include "Runtime/GfxDevice/metal/MetalFrameCounters.h"

#include <atomic>

#include "platform/metal/MetalDevice.h"

namespace
{
std::atomic<int> gFrameNumber{1};
std::atomic<int> gCompletedFrameNumber{0};
std::atomic<mtl::Device*> gDeviceObject{nullptr};
} // namespace

int MetalFrameNumber()
{
    return gFrameNumber.load(std::memory_order_acquire);
}
int MetalCompletedFrameNumber()
{
    return gCompletedFrameNumber.load(std::memory_order_acquire);
}
int AdvanceMetalFrameNumber()
{
    // fetch_add answers the value before the step, so 1 is added again: from 1 the counter goes to
    // 2 and 2 is returned.
    return gFrameNumber.fetch_add(1, std::memory_order_acq_rel) + 1;
}
void SetMetalCompletedFrameNumber(int frame)
{
    gCompletedFrameNumber.store(frame, std::memory_order_release);
}
void ResetMetalFrameNumbers()
{
    gFrameNumber.store(1);
    gCompletedFrameNumber.store(0);
}

mtl::Device* GetMetalDeviceObject()
{
    return gDeviceObject.load(std::memory_order_acquire);
}
void SetMetalDeviceObject(mtl::Device* device)
{
    gDeviceObject.store(device, std::memory_order_release);
}

mtl::Buffer* CreateMetalBuffer(const void* bytes, unsigned long length)
{
    // Loaded once, so the null test and the call use the same pointer.
    mtl::Device* device = GetMetalDeviceObject();
    if (device == nullptr)
        return nullptr;
    return bytes != nullptr ? device->newBufferWithBytes(bytes, length, 0) : device->newBufferWithLength(length, 0);
}
