/*
 * Checks what a camera answers while a VR device is present, compared with what it answers on its
 * own. Declaring a VRModuleDouble brings the device into being, so a test can look at the camera
 * before and after that line. The tests then change the double's public fields and read the camera
 * again, which shows whether a value comes from the device, from a script's setter or from what
 * the camera had stored. The matrices are compared exactly, element by element.
 */
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "tests/support/VRModuleDouble.h"

namespace
{
// The elements differ from one another and change with s: Scaled(3) has 3 and 6 on the diagonal
// and 4 in the last column. The offset makes the order of a product matter. For Scaled(3) times
// Scaled(1) the element (0, 3) is 3 * 2 + 4 = 10, the other way round it is 1 * 4 + 2 = 6.
Matrix4x4f Scaled(float s)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = s;
    m.Get(1, 1) = 2.0f * s;
    m.Get(0, 3) = s + 1.0f;
    return m;
}

bool Same(const Matrix4x4f& a, const Matrix4x4f& b)
{
    // The index runs down the columns, so i = 6 is row 2 of column 1. No tolerance is needed,
    // because the matrices compared are either copied or computed from the same operands by the
    // same function.
    for (int i = 0; i < 16; ++i)
        if (a.Get(i % 4, i / 4) != b.Get(i % 4, i / 4))
            return false;
    return true;
}
} // namespace

TEST_F(CameraTest, StereoNeedsAnActiveDeviceAndAnEyeAndKeepsGameCamerasOnTexturesMono)
{
    Camera* camera = MakeCamera("Main");
    EXPECT_FALSE(camera->GetStereoEnabled()); // no module registered
    RenderTexture* target = MakeTexture(64, 64);
    struct Case
    {
        const char* what;
        bool active;
        int targetEye;
        int cameraType;
        bool onTexture;
        bool stereo;
    };
    // The last two rows differ in the camera type alone: with a target texture a game camera turns
    // mono while a VR camera stays stereo.
    const Case cases[] = {
        {"both eyes", true, 3, Camera::kCameraTypeGame, false, true},
        {"one eye", true, 2, Camera::kCameraTypeGame, false, true},
        {"device off", false, 3, Camera::kCameraTypeGame, false, false},
        {"no eye", true, 0, Camera::kCameraTypeGame, false, false},
        {"game camera on a texture", true, 3, Camera::kCameraTypeGame, true, false},
        {"VR camera on a texture", true, 3, Camera::kCameraTypeVR, true, true},
    };
    // The double is declared after the first check on purpose, as that check needs a world without
    // a device.
    VRModuleDouble vr;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        vr.active = c.active;
        // One camera serves all rows, so the eye, the type and the texture are set anew each time,
        // including back to no texture.
        camera->SetStereoTargetEye(c.targetEye);
        camera->SetCameraType(c.cameraType);
        camera->SetTargetTexture(c.onTexture ? target : nullptr);
        EXPECT_EQ(c.stereo, camera->GetStereoEnabled());
    }
}

TEST_F(CameraTest, EyeMatricesComeFromTheDeviceUntilAScriptSetsThem)
{
    Camera* camera = MakeCamera("Main");
    const Matrix4x4f stored = Scaled(7.0f);
    camera->SetStereoViewMatrix(0, stored);
    // The reset takes away the mark that a script set the matrix, not the matrix itself, which is
    // why the stored one is still answered below.
    camera->ResetStereoViewMatrices();
    // Without a device the stored matrix is what there is.
    EXPECT_TRUE(Same(stored, camera->GetStereoViewMatrix(0)));

    VRModuleDouble vr;
    for (int eye = 0; eye < 2; ++eye)
    {
        // Eye 0 gets Scaled(1) and Scaled(3), eye 1 gets Scaled(2) and Scaled(4). All four differ,
        // so swapped eyes or swapped kinds of matrix would be noticed.
        vr.viewMatrices[eye] = Scaled(1.0f + eye);
        vr.projectionMatrices[eye] = Scaled(3.0f + eye);
    }
    for (int eye = 0; eye < 2; ++eye)
    {
        SCOPED_TRACE(eye);
        EXPECT_TRUE(Same(vr.viewMatrices[eye], camera->GetStereoViewMatrix(eye)));
        EXPECT_TRUE(Same(vr.projectionMatrices[eye], camera->GetStereoProjectionMatrix(eye)));
        Matrix4x4f clip;
        MultiplyMatrices4x4(vr.projectionMatrices[eye], vr.viewMatrices[eye], clip);
        EXPECT_TRUE(Same(clip, camera->GetStereoWorldToClipMatrix(eye)));
    }
    // The device is asked at every read.
    vr.viewMatrices[1] = Scaled(5.0f);
    EXPECT_TRUE(Same(vr.viewMatrices[1], camera->GetStereoViewMatrix(1)));

    // A script's matrix holds until reset, for that kind of matrix only.
    const Matrix4x4f scripted = Scaled(9.0f);
    camera->SetStereoProjectionMatrix(1, scripted);
    EXPECT_TRUE(Same(scripted, camera->GetStereoProjectionMatrix(1)));
    EXPECT_TRUE(Same(vr.viewMatrices[1], camera->GetStereoViewMatrix(1)));
    Matrix4x4f clip;
    // The clip matrix has to mix its sources here: the script's projection with the view that the
    // device still supplies.
    MultiplyMatrices4x4(scripted, vr.viewMatrices[1], clip);
    EXPECT_TRUE(Same(clip, camera->GetStereoWorldToClipMatrix(1)));
    camera->ResetStereoProjectionMatrices();
    EXPECT_TRUE(Same(vr.projectionMatrices[1], camera->GetStereoProjectionMatrix(1)));

    // A mono camera keeps what it has.
    camera->SetStereoTargetEye(0);
    vr.viewMatrices[0] = Scaled(11.0f);
    // Scaled(1) is what the device answered when eye 0 was last read in stereo. That read stored
    // it in the camera in place of the first matrix, and the later Scaled(11) is no longer picked
    // up.
    EXPECT_TRUE(Same(Scaled(1.0f), camera->GetStereoViewMatrix(0)));
}

