// The managed WebCamTexture and WebCamDevice over the engine's camera
// textures and the shell's capture feed.
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/Graphics/Texture/WebCamTexture.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/EngineSupport.h"
#include "managed/engine/WebCamTexture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ios/AVCaptureDevice.h"
#include "platform/ios/NSRunLoop.h"
#include "platform/ios/iPhoneInput.h"
#include "tests/support/LogCapture.h"

namespace
{
using ManagedWebCam = DazazEngine::WebCamTexture;

// Camera list and main run loop are shared by the process, so the fixture puts both into a known
// state before and after each test. Tests then name their own cameras first, since the managed
// side reads that list.
class WebCamTextureBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        AVCaptureDevice::Reset();
        // The run loop belongs to the thread that runs the test, so that runDueItems can deliver
        // queued work here. What an earlier test left queued is run off before the test starts.
        NSRunLoop::mainRunLoop().bindToCurrentThread();
        NSRunLoop::mainRunLoop().runDueItems();
    }
    void TearDown() override
    {
        // Queued work is run before the cameras are reset, so that none of it arrives in a later
        // test.
        NSRunLoop::mainRunLoop().runDueItems();
        AVCaptureDevice::Reset();
        EngineWorldTest::TearDown();
    }
    // Reads the engine texture from the managed object's cached pointer. Tests use it to check
    // that a value set on the managed side really reached the engine object.
    static ::WebCamTexture* Native(ManagedWebCam* texture)
    {
        return static_cast<::WebCamTexture*>(GetCachedNativePtr(texture));
    }
};

TEST_F(WebCamTextureBindingsTest, ConstructorsPassTheirRequest)
{
    // There is no camera called "Front" here. The cases that ask for it show that a requested name
    // is kept as given, while those without a name read as the one listed camera, "Back".
    AVCaptureDevice::SetVideoDevices({{"Back", false}});
    struct Case
    {
        const char* name;
        ManagedWebCam* texture;
        const char* device;
        int width, height;
        float fps;
    };
    System::String* front = System::String::New("Front");
    // A value the constructor does not take is expected as 0. The rates used are whole numbers
    // that a float holds exactly, so they can be compared without a tolerance.
    const Case cases[] = {
        {"()", ro2ded::New<ManagedWebCam>(), "Back", 0, 0, 0},
        {"(w, h)", ro2ded::New<ManagedWebCam>(640, 480), "Back", 640, 480, 0},
        {"(w, h, fps)", ro2ded::New<ManagedWebCam>(640, 480, 30), "Back", 640, 480, 30},
        {"(name)", ro2ded::New<ManagedWebCam>(front), "Front", 0, 0, 0},
        {"(name, w, h)", ro2ded::New<ManagedWebCam>(front, 320, 240), "Front", 320, 240, 0},
        {"(name, w, h, fps)", ro2ded::New<ManagedWebCam>(front, 320, 240, 15), "Front", 320, 240, 15},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Asserted first because the getters below go through this engine object.
        ASSERT_NE(nullptr, Native(c.texture));
        EXPECT_STREQ(c.device, c.texture->get_deviceName()->ToUtf8().c_str());
        EXPECT_EQ(c.width, c.texture->get_requestedWidth());
        EXPECT_EQ(c.height, c.texture->get_requestedHeight());
        EXPECT_EQ(c.fps, c.texture->get_requestedFPS());
        EXPECT_FALSE(c.texture->get_isPlaying());
    }
    // The first case was made without any request, so the values read back below can come just
    // from these setters.
    ManagedWebCam* texture = cases[0].texture;
    texture->set_requestedWidth(64);
    texture->set_requestedHeight(32);
    texture->set_requestedFPS(24);
    texture->set_deviceName(front);
    EXPECT_EQ(64, Native(texture)->GetRequestedWidth());
    EXPECT_EQ(32, Native(texture)->GetRequestedHeight());
    EXPECT_EQ(24.0f, Native(texture)->GetRequestedFPS());
    EXPECT_STREQ("Front", Native(texture)->GetDevice().c_str());
    // A rate that is not finite is refused; the request stays.
    LogCapture log;
    // Both values are refused with a warning of their own. The first count below picks out the one
    // for NaN, the second matches the shared part of the text and finds both.
    texture->set_requestedFPS(std::numeric_limits<float>::quiet_NaN());
    texture->set_requestedFPS(std::numeric_limits<float>::infinity());
    EXPECT_EQ(24.0f, Native(texture)->GetRequestedFPS());
    EXPECT_EQ(1, log.CountMessages("WebCamTexture.requestedFPS: nan is not finite", kLogTypeWarning));
    EXPECT_EQ(2, log.CountMessages("is not finite", kLogTypeWarning));
}

