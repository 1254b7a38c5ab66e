#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/streams/CacheReaderBase.h"

// A block sink made of separately allocated 256-byte blocks, taken one at a
// time as the writer reaches them, so a large write never moves what is
// already written. MemoryCacherReadBlocks reads the blocks back.
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr UInt64 kBlockSize = 256;

    explicit BlockMemoryCacheWriter(MemoryLabel label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Keeps size / 256 + 1 blocks.
    bool CompleteWriting(UInt64 size) override;
    void LockCacheBlock(int block, char** start, char** end) override;
    void UnlockCacheBlock(int) override { --m_LockCount; }
    UInt64 GetCacheSize() const override { return kBlockSize; }
    core::string GetPathName() const override { return core::string("MemoryStream"); }

    UInt64 GetFileLength() const { return m_Size; }
    UInt8** GetBlocks() { return m_Blocks.data(); }

private:
    UInt64 m_Size;
    int m_LockCount;
    MemoryLabel m_Label;
    dynamic_array<UInt8*> m_Blocks;
};
