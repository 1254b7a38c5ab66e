// Grab passes in a camera's frame on the real OpenGL ES device: a
// transparent quad whose shader grabs the screen first and then draws the
// inverse of what it grabbed shows the inverse of what lies behind it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraGrabPass.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Renderers/tests/MesaFrameTestSupport.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/ShaderForm/Material.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"

namespace grab_pass_on_mesa_tests
{
const int kSize = 64;

// Placed by the object and view-projection matrices; the inverse of the
// grabbed texture (named by GRAB) at the fragment's screen position.
std::string InvertGrabProgram(const std::string& textureName)
{
    return "#version 300 es\n"
           "#ifdef VERTEX\n"
           "in highp vec4 _glesVertex;\n"
           "uniform highp mat4 dazaz_ObjectToWorld;\n"
           "uniform highp mat4 dazaz_MatrixVP;\n"
           "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "out lowp vec4 o;\n"
           "uniform lowp sampler2D " +
           textureName +
           ";\n"
           "void main() {\n"
           "  highp vec2 uv = gl_FragCoord.xy / vec2(textureSize(" +
           textureName +
           ", 0));\n"
           "  o = vec4(vec3(1.0) - texture(" +
           textureName +
           ", uv).rgb, 1.0);\n"
           "}\n"
           "#endif\n";
}

class GrabPassOnMesa : public renderer_test::RendererWorldTest
{
protected:
    void SetUp() override
    {
        RendererWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(mesa_frame_test::StartFrameDevice<kSize>(&gles));
    }
    void TearDown() override
    {
        CleanupRenderBufferManager();
        scene_test::DeleteAllObjects();
        mesa_frame_test::StopFrameDevice(false);
        SetGfxDevice(&device);
        RendererWorldTest::TearDown();
    }

    // A quad of the size, its centre at (x, y, z) before the camera.
    MeshRenderer* Quad(const char* name, float size, const Vector3f& centre, Material* material)
    {
        Mesh* mesh = CreateObject<Mesh>();
        const float h = size * 0.5f;
        const Vector3f corners[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
        mesh->SetVertices(corners, 4);
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles));
        MeshRenderer* renderer = MakeRenderer(name, mesh);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        renderer->GetGameObject().GetTransform()->SetPosition(centre);
        return renderer;
    }

    GfxDeviceGLES* gles = nullptr;
    mesa_rendering::TempFilePath file{"dazaz-grab-pass"};
    mesa_rendering::TempFilePath grabFile{"dazaz-grab-pass-shader"};
};

struct GrabCase
{
    const char* textureName; // in the grab pass; empty for the default
    const char* sampledName;
};

void PrintTo(const GrabCase& c, std::ostream* os)
{
    *os << c.sampledName;
}

class GrabPassOnMesaCases : public GrabPassOnMesa, public ::testing::WithParamInterface<GrabCase>
{
};

// The quad before the camera covers pixels 21 to 42 each way; behind its
// lower left quarter lies an orange quad, the rest shows the camera's
// background. Default and named grab textures alike.
TEST_P(GrabPassOnMesaCases, PassAfterTheGrabSamplesWhatWasDrawnBehindIt)
{
    const GrabCase& c = GetParam();
    Shader* flat = nullptr;
    Material* orange = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        mesa_frame_test::LoadFlatColourMaterial(file.path(), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f), &flat, &orange));

    const std::string program = InvertGrabProgram(c.sampledName);
    stored_shader_test::StoredShader stored = stored_shader_test::GlslShader("Test/Grab", program.c_str(), {});
    ShaderForm::SerializedPass grab;
    grab.m_Type = ShaderForm::kSerializedPassGrab;
    grab.m_TextureName = c.textureName;
    auto& passes = stored.parsedForm.m_SubShaders[0].m_Passes;
    passes.insert(passes.begin(), grab);
    Shader* grabShader = mesa_rendering::LoadStoredShader(stored, grabFile.path());
    ASSERT_NE(nullptr, grabShader->GetRuntimeShader());
    Material* invert = Material::CreateMaterial(grabShader, 0);
    invert->SetCustomRenderQueue(3000);

    Quad("Behind", 2.0f, Vector3f(-1, -1, 6), orange);
    Quad("Front", 2.0f, Vector3f(0, 0, 5), invert);
    GameObject* eye = scene_test::MakeGameObject("Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->AddComponentInternal(camera);
    camera->SetClearFlags(Camera::kSolidColor);

    LogCapture log;
    gles->BeginFrame();
    CullResults results;
    camera->Cull(results, 0);
    ASSERT_TRUE(results.isValid);
    camera->RenderWithDefaultFunction(results, Camera::kRenderFlagSetViewport);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*gles, kSize, kSize);
    gles->EndFrame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    // Inverse orange over the orange, inverse background elsewhere in the
    // quad; outside it the background (49, 77, 121) and the orange.
    mesa_rendering::ExpectPixelNear(read, kSize, 26, 26, 0, 127, 191, 2);
    for (int x : {26, 38})
        for (int y : {26, 38})
            if (x != 26 || y != 26)
                mesa_rendering::ExpectPixelNear(read, kSize, x, y, 206, 178, 134, 2);
    mesa_rendering::ExpectPixelNear(read, kSize, 17, 17, 255, 128, 64, 2);
    mesa_rendering::ExpectPixelNear(read, kSize, 50, 50, 49, 77, 121, 2);
    // The grab textures went back to the pool with the loop.
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());

    Object::Delete(invert);
    Object::Delete(grabShader);
    Object::Delete(orange);
    Object::Delete(flat);
}

