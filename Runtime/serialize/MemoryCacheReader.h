/*
 * Lets a cached reader work directly on an array in memory, by block or by direct copy. Locked
 * pointers lead into the array itself, so it has to outlive the reader and keep its storage while
 * they are in use.
 */
#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/streams/CacheReaderBase.h"

// A block source over a byte array it does not own; 256-byte blocks.
class MemoryCacheReader : public CacheReaderBase
{
public:
    explicit MemoryCacheReader(const dynamic_array<UInt8>& data) : m_Data(&data), m_LockCount(0) {}

    void DirectRead(void* destination, UInt64 position, UInt64 size) override;
    void LockCacheBlock(int block, char** start, char** end) override;
    void UnlockCacheBlock(int) override { --m_LockCount; }
    UInt64 GetCacheSize() const override { return kBlockSize; }
    core::string GetPathName() const override { return core::string("MemoryStream"); }
    UInt64 GetFileLength() const override { return m_Data->size(); }
    void* GetAddressOfMemory() override { return const_cast<UInt8*>(m_Data->data()); }

    // Locks not yet released; a lock on an empty block past the data counts too.
    int GetLockCount() const { return m_LockCount; }

    static constexpr UInt64 kBlockSize = 256;

private:
    const dynamic_array<UInt8>* m_Data;
    int m_LockCount;
};
