// Reads random bytes as a stored LightProbes asset through the plain,
// byte-swapped and type-tree readers, then samples it the way renderers and
// proxy volumes do: whatever the stored cells, corners, neighbours, hull rays
// and probe-set tables say, no lookup may leave its table.
#include <cstddef>
#include <cstdint>

#include "Runtime/Lighting/LightProbeProxyVolume.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/ProbeSetMap.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "fuzz/FuzzConsole.h"
#include "fuzz/lighting/LightProbesFuzzInput.h"
#include "tests/support/ObjectWorld.h"

namespace light_probes_fuzzer
{
using namespace light_probes_fuzz_input;

// Fills the fresh object from the asset bytes. Each branch sets its reader up over the whole array
// from offset 0 and calls the matching transfer method, so the selector byte must already be
// stripped.
void Read(LightProbes& probes, const dynamic_array<UInt8>& bytes, Reader reader)
{
    MemoryCacheReader cache(bytes);
    if (reader == kPlain)
    {
        BinaryReadTransfer transfer;
        transfer.GetReader().Init(cache, 0, bytes.size());
        probes.TransferRead(transfer);
        transfer.GetReader().End();
        return;
    }
    if (reader == kSwapped)
    {
        SwappedBinaryReadTransfer transfer;
        transfer.GetReader().Init(cache, 0, bytes.size());
        probes.TransferReadSwapped(transfer);
        transfer.GetReader().End();
        return;
    }
    // The tree is built from the object's own class, not from the input, so only the data is
    // random here and the layout always matches the class.
    TypeTree tree;
    GenerateTypeTree(probes, tree, 0);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, reader == kTypeTreeSwapped ? kSwapEndianess : 0, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    probes.TransferSafeRead(transfer);
    transfer.GetReader().End();
}

void Sample(const LightProbes& probes)
{
    const LightProbeData& data = probes.GetData();
    const Vector3f points[] = {Vector3f(0, 0, 0), Vector3f(0.25f, 0.25f, 0.25f), Vector3f(5, -3, 2),
                               Vector3f(-100, 40, 1e6f)};
    for (const Vector3f& point : points)
    {
        // Start cells on both sides of the valid range: with two cells these are -1, 0, 1, 1 and
        // 5; with none, -1, 0, 1, -1 and 3.
        for (int start : {-1, 0, 1, probes.GetCellCount() - 1, probes.GetCellCount() + 3})
        {
            // Cell, weights and t are set anew for each lookup, so no result carries over into the
            // next.
            int cell = start;
            float weights[4] = {};
            float t = 0.0f;
            data.LocateCell(point, cell, weights, t);
        }
    }
    // The hashes come from the asset itself, so the searches ask for sets it names, repeated ones
    // included.
    for (const ProbeSetIndex& set : data.m_ProbeSets)
        probes.FindNonTetrahedralizedProbeSet(set.m_Hash);
    ProbeSetMap map;
    probes.BuildProbeSetMap(map);
    for (const ProbeSetIndex& set : data.m_ProbeSets)
        map.FindOffset(set.m_Hash);
    const float ambient[27] = {};
    const UInt32 res[3] = {2, 2, 2};
    // Sixteen floats for each of the 2 x 2 x 2 grid points, 128 in all; the size must follow res.
    float texels[4 * 4 * 2 * 2 * 2];
    LightProbeProxyVolume::FillGrid(&probes, ambient, res, Vector3f(0.3f, 0.2f, 0.1f), Vector3f(2, 2, 2), 0, nullptr,
                                    false, texels);
}
} // namespace light_probes_fuzzer

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    StartObjectWorld([](TypeRegistry&) {});
    RegisterDefaultConverters();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace light_probes_fuzzer;
    // One byte for the selector and at least one for the asset.
    if (size < 2)
        return 0;
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    LightProbes* probes = CreateObject<LightProbes>();
    // The mask maps any byte to one of the four readers: 7 gives 3, the swapped type tree.
    Read(*probes, bytes, Reader(data[0] & 3));
    Sample(*probes);
    // Deleted on each run, or the objects would pile up over the process's many inputs.
    Object::Delete(probes);
    return 0;
}
