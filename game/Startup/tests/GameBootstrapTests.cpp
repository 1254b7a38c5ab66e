// The bootstrap's road: first-launch wait, server list and version file,
// the client version gate, the dialogs, the loader's version check, and the
// whole road over the bundle world to the game's scripts.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Misc/TextAsset.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsEngineHost.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/Loader/AssetLoader.h"
#include "game/Loader/BundleIndex.h"
#include "game/Loader/FileStore.h"
#include "game/Platform/AppUtil.h"
#include "game/Platform/DeviceServices.h"
#include "game/Platform/FileCompression.h"
#include "game/Startup/GameBootstrap.h"
#include "game/Startup/LoadingScreen.h"
#include "game/Startup/tests/StartupWorldTest.h"
#include "game/TimerManager/TimerManager.h"
#include "platform/ios/SCNetworkReachability.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Security/Cryptography/MD5.h"
#include "tests/support/CodeSignatures.h"
#include "tests/support/LogCapture.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace game_bootstrap_tests
{
// A dialog as the message box seam was asked for it.
struct Dialog
{
    std::string message;
    DialogAction* onConfirm = nullptr;
    DialogAction* onCancel = nullptr;
    int32_t pivot = 0;
    std::string confirmLabel;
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

int32_t gPlatform = 8;
bool gEscape = false;

const GameBootstrap::Platform kTestPlatform = {
    [] { return gPlatform; },
    [] { return false; },
    [] { return gReachability; },
    [] { ++gQuits; },
    [](System::String* url) { gOpened.push_back(ro2ded::ToUtf8(url)); },
    [] { return gEscape; },
};

// A screen of a set size that records the resolution requests it gets.
struct RecordingScreen : ScreenManager
{
    int width = 0;
    int height = 0;
    std::vector<std::vector<SInt32>> requests;
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    void RequestResolution(SInt32 w, SInt32 h, SInt32 fullScreen, SInt32 refreshRate) override
    {
        requests.push_back({w, h, fullScreen, refreshRate});
    }
};

class GameBootstrapTest : public StartupWorldTest
{
protected:
    explicit GameBootstrapTest(bool bundleWorld = false) : StartupWorldTest(bundleWorld) {}

    void SetUp() override
    {
        StartupWorldTest::SetUp();
        Dialogs().clear();
        gQuits = 0;
        gReachability = 2;
        gPlatform = 8;
        gEscape = false;
        gOpened.clear();
        gProtectionText.clear();
        MessageBoxSeam::Current().Show = [](System::String* message, DialogAction* onConfirm, DialogAction* onCancel,
                                            int32_t pivot, System::String* confirmLabel, System::String*) {
            Dialogs().push_back({ro2ded::ToUtf8(message), onConfirm, onCancel, pivot, ro2ded::ToUtf8(confirmLabel)});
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
        AssetLoader::persistentRootOverride = nullptr;
        AssetLoader::streamingUrlOverride = nullptr;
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
    // step ends in the dialog that names the missing bundle (kNoRoot), and a
    // step that raises is let go.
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

    // The content double and the package for the road in bundle mode: the
    // server list and the version file under the configured resource base,
    // the package's own empty index and its packed table in
    // a streaming folder, and the loader's version record under the first
    // resource URL, whose path on the double this returns.
    std::string ServeTheRoad(const std::string& versionRecord)
    {
        GameConfig::Init();
        const std::string platform = U(GameConfig::PlatformName());
        m_Server.Route("/res/" + platform + "/serverlist.json",
                       "{\"rootA\":\"127.0.0.1:" + std::to_string(m_Server.Port()) + "\",\"versionFileStamp\":\"v1\"}");
        m_Server.Route("/res/" + platform + "/" + VersionFileManager::kVersionFileName,
                       "{\"rootUrl\":\"http://127.0.0.1:" + std::to_string(m_Server.Port()) + "/content\"}");
        AssetLoader::bundleMode = 1;
        AssetLoader::persistentRootOverride = S(m_Folder.path());
        const std::string streaming = m_Folder.path() + "/streaming";
        std::filesystem::create_directories(streaming);
        AssetLoader::streamingUrlOverride = S("file://" + streaming);
        BundleIndex::Write(ro2ded::New<BundleIndex>(), S(streaming + "/" + AssetLoader::kIndexFile), true);
        ro2ded::New<PackedBundleTable>()->Save(S(streaming + "/" + AssetLoader::kPackedTableFile));
        // The resource URL the version file leads to, as the loader gets it.
        auto* launch = ro2ded::New<LaunchInfo>();
        launch->rootUrl = S(m_Server.Url("/content"));
        GameConfig::ApplyLaunchInfo(launch);
        const std::string content = U(GameConfig::ResourceUrlList()->get_Item(0)).substr(m_Server.Url("").size());
        m_Server.Route(content + "/" + U(VersionInfo::FileNameOf(0)), versionRecord);
        return content;
    }

    static std::string Seen(const LogCapture& log)
    {
        std::string seen;
        for (const auto& message : log.messages)
            seen += message.text.substr(0, 200) + "\n";
        return seen;
    }

    static std::vector<uint8_t> FileCompressionBytes(const std::string& text)
    {
        auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(text.size()));
        std::copy(text.begin(), text.end(), bytes->Data());
        System::ArrayOf<uint8_t>* packed = FileCompression::Compress(bytes);
        return std::vector<uint8_t>(packed->Data(), packed->Data() + packed->get_Length());
    }

    void MarkSecondLaunch() { std::ofstream(m_Folder.path() + "/" + GameBootstrap::kMarkerFile) << ""; }

    int32_t m_BundleMode = 1;
};

// The failure dialog of content whose index holds no game root, as these
// tests' content servers serve none.
constexpr const char* kNoRoot = "GameBootstrap: the content of version record ";

TEST_F(GameBootstrapTest, TheVersionGateFollowsTheListedBuildsAndTheMinimumBuild)
{
    GameBootstrap* bootstrap = Bootstrap();
    struct Case
    {
        int64_t minimum;
        const char* listed;
        bool listedMode;
        bool checksContent;
        const char* dialog; // the one dialog's message starts so
    };
    const Case cases[] = {
        {999999, "1;200506;7", true, false, kNoRoot},                        // listed: straight to the shaders
        {999999, "1;200506 ;7", false, false, "A new version is available"}, // a trailing blank does not match
        {200506, "", false, true, kNoRoot},                                  // the minimum itself passes
        {200507, "", false, false, "A new version is available"},            // one above: update dialog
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
        ASSERT_EQ(Dialogs().size(), 1u) << c.minimum;
        EXPECT_EQ(Dialogs()[0].message.rfind(c.dialog, 0), 0u) << Dialogs()[0].message;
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
    // Its one button quits, and says so in a caption the dialog does not
    // space out as it spaces one of two letters.
    EXPECT_EQ(Dialogs()[0].onCancel, nullptr);
    EXPECT_EQ(Dialogs()[0].confirmLabel, "Quit");
    Dialogs()[0].onConfirm->Invoke();
    EXPECT_EQ(gQuits, 3);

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
    EXPECT_EQ(gQuits, 4);
}

TEST_F(GameBootstrapTest, EscapeAsksToQuitAndARestartAsksOnlyOnAndroid)
{
    GameBootstrap* bootstrap = Bootstrap();
    bootstrap->Update();
    EXPECT_TRUE(Dialogs().empty());
    gEscape = true;
    bootstrap->Update();
    bootstrap->Update();
    ASSERT_EQ(Dialogs().size(), 2u);
    EXPECT_EQ(Dialogs()[0].pivot, 4);
    // The cancel action is made once and reused; it leaves the road running.
    ASSERT_NE(Dialogs()[0].onCancel, nullptr);
    EXPECT_EQ(Dialogs()[0].onCancel, Dialogs()[1].onCancel);
    Dialogs()[0].onCancel->Invoke();
    EXPECT_EQ(gQuits, 0);
    Dialogs()[0].onConfirm->Invoke();
    EXPECT_EQ(gQuits, 1);

    struct Case
    {
        int32_t platform;
        size_t dialogs;
    };
    for (const Case c : {Case{11, 1}, Case{8, 0}})
    {
        Dialogs().clear();
        gPlatform = c.platform;
        bootstrap->OnLoaderReady(true);
        ASSERT_EQ(Dialogs().size(), c.dialogs) << c.platform;
        if (c.dialogs == 0)
            continue;
        EXPECT_EQ(Dialogs()[0].pivot, 4);
        EXPECT_EQ(Dialogs()[0].onCancel, nullptr);
        // Confirming only closes the notice: the road stays stopped.
        Dialogs()[0].onConfirm->Invoke();
        EXPECT_EQ(Dialogs().size(), 1u);
    }
    EXPECT_EQ(gQuits, 1);
}

TEST_F(GameBootstrapTest, HandOverRetiresTheBootstrapAndPutsTheLoadingScreenUnderTheGivenObject)
{
    GameBootstrap* bootstrap = Bootstrap();
    DazazEngine::GameObject* own = bootstrap->get_gameObject();
    LoadingScreen* screen = LoadingScreen::Show(S("Build 1"));
    auto* parent = ro2ded::New<DazazEngine::GameObject>(S("GameUI"));
    bootstrap->HandOver(parent);
    EXPECT_FALSE(own->get_activeSelf());
    EXPECT_EQ(screen->get_transform()->TransformGetParent(), parent->get_transform());
    Frame();
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(own));
    GameBootstrap::HideLoadingScreen();
    EXPECT_EQ(LoadingScreen::s_Instance, nullptr);
}

TEST_F(GameBootstrapTest, TheLocalVersionModeReadsTheShippedTextOrStops)
{
    MarkSecondLaunch();
    gConfigText.insert(1, "\"localVersionInfo\":true,");
    GameConfig::Init();
    m_Server.Route("/res/" + U(GameConfig::PlatformName()) + "/serverlist.json", "{\"versionFileStamp\":\"v1\"}");
    const std::string root = m_Server.Url("/local");
    for (bool shipped : {false, true})
    {
        if (shipped)
        {
            TextAsset* text = CreateObject<TextAsset>();
            text->SetName(GameBootstrap::kLocalLaunchInfo);
            text->SetScriptText(core::string(("{\"rootUrl\":\"" + root + "\"}").c_str()));
            m_Resources->AddResource(core::string("launchinfo"), PPtr<::Object>(text));
        }
        LogCapture log;
        Bootstrap();
        RunUntil(
            [&]
            {
                return log.CountMessages("content ready", kLogTypeLog) > 0 ||
                       log.CountMessages(GameBootstrap::kLocalLaunchInfo, kLogTypeError) > 0;
            });
        EXPECT_EQ(log.CountMessages("content ready", kLogTypeLog), shipped ? 1 : 0) << Seen(log);
        EXPECT_EQ(log.CountMessages(GameBootstrap::kLocalLaunchInfo, kLogTypeError), shipped ? 0 : 1);
        if (shipped)
        {
            EXPECT_EQ(U(GameConfig::firstResourceRoot).rfind(root, 0), 0u) << U(GameConfig::firstResourceRoot);
        }
    }
    // The server lists were fetched, the version file never: it came with the application.
    EXPECT_EQ(m_Server.RequestCount(), 2);
    for (const LoopbackHttpRequest& request : m_Server.Requests())
        EXPECT_EQ(request.target.find(VersionFileManager::kVersionFileName), std::string::npos) << request.target;
}

TEST_F(GameBootstrapTest, OnlyASmallWindowOfTheWindowsPlayerIsResized)
{
    struct Case
    {
        int32_t platform;
        int width, height;
        bool resized;
    };
    const Case cases[] = {
        {2, 499, 600, true},
        {2, 800, 299, true},
        {2, 500, 300, false},
        {8, 499, 299, false},
    };
    RecordingScreen screen;
    ScreenManager* previous = GetScreenManager();
    SetScreenManager(&screen);
    for (const Case& c : cases)
    {
        gPlatform = c.platform;
        screen.width = c.width;
        screen.height = c.height;
        screen.requests.clear();
        GameBootstrap::FitWindow();
        const std::vector<std::vector<SInt32>> expected =
            c.resized ? std::vector<std::vector<SInt32>>{{800, 450, 0, 0}} : std::vector<std::vector<SInt32>>{};
        EXPECT_EQ(screen.requests, expected) << c.platform << " " << c.width << "x" << c.height;
    }
    SetScreenManager(previous);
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
    ServeTheRoad("{\"versionNumber\":1,\"minimumBuild\":200000}");
    LogCapture log;
    GameBootstrap* bootstrap = Bootstrap();
    EXPECT_EQ(GameBootstrap::get_Instance(), bootstrap);
    const bool reached = RunUntil([&] { return log.CountMessages("creating the game root", kLogTypeLog) > 0; });
    ASSERT_TRUE(reached) << Seen(log);
    EXPECT_TRUE(AppUtil::IsProtectedFile(S("a.dat")));
    ASSERT_NE(ShownView(), nullptr);
    EXPECT_EQ(U(ShownView()->buildLabel->get_text()), "Build 200506");
    // Server list, version file and the loader's version record.
    EXPECT_EQ(m_Server.RequestCount(), 3);
    EXPECT_EQ(U(GameConfig::resourceBase).rfind("http://127.0.0.1:" + std::to_string(m_Server.Port()) + "/content", 0),
              0u)
        << U(GameConfig::resourceBase);
    // This content holds no game root: the failure dialog names it.
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0].message.rfind(kNoRoot, 0), 0u) << Dialogs()[0].message;
}

// A version record whose content holds no game root (a record "{}" reads as
// version 0, whose index is the empty one) ends as a failed update: one line
// names the record and the missing bundle, the failure dialog shows it, and
// no null reference is raised.
TEST_F(GameBootstrapTest, ContentWithoutAGameRootEndsInTheFailureDialogNamingTheRecord)
{
    MarkSecondLaunch();
    ServeTheRoad("{}");
    LogCapture log;
    Bootstrap();
    ASSERT_TRUE(RunUntil([&] { return !Dialogs().empty(); })) << Seen(log);
    const std::string line = std::string(kNoRoot) +
                             "version 0, minimum build 0, package 0, index 0, mandatory yes holds no bundle gameroot "
                             "of the game root";
    EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << Seen(log);
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0].message, line);
    EXPECT_TRUE(AssetLoader::get_Instance()->failed);
    EXPECT_FALSE(log.Contains("NullReferenceException")) << Seen(log);
}

