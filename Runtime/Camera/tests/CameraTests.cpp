/*
 * Checks the camera component itself: its defaults, its stored form, the repair of bad stored
 * values, the rules of its setters, when it counts as drawable, its render callbacks and its
 * shadow map cache. The tests about stored data write a camera to bytes, read them into a second
 * camera and call CheckConsistency on that one, with a LogCapture opened in between so that the
 * repair's messages are counted alone. Many tests run a table of cases through one loop, with the
 * values expected written into each row.
 */
#include <cmath>
#include <limits>
#include <unistd.h>

#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/FailingLabel.h"

namespace
{
// The stored form as older data has it: the orthographic flag under its
// former name, with values that differ from the defaults.
struct OldCamera
{
    // The stored type is declared as Camera and not as OldCamera, so the data passes for that of a
    // real camera.
    DECLARE_SERIALIZE(Camera)
    UInt8 m_Enabled = 1;
    // Reset gives 1 for the clear flags, 0.3 for the near plane, perspective, 5 for the size and 0
    // for the depth. Each value here differs, so a field that was not read would be noticed.
    UInt32 m_ClearFlags = 2;
    float near = 0.5f;
    bool ortho = true;
    float size = 7.0f;
    float depth = 3.0f;
};
// The names given here are what the reader matches fields by. The far plane and many other fields
// are left out on purpose, as the test also checks what a field missing from the data ends up
// with.
template <class TransferFunction> void OldCamera::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    // The flag takes a single byte, so the padding brings the next value back to an aligned
    // offset. The flag for orthographic below needs the same.
    transfer.Align();
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(near, "near clip plane");
    transfer.Transfer(ortho, "is ortho graphic");
    transfer.Align();
    transfer.Transfer(size, "orthographic size");
    transfer.Transfer(depth, "m_Depth");
}

// Lists the direct children in their stored order; the parts of a nested value, such as the four
// numbers of a rectangle, do not appear.
std::vector<std::string> ChildNames(TypeTreeIterator node)
{
    std::vector<std::string> names;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.Name());
    return names;
}

} // namespace

TEST_F(CameraTest, FreshCameraHasTheDocumentedDefaults)
{
    Camera* camera = MakeCamera("Main");
    EXPECT_EQ(1u, camera->GetClearFlags());
    EXPECT_EQ(0xFFFFFFFFu, camera->GetCullingMask());
    EXPECT_EQ(Rectf(0, 0, 1, 1), camera->GetNormalizedViewportRect());
    EXPECT_FLOAT_EQ(0.3f, camera->GetNear());
    EXPECT_FLOAT_EQ(1000.0f, camera->GetFar());
    EXPECT_FLOAT_EQ(60.0f, camera->GetFieldOfView());
    const ColorRGBA& c = camera->GetBackgroundColor();
    // The colour is compared exactly. The three values are 49, 77 and 121 divided by 255, and the
    // alpha is 0 and not 1.
    EXPECT_EQ(0.19215687f, c.r);
    EXPECT_EQ(0.3019608f, c.g);
    EXPECT_EQ(0.4745098f, c.b);
    EXPECT_EQ(0.0f, c.a);
    EXPECT_EQ(-1, camera->GetStoredRenderingPath());
    EXPECT_EQ(3, camera->GetStereoTargetEye());
    EXPECT_TRUE(camera->IsValidToRender());
    // The count is 1 and not more, which also shows that cameras of earlier tests did not stay in
    // the list.
    EXPECT_EQ(1u, Camera::GetAllCameras().size());
}

