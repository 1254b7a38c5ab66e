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
    static int MakeKey(int nameId, int size) { return int(UInt32(nameId) | (UInt32(size) << 16)); }

    std::vector<Entry> m_Entries;
    std::vector<int> m_Keys;
};
