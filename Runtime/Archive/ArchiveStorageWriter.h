#pragma once

#include <map>
#include <string>

#include "Runtime/Archive/ArchiveFormat.h"
#include "Runtime/core/compression/Compressor.h"
#include "Runtime/core/files/FileSystem.h"

// Writes a "DazazFS" archive: blocks of uncompressed bytes (compressed chunk
// by chunk, or passed through a stream compressor), then the nodes that live
// in that stream. With the block info at the start the data goes to a ".tmp"
// twin first and the CRC-32 of the uncompressed stream is computed.
class ArchiveStorageWriter
{
public:
    ArchiveStorageWriter();
    ~ArchiveStorageWriter();
    ArchiveStorageWriter(const ArchiveStorageWriter&) = delete;
    ArchiveStorageWriter& operator=(const ArchiveStorageWriter&) = delete;

    bool Initialize(const char* path, bool blockInfoAtStart);
    bool BeginBlock(bool streamed, CompressionType compression, UInt32 level, UInt32 blockSize);
    bool AddData(const void* data, UInt64 size);
    bool EndBlock(bool final);
    bool AddNode(const char* path, UInt32 flags, UInt64 offset, UInt64 size);
    // On success crc (when given) is the CRC-32 of the uncompressed stream
    // with the block info at the start, else 0.
    bool Finalise(UInt32* crc);

    const ArchiveBlockInfo& GetBlockInfo() const { return m_BlockInfo; }

private:
    bool FlushChunk();
    bool CompressStreamed(bool final);
    bool FeedStreamed(const UInt8* data, UInt64 size, bool final);
    bool WriteOutput(const void* data, UInt64 size);
    bool WriteDirectoryBlock();
    bool BlockInfoAtStart() const { return (m_Header.flags & kArchiveBlockInfoAtEnd) == 0; }

    core::string m_Path;
    FileAccessor m_File;
    // Byte-wise ordered node paths.
    std::map<std::string, size_t> m_NodeNames;
    ArchiveHeader m_Header;
    ArchiveBlockInfo m_BlockInfo;
    UInt64 m_StoredTotal;
    UInt32 m_Crc;
    UInt32 m_Level;
    UInt64 m_BlockSize;
    ICompressor* m_Compressor;
    void* m_StreamState;
    // Bytes of a partial chunk; a full chunk is compressed from the caller's
    // memory without a copy.
    dynamic_array<UInt8> m_ChunkBuffer;
    dynamic_array<UInt8> m_OutputBuffer;
    ArchiveBlock m_CurrentBlock;
    bool m_BlockOpen;
};