TEST_F(CameraTest, StoredFormIsVersionTwoInOrderAndReadsTheFormerOrthographicName)
{
    Camera* camera = MakeCamera("Main");
    TypeTree tree;
    {
        TypeTreeBuildTransfer builder(tree, 0);
        camera->TransferBuildTypeTree(builder);
    }
    EXPECT_EQ(2, tree.Root().Node().m_Version);
    // The order matters as much as the names, since the plain binary form carries no names and is
    // read back by position. A field moved or inserted here makes bytes written earlier unreadable
    // in that form.
    const std::vector<std::string> expected = {"m_GameObject",
                                               "m_Enabled",
                                               "m_ClearFlags",
                                               "m_BackGroundColor",
                                               "m_NormalizedViewPortRect",
                                               "near clip plane",
                                               "far clip plane",
                                               "field of view",
                                               "orthographic",
                                               "orthographic size",
                                               "m_Depth",
                                               "m_CullingMask",
                                               "m_RenderingPath",
                                               "m_TargetTexture",
                                               "m_TargetDisplay",
                                               "m_TargetEye",
                                               "m_HDR",
                                               "m_AllowMSAA",
                                               "m_ForceIntoRT",
                                               "m_OcclusionCulling",
                                               "m_StereoConvergence",
                                               "m_StereoSeparation",
                                               "m_StereoMirrorMode"};
    EXPECT_EQ(expected, ChildNames(tree.Root()));

    // Written and read back through the binary slots.
    camera->SetNear(2.0f);
    camera->SetOrthographic(true);
    camera->SetTargetDisplay(1);
    camera->SetCullingMask(0x55u);
    camera->SetNormalizedViewportRect(Rectf(0.1f, 0.2f, 0.3f, 0.4f));
    const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*camera);
    // The copy is a bare object without a game object, so nothing but the bytes can have given it
    // these values.
    ScopedObject<Camera> copy;
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*copy, bytes));
    EXPECT_FLOAT_EQ(2.0f, copy->GetNear());
    EXPECT_TRUE(copy->GetOrthographic());
    EXPECT_EQ(1, copy->GetTargetDisplay());
    EXPECT_EQ(0x55u, copy->GetCullingMask());
    EXPECT_EQ(Rectf(0.1f, 0.2f, 0.3f, 0.4f), copy->GetNormalizedViewportRect());

    // Older data under "is ortho graphic".
    OldCamera old;
    TypeTree oldTree;
    {
        // The tree describes the layout of the old bytes. Without it a reader could not tell which
        // fields are present or what they are called.
        TypeTreeBuildTransfer builder(oldTree, 0);
        builder.TransferRoot(old);
    }
    const dynamic_array<UInt8> oldBytes = serialize_test::WriteBinary(old);
    MemoryCacheReader cache(oldBytes);
    TypeTreeReadTransfer reader;
    // This reader looks up fields by name in the old tree, where BinaryReadTransfer above relies
    // on the order of the current form.
    reader.SetupReadTransfer(oldTree.Root(), 0, 0, kMemTempAlloc);
    reader.GetReader().Init(cache, 0, oldBytes.size());
    ScopedObject<Camera> loaded;
    loaded->TransferSafeRead(reader);
    EXPECT_TRUE(loaded->GetOrthographic());
    EXPECT_EQ(2u, loaded->GetClearFlags());
    EXPECT_FLOAT_EQ(0.5f, loaded->GetNear());
    EXPECT_FLOAT_EQ(7.0f, loaded->GetOrthographicSize());
    EXPECT_FLOAT_EQ(3.0f, loaded->GetDepth());
    // The old data has no far plane, so the camera keeps the default of 1000 instead of reading
    // bytes that belong to another field.
    EXPECT_FLOAT_EQ(1000.0f, loaded->GetFar());
}

