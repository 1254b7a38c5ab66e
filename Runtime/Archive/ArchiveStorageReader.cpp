/*
 * Opens an archive, parses its tables and serves reads at positions of its decoded byte stream.
 * Initialization turns the block sizes into running offsets; Read finds the first block with them
 * and walks on through ReadFromBlock. Data comes straight from the file for stored blocks, is
 * decoded into the caller's buffer for some whole blocks, and otherwise passes through cache
 * entries that threads share. m_CacheLock guards the list of entries, and each entry has a lock
 * for its contents. The decoding methods return 0 for done, 1 for bytes not there yet and a
 * negative value for failure.
 */
#include "Runtime/Archive/ArchiveStorageReader.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "Runtime/Archive/ArchiveLog.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/files/IFile.h"
#include "Runtime/files/IFileAdapter.h"

namespace archive_storage_reader
{
constexpr UInt32 kNoBlock = 0xFFFFFFFFu;
constexpr UInt64 kWindowSize = 65536;
constexpr UInt64 kInputStep = 65536;
// Indexed by compression code. Slot 0 stays empty, since code 0 is stored data and needs no
// decoder.
constexpr size_t kDecompressorSlots = 5;
// The start of a legacy stream kept while its node table is incomplete.
constexpr UInt64 kMaxPartialDirectory = 64ull << 20;
// Most a decoded block may exceed its stored bytes by: LZ4 stores at most 255
// bytes per byte; LZMA of extreme data stays well below the LZMA bound. A
// larger claim is damage and is refused before anything is allocated for it.
constexpr UInt64 kMaxLz4Ratio = 255;
constexpr UInt64 kMaxLzmaRatio = 8192;
constexpr UInt64 kRatioSlack = 65536;

// 100 stored LZ4 bytes may claim up to 100 * 255 + 65536 = 91036 decoded ones. Block sizes have 32
// bits, so the product fits in 64.
UInt64 MaxDecodedSize(int code, UInt64 stored)
{
    return stored * (code == kCompressionLzma ? kMaxLzmaRatio : kMaxLz4Ratio) + kRatioSlack;
}
// The decoder allocates the dictionary the property bytes name, up to 4 GiB.
// It never needs more than the block can decode to, and no encoder writes a
// dictionary above 1.5 GiB, so the stored value is lowered to the smaller of
// the two before the first bytes reach the decoder.
void CapLzmaDictionary(dynamic_array<UInt8>& input, const ArchiveBlock& block)
{
    constexpr size_t kPropertiesSize = 5;
    constexpr UInt64 kMinDictionary = 4096;
    constexpr UInt64 kMaxEncoderDictionary = UInt64(1536) << 20;
    if (input.size() < kPropertiesSize)
        return;
    // The dictionary size follows the first property byte as four little-endian bytes.
    UInt8* size = input.data() + 1;
    const UInt64 stated = UInt64(size[0]) | (UInt64(size[1]) << 8) | (UInt64(size[2]) << 16) | (UInt64(size[3]) << 24);
    const UInt64 decodable = std::min<UInt64>(
        kMaxEncoderDictionary,
        std::min<UInt64>(block.uncompressedSize, MaxDecodedSize(kCompressionLzma, block.compressedSize)));
    const UInt64 needed = std::max<UInt64>(kMinDictionary, decodable);
    if (stated <= needed)
        return;
    // For a block of 1 MiB that states 64 MiB, needed is 1048576 and the bytes become 00 00 10 00.
    // A dictionary as large as the output still reaches every earlier byte, so the decoded data is
    // the same.
    for (int i = 0; i < 4; ++i)
        size[i] = static_cast<UInt8>(needed >> (8 * i));
}
} // namespace archive_storage_reader

// Holds a decoded window of one block, or the whole block when it is not streamed. A whole block
// is locked only while it is being decoded and is then shared by its readers. A streamed block
// stays locked for an entire read, because its window and decoder move forward as the read goes
// on.
struct ArchiveCachedBlock
{
    // Offsets inside one block: a block's sizes are 32-bit.
    UInt32 blockIndex = archive_storage_reader::kNoBlock;
    // window holds the block's bytes from windowStart up to windowStart + window.size().
    UInt32 windowStart = 0;
    dynamic_array<UInt8> window;
    // Readers that hold or wait for the entry; AcquireCachedBlock takes an entry over only at 0.
    std::atomic<SInt32> users{0};
    // 0 is free, 1 is held. A new entry starts held, so its creator owns it before others can find
    // it in the list.
    std::atomic<SInt32> lock{1};
    SInt32 lastUse = 0;
    // Only while bound to a streamed compressed block, whose code owns it.
    void* streamState = nullptr;
    // The piece of stored bytes being decoded. inputPosition is how far the decoder has got in it;
    // inputConsumed is how many of the block's stored bytes have been read from the file.
    dynamic_array<UInt8> input;
    UInt32 inputPosition = 0;
    UInt32 inputConsumed = 0;

    bool TryLock()
    {
        SInt32 expected = 0;
        return lock.compare_exchange_strong(expected, 1);
    }
    void Unlock() { lock.store(0); }
};

