/*
 * Gives each distinct vertex channel table one shared format record, and builds from it the device
 * declaration that tells a draw where shader channels read their data. A channel the mesh lacks is
 * filled from a lower texture coordinate set or from the device's default buffers.
 * AddDefaultVertexStreams appends those buffers in the order in which GetVertexDeclaration numbers
 * their streams, so the two must change together. Static layouts link themselves into a list and
 * get their formats from the same manager later.
 */
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace mesh_vertex_format
{
MeshVertexFormatManager* gManager = nullptr;
StaticVertexFormat* gStaticFormats = nullptr;

bool IsTexCoord(int channel)
{
    return channel >= kShaderChannelTexCoord0 && channel <= kShaderChannelTexCoord3;
}

// Takes the highest stream index in use plus one, so gaps count: channels in streams 0 and 2 give
// 3. A table with no channels still gives 1.
int StreamCountOf(const ChannelInfo* channels)
{
    int count = 1;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (channels[c].dimension != 0)
            count = std::max(count, channels[c].stream + 1);
    return count;
}

ShaderChannelMask DefaultDataChannels()
{
    return static_cast<ShaderChannelMask>(GetGraphicsCaps().supportedVertexChannels);
}
} // namespace mesh_vertex_format

bool MeshBuffers::AddStream(GfxBuffer* buffer, UInt32 stride)
{
    if (vertexStreamCount >= kMaxVertexStreams)
    {
        ErrorString("A draw can use at most four vertex streams; the extra stream is left out");
        return false;
    }
    vertexStreams[vertexStreamCount].buffer = buffer;
    vertexStreams[vertexStreamCount].stride = stride;
    ++vertexStreamCount;
    return true;
}

MeshVertexFormat::MeshVertexFormat(int id, const ChannelInfo channels[kShaderChannelCount])
    : m_Id(id), m_ChannelMask(0), m_Declarations(kMemVertexData)
{
    std::copy(channels, channels + kShaderChannelCount, m_Channels);
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (channels[c].dimension != 0)
            m_ChannelMask |= 1u << c;
}

int MeshVertexFormat::GetStreamCount() const
{
    return mesh_vertex_format::StreamCountOf(m_Channels);
}