// A loaded camera's planes are clamped as before, each clamp with its line:
// a far plane that does not lie beyond the near one would draw next to
// nothing without a word.
TEST_F(CameraTest, ConsistencyCheckClampsPlanesWithALineAndThePath)
{
    struct Case
    {
        bool orthographic;
        float nearPlane, farPlane;
        int path;
        float expectedNear, expectedFar;
        int expectedPath;
        const char* line;
    };
    // In perspective the near plane is at least 0.01, and the far plane is at least the near plane
    // plus 0.01 in both projections: 0.5 asks for 0.51, and -5 asks for -4.99, so -6 is replaced.
    // An orthographic near plane may be negative. The rendering path is held within -1 and 3, so 7
    // becomes 3 and -4 becomes -1.
    const Case cases[] = {
        {false, 0.001f, 1000.0f, 7, 0.01f, 1000.0f, 3, "near clip plane 0.001 is not at least 0.01; 0.01 is used"},
        {false, 0.5f, 0.5f, -4, 0.5f, 0.51f, -1, "far clip plane 0.5 is not at least 0.51; 0.51 is used"},
        {false, 10.0f, 10.0f, 0, 10.0f, 10.01f, 0, "far clip plane 10 is not at least 10.01; 10.01 is used"},
        {false, 0.3f, 0.31f, 0, 0.3f, 0.31f, 0, nullptr},
        {true, -5.0f, 100.0f, 2, -5.0f, 100.0f, 2, nullptr},
        {true, -5.0f, -6.0f, 1, -5.0f, -4.99f, 1, "far clip plane -6 is not at least -4.99; -4.99 is used"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nearPlane << ", " << c.farPlane);
        // The setters store these planes and paths as given; the bad values have to get into the
        // bytes for the loaded camera to have something to repair.
        ScopedObject<Camera> source;
        source->SetOrthographic(c.orthographic);
        source->SetNear(c.nearPlane);
        source->SetFar(c.farPlane);
        source->SetRenderingPath(c.path);
        const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*source);
        ScopedObject<Camera> loaded;
        ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*loaded, bytes));
        // Opened after the reading, so the count below covers the messages of CheckConsistency
        // alone.
        LogCapture log;
        loaded->CheckConsistency();
        EXPECT_FLOAT_EQ(c.expectedNear, loaded->GetNear());
        EXPECT_FLOAT_EQ(c.expectedFar, loaded->GetFar());
        EXPECT_EQ(c.expectedPath, loaded->GetStoredRenderingPath());
        // At most one line is expected per row. In the first two rows the path is corrected as
        // well, but that happens without a message. Being an ASSERT, this also guards the access
        // to messages[0] below.
        ASSERT_EQ(c.line != nullptr ? 1u : 0u, log.messages.size());
        if (c.line != nullptr)
        {
            EXPECT_NE(std::string::npos, log.messages[0].text.find(c.line)) << log.messages[0].text;
        }
    }
}

TEST_F(CameraTest, StoredValuesThatAreNotFiniteTakeResetsValuesWithALine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ScopedObject<Camera> source;
    // One component out of four is not a number here, and one out of four is infinite in the
    // rectangle below. Either is enough for the whole value to be replaced.
    source->SetBackgroundColor(ColorRGBA(nan, 0.5f, 0.5f, 1));
    source->SetNormalizedViewportRect(Rectf(0, 0, inf, 1));
    source->SetNear(nan);
    source->SetFar(inf);
    source->SetFieldOfView(nan);
    source->SetOrthographicSize(-inf);
    source->SetDepth(nan);
    source->SetStereoConvergence(inf);
    source->SetStereoSeparation(nan);
    const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*source);

    ScopedObject<Camera> loaded;
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*loaded, bytes));
    LogCapture log;
    loaded->CheckConsistency();
    // The field of view, the depth, the colour and the rectangle are merely required to be finite;
    // planes, sizes and stereo distances must also lie within the printed range. The first text
    // ends at the semicolon, so the colour used instead is checked through its red part below.
    for (const char* line : {"m_BackGroundColor (nan, 0.5, 0.5, 1) is not finite;",
                             "m_NormalizedViewPortRect (0, 0, inf, 1) is not finite; (0, 0, 1, 1) is used",
                             "near clip plane nan is not in [-1.8446743e+19, 1.8446743e+19]; 0.3 is used",
                             "far clip plane inf is not in [-1.8446743e+19, 1.8446743e+19]; 1000 is used",
                             "field of view nan is not finite; 60 is used",
                             "orthographic size -inf is not in [-1.8446743e+19, 1.8446743e+19]; 5 is used",
                             "m_Depth nan is not finite; 0 is used",
                             "m_StereoConvergence inf is not in [-1.8446743e+19, 1.8446743e+19]; 10 is used",
                             "m_StereoSeparation nan is not in [-1.8446743e+19, 1.8446743e+19]; 0.022 is used"})
        EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line;
    EXPECT_FLOAT_EQ(0.19215687f, loaded->GetBackgroundColor().r);
    EXPECT_EQ(Rectf(0, 0, 1, 1), loaded->GetNormalizedViewportRect());
    EXPECT_FLOAT_EQ(0.3f, loaded->GetNear());
    EXPECT_FLOAT_EQ(1000.0f, loaded->GetFar());
    EXPECT_FLOAT_EQ(60.0f, loaded->GetFieldOfView());
    EXPECT_FLOAT_EQ(5.0f, loaded->GetOrthographicSize());
    EXPECT_EQ(0.0f, loaded->GetDepth());
    // After the repair the camera can be drawn, although nearly everything it was loaded with was
    // unusable.
    EXPECT_TRUE(loaded->IsValidToRender());
}

