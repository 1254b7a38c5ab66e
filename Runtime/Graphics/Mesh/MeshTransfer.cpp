// The stored form of Mesh under every transfer backend.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshSerialize.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/strings/FormatString.h"

namespace mesh_transfer
{
constexpr UInt32 kFieldMetaFlags = 1;

// Element of the separately stored texture coordinate arrays. It must stay two packed floats,
// because CopyIntoChannel steps through the source by format size times dimension and not by
// sizeof this struct.
struct StoredVector2f
{
    float x = 0, y = 0;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

// Element of the separately stored tangent array, four packed floats for the same reason as
// StoredVector2f.
struct StoredVector4f
{
    float x = 0, y = 0, z = 0, w = 0;
    static const char* GetTypeString() { return "Vector4f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

// A 32-bit colour stored as one word, red in the lowest byte.
struct StoredColorRGBA32
{
    UInt32 rgba = 0;
    static const char* GetTypeString() { return "ColorRGBA32"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(rgba, "rgba"); }
};

template <class TransferFunction> constexpr bool IsTypeTreeRead()
{
    return std::is_same_v<TransferFunction, TypeTreeReadTransfer>;
}

// Tells whether raw blocks still have the other byte order after they are read. The swapped binary
// reader answers yes at compile time, the type tree reader has to look at its flags at run time,
// and every other backend answers no.
template <class TransferFunction> bool SwapsStoredData(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, SwappedBinaryReadTransfer>)
        return true;
    else if constexpr (IsTypeTreeRead<TransferFunction>())
        return (transfer.GetFlags() & kSwapEndianess) != 0;
    else
        return false;
}

// Copies count packed elements of floatsPerElement floats into a channel.
void CopyIntoChannel(VertexData& vertexData, int channel, const void* values, UInt32 count, int format, int dimension)
{
    StrideIterator it = vertexData.GetChannelPointer(channel);
    // A channel the vertex data does not have yields no pointer, and its values are dropped.
    if (it.pointer == nullptr)
        return;
    // The source is tightly packed while the destination is interleaved. With four-byte floats and
    // dimension 3 an element is 12 bytes, so vertex 2 is read at offset 24 and written at twice
    // the channel's stride.
    const size_t bytes = size_t(GetVertexFormatSize(format)) * dimension;
    const UInt8* source = static_cast<const UInt8*>(values);
    for (UInt32 v = 0; v < count; ++v)
        std::memcpy(it.pointer + UInt64(v) * it.stride, source + v * bytes, bytes);
}
} // namespace mesh_transfer

template <class TransferFunction> void BlendShapeVertex::Transfer(TransferFunction& transfer)
{
    TransferMeshVector3f(transfer, vertex, "vertex");
    TransferMeshVector3f(transfer, normal, "normal");
    TransferMeshVector3f(transfer, tangent, "tangent");
    transfer.Transfer(index, "index");
}

// The range firstVertex, vertexCount selects entries of BlendShapeData::vertices, not vertices of
// the mesh; those entries carry the mesh vertex in their index field. The alignment after the two
// flags is part of the stored layout of each element.
template <class TransferFunction> void MeshBlendShape::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(hasNormals, "hasNormals");
    transfer.Transfer(hasTangents, "hasTangents");
    transfer.Align();
}

// A channel names a run of frames: frameIndex and frameCount select entries in both shapes and
// fullWeights, which is why CheckMeshDataIntegrity tests the run against both sizes.
template <class TransferFunction> void MeshBlendShapeChannel::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(nameHash, "nameHash");
    transfer.Transfer(frameIndex, "frameIndex");
    transfer.Transfer(frameCount, "frameCount");
}

template <class TransferFunction> void BlendShapeData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(shapes, "shapes");
    transfer.Transfer(channels, "channels");
    transfer.Transfer(fullWeights, "fullWeights");
}

