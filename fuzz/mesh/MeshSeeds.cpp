// Writes the seed corpus of the mesh fuzzer with the project's file writer:
// a plain and a compressed mesh in both byte orders, with and without type
// trees.
//   fuzz_mesh_seeds <root>  ->  <root>/mesh/*
#include <string>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "fuzz/FuzzSeedLayouts.h"
#include "fuzz/mesh/FuzzMeshSetup.h"

namespace
{
// WriteEveryLayout is handed the registry setup and WriteMeshes as callbacks, so the choice of
// file layouts lies outside this code. WriteMeshes fills two meshes through FillMesh and adds them
// under ids 1 and 2. Both hold the same geometry and differ only in the compression value, 0 or 2.
void FillMesh(Mesh& mesh, UInt8 compression)
{
    std::vector<Vector3f> positions;
    std::vector<float> uvs;
    std::vector<MeshColor32> colors;
    std::vector<BoneInfluence> skin(6);
    for (int i = 0; i < 6; ++i)
    {
        positions.push_back(Vector3f(float(i), float(i % 2), 0.25f * i));
        uvs.insert(uvs.end(), {0.1f * i, 1.0f - 0.1f * i});
        colors.push_back(MeshColor32{UInt8(40 * i), 200, 10, 255});
        // The two weights sum to 1, and the second goes to bone 1.
        skin[i].weight[0] = 0.75f;
        skin[i].weight[1] = 0.25f;
        skin[i].boneIndex[1] = 1;
    }
    mesh.SetName("seed");
    mesh.SetVertices(positions.data(), 6);
    mesh.SetUv(0, uvs.data(), 2, 6);
    mesh.SetColors32(colors.data(), 6);
    mesh.RecalculateNormals();
    mesh.SetBoneWeights(skin.data(), 6);
    const UInt32 indices[6] = {0, 1, 2, 3, 4, 5};
    mesh.SetIndices(indices, 6, 0, kPrimitiveTriangles);
    // The count is raised to 2 before the strip goes into submesh 1. Its four indices make two
    // triangles from vertices 0, 2, 4 and 2, 4, 5.
    mesh.SetSubMeshCount(2);
    const UInt32 strip[4] = {0, 2, 4, 5};
    mesh.SetIndices(strip, 4, 1, kPrimitiveTriangleStrip);
    mesh.m_MeshCompression = compression;
}

bool WriteMeshes(SerializedFileWriter& writer, const std::string& path)
{
    Mesh plain(kMemTempAlloc, kCreateObjectDefault);
    FillMesh(plain, 0);
    writer.AddObject(1, plain);
    Mesh compressed(kMemTempAlloc, kCreateObjectDefault);
    FillMesh(compressed, 2);
    writer.AddObject(2, compressed);
    // The result is kept so that both meshes are cleaned up after a failed write too.
    const bool written = writer.WriteToFile(path.c_str());
    plain.CleanupBeforeDestroy();
    compressed.CleanupBeforeDestroy();
    return written;
}
} // namespace

int main(int argc, char** argv)
{
    return fuzz_seed_layouts::WriteEveryLayout(argc, argv, SetUpMeshFuzzRegistry, "mesh", "mesh", WriteMeshes);
}
