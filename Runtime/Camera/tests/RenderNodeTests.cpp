/*
 * Checks how a renderer is flattened into a render node: which values are copied, which references
 * the node takes, and what stands in for a missing material, anchor or lightmap. The fixture owns
 * one queue, and its Flatten helper resets that queue to a single node, has the renderer fill it
 * and hands the node back. A node lives inside the queue, so it has to be read before the next
 * reset or cleanup. Cleanup also drops the references nodes hold, which the tests follow through
 * reference counts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"

namespace render_node_tests
{
// The smallest renderer: a layer and a list of material ids.
class FakeRenderer : public BaseRenderer
{
public:
    // Type 3 by default, which the flattened node and the 0x543 flags of a new renderer are
    // compared with further down.
    explicit FakeRenderer(int type = 3) : BaseRenderer(type) {}
    int GetLayer() const override { return 5; }
    int GetMaterialCount() const override { return int(materialIDs.size()); }
    InstanceID GetMaterialID(int index) const override { return materialIDs[size_t(index)]; }
    InstanceID GetRendererInstanceID() const override { return 77; }

    // The size of this list is the material count. Entries may be the none id or an id that names
    // no object, which is how the missing-material case is set up.
    std::vector<InstanceID> materialIDs;
};

// The type lands in the low six bits over the default flags; a new renderer
// has no light-probe anchor.
TEST(BaseRendererConstruction, TypeInLowBitsOverDefaultFlags)
{
    // 63 is the largest value six bits can hold. The default flags 0x540 have those bits clear, so
    // type 63 must give 0x57F, with no carry into the flags.
    for (int type : {0, 1, 17, 63})
    {
        FakeRenderer renderer(type);
        EXPECT_EQ(type, renderer.GetRendererType());
        EXPECT_EQ(0x540u | UInt32(type), renderer.m_RendererFlags & 0xFFFFu) << type;
        EXPECT_EQ(kInstanceIDNone, renderer.m_ProbeAnchor.GetInstanceID());
    }
}

class RenderNodeTest : public camera_test::MaterialWorldTest
{
protected:
    void SetUp() override { MaterialWorldTest::SetUp(); }
    void TearDown() override
    {
        // Nodes hold references to material data and property sheets, so they are let go before
        // the base fixture takes its world down.
        queue.Cleanup();
        MaterialWorldTest::TearDown();
    }

    // Flattens into node 0 and returns a reference into the queue. The next call resets the queue,
    // so a caller must be done with the old node by then.
    RenderNode& Flatten(FakeRenderer& renderer, float lodFade = 0.5f)
    {
        queue.Reset(1);
        // The scratch ends with this function while callers go on reading the node's materials, so
        // what is allocated through it has to live in the queue.
        RenderNodeScratch scratch(queue);
        const BaseRenderer::FlattenRequest request{&renderer, lodFade, 0, &scratch};
        EXPECT_EQ(0, renderer.AddAsRenderNode(queue, request));
        return queue.nodes[0];
    }

    RenderNodeQueue queue;
};

TEST_F(RenderNodeTest, LightmapIndicesOutsideSixteenBitsStoreNoneWithAnError)
{
    struct Case
    {
        int value;
        int stored;
        int errors;
    };
    // 65534 is the largest index kept. 65535 and -1 both mean none and are stored quietly, as -1
    // cut to sixteen bits is 65535. 70000 and -2 also store none, but with one error each.
    const Case cases[] = {{5, 5, 0},      {0, 0, 0},      {-1, -1, 0}, {65534, 65534, 0},
                          {65535, -1, 0}, {70000, -1, 1}, {-2, -1, 1}};
    for (const Case& c : cases)
    {
        FakeRenderer renderer;
        // Slot 1 starts at 3, so reading -1 afterwards proves that a refused value overwrites the
        // old index instead of leaving it.
        renderer.SetLightmapIndex(3, 1);
        LogCapture log;
        renderer.SetLightmapIndex(c.value, 1);
        EXPECT_EQ(c.stored, renderer.GetLightmapIndex(1)) << c.value;
        EXPECT_EQ(-1, renderer.GetLightmapIndex(0));
        EXPECT_EQ(c.errors, log.CountMessages("Lightmap index must be less than 65535", kLogTypeError)) << c.value;
    }
}

TEST_F(RenderNodeTest, TransformBlockAndPropertySheetAreCopiedAndHeld)
{
    FakeRenderer renderer;
    renderer.m_WorldMatrix.SetTranslate(Vector3f(1, 2, 3));
    renderer.m_WorldAABB = AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
    renderer.m_TransformType = RenderNode::kOddNegativeScale;
    renderer.m_SortingKey = 0x80018002u;
    renderer.SetLightmapIndex(4, 0);
    // The new sheet starts with one reference, the renderer's. Flattening adds the node's, which
    // makes the 2 expected below.
    renderer.m_CustomProperties = new ShaderPropertySheet();
    renderer.m_CustomProperties->SetFloat(FastPropertyName("_Fade"), 0.25f);
    // The node copies both hashes while flattening, so they must be computed before that.
    renderer.m_CustomProperties->ComputeHash();

    RenderNode& node = Flatten(renderer, 0.75f);
    EXPECT_EQ(Vector3f(1, 2, 3), node.worldMatrix.GetPosition());
    EXPECT_EQ(renderer.m_WorldAABB, node.worldAABB);
    EXPECT_EQ(UInt32(RenderNode::kOddNegativeScale), node.transformType);
    EXPECT_EQ(0x80018002u, node.sortingKey);
    EXPECT_EQ(0xFFFFF000u, node.sortingGroupKey);
    EXPECT_EQ(4, node.lightmapIndex[0]);
    EXPECT_EQ(RenderNode::kNoLightmap, node.lightmapIndex[1]);
    EXPECT_EQ(3, node.GetRendererType());
    EXPECT_EQ(5, node.layer);
    EXPECT_EQ(77, node.rendererInstanceID);
    EXPECT_EQ(&renderer, node.renderer);
    EXPECT_EQ(0.75f, node.lodFade);
    EXPECT_EQ(renderer.m_CustomProperties->GetHash(), node.customPropertiesHashes[0]);
    EXPECT_EQ(renderer.m_CustomProperties->GetLayoutHash(), node.customPropertiesHashes[1]);
    EXPECT_EQ(2, renderer.m_CustomProperties->GetRefCount());
    EXPECT_EQ(nullptr, node.drawCallback);
    // A renderer without materials still gets its transform and lighting.
    EXPECT_EQ(0, node.materialCount);
    EXPECT_EQ(nullptr, node.materials);
    // Cleanup gives back the node's reference, so the count falls from 2 to 1 and the renderer's
    // own sheet stays alive.
    queue.Cleanup();
    EXPECT_EQ(1, renderer.m_CustomProperties->GetRefCount());
}

TEST_F(RenderNodeTest, MissingMaterialsTakeTheDefaultMaterialWithQueueMinusOne)
{
    Material* custom = MakeMaterial(MakeShader(1));
    custom->SetCustomRenderQueue(2450);
    FakeRenderer renderer;
    // One live material, the none id, and an id that no object has. The last two must end up with
    // the same default material.
    renderer.materialIDs = {custom->GetInstanceID(), kInstanceIDNone, 123456789};
    RenderNode& node = Flatten(renderer);
    ASSERT_EQ(3, node.materialCount);
    ASSERT_NE(nullptr, node.materials);
    EXPECT_EQ(custom->GetSharedData(), node.materials[0].sharedMaterialData);
    EXPECT_EQ(2450, node.materials[0].customRenderQueue);
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_EQ(Material::GetDefaultMaterial()->GetSharedData(), node.materials[i].sharedMaterialData) << i;
        EXPECT_EQ(-1, node.materials[i].customRenderQueue) << i;
    }
    // The snapshots are held by the node until the queue is cleaned up.
    EXPECT_EQ(2, custom->GetSharedData()->GetRefCount());
    queue.Cleanup();
    EXPECT_EQ(1, custom->GetSharedData()->GetRefCount());
}

TEST_F(RenderNodeTest, ProbeUsageAnchorsAndDisabling)
{
    struct Case
    {
        int usage;
        int flattenedUsage;
        bool coordinatesWritten;
    };
    // Usage 2 is flattened to 1, since the node gets no proxy volume here. Usages 1 and 2 write
    // the probe coordinates; 0 and 3 leave the record alone.
    const Case cases[] = {{0, 0, false}, {1, 1, true}, {2, 1, true}, {3, 3, false}};
    for (const Case& c : cases)
    {
        FakeRenderer renderer;
        renderer.SetLightProbeUsage(c.usage);
        renderer.m_ProbeHint = 9;
        renderer.m_WorldAABB = AABB(Vector3f(4, 0, 0), Vector3f(1, 1, 1));
        // An anchor that is not in memory counts as none.
        renderer.m_ProbeAnchor = PPtr<Transform>::FromInstanceID(424242);
        queue.Reset(1);
        // A marker no renderer supplies: if -5 is still there the record was not written, and if
        // it was written the renderer's hint 9 replaces it.
        queue.nodes[0].lightProbeData.tetrahedronHint = -5;
        RenderNodeScratch scratch(queue);
        renderer.AddAsRenderNode(queue, BaseRenderer::FlattenRequest{&renderer, 0, 0, &scratch});
        RenderNode& node = queue.nodes[0];
        EXPECT_EQ(c.flattenedUsage, node.GetLightProbeUsage()) << c.usage;
        EXPECT_EQ(c.coordinatesWritten ? 9 : -5, node.lightProbeData.tetrahedronHint) << c.usage;
        EXPECT_EQ(RenderNode::kNoProxyVolume, node.probeProxyVolumeIndex);
        EXPECT_EQ(renderer.m_WorldAABB, node.reflectionProbeBounds);
        // The renderer keeps its own setting.
        EXPECT_EQ(c.usage, renderer.GetLightProbeUsage());
    }

    {
        // An anchor in memory centres the reflection-probe lookup on itself.
        GameObjectFactory objects;
        Transform* anchor = objects.Make("Anchor")->GetTransform();
        anchor->SetPosition(Vector3f(0, 2, 0));
        FakeRenderer renderer;
        renderer.m_WorldAABB = AABB(Vector3f(4, 0, 0), Vector3f(1, 1, 1));
        renderer.m_ProbeAnchor = anchor;
        const RenderNode& anchored = Flatten(renderer);
        // The centre comes from the anchor and the extent (1, 1, 1) from the renderer's own box,
        // so only the position moves.
        EXPECT_EQ(AABB(Vector3f(0, 2, 0), Vector3f(1, 1, 1)), anchored.reflectionProbeBounds);
        queue.Cleanup();
    }

    RenderNode node;
    // Type 3, the four bits from 14 to 17, and the visible bit. Disabling probes must clear just
    // the middle group.
    node.rendererFlags = 3 | (0xFu << 14) | RenderNode::kVisibleBit;
    node.probeProxyVolumeIndex = 2;
    node.reflectionProbeIndices[0] = 1;
    node.reflectionProbeIndices[1] = 4;
    node.DisableProbes();
    EXPECT_EQ(3u | RenderNode::kVisibleBit, node.rendererFlags);
    EXPECT_EQ(RenderNode::kNoProxyVolume, node.probeProxyVolumeIndex);
    // The first reflection index alone is reset; the second keeps its 4, so a reader has to stop
    // at the first -1.
    EXPECT_EQ(-1, node.reflectionProbeIndices[0]);
    EXPECT_EQ(4, node.reflectionProbeIndices[1]);

    FakeRenderer renderer;
    EXPECT_EQ(0x540u | 3u, renderer.m_RendererFlags);
    renderer.RendererBecameVisible();
    EXPECT_NE(0u, renderer.m_RendererFlags & RenderNode::kVisibleBit);
    renderer.RendererBecameInvisible();
    EXPECT_EQ(0u, renderer.m_RendererFlags & RenderNode::kVisibleBit);
}

namespace
{
// The locator is installed as a plain function without a context pointer, so it reports the
// position it was given through this global.
Vector3f gLocatedAt;
void LocateInCellSeven(const Vector3f& position, LightProbeSamplingCoordinates& coordinates)
{
    gLocatedAt = position;
    EXPECT_EQ(9, coordinates.tetrahedronHint) << "the walk starts at the renderer's last cell";
    // Index and hint both become 7. The index and weights are read back from the node, and the
    // hint must also reach the renderer, where it replaces 9.
    coordinates.tetrahedronIndex = 7;
    coordinates.weights[0] = 0.25f;
    coordinates.weights[3] = 0.75f;
    coordinates.tetrahedronHint = 7;
}
} // namespace

// Renderers sampling light probes find their cell from last frame's and
// keep the new one; an anchor in memory is where they sample.
TEST_F(RenderNodeTest, ProbeSamplingRenderersLocateTheirCellFromTheLastOne)
{
    SetRenderNodeLightProbeLocator(&LocateInCellSeven);
    GameObjectFactory objects;
    Transform* anchor = objects.Make("Anchor")->GetTransform();
    anchor->SetPosition(Vector3f(0, 2, 0));
    for (bool anchored : {false, true})
    {
        FakeRenderer renderer;
        renderer.SetLightProbeUsage(1);
        renderer.m_ProbeHint = 9;
        renderer.m_WorldAABB = AABB(Vector3f(4, 0, 0), Vector3f(1, 1, 1));
        if (anchored)
            renderer.m_ProbeAnchor = anchor;
        const RenderNode& node = Flatten(renderer);
        EXPECT_EQ(anchored ? Vector3f(0, 2, 0) : Vector3f(4, 0, 0), gLocatedAt);
        EXPECT_EQ(7, node.lightProbeData.tetrahedronIndex);
        EXPECT_EQ(0.75f, node.lightProbeData.weights[3]);
        EXPECT_EQ(7, renderer.m_ProbeHint);
        queue.Cleanup();
    }
    // A renderer that supplies its own probe data is not looked up: the
    // record stays empty with the renderer's hint.
    FakeRenderer supplied;
    supplied.SetLightProbeUsage(1);
    supplied.m_RendererFlags |= RenderNode::kProbesSuppliedBit;
    supplied.m_ProbeHint = 9;
    // A position neither the renderer nor the anchor has. Finding it unchanged after the flatten
    // shows that the locator was not called.
    gLocatedAt = Vector3f(-1, -1, -1);
    const RenderNode& node = Flatten(supplied);
    EXPECT_EQ(Vector3f(-1, -1, -1), gLocatedAt);
    EXPECT_EQ(9, node.lightProbeData.tetrahedronHint);
    EXPECT_EQ(0.0f, node.lightProbeData.weights[3]);
    EXPECT_EQ(9, supplied.m_ProbeHint);
    queue.Cleanup();
    // The locator is not part of the fixture, so it has to be taken out here or later tests would
    // still flatten through it.
    SetRenderNodeLightProbeLocator(nullptr);
}

TEST_F(RenderNodeTest, ScratchStartsAPageBigEnoughForTheRequest)
{
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    EXPECT_EQ(1, queue.allocator.GetPageCount());
    void* small = scratch.Allocate(100);
    // The first page, taken when the scratch is made, has no room for 40000 bytes, so a second
    // page must be started that does.
    void* big = scratch.Allocate(40000);
    ASSERT_NE(nullptr, small);
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(2, queue.allocator.GetPageCount());
    // An 8-byte request still has to start on a 16-byte boundary, whatever the sizes before it
    // were.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(scratch.Allocate(8)) % 16);
}
} // namespace render_node_tests
