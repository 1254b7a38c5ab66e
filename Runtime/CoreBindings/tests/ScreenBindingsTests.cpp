// The managed screen and cursor over the shell's screen manager.

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "managed/engine/Screen.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIDevice.h"
#include "tests/support/ChildTest.h"
#include "tests/support/LogCapture.h"

namespace screen_bindings_tests
{
using DazazEngine::Cursor;
using DazazEngine::Screen;

class ScreenBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        m_Screen = CreateScreenManagerIPhone(kMemDefault);
        UIApplication::sharedApplication().setIdleTimerDisabled(false);
        SetCurrentScreenSize(1024, 768);
    }
    void TearDown() override
    {
        ReleaseScreenManagerIPhone(m_Screen, kMemDefault);
        UIApplication::sharedApplication().setIdleTimerDisabled(false);
        EngineWorldTest::TearDown();
    }
    ScreenManagerIPhone* m_Screen = nullptr;
};

TEST_F(ScreenBindingsTest, SleepTimeoutIsNeverOrTheSystemDefault)
{
    const struct
    {
        int32_t set;
        int32_t read;
    } cases[] = {{-1, -1}, {0, 15}, {30, 15}, {-1, -1}, {-2, 15}};
    for (const auto& c : cases)
    {
        Screen::set_sleepTimeout(c.set);
        EXPECT_EQ(c.read, Screen::get_sleepTimeout()) << "set " << c.set;
    }
}

TEST_F(ScreenBindingsTest, AutorotationFlagsAreOneBitEach)
{
    Screen::set_autorotateToPortrait(false);
    Screen::set_autorotateToPortraitUpsideDown(false);
    Screen::set_autorotateToLandscapeLeft(true);
    Screen::set_autorotateToLandscapeRight(false);
    for (UInt32 bit : {1u, 2u, 4u, 8u})
        EXPECT_EQ(bit == 4u, m_Screen->GetAllowedOrientation(bit)) << bit;
    EXPECT_TRUE(Screen::get_autorotateToLandscapeLeft());
    EXPECT_FALSE(Screen::get_autorotateToPortrait());
}

// A script reads the device's own density through the shell's screen
// manager (the base manager answers 0). The device's answers are kept for
// the process, so each model is read in a fresh child.
TEST_F(ScreenBindingsTest, DpiIsTheDevicesOwn)
{
    const struct
    {
        const char* model;
        float dpi;
    } cases[] = {{"iPhone7,1", 401.0f}, {"iPad2,1", 132.0f}, {"iPad3,4", 264.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.model);
        test_support::ExpectPassesInChild(
            [&c]
            {
                UIDevice::currentDevice().SetMachine(c.model);
                EXPECT_EQ(c.dpi, Screen::get_dpi());
            });
    }
}

TEST_F(ScreenBindingsTest, SizesResolutionsAndRequests)
{
    EXPECT_EQ(1024, Screen::get_width());
    EXPECT_EQ(768, Screen::get_height());
    const DazazEngine::ScreenResolution current = Screen::get_currentResolution();
    EXPECT_EQ(1024, current.m_Width);
    EXPECT_EQ(768, current.m_Height);
    EXPECT_EQ(60, current.m_RefreshRate);
    ASSERT_NE(nullptr, Screen::get_resolutions());
    EXPECT_EQ(0, Screen::get_resolutions()->get_Length());

    Screen::ScreenSetResolution(640, 480, true);
    EXPECT_TRUE(m_Screen->HasRequestedResolution());
    EXPECT_EQ(640, GetScreenState().requestedWidth);
    EXPECT_TRUE(m_Screen->ApplyRequestedResolution());

    // Only a change of the full-screen state is requested, measured against
    // a pending request where there is one.
    EXPECT_TRUE(Screen::get_fullScreen());
    Screen::set_fullScreen(true);
    EXPECT_FALSE(m_Screen->HasRequestedResolution());
    Screen::set_fullScreen(false);
    EXPECT_EQ(0, m_Screen->GetRequestedFullScreen());
    Screen::set_fullScreen(false);
    Screen::set_fullScreen(true);
    EXPECT_EQ(1, m_Screen->GetRequestedFullScreen());
    EXPECT_TRUE(m_Screen->ApplyRequestedResolution());
    EXPECT_FALSE(m_Screen->HasRequestedResolution());

    // A request waits for the shell; the getter reads the orientation the
    // screen has until the shell reports the turn.
    ReportScreenSizeAndOrientation(1024, 768, 3);
    Screen::set_orientation(DazazEngine::ScreenOrientation::LandscapeRight);
    EXPECT_EQ(4, GetRequestedOrientation());
    EXPECT_EQ(DazazEngine::ScreenOrientation::LandscapeLeft, Screen::get_orientation());
    ReportScreenSizeAndOrientation(1024, 768, 4);
    EXPECT_EQ(DazazEngine::ScreenOrientation::LandscapeRight, Screen::get_orientation());
    // Only the orientations the shell can carry out are requested.
    for (int bad : {0, 6, -1, 1000})
    {
        LogCapture log;
        Screen::set_orientation(static_cast<DazazEngine::ScreenOrientation>(bad));
        EXPECT_EQ(4, GetRequestedOrientation()) << bad;
        EXPECT_EQ(1, log.CountMessages("Screen.orientation: ", kLogTypeWarning)) << bad;
    }
    ClearOrientationRequest();

    // The cursor does nothing on this platform.
    Cursor::set_visible(false);
    Cursor::set_lockState(DazazEngine::CursorLockMode::Locked);
    EXPECT_EQ(DazazEngine::CursorLockMode::None, Cursor::get_lockState());
}

// A requested side the device cannot render to is refused with a line and
// the pending request stays as it was.
TEST_F(ScreenBindingsTest, ResolutionBeyondTheRenderableSizeIsRefused)
{
    FakeGfxDevice device;
    SetGfxDevice(&device);
    const int savedLimit = GetGraphicsCaps().maxRenderBufferSize;
    GetGraphicsCaps().maxRenderBufferSize = 4096;
    Screen::ScreenSetResolution(640, 480, true);
    {
        LogCapture log;
        Screen::ScreenSetResolution(100000, 480, true);
        Screen::SetResolution(640, 4097, true, 60);
        EXPECT_EQ(1, log.CountMessages("Screen.SetResolution(width): 100000 is not", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("Screen.SetResolution(height): 4097 is not", kLogTypeWarning));
    }
    EXPECT_EQ(640, GetScreenState().requestedWidth);
    EXPECT_EQ(480, GetScreenState().requestedHeight);
    Screen::ScreenSetResolution(4096, 0, false);
    EXPECT_EQ(4096, GetScreenState().requestedWidth);
    SetGfxDevice(nullptr);
    GetGraphicsCaps().maxRenderBufferSize = savedLimit;
}

TEST_F(ScreenBindingsTest, WithoutAScreenManagerEverythingReadsZero)
{
    ReleaseScreenManagerIPhone(m_Screen, kMemDefault);
    m_Screen = nullptr;
    EXPECT_EQ(nullptr, GetScreenManager());
    Screen::set_sleepTimeout(-1);
    EXPECT_EQ(0, Screen::get_sleepTimeout());
    EXPECT_EQ(0, Screen::get_width());
    EXPECT_EQ(0, Screen::get_currentResolution().m_RefreshRate);
    Screen::ScreenSetResolution(1, 2, false);
    EXPECT_FALSE(Screen::get_fullScreen());
}
} // namespace screen_bindings_tests
