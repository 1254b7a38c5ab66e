/*
 * Moves array elements to and from one device buffer, or a zeroed block of system memory when the
 * device holds none. SetData and GetData choose between the two on each call through OnDevice, and
 * GetTransferSize clamps both routes alike. The counter calls have no system-memory route and do
 * nothing without a device buffer.
 */
#include "Runtime/ShaderForm/ComputeBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

ComputeBuffer::ComputeBuffer(UInt64 count, UInt64 stride, UInt32 type) : m_Count(count), m_Stride(stride), m_Type(type)
{
    Init();
}

ComputeBuffer::~ComputeBuffer()
{
    Release();
}

// Overwrites m_BufferID without destroying anything, so it belongs on a new object or after
// Release.
void ComputeBuffer::Init()
{
    m_Released = false;
    if (!IsGfxDeviceActive())
        return;
    // Ids come from the device that renders; the buffer is made through the
    // current one, which queues it when rendering runs on its own thread.
    m_BufferID = GetRealGfxDevice().CreateComputeBufferID();
    GetGfxDevice().CreateComputeBuffer(m_BufferID, size_t(m_Count), size_t(m_Stride), m_Type);
}

void ComputeBuffer::Release()
{
    m_Released = true;
    if (m_HostData != nullptr)
    {
        FreeWithLabel(m_HostData, kMemGfxDevice);
        m_HostData = nullptr;
    }
    if (m_BufferID == 0)
        return;
    if (IsGfxDeviceActive())
    {
        GetGfxDevice().DestroyComputeBuffer(m_BufferID);
        GetRealGfxDevice().ReleaseComputeBufferID(m_BufferID);
    }
    m_BufferID = 0;
}

// With stride 16 and count 10, 100 bytes give 6 elements and so 96 bytes; 1000 bytes are held to
// 10 elements, 160 bytes.
size_t ComputeBuffer::GetTransferSize(size_t byteCount) const
{
    if (m_Stride == 0)
        return 0;
    // count x stride may not fit: the clamp is taken in elements.
    const UInt64 elements = std::min<UInt64>(UInt64(byteCount) / m_Stride, m_Count);
    return size_t(elements * m_Stride);
}

bool ComputeBuffer::OnDevice() const
{
    return m_BufferID != 0 && IsGfxDeviceActive() && GetGraphicsCaps().supportsComputeShaders != 0;
}

UInt8* ComputeBuffer::HostData()
{
    // Release has already freed the block, so a released buffer gets null here and cannot allocate
    // again.
    if (m_HostData != nullptr || m_Released)
        return m_HostData;
    // The shape was checked at creation: count x stride fits.
    const UInt64 size = m_Count * m_Stride;
    // A size beyond SIZE_MAX would be cut by the cast below, leaving a block smaller than the
    // transfers expect.
    if (size == 0 || size > UInt64(SIZE_MAX))
        return nullptr;
    m_HostData = static_cast<UInt8*>(
        AllocateWithLabel(size_t(size), 16, kMemGfxDevice, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    // After a failure m_HostData stays null, so the next transfer tries again and may log again.
    if (m_HostData == nullptr)
    {
        char text[160];
        std::snprintf(text, sizeof(text), "ComputeBuffer: no memory for its %llu bytes; its data is not kept",
                      static_cast<unsigned long long>(size));
        ErrorString(text);
        return nullptr;
    }
    std::memset(m_HostData, 0, size_t(size));
    return m_HostData;
}

void ComputeBuffer::SetData(const void* data, size_t byteCount)
{
    if (data == nullptr || byteCount == 0 || m_Released)
        return;
    if (OnDevice())
        GetGfxDevice().SetComputeBufferData(m_BufferID, data, GetTransferSize(byteCount));
    else if (UInt8* host = HostData())
        std::memcpy(host, data, GetTransferSize(byteCount));
}

void ComputeBuffer::GetData(void* destination, size_t byteCount)
{
    if (destination == nullptr || byteCount == 0 || m_Released)
        return;
    // If neither route is open, destination keeps its old contents.
    if (OnDevice())
        GetGfxDevice().GetComputeBufferData(m_BufferID, destination, GetTransferSize(byteCount));
    else if (UInt8* host = HostData())
        std::memcpy(destination, host, GetTransferSize(byteCount));
}

void ComputeBuffer::SetCounterValue(UInt32 value)
{
    if (m_BufferID == 0 || !HasCounter() || !IsGfxDeviceActive())
        return;
    GetGfxDevice().SetComputeBufferCounterValue(m_BufferID, value);
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, UInt32 destinationOffset)
{
    // Only the source needs a counter; the destination can have any type.
    if (source == nullptr || destination == nullptr || source->m_BufferID == 0 || destination->m_BufferID == 0 ||
        !source->HasCounter() || !IsGfxDeviceActive())
        return;
    GetGfxDevice().CopyComputeBufferCount(source->m_BufferID, destination->m_BufferID, destinationOffset);
}
