#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/Matrix3x3f.h"
#include "Runtime/math/Vector3f.h"
#include "platform/physics/PxCooking.h"

class Mesh;

// The in-memory stream that cooked collision data passes through: written by
// the cooking, read back by the mesh creation.
class MemoryStream : public physx::PxOutputStream, public physx::PxInputStream
{
public:
    // With a null buffer, capacity bytes are allocated under the label and
    // owned by the stream.
    MemoryStream(UInt8* buffer, UInt32 capacity, MemoryLabel label);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // Appends; a write that reaches the capacity grows it by 4096 bytes, or
    // by twice the count when that is larger. A write the stream cannot grow
    // for writes nothing, answers 0 and marks the stream as failed.
    physx::PxU32 write(const void* data, physx::PxU32 count) override;
    // Copies what is left up to count from the read position.
    physx::PxU32 read(void* destination, physx::PxU32 count) override;

    const UInt8* GetData() const { return m_Buffer; }
    UInt32 GetWrittenSize() const { return m_WrittenSize; }
    UInt32 GetCapacity() const { return m_Capacity; }
    // A write was refused for lack of memory: what was written is incomplete.
    bool HasFailed() const { return m_Failed; }

private:
    bool m_OwnsBuffer;
    bool m_Failed;
    MemoryLabel m_Label;
    UInt32 m_ReadPosition;
    UInt32 m_WrittenSize;
    UInt32 m_Capacity;
    UInt8* m_Buffer;
};

// The owner's scene hierarchy path text, ", ", the asset path and the mesh
// name, for messages about a mesh.
core::string GetMeshErrorContextText(const Mesh& mesh);
// ", Mesh asset path \"\" Mesh name \"<name>\"", appended to texts that name a mesh.
core::string GetMeshNameText(const Mesh& mesh);

// The welded vertex positions and 16-bit triangle indices of a mesh's
// triangle and strip sub-meshes, with the remap from original vertex to
// welded one. Fails with an error naming the mesh for an unreadable mesh, a
// non-finite position, a sub-mesh without indices or of another topology, or
// an index past the vertex count; a mesh without vertices fails silently.
bool ExtractCollisionMeshData(const Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<UInt16>& indices,
                              dynamic_array<UInt32>& remap);

// Merges exactly equal positions; remap[i] is the welded index of position i
// and every index is rewritten through it.
void WeldVertexPositions(dynamic_array<Vector3f>& positions, dynamic_array<UInt16>& indices,
                         dynamic_array<UInt32>& remap);

// Cooks the mesh's collision data into the stream: positions turned by the
// matrix when transformType is not 0, a hull (inflated when asked, at most
// 256 vertices) or a triangle mesh (winding flipped under an odd negative
// scale). False, with the errors of the extraction or the hull, on failure.
bool CookCollisionMeshToStream(const Mesh& mesh, bool convex, bool inflate, const Matrix3x3f& matrix,
                               UInt32 transformType, MemoryStream& stream);
// A kit convex or triangle mesh cooked from the mesh with the skin width in
// the cooking parameters for this cook only; null on failure or without a
// kit.
physx::PxBase* CookCollisionMesh(const Mesh& mesh, bool convex, bool inflate, const Matrix3x3f& matrix,
                                 UInt32 transformType, float skinWidth);
// The cook without transform as bytes, for the given target (platformFlag:
// the kit's mobile target); the bytes are cleared on failure.
bool CookCollisionMeshToBytes(const Mesh& mesh, bool convex, bool inflate, bool platformFlag,
                              dynamic_array<UInt8>& bytes);
// A kit mesh from cooked bytes (a Mesh's stored collision data); null, with
// the kit's error, for bytes that are not a whole cooked mesh of that kind.
physx::PxBase* CreateKitMeshFromBytes(bool convex, const void* data, size_t size);