ArchiveStorageReader::ArchiveStorageReader()
    : m_UncompressedOffsets(kMemFile), m_CompressedOffsets(kMemFile), m_BufferingHint(0), m_PartialDirectory(kMemFile),
      m_DirectoryRead(false), m_SourceFile(nullptr), m_DataStart(0), m_OpenCount(0), m_MountName(kMemFile),
      m_DirectoryPrefix(kMemFile), m_SkipLzmaLength(false), m_CachedBlocks(kMemFile),
      m_UseCounter(0), m_Decompressors{}, m_DecodeCount(0), m_Scratch(kMemFile)
{
}

// Entries go before decoders, since FreeCachedBlocks needs the decoders to release stream states.
// The file is closed whatever m_OpenCount says.
ArchiveStorageReader::~ArchiveStorageReader()
{
    FreeCachedBlocks();
    FreeScratch();
    for (IDecompressor*& d : m_Decompressors)
    {
        if (d != nullptr)
            DeleteWithLabel(d, kMemFile);
        d = nullptr;
    }
    if (m_File.IsOpen())
        m_File.Close();
}

int ArchiveStorageReader::Initialize(const char* path, UInt64 baseOffset)
{
    FileEntry entry(path);
    return InitializeFromEntry(entry, baseOffset);
}

int ArchiveStorageReader::InitializeFromEntry(const FileEntry& entry, UInt64 baseOffset)
{
    m_FileEntry = entry;
    m_SourceFile = nullptr;
    return InitializeOpened(baseOffset);
}

int ArchiveStorageReader::InitializeFromFile(IFile* file, UInt64 baseOffset)
{
    m_SourceFile = file;
    return InitializeOpened(baseOffset);
}

// Success leaves the file open with one count in m_OpenCount, to be given back through CloseFile;
// on failure it has been given back already. A 1 from the header step is returned without an error
// message, as a later attempt may find more bytes.
int ArchiveStorageReader::InitializeOpened(UInt64 baseOffset)
{
    if (!OpenFile())
    {
        CloseFile();
        return kArchiveReadInvalid;
    }
    int result;
    {
        // ReadFile takes m_FileLock again further down, so this mutex has to allow the same thread
        // to lock it twice.
        ScopedMutexLock lock(m_FileLock);
        result = ReadHeaderAndBlockInfo(baseOffset);
    }
    if (result != kArchiveReadOk)
    {
        if (result == kArchiveReadInvalid)
            ArchiveError("Unable to read header from archive file: %s", GetPath());
        CloseFile();
        return result;
    }

    const dynamic_array<ArchiveBlock>& blocks = m_BlockInfo.blocks;
    // One entry more than there are blocks: sizes 100 and 50 give 0, 100, 150, and the last entry
    // is the stream length.
    m_UncompressedOffsets.resize_uninitialized(blocks.size() + 1);
    m_CompressedOffsets.resize_uninitialized(blocks.size() + 1);
    m_UncompressedOffsets[0] = 0;
    m_CompressedOffsets[0] = 0;
    // The hint estimates how many decoded bytes the largest stored block stands for: 65536 with a
    // lowest ratio of 0.5 gives 131072. Streamed blocks don't raise largest, as they are read in
    // pieces of kInputStep.
    UInt64 largest = 65536;
    float ratio = FLT_MAX;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        m_UncompressedOffsets[i + 1] = m_UncompressedOffsets[i] + blocks[i].uncompressedSize;
        m_CompressedOffsets[i + 1] = m_CompressedOffsets[i] + blocks[i].compressedSize;
        if (!blocks[i].IsStreamed() && blocks[i].compressedSize > largest)
            largest = blocks[i].compressedSize;
        if (blocks[i].uncompressedSize != 0)
            ratio = std::min(ratio, float(blocks[i].compressedSize) / float(blocks[i].uncompressedSize));
    }
    // The ratio is 0 if a block has no stored bytes and stays FLT_MAX if all blocks are empty, so
    // neither case divides. The clamp keeps the quotient within 32 bits before the cast.
    if (blocks.empty())
        m_BufferingHint = 0;
    else if (ratio <= 0.0f || ratio == FLT_MAX)
        m_BufferingHint = static_cast<UInt32>(largest);
    else
        m_BufferingHint = static_cast<UInt32>(std::min<double>(double(largest) / ratio, 4294967295.0));

    // Nodes must lie inside the stream they name.
    if (IsDirectoryRead() && !AreNodesInside(m_BlockInfo.nodes, GetUncompressedSize()))
    {
        ArchiveError("Unable to read header from archive file: %s", GetPath());
        CloseFile();
        return kArchiveReadInvalid;
    }
    // A raw stream needs no decoding to reach its node table, so it is tried right away; for
    // "DazazWeb" the table is gathered by FeedDirectoryBytes during reads.
    if (m_Header.HasSignature(kArchiveSignatureRaw))
        TryReadRawDirectory();
    return kArchiveReadOk;
}

UInt64 ArchiveStorageReader::GetFileSize()
{
    return m_File.GetSize();
}

