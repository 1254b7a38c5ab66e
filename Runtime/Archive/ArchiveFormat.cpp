#include "Runtime/Archive/ArchiveFormat.h"

#include <cstring>

#include "Runtime/core/files/FileSystem.h"

namespace archive_format
{
// Longest signature; a longer run of bytes is not one.
constexpr size_t kMaxSignatureLength = 12;
// Fixed bytes of one node record before its path.
constexpr UInt64 kNodeRecordSize = 20;
constexpr UInt64 kBlockRecordSize = 10;
constexpr UInt64 kReservedSize = 16;
// Windows in which a "DazazArchive" directory is looked for.
constexpr UInt64 kFirstDirectoryWindow = 65536;
constexpr UInt64 kMaxDirectoryWindow = 64ull << 20;

UInt16 LoadU16(const UInt8* p)
{
    return static_cast<UInt16>((p[0] << 8) | p[1]);
}
UInt32 LoadU32(const UInt8* p)
{
    return (UInt32(p[0]) << 24) | (UInt32(p[1]) << 16) | (UInt32(p[2]) << 8) | UInt32(p[3]);
}
UInt64 LoadU64(const UInt8* p)
{
    return (UInt64(LoadU32(p)) << 32) | LoadU32(p + 4);
}

void PutU16(dynamic_array<UInt8>& out, UInt16 v)
{
    out.push_back(static_cast<UInt8>(v >> 8));
    out.push_back(static_cast<UInt8>(v));
}
void PutU32(dynamic_array<UInt8>& out, UInt32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<UInt8>(v >> shift));
}
void PutU64(dynamic_array<UInt8>& out, UInt64 v)
{
    PutU32(out, static_cast<UInt32>(v >> 32));
    PutU32(out, static_cast<UInt32>(v));
}
void PutString(dynamic_array<UInt8>& out, const core::string& s)
{
    const UInt8* p = reinterpret_cast<const UInt8*>(s.c_str());
    out.insert(out.end(), p, p + s.size() + 1);
}

// Big-endian fields from a memory range; a read past the end sets failed.
struct MemoryIn
{
    const UInt8* data;
    UInt64 size;
    UInt64 pos = 0;
    bool failed = false;

    UInt64 Remaining() const { return size - pos; }
    const UInt8* Take(UInt64 n)
    {
        if (failed || n > Remaining())
        {
            failed = true;
            return nullptr;
        }
        const UInt8* p = data + pos;
        pos += n;
        return p;
    }
    UInt16 U16()
    {
        const UInt8* p = Take(2);
        return p ? LoadU16(p) : 0;
    }
    UInt32 U32()
    {
        const UInt8* p = Take(4);
        return p ? LoadU32(p) : 0;
    }
    UInt64 U64()
    {
        const UInt8* p = Take(8);
        return p ? LoadU64(p) : 0;
    }
    bool String(core::string& out)
    {
        if (failed)
            return false;
        const void* end = memchr(data + pos, 0, static_cast<size_t>(Remaining()));
        if (end == nullptr)
        {
            failed = true;
            return false;
        }
        const UInt64 length = static_cast<const UInt8*>(end) - (data + pos);
        out.assign(reinterpret_cast<const char*>(data + pos), static_cast<size_t>(length));
        pos += length + 1;
        return true;
    }
};

// Big-endian fields from an accessor's current position; a short read sets
// failed. Remaining is what the file holds after the position, the bound for
// counts read from it.
struct AccessorIn
{
    FileAccessor& file;
    bool failed = false;

    explicit AccessorIn(FileAccessor& f) : file(f) {}

