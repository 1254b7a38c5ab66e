/*
 * Checks the shadow map code in four places: the values handed to shadow-receiving shaders, the
 * sort keys of casters, the split of casters into jobs, and the renderer types that lose the
 * normal offset. The tests call free functions with fixed numbers and compare plain results. They
 * share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/RenderLoops/ShadowMapRendering.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderKeywords.h"

TEST(ShadowReceiverParams, CascadesReachTheReceivingPasses)
{
    Matrix4x4f worldToShadow[4];
    for (int i = 0; i < 4; ++i)
    {
        // The X scales become 1, 0.5, 0.25 and 0.125, so a value read back shows which cascade it
        // came from.
        worldToShadow[i] = Matrix4x4f::identity;
        worldToShadow[i].Get(0, 0) = 1.0f / float(1 << i);
    }
    // Five borders bound four cascades: cascade i runs from distances[i] to distances[i + 1], so
    // the first spans 0.3 to 5 and the last ends at 50.
    const float distances[5] = {0.3f, 5, 10, 20, 50};
    const Vector4f spheres[4] = {Vector4f(1, 2, 3, 4), Vector4f(0, 0, 5, 9), Vector4f(0, 0, 9, 16),
                                 Vector4f(0, 0, 20, 25)};
    BuiltinShaderParamValues builtins;
    ShaderKeywordSet keywords;
    SetShadowReceiverParams(worldToShadow, 4, distances, spheres, builtins, keywords);
    int index = -1;
    ASSERT_TRUE(FindBuiltinMatrix("dazaz_WorldToShadow2", index));
    EXPECT_EQ(builtins.matrices[index].Get(0, 0), 0.25f);
    ASSERT_TRUE(FindBuiltinVector("_LightSplitsFar", index));
    EXPECT_EQ(builtins.vectors[index][0], 5.0f);
    EXPECT_EQ(builtins.vectors[index][3], 50.0f);
    ASSERT_TRUE(FindBuiltinVector("_LightSplitsNear", index));
    EXPECT_EQ(builtins.vectors[index][0], 0.3f);
    ASSERT_TRUE(FindBuiltinVector("dazaz_ShadowSplitSpheres0", index));
    EXPECT_EQ(builtins.vectors[index][2], 3.0f);
    ASSERT_TRUE(FindBuiltinVector("dazaz_ShadowSplitSqRadii", index));
    EXPECT_EQ(builtins.vectors[index][1], 9.0f);
    ASSERT_TRUE(FindBuiltinVector("dazaz_ShadowCascadeScales", index));
    // The expected scales are cascade 0's X scale divided by the cascade's own: 1 / 0.5 = 2 and 1
    // / 0.125 = 8.
    EXPECT_FLOAT_EQ(builtins.vectors[index][0], 1.0f);
    EXPECT_NEAR(builtins.vectors[index][1], 2.0f, 1e-5f);
    EXPECT_NEAR(builtins.vectors[index][3], 8.0f, 1e-4f);
    const ShaderKeyword single = GetShaderKeywordIndex("SHADOWS_SINGLE_CASCADE");
    EXPECT_FALSE(keywords.IsEnabled(single));
    SetShadowReceiverParams(worldToShadow, 1, distances, spheres, builtins, keywords);
    EXPECT_TRUE(keywords.IsEnabled(single));
}

// Same shader: one-sided casters first, near to far; two-sided after them.
TEST(ShadowReceiverParams, CasterKeysOrderShaderThenSidednessThenDepth)
{
    struct Entry
    {
        UInt64 key;
        int id;
    };
    std::vector<Entry> entries = {{ShadowCasterSortKey(0.2f, false, 0, 0, 7, 3, true), 0},
                                  {ShadowCasterSortKey(0.9f, false, 0, 0, 7, 3, false), 1},
                                  {ShadowCasterSortKey(0.1f, false, 0, 0, 7, 3, false), 2},
                                  {ShadowCasterSortKey(0.0f, false, 0, 0, 7, 2, false), 3},
                                  {ShadowCasterSortKey(-3.0f, false, 0, 1, 7, 3, false), 4}};
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    std::vector<int> order;
    for (const Entry& e : entries)
        order.push_back(e.id);
    // Id 4 has the smallest depth, yet follows 2 and 1 because its fourth argument is larger, and
    // precedes 0 because sidedness outranks that argument.
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 4, 0}));
    // A statically batched node sorts by its first sub-mesh.
    EXPECT_EQ(ShadowCasterSortKey(0.5f, true, 12, 3, 0, 0, false), 12u);
    // A depth above 1 ends at 16383, the largest 14-bit number, and carries nothing into higher
    // bits.
    EXPECT_EQ(ShadowCasterSortKey(2.0f, false, 0, 0, 0, 0, false), 16383u);
}

TEST(ShadowMapRendering, JobsTakeAtLeast128CastersAndTheLastRunTheRest)
{
    EXPECT_EQ(ShadowCasterJobsPerView(0, 4), 0);
    EXPECT_EQ(ShadowCasterJobsPerView(100, 4), 1);
    // 300 / 128 rounded up is 3; 3000 would give 24 and is capped by the second argument.
    EXPECT_EQ(ShadowCasterJobsPerView(300, 4), 3);
    EXPECT_EQ(ShadowCasterJobsPerView(3000, 4), 4);
    EXPECT_EQ(ShadowCasterJobsPerView(3000, 1), 1);
    int firsts[4], counts[4];
    // 10 / 3 gives runs of 3 starting at 0, 3 and 6, and the last takes the remaining 4.
    ASSERT_EQ(SplitShadowCasterRuns(10, 3, firsts, counts), 3);
    EXPECT_EQ(firsts[1], 3);
    EXPECT_EQ(counts[1], 3);
    EXPECT_EQ(firsts[2], 6);
    EXPECT_EQ(counts[2], 4);
}

// The renderer types whose flag word holds 1 in bits 2 to 5 (4 to 7: trails,
// lines, particles) draw without the normal offset; meshes, sprites and
// billboards keep it, whatever the other flag bits.
TEST(ShadowMapRendering, OnlyRendererTypesFourToSevenDropTheNormalBias)
{
    // Types 12 to 15 also have bit 2 set but must give false, so the whole field has to be
    // compared, not one bit.
    for (UInt32 type = 0; type < 16; ++type)
        for (UInt32 other : {0u, 0x40u | 0x100u})
            EXPECT_EQ(type >= 4 && type <= 7, UsesBiasWithoutNormalOffset(type | other)) << type;
}
