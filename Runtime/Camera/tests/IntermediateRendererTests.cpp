/*
 * Tests renderers that are submitted for a short time and dropped again: their creation in a list,
 * their flattening into render nodes and the end of their life. Create puts a renderer into a
 * list, and flattening turns it into a node that holds its own references to materials, property
 * sheets and buffers. Many checks therefore compare reference counts before flattening, after it
 * and after the queue is cleaned up. The last fixture runs whole camera renders to see when the
 * camera lists and the scene list are emptied.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace intermediate_renderer_tests
{
// A mesh of six vertices and two triangle sub-meshes.
Mesh* MakeTwoSubMeshMesh()
{
    Mesh* mesh = CreateObject<Mesh>();
    // The first triangle covers x 0 to 1 and y 0 to 1, the second x 2 to 3 and y 0 to 2. The whole
    // mesh is thus centred on (1.5, 1, 0), which the bounds check below uses.
    const Vector3f positions[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {2, 2, 0}};
    mesh->SetVertices(positions, 6);
    const UInt32 first[3] = {0, 1, 2}, second[3] = {3, 4, 5};
    EXPECT_TRUE(mesh->SetIndices(first, 3, 0, kPrimitiveTriangles));
    // The second sub-mesh has to exist before indices can be given to it.
    mesh->SetSubMeshCount(2);
    EXPECT_TRUE(mesh->SetIndices(second, 3, 1, kPrimitiveTriangles));
    return mesh;
}

class IntermediateRendererTest : public camera_test::MaterialWorldTest
{
protected:
    void TearDown() override
    {
        // Renderers and nodes are let go before the meshes they refer to are deleted.
        list.Clear(0);
        queue.Cleanup();
        for (Mesh* mesh : meshes)
            Object::Delete(mesh);
        MaterialWorldTest::TearDown();
    }

    MeshIntermediateRenderer* Make(Mesh* mesh, int layer, int subMesh, InstanceID material = 0)
    {
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(10, 0, 0));
        return MeshIntermediateRenderer::Create(matrix, mesh, material, layer, 1, true, subMesh, list);
    }

    // Flattens one renderer into a queue that is started afresh, so a successful result is node 0
    // and -1 means that no node was added. References to nodes from an earlier call must not be
    // used afterwards.
    int Flatten(BaseRenderer& renderer)
    {
        queue.Reset(1);
        RenderNodeScratch scratch(queue);
        const BaseRenderer::FlattenRequest request{&renderer, 0.0f, 0, &scratch};
        return renderer.AddAsRenderNode(queue, request);
    }

    IntermediateRenderers list;
    RenderNodeQueue queue;
    // Meshes deleted at tear-down. A test that deletes its mesh itself must not add it here, or it
    // would be deleted twice.
    std::vector<Mesh*> meshes;
};

TEST_F(IntermediateRendererTest, LayerAndSubMeshAreClampedOnCreation)
{
    Mesh* mesh = MakeTwoSubMeshMesh();
    meshes.push_back(mesh);
    struct Case
    {
        bool withMesh;
        int layer, subMesh;
        int storedLayer, storedSubMesh;
    };
    // Out-of-range values become 0 and not the nearest valid one: layer 32 gives 0 while 31 is
    // kept, and sub-mesh 5 of a mesh with two gives 0, not 1. Without a mesh there is nothing to
    // check the sub-mesh against, so -1 and 5 are stored as given.
    const Case cases[] = {
        {true, 32, 5, 0, 0}, {true, -1, -1, 0, 0}, {true, 31, 1, 31, 1}, {false, 7, -1, 7, -1}, {false, 3, 5, 3, 5}};
    for (const Case& c : cases)
    {
        MeshIntermediateRenderer* r = Make(c.withMesh ? mesh : nullptr, c.layer, c.subMesh);
        EXPECT_EQ(c.storedLayer, r->GetLayer()) << c.layer;
        EXPECT_EQ(1u << c.storedLayer, r->GetLayerMask()) << c.layer;
        EXPECT_EQ(c.storedSubMesh, r->GetSubMeshIndex(0)) << c.subMesh;
        // Always visible; shadow casting 1 and receiving in the flags and in
        // the culling record.
        EXPECT_NE(0u, r->m_RendererFlags & RenderNode::kVisibleBit);
        EXPECT_EQ(IntermediateRenderer::kRendererType, r->GetRendererType());
        // The mask picks bits 6 to 11, and of these exactly bits 6 and 8 must be set. The other
        // flags may have any value.
        EXPECT_EQ(0x140u, r->m_RendererFlags & 0xFC0u);
    }
    ASSERT_EQ(5, list.GetCount());
    EXPECT_EQ(1u << 30, list.nodes[0].flags);
    EXPECT_EQ(-1, list.nodes[0].targetIndex);
    // The world box follows the matrix; without a mesh it is a point.
    EXPECT_EQ(Vector3f(11.5f, 1, 0), list.bounds[0].m_Center);
    EXPECT_EQ(Vector3f(10, 0, 0), list.bounds[3].m_Center);
    EXPECT_EQ(Vector3f(0, 0, 0), list.bounds[3].m_Extent);

    // Clearing from 2 keeps the first two entries as they were.
    const AABB kept = list.bounds[1];
    BaseRenderer* second = list.nodes[1].renderer;
    // Removes entries 2 to 4. Nodes and bounds are parallel lists and must shrink together.
    list.Clear(2);
    ASSERT_EQ(2, list.GetCount());
    EXPECT_EQ(2u, list.bounds.size());
    EXPECT_EQ(second, list.nodes[1].renderer);
    EXPECT_EQ(kept.m_Center, list.bounds[1].m_Center);
}

TEST_F(IntermediateRendererTest, NoMeshOrDeadMeshAddsNoNode)
{
    MeshIntermediateRenderer* none = Make(nullptr, 0, 0);
    EXPECT_EQ(-1, Flatten(*none));

    Mesh* mesh = MakeTwoSubMeshMesh();
    // Never flattened while the mesh lives; it is kept to see what happens to a renderer whose
    // mesh is deleted.
    MeshIntermediateRenderer* r = Make(mesh, 0, 1);
    Material* material = MakeMaterial(MakeShader(1));
    material->SetCustomRenderQueue(2450);
    MeshIntermediateRenderer* drawn = Make(mesh, 0, 1, material->GetInstanceID());
    ASSERT_EQ(0, Flatten(*drawn));
    const RenderNode& node = queue.nodes[0];
    EXPECT_EQ(SInt32(mesh->GetMeshID()), node.batchKey);
    EXPECT_EQ(1, node.staticBatchFirstSubMesh);
    EXPECT_EQ(3u, node.batchFlags[0]);
    ASSERT_EQ(1, node.materialCount);
    EXPECT_EQ(material->GetSharedData(), node.materials[0].sharedMaterialData);
    EXPECT_EQ(2450, node.materials[0].customRenderQueue);
    // One reference belongs to the material and one to the node. Cleaning up the queue gives back
    // the second, and the node must not be read after that.
    EXPECT_EQ(2, material->GetSharedData()->GetRefCount());
    queue.Cleanup();
    EXPECT_EQ(1, material->GetSharedData()->GetRefCount());

    // The mesh tells its users it is going; they forget it.
    Object::Delete(mesh);
    EXPECT_EQ(nullptr, r->GetMesh());
    EXPECT_EQ(-1, Flatten(*r));
}

// Two material slots for the no-load flattening.
class TwoMaterialRenderer : public BaseRenderer
{
public:
    TwoMaterialRenderer() : BaseRenderer(1) {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 2; }
    // The index is not checked; it has to be below GetMaterialCount().
    InstanceID GetMaterialID(int index) const override { return ids[index]; }
    InstanceID ids[2] = {0, 0};
};

TEST_F(IntermediateRendererTest, FlattenWithoutLoadingGivesUpHoldingNothing)
{
    Material* loaded = MakeMaterial(MakeShader(1));
    // Taking a snapshot leaves the shared data of the material built. The extra reference is
    // returned at once, so the counts below start from 1.
    loaded->AcquireSharedDataSnapshot();
    ThreadSharedObject::Release(const_cast<SharedMaterialData*>(loaded->GetSharedData()), kMemMaterial);
    ASSERT_EQ(1, loaded->GetSharedData()->GetRefCount());
    TwoMaterialRenderer renderer;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);

    // A second material that is not in memory.
    renderer.ids[0] = loaded->GetInstanceID();
    // An ID for which no material was created. The flattening must report failure and not load
    // anything.
    renderer.ids[1] = 987654321;
    EXPECT_FALSE(renderer.FlattenMaterialsNoLoad(scratch, queue.nodes[0]));
    // The first material was available, yet giving up on the second must leave no reference to it
    // behind, and the node must show no materials at all.
    EXPECT_EQ(1, loaded->GetSharedData()->GetRefCount());
    EXPECT_EQ(0, queue.nodes[0].materialCount);

    // Loaded and built, and the default one for id 0.
    renderer.ids[1] = kInstanceIDNone;
    EXPECT_TRUE(renderer.FlattenMaterialsNoLoad(scratch, queue.nodes[0]));
    ASSERT_EQ(2, queue.nodes[0].materialCount);
    EXPECT_EQ(loaded->GetSharedData(), queue.nodes[0].materials[0].sharedMaterialData);
    // ID 0 does not count as a missing material: it gets the default one, which has no custom
    // queue.
    EXPECT_EQ(-1, queue.nodes[0].materials[1].customRenderQueue);
    EXPECT_EQ(2, loaded->GetSharedData()->GetRefCount());
    queue.Cleanup();
    EXPECT_EQ(1, loaded->GetSharedData()->GetRefCount());
}

TEST_F(IntermediateRendererTest, PropertyBlocksOfEqualHashAreCopiedOnceAndSharedOnesNeverWritten)
{
    MeshIntermediateRenderer* r = Make(nullptr, 0, 0);
    ShaderPropertySheet block;
    block.SetFloat(FastPropertyName("_Fade"), 0.5f);
    // The hash is computed after the value is set, because it is what SetPropertyBlock compares to
    // decide whether to copy.
    block.ComputeHash();
    r->SetPropertyBlock(block);
    const ShaderPropertySheet* own = r->GetOwnProperties();
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(own, r->m_CustomProperties);
    EXPECT_EQ(2, own->GetRefCount()); // own and custom

    // Equal hash: the own sheet is left alone (a value changed behind the
    // hash's back proves no copy happened).
    ShaderPropertySheet same;
    same.SetFloat(FastPropertyName("_Fade"), 0.5f);
    same.ComputeHash();
    const_cast<ShaderPropertySheet*>(own)->SetFloat(FastPropertyName("_Fade"), 0.25f);
    r->SetPropertyBlock(same);
    EXPECT_EQ(own, r->GetOwnProperties());
    // Still the value written behind the hash; a copy would have brought back 0.5.
    EXPECT_FLOAT_EQ(0.25f, own->GetFloat(0));

    // A node still holds the sheet: a new block goes into a private copy.
    const_cast<ShaderPropertySheet*>(own)->Retain();
    ShaderPropertySheet other;
    other.SetFloat(FastPropertyName("_Fade"), 1.0f);
    other.ComputeHash();
    r->SetPropertyBlock(other);
    EXPECT_NE(own, r->GetOwnProperties());
    EXPECT_FLOAT_EQ(0.25f, own->GetFloat(0));
    EXPECT_FLOAT_EQ(1.0f, r->GetOwnProperties()->GetFloat(0));
    EXPECT_EQ(r->GetOwnProperties(), r->m_CustomProperties);
    // Both references of the renderer have moved to the new sheet, 3 - 2 = 1. The one left was
    // taken by the test, which must release it.
    EXPECT_EQ(1, own->GetRefCount());
    ThreadSharedObject::Release(const_cast<ShaderPropertySheet*>(own));
}

TEST_F(IntermediateRendererTest, CanvasBatchesCopyTheirRecordsIntoNodesAndDropEverythingWhenTheCanvasGoes)
{
    ListNode<AssetUser> canvasUsers;
    // An empty list is a head linked to itself, and the check near the end relies on that.
    canvasUsers.InitializeAsHead();
    SharedGfxBuffer* vertices = NewWithLabel<SharedGfxBuffer>(kMemGeometry);
    SharedGfxBuffer* indices = NewWithLabel<SharedGfxBuffer>(kMemGeometry);
    Matrix4x4f identity;
    identity.SetIdentity();
    CanvasBatchIntermediateRenderer* batch = CanvasBatchIntermediateRenderer::Create(
        &canvasUsers, vertices, nullptr, 24, indices, identity, 7, AABB(), 0, 5, 0, false, list);
    // One reference is held by the test and one by the renderer.
    EXPECT_EQ(2, vertices->GetRefCount());
    // No sub-batch: no node.
    EXPECT_EQ(-1, Flatten(*batch));

    ShaderPropertySheet* properties = new ShaderPropertySheet();
    GfxDrawRange range;
    range.indexCount = 6;
    batch->AddDrawRecord(range, properties);
    // A record may come without properties.
    batch->AddDrawRecord(range, nullptr);
    // Created with one reference, and the record added a second. Flattening adds a third for the
    // node, which copies the records instead of pointing to those of the renderer.
    EXPECT_EQ(2, properties->GetRefCount());
    ASSERT_EQ(0, Flatten(*batch));
    const RenderNode& node = queue.nodes[0];
    EXPECT_EQ(7, node.reserved2);
    EXPECT_EQ(&CanvasBatchDraw, node.drawCallback);
    EXPECT_EQ(nullptr, node.drawBatchCallback);
    const CanvasBatchNodeData* data = static_cast<const CanvasBatchNodeData*>(node.customData);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(2, data->recordCount);
    EXPECT_EQ(3, properties->GetRefCount());
    EXPECT_EQ(3, vertices->GetRefCount());

    // The canvas dies: the renderer lets go; the node keeps its own.
    canvasUsers.next->owner->OnAssetDeleted();
    EXPECT_EQ(0, batch->GetDrawRecordCount());
    // Down from 3 to 2: the reference of the renderer is gone, and those of the test and the node
    // remain. The node could still be drawn until the queue is cleaned up.
    EXPECT_EQ(2, properties->GetRefCount());
    EXPECT_EQ(2, vertices->GetRefCount());
    queue.Cleanup();
    EXPECT_EQ(1, properties->GetRefCount());
    EXPECT_EQ(1, vertices->GetRefCount());
    list.Clear(0);
    // The list is empty again, so the renderer has not stayed linked to a canvas that is gone.
    EXPECT_FALSE(canvasUsers.next != &canvasUsers);
    ThreadSharedObject::Release(properties);
    ThreadSharedObject::Release(vertices, kMemGeometry);
    ThreadSharedObject::Release(indices, kMemGeometry);
}

TEST(TransformKindTest, ColumnLengthsGiveTheKind)
{
    struct Case
    {
        Vector3f scale;
        int kind;
    };
    // Kind 0 means that all columns have length 1, kind 1 that they share another length, and kind
    // 2 that they differ. Lengths carry no sign, so the mirrored scale (-1, 1, 1) still gives 0. A
    // zero column, as in (0, 1, 1), is simply a different length.
    const Case cases[] = {{{1, 1, 1}, 0}, {{2, 2, 2}, 1}, {{1, 2, 1}, 2}, {{0, 1, 1}, 2}, {{-1, 1, 1}, 0}};
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        m.SetScale(c.scale);
        EXPECT_EQ(c.kind, GetTransformKind(m, 1e-5f)) << c.scale.x << "," << c.scale.y;
    }
}

class IntermediateRendererFrameTest : public ::CameraTest
{
};

TEST_F(IntermediateRendererFrameTest, CameraListsAreClearedAfterTheRenderAndTheGlobalOneAtTheFrameEnd)
{
    // The scene may already exist. Only one that was created here is cleaned up at the end.
    const bool ownScene = GetRendererScene() == nullptr;
    if (ownScene)
        InitializeRendererScene();
    Camera* camera = MakeCamera("Main");
    Matrix4x4f identity;
    identity.SetIdentity();
    // The last argument chooses the list: a camera gets the renderer in its own list, while null
    // puts it into that of the scene.
    MeshIntermediateRenderer::Create(identity, nullptr, 0, 0, 0, false, 0, camera);
    MeshIntermediateRenderer::Create(identity, nullptr, 0, 0, 0, false, 0, nullptr);
    EXPECT_EQ(1, camera->GetIntermediateRenderers().GetCount());
    EXPECT_EQ(1, GetRendererScene()->GetIntermediateRenderers().GetCount());

    GetCameraManager()->RenderCameras(0);
    EXPECT_EQ(0, camera->GetIntermediateRenderers().GetCount());
    // Rendering a camera empties its own list only. What was submitted to the scene stays until
    // the hook at the end of the frame runs.
    EXPECT_EQ(1, GetRendererScene()->GetIntermediateRenderers().GetCount());

    CallPlayerLoopHook(kRendererSceneFrameEndSlot);
    EXPECT_EQ(0, GetRendererScene()->GetIntermediateRenderers().GetCount());
    // Leaving the manager drops what was submitted for the camera.
    MeshIntermediateRenderer::Create(identity, nullptr, 0, 0, 0, false, 0, camera);
    // No render takes place after this submission, so disabling the camera must be what empties
    // its list.
    camera->SetEnabled(false);
    EXPECT_EQ(0, camera->GetIntermediateRenderers().GetCount());
    if (ownScene)
        CleanupRendererScene();
}
} // namespace intermediate_renderer_tests