    bool Bytes(void* out, UInt64 n)
    {
        UInt64 got = 0;
        if (failed || !file.Read(n, out, got) || got != n)
            failed = true;
        return !failed;
    }
    UInt32 U32()
    {
        UInt8 b[4] = {};
        return Bytes(b, 4) ? LoadU32(b) : 0;
    }
    UInt64 U64()
    {
        UInt8 b[8] = {};
        return Bytes(b, 8) ? LoadU64(b) : 0;
    }
    bool Skip(UInt64 n)
    {
        if (failed || n > Remaining())
            failed = true;
        else if (!file.Seek(static_cast<SInt64>(n), kFileOriginCurrent))
            failed = true;
        return !failed;
    }
    UInt64 Remaining()
    {
        const UInt64 size = file.GetSize();
        const UInt64 pos = file.GetPosition();
        return size > pos ? size - pos : 0;
    }
    // Strings of the header are short; maxLength bounds a run without NUL.
    bool String(core::string& out, size_t maxLength = 1024)
    {
        out.clear();
        char c = 0;
        while (Bytes(&c, 1))
        {
            if (c == 0)
                return true;
            if (out.size() >= maxLength)
            {
                failed = true;
                return false;
            }
            out.push_back(c);
        }
        return false;
    }
};

int ReadNodes(MemoryIn& in, dynamic_array<ArchiveNode>& nodes)
{
    const UInt32 count = in.U32();
    if (in.failed)
        return kArchiveReadShort;
    // Each record holds at least its fixed fields and the path's NUL.
    if (count > in.Remaining() / (kNodeRecordSize + 1))
        return kArchiveReadInvalid;
    nodes.clear();
    nodes.reserve(count);
    for (UInt32 i = 0; i < count; ++i)
    {
        ArchiveNode node;
        node.offset = in.U64();
        node.size = in.U64();
        node.flags = in.U32();
        if (!in.String(node.path))
            return kArchiveReadInvalid;
        nodes.push_back(std::move(node));
    }
    return kArchiveReadOk;
}

int ReadLegacyNodes(MemoryIn& in, dynamic_array<ArchiveNode>& nodes)
{
    const UInt32 count = in.U32();
    if (in.failed)
        return kArchiveReadShort;
    // The table may still be arriving, so a count beyond the bytes present is
    // only "not yet"; the caller bounds how far it collects.
    if (count > in.Remaining() / 9)
        return kArchiveReadShort;
    dynamic_array<ArchiveNode> read(kMemFile);
    read.reserve(count);
    for (UInt32 i = 0; i < count; ++i)
    {
        ArchiveNode node;
        if (!in.String(node.path))
            return kArchiveReadShort;
        node.offset = in.U32();
        node.size = in.U32();
        if (in.failed)
            return kArchiveReadShort;
        node.flags = GetLegacyNodeFlags(node.path);
        read.push_back(std::move(node));
    }
    nodes.swap(read);
    return kArchiveReadOk;
}
// The "DazazArchive" directory: data offset, nodes, then the running block
// offsets.
int ParseDazazArchiveDirectory(const UInt8* data, UInt64 size, ArchiveHeader& header, ArchiveBlockInfo& blockInfo)
{
    MemoryIn mem{data, size};
    const UInt32 dataOffset = mem.U32();
    if (mem.failed)
        return kArchiveReadShort;
    const int nodes = ReadNodes(mem, blockInfo.nodes);
    if (nodes != kArchiveReadOk)
        return nodes;
    const UInt32 blockCount = mem.U32();
    if (mem.failed)
        return kArchiveReadShort;
    blockInfo.blocks.clear();
    if (blockCount > 0)
    {
        // N + 1 running entries of 8 and of 16 bytes each.
        if (UInt64(blockCount) + 1 > mem.Remaining() / 24)
            return kArchiveReadShort;
        const UInt8* uncompressed = mem.Take(UInt64(blockCount + 1) * 8);
        const UInt8* stored = mem.Take(UInt64(blockCount + 1) * 16);
        if (mem.failed)
            return kArchiveReadShort;
        blockInfo.blocks.reserve(blockCount);
        for (UInt32 j = 0; j < blockCount; ++j)
        {
            const UInt64 u0 = LoadU64(uncompressed + 8 * j);
            const UInt64 u1 = LoadU64(uncompressed + 8 * (j + 1));
            const UInt64 c0 = LoadU64(stored + 16 * j);
            const UInt64 c1 = LoadU64(stored + 16 * (j + 1));
            // Running offsets must grow and each block fits the 32-bit sizes.
            if (u1 < u0 || c1 < c0 || u1 - u0 > 0xFFFFFFFFull || c1 - c0 > 0xFFFFFFFFull)
                return kArchiveReadInvalid;
            ArchiveBlock block;
            block.uncompressedSize = static_cast<UInt32>(u1 - u0);
            block.compressedSize = static_cast<UInt32>(c1 - c0);
            const UInt32 compression = LoadU32(stored + 16 * j + 8);
            const UInt32 streamed = LoadU32(stored + 16 * j + 12);
            block.flags = static_cast<UInt16>((compression & 0x3F) | ((streamed & 1) ? 0x40 : 0));
            blockInfo.blocks.push_back(block);
        }
    }
    header.compressedBlockInfoSize = header.uncompressedBlockInfoSize = dataOffset;
    header.flags = kArchiveBlockInfoHasDirectory;
    return kArchiveReadOk;
}

} // namespace archive_format

