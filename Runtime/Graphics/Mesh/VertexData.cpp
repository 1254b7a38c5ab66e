/*
 * Lays out a mesh's vertices in one memory block of up to four interleaved streams, and copies,
 * converts, resizes and serializes them. A layout is computed first from channel masks and
 * formats, without touching vertices; a block of the resulting size is then allocated and filled
 * channel by channel. Resizing, copying and loading all go through that same layout step, so
 * offsets and strides follow one rule. A record may also borrow a caller's array as a single
 * channel, which lets the one channel copier serve reads and writes of plain arrays.
 */
#include "Runtime/Graphics/Mesh/VertexData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/math/FloatToHalfTables.h"
#include "Runtime/math/MathUtility.h"
#include "Runtime/serialize/ObjectSerialize.h"

const VertexStreamsLayout kVertexStreamsPlain = {{kAllShaderChannelsMask, 0, 0, 0}};
// Bits follow the channel order of the name table below: 0x83 puts positions, normals and tangents
// in stream 0, and 0x7c puts colours and the four uv sets in stream 1. Deformation can then
// rewrite the first stream and leave the second alone.
const VertexStreamsLayout kVertexStreamsDeformable = {{0x83, 0x7c, 0, 0}};

namespace vertex_data
{
// Bytes of one component, not of a whole channel: a float position of dimension 3 takes 3 * 4 =
// 12.
const int kFormatSizes[kVertexFormatCount] = {4, 2, 1, 1};
const char* const kChannelNames[kShaderChannelCount] = {"vertices", "normals", "colors", "uv",
                                                        "uv2",      "uv3",     "uv4",    "tangents"};
// Used when a file states which channels exist but not their formats. With every channel present a
// vertex takes 12 + 12 + 4 + 4 * 8 + 16 = 76 bytes.
const VertexChannelFormat kDefaultFormats[kShaderChannelCount] = {
    {kVertexFormatFloat, 3}, {kVertexFormatFloat, 3}, {kVertexFormatColor, 4}, {kVertexFormatFloat, 2},
    {kVertexFormatFloat, 2}, {kVertexFormatFloat, 2}, {kVertexFormatFloat, 2}, {kVertexFormatFloat, 4}};
constexpr size_t kBlockAlignment = 32;
// Zeroed bytes kept behind the vertices of an owned block, so that a 16-byte load starting at the
// last vertex's data stays inside the allocation. They are not part of m_DataSize.
constexpr size_t kBlockSlack = 16;
constexpr UInt32 kFieldMetaFlags = 1;

template <UInt32 Bytes>
void CopyStrided(UInt32 vertexCount, const UInt8* src, UInt32 srcStride, UInt8* dst, UInt32 dstStride)
{
    for (UInt32 v = 0; v < vertexCount; ++v, src += srcStride, dst += dstStride)
        std::memcpy(dst, src, Bytes);
}

// The usual channel sizes (a uv, a position, a float colour or tangent)
// copy with a size the compiler knows, not a library call per vertex.
bool CopyStridedFixed(UInt32 bytes, UInt32 vertexCount, const UInt8* src, UInt32 srcStride, UInt8* dst,
                      UInt32 dstStride)
{
    switch (bytes)
    {
    case 4:
        CopyStrided<4>(vertexCount, src, srcStride, dst, dstStride);
        return true;
    case 8:
        CopyStrided<8>(vertexCount, src, srcStride, dst, dstStride);
        return true;
    case 12:
        CopyStrided<12>(vertexCount, src, srcStride, dst, dstStride);
        return true;
    case 16:
        CopyStrided<16>(vertexCount, src, srcStride, dst, dstStride);
        return true;
    default:
        return false;
    }
}

// Brings one stored component to float: unsigned bytes map to 0..1 and signed bytes to about
// -1..1, where -128 comes out slightly below -1. The multi-byte formats go through memcpy because
// a packed channel need not be aligned for its type.
float ReadComponent(int format, const UInt8* p)
{
    switch (format)
    {
    case kVertexFormatFloat:
    {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
    case kVertexFormatFloat16:
    {
        UInt16 h;
        std::memcpy(&h, p, 2);
        return HalfToFloatExact(h);
    }
    case kVertexFormatColor:
        return *p / 255.0f;
    default:
        return static_cast<SInt8>(*p) * (1.0f / 127.0f);
    }
}

void WriteComponent(int format, float value, UInt8* p)
{
    switch (format)
    {
    case kVertexFormatFloat:
        std::memcpy(p, &value, 4);
        break;
    case kVertexFormatFloat16:
    {
        const UInt16 h = FloatToHalf(value);
        std::memcpy(p, &h, 2);
        break;
    }
    // Adding 0.5 before the truncating cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. The
    // clamp keeps the result within a byte.
    case kVertexFormatColor:
        *p = static_cast<UInt8>(ClampToRange(value, 0.0f, 1.0f) * 255.0f + 0.5f);
        break;
    // The floor matters for negative values, since a cast alone truncates towards zero: -0.3 gives
    // -38.1 + 0.5 = -37.6, which floors to -38 but would cast to -37.
    default:
        *p = static_cast<UInt8>(static_cast<SInt8>(std::floor(ClampToRange(value, -1.0f, 1.0f) * 127.0f + 0.5f)));
        break;
    }
}

// Conversions the engine supports: to float32 from every other format, and
// from float32 to every other format.
bool IsSupportedConversion(int from, int to)
{
    return from == kVertexFormatFloat || to == kVertexFormatFloat;
}

// Fills a component the source channel does not have. Only the fourth component of a position
// becomes 1, which keeps it a point under a 4x4 transform; everything else becomes 0.
void WriteExtraComponent(int format, int channel, int component, UInt8* p)
{
    const bool one = component == 3 && channel == kShaderChannelVertex;
    switch (format)
    {
    case kVertexFormatFloat:
    {
        const float f = one ? 1.0f : 0.0f;
        std::memcpy(p, &f, 4);
        break;
    }
    case kVertexFormatFloat16:
    {
        // 0x3C00 is 1.0 as a half float.
        const UInt16 h = one ? 0x3C00 : 0;
        std::memcpy(p, &h, 2);
        break;
    }
    case kVertexFormatColor:
        *p = one ? 255 : 0;
        break;
    default:
        *p = one ? 127 : 0;
        break;
    }
}

// Equal layouts mean a vertex byte has the same place in both blocks. Stream offsets count too,
// and those depend on the vertex count: behind a 40-byte stream the next one starts at 128 for 3
// vertices but at 160 for 4, so growing a two-stream mesh usually is a change of layout.
bool SameLayout(const ChannelInfo* a, const StreamInfo* as, const ChannelInfo* b, const StreamInfo* bs)
{
    if (std::memcmp(a, b, sizeof(ChannelInfo) * kShaderChannelCount) != 0)
        return false;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (as[s].channelMask != bs[s].channelMask || as[s].offset != bs[s].offset || as[s].stride != bs[s].stride)
            return false;
    return true;
}
} // namespace vertex_data

const char* GetShaderChannelName(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount ? vertex_data::kChannelNames[channel] : "";
}

void GetDefaultChannelFormats(VertexChannelFormat formats[kShaderChannelCount])
{
    std::copy(vertex_data::kDefaultFormats, vertex_data::kDefaultFormats + kShaderChannelCount, formats);
}

// An unknown format has size 0, so a channel using it adds nothing to a stride.
int GetVertexFormatSize(int format)
{
    return format >= 0 && format < kVertexFormatCount ? vertex_data::kFormatSizes[format] : 0;
}

// Rebuilds the float's bits from the half's fields. The exponent bias rises from 15 to 127 and the
// mantissa widens by 13 bits: 0x3C00 has exponent 15, which becomes 127, giving 0x3F800000 or 1.0.
// Exponent 31 maps to the float's all-ones exponent, so infinities and NaNs stay what they are.
float HalfToFloatExact(UInt16 half)
{
    const UInt32 sign = UInt32(half & 0x8000) << 16;
    UInt32 exponent = (half >> 10) & 0x1F;
    UInt32 mantissa = half & 0x3FF;
    UInt32 bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            // Denormal: shift until the hidden bit appears.
            exponent = 127 - 15 + 1;
            // Each shift doubles the mantissa and lowers the exponent to make up for it. The
            // smallest half, 0x0001, takes 10 shifts, so the exponent goes from 113 to 103 and the
            // value is 2^-24. The zero mantissa was handled above, as this loop would not end on
            // it.
            while ((mantissa & 0x400) == 0)
            {
                mantissa <<= 1;
                --exponent;
            }
            mantissa &= 0x3FF;
            bits = sign | (exponent << 23) | (mantissa << 13);
        }
    }
    else if (exponent == 31)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else
        bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    return BitsToFloat(bits);
}