TEST_F(WebCamTextureBindingsTest, DevicesListTheCamerasWithTheirFacing)
{
    // Two cameras with one name are told apart in the list: the first stays "Camera" and the
    // second becomes "Camera 1". The flag beside each name is its front facing.
    AVCaptureDevice::SetVideoDevices({{"Camera", false}, {"Camera", true}});
    System::ArrayOf<DazazEngine::WebCamDevice>* devices = ManagedWebCam::get_devices();
    ASSERT_EQ(2, devices->get_Length());
    EXPECT_EQ("Camera", devices->Data()[0].WebCamDeviceGetName()->ToUtf8());
    EXPECT_FALSE(devices->Data()[0].WebCamDeviceIsFrontFacing());
    EXPECT_EQ("Camera 1", devices->Data()[1].WebCamDeviceGetName()->ToUtf8());
    EXPECT_TRUE(devices->Data()[1].WebCamDeviceIsFrontFacing());
    // Only bit 0 tells the facing.
    const struct
    {
        int32_t flags;
        bool front;
    } facings[] = {{0, false}, {1, true}, {2, false}, {3, true}};
    for (const auto& f : facings)
    {
        // The device is built by hand from a null name and raw flags, which is enough because the
        // facing is read from the flags alone: 2 is not front facing, 3 is.
        DazazEngine::WebCamDevice device{nullptr, f.flags};
        EXPECT_EQ(f.front, device.WebCamDeviceIsFrontFacing()) << f.flags;
    }
}

::WebCamTexture* gCustomMade = nullptr;
::WebCamTexture* MakeCustomTexture()
{
    // Remembers the texture it made. A test sets the variable to null first and can then tell from
    // it whether the factory ran.
    gCustomMade =
        static_cast<::WebCamTexture*>(Object::CreateByType(TypeOf<::WebCamTexture>(), kInstanceIDNone, kMemBaseObject));
    return gCustomMade;
}

// Custom devices follow the platform's cameras, once per name, and make the
// textures asked for by their exact names.
TEST_F(WebCamTextureBindingsTest, CustomDevicesAreListedOnceAndMakeTheirTextures)
{
    // "Virtual" is a platform camera as well as a custom device registered below, which is what
    // makes the case of one name from two sources.
    AVCaptureDevice::SetVideoDevices({{"Virtual", true}, {"Back", false}});
    ::WebCamTexture::RegisterCustomDevice("Virtual", 0, &MakeCustomTexture);
    ::WebCamTexture::RegisterCustomDevice("Extra", 2, &MakeCustomTexture);
    System::ArrayOf<DazazEngine::WebCamDevice>* devices = ManagedWebCam::get_devices();
    std::vector<std::pair<std::string, int>> listed;
    for (int i = 0; i < devices->get_Length(); ++i)
        listed.push_back({devices->Data()[i].WebCamDeviceGetName()->ToUtf8(), devices->Data()[i].m_Flags});
    // Platform cameras come first in their own order, then the custom names not yet listed.
    // "Virtual" appears once with the platform's flag 1 and not the 0 it was registered with, and
    // "Extra" keeps its registered 2.
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"Virtual", 1}, {"Back", 0}, {"Extra", 2}}), listed);

    gCustomMade = nullptr;
    ManagedWebCam* extra = ro2ded::New<ManagedWebCam>(System::String::New("Extra"), 64, 32);
    ASSERT_NE(nullptr, gCustomMade);
    EXPECT_EQ(gCustomMade, Native(extra));
    EXPECT_EQ("Extra", extra->get_deviceName()->ToUtf8());
    EXPECT_EQ(64, extra->get_requestedWidth());
    // Only the exact name.
    gCustomMade = nullptr;
    // The name differs from "Extra" in case alone. The factory is not called, yet an ordinary
    // engine texture is still made.
    ManagedWebCam* other = ro2ded::New<ManagedWebCam>(System::String::New("extra"));
    EXPECT_EQ(nullptr, gCustomMade);
    EXPECT_NE(nullptr, Native(other));
    ::WebCamTexture::UnregisterCustomDevice("Virtual");
    ::WebCamTexture::UnregisterCustomDevice("Extra");
    // Registered devices outlast a test, so they are removed again. "Virtual" stays in the list as
    // a platform camera, which together with "Back" makes two.
    EXPECT_EQ(2, ManagedWebCam::get_devices()->get_Length());
}

