/*
 * Writes an archive as a header, a directory of block records and nodes, and the stored data,
 * compressing the data block by block as it arrives. A caller initializes, begins a block, adds
 * data, begins further blocks as needed, adds nodes and then finalises. With the directory at the
 * end, data goes straight into the target file; with the directory at the start, data goes to a
 * temporary file first and is copied behind the directory during finalising. Chunked blocks
 * collect bytes in a shared chunk buffer and get one record per chunk, while streamed blocks
 * borrow that buffer to point at the caller's memory. A running total of stored bytes links the
 * two halves: it goes into the header and is checked against the finished file.
 */
#include "Runtime/Archive/ArchiveStorageWriter.h"

#include <algorithm>

#include "Runtime/Archive/ArchiveLog.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace archive_storage_writer
{
constexpr UInt64 kStreamOutputSize = 131072;
constexpr UInt64 kCopyPieceSize = 32768;
constexpr UInt64 kMaxBlockSize = 0xFFFFFFFFull;
} // namespace archive_storage_writer

ArchiveStorageWriter::ArchiveStorageWriter()
    : m_Path(kMemFile), m_StoredTotal(0), m_Crc(0), m_Level(5), m_BlockSize(0), m_Compressor(nullptr),
      m_StreamState(nullptr), m_ChunkBuffer(kMemDynamicArray), m_OutputBuffer(kMemDynamicArray), m_BlockOpen(false)
{
}

ArchiveStorageWriter::~ArchiveStorageWriter()
{
    if (m_Compressor != nullptr)
    {
        // The state is still null here if no streamed block was begun, so EndStream is also called
        // with a null state.
        m_Compressor->EndStream(m_StreamState);
        DeleteWithLabel(m_Compressor, kMemFile);
    }
    if (m_File.IsOpen())
        m_File.Close();
}

bool ArchiveStorageWriter::Initialize(const char* path, bool blockInfoAtStart)
{
    m_Path = path;
    m_NodeNames.clear();
    m_BlockInfo.blocks.clear();
    m_BlockInfo.nodes.clear();
    m_StoredTotal = 0;
    m_Header = ArchiveHeader();
    if (!blockInfoAtStart)
        m_Header.flags |= kArchiveBlockInfoAtEnd;
    // The checksum is kept for the directory-at-start layout; for the other one Finalise reports
    // 0.
    m_Crc = blockInfoAtStart ? CRC32Begin() : 0;

    // The directory's size depends on how many records the data produces, so with the directory in
    // front the data's final position is unknown until the end. Until then it is gathered in the
    // ".tmp" file.
    const core::string openPath = blockInfoAtStart ? m_Path + ".tmp" : m_Path;
    if (!m_File.Open(openPath.c_str(), kFileOpenWrite, 0))
    {
        ArchiveError("Unable to open archive file for writing: '%s'", openPath.c_str());
        return false;
    }
    if (!blockInfoAtStart)
    {
        // The file is grown to the header's size and positioned at its end, so the first data
        // lands behind the gap that Finalise fills in last.
        if (!m_File.SetLength(GetArchiveHeaderSize(m_Header)) || !m_File.Seek(0, kFileOriginEnd))
        {
            ArchiveError("Unable to reserve header in the archive file: '%s'", openPath.c_str());
            return false;
        }
    }
    return true;
}

