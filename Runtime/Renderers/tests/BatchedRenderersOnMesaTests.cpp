/*
 * Draws two renderers that share a mesh and a material through the render node batcher, draws the
 * same mesh again immediately in another colour, and judges both by the batch sizes, the draw
 * count and the pixels read back. The renderers become queue nodes, and their draw callback is
 * swapped for one that notes the batch size and then does the real draw. The noted sizes sit in
 * one static list that the fixture empties before a test. Order matters: transforms are updated
 * before nodes are prepared, target and matrices are set before the batcher draws, and pixels are
 * read before the frame ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Batching/MeshBatchDrawing.h"
#include "Runtime/Batching/RenderNodeBatcher.h"
#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ShaderWorldOnMesa.h"

namespace batched_renderers_on_mesa_tests
{
const int kWidth = 32;
const int kHeight = 32;

// Sizes of the batches the batcher hands to the mesh batch drawing.
std::vector<int>& Batches()
{
    // The draw callback is a plain function that gets no pointer to the test, so the list they
    // share is a function static.
    static std::vector<int> batches;
    return batches;
}

// Takes the same arguments as DrawMeshNodeBatch so that it can stand in a node's callback. It must
// forward the batch, or the pixel checks would find nothing drawn by the renderers.
void RecordAndDrawBatch(const RenderNodeQueue& queue, const RenderNodeBatch& batch, const void* passData)
{
    Batches().push_back(batch.count);
    DrawMeshNodeBatch(queue, batch, passData);
}

class BatchedRenderersOnMesa : public mesa_rendering::ShaderWorldOnMesa
{
protected:
    void SetUp() override
    {
        ShaderWorldOnMesa::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so it is asked
        // for again here to stop before the test body runs without a device.
        ASSERT_FALSE(HasFatalFailure());
        // The static list outlives a test; sizes left from an earlier one would be compared too.
        Batches().clear();
    }
    void TearDown() override
    {
        // The active target is reset first, so that a render texture made by the test is not still
        // bound while the objects are deleted. The base class, which set up the device, is torn
        // down last.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        scene_test::DeleteAllObjects();
        DestroyMeshVertexFormatManager();
        ShaderWorldOnMesa::TearDown();
    }

    // Materials made from one shader differ only in _Color, so a pixel's colour tells which
    // material drew it.
    Material* FlatMaterial(Shader* shader, const ColorRGBA& color)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetColor(FastPropertyName("_Color"), color);
        return material;
    }

    // A unit quad from (0, 0) to (1, 1): one sub-mesh of two triangles.
    static Mesh* MakeQuad()
    {
        Mesh* mesh = CreateObject<Mesh>();
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 4);
        // The corners run around the square, so both triangles share the diagonal from corner 0 to
        // corner 2 and together cover it without a gap.
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles));
        return mesh;
    }

    // Sets only the transform. The scene's nodes get the position when the test runs the transform
    // update.
    static MeshRenderer* PlacedRenderer(const char* name, Mesh* mesh, Material* material, const Vector3f& position)
    {
        MeshRenderer* renderer = renderer_test::MakeMeshRenderer(name, mesh);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        renderer->GetGameObject().GetTransform()->SetLocalPosition(position);
        return renderer;
    }

    // A fixture member, so the path lasts as long as the test that loads its shader from it.
    mesa_rendering::TempFilePath file{"dazaz-batched-renderers"};
};

TEST_F(BatchedRenderersOnMesa, TwoRenderersOfOneMeshDrawAsOneBatchBesideAMeshDrawnNow)
{
    stored_shader_test::StoredShader stored =
        stored_shader_test::FlatColourShader(stored_shader_test::kPlacedFlatColourProgram);
    Shader* shader = mesa_rendering::LoadStoredShader(stored, file.path());
    // The pass is taken from the runtime shader further down, so a shader without one has to end
    // the test here.
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    Material* red = FlatMaterial(shader, ColorRGBA(1, 0, 0, 1));
    Material* green = FlatMaterial(shader, ColorRGBA(0, 1, 0, 1));
    Mesh* quad = MakeQuad();

    // The two renderers fill the lower quarters of clip space once the frame
    // step has placed them.
    MeshRenderer* left = PlacedRenderer("Left", quad, red, Vector3f(-1, -1, 0));
    // With identity view and projection, world positions are clip positions: this quad covers x 0
    // to 1 and y -1 to 0, the left one x -1 to 0 in the same rows.
    MeshRenderer* right = PlacedRenderer("Right", quad, red, Vector3f(0, -1, 0));
    RendererScene& scene = *GetRendererScene();
    // Has to run before the nodes are prepared, which would otherwise see the renderers where they
    // were before they were placed.
    GetRendererTransformUpdater().UpdateAll(&scene);
    // The visible list is written by hand instead of by culling, so both renderers are sure to be
    // in it.
    int visible[] = {left->GetSceneHandle(), right->GetSceneHandle()};
    RenderNodeVisibleLists lists;
    lists.lists[kCullingListDynamic] = RenderNodeVisibleList{visible, 2, scene.GetNodes(), scene.GetBounds()};
    RenderNodeQueue queue;
    ASSERT_TRUE(PrepareRenderNodes(lists, 0, queue));
    ASSERT_EQ(2, queue.nodeCount);
    for (int i = 0; i < queue.nodeCount; ++i)
    {
        // The original callback is checked before it is replaced, because the recording one
        // forwards to exactly this function.
        ASSERT_EQ(&DrawMeshNodeBatch, queue.nodes[i].drawBatchCallback);
        queue.nodes[i].drawBatchCallback = &RecordAndDrawBatch;
    }

    RenderTexture* rt = mesa_rendering::MakeRenderTexture(kWidth, kHeight);
    device->BeginFrame();
    RenderTexture::SetActive(rt, 0, -1, 0, 0);
    ASSERT_TRUE(rt->IsCreated());
    // The upper right quarter is not drawn to, so its pixels must still show this black at the
    // end.
    const float black[4] = {0, 0, 0, 1};
    ClearCurrentTarget(1, black, 1.0f, 0);
    // Projection first: the view change folds it into the view-projection.
    device->SetProjectionMatrix(Matrix4x4f::identity);
    device->SetViewMatrix(Matrix4x4f::identity);

    // Capturing starts after the setup, so only errors logged while drawing are counted.
    LogCapture log;
    // The counter may already hold earlier draws, so the test compares the difference and not the
    // total.
    const UInt32 drawsBefore = device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls);
    {
        // The snapshot carries a reference that the test has to give back. It is released only
        // after the flush, since the batcher was given the data by reference.
        SharedMaterialData* data = red->AcquireSharedDataSnapshot();
        ASSERT_NE(nullptr, data);
        ShaderForm::RuntimeShader& runtime = *shader->GetRuntimeShader();
        ShaderForm::Pass* pass = runtime.GetActiveSubShader().m_Passes[0];
        RenderNodeBatcher batcher(*device, nullptr, queue, true, false, false);
        // The pass is applied before nodes are added; a result of -1 counts as failure.
        EXPECT_NE(-1, batcher.ApplyPass(ShaderPassContext::GetGlobal(), *data, shader, pass, 0, 0, false));
        batcher.Add(RenderNodeItem{0, 0});
        batcher.Add(RenderNodeItem{1, 0});
        // Ends the gathering, so the checks that follow see what the two added nodes led to.
        batcher.Flush();
        ThreadSharedObject::Release(data, kMemMaterial);
    }
    // Both nodes went out as one batch, drawn with one call.
    EXPECT_EQ(std::vector<int>{2}, Batches());
    EXPECT_EQ(drawsBefore + 1, device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls));

    // The same mesh drawn now, in the upper left quarter.
    ASSERT_TRUE(green->SetPassChecked(0));
    Matrix4x4f matrix;
    // Moves the unit quad to x -1 to 0 and y 0 to 1, clear of the two red ones.
    matrix.SetTranslate(Vector3f(-1, 0, 0));
    DrawMeshNowChecked(quad, -1, matrix, 1);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    // Read while the render texture is still the active target and the frame is still open.
    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*device, kWidth, kHeight);
    device->EndFrame();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const UInt8* p = mesa_rendering::PixelAt(read, kWidth, x, y);
            // Row 0 is the bottom one. Pixel (20, 3) is in the lower half and must be red, (3, 20)
            // is upper left and must be green, and (20, 20) must have kept the black of the clear.
            const bool lower = y < kHeight / 2, leftHalf = x < kWidth / 2;
            ASSERT_NEAR(p[0], lower ? 255 : 0, 2) << x << "," << y;
            ASSERT_NEAR(p[1], !lower && leftHalf ? 255 : 0, 2) << x << "," << y;
            ASSERT_NEAR(p[2], 0, 2) << x << "," << y;
        }
    // The queue is emptied here, before TearDown deletes the renderers and the mesh its nodes were
    // made from.
    queue.Cleanup();
}
} // namespace batched_renderers_on_mesa_tests
