/*
 * Covers the renderer's own state and its link to the renderer scene. Tests change a renderer or
 * its game object through the public setters, then read the scene node found by the renderer's
 * handle, the per-object count or the messages a probe recorded. The rest check value rules
 * without a node: sorting keys, lightmap indices, sub-mesh limits, material instances and property
 * blocks. Where the scene is locked, changes wait until it is unlocked and the pending ones are
 * applied.
 */
#include <cmath>
#include <limits>

#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/support/LogCapture.h"

namespace renderer_tests
{
using renderer_test::RendererWorldTest;
using renderer_test::VisibilityProbe;

class RendererTest : public RendererWorldTest
{
};

TEST_F(RendererTest, EnabledRendererOnActiveObjectEntersTheSceneAndLeavesWhenDisabled)
{
    MeshRenderer* renderer = MakeRenderer("A", MakeMesh());
    ASSERT_TRUE(renderer->IsInScene());
    EXPECT_EQ(static_cast<BaseRenderer*>(renderer), Scene().GetNodes()[renderer->GetSceneHandle()].renderer);
    // The count is kept under the id of the game object, not of the renderer.
    EXPECT_EQ(1, GetSceneRendererCount(renderer->GetGameObject().GetInstanceID()));

    renderer->SetEnabled(false);
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_EQ(0, Scene().GetNodeCount());
    EXPECT_EQ(0, GetSceneRendererCount(renderer->GetGameObject().GetInstanceID()));

    // Enabling on an inactive object does not add it.
    renderer->GetGameObject().Deactivate(kNormalDeactivate);
    // Being enabled is not enough: the object must be active too. The renderer remembers the
    // setting, so Activate alone brings it into the scene.
    renderer->SetEnabled(true);
    EXPECT_FALSE(renderer->IsInScene());
    renderer->GetGameObject().Activate();
    EXPECT_TRUE(renderer->IsInScene());
}

TEST_F(RendererTest, DisablingAVisibleRendererSendsInvisibleOnceAfterLeavingTheScene)
{
    MeshRenderer* renderer = MakeRenderer("A", MakeMesh(), true);
    VisibilityProbe* probe = renderer->GetGameObject().QueryComponent<VisibilityProbe>();
    // Entering the scene says nothing.
    EXPECT_TRUE(probe->events.empty());

    const int handle = renderer->GetSceneHandle();
    // Passes a list of one handle, standing in for a cull that found this renderer.
    Scene().NotifyVisible(nullptr, 0, &handle, 1);
    EXPECT_TRUE(renderer->IsVisibleInScene());

    renderer->SetEnabled(false);
    // Enabling again before the scene's invisible pass is the tricky part. A message sent only in
    // that pass would read "in scene", and one sent both times would appear twice. The expected
    // pair shows it was sent once, before the renderer came back.
    renderer->SetEnabled(true);
    Scene().NotifyInvisibleAndApplyPending();
    const std::vector<std::string> expected = {"visible in scene", "invisible out of scene"};
    EXPECT_EQ(expected, probe->events);
    EXPECT_FALSE(renderer->IsVisibleInScene());
}

TEST_F(RendererTest, TwoRenderersOfOneObjectShareTheObjectsCount)
{
    MeshRenderer* first = MakeRenderer("A", MakeMesh());
    GameObject& go = first->GetGameObject();
    MeshRenderer* second = CreateObject<MeshRenderer>();
    go.AddComponentInternal(second);
    // Each renderer in the scene adds one to its object's count, so the count goes 2, 1, 0 and
    // reaches zero only when the last one leaves.
    EXPECT_EQ(2, GetSceneRendererCount(go.GetInstanceID()));
    first->SetEnabled(false);
    EXPECT_EQ(1, GetSceneRendererCount(go.GetInstanceID()));
    second->SetEnabled(false);
    EXPECT_EQ(0, GetSceneRendererCount(go.GetInstanceID()));
}

TEST_F(RendererTest, RendererAddedWhileTheSceneIsLockedEntersWhenItUnlocks)
{
    Scene().Lock();
    MeshRenderer* renderer = MakeRenderer("A", MakeMesh());
    EXPECT_FALSE(renderer->IsInScene());
    Scene().Unlock();
    // Changes made under the lock are queued; this call carries them out once the lock is gone.
    Scene().ApplyPendingChanges();
    EXPECT_TRUE(renderer->IsInScene());
}

TEST_F(RendererTest, CommandBuffersFindRendererComponentsByInstanceID)
{
    Mesh* mesh = MakeMesh();
    MeshRenderer* renderer = MakeRenderer("A", mesh);
    CommandBufferRendererLookup lookup = GetCommandBufferRendererLookup();
    ASSERT_NE(nullptr, lookup);
    // The lookup returns the base type, so the renderer is cast to it first to compare like with
    // like.
    EXPECT_EQ(static_cast<BaseRenderer*>(renderer), lookup(renderer->GetInstanceID()));
    // Objects that are not renderers, unknown ids and none find nothing.
    EXPECT_EQ(nullptr, lookup(mesh->GetInstanceID()));
    EXPECT_EQ(nullptr, lookup(renderer->GetGameObject().GetInstanceID()));
    EXPECT_EQ(nullptr, lookup(kInstanceIDNone));
    EXPECT_EQ(nullptr, lookup(InstanceID(0x7ffffff0)));
}

TEST_F(RendererTest, SortingKeyOrdersByLayerThenOrder)
{
    MeshRenderer* renderer = MakeRenderer("A", nullptr);
    // The low 16 bits hold the order plus 0x8000 and the high 16 bits the layer, where layer 0
    // gives 0x8000. The offset lets an unsigned comparison sort negative orders first: order -1
    // gives 0x80007FFF, order 5 gives 0x80008005.
    EXPECT_EQ(0x80008000u, renderer->m_SortingKey);
    renderer->SetSortingOrder(-1);
    EXPECT_EQ(0x80008000u - 1, renderer->m_SortingKey);
    renderer->SetSortingOrder(5);
    EXPECT_EQ(0x80008005u, renderer->m_SortingKey);

    LogCapture log;
    renderer->SetSortingLayerID(12345);
    EXPECT_EQ(1, log.CountMessages("Invalid layer id. Please use the unique id of the layer (which is not the same as "
                                   "its index in the list).",
                                   kLogTypeError));
    // An unknown id is reported and changes nothing, so the order of 5 set earlier is still in the
    // key.
    EXPECT_EQ(0x80008005u, renderer->m_SortingKey);
    EXPECT_EQ(0, renderer->GetSortingLayer());

    // A name no layer has selects the default layer quietly.
    renderer->SetSortingLayerName("NoSuchLayer");
    EXPECT_EQ(0, renderer->GetSortingLayer());
    // Still the one message from the unknown id, which shows that the unknown name logged nothing.
    EXPECT_EQ(1u, log.messages.size());
}

TEST_F(RendererTest, LightmapIndexOutsideTheRangeBecomesNone)
{
    MeshRenderer* renderer = MakeRenderer("A", nullptr);
    struct Case
    {
        int value;
        int read;
        int errors;
    };
    // Indices up to 65534 are kept. Both -1 and 65535 mean "none" and are accepted without an
    // error; anything beyond them, such as 65536 or -2, also becomes -1 but logs one.
    const Case cases[] = {{3, 3, 0}, {-1, -1, 0}, {65534, 65534, 0}, {65535, -1, 0}, {65536, -1, 1}, {-2, -1, 1}};
    for (const Case& c : cases)
    {
        // A new capture for each case keeps errors of earlier values out of the count.
        LogCapture log;
        renderer->SetLightmapIndex(c.value, 0);
        EXPECT_EQ(c.read, renderer->GetLightmapIndex(0)) << c.value;
        EXPECT_EQ(c.errors, log.CountMessages("Lightmap index must be less than 65535", kLogTypeError)) << c.value;
    }
}

TEST_F(RendererTest, MaterialCountLimitsTheStaticBatchAndSubMeshIndices)
{
    MeshRenderer* renderer = MakeRenderer("A", nullptr);
    renderer->SetMaterialCount(6);
    renderer->SetStaticBatchInfo(2, 3);
    // In a batch the material index is limited to the batched sub-meshes and then moved by the
    // first one. With first 2 and count 3, index 5 becomes 2 + min(5, 2) = 4, and index 1 becomes
    // 2 + 1 = 3. A count of 0 means no batch, so index 5 stays 5 below.
    EXPECT_EQ(4, renderer->GetSubMeshIndex(5));
    EXPECT_EQ(3, renderer->GetSubMeshIndex(1));
    renderer->SetStaticBatchInfo(0, 0);
    EXPECT_EQ(5, renderer->GetSubMeshIndex(5));

    renderer->SetStaticBatchInfo(0, 3);
    // Removing all materials also ends the batch, as no sub-mesh is left to draw.
    renderer->SetMaterialCount(0);
    EXPECT_FALSE(renderer->IsPartOfStaticBatch());

    // Loaded data with more batched sub-meshes than materials is cut back.
    renderer->SetMaterialCount(2);
    // The setter accepts 3 batched sub-meshes for 2 materials. Only CheckConsistency lowers the
    // count, so the order of these calls matters.
    renderer->SetStaticBatchInfo(0, 3);
    renderer->CheckConsistency();
    EXPECT_EQ(2, renderer->m_StaticBatchSubMeshCount);
}

TEST_F(RendererTest, InstantiatedMaterialIsMadeOnceAndKeptInItsSlot)
{
    MeshRenderer* renderer = MakeRenderer("A", nullptr);
    renderer->SetMaterialCount(0);
    // Slot 0 does not exist yet; the call adds it and stores the new instance there.
    Material* instance = renderer->GetAndAssignInstantiatedMaterial(0, true);
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(1, renderer->GetMaterialCount());
    EXPECT_EQ(instance->GetInstanceID(), renderer->GetMaterialID(0));
    EXPECT_EQ(renderer->GetInstanceID(), instance->GetOwnerID());
    // The second call finds the instance in the slot and returns it, without making a copy of the
    // copy.
    EXPECT_EQ(instance, renderer->GetAndAssignInstantiatedMaterial(0, true));
    EXPECT_EQ(1, renderer->GetMaterialCount());
}

TEST_F(RendererTest, PropertyBlockIsCopiedOnWriteWhileANodeHoldsIt)
{
    MeshRenderer* renderer = MakeRenderer("A", nullptr);
    ShaderPropertySheet* block = renderer->GetWritablePropertyBlock();
    // While the renderer is the only holder, the block is written in place and keeps its address.
    EXPECT_EQ(block, renderer->GetWritablePropertyBlock());
    block->SetFloat(FastPropertyName("_Glossiness"), 0.25f);
    block->ComputeHash();

    block->Retain(); // a render node draws with it
    ShaderPropertySheet* copy = renderer->GetWritablePropertyBlock();
    EXPECT_NE(block, copy);
    // The renderer has let go of the old block and moved to the copy, so the reference taken by
    // the test is the only one left.
    EXPECT_EQ(1, block->GetRefCount());
    EXPECT_EQ(0.25f, copy->GetFloat(copy->FindPropertyIndex(FastPropertyName("_Glossiness"), kShaderPropFloat)));
    copy->SetFloat(FastPropertyName("_Glossiness"), 0.5f);
    // Writing to the copy must leave the old block at 0.25, since its other holder may still read
    // it.
    EXPECT_EQ(0.25f, block->GetFloat(block->FindPropertyIndex(FastPropertyName("_Glossiness"), kShaderPropFloat)));
    // This drops the last reference, so block must not be used after this line.
    ThreadSharedObject::Release(block);

    // A block with the same hash is not copied again.
    copy->ComputeHash();
    ShaderPropertySheet same(kMemShader);
    same.SetFloat(FastPropertyName("_Glossiness"), 0.5f);
    same.ComputeHash();
    ASSERT_EQ(copy->GetHash(), same.GetHash());
    // The extra reference makes the check meaningful. Without it the renderer could overwrite copy
    // in place and the address would match either way; with it, only skipping the write for an
    // equal hash keeps the address.
    copy->Retain();
    renderer->SetPropertyBlock(same);
    EXPECT_EQ(copy, renderer->GetPropertyBlock());
    ThreadSharedObject::Release(copy);

    renderer->ClearCustomProperties();
    EXPECT_EQ(nullptr, renderer->GetPropertyBlock());
}

TEST_F(RendererTest, ShadowModeReachesTheSceneEntry)
{
    MeshRenderer* renderer = MakeRenderer("A", nullptr);
    renderer->SetShadowCastingMode(7);
    // Only two bits are kept, so 7 becomes 3, both in the renderer and in the top two bits of the
    // node's flags.
    EXPECT_EQ(3, renderer->GetShadowCastingMode());
    EXPECT_EQ(3u, Scene().GetNodes()[renderer->GetSceneHandle()].flags >> 30);
    renderer->SetShadowCastingMode(0);
    EXPECT_EQ(0u, Scene().GetNodes()[renderer->GetSceneHandle()].flags >> 30);
}

TEST_F(RendererTest, WillRenderObjectFlagFollowsTheObjectsMessageMask)
{
    MeshRenderer* renderer = MakeRenderer("A", nullptr, true);
    GameObject& go = renderer->GetGameObject();
    // Reads bit 28 of the node's flags. The handle is fetched on each call because leaving and
    // entering the scene may give the renderer another one.
    const auto flag = [&] { return (Scene().GetNodes()[renderer->GetSceneHandle()].flags >> 28) & 1u; };
    EXPECT_EQ(0u, flag());
    go.QueryComponent<VisibilityProbe>()->wantsWillRenderObject = true;
    go.UpdateMessageMask();
    EXPECT_EQ(1u, flag());
    // Entering the scene again takes the flag from the mask.
    renderer->SetEnabled(false);
    renderer->SetEnabled(true);
    EXPECT_EQ(1u, flag());
}

TEST_F(RendererTest, LayerChangesReachTheSceneEntry)
{
    MeshRenderer* renderer = MakeRenderer("A", nullptr);
    renderer->GetGameObject().SetLayer(9);
    EXPECT_EQ(9u, Scene().GetNodes()[renderer->GetSceneHandle()].layer);
}

TEST_F(RendererTest, DeletedRendererLeavesNoSceneEntryBehind)
{
    MeshRenderer* renderer = MakeRenderer("A", nullptr);
    GameObject& go = renderer->GetGameObject();
    // The component is detached from its object before it is deleted, so the object keeps no
    // pointer to it.
    go.RemoveComponentAtIndex(go.GetComponentIndex(renderer));
    Object::Delete(renderer);
    EXPECT_EQ(0, Scene().GetNodeCount());

    // While the scene is locked the node waits, without its renderer.
    MeshRenderer* visible = MakeRenderer("B", nullptr);
    // The handle is saved now because the renderer that could supply it is gone when the node is
    // inspected.
    const int handle = visible->GetSceneHandle();
    Scene().NotifyVisible(nullptr, 0, &handle, 1);
    GameObject& other = visible->GetGameObject();
    Scene().Lock();
    other.RemoveComponentAtIndex(other.GetComponentIndex(visible));
    Object::Delete(visible);
    EXPECT_EQ(nullptr, Scene().GetNodes()[handle].renderer);
    Scene().Unlock();
    // The node was reported visible, so this pass meets one whose renderer is null. It must cope
    // with that and then remove the node.
    Scene().NotifyInvisibleAndApplyPending();
    EXPECT_EQ(0, Scene().GetNodeCount());
}

TEST_F(RendererTest, BatchedRendererWithoutRootIsPlacedByTheIdentityTransform)
{
    MeshRenderer* renderer = MakeRenderer("A", nullptr);
    renderer->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(5, 0, 0));
    EXPECT_EQ(renderer->GetGameObject().GetTransform(), renderer->GetRenderTransform());
    renderer->SetMaterialCount(1);
    renderer->SetStaticBatchInfo(0, 1);
    Transform* identity = renderer->GetRenderTransform();
    ASSERT_NE(nullptr, identity);
    EXPECT_STREQ("InternalIdentityTransform", identity->GetGameObject().GetName());
    EXPECT_EQ(125, identity->GetGameObject().GetHideFlags());
    // The object stands at x = 5, yet the x translation is 0: a batched renderer ignores its own
    // transform, as its place comes from the batch root or, without one, from identity.
    EXPECT_EQ(0.0f, renderer->GetLocalToWorldMatrix().Get(0, 3));
}

TEST(RendererBounds, IsFiniteAABBRejectsInfiniteAndNaN)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(IsFiniteAABB(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6))));
    // Centre and extent are both examined: here an infinite extent is refused, below a NaN in the
    // centre. NaN compares false with everything, so a rewritten check must not let a failed
    // comparison pass as finite.
    EXPECT_FALSE(IsFiniteAABB(AABB(Vector3f(0, 0, 0), Vector3f(inf, 1, 1))));
    EXPECT_FALSE(IsFiniteAABB(AABB(Vector3f(0, nan, 0), Vector3f(1, 1, 1))));
}
} // namespace renderer_tests
