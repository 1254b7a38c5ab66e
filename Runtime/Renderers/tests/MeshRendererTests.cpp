/*
 * Tests mesh renderers from the mesh that reaches them to the draw calls that leave them. A mesh
 * is handed over by a filter, which makes the renderer cache it, link itself to it and refit its
 * local box. The renderer is then flattened into a render node, either directly through
 * AddAsRenderNode or by the bulk and job passes, and the node's callbacks draw and later release
 * it. Mesh data and device buffers are shared by reference count between the mesh and the nodes,
 * so many checks compare counts before and after a step. Tests that bring their own device put the
 * fixture's device back at their end.
 */
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Batching/MeshBatchDrawing.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "tests/support/LogCapture.h"

namespace mesh_renderer_tests
{
using renderer_test::RendererWorldTest;

class MeshRendererTest : public RendererWorldTest
{
protected:
    // Gives the box around the sub-meshes first to first + count - 1, worked out independently of
    // the renderer so that the two results can be compared. The count must be at least 1 and the
    // whole range must lie in the mesh, because the first box is read without a check.
    static AABB Union(const Mesh& mesh, UInt32 first, UInt32 count)
    {
        // Starting from the first sub-mesh's corners, not from zero, keeps the origin out of the
        // result when the range lies away from it.
        Vector3f lo = mesh.GetSubMesh(first).localAABB.GetMin(), hi = mesh.GetSubMesh(first).localAABB.GetMax();
        for (UInt32 i = first + 1; i < first + count; ++i)
        {
            const AABB& box = mesh.GetSubMesh(i).localAABB;
            for (int a = 0; a < 3; ++a)
            {
                lo[a] = std::min(lo[a], box.GetMin()[a]);
                hi[a] = std::max(hi[a], box.GetMax()[a]);
            }
        }
        // AABB takes a centre and half sizes, so the corners are converted: lo -1 and hi 3 on an
        // axis give centre 1 and extent 2.
        return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    }
};

// Follows the local box through its sources: the whole mesh, a static batch range, a range that
// lies off the mesh, and no mesh.
TEST_F(MeshRendererTest, LocalBoundsFollowTheMeshAndTheStaticBatchRange)
{
    Mesh* mesh = MakeMesh(6);
    MeshRenderer* renderer = MakeRenderer("A", mesh);
    EXPECT_EQ(mesh, renderer->GetCachedMesh());
    // No explicit refit was asked for up to here: handing over the mesh has already set the box.
    EXPECT_EQ(mesh->GetBounds(), renderer->m_LocalAABB);

    struct Case
    {
        UInt16 first;
        UInt16 count;
        UInt32 unionFirst;
        UInt32 unionCount;
    };
    // Ranges past the sub-meshes (a mesh that lost sub-meshes since it was
    // batched) are cut at the last one.
    const Case cases[] = {{2, 3, 2, 3}, {2, 1, 2, 1}, {4, 5, 4, 2}, {5, 40, 5, 1}};
    // With six sub-meshes, {4, 5} would end at 9 and is cut to sub-meshes 4 and 5, while {5, 40}
    // keeps only sub-mesh 5. The first two cases lie inside the mesh and stay whole.
    for (const Case& c : cases)
    {
        renderer->SetMaterialCount(c.count);
        renderer->SetStaticBatchInfo(c.first, c.count);
        renderer->UpdateLocalAABB();
        EXPECT_EQ(Union(*mesh, c.unionFirst, c.unionCount), renderer->m_LocalAABB) << c.first << " " << c.count;
    }
    // Here the start itself, 9, is past the six sub-meshes, so nothing is left after cutting. The
    // box becomes the default one and does not fall back to the last sub-mesh.
    renderer->SetStaticBatchInfo(9, 2);
    renderer->UpdateLocalAABB();
    EXPECT_EQ(AABB(), renderer->m_LocalAABB);

    // Removing the mesh: zero bounds and no node.
    renderer->GetGameObject().QueryComponent<MeshFilter>()->SetSharedMesh(static_cast<Mesh*>(nullptr));
    EXPECT_EQ(nullptr, renderer->GetCachedMesh());
    EXPECT_EQ(AABB(), renderer->m_LocalAABB);
    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    // A renderer that has nothing to draw answers -1 where it would otherwise give the index of
    // its new node, so a caller has to test the result before using it as an index.
    EXPECT_EQ(-1, renderer->AddAsRenderNode(queue, BaseRenderer::FlattenRequest{renderer, 0.0f, 0, &scratch}));
}

// Tells three mesh changes apart: the first mesh a batched renderer receives, the filter's own
// instance of that mesh, and a different mesh. Only the last one clears the batch range.
TEST_F(MeshRendererTest, AnotherMeshEndsStaticBatchingButTheFirstAndTheInstanceDoNot)
{
    Mesh* mesh = MakeMesh(3);
    MeshRenderer* renderer = MakeRenderer("A", nullptr);
    renderer->SetMaterialCount(2);
    // The batch range is set while the filter is still empty, so the mesh arrives after it. If
    // that arrival counted as a change of mesh, the range would be lost at once.
    renderer->SetStaticBatchInfo(1, 2);
    MeshFilter* filter = renderer->GetGameObject().QueryComponent<MeshFilter>();
    filter->SetSharedMesh(mesh);
    EXPECT_EQ(2, renderer->m_StaticBatchSubMeshCount);
    // The batch index follows the mesh, being its instance id while the renderer is batched.
    EXPECT_EQ(mesh->GetInstanceID(), renderer->GetStaticBatchIndex());

    // Makes a copy of the shared mesh and passes it to the renderer in place of the original, so
    // the cached pointer changes although the batch range must not.
    Mesh* instance = filter->GetInstantiatedMesh();
    ASSERT_NE(nullptr, instance);
    EXPECT_NE(mesh, instance);
    EXPECT_EQ(instance, renderer->GetCachedMesh());
    EXPECT_EQ(1, renderer->m_StaticBatchFirstSubMesh);
    EXPECT_EQ(2, renderer->m_StaticBatchSubMeshCount);
    // The copy is made once: a second call returns the same instance and does not copy the copy.
    EXPECT_EQ(instance, filter->GetInstantiatedMesh());

    // A different mesh with a single sub-mesh: the old range of sub-meshes 1 and 2 has no meaning
    // for it, so the range and the batch index both go to 0.
    filter->SetSharedMesh(MakeMesh(1));
    EXPECT_EQ(0, renderer->m_StaticBatchSubMeshCount);
    EXPECT_EQ(0, renderer->GetStaticBatchIndex());
}

// The filter hands its mesh to the renderer whenever either side changes and
// tells the game object each time.
TEST_F(MeshRendererTest, TheFilterPushesItsMeshToTheRendererAndAnnouncesIt)
{
    Mesh* mesh = MakeMesh();
    GameObject* go = scene_test::MakeGameObject("F");
    renderer_test::VisibilityProbe* probe = CreateObject<renderer_test::VisibilityProbe>();
    // The probe is on the object before the filter, so the baseline taken below already includes
    // the filter's own arrival and later checks can count from it.
    go->AddComponentInternal(probe);
    MeshFilter* filter = CreateObject<MeshFilter>();
    go->AddComponentInternal(filter);
    // Every added component ("OnDidAddComponent") and every change counts.
    const int added = probe->filterChanges;
    filter->SetSharedMesh(mesh);
    EXPECT_EQ(added + 1, probe->filterChanges);

    // A renderer added later learns the mesh from "OnDidAddComponent".
    core::string error;
    // Added through the full AddComponent path, whose error text is printed should it return null.
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(*go, TypeOf<MeshRenderer>(), nullptr, &error));
    ASSERT_NE(nullptr, renderer) << error.c_str();
    EXPECT_EQ(mesh->GetInstanceID(), renderer->GetFilterMeshID());
    EXPECT_EQ(mesh, renderer->GetCachedMesh());
    EXPECT_EQ(mesh->GetBounds(), renderer->m_LocalAABB);
    // The link exists just as long as a mesh is cached: it is made here with the pointer and taken
    // down with it when the object dies below.
    EXPECT_TRUE(renderer->m_MeshNode.IsLinked());
    EXPECT_EQ(added + 2, probe->filterChanges);

