/*
 * Turns a mesh into PhysX collision data. ExtractCollisionMeshData checks the mesh, flattens its
 * sub-meshes into one triangle list and welds it; CookCollisionMeshToStream bakes in a transform
 * and cooks a hull or a triangle mesh into a growing MemoryStream. From there CookCollisionMesh
 * makes a kit mesh at once, while CookCollisionMeshToBytes copies the result out for
 * CreateKitMeshFromBytes to load later. The cooking object is shared, so both cooking entry points
 * change its parameters only for the length of the call.
 */
#include "Runtime/Dynamics/CollisionMeshData.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/TransformType.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Geometry/BoxOverlapAndWelding.h"
#include "Runtime/Geometry/TriangleStripConversion.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/PPtr.h"

namespace CollisionMeshDataDetail
{
// Indexed by the topology value stored in the sub-mesh, so the order has to follow the primitive
// type numbers.
const char* const kTopologyNames[] = {"Triangles", "TriangleStrip", "Quads", "Lines", "LineStrip", "Points"};

const char* TopologyName(SInt32 topology)
{
    return topology >= 0 && topology <= 5 ? kTopologyNames[topology] : "Unknown type";
}

// The message, a blank and the mesh's context, with the mesh as context.
void MeshError(const Mesh& mesh, const char* text)
{
    const core::string message = core::string(text) + " " + GetMeshErrorContextText(mesh);
    ErrorString(message.c_str(), mesh.GetInstanceID());
}

} // namespace CollisionMeshDataDetail

// A buffer passed in stays the caller's and counts as room to write to, not as content: the
// written size starts at 0, so a read gives nothing until something has been written. Without one
// the stream allocates its own, at least one byte even for capacity 0.
MemoryStream::MemoryStream(UInt8* buffer, UInt32 capacity, MemoryLabel label)
    : m_OwnsBuffer(buffer == nullptr), m_Failed(false), m_Label(label), m_ReadPosition(0), m_WrittenSize(0),
      m_Capacity(capacity), m_Buffer(buffer)
{
    if (m_Buffer == nullptr)
    {
        m_Buffer = static_cast<UInt8*>(AllocateWithLabelNoOptions(capacity > 0 ? capacity : 1, label, 16));
        // Out of memory (the allocator reported it): no room yet; a write
        // tries to grow it.
        if (m_Buffer == nullptr)
            m_Capacity = 0;
    }
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer)
        FreeWithLabel(m_Buffer, m_Label);
}

physx::PxU32 MemoryStream::write(const void* data, physx::PxU32 count)
{
    // The sum is taken in 64 bits so it cannot wrap. A write that would exactly fill the buffer
    // grows it too: with capacity 100 and 90 bytes held, 10 more give 100 >= 100 and a new
    // capacity of 4196. A write of 5000 bytes adds 10000.
    if (static_cast<uint64_t>(m_WrittenSize) + count >= m_Capacity)
    {
        const UInt32 growth = count > 4096 ? count * 2 : 4096;
        UInt8* grown = static_cast<UInt8*>(AllocateWithLabelNoOptions(m_Capacity + growth, m_Label, 16));
        // Out of memory (the allocator reported it): nothing is written, and
        // the stream keeps what it holds.
        if (grown == nullptr)
        {
            // The kit may carry on after a short write, and a later, smaller one may succeed, so
            // the failure is remembered; the cooking functions ask for it once the cook is over.
            m_Failed = true;
            return 0;
        }
        if (m_WrittenSize > 0)
            std::memcpy(grown, m_Buffer, m_WrittenSize);
        // A buffer lent by the caller is left alone; from here on the stream holds its own and
        // frees it in the destructor.
        if (m_OwnsBuffer)
            FreeWithLabel(m_Buffer, m_Label);
        m_Buffer = grown;
        m_OwnsBuffer = true;
        m_Capacity += growth;
    }
    if (count > 0)
        std::memcpy(m_Buffer + m_WrittenSize, data, count);
    m_WrittenSize += count;
    return count;
}