bool ArchiveHeader::HasSignature(const char* s) const
{
    return signature == s;
}

bool ArchiveHeader::IsLegacyStream() const
{
    return HasSignature(kArchiveSignatureWeb) || HasSignature(kArchiveSignatureRaw);
}

UInt64 GetArchiveHeaderSize(const ArchiveHeader& header)
{
    if (header.flags & kArchiveWebSignatureHeader)
        return header.playerVersion.size() + header.engineRevision.size() + 36;
    return header.signature.size() + header.playerVersion.size() + header.engineRevision.size() + 27;
}

SInt64 GetBlockInfoOffset(const ArchiveHeader& header)
{
    if (header.flags & kArchiveBlockInfoAtEnd)
    {
        if (header.totalSize == 0 || header.totalSize < header.compressedBlockInfoSize)
            return -1;
        return static_cast<SInt64>(header.totalSize - header.compressedBlockInfoSize);
    }
    return static_cast<SInt64>(GetArchiveHeaderSize(header));
}

UInt64 GetDataOffset(const ArchiveHeader& header)
{
    if (header.HasSignature(kArchiveSignatureArchive) || header.IsLegacyStream())
        return header.compressedBlockInfoSize;
    UInt64 offset = GetArchiveHeaderSize(header);
    if ((header.flags & kArchiveBlockInfoAtEnd) == 0)
        offset += header.compressedBlockInfoSize;
    return offset;
}

UInt64 GetHeaderAndBlockInfoSize(const ArchiveHeader& header)
{
    if (header.IsLegacyStream())
        return header.compressedBlockInfoSize;
    if ((header.flags & kArchiveBlockInfoAtEnd) && header.totalSize == 0)
        return 0;
    const SInt64 offset = GetBlockInfoOffset(header);
    if (offset < 0)
        return 0;
    return static_cast<UInt64>(offset) + header.compressedBlockInfoSize;
}

UInt64 GetBlockInfoWithDirectorySize(const dynamic_array<ArchiveBlock>& blocks, const dynamic_array<ArchiveNode>& nodes)
{
    UInt64 size = 4 + archive_format::kReservedSize + 4 + archive_format::kBlockRecordSize * blocks.size();
    for (const ArchiveNode& node : nodes)
        size += 21 + node.path.size();
    return size;
}