    // The filter's wake-up pushes the id again; an unchanged id changes nothing.
    filter->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(mesh, renderer->GetCachedMesh());
    // The announcement is counted even though the mesh stayed the same, so a listener must accept
    // repeated calls that bring nothing new.
    EXPECT_EQ(added + 3, probe->filterChanges);

    // A dying game object takes the mesh from the renderer.
    filter->OnGameObjectDestroying();
    // The id, the pointer, the link and the box are dropped together. Leaving one behind would let
    // the renderer reach for a mesh that its filter no longer offers.
    EXPECT_EQ(kInstanceIDNone, renderer->GetFilterMeshID());
    EXPECT_EQ(nullptr, renderer->GetCachedMesh());
    EXPECT_FALSE(renderer->m_MeshNode.IsLinked());
    EXPECT_EQ(AABB(), renderer->m_LocalAABB);
    EXPECT_EQ(added + 4, probe->filterChanges);

    // Files of the former layout name the field "m_LodMesh".
    EXPECT_TRUE(GetFormerNameTable().IsFormerName("MeshFilter", "m_Mesh", "m_LodMesh"));
}

TEST_F(MeshRendererTest, DeletedMeshDropsTheCachedPointers)
{
    Mesh* mesh = MakeMesh();
    MeshRenderer* renderer = MakeRenderer("A", mesh);
    // The same mesh serves as the drawn mesh and as the extra vertex streams, so one deletion has
    // to be noticed through two separate links.
    renderer->SetAdditionalVertexStreams(mesh);
    EXPECT_EQ(mesh, renderer->GetCachedStreamsMesh());
    EXPECT_TRUE(renderer->m_MeshNode.IsLinked());
    EXPECT_TRUE(renderer->m_StreamsMeshNode.IsLinked());
    // From here the local pointer dangles, which is why the checks below compare with null and
    // never touch the mesh.
    Object::Delete(mesh);
    EXPECT_EQ(nullptr, renderer->GetCachedMesh());
    EXPECT_EQ(nullptr, renderer->GetCachedStreamsMesh());
    EXPECT_EQ(AABB(), renderer->m_LocalAABB);
}

