#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/serialize/SerializeTraits.h"

// Shader channels, numbered as the channel masks use them (bit n = channel n).
enum ShaderChannel
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTexCoord2 = 5,
    kShaderChannelTexCoord3 = 6,
    kShaderChannelTangent = 7,
};

typedef UInt32 ShaderChannelMask;

enum
{
    kMaxVertexStreams = 4,
    kTexCoordChannelsMask = 0x78,
    kAllShaderChannelsMask = 0xff,
};

// Storage formats of one component.
enum VertexFormat
{
    kVertexFormatFloat = 0,
    kVertexFormatFloat16 = 1,
    kVertexFormatColor = 2,
    kVertexFormatSNorm8 = 3,
    kVertexFormatCount = 4,
};

// The API names of the channels ("vertices", "normals", ...).
const char* GetShaderChannelName(int channel);

// A channel's (format, dimension) pair.
struct VertexChannelFormat
{
    UInt8 format = 0;
    UInt8 dimension = 0;
};

// The default (format, dimension) of every channel.
void GetDefaultChannelFormats(VertexChannelFormat formats[kShaderChannelCount]);

// One channel of a vertex layout, also its stored form.
struct ChannelInfo
{
    UInt8 stream = 0;
    UInt8 offset = 0;
    UInt8 format = 0;
    UInt8 dimension = 0; // 0: channel absent

    bool IsValid() const { return dimension != 0; }

    static const char* GetTypeString() { return "ChannelInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stream, "stream");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(format, "format");
        transfer.Transfer(dimension, "dimension");
    }
};
static_assert(sizeof(ChannelInfo) == sizeof(VertexChannelInfo), "channel tables are device layout keys");

struct StreamInfo
{
    UInt32 channelMask = 0;
    UInt32 offset = 0;
    UInt8 stride = 0;
};

// Stream-layout presets (one channel mask per stream).
struct VertexStreamsLayout
{
    UInt32 channelMasks[kMaxVertexStreams];
};
extern const VertexStreamsLayout kVertexStreamsPlain;
extern const VertexStreamsLayout kVertexStreamsDeformable;

// A channel pointer and the byte distance between two vertices.
struct StrideIterator
{
    UInt8* pointer = nullptr;
    UInt32 stride = 1;
};

int GetVertexFormatSize(int format);
// Bytes of the channels of the mask packed in channel order; each channel's
// offset into offsetsOut when given.
UInt32 CalculateVertexSize(ShaderChannelMask channels, const VertexChannelFormat formats[kShaderChannelCount],
                           UInt8* offsetsOut = nullptr);
// Every channel of the mask in stream 0, packed in channel order; the stride.
UInt32 BuildPackedChannels(ShaderChannelMask channels, const VertexChannelFormat formats[kShaderChannelCount],
                           ChannelInfo channelTableOut[kShaderChannelCount]);
UInt32 BuildPackedChannelsMerged(ShaderChannelMask channels, const VertexChannelFormat formats[kShaderChannelCount],
                                 ShaderChannelMask extraChannels,
                                 const VertexChannelFormat extraFormats[kShaderChannelCount],
                                 ChannelInfo channelTableOut[kShaderChannelCount]);
// Whether the layout suits the simple vertex paths: position, normal and
// tangent (when present) in float32, texture coordinates a multiple of 4 bytes.
bool IsSimpleVertexLayout(const ChannelInfo channels[kShaderChannelCount]);

