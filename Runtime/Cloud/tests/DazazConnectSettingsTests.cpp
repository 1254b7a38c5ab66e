#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Cloud/DazazConnectSettings.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/ObjectWorld.h"

namespace connect_settings_tests
{
using serialize_test::BigEndianBytes;
using serialize_test::LittleEndianBytes;

class DazazConnectSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RebuildGlobalTypeRegistry(true);
        settings = CreateObject<DazazConnectSettings>();
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kDazazConnectSettings, nullptr);
        Object::Delete(settings);
    }

    // Distinct values in every member, so a swapped or skipped field shows.
    void Fill(DazazConnectSettings& target)
    {
        target.m_Enabled = true;
        target.m_TestMode = true;
        target.m_TestEventUrl = "http://127.0.0.1:1/events";
        target.m_TestConfigUrl = "http://127.0.0.1:1/config";
        target.m_TestInitMode = 5;
        target.m_CrashReportingSettings.m_EventUrl = "crash";
        target.m_CrashReportingSettings.m_Enabled = true;
        target.m_DazazPurchasingSettings.m_TestMode = true;
        target.m_DazazAnalyticsSettings.m_Enabled = true;
        target.m_DazazAnalyticsSettings.m_InitializeOnStartup = false;
        target.m_DazazAnalyticsSettings.m_TestEventUrl = "ae";
        target.m_DazazAnalyticsSettings.m_TestConfigUrl = "acfg";
        target.m_DazazAdsSettings.m_EnabledPlatforms = 0x01020304u;
        target.m_DazazAdsSettings.m_IosGameId = "ios";
        target.m_DazazAdsSettings.m_AndroidGameId = "droid";
        target.m_PerformanceReportingSettings.m_Enabled = true;
    }

    // The stored layout of Fill's values, encoded independently of the
    // transfers, in either byte order.
    template <class Bytes> static std::vector<UInt8> Expected(bool withPerformance = true)
    {
        Bytes out;
        out.template Put<UInt8>(1).template Put<UInt8>(1).Align();
        out.Counted("http://127.0.0.1:1/events").Counted("http://127.0.0.1:1/config");
        out.template Put<SInt32>(5);
        out.Counted("crash").template Put<UInt8>(1).Align();
        out.template Put<UInt8>(0).template Put<UInt8>(1).Align();
        out.template Put<UInt8>(1).template Put<UInt8>(0).template Put<UInt8>(0).Align();
        out.Counted("ae").Counted("acfg");
        out.template Put<UInt8>(0).template Put<UInt8>(1).template Put<UInt8>(0).Align();
        out.template Put<UInt32>(0x01020304u).Counted("ios").Counted("droid");
        if (withPerformance)
            out.template Put<UInt8>(1).Align();
        return out.bytes;
    }

    static void ExpectFilled(const DazazConnectSettings& read)
    {
        EXPECT_TRUE(read.m_Enabled);
        EXPECT_TRUE(read.m_TestMode);
        EXPECT_EQ("http://127.0.0.1:1/events", read.m_TestEventUrl);
        EXPECT_EQ("http://127.0.0.1:1/config", read.m_TestConfigUrl);
        EXPECT_EQ(5, read.m_TestInitMode);
        EXPECT_EQ("crash", read.m_CrashReportingSettings.m_EventUrl);
        EXPECT_TRUE(read.m_CrashReportingSettings.m_Enabled);
        EXPECT_TRUE(read.m_DazazPurchasingSettings.m_TestMode);
        EXPECT_TRUE(read.m_DazazAnalyticsSettings.m_Enabled);
        EXPECT_FALSE(read.m_DazazAnalyticsSettings.m_InitializeOnStartup);
        EXPECT_EQ("ae", read.m_DazazAnalyticsSettings.m_TestEventUrl);
        EXPECT_EQ("acfg", read.m_DazazAnalyticsSettings.m_TestConfigUrl);
        EXPECT_EQ(0x01020304u, read.m_DazazAdsSettings.m_EnabledPlatforms);
        EXPECT_EQ("ios", read.m_DazazAdsSettings.m_IosGameId);
        EXPECT_EQ("droid", read.m_DazazAdsSettings.m_AndroidGameId);
    }

    DazazConnectSettings* settings = nullptr;
};

TEST_F(DazazConnectSettingsTest, NewSettingsListTheRecordsInOrderWithTheirDefaults)
{
    const dynamic_array<BaseConnectSettings*>& records = settings->GetServiceSettings();
    ASSERT_EQ(5u, records.size());
    const BaseConnectSettings* const expected[] = {
        &settings->m_CrashReportingSettings, &settings->m_DazazPurchasingSettings, &settings->m_DazazAnalyticsSettings,
        &settings->m_DazazAdsSettings, &settings->m_PerformanceReportingSettings};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(expected[i], records[i]);
        EXPECT_EQ(settings, records[i]->GetOwner());
        EXPECT_FALSE(records[i]->m_Enabled);
    }
    EXPECT_FALSE(settings->m_Enabled);
    EXPECT_FALSE(settings->m_TestMode);
    EXPECT_EQ(0, settings->m_TestInitMode);
    EXPECT_TRUE(settings->m_DazazAnalyticsSettings.m_InitializeOnStartup);
    EXPECT_TRUE(settings->m_DazazAdsSettings.m_InitializeOnStartup);
    EXPECT_EQ(0xFFFFFFFFu, settings->m_DazazAdsSettings.m_EnabledPlatforms);
}

