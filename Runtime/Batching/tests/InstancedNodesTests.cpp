/*
 * Checks the CPU side of instancing without drawing: how SplitInstancedRun cuts a run of nodes
 * into draws, and how an InstancingLayout accepts property sheets and receives node values. A
 * split has two strengths. A full block restarts the instance numbering, while a change of
 * sub-mesh or lightmap inside a block starts a new draw that goes on counting.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Batching/InstancedNodes.h"
#include "Runtime/GfxDevice/tests/InstancingTestSupport.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace instanced_nodes_tests
{
class InstancedNodesTest : public ::testing::Test
{
protected:
    // The tests make property names from strings, so the name table has to exist before each body
    // runs.
    void SetUp() override { FastPropertyName::InitializeNameTable(); }
};

TEST_F(InstancedNodesTest, RunsSplitAtFullBlocksAndSubMeshChanges)
{
    InstancingLayout layout;
    layout.maxInstances = 256;
    std::vector<RenderNode> nodes(300);
    std::vector<RenderNodeItem> items;
    for (int i = 0; i < 300; ++i)
        items.push_back({i, 0});
    // 300 nodes at 256 a block give 256 + 44. The second draw opens a new block, so its first
    // instance is 0 again and not 256.
    std::vector<InstancedDraw> draws = SplitInstancedRun(layout, nodes.data(), items.data(), 300);
    ASSERT_EQ(2u, draws.size());
    EXPECT_EQ(256, draws[0].count);
    EXPECT_EQ(44, draws[1].count);
    EXPECT_EQ(0, draws[1].firstInstance);
    EXPECT_TRUE(draws[1].startsBlock);

    // Alternating sub-meshes inside one block continue the numbering.
    for (int i = 0; i < 4; ++i)
        items[size_t(i)].subMesh = i % 2;
    // Sub-meshes 0, 1, 0, 1 give four draws of one instance, numbered 0 to 3; equal sub-meshes
    // that are not neighbours are not brought together.
    draws = SplitInstancedRun(layout, nodes.data(), items.data(), 4);
    ASSERT_EQ(4u, draws.size());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(i, draws[size_t(i)].firstInstance);
        EXPECT_EQ(i == 0, draws[size_t(i)].startsBlock);
    }
}

// Probe-lit nodes also split at a change of lightmap index or of lightmap
// scale-offset beyond the tolerance; the block and its numbering go on.
TEST_F(InstancedNodesTest, ProbeLitRunsSplitAtLightmapChanges)
{
    InstancingLayout layout;
    layout.maxInstances = 256;
    std::vector<RenderNode> nodes(5);
    nodes[1].lightmapST[0].x += 1e-6f; // squared distance 1e-12: the same
    // Item 2 splits from item 1 by its index; item 3 shares that index and splits by the
    // scale-offset alone.
    nodes[2].lightmapIndex[0] = 3;
    nodes[3].lightmapIndex[0] = 3;
    nodes[3].lightmapST[0].w = 0.01f;
    nodes[4].lightmapIndex[0] = 3;
    nodes[4].lightmapST[0].w = 0.01f;
    nodes[4].lightmapIndex[1] = 7; // the realtime index does not split
    std::vector<RenderNodeItem> items;
    for (int i = 0; i < 5; ++i)
        items.push_back({i, 0});

    // The last argument turns the lightmap comparison on; the call at the end of the test leaves
    // it out and gets a single draw.
    const std::vector<InstancedDraw> lit = SplitInstancedRun(layout, nodes.data(), items.data(), 5, true);
    ASSERT_EQ(3u, lit.size());
    const int expected[3][3] = {{0, 2, 0}, {2, 1, 2}, {3, 2, 3}}; // first item, count, first instance
    for (size_t d = 0; d < 3; ++d)
    {
        EXPECT_EQ(expected[d][0], lit[d].firstItem) << d;
        EXPECT_EQ(expected[d][1], lit[d].count) << d;
        EXPECT_EQ(expected[d][2], lit[d].firstInstance) << d;
        EXPECT_EQ(d == 0, lit[d].startsBlock) << d;
    }
    // Without probes the lightmaps do not matter.
    EXPECT_EQ(1u, SplitInstancedRun(layout, nodes.data(), items.data(), 5).size());
}

TEST_F(InstancedNodesTest, SheetsOfOrdinaryPropertiesAreIncompatibleAndValuesFillTheirPlaces)
{
    GpuProgramParameters vs = InstancingParams({256});
    // A plain value parameter outside the instanced arrays: a sheet that sets it cannot vary by
    // instance, so it must be refused.
    vs.AddValueParameter(FastPropertyName("_Ordinary").index, 0, 0, 0, 4, -1);
    const GpuProgramParameters* programs[6] = {nullptr, &vs, nullptr, nullptr, nullptr, nullptr};
    InstancingLayout layout;
    layout.Build(programs);

    ShaderPropertySheet own;
    own.SetVector(FastPropertyName("_Arr0"), Vector4f(1, 2, 3, 4));
    EXPECT_TRUE(layout.IsSheetCompatible(own));
    ShaderPropertySheet ordinary;
    ordinary.SetVector(FastPropertyName("_Ordinary"), Vector4f(1, 2, 3, 4));
    EXPECT_FALSE(layout.IsSheetCompatible(ordinary));

    std::vector<RenderNode> nodes(2);
    nodes[0].lodFade = 0.7f;
    nodes[1].lodFade = -0.3f;
    nodes[0].customProperties = &own;
    nodes[1].customProperties = &own;
    nodes[1].worldMatrix.m_Data[12] = 5;
    const RenderNodeItem items[2] = {{0, 0}, {1, 0}};
    ShaderPropertySheet* sheet = layout.CreateInstanceSheet(2);
    FillInstanceValues(layout, *sheet, 0, nodes.data(), items, 2);
    const int fade = sheet->FindPropertyIndex(FastPropertyName("dazaz_LODFadeArray"), kShaderPropFloat);
    ASSERT_GE(fade, 0);
    const float* fades = reinterpret_cast<const float*>(sheet->GetValueAt(fade));
    // A positive fade is cut down to sixteenths: 0.7 * 16 = 11.2, and 11 / 16 = 0.6875. The
    // negative one arrives as its magnitude, 0.3, and is not cut to 0.25.
    EXPECT_FLOAT_EQ(0.6875f, fades[0]);
    EXPECT_FLOAT_EQ(0.3f, fades[1]);
    const int world = sheet->FindPropertyIndex(FastPropertyName("dazaz_ObjectToWorldArray"), kShaderPropMatrix);
    // Matrices lie 16 floats apart, so this is element 12, the x translation, of the second
    // instance.
    EXPECT_FLOAT_EQ(5, reinterpret_cast<const float*>(sheet->GetValueAt(world))[16 + 12]);
    const int arr = sheet->FindPropertyIndex(FastPropertyName("_Arr0"), kShaderPropVector);
    // Both nodes share one sheet; the second copy starts 4 floats on, and its z is 3.
    EXPECT_FLOAT_EQ(3, reinterpret_cast<const float*>(sheet->GetValueAt(arr))[4 + 2]);
    ThreadSharedObject::Release(sheet);
}
} // namespace instanced_nodes_tests
