// Writes the seed corpus of the mesh fuzzer with the project's file writer:
// a plain and a compressed mesh in both byte orders, with and without type
// trees.
//   fuzz_mesh_seeds <root>  ->  <root>/mesh/*
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "fuzz/mesh/FuzzMeshSetup.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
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
    mesh.SetSubMeshCount(2);
    const UInt32 strip[4] = {0, 2, 4, 5};
    mesh.SetIndices(strip, 4, 1, kPrimitiveTriangleStrip);
    mesh.m_MeshCompression = compression;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    SetUpMeshFuzzRegistry();
    const std::string folder = std::string(argv[1]) + "/mesh";
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);
    for (bool bigEndian : {false, true})
        for (bool typeTrees : {true, false})
        {
            SerializedFileWriterSettings settings;
            settings.bigEndian = bigEndian;
            settings.enableTypeTree = typeTrees;
            SerializedFileWriter writer(settings);
            Mesh plain(kMemTempAlloc, kCreateObjectDefault);
            FillMesh(plain, 0);
            writer.AddObject(1, plain);
            Mesh compressed(kMemTempAlloc, kCreateObjectDefault);
            FillMesh(compressed, 2);
            writer.AddObject(2, compressed);
            const std::string name = folder + "/mesh" + (bigEndian ? "be" : "le") + (typeTrees ? "tree" : "plain");
            const bool written = writer.WriteToFile(name.c_str());
            plain.CleanupBeforeDestroy();
            compressed.CleanupBeforeDestroy();
            if (!written)
            {
                fprintf(stderr, "could not write %s\n", name.c_str());
                return 1;
            }
        }
    return 0;
}
