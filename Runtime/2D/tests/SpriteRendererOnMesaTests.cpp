// A sprite made by script code from a script-made texture, drawn by a sprite
// renderer under a camera, and a billboard beside it: the camera manager
// renders the frame on the real OpenGL ES device and the read-back shows the
// sprite's opaque pixels where its quad projects, tinted, background where it
// is transparent, and the billboard's quad where it stands; and the splash
// screen's background image drawn over the whole screen.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/2D/SplashScreen.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/2D/tests/SpriteTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Camera/tests/CommandStreamWriter.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Renderers/BillboardAsset.h"
#include "Runtime/Renderers/BillboardRenderer.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/Renderers/tests/MesaFrameTestSupport.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "managed/engine/Sprite.h"
#include "managed/engine/SpriteRenderer.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/SettableScreen.h"

namespace sprite_renderer_on_mesa_tests
{
// The device, the read-back buffers and the splash test's viewport all take their size from this.
// It is a template argument of StartFrameDevice, so it must stay a compile-time constant.
const int kSize = 64;

// The sprite material's programs: texture times vertex colour, transparent
// texels left out.
const char* const kSpriteProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\nin lowp vec4 _glesColor;\nin highp vec4 _glesMultiTexCoord0;\n"
    "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
    "out lowp vec4 color;\nout highp vec2 uv;\n"
    "void main() { color = _glesColor; uv = _glesMultiTexCoord0.xy;\n"
    "  gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in lowp vec4 color;\nin highp vec2 uv;\nuniform lowp sampler2D _MainTex;\nout lowp vec4 o;\n"
    "void main() { lowp vec4 c = texture(_MainTex, uv) * color; if (c.a < 0.5) discard; o = c; }\n"
    "#endif\n";

// The billboard material's programs: each asset vertex placed at its
// instance position, sized by the asset and scaled by the instance; red.
const char* const kBillboardProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\nin highp vec4 _glesMultiTexCoord0;\nin highp vec4 _glesMultiTexCoord1;\n"
    "uniform highp mat4 dazaz_MatrixVP;\nuniform highp vec4 dazaz_BillboardSize;\n"
    "void main() {\n"
    "  highp vec2 corner = _glesMultiTexCoord0.xy * dazaz_BillboardSize.xy + vec2(0.0, dazaz_BillboardSize.z);\n"
    "  highp vec3 p = _glesVertex.xyz + vec3(corner * _glesMultiTexCoord1.xy, 0.0);\n"
    "  gl_Position = dazaz_MatrixVP * vec4(p, 1.0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out lowp vec4 o;\n"
    "void main() { o = vec4(1.0, 0.0, 0.0, 1.0); }\n"
    "#endif\n";

// Brings up a script world and a real device for each test and holds the sprite shader and
// material the tests share. The billboard pair stays null until a test fills it, and TearDown
// deletes whatever is set, so a test that assigns these members leaves their deletion to the
// fixture.
class SpriteRendererOnMesa : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // A fatal assertion inside a helper only returns from that helper; this macro makes SetUp
        // return as well. GoogleTest then skips the test body but still calls TearDown, which is
        // why the pointers it looks at start as null.
        ASSERT_NO_FATAL_FAILURE(mesa_frame_test::StartFrameDevice<kSize>(&gles));
        ShaderForm::SerializedProperty mainTex;
        mainTex.m_Name = "_MainTex";
        mainTex.m_Type = 4;
        mainTex.m_DefTexture.m_DefaultName = "white";
        mainTex.m_DefTexture.m_TexDim = 2;
        stored_shader_test::StoredShader stored =
            stored_shader_test::GlslShader("Test/Sprite", kSpriteProgram, {mainTex});
        shader = mesa_rendering::LoadStoredShader(stored, file.path());
        ASSERT_NE(nullptr, shader);
        material = Material::CreateMaterial(shader, 0);
    }
    void TearDown() override
    {
        // Null means that the test made no billboard, or that SetUp stopped early. Each material
        // is deleted before the shader it was created from, so no material is left with a deleted
        // shader.
        if (billboardMaterial != nullptr)
            Object::Delete(billboardMaterial);
        if (billboardShader != nullptr)
            Object::Delete(billboardShader);
        if (material != nullptr)
            Object::Delete(material);
        if (shader != nullptr)
            Object::Delete(shader);
        // The script-made sprites hold buffers of this device.
        sprite_test::DeleteSpritesLeft();
        // The world goes down before the device, because objects deleted with it may still have
        // device buffers to release.
        EngineWorldTest::TearDown();
        mesa_frame_test::StopFrameDevice(true);
    }

    std::vector<UInt8> RenderFrame() { return mesa_frame_test::RenderManagerFrame(*gles, kSize); }

    GfxDeviceGLES* gles = nullptr;
    Shader* shader = nullptr;
    Material* material = nullptr;
    Shader* billboardShader = nullptr;
    Material* billboardMaterial = nullptr;
    mesa_rendering::TempFilePath file{"dazaz-sprite-renderer"};
    mesa_rendering::TempFilePath billboardFile{"dazaz-billboard-renderer"};
};