// Closes the block before it, if there is one, then prepares the compressor and the record
// template for the new block. A null m_Compressor is what marks data as stored uncompressed in the
// methods below. The block size matters to chunked blocks and is not consulted for streamed ones.
bool ArchiveStorageWriter::BeginBlock(bool streamed, CompressionType compression, UInt32 level, UInt32 blockSize)
{
    if (m_BlockOpen && !EndBlock(true))
        return false;

    if (m_Compressor != nullptr)
    {
        const bool sameType = m_Compressor->GetCompressionType() == compression;
        // The order of the tests matters: BeginStream runs just for a streamed block of the same
        // type, where it readies the existing state. A chunked block of the same type keeps
        // compressor and state untouched.
        const bool keep = sameType && (!streamed || m_Compressor->BeginStream(m_StreamState, level));
        if (!keep)
        {
            // Reached on a change of type or when the existing state could not be begun again. In
            // the second case the compressor survives and the null state makes the code below try
            // once more with a new one.
            m_Compressor->EndStream(m_StreamState);
            m_StreamState = nullptr;
            if (!sameType)
            {
                DeleteWithLabel(m_Compressor, kMemFile);
                m_Compressor = nullptr;
            }
        }
    }
    m_BlockSize = blockSize;
    m_Level = level;
    if (compression != kCompressionNone && m_Compressor == nullptr)
    {
        m_Compressor = CreateCompressor(compression, kMemFile);
        if (m_Compressor == nullptr)
            return false;
    }
    if (streamed && m_Compressor != nullptr && m_StreamState == nullptr)
    {
        if (!m_Compressor->BeginStream(m_StreamState, level))
            return false;
    }
    // A chunked block needs a chunk size; 0 would never flush.
    if (!streamed && m_BlockSize == 0)
        m_BlockSize = archive_storage_writer::kMaxBlockSize;
    // Serves as a template: chunked blocks copy it for each chunk's record, streamed blocks add
    // their sizes up in it.
    m_CurrentBlock = ArchiveBlock();
    m_CurrentBlock.flags = static_cast<UInt16>((static_cast<UInt32>(compression) & kArchiveBlockCompressionMask) |
                                               (streamed ? kArchiveBlockStreamed : 0));
    m_BlockOpen = true;
    return true;
}