// Packs the chosen channels in index order without padding. With default formats, positions and
// the first uv set get offsets 0 and 12 and a size of 20. Offsets of channels that are not in the
// mask are left unwritten, so the caller must not read them.
UInt32 CalculateVertexSize(ShaderChannelMask channels, const VertexChannelFormat formats[kShaderChannelCount],
                           UInt8* offsetsOut)
{
    UInt32 size = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channels & (1u << c)) == 0)
            continue;
        if (offsetsOut != nullptr)
            offsetsOut[c] = static_cast<UInt8>(size);
        size += GetVertexFormatSize(formats[c].format) * formats[c].dimension;
    }
    return size;
}

// Builds a one-stream table for the union of two channel sets. A channel in both sets takes its
// format from the first, and the extra set only fills gaps. The return value is the stride.
UInt32 BuildPackedChannelsMerged(ShaderChannelMask channels, const VertexChannelFormat formats[kShaderChannelCount],
                                 ShaderChannelMask extraChannels,
                                 const VertexChannelFormat extraFormats[kShaderChannelCount],
                                 ChannelInfo channelTableOut[kShaderChannelCount])
{
    UInt32 stride = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        ChannelInfo& info = channelTableOut[c];
        // Resetting the entry first leaves absent channels with dimension 0, the mark by which the
        // rest of the code recognises them.
        info = ChannelInfo();
        const UInt32 bit = 1u << c;
        const VertexChannelFormat* format =
            (channels & bit) != 0 ? &formats[c] : ((extraChannels & bit) != 0 ? &extraFormats[c] : nullptr);
        if (format == nullptr)
            continue;
        info.stream = 0;
        info.offset = static_cast<UInt8>(stride);
        info.format = format->format;
        info.dimension = format->dimension;
        stride += GetVertexFormatSize(format->format) * format->dimension;
    }
    return stride;
}