physx::PxU32 MemoryStream::read(void* destination, physx::PxU32 count)
{
    // The read position does not pass the written size, so this cannot go below zero. With 10
    // bytes written and 8 read, a request for 4 gives 2, and the next one gives 0.
    const UInt32 left = m_WrittenSize - m_ReadPosition;
    const UInt32 n = count < left ? count : left;
    if (n > 0)
        std::memcpy(destination, m_Buffer + m_ReadPosition, n);
    m_ReadPosition += n;
    return n;
}

core::string GetMeshErrorContextText(const Mesh& mesh)
{
    PPtr<Object> owner;
    owner.SetInstanceID(mesh.GetOwner());
    return GetSceneHierarchyPathText(owner.Get()) + GetMeshNameText(mesh);
}

// A mesh called Rock gives: , Mesh asset path "" Mesh name "Rock". The leading comma is there
// because the text follows the owner's scene path.
core::string GetMeshNameText(const Mesh& mesh)
{
    // The player keeps no asset paths.
    core::string text(", Mesh asset path \"\" Mesh name \"");
    text += mesh.GetName();
    text += "\"";
    return text;
}

// The type of narrow selects the 16-bit overload; passing remap itself would call this function
// again without end.
void WeldVertexPositions(dynamic_array<Vector3f>& positions, dynamic_array<UInt16>& indices,
                         dynamic_array<UInt32>& remap)
{
    // A mesh has at most 65535 vertices, within the 16-bit welder's reach.
    dynamic_array<UInt16> narrow(kMemTempAlloc);
    ::WeldVertexPositions(positions, indices, narrow);
    remap.resize_uninitialized(narrow.size());
    for (size_t i = 0; i < narrow.size(); ++i)
        remap[i] = narrow[i];
}

// Fails as a whole on the first bad vertex or sub-mesh, and the output arrays may then be half
// filled. An empty mesh fails without a message, the other failures log one with the mesh as
// context.
bool ExtractCollisionMeshData(const Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<UInt16>& indices,
                              dynamic_array<UInt32>& remap)
{
    using namespace CollisionMeshDataDetail;
    const UInt32 vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (!mesh.CanAccess())
    {
        MeshError(mesh, "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.");
        return false;
    }
    char text[512];
    positions.resize_uninitialized(vertexCount);
    mesh.GetVertices(positions.data());
    // One infinite or NaN position would spoil both the welding and the cooked bounds, so the
    // vertices are checked before either.
    for (UInt32 i = 0; i < vertexCount; ++i)
    {
        const Vector3f& p = positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        {
            std::snprintf(text, sizeof(text),
                          "Failed extracting collision mesh because vertex at index %i contains a non-finite value "
                          "(%f, %f, %f).",
                          static_cast<int>(i), p.x, p.y, p.z);
            MeshError(mesh, text);
            return false;
        }
    }
    indices.clear();
    for (UInt32 s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        // Indices count from the start of the mesh's vertices, not from the sub-mesh, so they are
        // checked against the full vertex count and appended without an offset. Of 8 indices in a
        // triangle list, 6 are taken.
        const SubMesh& subMesh = mesh.GetSubMesh(s);
        const UInt16* source = subMesh.indexCount > 0 ? mesh.GetSubMeshIndices(s) : nullptr;
        if (source == nullptr)
        {
            std::snprintf(text, sizeof(text), "Failed getting triangles. Submesh %u has no indices.", s);
            MeshError(mesh, text);
            return false;
        }
        // Stored indices are checked before they index the remap table.
        for (UInt32 i = 0; i < subMesh.indexCount; ++i)
            if (source[i] >= vertexCount)
            {
                std::snprintf(text, sizeof(text),
                              "Failed extracting collision mesh because submesh %u has index %u, outside its %u "
                              "vertices.",
                              s, static_cast<unsigned>(source[i]), vertexCount);
                MeshError(mesh, text);
                return false;
            }
        // A stored list whose count is no multiple of three gives only its
        // whole triangles: appended whole, its stray indices would pair with
        // the next sub-mesh's and make triangles the mesh never had.
        if (subMesh.topology == kPrimitiveTriangles)
            indices.insert(indices.end(), source, source + subMesh.indexCount - subMesh.indexCount % 3);
        else if (subMesh.topology == kPrimitiveTriangleStrip)
            AppendDestripified16(source, subMesh.indexCount, indices);
        else
        {
            std::snprintf(text, sizeof(text),
                          "Failed to extract collision data: Submesh %u uses unsupported primitive type \"%s\". "
                          "Please use either \"%s\" or \"%s\".%s",
                          s, TopologyName(subMesh.topology), "TriangleStrip", "Triangles",
                          subMesh.topology == kPrimitiveQuads
                              ? " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings."
                              : "");
            MeshError(mesh, text);
            return false;
        }
    }
    // Welding comes last because it rewrites positions and indices together, while the loop above
    // needs the mesh's own vertex numbering. There may be fewer positions afterwards, so counts
    // must be taken from the array.
    WeldVertexPositions(positions, indices, remap);
    return true;
}

