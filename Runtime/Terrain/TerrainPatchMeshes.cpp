/*
 * Turns the finest level of a terrain's heightmap into standalone geometry, either as Mesh objects
 * or as position-only shared data filtered by a box. Both functions build a temporary patch tree
 * for the given position, generate one unstitched index list, and reuse it for each patch, since
 * vertex numbering is the same in all of them. Vertices and stored bounds stay in terrain space;
 * the tree's patch bounds include the position and serve the box test.
 */
#include "Runtime/Terrain/TerrainPatchMeshes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainPatchIndexCache.h"
#include "Runtime/Terrain/TerrainPatchTree.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace TerrainPatchMeshes_cpp
{
bool Overlap(const AABB& a, const AABB& b)
{
    // Boxes are apart once their centres differ on one axis by more than the summed half sizes.
    // Extents 2 and 3 with centres 5 apart only touch, which counts as overlap.
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(a.m_Center[axis] - b.m_Center[axis]) > a.m_Extent[axis] + b.m_Extent[axis])
            return false;
    return true;
}

// The unstitched triangle list as 16-bit indices; its count.
UInt32 UnstitchedIndices(UInt16* out)
{
    // Built in 32 bits first because BuildTriangleList writes UInt32; out needs room for
    // kMaxListIndices entries.
    UInt32 wide[TerrainPatchIndexCache::kMaxListIndices];
    const UInt32 count = TerrainPatchIndexCache::BuildTriangleList(TerrainPatchIndexCache::kNoStitching, wide);
    for (UInt32 i = 0; i < count; ++i)
        out[i] = UInt16(wide[i]);
    return count;
}
} // namespace TerrainPatchMeshes_cpp

void TerrainPatchMeshes::Create(TerrainData& data, const Vector3f& position, dynamic_array<Mesh*>& out)
{
    using namespace TerrainPatchMeshes_cpp;
    out.clear();
    const Heightmap& heightmap = data.GetHeightmap();
    TerrainPatchTree tree(data.GetInstanceID(), position);
    // Patches per side at level 0: three levels give 8, hence 64 meshes.
    const int n = 1 << heightmap.GetLevels();
    out.reserve(size_t(n) * n);
    UInt16 indices[TerrainPatchIndexCache::kMaxListIndices];
    const UInt32 indexCount = UnstitchedIndices(indices);
    Vector3f positions[Heightmap::kPatchVertices];
    Vector3f normals[Heightmap::kPatchVertices];
    float uvs[Heightmap::kPatchVertices * 2];
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            Mesh* mesh = static_cast<Mesh*>(Object::CreateByType(TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject));
            // A mesh that can't be created is skipped, so out may be shorter than n * n and its
            // index need not equal y * n + x.
            if (mesh == nullptr)
                continue;
            mesh->SetHideFlags(61);
            // The strides describe tightly packed arrays, matching what the setters below read.
            heightmap.FillPatchVertices(x, y, 0, &tree, &positions[0].x, sizeof(Vector3f), &normals[0].x,
                                        sizeof(Vector3f), uvs, 2 * sizeof(float));
            mesh->SetVertices(positions, Heightmap::kPatchVertices);
            mesh->SetNormals(normals, Heightmap::kPatchVertices);
            mesh->SetUv(0, uvs, 2, Heightmap::kPatchVertices);
            mesh->SetIndices16(indices, indexCount, 0, kPrimitiveTriangles, false);
            // Heightmap bounds carry no terrain position, in line with the vertices; whoever
            // places the mesh applies it.
            mesh->SetBounds(heightmap.GetPatchBounds(x, y, 0));
            mesh->UploadMeshData(false);
            char name[256];
            // A long data name is cut to fit the buffer, which can drop the patch coordinates from
            // the end.
            std::snprintf(name, sizeof(name), "%s[%i][%i]", data.GetName(), x, y);
            mesh->SetName(name);
            out.push_back(mesh);
        }
}

void TerrainPatchMeshes::Collect(TerrainData& data, const Vector3f& position, const AABB& box,
                                 dynamic_array<SharedMeshData*>& out)
{
    using namespace TerrainPatchMeshes_cpp;
    out.clear();
    const Heightmap& heightmap = data.GetHeightmap();
    TerrainPatchTree tree(data.GetInstanceID(), position);
    const int n = 1 << heightmap.GetLevels();
    UInt16 indices[TerrainPatchIndexCache::kMaxListIndices];
    const UInt32 indexCount = UnstitchedIndices(indices);
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            const TerrainPatch* patch = TerrainPatchTree::FindPatch(&tree, x, y, 0);
            // Tested before allocating, so rejected patches cost no mesh data. The patch bounds
            // are in world space, as box must be.
            if (patch == nullptr || !Overlap(patch->bounds, box))
                continue;
            // Released with its label by the receiver, as all shared mesh data.
            SharedMeshData* shared =
                RequireAllocation(NewWithLabel<SharedMeshData>(kMemGeometry, kMemGeometry), "shared mesh data");
            // Only channel 0, the position, is enabled. The channel pointer is fetched afterwards
            // because Resize sets up the storage.
            shared->m_VertexData.Resize(Heightmap::kPatchVertices, 1u << 0, 0, kVertexStreamsPlain.channelMasks,
                                        formats);
            const StrideIterator positions = shared->m_VertexData.GetChannelPointer(0);
            heightmap.FillPatchPositions(x, y, 0, reinterpret_cast<float*>(positions.pointer), positions.stride);
            // The buffer is sized in bytes, two per index: 1536 indices take 3072 bytes.
            shared->m_IndexBuffer.resize_uninitialized(indexCount * 2);
            std::memcpy(shared->m_IndexBuffer.data(), indices, indexCount * 2);
            SubMesh subMesh;
            subMesh.firstByte = 0;
            subMesh.indexCount = indexCount;
            subMesh.topology = kPrimitiveTriangles;
            subMesh.firstVertex = 0;
            subMesh.vertexCount = Heightmap::kPatchVertices;
            // Terrain space again, unlike the world bounds used for the overlap test.
            subMesh.localAABB = heightmap.GetPatchBounds(x, y, 0);
            shared->m_SubMeshes.push_back(subMesh);
            out.push_back(shared);
        }
}
