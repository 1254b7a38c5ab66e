/*
 * Implements a buffer whose storage is borrowed from a shared pool and may be swapped for another
 * on a write, so that the CPU need not wait for the GPU. Data arrives through Update or through a
 * BeginWrite and EndWrite pair, which either maps the storage or fills a CPU copy that is uploaded
 * at the end. Because storage can change, the GL name should be fetched again after a write.
 */
#include "Runtime/GfxDevice/opengles/BufferGLES.h"

#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/core/log/LogMessage.h"

namespace buffer_gles
{
// Relies on the enum order: vertex modes 0-3 are used directly as classes, and index modes 0-2
// count up from kDataBufferStaticIndex.
int UsageClassFor(int kind, int mode)
{
    if (kind == kGfxBufferKindVertex)
        return mode >= 0 && mode <= 3 ? mode : kDataBufferDynamicVertex;
    if (kind == kGfxBufferKindIndex)
        return mode >= 0 && mode <= 2 ? kDataBufferStaticIndex + mode : kDataBufferDynamicIndex;
    return kDataBufferStaticVertex;
}
} // namespace buffer_gles

BufferGLES::BufferGLES(const GfxBufferDesc& desc, const void* initialData) : GfxBuffer(desc)
{
    m_UsageClass = buffer_gles::UsageClassFor(desc.target, desc.usage);
    EnsureStorage(desc.size);
    if (initialData != nullptr && m_Data != nullptr)
        m_Data->Upload(0, desc.size, initialData);
}

BufferGLES::~BufferGLES()
{
    if (m_Data != nullptr)
        DataBufferPoolGLES::Get().Release(m_Data);
}

UInt32 BufferGLES::GetGLName() const
{
    return m_Data != nullptr ? m_Data->GetName() : 0;
}

void BufferGLES::RecordUse()
{
    if (m_Data != nullptr)
        m_Data->RecordUse();
}

// Idle storage of 1024 bytes is kept for a request of 512, but replaced for 2048 or while in
// flight. Old contents are not copied across.
void BufferGLES::EnsureStorage(size_t size)
{
    DataBufferPoolGLES& pool = DataBufferPoolGLES::Get();
    if (m_Data != nullptr)
    {
        // The GPU keeps reading the old storage; this buffer moves on.
        if (m_Data->GetSize() < size || m_Data->IsInFlight())
        {
            pool.Release(m_Data);
            m_Data = nullptr;
        }
        else if (m_UsageClass == kDataBufferGPUWrittenVertex)
            m_Data->EnsureAllocated(size);
    }
    if (m_Data == nullptr)
    {
        m_Data = pool.Acquire(size, m_UsageClass, false);
        if (m_UsageClass == kDataBufferGPUWrittenVertex)
            m_Data->EnsureAllocated(size);
    }
}

void BufferGLES::Update(const void* data)
{
    EnsureStorage(m_Desc.size);
    if (data != nullptr)
        m_Data->Upload(0, m_Desc.size, data);
}

void* BufferGLES::BeginWrite(size_t offset, size_t size)
{
    // Subtracting avoids overflow in offset + size. In a buffer of 100 bytes, offset 60 with size
    // 50 fails because only 40 remain; size 0 there means those 40.
    if (offset > m_Desc.size || (size != 0 && size > m_Desc.size - offset))
    {
        ErrorString("BufferGLES: write range outside the buffer");
        return nullptr;
    }
    if (size == 0)
        size = m_Desc.size - offset;
    m_WriteOffset = offset;
    if (GetGraphicsCaps().gles.hasMapBufferRange)
    {
        m_Mapped = true;
        if (GetMode() == kGfxBufferModeDynamic)
        {
            EnsureStorage(offset + size);
            // Unsynchronized mapping does not wait for the GPU, which is why in-flight storage was
            // exchanged first. Invalidating discards the previous contents of the whole buffer.
            return m_Data->Map(offset, size,
                               GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT |
                                   GL_MAP_UNSYNCHRONIZED_BIT);
        }
        if (GetMode() == kGfxBufferModeStream)
        {
            // A stream pass starts on fresh storage.
            if (offset == 0)
                EnsureStorage(m_Desc.size);
            // No invalidation here, so data from earlier writes in the pass survives; the caller
            // must not overwrite ranges the GPU may still read.
            return m_Data->Map(offset, size, GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
        }
        m_Mapped = false;
        return nullptr;
    }
    if (m_CpuCopy.size() < m_Desc.size)
        m_CpuCopy.resize_initialized(m_Desc.size);
    return m_CpuCopy.data() + offset;
}

void BufferGLES::EndWrite(size_t bytesWritten)
{
    if (m_Mapped)
    {
        // With explicit flushing, unflushed bytes are not guaranteed to reach the buffer, and the
        // flush must precede the unmap.
        m_Data->FlushMapped(0, bytesWritten); // relative to the mapped range
        m_Data->Unmap();
        m_Mapped = false;
        return;
    }
    if (m_CpuCopy.size() < m_WriteOffset + bytesWritten)
    {
        ErrorString("BufferGLES: write ends outside the buffer");
        return;
    }
    EnsureStorage(m_WriteOffset + bytesWritten);
    m_Data->Upload(m_WriteOffset, bytesWritten, m_CpuCopy.data() + m_WriteOffset);
    if (GetMode() == kGfxBufferModeImmutable)
        m_CpuCopy.clear_dealloc();
}