UInt32 BuildPackedChannels(ShaderChannelMask channels, const VertexChannelFormat formats[kShaderChannelCount],
                           ChannelInfo channelTableOut[kShaderChannelCount])
{
    return BuildPackedChannelsMerged(channels, formats, 0, formats, channelTableOut);
}

// Accepts layouts whose positions, normals and tangents are floats, or absent, and whose uv sets
// together fill whole 4-byte words. Two uv components of 2 bytes pass with 4 bytes; two components
// of 1 byte do not.
bool IsSimpleVertexLayout(const ChannelInfo channels[kShaderChannelCount])
{
    for (int c : {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelTangent})
        if (channels[c].dimension != 0 && channels[c].format != kVertexFormatFloat)
            return false;
    UInt32 uvBytes = 0;
    for (int c = kShaderChannelTexCoord0; c <= kShaderChannelTexCoord3; ++c)
        uvBytes += GetVertexFormatSize(channels[c].format) * channels[c].dimension;
    return uvBytes % 4 == 0;
}

VertexData::VertexData(MemoryLabel label) : m_Label(label) {}

VertexData::VertexData(const VertexData& source, ShaderChannelMask channels, MemoryLabel label) : m_Label(label)
{
    CopyWithChannels(source, channels);
}

VertexData::~VertexData()
{
    FreeBlock();
}

// Only blocks allocated here have the zeroed tail. For borrowed memory nothing beyond the vertices
// may be read.
UInt64 VertexData::GetReadableSize() const
{
    if (m_Data == nullptr)
        return 0;
    return m_OwnsData ? m_DataSize + vertex_data::kBlockSlack : m_DataSize;
}

// A size of 0 still yields a non-null block holding just the tail. On failure m_Data is null while
// the layout and count stay set, so the caller has to clear the record or give up.
bool VertexData::AllocateBlock(UInt64 size)
{
    m_Data = static_cast<UInt8*>(
        AllocateWithLabel(size + vertex_data::kBlockSlack, vertex_data::kBlockAlignment, kMemVertexData));
    m_OwnsData = true;
    if (m_Data == nullptr)
        return false;
    std::memset(m_Data, 0, size + vertex_data::kBlockSlack);
    return true;
}

// Drops the block but leaves layout, vertex count and data size as they are. Borrowed memory is
// only forgotten. Ownership returns to true, the state in which a later allocation is freed.
void VertexData::FreeBlock()
{
    if (m_Data != nullptr && m_OwnsData)
        FreeWithLabel(m_Data, kMemVertexData);
    m_Data = nullptr;
    m_OwnsData = true;
}

void VertexData::FreeData()
{
    FreeBlock();
}

void VertexData::Clear()
{
    FreeBlock();
    // The label is saved because the destructor ends the object that holds it. Building the object
    // anew in place returns every other field to its initial value.
    const MemoryLabel label = m_Label;
    this->~VertexData();
    new (this) VertexData(label);
}

