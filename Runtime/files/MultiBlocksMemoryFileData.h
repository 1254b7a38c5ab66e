#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/files/MemoryFileData.h"
#include "Runtime/core/threads/Mutex.h"

// Bytes in fixed-size blocks: growing never moves what was written, and
// blocks never written read as zeros without taking memory.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    MultiBlocksMemoryFileData(MemoryLabel label, UInt64 blockSize = 8192);
    ~MultiBlocksMemoryFileData() override;

    bool LockContiguous(void** out) override;
    void Unlock(void* pointer) override;
    UInt64 Read(UInt64 position, UInt64 size, void* buffer) override;
    UInt64 Write(UInt64 position, UInt64 size, const void* data) override;
    void SetSize(UInt64 size) override;
    UInt64 GetSize() override;
    MemoryFileData* Clone() override;

private:
    UInt64 m_BlockSize;
    dynamic_array<UInt8*> m_Blocks;
    UInt64 m_Size;
    Mutex m_Mutex;
};
