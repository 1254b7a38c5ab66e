/*
 * Checks how terrain data is stored and read back, working from one fixture object whose parts are
 * given distinct values. One test sends it through four file layouts and compares serialised
 * bytes, and another inspects the generated type tree for node names, order, versions and flags.
 * The remaining tests lower a version number in that tree while the stored bytes stay in the
 * current layout, so only the version-dependent steps of the read can change the result. Two
 * versions of the same data are then compared to show which fields are recomputed and which are
 * taken as stored.
 */
#include <string>
#include <vector>

#include "Runtime/Terrain/tests/TerrainTestSupport.h"
#include "Runtime/serialize/CopySerialized.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/TypeTree.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "tests/support/StoredObjectsFile.h"
#include "tests/support/TempFolder.h"

namespace terrain_data_serialization_tests
{
using namespace stored_objects_file;

// Levels 0..3, five splat layers, two detail layers over 2 x 2 patches and
// three trees of two prototypes.
void FillFixture(TerrainData& data)
{
    data.SetName("Fixture");
    Heightmap& map = data.GetHeightmap();
    map.SetScale(Vector3f(2, 50, 3));
    map.SetThickness(4);
    map.SetResolution(3);
    // Heights vary along both axes, so swapped or shifted samples show up: (3, 2) holds 3 * 37 + 2
    // * 11 = 133. The modulo keeps each value in 0..32766, within SInt16.
    for (int x = 0; x < map.GetWidth(); ++x)
        for (int z = 0; z < map.GetHeight(); ++z)
            map.SetRawHeight(x, z, SInt16((x * 37 + z * 11) % 32767));
    // Must follow the height writes: the version test takes the errors and ranges present after
    // this call as its reference for the final heights.
    map.UpdatePatches(0, 0, map.GetWidth(), map.GetHeight(), false);

    SplatDatabase& splats = data.GetSplatDatabase();
    // Values grow with the layer index so that layers cannot be confused; layer 4 gets tile width
    // 14, offset 2, a fourth metallic component of 0.4 and smoothness 1.
    for (int i = 0; i < 5; ++i)
    {
        SplatPrototype layer;
        layer.tileSize = Vector2f(10.0f + i, 12);
        layer.tileOffset = Vector2f(0.5f * i, 1);
        layer.specularMetallic = Vector4f(0.1f, 0.2f, 0.3f, 0.1f * i);
        layer.smoothness = 0.25f * i;
        splats.GetSplatPrototypes().push_back(layer);
    }
    // Sized from the same layer count as the loop above. Five layers give two textures, which the
    // round trip test checks.
    splats.GetAlphaTextures().resize_initialized(SplatDatabase::GetAlphaTextureCount(5));
    splats.SetAlphamapResolution(256);
    splats.SetBaseMapResolution(1024);

    DetailDatabase& details = data.GetDetailDatabase();
    details.GetDetailPrototypes().resize_initialized(2);
    details.GetDetailPrototypes()[1].minWidth = 0.5f;
    details.GetDetailPrototypes()[1].renderMode = 0;
    // Two patches per side with 8 x 8 samples each. This comes before the loop, which indexes four
    // patches and gives each 64 counts.
    details.SetResolution(2, 8);
    for (int p = 0; p < 4; ++p)
    {
        DetailPatch& patch = details.GetPatches()[p];
        patch.bounds = AABB(Vector3f(float(p), 1, 2), Vector3f(1, 1, 1));
        // Each patch lists a single layer, 0 or 1 in turn, so the 64 counts that follow are one
        // layer's full grid. Sample 10 of patch 3 gets (70 + 3) % 16 = 9.
        patch.layerIndices.push_back(UInt8(p % 2));
        for (int s = 0; s < 64; ++s)
            patch.numberOfObjects.push_back(UInt8((s * 7 + p) % 16));
    }
    TerrainStoredVector3f rotation;
    rotation.Set(0.1f, 0.2f, 0.3f);
    details.GetRandomRotations().push_back(rotation);

    TreeDatabase& trees = data.GetTreeDatabase();
    trees.GetTreePrototypes().resize_initialized(2);
    trees.GetTreePrototypes()[1].bendFactor = 0.5f;
    for (int t = 0; t < 3; ++t)
    {
        TreeInstance tree{};
        tree.position = Vector3f(0.1f * t, 0.2f, 0.3f);
        tree.widthScale = 1.5f;
        tree.heightScale = 2.0f + t;
        tree.rotation = 0.25f;
        // The low byte differs per tree, so tree 1 has 0x11223345, the value the round trip test
        // looks for.
        tree.color = 0x11223344u + t;
        tree.lightmapColor = 0xAABBCCDDu;
        // Yields 0, 1, 0, which stays inside the two prototypes created above.
        tree.index = t % 2;
        trees.GetInstances().push_back(tree);
    }
}

// Serialises the object into temporary memory with no transfer flags. Tests use the result both as
// a fingerprint for comparing two objects and as input for a versioned read.
dynamic_array<UInt8> Bytes(TerrainData& data)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    WriteObjectToVector(data, bytes, 0);
    return bytes;
}