// Computes channels, streams and sizes for a vertex count without touching vertices, so any block
// the record still holds no longer fits afterwards. Channels outside formatChannels keep the
// format they had, which is why the old entries are read during the walk and cleared only at the
// end.
void VertexData::BuildLayout(UInt32 vertexCount, ShaderChannelMask formatChannels, ShaderChannelMask removeChannels,
                             const UInt32 streamMasks[kMaxVertexStreams],
                             const VertexChannelFormat formats[kShaderChannelCount])
{
    // Additions apply after removals, so a channel named in both stays and takes its new format.
    // This has to be read before m_CurrentChannels is zeroed.
    const ShaderChannelMask newChannels = (m_CurrentChannels & ~removeChannels) | formatChannels;
    m_CurrentChannels = 0;
    m_VertexSize = 0;
    m_VertexCount = vertexCount;
    for (StreamInfo& stream : m_Streams)
        stream = StreamInfo();

    UInt64 offset = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        // A channel that no stream mask names drops out here, even if it was asked for.
        const UInt32 mask = streamMasks[s] & newChannels;
        if (mask == 0)
            continue;
        m_CurrentChannels |= mask;
        StreamInfo& stream = m_Streams[s];
        stream.channelMask = mask;
        UInt32 stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((mask & (1u << c)) == 0)
                continue;
            ChannelInfo& channel = m_Channels[c];
            channel.stream = static_cast<UInt8>(s);
            channel.offset = static_cast<UInt8>(stride);
            if ((formatChannels & (1u << c)) != 0)
            {
                channel.format = formats[c].format;
                channel.dimension = formats[c].dimension;
            }
            stride += GetVertexFormatSize(channel.format) * channel.dimension;
        }
        // A byte is enough: eight channels of four floats make 128 bytes.
        stream.stride = static_cast<UInt8>(stride);
        // Each stream starts on a 16-byte boundary. Three vertices of 40 bytes end at 120, so the
        // next stream begins at 128. Nothing is added after the last stream.
        offset = (offset + 15) & ~UInt64(15);
        stream.offset = static_cast<UInt32>(offset);
        offset += UInt64(stride) * vertexCount;
        m_VertexSize += stride;
    }
    // Stale entries must not survive: a nonzero dimension would make an absent channel look
    // present.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels[c] = ChannelInfo();
    m_DataSize = offset;
    m_SimpleLayout = IsSimpleVertexLayout(m_Channels) ? 1 : 0;
    m_LayoutBuilt = true;
}

// Whether BuildLayout with these arguments and the present vertex count
// would give the layout it built last: each stream keeps its channel set,
// in which every reformatted channel already has its format.
bool VertexData::LayoutStays(ShaderChannelMask formatChannels, ShaderChannelMask removeChannels,
                             const UInt32 streamMasks[kMaxVertexStreams],
                             const VertexChannelFormat formats[kShaderChannelCount]) const
{
    const ShaderChannelMask newChannels = (m_CurrentChannels & ~removeChannels) | formatChannels;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if ((streamMasks[s] & newChannels) != m_Streams[s].channelMask)
            return false;
    // Only channels that are present need their format compared. A requested channel that is
    // absent has either failed the mask test above already or is in no stream and would be dropped
    // anyway.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((formatChannels & m_CurrentChannels & (1u << c)) != 0 &&
            (formats[c].format != m_Channels[c].format || formats[c].dimension != m_Channels[c].dimension))
            return false;
    return true;
}

void VertexData::Resize(UInt32 vertexCount, ShaderChannelMask formatChannels, ShaderChannelMask removeChannels,
                        const UInt32 streamMasks[kMaxVertexStreams],
                        const VertexChannelFormat formats[kShaderChannelCount])
{
    // A resize that would build the layout in place, for as many vertices,
    // leaves an owned block as it is: it holds every vertex where it would
    // go (a mesh's channel setters ask for their channel's format on every
    // call). The test is good for a layout this record built itself.
    if (m_LayoutBuilt && vertexCount == m_VertexCount && m_OwnsData && (m_Data != nullptr) == (vertexCount != 0) &&
        LayoutStays(formatChannels, removeChannels, streamMasks, formats))
        return;

    // The old state moves into a local whose destructor frees the block on whichever path returns.
    // Nulling m_Data right after leaves one owner, and the layout can be rebuilt while the old one
    // is still readable.
    VertexData old(m_Label);
    std::memcpy(old.m_Channels, m_Channels, sizeof(m_Channels));
    std::memcpy(old.m_Streams, m_Streams, sizeof(m_Streams));
    old.m_Data = m_Data;
    old.m_OwnsData = m_OwnsData;
    old.m_CurrentChannels = m_CurrentChannels;
    old.m_VertexCount = m_VertexCount;
    old.m_DataSize = m_DataSize;
    old.m_VertexSize = m_VertexSize;
    m_Data = nullptr;
    m_OwnsData = true;

    BuildLayout(vertexCount, formatChannels, removeChannels, streamMasks, formats);

    if (vertexCount == 0)
        return; // old frees its block

    // With an unchanged layout the kept vertices are already in place, so the block is reallocated
    // rather than copied channel by channel. A borrowed block cannot take this path, because it
    // did not come from this allocator.
    if (old.m_Data != nullptr && old.m_OwnsData &&
        vertex_data::SameLayout(old.m_Channels, old.m_Streams, m_Channels, m_Streams))
    {
        // Callers write the new vertices at once: vertices that cannot be
        // had cannot be gone on with.
        m_Data =
            static_cast<UInt8*>(RequireAllocation(ReallocateWithLabel(old.m_Data, m_DataSize + vertex_data::kBlockSlack,
                                                                      vertex_data::kBlockAlignment, kMemVertexData),
                                                  "vertex data"));
        // The reallocation has consumed the old block; leaving the pointer would free it a second
        // time.
        old.m_Data = nullptr;
        // Added vertices start as zero, as they do in a fresh block. The tail is cleared
        // separately because after shrinking it lies over bytes of dropped vertices.
        if (m_DataSize > old.m_DataSize)
            std::memset(m_Data + old.m_DataSize, 0, m_DataSize - old.m_DataSize);
        std::memset(m_Data + m_DataSize, 0, vertex_data::kBlockSlack);
        return;
    }
    if (!AllocateBlock(m_DataSize))
        RequiredAllocationFailed("vertex data");
    // Going from 100 to 60 vertices copies 60, and only channels present on both sides. New
    // channels and added vertices keep the zeros of the fresh block.
    if (old.m_Data != nullptr)
        CopyChannels(std::min(old.m_VertexCount, vertexCount), old.m_CurrentChannels & m_CurrentChannels, old, *this);
}

