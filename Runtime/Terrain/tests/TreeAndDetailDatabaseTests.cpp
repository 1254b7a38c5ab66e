/*
 * Exercises how terrain data repairs stored trees, detail layers and patches when CheckConsistency
 * runs, together with detail seed arithmetic, the user set and the state of a new asset. The
 * repair tests write bad values straight into the containers, or into serialized bytes, then start
 * a LogCapture and call CheckConsistency. They check both the repaired data and the number of
 * messages. The capture has to start after the setup, so that only messages from the repair are
 * counted.
 */
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Terrain/tests/TerrainTestSupport.h"
#include "Runtime/serialize/CopySerialized.h"

namespace tree_and_detail_tests
{
using TreeDatabaseTest = TerrainDataTest;
using DetailDatabaseTest = TerrainDataTest;

// Unit scales keep a tree from this helper finite. A test that needs a bad scale or rotation
// overwrites that field on the returned copy.
TreeInstance Tree(const Vector3f& position, int prototype)
{
    TreeInstance tree{};
    tree.position = position;
    tree.widthScale = tree.heightScale = 1.0f;
    tree.index = prototype;
    return tree;
}

TEST_F(TreeDatabaseTest, InvalidPrototypesAreRemovedWithOneMessageEachAndPositionsClamped)
{
    TreeDatabase& trees = data->GetTreeDatabase();
    // Two prototypes make 0 and 1 the valid indices, so 5 and -1 below are both out of range, one
    // on each side.
    trees.GetTreePrototypes().resize_initialized(2);
    trees.GetInstances().push_back(Tree(Vector3f(0.5f, 0.5f, 0.5f), 5));
    trees.GetInstances().push_back(Tree(Vector3f(-0.2f, 1.5f, 0.5f), 1));
    trees.GetInstances().push_back(Tree(Vector3f(0.1f, 0.1f, 0.1f), 5));
    trees.GetInstances().push_back(Tree(Vector3f(0.2f, 0.2f, 0.2f), -1));
    trees.GetInstances().push_back(Tree(Vector3f(0.3f, 0.3f, 0.3f), 5));
    trees.GetInstances().push_back(Tree(Vector3f(0.4f, 0.4f, 0.4f), 0));
    LogCapture log;
    data->CheckConsistency();
    // Of six trees only those with prototypes 1 and 0 remain, in their original order. The first
    // had x -0.2 and y 1.5, which clamp to 0 and 1, while z stays 0.5.
    ASSERT_EQ(2u, trees.GetInstances().size());
    const TreeInstance& first = trees.GetInstances()[0];
    EXPECT_EQ(0.0f, first.position.x);
    EXPECT_EQ(1.0f, first.position.y);
    EXPECT_EQ(0.5f, first.position.z);
    EXPECT_EQ(1, first.index);
    EXPECT_EQ(0, trees.GetInstances()[1].index);
    // Three trees share prototype 5 but give one message, because reports are per invalid index
    // and not per tree. Index -1 gets its own.
    EXPECT_EQ(1, log.CountMessages("Tree removed: invalid prototype 5", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Tree removed: invalid prototype -1", kLogTypeError));
}

// Stored tree scales, bend factors, detail layer numbers and waving
// settings that are not finite take a new record's values with a line each;
// finite ones stay.
// Cell seeds wrap in 32 bits: the largest terrains pass 2^31 without an
// overflow of signed numbers.
TEST(DetailCellSeed, SeedsWrapInThirtyTwoBits)
{
    // Patch part: (3 * 2 + 1) * 1013 = 7091. Sample part: 256 + 32 + 3 = 291. The seed is 7382,
    // small enough that no wrapping takes part.
    EXPECT_EQ(UInt32((3 * 2 + 1) * 1013 + (1 * 16 * 16 + 2 * 16 + 3)), DetailDatabase::CellSeed(3, 2, 1, 1, 16, 2, 3));
    const int C = DetailDatabase::kMaxPatchCount;
    // Computed in 64 bits so that the expected value cannot itself overflow; narrowing it to
    // UInt32 below then gives the wrapped seed.
    const UInt64 exact =
        (UInt64(C) * UInt64(C - 1) + UInt64(C - 1)) * 1013u + (2u * 1000u * 1000u + 999u * 1000u + 999u);
    EXPECT_GT(exact, UInt64(INT32_MAX));
    EXPECT_EQ(UInt32(exact), DetailDatabase::CellSeed(C, C - 1, C - 1, 2, 1000, 999, 999));
}

TEST_F(DetailDatabaseTest, StoredNumbersThatAreNotFiniteTakeTheDefaults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    data->SetName("Meadow");
    TreeDatabase& trees = data->GetTreeDatabase();
    trees.GetTreePrototypes().resize_initialized(1);
    trees.GetTreePrototypes()[0].bendFactor = nan;
    TreeInstance odd = Tree(Vector3f(0.5f, 0, 0.5f), 0);
    // Only the width and rotation of this tree are bad. The finite height of 2 must survive, which
    // shows that repair works per field and not per record.
    odd.widthScale = inf;
    odd.heightScale = 2.0f;
    odd.rotation = nan;
    trees.GetInstances().push_back(Tree(Vector3f(0.25f, 0, 0.25f), 0));
    trees.GetInstances().push_back(odd);
    DetailDatabase& details = data->GetDetailDatabase();
    details.GetDetailPrototypes().resize_initialized(1);
    // This reference is read again after CheckConsistency, so it relies on the prototype array
    // staying in place while values are repaired.
    DetailPrototype& layer = details.GetDetailPrototypes()[0];
    layer.maxWidth = 3.0f;
    layer.noiseSpread = nan;
    layer.dryColor.g = -inf;
    LogCapture log;
    data->CheckConsistency();
    ASSERT_EQ(2u, trees.GetInstances().size());
    const TreeInstance& kept = trees.GetInstances()[1];
    EXPECT_EQ(1.0f, kept.widthScale);
    EXPECT_EQ(2.0f, kept.heightScale);
    EXPECT_EQ(0.0f, kept.rotation);
    EXPECT_EQ(1.0f, trees.GetTreePrototypes()[0].bendFactor);
    EXPECT_EQ(3.0f, layer.maxWidth);
    EXPECT_EQ(10.0f, layer.noiseSpread);
    EXPECT_EQ(DetailPrototype().dryColor.g, layer.dryColor.g);
    const char* lines[] = {
        "TerrainData 'Meadow': m_DetailDatabase.m_TreeInstances[1].widthScale inf is not finite; 1 is used",
        "m_DetailDatabase.m_TreeInstances[1].rotation nan is not finite; 0 is used",
        "m_DetailDatabase.m_TreePrototypes[0].bendFactor nan is not finite; 1 is used",
        "m_DetailDatabase.m_DetailPrototypes[0].noiseSpread nan is not finite; 10 is used",
        "m_DetailDatabase.m_DetailPrototypes[0].dryColor",
    };
    for (const char* line : lines)
        EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line;
    // Five bad values were planted, so a sixth message would mean that a finite field had been
    // reported too.
    EXPECT_EQ(5, int(log.messages.size()));
}

TEST_F(DetailDatabaseTest, StoredCountsThatDoNotFitTheDataAreRefusedBeforeUse)
{
    DetailDatabase& details = data->GetDetailDatabase();
    details.GetDetailPrototypes().resize_initialized(2);
    // The patchCount and patchSamples values go into the serialized header, while patches and
    // countBytes size the arrays that are really stored. A case is kept only if the two agree and
    // the counts are within limits.
    struct Case
    {
        const char* name;
        int patchCount, patchSamples;
        size_t patches;
        size_t countBytes; // of every patch with one layer
        bool kept;
    };
    // With 8 samples a side, one layer needs 8 * 8 = 64 bytes, so 63 is short. A count of 3 needs
    // 9 patches but 4 are stored. A count of -2 squares to 4 and would match the stored patches,
    // so the sign has to be checked separately.
    const Case cases[] = {
        {"fits", 2, 8, 4, 64, true},
        {"too few patches", 3, 8, 4, 64, false},
        {"negative count", -2, 8, 4, 64, false},
        {"count past the limit", 20000, 8, 4, 64, false},
        {"samples past the limit", 2, 4000, 4, 64, false},
        {"density bytes short", 2, 8, 4, 63, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts again from 2 and 8, because the byte search below looks for exactly
        // those numbers.
        details.SetResolution(2, 8);
        for (DetailPatch& patch : details.GetPatches())
        {
            patch.layerIndices.push_back(1);
            patch.numberOfObjects.resize_initialized(c.countBytes, 3);
        }
        details.GetPatches().resize_initialized(c.patches);
        // The stored counts replaced in the written bytes, then read back as
        // a loader does.
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        WriteObjectToVector(*data, bytes, 0);
        // The values 2, 8 and 0 as little-endian 32-bit integers. The first two are the patch
        // count and samples, which are overwritten; the trailing zero only makes the match more
        // specific.
        const UInt8 marker[12] = {2, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
        const UInt8* at = std::search(bytes.begin(), bytes.end(), marker, marker + 12);
        ASSERT_NE(bytes.end(), at);
        std::memcpy(bytes.data() + (at - bytes.begin()), &c.patchCount, 4);
        std::memcpy(bytes.data() + (at - bytes.begin()) + 4, &c.patchSamples, 4);
        ReadObjectFromVector(*data, bytes, 0);
        // Reading keeps the bad count as it was stored, so the refusal tested below comes from
        // CheckConsistency and not from the loader.
        ASSERT_EQ(c.patchCount, details.GetPatchCount());
        LogCapture log;
        data->CheckConsistency();
        if (c.kept)
        {
            EXPECT_TRUE(log.messages.empty());
            ASSERT_EQ(4u, details.GetPatches().size());
            EXPECT_EQ(64u, details.GetPatches()[0].numberOfObjects.size());
            continue;
        }
        EXPECT_EQ(1u, log.messages.size());
        // After a refusal the test does not demand a particular size, only that counts and arrays
        // agree again. An empty patch list with a count of 0 would also pass.
        for (const DetailPatch& patch : details.GetPatches())
        {
            EXPECT_EQ(patch.layerIndices.size() * details.GetPatchSamples() * details.GetPatchSamples(),
                      patch.numberOfObjects.size());
        }
        EXPECT_EQ(size_t(details.GetPatchCount()) * details.GetPatchCount(), details.GetPatches().size());
    }
}

TEST_F(DetailDatabaseTest, LayerIndicesPastTheLayerListAreRemovedAndReportedOnce)
{
    DetailDatabase& details = data->GetDetailDatabase();
    details.GetDetailPrototypes().resize_initialized(2);
    details.SetResolution(2, 2);
    for (DetailPatch& patch : details.GetPatches())
    {
        patch.layerIndices.push_back(2);
        patch.layerIndices.push_back(0);
        // Densities are stored layer by layer, 2 * 2 = 4 bytes each: the nines belong to invalid
        // layer 2 and 1 to 4 belong to layer 0. Removing the index must also remove its four
        // bytes, or layer 0 would read the nines.
        const UInt8 counts[] = {9, 9, 9, 9, 1, 2, 3, 4};
        patch.numberOfObjects.assign(counts, counts + 8);
    }
    LogCapture log;
    data->CheckConsistency();
    // All four patches hold the bad index, yet it is reported once for the whole database.
    EXPECT_EQ(1, log.CountMessages("Detail removed: invalid detail layer 2", kLogTypeError));
    for (const DetailPatch& patch : details.GetPatches())
    {
        ASSERT_EQ(1u, patch.layerIndices.size());
        EXPECT_EQ(0, patch.layerIndices[0]);
        EXPECT_EQ((std::vector<UInt8>{1, 2, 3, 4}),
                  std::vector<UInt8>(patch.numberOfObjects.begin(), patch.numberOfObjects.end()));
    }
}

TEST_F(TerrainDataTest, UserSetStaysSortedWithoutDuplicates)
{
    data->AddUser(30);
    data->AddUser(10);
    data->AddUser(20);
    // Adding 10 again and removing the absent 99 must both leave the set unchanged.
    data->AddUser(10);
    data->RemoveUser(99);
    EXPECT_EQ((std::vector<InstanceID>{10, 20, 30}),
              std::vector<InstanceID>(data->GetUsers().begin(), data->GetUsers().end()));
    data->RemoveUser(20);
    EXPECT_EQ((std::vector<InstanceID>{10, 30}),
              std::vector<InstanceID>(data->GetUsers().begin(), data->GetUsers().end()));
    // Users that no longer exist are skipped.
    data->NotifyUsers(TerrainData::kHeightmap);
}

TEST_F(TerrainDataTest, NewAssetBecomesASeventeenSquareFieldOfZeros)
{
    data->CheckConsistency();
    EXPECT_EQ(17, Map().GetWidth());
    // 17 * 17 = 289 samples.
    EXPECT_EQ(size_t(289), Map().GetRawHeights().size());
    EXPECT_EQ(1u, Map().GetPrecomputedErrors().size());
    EXPECT_EQ(2u, Map().GetMinMaxPatchHeights().size());
    // Each alpha texture holds four layers, one per channel. Five layers therefore need two
    // textures, and layer 4 lands in texture 4 / 4 = 1, channel 4 % 4 = 0.
    EXPECT_EQ(2, SplatDatabase::GetAlphaTextureCount(5));
    EXPECT_EQ(1, SplatDatabase::GetAlphaTextureIndex(4));
    EXPECT_EQ(0, SplatDatabase::GetAlphaChannel(4));
}
} // namespace tree_and_detail_tests
