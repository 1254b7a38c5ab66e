#include "Runtime/ShaderForm/ComputeBuffer.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"

ComputeBuffer::ComputeBuffer(UInt64 count, UInt64 stride, UInt32 type) : m_Count(count), m_Stride(stride), m_Type(type)
{
    Init();
}

ComputeBuffer::~ComputeBuffer()
{
    Release();
}

void ComputeBuffer::Init()
{
    if (!IsGfxDeviceActive())
        return;
    // Ids come from the device that renders; the buffer is made through the
    // current one, which queues it when rendering runs on its own thread.
    m_BufferID = GetRealGfxDevice().CreateComputeBufferID();
    GetGfxDevice().CreateComputeBuffer(m_BufferID, size_t(m_Count), size_t(m_Stride), m_Type);
}

void ComputeBuffer::Release()
{
    if (m_BufferID == 0)
        return;
    if (IsGfxDeviceActive())
    {
        GetGfxDevice().DestroyComputeBuffer(m_BufferID);
        GetRealGfxDevice().ReleaseComputeBufferID(m_BufferID);
    }
    m_BufferID = 0;
}

size_t ComputeBuffer::GetTransferSize(size_t byteCount) const
{
    if (m_Stride == 0)
        return 0;
    // count x stride may not fit: the clamp is taken in elements.
    const UInt64 elements = std::min<UInt64>(UInt64(byteCount) / m_Stride, m_Count);
    return size_t(elements * m_Stride);
}

void ComputeBuffer::SetData(const void* data, size_t byteCount)
{
    if (data == nullptr || byteCount == 0 || m_BufferID == 0 || !IsGfxDeviceActive())
        return;
    GetGfxDevice().SetComputeBufferData(m_BufferID, data, GetTransferSize(byteCount));
}

void ComputeBuffer::GetData(void* destination, size_t byteCount)
{
    if (destination == nullptr || byteCount == 0 || m_BufferID == 0 || !IsGfxDeviceActive())
        return;
    GetGfxDevice().GetComputeBufferData(m_BufferID, destination, GetTransferSize(byteCount));
}

void ComputeBuffer::SetCounterValue(UInt32 value)
{
    if (m_BufferID == 0 || !HasCounter() || !IsGfxDeviceActive())
        return;
    GetGfxDevice().SetComputeBufferCounterValue(m_BufferID, value);
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, UInt32 destinationOffset)
{
    if (source == nullptr || destination == nullptr || source->m_BufferID == 0 || destination->m_BufferID == 0 ||
        !source->HasCounter() || !IsGfxDeviceActive())
        return;
    GetGfxDevice().CopyComputeBufferCount(source->m_BufferID, destination->m_BufferID, destinationOffset);
}
