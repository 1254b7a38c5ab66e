// The game configuration: Init from a configuration file in a temporary
// streaming-assets folder, the version file's roots, version numbers and
// the log switch.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/Platform/GameConfig.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/PlayerPrefs.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/PreferenceHome.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

namespace game_config_tests
{
System::String* S(const std::string& text)
{
    return System::String::New(text);
}

// Null becomes "<null>", so a check against "" also proves that the string exists.
std::string U(System::String* text)
{
    return text == nullptr ? "<null>" : text->ToUtf8();
}

// GameConfig and GameLog keep their values in statics that outlive a test. They are put back to
// defaults both before and after each test, so neither an earlier suite nor this one leaks its
// settings.
class GameConfigTest : public ::testing::Test
{
protected:
    // The reader installed in SetUp captures nothing, so it finds the current test's folder
    // through this static pointer.
    static inline TempFolder* s_Streaming = nullptr;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameplatform_tests")); }
    void SetUp() override
    {
        s_Streaming = &m_Streaming;
        GameConfig::ResetDefaults();
        GameLog::muteLog = false;
        // Stands in for the streaming-assets reader: a name is looked up in the temporary folder,
        // and a missing file gives null instead of raising. Init's handling of a missing
        // configuration depends on that null.
        GameConfig::readStreamingText = [](System::String* name) -> System::String*
        {
            System::String* path = S(s_Streaming->path() + "/" + U(name));
            return System::IO::File::Exists(path) ? System::IO::File::ReadAllText(path) : nullptr;
        };
    }
    void TearDown() override
    {
        // Removed while the fixture still exists, because the reader goes through a pointer to
        // m_Streaming, which is destroyed with the fixture.
        GameConfig::readStreamingText = nullptr;
        GameConfig::ResetDefaults();
        GameLog::muteLog = false;
    }
    // Replaces any earlier configuration, and the file is closed when the statement ends, so Init
    // can be called straight after.
    void WriteConfig(const std::string& json)
    {
        std::ofstream(m_Streaming.path() + "/" + GameConfig::kConfigFileName) << json;
    }

    TempFolder m_Streaming{"streaming-assets"};
};

// Every expected value differs from what an untouched field would show or is built from several
// keys, so a key that is read into the wrong field is noticed.
TEST_F(GameConfigTest, InitFillsEveryValueFromTheConfigurationFile)
{
    // The unknown key holds an array on purpose: Init must step over keys it does not know,
    // whatever their shape.
    WriteConfig(R"({"channelId": "official", "scriptText": "boot", "connectionTag": "Tag-SECURE-1",
                    "resourceHost": "cdn.test", "resourceFolder": "game", "displayName": "Shown",
                    "nameSuffix": "beta", "number": 42, "platformKind": 4, "muteLog": true, "option1": true,
                    "localVersionInfo": true, "option2": true, "listedBuildMode": true,
                    "debugOverlayMode": 1, "graphicsMode": 4, "unknownKey": [1, 2]})");
    GameConfig::Init();
    ASSERT_NE(nullptr, GameConfig::asset);
    EXPECT_EQ(42, GameConfig::GetAssetNumber());
    // platformKind 4 is not stored as the platform id. It gives id 1 and the name "ios", and only
    // the asset platform name differs, as "iosreview".
    EXPECT_EQ(1, GameConfig::platformId);
    EXPECT_EQ("ios", U(GameConfig::PlatformName()));
    EXPECT_EQ("iosreview", U(GameConfig::AssetPlatformName()));
    EXPECT_TRUE(GameConfig::IsAssetPlatform4());
    EXPECT_EQ("http://cdn.test/game/ios", U(GameConfig::defaultResourceBase));
    EXPECT_EQ("boot", U(GameConfig::scriptText));
    EXPECT_EQ("Tag-SECURE-1", U(GameConfig::connectionTag));
    EXPECT_TRUE(GameConfig::ConnectionTagHasMarker());
    EXPECT_EQ("game", U(GameConfig::resourceFolder));
    EXPECT_EQ("cdn.test", U(GameConfig::resourceHost));
    EXPECT_EQ("official", U(GameConfig::channelId));
    // One channelId key fills both channel fields.
    EXPECT_EQ("official", U(GameConfig::channelId2));
    EXPECT_EQ(1, GameConfig::channelCode);
    EXPECT_EQ("Shown", U(GameConfig::get_appDisplayName()));
    EXPECT_EQ(U(DazazEngine::Application::get_identifier()), U(GameConfig::bundleIdentifier));
    EXPECT_TRUE(GameConfig::option1 && GameConfig::option2 && GameConfig::localVersionInfo &&
                GameConfig::listedBuildMode);
    EXPECT_EQ(1, GameConfig::debugOverlayMode);
    EXPECT_EQ(4, GameConfig::graphicsMode);
    EXPECT_EQ("dazaz-client", U(GameConfig::clientTag));
    EXPECT_EQ("beta", U(GameConfig::GetAssetNameSuffix()));
    // The underscore is added only in front of a suffix that has text; the next test shows an
    // empty suffix staying empty.
    EXPECT_EQ("_beta", U(GameConfig::PrefixedNameSuffix()));

