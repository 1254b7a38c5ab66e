#pragma once

#include "Runtime/Graphics/Mesh/PackedBitVector.h"

class Mesh;

// Bit widths of one compression level.
struct MeshCompressionBits
{
    int positions;
    int normals;
    int uvs;
    int colors;
};
// Levels 1 to 3; larger levels use level 3's widths.
MeshCompressionBits GetMeshCompressionBits(int level);

// The stored form of a compressed mesh, built from the mesh when written and
// expanded into it when read; never kept in memory.
class CompressedMesh
{
public:
    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_Normals;
    PackedIntVector m_NormalSigns;
    PackedFloatVector m_Tangents;
    PackedIntVector m_TangentSigns;
    PackedFloatVector m_FloatColors;
    PackedIntVector m_Weights;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    UInt32 m_UVInfo = 0;

    void BuildFromMesh(const Mesh& mesh, const MeshCompressionBits& bits);
    // False (and "Corrupt compressed mesh" logged, the mesh unchanged) when
    // the counts disagree or a vector is too short for its items.
    bool ExpandIntoMesh(Mesh& mesh) const;
    bool IsConsistent() const;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_FloatColors, "m_FloatColors");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_UVInfo, "m_UVInfo");
    }

private:
    // Everything the expansion reads lies inside the vectors.
    bool IsSafeToExpand() const;
};