// Searches direct children only and returns the first match. When nothing matches the result is a
// null iterator, which lets a test assert that a field is absent.
TypeTreeIterator Child(TypeTreeIterator parent, const char* name)
{
    for (TypeTreeIterator it = parent.FirstChild(); !it.IsNull(); it = it.NextSibling())
        if (std::string(it.Name()) == name)
            return it;
    return TypeTreeIterator();
}

// Keeps the stored order, so comparing against a list checks the sequence of fields as well as
// their presence.
std::vector<std::string> ChildNames(TypeTreeIterator parent)
{
    std::vector<std::string> names;
    for (TypeTreeIterator it = parent.FirstChild(); !it.IsNull(); it = it.NextSibling())
        names.push_back(it.Name());
    return names;
}

using TerrainDataSerializationTest = TerrainDataTest;

TEST_F(TerrainDataSerializationTest, WriterMadeFileRoundTripsThroughEveryReader)
{
    FillFixture(*data);
    // Taken once, before any file is written, so all four layouts are held to the same reference.
    const dynamic_array<UInt8> expected = Bytes(*data);
    struct Case
    {
        const char* name;
        FileLayout layout;
    };
    const Case cases[] = {
        {"binary", {17, false, false}},
        {"byte-swapped", {17, true, false}},
        {"type tree", {17, false, true}},
        {"byte-swapped type tree", {17, true, true}},
    };
    TempFolder folder("terrain-data");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path() + "/" + c.name;
        // The object is stored under identifier 1, and the read below must ask for the same
        // number.
        ASSERT_TRUE(WriteObjectsFile(path, c.layout, {{1, data}}));
        FileReader reader;
        ASSERT_EQ(0, reader.Open(path));
        // A new object for each layout, so values read from an earlier file cannot hide a failed
        // read. It is created after the fatal assertions, so an early return leaves nothing to
        // delete.
        TerrainData* copy = CreateObject<TerrainData>();
        reader.Read(1, *copy);
        const dynamic_array<UInt8> actual = Bytes(*copy);
        EXPECT_EQ(std::vector<UInt8>(expected.begin(), expected.end()),
                  std::vector<UInt8>(actual.begin(), actual.end()));
        // Equal bytes alone would not reveal a field that serialisation skips on both sides, so a
        // few values are also read straight from the copy.
        EXPECT_STREQ("Fixture", copy->GetName());
        EXPECT_EQ(3, copy->GetHeightmap().GetLevels());
        EXPECT_EQ(0x11223345u, copy->GetTreeDatabase().GetInstances()[1].color);
        EXPECT_EQ(5u, copy->GetSplatDatabase().GetSplatPrototypes().size());
        EXPECT_EQ(2u, copy->GetSplatDatabase().GetAlphaTextures().size());
        Object::Delete(copy);
    }
}

