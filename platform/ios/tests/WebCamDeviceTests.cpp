/*
 * Runs webcam listing, lookup by name and the capture controller against a simulated camera list,
 * which is process-wide and reset around each test. The first tests check pure choices: unique
 * names, session preset, frame-rate range and rotation. The later ones follow frames: PushFrame
 * queues a frame on the main run loop, runDueItems delivers it to RecordFrame, and that appends
 * its texture number to gDelivered. A test must therefore run the loop before it looks at what
 * arrived.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ios/AVCaptureDevice.h"
#include "platform/ios/NSRunLoop.h"
#include "platform/ios/WebCamDevices.h"
#include "tests/support/LogCapture.h"

namespace webcam_device_tests
{
class WebCamDeviceTest : public ::testing::Test
{
protected:
    // Reset before as well as after, so a test neither inherits cameras from elsewhere nor leaves
    // its own behind.
    void SetUp() override { AVCaptureDevice::Reset(); }
    void TearDown() override { AVCaptureDevice::Reset(); }
};

TEST_F(WebCamDeviceTest, RepeatedNamesAreMadeUniqueWithAccumulatingSuffixes)
{
    // The second N becomes "N 1". The third tries "N 1" too, finds it taken and has the next
    // number added to that: "N 1 2". The camera really called "N 1" clashes with the second one
    // and starts its own count, giving "N 1 1".
    AVCaptureDevice::SetVideoDevices({{"N", false}, {"N", true}, {"N", false}, {"N 1", false}, {"Other", true}});
    dynamic_array<WebCamDeviceRecord> list;
    WebCamDeviceRecord stale;
    stale.name = "stale";
    // The list starts with a leftover record, which shows that enumeration replaces the contents
    // instead of appending.
    list.push_back(stale);
    EnumerateWebCamDevices(list);
    std::vector<std::pair<std::string, int>> listed;
    for (const WebCamDeviceRecord& device : list)
        listed.push_back({std::string(device.name.c_str()), device.flags});
    EXPECT_EQ(
        (std::vector<std::pair<std::string, int>>{{"N", 0}, {"N 1", 1}, {"N 1 2", 0}, {"N 1 1", 0}, {"Other", 1}}),
        listed);
    EXPECT_TRUE(AVCaptureDevice::HasDevice(AVCaptureDevice::kMediaTypeVideo));
}

TEST_F(WebCamDeviceTest, SearchAnswersTheListedIndexOrLogsWhyNot)
{
    // Names are matched in their unique form, so "N 1 2" finds the third N, and case matters. An
    // empty name means the first camera; with no cameras at all it logs a message different from
    // that for an unknown name.
    struct Case
    {
        std::vector<AVCaptureDevice::VideoDevice> devices;
        const char* name;
        int index;
        const char* error;
    } cases[] = {
        {{{"N", false}, {"N", true}, {"N", false}}, "N 1 2", 2, nullptr},
        {{{"N", false}, {"N", true}}, "N", 0, nullptr},
        {{{"Back", false}, {"Front", true}}, "", 0, nullptr},
        {{{"Back", false}}, "X", -1, "Cannot find webcam device X."},
        {{{"Back", false}}, "back", -1, "Cannot find webcam device back."},
        {{},
         "",
         -1,
         "No available webcams are found. Either there is no webcam connected, or they are all in use by other "
         "applications (like Skype)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AVCaptureDevice::SetVideoDevices(c.devices);
        LogCapture log;
        EXPECT_EQ(c.index, FindWebCamDevice(c.name));
        // Must stop the test on a mismatch, because messages[0] is read next.
        ASSERT_EQ(c.error != nullptr ? 1u : 0u, log.messages.size());
        if (c.error != nullptr)
        {
            EXPECT_EQ(c.error, log.messages[0].text);
            EXPECT_EQ(kLogTypeError, log.messages[0].type);
        }
    }
}
} // namespace webcam_device_tests

namespace webcam_device_tests
{
// Frame callback for tests that look only at a capture's choices and push no frames.
void NoFrames(std::intptr_t, void*) {}

TEST_F(WebCamDeviceTest, TheSessionPresetIsTheNearestUsableWidthTheEarlierOnATie)
{
    using namespace AVCaptureDevice;
    const VideoDevice all{"Back", false};
    VideoDevice noneOfTheFour{"Back", false};
    // Offers only the high preset, none of the sizes the width is compared with, so the choice has
    // to fall back to it and log once.
    noneOfTheFour.sessionPresets = {kSessionPresetHigh};
    VideoDevice without720{"Back", false};
    without720.sessionPresets = {kSessionPreset352x288, kSessionPreset640x480, kSessionPreset1920x1080};
    const struct
    {
        const VideoDevice* device;
        int width;
        const char* preset;
        int logs;
    } cases[] = {
        {&all, 1000, kSessionPreset1280x720, 0},       // 280 against 360
        {&all, 960, kSessionPreset640x480, 0},         // 320 against 320
        {&all, 4000, kSessionPreset1920x1080, 0},      //
        {&all, 0, kSessionPreset352x288, 0},           //
        {&all, 300, kSessionPreset352x288, 0},         //
        {&without720, 1000, kSessionPreset640x480, 0}, // 360 against 920
        {&noneOfTheFour, 1280, kSessionPresetHigh, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        LogCapture log;
        // The height is 0 throughout, so the width alone decides. At 960 the widths 640 and 1280
        // are both 320 away and the earlier, smaller one wins. Beyond either end the nearest end
        // is taken: 4000 gives 1920 and 0 gives 352.
        EXPECT_EQ(c.preset, CameraCaptureController::pickPresetFromWidth(*c.device, c.width, 0));
        EXPECT_EQ(c.logs, log.CountMessages("Cannot pick capture preset", kLogTypeLog));
    }
}

TEST_F(WebCamDeviceTest, TheFrameRateRangeIsTheFirstNearestTheRequestedRate)
{
    using namespace AVCaptureDevice;
    VideoDevice camera{"Back", false};
    // Distance is measured to the whole range and is 0 inside it. 30 lies in both, so the first
    // wins; 45 lies only in [2, 60]; 120 is 60 away from the second and 90 from the first; 1 is
    // equally far below both, so the first wins again.
    camera.frameRateRanges = {{2, 30}, {2, 60}};
    const struct
    {
        float fps;
        float chosenMax;
    } cases[] = {{30, 30}, {120, 60}, {45, 60}, {1, 30}};
    for (const auto& c : cases)
    {
        FrameRateRange range;
        ASSERT_TRUE(CameraCaptureController::pickFrameRateRange(camera, c.fps, range)) << c.fps;
        EXPECT_EQ(2.0f, range.minFrameRate) << c.fps;
        EXPECT_EQ(c.chosenMax, range.maxFrameRate) << c.fps;
    }
    FrameRateRange range;
    camera.hasActiveFormat = false;
    EXPECT_FALSE(CameraCaptureController::pickFrameRateRange(camera, 30, range));
    camera.hasActiveFormat = true;
    camera.frameRateRanges.clear();
    // Created after the call without an active format, so the single message counted belongs to
    // the empty range list.
    LogCapture log;
    EXPECT_FALSE(CameraCaptureController::pickFrameRateRange(camera, 30, range));
    EXPECT_EQ(1, log.CountMessages("Cannot pick frame rate range", kLogTypeLog));
}

TEST_F(WebCamDeviceTest, ACaptureKeepsItsChoicesAndTurnsByOrientationAndFacing)
{
    AVCaptureDevice::VideoDevice back{"Back", false};
    back.frameRateRanges = {{2, 30}, {2, 60}};
    AVCaptureDevice::SetVideoDevices({back, {"Front", true}});
    // Width 1000 should pick the 1280x720 preset and 120 fps the range that ends at 60, by the
    // same rules as the two tests above. Index 1 below is the front camera.
    CameraCaptureController* backCapture = CameraCaptureController::initCapture(0, 1000, 700, 120, &NoFrames, nullptr);
    CameraCaptureController* frontCapture = CameraCaptureController::initCapture(1, 640, 480, 30, &NoFrames, nullptr);
    ASSERT_NE(nullptr, backCapture);
    ASSERT_NE(nullptr, frontCapture);
    EXPECT_EQ(AVCaptureDevice::kSessionPreset1280x720, backCapture->SessionPreset());
    ASSERT_TRUE(backCapture->HasFrameRateRange());
    EXPECT_EQ(60.0f, backCapture->ActiveFrameRateRange().maxFrameRate);

    // Orientations 1 and 2 turn both cameras alike; for 3 and 4 the front camera is half a turn
    // from the back one.
    const struct
    {
        int orientation;
        int back, front;
    } rotations[] = {{1, 90, 90}, {2, 270, 270}, {3, 0, 180}, {4, 180, 0}};
    for (const auto& r : rotations)
    {
        EXPECT_EQ(r.back, backCapture->VideoRotationDeg(r.orientation)) << r.orientation;
        EXPECT_EQ(r.front, frontCapture->VideoRotationDeg(r.orientation)) << r.orientation;
    }
    CameraCaptureController::release(backCapture);
    CameraCaptureController::release(frontCapture);

    // A refused camera permission fails the set-up.
    AVCaptureDevice::SetDevice(AVCaptureDevice::kMediaTypeVideo, true, AVCaptureDevice::kDenied);
    EXPECT_EQ(nullptr, CameraCaptureController::initCapture(0, 640, 480, 30, &NoFrames, nullptr));
}

// Frames as the capture's user sees them, in delivery order.
std::vector<std::intptr_t> gDelivered;
// Writes to a global vector, as a plain function passed with a null user pointer has no other
// place to record to.
void RecordFrame(std::intptr_t texture, void*)
{
    gDelivered.push_back(texture);
}

class CaptureFrameTest : public WebCamDeviceTest
{
protected:
    // Queued frames are run by the test's own thread, so the loop is bound to it first. gDelivered
    // outlives a test and has to be emptied here.
    void SetUp() override
    {
        WebCamDeviceTest::SetUp();
        NSRunLoop::mainRunLoop().bindToCurrentThread();
        gDelivered.clear();
    }
    void TearDown() override
    {
        // m_Capture must still be owned here: a test that releases it early has to store a new
        // one. Running the loop after the release drains queued items before the next test starts.
        CameraCaptureController::release(m_Capture);
        NSRunLoop::mainRunLoop().runDueItems();
        WebCamDeviceTest::TearDown();
    }
    // Sets a single camera, so index 0 is the one passed in. The fixture keeps the capture and
    // releases it in TearDown; null means the set-up failed.
    CameraCaptureController* Start(const AVCaptureDevice::VideoDevice& camera, int fps)
    {
        AVCaptureDevice::SetVideoDevices({camera});
        m_Capture = CameraCaptureController::initCapture(0, 640, 480, fps, &RecordFrame, nullptr);
        if (m_Capture != nullptr)
            m_Capture->start();
        return m_Capture;
    }
    // The time is value / timescale seconds, so 30 over 600 is 1/20 s, and a timescale of 0 means
    // no time. The texture number only identifies the frame in gDelivered.
    static CameraFrame Timed(std::intptr_t texture, int64_t value, int32_t timescale)
    {
        CameraFrame frame;
        frame.nativeTexture = texture;
        frame.width = 4;
        frame.height = 2;
        frame.presentationTime = {value, timescale};
        return frame;
    }
    CameraCaptureController* m_Capture = nullptr;
};

// A frame's size is known once it is delivered, and a copy of it turns its
// rows over, reading each row at the image's own row stride.
TEST_F(CaptureFrameTest, FramesAreCopiedUpsideDownAtTheLastFramesSize)
{
    CameraCaptureController* capture = Start({"Back", false}, 30);
    ASSERT_NE(nullptr, capture);
    uint32_t pixels[6] = {};
    EXPECT_EQ(0, capture->CaptureWidth());
    EXPECT_FALSE(capture->CopyFramePixels(pixels, 640, 480));

    // Three pixels a row, rows 16 bytes apart: the last 4 bytes of a row
    // are padding.
    CameraFrame frame;
    frame.nativeTexture = 7;
    frame.width = 3;
    frame.height = 2;
    frame.bytesPerRow = 16;
    const uint32_t image[8] = {0xA, 0xB, 0xC, 0xDEAD, 0xD, 0xE, 0xF, 0xBEEF};
    frame.bytes.resize(sizeof(image));
    std::memcpy(frame.bytes.data(), image, sizeof(image));
    capture->PushFrame(frame);
    // PushFrame has only queued the frame, so the size stays 0 until the loop runs.
    EXPECT_EQ(0, capture->CaptureWidth());
    NSRunLoop::mainRunLoop().runDueItems();
    EXPECT_EQ(std::vector<std::intptr_t>{7}, gDelivered);
    EXPECT_EQ(3, capture->CaptureWidth());
    EXPECT_EQ(2, capture->CaptureHeight());
    // The size asked for must equal that of the last delivered frame; a larger buffer is refused,
    // not partly filled.
    EXPECT_FALSE(capture->CopyFramePixels(pixels, 640, 480));
    ASSERT_TRUE(capture->CopyFramePixels(pixels, 3, 2));
    // The second row comes first and the padding is gone. Stepping by width, 12 bytes instead of
    // 16, would have put 0xDEAD at the start of the second row.
    EXPECT_EQ((std::vector<uint32_t>{0xD, 0xE, 0xF, 0xA, 0xB, 0xC}), std::vector<uint32_t>(pixels, pixels + 6));

    // A frame whose bytes do not hold its rows is not sent.
    frame.bytes.resize(sizeof(image) - 4);
    capture->PushFrame(frame);
    NSRunLoop::mainRunLoop().runDueItems();
    EXPECT_EQ(1u, gDelivered.size());

    // The camera's own frames are of its current size.
    capture->SetCaptureSize(2, 1);
    // This overload takes a colour instead of an image and fills a frame of the size just set with
    // it.
    capture->PushFrame(0xFF102030);
    NSRunLoop::mainRunLoop().runDueItems();
    EXPECT_EQ(2, capture->CaptureWidth());
    EXPECT_FALSE(capture->CopyFramePixels(pixels, 3, 2));
    ASSERT_TRUE(capture->CopyFramePixels(pixels, 2, 1));
    EXPECT_EQ(0xFF102030u, pixels[1]);
}

// Without a frame-rate range the output lets through one frame per 1/fps;
// with one, the device runs at the range's durations.
TEST_F(CaptureFrameTest, FramesArePacedByTheRequestedRateWithoutARange)
{
    AVCaptureDevice::VideoDevice noRanges{"Back", false};
    // With no range to run the device at, the requested 10 fps becomes a minimum gap of 1/10 s on
    // the output.
    noRanges.frameRateRanges.clear();
    CameraCaptureController* capture = Start(noRanges, 10);
    ASSERT_NE(nullptr, capture);
    EXPECT_FALSE(capture->HasFrameRateRange());
    EXPECT_EQ(1, capture->OutputMinFrameDuration().value);
    EXPECT_EQ(10, capture->OutputMinFrameDuration().timescale);
    // Every 1/20 s: every other frame is 1/10 s after the last one shown.
    for (int k = 0; k < 5; ++k)
        capture->PushFrame(Timed(k + 1, k * 30, 600));
    // A frame without a time is never held back.
    capture->PushFrame(Timed(9, 0, 0));
    NSRunLoop::mainRunLoop().runDueItems();
    // Frames 1 to 5 are stamped 0, 0.05, 0.1, 0.15 and 0.2 s; 2 and 4 come only 0.05 s after a
    // shown frame and are dropped.
    EXPECT_EQ((std::vector<std::intptr_t>{1, 3, 5, 9}), gDelivered);
    CameraCaptureController::release(capture);

    gDelivered.clear();
    // The first capture was released above, so m_Capture must take the new one or TearDown would
    // release the old one twice.
    capture = m_Capture = Start({"Back", false}, 30);
    ASSERT_TRUE(capture->HasFrameRateRange());
    EXPECT_FALSE(capture->OutputMinFrameDuration().IsValid());
    // 1/30 s and 1/2 s for the range [2, 30].
    EXPECT_EQ(1000 * 30, capture->ActiveMinFrameDuration().timescale);
    EXPECT_EQ(1000 * 2, capture->ActiveMaxFrameDuration().timescale);
    for (int k = 0; k < 3; ++k)
        capture->PushFrame(Timed(k + 1, k * 10, 600));
    NSRunLoop::mainRunLoop().runDueItems();
    // The stamps are 0, 1/60 and 1/30 s. The device's shortest frame is 1/30 s, so the middle one
    // comes too soon.
    EXPECT_EQ((std::vector<std::intptr_t>{1, 3}), gDelivered);
}
} // namespace webcam_device_tests