// Stored planes, sizes and stereo distances whose squares leave the float
// range take Reset's values with a line, as the script setters refuse them;
// those at the bound load as stored.
TEST_F(CameraTest, StoredPlanesAndSizesPastTheWorldBoundTakeResetsValuesWithALine)
{
    ScopedObject<Camera> source;
    // Orthographic, because a perspective camera would have its negative near plane raised to 0.01
    // and the bound could not be tested on the negative side.
    source->SetOrthographic(true);
    source->SetNear(-1.8e19f);
    // 1.9e19 squared is about 3.61e38 and exceeds the largest float, about 3.40e38. 1.8e19 squared
    // is 3.24e38 and still fits, so the near plane and the separation are kept.
    source->SetFar(1.9e19f);
    source->SetOrthographicSize(-1e30f);
    source->SetStereoConvergence(1.9e19f);
    source->SetStereoSeparation(1.8e19f);
    const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*source);
    ScopedObject<Camera> loaded;
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*loaded, bytes));
    LogCapture log;
    loaded->CheckConsistency();
    for (const char* line : {"far clip plane 1.9e+19 is not in [-1.8446743e+19, 1.8446743e+19]; 1000 is used",
                             "orthographic size -1e+30 is not in [-1.8446743e+19, 1.8446743e+19]; 5 is used",
                             "m_StereoConvergence 1.9e+19 is not in [-1.8446743e+19, 1.8446743e+19]; 10 is used"})
        EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line;
    // The total of 3 shows that the two values just inside the bound were accepted without a
    // message.
    EXPECT_EQ(3u, log.messages.size());
    // Compared exactly, as an accepted value must come back unchanged and not merely close.
    EXPECT_EQ(-1.8e19f, loaded->GetNear());
    EXPECT_EQ(1000.0f, loaded->GetFar());
    EXPECT_EQ(5.0f, loaded->GetOrthographicSize());
    EXPECT_EQ(1.8e19f, loaded->GetStereoSeparation());
}

TEST_F(CameraTest, SettersEnforceTheirRules)
{
    Camera* camera = MakeCamera("Main");
    {
        LogCapture log;
        // Motion vectors are bit 4 and need the depth bit 1, which the setter adds: 4 becomes 5
        // and 6 becomes 7. The value 3 below has no bit 4 and passes untouched, which is why two
        // warnings are counted and not three.
        camera->SetDepthTextureMode(4);
        EXPECT_EQ(5, camera->GetDepthTextureMode());
        camera->SetDepthTextureMode(6);
        EXPECT_EQ(7, camera->GetDepthTextureMode());
        camera->SetDepthTextureMode(1 | 2);
        EXPECT_EQ(3, camera->GetDepthTextureMode());
        EXPECT_EQ(2, log.CountMessages("Motion vectors require depth texture. Adding this flag to depthTexureMode",
                                       kLogTypeWarning));
    }
    // A zero vector has no direction and cannot be normalized, so the axis falls back to z.
    camera->SetTransparencySortAxis(Vector3f(0, 0, 0));
    EXPECT_EQ(Vector3f(0, 0, 1), camera->GetTransparencySortAxis());
    camera->SetTransparencySortAxis(Vector3f(0, 3, 4));
    // The axis is stored normalized: (0, 3, 4) has the length 5, which gives 0.6 and 0.8.
    ExpectNear(Vector3f(0, 0.6f, 0.8f), camera->GetTransparencySortAxis(), 1e-6f);
    camera->ResetTransparencySortSettings();
    EXPECT_EQ(Vector3f(0, 0, 1), camera->GetTransparencySortAxis());

    // A zero-size target makes the pixel rectangle empty and the camera
    // invalid to render.
    screenWidth = 0;
    camera->SetPixelRect(Rectf(10, 10, 20, 20));
    // The height of the target is still 100, but one empty side is enough to make the whole
    // rectangle empty. This avoids a division by the zero width.
    EXPECT_EQ(Rectf(0, 0, 0, 0), camera->GetNormalizedViewportRect());
    EXPECT_FALSE(camera->IsValidToRender());
    screenWidth = 200;
    // On the 200x100 screen x is 20 / 200 and y is 10 / 100, both 0.1, while 100 / 200 and 50 /
    // 100 are both 0.5. The aspect is that of the rectangle in pixels, 100 / 50 = 2.
    camera->SetPixelRect(Rectf(20, 10, 100, 50));
    EXPECT_EQ(Rectf(0.1f, 0.1f, 0.5f, 0.5f), camera->GetNormalizedViewportRect());
    EXPECT_FLOAT_EQ(2.0f, camera->GetAspect());

    {
        LogCapture log;
        // Null is answered with an error message and must not be dereferenced.
        camera->CopyFrom(nullptr);
        EXPECT_EQ(1, log.CountMessages("Camera to copy from must not be null", kLogTypeError));
    }
}

