/*
 * Exercises the state that the ScreenManager base keeps by itself, through a subclass that plays
 * an 800x600 platform. The overrides answer with constants or record their arguments, so a test
 * asks the base for something and then reads what reached the platform. A resolution request is
 * only stored at first; it reaches SetResolutionImmediate when ApplyRequestedResolution runs. The
 * last test also needs the object world running, because it looks the blit texture up by its
 * instance ID after the manager is gone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"
#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "tests/support/ObjectWorld.h"

namespace screen_manager_tests
{
// A platform of fixed size that records what the base asks of it.
class FixedScreen : public ScreenManager
{
public:
    struct Applied
    {
        SInt32 width, height;
        bool fullScreen;
        SInt32 refreshRate;
    };
    int GetWidth() const override { return 800; }
    int GetHeight() const override { return 600; }
    // An unset refresh rate of -1 turns into this 50. It differs from the 30 and 24 that the tests
    // request, so a filled-in value can be told from a passed one.
    ScreenResolution GetCurrentResolution() const override { return {800, 600, 50}; }
    bool SetResolutionImmediate(SInt32 width, SInt32 height, bool fullScreen, SInt32 refreshRate) override
    {
        applied.push_back({width, height, fullScreen, refreshRate});
        return ScreenManager::SetResolutionImmediate(width, height, fullScreen, refreshRate);
    }
    bool GetCursorVisible() const override { return true; }
    void SetCursorVisible(bool visible) override { shownCursor.push_back(visible); }
    int GetCursorLockState() const override { return lockState; }
    void SetCursorLockState(int state) override { lockState = state; }
    // Reads the flag kept by the base, which is separate from GetCursorVisible: that override
    // answers true whatever was asked for.
    bool AskedCursorVisible() const { return m_CursorVisible; }

    std::vector<Applied> applied;
    std::vector<bool> shownCursor;
    int lockState = 0;
};

TEST(ScreenManagerBaseTest, ApplyFillsUnsetValuesFromTheCurrentStateAndConsumesTheRequest)
{
    FixedScreen screen;
    // Nothing has been requested yet, so applying reports false and does not call the platform.
    EXPECT_FALSE(screen.ApplyRequestedResolution());
    EXPECT_TRUE(screen.applied.empty());

    const struct
    {
        SInt32 width, height, fullScreen, refreshRate;
        FixedScreen::Applied expected;
    } cases[] = {
        // Only the full-screen flag: the current size and refresh rate.
        {-1, -1, 1, -1, {800, 600, true, 50}},
        {320, -1, -1, 30, {320, 600, false, 30}},
        // Only 1 counts as full screen.
        {-1, 240, 2, -1, {800, 240, false, 50}},
    };
    for (const auto& c : cases)
    {
        // One screen serves all the rows, so the record is emptied here to make a size of 1 mean
        // this row's call alone.
        screen.applied.clear();
        screen.RequestResolution(c.width, c.height, c.fullScreen, c.refreshRate);
        // The base cannot change the resolution; the request is consumed.
        EXPECT_TRUE(screen.ApplyRequestedResolution());
        ASSERT_EQ(1u, screen.applied.size());
        const FixedScreen::Applied& a = screen.applied[0];
        EXPECT_EQ(c.expected.width, a.width);
        EXPECT_EQ(c.expected.height, a.height);
        EXPECT_EQ(c.expected.fullScreen, a.fullScreen);
        EXPECT_EQ(c.expected.refreshRate, a.refreshRate);
        EXPECT_FALSE(screen.HasRequestedResolution());
        EXPECT_FALSE(screen.ApplyRequestedResolution());
    }

    // A full-screen request replaces only that value of a pending request;
    // re-requesting the current state keeps the pending values.
    screen.applied.clear();
    screen.RequestResolution(100, 200, 0, 24);
    screen.RequestFullScreen(1);
    screen.RequestCurrentResolution();
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    ASSERT_EQ(1u, screen.applied.size());
    EXPECT_EQ(100, screen.applied[0].width);
    EXPECT_TRUE(screen.applied[0].fullScreen);
    EXPECT_EQ(24, screen.applied[0].refreshRate);
}

TEST(ScreenManagerBaseTest, DefaultsOrientationsAndCursor)
{
    FixedScreen screen;
    EXPECT_FALSE(screen.GetIsFocused());
    EXPECT_FALSE(screen.GetIsFullscreen());
    EXPECT_EQ(1, screen.GetScreenOrientation());
    EXPECT_EQ(0, screen.GetRequestedOrientation());
    EXPECT_EQ(-1, screen.GetSleepTimeout());
    EXPECT_EQ(0.0f, screen.GetDPI());
    EXPECT_TRUE(screen.GetResolutions().empty());

    const struct
    {
        int setting, requested;
    } orientations[] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 3}, {-1, 3}};
    // Settings 0 to 3 give 1, 2, 4 and 3, so the mapping is not a plain offset; 4 and -1 give 3 as
    // well.
    for (const auto& c : orientations)
    {
        screen.SetDefaultOrientation(c.setting);
        EXPECT_EQ(c.requested, screen.GetRequestedOrientation()) << c.setting;
    }

    screen.SetAllowedOrientation(ScreenManager::kOrientationMaskLandscapeLeft, true);
    // Allowing twice must equal allowing once: the single call with false below clears the
    // orientation again.
    screen.SetAllowedOrientation(ScreenManager::kOrientationMaskLandscapeLeft, true);
    EXPECT_TRUE(screen.GetAllowedOrientation(4));
    // 8, 2 and 1 are the other low bits, so this fails if allowing landscape left also set one of
    // them.
    EXPECT_FALSE(screen.GetAllowedOrientation(8 | 2 | 1));
    screen.SetAllowedOrientation(ScreenManager::kOrientationMaskLandscapeLeft, false);
    EXPECT_FALSE(screen.GetAllowedOrientation(4));

    // Focus shows the cursor only while it is not locked, and leaves the
    // visibility asked for alone.
    screen.lockState = 1;
    screen.SetIsFocused(true);
    screen.lockState = 2;
    screen.SetIsFocused(false);
    // Each SetIsFocused call pushed one visibility: false while the lock state was 1, then true
    // while it was 2.
    EXPECT_EQ((std::vector<bool>{false, true}), screen.shownCursor);
    EXPECT_TRUE(screen.AskedCursorVisible());
    EXPECT_FALSE(screen.GetIsFocused());
    screen.SetAllowCursorLock(false);
    // Disallowing the lock also releases one already held: the state drops from 2 to 0.
    EXPECT_EQ(0, screen.lockState);
}

TEST(ScreenManagerBaseTest, TheBlitTextureIsMadeOnceAndGoesWithTheManager)
{
    StartObjectWorld([](TypeRegistry&) {});
    // Only the ID outlives the inner block. The texture pointer dangles once the manager is
    // destroyed, so the lookup after the block must not use it.
    InstanceID id = kInstanceIDNone;
    {
        FixedScreen screen;
        LowerResBlitTexture* texture = screen.GetLowerResBlitTexture();
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(61, texture->GetHideFlags());
        EXPECT_EQ(texture, screen.GetLowerResBlitTexture());
        id = texture->GetInstanceID();
    }
    EXPECT_EQ(nullptr, FindObjectFromInstanceID(id, kFindObjectDontLoad));
    StopObjectWorld();
}
} // namespace screen_manager_tests
