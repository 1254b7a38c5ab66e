/*
 * Holds a recorded command stream together with the references and temporary state needed to
 * replay it. Recorders append bytes to the stream and park shared objects in an index-addressed
 * retained list, which keeps them alive until Clear or destruction. During a replay, texture
 * targets are resolved through the built-in slots and the active temporary list, and material
 * snapshots are collected as they are taken. CleanupAfterExecute then drops that per-replay state
 * but leaves the recording intact, so the same buffer can be replayed.
 */
#include "Runtime/Camera/RenderingCommandBuffer.h"

#include <cstring>

#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "Runtime/core/strings/FormatString.h"

RenderingCommandBuffer::CommandDataBuffer::CommandDataBuffer(const CommandDataBuffer& other)
    : label(other.label), capacity(other.capacity), size(other.size)
{
    data = static_cast<UInt8*>(AllocateWithLabel(capacity, kStreamAlignment, label));
    // Out of memory (reported by the allocator): an empty copy without a
    // block, which CreateCopy refuses.
    if (data == nullptr)
    {
        capacity = size = 0;
        return;
    }
    // A source that never recorded anything has a null data pointer, so the copy is skipped for
    // size 0.
    if (size != 0)
        std::memcpy(data, other.data, size);
}

// Grows only: a request within the present capacity changes nothing. The new block is filled
// before the old one is freed, so pointers into the stream are stale after a successful growth.
bool RenderingCommandBuffer::CommandDataBuffer::Reserve(size_t bytes)
{
    if (bytes <= capacity)
        return true;
    UInt8* grown = static_cast<UInt8*>(AllocateWithLabel(bytes, kStreamAlignment, label));
    // Out of memory (reported by the allocator): the stream stays as it is.
    if (grown == nullptr)
        return false;
    if (size != 0)
        std::memcpy(grown, data, size);
    if (data != nullptr)
        FreeWithLabel(data, label);
    data = grown;
    capacity = bytes;
    return true;
}

bool RenderingCommandBuffer::CommandDataBuffer::Append(const void* bytes, size_t count)
{
    // An empty append may come with no source; the stream may not exist yet.
    if (count == 0)
        return true;
    // Doubling keeps repeated small appends cheap, while the larger of the two sizes covers a big
    // one. With capacity 64 and size 60, 8 more bytes need 68 and reserve 128; from capacity 0, 12
    // bytes reserve exactly 12.
    if (size + count > capacity && !Reserve(std::max(size + count, capacity * 2)))
        return false;
    std::memcpy(data + size, bytes, count);
    size += count;
    return true;
}

void RenderingCommandBuffer::CommandDataBuffer::Free()
{
    if (data != nullptr)
        FreeWithLabel(data, label);
    data = nullptr;
    capacity = size = 0;
}

RenderingCommandBuffer::RenderingCommandBuffer() = default;

RenderingCommandBuffer::RenderingCommandBuffer(const RenderingCommandBuffer& other)
    : ThreadSharedObject(), m_Stream(other.m_Stream), m_DrawNodeCount(other.m_DrawNodeCount), m_Name(other.m_Name)
{
    for (ThreadSharedObject* object : other.m_RetainedObjects)
    {
        // Null entries are copied too, so an index from AddRetainedObject names the same object in
        // the copy.
        if (object != nullptr)
            object->Retain();
        m_RetainedObjects.push_back(object);
    }
    // Between executions these are empty; a copy made during one shares the
    // entries as they stand without owning them.
    m_AcquiredMaterialData = other.m_AcquiredMaterialData;
    m_TempRTs = other.m_TempRTs;
    m_ActiveTempRTs = other.m_ActiveTempRTs;
}

RenderingCommandBuffer* RenderingCommandBuffer::CreateCopy(const RenderingCommandBuffer& other)
{
    RenderingCommandBuffer* copy = NewWithLabel<RenderingCommandBuffer>(kMemRenderer, other);
    // Even a source without a block gives its copy one, so null data here means the allocation
    // failed.
    if (copy != nullptr && copy->m_Stream.data == nullptr)
    {
        copy->Release();
        return nullptr;
    }
    return copy;
}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    Clear();
    // Clear keeps the block, so it is freed here; Free resets the pointer, which makes the second
    // Free in the stream's own destructor harmless.
    m_Stream.Free();
}

