// The bootstrap's road: first-launch wait, server list and version file,
// the client version gate, the dialogs and the loader's version check.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/Loader/AssetLoader.h"
#include "game/Loader/BundleIndex.h"
#include "game/Platform/AppUtil.h"
#include "game/Startup/GameBootstrap.h"
#include "game/Startup/LoadingScreen.h"
#include "game/Startup/tests/StartupWorldTest.h"
#include "game/TimerManager/TimerManager.h"
#include "platform/ro2ded/ManagedException.h"
#include "tests/support/LogCapture.h"

namespace game_bootstrap_tests
{
// A dialog as the message box seam was asked for it.
struct Dialog
{
    std::string message;
    DialogAction* onConfirm = nullptr;
    DialogAction* onCancel = nullptr;
    int32_t pivot = 0;
};

std::vector<Dialog>& Dialogs()
{
    static std::vector<Dialog> dialogs;
    return dialogs;
}

int gQuits = 0;
int32_t gReachability = 2;
std::vector<std::string> gOpened;
std::string gConfigText;
std::string gProtectionText;

const GameBootstrap::Platform kTestPlatform = {
    [] { return 8; },
    [] { return false; },
    [] { return gReachability; },
    [] { ++gQuits; },
    [](System::String* url) { gOpened.push_back(ro2ded::ToUtf8(url)); },
    [] { return false; },
};

class GameBootstrapTest : public StartupWorldTest
{
protected:
    void SetUp() override
    {
        StartupWorldTest::SetUp();
        Dialogs().clear();
        gQuits = 0;
        gReachability = 2;
        gOpened.clear();
        gProtectionText.clear();
        MessageBoxSeam::Current().Show = [](System::String* message, DialogAction* onConfirm, DialogAction* onCancel,
                                            int32_t pivot, System::String*, System::String*) {
            Dialogs().push_back({ro2ded::ToUtf8(message), onConfirm, onCancel, pivot});
        };
        GameBootstrap::platform = &kTestPlatform;
        GameBootstrap::persistentRootOverride = S(m_Folder.path());
        gConfigText = "{\"resourceHost\":\"127.0.0.1:" + std::to_string(m_Server.Port()) +
                      "\",\"resourceFolder\":\"res\",\"channelId\":\"c\"}";
        GameConfig::readStreamingText = [](System::String* name) -> System::String*
        {
            const std::string file = ro2ded::ToUtf8(name);
            if (file == GameConfig::kConfigFileName)
                return System::String::New(gConfigText);
            if (file == GameBootstrap::kProtectionFile && !gProtectionText.empty())
                return System::String::New(gProtectionText);
            return nullptr;
        };
        GameConfig::ResetDefaults();
        LoadingScreen::Hide();
        AssetLoader::instance = nullptr;
        AssetLoader::quitting = false;
        m_BundleMode = AssetLoader::bundleMode;
        AssetLoader::bundleMode = 0;
    }
    void TearDown() override
    {
        AssetLoader::bundleMode = m_BundleMode;
        AssetLoader::instance = nullptr;
        TimerManager::get_Instance()->StopCountdown(S(GameBootstrap::kNetworkTimerName));
        MessageBoxSeam::Current() = MessageBoxSeam{};
        GameBootstrap::platform = nullptr;
        GameBootstrap::persistentRootOverride = nullptr;
        GameBootstrap::Instance = nullptr;
        GameConfig::readStreamingText = nullptr;
        GameConfig::ResetDefaults();
        LoadingScreen::Hide();
        StartupWorldTest::TearDown();
    }

    GameBootstrap* Bootstrap()
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(S("Bootstrap"));
        return go->AddComponent<GameBootstrap>();
    }

    // The loader's remote version record for the gate.
    VersionInfo* Remote(int64_t minimum, bool mandatory, const char* store, const char* listed)
    {
        auto* info = ro2ded::New<VersionInfo>();
        info->minimumBuild = minimum;
        info->mandatory = mandatory;
        info->storeAddress = S(store);
        info->listedBuilds = S(listed);
        AssetLoader::get_Instance()->remoteVersion = info;
        return info;
    }

    // Runs a step that ends in the game root; without root prefabs that
    // step raises, which the tests expect.
    template <typename F> static void ToRoot(F&& step)
    {
        try
        {
            step();
        }
        catch (const ro2ded::ManagedException&)
        {
        }
    }

    void MarkSecondLaunch() { std::ofstream(m_Folder.path() + "/" + GameBootstrap::kMarkerFile) << ""; }

    int32_t m_BundleMode = 1;
};

