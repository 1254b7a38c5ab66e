/*
 * Reads tagged GI data records from a stream and reduces albedo and emission to one mean colour a
 * buffer. The four public readers pass their version, mask table and fixed part to ReadTagged,
 * which checks the header and then takes the blocks in order through ReadDataBlock. A record that
 * fails midway is freed whole, so callers get a complete record or null. The material functions
 * build small objects in memory the caller supplies: textures set a buffer's mean, and a later
 * emissive update replaces its colour with the workspace's.
 */
#include <cstring>
#include <string>

#include "platform/gi/EnlightenKit.h"

namespace Enlighten
{
namespace
{
// Which mask bit selects each block; 0 = always read.
constexpr uint32_t kInputWorkspaceBits[] = {0, kBlockBit2, kBlockBit8, kBlockBit16};
// Both blocks are read whatever the mask says.
constexpr uint32_t kClusterAlbedoBits[] = {0, 0};
// The bits don't follow block order: mask kBlockBit4 reads blocks 0 and 2 and seeks past 1 and 3.
constexpr uint32_t kRadSystemCoreBits[] = {0, kBlockBit8, kBlockBit4, kBlockBit1};
// No entry is 0 here, so an empty mask gives a record with its fixed part only.
constexpr uint32_t kRadProbeSetCoreBits[] = {kBlockBit1, kBlockBit8, kBlockBit2, kBlockBit4, kBlockBit16};

void Report(const char* reader, const char* what)
{
    const std::string text = std::string(reader) + " failed : " + what;
    Geo::ReportError(Geo::kGeoSeverityError, text.c_str());
}

template <typename Record> void ReleaseBlocks(Record& record)
{
    for (DataBlock& block : record.m_Blocks)
        ReleaseDataBlock(block);
}

template <typename Record> void FreeRecord(Record* record)
{
    // DataBlock has no destructor, so its memory must be released before the record is deleted.
    if (record == nullptr)
        return;
    ReleaseBlocks(*record);
    Geo::GeoDelete(record);
}

// Bytes left after the stream's position, or UINT64_MAX when the stream does
// not know its length.
uint64_t Remaining(const Geo::IGeoStream& stream)
{
    uint64_t length = 0;
    if (!stream.GetLength(length))
        return UINT64_MAX;
    const uint64_t position = stream.Tell();
    // A position past the end counts as nothing left; a plain subtraction would wrap to a huge
    // number.
    return position < length ? length - position : 0;
}

// The common steps of the tagged readers: header, fixed part, blocks, then
// the health test.
template <typename Record, size_t BlockCount>
Record* ReadTagged(Geo::IGeoStream& stream, uint32_t mask, int32_t version, const char* reader,
                   const uint32_t (&bits)[BlockCount], void* (*fixedPart)(Record&))
{
    static_assert(BlockCount == Record::kBlockCount, "one mask entry a block");
    int32_t header[2] = {0, 0};
    const size_t got = stream.Read(header, sizeof(int32_t), 2);
    // The tag has its top bit set, so it arrives as a negative int32 and is compared unsigned.
    if (got < 1 || uint32_t(header[0]) != kDataFileMagic)
    {
        Report(reader, "invalid data format");
        return nullptr;
    }
    if (got < 2 || header[1] != version)
        return nullptr;
    Record* record = Geo::GeoNew<Record>(reader);
    if (record == nullptr)
        return nullptr;
    // A short fixed part clears healthy, which keeps the loop below from reading any block.
    bool healthy = stream.Read(fixedPart(*record), 1, Record::kFixedSize) == size_t(Record::kFixedSize);
    ConvertEndian(0, *record);
    for (size_t i = 0; healthy && i < BlockCount; ++i)
    {
        const bool wanted = bits[i] == 0 || (mask & bits[i]) != 0;
        // A skipped block is never written to, so scratch holds no memory to free and the record's
        // own block keeps its empty defaults.
        DataBlock scratch;
        healthy = ReadDataBlock(stream, wanted ? record->m_Blocks[i] : scratch, !wanted);
    }
    if (!healthy || !stream.IsOk())
    {
        Report(reader, "corrupt data");
        FreeRecord(record);
        return nullptr;
    }
    ConvertEndian(0, *record);
    return record;
}

void* GuidPart(InputWorkspace& record)
{
    return &record.m_Guid;
}
void* GuidPart(ClusterAlbedoWorkspaceMaterialData& record)
{
    return &record.m_Guid;
}
void* FixedPart(RadSystemCore& record)
{
    return record.m_Fixed;
}
void* FixedPart(RadProbeSetCore& record)
{
    return record.m_Fixed;
}

// Copied bytewise because the fixed part is a plain byte array, with no alignment promised for
// 64-bit reads.
Geo::GeoGuid GuidAt(const uint8_t* bytes)
{
    Geo::GeoGuid guid;
    memcpy(&guid.A, bytes, 8);
    memcpy(&guid.B, bytes + 8, 8);
    return guid;
}

int32_t Int32At(const uint8_t* bytes)
{
    int32_t value = 0;
    memcpy(&value, bytes, 4);
    return value;
}

// The same all-ones GUID that the other two records start with, so a core that was never filled is
// recognisable.
void FillGuidOnes(uint8_t* fixed)
{
    memset(fixed, 0xFF, 16);
}
} // namespace

RadSystemCore::RadSystemCore()
{
    memset(m_Fixed, 0, sizeof(m_Fixed));
    // Must follow the clearing, which would otherwise wipe the GUID. Sizes and counts stay 0.
    FillGuidOnes(m_Fixed);
}

Geo::GeoGuid RadSystemCore::GetGuid() const
{
    return GuidAt(m_Fixed);
}
int32_t RadSystemCore::GetOutputWidth() const
{
    // The GUID fills bytes 0 to 15, so the width sits at 16 and the height at 20.
    return Int32At(m_Fixed + 16);
}
int32_t RadSystemCore::GetOutputHeight() const
{
    return Int32At(m_Fixed + 20);
}

RadProbeSetCore::RadProbeSetCore()
{
    memset(m_Fixed, 0, sizeof(m_Fixed));
    FillGuidOnes(m_Fixed);
}

Geo::GeoGuid RadProbeSetCore::GetGuid() const
{
    return GuidAt(m_Fixed);
}
int32_t RadProbeSetCore::GetProbeCount() const
{
    return Int32At(m_Fixed + 16);
}

// The block must be empty on entry: m_Data is overwritten without freeing what it held.
bool ReadDataBlock(Geo::IGeoStream& stream, DataBlock& block, bool skip)
{
    uint16_t words[2] = {0, 0};
    int32_t length = 0;
    if (stream.Read(words, sizeof(uint16_t), 2) != 2 || stream.Read(&length, sizeof(int32_t), 1) != 1)
        return false;
    // The sign needs its own test. A length of -1 widens to UINT64_MAX, which is not greater than
    // what Remaining answers for a stream of unknown length, and would pass.
    if (length < 0 || uint64_t(length) > Remaining(stream))
        return false;
    if (skip)
        return stream.Seek(stream.Tell() + uint64_t(length));
    block.m_Kind = words[0];
    block.m_Platform = words[1];
    block.m_Length = length;
    // An empty block is valid: it keeps its two header words but has no memory.
    if (length < 1)
        return true;
    block.m_Data = Geo::GeoAlloc(size_t(length), 16, "DataBlock");
    // When the length of the stream is unknown, a short read is what exposes a length that is too
    // large.
    if (block.m_Data == nullptr || stream.Read(block.m_Data, 1, size_t(length)) != size_t(length))
    {
        ReleaseDataBlock(block);
        return false;
    }
    return true;
}

void ReleaseDataBlock(DataBlock& block)
{
    Geo::GeoFree(block.m_Data);
    // Clears the pointer along with the length and header words, so no freed address stays behind.
    block = DataBlock();
}

// The caller owns a non-null result and gives it back through ReleaseInputWorkspace; the other
// readers pair with their own release functions in the same way.
InputWorkspace* ReadInputWorkspace(Geo::IGeoStream& stream, uint32_t blockMask)
{
    return ReadTagged<InputWorkspace>(stream, blockMask, kInputWorkspaceVersion, "ReadInputWorkspace",
                                      kInputWorkspaceBits, &GuidPart);
}

ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoStream& stream, uint32_t blockMask)
{
    return ReadTagged<ClusterAlbedoWorkspaceMaterialData>(stream, blockMask, kClusterAlbedoVersion,
                                                          "ReadClusterAlbedoWorkspaceMaterialData", kClusterAlbedoBits,
                                                          &GuidPart);
}

