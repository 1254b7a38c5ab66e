// The camera snapshot's size for the screen and its capture frame: the
// source camera off and the display hidden for one frame, then back.
#include <gtest/gtest.h>

#include "game/Motion/CameraSnapshot.h"
#include "game/Motion/tests/MotionWorldTest.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Transform.h"
#include "tests/support/LogCapture.h"

namespace camera_snapshot_tests
{
using DazazEngine::Camera;
using DazazEngine::GameObject;

class CameraSnapshotTest : public MotionWorldTest
{
};

TEST_F(CameraSnapshotTest, TheSnapshotKeepsTheScreensAspectAt1280WideOr720High)
{
    struct Case
    {
        int32_t width, height, expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {2048, 1536, 1280, 960}, // aspect 1.333
        {2436, 1125, 1559, 720}, // aspect 2.165
        {1800, 1000, 1296, 720}, // exactly 1.8 takes the 720-high branch
        {1000, 1000, 1280, 1280},
        // A screen without a size (before the display reports one) has no
        // aspect: the snapshot takes 1280 x 720.
        {0, 0, 1280, 720},
        {1280, 0, 1280, 720},
        {0, 720, 1280, 720},
    };
    for (const Case& c : cases)
    {
        const std::pair<int32_t, int32_t> size = CameraSnapshot::SizeForScreen(c.width, c.height);
        EXPECT_EQ(c.expectedWidth, size.first) << c.width << "x" << c.height;
        EXPECT_EQ(c.expectedHeight, size.second) << c.width << "x" << c.height;
    }
}

// A capture camera left from an earlier capture is reused; the texture of a
// first capture needs a graphics device.
TEST_F(CameraSnapshotTest, TheFrameAfterACaptureBringsTheDisplayAndTheSourceBack)
{
    CameraSnapshot* snap = AddTo<CameraSnapshot>("snapshot");
    auto* child = ro2ded::New<GameObject>(System::String::New(CameraSnapshot::kDisplayChildName));
    child->get_transform()->SetParent(snap->get_transform(), false);
    Camera* source = ro2ded::New<GameObject>(System::String::New("scene camera"))->AddComponent<Camera>();
    // A tag no enabled camera carries keeps the source camera found before.
    snap->cameraTag = System::String::New("NoCameraHasThisTag");
    snap->sourceCamera = source;
    snap->display = ro2ded::New<GameObject>(System::String::New("display"));
    snap->textureProperty = System::String::New("_MainTex");
    Camera* capture = ro2ded::New<GameObject>(System::String::New("capture"))->AddComponent<Camera>();
    capture->set_enabled(false);
    snap->captureCamera = capture;
    snap->disabledCamera = source;
    source->set_enabled(false);

    LogCapture log;
    snap->Capture();
    ASSERT_NE(nullptr, snap->routine);
    EXPECT_EQ(source, snap->sourceCamera);
    EXPECT_TRUE(capture->get_enabled());
    EXPECT_FALSE(snap->display->get_activeSelf());
    EXPECT_EQ(1, snap->routine->state);          // started: waiting out the capture frame
    EXPECT_FALSE(snap->routine->MoveNextImpl()); // the next frame
    EXPECT_TRUE(source->get_enabled());
    EXPECT_TRUE(snap->display->get_activeSelf());
    EXPECT_EQ(nullptr, snap->captureCamera);
    EXPECT_EQ(0, log.CountMessages("Camera snapshot", kLogTypeError));

    // The display child takes the snapshot's size.
    const std::pair<int32_t, int32_t> size = snap->FitDisplay();
    EXPECT_EQ(float(size.first), child->get_transform()->TransformGetLocalScale().x);
    EXPECT_EQ(float(size.second), child->get_transform()->TransformGetLocalScale().y);

    // A disposed wait does nothing more; without a display nothing starts.
    snap->display->SetActive(false);
    auto* routine = ro2ded::New<CameraSnapshotRoutine>();
    routine->owner = snap;
    routine->Dispose();
    EXPECT_FALSE(routine->MoveNextImpl());
    EXPECT_FALSE(snap->display->get_activeSelf());
    snap->display = nullptr;
    snap->Capture();
    EXPECT_EQ(1, log.CountMessages("no display object", kLogTypeError));
}
} // namespace camera_snapshot_tests
