#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/streams/CacheReaderBase.h"

// A block sink writing into a byte array it does not own; 256-byte blocks.
// The array grows at least geometrically and is trimmed once at the end.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    explicit MemoryCacheWriter(dynamic_array<UInt8>& data) : m_Data(&data), m_LockCount(0) {}

    bool CompleteWriting(UInt64 size) override;
    void LockCacheBlock(int block, char** start, char** end) override;
    void UnlockCacheBlock(int) override { --m_LockCount; }
    UInt64 GetCacheSize() const override { return kBlockSize; }
    core::string GetPathName() const override { return core::string("MemoryStream"); }

    int GetLockCount() const { return m_LockCount; }

    static constexpr UInt64 kBlockSize = 256;

private:
    dynamic_array<UInt8>* m_Data;
    int m_LockCount;
};