RadSystemCore* ReadRadSystemCore(Geo::IGeoStream& stream, uint32_t blockMask)
{
    return ReadTagged<RadSystemCore>(stream, blockMask, kRadSystemCoreVersion, "ReadRadSystemCore", kRadSystemCoreBits,
                                     &FixedPart);
}

RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoStream& stream, uint32_t blockMask)
{
    return ReadTagged<RadProbeSetCore>(stream, blockMask, kRadProbeSetCoreVersion, "ReadRadProbeSetCore",
                                       kRadProbeSetCoreBits, &FixedPart);
}

void ReleaseInputWorkspace(InputWorkspace* workspace)
{
    // Null is accepted, so a failed read needs no test before its release.
    FreeRecord(workspace);
}
void ReleaseClusterAlbedoWorkspaceMaterialData(ClusterAlbedoWorkspaceMaterialData* data)
{
    FreeRecord(data);
}
void ReleaseRadSystemCore(RadSystemCore* core)
{
    FreeRecord(core);
}
void ReleaseRadProbeSetCore(RadProbeSetCore* core)
{
    FreeRecord(core);
}

// The stand-in only runs on little-endian machines and data; mode 0 is the
// only one the host passes.
void ConvertEndian(int, InputWorkspace&) {}
void ConvertEndian(int, ClusterAlbedoWorkspaceMaterialData&) {}
void ConvertEndian(int, RadSystemCore&) {}
void ConvertEndian(int, RadProbeSetCore&) {}
void ConvertEndian(int, void*, size_t) {}

