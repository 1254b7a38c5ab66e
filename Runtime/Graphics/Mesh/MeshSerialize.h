/*
 * Describes how vectors, matrices, bounds, sub-meshes and bone weights are stored, with a single
 * Transfer routine per type for whichever backend is passed as TransferFunction. The order and
 * names of the calls form the stored layout, so reading and writing cannot drift apart. Math types
 * are viewed through derived structs that add names but no data, and backend differences are
 * settled at compile time.
 */
#pragma once

#include <type_traits>

#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/serialize/ObjectSerialize.h"

// Stored forms of the math types the mesh records use. Same layouts as the
// math types themselves.
struct MeshSerializedVector3f : Vector3f
{
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};
// TransferMeshVector3f casts a plain Vector3f to this type, so a data member added here would make
// that cast reach past the object.
static_assert(sizeof(MeshSerializedVector3f) == sizeof(Vector3f));

struct MeshSerializedMatrix4x4f : Matrix4x4f
{
    static const char* GetTypeString() { return "Matrix4x4f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Names follow row then column: e03 is row 0, column 3, and is held at m_Data[12].
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        // Stored row by row; held column by column.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(m_Data[column * 4 + row], kNames[row * 4 + column]);
    }
};
// Bind poses are copied between the two matrix types as one block of bytes, which needs equal
// element sizes.
static_assert(sizeof(MeshSerializedMatrix4x4f) == sizeof(Matrix4x4f));

// The type tree marks a three-float vector's node.
constexpr UInt32 kMeshVector3fMetaFlags = 0x200000;

template <class TransferFunction> void TransferMeshVector3f(TransferFunction& transfer, Vector3f& v, const char* name)
{
    // Only the backend that builds the type tree receives the flag; the others pass 0.
    transfer.Transfer(static_cast<MeshSerializedVector3f&>(v), name,
                      std::is_same_v<TransferFunction, TypeTreeBuildTransfer> ? kMeshVector3fMetaFlags : 0);
}

template <class TransferFunction> void AABB::Transfer(TransferFunction& transfer)
{
    TransferMeshVector3f(transfer, m_Center, "m_Center");
    TransferMeshVector3f(transfer, m_Extent, "m_Extent");
}

template <class TransferFunction> void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    transfer.Transfer(topology, "topology");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Version 1 data carries a strip flag, which overrides topology here: 0 gives triangles,
        // any other value a triangle strip.
        if (transfer.IsStoredVersion(1))
        {
            UInt32 isTriStrip = 0;
            transfer.Transfer(isTriStrip, "isTriStrip");
            topology = isTriStrip != 0 ? kPrimitiveTriangleStrip : kPrimitiveTriangles;
        }
    }
}

template <class TransferFunction> void BoneInfluence::Transfer(TransferFunction& transfer)
{
    // The brackets are part of the stored names: the two arrays are written as eight separate
    // fields, weights first.
    transfer.Transfer(weight[0], "weight[0]");
    transfer.Transfer(weight[1], "weight[1]");
    transfer.Transfer(weight[2], "weight[2]");
    transfer.Transfer(weight[3], "weight[3]");
    transfer.Transfer(boneIndex[0], "boneIndex[0]");
    transfer.Transfer(boneIndex[1], "boneIndex[1]");
    transfer.Transfer(boneIndex[2], "boneIndex[2]");
    transfer.Transfer(boneIndex[3], "boneIndex[3]");
}