TEST_F(GameBootstrapTest, TheVersionGateFollowsTheListedBuildsAndTheMinimumBuild)
{
    GameBootstrap* bootstrap = Bootstrap();
    struct Case
    {
        int64_t minimum;
        const char* listed;
        bool listedMode;
        bool checksContent;
        size_t dialogs;
    };
    const Case cases[] = {
        {999999, "1;200506;7", true, false, 0},   // listed: straight to the shaders
        {999999, "1;200506 ;7", false, false, 1}, // a trailing blank does not match
        {200506, "", false, true, 0},             // the minimum itself passes
        {200507, "", false, false, 1},            // one above: update dialog
    };
    for (const Case& c : cases)
    {
        GameConfig::set_listedBuildMode(false);
        Dialogs().clear();
        Remote(c.minimum, false, "http://store.example/app", c.listed);
        LogCapture log;
        ToRoot([&] { bootstrap->CheckClientVersion(); });
        EXPECT_EQ(GameConfig::get_listedBuildMode(), c.listedMode) << c.listed << " " << c.minimum;
        EXPECT_EQ(log.CountMessages("content checked", kLogTypeLog), c.checksContent ? 1 : 0) << c.minimum;
        EXPECT_EQ(Dialogs().size(), c.dialogs) << c.minimum;
    }
    // Listed mode: every later status is the neutral text.
    GameConfig::set_listedBuildMode(true);
    LoadingScreen::Show(S("b"));
    GameBootstrap::SetStatusText(S("Anything"));
    EXPECT_EQ(U(ShownView()->statusLabel->get_text()), GameBootstrap::kNeutralStatus);
}

TEST_F(GameBootstrapTest, AnOptionalUpdateCanBePostponedAndTheStoreButtonBringsTheDialogBack)
{
    GameBootstrap* bootstrap = Bootstrap();
    Remote(300000, false, "http://store.example/app", "");
    bootstrap->CheckClientVersion();
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0].pivot, 3);
    ASSERT_NE(Dialogs()[0].onCancel, nullptr);
    Dialogs()[0].onConfirm->Invoke();
    EXPECT_EQ(gOpened, (std::vector<std::string>{"http://store.example/app"}));
    EXPECT_EQ(Dialogs().size(), 2u);
    LogCapture log;
    ToRoot([&] { Dialogs()[1].onCancel->Invoke(); });
    EXPECT_EQ(log.CountMessages("content checked", kLogTypeLog), 1);

    // Forced without a store address: the only way out is to quit.
    Dialogs().clear();
    Remote(300000, true, "", "");
    bootstrap->CheckClientVersion();
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0].onCancel, nullptr);
    Dialogs()[0].onConfirm->Invoke();
    EXPECT_EQ(gQuits, 1);

    // No version record: the dialog runs the update again.
    Dialogs().clear();
    AssetLoader::get_Instance()->remoteVersion = nullptr;
    bootstrap->CheckClientVersion();
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0].pivot, 4);
}

TEST_F(GameBootstrapTest, FatalMessagesQuitAndRetryDialogsStartOverAtTheServerList)
{
    GameBootstrap* bootstrap = Bootstrap();
    bootstrap->ShowFatalMessage(S(""));
    bootstrap->ShowFatalMessage(nullptr);
    EXPECT_EQ(gQuits, 2);
    EXPECT_TRUE(Dialogs().empty());
    bootstrap->ShowFatalMessage(S("broken"));
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0].message, "broken");

    // A server list that is no JSON brings the retry dialog; retry fetches again.
    Dialogs().clear();
    GameConfig::Init();
    AssetRequestManager::get_Instance()->Init();
    m_Server.Route("/res/" + U(GameConfig::PlatformName()) + "/serverlist.json", "<html>");
    bootstrap->BeginVersionCheck();
    ASSERT_TRUE(RunUntil([] { return !Dialogs().empty(); }));
    EXPECT_EQ(Dialogs()[0].message, VersionFileManager::kBadServerList);
    ASSERT_NE(Dialogs()[0].onCancel, nullptr);
    Dialogs()[0].onConfirm->Invoke();
    ASSERT_TRUE(RunUntil([] { return Dialogs().size() == 2; }));
    EXPECT_EQ(m_Server.RequestCount(), 2);
    Dialogs()[1].onCancel->Invoke();
    EXPECT_EQ(gQuits, 3);
}

TEST_F(GameBootstrapTest, OnlyTheFirstLaunchWaitsForTheNetwork)
{
    GameBootstrap* bootstrap = Bootstrap();
    MarkSecondLaunch();
    EXPECT_FALSE(bootstrap->WaitForNetworkOnFirstLaunch());
    EXPECT_FALSE(TimerManager::get_Instance()->HasTimer(S(GameBootstrap::kNetworkTimerName)));

    std::filesystem::remove(m_Folder.path() + "/" + GameBootstrap::kMarkerFile);
    gReachability = 0;
    EXPECT_TRUE(bootstrap->WaitForNetworkOnFirstLaunch());
    EXPECT_TRUE(std::filesystem::exists(m_Folder.path() + "/" + GameBootstrap::kMarkerFile));
    EXPECT_TRUE(TimerManager::get_Instance()->HasTimer(S(GameBootstrap::kNetworkTimerName)));
    // No network until the end: the no-network dialog, whose confirm retries.
    bootstrap->OnNetworkWaitTick(30.0f);
    EXPECT_TRUE(Dialogs().empty());
    bootstrap->OnNetworkWaitTick(0.0f);
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0].onCancel, nullptr);

    // With a connection the first tick goes on to the server list.
    Dialogs().clear();
    gReachability = 2;
    AssetRequestManager::get_Instance()->Init();
    m_Server.Route("/default/serverlist.json", "{}");
    bootstrap->OnNetworkWaitTick(59.9f);
    EXPECT_TRUE(RunUntil([&] { return m_Server.RequestCount() >= 1; }));
}