// On a platform with package updates and carrier data, a server naming a
// newer package and a newer index asks before each download: confirmed, the
// changed package file is fetched, staged and installed and the index takes
// the new revision; declined (the update is optional), nothing is fetched and
// the road still reaches the game root.
class GameBootstrapUpdateTest : public GameBootstrapTest
{
protected:
    // The loader's downloads need the web requests and background jobs.
    GameBootstrapUpdateTest() : GameBootstrapTest(true) {}

    void SetUp() override
    {
        GameBootstrapTest::SetUp();
        DeviceServices::platformSource = [] { return int32_t{2}; };
        // Carrier data: the loader asks before it downloads.
        SCNetworkReachability::SetFlags(0x2 | 0x40000);
        AssetLoader::packageFolderOverride = S(m_Folder.path() + "/package");
        AssetLoader::stagingFolderOverride = S(m_Folder.path() + "/staging");
    }
    void TearDown() override
    {
        AssetLoader::packageFolderOverride = nullptr;
        AssetLoader::stagingFolderOverride = nullptr;
        SCNetworkReachability::SetFlags(0x2);
        DeviceServices::platformSource = nullptr;
        GameBootstrapTest::TearDown();
    }

    // A fresh install of package revision 1 and index revision 0, and a
    // server whose version record names package 2 and index 5, with the
    // package manifest (one changed file), that file staged and the index.
    // The host reports no free disk space, so the manifest gives the file no
    // size: the space check passes and the fetch keeps the handler's limit.
    void ServeNewerContent(bool mandatory)
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.path()))
            std::filesystem::remove_all(entry.path());
        MarkSecondLaunch();
        VersionFileManager::ClearCache();
        AssetLoader::instance = nullptr;
        Dialogs().clear();
        const std::string content =
            ServeTheRoad(std::string("{\"versionNumber\":1,\"minimumBuild\":200000,\"packageRevision\":2,"
                                     "\"indexRevision\":5,\"mandatory\":") +
                         (mandatory ? "true}" : "false}"));
        std::ofstream(m_Folder.path() + "/streaming/" + AssetLoader::kPackageManifestFile)
            << R"({"packageRevision":1,"versionNumber":1,"files":{"config":{"fileVersion":"1","size":0}}})";
        m_Server.Route(content + AssetLoader::kPackagePath + U(PackageManifest::FileNameOf(2)),
                       R"({"packageRevision":2,"versionNumber":1,"files":{"config":{"fileVersion":"2","size":0}}})");
        const std::vector<uint8_t> staged = FileCompressionBytes("new config");
        m_Server.Route(content + AssetLoader::kPackagePath + "config%232.staged",
                       std::string(staged.begin(), staged.end()));
        auto* remoteIndex = ro2ded::New<BundleIndex>();
        remoteIndex->revision = 5;
        remoteIndex->runVersion = 1;
        const std::string indexPath = m_Folder.path() + "/remote-index";
        BundleIndex::Write(remoteIndex, S(indexPath), true);
        std::ifstream indexFile(indexPath, std::ios::binary);
        const std::string indexBytes((std::istreambuf_iterator<char>(indexFile)), std::istreambuf_iterator<char>());
        const std::string indexUrl = content + AssetLoader::kIndexPath + U(BundleIndex::CompressedIndexFileNameOf(5));
        m_Server.Route(indexUrl, indexBytes);
        m_Server.Route(indexUrl + AssetLoader::kIndexSignatureSuffix, test_support::SignatureOf(indexBytes));
        m_Content = content;
    }

    // Runs the bootstrap's road, answering each dialog in turn (confirm or
    // cancel; past the answers, cancel), until the condition holds.
    bool RunRoad(const std::vector<bool>& answers, const std::function<bool()>& until)
    {
        m_Bootstrap = Bootstrap();
        size_t answered = 0;
        return RunUntil(
            [&]
            {
                for (; answered < Dialogs().size(); ++answered)
                {
                    const bool confirm = answered < answers.size() && answers[answered];
                    DialogAction* choice = confirm ? Dialogs()[answered].onConfirm : Dialogs()[answered].onCancel;
                    if (choice != nullptr)
                        choice->Invoke();
                }
                return until();
            });
    }

    void EndRoad()
    {
        if (AssetLoader* loader = AssetLoader::instance)
            DazazEngine::Object::ObjectDestroyImmediate(loader->get_gameObject());
        AssetLoader::instance = nullptr;
        DazazEngine::Object::ObjectDestroyImmediate(m_Bootstrap->get_gameObject());
    }

    std::string Installed() const { return m_Folder.path() + "/package/config" + AssetLoader::kPackageSuffix; }

    std::string m_Content;
    GameBootstrap* m_Bootstrap = nullptr;
};