TEST_F(CameraTest, RenderingPathFallsBackWithoutCapabilityForOrthographicAndOblique)
{
    Camera* camera = MakeCamera("Main");
    GraphicsCaps& caps = GetGraphicsCaps();
    // This sets the stored path. The fallbacks below change the answer of GetRenderingPath and not
    // the stored value, so 3 is back as soon as the capability is, without another call.
    camera->SetRenderingPath(3);
    caps.hasDeferredRenderLoop = 0;
    EXPECT_EQ(1, camera->GetRenderingPath());
    caps.hasDeferredRenderLoop = 1;
    EXPECT_EQ(3, camera->GetRenderingPath());
    // A path of 7 is handed out as it is; limiting it to 3 is left to CheckConsistency on loaded
    // data.
    camera->SetRenderingPath(7);
    EXPECT_EQ(7, camera->GetRenderingPath());
    camera->SetRenderingPath(3);
    Matrix4x4f oblique = camera->GetProjectionMatrix();
    // A value in this place makes the depth depend on the height in the view, which tilts the near
    // plane.
    oblique.Get(2, 1) = 0.25f;
    camera->SetProjectionMatrix(oblique);
    EXPECT_EQ(1, camera->GetRenderingPath());
    // The tilt is taken away before the switch to orthographic, so that the last fallback has one
    // possible cause.
    camera->ResetProjectionMatrix();
    camera->SetOrthographic(true);
    EXPECT_EQ(1, camera->GetRenderingPath());
}

