// The server list and the stamped server files: cache by stamp, the
// remembered root, the built lookups and the failures that offer a retry.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/Net/ConnectionSettings.h"
#include "game/Startup/tests/StartupWorldTest.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/PlayerPrefs.h"
#include "tests/support/LogCapture.h"

namespace version_file_tests
{
using DazazEngine::PlayerPrefs;

std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

class VersionFileTest : public StartupWorldTest
{
protected:
    void SetUp() override
    {
        StartupWorldTest::SetUp();
        Events().clear();
        AssetRequestManager::get_Instance()->Init();
        m_Files = VersionFileManager::get_Instance();
        for (const char* name : {VersionFileManager::kVersionFileName, "notice", VersionFileManager::kServerListName})
            PlayerPrefs::DeleteKey(S(std::string(VersionFileManager::kStampPrefix) + name));
    }

    static std::string LastServer() { return U(VersionFileManager::CachePath(S(VersionFileManager::kLastServerFile))); }
    std::string Root() const { return "127.0.0.1:" + std::to_string(m_Server.Port()); }
    std::string Base() const { return "http://" + Root() + "/res/" + U(GameConfig::PlatformName()); }

    void Check()
    {
        Events().clear();
        m_Files->CheckVersion(
            VersionOkCallback::FromLambda([] { Events().push_back("ok"); }),
            VersionTextCallback::FromLambda([](System::String* m) { Events().push_back("fail:" + U(m)); }));
        ASSERT_TRUE(RunUntil([] { return !Events().empty(); }));
    }

    void Load(const char* name)
    {
        Events().clear();
        m_Files->LoadFile(
            S(name), VersionTextCallback::FromLambda([](System::String* t) { Events().push_back("text:" + U(t)); }),
            VersionTextCallback::FromLambda([](System::String* m) { Events().push_back("fail:" + U(m)); }));
        ASSERT_TRUE(RunUntil([] { return !Events().empty(); }));
    }

    int Served(const std::string& prefix)
    {
        int count = 0;
        for (const LoopbackHttpRequest& r : m_Server.Requests())
            count += r.target.rfind(prefix, 0) == 0;
        return count;
    }