int RenderingCommandBuffer::AddRetainedObject(ThreadSharedObject* object)
{
    if (object != nullptr)
        object->Retain();
    m_RetainedObjects.push_back(object);
    return int(m_RetainedObjects.size()) - 1;
}

ThreadSharedObject* RenderingCommandBuffer::GetRetainedObject(int index) const
{
    // The unsigned comparison also rejects negative indices: -1 becomes 0xFFFFFFFF, beyond the
    // list's size.
    return UInt32(index) < UInt32(m_RetainedObjects.size()) ? m_RetainedObjects[index] : nullptr;
}

void RenderingCommandBuffer::Clear()
{
    // Only the size is reset; the block and its capacity stay for the next recording.
    m_Stream.size = 0;
    m_DrawNodeCount = 0;
    for (ThreadSharedObject* object : m_RetainedObjects)
        ThreadSharedObject::Release(object);
    m_RetainedObjects.clear_dealloc();
}

// Kind 1 and the built-in slots win over nameID; other kinds go by name. False means a warning was
// logged and texture is not usable.
bool RenderingCommandBuffer::ResolveTarget(int kind, int nameID, const char* what, RenderTexture*& texture)
{
    if (kind == 1)
    {
        texture = Texture::FindTextureByID(0);
        return true;
    }
    if (kind >= 2 && kind < kBuiltinSlotCount)
    {
        texture = m_BuiltinSlots[kind];
        // Slot 2 may legitimately be null; an empty slot from 3 to 19 fails.
        if (kind == 2 || texture != nullptr)
            return true;
        LogMessageOnce(FormatString("CommandBuffer: built-in render texture type %i not found while executing %s (%s)",
                                    kind, m_Name.c_str(), what)
                           .c_str(),
                       kLogModeScriptingWarning);
        return false;
    }
    // No name was given: texture keeps what the caller put in it, and this counts as success.
    if (nameID == -1)
        return true;
    if (RenderTexture* found = FindTempRT(nameID))
    {
        texture = found;
        return true;
    }
    LogMessageOnce(FormatString("CommandBuffer: temporary render texture %s not found while executing %s (%s)",
                                FastPropertyName::GetName(nameID), m_Name.c_str(), what)
                       .c_str(),
                   kLogModeScriptingWarning);
    return false;
}

RenderTexture* RenderingCommandBuffer::FindTempRT(int nameID) const
{
    if (m_ActiveTempRTs == nullptr)
    {
        ErrorString(FormatString("CommandBuffer %s FindTempRT %s called while command buffer is not setup for "
                                 "execution (m_ActiveTempRTs is NULL)",
                                 m_Name.c_str(), FastPropertyName::GetName(nameID))
                        .c_str());
        return nullptr;
    }
    for (const TempRT& entry : *m_ActiveTempRTs)
        if (entry.nameID == nameID)
            return entry.texture;
    return nullptr;
}

void RenderingCommandBuffer::AddTempRT(TempRTList& list, const TempRT& entry)
{
    // Capacity goes 1, 2, 4, 8 as entries are added.
    if (list.size() == list.capacity())
        list.reserve(list.capacity() == 0 ? 1 : list.capacity() * 2);
    list.push_back(entry);
}

SharedMaterialData* RenderingCommandBuffer::AcquireMaterialData(Material* material)
{
    if (material == nullptr)
        return nullptr;
    SharedMaterialData* data = material->AcquireSharedDataSnapshot();
    // The buffer keeps the snapshot's reference until CleanupAfterExecute, so callers must not
    // release the returned pointer.
    m_AcquiredMaterialData.push_back(data);
    return data;
}

void RenderingCommandBuffer::ReleaseTempRTs()
{
    for (const TempRT& entry : m_TempRTs)
        if (entry.texture != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(entry.texture);
    m_TempRTs.clear_dealloc();
}

void RenderingCommandBuffer::CleanupAfterExecute()
{
    ReleaseTempRTs();
    // From here IsExecuting is false and FindTempRT reports an error instead of searching.
    m_ActiveTempRTs = nullptr;
    for (SharedMaterialData* data : m_AcquiredMaterialData)
        ThreadSharedObject::Release(data, kMemMaterial);
    m_AcquiredMaterialData.clear();
}
