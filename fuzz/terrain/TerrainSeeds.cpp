// Writes the seed corpus of the TerrainData fuzzer with the project's file
// writer: a small terrain with every record kind, in both byte orders, with
// and without type trees.
//   fuzz_terrain_seeds <root>  ->  <root>/terrain_data/*
#include <string>

#include "Runtime/Terrain/TerrainData.h"
#include "fuzz/FuzzSeedLayouts.h"
#include "fuzz/terrain/FuzzTerrainSetup.h"

namespace
{
void FillTerrain(TerrainData& data)
{
    data.SetName("seed");
    Heightmap& map = data.GetHeightmap();
    // Sets the size that the loops below read back through GetWidth and GetHeight, so it has to
    // come first.
    map.SetResolution(1);
    // The remainder keeps heights within 0 to 32766, so the cast to SInt16 never turns one
    // negative; x = 2, z = 3 gives 262 + 51 = 313.
    for (int x = 0; x < map.GetWidth(); ++x)
        for (int z = 0; z < map.GetHeight(); ++z)
            map.SetRawHeight(x, z, SInt16((x * 131 + z * 17) % 32767));
    // Runs over the whole map once all heights are in, since patch data derived earlier would
    // describe the old heights.
    map.UpdatePatches(0, 0, map.GetWidth(), map.GetHeight(), false);
    data.GetSplatDatabase().GetSplatPrototypes().resize_initialized(5);
    data.GetSplatDatabase().GetAlphaTextures().resize_initialized(2);
    DetailDatabase& details = data.GetDetailDatabase();
    details.GetDetailPrototypes().resize_initialized(2);
    details.SetResolution(2, 8);
    // Each patch names one layer, index 1, the second of the two prototypes, and holds 64 counts
    // of 2: 8 by 8, matching the 8 given to SetResolution.
    for (DetailPatch& patch : details.GetPatches())
    {
        patch.layerIndices.push_back(1);
        patch.numberOfObjects.resize_initialized(64, 2);
    }
    TreeDatabase& trees = data.GetTreeDatabase();
    trees.GetTreePrototypes().resize_initialized(2);
    // The index alternates 0, 1, 0, staying inside the two prototypes made above, because readers
    // use it to index that list directly.
    for (int t = 0; t < 3; ++t)
    {
        TreeInstance tree{};
        tree.position = Vector3f(0.25f * t, 0.5f, 0.5f);
        tree.widthScale = tree.heightScale = 1.0f;
        tree.index = t % 2;
        trees.GetInstances().push_back(tree);
    }
}

bool WriteTerrain(SerializedFileWriter& writer, const std::string& path)
{
    TerrainData terrain(kMemTempAlloc, kCreateObjectDefault);
    FillTerrain(terrain);
    writer.AddObject(1, terrain);
    return writer.WriteToFile(path.c_str());
}
} // namespace

int main(int argc, char** argv)
{
    return fuzz_seed_layouts::WriteEveryLayout(argc, argv, SetUpTerrainFuzzRegistry, "terrain_data", "terrain",
                                               WriteTerrain);
}
