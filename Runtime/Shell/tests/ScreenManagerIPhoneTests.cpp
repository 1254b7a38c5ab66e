#include <cstdarg>
#include <gtest/gtest.h>
#include <string>

#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/core/log/LogMessage.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIViewController.h"

namespace
{
class ScreenManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetScreenState() = ScreenState();
        m_Manager = CreateScreenManagerIPhone(kMemDefault);
    }
    void TearDown() override
    {
        ReleaseScreenManagerIPhone(m_Manager, kMemDefault);
        GetScreenState() = ScreenState();
        SetScreenCameraAspectRefresh(nullptr);
        UIApplication::sharedApplication().setIdleTimerDisabled(false);
    }
    ScreenManagerIPhone* m_Manager = nullptr;
};

TEST_F(ScreenManagerTest, ReportedSizeCorrectsAContradictingOrientation)
{
    struct Case
    {
        SInt32 width, height, orientation, expected;
    } cases[] = {
        {2048, 1536, 1, 3}, {2048, 1536, 2, 4}, {1536, 2048, 4, 1}, {1536, 2048, 3, 2},
        {1536, 2048, 1, 1}, {2048, 1536, 4, 4}, {1024, 1024, 3, 3}, {640, 480, 5, 5},
    };
    for (const Case& c : cases)
    {
        GetScreenState() = ScreenState();
        EXPECT_EQ(c.expected, ReportScreenSizeAndOrientation(c.width, c.height, c.orientation));
        EXPECT_EQ(c.expected, m_Manager->GetScreenOrientation());
        EXPECT_EQ(c.width, m_Manager->GetWidth());
        EXPECT_EQ(c.height, m_Manager->GetHeight());
        EXPECT_EQ(c.width, GetScreenState().reportedWidth);
    }
}

TEST_F(ScreenManagerTest, ReportWithoutOrientationOnlyRecordsTheSize)
{
    ReportScreenSizeAndOrientation(100, 200, 1);
    EXPECT_EQ(0, ReportScreenSizeAndOrientation(300, 400, 0));
    EXPECT_EQ(300, GetScreenState().reportedWidth);
    EXPECT_EQ(0, GetScreenState().currentOrientation);
    EXPECT_EQ(100, m_Manager->GetWidth());
}

TEST_F(ScreenManagerTest, RequestedResolutionFollowsTheOrientationAndWinsOverTheView)
{
    ReportScreenSizeAndOrientation(750, 1334, 1);
    m_Manager->RequestResolution(1280, 720, 1, -1);
    EXPECT_EQ(720, GetScreenState().requestedWidth);
    EXPECT_EQ(1280, GetScreenState().requestedHeight);
    EXPECT_EQ(1, ReportScreenSizeAndOrientation(750, 1334, 1));
    EXPECT_EQ(720, m_Manager->GetWidth());
    EXPECT_EQ(1280, m_Manager->GetHeight());
    // Turning to landscape turns the request with it.
    EXPECT_EQ(3, ReportScreenSizeAndOrientation(1334, 750, 3));
    EXPECT_EQ(1280, m_Manager->GetWidth());
    EXPECT_EQ(720, m_Manager->GetHeight());
}

TEST_F(ScreenManagerTest, ResolutionRequestFitsAPendingOrientationRequest)
{
    ReportScreenSizeAndOrientation(750, 1334, 1);
    m_Manager->SetRequestedOrientation(3);
    m_Manager->RequestResolution(720, 1280, 1, 60);
    EXPECT_EQ(1280, GetScreenState().requestedWidth);
    EXPECT_EQ(720, GetScreenState().requestedHeight);
    EXPECT_EQ(3, GetRequestedOrientation());
    ClearOrientationRequest();
    EXPECT_FALSE(GetScreenState().orientationRequestPending);
    EXPECT_EQ(1, GetRequestedOrientation());
}

TEST_F(ScreenManagerTest, AutoRotationRequestLeavesTheCurrentOrientation)
{
    ReportScreenSizeAndOrientation(1334, 750, 4);
    m_Manager->SetRequestedOrientation(5);
    EXPECT_TRUE(GetScreenState().autoRotationRequested);
    EXPECT_TRUE(GetScreenState().orientationRequestPending);
    EXPECT_EQ(4, m_Manager->GetScreenOrientation());
    EXPECT_EQ(5, GetRequestedOrientation());
    EXPECT_EQ(5, m_Manager->GetRequestedOrientation());
    m_Manager->SetRequestedOrientation(1);
    EXPECT_FALSE(GetScreenState().autoRotationRequested);
}