// Looks for each channel's data in a fixed order: the additional format, this format, the nearest
// lower texture coordinate set, then default data.
VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(ShaderChannelMask channels,
                                                          const MeshVertexFormat* additionalFormat,
                                                          bool useFloatDefaults)
{
    using namespace mesh_vertex_format;
    GfxDevice& device = m_DeviceChoice == 0 ? GetGfxDevice() : GetRealGfxDevice();
    // The key below says nothing of the device, so entries of another device have to go before the
    // search.
    if (device.GetDeviceSerial() != m_DeclarationsDevice)
    {
        m_Declarations.clear();
        m_DeclarationsDevice = device.GetDeviceSerial();
    }
    const ShaderChannelMask defaultData = DefaultDataChannels();
    // A requested channel left out here has no bearing on the key, so requests that differ only in
    // such channels share one entry. Texture coordinates stay in because a lower set can stand in
    // for them.
    const ShaderChannelMask mask = channels & (m_ChannelMask | defaultData | kTexCoordChannelsMask);
    // Bits 0 to 23 hold the channel mask, bit 24 the float flag and the upper half the additional
    // format's id. Mask 5 with float defaults and id 3 gives 0x301000005.
    const UInt64 key = UInt64(mask) | (UInt64(useFloatDefaults ? 1 : 0) << 24) |
                       (additionalFormat != nullptr ? UInt64(UInt32(additionalFormat->m_Id)) << 32 : 0);
    auto found = std::lower_bound(m_Declarations.begin(), m_Declarations.end(), key,
                                  [](const std::pair<UInt64, VertexDeclaration*>& e, UInt64 k) { return e.first < k; });
    if (found != m_Declarations.end() && found->first == key)
        return found->second;

    VertexChannelsLayout table;
    int base = GetStreamCount();
    ChannelInfo additional[kShaderChannelCount];
    if (additionalFormat != nullptr)
    {
        std::copy(additionalFormat->m_Channels, additionalFormat->m_Channels + kShaderChannelCount, additional);
        // The additional format's streams come after the mesh's own: if the mesh uses two,
        // additional stream 0 becomes stream 2.
        for (ChannelInfo& info : additional)
            if (info.dimension != 0)
                info.stream = static_cast<UInt8>(info.stream + base);
        base += additionalFormat->GetStreamCount();
    }
    // Default streams are numbered on first need, after those of both formats. Slot 0 serves
    // colour and the remaining channels, slot 1 normals and tangents in the colour format, slot 2
    // the same two as floats.
    int slotStreams[3] = {-1, -1, -1};
    int nextStream = base;
    int lastTexCoord = -1;
    ChannelInfo lastTexCoordEntry;
    for (int c = 0; c < kShaderChannelCount && (1u << c) <= mask; ++c)
    {
        const bool inAdditional = additionalFormat != nullptr && additional[c].dimension != 0;
        const ChannelInfo& source = inAdditional ? additional[c] : m_Channels[c];
        ChannelInfo out;
        const bool requested = (mask & (1u << c)) != 0;
        // Noted even when the set itself was not requested, so that a later set can read it: with
        // only TexCoord0 present, a request for TexCoord1 gets TexCoord0's stream and offset.
        if (source.dimension != 0 && IsTexCoord(c))
        {
            lastTexCoord = c;
            lastTexCoordEntry = source;
        }
        if (requested)
        {
            if (source.dimension != 0)
                out = source;
            else if (IsTexCoord(c) && lastTexCoord >= 0)
                out = lastTexCoordEntry;
            else if ((defaultData & (1u << c)) != 0)
            {
                const bool normalOrTangent = c == kShaderChannelNormal || c == kShaderChannelTangent;
                const int slot = normalOrTangent ? (useFloatDefaults ? 2 : 1) : 0;
                if (slotStreams[slot] < 0)
                    slotStreams[slot] = nextStream++;
                out.stream = static_cast<UInt8>(slotStreams[slot]);
                out.format = kVertexFormatColor;
                out.dimension = 4;
                if (c == kShaderChannelColor)
                    out.offset = 0;
                else if (c == kShaderChannelNormal)
                {
                    out.offset = 0;
                    if (slot == 2)
                    {
                        out.format = kVertexFormatFloat;
                        out.dimension = 3;
                    }
                }
                else if (c == kShaderChannelTangent)
                {
                    // The tangent follows the normal within a vertex: at byte 12 after three
                    // floats, or at byte 4 after a packed normal.
                    out.offset = slot == 2 ? 12 : 4;
                    if (slot == 2)
                        out.format = kVertexFormatFloat;
                }
                else
                    out.offset = 4;
            }
        }
        table.channels[c] = VertexChannelInfo{out.stream, out.offset, out.format, out.dimension};
    }

    VertexDeclaration* declaration = device.GetVertexDeclaration(table);
    m_Declarations.insert(found, std::make_pair(key, declaration));
    return declaration;
}

bool MeshVertexFormatManager::Key::operator<(const Key& other) const
{
    return std::memcmp(bytes, other.bytes, sizeof(bytes)) < 0;
}

MeshVertexFormatManager::~MeshVertexFormatManager()
{
    for (auto& entry : m_Formats)
        DeleteWithLabel(entry.second, kMemVertexData);
}

