/*
 * Builds one overlay canvas in a small object world, hangs renderers with quad meshes under it,
 * and checks what the batch update makes of them. MakeMesh feeds MakeRenderer, which finds the
 * canvas and sets mesh and materials; Update then turns the renderers into entries, batches and
 * buffers that the tests read from the canvas. The fixture's canvas, material and mesh list are
 * shared by those helpers. Batch results are meaningful after Update, so a test that changes a
 * renderer runs it again before reading them.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"

namespace canvas_renderer_tests
{
class CanvasRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both dispatches are dropped before the world starts, so a test does not begin with one
        // that an earlier test left behind.
        TransformChangeDispatch::Destroy();
        TransformHierarchyChangeDispatch::Destroy();
        StartObjectWorld([](TypeRegistry&) {});
        // Made inactive, so that the canvas is in place with its render mode set before Activate
        // brings it to life.
        GameObject* go = m_Objects.Make("canvas", false);
        canvas = CreateObject<UI::Canvas>();
        go->AddComponentInternal(canvas);
        canvas->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
        go->Activate();
        material = CreateObject<Material>();
    }
    void TearDown() override
    {
        // Game objects go first: their renderers refer to the meshes and the material, which are
        // deleted next, while the world still exists.
        m_Objects.DeleteAll();
        for (Mesh* mesh : meshes)
            Object::Delete(mesh);
        Object::Delete(material);
        StopObjectWorld();
    }
    // A mesh of `subMeshes` quads, one per sub-mesh, 10 x 10 at x.
    Mesh* MakeMesh(int subMeshes, float x = 0)
    {
        Mesh* mesh = CreateObject<Mesh>();
        std::vector<Vector3f> positions;
        // Bit 0 of v picks the right edge and bit 1 the top: v = 0 to 3 gives (x, 0), (x + 10, 0),
        // (x, 10), (x + 10, 10). The quads of one mesh lie on top of each other, as q does not
        // enter the position.
        for (int q = 0; q < subMeshes; ++q)
            for (int v = 0; v < 4; ++v)
                positions.push_back(Vector3f(x + ((v & 1) ? 10.0f : 0.0f), (v & 2) ? 10.0f : 0.0f, 0));
        mesh->SetVertices(positions.data(), UInt32(positions.size()));
        mesh->SetSubMeshCount(subMeshes);
        for (int q = 0; q < subMeshes; ++q)
        {
            // Indices count through the whole mesh's vertices, not per sub-mesh. For q = 2 the
            // base is 8 and the triangles are 8, 9, 10 and 10, 9, 11.
            const UInt32 base = q * 4;
            const UInt32 quad[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
            mesh->SetIndices(quad, 6, q, kPrimitiveTriangles);
        }
        // Remembered for TearDown, which deletes the meshes once the renderers are gone.
        meshes.push_back(mesh);
        return mesh;
    }
    UI::CanvasRenderer* MakeRenderer(const char* name, Transform* parent, Mesh* mesh)
    {
        GameObject* go = m_Objects.Make(name);
        // The parent is set before FindCanvas is called, because the renderer reaches its canvas
        // through the hierarchy.
        go->QueryComponent<Transform>()->SetParent(parent, false);
        UI::CanvasRenderer* renderer = CreateObject<UI::CanvasRenderer>();
        go->AddComponentInternal(renderer);
        renderer->FindCanvas();
        if (mesh != nullptr)
        {
            renderer->SetMesh(mesh);
            // The count comes before the materials: SetMaterial refuses an index outside it. The
            // loop then asks the renderer for its count rather than the mesh, so it follows
            // whatever the renderer took.
            renderer->SetMaterialCount(std::max(1, int(mesh->GetSubMeshCount())));
            for (int s = 0; s < renderer->GetMaterialCount(); ++s)
                renderer->SetMaterial(material, s);
        }
        return renderer;
    }
    Transform* CanvasTransform() { return canvas->GetGameObject().QueryComponent<Transform>(); }
    // Stands in for the frame's canvas update; it also brings a renderer's dirty bits back to 0.
    void Update() { UI::GetCanvasManagerPtr()->UpdateAllBatches(); }

    GameObjectFactory m_Objects;
    UI::Canvas* canvas = nullptr;
    Material* material = nullptr;
    std::vector<Mesh*> meshes;
};

// The quads span x = 0 to 10 and 5 to 15. Sharing a material, they can go into one draw despite
// the overlap: 2 x 4 = 8 vertices and 2 x 6 = 12 indices.
TEST_F(CanvasRendererTest, TwoOverlappingRenderersOfOneMaterialMakeOneBatchAndOneSubDraw)
{
    MakeRenderer("a", CanvasTransform(), MakeMesh(1, 0));
    MakeRenderer("b", CanvasTransform(), MakeMesh(1, 5));
    Update();
    const UI::CanvasBatchOutput& output = canvas->GetBatchOutput();
    ASSERT_EQ(1u, output.batches.runs.size());
    EXPECT_EQ(1u, output.batches.subBatchCount);
    EXPECT_EQ(8u, output.batches.subBatches[0].vertexCount);
    EXPECT_EQ(8u, canvas->GetTotalVertexCount());
    EXPECT_EQ(12u, output.indexData.size());
}

// A destroyed renderer leaves its canvas's batches at the next update; the
// other keeps drawing.
TEST_F(CanvasRendererTest, ADestroyedRendererLeavesTheBatchesOfItsCanvas)
{
    UI::CanvasRenderer* gone = MakeRenderer("a", CanvasTransform(), MakeMesh(1, 0));
    MakeRenderer("b", CanvasTransform(), MakeMesh(1, 5));
    Update();
    // Both quads must be counted first, or the 4 vertices and 6 indices below would not prove that
    // one was taken out.
    ASSERT_EQ(8u, canvas->GetTotalVertexCount());
    DestroyGameObjectHierarchy(gone->GetGameObject());
    Update();
    const UI::CanvasBatchOutput& output = canvas->GetBatchOutput();
    ASSERT_EQ(1u, output.batches.runs.size());
    EXPECT_EQ(4u, output.batches.subBatches[0].vertexCount);
    EXPECT_EQ(4u, canvas->GetTotalVertexCount());
    EXPECT_EQ(6u, output.indexData.size());
}

TEST_F(CanvasRendererTest, GroupAlphaScalesVertexAlphaAndZeroInheritedAlphaDrawsNothing)
{
    UI::CanvasRenderer* renderer = MakeRenderer("a", CanvasTransform(), MakeMesh(1));
    UI::CanvasGroup* group = CreateObject<UI::CanvasGroup>();
    renderer->GetGameObject().AddComponentInternal(group);
    group->SetAlpha(0.5f);
    Update();
    const UI::CanvasBatchOutput& output = canvas->GetBatchOutput();
    // One quad is four vertices. This has to hold before a single byte of the buffer is read
    // below.
    ASSERT_EQ(4u * output.layout.stride, output.vertexData.size());
    // Byte 15 is the first vertex's alpha: the colour follows 12 bytes of position. Full alpha
    // halved is 255 x 0.5 = 127.5, stored as 128.
    EXPECT_EQ(128, output.vertexData[12 + 3]);

    UI::CanvasGroup* canvasGroup = CreateObject<UI::CanvasGroup>();
    canvas->GetGameObject().AddComponentInternal(canvasGroup);
    // The canvas's own group multiplies in, 0 x 0.5 = 0. Nothing is drawn, yet the renderer keeps
    // its entry, so the entry count stays 1.
    canvasGroup->SetAlpha(0);
    Update();
    EXPECT_TRUE(canvas->GetBatchOutput().batches.runs.empty());
    EXPECT_EQ(1u, canvas->GetEntries().size());
}

TEST_F(CanvasRendererTest, ColourAlwaysMarksAnUpdateAndMaterialIndicesAreChecked)
{
    UI::CanvasRenderer* renderer = MakeRenderer("a", CanvasTransform(), MakeMesh(1));
    Update();
    EXPECT_EQ(0, renderer->GetDirtyBits());
    EXPECT_EQ(0, renderer->GetAbsoluteDepth());
    // The second pass sets the colour that is already there and still finds the bits raised:
    // SetColor does not skip an equal value. The Update in between clears them, so the second
    // result is not left over from the first.
    for (int i = 0; i < 2; ++i)
    {
        renderer->SetColor(Vector4f(1, 1, 1, 1));
        EXPECT_EQ(0x840, renderer->GetDirtyBits());
        Update();
    }
    LogCapture log;
    // A mesh of one sub-mesh gave the renderer one material, so index 0 is the last valid one. The
    // refused call reports one error and leaves the dirty bits at 0.
    renderer->SetMaterial(material, 1);
    EXPECT_EQ(1, log.CountMessages("Failed setting material. Index is out of bounds.", kLogTypeError));
    EXPECT_EQ(0, renderer->GetDirtyBits());
}

TEST_F(CanvasRendererTest, OnlyTheFirstEightSubMeshesAreDrawn)
{
    // The capture opens before the renderer is made, since the warning comes while the mesh is
    // being set up and not from Update.
    LogCapture log;
    UI::CanvasRenderer* renderer = MakeRenderer("a", CanvasTransform(), MakeMesh(9));
    EXPECT_EQ(1, log.CountMessages("has more than the 8 submeshes. Extra submeshes will be ignored.", kLogTypeWarning));
    Update();
    // Eight of the nine quads count: 8 x 4 = 32 vertices, not 36.
    EXPECT_EQ(32u, canvas->GetTotalVertexCount());
    EXPECT_EQ(8, canvas->GetEntries()[0].usedSubMeshCount);
    (void)renderer;
}

// The parent's quad is drawn a second time after its child. Entries are then parent 0, child 1,
// pop 2, and the vertices go from 4 + 4 = 8 to 4 + 4 + 4 = 12.
TEST_F(CanvasRendererTest, APopInstructionDoublesTheTotalsAndItsEntryFollowsTheSubtree)
{
    UI::CanvasRenderer* parent = MakeRenderer("parent", CanvasTransform(), MakeMesh(1));
    MakeRenderer("child", parent->GetGameObject().QueryComponent<Transform>(), MakeMesh(1));
    Update();
    EXPECT_EQ(8u, canvas->GetTotalVertexCount());
    parent->SetHasPopInstruction(true);
    parent->SetPopMaterialCount(1);
    parent->SetPopMaterial(material, 0);
    Update();
    ASSERT_EQ(3u, canvas->GetEntries().size());
    EXPECT_EQ(2, parent->GetPopLink().entryIndex);
    EXPECT_EQ(0, parent->GetMainLink().entryIndex);
    EXPECT_EQ(12u, canvas->GetTotalVertexCount());
    EXPECT_EQ(3u, canvas->GetBatchOutput().sorted.size());
}
// With worker threads the batches are built by jobs. The buffers follow the
// renderers' running totals, which can fall behind the records (a patched
// total); the geometry write then stops at the buffer's end.
TEST_F(CanvasRendererTest, BatchJobsOnWorkersAndTotalsBehindTheRecords)
{
    // Ties the job queue to the test body: it is destroyed when the body ends, also on an early
    // return from a failed ASSERT, and so before TearDown takes the objects away.
    struct Workers
    {
        Workers() { CreateJobQueue("Canvas Test Jobs", "Worker Thread", 3); }
        ~Workers() { DestroyJobQueue(); }
    } workers;
    MakeRenderer("a", CanvasTransform(), MakeMesh(1, 0));
    MakeRenderer("b", CanvasTransform(), MakeMesh(1, 5));
    Update();
    const UI::CanvasBatchOutput& output = canvas->GetBatchOutput();
    ASSERT_EQ(1u, output.batches.runs.size());
    EXPECT_EQ(1u, output.batches.subBatchCount);
    EXPECT_EQ(8u * output.layout.stride, output.vertexData.size());

    LogCapture log;
    // Takes one quad off the totals, 8 - 4 = 4 vertices and 12 - 6 = 6 indices, while both
    // renderers stay recorded.
    canvas->AdjustTotals(-4, -6);
    canvas->SetRebuildFlags(UI::kCanvasRebuildGeometry);
    Update();
    const UI::CanvasBatchOutput& patched = canvas->GetBatchOutput();
    // The batch still speaks of 8 vertices, but the buffer has room for 4. The quad that does not
    // fit is left out, with one warning for the update.
    EXPECT_EQ(8u, patched.batches.subBatches[0].vertexCount);
    EXPECT_EQ(4u * patched.layout.stride, patched.vertexData.size());
    EXPECT_EQ(6u, patched.indexData.size());
    EXPECT_EQ(1, log.CountMessages("Canvas geometry does not fit its buffers; elements are left out this frame.",
                                   kLogTypeWarning));
}

// Moving the canvas moves its renderers with it: they report having moved
// until the next update, and a pixel-perfect canvas has them re-snap.
TEST_F(CanvasRendererTest, RenderersMoveWithTheirCanvas)
{
    UI::CanvasRenderer* renderer = MakeRenderer("a", CanvasTransform(), MakeMesh(1));
    // Gives a settled starting point; without it a true HasMoved below could stem from the
    // renderer's creation instead of the move.
    Update();
    EXPECT_FALSE(renderer->HasMoved());
    CanvasTransform()->SetPosition(Vector3f(5, 0, 0));
    EXPECT_TRUE(renderer->HasMoved());
    Update();
    EXPECT_FALSE(renderer->HasMoved());
}
} // namespace canvas_renderer_tests