// Checks the range against the file before allocating. Subtracting from fileSize avoids a sum that
// could wrap: at position 100 of a 1000-byte file a size above 900 is refused. The answer is short
// rather than invalid, since a file still being received can grow.
int ArchiveStorageReader::ReadStoredBlockInfo(UInt64 position, dynamic_array<UInt8>& bytes, UInt64 size)
{
    const UInt64 fileSize = GetFileSize();
    if (position > fileSize || size > fileSize - position)
        return kArchiveReadShort;
    bytes.resize_uninitialized(static_cast<size_t>(size));
    UInt64 got = 0;
    if (!ReadFile(position, size, bytes.data(), got) || got != size)
        return kArchiveReadShort;
    return kArchiveReadOk;
}

// The node table starts right behind the block table, at consumed. An archive without a directory
// counts as read, with an empty node list, so that reads don't go on collecting bytes for one.
int ArchiveStorageReader::ParseBlockInfo(const UInt8* data, UInt64 size)
{
    UInt64 consumed = 0;
    const int result = ReadBlockInfo(data, size, m_BlockInfo, consumed);
    if (result != kArchiveReadOk)
        return result;
    if ((m_Header.flags & kArchiveBlockInfoHasDirectory) == 0)
    {
        m_BlockInfo.nodes.clear();
        m_DirectoryRead = true;
        return kArchiveReadOk;
    }
    const int directory = ReadDirectory(data + consumed, size - consumed, m_Header, m_BlockInfo.nodes);
    m_DirectoryRead = directory == kArchiveReadOk;
    return directory;
}

int ArchiveStorageReader::ReadHeaderAndBlockInfo(UInt64 baseOffset)
{
    if (!m_File.Seek(static_cast<SInt64>(baseOffset), kFileOriginBegin))
        return kArchiveReadInvalid;
    if (ReadArchiveSignature(m_File, m_Header) != kArchiveReadOk)
        return kArchiveReadInvalid;

    int result;
    if (m_Header.HasSignature(kArchiveSignatureArchive))
    {
        result = ReadDazazArchiveHeader(m_File, m_Header, m_BlockInfo);
        m_DirectoryRead = result == kArchiveReadOk;
    }
    else if (m_Header.IsLegacyStream())
    {
        result = ReadLegacyStreamHeader(m_File, m_Header, m_BlockInfo);
        // The node table is the start of the stream.
        m_DirectoryRead = false;
    }
    else
    {
        result = ReadArchiveHeader(m_File, m_Header);
        if (result != kArchiveReadOk)
            return result;
        const SInt64 infoOffset = GetBlockInfoOffset(m_Header);
        if (infoOffset < 0)
            return kArchiveReadShort;
        const UInt64 infoPosition = baseOffset + static_cast<UInt64>(infoOffset);
        const int code = static_cast<int>(m_Header.flags & kArchiveBlockInfoCompressionMask);
        dynamic_array<UInt8> stored(kMemTempAlloc);
        result = ReadStoredBlockInfo(infoPosition, stored, m_Header.compressedBlockInfoSize);
        if (result != kArchiveReadOk)
            return result;
        if (code == kCompressionNone)
            result = ParseBlockInfo(stored.data(), stored.size());
        else
        {
            IDecompressor* decompressor = CreateDecompressor(code, kMemTempAlloc);
            if (decompressor == nullptr)
                return kArchiveReadInvalid;
            const UInt64 expected = m_Header.uncompressedBlockInfoSize;
            if (expected > archive_storage_reader::MaxDecodedSize(code, stored.size()))
                result = kArchiveReadInvalid;
            else
            {
                dynamic_array<UInt8> decoded(kMemTempAlloc);
                decoded.resize_uninitialized(static_cast<size_t>(expected));
                size_t srcSize = stored.size();
                size_t dstSize = decoded.size();
                if (decompressor->Decompress(stored.data(), srcSize, decoded.data(), dstSize) && dstSize == expected)
                    result = ParseBlockInfo(decoded.data(), decoded.size());
                else
                    result = kArchiveReadShort;
            }
            DeleteWithLabel(decompressor, kMemTempAlloc);
        }
    }
    if (result != kArchiveReadOk)
        return result;

    m_DataStart = baseOffset + GetDataOffset(m_Header);
    if (!m_File.Seek(static_cast<SInt64>(m_DataStart), kFileOriginBegin))
        return kArchiveReadShort;
    // This LZMA data has an 8-byte length field after its 5 property bytes, which ReadStored
    // leaves out. The block is counted without it: 1000 stored bytes become 992. It has to happen
    // before InitializeOpened sums up the sizes.
    if (m_Header.HasSignature(kArchiveSignatureWeb) && !m_BlockInfo.blocks.empty() &&
        m_BlockInfo.blocks[0].compressedSize >= 9)
    {
        m_SkipLzmaLength = true;
        m_BlockInfo.blocks[0].compressedSize -= 8;
    }
    return kArchiveReadOk;
}