// Equal tables return the same pointer, which the manager owns and frees in its destructor. Ids
// start at 1, which leaves 0 in the upper half of the declaration key to mean no additional
// format.
MeshVertexFormat* MeshVertexFormatManager::GetMeshVertexFormat(const ChannelInfo channels[kShaderChannelCount])
{
    Key key;
    std::memcpy(key.bytes, channels, sizeof(key.bytes));
    auto found = m_Formats.find(key);
    if (found != m_Formats.end())
        return found->second;
    // Meshes, sprites and particle renderers keep the format and draw with it.
    MeshVertexFormat* format = RequireAllocation(NewWithLabel<MeshVertexFormat>(kMemVertexData, ++m_Counter, channels),
                                                 "a mesh vertex format");
    m_Formats.emplace(key, format);
    return format;
}

MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    if (mesh_vertex_format::gManager == nullptr)
        mesh_vertex_format::gManager =
            RequireAllocation(NewWithLabel<MeshVertexFormatManager>(kMemDefault), "the MeshVertexFormatManager");
    return *mesh_vertex_format::gManager;
}

void DestroyMeshVertexFormatManager()
{
    if (mesh_vertex_format::gManager != nullptr)
        DeleteWithLabel(mesh_vertex_format::gManager, kMemDefault);
    mesh_vertex_format::gManager = nullptr;
    // The static layouts stay linked after the manager is gone, so their pointers are reset here
    // and InitializeStaticVertexFormats can fill them again.
    for (StaticVertexFormat* f = mesh_vertex_format::gStaticFormats; f != nullptr; f = f->m_Next)
        f->m_Format = nullptr;
}

// Call this once the mesh's own and any additional streams are in buffers, since default streams
// are numbered from there. Channels are walked upwards, as in GetVertexDeclaration, so the first
// slot needed takes the first free stream.
void AddDefaultVertexStreams(GfxDevice& device, MeshBuffers& buffers, UInt32 vertexCount,
                             ShaderChannelMask wantedChannels, ShaderChannelMask presentChannels)
{
    const ShaderChannelMask missing = wantedChannels & ~presentChannels & mesh_vertex_format::DefaultDataChannels();
    bool slotAdded[2] = {false, false};
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((missing & (1u << c)) == 0)
            continue;
        const int slot = (c == kShaderChannelNormal || c == kShaderChannelTangent) ? 1 : 0;
        // One buffer serves a whole slot: a mesh lacking both normals and tangents gets a single
        // extra stream.
        if (slotAdded[slot])
            continue;
        slotAdded[slot] = true;
        const GfxDevice::DefaultVertexBuffer defaults = device.GetDefaultVertexBuffer(
            slot == 0 ? GfxDevice::kDefaultVertexBufferColors : GfxDevice::kDefaultVertexBufferNormalsTangents,
            static_cast<int>(vertexCount));
        buffers.AddStream(defaults.buffer, defaults.stride);
    }
}

StaticVertexFormat::StaticVertexFormat(ShaderChannelMask channels) : m_ChannelMask(channels)
{
    // The list head is constant-initialised to null, so this works in whatever order static
    // constructors run. Nothing unlinks an entry, so an instance has to live as long as the list
    // is used.
    m_Next = mesh_vertex_format::gStaticFormats;
    mesh_vertex_format::gStaticFormats = this;
}

void InitializeStaticVertexFormats()
{
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    for (StaticVertexFormat* f = mesh_vertex_format::gStaticFormats; f != nullptr; f = f->m_Next)
    {
        ChannelInfo table[kShaderChannelCount];
        BuildPackedChannels(f->m_ChannelMask, formats, table);
        f->m_Format = GetMeshVertexFormatManager().GetMeshVertexFormat(table);
    }
}

namespace mesh_vertex_format
{
// Static formats are looked up once graphics are up; the registry lives
// until shut-down.
void RegisterStaticFormatSetup(void*)
{
    GetGlobalCallbacks().engineGraphicsInitialized.Register(&InitializeStaticVertexFormats);
}
void DestroyRegistry(void*)
{
    DestroyMeshVertexFormatManager();
}
InitCleanupRegistration gRegistryLifetime(&RegisterStaticFormatSetup, &DestroyRegistry);
} // namespace mesh_vertex_format