TEST_F(WebCamTextureBindingsTest, PixelsOfARunningCameraAreItsFrame)
{
    AVCaptureDevice::SetVideoDevices({{"Back", false}});
    // The size of 8 by 4 gives the 32 pixels that the array lengths below are checked against.
    ManagedWebCam* texture = ro2ded::New<ManagedWebCam>(8, 4);
    texture->Play();
    EXPECT_TRUE(texture->get_isPlaying());
    // Play must have started a capture, or at(0) throws. The pushed value holds alpha, red, green
    // and blue from the high byte down: 0xFF, 0x10, 0x20, 0x30.
    CameraCaptureController::Running().at(0)->PushFrame(0xFF102030);
    // The frame reaches the engine through the run loop and is taken up by Update, so both have to
    // run, in this order, before the pixels are read.
    NSRunLoop::mainRunLoop().runDueItems();
    Native(texture)->Update();
    EXPECT_TRUE(texture->get_didUpdateThisFrame());
    EXPECT_EQ(8, texture->get_width());

    System::ArrayOf<DazazEngine::Color32>* pixels = texture->GetPixels32();
    ASSERT_NE(nullptr, pixels);
    ASSERT_EQ(32, pixels->get_Length());
    // Index 31 is the last pixel, column 7 of row 3 (3 * 8 + 7), so the frame is filled to its
    // end.
    EXPECT_EQ(
        (std::vector<int>{0x10, 0x20, 0x30, 0xFF}),
        (std::vector<int>{pixels->Data()[31].r, pixels->Data()[31].g, pixels->Data()[31].b, pixels->Data()[31].a}));
    // A caller's array of the right length is filled and handed back.
    System::ArrayOf<DazazEngine::Color32>* mine = System::ArrayOf<DazazEngine::Color32>::New(32);
    EXPECT_EQ(mine, texture->GetPixels32(mine));
    EXPECT_EQ(0x20, mine->Data()[0].g);
    {
        LogCapture log;
        // An array of 100 does not fit 32 pixels. The call gives null and logs an error instead of
        // filling a part of it.
        EXPECT_EQ(nullptr, texture->GetPixels32(System::ArrayOf<DazazEngine::Color32>::New(100)));
        EXPECT_EQ(1, log.CountMessages("Input color array length needs to match width * height, but 100 != 8 * 4",
                                       kLogTypeError));
    }
    EXPECT_FLOAT_EQ(0x10 / 255.0f, texture->GetPixel(7, 3).r);
    System::ArrayOf<DazazEngine::Color>* block = texture->GetPixels();
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(32, block->get_Length());
    EXPECT_FLOAT_EQ(0x30 / 255.0f, block->Data()[5].b);
    // The back camera's picture turns with the game view's content
    // orientation, and is taken as it comes before the view reports one.
    EXPECT_EQ(0, texture->get_videoRotationAngle());
    // Static, so that the lambda can read it without a capture while the loop changes it.
    static int orientation = 0;
    iPhoneInput::SetContentOrientationSource([] { return orientation; });
    for (const auto& [contentOrientation, degrees] : {std::pair{1, 90}, {2, 270}, {3, 0}, {4, 180}})
    {
        orientation = contentOrientation;
        EXPECT_EQ(degrees, texture->get_videoRotationAngle()) << contentOrientation;
    }
    // The source is shared by the process and would otherwise go on answering in later tests.
    iPhoneInput::SetContentOrientationSource(nullptr);
    EXPECT_FALSE(texture->get_videoVerticallyMirrored());

    // Outside the frame a repeating texture wraps and a clamped one clamps;
    // either way the read stays inside the frame.
    for (int wrap : {0, 1})
    {
        texture->set_wrapMode(wrap);
        // For the 8 by 4 frame, (-3, 11) wraps to (5, 3) and clamps to (0, 3). The frame has one
        // colour throughout, so both modes expect the same green value.
        EXPECT_FLOAT_EQ(0x20 / 255.0f, texture->GetPixel(-3, 11).g) << wrap;
        EXPECT_FLOAT_EQ(0x20 / 255.0f, texture->GetPixel(1000, -1000).g) << wrap;
    }
    {
        // An empty block reads nothing; one outside the frame is refused by
        // the rectangle check and comes back as zeros.
        LogCapture log;
        System::ArrayOf<DazazEngine::Color>* empty = texture->GetPixels(0, 0, 0, 5);
        ASSERT_NE(nullptr, empty);
        EXPECT_EQ(0, empty->get_Length());
        // Columns 6 to 9 are asked for and the frame ends at column 7. The block still has the 4
        // elements of the request, filled with zeros.
        System::ArrayOf<DazazEngine::Color>* outside = texture->GetPixels(6, 0, 4, 1);
        ASSERT_NE(nullptr, outside);
        ASSERT_EQ(4, outside->get_Length());
        EXPECT_EQ(0.0f, outside->Data()[0].a);
        EXPECT_EQ(1, log.CountMessages("Texture rectangle is out of bounds (6 + 4 > 8)", kLogTypeError));
    }

    texture->Pause();
    EXPECT_FALSE(texture->get_isPlaying());
    // Pausing already ends isPlaying, but it is after Stop that no capture is expected to be
    // running.
    texture->Stop();
    EXPECT_TRUE(CameraCaptureController::Running().empty());
}
// Reads of a camera that does not run log the error and give neutral
// values: zeros, an empty block or a new array, never a frame.
TEST_F(WebCamTextureBindingsTest, ReadsBeforePlayLogAndGiveZeros)
{
    AVCaptureDevice::SetVideoDevices({{"Back", false}});
    ManagedWebCam* texture = ro2ded::New<ManagedWebCam>(8, 4);
    const char* const kNotRunning = "Cannot get pixels when webcam is not running";
    {
        LogCapture log;
        const DazazEngine::Color pixel = texture->GetPixel(1, 1);
        EXPECT_EQ((std::vector<float>{0, 0, 0, 0}), (std::vector<float>{pixel.r, pixel.g, pixel.b, pixel.a}));
        EXPECT_EQ(1, log.CountMessages(kNotRunning, kLogTypeError));
    }
    {
        LogCapture log;
        // The block has the size asked for, 2 * 3 = 6, although there is no frame to read from.
        // Index 5 is its last element.
        System::ArrayOf<DazazEngine::Color>* block = texture->GetPixels(0, 0, 2, 3);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(6, block->get_Length());
        EXPECT_EQ(0.0f, block->Data()[5].a);
        EXPECT_EQ(1, log.CountMessages(kNotRunning, kLogTypeError));
    }
    {
        LogCapture log;
        System::ArrayOf<DazazEngine::Color32>* frame = texture->GetPixels32();
        ASSERT_NE(nullptr, frame);
        // The size is taken from the texture itself, since before Play it need not be the 8 by 4
        // that was requested.
        EXPECT_EQ(texture->get_width() * texture->get_height(), frame->get_Length());
        EXPECT_EQ(1, log.CountMessages(kNotRunning, kLogTypeError));
    }
    {
        // The length is checked before anything else.
        LogCapture log;
        // One element too many is enough to be refused. The result is null, and the error about
        // the camera not running is not logged.
        EXPECT_EQ(nullptr, texture->GetPixels32(System::ArrayOf<DazazEngine::Color32>::New(
                               texture->get_width() * texture->get_height() + 1)));
        EXPECT_EQ(0, log.CountMessages(kNotRunning, kLogTypeError));
        EXPECT_EQ(1, log.CountMessages("Input color array length needs to match width * height", kLogTypeError));
    }
}

