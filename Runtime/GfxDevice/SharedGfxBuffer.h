#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/threads/ThreadSharedObject.h"

class GfxDevice;

// A device buffer shared by reference count between its owner and the draws
// in flight (mesh, canvas and terrain buffers). The last reference deletes
// the device buffer on the current graphics device.
struct SharedGfxBuffer : public ThreadSharedObject
{
    ~SharedGfxBuffer() override;

    // A new buffer of one reference under the "Geometry" label, its device
    // buffer made with the description and optional initial data; null when
    // out of memory.
    static SharedGfxBuffer* Create(GfxDevice& device, const GfxBufferDesc& desc, const void* initialData);
    // Drops one reference of a buffer made by Create; null is ignored.
    static void Release(SharedGfxBuffer* buffer) { ThreadSharedObject::Release(buffer, kMemGeometry); }

    GfxBuffer* buffer = nullptr;
};
