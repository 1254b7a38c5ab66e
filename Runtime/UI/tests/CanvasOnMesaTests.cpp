/*
 * Draws canvases through an OpenGL ES device and checks the pixels, the draw counts and the
 * batches handed to cameras. The fixture's helpers build canvases, image renderers, quad meshes
 * and a material, and player-loop hooks then drive them. Hook 112 has to come first because it
 * builds the batches and buffers; hook 115 then draws the overlay. A world-space canvas is instead
 * handed to a camera by the callback invoked before a requested camera render. Meshes, materials,
 * shaders and textures are kept in one list, which teardown deletes after the scene objects and
 * before the device goes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/SharedGfxBuffer.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/SceneWorld.h"

namespace canvas_on_mesa_tests
{
// The same size serves as the reported screen and as the render target, so one canvas pixel covers
// one target pixel and the probes can use the quads' own coordinates.
const int kWidth = 32;
const int kHeight = 16;

// The canvas vertex colour, placed by the matrices the overlay sets.
const char* const kVertexColourProgram = "#version 300 es\n"
                                         "#ifdef VERTEX\n"
                                         "in highp vec4 _glesVertex;\n"
                                         "in lowp vec4 _glesColor;\n"
                                         "out lowp vec4 colour;\n"
                                         "uniform highp mat4 dazaz_ObjectToWorld;\n"
                                         "uniform highp mat4 dazaz_MatrixVP;\n"
                                         "void main() { colour = _glesColor;\n"
                                         "  gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
                                         "#endif\n"
                                         "#ifdef FRAGMENT\n"
                                         "in lowp vec4 colour;\nout lowp vec4 o;\n"
                                         "void main() { o = colour; }\n"
                                         "#endif\n";

class CanvasOnMesa : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        // Names, keywords and tags are set up before the base fixture brings up the device.
        // Teardown mirrors this: the keyword and tag registries are destroyed only after the base
        // teardown has finished.
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        GLESDeviceTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the set-up would go on without a working device.
        ASSERT_FALSE(HasFatalFailure());
        TransformChangeDispatch::Destroy();
        TransformHierarchyChangeDispatch::Destroy();
        StartObjectWorld([](TypeRegistry&) {});
        GetCameraHostServices().screenWidth = [] { return kWidth; };
        GetCameraHostServices().screenHeight = [] { return kHeight; };
    }
    void TearDown() override
    {
        // These services outlive the fixture. Putting the defaults back keeps the screen-size
        // lambdas from reaching later tests.
        GetCameraHostServices() = CameraHostServices();
        // Scene objects go first, since the canvas renderers on them refer to the meshes,
        // materials and textures deleted from the list below.
        m_Objects.DeleteAll();
        for (Object* object : objects)
            if (object != nullptr)
                Object::Delete(object);
        Shader::CleanupDefaults();
        ShaderPassContext::DestroyGlobal();
        StopObjectWorld();
        GLESDeviceTest::TearDown();
        DestroyShaderKeywordRegistry();
        DestroyShaderTagRegistry();
    }

    // Wraps the GLSL program in a stored shader, loads that through the temporary file and makes a
    // material from it. Both objects join the list, so the caller must not delete them. A test
    // that draws also asserts that the runtime shader exists.
    Material* MakeMaterial()
    {
        stored_shader_test::StoredShader stored =
            stored_shader_test::GlslShader("Test/CanvasColour", kVertexColourProgram, {});
        Shader* shader = mesa_rendering::LoadStoredShader(stored, file.path());
        objects.push_back(shader);
        Material* material = Material::CreateMaterial(shader, 0);
        objects.push_back(material);
        return material;
    }
    // A w x h quad at (x, y) in canvas pixels.
    Mesh* MakeQuad(float x, float y, float w, float h)
    {
        Mesh* mesh = CreateObject<Mesh>();
        const Vector3f positions[4] = {{x, y, 0}, {x + w, y, 0}, {x, y + h, 0}, {x + w, y + h, 0}};
        mesh->SetVertices(positions, 4);
        // The corners run along x first and then along y, so MakeQuad(2, 2, 10, 8) gives (2,2),
        // (12,2), (2,10), (12,10). The two triangles 0-1-2 and 2-1-3 share the diagonal between
        // corners 1 and 2.
        const UInt32 quad[6] = {0, 1, 2, 2, 1, 3};
        EXPECT_TRUE(mesh->SetIndices(quad, 6, 0, kPrimitiveTriangles));
        objects.push_back(mesh);
        return mesh;
    }
    // Makes a canvas of either mode, the overlay being just the default. The game object starts
    // inactive and is activated only after the mode is set, so the canvas never becomes active in
    // a mode the test did not ask for.
    UI::Canvas* MakeOverlayCanvas(int mode = UI::kRenderModeScreenSpaceOverlay)
    {
        GameObject* go = m_Objects.Make("canvas", false);
        UI::Canvas* canvas = CreateObject<UI::Canvas>();
        go->AddComponentInternal(canvas);
        canvas->SetRenderMode(mode);
        go->Activate();
        return canvas;
    }
    // Adds an image below the canvas. It is parented before FindCanvas runs, because the canvas is
    // looked for among its ancestors. The image also takes the fixture's current texture, which
    // stays null unless the test has set it beforehand.
    UI::CanvasRenderer* MakeRenderer(UI::Canvas& canvas, Mesh* mesh, Material* material, const Vector4f& colour)
    {
        GameObject* go = m_Objects.Make("image");
        go->QueryComponent<Transform>()->SetParent(canvas.GetGameObject().QueryComponent<Transform>(), false);
        UI::CanvasRenderer* renderer = CreateObject<UI::CanvasRenderer>();
        go->AddComponentInternal(renderer);
        renderer->FindCanvas();
        renderer->SetMesh(mesh);
        // The slot has to exist before a material can be put at index 0.
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material, 0);
        renderer->SetTexture(texture);
        renderer->SetColor(colour);
        return renderer;
    }
    // Runs one hook with the display set for just that call. Putting -1 back afterwards keeps the
    // choice from leaking into the next hook; the overlay draw is run for display 0.
    void RunHook(int slot, int display = -1)
    {
        SetPlayerLoopHookDisplay(display);
        CallPlayerLoopHook(slot);
        SetPlayerLoopHookDisplay(-1);
    }

    // Two overlapping red images of one material and texture, drawn by the
    // overlay hook into an off-screen target and read back.
    void DrawTwoOverlappingImages();

    mesa_rendering::TempFilePath file{"dazaz-canvas-mesa"};
    GameObjectFactory m_Objects;
    std::vector<Object*> objects;
    Texture* texture = nullptr;
};

void CanvasOnMesa::DrawTwoOverlappingImages()
{
    Material* material = MakeMaterial();
    // Without a runtime shader nothing would be drawn, and the pixel checks would then fail far
    // from the cause.
    ASSERT_NE(nullptr, material->GetShader()->GetRuntimeShader());
    RenderTexture* rt = mesa_rendering::MakeRenderTexture(kWidth, kHeight);
    objects.push_back(rt);
    // This must come before MakeRenderer, which gives the fixture's texture to each image it
    // makes.
    texture = rt;
    UI::Canvas* canvas = MakeOverlayCanvas();
    MakeRenderer(*canvas, MakeQuad(2, 2, 10, 8), material, Vector4f(1, 0, 0, 1));
    MakeRenderer(*canvas, MakeQuad(8, 4, 10, 8), material, Vector4f(1, 0, 0, 1));

    device->BeginFrame();
    // The first texture is only the images' shared main texture; the frame
    // is drawn into a second one.
    RenderTexture* target = mesa_rendering::MakeRenderTexture(kWidth, kHeight);
    objects.push_back(target);
    // The overlay hook draws into the active target, so the target is bound and cleared to black
    // before the hooks run. The probes outside the images rely on that black.
    RenderTexture::SetActive(target, 0, -1, 0, 0);
    const float black[4] = {0, 0, 0, 1};
    device->Clear(7, black, 1.0f, 0);

    LogCapture log;
    RunHook(112);
    const UI::CanvasBatchData& batches = canvas->GetBatchOutput().batches;
    // Each quad brings 4 vertices and 6 indices. Sharing material and texture, the two merge into
    // one run with a single sub-batch of 2 * 4 = 8 vertices and 2 * 6 = 12 indices.
    ASSERT_EQ(1u, batches.runs.size());
    EXPECT_EQ(1u, batches.subBatchCount);
    EXPECT_EQ(8u, batches.subBatches[0].vertexCount);
    EXPECT_EQ(12u, batches.subBatches[0].elementCount);
    ASSERT_NE(nullptr, canvas->GetVertexBuffer());
    ASSERT_NE(nullptr, canvas->GetIndexBuffer());
    EXPECT_EQ(8u * canvas->GetVertexStride(), canvas->GetVertexBuffer()->buffer->GetBufferSize());

    // The counter also holds draws made earlier in the frame, so only the difference across the
    // hook is compared.
    const int drawsBefore = int(device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls));
    RunHook(115, 0);
    EXPECT_EQ(1, int(device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls)) - drawsBefore);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*device, kWidth, kHeight);
    // Union of (2..12, 2..10) and (8..18, 4..12); rows come bottom first.
    const struct
    {
        int x, y;
        bool red;
    } probes[] = {{3, 3, true},   {10, 6, true},  {16, 11, true}, {1, 1, false},
                  {14, 3, false}, {4, 11, false}, {25, 8, false}};
    // The probes cover each region: (3,3) is in the first quad only, (16,11) in the second only
    // and (10,6) in both. (14,3) lies right of the first and below the second, and (4,11) above
    // the first and left of the second. Both would turn red if the bounding box of the pair were
    // filled.
    for (const auto& probe : probes)
    {
        const UInt8* p = mesa_rendering::PixelAt(read, kWidth, probe.x, probe.y);
        // A difference of 2 out of 255 leaves room for rounding in the colour conversion.
        EXPECT_NEAR(p[0], probe.red ? 255 : 0, 2) << probe.x << "," << probe.y;
        EXPECT_NEAR(p[1], 0, 2) << probe.x << "," << probe.y;
    }
    device->EndFrame();
    // The target is unbound here because teardown deletes it with the other listed objects.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
}

TEST_F(CanvasOnMesa, TwoOverlappingImagesOfOneMaterialDrawAsOneSubDrawOnTheOverlay)
{
    DrawTwoOverlappingImages();
}

// The same with worker threads: the batch jobs and the geometry write run
// there while the frame goes on, and drawing waits for both.
TEST_F(CanvasOnMesa, TwoOverlappingImagesDrawTheSameWhenTheBatchJobsRunOnWorkers)
{
    // Ties the job queue to the test body, so its threads are ended even when a failed assertion
    // returns early from the drawing helper. The queue is gone before the fixture's teardown
    // deletes the canvas.
    struct Workers
    {
        Workers() { CreateJobQueue("Canvas Test Jobs", "Worker Thread", 3); }
        ~Workers() { DestroyJobQueue(); }
    } workers;
    DrawTwoOverlappingImages();
}

// Under memory pressure the canvas's batch pass may not be had: the canvas
// draws nothing that frame (the allocator reports it) and is built and drawn
// again the next one.
TEST_F(CanvasOnMesa, ACanvasWhoseBatchPassCannotBeHadDrawsNothingAndIsBuiltAgainNextFrame)
{
    Material* material = MakeMaterial();
    ASSERT_NE(nullptr, material->GetShader()->GetRuntimeShader());
    RenderTexture* rt = mesa_rendering::MakeRenderTexture(kWidth, kHeight);
    objects.push_back(rt);
    texture = rt;
    UI::Canvas* canvas = MakeOverlayCanvas();
    MakeRenderer(*canvas, MakeQuad(2, 2, 10, 8), material, Vector4f(1, 0, 0, 1));
    // The failing allocator is kept to a child process. Test assertions failing there would not be
    // counted in this process, so the lambda prints what went wrong and returns a result instead.
    RunInChildProcess(
        [&]()
        {
            EnsureMemorySystemStarted();
            bool ok = true;
            // The order matters: the failing frame comes first, and nothing on the canvas is
            // changed before the second. The batch in the second frame therefore shows that the
            // failed build was not taken as done.
            for (const bool failing : {true, false})
            {
                device->BeginFrame();
                LogCapture log;
                {
                    // The optional makes the label fail in the first pass only, and its scope ends
                    // right after hook 112. Hook 115 thus runs with memory available, so a missing
                    // draw comes from the missing batch and not from a second failed allocation.
                    std::optional<ScopedFailingLabel> outOfMemory;
                    if (failing)
                        outOfMemory.emplace(kMemTempJobAlloc);
                    RunHook(112);
                }
                const UInt32 subBatches = canvas->GetBatchOutput().batches.subBatchCount;
                const int drawsBefore = int(device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls));
                RunHook(115, 0);
                const int draws = int(device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls)) - drawsBefore;
                device->EndFrame();
                // The last condition compares empty() with !failing: the failing frame must log at
                // least one message and the next frame none.
                if (subBatches != (failing ? 0u : 1u) || draws != (failing ? 0 : 1) || log.messages.empty() != !failing)
                {
                    fprintf(stderr, "%s: %u sub-batches, %d draws, %zu messages\n",
                            failing ? "out of memory" : "memory back", subBatches, draws, log.messages.size());
                    ok = false;
                }
            }
            return ok;
        });
}

// A camera rendered on request gets one per-frame renderer per batch of a
// world-space canvas, carrying the canvas buffers, its sub-draws and the
// sorting word of the canvas's layer and order.
TEST_F(CanvasOnMesa, AWorldSpaceCanvasHandsItsBatchToACameraRenderedOnRequest)
{
    Material* material = MakeMaterial();
    UI::Canvas* canvas = MakeOverlayCanvas(UI::kRenderModeWorldSpace);
    canvas->SetSortingOrder(3);
    MakeRenderer(*canvas, MakeQuad(0, 0, 4, 4), material, Vector4f(1, 1, 1, 1));
    GameObject* cameraObject = m_Objects.Make("camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    cameraObject->AddComponentInternal(camera);
    // The batch has to be built before the callback, or the canvas would have nothing to hand
    // over.
    RunHook(112);

    IntermediateRenderers& list = camera->GetIntermediateRenderers();
    // The callback is invoked directly instead of rendering the camera, so the list is still
    // filled when it is inspected.
    GetGlobalCallbacks().beforeScriptCameraRender.Invoke(camera);
    ASSERT_EQ(1, list.GetCount());
    BaseRenderer* base = list.nodes[0].renderer;
    ASSERT_NE(nullptr, base);
    // The cast is unchecked. It holds because the canvas is the only source of per-frame renderers
    // for this camera.
    CanvasBatchIntermediateRenderer* batch = static_cast<CanvasBatchIntermediateRenderer*>(base);
    EXPECT_EQ(1, batch->GetDrawRecordCount());
    EXPECT_EQ(1, batch->GetBatchOrder());
    EXPECT_EQ(material->GetInstanceID(), batch->GetMaterialID(0));
    EXPECT_EQ(0xFFFFF000u, batch->m_SortingGroupKey);
    // The order set above shows in the low digits: 0x80008000 + 3 = 0x80008003.
    EXPECT_EQ(0x80008003u, batch->m_SortingKey);
    // The batch bounds are the canvas's: the quad's box.
    EXPECT_FLOAT_EQ(2.0f, batch->m_LocalAABB.m_Center.x);
    // An extent is half a size, so the 4 x 4 quad at the origin has both its centre and its extent
    // at 2.
    EXPECT_FLOAT_EQ(2.0f, batch->m_LocalAABB.m_Extent.y);

    // An overlay canvas is never handed to a camera.
    list.Clear(0);
    // The list was just emptied, so a count of 0 after the second call means that this call added
    // nothing.
    canvas->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    GetGlobalCallbacks().beforeScriptCameraRender.Invoke(camera);
    EXPECT_EQ(0, list.GetCount());
}

// A world-space canvas destroyed while a camera holds its batch for the
// frame: the batch lets go of the canvas's buffers and sub-draws at once, so
// the camera draws nothing of it and never reads the freed canvas.
TEST_F(CanvasOnMesa, ACanvasDestroyedWhileItsBatchIsQueuedLeavesTheCameraNothingToDraw)
{
    Material* material = MakeMaterial();
    UI::Canvas* canvas = MakeOverlayCanvas(UI::kRenderModeWorldSpace);
    MakeRenderer(*canvas, MakeQuad(0, 0, 4, 4), material, Vector4f(1, 1, 1, 1));
    GameObject* cameraObject = m_Objects.Make("camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    cameraObject->AddComponentInternal(camera);
    RunHook(112);
    IntermediateRenderers& list = camera->GetIntermediateRenderers();
    GetGlobalCallbacks().beforeScriptCameraRender.Invoke(camera);
    ASSERT_EQ(1, list.GetCount());
    auto* batch = static_cast<CanvasBatchIntermediateRenderer*>(list.nodes[0].renderer);
    ASSERT_NE(nullptr, batch);
    ASSERT_EQ(1, batch->GetDrawRecordCount());
    SharedGfxBuffer* vertices = canvas->GetVertexBuffer();
    ASSERT_NE(nullptr, vertices);
    // This extra reference keeps the buffer alive once the canvas is gone, so that its count can
    // still be read. The count taken next includes this hold and those of the canvas and its
    // batch.
    vertices->Retain();
    const int heldWithTheBatch = vertices->GetRefCount();

    DestroyGameObjectHierarchy(canvas->GetGameObject());
    // The batch stays in the camera's list after the canvas is destroyed, so the pointer to it is
    // still valid for the next checks. Only its contents have been dropped.
    ASSERT_EQ(1, list.GetCount()) << "the camera's list is cleared by the camera";
    EXPECT_EQ(0, batch->GetDrawRecordCount());
    EXPECT_GT(heldWithTheBatch, vertices->GetRefCount()) << "the batch let go of the canvas's vertex buffer";
    EXPECT_EQ(1, vertices->GetRefCount()) << "only this test's hold is left";
    // Balances the Retain above. It gives up the last reference, so the buffer must not be touched
    // after this.
    ThreadSharedObject::Release(vertices, kMemGeometry);
    list.Clear(0);
}

// A canvas nested under a world-space canvas hands the camera a batch of
// its own after its parent's, sorted as its parent.
TEST_F(CanvasOnMesa, ANestedCanvasUnderAWorldSpaceCanvasHandsItsOwnBatchToTheCamera)
{
    Material* material = MakeMaterial();
    UI::Canvas* root = MakeOverlayCanvas(UI::kRenderModeWorldSpace);
    root->SetSortingOrder(3);
    MakeRenderer(*root, MakeQuad(0, 0, 4, 4), material, Vector4f(1, 1, 1, 1));
    // The nested object is parented while inactive and activated only once its canvas is added, so
    // the canvas already has its parent when it becomes active. The nested count below confirms
    // the link.
    GameObject* nestedObject = m_Objects.Make("nested", false);
    nestedObject->QueryComponent<Transform>()->SetParent(root->GetGameObject().QueryComponent<Transform>(), false);
    UI::Canvas* nested = CreateObject<UI::Canvas>();
    nestedObject->AddComponentInternal(nested);
    nestedObject->Activate();
    ASSERT_EQ(1u, root->GetNestedChildren().size());
    MakeRenderer(*nested, MakeQuad(8, 0, 4, 4), material, Vector4f(0, 1, 0, 1));
    GameObject* cameraObject = m_Objects.Make("camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    cameraObject->AddComponentInternal(camera);
    RunHook(112);

    IntermediateRenderers& list = camera->GetIntermediateRenderers();
    GetGlobalCallbacks().beforeScriptCameraRender.Invoke(camera);
    ASSERT_EQ(2, list.GetCount());
    // The parent's batch comes first with order 1 and the nested one follows with order 2. Both
    // carry the key ending in 3, though the sorting order was set on the root alone.
    for (int i = 0; i < 2; ++i)
    {
        auto* batch = static_cast<CanvasBatchIntermediateRenderer*>(list.nodes[size_t(i)].renderer);
        ASSERT_NE(nullptr, batch);
        EXPECT_EQ(i + 1, batch->GetBatchOrder());
        EXPECT_EQ(1, batch->GetDrawRecordCount());
        EXPECT_EQ(0x80008003u, batch->m_SortingKey);
    }
    list.Clear(0);
}

// A canvas nested under an overlay canvas draws its own images in the
// overlay pass, after its parent's, through the overlay hook.
TEST_F(CanvasOnMesa, ANestedCanvasUnderTheOverlayDrawsItsImagesToo)
{
    Material* material = MakeMaterial();
    ASSERT_NE(nullptr, material->GetShader()->GetRuntimeShader());
    RenderTexture* rt = mesa_rendering::MakeRenderTexture(kWidth, kHeight);
    objects.push_back(rt);
    texture = rt;
    UI::Canvas* root = MakeOverlayCanvas();
    MakeRenderer(*root, MakeQuad(2, 2, 10, 8), material, Vector4f(1, 0, 0, 1));
    GameObject* nestedObject = m_Objects.Make("nested", false);
    nestedObject->QueryComponent<Transform>()->SetParent(root->GetGameObject().QueryComponent<Transform>(), false);
    UI::Canvas* nested = CreateObject<UI::Canvas>();
    nestedObject->AddComponentInternal(nested);
    nestedObject->Activate();
    ASSERT_EQ(root, nested->GetParentCanvas());
    ASSERT_EQ(1u, root->GetNestedChildren().size());
    // This quad covers x 16 to 26 and the parent's covers 2 to 12, which leaves a black gap
    // between them.
    MakeRenderer(*nested, MakeQuad(16, 2, 10, 8), material, Vector4f(0, 1, 0, 1));

    device->BeginFrame();
    RenderTexture* target = mesa_rendering::MakeRenderTexture(kWidth, kHeight);
    objects.push_back(target);
    RenderTexture::SetActive(target, 0, -1, 0, 0);
    const float black[4] = {0, 0, 0, 1};
    device->Clear(7, black, 1.0f, 0);
    LogCapture log;
    // No hook is run for the nested canvas separately: the one build and the one overlay draw have
    // to reach it through its root.
    RunHook(112);
    RunHook(115, 0);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*device, kWidth, kHeight);
    // At y 5 the probes hit the parent's quad at x 6, the nested quad at x 20 and, further down,
    // the gap at x 14, where green must stay 0.
    const UInt8* parent = mesa_rendering::PixelAt(read, kWidth, 6, 5);
    const UInt8* child = mesa_rendering::PixelAt(read, kWidth, 20, 5);
    EXPECT_NEAR(255, parent[0], 2);
    EXPECT_NEAR(0, parent[1], 2);
    EXPECT_NEAR(0, child[0], 2);
    EXPECT_NEAR(255, child[1], 2);
    EXPECT_NEAR(0, mesa_rendering::PixelAt(read, kWidth, 14, 5)[1], 2);
    device->EndFrame();
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
}

TEST_F(CanvasOnMesa, TheFrameHooksRunHarmlesslyWithoutCanvases)
{
    device->BeginFrame();
    LogCapture log;
    for (int slot : {23, 70, 111, 112, 114, 113})
    {
        // A slot nobody filled fails here with its number, instead of passing as a hook that had
        // nothing to do.
        ASSERT_NE(nullptr, GetPlayerLoopHooks().slots[slot]) << slot;
        RunHook(slot);
    }
    // With no canvas in the world the overlay hook must leave the draw count exactly as it was.
    const int drawsBefore = int(device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls));
    RunHook(115, 0);
    EXPECT_EQ(drawsBefore, int(device->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls)));
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    device->EndFrame();
}
} // namespace canvas_on_mesa_tests
