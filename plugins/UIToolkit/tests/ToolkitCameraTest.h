#pragma once

#include "Classes/Shell/ScreenManagerIPhone.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/tests/ToolkitClockTest.h"

namespace uitoolkit_test_support
{
// A clocked toolkit world on a 1024 x 768 screen seen by an orthographic
// camera at z = -10 whose pixel is one world unit, the screen centre on the
// origin; it is the event camera's current camera, with a pointer record.
class ToolkitCameraTest : public ToolkitClockTest
{
protected:
    void SetUp() override
    {
        ToolkitClockTest::SetUp();
        m_Screen = CreateScreenManagerIPhone(kMemDefault);
        SetCurrentScreenSize(1024, 768);
        CameraHostServices& host = GetCameraHostServices();
        host.screenWidth = [] { return 1024; };
        host.screenHeight = [] { return 768; };
        DazazEngine::GameObject* go = MakeObject("camera");
        go->get_transform()->TransformSetPosition(DazazEngine::Vector3{0.0f, 0.0f, -10.0f});
        m_Camera = Add<DazazEngine::Camera>(go);
        m_Camera->set_orthographic(true);
        m_Camera->set_orthographicSize(384.0f);
        m_Camera->set_nearClipPlane(0.1f);
        m_Camera->set_farClipPlane(100.0f);
        UICamera::currentEngineCamera = m_Camera;
        UICamera::activePointer = ro2ded::New<PointerState>();
        UICamera::activePointerId = 1;
    }
    void TearDown() override
    {
        UICamera::currentEngineCamera = nullptr;
        UICamera::activePointer = nullptr;
        UICamera::activePointerId = -100;
        ReleaseScreenManagerIPhone(m_Screen, kMemDefault);
        ToolkitClockTest::TearDown();
        GetCameraHostServices() = CameraHostServices();
        UIPanel::AllPanels()->Clear();
    }
    // The pointer over a world point of the z = 0 plane, which it last hit.
    static void PointAt(float x, float y)
    {
        UICamera::activePointer->position = DazazEngine::Vector2{512.0f + x, 384.0f + y};
        UICamera::lastHitPoint = DazazEngine::Vector3{x, y, 0.0f};
    }

    ScreenManagerIPhone* m_Screen = nullptr;
    DazazEngine::Camera* m_Camera = nullptr;
};
} // namespace uitoolkit_test_support