int ReadArchiveSignature(FileAccessor& file, ArchiveHeader& header)
{
    archive_format::AccessorIn in(file);
    core::string signature;
    if (!in.String(signature, archive_format::kMaxSignatureLength))
    {
        // Bytes that ran out while still spelling a signature may be a start.
        const bool ranOut = signature.size() < archive_format::kMaxSignatureLength;
        for (const char* known :
             {kArchiveSignatureFS, kArchiveSignatureWeb, kArchiveSignatureRaw, kArchiveSignatureArchive})
        {
            if (ranOut && strncmp(known, signature.c_str(), signature.size()) == 0)
                return kArchiveReadShort;
        }
        return kArchiveReadInvalid;
    }
    if (signature.empty() || signature[0] != 'D')
        return kArchiveReadInvalid;
    header.signature = signature;
    if (signature == kArchiveSignatureFS)
        return kArchiveReadOk;
    if (signature == kArchiveSignatureArchive || signature == kArchiveSignatureRaw)
    {
        header.flags = (header.flags & ~0x7Fu) | kArchiveBlockInfoHasDirectory;
        return kArchiveReadOk;
    }
    if (signature == kArchiveSignatureWeb)
    {
        const UInt64 position = file.GetPosition();
        const UInt32 version = in.U32();
        if (in.failed)
            return kArchiveReadShort;
        header.formatVersion = version;
        if (!file.Seek(static_cast<SInt64>(position), kFileOriginBegin))
            return kArchiveReadShort;
        // Version 6 behind this signature is the current layout.
        if (version == 6)
            header.signature = kArchiveSignatureFS;
        header.flags &= ~0x7Fu;
        return kArchiveReadOk;
    }
    return kArchiveReadInvalid;
}

int ReadArchiveHeader(FileAccessor& file, ArchiveHeader& header)
{
    if (!header.HasSignature(kArchiveSignatureFS))
        return kArchiveReadInvalid;
    archive_format::AccessorIn in(file);
    header.formatVersion = in.U32();
    if (in.failed)
        return kArchiveReadShort;
    if (header.formatVersion > 6)
        return kArchiveReadInvalid;
    in.String(header.playerVersion);
    in.String(header.engineRevision);
    header.totalSize = in.U64();
    header.compressedBlockInfoSize = in.U32();
    header.uncompressedBlockInfoSize = in.U32();
    const UInt32 flags = in.U32();
    if (in.failed)
        return kArchiveReadShort;
    // Bits the signature set (legacy upgrades) stay unless the file sets them.
    header.flags = flags;
    if (header.compressedBlockInfoSize > header.uncompressedBlockInfoSize)
        return kArchiveReadInvalid;
    return kArchiveReadOk;
}

int ReadLegacyStreamHeader(FileAccessor& file, ArchiveHeader& header, ArchiveBlockInfo& blockInfo)
{
    archive_format::AccessorIn in(file);
    header.formatVersion = in.U32();
    in.String(header.playerVersion);
    in.String(header.engineRevision);
    if (header.formatVersion >= 4)
        in.Skip(20);
    in.Skip(4);
    const UInt32 headerSize = in.U32();
    const UInt32 countA = in.U32();
    const UInt32 countB = in.U32();
    if (in.failed)
        return kArchiveReadShort;
    if (countA > countB)
        return kArchiveReadShort;
    // The pairs must fit in what the file holds; only the last one is used.
    if (countB > in.Remaining() / 8)
        return kArchiveReadShort;
    UInt32 compressedSize = 0;
    UInt32 uncompressedSize = 0;
    if (countB > 0)
    {
        in.Skip(UInt64(countB - 1) * 8);
        compressedSize = in.U32();
        uncompressedSize = in.U32();
    }
    header.totalSize = header.formatVersion >= 2 ? in.U32() : 0;
    if (header.formatVersion >= 3)
        in.Skip(4);
    if (in.failed)
        return kArchiveReadShort;
    header.compressedBlockInfoSize = header.uncompressedBlockInfoSize = headerSize;
    header.flags = 0;
    blockInfo.blocks.clear();
    blockInfo.nodes.clear();
    if (countB > 0)
    {
        ArchiveBlock block;
        block.uncompressedSize = uncompressedSize;
        block.compressedSize = compressedSize;
        block.flags = header.HasSignature(kArchiveSignatureWeb) ? 0x41 : 0x40;
        blockInfo.blocks.push_back(block);
    }
    return kArchiveReadOk;
}