TEST_F(WebCamTextureBindingsTest, AnUnnamedTextureWithoutCamerasNamesNone)
{
    AVCaptureDevice::SetVideoDevices({});
    ManagedWebCam* texture = ro2ded::New<ManagedWebCam>();
    // With no device to fall back on, the getter gives this text and not null.
    EXPECT_EQ("no camera available.", texture->get_deviceName()->ToUtf8());
    EXPECT_EQ(0, ManagedWebCam::get_devices()->get_Length());
}

// The default device is the first one listed, a custom device when the
// platform has no camera; a name cleared later reads as the default again.
TEST_F(WebCamTextureBindingsTest, TheDefaultDeviceIsTheFirstListed)
{
    AVCaptureDevice::SetVideoDevices({});
    ::WebCamTexture::RegisterCustomDevice("Virtual", 0, &MakeCustomTexture);
    // Cleared first, so that a non-null value after the construction would mean that the factory
    // ran.
    gCustomMade = nullptr;
    ManagedWebCam* texture = ro2ded::New<ManagedWebCam>();
    EXPECT_EQ(nullptr, gCustomMade) << "only a name asked for makes a custom device's texture";
    EXPECT_EQ("Virtual", texture->get_deviceName()->ToUtf8());

    // A platform camera now stands beside the custom device and is listed ahead of it, so the
    // default moves from "Virtual" to "Back".
    AVCaptureDevice::SetVideoDevices({{"Back", false}});
    texture->set_deviceName(System::String::New(""));
    EXPECT_EQ("Back", texture->get_deviceName()->ToUtf8());
    EXPECT_TRUE(Native(texture)->GetDevice().empty()) << "the stored name stays as set";
    texture->set_deviceName(System::String::New("Front"));
    EXPECT_EQ("Front", texture->get_deviceName()->ToUtf8());
    ::WebCamTexture::UnregisterCustomDevice("Virtual");
    texture->set_deviceName(System::String::New(""));
    // The custom device is unregistered and the last camera goes away, which leaves no first
    // device to name.
    AVCaptureDevice::SetVideoDevices({});
    EXPECT_EQ("no camera available.", texture->get_deviceName()->ToUtf8());
}
} // namespace