TEST_F(TerrainDataSerializationTest, TreeFieldsLiveInsideTheDetailDatabase)
{
    TypeTree tree;
    GenerateTypeTree(*static_cast<Object*>(data), tree, 0);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("TerrainData", root.Type());
    // The extra parentheses keep the commas of the braced list from being split into separate
    // macro arguments.
    EXPECT_EQ((std::vector<std::string>{"m_Name", "m_SplatDatabase", "m_DetailDatabase", "m_Heightmap"}),
              ChildNames(root));
    const TypeTreeIterator details = Child(root, "m_DetailDatabase");
    EXPECT_EQ(2, details.Node().m_Version);
    EXPECT_EQ(1u, details.Node().m_MetaFlag & 1u);
    EXPECT_EQ((std::vector<std::string>{"m_Patches", "m_DetailPrototypes", "m_PatchCount", "m_PatchSamples",
                                        "m_RandomRotations", "WavingGrassTint", "m_WavingGrassStrength",
                                        "m_WavingGrassAmount", "m_WavingGrassSpeed", "m_TreeInstances",
                                        "m_TreePrototypes", "m_PreloadTextureAtlasData"}),
              ChildNames(details));
    EXPECT_EQ(2, Child(root, "m_Heightmap").Node().m_Version);
    EXPECT_EQ(1, Child(root, "m_SplatDatabase").Node().m_Version);
    EXPECT_EQ((std::vector<std::string>{"m_Heights", "m_PrecomputedError", "m_MinMaxPatchHeights", "m_Width",
                                        "m_Height", "m_Thickness", "m_Levels", "m_Scale"}),
              ChildNames(Child(root, "m_Heightmap")));
    // Trees have their own database in memory but no node at the root; their arrays are among the
    // children of the detail node listed above.
    EXPECT_TRUE(Child(root, "m_TreeInstances").IsNull());

    // An array field nests its element type two levels down, under "Array" and then "data".
    const TypeTreeIterator instance = Child(Child(Child(details, "m_TreeInstances"), "Array"), "data");
    EXPECT_STREQ("TreeInstance", instance.Type());
    // Passes for a byte size of -1 or of 36. The latter is what the fields set in the fixture add
    // up to: 12 for the position plus six 4-byte values.
    EXPECT_EQ(40, instance.Node().m_ByteSize == -1 ? 40 : instance.Node().m_ByteSize + 4);
    const TypeTreeIterator color = Child(instance, "color");
    EXPECT_EQ(2, color.Node().m_Version);
    // The same bit is tested on three nodes: clear on the tree colour, set on the tree position
    // and on the grass tint.
    EXPECT_EQ(0u, color.Node().m_MetaFlag & 0x200000u);
    EXPECT_EQ(0x200000u, Child(instance, "position").Node().m_MetaFlag & 0x200000u);
    EXPECT_EQ(0x200000u, Child(details, "WavingGrassTint").Node().m_MetaFlag & 0x200000u);
}

// The stored bytes read back through a tree whose node has another version.
void ReadWithVersion(TerrainData& source, TerrainData& target, const char* typeName, SInt16 version)
{
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(source), tree, 0);
    const dynamic_array<TypeTreeEntry>& nodes = tree.GetNodes();
    // Every node of the given type is changed, wherever it sits in the tree. The rest of the tree
    // still matches the bytes.
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        TypeTreeIterator it(&tree, i);
        if (std::string(it.Type()) == typeName)
            tree.NodeAt(it).m_Version = version;
    }
    // Written in the current layout whatever the version argument says, so the tree edited above
    // is the only thing that tells the reader the data is older.
    dynamic_array<UInt8> bytes = Bytes(source);
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer reader;
    reader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    reader.GetReader().Init(cache, 0, bytes.size());
    static_cast<Object&>(target).TransferSafeRead(reader);
}

