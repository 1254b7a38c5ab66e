#pragma once

#include <map>
#include <utility>

#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/core/containers/dynamic_array.h"

class GfxDevice;
class GfxBuffer;
class VertexDeclaration;

// The buffers a draw call receives.
struct MeshBuffers
{
    GfxBuffer* indexBuffer = nullptr;
    int vertexStreamCount = 0;
    GfxVertexStream vertexStreams[kMaxVertexStreams];
    VertexDeclaration* vertexDecl = nullptr;

    // Appends a stream; false (and nothing appended) when the record is full.
    bool AddStream(GfxBuffer* buffer, UInt32 stride);
    void Clear() { *this = MeshBuffers(); }
};

// One record per distinct channel table, shared by every mesh with that
// layout; builds and caches the device's vertex declarations.
class MeshVertexFormat
{
public:
    MeshVertexFormat(int id, const ChannelInfo channels[kShaderChannelCount]);

    // Declarations belong to the device that made them: when another device
    // is current (a new one, or one swapped in) the cache starts over.
    VertexDeclaration* GetVertexDeclaration(ShaderChannelMask channels, const MeshVertexFormat* additionalFormat,
                                            bool useFloatDefaults);
    int GetStreamCount() const;
    int GetId() const { return m_Id; }
    ShaderChannelMask GetChannelMask() const { return m_ChannelMask; }
    const ChannelInfo* GetChannels() const { return m_Channels; }

private:
    int m_Id;
    ShaderChannelMask m_ChannelMask;
    ChannelInfo m_Channels[kShaderChannelCount];
    dynamic_array<std::pair<UInt64, VertexDeclaration*>> m_Declarations;
    // The device whose declarations m_Declarations holds (0: none yet).
    UInt32 m_DeclarationsDevice = 0;
    UInt8 m_DeviceChoice = 0;
};

class MeshVertexFormatManager
{
public:
    MeshVertexFormatManager() = default;
    ~MeshVertexFormatManager();
    MeshVertexFormatManager(const MeshVertexFormatManager&) = delete;
    MeshVertexFormatManager& operator=(const MeshVertexFormatManager&) = delete;

    MeshVertexFormat* GetMeshVertexFormat(const ChannelInfo channels[kShaderChannelCount]);

private:
    struct Key
    {
        UInt8 bytes[sizeof(ChannelInfo) * kShaderChannelCount];
        bool operator<(const Key& other) const;
    };
    std::map<Key, MeshVertexFormat*> m_Formats;
    int m_Counter = 0;
};

// Created on first use; destroyed by DestroyMeshVertexFormatManager.
MeshVertexFormatManager& GetMeshVertexFormatManager();
void DestroyMeshVertexFormatManager();

// Appends the device's default-data buffers for wanted channels the mesh
// lacks; streams beyond the record's four are refused with an error.
void AddDefaultVertexStreams(GfxDevice& device, MeshBuffers& buffers, UInt32 vertexCount,
                             ShaderChannelMask wantedChannels, ShaderChannelMask presentChannels);

// A fixed layout registered at static initialisation by code that draws its
// own geometry; its format is looked up when graphics start.
class StaticVertexFormat
{
public:
    explicit StaticVertexFormat(ShaderChannelMask channels);
    ShaderChannelMask GetChannelMask() const { return m_ChannelMask; }
    MeshVertexFormat* GetVertexFormat() const { return m_Format; }

private:
    friend void InitializeStaticVertexFormats();
    friend void DestroyMeshVertexFormatManager();
    ShaderChannelMask m_ChannelMask;
    MeshVertexFormat* m_Format = nullptr;
    StaticVertexFormat* m_Next = nullptr;
};

void InitializeStaticVertexFormats();
