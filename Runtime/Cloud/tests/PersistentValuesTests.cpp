/*
 * Checks the JSON text form of PersistentValues, the lookup of the cloud user id, and the two
 * places where a connect client keeps its values: PlayerPrefs or a service folder. The id tests
 * share a fixture that sends the shell's folder lookups to a temporary folder through gDocuments.
 * Storage tests save through one client and restore through another with its own values, so a
 * match can only come from storage.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Runtime/Shell/PlayerPrefs.h"
#include "Runtime/Shell/tests/ShellTestFolder.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Cloud/BaseDazazConnectClient.h"
#include "Runtime/Cloud/CloudServiceHandler.h"
#include "Runtime/Cloud/DazazConnectSettings.h"
#include "Runtime/Cloud/PersistentValues.h"
#include "Runtime/core/files/DataFolders.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempFolder.h"

namespace persistent_values_tests
{
using DazazEngine::Connect::PersistentValues;
using DazazEngine::Connect::PersistentValuesFromJsonText;
using DazazEngine::Connect::PersistentValuesToJsonText;

// SetShellFolderProvider gets a plain function, which cannot see the fixture, so the path reaches
// it through this global.
std::string gDocuments;
core::string Documents()
{
    return core::string(gDocuments.c_str(), kMemString);
}

TEST(PersistentValues, TextHoldsTheMembersInStoredOrderAndReadsBack)
{
    PersistentValues values;
    values.configEtag = "\"e1\"";
    // Above 2147483647, so a trip through a signed 32-bit number would change it; the event time
    // below likewise needs more than 32 bits.
    values.appInfoHash = 4000000000u;
    values.appInstalled = true;
    values.engineVersion = "5.6.6f2";
    values.appVersion = "1.2";
    values.customEventTime = 1234567890123ull;
    values.customEventCount = 3;
    // The returned string is a temporary that dies with this statement, so its text is copied
    // rather than pointed to.
    const std::string text = PersistentValuesToJsonText(values).c_str();
    const char* const order[] = {"config_etag", "app_info_hash",     "app_installed",     "engine_ver",
                                 "app_ver",     "custom_event_time", "custom_event_count"};
    size_t last = 0;
    for (const char* member : order)
    {
        const size_t at = text.find(std::string("\"") + member + "\"");
        // Absence is tested first: npos is the greatest size_t and would pass the order check
        // below.
        ASSERT_NE(std::string::npos, at) << member << " in " << text;
        EXPECT_LE(last, at) << member;
        last = at;
    }
    EXPECT_NE(std::string::npos, text.find("\"app_installed\":true")) << text;

    PersistentValues read;
    ASSERT_TRUE(PersistentValuesFromJsonText(read, core::string(text.c_str(), kMemString)));
    EXPECT_EQ("\"e1\"", read.configEtag);
    EXPECT_EQ(4000000000u, read.appInfoHash);
    EXPECT_TRUE(read.appInstalled);
    EXPECT_EQ("5.6.6f2", read.engineVersion);
    EXPECT_EQ("1.2", read.appVersion);
    EXPECT_EQ(1234567890123ull, read.customEventTime);
    EXPECT_EQ(3u, read.customEventCount);
}

TEST(PersistentValues, MissingMembersAndEmptyTextsKeepTheValues)
{
    PersistentValues values;
    values.appVersion = "1.0";
    values.appInfoHash = 7;
    // Empty text reports false, while an object with one member reports true and changes that
    // member alone.
    EXPECT_FALSE(PersistentValuesFromJsonText(values, core::string(kMemString)));
    EXPECT_TRUE(PersistentValuesFromJsonText(values, core::string("{\"app_installed\":true}", kMemString)));
    EXPECT_TRUE(values.appInstalled);
    EXPECT_EQ("1.0", values.appVersion);
    EXPECT_EQ(7u, values.appInfoHash);
    // Text cut off before the value still reports true, and app_ver keeps 1.0, so true does not
    // mean that the text was complete.
    EXPECT_TRUE(PersistentValuesFromJsonText(values, core::string("{\"app_ver\":", kMemString)));
    EXPECT_EQ("1.0", values.appVersion);

    values.configEtag = "e";
    values.engineVersion = "5.6.6f2";
    values.customEventCount = 2;
    // Reset clears the etag, hash, installed flag and event count but leaves both version strings
    // as they were.
    values.Reset();
    EXPECT_TRUE(values.configEtag.empty());
    EXPECT_EQ(0u, values.appInfoHash);
    EXPECT_FALSE(values.appInstalled);
    EXPECT_EQ(0u, values.customEventCount);
    EXPECT_EQ("5.6.6f2", values.engineVersion);
    EXPECT_EQ("1.0", values.appVersion);
}

class CloudUserIdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Documents() reads the global at each call, so it is filled before the provider is
        // installed; the settings object comes last, when folders and types are both set up.
        gDocuments = documents.path();
        SetShellFolderProvider(&Documents, &Documents);
        RebuildGlobalTypeRegistry(true);
        settings = CreateObject<DazazConnectSettings>();
    }
    void TearDown() override
    {
        // Deleted while the folder provider is still installed; the provider is then cleared so
        // that it does not outlast the test.
        Object::Delete(settings);
        SetShellFolderProvider(nullptr, nullptr);
    }
    void WriteLegacy(const std::string& folder, const std::string& content)
    {
        const std::string path = std::string(GetPersistentDataPath().c_str()) + "/Dazaz//" + folder;
        std::filesystem::create_directories(path);
        // The stream is a temporary, so the file is closed before the method returns; opening it
        // also truncates, which lets a second call replace the content.
        std::ofstream(path + "/values") << content;
    }
    static bool IsHexId(const core::string& id)
    {
        if (id.size() != 32)
            return false;
        for (char c : std::string(id.c_str()))
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
                return false;
        return true;
    }

    ShellTestFolder shell;
    TempFolder documents{"cloud-userid"};
    DazazConnectSettings* settings = nullptr;
};

TEST_F(CloudUserIdTest, FreshInstallationMakesStoresAndCachesOneId)
{
    const core::string id = settings->GetCloudUserId();
    EXPECT_TRUE(IsHexId(id)) << id.c_str();
    EXPECT_EQ(id, PlayerPrefsGetString("dazaz.cloud_userid", ""));
    // With the stored key gone, the same id can only come from the object's cache, and the key's
    // continued absence shows that the second call does not store it again.
    PlayerPrefsDeleteKey("dazaz.cloud_userid");
    EXPECT_EQ(id, settings->GetCloudUserId());
    EXPECT_FALSE(PlayerPrefsHasKey("dazaz.cloud_userid"));
}

TEST_F(CloudUserIdTest, StoredIdsAndLegacyFilesInOrder)
{
    struct Case
    {
        const char* stored;
        const char* legacyFolder;
        const char* legacy;
        const char* expected; // null: a new id
    } cases[] = {
        {"0123456789abcdef0123456789abcdef", nullptr, nullptr, "0123456789abcdef0123456789abcdef"},
        {"00000000000000000000000000000000", nullptr, nullptr, nullptr},
        {nullptr, "Analytics", "{\"userid\":\"old-id\",\"x\":1}", "old-id"},
        {nullptr, "Cloud/Analytics", "{\"userid\":\"cloud-id\"}", "cloud-id"},
        {nullptr, "Analytics", "{\"userid\":\"unterminated", nullptr},
        {nullptr, "Analytics", "{\"user\":\"none\"}", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.legacy != nullptr ? c.legacy : c.stored);
        // The previous row left its id in PlayerPrefs and perhaps a legacy file, and either could
        // decide this row's result.
        PlayerPrefsDeleteKey("dazaz.cloud_userid");
        std::filesystem::remove_all(std::string(GetPersistentDataPath().c_str()) + "/Dazaz");
        if (c.stored != nullptr)
            PlayerPrefsSetString("dazaz.cloud_userid", c.stored);
        if (c.legacyFolder != nullptr)
            WriteLegacy(c.legacyFolder, c.legacy);
        // A new object for each row, since GetCloudUserId keeps its first answer in the object.
        ScopedObject<DazazConnectSettings> fresh;
        const core::string id = fresh.object->GetCloudUserId();
        if (c.expected != nullptr)
            EXPECT_EQ(c.expected, id);
        else
        {
            EXPECT_TRUE(IsHexId(id)) << id.c_str();
            EXPECT_NE("00000000000000000000000000000000", id);
        }
        // Wherever the id came from, it ends up in PlayerPrefs: the legacy old-id is stored as it
        // stands, though it is not 32 hexadecimal digits.
        EXPECT_EQ(id, PlayerPrefsGetString("dazaz.cloud_userid", ""));
    }
}

TEST_F(CloudUserIdTest, LegacyIdIsEmptyWithoutAFileOrAClosingQuote)
{
    EXPECT_TRUE(DazazAnalyticsSettings::GetLegacyUserId().empty());
    WriteLegacy("Analytics", "{\"userid\":\"abc");
    EXPECT_TRUE(DazazAnalyticsSettings::GetLegacyUserId().empty());
    // The same file is rewritten with its closing quote, and the lookup now gives abc, so the
    // earlier empty answer was not kept.
    WriteLegacy("Analytics", "{\"userid\":\"abc\"}");
    EXPECT_EQ("abc", DazazAnalyticsSettings::GetLegacyUserId());
}

// The smallest client over PlayerPrefs storage.
class PrefsClient : public BaseDazazConnectClient
{
public:
    explicit PrefsClient(PersistentValues* values) : BaseDazazConnectClient(values) {}
    // Makes no handler; the test that needs one assigns m_ServiceHandler itself.
    CloudServiceHandler* CreateCloudServiceHandler() override { return nullptr; }
    void PostAppRunningEvent() override {}
};

TEST(PersistentValuesStorage, WithoutFilesValuesLiveInPlayerPrefs)
{
    ShellTestFolder shell;
    PersistentValues values;
    values.appInstalled = true;
    values.appVersion = "2.0";
    PrefsClient client(&values);
    client.SavePersistentValues();
    const core::string stored = PlayerPrefsGetString("dazaz.analytics_values", "");
    EXPECT_NE(std::string::npos, std::string(stored.c_str()).find("\"app_ver\":\"2.0\"")) << stored.c_str();

    PersistentValues restored;
    PrefsClient second(&restored);
    second.RestorePersistentValues();
    EXPECT_TRUE(restored.appInstalled);
    EXPECT_EQ("2.0", restored.appVersion);
}
TEST_F(CloudUserIdTest, WithFilesValuesLiveInTheServiceFolder)
{
    CloudWebServicesManager* manager = CreateObject<CloudWebServicesManager>();
    SetManagerPtrInContext(kCloudWebServicesManager, manager);
    CloudServiceHandler* handler = manager->GetCloudServiceHandler(kCloudServiceAnalytics);
    ASSERT_TRUE(handler->Initialize(core::string("proj"), 0));

    PersistentValues values;
    values.configEtag = "tag";
    PrefsClient client(&values);
    client.m_ServiceHandler = handler;
    client.m_ValuesInServiceFolder = true;
    client.SavePersistentValues();
    EXPECT_FALSE(PlayerPrefsHasKey("dazaz.analytics_values"));
    core::string stored(kMemString);
    ASSERT_TRUE(handler->ReadFile(core::string("values"), stored));
    EXPECT_NE(std::string::npos, std::string(stored.c_str()).find("\"config_etag\":\"tag\"")) << stored.c_str();

    PersistentValues restored;
    PrefsClient second(&restored);
    second.m_ServiceHandler = handler;
    second.m_ValuesInServiceFolder = true;
    second.RestorePersistentValues();
    EXPECT_EQ("tag", restored.configEtag);

    handler->Shutdown();
    // Both clients outlive the manager, so their pointers to its handler are cleared before it is
    // deleted.
    client.m_ServiceHandler = second.m_ServiceHandler = nullptr;
    Object::Delete(manager);
    SetManagerPtrInContext(kCloudWebServicesManager, nullptr);
}
} // namespace persistent_values_tests