TEST_F(GameBootstrapTest, TheRoadRunsFromStartToTheGameRoot)
{
    MarkSecondLaunch();
    gProtectionText = "{\"names\":[\"a.dat\"],\"key\":\"k\",\"marker\":\"M\"}";
    GameConfig::Init();
    const std::string platform = U(GameConfig::PlatformName());
    m_Server.Route("/res/" + platform + "/serverlist.json",
                   "{\"rootA\":\"127.0.0.1:" + std::to_string(m_Server.Port()) + "\",\"versionFileStamp\":\"v1\"}");
    m_Server.Route("/res/" + platform + "/" + VersionFileManager::kVersionFileName,
                   "{\"rootUrl\":\"http://127.0.0.1:" + std::to_string(m_Server.Port()) + "/content\"}");
    // In bundle mode the loader's version check gives the gate its record.
    AssetLoader::bundleMode = 1;
    AssetLoader::persistentRootOverride = S(m_Folder.path());
    // The package's own index and packed table, read at the loader's start.
    const std::string streaming = m_Folder.path() + "/streaming";
    std::filesystem::create_directories(streaming);
    AssetLoader::streamingUrlOverride = S("file://" + streaming);
    BundleIndex::Write(ro2ded::New<BundleIndex>(), S(streaming + "/" + AssetLoader::kIndexFile), true);
    ro2ded::New<PackedBundleTable>()->Save(S(streaming + "/" + AssetLoader::kPackedTableFile));
    auto* launch = ro2ded::New<LaunchInfo>();
    launch->rootUrl = S(m_Server.Url("/content"));
    GameConfig::ApplyLaunchInfo(launch);
    const std::string content = U(GameConfig::ResourceUrlList()->get_Item(0)).substr(m_Server.Url("").size());
    m_Server.Route(content + "/" + U(VersionInfo::FileNameOf(0)), "{\"versionNumber\":1,\"minimumBuild\":200000}");
    LogCapture log;
    GameBootstrap* bootstrap = Bootstrap();
    EXPECT_EQ(GameBootstrap::get_Instance(), bootstrap);
    const bool reached = RunUntil([&] { return log.CountMessages("creating the game root", kLogTypeLog) > 0; });
    std::string seen;
    for (const auto& message : log.messages)
        seen += message.text.substr(0, 200) + "\n";
    ASSERT_TRUE(reached) << seen;
    EXPECT_TRUE(AppUtil::IsProtectedFile(S("a.dat")));
    ASSERT_NE(ShownView(), nullptr);
    EXPECT_EQ(U(ShownView()->buildLabel->get_text()), "Build 200506");
    // Server list, version file and the loader's version record.
    EXPECT_EQ(m_Server.RequestCount(), 3);
    EXPECT_EQ(U(GameConfig::resourceBase).rfind("http://127.0.0.1:" + std::to_string(m_Server.Port()) + "/content", 0),
              0u)
        << U(GameConfig::resourceBase);
    EXPECT_TRUE(Dialogs().empty()) << (Dialogs().empty() ? "" : Dialogs()[0].message);
    AssetLoader::persistentRootOverride = nullptr;
    AssetLoader::streamingUrlOverride = nullptr;
}

TEST_F(GameBootstrapTest, TheVersionCheckMovesToTheNextServerAndKeepsIt)
{
    AssetLoader::bundleMode = 1;
    AssetLoader* loader = AssetLoader::get_Instance();
    loader->persistentRootOverride = S(m_Folder.path());
    for (int32_t version : {0, 3})
        m_Server.Route("/second/" + U(VersionInfo::FileNameOf(version)), "{\"versionNumber\":3,\"minimumBuild\":1}");
    auto* urls = ro2ded::New<System::Collections::Generic::List<System::String*>>();
    // The first server refuses at once: a listener that was closed.
    LoopbackHttpServer dead;
    const std::string deadUrl = dead.Url("/first");
    dead.Stop();
    urls->Add(S(deadUrl));
    urls->Add(S(m_Server.Url("/second")));
    loader->serverUrls = urls;
    loader->serverUrl = urls->get_Item(0);
    static bool done = false;
    done = false;
    loader->StartUpdate(-1, LoaderDoneCallback::FromLambda([] { done = true; }));
    ASSERT_TRUE(RunUntil([] { return done; }, 30));
    ASSERT_NE(loader->remoteVersion, nullptr);
    EXPECT_EQ(loader->remoteVersion->versionNumber, 3);
    EXPECT_EQ(U(loader->serverUrl), m_Server.Url("/second"));

    // A second check asks the second server with a new URL.
    done = false;
    loader->StartUpdate(-1, LoaderDoneCallback::FromLambda([] { done = true; }));
    ASSERT_TRUE(RunUntil([] { return done; }, 30));
    std::vector<LoopbackHttpRequest> seen = m_Server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].target, seen[1].target);
    loader->persistentRootOverride = nullptr;
}
} // namespace game_bootstrap_tests
