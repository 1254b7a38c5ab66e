// Opens random bytes as a serialized file and reads every object in it as a
// TerrainData through the reader the file selects (plain, byte-swapped or
// type-tree-checked), repairs it as a load does and uses what was read:
// heights, patch errors and bounds, trees and details, and a write back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "fuzz/FuzzConsole.h"
#include "fuzz/FuzzSerializedFile.h"
#include "fuzz/terrain/FuzzTerrainSetup.h"

namespace
{
const std::string& ScratchPath()
{
    static const std::string path = "/tmp/dazaz-fuzz-terrain-" + std::to_string(getpid());
    return path;
}

void Use(TerrainData& data)
{
    data.CheckConsistency();
    Heightmap& map = data.GetHeightmap();
    const int top = map.GetLevels();
    for (int level = 0; level <= top; ++level)
    {
        const int n = map.GetPatchCountPerSide(level);
        map.GetPatchBounds(n - 1, n - 1, level);
        map.GetPatchError(0, 0, level);
    }
    map.GetInterpolatedHeight(0.3f, 0.7f);
    map.GetInterpolatedNormal(1.0f, 1.0f);
    float heights[4];
    map.GetHeights(map.GetWidth() - 1, map.GetHeight() - 1, 2, 2, heights);
    DetailDatabase& details = data.GetDetailDatabase();
    size_t total = 0;
    for (const DetailPatch& patch : details.GetPatches())
        for (UInt8 count : patch.numberOfObjects)
            total += count;
    (void)total;
    for (const TreeInstance& tree : data.GetTreeDatabase().GetInstances())
        (void)data.GetTreeDatabase().GetTreePrototypes()[size_t(tree.index)].bendFactor;

    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetWriter().Init(cache);
    data.TransferWrite(transfer);
    transfer.GetWriter().CompleteWriting();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetUpTerrainFuzzRegistry();
    fuzz_console::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto readTerrains = [](SerializedFile& file)
    {
        const SerializedObjectTable& objects = file.GetObjects();
        for (size_t i = 0; i < objects.size() && i < 4; ++i)
        {
            TerrainData terrain(kMemTempAlloc, kCreateObjectDefault);
            const TypeTree* used = nullptr;
            bool withTree = false;
            file.ReadObject(objects[i].pathID, 1, false, &used, &withTree, terrain);
            Use(terrain);
        }
    };
    fuzz_serialized_file::OpenAndUse(data, size, ScratchPath(), readTerrains);
    return 0;
}