void GetTextureSize(const RadSystemCore& core, int shift, int32_t& width, int32_t& height)
{
    // Shifting rounds down: 320 by 5 with shift 1 gives 160 by 2.
    width = core.GetOutputWidth() >> shift;
    height = core.GetOutputHeight() >> shift;
}

int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace&)
{
    return 0;
}

bool GetInputWorkspaceDebugPoint(const InputWorkspace&, int32_t, float*)
{
    // Agrees with the point count of 0: no index is valid, and the output is left unwritten.
    return false;
}

bool GetInputWorkspaceLitDebugPoint(const InputWorkspace&, int32_t, const void*, float*)
{
    return false;
}

// --- Albedo and emission ---------------------------------------------------

struct DynamicMaterialWorkspace
{
    // One colour for the whole workspace, not one a material.
    float emissive[3] = {0, 0, 0};
};
struct AlbedoBuffer
{
    // White until a texture sets it, whereas an emissive buffer starts black with zero alpha.
    float mean[4] = {1, 1, 1, 1};
};
struct EmissiveBuffer
{
    float mean[4] = {0, 0, 0, 0};
};

namespace
{
// Averages over texels, not textures, so larger ones weigh more: one white texel and a black 3 by
// 1 texture give 0.25. Only the colour is scaled, never alpha.
void MeanOf(const InputTextureRGBA* textures, int32_t count, float scale, float mean[4])
{
    double sums[4] = {0, 0, 0, 0};
    uint64_t texels = 0;
    for (int32_t t = 0; t < count; ++t)
    {
        const InputTextureRGBA& texture = textures[t];
        // Textures that can't be read are left out of the mean. The pitch may exceed four bytes a
        // texel, and the padding is never read.
        if (texture.data == nullptr || texture.width <= 0 || texture.height <= 0 || texture.pitch < texture.width * 4)
            continue;
        for (int32_t y = 0; y < texture.height; ++y)
        {
            const uint8_t* row = texture.data + size_t(y) * size_t(texture.pitch);
            for (int32_t x = 0; x < texture.width; ++x)
                for (int c = 0; c < 4; ++c)
                    sums[c] += row[x * 4 + c] / 255.0;
            texels += uint64_t(texture.width);
        }
    }
    // With no usable texel all four channels become 0, which also avoids dividing by zero.
    for (int c = 0; c < 4; ++c)
        mean[c] = texels == 0 ? 0.0f : float(sums[c] / double(texels)) * (c < 3 ? scale : 1.0f);
}
} // namespace