// Reads a growing start of the stream until the node table fits. want goes 4096, 16384, 65536 and
// so on; seven steps reach exactly 64 MiB, the last size tried. Giving up is no error: the
// directory stays unread and FeedDirectoryBytes carries on.
void ArchiveStorageReader::TryReadRawDirectory()
{
    // The stream is stored as it is: its node table can be read at once when
    // the bytes are there; otherwise reads collect it later.
    const UInt64 streamSize = GetUncompressedSize();
    UInt64 want = std::min<UInt64>(streamSize, 4096);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    while (want > 0)
    {
        bytes.resize_uninitialized(static_cast<size_t>(want));
        UInt64 got = 0;
        if (!ReadStored(0, want, bytes.data(), got))
            return;
        // Filled apart from m_BlockInfo, so that a table that is cut off or points outside the
        // stream leaves nothing behind.
        dynamic_array<ArchiveNode> nodes(kMemFile);
        const int result = ReadDirectory(bytes.data(), got, m_Header, nodes);
        if (result == kArchiveReadOk)
        {
            if (AreNodesInside(nodes, streamSize))
            {
                m_BlockInfo.nodes.swap(nodes);
                m_DirectoryRead = true;
            }
            return;
        }
        if (result != kArchiveReadShort || got < want || want == streamSize ||
            want >= archive_storage_reader::kMaxPartialDirectory)
            return;
        want = std::min<UInt64>(streamSize, want * 4);
    }
}

// Counts the users of m_File and opens it for the first. The count goes up even if opening fails,
// so CloseFile must follow in that case too, as it does in InitializeOpened.
bool ArchiveStorageReader::OpenFile()
{
    ScopedMutexLock lock(m_FileLock);
    if (m_OpenCount++ != 0)
        return true;
    bool opened;
    if (m_SourceFile != nullptr)
        opened = MakeFileEntryForFile(kMemFile, m_SourceFile, false).Open(m_File, kFileOpenRead);
    else
        opened = m_File.Open(m_FileEntry, kFileOpenRead, 0);
    if (!opened)
    {
        ArchiveError("Unable to open archive file: %s", GetPath());
        return false;
    }
    return true;
}

void ArchiveStorageReader::CloseFile()
{
    ScopedMutexLock lock(m_FileLock);
    if (m_OpenCount <= 0)
        return;
    if (--m_OpenCount != 0)
        return;
    if (m_File.IsOpen())
        m_File.Close();
    // m_CacheLock is taken here with m_FileLock held. Code that holds m_CacheLock must therefore
    // not read the file; AcquireCachedBlock lets go of it before decoding.
    FreeCachedBlocks();
    FreeScratch();
}

// Deletes entries without looking at users or lock, so no Read may be in progress.
void ArchiveStorageReader::FreeCachedBlocks()
{
    ScopedMutexLock lock(m_CacheLock);
    for (ArchiveCachedBlock* entry : m_CachedBlocks)
    {
        if (entry->streamState != nullptr)
        {
            if (const IDecompressor* d = GetDecompressor(BlockCode(entry->blockIndex)))
                d->ReleaseStream(entry->streamState);
        }
        DeleteWithLabel(entry, kMemFile);
    }
    m_CachedBlocks.clear();
}

size_t ArchiveStorageReader::GetCachedBlockCount()
{
    ScopedMutexLock lock(m_CacheLock);
    return m_CachedBlocks.size();
}

bool ArchiveStorageReader::HasStreamedCompressedBlocks() const
{
    for (const ArchiveBlock& block : m_BlockInfo.blocks)
    {
        if (block.IsStreamed() && block.GetCompression() != kCompressionNone)
            return true;
    }
    return false;
}

int ArchiveStorageReader::BlockCode(UInt32 block) const
{
    return block != archive_storage_reader::kNoBlock ? m_BlockInfo.blocks[block].GetCompression() : 0;
}

// Creates a decoder on first use and shares it among threads; the state of a running stream lives
// in the cache entry instead. Null for stored data, for codes of 5 and up and when creation fails.
const IDecompressor* ArchiveStorageReader::GetDecompressor(int code)
{
    if (code <= 0 || code >= static_cast<int>(archive_storage_reader::kDecompressorSlots))
        return nullptr;
    ScopedMutexLock lock(m_DecompressorLock);
    if (m_Decompressors[code] == nullptr)
        m_Decompressors[code] = CreateDecompressor(code, kMemFile);
    return m_Decompressors[code];
}

bool ArchiveStorageReader::ReadFile(UInt64 position, UInt64 length, void* buffer, UInt64& bytes)
{
    ScopedMutexLock lock(m_FileLock);
    bytes = 0;
    if (!m_File.IsOpen())
        return false;
    if (length == 0)
        return true;
    return m_File.ReadAt(position, length, buffer, bytes);
}

// Positions are counted without the skipped length field. With m_SkipLzmaLength set, 10 bytes at
// position 3 come as 2 bytes from 3 and 4 and 8 bytes from 13 to 20.
bool ArchiveStorageReader::ReadStored(UInt64 position, UInt64 length, UInt8* buffer, UInt64& bytes)
{
    bytes = 0;
    UInt64 first = 0;
    if (m_SkipLzmaLength)
    {
        // The 5 property bytes are where they are; the 8-byte length field
        // after them is skipped.
        if (position <= 4)
        {
            const UInt64 n = std::min<UInt64>(length, 5 - position);
            if (!ReadFile(m_DataStart + position, n, buffer, first))
                return false;
            position += first;
            buffer += first;
            length -= first;
            // A short first part ends the read, because bytes from behind the length field would
            // not join up with it.
            if (first < n || length == 0)
            {
                bytes = first;
                return true;
            }
        }
        position += 8;
    }
    UInt64 got = 0;
    if (!ReadFile(m_DataStart + position, length, buffer, got))
        return false;
    bytes = first + got;
    return true;
}

