#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "managed/engine/Camera.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/HostileValueTable.h"
#include "tests/support/LogCapture.h"

namespace camera_settings_bindings_tests
{
class CameraSettingsBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        native = CreateObject<::Camera>();
        Make("eye")->GetGameObject().AddComponentInternal(native);
        camera = static_cast<DazazEngine::Camera*>(GetScriptingWrapper(native));
        ASSERT_NE(nullptr, camera);
    }

    ::Camera* native = nullptr;
    DazazEngine::Camera* camera = nullptr;
};

// A script's NaN, infinity or out-of-range enumeration value is refused with
// one warning and the camera keeps its setting; the depth sort and the
// projection never see it.
TEST_F(CameraSettingsBindingsTest, ScriptValuesOutsideTheirContractAreRefusedAndTheSettingKept)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    camera->set_fieldOfView(50.0f);
    camera->set_nearClipPlane(0.5f);
    camera->set_farClipPlane(200.0f);
    camera->set_orthographicSize(3.0f);
    camera->set_depth(2.0f);
    camera->set_aspect(1.5f);
    camera->set_clearFlags(2);
    camera->set_renderingPath(1);
    camera->set_stereoTargetEye(3);
    const DazazEngine::Rect rect{0.25f, 0.0f, 0.5f, 1.0f};
    camera->CameraSetRect(rect);
    const Matrix4x4f worldToCamera = native->GetWorldToCameraMatrix();

    struct Case
    {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { camera->set_fieldOfView(nan); }, "Camera.fieldOfView: nan is not finite"},
        {[&] { camera->set_nearClipPlane(-inf); },
         "Camera.nearClipPlane: -inf is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] { camera->set_farClipPlane(inf); }, "Camera.farClipPlane: inf is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] { camera->set_orthographicSize(nan); },
         "Camera.orthographicSize: nan is not in [-1.8446743e+19, 1.8446743e+19]"},
        {[&] { camera->set_depth(nan); }, "Camera.depth: nan is not finite"},
        {[&] { camera->set_aspect(inf); }, "Camera.aspect: inf is not finite"},
        {[&] { camera->set_clearFlags(9); }, "Camera.clearFlags: 9 is not in [1, 4]"},
        {[&] { camera->set_renderingPath(-2); }, "Camera.renderingPath: -2 is not in [-1, 3]"},
        {[&] { camera->set_stereoTargetEye(4); }, "Camera.stereoTargetEye: 4 is not in [0, 3]"},
        {[&] { camera->set_depthTextureMode(8); }, "Camera.depthTextureMode: 8 is not in [0, 7]"},
        {[&] {
             camera->CameraSetRect(DazazEngine::Rect{nan, 0.0f, 1.0f, 1.0f});
         },
         "Camera.rect: (nan, 0, 1, 1) is not in [-1.07374176e+09, 1.07374176e+09]"},
        {[&]
         {
             DazazEngine::Matrix4x4 bad = camera->CameraGetWorldToCameraMatrix();
             bad.m[14] = inf;
             camera->CameraSetWorldToCameraMatrix(bad);
         },
         "is not finite"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        c.call();
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeWarning)) << c.message;
    }
    EXPECT_FLOAT_EQ(50.0f, native->GetFieldOfView());
    EXPECT_FLOAT_EQ(0.5f, native->GetNear());
    EXPECT_FLOAT_EQ(200.0f, native->GetFar());
    EXPECT_FLOAT_EQ(3.0f, native->GetOrthographicSize());
    EXPECT_FLOAT_EQ(2.0f, native->GetDepth());
    EXPECT_FLOAT_EQ(1.5f, native->GetAspect());
    EXPECT_EQ(2u, native->GetClearFlags());
    EXPECT_EQ(1, native->GetStoredRenderingPath());
    EXPECT_EQ(3, native->GetStereoTargetEye());
    EXPECT_EQ(0, native->GetDepthTextureMode());
    EXPECT_FLOAT_EQ(0.25f, native->GetNormalizedViewportRect().x);
    const Matrix4x4f& kept = native->GetWorldToCameraMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(worldToCamera.m_Data[i], kept.m_Data[i]) << i;
}
// Finite is not enough where the float math cannot hold it: clip planes and
// sizes whose square leaves the float range are refused with their range, and
// the camera keeps its setting.
TEST_F(CameraSettingsBindingsTest, ScriptValuesOutsideTheirRangesAreRefused)
{
    using namespace hostile_values;
    const char* kWorld = "in [-1.8446743e+19, 1.8446743e+19]";
    ExpectRefused({
        {"Camera.nearClipPlane",
         kWorld,
         0.3,
         {1e30, -1e30, kInf},
         [&](double v) { camera->set_nearClipPlane(float(v)); },
         [&] { return double(native->GetNear()); }},
        {"Camera.farClipPlane",
         kWorld,
         1000,
         {1e30, -1e30, kNaN},
         [&](double v) { camera->set_farClipPlane(float(v)); },
         [&] { return double(native->GetFar()); }},
        {"Camera.orthographicSize",
         kWorld,
         5,
         {1e30, -1e30},
         [&](double v) { camera->set_orthographicSize(float(v)); },
         [&] { return double(native->GetOrthographicSize()); }},
        {"Camera.stereoSeparation",
         kWorld,
         0.022,
         {1e30, -1e30},
         [&](double v) { camera->set_stereoSeparation(float(v)); },
         [&] { return double(camera->get_stereoSeparation()); }},
        {"Camera.stereoConvergence",
         kWorld,
         10,
         {1e30, -1e30},
         [&](double v) { camera->set_stereoConvergence(float(v)); },
         [&] { return double(camera->get_stereoConvergence()); }},
        {"Camera.rect",
         "in [-1.07374176e+09, 1.07374176e+09]",
         0.5,
         {1e30, -2e9},
         [&](double v) {
             camera->CameraSetRect(DazazEngine::Rect{0.0f, 0.0f, float(v), 1.0f});
         },
         [&] { return double(native->GetNormalizedViewportRect().width); },
         "(0, 0, %g, 1)"},
        {"Camera.pixelRect",
         "in [-1.07374176e+09, 1.07374176e+09]",
         64,
         {1e30, 2e9},
         [&](double v) {
             camera->CameraSetPixelRect(DazazEngine::Rect{0.0f, 0.0f, 64.0f, float(v)});
         },
         [&] { return double(camera->CameraGetPixelRect().m_Height); },
         "(0, 0, 64, %g)"},
    });
}
// A field of view, an aspect and a target display are the script's, however
// odd (the render check skips a field of view it cannot draw; no display shows
// a target display it does not have), as are a far plane ten million
// units away and a viewport two million screens wide: stored without a word,
// the edge of a range included.
TEST_F(CameraSettingsBindingsTest, ValuesAGameMayWantAreStoredAsGiven)
{
    struct Case
    {
        const char* member;
        float value;
        std::function<void(float)> set;
        std::function<float()> get;
    };
    const Case cases[] = {
        {"fieldOfView", 179.99f, [&](float v) { camera->set_fieldOfView(v); },
         [&] { return native->GetFieldOfView(); }},
        {"fieldOfView", 0.0f, [&](float v) { camera->set_fieldOfView(v); }, [&] { return native->GetFieldOfView(); }},
        {"fieldOfView", 200.0f, [&](float v) { camera->set_fieldOfView(v); }, [&] { return native->GetFieldOfView(); }},
        {"fieldOfView", -1e30f, [&](float v) { camera->set_fieldOfView(v); }, [&] { return native->GetFieldOfView(); }},
        {"aspect", 1e-5f, [&](float v) { camera->set_aspect(v); }, [&] { return native->GetAspect(); }},
        {"aspect", 1e6f, [&](float v) { camera->set_aspect(v); }, [&] { return native->GetAspect(); }},
        {"aspect", -2.0f, [&](float v) { camera->set_aspect(v); }, [&] { return native->GetAspect(); }},
        {"farClipPlane", 1e7f, [&](float v) { camera->set_farClipPlane(v); }, [&] { return native->GetFar(); }},
        {"orthographicSize", 2.5e6f, [&](float v) { camera->set_orthographicSize(v); },
         [&] { return native->GetOrthographicSize(); }},
        {"targetDisplay", 9.0f, [&](float v) { camera->set_targetDisplay(int32_t(v)); },
         [&] { return float(camera->get_targetDisplay()); }},
        {"rect", 2e6f,
         [&](float v) {
             camera->CameraSetRect(DazazEngine::Rect{0.0f, 0.0f, v, 1.0f});
         },
         [&] { return native->GetNormalizedViewportRect().width; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.member) + " " + std::to_string(c.value));
        LogCapture log;
        c.set(c.value);
        EXPECT_TRUE(log.messages.empty());
        EXPECT_EQ(c.value, c.get());
    }
}
// A perspective camera's near plane of -5 (or 0) takes the consistency
// rule's 0.01 with one line; an orthographic camera keeps a near plane behind
// it.
TEST_F(CameraSettingsBindingsTest, APerspectiveNearPlaneBelowItsLeastIsRaisedWithALine)
{
    camera->set_orthographic(false);
    for (float value : {-5.0f, 0.0f, 0.001f})
    {
        SCOPED_TRACE(value);
        camera->set_nearClipPlane(0.3f);
        LogCapture log;
        camera->set_nearClipPlane(value);
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_NE(std::string::npos, log.messages[0].text.find("Camera.nearClipPlane: "));
        EXPECT_NE(std::string::npos,
                  log.messages[0].text.find(" is below 0.01 for a perspective camera; 0.01 is used"));
        EXPECT_FLOAT_EQ(0.01f, native->GetNear());
    }
    camera->set_orthographic(true);
    LogCapture log;
    camera->set_nearClipPlane(-5.0f);
    EXPECT_TRUE(log.messages.empty());
    EXPECT_FLOAT_EQ(-5.0f, native->GetNear());
}
} // namespace camera_settings_bindings_tests

