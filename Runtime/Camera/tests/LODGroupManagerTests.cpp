/*
 * Checks how LOD groups turn camera distance into a level mask and a fade value per group, and how
 * scene nodes use those results. The fixture's Compute runs one camera frame into arrays it keeps
 * between calls, so a test reads as a sequence of frames and an animated fade carries on from the
 * frame before. Camera caching runs on a scripted clock held in a global. The last test writes
 * masks and fades by hand and passes them straight to the culling and fade functions, with no
 * manager involved.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/tests/SceneTestRenderer.h"
#include "Runtime/Input/StartupClock.h"
#include "tests/support/CullingLODSelection.h"
#include "tests/support/LogCapture.h"

namespace lod_group_manager_tests
{
double gNow = 0.0;
double ScriptedClock()
{
    return gNow;
}

// One height per level, falling, and the same width for all of them. In the tests below mode 1
// fades between neighbouring levels and mode 2 fades within a level. The heights must fit
// desc.levels; the longest list used here has eight.
LODGroupDesc MakeDesc(std::vector<float> heights, int fadeMode = 0, float width = 0.0f, bool animated = false)
{
    LODGroupDesc desc;
    desc.fadeMode = fadeMode;
    desc.animateCrossFading = animated;
    desc.lodCount = int(heights.size());
    for (size_t i = 0; i < heights.size(); ++i)
        desc.levels[i] = LODGroupDesc::Level{heights[i], width};
    return desc;
}

// A fade parameter can hold a marker instead of a length, and markers are compared as bit
// patterns. Copying the bytes keeps the pattern exact, where a float comparison would fail for a
// NaN even against itself.
UInt32 Bits(float value)
{
    UInt32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

class LODGroupManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global outlives a single test, so time left over from an earlier one has to be
        // reset.
        gNow = 0.0;
        SetStartupClock(&ScriptedClock);
    }
    void TearDown() override { SetStartupClock(nullptr); }

    int Add(const LODGroupDesc& desc, float size = 1.0f)
    {
        return manager.AddGroup(nullptr, desc, Vector3f(0.0f, 0.0f, 0.0f), size);
    }

    // One frame of a perspective camera (fov 60) at distance d on the z axis.
    void Compute(float d, float deltaTime = 0.0f)
    {
        CameraLODParameters camera;
        camera.position = Vector3f(0.0f, 0.0f, d);
        // resize keeps the values already there, so ComputeLODs is handed the previous frame's
        // masks and fades. Slots for new records start at zero.
        masks.resize(manager.GetRecordCount(), 0);
        fades.resize(manager.GetRecordCount(), 0.0f);
        manager.ComputeLODs(camera, masks.data(), fades.data(), deltaTime);
    }

    LODGroupManager manager;
    std::vector<UInt8> masks;
    std::vector<float> fades;
};

TEST_F(LODGroupManagerTest, PerspectiveDistancesPickLevelsAndCullBeyondTheLast)
{
    int group = Add(MakeDesc({0.6f, 0.3f, 0.1f}));
    // Index 0 is not given to a group: the first one gets 1, and scene nodes use group 0 for
    // entries outside groups.
    ASSERT_EQ(group, 1);
    const LODGroupRecord& record = manager.GetRecord(group);
    // A threshold is world size divided by height: 1 / 0.6 = 1.6667 and 1 / 0.1 = 10.
    EXPECT_NEAR(record.thresholds[0], 1.6667f, 1e-3f);
    EXPECT_NEAR(record.thresholds[2], 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(record.cullThreshold, 10.0f);

    // The compared metric is distance times 2 * tan(30 degrees), about 1.1547. Distance 1.43 gives
    // 1.651, below 1.667 and so level 0, while 1.46 gives 1.686 and level 1. At the far end 8.65
    // gives 9.988 and 8.67 gives 10.011, on either side of the cull threshold.
    struct Case
    {
        float distance;
        UInt8 mask;
    } cases[] = {{0.0f, 1}, {1.43f, 1}, {1.46f, 2}, {2.88f, 2}, {2.90f, 4}, {8.65f, 4}, {8.67f, 0}, {100.0f, 0}};
    for (const Case& c : cases)
    {
        Compute(c.distance);
        EXPECT_EQ(masks[group], c.mask) << "distance " << c.distance;
        EXPECT_EQ(fades[group], 0.0f);
    }
}

TEST_F(LODGroupManagerTest, MaximumLevelSkipsDetailedLevelsOrCullsTheGroup)
{
    int group = Add(MakeDesc({0.6f, 0.3f, 0.1f}));
    // Distance 0.5 gives metric 0.577, which alone would pick level 0. The maximum moves the
    // choice to level 1, and a maximum of 3, equal to the level count, leaves no level to show.
    manager.SetMaximumLODLevel(1);
    Compute(0.5f);
    EXPECT_EQ(masks[group], 2);
    manager.SetMaximumLODLevel(3);
    Compute(0.5f);
    EXPECT_EQ(masks[group], 0);
}

TEST_F(LODGroupManagerTest, ForcedMaskWinsWhateverTheDistanceUntilCleared)
{
    int group = Add(MakeDesc({0.6f, 0.3f, 0.1f}));
    manager.SetForcedMask(group, 1 << 2);
    Compute(0.0f);
    EXPECT_EQ(masks[group], 4);
    Compute(1000.0f);
    EXPECT_EQ(masks[group], 4);
    // Zero means "not forced", so a forced mask cannot be used to hide a group.
    manager.SetForcedMask(group, 0);
    Compute(0.0f);
    EXPECT_EQ(masks[group], 1);
}

TEST_F(LODGroupManagerTest, CrossFadeBandShowsBothLevelsWithFadeFallingToTheThreshold)
{
    int group = Add(MakeDesc({0.5f, 0.25f}, 1, 0.5f));
    const LODGroupRecord& record = manager.GetRecord(group);
    // Level 0: threshold 2, band starts at 1 / (0.5 + 0.5 * 0.5) = 1.333.
    ASSERT_NEAR(record.fadeParams[0], 2.0f - 1.0f / 0.75f, 1e-5f);
    // k turns a distance into the metric, so a metric divided by k is the distance at which the
    // camera reaches it.
    float k = 2.0f * std::tan(float(M_PI) / 6.0f);
    float bandStart = (1.0f / 0.75f) / k;
    float threshold = 2.0f / k;

    Compute(bandStart * 0.99f);
    EXPECT_EQ(masks[group], 1);
    // The fade is the part of the band still ahead: metric 1.3347 gives (2 - 1.3347) / 0.6667 =
    // 0.998, and metric 1.998 just before the threshold gives 0.003.
    Compute(bandStart * 1.001f);
    EXPECT_EQ(masks[group], 3);
    EXPECT_NEAR(fades[group], 1.0f, 0.01f);
    Compute(threshold * 0.999f);
    EXPECT_EQ(masks[group], 3);
    EXPECT_NEAR(fades[group], 0.0f, 0.01f);
    // The last level's band fades into the culled bit.
    Compute(4.0f / k * 0.999f);
    // Two levels use the mask values 1 and 2, so the next bit, 1 << 2 = 4, stands for culled.
    EXPECT_EQ(masks[group], 2 | 4);
}

TEST_F(LODGroupManagerTest, InLevelFadeTellsWhereTheMetricLiesInTheLevel)
{
    int group = Add(MakeDesc({0.5f, 0.25f}, 2));
    const LODGroupRecord& record = manager.GetRecord(group);
    EXPECT_EQ(Bits(record.fadeParams[0]), kLODFadeInLevel);
    EXPECT_EQ(record.fadeParams[1], 0.0f);
    float k = 2.0f * std::tan(float(M_PI) / 6.0f);
    // Level 0 spans metric 1 (the world size) to 2.
    Compute(1.5f / k);
    EXPECT_EQ(masks[group], 1);
    EXPECT_NEAR(fades[group], 0.5f, 1e-4f);
    // With a single active level the fade comes back negated, which tells an in-level fade from a
    // cross-fade weight.
    EXPECT_NEAR(ComputeLODFade(1, masks[group], fades[group]), -0.5f, 1e-4f);
}

TEST_F(LODGroupManagerTest, AnimatedCrossFadeRunsOverTheDurationAndNeedsTime)
{
    // The thresholds are 1.667 and 3.333, so distances 1, 2 and 5 (metrics 1.155, 2.309 and 5.774)
    // mean level 0, level 1 and culled.
    int group = Add(MakeDesc({0.6f, 0.3f}, 1, 0.0f, true));
    const LODGroupRecord& record = manager.GetRecord(group);
    EXPECT_EQ(Bits(record.fadeParams[0]), kLODFadeAnimated);
    EXPECT_EQ(Bits(record.fadeParams[1]), kLODFadeAnimatedFromPrevious);

    Compute(1.0f, 0.1f);
    EXPECT_EQ(masks[group], 1);
    // Moving to level 1 shows both; the detailed level's weight falls by
    // 0.1 / 0.5 per frame.
    Compute(2.0f, 0.1f);
    EXPECT_EQ(masks[group], 3);
    // The frame that notices the change starts at full weight; elapsed time lowers it from the
    // next frame on.
    EXPECT_FLOAT_EQ(fades[group], 1.0f);
    Compute(2.0f, 0.1f);
    EXPECT_EQ(masks[group], 3);
    EXPECT_NEAR(fades[group], 0.8f, 1e-5f);
    // The weight goes on through 0.6, 0.4 and 0.2 to 0, and the fifth frame leaves room for
    // rounding.
    for (int frame = 0; frame < 5; ++frame)
        Compute(2.0f, 0.1f);
    EXPECT_EQ(masks[group], 2);
    EXPECT_EQ(fades[group], 0.0f);

    // Without elapsed time no animation starts.
    Compute(1.0f, 0.0f);
    EXPECT_EQ(masks[group], 1);
    EXPECT_EQ(fades[group], 0.0f);

    // Leaving the last level fades out, then remembers the culled state.
    Compute(5.0f, 0.0f);
    EXPECT_EQ(masks[group], 4);
    Compute(2.0f, 0.25f);
    EXPECT_EQ(masks[group], 2 | 4);
    // The weight belongs to the lower bit of the pair. Coming back from culled, that is the level
    // being faded in, so it starts at 0 rather than 1.
    EXPECT_FLOAT_EQ(fades[group], 0.0f);
}

TEST_F(LODGroupManagerTest, EightAnimatedLevelsWarnAndUseDistanceBands)
{
    LogCapture log;
    // Culled takes the bit after the last level, which for eight levels is 1 << 8 = 256, more than
    // a UInt8 mask can hold.
    Add(MakeDesc({0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f}, 1, 0.5f, true));
    EXPECT_EQ(log.CountMessages("Animated Cross-fading is disabled for LODGroups with 8 LODs.", kLogTypeWarning), 1);
    const LODGroupRecord& record = manager.GetRecord(1);
    // Positive values are band lengths, for level 0 about 1 / 0.9 - 1 / 0.95 = 0.058.
    for (int i = 0; i < 8; ++i)
        EXPECT_GT(record.fadeParams[i], 0.0f) << i;
}

TEST_F(LODGroupManagerTest, TinyWorldSizeGivesNoFades)
{
    // At world size 1 the same levels would get real bands, level 0 one of 1 / 0.6 - 1 / 0.8 =
    // 0.417.
    Add(MakeDesc({0.6f, 0.3f}, 1, 0.5f), 1e-7f);
    EXPECT_EQ(manager.GetRecord(1).fadeParams[0], 0.0f);
    EXPECT_EQ(manager.GetRecord(1).fadeParams[1], 0.0f);
}

// The lower active bit takes the fade and the higher one the rest: 0.7 gives 0.7 and 0.3. An even
// 0.5 is pushed to 0.499 and 0.501 so that the two differ, and a weight of 0 becomes 0.001 because
// 0 means no fade. A renderer in both levels, or three active bits, gets 0.
TEST(ComputeLODFadeTest, CrossFadePairsGetOppositeSidesOfOneHalf)
{
    struct Case
    {
        UInt32 renderer, active;
        float fade, expected;
    } cases[] = {
        {1, 3, 0.5f, 0.499f},  {2, 3, 0.5f, 0.501f}, {1, 3, 0.0f, 0.001f}, {2, 3, 1.0f, 0.001f},
        {4, 12, 0.7f, 0.7f},   {8, 12, 0.7f, 0.3f},  {3, 3, 0.5f, 0.0f},   {1, 7, 0.5f, 0.0f},
        {1, 1, 0.25f, -0.25f}, {1, 1, -0.0f, 0.0f},  {1, 1, -0.5f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ComputeLODFade(c.renderer, c.active, c.fade), c.expected, 1e-6f)
            << c.renderer << " " << c.active << " " << c.fade;
}

std::vector<std::pair<LODGroup*, int>> gMoves;
void RecordMove(LODGroup* group, int index)
{
    gMoves.emplace_back(group, index);
}

TEST_F(LODGroupManagerTest, RemovalMovesTheLastRecordAndEveryCameraArray)
{
    gMoves.clear();
    manager.SetGroupMovedFunction(&RecordMove);
    // Made-up addresses serve as tags; they are compared here and must not be dereferenced.
    LODGroup* tags[3] = {reinterpret_cast<LODGroup*>(0x10), reinterpret_cast<LODGroup*>(0x20),
                         reinterpret_cast<LODGroup*>(0x30)};
    for (int i = 0; i < 3; ++i)
        manager.AddGroup(tags[i], MakeDesc({0.6f, 0.3f, 0.1f}), Vector3f(0.0f, 0.0f, float(i) * 2.0f), 1.0f);
    CameraLODParameters camera;
    LODDataArrays arrays = manager.UpdateCamera(camera, nullptr, 0.0f);
    // Three groups plus record 0.
    ASSERT_EQ(arrays.count, 4);
    EXPECT_EQ(arrays.masks[3], 4); // at distance 4

    manager.RemoveGroup(1);
    ASSERT_EQ(manager.GetRecordCount(), 3);
    EXPECT_EQ(manager.GetRecord(1).group, tags[2]);
    ASSERT_EQ(gMoves.size(), 1u);
    EXPECT_EQ(gMoves[0], std::make_pair(tags[2], 1));
    arrays = manager.UpdateCamera(camera, nullptr, 0.0f);
    EXPECT_EQ(arrays.count, 3);
    // Slot 1 held the removed group at distance 0, whose mask was 1, so a 4 here belongs to the
    // group moved in from slot 3.
    EXPECT_EQ(arrays.masks[1], 4);

    // Removing the last record moves nothing; bad indices are ignored.
    manager.RemoveGroup(2);
    manager.RemoveGroup(0);
    manager.RemoveGroup(7);
    EXPECT_EQ(manager.GetRecordCount(), 2);
    EXPECT_EQ(gMoves.size(), 1u);
}

TEST_F(LODGroupManagerTest, CameraDataIsReusedWithinAMillisecondAndExpiresWhenIdle)
{
    int group = Add(MakeDesc({0.6f, 0.3f, 0.1f}));
    CameraLODParameters near, far;
    far.position = Vector3f(0.0f, 0.0f, 5.0f);
    const Camera* camera = reinterpret_cast<const Camera*>(0x40);
    EXPECT_EQ(manager.UpdateCamera(near, camera, 0.0f).masks[group], 1);
    // Half a millisecond on, the far position still gets the near result. At 0.002 the data is
    // computed again: distance 5 gives metric 5.77, which is level 2.
    gNow = 0.0005;
    EXPECT_EQ(manager.UpdateCamera(far, camera, 0.0f).masks[group], 1);
    gNow = 0.002;
    EXPECT_EQ(manager.UpdateCamera(far, camera, 0.0f).masks[group], 4);
    EXPECT_EQ(manager.GetCameraCount(), 1);

    // The data was last used at 0.002, so an idle time of 0.398 is kept and one of 0.598 expires.
    gNow = 0.4;
    manager.ExpireCameras();
    EXPECT_EQ(manager.GetCameraCount(), 1);
    gNow = 0.6;
    manager.ExpireCameras();
    EXPECT_EQ(manager.GetCameraCount(), 0);

    manager.UpdateCamera(near, camera, 0.0f);
    manager.RemoveCamera(camera);
    EXPECT_EQ(manager.GetCameraCount(), 0);
}

TEST(SceneNodeLOD, CullingShowsEntriesOutsideGroupsOthersNeedAnActiveLevel)
{
    // Slot 0 holds no active level, yet entries of group 0 must stay visible, so culling cannot
    // simply test the mask.
    UInt8 masks[3] = {0, 2, 3};
    float fades[3] = {0.0f, 0.0f, 0.5f};
    LODDataArrays arrays;
    arrays.masks = masks;
    arrays.fades = fades;
    arrays.count = 3;
    scene_test::SceneTestRenderer renderer;

    // What the camera culling's node test keeps, and the fade a kept entry's
    // render node gets.
    struct Case
    {
        UInt32 group;
        UInt8 mask;
        bool visible;
        float fade;
    } cases[] = {
        {0, 0, true, 0.0f},   {1, 2, true, -0.0f},  {1, 1, false, 0.0f}, {1, 0, false, 0.0f},
        {2, 1, true, 0.499f}, {2, 2, true, 0.501f}, {2, 3, true, 0.0f},
    };
    for (const Case& c : cases)
    {
        SceneNode node{&renderer, 0, -1, 0, c.group};
        node.lodMask = c.mask;
        node.lodProvider = 0;
        EXPECT_EQ(culling_lod::CullingKeeps(node, &arrays, 1), c.visible) << c.group << " " << int(c.mask);
        if (c.visible)
        {
            EXPECT_NEAR(GetSceneNodeLODFade(node, &arrays, 1), c.fade, 1e-6f) << c.group << " " << int(c.mask);
        }
    }

    // A group or provider the arrays do not cover gives no fade; culling does
    // not draw an entry of a group or provider it has no results for.
    for (const auto& [group, provider] : {std::pair<UInt32, UInt16>{5, 0}, std::pair<UInt32, UInt16>{1, 3}})
    {
        // Group 5 lies past the count of 3, and provider 3 past the single array passed in, so
        // both have to be turned down before indexing.
        SceneNode node{&renderer, 0, -1, 0, group};
        node.lodMask = 1;
        node.lodProvider = provider;
        EXPECT_EQ(GetSceneNodeLODFade(node, &arrays, 1), 0.0f) << group << " " << provider;
        EXPECT_FALSE(culling_lod::CullingKeeps(node, &arrays, 1)) << group << " " << provider;
    }
}
} // namespace lod_group_manager_tests
