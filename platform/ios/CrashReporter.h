#pragma once

#include <string>
#include <vector>

// The crash reporter: one file per report in the folder "CrashReports" under
// the caches folder, the report's identifier being its file name. A report
// file begins with the line "CrashReport <seconds since 1970>"; the rest is
// the report's text. Identifiers from scripts are accepted only when the
// folder lists them, so no name reaches outside the folder.
namespace CrashReporter
{
std::string GetCrashReportFolder();

// The file names in the folder in the order the file system lists them;
// empty when the folder is missing.
std::vector<std::string> GetReports();
// Whether the identifier names a report the folder lists.
bool IsListedReport(const std::string& identifier);

// The formatted text of a listed report and its time (0 when the report has
// none). False when the report is not listed, can't be read or is not a
// report.
bool GetCrashReportData(const std::string& identifier, std::string& text, double& timestamp);
// Deletes a listed report; false for anything else or when the file stays.
bool RemoveReport(const std::string& identifier);

// Writes a report (the stand-in for the system writing one after a crash).
bool WriteReport(const std::string& identifier, double timestamp, const std::string& text);

// The texts of the managed exception that ends the process, read by the
// report writer.
struct UnhandledManagedException
{
    bool hasManagedException = false;
    std::string name;
    std::string message;
    std::string stackTrace;
};
void RecordUnhandledManagedException(const char* name, const char* message, const char* stackTrace);
const UnhandledManagedException& GetUnhandledManagedException();
// Ends the process at once, abnormally; with a recorded managed exception
// the report of the termination (its texts) is written first.
[[noreturn]] void TrapProcess();

// A platform exception that nothing caught: its name, reason and the call
// stack's symbols.
struct PlatformException
{
    std::string name;
    std::string reason;
    std::vector<std::string> callStackSymbols;
};
typedef void (*UncaughtExceptionHandler)(const PlatformException& exception);
// The platform's last-resort handler (none at first).
void SetUncaughtExceptionHandler(UncaughtExceptionHandler handler);
UncaughtExceptionHandler GetUncaughtExceptionHandler();
// Keeps the installed handler and puts the logger in its place; once, at
// program start.
void InstallUncaughtNSExceptionLogger();
// Writes the exception to the system log, then hands it to the kept handler.
void LogUncaughtNSException(const PlatformException& exception);
// What the platform does with an exception nothing caught: calls the
// installed handler (the stand-in's way for tests to raise one).
void DeliverUncaughtException(const PlatformException& exception);
} // namespace CrashReporter
