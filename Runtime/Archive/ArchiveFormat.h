#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"

class FileAccessor;

// Archive files: a header, a block table with a node directory, and one
// uncompressed byte stream cut into stored, LZ4 or LZMA blocks. Integers are
// big-endian on disk; strings end with a NUL byte.

inline constexpr const char kArchiveSignatureFS[] = "DazazFS";
inline constexpr const char kArchiveSignatureWeb[] = "DazazWeb";
inline constexpr const char kArchiveSignatureRaw[] = "DazazRaw";
inline constexpr const char kArchiveSignatureArchive[] = "DazazArchive";

enum ArchiveHeaderFlags : UInt32
{
    kArchiveBlockInfoCompressionMask = 0x3F,
    kArchiveBlockInfoHasDirectory = 0x40,
    kArchiveBlockInfoAtEnd = 0x80,
    kArchiveWebSignatureHeader = 0x100,
};

enum ArchiveBlockFlags : UInt16
{
    kArchiveBlockCompressionMask = 0x3F,
    kArchiveBlockStreamed = 0x40,
};

enum ArchiveNodeFlags : UInt32
{
    kArchiveNodeDirectory = 0x1,
    kArchiveNodeSerializedFile = 0x4,
};

// Result codes of the readers.
enum
{
    kArchiveReadOk = 0,
    kArchiveReadShort = 1,
    kArchiveReadInvalid = -1,
};

struct ArchiveHeader
{
    core::string signature{kArchiveSignatureFS};
    UInt32 formatVersion = 6;
    core::string playerVersion{"5.x.x"};
    core::string engineRevision{"5.6.6f2"};
    UInt64 totalSize = 0;
    // For the legacy layouts both sizes hold the header size ("DazazWeb",
    // "DazazRaw") or the data offset ("DazazArchive").
    UInt32 compressedBlockInfoSize = 0;
    UInt32 uncompressedBlockInfoSize = 0;
    UInt32 flags = 0;

    bool HasSignature(const char* signature) const;
    bool IsLegacyStream() const;
};

struct ArchiveBlock
{
    UInt32 uncompressedSize = 0;
    UInt32 compressedSize = 0;
    UInt16 flags = 0;

    int GetCompression() const { return flags & kArchiveBlockCompressionMask; }
    bool IsStreamed() const { return (flags & kArchiveBlockStreamed) != 0; }
};

struct ArchiveNode
{
    UInt64 offset = 0;
    UInt64 size = 0;
    UInt32 flags = 0;
    core::string path;
};

struct ArchiveBlockInfo
{
    UInt8 reserved[16] = {};
    dynamic_array<ArchiveBlock> blocks{kMemFile};
    dynamic_array<ArchiveNode> nodes{kMemFile};
};

// Bytes of the header as written (signature through flags).
UInt64 GetArchiveHeaderSize(const ArchiveHeader& header);
// Block info position from the archive start; -1 when it cannot be known
// (block info at the end of an archive of unknown size).
SInt64 GetBlockInfoOffset(const ArchiveHeader& header);
UInt64 GetDataOffset(const ArchiveHeader& header);
// Leading bytes needed before header and block info can be parsed; 0 when
// unknown.
UInt64 GetHeaderAndBlockInfoSize(const ArchiveHeader& header);
// Size of a block info with directory as the writer stores it.
UInt64 GetBlockInfoWithDirectorySize(const dynamic_array<ArchiveBlock>& blocks,
                                     const dynamic_array<ArchiveNode>& nodes);

// Readers from an accessor at its current position; 0, 1 (short read) or -1
// (not a readable archive). Every count is checked against the bytes that can
// still be present before anything is allocated for it.
int ReadArchiveSignature(FileAccessor& file, ArchiveHeader& header);
int ReadArchiveHeader(FileAccessor& file, ArchiveHeader& header);
// "DazazWeb" and "DazazRaw" after the signature; fills the one block of the
// data area.
int ReadLegacyStreamHeader(FileAccessor& file, ArchiveHeader& header, ArchiveBlockInfo& blockInfo);
// "DazazArchive" after the signature, with its nodes and blocks.
int ReadDazazArchiveHeader(FileAccessor& file, ArchiveHeader& header, ArchiveBlockInfo& blockInfo);

// Block-info tables from decoded bytes. ReadBlockInfo reads the reserved bytes
// and the blocks and returns the bytes used in consumed.
int ReadBlockInfo(const UInt8* data, UInt64 size, ArchiveBlockInfo& blockInfo, UInt64& consumed);
// The node table: the legacy one for "DazazWeb"/"DazazRaw" (1 while the bytes
// are not all there yet), the current one otherwise; -1 for "DazazArchive".
int ReadDirectory(const UInt8* data, UInt64 size, const ArchiveHeader& header, dynamic_array<ArchiveNode>& nodes);
// Every node lies inside a stream of streamSize bytes.
bool AreNodesInside(const dynamic_array<ArchiveNode>& nodes, UInt64 streamSize);
// 4 for paths without extension or with "assets"/"sharedAssets", else 0.
UInt32 GetLegacyNodeFlags(const core::string& path);

// Reads up to 12 bytes; true when they spell one of the four signatures.
bool IsArchiveSignature(FileAccessor& file);

bool WriteArchiveHeader(FileAccessor& file, const ArchiveHeader& header);
bool WriteBlockInfo(FileAccessor& file, const ArchiveBlockInfo& blockInfo);
bool WriteDirectory(FileAccessor& file, const dynamic_array<ArchiveNode>& nodes);
// The same tables into memory.
void AppendBlockInfo(dynamic_array<UInt8>& out, const ArchiveBlockInfo& blockInfo);
void AppendDirectory(dynamic_array<UInt8>& out, const dynamic_array<ArchiveNode>& nodes);