namespace mesh_transfer
{
// Stored positions are drawn and bound the mesh as they are: one that is not
// finite or whose square leaves the float range (its bounds and distances turn
// infinite; stored bounds can still look sound) is placed at the origin, and
// the count said in one line. A mesh millions of units wide loads as stored.
void CheckStoredPositions(Mesh& mesh)
{
    // Asks for positions as three floats, the form the loop below reads. Without such a channel
    // there is nothing to examine.
    StrideIterator at = mesh.GetChannelBegin(kShaderChannelVertex, kVertexFormatFloat, 3);
    if (at.pointer == nullptr)
        return;
    const StoredValueContract contract = StoredValueContract::Between(-ValueLimit::kWorld, ValueLimit::kWorld);
    UInt32 replaced = 0;
    for (UInt32 i = 0; i < mesh.GetVertexCount(); ++i, at.pointer += at.stride)
    {
        float position[3];
        // The position is copied out and zeroed through byte operations, so the channel needs no
        // particular alignment. One bad component resets all three, since a partly kept position
        // would be a point that was never stored.
        std::memcpy(position, at.pointer, sizeof(position));
        if (contract.HoldsFloat(position[0]) && contract.HoldsFloat(position[1]) && contract.HoldsFloat(position[2]))
            continue;
        std::memset(at.pointer, 0, sizeof(position));
        ++replaced;
    }
    // One message covers the whole mesh, however many positions were replaced.
    if (replaced != 0)
        StoredValueCheck::Refuse(StoredValueSite(mesh), "m_VertexData",
                                 FormatString("holds %u vertex positions that are not %s; (0, 0, 0) is used",
                                              unsigned(replaced), contract.Describe(true).c_str()));
}
} // namespace mesh_transfer

// Verifies that every stored range and index stays inside the array it refers to, so later code
// can follow them without checking. On failure it reports one problem, empties the geometry, skin
// and blend shapes, and returns false; bind poses and bounds are left alone. Mesh::Transfer runs
// it after all fields are read, because the checks compare fields with one another.
bool Mesh::CheckMeshDataIntegrity()
{
    const SharedMeshData& data = *m_SharedData;
    const UInt32 vertexCount = data.m_VertexData.GetVertexCount();
    const UInt64 indexBytes = data.m_IndexBuffer.size();
    const char* problem = nullptr;
    for (const SubMesh& subMesh : data.m_SubMeshes)
    {
        // Indices are 16 bits wide, so a range must start on an even byte. With firstByte 12 and
        // indexCount 6 it ends at byte 24, which a 24-byte buffer just holds. The sums are done in
        // 64 bits because an indexCount of 0x80000000 doubled in 32 bits would wrap to 0 and pass.
        if (subMesh.firstByte % 2 != 0 || UInt64(subMesh.firstByte) + UInt64(subMesh.indexCount) * 2 > indexBytes)
            problem = "a sub-mesh range lies outside the index buffer";
        else if (UInt64(subMesh.firstVertex) + subMesh.vertexCount > vertexCount)
            problem = "a sub-mesh vertex range lies outside the vertices";
    }
    const UInt16* indices = data.GetIndices();
    // This scan covers the whole buffer, including indices no sub-mesh uses. It is skipped once a
    // sub-mesh has failed and stops at the first bad index.
    for (UInt32 i = 0; problem == nullptr && i < data.GetIndexCount(); ++i)
        if (indices[i] >= vertexCount)
            problem = "an index refers to a vertex the mesh does not have";
    // An empty skin means an unskinned mesh and is accepted; a partial one is not.
    if (!data.m_Skin.empty() && data.m_Skin.size() != vertexCount)
        problem = "the skin does not have one entry per vertex";
    for (const BlendShapeVertex& vertex : m_Shapes.vertices)
        if (vertex.index >= vertexCount)
            problem = "a blend-shape vertex refers to a vertex the mesh does not have";
    for (const MeshBlendShape& shape : m_Shapes.shapes)
        if (UInt64(shape.firstVertex) + shape.vertexCount > m_Shapes.vertices.size())
            problem = "a blend shape's vertex range lies outside the blend-shape vertices";
    // The sign tests must come first: a frameIndex of -1 with a frameCount of 1 would wrap to a
    // sum of 0 in unsigned arithmetic and look like a valid range.
    for (const MeshBlendShapeChannel& channel : m_Shapes.channels)
        if (channel.frameIndex < 0 || channel.frameCount < 0 ||
            UInt64(channel.frameIndex) + UInt64(channel.frameCount) > m_Shapes.shapes.size() ||
            UInt64(channel.frameIndex) + UInt64(channel.frameCount) > m_Shapes.fullWeights.size())
            problem = "a blend-shape channel's frame range lies outside the blend shapes";
    if (problem == nullptr)
        return true;
    ErrorString(FormatString("Mesh '%s' is corrupt (%s); its mesh data is dropped", GetName(), problem).c_str(),
                GetInstanceID());
    m_SharedData->m_VertexData.Clear();
    m_SharedData->m_IndexBuffer.clear();
    m_SharedData->m_SubMeshes.clear();
    // One default sub-mesh is put back, so the emptied mesh still has a sub-mesh at index 0.
    m_SharedData->m_SubMeshes.push_back(SubMesh());
    m_SharedData->m_Skin.clear();
    m_SharedData->ClearSkinCaches();
    m_Shapes.Clear();
    return false;
}

