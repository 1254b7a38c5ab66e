/*
 * Tests the whole player settings object: its stored bytes, its readers, the repairs after loading
 * and the accessors. StoredSettings holds the values a test wants to vary and Encode turns them
 * into an image by hand, so writer and readers are held against something that shares no code with
 * Transfer. Reading keeps an out-of-range colour space or an odd stack-trace table as stored;
 * CheckConsistency is the later step that repairs them. Some tests change process-wide state,
 * namely the manager table, the cursor hooks and the stack-trace types, and clear the first two
 * before they end.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "tests/support/LogCapture.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace player_settings_tests
{
using namespace settings_test;

namespace
{
// The values a stored settings image varies in these tests; the rest are
// the initial values.
struct StoredSettings
{
    std::string companyName;
    std::string productName;
    SInt32 cursor = 0;
    float hotspotX = 0.0f;
    // Not limited to a valid range, so tests can store values such as 7 or -3.
    SInt32 colorSpace = 0;
    // One entry per log type; six is the length CheckConsistency insists on.
    std::vector<SInt32> stackTraceTypes = std::vector<SInt32>(6, 1);
    // A stored 0 is turned into 1 by reading, so the round-trip tests keep 2.
    SInt32 macFullscreenMode = 2;
    std::string bundleVersion = "1.0";
    float backgroundRed = 34.0f / 255.0f;
    float overlayOpacity = 1.0f;
    float logoZoom = 1.0f;
    float landscapeUvWidth = 1.0f;
    std::vector<std::pair<SInt32, float>> logos;
    std::vector<SInt32> preloaded;
    bool aspect4by3 = true, aspect5by4 = true, aspect16by10 = true, aspect16by9 = true, aspectOthers = true;
    SInt32 hololensDepth = 1;
    bool enableNewInputSystem = false;
};

// The stored form, field by field, written independently of the transfer.
std::vector<UInt8> Encode(const StoredSettings& s, bool bigEndian = false)
{
    // The order of calls below is the format: each mirrors a field or an alignment step of the
    // settings' own Transfer. A field added there needs its line at the same place here, and the
    // expected size of 506 bytes changes with it.
    ByteWriter w(bigEndian);
    for (int i = 0; i < 4; ++i)
        w.Int(0); // productGUID
    // A bool takes one byte and Pad fills up to the next 4-byte boundary; leaving one out would
    // shift all that follows.
    w.Bool(false);
    w.Pad();
    w.Int(4);
    w.Int(2);
    w.Bool(false);
    w.Pad();
    w.Int(60);
    w.String(s.companyName);
    w.String(s.productName);
    w.Reference(s.cursor);
    w.Float(s.hotspotX);
    w.Float(0.0f);
    // Splash-screen block.
    w.Float(s.backgroundRed);
    w.Float(44.0f / 255.0f);
    w.Float(54.0f / 255.0f);
    w.Float(1.0f);
    w.Bool(true);
    w.Bool(true);
    w.Pad();
    w.Float(s.overlayOpacity);
    w.Int(1);
    w.Int(1);
    w.Int(0);
    for (int i = 0; i < 4; ++i)
        w.Float(i == 1 ? s.logoZoom : 1.0f);
    for (int r = 0; r < 2; ++r)
    {
        w.Float(0.0f);
        w.Float(0.0f);
        w.Float(r == 0 ? s.landscapeUvWidth : 1.0f);
        w.Float(1.0f);
    }
    w.Int(static_cast<UInt32>(s.logos.size()));
    for (const auto& logo : s.logos)
    {
        w.Reference(logo.first);
        w.Float(logo.second);
    }
    for (int i = 0; i < 3; ++i)
        w.Reference(0);
    // After the block.
    w.Reference(0);
    for (SInt32 v : {1024, 768, 960, 600, 0})
        w.Int(static_cast<UInt32>(v));
    w.Int(static_cast<UInt32>(s.colorSpace));
    w.Bool(true);
    w.Bool(false);
    w.Pad();
    // With empty names and no logos this count sits at byte 228, the place that the truncation
    // test overwrites; anything inserted before it moves that offset.
    w.Int(static_cast<UInt32>(s.stackTraceTypes.size()));
    for (SInt32 v : s.stackTraceTypes)
        w.Int(static_cast<UInt32>(v));
    for (SInt32 v : {-1, -1, -1, 0, 1})
        w.Int(static_cast<UInt32>(v));
    // Eight flags fill two words exactly, so the Pad after them adds nothing, while the six flags
    // of the next run get two bytes of padding.
    for (bool v : {true, true, true, true, true, true, true, false})
        w.Bool(v);
    w.Pad();
    for (bool v : {true, true, false, false, false, false})
        w.Bool(v);
    w.Pad();
    w.Int(0);
    for (bool v : {false, true, true, false, false, false, false})
        w.Bool(v);
    w.Pad();
    // 4 bytes of length, 25 characters and 3 of padding: 32 bytes.
    w.String("public.app-category.games");
    for (bool v : {false, false, false, false, false, false, false, false, true})
        w.Bool(v);
    w.Pad();
    w.Int(0);
    w.Int(static_cast<UInt32>(s.macFullscreenMode));
    w.Int(1);
    w.Int(1);
    w.Int(0); // xboxSpeechDB
    for (int i = 0; i < 3; ++i)
    {
        w.Bool(false);
        w.Pad();
    }
    for (bool v : {false, true, false, false})
        w.Bool(v);
    w.Pad();
    for (SInt32 v : {0, 0, 3, 0, 1, 0, 0})
        w.Int(static_cast<UInt32>(v));
    w.Bool(true);
    w.Pad();
    w.Int(0);
    w.Int(1);
    for (bool v : {false, false, false, false, false, true})
        w.Bool(v);
    w.Pad();
    w.Int(0);
    for (bool v : {s.aspect4by3, s.aspect5by4, s.aspect16by10, s.aspect16by9, s.aspectOthers})
        w.Bool(v);
    w.Pad();
    w.String(s.bundleVersion);
    w.Int(static_cast<UInt32>(s.preloaded.size()));
    for (SInt32 id : s.preloaded)
        w.Reference(id);
    w.Int(0);
    for (bool v : {true, false, false})
        w.Bool(v);
    w.Pad();
    // VR records.
    w.Int(0);
    w.Bool(false);
    w.Pad();
    w.Int(0);
    w.Bool(false);
    w.Pad();
    w.Int(static_cast<UInt32>(s.hololensDepth));
    w.Bool(false);
    w.Pad();
    w.Bool(false);
    w.Pad();
    for (int i = 0; i < 3; ++i)
        w.String("");
    // No Pad after the last two flags, so the image ends off a 4-byte boundary, at 504 + 2 = 506
    // bytes for the initial values.
    w.Bool(false);
    w.Bool(s.enableNewInputSystem);
    return w.out;
}

class PlayerSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUpSettingsRegistry();
        PlayerSettings::InitializeClass();
    }
};

// A functor that records every reference it is shown.
struct RecordingFunctor : GenerateIDFunctor
{
    std::vector<std::pair<InstanceID, SInt32>> seen;
    InstanceID GenerateInstanceID(InstanceID id, SInt32 metaFlags) override
    {
        seen.emplace_back(id, metaFlags);
        // A new id that can't be mistaken for the old one: 6 becomes 1006. Whether it is written
        // back is up to the pass that calls this, not to the functor.
        return id + 1000;
    }
};
} // namespace

// Pins the initial values and the layout together: a changed default alters a byte, an added field
// alters the size.
TEST_F(PlayerSettingsTest, ResetObjectWritesTheInitialImageOf506Bytes)
{
    Created<PlayerSettings> settings;
    const std::vector<UInt8> written = WriteObject(*settings);
    EXPECT_EQ(506u, written.size());
    EXPECT_EQ(Encode(StoredSettings()), written);
}

TEST_F(PlayerSettingsTest, SplashBlockTakes124BytesAndEachLogo16More)
{
    Created<PlayerSettings> settings;
    PlayerSettingsSplashScreen& splash = settings->GetSplashScreen();
    BinaryWriteTransfer probe;
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        probe.GetWriter().Init(sink);
        splash.Transfer(probe);
        // Ends the writing before the size is taken; the inner scope also destroys the sink before
        // bytes is looked at.
        probe.GetWriter().CompleteWriting();
    }
    EXPECT_EQ(124u, bytes.size());

    splash.m_SplashScreenLogos.push_back(SplashScreenLogo{SpriteReference{-12}, 3.5f});
    splash.m_SplashScreenLogos.push_back(SplashScreenLogo{SpriteReference{-14}, 0.5f});
    StoredSettings expected;
    expected.logos = {{-12, 3.5f}, {-14, 0.5f}};
    const std::vector<UInt8> written = WriteObject(*settings);
    // Two logos of a 12-byte reference and a 4-byte duration add 2 * 16 = 32 bytes, giving 538.
    EXPECT_EQ(506u + 32u, written.size());
    EXPECT_EQ(Encode(expected), written);
}

TEST_F(PlayerSettingsTest, PlainAndSwappedReadersRestoreTheStoredValues)
{
    StoredSettings stored;
    stored.companyName = "Northwind";
    stored.productName = "Harbour Lights";
    stored.cursor = 88;
    stored.hotspotX = 3.25f;
    stored.colorSpace = 1;
    stored.stackTraceTypes = {0, 1, 2, 2, 1, 0};
    stored.bundleVersion = "2.4.1";
    stored.logos = {{70, 2.5f}, {72, 4.0f}, {74, 1.0f}};
    stored.preloaded = {5, 6};
    // One ratio in the middle and the one at the end are cleared, so a shift among the flags
    // shows.
    stored.aspect5by4 = false;
    stored.aspectOthers = false;
    stored.hololensDepth = 0;
    stored.enableNewInputSystem = true;

    // Each byte order reads its own image. The image written back is compared with the
    // little-endian Encode in both rounds, so a swapped read must leave the same object behind as
    // a plain one.
    for (bool swapped : {false, true})
    {
        SCOPED_TRACE(swapped);
        Created<PlayerSettings> settings;
        const std::vector<UInt8> image = Encode(stored, swapped);
        EXPECT_TRUE(swapped ? ReadObject<SwappedBinaryReadTransfer>(*settings, image)
                            : ReadObject<BinaryReadTransfer>(*settings, image));
        EXPECT_STREQ("Northwind", settings->GetCompanyName().c_str());
        EXPECT_STREQ("Harbour Lights", settings->GetProductName().c_str());
        EXPECT_EQ(88, settings->defaultCursor.instanceID);
        EXPECT_EQ(3.25f, settings->cursorHotspot.x);
        EXPECT_EQ(1, settings->GetPlayerSettingsColorSpace());
        EXPECT_EQ(stored.stackTraceTypes,
                  std::vector<SInt32>(settings->m_StackTraceTypes.begin(), settings->m_StackTraceTypes.end()));
        EXPECT_STREQ("2.4.1", settings->bundleVersion.c_str());
        const PlayerSettingsSplashScreen& splash = settings->GetSplashScreen();
        ASSERT_EQ(3u, splash.m_SplashScreenLogos.size());
        EXPECT_EQ(72, splash.m_SplashScreenLogos[1].logo.instanceID);
        EXPECT_EQ(4.0f, splash.m_SplashScreenLogos[1].duration);
        EXPECT_EQ(34.0f / 255.0f, splash.m_SplashScreenBackgroundColor.r);
        ASSERT_EQ(2u, settings->preloadedAssets.size());
        EXPECT_EQ(6, settings->preloadedAssets[1].GetInstanceID());
        const bool* ratios = settings->m_SupportedAspectRatios.m_Ratios;
        EXPECT_FALSE(ratios[AspectRatios::kOthers]);
        EXPECT_TRUE(ratios[AspectRatios::k4by3]);
        EXPECT_FALSE(ratios[AspectRatios::k5by4]);
        EXPECT_TRUE(ratios[AspectRatios::k16by9]);
        EXPECT_EQ(0, settings->vrSettings.hololens.depthFormat);
        EXPECT_TRUE(settings->enableNewInputSystem);
        EXPECT_EQ(1024, settings->defaultScreenWidth);
        EXPECT_EQ(2, settings->macFullscreenMode);
        // Written back, the same image.
        EXPECT_EQ(Encode(stored), WriteObject(*settings));
    }
}

// Zero is repaired by a write, by a read and even by a pass that only visits references. The write
// is the case to watch: the bytes still say 0 while the object already holds 1, so a second write
// would differ from the first.
TEST_F(PlayerSettingsTest, MacFullscreenModeZeroNeverSurvivesATransfer)
{
    Created<PlayerSettings> settings;
    settings->macFullscreenMode = 0;
    StoredSettings expected;
    expected.macFullscreenMode = 0;
    const std::vector<UInt8> written = WriteObject(*settings);
    // The writer stores the value it had, then repairs the object.
    EXPECT_EQ(Encode(expected), written);
    EXPECT_EQ(1, settings->macFullscreenMode);

    Created<PlayerSettings> read;
    ReadObject<BinaryReadTransfer>(*read, Encode(expected));
    EXPECT_EQ(1, read->macFullscreenMode);

    Created<PlayerSettings> remapped;
    remapped->macFullscreenMode = 0;
    PPtrRemapTransfer pass(0, false);
    remapped->TransferRemapPPtrs(pass);
    EXPECT_EQ(1, remapped->macFullscreenMode);
}

// The splash fields are looked up directly under the root, so the block must not become a node of
// its own; the count of 118 includes them. A field added, dropped or nested changes that count.
TEST_F(PlayerSettingsTest, TypeTreeListsEveryFieldUnderBase)
{
    Created<PlayerSettings> settings;
    TypeTree tree;
    GenerateTypeTree(*settings, tree, 0);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("Base", root.Name());
    EXPECT_STREQ("PlayerSettings", root.Type());
    EXPECT_EQ(11, root.Node().m_Version);
    EXPECT_EQ(118, CountChildren(root));

    struct FieldCase
    {
        const char* name;
        const char* type;
        // True where padding follows the field in the data. The flag sits on the field's own node,
        // so a one-byte value such as AndroidProfiler is followed by three bytes of padding.
        bool alignAfter;
    };
    const FieldCase cases[] = {
        {"productGUID", "GUID", false},
        {"AndroidProfiler", "bool", true},
        {"accelerometerFrequency", "int", true},
        {"cursorHotspot", "Vector2f", false},
        {"m_SplashScreenBackgroundColor", "ColorRGBA", false},
        {"m_ShowDazazSplashLogo", "bool", true},
        {"m_SplashScreenDrawMode", "int", true},
        {"m_SplashScreenBackgroundLandscapeUvs", "Rectf", false},
        {"m_SplashScreenLogos", "vector", false},
        {"m_VirtualRealitySplashScreen", "PPtr<Texture2D>", false},
        {"m_HolographicTrackingLossScreen", "PPtr<Texture2D>", false},
        {"m_StackTraceTypes", "vector", false},
        {"Prepare IOS For Recording", "bool", true},
        {"xboxSpeechDB", "unsigned int", false},
        {"m_SupportedAspectRatios", "AspectRatios", false},
        {"preloadedAssets", "vector", false},
        {"metroInputSource", "int", false},
        {"vrSettings", "VRSettings", true},
        {"enableNewInputSystem", "bool", false},
    };
    for (const FieldCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TypeTreeIterator node = FindChild(root, c.name);
        ASSERT_FALSE(node.IsNull());
        EXPECT_STREQ(c.type, node.Type());
        EXPECT_EQ(c.alignAfter, (node.Node().m_MetaFlag & kAlignBytesFlag) != 0);
    }
    EXPECT_EQ(0x200000u, FindChild(root, "cursorHotspot").Node().m_MetaFlag);
    const TypeTreeIterator color = FindChild(root, "m_SplashScreenBackgroundColor");
    EXPECT_EQ(0x200000u, color.Node().m_MetaFlag & 0x200000u);
    EXPECT_EQ(1u, FindChild(color, "r").Node().m_MetaFlag & 1u);
    EXPECT_EQ(2, FindChild(root, "m_SplashScreenBackgroundLandscapeUvs").Node().m_Version);

    // Every string holds an "Array" whose element is "char".
    int strings = 0;
    for (TypeTreeIterator child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        if (strcmp(child.Type(), "string") != 0)
            continue;
        ++strings;
        const TypeTreeIterator array = child.FirstChild();
        ASSERT_FALSE(array.IsNull());
        EXPECT_STREQ("Array", array.Name());
        // An array node has its size as first child and its element as second, hence the sibling
        // step.
        EXPECT_STREQ("char", array.FirstChild().NextSibling().Type());
        EXPECT_STREQ("data", array.FirstChild().NextSibling().Name());
    }
    // Only direct children of the root are counted: two names, the store category, the bundle
    // version and three strings near the end, seven in all, matching the String calls in Encode.
    EXPECT_EQ(7, strings);

    // Same path as for the strings: vector, Array, size, then across to the element, here 16 bytes
    // long for a 12-byte reference and a float.
    const TypeTreeIterator logoElement = FindChild(root, "m_SplashScreenLogos").FirstChild().FirstChild().NextSibling();
    EXPECT_STREQ("SplashScreenLogo", logoElement.Type());
    EXPECT_STREQ("PPtr<Sprite>", FindChild(logoElement, "logo").Type());
    EXPECT_EQ(16, logoElement.Node().m_ByteSize);

    const TypeTreeIterator vr = FindChild(root, "vrSettings");
    EXPECT_STREQ("DeviceNone", FindChild(vr, "none").Type());
    // cardboard and daydream share a type name, so only the field name tells their records apart.
    EXPECT_STREQ("Google", FindChild(vr, "cardboard").Type());
    EXPECT_STREQ("Google", FindChild(vr, "daydream").Type());
    EXPECT_STREQ("HoloLens", FindChild(vr, "hololens").Type());
}

namespace
{
// An older layout: former names, no macFullscreenMode, three stack-trace
// entries and a colour space out of range.
struct OldPlayerSettings
{
    static const char* GetTypeString() { return "PlayerSettings"; }
    core::string productName{"Old Product"};
    SInt32 defaultWebScreenWidth = 1280;
    SInt32 defaultWebScreenHeight = 720;
    bool overrideIPodMusic = true;
    bool enableHWStatistics = false;
    SInt32 singlePassStereoRendering = 1;
    SInt32 m_ActiveColorSpace = 5;
    dynamic_array<SInt32> m_StackTraceTypes = dynamic_array<SInt32>(kMemTempAlloc);
    core::string iPhoneBundleVersion{"0.9.3"};
    core::string preloadShaders{"ignored"};

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(productName);
        TRANSFER(defaultWebScreenWidth);
        TRANSFER(defaultWebScreenHeight);
        // The stored name has spaces, which TRANSFER can't produce from a member, so it is given
        // as text.
        transfer.Transfer(overrideIPodMusic, "Override IPod Music");
        TRANSFER(enableHWStatistics);
        transfer.Align();
        TRANSFER(singlePassStereoRendering);
        TRANSFER(m_ActiveColorSpace);
        TRANSFER(m_StackTraceTypes);
        TRANSFER(iPhoneBundleVersion);
        TRANSFER(preloadShaders);
    }
};
} // namespace

// Each former name lands in the field that took its place: defaultWebScreenWidth in
// defaultScreenWidthWeb, Override IPod Music in muteOtherAudioSources, enableHWStatistics in
// submitAnalytics, singlePassStereoRendering in m_StereoRenderingPath and iPhoneBundleVersion in
// bundleVersion. The old layout has far fewer fields, so nothing can be found by position.
TEST_F(PlayerSettingsTest, SafeReadTakesFormerNamesAndKeepsWhatIsNotStored)
{
    OldPlayerSettings old;
    old.m_StackTraceTypes.push_back(2);
    old.m_StackTraceTypes.push_back(0);
    old.m_StackTraceTypes.push_back(2);
    Created<PlayerSettings> settings;
    ReadThroughTypeTree(old, *settings);

    EXPECT_STREQ("Old Product", settings->GetProductName().c_str());
    EXPECT_EQ(1280, settings->defaultScreenWidthWeb);
    EXPECT_EQ(720, settings->defaultScreenHeightWeb);
    EXPECT_TRUE(settings->muteOtherAudioSources);
    EXPECT_FALSE(settings->submitAnalytics);
    EXPECT_EQ(1, settings->m_StereoRenderingPath);
    EXPECT_STREQ("0.9.3", settings->bundleVersion.c_str());
    // Not stored: the initial values stay.
    EXPECT_EQ(2, settings->macFullscreenMode);
    EXPECT_EQ(1024, settings->defaultScreenWidth);
    EXPECT_TRUE(settings->GetSplashScreen().IsShown());

    // Reading doesn't judge: 5 and a three-entry table arrive as stored.
    EXPECT_EQ(5, settings->m_ActiveColorSpace);

    ASSERT_EQ(3u, settings->m_StackTraceTypes.size());
    EXPECT_EQ(2, settings->m_StackTraceTypes[0]);

    // Now 5 is clamped to 1 and the three entries give way to six of the default 1; the stored 2,
    // 0, 2 are not carried over.
    settings->CheckConsistency();
    EXPECT_EQ(1, settings->GetPlayerSettingsColorSpace());
    EXPECT_EQ(std::vector<SInt32>(6, 1),
              std::vector<SInt32>(settings->m_StackTraceTypes.begin(), settings->m_StackTraceTypes.end()));
}

// The colour space is clamped to 0 or 1: 7 becomes 1 and -3 becomes 0. A table is kept only when
// it has six entries: {0, 2, 0, 2, 0, 2} stays, while {2, 0, 2} is dropped and not filled up.
TEST_F(PlayerSettingsTest, ConsistencyClampsColourSpaceAndSizesTheStackTraceTable)
{
    struct Case
    {
        SInt32 storedColorSpace;
        std::vector<SInt32> storedTypes;
        SInt32 colorSpace;
        std::vector<SInt32> types;
    };
    const Case cases[] = {
        // A table of another length than six is replaced whole by the default.
        {7, {2, 2, 2, 2}, 1, std::vector<SInt32>(6, 1)}, {-3, {0, 0, 0, 0, 0, 0, 0}, 0, std::vector<SInt32>(6, 1)},
        {1, {2, 0, 2}, 1, std::vector<SInt32>(6, 1)},    {5, {}, 1, std::vector<SInt32>(6, 1)},
        {1, {0, 2, 0, 2, 0, 2}, 1, {0, 2, 0, 2, 0, 2}},  {0, {2, 2, 2, 2, 2, 2}, 0, {2, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.storedColorSpace);
        StoredSettings stored;
        stored.colorSpace = c.storedColorSpace;
        stored.stackTraceTypes = c.storedTypes;
        Created<PlayerSettings> settings;
        EXPECT_TRUE(ReadObject<BinaryReadTransfer>(*settings, Encode(stored)));
        settings->CheckConsistency();
        EXPECT_EQ(c.colorSpace, settings->GetPlayerSettingsColorSpace());
        EXPECT_EQ(c.types, std::vector<SInt32>(settings->m_StackTraceTypes.begin(), settings->m_StackTraceTypes.end()));
    }
}

// A stored stack-trace detail outside None..Full is replaced by ScriptOnly,
// in one line per entry naming it.
TEST_F(PlayerSettingsTest, ConsistencyReplacesStackTraceDetailsThatNameNoDetail)
{
    StoredSettings stored;
    // Six entries pass the length check, so they are judged one by one: only 7 and -1 are outside
    // 0 to 2 and become 1, while their valid neighbours stay.
    stored.stackTraceTypes = {2, 7, -1, 0, 2, 1};
    Created<PlayerSettings> settings;
    EXPECT_TRUE(ReadObject<BinaryReadTransfer>(*settings, Encode(stored)));
    LogCapture log;
    settings->CheckConsistency();
    EXPECT_EQ((std::vector<SInt32>{2, 1, 1, 0, 2, 1}),
              std::vector<SInt32>(settings->m_StackTraceTypes.begin(), settings->m_StackTraceTypes.end()));
    EXPECT_EQ(2u, log.messages.size());
    EXPECT_EQ(1, log.CountMessages("m_StackTraceTypes[1] 7 is not in [0, 2]; 1 is used", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("m_StackTraceTypes[2] -1 is not in [0, 2]; 1 is used", kLogTypeError));
}

// Stored splash numbers that are not finite get their reset values, each in
// one line; a logo whose duration is infinite would never end the splash.
TEST_F(PlayerSettingsTest, ConsistencyReplacesSplashNumbersThatAreNotFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    StoredSettings stored;
    stored.backgroundRed = nan;
    stored.overlayOpacity = inf;
    stored.logoZoom = nan;
    stored.landscapeUvWidth = -inf;
    // Only the infinite duration is replaced, by 0; the logo itself stays in the array, and its
    // neighbour keeps 3.5.
    stored.logos = {{-12, 3.5f}, {-14, inf}};
    Created<PlayerSettings> settings;
    EXPECT_TRUE(ReadObject<BinaryReadTransfer>(*settings, Encode(stored)));
    LogCapture log;
    settings->CheckConsistency();
    const PlayerSettingsSplashScreen& splash = settings->GetSplashScreen();
    EXPECT_EQ(34.0f / 255.0f, splash.m_SplashScreenBackgroundColor.r);
    EXPECT_EQ(1.0f, splash.m_SplashScreenOverlayOpacity);
    EXPECT_EQ(1.0f, splash.m_SplashScreenLogoAnimationZoom);
    EXPECT_EQ(1.0f, splash.m_SplashScreenBackgroundLandscapeUvs.width);
    ASSERT_EQ(2u, splash.m_SplashScreenLogos.size());
    EXPECT_EQ(3.5f, splash.m_SplashScreenLogos[0].duration);
    EXPECT_EQ(0.0f, splash.m_SplashScreenLogos[1].duration);
    // One message for each bad value: red, opacity, logo zoom, landscape width and one duration.
    EXPECT_EQ(5u, log.messages.size());
    EXPECT_EQ(1, log.CountMessages("m_SplashScreenOverlayOpacity inf is not finite; 1 is used", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("m_SplashScreenLogos[1].duration inf is not finite; 0 is used", kLogTypeError));

    // The reset values pass without a word.
    Created<PlayerSettings> plain;
    EXPECT_TRUE(ReadObject<BinaryReadTransfer>(*plain, Encode(StoredSettings())));
    LogCapture quiet;
    plain->CheckConsistency();
    EXPECT_TRUE(quiet.messages.empty());
}

// The count becomes 0x0FFFFFFF, about 268 million entries or 1 GiB, in an image of 506 bytes. The
// read must report failure, and the table must not have grown beyond six entries.
TEST_F(PlayerSettingsTest, TruncatedDataIsFlaggedWithoutSizingArraysFromIt)
{
    StoredSettings stored;
    stored.stackTraceTypes = std::vector<SInt32>(6, 2);
    // Byte 228 follows 64 bytes of leading fields with empty names, 124 of splash block, a 12-byte
    // reference, five ints, the colour space and two padded flags: 64 + 124 + 12 + 20 + 4 + 4.
    std::vector<UInt8> image = Encode(stored);
    // The stack-trace count claims far more entries than the data holds.
    image[228] = 0xFF;
    image[229] = 0xFF;
    image[230] = 0xFF;
    image[231] = 0x0F;
    Created<PlayerSettings> settings;
    LogCapture log;
    EXPECT_FALSE(ReadObject<BinaryReadTransfer>(*settings, image));
    EXPECT_LE(settings->m_StackTraceTypes.size(), 6u);
}

// Index 0 is portrait, 1 upside down, 2 landscape right and 3 landscape left. An index outside 0
// to 3 gives false and one error each, while a valid but forbidden one gives false in silence.
TEST_F(PlayerSettingsTest, AutorotationFlagsByOrientationIndex)
{
    Created<PlayerSettings> settings;
    settings->allowedAutorotateToPortrait = true;
    settings->allowedAutorotateToPortraitUpsideDown = false;
    settings->allowedAutorotateToLandscapeRight = true;
    settings->allowedAutorotateToLandscapeLeft = false;
    LogCapture log;
    EXPECT_TRUE(settings->IsAutorotateAllowed(0));
    EXPECT_FALSE(settings->IsAutorotateAllowed(1));
    EXPECT_TRUE(settings->IsAutorotateAllowed(2));
    EXPECT_FALSE(settings->IsOrientationAllowed(3));
    EXPECT_TRUE(log.messages.empty());
    settings->allowedAutorotateToPortrait = true;
    EXPECT_FALSE(settings->IsAutorotateAllowed(4));
    EXPECT_FALSE(settings->IsAutorotateAllowed(-1));
    EXPECT_EQ(2, log.CountMessages("orientation out of range", kLogTypeError));
}

// Every reference gets its own id, so the recorded list shows both order and gaps. The order is
// that of the stored fields: cursor, logos, backgrounds, VR screen, tracking-loss screen,
// preloaded assets.
TEST_F(PlayerSettingsTest, ReferencePassVisitsEveryReferenceInOrder)
{
    Created<PlayerSettings> settings;
    settings->defaultCursor.instanceID = 2;
    PlayerSettingsSplashScreen& splash = settings->GetSplashScreen();
    splash.m_SplashScreenLogos.push_back(SplashScreenLogo{SpriteReference{4}, 1.0f});
    splash.m_SplashScreenLogos.push_back(SplashScreenLogo{SpriteReference{6}, 1.0f});
    splash.m_SplashScreenBackgroundLandscape.instanceID = 8;
    splash.m_SplashScreenBackgroundPortrait.instanceID = 10;
    splash.m_VirtualRealitySplashScreen.instanceID = 12;
    settings->m_HolographicTrackingLossScreen.instanceID = 14;
    for (InstanceID id : {16, 18, 20})
        settings->preloadedAssets.push_back(PPtr<Object>::FromInstanceID(id));

    RecordingFunctor observer;
    // With false the pass only shows references to the functor: it returns 1002 for the cursor,
    // yet the cursor keeps 2. The second pass, made with true, stores the returned ids.
    PPtrRemapTransfer look(0, false);
    look.SetGenerateIDFunctor(&observer);
    settings->TransferRemapPPtrs(look);
    std::vector<InstanceID> order;
    for (const auto& seen : observer.seen)
    {
        order.push_back(seen.first);
        EXPECT_EQ(0, seen.second);
    }
    EXPECT_EQ((std::vector<InstanceID>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}), order);
    EXPECT_EQ(2, settings->defaultCursor.instanceID);

    RecordingFunctor remapper;
    PPtrRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&remapper);
    settings->TransferRemapPPtrs(remap);
    EXPECT_EQ(1002, settings->defaultCursor.instanceID);
    EXPECT_EQ(1006, splash.m_SplashScreenLogos[1].logo.instanceID);
    EXPECT_EQ(1020, settings->preloadedAssets[2].GetInstanceID());
}

namespace
{
struct CursorCall
{
    InstanceID texture;
    Vector2f hotspot;
};
// The hooks are plain function pointers and can't carry state, so the calls and the device state
// are kept in globals; a test has to set both before use.
std::vector<CursorCall> gCursorCalls;
bool gDeviceActive = false;

bool IsDeviceActive()
{
    return gDeviceActive;
}
void RecordCursor(InstanceID texture, const Vector2f& hotspot)
{
    gCursorCalls.push_back(CursorCall{texture, hotspot});
}
// Has static storage, because the settings code is handed the address of this table.
const PlayerSettingsCursorHooks kRecordingHooks = {&IsDeviceActive, &RecordCursor};
} // namespace

// AwakeAfterLoad applies the stack-trace table, and hands the cursor over only for modes 1 and 2
// and only with an active device. The running total of calls shows it: 1, 2, then still 2 after
// the default mode, mode 3 and an inactive device.
TEST_F(PlayerSettingsTest, AwakeAppliesStackTraceTypesAndTheCursorAfterDiskLoads)
{
    LogCapture restoresStackTraceTypes;
    Created<PlayerSettings> settings;
    const SInt32 types[6] = {2, 0, 1, 2, 0, 1};
    for (int i = 0; i < 6; ++i)
        settings->m_StackTraceTypes[i] = types[i];
    settings->defaultCursor.instanceID = 40;
    settings->cursorHotspot = Vector2f(1.5f, 2.5f);

    SetPlayerSettingsCursorHooks(&kRecordingHooks);
    gCursorCalls.clear();
    gDeviceActive = true;
    settings->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(1));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(types[i], GetLogStackTraceType(static_cast<LogType>(i))) << i;
    ASSERT_EQ(1u, gCursorCalls.size());
    EXPECT_EQ(40, gCursorCalls[0].texture);
    EXPECT_EQ(Vector2f(1.5f, 2.5f), gCursorCalls[0].hotspot);

    settings->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(2));
    EXPECT_EQ(2u, gCursorCalls.size());
    settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
    settings->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(3));
    EXPECT_EQ(2u, gCursorCalls.size());
    gDeviceActive = false;
    settings->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(1));
    EXPECT_EQ(2u, gCursorCalls.size());

    // Post-initialisation hands the cursor over only when the manager exists.
    gDeviceActive = true;
    // The first call finds no manager and adds nothing; once settings is registered, the same call
    // brings the total to 3.
    PlayerSettings::PostInitializeClass();
    EXPECT_EQ(2u, gCursorCalls.size());
    SetManagerPtrInContext(kPlayerSettings, settings.object);
    PlayerSettings::PostInitializeClass();
    EXPECT_EQ(3u, gCursorCalls.size());
    // Both are global and would otherwise still refer to this test's object and hooks when later
    // tests run.
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    SetPlayerSettingsCursorHooks(nullptr);

    // A table shorter than six entries (no consistency check yet) is applied
    // as far as it goes.
    settings->m_StackTraceTypes.resize(2);
    settings->m_StackTraceTypes[0] = 1;
    settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1, GetLogStackTraceType(kLogTypeError));
    // Still the 2 from the first, six-entry load: the two-entry table doesn't reach this type, and
    // it isn't set back to a default.
    EXPECT_EQ(2, GetLogStackTraceType(kLogTypeLog));
}

// Without a registered manager the accessors answer nullptr and -1, so a caller has to be ready
// for both. -1 lies outside the valid 0 and 1, so it can't be taken for a colour space.
TEST_F(PlayerSettingsTest, AccessorsFollowTheManagerTable)
{
    EXPECT_EQ(nullptr, GetPlayerSettings());
    EXPECT_EQ(-1, GetActiveColorSpace());
    Created<PlayerSettings> settings;
    settings->m_ActiveColorSpace = 1;
    SetManagerPtrInContext(kPlayerSettings, settings.object);
    EXPECT_EQ(settings.object, GetPlayerSettings());
    EXPECT_EQ(settings.object, GetPlayerSettingsPointer());
    EXPECT_EQ(1, GetActiveColorSpace());
    // Unregistered before settings goes out of scope, so the table doesn't keep its pointer.
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    EXPECT_EQ(-1, GetActiveColorSpace());
}

TEST_F(PlayerSettingsTest, DeferredGestureBitsAndShellReads)
{
    Created<PlayerSettings> settings;
    // The two set bits are those of top and right; left and bottom test other bits and stay false.
    settings->deferSystemGesturesMode = 1 | 8;
    EXPECT_TRUE(settings->GetDeferSystemGesturesTop());
    EXPECT_FALSE(settings->GetDeferSystemGesturesLeft());
    EXPECT_FALSE(settings->GetDeferSystemGesturesBottom());
    EXPECT_TRUE(settings->GetDeferSystemGesturesRight());
    EXPECT_EQ(4, settings->GetDefaultScreenOrientation());
    EXPECT_EQ(60, settings->GetAccelerometerFrequency());
    EXPECT_TRUE(settings->GetUseOSAutorotation());
    EXPECT_EQ(0, settings->GetIOSAppInBackgroundBehavior());
}

// Values are changed all through the layout, in strings, arrays and nested records, and the two
// written images are then compared whole. So a field that the type-tree reader misses shows up
// even if no line here names it, provided it was given a value other than its initial one.
TEST_F(PlayerSettingsTest, TypeTreeReaderReadsTheFullOwnLayout)
{
    Created<PlayerSettings> settings;
    settings->companyName = "Northwind";
    settings->cursorHotspot = Vector2f(4.0f, 5.0f);
    settings->m_StackTraceTypes[5] = 2;
    settings->macAppStoreCategory = "public.app-category.puzzle-games";
    settings->xboxSpeechDB = 0xDEADBEEF;
    settings->n3dsEnableSharedListOpt = false;
    settings->wiiUControllerCount = 3;
    settings->m_SupportedAspectRatios.m_Ratios[AspectRatios::k16by10] = false;
    settings->preloadedAssets.push_back(PPtr<Object>::FromInstanceID(44));
    settings->vrSettings.cardboard.enableTransitionView = true;
    settings->vrSettings.daydream.useSustainedPerformanceMode = true;
    settings->vrSettings.hololens.depthFormat = 2;
    settings->organizationId = "org";
    settings->cloudEnabled = true;
    PlayerSettingsSplashScreen& splash = settings->GetSplashScreen();
    splash.m_SplashScreenBackgroundColor = ColorRGBA(0.5f, 0.25f, 0.125f, 1.0f);
    splash.m_SplashScreenAnimation = kSplashScreenAnimationCustomZoom;
    splash.m_SplashScreenBackgroundPortraitUvs.height = 0.5f;
    splash.m_SplashScreenLogos.push_back(SplashScreenLogo{SpriteReference{60}, 2.25f});
    splash.m_SplashScreenLogos.push_back(SplashScreenLogo{SpriteReference{62}, 3.25f});
    splash.m_VirtualRealitySplashScreen.instanceID = 64;

    Created<PlayerSettings> read;
    ReadThroughTypeTree(*settings, *read);
    EXPECT_EQ(WriteObject(*settings), WriteObject(*read));
    EXPECT_EQ(0xDEADBEEFu, read->xboxSpeechDB);
    ASSERT_EQ(2u, read->GetSplashScreen().m_SplashScreenLogos.size());
    EXPECT_EQ(62, read->GetSplashScreen().m_SplashScreenLogos[1].logo.instanceID);
    EXPECT_TRUE(read->vrSettings.daydream.useSustainedPerformanceMode);
}
} // namespace player_settings_tests