// Returns true with fewer bytes than asked for when the data ends or has not arrived. False is for
// failures and for positions outside the stream, and bytesRead is then 0.
bool ArchiveStorageReader::Read(UInt64 position, UInt64 size, void* buffer, UInt64& bytesRead)
{
    bytesRead = 0;
    const size_t blockCount = m_BlockInfo.blocks.size();
    if (blockCount == 0 || m_UncompressedOffsets.size() != blockCount + 1)
        return false;
    const UInt64* offsets = m_UncompressedOffsets.data();
    // With offsets 0, 100, 150, position 120 gives index 2, so block 1 and offset 20 in it. Empty
    // blocks are passed over, since the first entry above the position lies behind them.
    size_t index = std::upper_bound(offsets, offsets + blockCount + 1, position) - offsets;
    // index is the first entry above position; a position at or beyond the
    // end of the stream has none inside.
    if (index == 0 || index > blockCount)
        return false;
    UInt32 block = static_cast<UInt32>(index - 1);
    if (size == 0)
        return true;

    UInt8* out = static_cast<UInt8*>(buffer);
    // 64-bit: one read may deliver more than 4 GiB.
    UInt64 count = 0;
    UInt64 offset = position - offsets[block];
    while (block < blockCount && count < size)
    {
        const UInt64 blockLength = m_BlockInfo.blocks[block].uncompressedSize;
        const UInt64 length = std::min<UInt64>(size - count, blockLength - offset);
        UInt64 got = 0;
        if (!ReadFromBlock(block, offset, length, out + count, got))
            return false;
        count += got;
        if (got < length)
            break;
        offset = 0;
        ++block;
    }
    if (count > 0 && !IsDirectoryRead())
        FeedDirectoryBytes(position, out, count);
    bytesRead = count;
    return true;
}

bool ArchiveStorageReader::ReadFromBlock(UInt32 block, UInt64 offset, UInt64 length, UInt8* buffer, UInt64& bytes)
{
    const ArchiveBlock& info = m_BlockInfo.blocks[block];
    bytes = 0;
    if (length == 0)
        return true;
    if (info.GetCompression() == kCompressionNone)
    {
        // A stored block holds no more than its stored bytes.
        if (offset >= info.compressedSize)
            return true;
        return ReadStored(m_CompressedOffsets[block] + offset, std::min<UInt64>(length, info.compressedSize - offset),
                          buffer, bytes);
    }

    ArchiveCachedBlock* entry = FindCachedBlock(block, offset);
    if (entry == nullptr && !info.IsStreamed() && offset == 0 && length == info.uncompressedSize)
    {
        // A whole block nobody has cached is decoded straight into the
        // caller's buffer: caching it would only add a copy.
        if (info.compressedSize == info.uncompressedSize)
            return ReadStored(m_CompressedOffsets[block], length, buffer, bytes);
        const int decoded = DecodeBlockInto(block, buffer);
        // Stored bytes that are not there (yet) end the data, as they do
        // through the cache.
        bytes = decoded == 0 ? length : 0;
        return decoded >= 0;
    }
    int code = 0;
    // Ends with an entry held by this thread or with a return. FindCachedBlock can come back empty
    // after bound was set, if the other thread's decoding failed, and the search then starts
    // again.
    while (entry == nullptr)
    {
        bool bound = false;
        entry = AcquireCachedBlock(block, code, bound);
        // Another thread bound the block between the search and now: share
        // its entry instead of decoding the block a second time.
        if (bound)
            entry = FindCachedBlock(block, offset);
        else if (entry == nullptr)
            return code >= 0;
    }

    UInt64 copied = 0;
    code = 0;
    // A read may cross windows: with a window of 65536 to 131072, 1000 bytes at 131000 take 72
    // bytes, move the window on and take the other 928. Windows before the wanted offset are
    // decoded and passed over, so a read at 200000 through a fresh entry decodes four.
    while (copied < length)
    {
        const UInt64 want = offset + copied;
        const UInt64 windowEnd = entry->windowStart + entry->window.size();
        if (want >= entry->windowStart && want < windowEnd)
        {
            const UInt64 n = std::min<UInt64>(length - copied, windowEnd - want);
            memcpy(buffer + copied, entry->window.data() + (want - entry->windowStart), static_cast<size_t>(n));
            copied += n;
            continue;
        }
        if (!info.IsStreamed())
            break;
        code = DecompressNextWindow(*entry);
        if (code != 0)
            break;
    }
    ReleaseCachedBlock(*entry);
    bytes = copied;
    return code >= 0;
}

