#pragma once

#include "managed/engine/Camera.h"
#include "plugins/UIToolkit/tests/ToolkitClockTest.h"
#include "tests/support/UIEventCamera.h"

namespace uitoolkit_test_support
{
// A clocked toolkit world with the event camera of UIEventCamera: a 1024 x 768
// screen seen by an orthographic camera at z = -10 whose pixel is one world
// unit, the screen centre on the origin.
class ToolkitCameraTest : public ToolkitClockTest
{
protected:
    void SetUp() override
    {
        ToolkitClockTest::SetUp();
        m_EventCamera.Start();
        m_Camera = m_EventCamera.camera;
    }
    void TearDown() override
    {
        m_EventCamera.Stop();
        ToolkitClockTest::TearDown();
    }
    // The pointer over a world point of the z = 0 plane, which it last hit.
    static void PointAt(float x, float y) { UIEventCamera::PointAt(x, y); }

    UIEventCamera m_EventCamera;
    DazazEngine::Camera* m_Camera = nullptr;
};
} // namespace uitoolkit_test_support