// Reads the layout in which each vertex attribute has its own array and packs those arrays into
// the interleaved vertex data. The skin and blend shapes must already be loaded, since they decide
// which stream layout is chosen. No byte swap follows, because the values pass through the
// transfer as typed fields and not as a raw block.
void Mesh::ReadPerChannelArrays(TypeTreeReadTransfer& transfer)
{
    using namespace mesh_transfer;
    dynamic_array<MeshSerializedVector3f> vertices(kMemTempAlloc), normals(kMemTempAlloc);
    dynamic_array<StoredVector2f> uv0(kMemTempAlloc), uv1(kMemTempAlloc);
    dynamic_array<StoredVector4f> tangents(kMemTempAlloc);
    dynamic_array<StoredColorRGBA32> colors(kMemTempAlloc);
    transfer.Transfer(vertices, "m_Vertices");
    transfer.Transfer(uv0, "m_UV");
    transfer.Transfer(uv1, "m_UV1");
    transfer.Transfer(tangents, "m_Tangents");
    transfer.Transfer(normals, "m_Normals");
    transfer.Transfer(colors, "m_Colors");

    // The position array alone sets the vertex count. Longer attribute arrays are cut to it by the
    // copies at the end, and shorter ones fill only the leading vertices.
    const UInt32 n = static_cast<UInt32>(vertices.size());
    ShaderChannelMask channels = 0;
    if (n != 0)
        channels |= 1u << kShaderChannelVertex;
    if (!normals.empty())
        channels |= 1u << kShaderChannelNormal;
    if (!colors.empty())
        channels |= 1u << kShaderChannelColor;
    if (!uv0.empty())
        channels |= 1u << kShaderChannelTexCoord0;
    if (!uv1.empty())
        channels |= 1u << kShaderChannelTexCoord1;
    if (!tangents.empty())
        channels |= 1u << kShaderChannelTangent;

    VertexData& vertexData = m_SharedData->m_VertexData;
    VertexChannelFormat defaults[kShaderChannelCount];
    GetDefaultChannelFormats(defaults);
    // Compares only channels that are both stored and already present. A channel in another
    // format, such as a normal not held as three floats, forces a rebuild, because the copies
    // below write default-format bytes.
    bool defaultFormats = true;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((channels & (1u << c)) != 0 && vertexData.HasChannel(c))
            defaultFormats &= vertexData.GetChannel(c).format == defaults[c].format &&
                              vertexData.GetChannel(c).dimension == defaults[c].dimension;
    // Existing storage is reused only if its vertex count, channel set and formats all match and
    // it has memory; otherwise it is laid out anew.
    if (vertexData.GetVertexCount() != n || vertexData.GetChannelMask() != channels || !defaultFormats ||
        (n != 0 && vertexData.GetDataPtr() == nullptr))
    {
        UInt32 masks[kMaxVertexStreams];
        // Skinned meshes and meshes with blend-shape channels take the deformable stream layout in
        // place of their current one.
        if (!m_SharedData->m_Skin.empty() || !m_Shapes.channels.empty())
            std::copy(kVertexStreamsDeformable.channelMasks, kVertexStreamsDeformable.channelMasks + kMaxVertexStreams,
                      masks);
        else
        {
            vertexData.GetStreamMasks(masks);
            // Streams 1 to 3 keep their channels and stream 0 takes all the rest, so a newly added
            // channel always belongs to exactly one of these masks.
            masks[0] = kAllShaderChannelsMask & ~(masks[1] | masks[2] | masks[3]);
        }
        // Kept channels are re-created in the default formats the copies
        // below expect.
        vertexData.Resize(n, channels, ~channels & kAllShaderChannelsMask, masks, defaults);
    }
    CopyIntoChannel(vertexData, kShaderChannelVertex, vertices.data(), std::min<UInt32>(n, vertices.size()),
                    kVertexFormatFloat, 3);
    CopyIntoChannel(vertexData, kShaderChannelNormal, normals.data(), std::min<UInt32>(n, normals.size()),
                    kVertexFormatFloat, 3);
    CopyIntoChannel(vertexData, kShaderChannelTexCoord0, uv0.data(), std::min<UInt32>(n, uv0.size()),
                    kVertexFormatFloat, 2);
    CopyIntoChannel(vertexData, kShaderChannelTexCoord1, uv1.data(), std::min<UInt32>(n, uv1.size()),
                    kVertexFormatFloat, 2);
    CopyIntoChannel(vertexData, kShaderChannelTangent, tangents.data(), std::min<UInt32>(n, tangents.size()),
                    kVertexFormatFloat, 4);
    CopyIntoChannel(vertexData, kShaderChannelColor, colors.data(), std::min<UInt32>(n, colors.size()),
                    kVertexFormatColor, 4);
}