TEST_F(CameraTest, AStereoCameraDrawsIntoTheEyeTextureSize)
{
    Camera* camera = MakeCamera("Main");
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    // The right half of the fixture's 100x100 screen starts at 0.5 * 100 = 50.
    EXPECT_EQ(Rectf(50, 0, 50, 100), camera->GetScreenViewportRect());

    VRModuleDouble vr;
    vr.eyeTextureWidth = 1200;
    vr.eyeTextureHeight = 600;
    // The normalized rectangle is unchanged; it is now multiplied by the eye texture, so x and
    // width are 0.5 * 1200 = 600.
    EXPECT_EQ(Rectf(600, 0, 600, 600), camera->GetScreenViewportRect());
    EXPECT_EQ(Rectf(0, 0, 1200, 600), camera->GetTargetRect(true));
    camera->ResetAspect();
    // The aspect follows the viewport, 600 / 600 = 1, and not the whole eye texture, which would
    // give 1200 / 600 = 2.
    EXPECT_FLOAT_EQ(1.0f, camera->GetAspect());
    // A pixel rectangle set by script is read against the eye texture too.
    camera->SetPixelRect(Rectf(300, 150, 600, 300));
    // 300 / 1200 and 150 / 600 are both 0.25, while 600 / 1200 and 300 / 600 are both 0.5.
    EXPECT_EQ(Rectf(0.25f, 0.25f, 0.5f, 0.5f), camera->GetNormalizedViewportRect());
    EXPECT_EQ(600, camera->GetPixelWidth());

    // An inactive device leaves the screen as the target.
    vr.active = false;
    // What the camera keeps is the normalized rectangle, so the one set against the eye texture
    // now gives 0.25 * 100 = 25 on the screen.
    EXPECT_EQ(Rectf(25, 25, 50, 50), camera->GetScreenViewportRect());
    // A target texture wins over the eye texture.
    vr.active = true;
    // A game camera would turn mono on a texture, and the check would no longer show that the
    // texture wins while stereo is on.
    camera->SetCameraType(Camera::kCameraTypeVR);
    camera->SetTargetTexture(MakeTexture(80, 40));
    EXPECT_TRUE(camera->GetStereoEnabled());
    EXPECT_EQ(Rectf(20, 10, 40, 20), camera->GetScreenViewportRect());
}

TEST_F(CameraTest, TheDeviceDictatesFieldOfViewAndSeparationWhileStereo)
{
    Camera* camera = MakeCamera("Main");
    camera->SetFieldOfView(50.0f);
    VRModuleDouble vr;
    vr.fieldOfView = 100.0f;
    // A device that leaves the field of view to the camera.
    EXPECT_FLOAT_EQ(50.0f, camera->GetFieldOfView());
    vr.dictatesFieldOfView = true;
    EXPECT_FLOAT_EQ(100.0f, camera->GetFieldOfView());
    {
        LogCapture log;
        camera->SetFieldOfView(30.0f);
        EXPECT_EQ(1,
                  log.CountMessages("Cannot set field of view on this camera while VR is enabled.", kLogTypeWarning));
        EXPECT_FLOAT_EQ(100.0f, camera->GetFieldOfView());
    }
    // The projection is built with the device's field of view.
    const float f = 1.0f / std::tan(100.0f * 3.14159265f / 360.0f);
    // The angle above is half of 100 degrees in radians, so f is 1 / tan(50 degrees), about 0.839.
    // The camera's own 50 degrees would give about 2.145.
    EXPECT_NEAR(f, camera->GetProjectionMatrix().Get(1, 1), 1e-5f);
    // Preview cameras keep their own.
    camera->SetCameraType(Camera::kCameraTypePreview);
    // The device still dictates the field of view, yet for this camera type the setter takes
    // effect.
    camera->SetFieldOfView(40.0f);
    EXPECT_FLOAT_EQ(40.0f, camera->GetFieldOfView());

    // Separation: the device's while it reports one and the eye views are
    // the device's; else the camera's.
    camera->SetStereoSeparation(0.03f);
    EXPECT_FLOAT_EQ(0.03f, camera->GetStereoSeparation());
    vr.reportsSeparation = true;
    vr.separation = 0.07f;
    EXPECT_FLOAT_EQ(0.07f, camera->GetStereoSeparation());
    // A script's view for one eye is enough: the distance between the eyes is then no longer the
    // device's, so the camera's own 0.03 is answered again.
    camera->SetStereoViewMatrix(0, Matrix4x4f::identity);
    EXPECT_FLOAT_EQ(0.03f, camera->GetStereoSeparation());
}

TEST_F(CameraTest, ChangingTheTargetEyeJoinsOrLeavesTheDevice)
{
    Camera* camera = MakeCamera("Main");
    camera->SetStereoTargetEye(1); // no device: stored only
    VRModuleDouble vr;
    camera->SetStereoTargetEye(1);
    camera->SetStereoTargetEye(2);
    camera->SetStereoTargetEye(0);
    camera->SetStereoTargetEye(0);
    camera->SetStereoTargetEye(3);
    // The device hears of changes between no eye and some eye. Going from 1 to 2 adds nothing, the
    // second 0 removes nothing, and so the calls made while it exists leave three entries.
    EXPECT_EQ((std::vector<std::string>{"add Main", "remove Main", "add Main"}), vr.calls);
    EXPECT_EQ(3, camera->GetStereoTargetEye());
}