// The CPU vertex buffer of a mesh: up to eight channels in up to four
// interleaved streams inside one block.
class VertexData
{
public:
    explicit VertexData(MemoryLabel label = kMemVertexData);
    // A copy holding the given channels of source in the source's streams and
    // formats.
    VertexData(const VertexData& source, ShaderChannelMask channels, MemoryLabel label);
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    void BuildLayout(UInt32 vertexCount, ShaderChannelMask formatChannels, ShaderChannelMask removeChannels,
                     const UInt32 streamMasks[kMaxVertexStreams],
                     const VertexChannelFormat formats[kShaderChannelCount]);
    void Resize(UInt32 vertexCount, ShaderChannelMask formatChannels, ShaderChannelMask removeChannels,
                const UInt32 streamMasks[kMaxVertexStreams], const VertexChannelFormat formats[kShaderChannelCount]);
    // Frees the block and forgets the layout.
    void Clear();
    void CopyWithChannels(const VertexData& source, ShaderChannelMask channels);
    static void CopyChannels(UInt32 vertexCount, ShaderChannelMask channels, const VertexData& source,
                             VertexData& destination);
    void FillDefaults(UInt32 firstVertex, UInt32 count, ShaderChannelMask channels);
    void SwapEndianness();
    StrideIterator GetChannelPointer(int channel, UInt32 vertexIndex = 0) const;
    void GetStreamMasks(UInt32 masksOut[kMaxVertexStreams]) const;
    void GetChannelFormats(VertexChannelFormat formatsOut[kShaderChannelCount]) const;
    // A non-owning one-channel view of caller memory; never freed by it.
    void InitSingleChannel(void* data, UInt32 vertexCount, int channel, VertexChannelFormat format);
    void Swap(VertexData& other);
    // Frees the block but keeps the layout (a mesh whose CPU copy was dropped).
    void FreeData();
    // Reads the size word first and refuses a block too small for the layout.
    bool IsDataSizeConsistent() const;

    const ChannelInfo* GetChannels() const { return m_Channels; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    bool HasChannel(int channel) const
    {
        return m_Channels[channel].dimension != 0 && (m_CurrentChannels & (1u << channel)) != 0;
    }
    ShaderChannelMask GetChannelMask() const { return m_CurrentChannels; }
    UInt32 GetVertexCount() const { return m_VertexCount; }
    UInt64 GetDataSize() const { return m_DataSize; }
    UInt8* GetDataPtr() const { return m_Data; }
    // Bytes that may be read from the block's start: an owned block keeps
    // slack past its vertices, so a 16-byte read at any channel value of
    // four bytes or more stays inside it.
    UInt64 GetReadableSize() const;
    bool IsSimpleLayout() const { return m_SimpleLayout != 0; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }
    int GetStreamCount() const;

    static const char* GetTypeString() { return "VertexData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // False, with no block, when the memory system could not give one.
    bool AllocateBlock(UInt64 size);
    void FreeBlock();
    // Turns a stored channel table into the current layout; false when the
    // stored data cannot be used.
    bool NormalizeStoredLayout(SInt32 storedChannelCount, UInt32 storedMask, const ChannelInfo* stored);
    bool LayoutStays(ShaderChannelMask formatChannels, ShaderChannelMask removeChannels,
                     const UInt32 streamMasks[kMaxVertexStreams],
                     const VertexChannelFormat formats[kShaderChannelCount]) const;

    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    UInt64 m_VertexSize = 0;
    UInt8* m_Data = nullptr;
    ShaderChannelMask m_CurrentChannels = 0;
    UInt32 m_VertexCount = 0;
    UInt64 m_DataSize = 0;
    UInt8 m_SimpleLayout = 1;
    bool m_OwnsData = true;
    // Set while the layout is the one BuildLayout made for the channels,
    // streams and vertex count in place.
    bool m_LayoutBuilt = true;
    MemoryLabel m_Label;
};

// v limited to [lo, hi]; not-a-number gives lo, so that converting the
// result to an integer is always defined.
inline float ClampToRange(float v, float lo, float hi)
{
    return v > lo ? (v < hi ? v : hi) : lo;
}

// Half-float to float, exact (denormals normalised, infinities and NaNs kept).
float HalfToFloatExact(UInt16 half);

// A channel converted into packed values of the given format (all vertices),
// and packed values written into a channel, converted to its format.
void ReadChannelInto(const VertexData& vertexData, int channel, VertexChannelFormat format, void* out);
void WriteChannelFrom(VertexData& vertexData, int channel, VertexChannelFormat format, const void* values);