// Writes info.uncompressedSize bytes to out, so ReadFromBlock calls it only for a read of exactly
// that length. It leaves no trace in the cache, and two threads may decode the same block side by
// side.
int ArchiveStorageReader::DecodeBlockInto(UInt32 block, UInt8* out)
{
    const ArchiveBlock& info = m_BlockInfo.blocks[block];
    const IDecompressor* decompressor = GetDecompressor(info.GetCompression());
    if (decompressor == nullptr)
        return -1;
    if (info.uncompressedSize > archive_storage_reader::MaxDecodedSize(info.GetCompression(), info.compressedSize))
        return -1;
    const UInt64 fileSize = GetFileSize();
    const UInt64 start = m_DataStart + m_CompressedOffsets[block];
    if (start > fileSize || info.compressedSize > fileSize - start)
        return 1;
    // Stored bytes go through a reused buffer: a fresh one per block costs
    // more in page faults than the decoding itself.
    dynamic_array<UInt8>* input = TakeScratch();
    if (input == nullptr)
        return -1;
    if (!input->resize_uninitialized(info.compressedSize))
    {
        GiveScratch(input);
        return -1;
    }
    UInt64 got = 0;
    int code = 0;
    if (!ReadStored(m_CompressedOffsets[block], info.compressedSize, input->data(), got))
        code = -1;
    else if (got < info.compressedSize)
        code = 1;
    else
    {
        m_DecodeCount.fetch_add(1, std::memory_order_relaxed);
        size_t srcSize = input->size();
        size_t dstSize = info.uncompressedSize;
        if (!decompressor->Decompress(input->data(), srcSize, out, dstSize) || dstSize != info.uncompressedSize)
            code = -1;
    }
    GiveScratch(input);
    return code;
}

// A buffer is made only when the pool is empty, so there are no more of them than decodes that ran
// at once. Null means out of memory.
dynamic_array<UInt8>* ArchiveStorageReader::TakeScratch()
{
    {
        ScopedMutexLock lock(m_ScratchLock);
        if (!m_Scratch.empty())
        {
            dynamic_array<UInt8>* buffer = m_Scratch.back();
            m_Scratch.pop_back();
            return buffer;
        }
    }
    return NewWithLabel<dynamic_array<UInt8>>(kMemFile, kMemFile);
}

void ArchiveStorageReader::GiveScratch(dynamic_array<UInt8>* buffer)
{
    ScopedMutexLock lock(m_ScratchLock);
    const size_t held = m_Scratch.size();
    // An unchanged size tells that the list could not grow; the buffer is then deleted instead of
    // lost.
    m_Scratch.push_back(buffer);
    if (m_Scratch.size() == held)
        DeleteWithLabel(buffer, kMemFile);
}

void ArchiveStorageReader::FreeScratch()
{
    ScopedMutexLock lock(m_ScratchLock);
    for (dynamic_array<UInt8>* buffer : m_Scratch)
        DeleteWithLabel(buffer, kMemFile);
    m_Scratch.clear();
}

// Returns an entry with users raised and, for a streamed block, with its lock held;
// ReleaseCachedBlock undoes both.
ArchiveCachedBlock* ArchiveStorageReader::FindCachedBlock(UInt32 block, UInt64 offset)
{
    const bool streamed = m_BlockInfo.blocks[block].IsStreamed();
    ScopedMutexLock lock(m_CacheLock);
    for (ArchiveCachedBlock* entry : m_CachedBlocks)
    {
        if (entry->blockIndex != block)
            continue;
        if (!streamed)
        {
            // Raised before waiting, which keeps AcquireCachedBlock from giving the entry to
            // another block meanwhile.
            entry->users.fetch_add(1);
            // Another thread may still be decoding it.
            while (entry->lock.load() != 0)
            {
                // The decoding thread needs m_CacheLock to unbind a failed block, so waiting with
                // it held might never end. The list may change in between, but both ways on from
                // here return, so the loop's iterator is not used again.
                m_CacheLock.Unlock();
                Thread::Sleep(0.01);
                m_CacheLock.Lock();
            }
            if (entry->blockIndex != block)
            {
                entry->users.fetch_sub(1);
                return nullptr;
            }
            entry->lastUse = m_UseCounter++;
            return entry;
        }
        if (!entry->TryLock())
            continue;
        // The end of the window is accepted, because the next window starts there. For a window of
        // 65536 to 131072, offset 131072 fits, while 65535 is behind the decoder and 200000 too
        // far ahead; without another fitting entry those start again at the head of the block.
        if (entry->windowStart <= offset && offset <= entry->windowStart + entry->window.size())
        {
            entry->users.fetch_add(1);
            entry->lastUse = m_UseCounter++;
            return entry;
        }
        entry->Unlock();
    }
    return nullptr;
}