    // The mute switch reached the game log: plain logs go, errors stay.
    EXPECT_TRUE(GameConfig::muteLog);
    EXPECT_TRUE(GameLog::muteLog);
    // Opened after Init, so lines logged while loading are not counted.
    LogCapture capture;
    GameLog::Log(S("plain"));
    GameLog::LogError(S("failure"));
    EXPECT_EQ(0, capture.CountMessages("plain", kLogTypeLog));
    EXPECT_EQ(1, capture.CountMessages("failure", kLogTypeError));
    // The setter has to pass the switch on to GameLog as well. The one "plain" line counted below
    // is the second one, since the first was dropped while muted.
    GameConfig::set_muteLog(false);
    GameLog::Log(S("plain"));
    EXPECT_EQ(1, capture.CountMessages("plain", kLogTypeLog));
}

// A channel other than "official" gets code 12 here instead of 1. Keys left out fall back to
// defaults: graphicsMode 2, logging on, and texts that are empty but not null.
TEST_F(GameConfigTest, OtherChannelsTakeTheirCodeAndDefaultsFillTheGaps)
{
    WriteConfig(R"({"channelId": "partner", "platformKind": 2})");
    GameConfig::Init();
    EXPECT_EQ(12, GameConfig::channelCode);
    EXPECT_EQ(2, GameConfig::platformId);
    EXPECT_EQ("android", U(GameConfig::AssetPlatformName()));
    EXPECT_EQ(2, GameConfig::graphicsMode);
    EXPECT_FALSE(GameConfig::muteLog);
    EXPECT_EQ("", U(GameConfig::channelText));
    EXPECT_EQ("", U(GameConfig::PrefixedNameSuffix()));
}

// A missing file and a bad file are treated differently. Without a file Init logs one error and
// returns with no asset, while broken JSON or a value of the wrong type raises out of Init.
TEST_F(GameConfigTest, MissingOrMalformedConfiguration)
{
    {
        LogCapture capture;
        GameConfig::Init();
        EXPECT_EQ(1, capture.CountMessages("", kLogTypeError));
        EXPECT_EQ(nullptr, GameConfig::asset);
        EXPECT_EQ(0, GameConfig::platformId);
        EXPECT_EQ("", U(GameConfig::get_appDisplayName()));
    }
    // The asset is still null after the failed Init, and GetAssetNumber reads through it, so
    // callers must not ask for the number before a configuration has loaded.
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([] { GameConfig::GetAssetNumber(); }).className);
    WriteConfig(R"({"channelId": )");
    EXPECT_EQ("System.FormatException", ManagedRaiseOf([] { GameConfig::Init(); }).className);
    // The JSON is well formed here; it is the text in place of a number that raises.
    WriteConfig(R"({"number": "seven"})");
    EXPECT_EQ("System.FormatException", ManagedRaiseOf([] { GameConfig::Init(); }).className);
}

