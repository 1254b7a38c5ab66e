/*
 * Keeps a Metal buffer's bytes writable by the CPU while earlier frames are still on the GPU. For
 * dynamic buffers Map decides from the frame stamp whether the present copy may still be read; if
 * so it takes another from the buffer's scratch memory, copies the old bytes over and hands out a
 * pointer. EndWrite then stamps the copy with the current frame, which the next Map relies on.
 * Compute buffers add a zeroed counter in front, and a small cache part makes vertex declarations.
 */
#include "Runtime/GfxDevice/metal/BufferMetal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/metal/MetalFrameCounters.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/metal/MetalCommands.h"

BufferMetal::BufferMetal(const GfxBufferDesc& desc, Ownership ownership, bool computeBuffer) : GfxBuffer(desc)
{
    // A wrapper keeps a null m_Scratch, so TakeStorage fails for it and its storage comes from
    // SetStorage.
    if (ownership == kBorrowsMemory)
        return;
    if (m_Desc.size == 0)
    {
        PrintToConsole("Metal: buffer with 0 size was requested\n");
        m_Desc.size = 1;
    }
    m_Dynamic = m_Desc.usage != 0;
    m_StorageSize = m_Desc.size + (computeBuffer ? 4u : 0u);
    const bool keepFew = m_Desc.usage == 0;
    m_Scratch =
        RequireAllocation(NewWithLabel<MetalScratchBuffer>(kMemGfxDevice, computeBuffer ? 4 : 1, int(m_StorageSize),
                                                           keepFew ? 1 : 16, keepFew ? 1 : 4),
                          "a buffer's scratch memory");
}

BufferMetal::~BufferMetal()
{
    mtl::Release(m_Storage.buffer);
    m_Storage.buffer = nullptr;
    DeleteWithLabel(m_Scratch, kMemGfxDevice);
}

void BufferMetal::SetStorage(const ScratchAllocation& allocation)
{
    // Retain comes first: if the same buffer is set again, releasing it first could free it.
    mtl::Retain(allocation.buffer);
    mtl::Release(m_Storage.buffer);
    m_Storage = allocation;
    m_StorageSize = allocation.size;
}

bool BufferMetal::TakeStorage()
{
    if (m_Scratch == nullptr)
        return false;
    ScratchAllocation fresh;
    if (m_Scratch->Allocate(m_StorageSize, &fresh, 1) == nullptr)
        return false;
    mtl::Release(m_Storage.buffer);
    m_Storage = fresh;
    LabelStorage();
    return true;
}

void BufferMetal::LabelStorage()
{
    if (m_Storage.buffer != nullptr && !m_Name.empty())
        m_Storage.buffer->setLabel(m_Name.c_str());
}

UInt8* BufferMetal::Map(size_t offset, size_t size)
{
    // Equality counts as busy: a copy stamped 7 is replaced while the completed frame is 7 and
    // reused from 8 on.
    if (m_Dynamic && (m_Storage.buffer == nullptr || m_Storage.frame >= MetalCompletedFrameNumber()))
    {
        const ScratchAllocation old = m_Storage;
        // TakeStorage releases the old buffer, so this extra reference keeps its bytes alive for
        // the copy below.
        if (old.buffer != nullptr)
            mtl::Retain(old.buffer);
        m_Scratch->OnFrame();
        if (!TakeStorage())
        {
            mtl::Release(old.buffer);
            return nullptr;
        }
        if (old.buffer != nullptr)
        {
            std::memcpy(m_Storage.contents + m_Storage.offset, old.contents + old.offset,
                        std::min(old.size, m_Storage.size));
            mtl::Release(old.buffer);
        }
        m_StorageReplaced = true;
    }
    if (m_Storage.buffer == nullptr || offset > m_Storage.size)
        return nullptr;
    if (size == 0)
        size = m_Storage.size - offset;
    // Subtracting cannot wrap, as offset was checked above. With 100 bytes and offset 40, size 0
    // maps 60 and size 61 gives null.
    if (size > m_Storage.size - offset)
        return nullptr;
    m_MappedOffset = SInt64(offset);
    m_MappedSize = SInt64(size);
    return m_Storage.contents + m_Storage.offset + offset;
}

void BufferMetal::Stamp()
{
    m_Storage.frame = MetalFrameNumber();
}

void BufferMetal::EndWrite()
{
    Stamp();
    m_MappedOffset = m_MappedSize = -1;
    m_StorageReplaced = false;
}

void BufferMetal::SetName(const char* name)
{
    m_Name = core::string(name != nullptr ? name : "", kMemGfxDevice);
    LabelStorage();
}

ComputeBufferMetal::ComputeBufferMetal(ComputeBufferID id, size_t count, size_t stride, UInt32 flags)
    : BufferMetal(GfxBufferDesc{UInt32(count * stride), 1, 0}, kOwnsMemory, true), m_HasCounter((flags & 6) != 0)
{
    char name[32];
    std::snprintf(name, sizeof name, "Compute_%d", int(id));
    // Clearing the whole storage also sets the counter in its first 4 bytes to 0.
    if (TakeStorage())
        std::memset(m_Storage.contents + m_Storage.offset, 0, m_Storage.size);
    SetName(name);
}

ComputeBufferMetal::~ComputeBufferMetal()
{
    mtl::Release(dataWriter);
    mtl::Release(counterWriter);
}

VertexDeclaration* VertexDeclarationCacheMetal::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    return NewWithLabel<VertexDeclarationMetal>(kMemGfxDevice, layout);
}

void VertexDeclarationCacheMetal::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    DeleteWithLabel(static_cast<VertexDeclarationMetal*>(declaration), kMemGfxDevice);
}
