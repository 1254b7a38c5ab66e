/*
 * Stores crash reports as files in one folder and ends the process on a fatal failure. Reading and
 * removing first match the identifier against the folder's listing, and only then build a path
 * from it. RecordUnhandledManagedException fills one process-wide record that TrapProcess turns
 * into a report before it aborts, so the recording has to come first. Apart from that, two handler
 * pointers form a chain for platform exceptions: delivery calls the installed handler, and the
 * logger passes the exception on to the handler it replaced.
 */
#include "platform/ios/CrashReporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <time.h>
#include <unistd.h>

#include "Runtime/core/log/StoredValueCheck.h"
#include "platform/ios/NSLog.h"
#include "platform/ios/NSSearchPaths.h"

namespace CrashReporter
{
namespace CrashReporterDetail
{
// Written and checked with the same constant. Its sizeof counts the terminating null, hence the "-
// 1" at its uses: 12 characters are compared and the number starts at index 12.
const char kReportHeader[] = "CrashReport ";

UncaughtExceptionHandler gUncaughtHandler = nullptr;
// The handler the logger displaced; null when there was none, which ends the chain at the logger.
UncaughtExceptionHandler gHandlerBeforeLogger = nullptr;

UnhandledManagedException& ManagedExceptionRecord()
{
    static UnhandledManagedException record;
    return record;
}
} // namespace CrashReporterDetail

std::string GetCrashReportFolder()
{
    return NSCachesDirectory() + "/CrashReports";
}

// Entries are not opened or tested for being reports, so a listed name can still fail the header
// check in GetCrashReportData.
std::vector<std::string> GetReports()
{
    std::vector<std::string> names;
    DIR* folder = opendir(GetCrashReportFolder().c_str());
    if (folder == nullptr)
        return names;
    while (const dirent* entry = readdir(folder))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(folder);
    return names;
}

bool IsListedReport(const std::string& identifier)
{
    if (identifier.empty() || identifier.find('/') != std::string::npos || identifier == "." || identifier == "..")
        return false;
    const std::vector<std::string> names = GetReports();
    return std::find(names.begin(), names.end(), identifier) != names.end();
}

bool GetCrashReportData(const std::string& identifier, std::string& text, double& timestamp)
{
    // The outputs are reset before the first check, so a false return leaves no values of an
    // earlier call behind.
    text.clear();
    timestamp = 0.0;
    if (!IsListedReport(identifier))
        return false;
    std::ifstream file(GetCrashReportFolder() + "/" + identifier, std::ios::binary);
    std::string header;
    // A first line shorter than the prefix compares as unequal, so the number is looked for only
    // behind a complete prefix.
    if (!file || !std::getline(file, header) ||
        header.compare(0, sizeof(CrashReporterDetail::kReportHeader) - 1, CrashReporterDetail::kReportHeader) != 0)
        return false;
    char* end = nullptr;
    const char* number = header.c_str() + sizeof(CrashReporterDetail::kReportHeader) - 1;
    // When no number can be read, strtod leaves end at number; that tells a missing stamp from a
    // written "0".
    double seconds = std::strtod(number, &end);
    // A damaged stamp ("inf", "nan") reads as none; whole seconds of any
    // finite one (no integer conversion, which a huge value would overflow).
    if (end != number)
        seconds = StoredValueCheck::Check(StoredValueSite(core::string(identifier.c_str()), "CrashReport"), "timestamp",
                                          seconds, StoredValueContract::Finite(), 0.0);
    // A stamp of "1700000000.750" gives 1700000000; a zero, negative or missing one gives 0, and
    // the report's text is still returned.
    timestamp = end != number && seconds > 0.0 ? std::trunc(seconds) : 0.0;
    // getline has already taken the header and its newline, so what remains is the text. A report
    // with nothing after the header gives an empty text and true.
    std::ostringstream body;
    body << file.rdbuf();
    text = body.str();
    return true;
}

bool RemoveReport(const std::string& identifier)
{
    // The short circuit matters: remove is not reached for a name the folder does not list.
    return IsListedReport(identifier) && std::remove((GetCrashReportFolder() + "/" + identifier).c_str()) == 0;
}

bool WriteReport(const std::string& identifier, double timestamp, const std::string& text)
{
    // IsListedReport can't serve here because a new report is not in the folder yet, so the name
    // rules are applied directly.
    if (identifier.empty() || identifier.find('/') != std::string::npos || identifier == "." || identifier == "..")
        return false;
    if (!NSCreateDirectoryWithParents(GetCrashReportFolder()))
        return false;
    std::ofstream file(GetCrashReportFolder() + "/" + identifier, std::ios::binary | std::ios::trunc);
    // The capture time keeps its fraction; readers take the whole seconds.
    char seconds[64];
    std::snprintf(seconds, sizeof(seconds), "%.3f", timestamp);
    file << CrashReporterDetail::kReportHeader << seconds << "\n" << text;
    return bool(file);
}

void RecordUnhandledManagedException(const char* name, const char* message, const char* stackTrace)
{
    UnhandledManagedException& record = CrashReporterDetail::ManagedExceptionRecord();
    record.hasManagedException = true;
    // Null texts become empty ones, since a std::string must not be assigned a null pointer. A
    // later call overwrites the earlier record.
    record.name = name != nullptr ? name : "";
    record.message = message != nullptr ? message : "";
    record.stackTrace = stackTrace != nullptr ? stackTrace : "";
}

const UnhandledManagedException& GetUnhandledManagedException()
{
    return CrashReporterDetail::ManagedExceptionRecord();
}

void TrapProcess()
{
    // The reporter's capture of this termination: the next launch lists a
    // report that carries the managed exception's texts.
    const UnhandledManagedException& record = GetUnhandledManagedException();
    if (record.hasManagedException)
    {
        timespec now = {};
        clock_gettime(CLOCK_REALTIME, &now);
        const double seconds = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
        char identifier[64];
        // Seconds and process id make a name such as "crash-1700000000-412", which holds no slash
        // and so passes the name check in WriteReport.
        std::snprintf(identifier, sizeof(identifier), "crash-%lld-%d", static_cast<long long>(now.tv_sec),
                      static_cast<int>(getpid()));
        WriteReport(identifier, seconds,
                    "Managed exception: " + record.name + ": " + record.message + "\n" + record.stackTrace + "\n");
    }
    std::abort();
}

void SetUncaughtExceptionHandler(UncaughtExceptionHandler handler)
{
    // The previous handler is not kept. Setting one after the logger was installed therefore takes
    // the logger out of the chain.
    CrashReporterDetail::gUncaughtHandler = handler;
}

UncaughtExceptionHandler GetUncaughtExceptionHandler()
{
    return CrashReporterDetail::gUncaughtHandler;
}

void InstallUncaughtNSExceptionLogger()
{
    // A second install would keep the logger as its own successor.
    if (CrashReporterDetail::gUncaughtHandler == &LogUncaughtNSException)
        return;
    // Has to come before the assignment below, which overwrites the pointer saved here.
    CrashReporterDetail::gHandlerBeforeLogger = CrashReporterDetail::gUncaughtHandler;
    CrashReporterDetail::gUncaughtHandler = &LogUncaughtNSException;
}

void LogUncaughtNSException(const PlatformException& exception)
{
    std::string symbols;
    // The separator goes in front of a symbol once there is text, so "a" and "b" give "a\nb" with
    // no newline at the end.
    for (const std::string& symbol : exception.callStackSymbols)
        symbols += (symbols.empty() ? "" : "\n") + symbol;
    NSLog("Uncaught exception: %s: %s\n%s", exception.name.c_str(), exception.reason.c_str(), symbols.c_str());
    // Runs after the log call, so the line is kept even if the earlier handler does not return.
    if (CrashReporterDetail::gHandlerBeforeLogger != nullptr)
        CrashReporterDetail::gHandlerBeforeLogger(exception);
}

void DeliverUncaughtException(const PlatformException& exception)
{
    if (CrashReporterDetail::gUncaughtHandler != nullptr)
        CrashReporterDetail::gUncaughtHandler(exception);
}
} // namespace CrashReporter
