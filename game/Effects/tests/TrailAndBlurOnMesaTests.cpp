// End to end on the real device: a trail left behind a moving object is drawn
// by a camera, then the same frame through the camera blur, and both frames
// are read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "game/Effects/BlurEffect.h"
#include "game/Effects/TrailEmitters.h"
#include "game/Effects/tests/EffectsOnMesa.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Material.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"

namespace trail_and_blur_on_mesa_tests
{
using DazazEngine::GameObject;
using DazazEngine::Vector3;

constexpr int kScreen = 64;

const char* const kWhiteShader = R"(Shader Tests/TrailWhite
Pass WHITE
ZTest Always
ZWrite Off
Cull Off
GLSLPROGRAM
#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 dazaz_ObjectToWorld;
uniform highp mat4 dazaz_MatrixVP;
void main()
{
    gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex);
}
#endif
#ifdef FRAGMENT
out lowp vec4 result;
void main() { result = vec4(1.0); }
#endif
ENDGLSL
)";

class TrailAndBlurOnMesa : public EffectsOnMesaTest<kScreen>
{
protected:
    DazazEngine::Material* WhiteMaterial()
    {
        ::Material* m = ::Material::CreateMaterial(this->CompiledShader(kWhiteShader, "TrailWhite.shader"), 0);
        m_Engine.push_back(m);
        return static_cast<DazazEngine::Material*>(GetScriptingWrapper(m));
    }
    static int Red(const std::vector<UInt8>& shot, int x, int y)
    {
        return mesa_rendering::PixelAt(shot, kScreen, x, y)[0];
    }
};

TEST_F(TrailAndBlurOnMesa, ATrailBehindAMovingObjectIsDrawnAndThenBlurred)
{
    AddBlurShader();
    // Looking along +z from the origin: at z = 5 the view is 2 * 5 tan 30
    // (5.77) units high, 11 pixels a unit.
    auto* eye = ro2ded::New<GameObject>(System::String::New("eye"));
    DazazEngine::Camera* camera = eye->AddComponent<DazazEngine::Camera>();
    camera->set_clearFlags(::Camera::kSolidColor);
    camera->CameraSetBackgroundColor({0, 0, 0, 1});

    auto* mover = ro2ded::New<GameObject>(System::String::New("mover"));
    mover->get_transform()->TransformSetPosition({-2, 0, 5});
    Trail* trail = mover->AddComponent<Trail>();
    trail->ResetStyle();
    trail->Style->Material = WhiteMaterial();
    trail->Style->UseLinearWidth = true;
    trail->Style->LinearWidthStart = trail->Style->LinearWidthEnd = 0.3f;
    trail->SetAgeing(false);
    trail->Emit = true;
    trail->Begin();
    // From x = -2 to x = 1, then on to x = 2 without a frame to add a point
    // there: the trail ends at x = 1, behind the object.
    for (int step = 0; step <= 15; ++step)
    {
        mover->get_transform()->TransformSetPosition({-2.0f + 0.2f * static_cast<float>(step), 0, 5});
        trail->Tick();
    }
    mover->get_transform()->TransformSetPosition({2, 0, 5});
    trail->DrawAll();
    ASSERT_EQ(DrawCallRecorder::Recorded().meshDraws.size(), 1u);
    EXPECT_GE(trail->activeStrip->LivePointCount, 15);

    const std::vector<UInt8> sharp = RenderCameras();
    const int centre = kScreen / 2;
    // Where the trail passed (x -1.5 .. 0.5): white across its 0.6 width.
    for (int x : {centre - 16, centre - 8, centre, centre + 5})
    {
        EXPECT_EQ(Red(sharp, x, centre), 255) << x;
        EXPECT_EQ(Red(sharp, x, centre + 2), 255) << x;
        EXPECT_EQ(Red(sharp, x, centre + 6), 0) << x;
    }
    // Beyond the last point (x 1.5), where the object went without a trail.
    EXPECT_EQ(Red(sharp, centre + 17, centre), 0);

    // The same frame through the blur: the trail is still there, its edge
    // spread into the rows above it.
    BlurEffect* blur = eye->AddComponent<BlurEffect>();
    blur->Start();
    ASSERT_TRUE(blur->get_enabled());
    trail->Tick();
    trail->DrawAll();
    DrawCallRecorder::Clear();
    const std::vector<UInt8> blurred = RenderCameras();
    EXPECT_EQ(DrawCallRecorder::Recorded().temporaries.size() >= 2, true);
    int softened = 0;
    for (int x = centre - 12; x <= centre; ++x)
    {
        EXPECT_GT(Red(blurred, x, centre), 60) << x;
        if (Red(blurred, x, centre + 6) > 0)
            ++softened;
    }
    EXPECT_GT(softened, 0);
    EXPECT_EQ(Red(blurred, 2, kScreen - 3), 0);
}
} // namespace trail_and_blur_on_mesa_tests
