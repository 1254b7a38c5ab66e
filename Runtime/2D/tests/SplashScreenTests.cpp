/*
 * Tests the splash screen: its background colour and cropping, the fade and size of a logo, and
 * the sequence from the first logo to the end of the fade-out. The colour, crop and logo functions
 * are checked on plain numbers, while the sequence runs on a scripted clock that a test moves by
 * hand. The fixture supplies player settings and a file loader that knows the engine logo's ID.
 * Splash state outlives a single test, so it is reset both before and after each one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/2D/SplashScreen.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/tests/SpriteTestSupport.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "tests/support/ScriptedClock.h"

namespace splash_screen_tests
{
const char* const kResourcePath = "Library/dazaz default resources";
const SInt64 kEngineLogoLocalID = 10404;

// The built-in file's ids are 1000 + local id.
class BuiltinIDs : public ManagerFileLoader
{
public:
    // Any other path gives kInstanceIDNone. For the engine logo the result is 1000 + 10404 =
    // 11404, the same sum under which InstallEngineLogo creates its sprite.
    InstanceID GetInstanceIDFromPathAndLocalID(const char* path, SInt64 localID) override
    {
        return std::strcmp(path, kResourcePath) == 0 ? InstanceID(1000 + localID) : kInstanceIDNone;
    }
    void GetPreloadAssets(Object&, dynamic_array<InstanceID>&) override {}
    // Nothing is ever loaded, so an object has to exist under its ID before the splash code asks
    // for it.
    void LoadObjects(const InstanceID*, size_t) override {}
    int LoadFileCompletely(const char*) override { return 1; }
};

class SplashScreenTest : public sprite_test::SpriteTest
{
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        ResetSplashScreen();
        settings = CreateObject<PlayerSettings>();
        settings->Reset();
        // The settings are published in the manager table, so a test can change them through
        // Splash() after this and before it begins the splash.
        SetManagerPtrInContext(kPlayerSettings, settings);
        Splash().m_ShowDazazSplashScreen = true;
        Splash().m_ShowDazazSplashLogo = true;
        // The old loader is kept because the replacement is a member of this fixture and is
        // destroyed with it.
        previousLoader = GetManagerFileLoader();
        SetManagerFileLoader(&loader);
    }
    void TearDown() override
    {
        // The splash is reset first, while its settings, logo and loader still exist. The settings
        // leave the manager table before they are deleted, so the table never holds a dangling
        // pointer.
        ResetSplashScreen();
        GetBuiltinResourceManager().DestroyResources();
        DestroyBuiltinResources();
        SetManagerFileLoader(previousLoader);
        SetManagerPtrInContext(kPlayerSettings, nullptr);
        Object::Delete(settings);
        SpriteTest::TearDown();
    }
    PlayerSettingsSplashScreen& Splash() { return settings->GetSplashScreen(); }

    // The engine logo as the built-in resources hand it out.
    Sprite* InstallEngineLogo()
    {
        InitializeBuiltinResources();
        Sprite* logo = static_cast<Sprite*>(
            Object::CreateByType(Sprite::GetClassTypeRecord(), InstanceID(1000 + kEngineLogoLocalID), kMemBaseObject));
        logo->Initialize(MakeTexture(64, 32), Rectf(0, 0, 64, 32), Vector2f(0.5f, 0.5f), 0, 0, Vector4f(0, 0, 0, 0),
                         false, 100.0f, -1.0f, nullptr);
        return logo;
    }
    void AddLogo(Sprite* sprite, float duration)
    {
        // The list stores the sprite's instance ID, not the pointer, so the sprite must stay alive
        // for as long as the splash is to show it.
        Splash().m_SplashScreenLogos.push_back(SplashScreenLogo{SpriteReference{sprite->GetInstanceID()}, duration});
    }

    PlayerSettings* settings = nullptr;
    BuiltinIDs loader;
    ManagerFileLoader* previousLoader = nullptr;
};

TEST_F(SplashScreenTest, BackgroundColourKeepsContrastWithTheLogo)
{
    struct Case
    {
        ColorRGBA color;
        int style;
        float opacity;
        bool image;
        ColorRGBA expected;
    };
    // Style 1 pulls bright colours down to 0.5 and style 0 pulls dark ones up to it. The opacity
    // scales the pull: in the second row t is 0.4444 x 0.5 = 0.2222, and 0.9 x (1 - 0.2222) = 0.7.
    // With a background image, as in the last row, the colour is plain white.
    const Case cases[] = {
        // M = 0.9: t = 1 - 0.5 / 0.9, so 0.9 becomes 0.5.
        {ColorRGBA(0.9f, 0.9f, 0.9f, 1), 1, 1.0f, false, ColorRGBA(0.5f, 0.5f, 0.5f, 1)},
        {ColorRGBA(0.9f, 0.9f, 0.9f, 1), 1, 0.5f, false, ColorRGBA(0.7f, 0.7f, 0.7f, 1)},
        // Dark enough for the white logo: unchanged.
        {ColorRGBA(0.2f, 0.4f, 0.5f, 1), 1, 1.0f, false, ColorRGBA(0.2f, 0.4f, 0.5f, 1)},
        // m = 0.1 under the dark logo: t = 1 - 0.5 / 0.9 toward white.
        {ColorRGBA(0.1f, 0.1f, 0.1f, 1), 0, 1.0f, false, ColorRGBA(0.5f, 0.5f, 0.5f, 1)},
        // A negative opacity counts as 0.
        {ColorRGBA(0.9f, 0.9f, 0.9f, 1), 1, -2.0f, false, ColorRGBA(0.9f, 0.9f, 0.9f, 1)},
        // Alpha moves too: t + a (1 - t).
        {ColorRGBA(1.0f, 1.0f, 1.0f, 0.0f), 1, 1.0f, false, ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f)},
        {ColorRGBA(0.9f, 0.9f, 0.9f, 1), 1, 1.0f, true, ColorRGBA(1, 1, 1, 1)},
    };
    for (const Case& c : cases)
    {
        Splash().m_SplashScreenBackgroundColor = c.color;
        Splash().m_SplashScreenLogoStyle = SplashScreenLogoStyle(c.style);
        Splash().m_SplashScreenOverlayOpacity = c.opacity;
        const ColorRGBA got = GetSplashBackgroundColor(Splash(), c.image);
        EXPECT_NEAR(c.expected.r, got.r, 1e-5f) << c.color.r << " style " << c.style;
        EXPECT_NEAR(c.expected.g, got.g, 1e-5f);
        EXPECT_NEAR(c.expected.b, got.b, 1e-5f);
        EXPECT_NEAR(c.expected.a, got.a, 1e-5f);
    }
}

TEST_F(SplashScreenTest, BackgroundImageIsCroppedAboutItsCentreToFillTheScreen)
{
    // A 2:1 image on a square screen keeps half its width.
    const Rectf square = CropSplashBackgroundUVs(Rectf(0, 0, 1, 1), 2.0f, 100, 100);
    // The part cut off is shared between both sides: (1 - 0.5) / 2 = 0.25.
    EXPECT_FLOAT_EQ(0.25f, square.x);
    EXPECT_FLOAT_EQ(0.5f, square.width);
    EXPECT_FLOAT_EQ(1.0f, square.height);
    // On a 4:1 screen it keeps half its height.
    const Rectf wide = CropSplashBackgroundUVs(Rectf(0, 0, 1, 1), 2.0f, 400, 100);
    // The kept height is the image's aspect over the screen's, 2 / 4 = 0.5, again centred.
    EXPECT_FLOAT_EQ(0.25f, wide.y);
    EXPECT_FLOAT_EQ(0.5f, wide.height);
    EXPECT_FLOAT_EQ(1.0f, wide.width);
}

TEST_F(SplashScreenTest, LogoFadesAtBothEndsAndGrowsToItsScaleInTheBox)
{
    // The arguments are the time, the logo's start and its duration. The values fit a ramp of 0.8
    // s at each end: 0.4 / 0.8 = 0.5 while fading in, and with 0.2 s left 0.2 / 0.8 = 0.25 while
    // fading out.
    EXPECT_EQ(0.0f, GetSplashLogoAlpha(0.0f, 0.0f, 2.0f));
    EXPECT_FLOAT_EQ(0.5f, GetSplashLogoAlpha(0.4f, 0.0f, 2.0f));
    EXPECT_EQ(1.0f, GetSplashLogoAlpha(1.0f, 0.0f, 2.0f));
    EXPECT_FLOAT_EQ(0.25f, GetSplashLogoAlpha(1.8f, 0.0f, 2.0f));

    const Rectf box(0, 0, 100, 100);
    // At its end a zoomed 2:1 logo is 0.8 of the box wide, centred.
    const Rectf atEnd = GetSplashLogoRect(box, 2.0f, 2.0f, true, 0.6f, 0.8f, 2.0f);
    // The width is 0.8 x 100 = 80 and the 2:1 aspect makes the height 40. Centring leaves margins
    // of 10 and 30.
    EXPECT_FLOAT_EQ(80.0f, atEnd.width);
    EXPECT_FLOAT_EQ(40.0f, atEnd.height);
    EXPECT_FLOAT_EQ(10.0f, atEnd.x);
    EXPECT_FLOAT_EQ(30.0f, atEnd.y);
    // Earlier it is smaller: f = 0.8 / (2 x 0.6 x 0.05 + 1).
    const Rectf atStart = GetSplashLogoRect(box, 0.0f, 2.0f, true, 0.6f, 0.8f, 2.0f);
    // The factor 2 is the time left, 2.0 - 0.0. It shrinks to 0 at the end, where the divisor
    // becomes 1 and the logo reaches its full 0.8.
    EXPECT_NEAR(80.0f / 1.06f, atStart.width, 1e-3f);
    // A tall logo is limited by the box height.
    const Rectf tall = GetSplashLogoRect(box, 0.0f, 2.0f, false, 0.6f, 1.0f, 0.5f);
    // Filling the width of 100 would need a height of 200, so the height is filled instead and the
    // width becomes 100 x 0.5 = 50.
    EXPECT_FLOAT_EQ(50.0f, tall.width);
    EXPECT_FLOAT_EQ(100.0f, tall.height);
}

TEST_F(SplashScreenTest, EngineLogoAloneShowsForTwoSecondsThenFadesOut)
{
    // Starting at 10 instead of 0 shows that times are measured from BeginSplashScreen.
    ScriptedClock clock(10.0);
    InstallEngineLogo();
    Splash().m_SplashScreenAnimation = kSplashScreenAnimationFixedZoom;
    BeginSplashScreen();
    SplashScreenStatus status = GetSplashScreenStatus();
    EXPECT_EQ(kSplashShowingLogos, status.state);
    EXPECT_TRUE(status.showsEngineLogo);
    EXPECT_FALSE(status.engineLogoUnder);
    EXPECT_EQ(2.0f, status.currentDuration);
    EXPECT_EQ(2.0f, status.totalDuration);

    ScriptedClock::now = 11.9;
    EXPECT_FALSE(IsSplashScreenFinished());
    EXPECT_FALSE(IsSplashScreenFadingOut());
    ScriptedClock::now = 12.0;
    // UpdateSplashScreen is not called in this test, so the step from logo to fade-out has to
    // happen in the queries themselves.
    EXPECT_FALSE(IsSplashScreenFinished());
    EXPECT_TRUE(IsSplashScreenFadingOut());
    EXPECT_EQ(0.5f, GetSplashScreenStatus().currentDuration);
    ScriptedClock::now = 12.49;
    EXPECT_FALSE(IsSplashScreenFinished());
    // The fade takes 0.5 s from 12.0, so 12.49 is still inside it and 12.5 is the first finished
    // moment.
    ScriptedClock::now = 12.5;
    EXPECT_TRUE(IsSplashScreenFinished());
}

TEST_F(SplashScreenTest, ConfiguredLogosShowAtLeastTwoSecondsEachOverTheEngineBand)
{
    ScriptedClock clock(0.0);
    InstallEngineLogo();
    Texture2D* texture = MakeTexture(64, 64);
    Sprite* first = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    Sprite* second = MakeSprite(texture, Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f));
    AddLogo(first, 0.5f);
    AddLogo(second, 3.0f);
    BeginSplashScreen();
    SplashScreenStatus status = GetSplashScreenStatus();
    // The band appears because logos are configured and the engine logo is not among them.
    EXPECT_TRUE(status.engineLogoUnder);
    EXPECT_FALSE(status.showsEngineLogo);
    EXPECT_EQ(0, status.logoIndex);
    EXPECT_EQ(2.0f, status.currentDuration) << "a 0.5 s logo is shown for 2 s";
    // The total counts the raised duration: 2 + 3 = 5, not 0.5 + 3.
    EXPECT_EQ(5.0f, status.totalDuration);

    // Logo 0 covers 0 to 2 s and logo 1 covers 2 to 5 s; each end time already belongs to what
    // follows.
    ScriptedClock::now = 2.0;
    UpdateSplashScreen();
    EXPECT_EQ(1, GetSplashScreenStatus().logoIndex);
    EXPECT_EQ(3.0f, GetSplashScreenStatus().currentDuration);
    ScriptedClock::now = 5.0;
    UpdateSplashScreen();
    EXPECT_EQ(kSplashFadingOut, GetSplashScreenStatus().state);

    // Listing the engine logo itself drops the band.
    ResetSplashScreen();
    Splash().m_SplashScreenLogos.clear();
    // The reference is given only the ID and resolves to the sprite that InstallEngineLogo created
    // under it.
    PPtr<Sprite> engineLogo;
    engineLogo.SetInstanceID(InstanceID(1000 + kEngineLogoLocalID));
    AddLogo(engineLogo, 1.0f);
    BeginSplashScreen();
    EXPECT_FALSE(GetSplashScreenStatus().engineLogoUnder);
    EXPECT_TRUE(GetSplashScreenStatus().showsEngineLogo);
}

TEST_F(SplashScreenTest, FadeOutHoldsWhilePausedAndEndsHalfASecondAfterResuming)
{
    ScriptedClock clock(0.0);
    InstallEngineLogo();
    BeginSplashScreen();
    ScriptedClock::now = 1.0;
    // The fade is asked for at 1.0, before the logo's two seconds are over.
    BeginSplashScreenFadeOut();
    PauseSplashScreen(true);
    ScriptedClock::now = 30.0;
    EXPECT_FALSE(IsSplashScreenFinished());
    EXPECT_TRUE(IsSplashScreenFadingOut());
    // None of the 29 paused seconds count towards the fade. All of its 0.5 s is still left at
    // 30.0, so it ends at 30.5.
    PauseSplashScreen(false);
    ScriptedClock::now = 30.49;
    EXPECT_FALSE(IsSplashScreenFinished());
    ScriptedClock::now = 30.5;
    EXPECT_TRUE(IsSplashScreenFinished());
}

TEST_F(SplashScreenTest, NotStartedIsFinishedExactlyWhenTheSplashIsOff)
{
    // Without BeginSplashScreen the answer depends on the setting alone, so code waiting for the
    // end does not hang when the splash is turned off.
    EXPECT_FALSE(IsSplashScreenFinished());
    Splash().m_ShowDazazSplashScreen = false;
    EXPECT_TRUE(IsSplashScreenFinished());
    EXPECT_FALSE(IsSplashScreenEnabled());
}
} // namespace splash_screen_tests