// Takes over the source's stream assignment and formats for the chosen channels and closes the
// gaps left by the others. The record's own block is freed first, so it must not be its own
// source.
void VertexData::CopyWithChannels(const VertexData& source, ShaderChannelMask channels)
{
    FreeBlock();
    m_CurrentChannels = 0;
    for (ChannelInfo& channel : m_Channels)
        channel = ChannelInfo();
    UInt32 masks[kMaxVertexStreams];
    VertexChannelFormat formats[kShaderChannelCount];
    source.GetStreamMasks(masks);
    source.GetChannelFormats(formats);
    BuildLayout(source.m_VertexCount, channels & source.m_CurrentChannels, 0, masks, formats);
    if (source.m_Data == nullptr || m_DataSize == 0)
        return;
    // Out of memory (the allocator reported it): the copy has no vertices.
    if (!AllocateBlock(m_DataSize))
    {
        Clear();
        return;
    }
    if (m_DataSize == source.m_DataSize)
        std::memcpy(m_Data, source.m_Data, m_DataSize);
    else
        CopyChannels(m_VertexCount, m_CurrentChannels, source, *this);
}

// Copies or converts channel by channel; the two sides may differ in streams, strides, formats and
// dimensions. The vertex count is not checked against either side, so the caller passes one that
// both hold. Channels absent from the source leave the destination bytes untouched.
void VertexData::CopyChannels(UInt32 vertexCount, ShaderChannelMask channels, const VertexData& source,
                              VertexData& destination)
{
    if (source.m_Data == nullptr || destination.m_Data == nullptr)
        return;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channels & (1u << c)) == 0)
            continue;
        const ChannelInfo& from = source.m_Channels[c];
        const ChannelInfo& to = destination.m_Channels[c];
        if (from.dimension == 0 || to.dimension == 0)
            continue;
        const StreamInfo& fromStream = source.m_Streams[from.stream];
        const StreamInfo& toStream = destination.m_Streams[to.stream];
        const UInt8* src = source.m_Data + fromStream.offset + from.offset;
        UInt8* dst = destination.m_Data + toStream.offset + to.offset;
        const UInt32 srcStride = fromStream.stride;
        const UInt32 dstStride = toStream.stride;
        const int fromSize = GetVertexFormatSize(from.format);
        const int toSize = GetVertexFormatSize(to.format);
        const UInt32 srcBytes = fromSize * from.dimension;
        const UInt32 dstBytes = toSize * to.dimension;

        if (from.format == to.format)
        {
            // The smaller channel sets the byte count. Three floats into four copy 12 bytes and
            // then fill the fourth; four into three copy 12 and drop the last.
            const UInt32 copied = std::min(srcBytes, dstBytes);
            const bool extra = from.dimension < to.dimension;
            // A channel alone in streams of its own size on both sides is one
            // block; a 12-byte position interleaved with others copies with a
            // fixed size rather than a library call per vertex.
            if (!extra && copied == srcStride && copied == dstStride)
            {
                std::memcpy(dst, src, size_t(copied) * vertexCount);
                continue;
            }
            if (!extra && vertex_data::CopyStridedFixed(copied, vertexCount, src, srcStride, dst, dstStride))
                continue;
            for (UInt32 v = 0; v < vertexCount; ++v, src += srcStride, dst += dstStride)
            {
                std::memcpy(dst, src, copied);
                // Added components as for a conversion: a position's w is 1.
                for (int i = from.dimension; i < to.dimension; ++i)
                    vertex_data::WriteExtraComponent(to.format, c, i, dst + i * toSize);
            }
            continue;
        }
        // The destination channel keeps its present bytes, and the remaining channels are still
        // copied.
        if (!vertex_data::IsSupportedConversion(from.format, to.format))
        {
            ErrorString("Unsupported conversion of vertex formats");
            continue;
        }
        const int n = std::min(from.dimension, to.dimension);
        // Every component passes through float: a colour byte of 255 is read as 1.0 and stored as
        // a float 1.0. Components the source lacks are filled as in the copy above.
        for (UInt32 v = 0; v < vertexCount; ++v, src += srcStride, dst += dstStride)
        {
            for (int i = 0; i < n; ++i)
                vertex_data::WriteComponent(to.format, vertex_data::ReadComponent(from.format, src + i * fromSize),
                                            dst + i * toSize);
            for (int i = n; i < to.dimension; ++i)
                vertex_data::WriteExtraComponent(to.format, c, i, dst + i * toSize);
        }
    }
}