bool ArchiveStorageWriter::AddData(const void* data, UInt64 size)
{
    if (!m_BlockOpen)
    {
        ArchiveError("BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str());
        return false;
    }
    const UInt8* bytes = static_cast<const UInt8*>(data);
    if (m_CurrentBlock.IsStreamed())
    {
        // FeedStreamed points this buffer at the caller's memory, which would drop any bytes still
        // waiting in it.
        if (!m_ChunkBuffer.empty())
        {
            ArchiveError("Compression buffer must not be used for the streamed block!");
            return false;
        }
        return FeedStreamed(bytes, size, false);
    }

    while (size > 0)
    {
        // Takes what still fits in the current chunk. With a block size of 131072, 100000 bytes
        // waiting and 200000 arriving, 31072 complete the first chunk, 131072 go out directly as
        // the second and 37856 stay buffered. The difference cannot reach 0, because a full buffer
        // is flushed at once.
        const UInt64 n = std::min<UInt64>(size, m_BlockSize - m_ChunkBuffer.size());
        if (m_ChunkBuffer.empty() && n == m_BlockSize)
        {
            // A whole chunk straight from the caller's memory.
            m_ChunkBuffer.assign_external(const_cast<UInt8*>(bytes), static_cast<size_t>(n), static_cast<size_t>(n));
            const bool flushed = FlushChunk();
            // Drops the reference to the caller's memory, which FlushChunk leaves in place;
            // otherwise the next insert would work on a buffer this object does not own.
            m_ChunkBuffer = dynamic_array<UInt8>(kMemDynamicArray);
            if (!flushed)
                return false;
        }
        else
        {
            m_ChunkBuffer.insert(m_ChunkBuffer.end(), bytes, bytes + n);
            if (m_ChunkBuffer.size() == m_BlockSize && !FlushChunk())
                return false;
        }
        bytes += n;
        size -= n;
    }
    return true;
}

// A short write counts as a failure, so m_StoredTotal can be advanced by the full size after
// success.
bool ArchiveStorageWriter::WriteOutput(const void* data, UInt64 size)
{
    UInt64 written = 0;
    return m_File.Write(size, data, written) && written == size;
}

// Turns the buffered bytes into one stored chunk with its own record. An empty buffer succeeds
// without adding a record, and the last chunk of a block may be shorter than the block size.
bool ArchiveStorageWriter::FlushChunk()
{
    const UInt64 length = m_ChunkBuffer.size();
    if (length == 0)
        return true;
    // Runs over the uncompressed bytes, so the checksum does not depend on the compression chosen.
    if (BlockInfoAtStart())
        m_Crc = CRC32Update(m_Crc, m_ChunkBuffer.data(), static_cast<size_t>(length));

    int code = m_CurrentBlock.GetCompression();
    const void* out = m_ChunkBuffer.data();
    UInt64 outSize = length;
    if (m_Compressor != nullptr)
    {
        // The output gets no more room than the input, since a result that is not smaller is of no
        // use. A 131072-byte chunk that shrinks to 90000 is stored compressed; one that fails to
        // compress or comes out at 131072 is stored as it is, with the code for no compression.
        m_OutputBuffer.resize_uninitialized(static_cast<size_t>(length));
        size_t produced = static_cast<size_t>(length);
        if (m_Compressor->Compress(m_ChunkBuffer.data(), static_cast<size_t>(length), m_OutputBuffer.data(), produced,
                                   m_Level) &&
            produced < length)
        {
            out = m_OutputBuffer.data();
            outSize = produced;
        }
        else
            code = kCompressionNone;
    }
    else
        code = kCompressionNone;

    if (!WriteOutput(out, outSize))
    {
        ArchiveError("Failed to write compressed chunk to the archive '%s'!", m_Path.c_str());
        return false;
    }
    m_StoredTotal += outSize;
    ArchiveBlock block = m_CurrentBlock;
    block.uncompressedSize += static_cast<UInt32>(length);
    block.compressedSize += static_cast<UInt32>(outSize);
    // The code is replaced in the copy alone, so the next chunk of this block tries the requested
    // compression again.
    block.flags = static_cast<UInt16>((block.flags & ~kArchiveBlockCompressionMask) | code);
    m_BlockInfo.blocks.push_back(block);
    m_CurrentBlock.uncompressedSize = 0;
    m_CurrentBlock.compressedSize = 0;
    // Borrowed memory is left alone here; AddData replaces the buffer itself in that case.
    if (m_ChunkBuffer.owns_data())
        m_ChunkBuffer.resize_uninitialized(0);
    return true;
}

bool ArchiveStorageWriter::FeedStreamed(const UInt8* data, UInt64 size, bool final)
{
    // A record counts at most 4,294,967,295 bytes: a block that would grow
    // beyond it is closed at that size and continued in a new record.
    for (;;)
    {
        // With 4,294,967,000 bytes already counted and 1000 arriving, room is 295: those close the
        // record and the other 705 go to the next one. A record that is exactly full stays open
        // until more data or the end of the block comes.
        const UInt64 room = archive_storage_writer::kMaxBlockSize - m_CurrentBlock.uncompressedSize;
        if (size <= room)
            break;
        m_ChunkBuffer.assign_external(const_cast<UInt8*>(data), static_cast<size_t>(room), static_cast<size_t>(room));
        const bool ok = CompressStreamed(true);
        m_ChunkBuffer = dynamic_array<UInt8>(kMemDynamicArray);
        if (!ok)
            return false;
        data += room;
        size -= room;
    }
    // EndBlock passes null and 0; the buffer then stays empty and CompressStreamed has just the
    // end of the stream to handle.
    if (size > 0)
        m_ChunkBuffer.assign_external(const_cast<UInt8*>(data), static_cast<size_t>(size), static_cast<size_t>(size));
    const bool ok = CompressStreamed(final);
    m_ChunkBuffer = dynamic_array<UInt8>(kMemDynamicArray);
    return ok;
}

// Sends the borrowed input through the compressor and writes what comes out, adding both sizes to
// the current record. The record is appended when final is set, so many AddData calls can share
// one record.
bool ArchiveStorageWriter::CompressStreamed(bool final)
{
    const UInt8* input = m_ChunkBuffer.data();
    UInt64 remaining = m_ChunkBuffer.size();
    if (BlockInfoAtStart() && remaining > 0)
        m_Crc = CRC32Update(m_Crc, input, static_cast<size_t>(remaining));

    UInt64 consumedTotal = 0;
    UInt64 producedTotal = 0;
    if (m_Compressor == nullptr)
    {
        if (remaining > 0 && !WriteOutput(input, remaining))
        {
            ArchiveError("Failed to write compressed stream to the archive '%s'!", m_Path.c_str());
            return false;
        }
        consumedTotal = producedTotal = remaining;
    }
    else
    {
        m_OutputBuffer.resize_uninitialized(archive_storage_writer::kStreamOutputSize);
        for (;;)
        {
            // Both sizes go in as what is available and come back as what was consumed and
            // produced.
            size_t inSize = static_cast<size_t>(remaining);
            size_t outSize = archive_storage_writer::kStreamOutputSize;
            // The finish flag is held back until the input is used up, so a final call with data
            // takes at least two rounds: one to consume it, one to finish.
            if (!m_Compressor->CompressStream(m_StreamState, remaining ? input : nullptr, inSize, m_OutputBuffer.data(),
                                              outSize, final && remaining == 0))
            {
                ArchiveError("Failed to compress stream when creating archive '%s'!", m_Path.c_str());
                return false;
            }
            if (outSize > 0 && !WriteOutput(m_OutputBuffer.data(), outSize))
            {
                ArchiveError("Failed to write compressed stream to the archive '%s'!", m_Path.c_str());
                return false;
            }
            input += inSize;
            remaining -= inSize;
            consumedTotal += inSize;
            producedTotal += outSize;
            if (remaining > 0)
                continue;
            // Without final, the loop ends once the input is consumed, and output the compressor
            // still holds comes with a later call. With final it goes on until a round neither
            // consumes nor produces anything, which shows that the compressor is drained.
            if (!final || (inSize == 0 && outSize == 0))
                break;
        }
    }
    m_StoredTotal += producedTotal;
    m_CurrentBlock.uncompressedSize += static_cast<UInt32>(consumedTotal);
    m_CurrentBlock.compressedSize += static_cast<UInt32>(producedTotal);
    // A block that received no data leaves no record.
    if (final && m_CurrentBlock.uncompressedSize > 0)
    {
        m_BlockInfo.blocks.push_back(m_CurrentBlock);
        m_CurrentBlock.uncompressedSize = 0;
        m_CurrentBlock.compressedSize = 0;
    }
    return true;
}

// For a chunked block this flushes the remainder whatever final says; for a streamed one, final
// decides whether the record is completed. The block stays marked as open, so ending a chunked
// block twice adds nothing the second time.
bool ArchiveStorageWriter::EndBlock(bool final)
{
    if (!m_BlockOpen)
    {
        ArchiveError("BeginBlock must be called before adding any data to the archive '%s'!", m_Path.c_str());
        return false;
    }
    if (!m_CurrentBlock.IsStreamed())
        return FlushChunk();
    return FeedStreamed(nullptr, 0, final);
}

bool ArchiveStorageWriter::AddNode(const char* path, UInt32 flags, UInt64 offset, UInt64 size)
{
    if (!m_NodeNames.emplace(std::string(path), m_BlockInfo.nodes.size()).second)
    {
        ArchiveError("Node '%s' already exists in the archive", path);
        return false;
    }
    for (const ArchiveNode& node : m_BlockInfo.nodes)
    {
        // o < offset + size and offset < o + s, compared without forming an
        // end that could wrap; a zero-size node at another node's start
        // overlaps nothing.
        const bool startsBeforeEnd = node.offset < offset || node.offset - offset < size;
        // Against a node at 100 of size 50, a new one at 150 gives 50 < 50 and is accepted, while
        // one at 140 gives 40 < 50 and is refused. A zero-size node strictly inside another, say
        // at 120, is refused too.
        const bool endsAfterStart = offset < node.offset || offset - node.offset < node.size;
        const bool overlaps = startsBeforeEnd && endsAfterStart;
        if (overlaps)
        {
            ArchiveError("Node '%s' overlaps with existing node '%s' in the archive", path, node.path.c_str());
            return false;
        }
    }
    ArchiveNode node;
    node.offset = offset;
    node.size = size;
    node.flags = flags;
    node.path = path;
    m_BlockInfo.nodes.push_back(std::move(node));
    return true;
}

// Must run after the last block is closed, because the records and m_StoredTotal go into it. It
// also fills in the header fields that Finalise writes afterwards.
bool ArchiveStorageWriter::WriteDirectoryBlock()
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    AppendBlockInfo(bytes, m_BlockInfo);
    AppendDirectory(bytes, m_BlockInfo.nodes);
    m_Header.flags = (m_Header.flags & ~0x7Fu) | kArchiveBlockInfoHasDirectory;
    // The directory is written uncompressed, hence one value for both sizes.
    m_Header.compressedBlockInfoSize = m_Header.uncompressedBlockInfoSize = static_cast<UInt32>(bytes.size());
    m_Header.totalSize = GetArchiveHeaderSize(m_Header) + bytes.size() + m_StoredTotal;
    return WriteOutput(bytes.data(), bytes.size());
}

