#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/modules/IPhysics.h"
#include "Runtime/core/object/MessageIdentifier.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Vector4f.h"

class GfxBuffer;

// A colour of four bytes r, g, b, a as the colour channel stores it.
struct MeshColor32
{
    UInt8 r = 0, g = 0, b = 0, a = 0;
};

extern MessageIdentifier kDidModifyMesh;       // "OnDidModifyMesh"
extern MessageIdentifier kDidModifyMeshBounds; // "OnDidModifyMeshBounds"
extern MessageIdentifier kDidDeleteMesh;       // "OnDidModifyMeshDelete"
extern MessageIdentifier kMeshFilterChanged;   // "OnMeshFilterChanged"

// Intermediate and billboard renderers hear of their mesh's bounds and end.
class AssetUser
{
public:
    virtual ~AssetUser() {}
    virtual void OnAssetDeleted() = 0;
    virtual void OnAssetBoundsChanged() = 0;
};

struct BlendShapeVertex
{
    Vector3f vertex = Vector3f(0, 0, 0);
    Vector3f normal = Vector3f(0, 0, 0);
    Vector3f tangent = Vector3f(0, 0, 0);
    UInt32 index = 0;

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct MeshBlendShape
{
    UInt32 firstVertex = 0;
    UInt32 vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct MeshBlendShapeChannel
{
    core::string name{kMemString};
    UInt32 nameHash = 0;
    SInt32 frameIndex = 0;
    SInt32 frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct BlendShapeData
{
    dynamic_array<BlendShapeVertex> vertices;
    dynamic_array<MeshBlendShape> shapes;
    dynamic_array<MeshBlendShapeChannel> channels;
    dynamic_array<float> fullWeights;

    void Clear()
    {
        vertices.clear();
        shapes.clear();
        channels.clear();
        fullWeights.clear();
    }
    static const char* GetTypeString() { return "BlendShapeData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// One sub-mesh as a draw sees it.
struct MeshDrawRange
{
    int topology = 0;
    UInt32 firstByte = 0;
    UInt32 indexCount = 0;
    UInt32 firstVertex = 0;
    UInt32 vertexCount = 0;
};

// The mesh asset: a counted reference to its bulk data, one to its device
// buffers, blend shapes, bounds and change flags. Changes upload lazily at the
// next draw.
class Mesh : public NamedObject
{
    REGISTER_CLASS(Mesh, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum StateFlags
    {
        kVertexDataDirty = 0x01,
        kIndexDataDirty = 0x02,
        kDynamic = 0x04,
        kSecondUsage = 0x08,
        kColorsInDeviceOrder = 0x10,
    };
    enum IndexOptions
    {
        kIndices16Bit = 0x01,
        kIndicesCopy = 0x04,
        kIndicesNoData = 0x08,
        kIndicesDontScan = 0x10,
        kIndicesDontCalculateBounds = 0x20,
    };
    enum
    {
        kMaxVertexCount = 65535
    };

    Mesh(MemoryLabel label, ObjectCreationMode mode);
    ~Mesh() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override;
    bool SkipInReferenceScan() const override { return true; }

    // Upload and draw.
    void UploadToGpu();
    bool GetMeshBuffers(MeshBuffers& buffers, ShaderChannelMask channels, Mesh* additionalStreamsMesh = nullptr,
                        UInt32 flags = 0);
    void ReleaseGpuData();
    // Without a graphics device nothing is uploaded and no CPU data is
    // dropped: the upload is kept pending and runs in the first
    // GetMeshBuffers once a device exists.
    void UploadMeshData(bool markNoLongerReadable);
    void MarkDynamic();
    void MarkModified(ShaderChannelMask channels, bool indicesChanged);
    void SendMeshMessage(const MessageIdentifier& message);
    GfxBuffer* GetSkinBuffer(int bonesPerVertex);

    // Users.
    void AddObjectUser(ListNode<Object>& node) { node.InsertBefore(m_ObjectUsers); }
    void AddAssetUser(ListNode<AssetUser>& node) { node.InsertBefore(m_AssetUsers); }

    // Bounds.
    void RecalculateBounds();
    void RecalculateSubMeshBounds(UInt32 index);
    void SetBounds(const AABB& aabb);
    const AABB& GetBounds() const { return m_LocalAABB; }

    void Clear(bool keepVertexLayout);

    // Sub-meshes.
    UInt32 GetSubMeshCount() const { return static_cast<UInt32>(m_SharedData->m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(UInt32 index) const { return m_SharedData->m_SubMeshes[index]; }
    MeshDrawRange GetSubMeshDrawRange(UInt32 index, bool replaceStrips) const;
    const UInt16* GetSubMeshIndices(UInt32 index) const;

    // Layout.
    void GetStreamLayout(UInt32 masksOut[kMaxVertexStreams]) const;
    void ResizeVertices(UInt32 vertexCount, ShaderChannelMask channels, ShaderChannelMask reformatChannels,
                        const VertexChannelFormat formats[kShaderChannelCount],
                        const UInt32 streamMasks[kMaxVertexStreams]);
    void AddChannel(int channel);
    void SetChannelFormat(int channel, int format, int dimension);
    void RemoveChannel(int channel);
    StrideIterator GetChannelBegin(int channel, int format, int minDimension) const;
    StrideIterator GetChannelEnd(int channel, int format, int minDimension) const;
    void ColorsToStoredOrder(bool convert);
    void ColorsToDeviceOrder(bool convert);
    void ByteSwapIndices();

    // Shared data.
    void MakeSharedDataUnique();
    SharedMeshData* AcquireSharedMeshData();
    SharedMeshData& GetSharedData() const { return *m_SharedData; }
    SharedMeshRenderingData& GetRenderingData() const { return *m_RenderData; }
    const VertexData& GetVertexData() const { return m_SharedData->m_VertexData; }
    UInt32 GetVertexCount() const { return m_SharedData->m_VertexData.GetVertexCount(); }
    ShaderChannelMask GetAvailableChannels() const { return m_SharedData->m_VertexData.GetChannelMask(); }
    UInt32 GetTotalPrimitiveCount() const;
    void ClearSkinCaches();

    // Operations on vertex channels.
    void SetVertices(const Vector3f* positions, UInt32 count);
    void GetVertices(Vector3f* out) const;
    void SetNormals(const Vector3f* normals, UInt32 count);
    void SetTangents(const Vector4f* tangents, UInt32 count);
    void SetUv(int uvIndex, const float* values, int dimension, UInt32 count);
    void SetColors32(const MeshColor32* colors, UInt32 count);
    void SetColors(const ColorRGBA* colors, UInt32 count);
    void GetColors32(MeshColor32* out) const;
    bool CanAccess() const { return m_IsReadable; }
    // The object this mesh was made for (an instantiated copy), or 0.
    InstanceID GetOwner() const { return m_Owner; }

    // Indices and sub-meshes.
    void GetTriangles(dynamic_array<UInt32>& out) const;
    void GetTriangles(dynamic_array<UInt32>& out, UInt32 subMesh) const;
    void GetIndices(dynamic_array<UInt32>& out, UInt32 subMesh) const;
    bool GetTriangle(UInt32 triangleIndex, UInt32 out[3]) const;
    bool SetIndices(const UInt32* indices, UInt32 count, UInt32 subMesh, int topology, bool calculateBounds = true);
    bool SetIndices16(const UInt16* indices, UInt32 count, UInt32 subMesh, int topology, bool calculateBounds = true);
    bool SetIndicesWithFlags(const void* indices, UInt32 count, UInt32 subMesh, int topology, UInt32 options);
    // Sets sub-meshes 0, 1, 2 ... in that order from 16-bit triangle lists:
    // each Set does what SetIndicesWithFlags(list, n, next sub-mesh,
    // triangles, kIndices16Bit) does, checks and messages included, but the
    // later sub-meshes' starts are chained once each rather than after every
    // list (Finish chains the rest), so n lists cost linear time. Nothing but
    // Set may touch the mesh until Finish.
    class InOrderTriangleLists
    {
    public:
        explicit InOrderTriangleLists(Mesh& mesh);
        bool Set(const UInt16* indices, UInt32 count);
        void Finish();

    private:
        void ChainUpTo(size_t last);
        Mesh& m_Mesh;
        bool m_Users;
        bool m_Chaining = false;
        UInt32 m_Chained = 0;
        UInt32 m_Next = 0;
    };
    void SetSubMeshCount(UInt32 count, bool recalculateBounds = true);
    void UpdateSubMeshVertexRange(UInt32 subMesh);

    // Skinning data.
    void SetBindposes(const Matrix4x4f* matrices, UInt32 count);
    bool SetBoneWeights(const BoneInfluence* influences, UInt32 count);
    const dynamic_array<MinMaxBounds>& GetBoneBounds();
    // The highest bone index of the influences (-1 without any, -2 when one
    // is negative); cached until the weights change.
    SInt32 GetMaxBoneIndex();

    // Derived data.
    void RecalculateNormals();
    void RecalculateTangents();
    void ConvertUnsupportedChannelFormats();
    void CopyTransformedFrom(Mesh& source, const Matrix4x4f& matrix);

    // Stored fields.
    UInt8 m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    UInt8 m_Flags = kVertexDataDirty | kIndexDataDirty;
    AABB m_LocalAABB;
    BlendShapeData m_Shapes;
    dynamic_array<UInt32> m_BoneNameHashes;
    UInt32 m_RootBoneNameHash = 0;
    SInt32 m_MeshUsageFlags = 0;
    InstanceID m_Owner = 0;

    // An explicit upload (or the one after loading) asked for while no
    // graphics device existed; not stored.
    bool m_UploadPending = false;

    // Collision data: physics handles, and the stored bytes kept as they came
    // (for a physics module registered later, and to be written back) until
    // the geometry changes.
    struct CollisionData
    {
        void* convexMesh = nullptr;
        void* triangleMesh = nullptr;
        dynamic_array<UInt8> convexBytes = dynamic_array<UInt8>(kMemVertexData);
        dynamic_array<UInt8> triangleBytes = dynamic_array<UInt8>(kMemVertexData);
        bool stale = false;
    };
    const CollisionData& GetCollisionData() const { return m_Collision; }
    void* GetCollisionMesh(bool convex);
    UInt32 GetMeshID() const { return m_MeshID; }

private:
    // chainLater false leaves the later sub-meshes' starts for the caller to
    // chain on from this one.
    bool SetIndicesAt(const void* indices, UInt32 count, UInt32 subMeshIndex, int topology, UInt32 options,
                      bool chainLater);
    bool HasUsers() const;
    // RecalculateSubMeshBounds right after UpdateSubMeshVertexRange, taking
    // the highest index from the range it set.
    void RecalculateSubMeshBoundsFromRange(UInt32 index);
    // Clear's own record when another holder keeps the current one.
    void StartClearedSharedData(bool keepVertexLayout);
    void MarkCollisionStale();
    void NotifyBoundsChanged();
    bool CheckMeshDataIntegrity();
    template <class TransferFunction> void TransferMeshData(TransferFunction& transfer);
    void ReadPerChannelArrays(TypeTreeReadTransfer& transfer);
    void DeleteSkinBuffers();
    void AppendSubMeshTriangles(dynamic_array<UInt32>& out, UInt32 subMesh, const char* messagePrefix) const;

    SharedMeshData* m_SharedData;
    SharedMeshRenderingData* m_RenderData;
    dynamic_array<MinMaxBounds> m_BoneBounds;
    SInt32 m_MaxBoneIndex = -1;
    GfxBuffer* m_SkinBuffers[3] = {nullptr, nullptr, nullptr};
    CollisionData m_Collision;
    UInt32 m_MeshID = 0;
    ListNode<Object> m_ObjectUsers;
    ListNode<AssetUser> m_AssetUsers;

    friend class CompressedMesh;
};

// The mesh that belongs to owner: the same when it is already owner's copy,
// else a new copy.
Mesh* GetInstantiatedMesh(Mesh* mesh, Object& owner);
