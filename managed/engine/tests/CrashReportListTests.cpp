// The managed crash-report list over a stand-in crash reporter: what it makes
// of the reporter's answers where the real folder cannot give them.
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
    }
    void TearDown() override
    {
        CrashReport::s_Reports = nullptr;
        EngineWorldTest::TearDown();
    }
    SwappedInternalCalls m_Calls;
};

// The time is the epoch plus the seconds the crash reporter gives, fraction
// included.
TEST_F(CrashReportListTest, FractionalSecondsReachTheReportTime)
{
    gFolder = {{"b", 2000.25, "second"}, {"a", 1000.0, "first"}};
    System::ArrayOf<CrashReport*>* all = CrashReport::CrashReportAll();
    ASSERT_EQ(2, all->get_Length());
    EXPECT_EQ("b", all->Data()[1]->id->ToUtf8());
    EXPECT_EQ(System::DateTime::kUnixEpochTicks + 2000250 * System::DateTime::kTicksPerMillisecond,
              all->Data()[1]->time.get_Ticks());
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
    gFolder = {{"a", 1.0, "x"}};
    System::ArrayOf<CrashReport*>* all = CrashReport::CrashReportAll();
    ASSERT_EQ(1, all->get_Length());
    EXPECT_EQ("a", all->Data()[0]->id->ToUtf8());
    EXPECT_EQ(2, gListed);
}
} // namespace crash_report_list_tests