// Closes the last block, writes the directory, brings in the temporary data if there is any, and
// writes the header last. It fails if no block was ever begun, because EndBlock then refuses.
bool ArchiveStorageWriter::Finalise(UInt32* crc)
{
    if (!EndBlock(true))
    {
        ArchiveError("Unable to process final block of to archive file: '%s'", m_Path.c_str());
        return false;
    }
    const UInt64 headerSize = GetArchiveHeaderSize(m_Header);
    const bool atStart = BlockInfoAtStart();
    const core::string tempPath = m_Path + ".tmp";
    if (atStart)
    {
        // The same accessor moves on to the target file, and the temporary one is opened again
        // below for reading.
        if (!m_File.Close())
        {
            ArchiveError("Failed to close temporary archive file: '%s'", tempPath.c_str());
            return false;
        }
        if (!m_File.Open(m_Path.c_str(), kFileOpenWrite, 0))
        {
            ArchiveError("Unable to open final archive file for writing: %s", m_Path.c_str());
            return false;
        }
        if (!m_File.SetLength(headerSize) || !m_File.Seek(0, kFileOriginEnd))
        {
            ArchiveError("Unable to reserve header in the archive file: '%s'", m_Path.c_str());
            return false;
        }
        m_Crc = CRC32End(m_Crc);
    }
    // Lands at the current end of the file: right behind the reserved header in one layout, behind
    // the data in the other.
    if (!WriteDirectoryBlock())
    {
        ArchiveError("Unable to write directory to archive file: '%s'", m_Path.c_str());
        return false;
    }
    if (atStart)
    {
        FileAccessor temp;
        if (!temp.Open(tempPath.c_str(), kFileOpenRead, 0))
        {
            ArchiveError("Unable to open temporary archive file for reading: '%s'", tempPath.c_str());
            return false;
        }
        dynamic_array<UInt8> piece(kMemTempAlloc);
        piece.resize_uninitialized(archive_storage_writer::kCopyPieceSize);
        UInt64 copied = 0;
        // A failed read, a failed write and the end of the file all leave the loop the same way;
        // the byte count afterwards tells them apart. 100000 stored bytes take three pieces of
        // 32768 and one of 1696.
        for (;;)
        {
            UInt64 got = 0;
            if (!temp.Read(piece.size(), piece.data(), got) || got == 0)
                break;
            if (!WriteOutput(piece.data(), got))
                break;
            copied += got;
        }
        if (copied != m_StoredTotal)
        {
            ArchiveError("Copying data failed when creating archive file: '%s'", m_Path.c_str());
            return false;
        }
        temp.Close();
        GetFileSystem().Delete(tempPath.c_str(), true);
    }
    // The header overwrites the space reserved for it, now that the directory's size, the flags
    // and the total are known.
    if (!m_File.Seek(0, kFileOriginBegin))
    {
        ArchiveError("Unable to seek archive file: '%s'", m_Path.c_str());
        return false;
    }
    if (!WriteArchiveHeader(m_File, m_Header))
    {
        ArchiveError("Unable to write header to archive file: '%s'", m_Path.c_str());
        return false;
    }
    // For example, 100000 stored bytes, a directory of 200 and a header of 50 must give a file of
    // 100250 bytes.
    const UInt64 expected = m_StoredTotal + headerSize + m_Header.compressedBlockInfoSize;
    const UInt64 actual = m_File.GetSize();
    if (actual != expected)
    {
        ArchiveError("Mismatching archive size: '%s'. Expected %llu, got %llu", m_Path.c_str(),
                     static_cast<unsigned long long>(expected), static_cast<unsigned long long>(actual));
        return false;
    }
    if (!m_File.Close())
    {
        ArchiveError("Failed to close archive file: '%s'", m_Path.c_str());
        return false;
    }
    // The caller may pass null if it has no use for the checksum.
    if (crc != nullptr)
        *crc = atStart ? m_Crc : 0;
    return true;
}