// Sets the given channels of a vertex range to their defaults, one vertex at a time because the
// channels are interleaved. The range is cut at the vertex count: 20 vertices from 90 in a mesh of
// 100 fill 10.
void VertexData::FillDefaults(UInt32 firstVertex, UInt32 count, ShaderChannelMask channels)
{
    if (m_Data == nullptr)
        return;
    const UInt32 end = std::min(m_VertexCount, firstVertex + count);
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channels & (1u << c)) == 0 || !HasChannel(c))
            continue;
        const ChannelInfo& channel = m_Channels[c];
        const StreamInfo& stream = m_Streams[channel.stream];
        const UInt32 bytes = GetVertexFormatSize(channel.format) * channel.dimension;
        // In the byte colour format 0xFF reads back as 1.0, so default colours are opaque white.
        const int value = c == kShaderChannelColor ? 0xFF : 0;
        for (UInt32 v = firstVertex; v < end; ++v)
            std::memset(m_Data + stream.offset + channel.offset + UInt64(v) * stream.stride, value, bytes);
    }
}

// Reverses the bytes of multi-byte components in place; a second call undoes the first. Byte
// formats are stepped over unchanged.
void VertexData::SwapEndianness()
{
    if (m_Data == nullptr)
        return;
    for (const StreamInfo& stream : m_Streams)
    {
        if (stream.stride == 0 || m_VertexCount == 0)
            continue;
        for (UInt32 v = 0; v < m_VertexCount; ++v)
        {
            // The pointer runs through the vertex without using channel offsets. This relies on
            // the packing BuildLayout produces: channels in index order with no gaps.
            UInt8* p = m_Data + stream.offset + UInt64(v) * stream.stride;
            for (int c = 0; c < kShaderChannelCount; ++c)
            {
                if ((stream.channelMask & (1u << c)) == 0)
                    continue;
                const ChannelInfo& channel = m_Channels[c];
                const int size = GetVertexFormatSize(channel.format);
                for (int i = 0; i < channel.dimension; ++i, p += size)
                {
                    if (channel.format == kVertexFormatFloat)
                        std::reverse(p, p + 4);
                    else if (channel.format == kVertexFormatFloat16)
                        std::swap(p[0], p[1]);
                }
            }
        }
    }
}

// An absent or out-of-range channel, or a record without a block, gives a default iterator. The
// vertex index is not checked, and is widened to 64 bits so that the byte offset cannot wrap.
StrideIterator VertexData::GetChannelPointer(int channel, UInt32 vertexIndex) const
{
    StrideIterator result;
    if (m_Data == nullptr || channel < 0 || channel >= kShaderChannelCount || m_Channels[channel].dimension == 0)
        return result;
    const ChannelInfo& info = m_Channels[channel];
    const StreamInfo& stream = m_Streams[info.stream];
    result.pointer = m_Data + stream.offset + info.offset + UInt64(vertexIndex) * stream.stride;
    result.stride = stream.stride;
    return result;
}

// Together with GetChannelFormats this yields the arguments BuildLayout takes, so a layout can be
// reproduced for another channel set or vertex count.
void VertexData::GetStreamMasks(UInt32 masksOut[kMaxVertexStreams]) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        masksOut[s] = m_Streams[s].channelMask;
}

void VertexData::GetChannelFormats(VertexChannelFormat formatsOut[kShaderChannelCount]) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        formatsOut[c].format = m_Channels[c].format;
        formatsOut[c].dimension = m_Channels[c].dimension;
    }
}

// Presents a caller's tightly packed array as vertex data with one channel. Entries of other
// channels are not reset, so it is meant for a newly constructed record, as in the two helpers at
// the end.
void VertexData::InitSingleChannel(void* data, UInt32 vertexCount, int channel, VertexChannelFormat format)
{
    FreeBlock();
    ChannelInfo& info = m_Channels[channel];
    info.stream = 0;
    info.offset = 0;
    info.format = format.format;
    info.dimension = format.dimension;
    const UInt32 stride = GetVertexFormatSize(format.format) * format.dimension;
    m_Streams[0].channelMask = 1u << channel;
    m_Streams[0].offset = 0;
    m_Streams[0].stride = static_cast<UInt8>(stride);
    m_CurrentChannels = 1u << channel;
    m_VertexCount = vertexCount;
    m_VertexSize = stride;
    m_DataSize = UInt64(vertexCount) * stride;
    m_Data = static_cast<UInt8*>(data);
    // The caller keeps the memory and must let it outlive this view; the destructor will not free
    // it.
    m_OwnsData = false;
    // Keeps Resize from taking its early return on a layout that BuildLayout did not make.
    m_LayoutBuilt = false;
}