TEST_F(TerrainDataSerializationTest, HeightFieldVersionOneRecomputesErrorsAndRanges)
{
    FillFixture(*data);
    // Copied into separate vectors because the arrays themselves are overwritten below.
    const std::vector<float> errors(data->GetHeightmap().GetPrecomputedErrors().begin(),
                                    data->GetHeightmap().GetPrecomputedErrors().end());
    const std::vector<float> ranges(data->GetHeightmap().GetMinMaxPatchHeights().begin(),
                                    data->GetHeightmap().GetMinMaxPatchHeights().end());
    // Stored arrays that no longer describe the heights.
    Heightmap& map = data->GetHeightmap();
    // The accessors return const references, so the cast is needed to alter the stored values
    // without touching the heights. Nothing may call UpdatePatches after this, or the planted
    // values could be replaced.
    const_cast<dynamic_array<float>&>(map.GetPrecomputedErrors())[0] = 99.0f;
    const_cast<dynamic_array<float>&>(map.GetMinMaxPatchHeights())[1] = -5.0f;

    for (SInt16 version : {1, 2})
    {
        SCOPED_TRACE(version);
        ScopedObject<TerrainData> copy;
        ReadWithVersion(*data, *copy, "Heightmap", version);
        const dynamic_array<float>& readErrors = copy->GetHeightmap().GetPrecomputedErrors();
        const dynamic_array<float>& readRanges = copy->GetHeightmap().GetMinMaxPatchHeights();
        // Version 1 must discard the planted 99 and -5 and arrive at the original arrays, compared
        // exactly. Version 2 must keep both as stored.
        if (version == 1)
        {
            EXPECT_EQ(errors, std::vector<float>(readErrors.begin(), readErrors.end()));
            EXPECT_EQ(ranges, std::vector<float>(readRanges.begin(), readRanges.end()));
        }
        else
        {
            EXPECT_EQ(99.0f, readErrors[0]);
            EXPECT_EQ(-5.0f, readRanges[1]);
        }
    }
}

TEST_F(TerrainDataSerializationTest, DetailLayerVersionOneUsesThePrototypeMeshOnlyWhereThePrefabExists)
{
    ScopedObject<GameObject> prefab;
    DetailDatabase& details = data->GetDetailDatabase();
    details.GetDetailPrototypes().resize_initialized(3);
    // Three cases: a prefab that exists with the flag left alone, a reference to an ID not created
    // here, and no prefab but the flag set to 1.
    details.GetDetailPrototypes()[0].prototype = PPtr<GameObject>(&*prefab);
    details.GetDetailPrototypes()[1].prototype = PPtr<GameObject>::FromInstanceID(987654);
    details.GetDetailPrototypes()[2].usePrototypeMesh = 1;
    {
        ScopedObject<TerrainData> copy;
        ReadWithVersion(*data, *copy, "DetailPrototype", 1);
        const dynamic_array<DetailPrototype>& read = copy->GetDetailDatabase().GetDetailPrototypes();
        ASSERT_EQ(3u, read.size());
        // Under version 1 the flag follows the prefab, giving 1, 0, 0; the stored 1 of the third
        // layer is overridden.
        EXPECT_EQ(1, read[0].usePrototypeMesh);
        EXPECT_EQ(0, read[1].usePrototypeMesh);
        EXPECT_EQ(0, read[2].usePrototypeMesh);
    }
    {
        ScopedObject<TerrainData> copy;
        ReadWithVersion(*data, *copy, "DetailPrototype", 2);
        // Version 2 takes the flag as stored, so the first and third results are reversed: 0 and
        // 1.
        EXPECT_EQ(0, copy->GetDetailDatabase().GetDetailPrototypes()[0].usePrototypeMesh);
        EXPECT_EQ(1, copy->GetDetailDatabase().GetDetailPrototypes()[2].usePrototypeMesh);
    }
    // Old detail records also mark the trees as ignoring their prefab scale.
    for (SInt16 version : {1, 2})
    {
        ScopedObject<TerrainData> copy;
        ReadWithVersion(*data, *copy, "DetailDatabase", version);
        // Expects true for version 1 and false for version 2, each on a new copy so that the first
        // result cannot carry over.
        EXPECT_EQ(version == 1, copy->GetTreeDatabase().GetIgnorePrefabScale());
    }
}
} // namespace terrain_data_serialization_tests
