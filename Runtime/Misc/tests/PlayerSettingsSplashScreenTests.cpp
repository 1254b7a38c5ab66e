/*
 * Checks the records inside the splash and VR parts of the player settings on their own:
 * aspect-ratio flags, logo arrays, VR devices, and the zoom and duration figures. Expected bytes
 * are built by hand and compared with what Transfer writes, or fed to the plain and swapped
 * readers. Other structs carry a deliberately different stored layout, which the type-tree reader
 * matches by name. SetUp prepares the registry before each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace player_settings_splash_screen_tests
{
using namespace settings_test;

namespace
{
class SplashScreenRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override { SetUpSettingsRegistry(); }
};

// A holder that transfers only a settings object's splash block, as the root.
struct SplashBlock
{
    static const char* GetTypeString() { return "PlayerSettings"; }
    // Keeps a pointer and forwards Transfer to the block, so the block's fields become direct
    // children of the root. The splash object must outlive this holder.
    explicit SplashBlock(PlayerSettingsSplashScreen& s) : splash(&s) {}
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { splash->Transfer(transfer); }
    PlayerSettingsSplashScreen* splash;
};

// Only a logo array, read and written alone.
struct LogoArray
{
    static const char* GetTypeString() { return "LogoArray"; }
    // Points at an array owned elsewhere, so a read resizes and fills the caller's array in place.
    dynamic_array<SplashScreenLogo>* logos;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(*logos, "m_SplashScreenLogos");
    }
};

// A stored logo with an extra text member: elements of variable size, so
// each one is looked up and read by name.
struct WideLogo
{
    static const char* GetTypeString() { return "SplashScreenLogo"; }
    // Comes first and has no fixed size, so neither logo nor duration sits at the offset it has in
    // SplashScreenLogo.
    core::string note{"stored before the logo"};
    SpriteReference logo;
    float duration = 0.0f;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(note);
        TRANSFER(logo);
        TRANSFER(duration);
    }
};

struct StoredSplashBlock
{
    static const char* GetTypeString() { return "PlayerSettings"; }
    std::vector<WideLogo> m_SplashScreenLogos;
    // Kept as a plain integer; 2 is read back as kSplashScreenAnimationCustomZoom.
    SInt32 m_SplashScreenAnimation = 2;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_SplashScreenLogos);
        TRANSFER(m_SplashScreenAnimation);
    }
};

// VR records without "none" and "daydream".
struct StoredVR
{
    static const char* GetTypeString() { return "VRSettings"; }
    VRCardboardSettings cardboard;
    VRHoloLensSettings hololens;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(cardboard);
        // cardboard ends in a one-byte bool; the padding puts hololens on a 4-byte boundary.
        transfer.Align();
        TRANSFER(hololens);
    }
};

// A logo array is a count, then 16 bytes per logo, made of a 12-byte reference and a 4-byte
// duration. Three logos take 4 + 3 * 16 = 52 bytes.
std::vector<UInt8> EncodeLogos(const std::vector<std::pair<SInt32, float>>& logos)
{
    ByteWriter w;
    w.Int(static_cast<UInt32>(logos.size()));
    for (const auto& logo : logos)
    {
        w.Reference(logo.first);
        w.Float(logo.second);
    }
    return w.out;
}
} // namespace

// The stored order is 4:3, 5:4, 16:10, 16:9, Others, whatever the enum's numbering. One flag at a
// time is set and its byte position checked: k16by9 alone gives a 1 at index 3. Five one-byte
// flags are padded by three zeros to 8 bytes.
TEST_F(SplashScreenRecordsTest, AspectRatiosAreStoredInTheirOwnOrderAndPadded)
{
    struct Case
    {
        AspectRatios::AspectRatio onlyTrue;
        std::vector<UInt8> bytes;
    };
    const Case cases[] = {
        {AspectRatios::k16by9, {0, 0, 0, 1, 0, 0, 0, 0}},
        {AspectRatios::kOthers, {0, 0, 0, 0, 1, 0, 0, 0}},
        {AspectRatios::k4by3, {1, 0, 0, 0, 0, 0, 0, 0}},
        {AspectRatios::k16by10, {0, 0, 1, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.onlyTrue);
        AspectRatios ratios;
        // Cleared by hand, so the case doesn't rest on the constructor's values.
        for (bool& r : ratios.m_Ratios)
            r = false;
        ratios.m_Ratios[c.onlyTrue] = true;
        EXPECT_EQ(c.bytes, WriteStructure(ratios));

        AspectRatios read;
        ReadStructure<BinaryReadTransfer>(read, c.bytes);
        for (int i = 0; i < AspectRatios::kCount; ++i)
            EXPECT_EQ(i == c.onlyTrue, read.m_Ratios[i]) << AspectRatios::kNames[i];
    }
    TypeTree tree;
    AspectRatios ratios;
    GenerateTypeTree(ratios, tree, 0);
    const char* const storedNames[] = {"4:3", "5:4", "16:10", "16:9", "Others"};
    TypeTreeIterator child = tree.Root().FirstChild();
    for (const char* name : storedNames)
    {
        ASSERT_FALSE(child.IsNull());
        EXPECT_STREQ(name, child.Name());
        EXPECT_STREQ("bool", child.Type());
        child = child.NextSibling();
    }
    // The null after the fifth name shows that the padding adds no node of its own.
    EXPECT_TRUE(child.IsNull());
}

TEST_F(SplashScreenRecordsTest, LogoArraysReadToExactlyTheStoredCount)
{
    PlayerSettingsSplashScreen splash(nullptr);
    // Five elements are there first, so that reading three has to shrink the array; the buffer is
    // kept, as the unchanged capacity shows.
    for (int i = 0; i < 5; ++i)
        splash.m_SplashScreenLogos.push_back(SplashScreenLogo{SpriteReference{100 + i}, 9.0f});
    const size_t capacityBefore = splash.m_SplashScreenLogos.capacity();

    LogoArray view{&splash.m_SplashScreenLogos};
    ReadStructure<BinaryReadTransfer>(view, EncodeLogos({{7, 1.5f}, {9, 2.5f}, {11, 0.0f}}));
    ASSERT_EQ(3u, splash.m_SplashScreenLogos.size());
    EXPECT_EQ(capacityBefore, splash.m_SplashScreenLogos.capacity());
    EXPECT_EQ(9, splash.m_SplashScreenLogos[1].logo.instanceID);
    EXPECT_EQ(2.5f, splash.m_SplashScreenLogos[1].duration);

    // Growing from empty: exactly the count, new elements {null, 0} until read.
    PlayerSettingsSplashScreen fresh(nullptr);
    LogoArray freshView{&fresh.m_SplashScreenLogos};
    ReadStructure<SwappedBinaryReadTransfer>(freshView,
                                             []
                                             {
                                                 ByteWriter w(true);
                                                 w.Int(2);
                                                 w.Reference(21);
                                                 w.Float(4.0f);
                                                 w.Reference(23);
                                                 w.Float(6.0f);
                                                 return w.out;
                                             }());
    ASSERT_EQ(2u, fresh.m_SplashScreenLogos.size());
    EXPECT_EQ(2u, fresh.m_SplashScreenLogos.capacity());
    EXPECT_EQ(23, fresh.m_SplashScreenLogos[1].logo.instanceID);
    EXPECT_EQ(6.0f, fresh.m_SplashScreenLogos[1].duration);

    // An empty array writes only its count.
    PlayerSettingsSplashScreen empty(nullptr);
    LogoArray emptyView{&empty.m_SplashScreenLogos};
    EXPECT_EQ(EncodeLogos({}), WriteStructure(emptyView));

    // A count the data cannot hold is refused before anything is sized.
    LogCapture log;
    // The count is 0x40, or 64 logos, which would need 1024 bytes where only 2 follow. The array
    // therefore keeps the size of 3 it got from the first read.
    ReadStructure<BinaryReadTransfer>(view, std::vector<UInt8>{0x40, 0, 0, 0, 1, 2});
    EXPECT_EQ(3u, splash.m_SplashScreenLogos.size());
}

// The text in each element pushes the later data along, so the values of element 1 come out right
// only if the reader advances by each element's actual size.
TEST_F(SplashScreenRecordsTest, SafeReadOfLogosFieldByFieldWhenTheStoredElementDiffers)
{
    StoredSplashBlock stored;
    stored.m_SplashScreenLogos.resize(2);
    stored.m_SplashScreenLogos[0].logo.instanceID = 31;
    stored.m_SplashScreenLogos[0].duration = 1.25f;
    stored.m_SplashScreenLogos[1].logo.instanceID = 33;
    stored.m_SplashScreenLogos[1].duration = 5.0f;

    PlayerSettingsSplashScreen splash(nullptr);
    SplashBlock target(splash);
    ReadThroughTypeTree(stored, target);
    ASSERT_EQ(2u, splash.m_SplashScreenLogos.size());
    EXPECT_EQ(33, splash.m_SplashScreenLogos[1].logo.instanceID);
    EXPECT_EQ(5.0f, splash.m_SplashScreenLogos[1].duration);
    EXPECT_EQ(1.25f, splash.m_SplashScreenLogos[0].duration);
    EXPECT_EQ(kSplashScreenAnimationCustomZoom, splash.m_SplashScreenAnimation);
    // Not stored: initial values.
    EXPECT_TRUE(splash.m_ShowDazazSplashScreen);
    EXPECT_EQ(1.0f, splash.m_SplashScreenBackgroundLandscapeUvs.width);
}

// Two devices of an int and a padded bool take 8 bytes each and hololens takes one int: 8 + 8 + 4
// = 20; none adds nothing. StoredVR has no daydream, so that record keeps the values of a new
// VRSettings, 0 and false.
TEST_F(SplashScreenRecordsTest, VRSettingsTakes20BytesAndKeepsMissingDevices)
{
    VRSettings settings;
    settings.cardboard.depthFormat = 2;
    settings.cardboard.enableTransitionView = true;
    settings.daydream.depthFormat = 3;
    settings.daydream.useSustainedPerformanceMode = true;
    settings.hololens.depthFormat = 4;
    ByteWriter w;
    w.Int(2);
    w.Bool(true);
    w.Pad();
    w.Int(3);
    w.Bool(true);
    w.Pad();
    w.Int(4);
    EXPECT_EQ(w.out, WriteStructure(settings));

    StoredVR stored;
    stored.cardboard.depthFormat = 5;
    stored.cardboard.enableTransitionView = true;
    stored.hololens.depthFormat = 6;
    VRSettings read;
    ReadThroughTypeTree(stored, read);
    EXPECT_EQ(5, read.cardboard.depthFormat);
    EXPECT_TRUE(read.cardboard.enableTransitionView);
    EXPECT_EQ(0, read.daydream.depthFormat);
    EXPECT_FALSE(read.daydream.useSustainedPerformanceMode);
    EXPECT_EQ(6, read.hololens.depthFormat);
}

// Only the custom mode uses the two zoom fields; fixed zoom gives 0.2 and 0.6 whatever they hold.
// The mode can come from stored data, so a number outside the enum, such as 7, has to be handled
// and gives 0 like None.
TEST_F(SplashScreenRecordsTest, AnimationZoomAndLogoDurations)
{
    PlayerSettingsSplashScreen splash(nullptr);
    splash.m_SplashScreenBackgroundAnimationZoom = 0.75f;
    splash.m_SplashScreenLogoAnimationZoom = 0.125f;
    struct Case
    {
        SplashScreenAnimation mode;
        float background;
        float logo;
    };
    const Case cases[] = {
        {kSplashScreenAnimationFixedZoom, 0.2f, 0.6f},
        {kSplashScreenAnimationCustomZoom, 0.75f, 0.125f},
        {kSplashScreenAnimationNone, 0.0f, 0.0f},
        {static_cast<SplashScreenAnimation>(7), 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        splash.m_SplashScreenAnimation = c.mode;
        EXPECT_EQ(c.background, splash.GetBackgroundAnimationZoom()) << c.mode;
        EXPECT_EQ(c.logo, splash.GetLogoAnimationZoom()) << c.mode;
    }

    // Without logos the total is still 2. A logo's display duration has a floor of 2 as well: 0.5
    // counts as 2 and 3.0 stays, so the total becomes 2 + 3 = 5.
    EXPECT_EQ(2.0f, splash.GetTotalDuration());
    splash.m_SplashScreenLogos.push_back(SplashScreenLogo{SpriteReference{1}, 0.5f});
    splash.m_SplashScreenLogos.push_back(SplashScreenLogo{SpriteReference{2}, 3.0f});
    EXPECT_EQ(2.0f, PlayerSettingsSplashScreen::GetLogoDisplayDuration(splash.m_SplashScreenLogos[0]));
    EXPECT_EQ(5.0f, splash.GetTotalDuration());

    splash.Reset();
    EXPECT_EQ(0u, splash.m_SplashScreenLogos.size());
    // Capacity 0 as well as size 0: Reset gives the buffer back and doesn't just empty the array.
    EXPECT_EQ(0u, splash.m_SplashScreenLogos.capacity());
    EXPECT_EQ(kSplashScreenAnimationFixedZoom, splash.m_SplashScreenAnimation);
}
} // namespace player_settings_splash_screen_tests