TEST_F(CameraTest, ValidToRenderNeedsAVisibleViewportOrderedPlanesAndANonZeroView)
{
    struct Case
    {
        Rectf viewport;
        bool orthographic;
        float nearPlane, farPlane, fieldOfView, size;
        bool valid;
        // What the warning says once culling finds the camera not drawable
        // (none for a viewport off the screen: a camera hidden on purpose).
        const char* why = "";
    };
    // The viewport must overlap the screen by more than its edge: x = -0.5 with width 0.5 ends
    // exactly at 0 and fails, with width 0.6 it reaches 0.1 and passes. The planes must be
    // strictly ordered, and a perspective near plane must be above 0. Field of view and size are
    // judged by magnitude, so -60 and -2 are valid, and the one that the projection does not use
    // is ignored.
    const Case cases[] = {
        {Rectf(0, 0, 1, 1), false, 0.3f, 1000.0f, 60.0f, 5.0f, true},
        {Rectf(0, 0, 1e-5f, 1), false, 0.3f, 1000.0f, 60.0f, 5.0f, false},    // width not above 1e-5
        {Rectf(0, 0, 1, 0), false, 0.3f, 1000.0f, 60.0f, 5.0f, false},        // no height
        {Rectf(1, 0, 0.5f, 1), false, 0.3f, 1000.0f, 60.0f, 5.0f, false},     // starts at the right edge
        {Rectf(-0.5f, 0, 0.5f, 1), false, 0.3f, 1000.0f, 60.0f, 5.0f, false}, // ends at the left edge
        {Rectf(-0.5f, 0, 0.6f, 1), false, 0.3f, 1000.0f, 60.0f, 5.0f, true},
        {Rectf(0, 1, 1, 1), false, 0.3f, 1000.0f, 60.0f, 5.0f, false},
        {Rectf(0, -1, 1, 1), false, 0.3f, 1000.0f, 60.0f, 5.0f, false},
        {Rectf(0, 0, 1, 1), false, 5.0f, 5.0f, 60.0f, 5.0f, false,
         "its far clip plane 5 is not beyond its near clip plane 5"},
        {Rectf(0, 0, 1, 1), false, 0.0f, 10.0f, 60.0f, 5.0f, false,
         "its near clip plane 0 is not above 0 in perspective"},
        {Rectf(0, 0, 1, 1), false, 0.3f, 10.0f, 1e-7f, 5.0f, false,
         "its field of view 1e-07 is below 1e-06 in magnitude"},
        {Rectf(0, 0, 1, 1), false, 0.3f, 10.0f, -60.0f, 5.0f, true},
        {Rectf(0, 0, 1, 1), true, -5.0f, 10.0f, 0.0f, 5.0f, true}, // orthographic: any near, any fov
        {Rectf(0, 0, 1, 1), true, 0.3f, 10.0f, 60.0f, 1e-7f, false,
         "its orthographic size 1e-07 is below 1e-06 in magnitude"},
        {Rectf(0, 0, 1, 1), true, 0.3f, 10.0f, 60.0f, 0.0f, false,
         "its orthographic size 0 is below 1e-06 in magnitude"},
        {Rectf(0, 0, 1, 1), true, 7.0f, 7.0f, 60.0f, 5.0f, false,
         "its far clip plane 7 is not beyond its near clip plane 7"},
        {Rectf(0, 0, 1, 1), true, 0.3f, 10.0f, 60.0f, -2.0f, true},
    };
    Camera* camera = MakeCamera("Main");
    for (const Case& c : cases)
    {
        // One camera goes through all rows, since the state under test, whether the warning has
        // been given, lives in the camera.
        camera->SetNormalizedViewportRect(c.viewport);
        camera->SetOrthographic(c.orthographic);
        camera->SetNear(c.nearPlane);
        camera->SetFar(c.farPlane);
        camera->SetFieldOfView(c.fieldOfView);
        camera->SetOrthographicSize(c.size);
        EXPECT_EQ(c.valid, camera->IsValidToRender())
            << c.viewport.x << "," << c.viewport.y << "," << c.viewport.width << "," << c.viewport.height << " ortho "
            << c.orthographic << " near " << c.nearPlane << " far " << c.farPlane;
        // Told once while it stays so, however many frames cull it.
        LogCapture log;
        // Three calls stand for three frames, of which the first may warn and the other two must
        // stay silent.
        for (int frame = 0; frame < 3; ++frame)
            camera->TellWhetherValidToRender();
        // An empty reason covers the valid rows and also the invalid ones whose viewport lies off
        // the screen, which are not reported.
        if (c.valid || c.why[0] == '\0')
            EXPECT_TRUE(log.messages.empty()) << c.farPlane;
        else
        {
            ASSERT_EQ(1u, log.messages.size()) << c.why;
            // The whole text is compared here, with the camera's name in it, and not just a part
            // as in the tests of the stored values.
            EXPECT_EQ(std::string("Camera 'Main' is not drawn: ") + c.why, log.messages[0].text);
            EXPECT_EQ(kLogTypeWarning, log.messages[0].type);
        }
        // Drawable again, the next time it is not is told again.
        camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
        camera->SetOrthographic(false);
        camera->SetNear(0.3f);
        camera->SetFar(1000.0f);
        camera->SetFieldOfView(60.0f);
        camera->SetOrthographicSize(5.0f);
        // This call lets the camera notice that it is drawable again. Without it the warning would
        // still count as given, and the next invalid row would find no message.
        camera->TellWhetherValidToRender();
    }
}

