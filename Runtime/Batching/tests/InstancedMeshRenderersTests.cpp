/*
 * Checks how instanced mesh renderers turn matrices and per-instance properties into draws, and
 * what the create functions do with missing input. The tests create renderers into the fixture's
 * list, pass their instance sheet to DrawInstanceSheet, and then look at the group sizes reported
 * to RecordGroup and at the sheets the recording device was given. The device keeps its log
 * between draws, so tests that loop over cases clear it themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Batching/InstancedMeshRenderers.h"
#include "Runtime/Batching/tests/BatchingTestSupport.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GpuInstancing.h"

namespace instanced_mesh_renderers_tests
{
// Draw callback that stands in for the real draw: user is the std::vector<int> passed to
// DrawInstanceSheet, and it gains one entry per group.
void RecordGroup(void* user, int instanceCount)
{
    static_cast<std::vector<int>*>(user)->push_back(instanceCount);
}

class InstancedMeshRenderersTest : public batching_test::BatchingTest
{
protected:
    void TearDown() override
    {
        // The list is emptied while the recording device is still the current one; the base
        // TearDown then sets the current device to null.
        list.Clear(0);
        BatchingTest::TearDown();
    }
    IntermediateRenderers list;
};

TEST_F(InstancedMeshRenderersTest, MatricesAreDrawnInGroupsOfThePassLimit)
{
    struct Case
    {
        int matrices, limit;
        std::vector<int> groups;
        int sheetsMade; // group sheets besides the renderer's own
    };
    // 600 matrices at a limit of 256 split into 256 + 256 + 88, and 200 fit into one group. With
    // no matrices the callback must not run at all.
    const Case cases[] = {{600, 256, {256, 256, 88}, 3}, {200, 256, {200}, 0}, {0, 256, {}, 0}};
    for (const Case& c : cases)
    {
        std::vector<Matrix4x4f> matrices(size_t(c.matrices));
        for (int i = 0; i < c.matrices; ++i)
            matrices[size_t(i)].SetTranslate(Vector3f(float(i), 0, 0));
        InstancedMeshIntermediateRenderer* r =
            CreateInstancedMeshRenderer(nullptr, 0, 0, matrices.data(), c.matrices, nullptr, 0, false, 0, list);
        ASSERT_NE(nullptr, r);
        InstancingLayout layout;
        layout.maxInstances = c.limit;
        std::vector<int> groups;
        device.calls.clear();
        DrawInstanceSheet(device, *r->GetInstanceSheet(), &layout, c.limit, &RecordGroup, &groups);
        EXPECT_EQ(c.groups, groups) << c.matrices;
        // One copied sheet is sent per group. The layout names no properties here, so no extra
        // sheet of defaults comes first, unlike in the next test.
        EXPECT_EQ(c.groups.size(), device.Calls("Copied").size()) << c.matrices;
    }
}

// Element i of the array property of that type in the sheet: a float in x,
// a vector, or a matrix's translation column (the name missing: NaN in x).
Vector4f Element(const ShaderPropertySheet& sheet, const char* name, int type, int i, int* count = nullptr)
{
    const int p = sheet.FindPropertyIndex(FastPropertyName(name), type);
    if (count != nullptr)
        *count = p >= 0 ? ShaderPropertySheet::DescriptorCount(sheet.GetDescriptor(p)) : 0;
    // NaN marks a missing property, because zero could be a real value. Callers test for it with
    // std::isnan.
    if (p < 0)
        return Vector4f(std::nanf(""), 0, 0, 0);
    const float* values = reinterpret_cast<const float*>(sheet.GetValueAt(p));
    if (type == kShaderPropFloat)
        return Vector4f(values[i], 0, 0, 0);
    // A vector takes 4 floats, and a matrix takes 16 with its translation at 12. Matrix element 43
    // is therefore read from float 43 * 16 + 12 = 700.
    return Vector4f(type == kShaderPropVector ? values + size_t(i) * 4 : values + size_t(i) * 16 + 12);
}

TEST_F(InstancedMeshRenderersTest, PropertiesTheBlockLacksOrRunsShortOfTakeTheLayoutDefaults)
{
    // The pass reads a per-instance "_Color" and "_Size"; the caller's block
    // gives colours only, as many as 'colours'.
    ShaderPropertySheet defaults(kMemTempAlloc);
    defaults.SetVector(FastPropertyName("_Color"), Vector4f(9, 9, 9, 9));
    defaults.SetFloat(FastPropertyName("_Size"), 2.5f);
    InstancingLayout layout;
    layout.maxInstances = 256;
    layout.usesObjectToWorld = true;
    layout.defaults = &defaults;
    layout.properties = {{FastPropertyName("_Color").index, InstancingLayout::kVector},
                         {FastPropertyName("_Size").index, InstancingLayout::kFloat}};
    // Name indices come from the name table, so the order in which the entries are written above
    // says nothing about their sorted order.
    std::sort(layout.properties.begin(), layout.properties.end());
    // The device keeps its own copy of each sheet, which lets the contents be examined after the
    // draw has returned.
    device.keepCopiedSheets = true;

    struct Case
    {
        int colours;
        bool firstIsOwnSheet; // enough colours for the first group
    };
    // 300 colours cover both groups. 100 colours run out inside the first group, and the second
    // group, which starts at instance 256, gets none of them.
    for (const Case& c : {Case{300, true}, Case{100, false}})
    {
        std::vector<Matrix4x4f> matrices(300);
        std::vector<Vector4f> colours(size_t(c.colours));
        for (int i = 0; i < 300; ++i)
            matrices[size_t(i)].SetTranslate(Vector3f(float(i), 0, 0));
        // Each colour and each matrix carries its instance number in x, so a value read back tells
        // which instance it came from.
        for (int i = 0; i < c.colours; ++i)
            colours[size_t(i)] = Vector4f(float(i), 0, 0, 1);
        ShaderPropertySheet block(kMemTempAlloc);
        block.SetArray(FastPropertyName("_Color"), kShaderPropVector, colours.data(), c.colours);
        InstancedMeshIntermediateRenderer* r =
            CreateInstancedMeshRenderer(nullptr, 0, 0, matrices.data(), 300, &block, 0, false, 0, list);
        for (ShaderPropertySheet* sheet : device.copiedSheets)
            ThreadSharedObject::Release(sheet);
        // The released pointers must be dropped as well, or the device's destructor would release
        // them a second time.
        device.copiedSheets.clear();
        std::vector<int> groups;
        DrawInstanceSheet(device, *r->GetInstanceSheet(), &layout, 256, &RecordGroup, &groups);
        EXPECT_EQ((std::vector<int>{256, 44}), groups);
        // One sheet holds the defaults for the property that the block lacks, and the two groups
        // add one each. The check is an ASSERT because the code below indexes all three.
        ASSERT_EQ(3u, device.copiedSheets.size()) << c.colours;

        // The lacking "_Size" first, for one group's worth of instances.
        int count = 0;
        // Element 255 is the last one of a full group. The array is sized to the limit of 256 and
        // not to the 300 instances, since it serves one group at a time.
        EXPECT_FLOAT_EQ(2.5f, Element(*device.copiedSheets[0], "_Size", kShaderPropFloat, 255, &count).x);
        EXPECT_EQ(256, count);
        // The block does supply colours, even if too few, so the colour is not part of this sheet.
        // Shortfalls are made up in the group's slice.
        EXPECT_TRUE(std::isnan(Element(*device.copiedSheets[0], "_Color", kShaderPropVector, 0).x));

        // First group: the renderer's own sheet, or a slice padded with the
        // default colour.
        const ShaderPropertySheet& first = *device.copiedSheets[1];
        Element(first, "_Color", kShaderPropVector, 0, &count);
        // The renderer's own sheet goes out uncut with its 300 colours although the group draws
        // 256. A slice has exactly the group's 256.
        EXPECT_EQ(c.firstIsOwnSheet ? c.colours : 256, count);
        EXPECT_FLOAT_EQ(99.0f, Element(first, "_Color", kShaderPropVector, 99).x);
        if (!c.firstIsOwnSheet)
        {
            // Colours 0 to 99 come from the block, so element 100 is the first to take the
            // default.
            EXPECT_FLOAT_EQ(9.0f, Element(first, "_Color", kShaderPropVector, 100).x);
        }

        // Second group: elements 256 .. 299 of colours and matrices.
        const ShaderPropertySheet& second = *device.copiedSheets[2];
        Element(second, "_Color", kShaderPropVector, 0, &count);
        EXPECT_EQ(44, count);
        EXPECT_FLOAT_EQ(c.firstIsOwnSheet ? 256.0f : 9.0f, Element(second, "_Color", kShaderPropVector, 0).x);
        // Element 43 of the second group is instance 256 + 43 = 299.
        EXPECT_FLOAT_EQ(299.0f, Element(second, "dazaz_ObjectToWorldArray", kShaderPropMatrix, 43).x);
        // The second group does not carry the size again: the defaults sent ahead of the first
        // group already cover its 44 instances.
        EXPECT_TRUE(std::isnan(Element(second, "_Size", kShaderPropFloat, 0).x));
    }
}

TEST_F(InstancedMeshRenderersTest, BoundsAreTheUnionOfTheInstances)
{
    const Matrix4x4f* none = nullptr;
    Matrix4x4f matrices[2];
    matrices[0].SetTranslate(Vector3f(-2, 0, 0));
    matrices[1].SetTranslate(Vector3f(6, 4, 0));
    // No mesh: bounds of a point at each matrix's origin.
    InstancedMeshIntermediateRenderer* r =
        CreateInstancedMeshRenderer(nullptr, 0, 0, matrices, 2, nullptr, 0, false, 0, list);
    // The points (-2, 0, 0) and (6, 4, 0) span 8 in x and 4 in y. The extent is half of that, 4
    // and 2, around the centre (2, 2, 0).
    EXPECT_FLOAT_EQ(2.0f, r->m_WorldAABB.m_Center.x);
    EXPECT_FLOAT_EQ(2.0f, r->m_WorldAABB.m_Center.y);
    EXPECT_FLOAT_EQ(4.0f, r->m_WorldAABB.m_Extent.x);
    EXPECT_FLOAT_EQ(2.0f, r->m_WorldAABB.m_Extent.y);
    // Missing matrices count as none.
    const ShaderPropertySheet* empty =
        CreateInstancedMeshRenderer(nullptr, 0, 0, none, 3, nullptr, 0, false, 0, list)->GetInstanceSheet();
    // A count of 3 with a null pointer must not produce a matrix array.
    EXPECT_FALSE(empty->HasProperty(FastPropertyName("dazaz_ObjectToWorldArray")));
}

TEST_F(InstancedMeshRenderersTest, IndirectNeedsAnArgumentBufferAndNodesNeedAMesh)
{
    const AABB bounds(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
    // Argument buffer 0 means none: the result is null, and the list must not have gained an
    // entry.
    EXPECT_EQ(nullptr, CreateIndirectMeshRenderer(nullptr, 0, 0, bounds, nullptr, 0, false, 0, list, 0, 16));
    EXPECT_EQ(0, list.GetCount());
    IndirectMeshIntermediateRenderer* r =
        CreateIndirectMeshRenderer(nullptr, 0, 0, bounds, nullptr, 0, false, 0, list, 7, 16);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(1, list.GetCount());
    EXPECT_EQ(7, r->GetArgumentBuffer());
    EXPECT_EQ(16, r->GetArgumentOffset());
    EXPECT_FLOAT_EQ(3.0f, r->m_WorldAABB.m_Center.z);
    // Without a mesh (never given or deleted since) no node is added.
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    const BaseRenderer::FlattenRequest request{r, 0.0f, 0, &scratch};
    // -1 reports that no node was added, so a caller must not use the result as an index without
    // testing it.
    EXPECT_EQ(-1, r->AddAsRenderNode(queue, request));
}
} // namespace instanced_mesh_renderers_tests