// Exchanges block pointers and layouts without moving vertices. The ownership flag and label
// travel with the block they describe, so a field added to the class has to be swapped here too.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_SimpleLayout, other.m_SimpleLayout);
    std::swap(m_OwnsData, other.m_OwnsData);
    std::swap(m_LayoutBuilt, other.m_LayoutBuilt);
    std::swap(m_Label, other.m_Label);
}

// Gives the highest used stream plus one, not the number in use: streams 0 and 2 give 3, so a loop
// up to the result reaches both.
int VertexData::GetStreamCount() const
{
    int count = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (m_Streams[s].channelMask != 0)
            count = s + 1;
    return count;
}

// Finds the furthest end of any used stream. With streams of 40 and 12 bytes and 3 vertices the
// second ends at 128 + 36 = 164, so 164 bytes or more pass. The 64-bit product keeps a huge stored
// vertex count from wrapping to a small need.
bool VertexData::IsDataSizeConsistent() const
{
    UInt64 needed = 0;
    for (const StreamInfo& stream : m_Streams)
        if (stream.channelMask != 0)
            needed = std::max(needed, UInt64(stream.offset) + UInt64(stream.stride) * m_VertexCount);
    return m_DataSize >= needed;
}

// Turns the channel tables of older and current files into today's eight channels and lays them
// out anew. Stored offsets are not used; only stream, format and dimension count. m_VertexCount
// must be set beforehand. On false the record is left half filled and the caller clears it.
bool VertexData::NormalizeStoredLayout(SInt32 storedChannelCount, UInt32 storedMask, const ChannelInfo* stored)
{
    for (ChannelInfo& channel : m_Channels)
        channel = ChannelInfo();
    m_CurrentChannels = 0;
    switch (storedChannelCount)
    {
    case 0:
        // The oldest files: bit 5 was the tangent.
        m_CurrentChannels = (storedMask & 0x1f) | ((storedMask & 0x20) << 2);
        break;
    case 6:
        // The first five entries match today's order, and the sixth was the tangent. A byte colour
        // of any nonzero dimension becomes four components, as one colour takes four bytes.
        std::copy(stored, stored + 5, m_Channels);
        m_Channels[kShaderChannelTangent] = stored[5];
        if (m_Channels[kShaderChannelColor].format == kVertexFormatColor &&
            m_Channels[kShaderChannelColor].dimension != 0)
            m_Channels[kShaderChannelColor].dimension = 4;
        break;
    case 8:
        std::copy(stored, stored + 8, m_Channels);
        break;
    default:
        ErrorString("Unknown shader channel count");
        return false;
    }
    for (const ChannelInfo& channel : m_Channels)
    {
        if (channel.dimension == 0)
            continue;
        // These values come from the file and are used below as a table index and in strides, so
        // they are checked before any use.
        if (channel.format >= kVertexFormatCount || channel.dimension > 4 || channel.stream >= kMaxVertexStreams)
        {
            ErrorString("Vertex data has an invalid channel layout");
            return false;
        }
    }

    UInt32 masks[kMaxVertexStreams] = {0, 0, 0, 0};
    VertexChannelFormat formats[kShaderChannelCount];
    ShaderChannelMask present = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        formats[c].format = m_Channels[c].format;
        formats[c].dimension = m_Channels[c].dimension;
        if (m_Channels[c].dimension != 0)
        {
            masks[m_Channels[c].stream] |= 1u << c;
            present |= 1u << c;
        }
    }
    const UInt32 vertexCount = m_VertexCount;
    // Channel entries describe the layout fully when there are any. Otherwise the file gave at
    // most a mask, and its channels get the default formats, interleaved in a single stream.
    if (present != 0)
    {
        m_CurrentChannels = 0;
        BuildLayout(vertexCount, present, kAllShaderChannelsMask, masks, formats);
    }
    else
    {
        GetDefaultChannelFormats(formats);
        const ShaderChannelMask channels = m_CurrentChannels;
        m_CurrentChannels = 0;
        BuildLayout(vertexCount, channels, kAllShaderChannelsMask, kVertexStreamsPlain.channelMasks, formats);
    }
    return true;
}

