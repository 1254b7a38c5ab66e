// Writes the seed corpus of the light probes fuzzer with the class's own
// writer: one asset with an inner cell, an outer cell with hull rays, baked
// SH and occlusion and probe-set tables, and an empty one, each for every
// reader (swapped copies swapped along the layout).
//   fuzz_lighting_seeds <root>  ->  <root>/light_probes/*
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "fuzz/lighting/LightProbesFuzzInput.h"
#include "tests/support/ObjectWorld.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace lighting_seeds
{
using namespace light_probes_fuzz_input;

bool WriteSeeds(const std::string& folder, const std::string& name, LightProbes& probes)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetWriter().Init(cache);
    probes.TransferWrite(transfer);
    transfer.GetWriter().CompleteWriting();
    TypeTree tree;
    GenerateTypeTree(probes, tree, 0);
    std::vector<UInt8> swapped(bytes.begin(), bytes.end());
    if (!SwapObjectDataByTypeTree(tree.Root(), swapped.data(), swapped.size()))
        return false;
    bool ok = true;
    for (const Reader reader : {kPlain, kSwapped, kTypeTree, kTypeTreeSwapped})
    {
        const bool big = reader == kSwapped || reader == kTypeTreeSwapped;
        const std::string path = folder + "/" + name + "-" + std::to_string(int(reader));
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            return false;
        const UInt8 selector = UInt8(reader);
        ok &= std::fwrite(&selector, 1, 1, file) == 1;
        ok &= std::fwrite(big ? swapped.data() : bytes.data(), 1, bytes.size(), file) == bytes.size();
        ok &= std::fclose(file) == 0;
    }
    return ok;
}

// Probes at the origin and the three unit axes: the inner cell (corners x,
// y, z, origin), whose matrix is the identity, and an outer cell over the
// face x + y + z = 1.
void Fill(LightProbes& probes)
{
    LightProbeData& data = probes.GetData();
    const Vector3f p[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Vector3f& v : p)
    {
        SerializedVector3f s;
        s.Set(v.x, v.y, v.z);
        data.m_Positions.push_back(s);
        SerializedVector3f ray;
        ray.Set(0.577f, 0.577f, 0.577f);
        data.m_Tetrahedralization.m_HullRays.push_back(ray);
    }
    Tetrahedron inner{};
    const SInt32 innerIndices[4] = {1, 2, 3, 0};
    Tetrahedron outer{};
    const SInt32 outerIndices[4] = {1, 3, 2, -2};
    for (int k = 0; k < 4; ++k)
    {
        inner.indices[k] = innerIndices[k];
        outer.indices[k] = outerIndices[k];
        inner.neighbors[k] = 1;
        outer.neighbors[k] = k == 3 ? 0 : 1;
    }
    for (int r = 0; r < 3; ++r)
        inner.Element(r, r) = 1.0f;
    outer.Element(1, 3) = 1.0f;
    for (int c = 0; c < 3; ++c)
        outer.Element(2, c) = -0.577f;
    outer.Element(2, 3) = 0.577f;
    data.m_Tetrahedralization.m_Tetrahedra.push_back(inner);
    data.m_Tetrahedralization.m_Tetrahedra.push_back(outer);
    data.m_ProbeSets.push_back({Hash128(3, 4), 1, 2});
    data.m_ProbeSets.push_back({Hash128(1, 9), 0, 1});
    data.m_NonTetrahedralizedProbeSetIndexMap.push_back({Hash128(3, 4), 0});
    std::vector<SphericalHarmonicsL2> sh(4);
    for (size_t i = 0; i < sh.size(); ++i)
        for (int k = 0; k < 27; ++k)
            sh[i].sh[k] = float(i * 27 + k) * 0.01f;
    probes.SetBakedCoefficients(sh.data(), int(sh.size()));
    LightProbeOcclusion occlusion = {{2, -1, -1, -1}, {0.25f, 1, 1, 1}, {3, -1, -1, -1}};
    probes.GetBakedLightOcclusion().resize_initialized(4, occlusion);
}
} // namespace lighting_seeds

int main(int argc, char** argv)
{
    using namespace lighting_seeds;
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = std::string(argv[1]) + "/light_probes";
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);
    StartObjectWorld([](TypeRegistry&) {});
    bool ok = true;
    LightProbes* full = CreateObject<LightProbes>();
    Fill(*full);
    ok &= WriteSeeds(folder, "corner", *full);
    Object::Delete(full);
    LightProbes* empty = CreateObject<LightProbes>();
    ok &= WriteSeeds(folder, "empty", *empty);
    Object::Delete(empty);
    StopObjectWorld();
    if (!ok)
    {
        std::fprintf(stderr, "could not write the seeds into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
