#pragma once

#include <cstdint>

#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/DateTime.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
// A crash report the device kept. The list is read once per process, sorted
// oldest first, and afterwards only shrinks.
struct CrashReport : System::Object
{
    typedef System::Collections::Generic::List<CrashReport*> ReportList;

    System::String* id = nullptr;
    System::DateTime time{};
    System::String* text = nullptr;

    static inline ReportList* s_Reports = nullptr;
    static inline System::Object* s_ReportsLock = nullptr;
    static inline System::Comparison<CrashReport*>* s_Compare = nullptr;
    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void ClassConstructor();
    static void EnsureClassConstructed() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &ClassConstructor); }

    CrashReport(System::String* reportId, System::DateTime reportTime, System::String* reportText);

    // By time: 1 when a is later, -1 when earlier.
    static int32_t CrashReportCompare(CrashReport* a, CrashReport* b);
    // A copy of the list, oldest first.
    static System::ArrayOf<CrashReport*>* CrashReportAll();
    // The newest report, or null.
    static CrashReport* CrashReportLast();
    static void CrashReportRemoveAll();
    // Deletes the stored report and, when that worked, forgets it.
    void CrashReportRemove();

    static void DefineClass(ro2ded::ClassBuilder<CrashReport>& c);

private:
    static void CrashReportPopulate();
};
} // namespace DazazEngine