// Follows one node from its making to its release and checks at each step who still holds the mesh
// data and the device buffers.
TEST_F(MeshRendererTest, RenderNodeHoldsTheMeshDataAndDrawsItsSubMesh)
{
    Mesh* mesh = MakeMesh(2);
    MeshRenderer* renderer = MakeRenderer("A", mesh);
    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    ASSERT_EQ(0, renderer->AddAsRenderNode(queue, BaseRenderer::FlattenRequest{renderer, 0.0f, 0, &scratch}));
    const RenderNode& node = queue.nodes[0];
    EXPECT_EQ(&DrawMeshRenderNode, node.drawCallback);
    EXPECT_EQ(&ReleaseMeshRenderNode, node.cleanupCallback);
    EXPECT_EQ(&DrawMeshNodeBatch, node.drawBatchCallback);
    // The key comes from GetMeshID, not from the instance id that the batching test above
    // compares.
    EXPECT_EQ(SInt32(mesh->GetMeshID()), node.batchKey);
    const MeshRenderingData* data = static_cast<const MeshRenderingData*>(node.customData);
    ASSERT_NE(nullptr, data);
    SharedMeshData* shared = data->meshData;
    EXPECT_EQ(renderer->GetInstanceID(), data->rendererInstanceID);
    // One reference belongs to the mesh and one to the node.
    EXPECT_EQ(2, shared->GetRefCount());

    // Sub-mesh 7 of 2 draws the last one.
    MeshBuffers buffers;
    GfxDrawRange range;
    ASSERT_TRUE(data->GetDrawBuffers(mesh->GetAvailableChannels(), 7, buffers, range, false));
    // The indices are two bytes wide, so half the byte offset is the index to start from: a
    // sub-mesh at byte 6 starts at index 3.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte / 2, range.indexStart);
    EXPECT_EQ(3u, range.indexCount);

    // The node keeps the data and the device buffers alive past the mesh;
    // its release deletes the buffers.
    shared->Retain();
    const int deletedBefore = device.buffersDeleted;
    Object::Delete(mesh);
    EXPECT_EQ(2, shared->GetRefCount());
    EXPECT_EQ(deletedBefore, device.buffersDeleted);
    queue.Cleanup();
    EXPECT_EQ(1, shared->GetRefCount());
    EXPECT_EQ(deletedBefore + 2, device.buffersDeleted) << "a vertex and an index buffer";
    // Gives back the reference taken above, the last one, so the data is freed here.
    ThreadSharedObject::Release(shared, shared->m_Label);
}