int ReadDazazArchiveHeader(FileAccessor& file, ArchiveHeader& header, ArchiveBlockInfo& blockInfo)
{
    archive_format::AccessorIn in(file);
    const UInt64 restPosition = in.U64();
    if (in.failed)
        return kArchiveReadShort;
    const UInt64 fileSize = file.GetSize();
    if (restPosition >= fileSize)
        return kArchiveReadShort;
    if (!file.Seek(static_cast<SInt64>(restPosition), kFileOriginBegin))
        return kArchiveReadShort;
    header.formatVersion = in.U32();
    if (in.failed)
        return kArchiveReadShort;
    if (header.formatVersion != 5)
        return kArchiveReadInvalid;
    in.String(header.playerVersion);
    in.String(header.engineRevision);
    in.Skip(24);
    const UInt32 directoryOffset = in.U32();
    if (in.failed)
        return kArchiveReadShort;
    if (restPosition + directoryOffset >= fileSize ||
        !file.Seek(static_cast<SInt64>(restPosition + directoryOffset), kFileOriginBegin))
        return kArchiveReadShort;

    // The directory is parsed from memory so that every count is bounded by
    // the bytes present. Its size is not stored: the bytes after it are
    // taken in growing windows (the whole rest of the file would be all the
    // archive's data), up to a bound no real directory reaches.
    const UInt64 directoryPosition = restPosition + directoryOffset;
    const UInt64 rest = fileSize - directoryPosition;
    UInt64 window = std::min(rest, archive_format::kFirstDirectoryWindow);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    for (;;)
    {
        if (!bytes.resize_uninitialized(static_cast<size_t>(window)))
            return kArchiveReadInvalid;
        if (!file.Seek(static_cast<SInt64>(directoryPosition), kFileOriginBegin) || !in.Bytes(bytes.data(), window))
            return kArchiveReadShort;
        const int result = archive_format::ParseDazazArchiveDirectory(bytes.data(), window, header, blockInfo);
        if (result == kArchiveReadOk || window == rest)
            return result;
        if (window >= archive_format::kMaxDirectoryWindow)
            return kArchiveReadInvalid;
        window = std::min(rest, std::min(window * 4, archive_format::kMaxDirectoryWindow));
    }
}

int ReadBlockInfo(const UInt8* data, UInt64 size, ArchiveBlockInfo& blockInfo, UInt64& consumed)
{
    archive_format::MemoryIn in{data, size};
    const UInt8* reserved = in.Take(archive_format::kReservedSize);
    const UInt32 count = in.U32();
    if (in.failed)
        return kArchiveReadInvalid;
    memcpy(blockInfo.reserved, reserved, sizeof(blockInfo.reserved));
    if (count > in.Remaining() / archive_format::kBlockRecordSize)
        return kArchiveReadInvalid;
    blockInfo.blocks.clear();
    blockInfo.blocks.reserve(count);
    for (UInt32 i = 0; i < count; ++i)
    {
        ArchiveBlock block;
        block.uncompressedSize = in.U32();
        block.compressedSize = in.U32();
        block.flags = in.U16();
        blockInfo.blocks.push_back(block);
    }
    consumed = in.pos;
    return kArchiveReadOk;
}

int ReadDirectory(const UInt8* data, UInt64 size, const ArchiveHeader& header, dynamic_array<ArchiveNode>& nodes)
{
    archive_format::MemoryIn in{data, size};
    if (header.IsLegacyStream())
        return archive_format::ReadLegacyNodes(in, nodes);
    if (header.HasSignature(kArchiveSignatureArchive))
        return kArchiveReadInvalid;
    const int result = archive_format::ReadNodes(in, nodes);
    // The block info has a fixed size: a table that does not fit is damage.
    return result == kArchiveReadShort ? kArchiveReadInvalid : result;
}

