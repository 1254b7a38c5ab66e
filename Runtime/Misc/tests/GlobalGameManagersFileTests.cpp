/*
 * Writes player and build settings to a temporary managers file and reads them back into new
 * objects. One test does this with the current classes in six file layouts and expects the direct
 * reader, without a type tree. The other stores small structs with former field names together
 * with their type trees, and expects renamed fields to arrive, absent ones to be reset and old
 * build settings to be refused. Both go through the fixture's scratch file, which has to be
 * completely written before a reader opens it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/tests/ManagersFileAccess.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace global_game_managers_file_tests
{
using namespace settings_test;

namespace
{
// Local identifiers of the global managers file: manager slot + 1.
constexpr SInt64 kPlayerSettingsID = kPlayerSettings + 1;
constexpr SInt64 kBuildSettingsID = kBuildSettings + 1;

// Owns a uniquely named file for the length of one test. As a fixture member it is removed even
// when an ASSERT leaves the test early.
class ScratchFile
{
public:
    ScratchFile()
    {
        // mkstemp() writes the chosen name over the X characters, so this has to be a writable
        // array and path can be set only after the call.
        char pattern[] = "/tmp/dazaz-globalgamemanagers-XXXXXX";
        const int fd = mkstemp(pattern);
        // Only the reserved name is wanted; writer and reader are given the path, not this
        // descriptor.
        close(fd);
        path = pattern;
    }
    ~ScratchFile() { unlink(path.c_str()); }
    std::string path;
};

class GlobalGameManagersFileTest : public ::testing::TestWithParam<ManagersFileLayout>
{
protected:
    void SetUp() override
    {
        SetUpSettingsRegistry();
        PlayerSettings::InitializeClass();
    }

    ScratchFile m_Scratch;
};

// Covers strings, numbers, flags, an array element, a list and nested structs. Every value set
// here is compared in ManagersReadBackThroughTheSerializedFile, so a new one needs its expectation
// there.
void FillPlayerSettings(PlayerSettings& settings)
{
    settings.companyName = "Northwind";
    settings.productName = "Harbour Lights";
    settings.bundleVersion = "3.1";
    settings.m_ActiveColorSpace = 1;
    settings.accelerometerFrequency = 0;
    settings.defaultScreenOrientation = 2;
    settings.m_StackTraceTypes[3] = 2;
    // With 4 stored, GetDeferSystemGesturesBottom() is expected to be true after reading.
    settings.deferSystemGesturesMode = 4;
    settings.GetSplashScreen().m_SplashScreenLogos.push_back(SplashScreenLogo{SpriteReference{}, 2.5f});
    settings.GetSplashScreen().m_ShowDazazSplashLogo = false;
    settings.m_SupportedAspectRatios.m_Ratios[AspectRatios::k5by4] = false;
    settings.vrSettings.daydream.depthFormat = 2;
    settings.cloudProjectId = "cloud-1";
}

void FillBuildSettings(BuildSettings& settings)
{
    settings.scenes.push_back(core::string("Assets/Main.dazaz"));
    settings.scenes.push_back(core::string("Assets/Sub/Level2.dazaz"));
    settings.buildGUID = GUID(9, 8, 7, 6);
    settings.hasShadows = false;
    settings.m_Version = "5.6.6f2";
    Hash128 hash(0x1122334455667788ull, 0x99AABBCCDDEEFF00ull);
    settings.runtimeClassHashes.entries.push_back(RuntimeClassHashEntry{TypeOf<PlayerSettings>(), hash});
    // The first hash is the key and the second the value: GetScriptHash(Hash128(1, 2)) later
    // returns Hash128(3, 4).
    settings.scriptHashes.entries.push_back(ScriptHashEntry{Hash128(1, 2), Hash128(3, 4)});
    settings.m_GraphicsAPIs.push_back(11);
}
} // namespace

TEST_P(GlobalGameManagersFileTest, ManagersReadBackThroughTheSerializedFile)
{
    {
        // The filled objects are local to this block and the reading part below creates its own,
        // so the values checked there must have come through the file.
        Created<PlayerSettings> player;
        FillPlayerSettings(*player);
        Created<BuildSettings> build;
        FillBuildSettings(*build);
        ASSERT_TRUE(WriteManagersFile(m_Scratch.path, GetParam(),
                                      {{kPlayerSettingsID, player.object}, {kBuildSettingsID, build.object}}));
    }

    ManagersFileReader file;
    ASSERT_EQ(0, file.Open(m_Scratch.path));
    EXPECT_EQ(TypeOf<PlayerSettings>(), file.GetType(kPlayerSettingsID));
    EXPECT_EQ(TypeOf<BuildSettings>(), file.GetType(kBuildSettingsID));

    LogCapture log;
    Created<PlayerSettings> player;
    // Starts as the opposite of the expected answer, so a Read() that never sets it is noticed.
    bool withTree = true;
    file.Read(kPlayerSettingsID, *player, &withTree);
    EXPECT_FALSE(withTree);
    // Valid values have to pass this check unchanged; the older-layout test covers values that get
    // replaced.
    player->CheckConsistency();
    EXPECT_STREQ("Northwind", player->GetCompanyName().c_str());
    EXPECT_STREQ("Harbour Lights", player->GetProductName().c_str());
    EXPECT_STREQ("3.1", player->bundleVersion.c_str());
    EXPECT_STREQ("cloud-1", player->GetCloudProjectId().c_str());
    EXPECT_EQ(1, player->GetPlayerSettingsColorSpace());
    EXPECT_EQ(0, player->GetAccelerometerFrequency());
    EXPECT_EQ(2, player->GetDefaultScreenOrientation());
    EXPECT_TRUE(player->GetDeferSystemGesturesBottom());
    EXPECT_EQ(2, player->m_StackTraceTypes[3]);
    ASSERT_EQ(1u, player->GetSplashScreen().m_SplashScreenLogos.size());
    EXPECT_EQ(2.5f, player->GetSplashScreen().m_SplashScreenLogos[0].duration);
    EXPECT_FALSE(player->GetSplashScreen().m_ShowDazazSplashLogo);
    EXPECT_FALSE(player->m_SupportedAspectRatios.m_Ratios[AspectRatios::k5by4]);
    EXPECT_EQ(2, player->vrSettings.daydream.depthFormat);
    // FillPlayerSettings() never touches this one. It shows that the daydream value of 2 did not
    // spill into the neighbouring struct.
    EXPECT_EQ(1, player->vrSettings.hololens.depthFormat);

    Created<BuildSettings> build;
    // The last argument may be null when the caller does not need to know which reader was used.
    file.Read(kBuildSettingsID, *build, nullptr);
    build->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(1));
    // The streamed text is evaluated only when the expectation fails, so messages[0] is not
    // touched while the list is empty.
    EXPECT_TRUE(log.messages.empty()) << log.messages[0].text;
    // A scene is found by its file name without folder and extension, and case counts:
    // "Assets/Sub/Level2.dazaz" is index 1 as "Level2" but unknown as "level2".
    EXPECT_EQ(1, build->GetBuildIndexOfScene(core::string("Level2")));
    EXPECT_EQ(-1, build->GetBuildIndexOfScene(core::string("level2")));
    // Level names are built from the index, not from the scene's own name.
    EXPECT_STREQ("level1", build->GetLevelNames()[1].c_str());
    EXPECT_EQ(GUID(9, 8, 7, 6), build->buildGUID);
    EXPECT_FALSE(build->hasShadows);
    EXPECT_EQ(Hash128(0x1122334455667788ull, 0x99AABBCCDDEEFF00ull),
              build->GetRuntimeClassHash(TypeOf<PlayerSettings>()));
    EXPECT_EQ(Hash128(3, 4), build->GetScriptHash(Hash128(1, 2)));
    ASSERT_EQ(1u, build->GetGraphicsAPIs().size());
    EXPECT_EQ(11, build->GetGraphicsAPIs()[0]);
}

// Each layout runs the whole test body once, with the same expectations for all six.
INSTANTIATE_TEST_SUITE_P(Formats, GlobalGameManagersFileTest,
                         ::testing::Values(ManagersFileLayout{17, false, true}, ManagersFileLayout{17, true, true},
                                           ManagersFileLayout{17, false, false}, ManagersFileLayout{17, true, false},
                                           ManagersFileLayout{9, true, true}, ManagersFileLayout{15, false, true}));

namespace
{
// Settings written by an older build: former field names and no
// "macFullscreenMode" or splash block.
struct OlderPlayerSettings
{
    // The name of the settings class this struct stands in for, not the struct's own.
    static const char* GetTypeString() { return "PlayerSettings"; }
    core::string productName{"Old Harbour"};
    // TRANSFER stores a member under its own name, so the member names here are the stored field
    // names and renaming one changes the test. This one must arrive in defaultScreenWidthWeb, and
    // iPhoneBundleVersion in bundleVersion.
    SInt32 defaultWebScreenWidth = 800;
    core::string iPhoneBundleVersion{"0.7"};
    SInt32 m_ActiveColorSpace = 7;
    dynamic_array<SInt32> m_StackTraceTypes = dynamic_array<SInt32>(kMemTempAlloc);
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(9);
        TRANSFER(productName);
        TRANSFER(defaultWebScreenWidth);
        TRANSFER(iPhoneBundleVersion);
        TRANSFER(m_ActiveColorSpace);
        TRANSFER(m_StackTraceTypes);
    }
};

struct OlderBuildSettings
{
    static const char* GetTypeString() { return "BuildSettings"; }
    dynamic_array<core::string> scenes{kMemTempAlloc};
    core::string m_Version{"4.6.1f1"};
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(scenes);
        TRANSFER(m_Version);
    }
};

// Builds the type tree of the struct into the caller's object and the data into bytes. The result
// keeps a pointer to the tree, so the tree has to stay alive until WriteManagersFile() has
// returned; the struct itself is no longer needed by then.
template <class T> StoredStandIn MakeStandIn(SInt64 id, SInt32 classID, T& stored, TypeTree& tree)
{
    GenerateTypeTree(stored, tree, 0);
    return StoredStandIn{id, classID, WriteStructure(stored), &tree};
}

// The exit hook is a plain function pointer and cannot carry state, so the statuses are collected
// in a global.
std::vector<int> gExitStatuses;
// Returns instead of ending the process, which lets the test go on after the refusal.
void RecordExit(int status)
{
    gExitStatuses.push_back(status);
}
} // namespace

// Runs once and not per layout, though the fixture is parameterised. GetParam() has no value here,
// so the layout is built by hand.
TEST_F(GlobalGameManagersFileTest, OlderLayoutsGoThroughTheTypeTreeReader)
{
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian);
        {
            OlderPlayerSettings player;
            for (int i = 0; i < 4; ++i)
                player.m_StackTraceTypes.push_back(2);
            OlderBuildSettings build;
            build.scenes.push_back(core::string("Assets/Old.dazaz"));
            TypeTree playerTree(kMemTypeTree);
            TypeTree buildTree(kMemTypeTree);
            ManagersFileLayout layout;
            layout.bigEndian = bigEndian;
            ASSERT_TRUE(WriteManagersFile(m_Scratch.path, layout, {},
                                          {MakeStandIn(kPlayerSettingsID, 129, player, playerTree),
                                           MakeStandIn(kBuildSettingsID, 141, build, buildTree)}));
        }
        ManagersFileReader file;
        ASSERT_EQ(0, file.Open(m_Scratch.path));

        Created<PlayerSettings> player;
        // Values that the reset before the safe read must replace.
        player->macFullscreenMode = 5;
        player->companyName = "stale";
        bool withTree = false;
        file.Read(kPlayerSettingsID, *player, &withTree);
        EXPECT_TRUE(withTree);
        player->CheckConsistency();
        EXPECT_STREQ("Old Harbour", player->GetProductName().c_str());
        EXPECT_STREQ("", player->GetCompanyName().c_str());
        EXPECT_EQ(800, player->defaultScreenWidthWeb);
        EXPECT_STREQ("0.7", player->bundleVersion.c_str());
        // The file has no such field, so neither the 5 set above nor a stored value may appear,
        // only the default.
        EXPECT_EQ(2, player->macFullscreenMode);
        // The stored 7 is not kept; the setting falls back to 1.
        EXPECT_EQ(1, player->GetPlayerSettingsColorSpace());
        // Four stored entries are not a table of six: every log type gets the default.
        EXPECT_EQ(std::vector<SInt32>(6, 1),
                  std::vector<SInt32>(player->m_StackTraceTypes.begin(), player->m_StackTraceTypes.end()));

        // Drops the status recorded by the previous byte order, otherwise the second pass would
        // see two.
        gExitStatuses.clear();
        // Set before the read because the refusal happens during it, and cleared right after so
        // that RecordExit() does not stay installed.
        SetBuildSettingsExitFunction(&RecordExit);
        LogCapture log;
        Created<BuildSettings> build;
        file.Read(kBuildSettingsID, *build, &withTree);
        SetBuildSettingsExitFunction(nullptr);
        EXPECT_TRUE(withTree);
        EXPECT_EQ(std::vector<int>{1}, gExitStatuses);
        EXPECT_EQ(1, log.CountMessages("Incompatible build settings.", kLogTypeError));
    }
}
} // namespace global_game_managers_file_tests