TEST_F(DazazConnectSettingsTest, ResetRestoresTheFlagsAndKeepsTheTexts)
{
    Fill(*settings);
    settings->Reset();
    EXPECT_FALSE(settings->m_Enabled);
    EXPECT_FALSE(settings->m_TestMode);
    EXPECT_EQ(0, settings->m_TestInitMode);
    EXPECT_EQ("http://127.0.0.1:1/events", settings->m_TestEventUrl);
    EXPECT_EQ("http://127.0.0.1:1/config", settings->m_TestConfigUrl);
    EXPECT_FALSE(settings->m_CrashReportingSettings.m_Enabled);
    EXPECT_EQ("crash", settings->m_CrashReportingSettings.m_EventUrl);
    EXPECT_FALSE(settings->m_DazazPurchasingSettings.m_TestMode);
    EXPECT_FALSE(settings->m_DazazAnalyticsSettings.m_Enabled);
    EXPECT_TRUE(settings->m_DazazAnalyticsSettings.m_InitializeOnStartup);
    EXPECT_EQ("ae", settings->m_DazazAnalyticsSettings.m_TestEventUrl);
    EXPECT_EQ(0xFFFFFFFFu, settings->m_DazazAdsSettings.m_EnabledPlatforms);
    EXPECT_EQ("ios", settings->m_DazazAdsSettings.m_IosGameId);
    EXPECT_FALSE(settings->m_PerformanceReportingSettings.m_Enabled);
}

TEST_F(DazazConnectSettingsTest, WriterAndBothBinaryReadersFollowTheStoredLayout)
{
    Fill(*settings);
    EXPECT_EQ(Expected<LittleEndianBytes>(), serialize_test::WriteObjectBytes(*settings));

    ScopedObject<DazazConnectSettings> plain;
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*plain.object, Expected<LittleEndianBytes>()));
    ExpectFilled(*plain.object);
    EXPECT_TRUE(plain.object->m_PerformanceReportingSettings.m_Enabled);

    ScopedObject<DazazConnectSettings> swapped;
    ASSERT_TRUE(
        serialize_test::ReadObjectBytes<SwappedBinaryReadTransfer>(*swapped.object, Expected<BigEndianBytes>()));
    ExpectFilled(*swapped.object);
}

// The stored form of an older build that had no performance record.
struct SettingsWithoutPerformance
{
    static const char* GetTypeString() { return "DazazConnectSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Enabled);
        TRANSFER(m_TestMode);
        transfer.Align();
        TRANSFER(m_TestEventUrl);
        transfer.Align();
        TRANSFER(m_TestConfigUrl);
        transfer.Align();
        TRANSFER(m_TestInitMode);
        transfer.Transfer(crash, "CrashReportingSettings");
        transfer.Transfer(purchasing, "DazazPurchasingSettings");
        transfer.Transfer(analytics, "DazazAnalyticsSettings");
        transfer.Transfer(ads, "DazazAdsSettings");
    }
    bool m_Enabled = true;
    bool m_TestMode = true;
    core::string m_TestEventUrl{"http://127.0.0.1:1/events", kMemString};
    core::string m_TestConfigUrl{"http://127.0.0.1:1/config", kMemString};
    SInt32 m_TestInitMode = 5;
    CrashReportingSettings crash;
    DazazPurchasingSettings purchasing;
    DazazAnalyticsSettings analytics;
    DazazAdsSettings ads;
};

TEST_F(DazazConnectSettingsTest, TypeTreeReaderLeavesAMissingRecordAsItWas)
{
    SettingsWithoutPerformance stored;
    stored.crash.m_EventUrl = "crash";
    stored.crash.m_Enabled = true;
    stored.purchasing.m_TestMode = true;
    stored.analytics.m_Enabled = true;
    stored.analytics.m_InitializeOnStartup = false;
    stored.analytics.m_TestEventUrl = "ae";
    stored.analytics.m_TestConfigUrl = "acfg";
    stored.ads.m_EnabledPlatforms = 0x01020304u;
    stored.ads.m_IosGameId = "ios";
    stored.ads.m_AndroidGameId = "droid";
    TypeTree tree;
    {
        TypeTreeBuildTransfer builder(tree, 0);
        builder.TransferRoot(stored);
    }
    const dynamic_array<UInt8> bytes = serialize_test::WriteBinary(stored);
    EXPECT_EQ(Expected<LittleEndianBytes>(false), std::vector<UInt8>(bytes.begin(), bytes.end()));

    ASSERT_TRUE(
        serialize_test::ReadObjectWithTypeTree(*settings, tree, std::vector<UInt8>(bytes.begin(), bytes.end())));
    ExpectFilled(*settings);
    EXPECT_FALSE(settings->m_PerformanceReportingSettings.m_Enabled);
}

TEST_F(DazazConnectSettingsTest, TypeTreeNamesTheRecordsByTheirClass)
{
    TypeTree tree;
    GenerateTypeTree(*settings, tree, 0);
    std::vector<std::string> records;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (std::string(child.Name()) == child.Type())
            records.push_back(child.Name());
    EXPECT_EQ((std::vector<std::string>{"CrashReportingSettings", "DazazPurchasingSettings", "DazazAnalyticsSettings",
                                        "DazazAdsSettings", "PerformanceReportingSettings"}),
              records);
}

TEST_F(DazazConnectSettingsTest, ReachedThroughItsManagerSlotOnceLoaded)
{
    EXPECT_EQ(nullptr, GetDazazConnectSettings());
    SetManagerPtrInContext(kDazazConnectSettings, settings);
    EXPECT_EQ(settings, GetDazazConnectSettings());
}
} // namespace connect_settings_tests