    VersionFileManager* m_Files = nullptr;
};

TEST_F(VersionFileTest, TheServerListSetsTheBaseRemembersItsRootAndBuildsTheStamps)
{
    const std::string list = "{\"roots\":{\"main\":\"" + Root() +
                             "\",\"extra\":\"more\"},\"stampC\":\"c1\",\"stampD\":\"d1\","
                             "\"versionFileStamp\":\"v7\",\"addressSwitch\":false}";
    m_Server.Route("/default/serverlist.json", list);
    Check();
    ASSERT_EQ(Events(), (std::vector<std::string>{"ok"}));
    EXPECT_EQ(U(GameConfig::resourceBase), Base());
    EXPECT_EQ(U(GameConfig::serverListExtra), "more");
    EXPECT_EQ(NetContext::get_Settings()->get_addressSwitchList()->get_Count(), 1);
    EXPECT_EQ(NetContext::get_Settings()->get_addressSwitchList()->get_Item(0), 0);
    EXPECT_EQ(U(m_Files->ServerStamp(S(VersionFileManager::kVersionFileName))), "v7");
    EXPECT_EQ(U(m_Files->ServerStamp(S("notice"))), "c1");
    EXPECT_EQ(m_Files->ServerRoot(S("backup")), nullptr);
    // The server list itself is never cached.
    EXPECT_FALSE(std::filesystem::exists(U(VersionFileManager::CachePath(S(VersionFileManager::kServerListName)))));
    // The root is remembered once it served the version file and that was
    // found good.
    EXPECT_FALSE(std::filesystem::exists(LastServer()));
    m_Server.Route("/res/" + U(GameConfig::PlatformName()) + "/" + VersionFileManager::kVersionFileName, "{}");
    Load(VersionFileManager::kVersionFileName);
    EXPECT_FALSE(std::filesystem::exists(LastServer()));
    m_Files->KeepFile(S(VersionFileManager::kVersionFileName));
    EXPECT_TRUE(std::filesystem::exists(LastServer()));

    // The next check starts from the remembered root and fetches the list again.
    m_Server.Route("/res/" + U(GameConfig::PlatformName()) + "/serverlist.json", list);
    Check();
    EXPECT_EQ(Events(), (std::vector<std::string>{"ok"}));
    EXPECT_EQ(Served("/default/serverlist.json"), 1);
    EXPECT_EQ(Served("/res/" + U(GameConfig::PlatformName()) + "/serverlist.json"), 1);
}

// A main root that is no host with a port (a scheme, a port out of range,
// bytes that are no UTF-8, a path) is refused with a line and the default
// server serves the run; one of the right form that serves nothing (a
// closed port, a host no resolver knows) is not remembered. Either way the next check starts from
// the default server again.
TEST_F(VersionFileTest, AMainRootIsRememberedOnlyOnceItServedTheVersionFile)
{
    LoopbackHttpServer closed;
    const std::string closedRoot = "127.0.0.1:" + std::to_string(closed.Port());
    closed.Stop();
    const struct
    {
        std::string root;
        bool usable;
    } cases[] = {
        {"http://" + Root(), false}, {"127.0.0.1:99999", false},   {"127.0.0.1:-1", false}, {"127.0.0.1:0", false},
        {"ho\xc3\x28st:80", false},  {Root() + "/x", false},       {"a b:80", false},       {"", false},
        {closedRoot, true},          {"nowhere.invalid:80", true},
    };
    AssetRequestManager::get_Instance()->downloader->maxAttempts = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.root);
        VersionFileManager::ClearCache();
        m_Server.Route("/default/serverlist.json", "{\"rootA\":\"" + c.root + "\",\"versionFileStamp\":\"v1\"}");
        m_Server.Route("/default/" + std::string(VersionFileManager::kVersionFileName), "{}");
        LogCapture log;
        Check();
        ASSERT_EQ(Events(), (std::vector<std::string>{"ok"}));
        if (!c.usable)
        {
            EXPECT_EQ(U(GameConfig::resourceBase), U(GameConfig::defaultResourceBase));
            EXPECT_EQ(c.root.empty() ? 0 : 1, log.CountMessages("is no host with a port", kLogTypeError));
        }
        Load(VersionFileManager::kVersionFileName);
        ASSERT_EQ(Events().size(), 1u);
        EXPECT_EQ(Events()[0].rfind(c.usable ? "fail:" : "text:", 0), 0u) << Events()[0];
        if (!c.usable)
            m_Files->KeepFile(S(VersionFileManager::kVersionFileName));
        EXPECT_FALSE(std::filesystem::exists(LastServer()));
        const int before = Served("/default/serverlist.json");
        Check();
        EXPECT_EQ(Served("/default/serverlist.json"), before + 1);
    }
}

// A remembered root that no longer serves the server list is forgotten
// with a line: the retry asks the default server.
TEST_F(VersionFileTest, ARememberedRootThatServesNoListIsForgotten)
{
    LoopbackHttpServer closed;
    const std::string closedRoot = "127.0.0.1:" + std::to_string(closed.Port());
    closed.Stop();
    const std::string cases[] = {"{\"root\":\"" + closedRoot + "\"}", "{\"root\":\"127.0.0.1:99999\"}"};
    AssetRequestManager::get_Instance()->downloader->maxAttempts = 1;
    m_Server.Route("/default/serverlist.json", "{}");
    for (const std::string& remembered : cases)
    {
        SCOPED_TRACE(remembered);
        std::filesystem::create_directories(std::filesystem::path(LastServer()).parent_path());
        std::ofstream(LastServer()) << remembered;
        LogCapture log;
        Events().clear();
        m_Files->CheckVersion(
            VersionOkCallback::FromLambda([] { Events().push_back("ok"); }),
            VersionTextCallback::FromLambda([](System::String* m) { Events().push_back("fail:" + U(m)); }));
        ASSERT_TRUE(RunUntil([] { return !Events().empty(); }));
        EXPECT_EQ(1, log.CountMessages("the default server is asked from now on", kLogTypeError));
        EXPECT_FALSE(std::filesystem::exists(LastServer()));
        const int before = Served("/default/serverlist.json");
        Check();
        EXPECT_EQ(Events(), (std::vector<std::string>{"ok"}));
        EXPECT_EQ(Served("/default/serverlist.json"), before + 1);
    }
}

