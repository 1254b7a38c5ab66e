#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/SkinningKernels.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/threads/ThreadSharedObject.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector3f.h"

class GfxBuffer;
class MeshVertexFormat;
struct GfxBufferDesc;

// Primitives that statistics count for an index count of a topology.
UInt32 GetPrimitiveCount(UInt32 indexCount, int topology);

struct SubMesh
{
    UInt32 triangleListFirstByte = 0;
    UInt32 triangleListIndexCount = 0;
    AABB localAABB;
    UInt32 firstByte = 0;
    UInt32 indexCount = 0;
    SInt32 topology = 0;
    UInt32 firstVertex = 0;
    UInt32 vertexCount = 0;

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct BoneInfluence
{
    float weight[4] = {0, 0, 0, 0};
    SInt32 boneIndex[4] = {0, 0, 0, 0};

    static const char* GetTypeString() { return "BoneInfluence"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(BoneInfluence) == 32, "skin entries are 32 bytes");

// The two-bone form is the skinning kernels' own record.
static_assert(sizeof(BoneInfluence2) == 16, "two-bone records are 16 bytes");

// The bulk data of a mesh, shared between the mesh and readers that need a
// stable snapshot; never written while someone else holds it.
struct SharedMeshData : public ThreadSharedObject
{
public:
    explicit SharedMeshData(MemoryLabel label);
    SharedMeshData(const SharedMeshData& source);
    ~SharedMeshData() override;
    SharedMeshData& operator=(const SharedMeshData&) = delete;

    MemoryLabel GetMemoryLabel() const { return m_Label; }
    // The skin in the form of 4, 2 or 1 bones per vertex, or null.
    const void* GetSkin(int bonesPerVertex);
    void ClearSkinCaches();

    UInt32 GetIndexCount() const { return static_cast<UInt32>(m_IndexBuffer.size() / 2); }
    const UInt16* GetIndices() const { return reinterpret_cast<const UInt16*>(m_IndexBuffer.data()); }
    UInt16* GetIndices() { return reinterpret_cast<UInt16*>(m_IndexBuffer.data()); }

    MemoryLabel m_Label;
    VertexData m_VertexData;
    dynamic_array<UInt8> m_IndexBuffer;
    dynamic_array<SubMesh> m_SubMeshes;
    dynamic_array<Matrix4x4f> m_BindPoses;
    dynamic_array<BoneInfluence> m_Skin;
    dynamic_array<BoneInfluence2> m_Skin2;
    dynamic_array<SInt32> m_Skin1;
};

// The device buffers of one mesh, shared with draws in flight.
class SharedMeshRenderingData : public ThreadSharedObject
{
public:
    struct Stream
    {
        GfxBuffer* buffer = nullptr;
        SInt32 stride = 0;
    };

    explicit SharedMeshRenderingData(MemoryLabel label) : m_Label(label) {}
    ~SharedMeshRenderingData() override;
    SharedMeshRenderingData(const SharedMeshRenderingData&) = delete;
    SharedMeshRenderingData& operator=(const SharedMeshRenderingData&) = delete;

    void ReleaseBuffers();
    void ReleaseIndexBuffer();
    void ReleaseVertexBuffer(int stream);
    void SetIndexBuffer(const GfxBufferDesc& desc, const void* data, UInt32 flags);
    // The same update-or-recreate rule for a vertex stream.
    void SetVertexBuffer(int stream, const GfxBufferDesc& desc, const void* data, UInt32 flags, SInt32 stride);

    MemoryLabel m_Label;
    GfxBuffer* m_IndexBuffer = nullptr;
    Stream m_VertexStreams[kMaxVertexStreams];
    MeshVertexFormat* m_VertexFormat = nullptr;
    // Set when the mesh let go of these buffers while a draw still held
    // them: they are then this record's alone, deleted with its last
    // reference. Otherwise the mesh deletes them.
    bool m_OwnsBuffers = false;
};
