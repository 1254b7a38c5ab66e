// End to end on the real device: a root, an orthographic camera and a
// clipping panel holding two overlapping quads of two colours render
// through the toolkit's draw calls; the read-back pixels show each quad's
// colour, the upper depth over the overlap and nothing outside the clip.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "Classes/Shell/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/SceneManager/tests/SceneTestSupport.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Material.h"
#include "managed/engine/Resources.h"
#include "platform/gles/EAGLContext.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ScriptWorld.h"

namespace ui_toolkit_on_mesa_tests
{
const int kSize = 32;

// Flat colour, discarded outside the first clip range (panel space).
const char* const kClipFlatProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\n"
    "uniform highp mat4 dazaz_ObjectToWorld;\n"
    "uniform highp mat4 dazaz_MatrixVP;\n"
    "uniform highp vec4 _ClipRange0;\n"
    "out highp vec2 clipPos;\n"
    "void main() {\n"
    "  gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);\n"
    "  clipPos = _glesVertex.xy * _ClipRange0.zw + _ClipRange0.xy;\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in highp vec2 clipPos;\n"
    "out lowp vec4 o;\nuniform lowp vec4 _Color;\n"
    "void main() { if (max(abs(clipPos.x), abs(clipPos.y)) > 1.0) discard; o = _Color; }\n"
    "#endif\n";

const char* const kClipShaderName = "Hidden/UITest/Clipped Flat 1";

// A solid quad drawn with its material.
struct SolidQuad : UIWidget
{
    DazazEngine::Material* mat = nullptr;
    DazazEngine::Material* GetMat() { return mat; }
    DazazEngine::Shader* GetShader() { return mat != nullptr ? mat->get_shader() : nullptr; }
    void Fill(GrowableList<DazazEngine::Vector3>* v, GrowableList<DazazEngine::Vector2>* u,
              GrowableList<DazazEngine::Color>* c)
    {
        System::ArrayOf<DazazEngine::Vector3>* corners = get_localCorners();
        for (int32_t i = 0; i < 4; ++i)
        {
            v->Add(corners->Data()[i]);
            u->Add(DazazEngine::Vector2{0.0f, 0.0f});
            c->Add(color);
        }
    }
    static void DefineClass(ro2ded::ClassBuilder<SolidQuad>& c)
    {
        c.Name("UIToolkitMesaTests.dll", "UIToolkitTests", "SolidQuad")
            .Parent<UIWidget>()
            .Override(getMaterialSlot, &SolidQuad::GetMat)
            .Override(getShaderSlot, &SolidQuad::GetShader)
            .Override(OnFillSlot, &SolidQuad::Fill);
    }
};

void DefineMesaClasses()
{
    ro2ded::DefineClasses<SolidQuad>();
}

class ToolkitOnMesa : public GLESDeviceTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("uitoolkit_tests"));
        ro2ded::RegisterAssembly("UIToolkitMesaTests.dll", &DefineMesaClasses);
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIToolkitMesaTests.dll"));
    }
    void SetUp() override
    {
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        GLESDeviceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        eagl::Context* context = static_cast<eagl::Context*>(GetDefaultMasterContext());
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->RenderbufferStorage(kSize, kSize));
        device->SetBackBufferSize(kSize, kSize);
        m_World.Start();
        m_Screen = CreateScreenManagerIPhone(kMemDefault);
        SetCurrentScreenSize(kSize, kSize);
        m_Mapper = CreateObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        InstallCameraModule();
        InstallRenderLoopModule();
        CameraHostServices& host = GetCameraHostServices();
        host.screenWidth = [] { return kSize; };
        host.screenHeight = [] { return kSize; };
    }
    void TearDown() override
    {
        for (::Material* m : m_Materials)
            ::Object::Delete(m);
        if (System::ArrayOf<DazazEngine::Object*>* all =
                DazazEngine::Resources::FindObjectsOfTypeAll(System::Type::Of<DazazEngine::GameObject>()))
        {
            for (DazazEngine::Object* go : *all)
            {
                if (DazazEngine::Object::ObjectToBool(go))
                    DazazEngine::Object::DestroyImmediate(go, false);
            }
        }
        UIPanel::AllPanels()->Clear();
        SetManagerPtrInContext(kScriptMapper, nullptr);
        ::Object::Delete(m_Mapper);
        if (m_Shader != nullptr)
            ::Object::Delete(m_Shader);
        ::Shader::CleanupDefaults();
        UninstallRenderLoopModule();
        UninstallCameraModule();
        GetCameraHostServices() = CameraHostServices();
        ShaderPassContext::DestroyGlobal();
        DestroyMeshVertexFormatManager();
        ReleaseScreenManagerIPhone(m_Screen, kMemDefault);
        m_World.Stop();
        GLESDeviceTest::TearDown();
        DestroyShaderKeywordRegistry();
        DestroyShaderTagRegistry();
    }
    DazazEngine::Material* FlatMaterial(float r, float g, float b)
    {
        if (m_Shader == nullptr)
        {
            ShaderForm::SerializedProperty color;
            color.m_Name = "_Color";
            color.m_Type = 0;
            ShaderForm::SerializedProperty clip;
            clip.m_Name = "_ClipRange0";
            clip.m_Type = 1;
            // The one-level clip variant of "UITest/Clipped Flat", found by
            // the name the draw calls compose.
            stored_shader_test::StoredShader stored =
                stored_shader_test::GlslShader(kClipShaderName, kClipFlatProgram, {color, clip});
            m_Shader = mesa_rendering::LoadStoredShader(stored, m_Path.path());
            m_Mapper->m_Shaders.Add(PPtr<::Shader>(m_Shader), kClipShaderName);
        }
        ::Material* m = ::Material::CreateMaterial(m_Shader, 0);
        m->SetColor(FastPropertyName("_Color"), ColorRGBA(r, g, b, 1.0f));
        m_Materials.push_back(m);
        return static_cast<DazazEngine::Material*>(GetScriptingWrapper(m));
    }
    static DazazEngine::GameObject* MakeObject(const char* name, DazazEngine::GameObject* parent = nullptr)
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New(name));
        if (parent != nullptr)
            go->get_transform()->TransformSetParent(parent->get_transform());
        return go;
    }

    ScriptWorld m_World;
    ScreenManagerIPhone* m_Screen = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    mesa_rendering::TempFilePath m_Path{"dazaz-ui-mesa"};
    ::Shader* m_Shader = nullptr;
    std::vector<::Material*> m_Materials;
};