// Transfers indices, skin and vertices either raw or in compressed form. Both branches visit the
// same four field names in the same order, so the stored layout does not depend on the compression
// setting; the form not in use is sent as an empty placeholder.
template <class TransferFunction> void Mesh::TransferMeshData(TransferFunction& transfer)
{
    using namespace mesh_transfer;
    constexpr bool kReading = TransferFunction::kIsReading;
    // When reading, m_MeshCompression already holds the stored value, because Mesh::Transfer
    // handles it before calling here. The flag forces the raw form even for a mesh marked as
    // compressed.
    const bool carried = m_MeshCompression == 0 || (transfer.GetFlags() & kIgnoreOwnerReference) != 0;
    if (carried)
    {
        transfer.Transfer(m_SharedData->m_IndexBuffer, "m_IndexBuffer", kFieldMetaFlags);
        transfer.Align();
        if constexpr (kReading)
        {
            // The buffer travels as plain bytes, so the backend cannot know that it holds 16-bit
            // values; they are swapped here, before the integrity check reads them.
            if (SwapsStoredData(transfer))
                ByteSwapIndices();
        }
        transfer.Transfer(m_SharedData->m_Skin, "m_Skin", kFieldMetaFlags);
        bool perChannel = false;
        // Type tree data of version 5 and below has separate attribute arrays, while version 6 and
        // above has the single m_VertexData block. Other backends have no stored version to ask
        // and always use the block.
        if constexpr (IsTypeTreeRead<TransferFunction>())
            perChannel = transfer.IsStoredVersionAtMost(5);
        if constexpr (IsTypeTreeRead<TransferFunction>())
        {
            if (perChannel)
                ReadPerChannelArrays(transfer);
        }
        if (!perChannel)
        {
            transfer.Transfer(m_SharedData->m_VertexData, "m_VertexData", kFieldMetaFlags);
            if constexpr (kReading)
            {
                // This has to happen before CheckStoredPositions, which would otherwise judge
                // floats with their bytes reversed.
                if (SwapsStoredData(transfer))
                    m_SharedData->m_VertexData.SwapEndianness();
            }
        }
        transfer.Align();
        CompressedMesh empty;
        transfer.Transfer(empty, "m_CompressedMesh", kFieldMetaFlags);
    }
    else
    {
        dynamic_array<UInt8> indexBuffer(kMemTempAlloc);
        dynamic_array<BoneInfluence> skin(kMemTempAlloc);
        VertexData vertexData(kMemTempAlloc);
        transfer.Transfer(indexBuffer, "m_IndexBuffer", kFieldMetaFlags);
        transfer.Align();
        transfer.Transfer(skin, "m_Skin", kFieldMetaFlags);
        transfer.Transfer(vertexData, "m_VertexData", kFieldMetaFlags);
        transfer.Align();
        CompressedMesh compressed;
        // The compressed form is built only for a real write; backends that merely walk the fields
        // send it empty.
        if constexpr (TransferFunction::kIsWriting)
            compressed.BuildFromMesh(*this, GetMeshCompressionBits(m_MeshCompression));
        transfer.Transfer(compressed, "m_CompressedMesh", kFieldMetaFlags);
        if constexpr (kReading)
        {
            bool present = true;
            // The answer concerns the transfer just made, so no other transfer may come between.
            // If the field was absent, the mesh is left as it is instead of being expanded from an
            // empty object.
            if constexpr (IsTypeTreeRead<TransferFunction>())
                present = transfer.DidReadLastProperty();
            if (present)
                compressed.ExpandIntoMesh(*this);
        }
    }
}

