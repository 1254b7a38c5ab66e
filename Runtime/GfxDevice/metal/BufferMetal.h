#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/core/strings/CoreString.h"

namespace mtl
{
class CommandBuffer;
}

// A Metal vertex or index buffer. Its bytes live in a copy ("storage") taken
// from its own scratch buffer; a write while the GPU may still read the
// copy takes a new one, so the CPU never waits. A wrapper over borrowed
// memory (dynamic geometry) has no scratch buffer of its own.
class BufferMetal : public GfxBuffer
{
public:
    enum Ownership
    {
        kOwnsMemory,
        kBorrowsMemory
    };
    // 'computeBuffer': the storage starts with 4 counter bytes.
    BufferMetal(const GfxBufferDesc& desc, Ownership ownership, bool computeBuffer = false);
    ~BufferMetal() override;

    // Points a wrapper at borrowed storage (one buffer reference is taken).
    void SetStorage(const ScratchAllocation& allocation);
    const ScratchAllocation& GetStorage() const { return m_Storage; }
    // Takes new storage of the whole size (alignment 1).
    bool TakeStorage();
    // The CPU pointer of (offset, size 0 = to the end), taking fresh storage
    // first when the GPU may still read this one; null when none can be had.
    UInt8* Map(size_t offset, size_t size);
    // Marks the storage used in the current frame and ends the mapping.
    void EndWrite();
    void Stamp();
    void SetName(const char* name);
    const core::string& GetName() const { return m_Name; }
    bool IsDynamic() const { return m_Dynamic; }
    bool WasStorageReplaced() const { return m_StorageReplaced; }

private:
    void LabelStorage();

protected:
    ScratchAllocation m_Storage;
    MetalScratchBuffer* m_Scratch = nullptr;
    UInt32 m_StorageSize = 0;
    SInt64 m_MappedOffset = -1, m_MappedSize = -1;
    bool m_StorageReplaced = false;
    bool m_Dynamic = false;
    core::string m_Name = core::string(kMemGfxDevice);
};

// A compute buffer: a counter in the storage's first 4 bytes, then the data.
class ComputeBufferMetal : public BufferMetal
{
public:
    ComputeBufferMetal(ComputeBufferID id, size_t count, size_t stride, UInt32 flags);
    ~ComputeBufferMetal() override;
    enum
    {
        kDataOffset = 4
    };
    bool HasCounter() const { return m_HasCounter; }
    // The command buffers that last wrote the data and the counter (retained).
    mtl::CommandBuffer* dataWriter = nullptr;
    mtl::CommandBuffer* counterWriter = nullptr;
    // Set while the current command buffer writes it.
    bool written = false;

private:
    bool m_HasCounter;
};

class VertexDeclarationMetal : public VertexDeclaration
{
public:
    explicit VertexDeclarationMetal(const VertexChannelsLayout& layout) : m_Layout(layout) {}
    const VertexChannelsLayout& GetLayout() const { return m_Layout; }

private:
    VertexChannelsLayout m_Layout;
};

class VertexDeclarationCacheMetal : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheMetal() override { DestroyAllDeclarations(); }
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};
