/*
 * Draws the word "Hi" with a GLES device into a small off-screen target, reads the pixels back and
 * checks where the bright ones fall. Three roads lead to the target: the label's mesh drawn
 * directly, a GUIText drawing itself, and a camera rendering the label's MeshRenderer. Each test
 * makes a dynamic font, puts the fixture's test shader into the font's own material, draws between
 * BeginFrame and EndFrame, and compares the captured bytes with boxes or limits in pixels. The
 * base fixture brings up the object world, the registries and the device, and the camera fixture
 * adds its modules on top; tear-down runs the other way round.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"

namespace text_mesh_on_mesa_tests
{
using TextRenderingPrivate::TextMesh;

// The target is twice as wide as high. The camera test relies on that ratio when it halves the
// label's width to choose the view size, so change both together.
const int kWidth = 128;
const int kHeight = 64;

// The font material's programs: vertex colour times the glyph coverage of
// the alpha-8 font texture, on black without blending.
const char* const kTextProgram =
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
    "void main() { o = vec4(color.rgb * texture(_MainTex, uv).a, 1.0); }\n"
    "#endif\n";

// Shared world, device and shader loading for the drawing tests. A test creates game objects
// through the factory and leaves fonts, materials and textures to TearDown, which finds them by
// type.
class TextMeshOnMesa : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        // The object world and the keyword and tag registries come up before the device, and
        // TearDown removes them after it.
        StartObjectWorld([](TypeRegistry&) {});
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        GLESDeviceTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be asked
        // about here before the context is used.
        ASSERT_FALSE(HasFatalFailure());
        eagl::Context* context = static_cast<eagl::Context*>(GetDefaultMasterContext());
        ASSERT_NE(context, nullptr);
        // The storage and the size told to the device must agree, because the screenshots read
        // back exactly kWidth by kHeight pixels.
        ASSERT_TRUE(context->RenderbufferStorage(kWidth, kHeight));
        device->SetBackBufferSize(kWidth, kHeight);
        // mkstemp writes the chosen name into the array, which is why it is a writable copy and
        // not a pointer to a literal. Only the name is wanted, so the descriptor is closed at
        // once.
        char pattern[] = "/tmp/dazaz-text-mesh-XXXXXX";
        close(mkstemp(pattern));
        path = pattern;
    }
    void TearDown() override
    {
        // Components go first, while the font, material and cached meshes they refer to still
        // exist; then the generator cache is emptied.
        objects.DeleteAll();
        TextMeshGenerator::Flush();
        dynamic_array<Object*> all(kMemTempAlloc);
        // Creating a dynamic font also creates its material and texture, which the tests do not
        // delete themselves. The order takes users before what they use: font, then material, then
        // texture.
        for (const TypeRecord* type : {TypeOf<TextRendering::Font>(), TypeOf<Material>(), TypeOf<Texture>()})
        {
            // The list is gathered anew for each type, so it holds no pointer to an object that an
            // earlier pass deleted.
            all.clear();
            Object::FindAllDerivedObjects(type, all, false);
            for (Object* object : all)
                Object::Delete(object);
        }
        Shader::CleanupDefaults();
        // Deleted only after the materials that use it. It is still null when the test stopped
        // before loading a shader.
        if (shader != nullptr)
            Object::Delete(shader);
        ShaderPassContext::DestroyGlobal();
        DestroyMeshVertexFormatManager();
        GLESDeviceTest::TearDown();
        DestroyShaderKeywordRegistry();
        DestroyShaderTagRegistry();
        StopObjectWorld();
        unlink(path.c_str());
    }

    // Stores the test shader in the temporary file and reads it back into a fresh Shader, so the
    // material gets one that went through serialization. The checks are EXPECTs because gtest's
    // ASSERT macros need a function returning void; a failure here therefore does not stop the
    // caller.
    Shader* LoadTextShader()
    {
        ShaderForm::SerializedProperty mainTex;
        // This has to be the sampler's name in kTextProgram, since the glyph coverage is read
        // through it.
        mainTex.m_Name = "_MainTex";
        mainTex.m_Type = 4;
        mainTex.m_DefTexture.m_DefaultName = "white";
        mainTex.m_DefTexture.m_TexDim = 2;
        stored_shader_test::StoredShader stored = stored_shader_test::GlslShader("Test/Text", kTextProgram, {mainTex});
        EXPECT_TRUE(stored_shader_test::WriteStoredShader(stored, path.c_str(), false));
        shader = static_cast<Shader*>(Object::CreateByType(TypeOf<Shader>(), kInstanceIDNone, kMemBaseObject));
        SerializedFile* file = NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization);
        EXPECT_EQ(int(SerializedFile::kReady),
                  file->InitializeRead(path.c_str(), SerializedFile::kCacheBlockSize, false, 0));
        file->ReadObject(1, 1, true, nullptr, nullptr, *shader);
        file->Release();
        // Reading only fills in the stored data. The two wake steps follow in this order, and the
        // runtime shader is expected only after both.
        shader->AwakeAfterLoadThreaded();
        shader->AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_NE(nullptr, shader->GetRuntimeShader());
        return shader;
    }

    GameObjectFactory objects;
    // Owned by the fixture and deleted in TearDown. There is one slot, so a test may call
    // LoadTextShader once; a second call would lose the first shader.
    Shader* shader = nullptr;
    std::string path;
};

// A white "Hi" in DejaVu Sans 32 drawn over black through the font material:
// every glyph's quad, projected to pixels, holds bright pixels, and nothing
// outside the label's bounds is brighter than the background. (Drawn with
// the mesh drawn now rather than by a camera.)
TEST_F(TextMeshOnMesa, LabelGlyphsLandInsideTheirQuads)
{
    TextRendering::Font* font = TextRendering::CreateDynamicFont({"DejaVu Sans"}, 32);
    ASSERT_NE(nullptr, font);
    Material* material = font->GetDefaultMaterial();
    ASSERT_NE(nullptr, material);
    // Only the shader is replaced. The material stays the font's own, so the font's texture is
    // what gets sampled.
    material->SetShader(LoadTextShader());

    GameObject* go = objects.Make("label");
    TextMesh* text = static_cast<TextMesh*>(AddComponent(*go, TypeOf<TextMesh>(), nullptr, nullptr));
    text->SetFont(font->GetInstanceID());
    text->SetText("Hi");
    Mesh* mesh = text->GetMesh();
    // A text has four vertices per letter and four more: 4 * 2 + 4 = 12. The letters come first,
    // so H is at 0 to 3 and i at 4 to 7.
    ASSERT_EQ(12u, mesh->GetVertexCount());
    // Sized beforehand, because GetVertices is given a bare pointer and cannot grow the vector.
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    mesh->GetVertices(positions.data());

    // A view of the label's bounds with a margin, stretched over the target.
    const AABB bounds = mesh->GetBounds();
    const Vector3f lo = bounds.GetMin(), hi = bounds.GetMax();
    // These four edges feed both the projection and the pixel conversions below; if they differed,
    // the boxes would not match the picture. Width and height are fitted separately, so the
    // letters are distorted, which the checks do not mind.
    const float left = lo.x - 1.0f, right = hi.x + 1.0f, bottom = lo.y - 1.0f, top = hi.y + 1.0f;
    // With bounds from x = 0 to 3 the view runs from -1 to 4, so x = 0 lands at 1 / 5 * 128 = 25.6
    // and x = 3 at 102.4.
    auto toPixelX = [&](float x) { return (x - left) / (right - left) * kWidth; };
    // The bottom edge maps to 0, so row 0 of the screenshot is taken as the lowest row of the
    // view.
    auto toPixelY = [&](float y) { return (y - bottom) / (top - bottom) * kHeight; };

    device->BeginFrame();
    const float black[4] = {0, 0, 0, 1};
    device->Clear(7, black, 1.0f, 0);
    Matrix4x4f projection;
    projection.SetOrtho(left, right, bottom, top, -10.0f, 10.0f);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(Matrix4x4f::identity);
    // DrawMeshNow takes no material and draws with the pass that is current, so the pass has to be
    // set first; -1 means it could not be.
    ASSERT_NE(-1, material->SetPass(0, ShaderPassContext::GetGlobal()));
    DrawMeshNow(13, *mesh, -1, Matrix4x4f::identity, 0);
    std::vector<UInt8> shot(size_t(kWidth) * kHeight * 4);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, kWidth, kHeight, shot.data()));
    device->EndFrame();
    // The first byte of a pixel is enough: white text on black gives equal red, green and blue.
    // Pixel (3, 2) is at byte (2 * 128 + 3) * 4 = 1036.
    auto brightness = [&](int x, int y) { return int(shot[(size_t(y) * kWidth + x) * 4]); };

    // Starts as an inside-out box, so the first glyph's edges replace these values.
    int labelLeft = kWidth, labelRight = 0, labelBottom = kHeight, labelTop = 0;
    for (int glyph = 0; glyph < 2; ++glyph)
    {
        // Corners 0 and 2 of a quad lie diagonally opposite, so the two span its box. The min and
        // max below make it irrelevant which is higher or further left.
        const Vector3f& tl = positions[size_t(4 * glyph)];
        const Vector3f& br = positions[size_t(4 * glyph + 2)];
        // Rounded outwards, so a pixel the quad only partly covers counts as inside. The box
        // includes x0 and y0 but not x1 and y1: edges at 25.6 and 102.4 give columns 25 to 102.
        const int x0 = int(std::floor(toPixelX(std::min(tl.x, br.x))));
        const int x1 = int(std::ceil(toPixelX(std::max(tl.x, br.x))));
        const int y0 = int(std::floor(toPixelY(std::min(tl.y, br.y))));
        const int y1 = int(std::ceil(toPixelY(std::max(tl.y, br.y))));
        int bright = 0, dark = 0;
        // Clamped to the target to keep the byte index in range. The conditional yields the
        // counter itself, so the addition goes to either bright or dark.
        for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x)
                (brightness(x, y) > 128 ? bright : dark) += 1;
        EXPECT_GT(bright, 0) << "glyph " << glyph;
        // The quad is the glyph's box: coverage leaves gaps (between the
        // stems of the H, around the dot of the i).
        EXPECT_GT(dark, 0) << "glyph " << glyph;
        labelLeft = std::min(labelLeft, x0);
        labelRight = std::max(labelRight, x1);
        labelBottom = std::min(labelBottom, y0);
        labelTop = std::max(labelTop, y1);
    }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const bool inside = x >= labelLeft && x < labelRight && y >= labelBottom && y < labelTop;
            if (!inside)
            {
                // An ASSERT ends the test at the first stray pixel; an EXPECT could report
                // thousands of the 8192. Up to 2 of 255 is allowed as rounding.
                ASSERT_LE(brightness(x, y), 2) << x << "," << y;
            }
        }
}
// A pixel-correct GUIText at the middle of the screen, anchored by its
// centre, lands its glyphs around the centre of the target.
TEST_F(TextMeshOnMesa, GUITextDrawsCentredOnItsViewportPosition)
{
    TextRendering::Font* font = TextRendering::CreateDynamicFont({"DejaVu Sans"}, 32);
    ASSERT_NE(nullptr, font);
    font->GetDefaultMaterial()->SetShader(LoadTextShader());
    GameObject* go = objects.Make("label");
    // The position is a fraction of the rectangle passed to RenderGUIElement, here 128 by 64, so
    // the text belongs at pixel (64, 32).
    go->GetTransform()->SetPosition(Vector3f(0.5f, 0.5f, 0.0f));
    auto* text = static_cast<TextRenderingPrivate::GUIText*>(
        AddComponent(*go, TypeOf<TextRenderingPrivate::GUIText>(), nullptr, nullptr));
    text->m_Font = font;
    text->m_Text = "Hi";
    text->m_Anchor = 4;

    device->BeginFrame();
    const float black[4] = {0, 0, 0, 1};
    device->Clear(7, black, 1.0f, 0);
    // Unlike the mesh test, no projection or view is set here; the element gets only the target's
    // rectangle and the pass context.
    text->RenderGUIElement(Rectf(0.0f, 0.0f, float(kWidth), float(kHeight)), ShaderPassContext::GetGlobal());
    std::vector<UInt8> shot(size_t(kWidth) * kHeight * 4);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, kWidth, kHeight, shot.data()));
    device->EndFrame();

    // The bright pixels' box is about centred and inside the text's size.
    int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (shot[(size_t(y) * kWidth + x) * 4] > 128)
            {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // Must come before the centre checks, which an empty picture would pass: minX stays 128 and
    // maxX -1, and (128 - 1 + 1) / 2 is 64, the exact middle.
    ASSERT_GE(maxX, 0) << "nothing drawn";
    // The limits are pixel indices with both ends included, so the 1 turns the last index into an
    // edge: columns 54 to 73 give (54 + 73 + 1) / 2 = 64.
    EXPECT_NEAR(kWidth / 2.0f, (minX + maxX + 1) / 2.0f, 3.0f);
    // The tolerance is wider than for the width because "Hi" has nothing below the baseline, so
    // its bright pixels need not sit in the middle of the line's height.
    EXPECT_NEAR(kHeight / 2.0f, (minY + maxY + 1) / 2.0f, 6.0f);
    // These limits catch a wrong scale. A capital H at size 32 is roughly 23 pixels high; at half
    // size it would be about 12, at double size about 46.
    EXPECT_GE(maxX - minX + 1, 16);
    EXPECT_GE(maxY - minY + 1, 16);
    EXPECT_LE(maxX - minX + 1, 40);
    EXPECT_LE(maxY - minY + 1, 32);
}
// The scene road: a camera renders the label's MeshRenderer through the
// forward loop, with the material the TextMesh handed to the renderer.
class TextMeshCameraOnMesa : public TextMeshOnMesa
{
protected:
    void SetUp() override
    {
        TextMeshOnMesa::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        InstallCameraModule();
        InstallRenderLoopModule();
        CameraHostServices& host = GetCameraHostServices();
        // The camera learns the screen size from these callbacks. They must report the target's
        // size, or WorldToScreenPoint would give pixels of a different picture.
        host.screenWidth = [] { return kWidth; };
        host.screenHeight = [] { return kHeight; };
    }
    void TearDown() override
    {
        // The camera and renderer components have to go while their modules are still installed,
        // so this cannot wait for the base TearDown, which then finds the factory empty.
        objects.DeleteAll();
        UninstallRenderLoopModule();
        UninstallCameraModule();
        // The services outlive the fixture, so they are put back to their defaults and later tests
        // do not see this target's size.
        GetCameraHostServices() = CameraHostServices();
        TextMeshOnMesa::TearDown();
    }
};

// A white "Hi" in DejaVu Sans 32 on a black camera background: each glyph's
// quad, projected by the camera to pixels, holds bright pixels, and nothing
// outside the label's projected bounds is brighter than the background.
TEST_F(TextMeshCameraOnMesa, CameraRendersTheLabelGlyphsInsideTheirQuads)
{
    // Created first, so that messages from making the font, shader and label are captured as well
    // as those from rendering.
    LogCapture log;
    TextRendering::Font* font = TextRendering::CreateDynamicFont({"DejaVu Sans"}, 32);
    ASSERT_NE(nullptr, font);
    font->GetDefaultMaterial()->SetShader(LoadTextShader());

    // The renderer's one material slot is empty: loading the label puts the
    // font's material there and the label's mesh into the renderer.
    GameObject* label = objects.Make("label");
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(*label, TypeOf<MeshRenderer>(), nullptr, nullptr));
    ASSERT_NE(nullptr, renderer);
    // The label fills an empty slot but does not add one, so the slot has to exist before the
    // label wakes.
    renderer->SetMaterialCount(1);
    TextMesh* text = static_cast<TextMesh*>(AddComponent(*label, TypeOf<TextMesh>(), nullptr, nullptr));
    ASSERT_NE(nullptr, text);
    text->SetFont(font->GetInstanceID());
    text->SetText("Hi");
    text->SetColor(ColorRGBA32(255, 255, 255, 255));
    // Setting the font does not touch the renderer; waking the component again is what hands over
    // the material checked next.
    text->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(font->GetDefaultMaterialID(), renderer->GetMaterialID(0));
    Mesh* mesh = text->GetMesh();
    ASSERT_EQ(12u, mesh->GetVertexCount());
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    mesh->GetVertices(positions.data());

    // An orthographic camera in front of the label, its view the label's
    // bounds with a margin (the target is twice as wide as high).
    const AABB bounds = mesh->GetBounds();
    const Vector3f centre = bounds.m_Center, extent = bounds.m_Extent;
    GameObject* eye = objects.Make("Main Camera");
    eye->GetTransform()->SetPosition(Vector3f(centre.x, centre.y, -10.0f));
    Camera* camera = static_cast<Camera*>(AddComponent(*eye, TypeOf<Camera>(), nullptr, nullptr));
    ASSERT_NE(nullptr, camera);
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
    camera->SetOrthographic(true);
    // The size is half the view's height, and the view is twice as wide as high. For extents of 4
    // by 1 this is max(1, 2) + 1 = 3: half a height of 3 and half a width of 6, so the label fits
    // both ways.
    camera->SetOrthographicSize(std::max(extent.y, extent.x / 2.0f) + 1.0f);

    device->BeginFrame();
    // No camera is passed in: the manager draws the ones it knows, after this preparation step.
    PrepareCamerasForRendering();
    RenderCamerasOfManager(0);
    std::vector<UInt8> shot(size_t(kWidth) * kHeight * 4);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, kWidth, kHeight, shot.data()));
    device->EndFrame();
    auto brightness = [&](int x, int y) { return int(shot[(size_t(y) * kWidth + x) * 4]); };

    int labelLeft = kWidth, labelRight = 0, labelBottom = kHeight, labelTop = 0;
    for (int glyph = 0; glyph < 2; ++glyph)
    {
        int x0 = kWidth, x1 = 0, y0 = kHeight, y1 = 0;
        for (int corner = 0; corner < 4; ++corner)
        {
            // Mesh positions serve as world points because the label's transform is left as it was
            // made. Moving the label would mean transforming them first.
            const Vector3f p = camera->WorldToScreenPoint(positions[size_t(4 * glyph + corner)]);
            x0 = std::min(x0, int(std::floor(p.x)));
            x1 = std::max(x1, int(std::ceil(p.x)));
            y0 = std::min(y0, int(std::floor(p.y)));
            y1 = std::max(y1, int(std::ceil(p.y)));
        }
        int bright = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x)
                bright += brightness(x, y) > 128 ? 1 : 0;
        EXPECT_GT(bright, 0) << "glyph " << glyph;
        labelLeft = std::min(labelLeft, x0);
        labelRight = std::max(labelRight, x1);
        labelBottom = std::min(labelBottom, y0);
        labelTop = std::max(labelTop, y1);
    }
    // The label sits well inside the target, so the outside is not empty.
    EXPECT_GT(labelLeft, 0);
    EXPECT_LT(labelRight, kWidth);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const bool inside = x >= labelLeft && x < labelRight && y >= labelBottom && y < labelTop;
            if (!inside)
            {
                ASSERT_LE(brightness(x, y), 2) << x << "," << y;
            }
        }
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
} // namespace text_mesh_on_mesa_tests
