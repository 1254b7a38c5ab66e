#pragma once

#include <vector>

#include "Runtime/core/Types.h"

class DataBufferGLES;

// The device's uniform (constant) buffers. Each keeps a CPU copy that is
// uploaded only when a value actually changed.
class ConstantBufferSetGLES
{
public:
    ConstantBufferSetGLES() = default;
    ~ConstantBufferSetGLES() { Destroy(); }

    int FindOrCreate(int nameId, int size, const void* initialData);
    int Find(int nameId, int size) const;
    int SetBindSlot(int nameId, int slot, int size);
    void ResetBindSlots();
    // Writes outside the entry's bytes are reported and change nothing.
    void Update(int index, int offset, const void* data, int size);
    void UploadAndBind();
    void MarkUsed();
    void Destroy();

    int GetCount() const { return int(m_Entries.size()); }
    DataBufferGLES* GetBuffer(int index) const { return m_Entries[index].buffer; }
    int GetBindSlot(int index) const { return m_Entries[index].bindSlot; }
    bool IsDirty(int index) const { return m_Entries[index].dirty != 0; }
    const UInt8* GetData(int index) const { return m_Entries[index].data; }

private:
    ConstantBufferSetGLES(const ConstantBufferSetGLES&) = delete;
    ConstantBufferSetGLES& operator=(const ConstantBufferSetGLES&) = delete;

    struct Entry
    {
        UInt8* data;
        int size;
        DataBufferGLES* buffer;
        SInt16 bindSlot;
        UInt8 dirty;
    };
    // Name and size each keep all their bits: ids and sizes above 65535 do
    // not meet another entry's key.
    static UInt64 MakeKey(int nameId, int size) { return UInt64(UInt32(nameId)) | (UInt64(UInt32(size)) << 32); }

    std::vector<Entry> m_Entries;
    std::vector<UInt64> m_Keys;
};