// A script changing the mesh while a render node still holds its buffers
// (the node was added for this frame and has not drawn yet): the next draw's
// upload gives the mesh buffers of its own and leaves the node's alone; the
// node's go with its release.
TEST_F(MeshRendererTest, AMeshChangedWhileANodeHoldsItsBuffersUploadsIntoNewOnesAndTheNodeKeepsItsOwn)
{
    Mesh* mesh = MakeMesh(1);
    MeshBuffers before;
    // Uploads before the node is made, so that the node picks up finished buffers and there is
    // something to hold on to.
    ASSERT_TRUE(mesh->GetMeshBuffers(before, mesh->GetAvailableChannels(), nullptr, 1));
    MeshRenderer* renderer = MakeRenderer("A", mesh);
    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    ASSERT_EQ(0, renderer->AddAsRenderNode(queue, BaseRenderer::FlattenRequest{renderer, 0.0f, 0, &scratch}));
    const MeshRenderingData* data = static_cast<const MeshRenderingData*>(queue.nodes[0].customData);
    ASSERT_NE(nullptr, data);
    SharedMeshRenderingData* held = data->meshBuffers;
    // The node refers to the mesh's rendering data itself, not to a copy. This sharing is what
    // makes a later upload dangerous to the node.
    ASSERT_EQ(&mesh->GetRenderingData(), held);
    // The raw pointers are remembered so that it can be checked below that the held data still
    // names these same buffers.
    GfxBuffer* heldVertices = held->m_VertexStreams[0].buffer;
    GfxBuffer* heldIndices = held->m_IndexBuffer;
    ASSERT_NE(nullptr, heldVertices);
    ASSERT_NE(nullptr, heldIndices);

    // Four vertices in place of three: a vertex buffer of another size.
    const Vector3f grown[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(0, 1, 0), Vector3f(0, 2, 0)};
    // Changes the vertices only; the new buffers are made by the next GetMeshBuffers call.
    mesh->SetVertices(grown, 4);
    const int deletedBefore = device.buffersDeleted;
    MeshBuffers after;
    ASSERT_TRUE(mesh->GetMeshBuffers(after, mesh->GetAvailableChannels(), nullptr, 1));
    EXPECT_EQ(deletedBefore, device.buffersDeleted) << "nothing the node draws with is deleted";
    // The mesh has moved to another rendering data object and left the held one to the node.
    EXPECT_NE(held, &mesh->GetRenderingData());
    EXPECT_EQ(heldVertices, held->m_VertexStreams[0].buffer);
    EXPECT_EQ(heldIndices, held->m_IndexBuffer);
    EXPECT_NE(heldVertices, mesh->GetRenderingData().m_VertexStreams[0].buffer);
    EXPECT_NE(nullptr, mesh->GetRenderingData().m_IndexBuffer);
    // A Vector3f is three floats, so the new buffer has 48 bytes for four vertices and the held
    // one still has 36 for three.
    EXPECT_EQ(4u * sizeof(Vector3f), mesh->GetRenderingData().m_VertexStreams[0].buffer->GetDesc().size);
    EXPECT_EQ(3u * sizeof(Vector3f), heldVertices->GetDesc().size);

    // The node's release deletes the two buffers only it still had; the
    // mesh's stay until the mesh goes.
    queue.Cleanup();
    // Both totals count from the value taken before the second upload: two buffers go with the
    // node, then the mesh's own vertex and index buffers make it four.
    EXPECT_EQ(deletedBefore + 2, device.buffersDeleted);
    Object::Delete(mesh);
    EXPECT_EQ(deletedBefore + 4, device.buffersDeleted);
}