// Returns false without a kit cooker, on bad mesh data or when the cook fails. The kit's current
// parameters apply, so callers set skin width or platform beforehand.
bool CookCollisionMeshToStream(const Mesh& mesh, bool convex, bool inflate, const Matrix3x3f& matrix,
                               UInt32 transformType, MemoryStream& stream)
{
    physx::PxCooking* cooking = GetCooking();
    if (cooking == nullptr)
        return false;
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<UInt16> indices(kMemTempAlloc);
    dynamic_array<UInt32> remap(kMemTempAlloc);
    if (!ExtractCollisionMeshData(mesh, positions, indices, remap))
        return false;
    // A transform type of 0 means the matrix is ignored. Otherwise it is baked into the welded
    // positions, and the cooked mesh then fits that one scale only.
    if (transformType != 0)
        for (Vector3f& p : positions)
            p = matrix.MultiplyVector3(p);
    if (convex)
    {
        // Only the points are handed over, since the kit computes the hull itself. The triangle
        // indices, and with them the winding, play no part, so no normal flipping is needed on
        // this path.
        physx::PxConvexMeshDesc desc;
        desc.points.count = static_cast<physx::PxU32>(positions.size());
        desc.points.stride = sizeof(Vector3f);
        desc.points.data = positions.data();
        desc.flags = physx::PxConvexFlag::eCOMPUTE_CONVEX | (inflate ? physx::PxConvexFlag::eINFLATE_CONVEX : 0);
        desc.vertexLimit = 256;
        if (cooking->cookConvexMesh(desc, stream))
            return true;
        const core::string text =
            "Failed to create Convex Mesh from source mesh \"" + core::string(mesh.GetName()) +
            "\". Source mesh is likely have too many smooth surface regions. Please reduce the surface smoothness of "
            "the source mesh. Alternatively turn on Inflate Mesh and increase the Skin Width sufficiently for this "
            "mesh.";
        ErrorString(text.c_str(), mesh.GetInstanceID());
        return false;
    }
    physx::PxTriangleMeshDesc desc;
    desc.points.count = static_cast<physx::PxU32>(positions.size());
    desc.points.stride = sizeof(Vector3f);
    desc.points.data = positions.data();
    // Twelve indices make four triangles, 6 bytes apart. That stride and the 16-bit flag below
    // both follow from UInt16 and have to change together with it.
    desc.triangles.count = static_cast<physx::PxU32>(indices.size() / 3);
    desc.triangles.stride = 3 * sizeof(UInt16);
    desc.triangles.data = indices.data();
    desc.convexEdgeThreshold = 0.001f;
    // Mirroring along an odd number of axes turns the triangles' winding around: a scale of (-1,
    // 1, 1) needs the flip, while (-1, -1, 1) is a plain rotation and does not.
    desc.flags = physx::PxMeshFlag::e16_BIT_INDICES |
                 ((transformType & kOddNegativeScaleTransform) != 0 ? physx::PxMeshFlag::eFLIPNORMALS : 0);
    return cooking->cookTriangleMesh(desc, stream);
}