TEST_F(CameraTest, RenderCallbacksRunForTheirStageInListOrder)
{
    Camera* camera = MakeCamera("Main");
    std::vector<int> calls;
    // The callbacks capture nothing and get the vector through the data pointer. One writes a
    // single 0 and the other two 1s, so the result shows which of them ran and in what order.
    const auto record = [](Camera&, void* data) { static_cast<std::vector<int>*>(data)->push_back(0); };
    const auto recordTwice = [](Camera&, void* data)
    {
        static_cast<std::vector<int>*>(data)->push_back(1);
        static_cast<std::vector<int>*>(data)->push_back(1);
    };
    camera->AddRenderCallback(recordTwice, &calls, 1);
    // Registered for stage 0 between the two of stage 1. If the stage were ignored, the result
    // would hold a second 0.
    camera->AddRenderCallback(record, &calls, 0);
    camera->AddRenderCallback(record, &calls, 1);
    camera->InvokeRenderCallbacks(1);
    EXPECT_EQ((std::vector<int>{1, 1, 0}), calls);
    calls.clear();
    // Nothing is registered for stage 2, and invoking it is allowed and does nothing.
    camera->InvokeRenderCallbacks(2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(CameraTest, AShadowMapCacheThatCannotBeHadEndsTheProcess)
{
    // In this style the child process starts the test program anew and runs up to the statement,
    // instead of going on from a fork of a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, so neither the failing label nor the exit touches the
    // other tests. The pattern is matched against the error stream, so the child joins its
    // standard output to that stream before it does anything else.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            EnsureMemorySystemStarted();
            ScopedFailingLabel failing(kMemShadow);
            ShadowMapCache::Create();
        },
        ::testing::ExitedWithCode(1), "Could not allocate memory for a camera's shadow map cache: out of memory");
}

TEST_F(CameraTest, ShadowMapCacheKeepsTheFirstEntryAndLivesForOneRender)
{
    Camera* camera = MakeCamera("Main");
    ShadowMapCache& cache = camera->GetShadowMapCache();
    EXPECT_EQ(0u, cache.GetCount());
    RenderBufferManager& pool = GetRenderBufferManager();
    CachedShadowMap first;
    // Both maps are taken at the same time, so the pool has to hand out two different textures
    // although the requests are equal.
    first.shadowMap = pool.GetTempBufferForSize(64, 64, 2, 0, 0, 0, 1, 0);
    first.cascadeCount = 1;
    CachedShadowMap second;
    second.shadowMap = pool.GetTempBufferForSize(64, 64, 2, 0, 0, 0, 1, 0);
    second.cascadeCount = 2;
    ASSERT_NE(first.shadowMap, second.shadowMap);
    cache.Add(5, first);
    // The key 5 is already present, so the first entry stays and the second one is dropped. The
    // cache has taken over the map it was given and must return it to the pool, or it would stay
    // taken for good.
    cache.Add(5, second);
    ASSERT_NE(nullptr, cache.Find(5));
    EXPECT_EQ(first.shadowMap, cache.Find(5)->shadowMap);
    EXPECT_EQ(1, cache.Find(5)->cascadeCount);
    // The discarded map is free again: the next request of that size gets it.
    EXPECT_EQ(second.shadowMap, pool.GetTempBufferForSize(64, 64, 2, 0, 0, 0, 1, 0));
    // The map taken by the check above is given back, so the pool has it free again before the
    // render below.
    pool.ReleaseTempBuffer(second.shadowMap);
    // An entry without a map is valid and counts, which gives the clean-up a null map to get past.
    cache.Add(9, CachedShadowMap());

    // Static, because the hook captures nothing. It is set to 0 separately, since the initial
    // value would not be applied again if the test were repeated in the same process.
    static int renders;
    renders = 0;
    GetCameraRenderSeams().render = [](Camera&, CullResults&, int) { ++renders; };
    DefaultPerformEyeRenderFunction eye;
    // Without cull results nothing is rendered, and the cache must then be left as it is, with
    // both entries.
    eye(camera, nullptr, 4);
    EXPECT_EQ(0, renders);
    EXPECT_EQ(2u, cache.GetCount());

    // A render that is not a stereo eye ends with an empty cache, the kept
    // map back in the pool and the entry without a map simply gone.
    CullResults results;
    // No culling is run in this test, so the results are marked as valid by hand to let the render
    // go ahead.
    results.isValid = true;
    eye(camera, &results, 4);
    // The hook is removed as soon as it has served, so that nothing later in the test can raise
    // the count.
    GetCameraRenderSeams().render = nullptr;
    EXPECT_EQ(1, renders);
    EXPECT_EQ(0u, cache.GetCount());
    EXPECT_EQ(nullptr, cache.Find(9));
    RenderTexture* again = pool.GetTempBufferForSize(64, 64, 2, 0, 0, 0, 1, 0);
    // Both maps have the requested size and may be free by now, so the pool is allowed to answer
    // with either one.
    EXPECT_TRUE(again == first.shadowMap || again == second.shadowMap);
    pool.ReleaseTempBuffer(again);
}