// The version file is cached under its stamp only once it was found good:
// until then every load fetches it, and a dropped one is fetched again.
TEST_F(VersionFileTest, TheVersionFileIsCachedOnlyOnceFoundGood)
{
    m_Server.Route("/default/serverlist.json", "{\"versionFileStamp\":\"v2\"}");
    Check();
    ASSERT_EQ(Events(), (std::vector<std::string>{"ok"}));
    const std::string route = "/default/" + std::string(VersionFileManager::kVersionFileName);
    const std::string cached = U(VersionFileManager::CachePath(S(VersionFileManager::kVersionFileName)));
    m_Server.Route(route, "{\"rootUrl\":7}");
    for (int n = 1; n <= 2; ++n)
    {
        Load(VersionFileManager::kVersionFileName);
        EXPECT_EQ(Events(), (std::vector<std::string>{"text:{\"rootUrl\":7}"}));
        EXPECT_EQ(Served(route), n);
        EXPECT_FALSE(std::filesystem::exists(cached));
    }
    m_Files->DropFile(S(VersionFileManager::kVersionFileName));
    m_Server.Route(route, "{}");
    Load(VersionFileManager::kVersionFileName);
    m_Files->KeepFile(S(VersionFileManager::kVersionFileName));
    EXPECT_TRUE(std::filesystem::exists(cached));
    EXPECT_EQ(U(VersionFileManager::StoredStamp(S(VersionFileManager::kVersionFileName))), "v2");
    Load(VersionFileManager::kVersionFileName);
    EXPECT_EQ(Served(route), 3);
    // A kept file stays through a later failure of the same run; in the next
    // run a failure drops it, stamp and all.
    m_Files->DropFile(S(VersionFileManager::kVersionFileName));
    EXPECT_TRUE(std::filesystem::exists(cached));
    Check();
    m_Files->DropFile(S(VersionFileManager::kVersionFileName));
    EXPECT_FALSE(std::filesystem::exists(cached));
    Load(VersionFileManager::kVersionFileName);
    EXPECT_EQ(Served(route), 4);
}

TEST_F(VersionFileTest, AFileWithTheStoredStampComesFromTheCacheUntilTheCacheIsGone)
{
    m_Server.Route("/default/serverlist.json", "{\"stamps\":{\"notice\":\"n3\"}}");
    Check();
    ASSERT_EQ(Events(), (std::vector<std::string>{"ok"}));
    // A list with stamps keeps them as given; the roots come from the members.
    EXPECT_EQ(U(GameConfig::resourceBase), U(GameConfig::defaultResourceBase));

    m_Server.Route("/default/notice", "hello");
    Load("notice");
    EXPECT_EQ(Events(), (std::vector<std::string>{"text:hello"}));
    EXPECT_EQ(m_Server.Requests().back().target, "/default/notice?v=n3");
    EXPECT_EQ(U(VersionFileManager::StoredStamp(S("notice"))), "n3");
    const int before = m_Server.RequestCount();
    Load("notice");
    EXPECT_EQ(Events(), (std::vector<std::string>{"text:hello"}));
    EXPECT_EQ(m_Server.RequestCount(), before);

    VersionFileManager::ClearCache();
    Load("notice");
    EXPECT_EQ(Events(), (std::vector<std::string>{"text:hello"}));
    EXPECT_EQ(m_Server.RequestCount(), before + 1);
    EXPECT_TRUE(std::filesystem::exists(U(VersionFileManager::CachePath(S("notice")))));
}

TEST_F(VersionFileTest, AnEmptyMainRootKeepsTheDefaultBaseAndTheRememberedRoot)
{
    m_Server.Route("/default/serverlist.json", "{\"rootA\":\"\",\"stamps\":{\"patch\":\"p1\"}}");
    Check();
    ASSERT_EQ(Events(), (std::vector<std::string>{"ok"}));
    EXPECT_EQ(U(GameConfig::resourceBase), U(GameConfig::defaultResourceBase));
    EXPECT_FALSE(std::filesystem::exists(U(VersionFileManager::CachePath(S(VersionFileManager::kLastServerFile)))));
    // The patch stamp is also filed under the suffixed name.
    EXPECT_EQ(U(m_Files->ServerStamp(
                  System::String::Format(S(VersionFileManager::kSuffixedPattern), GameConfig::GetAssetNameSuffix()))),
              "p1");
}

