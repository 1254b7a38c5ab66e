// End to end on the real device: a camera clears to a known colour and its
// overlay, after the camera has rendered, blends a half-alpha colour over
// the whole surface through a quad the device draws as two triangles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "game/Motion/FullScreenQuadOverlay.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Material.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaCameraScene.h"
#include "tests/support/ScriptWorld.h"

namespace full_screen_quad_overlay_on_mesa_tests
{
const int kScreen = 32;

// Half-alpha red blended over whatever the camera drew.
const char* const kOverlayShader = R"(Shader Tests/HalfRedOverlay
Pass OVERLAY
ZTest Always
ZWrite Off
Cull Off
Blend SrcAlpha OneMinusSrcAlpha
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 dazaz_MatrixVP;
void main()
{
    gl_Position = dazaz_MatrixVP * _glesVertex;
}
#endif
#ifdef FRAGMENT
out lowp vec4 result;
void main()
{
    result = vec4(1.0, 0.0, 0.0, 0.5);
}
#endif
ENDGLSL
)";

class FullScreenQuadOverlayOnMesa : public MesaCameraSceneTest<kScreen>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gamemotion_tests")); }
    void TearDown() override
    {
        DestroyAllScriptGameObjects();
        MesaCameraSceneTest::TearDown();
    }
};

TEST_F(FullScreenQuadOverlayOnMesa, AHalfAlphaOverlayBlendsOverTheClearColourEverywhere)
{
    ::Material* native = ::Material::CreateMaterial(CompiledShader(kOverlayShader, "HalfRedOverlay"), 0);
    m_Engine.push_back(native);
    auto* material = static_cast<DazazEngine::Material*>(GetScriptingWrapper(native));

    auto* eye = ro2ded::New<DazazEngine::GameObject>(System::String::New("camera"));
    DazazEngine::Camera* camera = eye->AddComponent<DazazEngine::Camera>();
    camera->set_clearFlags(::Camera::kSolidColor);
    camera->CameraSetBackgroundColor({0.0f, 0.0f, 1.0f, 1.0f});
    auto* overlay = eye->AddComponent<FullScreenQuadOverlay>();
    overlay->overlayMaterial = material;

    LogCapture log;
    const std::vector<UInt8> shot = RenderCameras();
    for (int y : {0, kScreen / 2, kScreen - 1})
        for (int x : {0, kScreen / 2, kScreen - 1})
            mesa_rendering::ExpectPixelNear(shot, kScreen, x, y, 128, 0, 127, 3);
    EXPECT_EQ(overlay->overlayMaterial, material);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
} // namespace full_screen_quad_overlay_on_mesa_tests
