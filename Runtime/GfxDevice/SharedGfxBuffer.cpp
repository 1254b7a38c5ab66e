#include "Runtime/GfxDevice/SharedGfxBuffer.h"

#include "Runtime/GfxDevice/GfxDevice.h"

SharedGfxBuffer::~SharedGfxBuffer()
{
    if (buffer != nullptr && IsGfxDeviceActive())
        GetGfxDevice().DeleteBuffer(buffer);
}

SharedGfxBuffer* SharedGfxBuffer::Create(GfxDevice& device, const GfxBufferDesc& desc, const void* initialData)
{
    SharedGfxBuffer* made = NewWithLabel<SharedGfxBuffer>(kMemGeometry);
    // Out of memory (reported by the allocator): no holder, as when the
    // device cannot make the buffer.
    if (made == nullptr)
        return nullptr;
    made->buffer = device.CreateBuffer(desc, initialData, 0);
    return made;
}
