#pragma once

#include "Runtime/core/streams/CacheReaderBase.h"

// A block source over data kept in separately allocated blocks of one size
// (what a block-list writer produced). The blocks belong to the caller.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(UInt8** blocks, SInt32 fileLength, UInt64 blockSize)
        : m_Blocks(blocks), m_FileLength(static_cast<UInt64>(static_cast<SInt64>(fileLength))), m_BlockSize(blockSize)
    {
    }

    void DirectRead(void* destination, UInt64 position, UInt64 size) override;
    void LockCacheBlock(int block, char** start, char** end) override;
    void UnlockCacheBlock(int) override {}
    UInt64 GetCacheSize() const override { return m_BlockSize; }
    core::string GetPathName() const override { return core::string("none"); }
    UInt64 GetFileLength() const override { return m_FileLength; }
    void* GetAddressOfMemory() override { return m_Blocks[0]; }

private:
    UInt8** m_Blocks;
    UInt64 m_FileLength;
    UInt64 m_BlockSize;
};