TEST_F(SpriteRendererOnMesa, ScriptMadeSpriteIsDrawnTintedAndMirroredBesideABillboard)
{
    // The script's side: a 32 x 32 texture, green on its left half and
    // transparent on its right, cut into a full-rectangle sprite of one unit.
    auto* texture = ro2ded::New<DazazEngine::Texture2D>(32, 32);
    texture->set_filterMode(0);
    // Rows of 32 follow each other, so texel (x, y) sits at y * 32 + x: (3, 2) is element 67. The
    // transparent texels are white, so one that reached the frame would bring in red and fail the
    // checks that expect red near 0.
    auto* pixels = System::ArrayOf<DazazEngine::Color32>::New(32 * 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            pixels->At(y * 32 + x) =
                x < 16 ? DazazEngine::Color32{0, 255, 0, 255} : DazazEngine::Color32{255, 255, 255, 0};
    texture->SetPixels32(pixels);
    texture->Apply();
    // 32 pixels at 32 pixels per unit give a quad of 1 x 1 unit, and the pivot at (0.5, 0.5) puts
    // it from -0.5 to 0.5 about its object. Texels 0 to 15 therefore land on negative x. The probe
    // points further down rely on these bounds.
    DazazEngine::Sprite* sprite =
        DazazEngine::Sprite::Create(texture, DazazEngine::Rect{0, 0, 32, 32}, DazazEngine::Vector2{0.5f, 0.5f}, 32.0f,
                                    0, DazazEngine::Sprite::kMeshTypeFullRect);
    ASSERT_NE(nullptr, sprite);

    // The sprite and the billboards stand at z = 2, and the pixel lambda projects its points at
    // that same depth. Moving one without the other would make the probes miss.
    Transform* holder = Make("Sprite", nullptr, Vector3f(0, 0, 2));
    SpriteRenderer* native = CreateObject<SpriteRenderer>();
    native->Reset();
    holder->GetGameObject().AddComponentInternal(native);
    // The slot has to exist before a material can go into it. The count must also stay at 1,
    // because a sprite renderer with more than one material adds no render node and only logs a
    // warning.
    native->SetMaterialCount(1);
    native->SetMaterial(material->GetInstanceID(), 0);
    auto* renderer = static_cast<DazazEngine::SpriteRenderer*>(GetScriptingWrapper(native));
    renderer->SpriteRendererSetSprite(sprite);
    // The tint halves green alone. The fragment program multiplies texel (0, 1, 0) by (1, 0.5, 1)
    // and gets (0, 0.5, 0), which reads back as 0.5 x 255 = 127.5, near 128.
    renderer->SpriteRendererSetColor(DazazEngine::Color{1.0f, 0.5f, 1.0f, 1.0f});

    Transform* eye = Make("Main Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->GetGameObject().AddComponentInternal(camera);
    // The clear colour has to differ from what is drawn: the opaque half of the sprite and the
    // billboards contain no blue, so blue near 255 marks a point they leave uncovered.
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBA(0, 0, 1, 1));

    LogCapture log;
    std::vector<UInt8> read = RenderFrame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    // Projects a world point at z = 2 through the test's own camera and cuts the result to a whole
    // pixel. It holds read by reference, so once a new frame is assigned to read, the same lambda
    // looks at the new picture.
    auto pixel = [&](float x, float y)
    {
        const Vector3f screen = camera->WorldToScreenPoint(Vector3f(x, y, 2));
        return mesa_rendering::PixelAt(read, kSize, int(screen.x), int(screen.y));
    };
    // Left half: green at half strength from the tint.
    for (float y : {-0.3f, 0.0f, 0.3f})
    {
        const UInt8* p = pixel(-0.25f, y);
        EXPECT_NEAR(0, p[0], 2) << y;
        EXPECT_NEAR(128, p[1], 3) << y;
        EXPECT_NEAR(0, p[2], 2) << y;
    }
    // Right half (transparent texels) and outside the quad: background.
    for (const UInt8* p : {pixel(0.25f, 0.0f), pixel(-0.8f, 0.0f), pixel(0.0f, 0.8f)})
    {
        EXPECT_NEAR(0, p[0], 2);
        EXPECT_NEAR(0, p[1], 2);
        EXPECT_NEAR(255, p[2], 2);
    }

    // Mirrored along x, the opaque half moves to the right.
    renderer->set_flipX(true);
    // Until this call read still holds the unflipped picture. Mirroring about the pivot at x = 0
    // sends the green half from -0.5..0 to 0..0.5, so the two probes trade their expected colours.
    read = RenderFrame();
    EXPECT_NEAR(128, pixel(0.25f, 0.0f)[1], 3);
    EXPECT_NEAR(255, pixel(-0.25f, 0.0f)[2], 2);

    // A billboard beside the sprite: a unit quad standing on its object's
    // position, drawn at twice its height by the object's scale.
    stored_shader_test::StoredShader stored = stored_shader_test::GlslShader("Test/Billboard", kBillboardProgram, {});
    billboardShader = mesa_rendering::LoadStoredShader(stored, billboardFile.path());
    ASSERT_NE(nullptr, billboardShader);
    billboardMaterial = Material::CreateMaterial(billboardShader, 0);
    BillboardAsset* asset = CreateObject<BillboardAsset>();
    asset->Reset();
    // The vertex program multiplies the unit corners by the asset's size: 0.4 wide gives x from
    // -0.2 to 0.2 and 0.3 high gives y from 0 to 0.3, before the object's scale.
    asset->SetWidth(0.4f);
    asset->SetHeight(0.3f);
    const Vector2f corners[4] = {Vector2f(-0.5f, 0), Vector2f(0.5f, 0), Vector2f(0.5f, 1), Vector2f(-0.5f, 1)};
    asset->SetVertices(corners, 4);
    const UInt16 quad[6] = {0, 1, 2, 0, 2, 3};
    asset->SetIndices(quad, 6);
    const Vector4f image(0, 0, 1, 1);
    asset->SetImageTexCoords(&image, 1);
    asset->SetMaterial(PPtr<Material>(billboardMaterial));
    Transform* tree = Make("Tree", nullptr, Vector3f(0.9f, -0.3f, 2));
    // Without this scale the top would be at -0.3 + 0.3 = 0 and the probe at y = 0.2 would read
    // background. Red there shows that the object's scale reaches the shader.
    tree->SetLocalScale(Vector3f(1, 2, 1));
    BillboardRenderer* billboard = CreateObject<BillboardRenderer>();
    billboard->Reset();
    tree->GetGameObject().AddComponentInternal(billboard);
    billboard->SetBillboard(asset->GetInstanceID());
    // Alone in its run, it is drawn by itself.
    read = RenderFrame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    for (const Vector3f& at : {Vector3f(0.9f, -0.2f, 2), Vector3f(0.9f, 0.2f, 2)})
        EXPECT_NEAR(255, pixel(at.x, at.y)[0], 2) << "alone at " << at.x << "," << at.y;
    // Background here now means that the red found on this side later can come only from the
    // second billboard.
    EXPECT_NEAR(255, pixel(-0.9f, 0.0f)[2], 2) << "nothing yet on the other side";
    // A second one of the same asset on the other side: the two draw as one
    // batch.
    Transform* other = Make("Other tree", nullptr, Vector3f(-0.9f, -0.3f, 2));
    other->SetLocalScale(Vector3f(1, 2, 1));
    BillboardRenderer* second = CreateObject<BillboardRenderer>();
    second->Reset();
    other->GetGameObject().AddComponentInternal(second);
    second->SetBillboard(asset->GetInstanceID());
    read = RenderFrame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    // From y = -0.3 up to -0.3 + 2 x 0.3 = 0.3, x 0.9 -+ 0.2: red.
    for (const Vector3f& at :
         {Vector3f(0.9f, -0.2f, 2), Vector3f(0.9f, 0.2f, 2), Vector3f(0.8f, 0.0f, 2), Vector3f(-0.9f, 0.0f, 2)})
    {
        const UInt8* p = pixel(at.x, at.y);
        EXPECT_NEAR(255, p[0], 2) << at.x << "," << at.y;
        EXPECT_NEAR(0, p[2], 2);
    }
    // Above its top and past its sides: background; the sprite is still drawn.
    for (const Vector3f& at : {Vector3f(0.9f, 0.4f, 2), Vector3f(1.2f, 0.0f, 2)})
        EXPECT_NEAR(255, pixel(at.x, at.y)[2], 2) << at.x << "," << at.y;
    // The sprite is still flipped from the earlier step, so its green half is looked for on the
    // right.
    EXPECT_NEAR(128, pixel(0.25f, 0.0f)[1], 3);
    // The renderers go before the asset they refer to, and the asset before its material, which
    // TearDown deletes. Their game objects are not deleted here.
    Object::Delete(billboard);
    Object::Delete(second);
    Object::Delete(asset);
}
// A sprite's render node, from the camera's node preparation, the
// single-renderer draw and a command buffer's DrawRenderer alike, carries no light- or reflection-probe use
// whatever its renderer's own settings: sprites are drawn without probes.
TEST_F(SpriteRendererOnMesa, SpriteNodesCarryNoProbeUse)
{
    auto* texture = ro2ded::New<DazazEngine::Texture2D>(8, 8);
    texture->Apply();
    // No pixel is read back in this test, so the texture's content does not matter. The sprite
    // itself does, because a renderer without one adds no node.
    DazazEngine::Sprite* sprite =
        DazazEngine::Sprite::Create(texture, DazazEngine::Rect{0, 0, 8, 8}, DazazEngine::Vector2{0.5f, 0.5f}, 8.0f, 0,
                                    DazazEngine::Sprite::kMeshTypeFullRect);
    ASSERT_NE(nullptr, sprite);
    Transform* holder = Make("Sprite", nullptr, Vector3f(0, 0, 2));
    SpriteRenderer* native = CreateObject<SpriteRenderer>();
    native->Reset();
    holder->GetGameObject().AddComponentInternal(native);
    native->SetMaterialCount(1);
    native->SetMaterial(material->GetInstanceID(), 0);
    static_cast<DazazEngine::SpriteRenderer*>(GetScriptingWrapper(native))->SpriteRendererSetSprite(sprite);
    // Both usages are set to something other than 0, so the zeros expected in the nodes cannot
    // have been copied from the renderer.
    native->SetLightProbeUsage(1);
    native->SetReflectionProbeUsage(1);

    RendererScene& scene = *GetRendererScene();
    // The transforms are brought up to date before a node is made, because the camera preparation
    // below is handed the scene's own node and bounds arrays.
    GetRendererTransformUpdater().UpdateAll(&scene);
    enum Road
    {
        kPrepared,
        kSingle,
        kCommandBuffer
    };
    // A new way of making a node needs a value in Road, an entry here and its own branch in the
    // loop; a value without a branch would fall into the last else and be treated as kSingle.
    const struct
    {
        const char* name;
        Road road;
    } roads[] = {{"camera preparation", kPrepared},
                 {"single renderer", kSingle},
                 {"command buffer's DrawRenderer", kCommandBuffer}};
    for (const auto& r : roads)
    {
        SCOPED_TRACE(r.name);
        RenderNodeQueue queue;
        int index = -1;
        if (r.road == kCommandBuffer)
        {
            // The buffer draws the renderer alone, its node appended to the
            // queue given.
            RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
            command_stream_writer::StreamWriter w;
            w.DrawRenderer(native->GetInstanceID(), material->GetInstanceID());
            w.WriteTo(*buffer, 1);
            // The queue belongs to the test, so the node can still be read after the buffer has
            // been cleaned up and released.
            RenderingCommandBuffer::Execute(*buffer, ShaderPassContext::GetGlobal(), queue);
            buffer->CleanupAfterExecute();
            buffer->Release();
            ASSERT_EQ(1, queue.nodeCount);
            EXPECT_EQ(native->GetInstanceID(), queue.nodes[0].rendererInstanceID);
            index = 0;
        }
        else if (r.road == kPrepared)
        {
            // The visible list holds the renderer's scene handle, to be looked up in the node and
            // bounds arrays passed beside it. The array is a local one and has to live until
            // PrepareRenderNodes returns.
            int visible[] = {native->GetSceneHandle()};
            RenderNodeVisibleLists lists;
            lists.lists[kCullingListDynamic] = RenderNodeVisibleList{visible, 1, scene.GetNodes(), scene.GetBounds()};
            ASSERT_TRUE(PrepareRenderNodes(lists, 0, queue));
            ASSERT_EQ(1, queue.nodeCount);
            index = 0;
        }
        else
        {
            // This road calls the renderer directly, so the test itself makes room for one node
            // before the scratch is built on the queue. AddAsRenderNode returns the index it
            // filled, or -1 when it added nothing.
            queue.Reset(1);
            RenderNodeScratch scratch(queue);
            index = native->AddAsRenderNode(queue, BaseRenderer::FlattenRequest{native, 0.0f, 0, &scratch});
            ASSERT_EQ(0, index);
        }
        const RenderNode& node = queue.nodes[index];
        EXPECT_EQ(0, node.GetLightProbeUsage());
        EXPECT_EQ(0, node.GetReflectionProbeUsage());
        EXPECT_EQ(RenderNode::kNoProxyVolume, node.probeProxyVolumeIndex);
        EXPECT_EQ(-1, node.reflectionProbeIndices[0]);
    }
    // The renderer keeps its settings.
    EXPECT_EQ(1, native->GetLightProbeUsage());
    EXPECT_EQ(1, native->GetReflectionProbeUsage());
}

TEST_F(SpriteRendererOnMesa, AtlasSpritesBatchAndNineSliceCornersKeepTheirSize)
{
    // A 64 x 32 atlas made here: red on its left half, green on its right.
    auto* atlas = ro2ded::New<DazazEngine::Texture2D>(64, 32);
    atlas->set_filterMode(0);
    auto* atlasPixels = System::ArrayOf<DazazEngine::Color32>::New(64 * 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 64; ++x)
            atlasPixels->At(y * 64 + x) =
                x < 32 ? DazazEngine::Color32{255, 0, 0, 255} : DazazEngine::Color32{0, 255, 0, 255};
    atlas->SetPixels32(atlasPixels);
    atlas->Apply();
    // Both sprites are cut from one texture, so red uses u from 0 to 0.5 and green from 0.5 to 1.
    // With the texture and the material in common they can go into one draw.
    DazazEngine::Sprite* red = DazazEngine::Sprite::Create(atlas, DazazEngine::Rect{0, 0, 32, 32},
                                                           DazazEngine::Vector2{0.5f, 0.5f}, 32.0f, 0, 0);
    DazazEngine::Sprite* green = DazazEngine::Sprite::Create(atlas, DazazEngine::Rect{32, 0, 32, 32},
                                                             DazazEngine::Vector2{0.5f, 0.5f}, 32.0f, 0, 0);
    // A 32 x 32 nine-slice picture: 8-pixel yellow corners, magenta elsewhere.
    auto* framed = ro2ded::New<DazazEngine::Texture2D>(32, 32);
    framed->set_filterMode(0);
    auto* framedPixels = System::ArrayOf<DazazEngine::Color32>::New(32 * 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
        {
            // A texel is yellow only when it lies within 8 pixels of an edge in both directions:
            // (3, 28) is a corner, while (3, 16) is on the left edge strip and magenta. The
            // sprite's border of 8 below matches, and 8 / 32 is 0.25 units.
            const bool corner = (x < 8 || x >= 24) && (y < 8 || y >= 24);
            framedPixels->At(y * 32 + x) =
                corner ? DazazEngine::Color32{255, 255, 0, 255} : DazazEngine::Color32{255, 0, 255, 255};
        }
    framed->SetPixels32(framedPixels);
    framed->Apply();
    DazazEngine::Sprite* frame =
        DazazEngine::Sprite::Create(framed, DazazEngine::Rect{0, 0, 32, 32}, DazazEngine::Vector2{0.5f, 0.5f}, 32.0f, 0,
                                    0, DazazEngine::Vector4{8, 8, 8, 8});
    ASSERT_TRUE(red != nullptr && green != nullptr && frame != nullptr);

    auto place = [&](const char* name, DazazEngine::Sprite* sprite, const Vector3f& at)
    {
        Transform* holder = Make(name, nullptr, at);
        SpriteRenderer* native = CreateObject<SpriteRenderer>();
        native->Reset();
        holder->GetGameObject().AddComponentInternal(native);
        native->SetMaterialCount(1);
        native->SetMaterial(material->GetInstanceID(), 0);
        static_cast<DazazEngine::SpriteRenderer*>(GetScriptingWrapper(native))->SpriteRendererSetSprite(sprite);
        return native;
    };
    // At one unit each, the quads cover x from -1.1 to -0.1 and from 0.1 to 1.1. The gap between
    // them is where the probe at (0, 0.5) expects the background.
    place("Red", red, Vector3f(-0.6f, 0.5f, 2));
    place("Green", green, Vector3f(0.6f, 0.5f, 2));

    Transform* eye = Make("Main Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->GetGameObject().AddComponentInternal(camera);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBA(0, 0, 1, 1));

    // The player's build settings allow dynamic batching.
    BuildSettings* settings = CreateObject<BuildSettings>();
    SetManagerPtrInContext(kBuildSettings, settings);
    LogCapture log;
    // The counters are cleared right before the frame, so the draw count checked below belongs to
    // this frame alone.
    gles->ResetFrameStats();
    std::vector<UInt8> read = RenderFrame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    // The two atlas sprites are one draw.
    EXPECT_EQ(1u, gles->GetFrameStats().Counter(GfxDeviceStats::kDrawCalls));
    auto pixel = [&](float x, float y)
    {
        const Vector3f screen = camera->WorldToScreenPoint(Vector3f(x, y, 2));
        return mesa_rendering::PixelAt(read, kSize, int(screen.x), int(screen.y));
    };
    auto expectColor = [&](float x, float y, int r, int g, int b)
    {
        const UInt8* p = pixel(x, y);
        EXPECT_NEAR(r, p[0], 3) << x << "," << y;
        EXPECT_NEAR(g, p[1], 3) << x << "," << y;
        EXPECT_NEAR(b, p[2], 3) << x << "," << y;
    };
    expectColor(-0.6f, 0.5f, 255, 0, 0);
    // A point near the quad's lower left, besides the one at its centre, shows that the sprite
    // kept its own place and size inside the shared draw.
    expectColor(-0.9f, 0.2f, 255, 0, 0);
    expectColor(0.6f, 0.5f, 0, 255, 0);
    expectColor(0.9f, 0.8f, 0, 255, 0);
    expectColor(0.0f, 0.5f, 0, 0, 255);

    // The nine-slice sprite stretched to 2 x 0.9 units: its 0.25-unit
    // corners stay 0.25 units, the edges between them stretch.
    SpriteRenderer* sliced = place("Frame", frame, Vector3f(0, -0.6f, 2));
    // The mode goes first: switching it rescales the transform to keep the drawn size, which
    // changes nothing while both boxes are 1 x 1 unit. A size of 2 x 0.9 set beforehand would
    // enter that calculation.
    sliced->SetDrawMode(kSpriteDrawModeSliced);
    sliced->SetSize(Vector2f(2.0f, 0.9f));
    read = RenderFrame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    // Mesh from (-1, -1.05) to (1, -0.15).
    expectColor(-0.88f, -0.93f, 255, 255, 0); // lower-left corner
    expectColor(0.88f, -0.27f, 255, 255, 0);  // upper-right corner
    // Plain stretching would widen the corner to 2 x 0.25 = 0.5 units, from -1 to -0.5, and turn x
    // = -0.6 yellow. Slicing ends it at -0.75.
    expectColor(-0.6f, -0.93f, 255, 0, 255);  // bottom edge, where a plain stretch would show the corner
    expectColor(0.0f, -0.6f, 255, 0, 255);    // centre
    expectColor(-0.6f, 0.5f, 255, 0, 0);
    expectColor(0.6f, 0.5f, 0, 255, 0);
    // The manager slot is emptied before the object is deleted, so the table never holds a deleted
    // object.
    SetManagerPtrInContext(kBuildSettings, nullptr);
    Object::Delete(settings);
}
// The splash screen's background image fills the screen by its middle: a
// 4:1 image of red, green, green and blue columns on a square screen shows
// only its two green columns, at both edges of the screen. A screen taller
// than wide shows the portrait image the settings carry instead.
TEST_F(SpriteRendererOnMesa, TheSplashBackgroundIsCroppedToItsMiddleAndTurnsWithTheScreen)
{
    // Only the view-projection matrix is applied, so the quad's vertices are taken as already
    // placed. The output ignores the vertex colour and sets alpha to 1, so the bytes checked below
    // are the image's own colours.
    const char* const kGUITextureProgram =
        "#version 300 es\n"
        "#ifdef VERTEX\n"
        "in highp vec4 _glesVertex;\nin lowp vec4 _glesColor;\nin highp vec4 _glesMultiTexCoord0;\n"
        "uniform highp mat4 dazaz_MatrixVP;\nout highp vec2 uv;\n"
        "void main() { uv = _glesMultiTexCoord0.xy; gl_Position = dazaz_MatrixVP * _glesVertex; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "in highp vec2 uv;\nuniform lowp sampler2D _MainTex;\nout lowp vec4 o;\n"
        "void main() { o = vec4(texture(_MainTex, uv).rgb, 1.0); }\n"
        "#endif\n";
    ShaderForm::SerializedProperty mainTex;
    mainTex.m_Name = "_MainTex";
    mainTex.m_Type = 4;
    mainTex.m_DefTexture.m_DefaultName = "white";
    mainTex.m_DefTexture.m_TexDim = 2;
    stored_shader_test::StoredShader stored =
        stored_shader_test::GlslShader("Hidden/Internal-GUITexture", kGUITextureProgram, {mainTex});
    Shader* guiShader = mesa_rendering::LoadStoredShader(stored, billboardFile.path());
    ASSERT_NE(nullptr, guiShader->GetRuntimeShader());
    // The test puts its own mapper into this slot and leaves the slot null at the end, so it first
    // insists that nothing was there to lose.
    ASSERT_EQ(nullptr, GetScriptMapper());
    ScriptMapper* mapper = CreateObject<ScriptMapper>();
    SetManagerPtrInContext(kScriptMapper, mapper);
    mapper->m_Shaders.Add(PPtr<Shader>(guiShader), "Hidden/Internal-GUITexture");

    Texture2D* image = CreateObject<Texture2D>();
    ASSERT_TRUE(image->InitTexture(4, 1, kTexFormatRGBA32, 0, 1, -1, 0));
    const ColorRGBA columns[4] = {ColorRGBA(1, 0, 0, 1), ColorRGBA(0, 1, 0, 1), ColorRGBA(0, 1, 0, 1),
                                  ColorRGBA(0, 0, 1, 1)};
    // One texel per column. Cropped to its middle quarter for a square screen, the image shows u
    // from 0.375 to 0.625; texels 1 and 2 cover 0.25 to 0.75, so only green is left.
    for (int x = 0; x < 4; ++x)
        image->SetPixel(0, x, 0, columns[x]);
    image->SetFilterMode(0);
    image->Apply();

    ASSERT_EQ(nullptr, GetPlayerSettings());
    PlayerSettings* settings = CreateObject<PlayerSettings>();
    settings->Reset();
    SetManagerPtrInContext(kPlayerSettings, settings);
    PlayerSettingsSplashScreen& splash = settings->GetSplashScreen();
    splash.m_ShowDazazSplashScreen = true;
    splash.m_ShowDazazSplashLogo = false;
    splash.m_SplashScreenBackgroundLandscape.instanceID = image->GetInstanceID();
    // The aspect is width over height and has to agree with the image, 4 / 1. The rectangle below
    // it offers the whole image, so any cropping seen comes from the drawing.
    splash.m_SplashScreenBackgroundLandscapeAspect = 4.0f;
    splash.m_SplashScreenBackgroundLandscapeUvs = SplashScreenRect{0, 0, 1, 1};
    SettableScreen screen(kSize, kSize);

    LogCapture log;
    // Draws the splash from its start and returns the picture. Reset and Begin run in each call,
    // so a changed image or screen size is taken up anew and nothing is carried over from the
    // previous draw.
    auto draw = [&]
    {
        ResetSplashScreen();
        BeginSplashScreen();
        gles->BeginFrame();
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        gles->SetViewport(GfxRect{0, 0, kSize, kSize});
        DrawSplashScreen(true);
        std::vector<UInt8> shot(size_t(kSize) * kSize * 4);
        EXPECT_TRUE(gles->CaptureScreenshot(0, 0, kSize, kSize, shot.data()));
        gles->EndFrame();
        return shot;
    };
    std::vector<UInt8> shot = draw();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    // Columns 1, 32 and 62 lie near both edges and in the middle. The whole image squeezed onto
    // the screen would give red at 1 and blue at 62.
    for (const int x : {1, kSize / 2, kSize - 2})
    {
        const UInt8* p = mesa_rendering::PixelAt(shot, kSize, x, 2);
        EXPECT_LT(p[0], 40) << x;
        EXPECT_GT(p[1], 200) << x;
        EXPECT_LT(p[2], 40) << x;
    }

    Texture2D* tall = CreateObject<Texture2D>();
    ASSERT_TRUE(tall->InitTexture(1, 1, kTexFormatRGBA32, 0, 1, -1, 0));
    // Magenta is high where the landscape's green is low and the other way round, so a single
    // pixel tells which image was drawn.
    tall->SetPixel(0, 0, 0, ColorRGBA(1, 0, 1, 1));
    tall->Apply();
    splash.m_SplashScreenBackgroundPortrait.instanceID = tall->GetInstanceID();
    splash.m_SplashScreenBackgroundPortraitAspect = 0.5f;
    splash.m_SplashScreenBackgroundPortraitUvs = SplashScreenRect{0, 0, 1, 1};
    // A square screen keeps the landscape image; a tall one turns to the
    // portrait image.
    shot = draw();
    EXPECT_GT(mesa_rendering::PixelAt(shot, kSize, kSize / 2, 2)[1], 200);
    // Only the screen size changes; draw keeps its 64 x 64 viewport and capture. The probes below
    // therefore stay at x 1 and 16, inside the 32 columns of the tall screen.
    screen.Set(kSize / 2, kSize, 0.0f);
    shot = draw();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    for (const int x : {1, kSize / 4})
    {
        const UInt8* p = mesa_rendering::PixelAt(shot, kSize, x, 2);
        EXPECT_GT(p[0], 200) << x;
        EXPECT_LT(p[1], 40) << x;
        EXPECT_GT(p[2], 200) << x;
    }

    // The splash state is reset while the settings and images still exist. Each manager slot is
    // emptied before its object is deleted, and the blit materials are cleaned up before guiShader
    // goes.
    ResetSplashScreen();
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    Object::Delete(settings);
    SetManagerPtrInContext(kScriptMapper, nullptr);
    Object::Delete(mapper);
    CleanupBlitMaterials();
    Object::Delete(tall);
    Object::Delete(image);
    Object::Delete(guiShader);
}
} // namespace sprite_renderer_on_mesa_tests