TEST_F(ToolkitOnMesa, TwoQuadsInAClippingPanelRenderThroughDrawCalls)
{
    // The root scales a 32-pixel screen to 2 units, the height an
    // orthographic camera of size 1 shows: one unit is one pixel below it.
    DazazEngine::GameObject* root = MakeObject("root");
    root->get_transform()->TransformSetPosition(DazazEngine::Vector3{0.0f, 0.0f, 5.0f});
    UIRoot* scaling = root->AddComponent<UIRoot>();
    scaling->minHeight = 16;
    DazazEngine::GameObject* panelObject = MakeObject("panel", root);
    UIPanel* panel = panelObject->AddComponent<UIPanel>();
    panel->set_clipping(UIPanelClipping::SoftClip);
    panel->set_baseClipRegion(DazazEngine::Vector4{0.0f, 0.0f, 20.0f, 20.0f});
    struct QuadSpec
    {
        float x;
        int32_t depth;
        float r, g, b;
    };
    const QuadSpec quads[] = {{-4.0f, 0, 1.0f, 0.0f, 0.0f}, {4.0f, 1, 0.0f, 1.0f, 0.0f}};
    for (const QuadSpec& q : quads)
    {
        DazazEngine::GameObject* go = MakeObject("quad", panelObject);
        go->get_transform()->TransformSetLocalPosition(DazazEngine::Vector3{q.x, 0.0f, 0.0f});
        SolidQuad* w = go->AddComponent<SolidQuad>();
        w->mat = FlatMaterial(q.r, q.g, q.b);
        w->SetDimensions(16, 16);
        w->set_depth(q.depth);
    }

    GameObject* eye = scene_test::MakeGameObject("Camera");
    ::Camera* camera = CreateObject<::Camera>();
    camera->Reset();
    camera->SetClearFlags(::Camera::kSolidColor);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    eye->AddComponentInternal(camera);

    // Start, update and the panels' late update build the draw calls.
    m_World.Frame();
    m_World.Frame();
    ASSERT_EQ(panel->drawCalls->size, 2);
    EXPECT_FLOAT_EQ(root->get_transform()->TransformGetLocalScale().y, 2.0f / kSize);

    device->BeginFrame();
    PrepareCamerasForRendering();
    RenderCamerasOfManager(0);
    std::vector<UInt8> shot(size_t(kSize) * kSize * 4);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, kSize, kSize, shot.data()));
    device->EndFrame();

    // Screen x = 16 + panel x; red covers -12..4, green -4..12, the clip
    // -10..10 (rows likewise).
    const auto pixel = [&](int x, int y) { return mesa_rendering::PixelAt(shot, kSize, x, y); };
    const UInt8* red = pixel(16 - 8, 16);
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[1], 0);
    const UInt8* green = pixel(16 + 8, 16);
    EXPECT_EQ(green[0], 0);
    EXPECT_EQ(green[1], 255);
    const UInt8* overlap = pixel(16, 16);
    EXPECT_EQ(overlap[0], 0);
    EXPECT_EQ(overlap[1], 255);
    const UInt8* background = pixel(16, 16 + 12);
    for (const int x : {16 - 11, 16 + 11})
    {
        const UInt8* outside = pixel(x, 16);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(outside[c], background[c]) << x;
    }
    EXPECT_NE(background[1], 255);
}
} // namespace ui_toolkit_on_mesa_tests