// Binds an entry to the block and decodes into it: the idle entry used longest ago, or a new one
// if none is idle. The cache thus grows with the number of reads at the same time, not with the
// number of blocks. bound reports that a whole block already has an entry; a streamed block may
// have several, at different positions.
ArchiveCachedBlock* ArchiveStorageReader::AcquireCachedBlock(UInt32 block, int& code, bool& bound)
{
    const bool streamed = m_BlockInfo.blocks[block].IsStreamed();
    ArchiveCachedBlock* chosen = nullptr;
    bound = false;
    {
        ScopedMutexLock lock(m_CacheLock);
        if (!streamed)
        {
            for (ArchiveCachedBlock* entry : m_CachedBlocks)
            {
                if (entry->blockIndex == block)
                {
                    bound = true;
                    return nullptr;
                }
            }
        }
        // The best candidate so far stays locked. With stamps 7, 3 and 5, the first is taken, then
        // given up for 3, and 5 is passed by.
        for (ArchiveCachedBlock* entry : m_CachedBlocks)
        {
            if (entry->users.load() != 0 || !entry->TryLock())
                continue;
            if (entry->users.load() != 0 || (chosen != nullptr && entry->lastUse >= chosen->lastUse))
            {
                entry->Unlock();
                continue;
            }
            if (chosen != nullptr)
                chosen->Unlock();
            chosen = entry;
        }
        if (chosen != nullptr)
            AssignCachedBlock(*chosen, block);
        else
        {
            // A block whose cache entry cannot be had is not read.
            chosen = NewWithLabel<ArchiveCachedBlock>(kMemFile);
            const size_t held = m_CachedBlocks.size();
            if (chosen != nullptr)
                m_CachedBlocks.push_back(chosen);
            if (m_CachedBlocks.size() == held)
            {
                DeleteWithLabel(chosen, kMemFile);
                code = kArchiveReadInvalid;
                return nullptr;
            }
            AssignCachedBlock(*chosen, block);
        }
        chosen->users.store(1);
    }

    code = streamed ? DecompressNextWindow(*chosen) : DecompressWholeBlock(*chosen);
    // A streamed block with too few stored bytes keeps its entry, since its decoder can continue
    // later; a whole block has to start over.
    const bool ok = code >= 0 && (streamed || code != 1);
    if (ok)
    {
        if (!streamed)
            chosen->Unlock();
        return chosen;
    }
    ScopedMutexLock lock(m_CacheLock);
    // Unbound before the unlock, so that threads waiting in FindCachedBlock see that the block is
    // gone. users is lowered by one and not cleared, because those threads have counted themselves
    // in.
    AssignCachedBlock(*chosen, archive_storage_reader::kNoBlock);
    chosen->users.fetch_sub(1);
    chosen->Unlock();
    return nullptr;
}

// The caller must hold the entry's lock. A stream state is kept and handed to CreateStream again
// if the new block is streamed with the same compression; otherwise it is released through the
// decoder of the old block.
void ArchiveStorageReader::AssignCachedBlock(ArchiveCachedBlock& entry, UInt32 block)
{
    const ArchiveBlock* info = block != archive_storage_reader::kNoBlock ? &m_BlockInfo.blocks[block] : nullptr;
    const bool streamedCompressed = info != nullptr && info->IsStreamed() && info->GetCompression() != 0;
    const int oldCode = BlockCode(entry.blockIndex);
    if (entry.streamState != nullptr && (!streamedCompressed || info->GetCompression() != oldCode))
    {
        if (const IDecompressor* d = GetDecompressor(oldCode))
            d->ReleaseStream(entry.streamState);
        entry.streamState = nullptr;
    }
    entry.blockIndex = block;
    entry.windowStart = 0;
    entry.window.resize_uninitialized(0);
    if (streamedCompressed)
    {
        if (const IDecompressor* d = GetDecompressor(info->GetCompression()))
            d->CreateStream(entry.streamState);
    }
    entry.input.resize_uninitialized(0);
    entry.inputPosition = 0;
    entry.inputConsumed = 0;
    entry.lastUse = m_UseCounter++;
}

void ArchiveStorageReader::ReleaseCachedBlock(ArchiveCachedBlock& entry)
{
    // Looked up first: once users drops to 0, another thread may bind a whole-block entry to a
    // different block.
    const bool streamed = m_BlockInfo.blocks[entry.blockIndex].IsStreamed();
    entry.users.fetch_sub(1);
    if (streamed)
        entry.Unlock();
}

// Fills the window with the entire block. Returns 1 if the stored bytes are not all there, -2 if
// reading fails and -1 if there is no decoder or the data does not decode to the recorded size.
int ArchiveStorageReader::DecompressWholeBlock(ArchiveCachedBlock& entry)
{
    const ArchiveBlock& info = m_BlockInfo.blocks[entry.blockIndex];
    const IDecompressor* decompressor = GetDecompressor(info.GetCompression());
    if (decompressor == nullptr)
        return -1;
    const UInt64 stored = m_CompressedOffsets[entry.blockIndex];
    const UInt64 fileSize = GetFileSize();
    const UInt64 start = m_DataStart + stored;
    // The stored bytes must be in the file before buffers are sized from the
    // block record.
    if (start > fileSize || info.compressedSize > fileSize - start)
        return 1;
    if (info.uncompressedSize > archive_storage_reader::MaxDecodedSize(info.GetCompression(), info.compressedSize))
        return -1;
    entry.window.resize_uninitialized(info.uncompressedSize);
    UInt64 got = 0;
    m_DecodeCount.fetch_add(1, std::memory_order_relaxed);
    if (info.compressedSize == info.uncompressedSize)
    {
        if (!ReadStored(stored, info.compressedSize, entry.window.data(), got))
            return -2;
        if (got < info.compressedSize)
            return 1;
    }
    else
    {
        entry.input.resize_uninitialized(info.compressedSize);
        if (!ReadStored(stored, info.compressedSize, entry.input.data(), got))
            return -2;
        if (got < info.compressedSize)
            return 1;
        size_t srcSize = entry.input.size();
        size_t dstSize = entry.window.size();
        if (!decompressor->Decompress(entry.input.data(), srcSize, entry.window.data(), dstSize) ||
            dstSize != info.uncompressedSize)
            return -1;
        // The stored bytes are not needed once decoded.
        entry.input.clear_dealloc();
    }
    entry.windowStart = 0;
    return 0;
}

