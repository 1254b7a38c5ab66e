#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/files/MemoryFileData.h"
#include "Runtime/core/threads/Mutex.h"

// Bytes in one contiguous buffer, owned or borrowed from the caller without
// a copy. A borrowed buffer never grows: writes are cut at its capacity.
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // bytes and length: the caller's bytes (owned from then on when
    // takeOwnership). No bytes but a length: an owned empty buffer of that
    // capacity.
    SingleBlockMemoryFileData(MemoryLabel label, void* bytes, UInt64 length, bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    bool LockContiguous(void** out) override;
    void Unlock(void* pointer) override;
    UInt64 Read(UInt64 position, UInt64 size, void* buffer) override;
    UInt64 Write(UInt64 position, UInt64 size, const void* data) override;
    void SetSize(UInt64 size) override;
    UInt64 GetSize() override;
    MemoryFileData* Clone() override;

private:
    void Grow(UInt64 capacity);

    dynamic_array<UInt8> m_Buffer;
    bool m_FreeBorrowed;
    Mutex m_Mutex;
};
