#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/threads/ThreadSharedObject.h"

// A reference-counted, thread-safe byte store behind memory files.
class MemoryFileData : public ThreadSharedObject
{
public:
    explicit MemoryFileData(MemoryLabel label) : m_Label(label) {}

    // A contiguous view of all bytes, held until Unlock (writers of other
    // threads wait meanwhile). False when the kind cannot give one.
    virtual bool LockContiguous(void** out) = 0;
    virtual void Unlock(void* pointer) = 0;
    virtual UInt64 Read(UInt64 position, UInt64 size, void* buffer) = 0;
    virtual UInt64 Write(UInt64 position, UInt64 size, const void* data) = 0;
    virtual void SetSize(UInt64 size) = 0;
    virtual UInt64 GetSize() = 0;
    // A new data object holding a copy of the bytes.
    virtual MemoryFileData* Clone() = 0;

    MemoryLabel GetLabel() const { return m_Label; }
    // Drops one reference; the last frees the data under its label.
    static void Release(MemoryFileData* data)
    {
        if (data != nullptr)
            ThreadSharedObject::Release(data, data->m_Label);
    }

private:
    MemoryLabel m_Label;
};