TEST_F(ScreenManagerTest, ApplyRequestedResolutionConsumesThePendingRequest)
{
    EXPECT_FALSE(m_Manager->ApplyRequestedResolution());
    m_Manager->RequestResolution(-1, 500, -1, -1);
    EXPECT_TRUE(m_Manager->HasRequestedResolution());
    EXPECT_TRUE(m_Manager->ApplyRequestedResolution());
    EXPECT_FALSE(m_Manager->HasRequestedResolution());
    EXPECT_FALSE(m_Manager->ApplyRequestedResolution());
}

TEST_F(ScreenManagerTest, SleepTimeoutDrivesTheIdleTimer)
{
    UIApplication& app = UIApplication::sharedApplication();
    m_Manager->SetSleepTimeout(-1);
    EXPECT_TRUE(app.isIdleTimerDisabled());
    EXPECT_EQ(-1, m_Manager->GetSleepTimeout());
    m_Manager->SetSleepTimeout(0);
    EXPECT_FALSE(app.isIdleTimerDisabled());
    EXPECT_EQ(15, m_Manager->GetSleepTimeout());
    m_Manager->SetSleepTimeout(-2);
    EXPECT_EQ(15, m_Manager->GetSleepTimeout());
}

TEST_F(ScreenManagerTest, ConstantAnswers)
{
    ReportScreenSizeAndOrientation(640, 1136, 1);
    ScreenResolution current = m_Manager->GetCurrentResolution();
    EXPECT_EQ(640, current.width);
    EXPECT_EQ(1136, current.height);
    EXPECT_EQ(60, current.refreshRate);
    EXPECT_TRUE(m_Manager->GetResolutions().empty());
    EXPECT_TRUE(m_Manager->GetCursorVisible());
    EXPECT_EQ(0, m_Manager->GetCursorLockState());
    EXPECT_TRUE(m_Manager->SetResolutionImmediate(1, 1, false, 30));
    EXPECT_EQ(640, m_Manager->GetWidth());
}

std::string g_Console;
bool CaptureConsole(int, const char* format, va_list args)
{
    char buffer[512];
    vsnprintf(buffer, sizeof(buffer), format, args);
    g_Console += buffer;
    return false;
}

TEST_F(ScreenManagerTest, SetScreenOrientationOnlyComplains)
{
    ReportScreenSizeAndOrientation(640, 1136, 1);
    g_Console.clear();
    SetConsoleHook(CaptureConsole);
    m_Manager->SetScreenOrientation(3);
    SetConsoleHook(nullptr);
    EXPECT_EQ("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n", g_Console);
    EXPECT_EQ(1, m_Manager->GetScreenOrientation());
}

TEST_F(ScreenManagerTest, OrientationMaskChangesAskForRotation)
{
    int before = UIViewController::attemptRotationCount();
    m_Manager->SetAllowedOrientation(ScreenManagerIPhone::kOrientationMaskPortraitUpsideDown, false);
    EXPECT_FALSE(m_Manager->GetAllowedOrientation(ScreenManagerIPhone::kOrientationMaskPortraitUpsideDown));
    EXPECT_TRUE(m_Manager->GetAllowedOrientation(ScreenManagerIPhone::kOrientationMaskPortrait));
    m_Manager->SetAllowedOrientation(ScreenManagerIPhone::kOrientationMaskPortraitUpsideDown, true);
    EXPECT_TRUE(m_Manager->GetAllowedOrientation(ScreenManagerIPhone::kOrientationMaskPortraitUpsideDown));
    EXPECT_EQ(before + 2, UIViewController::attemptRotationCount());
}

int g_Refreshes = 0;
TEST_F(ScreenManagerTest, SettingTheCurrentSizeRefreshesTheCameras)
{
    g_Refreshes = 0;
    SetCurrentScreenSize(10, 20);
    EXPECT_EQ(0, g_Refreshes);
    SetScreenCameraAspectRefresh([] { ++g_Refreshes; });
    SetCurrentScreenSize(30, 40);
    EXPECT_EQ(1, g_Refreshes);
    EXPECT_EQ(30, m_Manager->GetWidth());
    EXPECT_EQ(40, m_Manager->GetHeight());
}
} // namespace