// The number is major * 1000000 + minor * 1000 + third part, so 2.10.5 gives 2000000 + 10000 + 5 =
// 2010005. A missing third part counts as -1: 1.2 gives 1000000 + 2000 - 1 = 1001999, just below
// 1.2.0. A fourth part is accepted but does not count.
TEST_F(GameConfigTest, VersionNumbers)
{
    struct Case
    {
        const char* text;
        int32_t value;
        const char* raised;
    };
    // Two to four parts are accepted. Too few or too many raise ArgumentException, a part that is
    // empty or not a number raises FormatException, and one too large for 32 bits raises
    // OverflowException.
    const Case cases[] = {
        {"2.10.5", 2010005, ""},
        {"1.2", 1001999, ""},
        {"1.2.3", 1002003, ""},
        {"1.2.3.4", 1002003, ""},
        {"3", 0, "System.ArgumentException"},
        {"1.2.3.4.5", 0, "System.ArgumentException"},
        {"1.x", 0, "System.FormatException"},
        {"1..2", 0, "System.FormatException"},
        {"", 0, "System.FormatException"},
        {"1.99999999999", 0, "System.OverflowException"},
    };
    for (const Case& c : cases)
    {
        // Reset for each row, so a value left from the previous one cannot pass as a result.
        int32_t value = 0;
        ManagedRaise raised = ManagedRaiseOf([&] { value = GameConfig::VersionNumber(S(c.text)); });
        EXPECT_EQ(c.raised, raised.className) << c.text;
        if (raised.className.empty())
        {
            EXPECT_EQ(c.value, value) << c.text;
        }
    }
    EXPECT_EQ("System.ArgumentNullException", ManagedRaiseOf([] { GameConfig::VersionNumber(nullptr); }).className);
}

// Init has to come first: the roots are made from the server's addresses plus the resource folder
// and platform names that the configuration supplied.
TEST_F(GameConfigTest, LaunchInfoBuildsTheResourceRoots)
{
    WriteConfig(R"({"channelId": "official", "resourceFolder": "game", "platformKind": 4})");
    GameConfig::Init();
    JsonTextDocument document;
    JsonTextUtility::Parse(S(R"({"path1": "p1", "path2": "p2", "text2": "t2", "text3": "t3", "serverMode": "test",
                                  "serverModeAlt": "alt", "text4": "t4", "text5": "t5",
                                  "extraRoots": {"tertiary": "http://a", "primary": "http://a",
                                                 "secondary": "http://b", "fourth": "http://c"}})"),
                           document);
    // Applied more than once below with fields changed in between, so the same record drives each
    // way of choosing the roots.
    LaunchInfo* info = LaunchInfo::ReadJson(document, JsonTextUtility::Settings());
    GameConfig::ApplyLaunchInfo(info);
    ASSERT_EQ(2, GameConfig::resourceRoots->get_Count());
    EXPECT_EQ("http://a/game", U(GameConfig::resourceRoots->get_Item(0)));
    EXPECT_EQ("http://b/game", U(GameConfig::resourceRoots->get_Item(1)));
    EXPECT_EQ("http://a/game", U(GameConfig::firstResourceRoot));
    // The first root followed by the plain platform name, whereas the resource URLs further down
    // use the asset platform name "iosreview".
    EXPECT_EQ("http://a/game/ios", U(GameConfig::resourceBase));
    EXPECT_EQ("p1/game", U(GameConfig::launchPath1));
    EXPECT_EQ("p2/game", U(GameConfig::launchPath2));
    EXPECT_EQ("t3", U(GameConfig::fixedText7));
    // With both modes present, serverMode is the one reported, not serverModeAlt.
    EXPECT_EQ("test", U(GameConfig::serverModeEx));
    EXPECT_EQ("test", U(GameConfig::ModeText()));
    auto* urls = GameConfig::ResourceUrlList();
    ASSERT_EQ(2, urls->get_Count());
    EXPECT_EQ("http://a/game/iosreview/assets", U(urls->get_Item(0)));
    EXPECT_EQ("http://a/game/iosreview/packs", U(GameConfig::FirstResourceUrlVariant()));

    // The single root, and none at all.
    info->extraRoots = nullptr;
    // With no extra roots, rootUrl is used alone. The count of 1 also shows that applying again
    // replaces the earlier list and does not add to it.
    info->rootUrl = S("http://single");
    GameConfig::ApplyLaunchInfo(info);
    EXPECT_EQ(1, GameConfig::resourceRoots->get_Count());
    // With neither source there is no first root to take, and the call raises. By then the old
    // roots are already gone, so the URL list is empty afterwards and does not show the previous
    // server.
    info->rootUrl = nullptr;
    EXPECT_EQ("System.ArgumentOutOfRangeException",
              ManagedRaiseOf([&] { GameConfig::ApplyLaunchInfo(info); }).className);
    EXPECT_EQ(0, GameConfig::ResourceUrlList()->get_Count());
    // A null record is logged as one error and does not raise, unlike a record without roots.
    LogCapture capture;
    GameConfig::ApplyLaunchInfo(nullptr);
    EXPECT_EQ(1, capture.CountMessages("", kLogTypeError));
}