// Records each draw's ranges and the property sheet applied before it.
class DrawRecordingDevice : public FakeGfxDevice
{
public:
    // Keeps the pointer alone, so it may only be compared while the node that owns the sheet is
    // still there.
    void SetShaderPropertiesShared(const ShaderPropertySheet* properties) override { applied = properties; }
    // One call can carry several ranges, and each is appended, so the list grows over all draws
    // until a test clears it. The stream count is that of the latest call.
    void DrawBuffers(GfxBuffer*, const GfxVertexStream*, int streamCount, const GfxDrawRange* ranges, int rangeCount,
                     VertexDeclaration*, UInt32) override
    {
        for (int i = 0; i < rangeCount; ++i)
            draws.push_back(ranges[i]);
        streams = streamCount;
    }
    std::vector<GfxDrawRange> draws;
    const ShaderPropertySheet* applied = nullptr;
    int streams = 0;
};

TEST_F(MeshRendererTest, QuadsAndStripsAreDrawnAsTrianglesUnlessATessellationStageRuns)
{
    DrawRecordingDevice recording;
    // The recording device lives on this test's stack, so the fixture's device must be current
    // again before the test returns.
    SetGfxDevice(&recording);
    Mesh* mesh = CreateObject<Mesh>();
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
    mesh->SetVertices(positions, 4);
    mesh->SetSubMeshCount(2);
    const UInt32 quad[4] = {0, 1, 2, 3};
    // Both sub-meshes use the same four corners, once as a quad and once as a strip, so that the
    // cases differ in topology alone.
    ASSERT_TRUE(mesh->SetIndices(quad, 4, 0, kPrimitiveQuads));
    ASSERT_TRUE(mesh->SetIndices(quad, 4, 1, kPrimitiveTriangleStrip));
    MeshRenderer* renderer = MakeRenderer("A", mesh);
    // Gives the renderer a property sheet of its own, so that the node has one to apply and the
    // check after the loop has something to compare.
    renderer->GetWritablePropertyBlock()->SetFloat(FastPropertyName("_Glossiness"), 1.0f);
    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    ASSERT_EQ(0, renderer->AddAsRenderNode(queue, BaseRenderer::FlattenRequest{renderer, 0.0f, 0, &scratch}));

    struct Case
    {
        int subMesh;
        bool tessellating;
        GfxPrimitiveType topology;
    };
    // The two topologies switch in opposite directions. A quad is drawn as triangles until the
    // stage runs and then stays a quad; a strip is drawn as it is until the stage runs and is then
    // turned into triangles.
    const Case cases[] = {{0, false, kPrimitiveTriangles},
                          {0, true, kPrimitiveQuads},
                          {1, false, kPrimitiveTriangleStrip},
                          {1, true, kPrimitiveTriangles}};
    for (const Case& c : cases)
    {
        // This flag of the fake device is what switches the stage on or off for a case.
        recording.shaderActive = c.tessellating;
        recording.draws.clear();
        DrawMeshRenderNode(queue, 0, c.subMesh, nullptr);
        ASSERT_EQ(1u, recording.draws.size());
        EXPECT_EQ(c.topology, recording.draws[0].topology) << c.subMesh << " " << c.tessellating;
    }
    // Compared before the queue is cleaned up, while the node and its sheet still exist.
    EXPECT_EQ(queue.nodes[0].customProperties, recording.applied);
    EXPECT_EQ(1, recording.streams);
    // The node and the mesh go while the device that they were drawn with is still the current
    // one.
    queue.Cleanup();
    Object::Delete(mesh);
    SetGfxDevice(&device);
}

