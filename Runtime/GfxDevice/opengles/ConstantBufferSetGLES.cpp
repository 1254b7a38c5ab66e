/*
 * Keeps each uniform buffer as a CPU copy paired with a pooled GL buffer, stored in two parallel
 * vectors so that one index serves both entry and key. Update and FindOrCreate change only the CPU
 * bytes and mark the entry dirty; UploadAndBind later sends dirty bytes to GL and binds the
 * entries that have a slot. MarkUsed stamps those bound buffers with the pool's current frame, and
 * that stamp is what makes a later upload switch buffers. An index stays valid until Destroy,
 * because entries are only appended.
 */
#include "Runtime/GfxDevice/opengles/ConstantBufferSetGLES.h"

#include <cstring>

#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

// The key is name plus size, so one name asked for with two sizes gives two entries. An entry that
// already exists keeps its bytes when initialData is null. Returns -1 for a negative size or a
// failed allocation.
int ConstantBufferSetGLES::FindOrCreate(int nameId, int size, const void* initialData)
{
    const int found = Find(nameId, size);
    if (found >= 0)
    {
        if (initialData)
        {
            std::memcpy(m_Entries[found].data, initialData, size_t(m_Entries[found].size));
            m_Entries[found].dirty = 1;
        }
        return found;
    }
    if (size < 0)
    {
        ErrorString("ConstantBufferSetGLES: negative constant buffer size");
        return -1;
    }
    Entry entry;
    entry.size = size;
    // A size of 0 still allocates one byte, so a null result can only mean failure.
    entry.data = static_cast<UInt8*>(AllocateWithLabel(size_t(size) ? size_t(size) : 1, 16, kMemGfxDevice));
    // Out of memory (reported by the allocator): no buffer, as for a bad
    // size.
    if (entry.data == nullptr)
        return -1;
    if (initialData)
        std::memcpy(entry.data, initialData, size_t(size));
    else
        std::memset(entry.data, 0, size_t(size));
    entry.bindSlot = -1;
    // A pooled buffer may hold another owner's old bytes, so the entry starts dirty to force a
    // full upload before its first bind.
    entry.dirty = 1;
    entry.buffer = DataBufferPoolGLES::Get().Acquire(UInt64(size), kDataBufferConstant, false);
    m_Entries.push_back(entry);
    m_Keys.push_back(MakeKey(nameId, size));
    return int(m_Entries.size()) - 1;
}

int ConstantBufferSetGLES::Find(int nameId, int size) const
{
    const UInt64 key = MakeKey(nameId, size);
    for (size_t i = 0; i < m_Keys.size(); ++i)
        if (m_Keys[i] == key)
            return int(i);
    return -1;
}

int ConstantBufferSetGLES::SetBindSlot(int nameId, int slot, int size)
{
    // A negative slot leaves the binding as it was, and the index is still returned.
    const int index = Find(nameId, size);
    if (index >= 0 && slot >= 0)
        m_Entries[index].bindSlot = SInt16(slot);
    return index;
}

void ConstantBufferSetGLES::ResetBindSlots()
{
    for (Entry& entry : m_Entries)
        entry.bindSlot = -1;
}

void ConstantBufferSetGLES::Update(int index, int offset, const void* data, int size)
{
    if (index < 0 || index >= int(m_Entries.size()))
        return;
    Entry& entry = m_Entries[index];
    if (offset < 0 || size < 0 || !IsRangeInside(UInt64(offset), UInt64(size), UInt64(entry.size)))
    {
        ErrorString("ConstantBufferSetGLES: update outside the constant buffer");
        return;
    }
    if (size == 0 || !data)
        return;
    UInt8* target = entry.data + offset;
    // A single four-byte value is compared and stored through locals; memcpy keeps this valid for
    // unaligned addresses.
    if (size == 4)
    {
        UInt32 value, old;
        std::memcpy(&value, data, 4);
        std::memcpy(&old, target, 4);
        if (value == old)
            return;
        std::memcpy(target, &value, 4);
        entry.dirty = 1;
        return;
    }
    if (std::memcmp(target, data, size_t(size)) == 0)
        return;
    std::memcpy(target, data, size_t(size));
    entry.dirty = 1;
}

void ConstantBufferSetGLES::UploadAndBind()
{
    GLWrapperGLES* gl = GetCurrentGLWrapper();
    for (Entry& entry : m_Entries)
    {
        if (entry.dirty)
        {
            // Never rewrite what the GPU may still read: take another buffer.
            if (entry.buffer->IsInFlight())
            {
                // The buffer is still in flight here, so Release parks it in the pending list and
                // the Acquire that follows cannot hand the same one back.
                entry.buffer->Release();
                entry.buffer = DataBufferPoolGLES::Get().Acquire(UInt64(entry.size), kDataBufferConstant, false);
            }
            entry.buffer->Upload(0, UInt64(entry.size), entry.data);
            entry.dirty = 0;
        }
        // Clean entries are bound too, since their slot may have changed without any new data.
        if (entry.bindSlot >= 0 && gl)
            gl->BindUniformBuffer(entry.bindSlot, entry.buffer->GetName());
    }
}

void ConstantBufferSetGLES::MarkUsed()
{
    // Entries without a slot were not bound, so they stay unstamped and can be rewritten in place.
    for (Entry& entry : m_Entries)
        if (entry.buffer && entry.bindSlot >= 0)
            entry.buffer->RecordUse();
}

void ConstantBufferSetGLES::Destroy()
{
    for (Entry& entry : m_Entries)
    {
        FreeWithLabel(entry.data, kMemGfxDevice);
        if (entry.buffer)
            entry.buffer->Release();
    }
    m_Entries.clear();
    m_Keys.clear();
}
