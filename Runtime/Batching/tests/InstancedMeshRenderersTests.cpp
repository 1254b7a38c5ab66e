#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Batching/InstancedMeshRenderers.h"
#include "Runtime/Batching/tests/BatchingTestSupport.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GpuInstancing.h"

namespace instanced_mesh_renderers_tests
{
void RecordGroup(void* user, int instanceCount)
{
    static_cast<std::vector<int>*>(user)->push_back(instanceCount);
}

class InstancedMeshRenderersTest : public batching_test::BatchingTest
{
protected:
    void TearDown() override
    {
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
        EXPECT_EQ(c.groups.size(), device.Calls("Copied").size()) << c.matrices;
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
    EXPECT_FLOAT_EQ(2.0f, r->m_WorldAABB.m_Center.x);
    EXPECT_FLOAT_EQ(2.0f, r->m_WorldAABB.m_Center.y);
    EXPECT_FLOAT_EQ(4.0f, r->m_WorldAABB.m_Extent.x);
    EXPECT_FLOAT_EQ(2.0f, r->m_WorldAABB.m_Extent.y);
    // Missing matrices count as none.
    const ShaderPropertySheet* empty =
        CreateInstancedMeshRenderer(nullptr, 0, 0, none, 3, nullptr, 0, false, 0, list)->GetInstanceSheet();
    EXPECT_FALSE(empty->HasProperty(FastPropertyName("dazaz_ObjectToWorldArray")));
}

TEST_F(InstancedMeshRenderersTest, IndirectNeedsAnArgumentBufferAndNodesNeedAMesh)
{
    const AABB bounds(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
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
    EXPECT_EQ(-1, r->AddAsRenderNode(queue, request));
}
} // namespace instanced_mesh_renderers_tests
