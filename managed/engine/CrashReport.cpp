/*
 * Gives managed code the stored crash reports as one list, loaded from the engine on first use and
 * shared by the whole process. Each reader first calls CrashReportPopulate, which fills the list
 * under the lock, and then takes the lock again to read it. Removal deletes the report in the
 * engine first and then drops it from the list. EnsureClassConstructed has to run before the lock
 * is used, because it creates the lock object.
 */
#include "managed/engine/CrashReport.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Threading/Monitor.h"

namespace DazazEngine
{
namespace CrashReportDetail
{
ro2ded::InternalCall<System::ArrayOf<System::String*>*()> getReports("DazazEngine.CrashReport::GetReports()");
// Returns the text and writes the time through the pointer, in seconds since the Unix epoch.
ro2ded::InternalCall<System::String*(System::String*, double*)>
    getReportData("DazazEngine.CrashReport::GetReportData(System.String,System.Double&)");
ro2ded::InternalCall<bool(System::String*)> removeReport("DazazEngine.CrashReport::RemoveReport(System.String)");
} // namespace CrashReportDetail

void CrashReport::ClassConstructor()
{
    s_ReportsLock = ro2ded::New<System::Object>();
}

CrashReport::CrashReport(System::String* reportId, System::DateTime reportTime, System::String* reportText)
    : id(reportId), time(reportTime), text(reportText)
{
}

// Compares instead of subtracting: ticks are 64-bit counts of 100 ns, and two reports 500 seconds
// apart differ by 5,000,000,000, which does not fit the int32_t result.
int32_t CrashReport::CrashReportCompare(CrashReport* a, CrashReport* b)
{
    const int64_t ta = ro2ded::NullCheck(a)->time.get_Ticks();
    const int64_t tb = ro2ded::NullCheck(b)->time.get_Ticks();
    return ta > tb ? 1 : (ta < tb ? -1 : 0);
}

void CrashReport::CrashReportPopulate()
{
    EnsureClassConstructed();
    // Held for the whole load, so a second thread waits, then finds the list set and returns.
    ro2ded::Lock lock(s_ReportsLock);
    if (s_Reports != nullptr)
        return;
    // No id array is an error, not an empty list: the list stays unloaded
    // so that a later call asks again.
    System::ArrayOf<System::String*>* ids = ro2ded::NullCheck(CrashReportDetail::getReports());
    const int32_t count = ids->get_Length();
    ReportList* reports = ro2ded::New<ReportList>(count);
    const System::DateTime epoch = System::DateTime::FromTicks(System::DateTime::kUnixEpochTicks);
    for (int32_t i = 0; i < count; ++i)
    {
        double seconds = 0.0;
        System::String* reportText = CrashReportDetail::getReportData(ids->Data()[i], &seconds);
        // For example, 86400 seconds becomes 2 January 1970, 00:00.
        reports->Add(ro2ded::New<CrashReport>(ids->Data()[i], epoch.AddSeconds(seconds), reportText));
    }
    if (s_Compare == nullptr)
        s_Compare = System::Comparison<CrashReport*>::Create(&CrashReport::CrashReportCompare);
    reports->Sort(s_Compare);
    // Published last, once filled and sorted. If anything above raises, the field is still null
    // and the next call loads afresh.
    s_Reports = reports;
}

System::ArrayOf<CrashReport*>* CrashReport::CrashReportAll()
{
    CrashReportPopulate();
    // CrashReportPopulate has given up its lock by now. The list can have shrunk in between, but
    // it is never set back to null.
    ro2ded::Lock lock(s_ReportsLock);
    return s_Reports->ToArray();
}

CrashReport* CrashReport::CrashReportLast()
{
    CrashReportPopulate();
    ro2ded::Lock lock(s_ReportsLock);
    const int32_t count = s_Reports->get_Count();
    // The list is sorted oldest first, so the newest is at the end: index 2 of three reports.
    return count > 0 ? s_Reports->get_Item(count - 1) : nullptr;
}

void CrashReport::CrashReportRemoveAll()
{
    // Walks a copy, because each removal shortens the shared list; indexing that list directly
    // would skip every second report. A report that can't be deleted stays listed and the loop
    // goes on.
    System::ArrayOf<CrashReport*>* all = CrashReportAll();
    for (int32_t i = 0; i < all->get_Length(); ++i)
        all->Data()[i]->CrashReportRemove();
}

void CrashReport::CrashReportRemove()
{
    // The engine call is made outside the lock. If it fails, the list keeps the report.
    if (!CrashReportDetail::removeReport(id))
        return;
    EnsureClassConstructed();
    ro2ded::Lock lock(s_ReportsLock);
    // A list not loaded yet has nothing to forget.
    if (s_Reports != nullptr)
        s_Reports->Remove(this);
}

void CrashReport::DefineClass(ro2ded::ClassBuilder<CrashReport>& c)
{
    // The static fields are published under names that differ from the C++ ones, such as
    // internalReports for s_Reports.
    c.Name(kEngineAssembly, kEngineNamespace, "CrashReport")
        .Field("id", &CrashReport::id, ro2ded::kFieldPrivate)
        .Field("time", &CrashReport::time)
        .Field("text", &CrashReport::text)
        .StaticField("internalReports", &CrashReport::s_Reports, ro2ded::kFieldPrivate)
        .StaticField("reportsLock", &CrashReport::s_ReportsLock, ro2ded::kFieldPrivate)
        .StaticField("compareCallback", &CrashReport::s_Compare, ro2ded::kFieldPrivate)
        .Method("get_reports", &CrashReport::CrashReportAll)
        .Method("get_lastReport", &CrashReport::CrashReportLast)
        .Method("RemoveAll", &CrashReport::CrashReportRemoveAll)
        .Method("Remove", &CrashReport::CrashReportRemove);
}
} // namespace DazazEngine