// Replaces the window with the bytes that follow it. Decoder state and unread input carry over
// between calls, so after a 1 a later call goes on from the byte where this one stopped.
int ArchiveStorageReader::DecompressNextWindow(ArchiveCachedBlock& entry)
{
    const ArchiveBlock& info = m_BlockInfo.blocks[entry.blockIndex];
    const IDecompressor* decompressor = GetDecompressor(info.GetCompression());
    if (decompressor == nullptr || entry.streamState == nullptr)
        return -1;
    if (entry.windowStart == 0 && entry.window.empty() && entry.inputConsumed == 0)
        m_DecodeCount.fetch_add(1, std::memory_order_relaxed);
    entry.windowStart += static_cast<UInt32>(entry.window.size());
    // A block of 150000 bytes has windows of 65536, 65536 and 18928 bytes.
    const UInt64 target =
        std::min<UInt64>(archive_storage_reader::kWindowSize, info.uncompressedSize - entry.windowStart);
    entry.window.resize_uninitialized(static_cast<size_t>(target));
    UInt64 filled = 0;
    while (filled < target)
    {
        if (entry.inputPosition >= entry.input.size() && entry.inputConsumed < info.compressedSize)
        {
            const UInt64 n =
                std::min<UInt64>(archive_storage_reader::kInputStep, info.compressedSize - entry.inputConsumed);
            entry.input.resize_uninitialized(static_cast<size_t>(n));
            UInt64 got = 0;
            if (!ReadStored(m_CompressedOffsets[entry.blockIndex] + entry.inputConsumed, n, entry.input.data(), got))
            {
                entry.window.resize_uninitialized(static_cast<size_t>(filled));
                return -2;
            }
            entry.input.resize_uninitialized(static_cast<size_t>(got));
            if (entry.inputConsumed == 0 && info.GetCompression() == kCompressionLzma)
                archive_storage_reader::CapLzmaDictionary(entry.input, info);
            entry.inputConsumed += static_cast<UInt32>(got);
            entry.inputPosition = 0;
        }
        const UInt64 unconsumed = entry.input.size() - entry.inputPosition;
        // With all input used and the last window not yet full, the decoder is called without
        // input to hand over what it still holds back.
        const bool final = entry.inputConsumed + 0 == info.compressedSize && unconsumed == 0 &&
                           entry.windowStart + target == info.uncompressedSize;
        if (unconsumed == 0 && !final)
        {
            // Each early exit from this loop trims the window to what was filled, since its size
            // marks the valid bytes and the start of the next window.
            entry.window.resize_uninitialized(static_cast<size_t>(filled));
            return 1;
        }
        size_t srcSize = static_cast<size_t>(unconsumed);
        size_t dstSize = static_cast<size_t>(target - filled);
        if (!decompressor->DecompressStream(entry.streamState,
                                            unconsumed ? entry.input.data() + entry.inputPosition : nullptr, srcSize,
                                            entry.window.data() + filled, dstSize, final))
        {
            entry.window.resize_uninitialized(static_cast<size_t>(filled));
            return -1;
        }
        // No input taken and no output made: another round would change nothing, so the loop has
        // to end.
        if (srcSize == 0 && dstSize == 0)
        {
            entry.window.resize_uninitialized(static_cast<size_t>(filled));
            return 1;
        }
        entry.inputPosition += static_cast<UInt32>(srcSize);
        filled += dstSize;
    }
    entry.window.resize_uninitialized(static_cast<size_t>(filled));
    return 0;
}

// Gathers the start of a legacy stream from ordinary reads until its node table is complete,
// parsing it from the first byte each time. Reads that would leave a gap or bring nothing new are
// ignored.
void ArchiveStorageReader::FeedDirectoryBytes(UInt64 position, const UInt8* bytes, UInt64 count)
{
    ScopedMutexLock lock(m_DirectoryLock);
    if (IsDirectoryRead())
        return;
    // Only the contiguous start of the stream is collected.
    const UInt64 have = m_PartialDirectory.size();
    if (position > have || position + count <= have || have >= archive_storage_reader::kMaxPartialDirectory)
        return;
    // With 4096 bytes held, a read of 1000 at position 4000 skips 96 and adds 904.
    const UInt64 skip = have - position;
    const UInt64 take = std::min<UInt64>(count - skip, archive_storage_reader::kMaxPartialDirectory - have);
    m_PartialDirectory.insert(m_PartialDirectory.end(), bytes + skip, bytes + skip + take);
    dynamic_array<ArchiveNode> nodes(kMemFile);
    if (ReadDirectory(m_PartialDirectory.data(), m_PartialDirectory.size(), m_Header, nodes) == kArchiveReadOk &&
        AreNodesInside(nodes, GetUncompressedSize()))
    {
        m_BlockInfo.nodes.swap(nodes);
        m_PartialDirectory.clear_dealloc();
        // Has to follow the swap, as other threads may use the nodes once this is true.
        m_DirectoryRead.store(true, std::memory_order_release);
    }
}