namespace CollisionMeshDataDetail
{
// Restores the kit's cooking parameters when the cook is done.
struct SavedCookingParams
{
    // The parameters are copied before the caller changes them and put back on each way out, early
    // returns included; otherwise one mesh's skin width or platform would carry over into later
    // cooks.
    explicit SavedCookingParams(physx::PxCooking& c) : cooking(c), saved(c.getParams()) {}
    ~SavedCookingParams() { cooking.setParams(saved); }
    physx::PxCooking& cooking;
    physx::PxCookingParams saved;
};

// Reading has its own position in the stream, so a stream just written needs no rewinding. The
// convex flag must match how the data was cooked, as the two formats are not interchangeable.
physx::PxBase* CreateKitMesh(bool convex, MemoryStream& stream)
{
    physx::PxPhysics* physics = GetPhysicsSDK();
    if (physics == nullptr)
        return nullptr;
    if (convex)
        return physics->createConvexMesh(stream);
    return physics->createTriangleMesh(stream);
}
} // namespace CollisionMeshDataDetail

// The caller owns the reference to the returned mesh and has to release it. Null means that
// cooking, storing or creating it failed.
physx::PxBase* CookCollisionMesh(const Mesh& mesh, bool convex, bool inflate, const Matrix3x3f& matrix,
                                 UInt32 transformType, float skinWidth)
{
    physx::PxCooking* cooking = GetCooking();
    if (cooking == nullptr)
        return nullptr;
    MemoryStream stream(nullptr, 0, kMemTempAlloc);
    CollisionMeshDataDetail::SavedCookingParams saved(*cooking);
    physx::PxCookingParams params = saved.saved;
    params.skinWidth = skinWidth;
    cooking->setParams(params);
    // A stream that could not hold the cooked mesh gives no mesh.
    if (!CookCollisionMeshToStream(mesh, convex, inflate, matrix, transformType, stream) || stream.HasFailed())
        return nullptr;
    return CollisionMeshDataDetail::CreateKitMesh(convex, stream);
}

bool CookCollisionMeshToBytes(const Mesh& mesh, bool convex, bool inflate, bool platformFlag,
                              dynamic_array<UInt8>& bytes)
{
    physx::PxCooking* cooking = GetCooking();
    // Cleared before the first return, so that a failed cook leaves an empty array and not the
    // bytes of an earlier one.
    bytes.clear();
    if (cooking == nullptr)
        return false;
    CollisionMeshDataDetail::SavedCookingParams saved(*cooking);
    physx::PxCookingParams params = saved.saved;
    params.targetPlatform = platformFlag ? 2 : 0;
    cooking->setParams(params);
    MemoryStream stream(nullptr, 0, kMemTempAlloc);
    // Cooked without a transform, so the bytes describe the mesh at its own scale.
    if (!CookCollisionMeshToStream(mesh, convex, inflate, Matrix3x3f::identity, 0, stream) || stream.HasFailed())
        return false;
    bytes.assign(stream.GetData(), stream.GetData() + stream.GetWrittenSize());
    return true;
}

physx::PxBase* CreateKitMeshFromBytes(bool convex, const void* data, size_t size)
{
    // The stream counts in 32 bits, so a larger size is refused before the casts below could cut
    // it short.
    if (data == nullptr || size == 0 || size > 0xFFFFFFFFu)
        return nullptr;
    // The extra byte avoids a second allocation, because write grows a buffer it would fill
    // exactly: 1000 bytes into 1001 fit as they are, into 1000 they would not.
    MemoryStream stream(nullptr, static_cast<UInt32>(size) + 1, kMemTempAlloc);
    if (stream.write(data, static_cast<UInt32>(size)) != size)
        return nullptr;
    return CollisionMeshDataDetail::CreateKitMesh(convex, stream);
}
