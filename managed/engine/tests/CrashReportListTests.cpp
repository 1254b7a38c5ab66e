// The crash reports scripts see: read once from a stand-in crash folder,
// sorted by time, and forgotten only when the folder lets one go.
#include <string>
#include <vector>

#include "managed/engine/CrashReport.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/SwappedInternalCalls.h"

namespace crash_report_list_tests
{
using DazazEngine::CrashReport;

struct StoredReport
{
    std::string id;
    double seconds;
    std::string text;
    bool removable;
};
std::vector<StoredReport> gFolder;
bool gListMissing = false;
int gListed = 0;

System::ArrayOf<System::String*>* FolderReports()
{
    ++gListed;
    if (gListMissing)
        return nullptr;
    auto* ids = System::ArrayOf<System::String*>::New(int32_t(gFolder.size()));
    for (size_t i = 0; i < gFolder.size(); ++i)
        ids->Data()[i] = System::String::New(gFolder[i].id.c_str());
    return ids;
}
const StoredReport* Find(System::String* id)
{
    for (const StoredReport& report : gFolder)
        if (id != nullptr && report.id == id->ToUtf8())
            return &report;
    return nullptr;
}
System::String* FolderReportData(System::String* id, double* seconds)
{
    const StoredReport* report = Find(id);
    if (report == nullptr)
        return nullptr;
    *seconds = report->seconds;
    return System::String::New(report->text.c_str());
}
bool FolderRemove(System::String* id)
{
    const StoredReport* report = Find(id);
    if (report == nullptr || !report->removable)
        return false;
    gFolder.erase(gFolder.begin() + (report - gFolder.data()));
    return true;
}

class CrashReportListTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // The list is loaded once per process; each case starts unloaded.
        CrashReport::s_Reports = nullptr;
        gFolder.clear();
        gListMissing = false;
        gListed = 0;
        m_Calls.Swap("DazazEngine.CrashReport::GetReports()", &FolderReports);
        m_Calls.Swap("DazazEngine.CrashReport::GetReportData(System.String,System.Double&)", &FolderReportData);
        m_Calls.Swap("DazazEngine.CrashReport::RemoveReport(System.String)", &FolderRemove);
    }
    void TearDown() override
    {
        CrashReport::s_Reports = nullptr;
        EngineWorldTest::TearDown();
    }
    static std::vector<std::string> Ids()
    {
        std::vector<std::string> ids;
        System::ArrayOf<CrashReport*>* all = CrashReport::CrashReportAll();
        for (int32_t i = 0; i < all->get_Length(); ++i)
            ids.push_back(all->Data()[i]->id->ToUtf8());
        return ids;
    }

    SwappedInternalCalls m_Calls;
};

TEST_F(CrashReportListTest, OldestFirstNewestLastAndReadOnce)
{
    gFolder = {{"b", 2000.25, "second", true}, {"c", 3000.0, "third", true}, {"a", 1000.0, "first", true}};
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Ids());
    CrashReport* last = CrashReport::CrashReportLast();
    ASSERT_NE(nullptr, last);
    EXPECT_EQ("c", last->id->ToUtf8());
    EXPECT_EQ("third", last->text->ToUtf8());
    const CrashReport* middle = CrashReport::CrashReportAll()->Data()[1];
    EXPECT_EQ(System::DateTime::kUnixEpochTicks + 2000250 * System::DateTime::kTicksPerMillisecond,
              middle->time.get_Ticks());

    // A report written after the first load does not appear.
    gFolder.push_back({"d", 4000.0, "late", true});
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Ids());
    EXPECT_EQ(1, gListed);
}

TEST_F(CrashReportListTest, NoReportsGiveNoLastReport)
{
    EXPECT_EQ(nullptr, CrashReport::CrashReportLast());
    EXPECT_EQ(0, CrashReport::CrashReportAll()->get_Length());
}

TEST_F(CrashReportListTest, RemovingForgetsOnlyWhatTheFolderLetGo)
{
    gFolder = {{"a", 1.0, "x", true}, {"kept", 2.0, "y", false}, {"c", 3.0, "z", true}};
    CrashReport::CrashReportRemoveAll();
    EXPECT_EQ((std::vector<std::string>{"kept"}), Ids());
    ASSERT_EQ(1u, gFolder.size());
    EXPECT_EQ("kept", gFolder[0].id);
}

TEST_F(CrashReportListTest, AMissingIdListRaisesAndLeavesTheListUnloaded)
{
    gListMissing = true;
    try
    {
        CrashReport::CrashReportAll();
        FAIL() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_TRUE(e.Is(ro2ded::ClassOf<System::NullReferenceException>()));
    }
    // The lock was let go and the next call asks the folder again.
    gListMissing = false;
    gFolder = {{"a", 1.0, "x", true}};
    EXPECT_EQ((std::vector<std::string>{"a"}), Ids());
    EXPECT_EQ(2, gListed);
}
} // namespace crash_report_list_tests