size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData&)
{
    return 16;
}

bool InitialiseMaterialEmissiveAsDynamic(const ClusterAlbedoWorkspaceMaterialData&, void* lookupWorkspace, uint64_t)
{
    return lookupWorkspace != nullptr;
}

bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, void*, uint64_t, const float colour[3])
{
    // The lookup workspace and GUID play no part, so the last colour set wins for every material.
    // Buffers see it only at the next UpdateEmissiveBuffer.
    if (workspace == nullptr)
        return false;
    memcpy(workspace->emissive, colour, sizeof(workspace->emissive));
    return true;
}

size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData&)
{
    return sizeof(DynamicMaterialWorkspace);
}

DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData&, void* memory)
{
    // Built in place: the caller keeps ownership of the memory, which must be aligned and at least
    // as large as CalcDynamicMaterialWorkspaceSize says.
    return memory != nullptr ? new (memory) DynamicMaterialWorkspace() : nullptr;
}

size_t CalcAlbedoBufferSize(const InputWorkspace&)
{
    return sizeof(AlbedoBuffer);
}

AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace&, void* memory)
{
    return memory != nullptr ? new (memory) AlbedoBuffer() : nullptr;
}

size_t CalcEmissiveBufferSize(const InputWorkspace&)
{
    return sizeof(EmissiveBuffer);
}

EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace&, void* memory)
{
    return memory != nullptr ? new (memory) EmissiveBuffer() : nullptr;
}

bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData&,
                                       const InputTextureRGBA* textures, int32_t count, AlbedoBuffer* buffer)
{
    if (workspace == nullptr || buffer == nullptr || textures == nullptr || count < 1)
        return false;
    // Succeeds even when MeanOf skips every texture; the buffer then turns from white to all
    // zeros.
    MeanOf(textures, count, 1.0f, buffer->mean);
    return true;
}

bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData&,
                                         const InputTextureRGBA* textures, int32_t count, EmissiveBuffer* buffer,
                                         float rgbmRange)
{
    if (workspace == nullptr || buffer == nullptr || textures == nullptr || count < 1)
        return false;
    MeanOf(textures, count, rgbmRange, buffer->mean);
    return true;
}

bool UpdateAlbedoBuffer(const DynamicMaterialWorkspace* workspace, AlbedoBuffer* buffer)
{
    // Nothing to copy, since the workspace holds emission only; the albedo stays as the textures
    // set it.
    return workspace != nullptr && buffer != nullptr;
}

bool UpdateEmissiveBuffer(const DynamicMaterialWorkspace* workspace, EmissiveBuffer* buffer)
{
    if (workspace == nullptr || buffer == nullptr)
        return false;
    // Replaces the texture mean rather than adding to it, and gives black if no colour was ever
    // set. Alpha is kept.
    for (int c = 0; c < 3; ++c)
        buffer->mean[c] = workspace->emissive[c];
    return true;
}

void GetBufferMeanColour(const AlbedoBuffer* buffer, float colour[4])
{
    // A null buffer reads as opaque white, the same as a new albedo buffer.
    for (int c = 0; c < 4; ++c)
        colour[c] = buffer != nullptr ? buffer->mean[c] : 1.0f;
}
} // namespace Enlighten