// Writes or reads the channel mask, vertex count, channel table and raw vertices, in that order,
// which is the stored format. Reading rebuilds the layout and checks the stored size against it
// before a block is allocated; a layout or size that does not fit ends in an empty record. A pass
// that only remaps object references has nothing to do here.
template <class TransferFunction> void VertexData::Transfer(TransferFunction& transfer)
{
    using namespace vertex_data;
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        (void)transfer;
        return;
    }
    else
    {
        SInt32 currentChannels = static_cast<SInt32>(m_CurrentChannels);
        UInt32 vertexCount = m_VertexCount;
        dynamic_array<ChannelInfo> channels(kMemTempAlloc);
        if constexpr (!TransferFunction::kIsReading)
            channels.assign(m_Channels, m_Channels + kShaderChannelCount);
        transfer.Transfer(currentChannels, "m_CurrentChannels", kFieldMetaFlags);
        transfer.Transfer(vertexCount, "m_VertexCount", kFieldMetaFlags);
        transfer.Transfer(channels, "m_Channels", kFieldMetaFlags);

        // A record without a block writes size 0, even if its layout has a data size.
        SInt32 size = m_Data != nullptr ? static_cast<SInt32>(m_DataSize) : 0;
        transfer.TransferTypeless(&size, "m_DataSize", kFieldMetaFlags);
        if constexpr (TransferFunction::kIsReading)
        {
            // Goes before the new count and layout are set, since the old block fits neither.
            FreeBlock();
            m_VertexCount = vertexCount;
            bool usable = NormalizeStoredLayout(static_cast<SInt32>(channels.size()),
                                                static_cast<UInt32>(currentChannels), channels.data());
            if (usable)
            {
                // A stored size other than the built one is the file's own.
                m_LayoutBuilt = m_DataSize == static_cast<UInt64>(size);
                // The stored size replaces the built one, so a file with extra bytes after its
                // vertices keeps them. The check that follows turns down only a size that is too
                // small.
                m_DataSize = static_cast<UInt64>(size);
                if (!IsDataSizeConsistent())
                {
                    ErrorString("Vertex data is smaller than its vertex count and channel layout need");
                    usable = false;
                }
            }
            if (!usable)
            {
                // The bytes are still passed over, so that the fields stored after them are read
                // from the right position.
                transfer.TransferTypelessData(static_cast<UInt32>(size), nullptr);
                Clear();
                return;
            }
            if (!AllocateBlock(m_DataSize))
            {
                // Out of memory: the stored vertices are skipped.
                transfer.TransferTypelessData(static_cast<UInt32>(size), nullptr);
                Clear();
                return;
            }
            transfer.TransferTypelessData(static_cast<UInt32>(size), m_Data);
            // Even an empty mesh got a block for the tail. Freeing it restores the null pointer
            // that Resize expects at zero vertices.
            if (m_VertexCount == 0 && m_DataSize == 0)
                FreeBlock();
        }
        else
            transfer.TransferTypelessData(static_cast<UInt32>(size), m_Data);
    }
}

// The template's body is in this source file, so each transfer type used elsewhere needs its line
// here or it will not link.
template void VertexData::Transfer(BinaryWriteTransfer&);
template void VertexData::Transfer(BinaryReadTransfer&);
template void VertexData::Transfer(SwappedBinaryReadTransfer&);
template void VertexData::Transfer(TypeTreeBuildTransfer&);
template void VertexData::Transfer(TypeTreeReadTransfer&);
template void VertexData::Transfer(PPtrRemapTransfer&);

// Copies one channel into a packed array, converted to the given format. The array must have room
// for every vertex: 100 vertices of three floats need 1200 bytes. If the channel is absent the
// array is left as it was.
void ReadChannelInto(const VertexData& vertexData, int channel, VertexChannelFormat format, void* out)
{
    VertexData view;
    view.InitSingleChannel(out, vertexData.GetVertexCount(), channel, format);
    VertexData::CopyChannels(vertexData.GetVertexCount(), 1u << channel, vertexData, view);
}

void WriteChannelFrom(VertexData& vertexData, int channel, VertexChannelFormat format, const void* values)
{
    // Values in the channel's own format (what the setters write) copy
    // straight in: the one-channel view and the walk over every channel
    // would end in the same copy.
    if (channel >= 0 && channel < kShaderChannelCount && values != nullptr && vertexData.GetDataPtr() != nullptr &&
        vertexData.HasChannel(channel))
    {
        const ChannelInfo& to = vertexData.GetChannel(channel);
        if (to.format == format.format && to.dimension == format.dimension)
        {
            const UInt32 bytes = UInt32(GetVertexFormatSize(format.format)) * format.dimension;
            const StreamInfo& stream = vertexData.GetStream(to.stream);
            const UInt32 count = vertexData.GetVertexCount();
            const UInt8* src = static_cast<const UInt8*>(values);
            UInt8* dst = vertexData.GetDataPtr() + stream.offset + to.offset;
            // A channel that fills its whole stream is one contiguous run and copies at once.
            // Otherwise the packed source advances by the channel size and the destination by the
            // stream's stride.
            if (bytes == stream.stride)
                std::memcpy(dst, src, size_t(bytes) * count);
            else if (!vertex_data::CopyStridedFixed(bytes, count, src, bytes, dst, stream.stride))
                for (UInt32 v = 0; v < count; ++v, src += bytes, dst += stream.stride)
                    std::memcpy(dst, src, bytes);
            return;
        }
    }
    // Differing formats or dimensions take the general path, which converts and fills missing
    // components. The const_cast only serves the view's signature: the view is the source here and
    // its values are not written.
    VertexData view;
    view.InitSingleChannel(const_cast<void*>(values), vertexData.GetVertexCount(), channel, format);
    VertexData::CopyChannels(vertexData.GetVertexCount(), 1u << channel, view, vertexData);
}