// The server's modes reach the engine log even while the game log is muted;
// the resource base line follows the game log's switch.
TEST_F(GameConfigTest, LaunchModesAreLoggedWhileTheGameLogIsMuted)
{
    // The mute switch is turned on through the configuration, the same way it would be set for a
    // running game.
    WriteConfig(R"({"channelId": "official", "resourceFolder": "game", "muteLog": true})");
    GameConfig::Init();
    // Without muting in force the zero count at the end would prove nothing, so the test stops
    // here if it is off.
    ASSERT_TRUE(GameLog::muteLog);
    JsonTextDocument document;
    JsonTextUtility::Parse(S(R"({"serverMode": "live-mode", "serverModeAlt": "alt-mode", "text5": "five",
                                  "rootUrl": "http://root"})"),
                           document);
    // Starts after Init, so each count of 1 belongs to ApplyLaunchInfo alone.
    LogCapture capture;
    GameConfig::ApplyLaunchInfo(LaunchInfo::ReadJson(document, JsonTextUtility::Settings()));
    EXPECT_EQ(1, capture.CountMessages("live-mode", kLogTypeLog));
    EXPECT_EQ(1, capture.CountMessages("alt-mode", kLogTypeLog));
    EXPECT_EQ(1, capture.CountMessages("five", kLogTypeLog));
    EXPECT_EQ(0, capture.CountMessages("http://root/game", kLogTypeLog));
}
// Scripts construct a configuration record of their own.
TEST_F(GameConfigTest, ScriptsReachTheConfigurationRecordsConstructor)
{
    // A constructor fits if it belongs to an instance, is not private and takes no parameters. The
    // static check is needed because a class initializer can also carry the constructor flag.
    bool found = false;
    for (const ro2ded::MethodInfo* method : ro2ded::ClassOf<GameConfigAsset>()->methods)
        found = found || ((method->flags & ro2ded::kMethodConstructor) != 0 && !method->IsStatic() &&
                          (method->flags & ro2ded::kMethodPrivate) == 0 && method->parameterCount == 0);
    EXPECT_TRUE(found);
}