// Outside a render loop (a script drawing with the material) the grab takes
// the camera manager's current camera and binds the texture it grabbed.
TEST_F(GrabPassOnMesa, SetPassOnAGrabPassGrabsForTheCurrentCamera)
{
    const std::string program = InvertGrabProgram("_GrabTexture");
    stored_shader_test::StoredShader stored = stored_shader_test::GlslShader("Test/Grab", program.c_str(), {});
    ShaderForm::SerializedPass grab;
    grab.m_Type = ShaderForm::kSerializedPassGrab;
    auto& passes = stored.parsedForm.m_SubShaders[0].m_Passes;
    passes.insert(passes.begin(), grab);
    Shader* grabShader = mesa_rendering::LoadStoredShader(stored, grabFile.path());
    ASSERT_NE(nullptr, grabShader->GetRuntimeShader());
    Material* invert = Material::CreateMaterial(grabShader, 0);
    GameObject* eye = scene_test::MakeGameObject("Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->AddComponentInternal(camera);
    ASSERT_NE(nullptr, GetCameraManager());
    GetCameraManager()->SetCurrentCameraOnly(camera);

    LogCapture log;
    gles->BeginFrame();
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    gles->Clear(1, green, 1.0f, 0);
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    EXPECT_EQ(-1, invert->SetPass(0, context));
    const int offset = context.properties->FindTextureOffset(FastPropertyName("_GrabTexture"));
    ASSERT_GE(offset, 0);
    const SInt32 id = context.properties->GetTextureRecordAt(offset)->textureID;
    RenderTexture* grabbed = nullptr;
    for (RenderTexture* texture : RenderTexture::GetRenderTextureList())
        if (SInt32(texture->GetTextureID().m_ID) == id)
            grabbed = texture;
    ASSERT_NE(nullptr, grabbed);
    EXPECT_STREQ("GrabPass Temp", grabbed->GetName());
    EXPECT_EQ(kSize, grabbed->GetWidth());
    RenderTexture::SetActive(grabbed, 0, -1, 0, 0);
    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*gles, kSize, kSize);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    gles->EndFrame();
    mesa_rendering::ExpectPixelNear(read, kSize, kSize / 2, kSize / 2, 0, 255, 0, 2);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    GetCameraManager()->SetCurrentCameraOnly(nullptr);
    ReleaseGrabPassTextures();
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    Object::Delete(invert);
    Object::Delete(grabShader);
}

// The pool's clean-up destroys every texture, the grab textures still listed
// among them: the next grab of that name makes a new texture.
TEST_F(GrabPassOnMesa, PoolCleanupForgetsTheGrabTexturesItDestroyed)
{
    GameObject* eye = scene_test::MakeGameObject("Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->AddComponentInternal(camera);
    const CameraGrabPassView view(*camera);
    const FastPropertyName name("_BehindTex");
    bool found = true;
    GrabPassRenderTexture* first = GetGrabPassTexture(view, name, false, false, found);
    ASSERT_NE(nullptr, first);
    EXPECT_FALSE(found);
    EXPECT_EQ(kSize, first->GetWidth());
    EXPECT_EQ(1u, GetRenderBufferManager().GetTakenCount());

    CleanupRenderBufferManager();
    GrabPassRenderTexture* second = GetGrabPassTexture(view, name, false, false, found);
    ASSERT_NE(nullptr, second);
    EXPECT_FALSE(found);
    EXPECT_EQ(1u, GetRenderBufferManager().GetTakenCount());
    ReleaseGrabPassTextures();
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
}

INSTANTIATE_TEST_SUITE_P(Textures, GrabPassOnMesaCases,
                         ::testing::Values(GrabCase{"", "_GrabTexture"}, GrabCase{"_BehindTex", "_BehindTex"}),
                         [](const ::testing::TestParamInfo<GrabCase>& info)
                         { return std::string(info.param.sampledName + 1); });
} // namespace grab_pass_on_mesa_tests
