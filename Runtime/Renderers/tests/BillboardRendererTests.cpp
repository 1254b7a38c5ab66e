/*
 * Follows a billboard from its asset to the vertices written for drawing. A renderer takes bounds,
 * material and shared data from its asset and passes the data on in a render node, while grouping
 * and vertex writing are tested directly on instances built by hand. Changes to an asset's size
 * reach the renderer at once, but a node keeps the data it was made with, because editing held
 * data makes a copy. References taken with AcquireSharedData are released by the tests that took
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"

namespace billboard_renderer_tests
{
class BillboardRendererTest : public renderer_test::RendererWorldTest
{
protected:
    // All corners are at (0, 0), since most tests need only the counts; the ones that look at
    // positions set their own.
    BillboardAsset* MakeAsset(float width, float height, float bottom, int vertices = 4)
    {
        BillboardAsset* asset = CreateObject<BillboardAsset>();
        asset->Reset();
        asset->SetWidth(width);
        asset->SetHeight(height);
        asset->SetBottom(bottom);
        std::vector<Vector2f> corners(size_t(vertices), Vector2f(0, 0));
        asset->SetVertices(corners.data(), corners.size());
        const UInt16 indices[6] = {0, 1, 2, 0, 2, 3};
        // Three vertices allow only the first triangle, so three indices are used; from four on,
        // both triangles stay in range.
        asset->SetIndices(indices, vertices >= 4 ? 6 : 3);
        return asset;
    }
    BillboardRenderer* MakeRenderer(const char* name, BillboardAsset* asset)
    {
        GameObject* go = scene_test::MakeGameObject(name);
        BillboardRenderer* renderer = CreateObject<BillboardRenderer>();
        renderer->Reset();
        go->AddComponentInternal(renderer);
        // Without an asset the renderer shows nothing. The link is made by instance ID, not by
        // pointer.
        if (asset != nullptr)
            renderer->SetBillboard(asset->GetInstanceID());
        return renderer;
    }
    // The instance only borrows the data pointer, so the caller has to hold a reference while it
    // is in use. Parameters 0 and 1 are the horizontal and vertical scale, and parameter 2 is the
    // yaw.
    static BillboardInstance Instance(SharedBillboardData* data, float sx = 1, float sy = 1)
    {
        BillboardInstance instance;
        instance.data = data;
        instance.position = Vector3f(0, 0, 0);
        instance.parameters[0] = sx;
        instance.parameters[1] = sy;
        instance.parameters[2] = instance.parameters[3] = 0;
        return instance;
    }
};

TEST_F(BillboardRendererTest, BoundsFollowTheAssetAndItsChanges)
{
    BillboardAsset* asset = MakeAsset(2, 4, 1);
    BillboardRenderer* renderer = MakeRenderer("Tree", asset);
    EXPECT_EQ(asset, renderer->GetCachedAsset());
    EXPECT_EQ(Vector3f(0, 3, 0), renderer->m_LocalAABB.m_Center);
    EXPECT_EQ(Vector3f(1, 2, 1), renderer->m_LocalAABB.m_Extent);
    // Only the asset is touched; the renderer's extent follows to 6/2 = 3 in x and z through the
    // asset's notice.
    asset->SetWidth(6);
    EXPECT_EQ(Vector3f(3, 2, 3), renderer->m_LocalAABB.m_Extent);
    // A clone shows the same asset with the same bounds.
    auto* copy = static_cast<GameObject*>(CloneObject(renderer->GetGameObject()));
    ASSERT_NE(nullptr, copy);
    BillboardRenderer* cloned = copy->QueryComponent<BillboardRenderer>();
    ASSERT_NE(nullptr, cloned);
    EXPECT_EQ(asset, cloned->GetCachedAsset());
    EXPECT_EQ(Vector3f(3, 2, 3), cloned->m_LocalAABB.m_Extent);
    // The clone goes first, so that the deletion of the asset is checked on the original alone.
    DestroyGameObjectHierarchy(*copy);
    Object::Delete(asset);
    // The renderer must drop its pointer when the asset goes, or it would be left pointing at
    // freed memory.
    EXPECT_EQ(nullptr, renderer->GetCachedAsset());
    EXPECT_EQ(Vector3f(0, 0, 0), renderer->m_LocalAABB.m_Extent);
}

TEST_F(BillboardRendererTest, ScaledObjectGivesScaleYawAndAWorldBoxStandingOnIt)
{
    BillboardAsset* asset = MakeAsset(2, 4, 1);
    BillboardRenderer* renderer = MakeRenderer("Tree", asset);
    Transform* transform = renderer->GetGameObject().GetTransform();
    transform->SetPosition(Vector3f(10, 0, 0));
    transform->SetLocalScale(Vector3f(2, 3, 4));
    // Scale, yaw and world box are worked out here, so it has to be called again after each change
    // to the transform.
    renderer->UpdateTransformInfo();
    EXPECT_FLOAT_EQ(2.0f, renderer->GetInstanceParameters()[0]);
    EXPECT_FLOAT_EQ(3.0f, renderer->GetInstanceParameters()[1]);
    EXPECT_FLOAT_EQ(0.0f, renderer->GetInstanceParameters()[2]);
    // The local centre at height 3 is scaled by 3 to 9. Depth uses the x scale of 2 and not the z
    // scale of 4, so x and z both come to 1 * 2 = 2.
    const AABB world = renderer->GetWorldAABB();
    EXPECT_NEAR(10.0f, world.m_Center.x, 1e-5f);
    EXPECT_NEAR(9.0f, world.m_Center.y, 1e-5f);
    // Extents (w, 1.5 h, w) for width 2 and height 4, depth scaled like width.
    EXPECT_NEAR(2.0f, world.m_Extent.x, 1e-5f);
    EXPECT_NEAR(6.0f, world.m_Extent.y, 1e-5f);
    EXPECT_NEAR(2.0f, world.m_Extent.z, 1e-5f);

    // A quarter turn about -y gives a yaw in [0, 2 pi).
    transform->SetLocalRotation(EulerToQuaternion(Vector3f(0, -1.5707964f, 0)));
    renderer->UpdateTransformInfo();
    // The angle of -pi/2 is brought into range by adding 2 pi, which gives 3/2 pi, about 4.712389.
    EXPECT_NEAR(4.712389f, renderer->GetInstanceParameters()[2], 1e-4f);
}

TEST_F(BillboardRendererTest, NoMaterialNoNodeAndTheNodeHoldsTheSharedData)
{
    BillboardAsset* asset = MakeAsset(2, 4, 1);
    BillboardRenderer* renderer = MakeRenderer("Tree", asset);
    // The material belongs to the asset, so a renderer whose asset has none counts zero materials.
    EXPECT_EQ(0, renderer->GetMaterialCount());
    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    // Returns the node's index, or -1 when no node was made. The refused call uses up no slot: the
    // next one still gets index 0 in a queue reset for one node.
    EXPECT_EQ(-1, renderer->AddAsRenderNode(queue, BaseRenderer::FlattenRequest{renderer, 0.0f, 0, &scratch}));

    Shader* shader = CreateObject<Shader>();
    Material* material = Material::CreateMaterial(shader, 0);
    asset->SetMaterial(PPtr<Material>(material));
    EXPECT_EQ(1, renderer->GetMaterialCount());
    // There is a single material, and asking for slot 5 gives it as well.
    EXPECT_EQ(material->GetInstanceID(), renderer->GetMaterialID(5));
    ASSERT_EQ(0, renderer->AddAsRenderNode(queue, BaseRenderer::FlattenRequest{renderer, 0.0f, 0, &scratch}));
    const BillboardNodeData* data = static_cast<const BillboardNodeData*>(queue.nodes[0].customData);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(&asset->GetData(), data->data);
    // One reference is the asset's and the other the node's, which keeps the data alive while the
    // node waits to be drawn.
    EXPECT_EQ(2, data->data->GetRefCount());
    // An edit while the node holds the data goes to a fresh copy.
    const Vector2f moved[4] = {Vector2f(1, 1), Vector2f(1, 1), Vector2f(1, 1), Vector2f(1, 1)};
    asset->SetVertices(moved, 4);
    EXPECT_NE(&asset->GetData(), data->data);
    EXPECT_EQ(Vector2f(0, 0), data->data->vertices[0]);
    EXPECT_EQ(&DrawBillboardNodeBatch, queue.nodes[0].drawBatchCallback);
    EXPECT_EQ(1u, queue.nodes[0].batchFlags[0]);
    queue.Reset(1);
}

TEST_F(BillboardRendererTest, BatchesGroupByAssetWithinTheIndexLimit)
{
    // Both assets have the same sizes and counts but separate data, so a split between them shows
    // that grouping goes by the data pointer and not by content.
    BillboardAsset* a = MakeAsset(1, 1, 0);
    BillboardAsset* b = MakeAsset(1, 1, 0);
    SharedBillboardData* da = a->AcquireSharedData();
    SharedBillboardData* db = b->AcquireSharedData();
    {
        std::vector<BillboardInstance> instances = {Instance(da), Instance(db), Instance(da)};
        dynamic_array<BillboardGroup> groups(kMemTempAlloc);
        // Grouping reorders the caller's instances in place: a, b, a becomes a, a, b, with groups
        // [0, 2) and [2, 3).
        ASSERT_EQ(2, GroupBillboardInstances(instances.data(), 3, groups));
        EXPECT_EQ(0, groups[0].begin);
        EXPECT_EQ(2, groups[0].end);
        EXPECT_EQ(da, instances[1].data);
        EXPECT_EQ(db, instances[2].data);
    }
    {
        // Zero scales and assets without geometry are left out.
        BillboardAsset* empty = CreateObject<BillboardAsset>();
        empty->Reset();
        SharedBillboardData* de = empty->AcquireSharedData();
        // The first has no width, the second no geometry, and the last a negative height, which is
        // left out like a zero. Only the third instance remains.
        std::vector<BillboardInstance> instances = {Instance(da, 0, 1), Instance(de), Instance(da),
                                                    Instance(da, 1, -1)};
        dynamic_array<BillboardGroup> groups(kMemTempAlloc);
        ASSERT_EQ(1, GroupBillboardInstances(instances.data(), 4, groups));
        EXPECT_EQ(1, groups[0].end - groups[0].begin);
        ThreadSharedObject::Release(de, empty->GetMemoryLabel());
    }
    {
        // Eight vertices: 8191 instances per group, so 10000 give two.
        BillboardAsset* big = MakeAsset(1, 1, 0, 8);
        SharedBillboardData* dbig = big->AcquireSharedData();
        // All instances share one data block, so nothing but the index limit can split them.
        std::vector<BillboardInstance> instances(10000, Instance(dbig));
        dynamic_array<BillboardGroup> groups(kMemTempAlloc);
        ASSERT_EQ(2, GroupBillboardInstances(instances.data(), 10000, groups));
        // 8191 instances of eight vertices make 65528, which 16-bit indices can still address. The
        // second group takes the remaining 1809.
        EXPECT_EQ(8191, groups[0].end - groups[0].begin);
        ThreadSharedObject::Release(dbig, big->GetMemoryLabel());
    }
    // Counts too small to be split still give one job rather than none.
    EXPECT_EQ(2, BillboardJobCount(1500));
    EXPECT_EQ(1, BillboardJobCount(511));
    EXPECT_EQ(1, BillboardJobCount(1));
    ThreadSharedObject::Release(da, a->GetMemoryLabel());
    ThreadSharedObject::Release(db, b->GetMemoryLabel());
}

TEST_F(BillboardRendererTest, InstanceVerticesCarryPositionCornerAndParametersWithRebasedIndices)
{
    // Three vertices make MakeAsset set three indices, which matches the size of the output arrays
    // below.
    BillboardAsset* asset = MakeAsset(1, 1, 0, 3);
    const Vector2f corners[3] = {Vector2f(-1, 0), Vector2f(1, 0), Vector2f(0, 2)};
    asset->SetVertices(corners, 3);
    SharedBillboardData* data = asset->AcquireSharedData();
    BillboardInstance instance = Instance(data, 2, 3);
    instance.position = Vector3f(5, 6, 7);
    instance.parameters[2] = 1.5f;
    BillboardVertex vertices[3];
    UInt16 indices[3];
    // The 9 is where this instance's vertices start in the shared vertex buffer. It is added to
    // each index, so 0, 1, 2 become 9, 10, 11.
    WriteBillboardInstance(instance, 9, vertices, indices);
    EXPECT_EQ(Vector3f(5, 6, 7), vertices[2].position);
    // The corner is written unscaled, although the instance has scale (2, 3); the scale travels
    // beside it in the parameters, which are repeated on the vertices.
    EXPECT_EQ(Vector2f(0, 2), vertices[2].corner);
    EXPECT_EQ(2.0f, vertices[1].parameters[0]);
    EXPECT_EQ(1.5f, vertices[1].parameters[2]);
    // An odd index count (one triangle) is written whole.
    EXPECT_EQ(9, indices[0]);
    EXPECT_EQ(10, indices[1]);
    EXPECT_EQ(11, indices[2]);
    ThreadSharedObject::Release(data, asset->GetMemoryLabel());
}
} // namespace billboard_renderer_tests