// Scripts read and write the configuration's values through its accessors
// and read the texts made from them, by name through the class record.
TEST_F(GameConfigTest, ScriptsReachEveryAccessorAndDerivedTextByName)
{
    using namespace managed_member_table;
    RuntimeClass* klass = ro2ded::ClassOf<GameConfig>();
    // Writes to the real statics, and the values stay set afterwards. The fields that the later
    // checks depend on are therefore assigned again below.
    ExpectRoundTrips(klass, {{"scriptText", 1},
                             {"muteLog", 1},
                             {"option1", 1},
                             {"localVersionInfo", 1},
                             {"option2", 1},
                             {"listedBuildMode", 1},
                             {"debugOverlayMode", 7},
                             {"graphicsMode", 4},
                             {"defaultResourceBase", 2},
                             {"resourceHost", 3},
                             {"connectionTag", 4},
                             {"resourceFolder", 5},
                             {"platformId", 8},
                             {"appDisplayName", 6},
                             {"resourceBase", 9}});
    EXPECT_TRUE(GameLog::muteLog); // the log switch follows its setter

    // Declared before the first preference is touched and kept until the test ends, so its
    // lifetime covers each stored value used here.
    PreferenceHome home;
    // Init is not run in this test, so the fields are filled by hand. That is also why the asset
    // is expected to be null.
    GameConfig::channelId = S("north");
    GameConfig::channelId2 = S("south");
    GameConfig::firstResourceRoot = S("http://root/game");
    // The round trips do not touch the list of roots. It is cleared and given one known root, from
    // which FirstResourceUrl is built.
    GameConfig::resourceRoots->Clear();
    GameConfig::resourceRoots->Add(GameConfig::firstResourceRoot);
    // The two key texts start with the account stored under "LastAccount", so "captain" gives
    // "captain.account" and "captain.token".
    DazazEngine::PlayerPrefs::PlayerPrefsSetString(S("LastAccount"), S("captain"));
    auto text = [](const std::string& t) { return static_cast<Ro2DedObject*>(S(t)); };
    ExpectResults(klass, {
                             {"get_asset", nullptr, {}, nullptr},
                             {"get_number2", nullptr, {}, ro2ded::Box(int32_t{0})},
                             {"GetChannelId", nullptr, {}, text("north")},
                             {"GetChannelId2", nullptr, {}, text("south")},
                             {"ChannelPairText", nullptr, {}, text("north|south")},
                             {"GetClientTag", nullptr, {}, text("dazaz-client")},
                             {"FirstResourceUrl", nullptr, {}, GameConfig::ResourceUrlList()->get_Item(0)},
                             {"FixedKey", nullptr, {}, text("LastAccount")},
                             {"KeyText1", nullptr, {}, text("captain.account")},
                             {"KeyText2", nullptr, {}, text("captain.token")},
                         });
    EXPECT_EQ(nullptr, GameConfig::get_asset());

    // The stored mode number sits under the key of the server's mode.
    const ro2ded::MethodInfo* modeKey = FindMember(klass, "ModeKey");
    // Fatal, because the method is called through this pointer a few lines down.
    ASSERT_NE(nullptr, modeKey);
    std::string raised;
    // The key is worked out from serverMode at the time of the call, so it is fetched once per
    // mode. The two must differ, or one server's stored number would be used for the other.
    GameConfig::serverMode = S("test");
    System::String* testKey = static_cast<System::String*>(Call(modeKey, nullptr, &raised));
    GameConfig::serverMode = S("live");
    System::String* liveKey = static_cast<System::String*>(Call(modeKey, nullptr, &raised));
    ASSERT_NE(nullptr, testKey);
    ASSERT_NE(nullptr, liveKey);
    EXPECT_NE(U(testKey), U(liveKey));
    // The mode is "live" at this point and nothing is stored under its key yet, which reads as 0.
    ExpectResults(klass, {{"StoredModeNumber", nullptr, {}, ro2ded::Box(int32_t{0})}});
    // A number goes under the live key and unreadable text under the test key. Reading in live
    // mode gives 42, which shows that the other entry is not looked at.
    DazazEngine::PlayerPrefs::PlayerPrefsSetString(liveKey, S("42"));
    DazazEngine::PlayerPrefs::PlayerPrefsSetString(testKey, S("x"));
    ExpectResults(klass, {{"StoredModeNumber", nullptr, {}, ro2ded::Box(int32_t{42})}});
    // Only the mode changes, and now the "x" is read. Text that is not a number raises and does
    // not fall back to the 0 of a missing entry.
    GameConfig::serverMode = S("test");
    ExpectResults(klass, {{"StoredModeNumber", nullptr, {}, nullptr, nullptr, nullptr, "System.FormatException"}});
}
} // namespace game_config_tests