// A mesh drawn without a renderer component must travel through the same callbacks and the same
// node data as a MeshRenderer, so that the two kinds can be drawn alike.
TEST_F(MeshRendererTest, DrawMeshIntermediateNodeDrawsLikeAMeshRendererNode)
{
    DrawRecordingDevice recording;
    SetGfxDevice(&recording);
    Mesh* mesh = MakeMesh(2);
    IntermediateRenderers list;
    MeshIntermediateRenderer* renderer =
        MeshIntermediateRenderer::Create(Matrix4x4f::identity, mesh, kInstanceIDNone, 0, 0, false, 1, list);
    ASSERT_NE(nullptr, renderer);
    RenderNodeQueue queue;
    queue.Reset(1);
    RenderNodeScratch scratch(queue);
    ASSERT_EQ(0, renderer->AddAsRenderNode(queue, BaseRenderer::FlattenRequest{renderer, 0.0f, 0, &scratch}));
    const RenderNode& node = queue.nodes[0];
    EXPECT_EQ(&DrawMeshRenderNode, node.drawCallback);
    EXPECT_EQ(&DrawMeshNodeBatch, node.drawBatchCallback);
    EXPECT_EQ(&ReleaseMeshRenderNode, node.cleanupCallback);
    const MeshRenderingData* data = static_cast<const MeshRenderingData*>(node.customData);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(&mesh->GetSharedData(), data->meshData);
    EXPECT_EQ(renderer->GetRendererInstanceID(), data->rendererInstanceID);

    // The draw takes its sub-mesh from the node, as the sub-mesh asked for at creation is kept
    // there: the range below is that of sub-mesh 1.
    node.drawCallback(queue, 0, node.staticBatchFirstSubMesh, nullptr);
    ASSERT_EQ(1u, recording.draws.size());
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte / 2, recording.draws[0].indexStart);
    EXPECT_EQ(3u, recording.draws[0].indexCount);

    SharedMeshData* shared = data->meshData;
    // Measured rather than assumed, since only the change matters: releasing the node gives back
    // exactly one reference.
    const int held = shared->GetRefCount();
    queue.Cleanup();
    EXPECT_EQ(held - 1, shared->GetRefCount());
    // The list is emptied while the mesh that its renderer draws still exists.
    list.Clear(0);
    Object::Delete(mesh);
    SetGfxDevice(&device);
}

TEST_F(MeshRendererTest, BulkPreparationFlattensVisibleMeshRenderers)
{
    MeshRenderer* a = MakeRenderer("A", MakeMesh());
    MeshRenderer* b = MakeRenderer("B", nullptr);
    MeshRenderer* c = MakeRenderer("C", MakeMesh());
    c->SetStaticBatchInfo(0, 1);
    // The lists carry scene handles, which index the scene's node and bounds arrays given along
    // with them.
    int indices[] = {a->GetSceneHandle(), b->GetSceneHandle(), c->GetSceneHandle()};
    RenderNodeVisibleLists lists;
    lists.lists[kCullingListDynamic] = RenderNodeVisibleList{indices, 3, Scene().GetNodes(), Scene().GetBounds()};
    RenderNodeQueue queue;
    ASSERT_TRUE(PrepareRenderNodes(lists, 0, queue));
    // B has no mesh and yields no node, and its place is not left empty: C follows A directly at
    // index 1.
    ASSERT_EQ(2, queue.nodeCount);
    EXPECT_EQ(a->GetInstanceID(), queue.nodes[0].rendererInstanceID);
    EXPECT_EQ(3u, queue.nodes[0].batchFlags[0]);
    EXPECT_EQ(c->GetInstanceID(), queue.nodes[1].rendererInstanceID);
    // The batched renderer lacks the flag of value 2 that A carries, so its flags read 1 and not
    // 3.
    EXPECT_EQ(1u, queue.nodes[1].batchFlags[0]);
    EXPECT_NE(nullptr, queue.nodes[1].customData);
}

// The job pass leaves to the main thread what it cannot do without loading:
// a material that is not in memory (or a mesh with pending changes).
TEST_F(MeshRendererTest, TheJobPassHandsRenderersItCannotFlattenToTheMainThread)
{
    MeshRenderer* ready = MakeRenderer("Ready", MakeMesh());
    MeshRenderer* unloaded = MakeRenderer("Unloaded", MakeMesh());
    // An id that belongs to no loaded material, so flattening this slot would need a load.
    unloaded->SetMaterial(987654321, 0);
    int indices[] = {ready->GetSceneHandle(), unloaded->GetSceneHandle()};
    // The main-thread pass first: it uploads the new meshes, whose pending
    // changes would also keep them from the job.
    for (const bool job : {false, true})
    {
        RenderNodeQueue queue;
        queue.Reset(2);
        RenderNodeScratch scratch(queue);
        dynamic_array<std::pair<int, int>> skipped(kMemTempAlloc);
        // The passes are called directly here, so the context is filled by hand: both visible
        // entries, the queue's node storage and the list for renderers that were passed over.
        PrepareRenderNodesContext context = {};
        context.nodes = queue.nodes;
        context.scratch = &scratch;
        context.end = 2;
        context.visibleIndices = indices;
        context.sceneNodes = Scene().GetNodes();
        context.skipped = &skipped;
        if (job)
            MeshRenderer::PrepareRenderNodesJob(context);
        else
            MeshRenderer::PrepareRenderNodes(context);
        // The pass counts in its context, so the number is carried over to the queue before the
        // nodes are checked and cleaned up.
        queue.nodeCount = context.nodeIndex;
        // The main thread flattens the missing material as the default one.
        ASSERT_EQ(job ? 1 : 2, context.nodeIndex) << job;
        EXPECT_EQ(ready->GetInstanceID(), queue.nodes[0].rendererInstanceID);
        ASSERT_EQ(job ? 1u : 0u, skipped.size()) << job;
        // The job notes one entry, whose second number agrees with the place of Unloaded in the
        // index list. The main thread fills that renderer's node instead.
        if (job)
            EXPECT_EQ(1, skipped[0].second);
        else
            EXPECT_EQ(-1, queue.nodes[1].materials[0].customRenderQueue);
        queue.Cleanup();
    }
}