TEST_F(GameBootstrapUpdateTest, ANewerPackageAndIndexAreFetchedOnlyWhenTheUserAccepts)
{
    const struct
    {
        const char* name;
        std::vector<bool> answers; // confirm or cancel, dialog by dialog
        bool installed;
        int64_t indexRevision;
        int requests;
    } cases[] = {
        // The index is not asked about again once the package was accepted.
        // The index comes with its signature, two requests.
        {"both accepted", {true}, true, 5, 7},
        {"both declined", {false, false}, false, 0, 6},
        {"only the index accepted", {false, true}, false, 5, 6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ServeNewerContent(false);
        const int before = m_Server.RequestCount();
        LogCapture log;
        ASSERT_TRUE(RunRoad(c.answers, [&] { return log.CountMessages("creating the game root", kLogTypeLog) > 0; }))
            << Seen(log);
        // The update dialogs, then the one of the missing game root.
        ASSERT_EQ(Dialogs().size(), c.answers.size() + 1);
        for (size_t i = 0; i < c.answers.size(); ++i)
            EXPECT_NE(Dialogs()[i].message.find("An update of"), std::string::npos) << Dialogs()[i].message;
        EXPECT_EQ(Dialogs().back().message.rfind(kNoRoot, 0), 0u) << Dialogs().back().message;
        EXPECT_EQ(m_Server.RequestCount() - before, c.requests);
        ASSERT_EQ(std::filesystem::exists(Installed()), c.installed);
        if (c.installed)
        {
            std::ifstream in(Installed(), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "new config");
            PackageManifest* stored = PackageManifest::FromJson(
                FileStore::ReadText(S(m_Folder.path() + "/package/" + AssetLoader::kPackageManifestFile)));
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(stored->packageRevision, 2);
        }
        EXPECT_FALSE(std::filesystem::exists(m_Folder.path() + "/staging"));
        AssetLoader* loader = AssetLoader::get_Instance();
        ASSERT_NE(loader->index, nullptr);
        EXPECT_EQ(loader->index->revision, c.indexRevision);
        EndRoad();
    }
}

// A declined mandatory update quits; a package manifest the server does not
// have is the start-up's fatal message. Either way nothing is installed and
// the road goes no further.
TEST_F(GameBootstrapUpdateTest, ADeclinedMandatoryUpdateOrAMissingManifestStopsTheRoad)
{
    const struct
    {
        const char* name;
        bool mandatory;
        bool manifest;
        std::vector<bool> answers;
        const char* fatal;
    } cases[] = {
        {"mandatory declined", true, true, {false}, nullptr},
        // The fatal dialog's only button quits.
        {"no manifest", false, false, {true}, "Cannot fetch"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ServeNewerContent(c.mandatory);
        if (!c.manifest)
            m_Server.Route(m_Content + AssetLoader::kPackagePath + U(PackageManifest::FileNameOf(2)),
                           LoopbackHttpServer::ServiceUnavailable());
        gQuits = 0;
        LogCapture log;
        auto fatalShown = [&]
        {
            for (const Dialog& dialog : Dialogs())
                if (c.fatal != nullptr && dialog.message.find(c.fatal) != std::string::npos)
                    return true;
            return false;
        };
        ASSERT_TRUE(RunRoad(c.answers, [&] { return gQuits > 0; })) << Seen(log);
        EXPECT_EQ(gQuits, 1);
        EXPECT_EQ(fatalShown(), c.fatal != nullptr);
        for (int frame = 0; frame < 20; ++frame)
            Frame();
        EXPECT_EQ(log.CountMessages("creating the game root", kLogTypeLog), 0);
        EXPECT_FALSE(std::filesystem::exists(Installed()));
        EndRoad();
    }
}

// The version file reads, with the right types, and names at least one
// content root, each an http or https address of a host with plain path
// segments; anything else is refused with a line.
TEST_F(GameBootstrapTest, AVersionFileReadsOnlyWithUsableContentRoots)
{
    const struct
    {
        const char* text;
        bool reads;
    } cases[] = {
        {R"({"rootUrl":"http://127.0.0.1:8642/content"})", true},
        {R"({"rootUrl":"https://cdn.example/content/ios"})", true},
        {R"({"extraRoots":{"primary":"http://a:1/x","secondary":"http://b/y"}})", true},
        {"{not json", false},
        {"[1]", false},
        {"null", false},
        {"", false},
        {R"({"rootUrl":7})", false},
        {R"({"rootUrl":"http://a/c","serverMode":true})", false},
        {"{}", false},
        {R"({"extraRoots":{"other":"http://a/c"}})", false},
        {R"({"rootUrl":"file:///etc/content"})", false},
        {R"({"rootUrl":"ftp://a/c"})", false},
        {R"({"rootUrl":"http://a/content/../../etc"})", false},
        {R"({"rootUrl":"http://a/content/%2e%2e/etc"})", false},
        {R"({"rootUrl":"http://a:99999/c"})", false},
        {R"({"rootUrl":"http://a b/c"})", false},
        {R"({"extraRoots":{"primary":"http://a/c","secondary":"file:///x"}})", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        LogCapture log;
        LaunchInfo* info = GameBootstrap::ReadLaunchInfo(S(c.text));
        EXPECT_EQ(c.reads, info != nullptr);
        EXPECT_EQ(c.reads ? 0 : 1, log.CountMessages("GameBootstrap: ", kLogTypeError));
    }
}

// A version file that does not read, or leads to content that does not
// answer, is not kept, nor is the root that served it: the next road in
// the same home fetches it again, plays, and keeps what played.
TEST_F(GameBootstrapTest, ABadVersionFileIsNotKeptAndTheNextRoadPlays)
{
    MarkSecondLaunch();
    LoopbackHttpServer closed;
    const std::string closedUrl = closed.Url("/content");
    closed.Stop();
    const struct
    {
        std::string text;
        const char* line;
    } cases[] = {
        {"{\"rootUrl\":\"file:///etc\"}", "is no http address"},
        {"{\"rootUrl\":[1]}", "does not read"},
        {"{\"rootUrl\":\"" + closedUrl + "\"}", "The content server cannot be reached"},
    };
    const std::string cached = U(VersionFileManager::CachePath(S(VersionFileManager::kVersionFileName)));
    const std::string lastServer = U(VersionFileManager::CachePath(S(VersionFileManager::kLastServerFile)));
    // A good road; the first good one leaves a local version record, so
    // later ones ask for version 1.
    auto serve = [&]
    {
        const std::string record = "{\"versionNumber\":1,\"minimumBuild\":200000}";
        m_Server.Route(ServeTheRoad(record) + "/" + U(VersionInfo::FileNameOf(1)), record);
    };
    auto road = [&](const char* line)
    {
        AssetLoader::instance = nullptr;
        LogCapture log;
        GameBootstrap* bootstrap = Bootstrap();
        const bool reached = RunUntil(
            [&]
            {
                for (const Dialog& dialog : Dialogs())
                    if (dialog.message.find(line) != std::string::npos)
                        return true;
                for (LogType type : {kLogTypeError, kLogTypeLog, kLogTypeException})
                    if (log.CountMessages(line, type) > 0)
                        return true;
                return false;
            });
        EXPECT_TRUE(reached) << Seen(log);
        // The next road starts with a loader of its own.
        if (AssetLoader* loader = AssetLoader::instance)
            DazazEngine::Object::ObjectDestroyImmediate(loader->get_gameObject());
        AssetLoader::instance = nullptr;
        DazazEngine::Object::ObjectDestroyImmediate(bootstrap->get_gameObject());
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        VersionFileManager::ClearCache();
        serve();
        m_Server.Route("/res/" + U(GameConfig::PlatformName()) + "/" + VersionFileManager::kVersionFileName, c.text);
        Dialogs().clear();
        road(c.line);
        EXPECT_FALSE(std::filesystem::exists(cached));
        EXPECT_FALSE(std::filesystem::exists(lastServer));

        serve();
        const int before = m_Server.RequestCount();
        road("creating the game root");
        // The server list, the version file again and the version record.
        EXPECT_EQ(m_Server.RequestCount(), before + 3);
        EXPECT_TRUE(std::filesystem::exists(cached));
        EXPECT_TRUE(std::filesystem::exists(lastServer));
    }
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
// ---- The whole road over the bundle world ----

// Script sessions keep the engine library; it ends once, with the test
// program, before the library's own statics go.
class EngineLibraryEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { JsNativeApi::ShutdownEngine(1); }
};
::testing::Environment* const kEngineLibraryEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineLibraryEnvironment);

// The game's script: the class the bootstrap names for the game root counts
// its wakes, and each message it gets is logged.
constexpr const char* kGameScript = R"JS(
var gameMainWakes = 0;
function GameMain() {}
GameMain.prototype.Awake = function () {
  gameMainWakes += 1;
  GameLog.Log('GameMain: awake ' + gameMainWakes);
};
GameMain.prototype.Start = function () { GameLog.Log('GameMain: started'); };
function jsb_CallObjectCtor(name) { return name === 'GameMain' ? new GameMain() : undefined; }
function jsOnFrame() {}
function jsOnLateFrame() {}
function jsOnFixedStep() {}
)JS";

// A component of a managed class on a game object written by the test: its
// script asset (stored first: a component must not load its script while
// it loads), then the component, whose managed object fill sets up.
void AddScriptComponent(GameObject& go, const char* className, std::vector<::Object*>& stored,
                        const std::function<void(System::Object*)>& fill)
{
    MonoScript* script = CreateObject<MonoScript>();
    script->Init(className, "", "Assembly-CSharp.dll", false);
    script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    auto* behaviour = CreateObject<MonoBehaviour>();
    go.AddComponentNoAwake(behaviour);
    behaviour->SetScript(PPtr<MonoScript>(script));
    if (fill)
        fill(static_cast<System::Object*>(behaviour->GetInstance()));
    stored.push_back(script);
    stored.push_back(behaviour);
}

// The first scene: one game object carrying the bootstrap.
void WriteFirstScene(const std::string& path)
{
    std::vector<::Object*> stored;
    GameObject* go = scene_test::MakeGameObject("Bootstrap");
    stored.push_back(go);
    stored.push_back(go->GetTransform());
    AddScriptComponent(*go, "GameBootstrap", stored, nullptr);
    std::vector<std::pair<SInt64, ::Object*>> entries;
    for (::Object* object : stored)
        entries.push_back({static_cast<SInt64>(entries.size() + 1), object});
    EXPECT_TRUE(WriteObjectsToFile(core::string(path.c_str()), entries));
    ::Object* script = stored[2];
    DestroyGameObjectHierarchy(*go);
    ::Object::Delete(script);
}

// The archive of a bundle holding one prefab: a game object named after the
// asset; the game root's carries the script host with the start-up scripts.
std::vector<uint8_t> PrefabBundle(const std::string& folder, const std::string& bundleName, const std::string& prefab,
                                  const std::vector<std::string>& startupScripts)
{
    std::vector<::Object*> stored;
    GameObject* root = scene_test::MakeGameObject(prefab.c_str());
    stored.push_back(root);
    stored.push_back(root->GetTransform());
    ::Object* script = nullptr;
    if (!startupScripts.empty())
    {
        AddScriptComponent(*root, "JsEngineHost", stored,
                           [&](System::Object* managed)
                           {
                               auto* host = ro2ded::As<JsEngineHost>(managed);
                               host->startupScripts =
                                   System::ArrayOf<System::String*>::New(static_cast<int32_t>(startupScripts.size()));
                               for (size_t i = 0; i < startupScripts.size(); ++i)
                                   host->startupScripts->Data()[i] = System::String::New(startupScripts[i]);
                           });
        script = stored[2];
    }
    auto* bundle = static_cast<::AssetBundle*>(
        ::Object::CreateByType(::AssetBundle::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    bundle->SetName(bundleName.c_str());
    bundle->m_AssetBundleName.Assign(bundleName.c_str(), kMemString);
    bundle->m_RuntimeCompatibility = 1;
    bundle->m_IsStreamedSceneAssetBundle = false;
    for (::Object* object : stored)
        bundle->m_PreloadTable.push_back(PPtr<::Object>(object));
    AssetInfo info;
    info.preloadIndex = 0;
    info.preloadSize = static_cast<int>(bundle->m_PreloadTable.size());
    info.asset = PPtr<::Object>(root);
    std::string key = "assets/prefabs/" + prefab + ".prefab";
    for (char& ch : key)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    bundle->m_Container.emplace(core::string(key.c_str()), info);
    bundle->m_MainAsset = info;
    std::vector<std::pair<SInt64, ::Object*>> entries{{1, bundle}};
    for (::Object* object : stored)
        entries.push_back({static_cast<SInt64>(entries.size() + 1), object});
    const std::string path = folder + "/prefab.serialized";
    EXPECT_TRUE(WriteObjectsToFile(core::string(path.c_str()), entries));
    ::Object::Delete(bundle);
    DestroyGameObjectHierarchy(*root);
    if (script != nullptr)
        ::Object::Delete(script);
    std::string node = "CAB-" + bundleName;
    std::replace(node.begin(), node.end(), '/', '-');
    return bundle_test::MakeBundleArchive(bundle_test::ReadBytes(path), node);
}

// The bootstrap in a first scene written by the project's writer, the content
// double on loopback serving the server list, the version file, the loader's
// version record, the bundle index and the bundles of the two root prefabs,
// and the game's scripts in a temporary script folder.
class StartupEndToEndTest : public GameBootstrapTest
{
protected:
    StartupEndToEndTest() : GameBootstrapTest(true) {}

    void SetUp() override
    {
        GameBootstrapTest::SetUp();
        JsRuntime::initialized = false;
        JsRuntime::engineShutdownMode = 0;
        JsEngineHost::SetStartFailed(false);
        JsEngineHost::instance = nullptr;
        AssetLoader::downloadFolderOverride = S(m_Folder.path() + "/download");
        AssetLoader::inPackageFolderOverride = S(m_Folder.path() + "/package");
        const std::string scripts = m_Folder.path() + "/data/Scripts";
        std::filesystem::create_directories(scripts);
        std::ofstream(scripts + "/" + JsTypeInfo::kExcludedTypesFile) << "[]";
        std::ofstream(scripts + "/" + JsTypeInfo::kScriptClassMapFile) << "{}";
        std::filesystem::copy_file(DAZAZ_JS_BINDINGS_GLUE, scripts + "/JsBindings.js");
        std::ofstream(scripts + "/main.js") << kGameScript;
        JsScriptPaths::dataPath = m_Folder.path() + "/data";
    }
    void TearDown() override
    {
        // The script engine goes before the objects bound to it, as the
        // other script tests do; the host then has nothing left to stop.
        JsRuntime::Shutdown();
        JsEngineHost::instance = nullptr;
        JsEngineHost::SetStartFailed(false);
        AssetLoader::downloadFolderOverride = nullptr;
        AssetLoader::inPackageFolderOverride = nullptr;
        JsScriptPaths::dataPath.clear();
        GameBootstrapTest::TearDown();
    }

    // The two root bundles at revision 1 on the double and in the server's
    // index for that revision, which the version record names.
    void ServeRootBundles(const std::string& content)
    {
        auto* remote = ro2ded::New<BundleIndex>();
        remote->revision = 1;
        for (const char* prefab : {GameBootstrap::kRootPrefab, GameBootstrap::kScriptPrefab})
        {
            auto* entry = ro2ded::New<BundleEntry>();
            entry->name = AssetLoader::BundleName(S(prefab), GameBootstrap::kRootCategory);
            entry->fileRevision = 1;
            const bool root = std::string(prefab) == GameBootstrap::kRootPrefab;
            const std::vector<uint8_t> archive =
                PrefabBundle(m_Folder.path(), U(entry->name), prefab,
                             root ? std::vector<std::string>{"JsBindings", "main"} : std::vector<std::string>{});
            auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(archive.size()));
            std::copy(archive.begin(), archive.end(), bytes->Data());
            entry->size = static_cast<int64_t>(archive.size());
            entry->hash = System::Security::Cryptography::MD5::HexDigest(bytes);
            remote->entries->set_Item(entry->name, entry);
            LoopbackHttpReply reply;
            reply.body.assign(archive.begin(), archive.end());
            m_Server.Route(content + "/" + U(entry->name) + "_1", reply);
        }
        System::ArrayOf<uint8_t>* index = remote->ToBytes(true);
        LoopbackHttpReply reply;
        reply.body.assign(reinterpret_cast<const char*>(index->Data()), index->get_Length());
        const std::string indexUrl = content + AssetLoader::kIndexPath + U(BundleIndex::CompressedIndexFileNameOf(1));
        m_Server.Route(indexUrl, reply);
        m_Server.Route(indexUrl + AssetLoader::kIndexSignatureSuffix, test_support::SignatureOf(reply.body));
    }

    std::vector<::Object*> m_Scene;
};

TEST_F(StartupEndToEndTest, AFirstSceneWithTheBootstrapRunsTheRoadToTheGamesScripts)
{
    MarkSecondLaunch();
    const std::string content = ServeTheRoad("{\"versionNumber\":1,\"minimumBuild\":200000,\"indexRevision\":1}");
    ServeRootBundles(content);
    const std::string scene = m_Folder.path() + "/level0";
    WriteFirstScene(scene);
    LogCapture log;
    const SInt64 locals[] = {1, 2, 3, 4};
    m_Scene = ScriptWorld::LoadAndWake(scene.c_str(), locals, 4);
    ASSERT_EQ(m_Scene.size(), 4u);
    ASSERT_NE(GameBootstrap::get_Instance(), nullptr);
    const bool started = RunUntil([&] { return log.CountMessages("GameMain: started", kLogTypeLog) > 0; });
    ASSERT_TRUE(started) << Seen(log);
    for (int i = 0; i < 3; ++i)
        Frame();
    // The script object woke once although its component was added awake.
    EXPECT_EQ(log.CountMessages("GameMain: awake", kLogTypeLog), 1) << Seen(log);
    EXPECT_EQ(log.CountMessages("GameMain: awake 1", kLogTypeLog), 1);
    EXPECT_EQ(log.CountMessages("GameMain: started", kLogTypeLog), 1);
    EXPECT_TRUE(Dialogs().empty()) << (Dialogs().empty() ? "" : Dialogs()[0].message);

    // The clones under their names; the host that drives the scripts is the
    // game root's, and the script root carries the script behaviour.
    DazazEngine::GameObject* root = DazazEngine::GameObject::Find(S(GameBootstrap::kRootPrefab));
    DazazEngine::GameObject* scripts = DazazEngine::GameObject::Find(S(GameBootstrap::kScriptPrefab));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(scripts, nullptr);
    ASSERT_NE(JsEngineHost::instance, nullptr);
    EXPECT_EQ(JsEngineHost::instance->get_gameObject(), root);
    auto* behaviour = ro2ded::As<GameRootBehaviour>(scripts->GetComponent(System::Type::Of<GameRootBehaviour>()));
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(U(behaviour->scriptClassName), GameBootstrap::kScriptClass);
    EXPECT_TRUE(behaviour->IsBound());
    // Both bundles came from the double, then were let go.
    EXPECT_FALSE(AssetLoader::get_Instance()->GetLoadedBundle(
                     AssetLoader::BundleName(S(GameBootstrap::kRootPrefab), GameBootstrap::kRootCategory)) != nullptr);
    EXPECT_TRUE(
        std::filesystem::exists(U(AssetLoader::get_Instance()->EntryPath(AssetLoader::get_Instance()->index->GetEntry(
            AssetLoader::BundleName(S(GameBootstrap::kScriptPrefab), GameBootstrap::kRootCategory))))));
}

} // namespace game_bootstrap_tests