TEST_F(VersionFileTest, AServerListThatDoesNotReadOrFetchOffersTheRetry)
{
    struct Case
    {
        const char* body;
        const char* message;
    };
    const Case cases[] = {{"{not json", VersionFileManager::kBadServerList},
                          {"[1,2]", VersionFileManager::kBadServerList},
                          {"", VersionFileManager::kEmptyServerList}};
    for (const Case& c : cases)
    {
        m_Server.Route("/default/serverlist.json", c.body);
        Check();
        EXPECT_EQ(Events(), (std::vector<std::string>{std::string("fail:") + c.message})) << c.body;
    }
    AssetRequestManager::get_Instance()->downloader->maxAttempts = 1;
    LoopbackHttpReply failure;
    failure.status = 500;
    failure.reason = "Internal Server Error";
    m_Server.Route("/default/serverlist.json", failure);
    Check();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].rfind(std::string("fail:") + VersionFileManager::kServerListName, 0), 0u) << Events()[0];
}

TEST_F(VersionFileTest, DamagedLocalFilesAreLoggedAndTheServerAskedInstead)
{
    // A remembered root that does not read: the list comes from the default base.
    const std::string lastServer = U(VersionFileManager::CachePath(S(VersionFileManager::kLastServerFile)));
    std::filesystem::create_directories(std::filesystem::path(lastServer).parent_path());
    std::ofstream(lastServer) << "{not json";
    m_Server.Route("/default/serverlist.json", "{\"stamps\":{\"notice\":\"n3\"}}");
    LogCapture log;
    Check();
    ASSERT_EQ(Events(), (std::vector<std::string>{"ok"}));
    EXPECT_EQ(Served("/default/serverlist.json"), 1);
    EXPECT_EQ(U(GameConfig::resourceBase), U(GameConfig::defaultResourceBase));
    EXPECT_GE(log.CountMessages("", kLogTypeError), 1);

    // A cached copy under the matching stamp that does not inflate: downloaded.
    VersionFileManager::StoreStamp(S("notice"), S("n3"));
    std::ofstream(U(VersionFileManager::CachePath(S("notice")))) << "not deflated";
    m_Server.Route("/default/notice", "hello");
    const int errors = log.CountMessages("", kLogTypeError);
    Load("notice");
    EXPECT_EQ(Events(), (std::vector<std::string>{"text:hello"}));
    EXPECT_EQ(Served("/default/notice"), 1);
    EXPECT_GT(log.CountMessages("", kLogTypeError), errors);
}

TEST_F(VersionFileTest, ANameThatLeavesTheCacheFolderIsRefusedWithoutARequest)
{
    m_Server.Route("/default/serverlist.json", "{}");
    Check();
    ASSERT_EQ(Events(), (std::vector<std::string>{"ok"}));
    EXPECT_EQ(nullptr, VersionFileManager::CachePath(S("../outside")));
    const int before = m_Server.RequestCount();
    Load("../outside");
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].rfind("fail:../outside", 0), 0u) << Events()[0];
    EXPECT_EQ(m_Server.RequestCount(), before);
}
} // namespace version_file_tests

namespace version_file_tests
{
// The steps of a fetch reach the engine log while the game log is muted.
TEST_F(VersionFileTest, FetchStepsAreLoggedWhileTheGameLogIsMuted)
{
    m_Server.Route("/default/serverlist.json", "{\"stamps\":{\"notice\":\"n7\"}}");
    Check();
    ASSERT_EQ(Events(), (std::vector<std::string>{"ok"}));
    m_Server.Route("/default/notice", "hello");
    GameLog::muteLog = true;
    LogCapture log;
    Load("notice");
    GameLog::muteLog = false;
    EXPECT_EQ(Events(), (std::vector<std::string>{"text:hello"}));
    EXPECT_EQ(1, log.CountMessages("server stamp n7", kLogTypeLog));
    EXPECT_EQ(1, log.CountMessages("notice?v=n7", kLogTypeLog));
}

// The text field scripts share starts as a text, not as null.
TEST_F(VersionFileTest, TheScriptTextStartsAsAText)
{
    ASSERT_NE(nullptr, VersionFileManager::scriptText);
    EXPECT_EQ(VersionFileManager::kScriptTextDefault, U(VersionFileManager::scriptText));
}
} // namespace version_file_tests