// Walks all stored fields of a mesh for every backend, and after a read validates the result and
// resets what was derived from the former data. The order of the calls is the stored order, and
// parts of TransferMeshData rely on fields handled earlier here.
template <class TransferFunction> void Mesh::Transfer(TransferFunction& transfer)
{
    using namespace mesh_transfer;
    transfer.SetVersion(8);
    Super::Transfer(transfer);
    // Comes before the first step that may change the shared data, since reading writes straight
    // into m_SharedData.
    MakeSharedDataUnique();
    // Remembered before the colour conversion, so that both ways out of this function can set the
    // flag again from the state at entry.
    const bool deviceOrder = (m_Flags & kColorsInDeviceOrder) != 0;
    ColorsToStoredOrder(true);

    // The backend that remaps object references visits only the vertex data and leaves early, so
    // the copies and checks below are not instantiated for it.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        transfer.Transfer(m_SharedData->m_VertexData, "m_VertexData", kFieldMetaFlags);
        if (deviceOrder)
            m_Flags |= kColorsInDeviceOrder;
        return;
    }
    else
    {
        constexpr bool kReading = TransferFunction::kIsReading;
        transfer.Transfer(m_SharedData->m_SubMeshes, "m_SubMeshes", kFieldMetaFlags);
        transfer.Transfer(m_Shapes, "m_Shapes", kFieldMetaFlags);

        // The matrices go through a temporary array whose element type knows the stored names. It
        // is filled even when reading, and copied back only then, resized to the count that was
        // read.
        dynamic_array<MeshSerializedMatrix4x4f> bindPoses(kMemTempAlloc);
        bindPoses.resize_uninitialized(m_SharedData->m_BindPoses.size());
        if (!bindPoses.empty())
            std::memcpy(bindPoses.data(), m_SharedData->m_BindPoses.data(), sizeof(Matrix4x4f) * bindPoses.size());
        transfer.Transfer(bindPoses, "m_BindPose", kFieldMetaFlags);
        if constexpr (kReading)
        {
            m_SharedData->m_BindPoses.resize_uninitialized(bindPoses.size());
            if (!bindPoses.empty())
                std::memcpy(m_SharedData->m_BindPoses.data(), bindPoses.data(), sizeof(Matrix4x4f) * bindPoses.size());
        }
        transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kFieldMetaFlags);
        transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kFieldMetaFlags);
        transfer.Transfer(m_MeshCompression, "m_MeshCompression", kFieldMetaFlags);
        transfer.Transfer(m_IsReadable, "m_IsReadable", kFieldMetaFlags);
        transfer.Transfer(m_KeepVertices, "m_KeepVertices", kFieldMetaFlags);
        transfer.Transfer(m_KeepIndices, "m_KeepIndices", kFieldMetaFlags);
        transfer.Align();

        TransferMeshData(transfer);

        if (deviceOrder)
            m_Flags |= kColorsInDeviceOrder;
        transfer.Transfer(m_LocalAABB, "m_LocalAABB", kFieldMetaFlags);
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kFieldMetaFlags);

        dynamic_array<UInt8> convex(kMemTempAlloc), triangles(kMemTempAlloc);
        if constexpr (TransferFunction::kIsWriting)
        {
            // The bytes read with the mesh go back as they came.
            convex.assign(m_Collision.convexBytes.begin(), m_Collision.convexBytes.end());
            triangles.assign(m_Collision.triangleBytes.begin(), m_Collision.triangleBytes.end());
        }
        transfer.Transfer(convex, "m_BakedConvexCollisionMesh", kFieldMetaFlags);
        transfer.Align();
        transfer.Transfer(triangles, "m_BakedTriangleCollisionMesh", kFieldMetaFlags);
        transfer.Align();
        if constexpr (kReading)
        {
            // The bytes are the physics module's. They are kept as they came,
            // for a module registered later and to be written back.
            IPhysics* physics = GetPhysicsModule();
            // The bytes are kept before the module is consulted, so they survive when no physics
            // module is registered; the collision meshes are then simply not created.
            m_Collision.convexBytes.assign(convex.begin(), convex.end());
            m_Collision.triangleBytes.assign(triangles.begin(), triangles.end());
            if (!convex.empty() && physics != nullptr)
                m_Collision.convexMesh = physics->CreateMeshFromBakedData(true, convex.data(), convex.size());
            if (!triangles.empty() && physics != nullptr)
                m_Collision.triangleMesh = physics->CreateMeshFromBakedData(false, triangles.data(), triangles.size());
            // Positions are examined only if the data passed, since a rejected mesh has just had
            // its vertices removed.
            if (CheckMeshDataIntegrity())
                CheckStoredPositions(*this);
            // Skin caches, the highest bone index and the bone bounds describe the skin held
            // before the read, so they are reset even when the new data is sound. The dirty flags
            // mark both vertices and indices as changed.
            m_SharedData->ClearSkinCaches();
            m_MaxBoneIndex = -1;
            m_BoneBounds.clear();
            m_Flags |= kVertexDataDirty | kIndexDataDirty;
        }
    }
}

// Stays below the definitions above: the Transfer templates are defined in this source file, and
// an instantiation needs their bodies in view.
IMPLEMENT_OBJECT_SERIALIZE(Mesh)