bool AreNodesInside(const dynamic_array<ArchiveNode>& nodes, UInt64 streamSize)
{
    for (const ArchiveNode& node : nodes)
    {
        if (node.offset > streamSize || node.size > streamSize - node.offset)
            return false;
    }
    return true;
}

UInt32 GetLegacyNodeFlags(const core::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == core::string::npos || (slash != core::string::npos && dot < slash))
        return kArchiveNodeSerializedFile;
    const core::string extension = path.substr(dot + 1);
    if (extension.empty() || extension == "assets" || extension == "sharedAssets")
        return kArchiveNodeSerializedFile;
    return 0;
}

bool IsArchiveSignature(FileAccessor& file)
{
    char text[archive_format::kMaxSignatureLength + 1] = {};
    size_t length = 0;
    while (length < archive_format::kMaxSignatureLength)
    {
        char c = 0;
        UInt64 got = 0;
        if (!file.Read(1, &c, got) || got != 1 || c == 0)
            break;
        text[length++] = c;
    }
    return strcmp(text, kArchiveSignatureFS) == 0 || strcmp(text, kArchiveSignatureWeb) == 0 ||
           strcmp(text, kArchiveSignatureRaw) == 0 || strcmp(text, kArchiveSignatureArchive) == 0;
}

namespace archive_format
{
bool WriteAll(FileAccessor& file, const dynamic_array<UInt8>& bytes)
{
    UInt64 written = 0;
    return file.Write(bytes.size(), bytes.data(), written) && written == bytes.size();
}
} // namespace archive_format

bool WriteArchiveHeader(FileAccessor& file, const ArchiveHeader& header)
{
    dynamic_array<UInt8> out(kMemTempAlloc);
    archive_format::PutString(out, header.signature);
    archive_format::PutU32(out, header.formatVersion);
    archive_format::PutString(out, header.playerVersion);
    archive_format::PutString(out, header.engineRevision);
    archive_format::PutU64(out, header.totalSize);
    archive_format::PutU32(out, header.compressedBlockInfoSize);
    archive_format::PutU32(out, header.uncompressedBlockInfoSize);
    archive_format::PutU32(out, header.flags);
    return archive_format::WriteAll(file, out);
}

void AppendBlockInfo(dynamic_array<UInt8>& out, const ArchiveBlockInfo& blockInfo)
{
    out.insert(out.end(), blockInfo.reserved, blockInfo.reserved + sizeof(blockInfo.reserved));
    archive_format::PutU32(out, static_cast<UInt32>(blockInfo.blocks.size()));
    for (const ArchiveBlock& block : blockInfo.blocks)
    {
        archive_format::PutU32(out, block.uncompressedSize);
        archive_format::PutU32(out, block.compressedSize);
        archive_format::PutU16(out, block.flags);
    }
}

void AppendDirectory(dynamic_array<UInt8>& out, const dynamic_array<ArchiveNode>& nodes)
{
    archive_format::PutU32(out, static_cast<UInt32>(nodes.size()));
    for (const ArchiveNode& node : nodes)
    {
        archive_format::PutU64(out, node.offset);
        archive_format::PutU64(out, node.size);
        archive_format::PutU32(out, node.flags);
        archive_format::PutString(out, node.path);
    }
}

bool WriteBlockInfo(FileAccessor& file, const ArchiveBlockInfo& blockInfo)
{
    dynamic_array<UInt8> out(kMemTempAlloc);
    AppendBlockInfo(out, blockInfo);
    return archive_format::WriteAll(file, out);
}

bool WriteDirectory(FileAccessor& file, const dynamic_array<ArchiveNode>& nodes)
{
    dynamic_array<UInt8> out(kMemTempAlloc);
    AppendDirectory(out, nodes);
    return archive_format::WriteAll(file, out);
}