TEST_F(MeshRendererTest, PreparedNodesCarryTheLODFadeOfTheirGroupsSelection)
{
    // Group 1 cross-fades between levels 0 and 1 with weight 0.3 on level 0.
    MeshRenderer* detailed = MakeRenderer("Detailed", MakeMesh());
    MeshRenderer* coarse = MakeRenderer("Coarse", MakeMesh());
    MeshRenderer* outside = MakeRenderer("Outside", MakeMesh());
    SceneNode* nodes = Scene().GetNodes();
    // Ties the renderer to entry 1 of the two arrays below. The level mask has one bit for each
    // level, so 1 stands for level 0 and 2 for level 1.
    nodes[detailed->GetSceneHandle()].flags |= 1u;
    nodes[detailed->GetSceneHandle()].lodMask = 1;
    nodes[coarse->GetSceneHandle()].flags |= 1u;
    nodes[coarse->GetSceneHandle()].lodMask = 2;
    // Entry 0 serves renderers outside a group. Mask 3 is 1 + 2, so both levels of the group are
    // selected at once, as a cross-fade needs.
    const UInt8 masks[2] = {0, 3};
    const float fades[2] = {0.0f, 0.3f};
    LODDataArrays selection;
    selection.masks = masks;
    selection.fades = fades;
    selection.count = 2;
    int indices[] = {detailed->GetSceneHandle(), coarse->GetSceneHandle(), outside->GetSceneHandle()};
    RenderNodeVisibleLists lists;
    lists.lists[kCullingListDynamic] = RenderNodeVisibleList{indices, 3, nodes, Scene().GetBounds()};
    lists.lodData = &selection;
    lists.lodDataCount = 1;
    RenderNodeQueue queue;
    ASSERT_TRUE(PrepareRenderNodes(lists, 0, queue));
    ASSERT_EQ(3, queue.nodeCount);
    // Level 0 carries the weight itself and level 1 the remainder, 1 - 0.3 = 0.7. The renderer
    // without a group keeps 0.
    EXPECT_FLOAT_EQ(0.3f, queue.nodes[0].lodFade);
    EXPECT_FLOAT_EQ(0.7f, queue.nodes[1].lodFade);
    EXPECT_EQ(0.0f, queue.nodes[2].lodFade);
}
// Built-in primitives get their drawing from this module: the filter and
// the renderer, with the default material in one slot.
TEST_F(MeshRendererTest, PrimitiveDrawingSetupIsInstalledAndFillsTheRenderer)
{
    // The setup is put in place by an initializer, so it can be asked for only after the
    // initializers have run.
    GetInitCleanupRegistry().RunInitializers();
    const PrimitiveDrawingSetup setup = GetPrimitiveDrawingSetup();
    ASSERT_NE(nullptr, setup);
    MeshRenderer* renderer = MakeRenderer("Cube", nullptr);
    MeshFilter* filter = renderer->GetGameObject().QueryComponent<MeshFilter>();
    ASSERT_NE(nullptr, filter);
    setup(renderer->GetGameObject(), 3);
    EXPECT_EQ(1, renderer->GetMaterialCount());
    // Out of range: nothing changes.
    renderer->SetMaterialCount(0);
    setup(renderer->GetGameObject(), 6);
    EXPECT_EQ(0, renderer->GetMaterialCount());
}
} // namespace mesh_renderer_tests