namespace camera_settings_bindings_tests
{
// A script's oblique projection puts the near plane on the clip plane: a
// point of the plane lands on the near side of clip space (z = -w), the
// other rows stay the projection's and the camera keeps its own.
TEST_F(CameraSettingsBindingsTest, AnObliqueProjectionPutsTheNearPlaneOnTheClipPlane)
{
    camera->set_fieldOfView(60.0f);
    camera->set_nearClipPlane(0.3f);
    camera->set_farClipPlane(100.0f);
    const DazazEngine::Matrix4x4 projection = camera->CameraGetProjectionMatrix();
    // The plane z = -5 in camera space (facing the camera), tilted by x.
    const DazazEngine::Vector4 plane{0.2f, 0.0f, -1.0f, -5.0f};
    const DazazEngine::Matrix4x4 oblique = camera->CameraCalculateObliqueMatrix(plane);
    for (int column = 0; column < 4; ++column)
        for (int row : {0, 1, 3})
            EXPECT_EQ(projection.Get(row, column), oblique.Get(row, column)) << row << column;
    const float points[][3] = {{0.0f, 0.0f, -5.0f}, {1.0f, 2.0f, -4.8f}, {-2.0f, -1.0f, -5.4f}};
    for (const auto& p : points)
    {
        ASSERT_NEAR(0.0f, plane.x * p[0] + plane.y * p[1] + plane.z * p[2] + plane.w, 1e-5f);
        float clip[4];
        for (int row = 0; row < 4; ++row)
            clip[row] = oblique.Get(row, 0) * p[0] + oblique.Get(row, 1) * p[1] + oblique.Get(row, 2) * p[2] +
                        oblique.Get(row, 3);
        EXPECT_NEAR(-1.0f, clip[2] / clip[3], 1e-4f) << p[0] << " " << p[1] << " " << p[2];
    }
    EXPECT_EQ(projection.Get(2, 2), camera->CameraGetProjectionMatrix().Get(2, 2));
}
} // namespace camera_settings_bindings_tests

namespace camera_settings_bindings_tests
{
// A script reads pixelRect unrounded, the viewport as the normalized rectangle
// puts it on the screen; pixelWidth and pixelHeight stay the rounded sizes.
TEST_F(CameraSettingsBindingsTest, PixelRectIsTheUnroundedViewportOnTheScreen)
{
    CameraHostServices& host = GetCameraHostServices();
    const CameraHostServices saved = host;
    host.screenWidth = [] { return 1023; };
    host.screenHeight = [] { return 768; };
    camera->CameraSetRect(DazazEngine::Rect{0.25f, 0.0f, 0.5f, 1.0f});
    const DazazEngine::Rect pixels = camera->CameraGetPixelRect();
    EXPECT_FLOAT_EQ(255.75f, pixels.m_XMin);
    EXPECT_FLOAT_EQ(0.0f, pixels.m_YMin);
    EXPECT_FLOAT_EQ(511.5f, pixels.m_Width);
    EXPECT_FLOAT_EQ(768.0f, pixels.m_Height);
    EXPECT_EQ(511, camera->get_pixelWidth());
    EXPECT_EQ(768, camera->get_pixelHeight());
    host = saved;
}
} // namespace camera_settings_bindings_tests
