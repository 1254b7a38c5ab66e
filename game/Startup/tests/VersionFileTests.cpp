// The server list and the stamped server files: cache by stamp, the
// remembered root, the built lookups and the failures that offer a retry.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/Net/ConnectionSettings.h"
#include "game/Startup/tests/StartupWorldTest.h"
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
    EXPECT_TRUE(std::filesystem::exists(U(VersionFileManager::CachePath(S(VersionFileManager::kLastServerFile)))));

    // The next check starts from the remembered root and fetches the list again.
    m_Server.Route("/res/" + U(GameConfig::PlatformName()) + "/serverlist.json", list);
    Check();
    EXPECT_EQ(Events(), (std::vector<std::string>{"ok"}));
    EXPECT_EQ(Served("/default/serverlist.json"), 1);
    EXPECT_EQ(Served("/res/"), 1);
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
