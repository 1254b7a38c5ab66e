/*
 * Copies the process arguments into one vector and answers option queries by scanning it.
 * InitCommandLine fills the vector first and then derives the run-mode flags through those same
 * queries, so the flags hold their defaults until it has run. The copy buffer is separate state in
 * its own holder, created by the first write.
 */
#include "Runtime/core/utilities/CommandLine.h"

#include <string>
#include <string_view>
#include <vector>

#include "Runtime/core/init/StaticObjectHolder.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/StringUtility.h"

namespace command_line
{
// Own copies of the arguments: callers (the shell, tools, tests) may hand in
// arrays that do not outlive the call, and a later query must never read
// through them.
std::vector<std::string>& Arguments()
{
    // Constructed on first use, so a query made before InitCommandLine finds an empty list.
    static std::vector<std::string> arguments;
    return arguments;
}

bool gBatchMode = false;
bool gTestRun = false;
bool gAutomated = false;

StaticObjectHolder<core::string> gSystemCopyBuffer(kMemString, "CommandLine", "SystemCopyBuffer",
                                                   kStaticObjectCreateOnAccess, 0);

bool IsOption(const char* argument, const char* name)
{
    // Only one dash is skipped: "--batchmode" is compared as "-batchmode" and does not match
    // "batchmode".
    return argument != nullptr && argument[0] == '-' && StrICmp(argument + 1, name) == 0;
}

// The first match wins, so when an option is repeated, the values after its later occurrences are
// not returned.
int FindOption(const char* name)
{
    const std::vector<std::string>& arguments = Arguments();
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        if (IsOption(arguments[i].c_str(), name))
            return int(i);
    }
    return -1;
}

// An argument that starts the next option rather than being a value; a lone
// dash is a value.
bool StartsOption(const char* argument)
{
    // A negative number such as "-5" counts as an option here and ends a value list.
    return argument == nullptr || (argument[0] == '-' && argument[1] != '\0');
}
} // namespace command_line

using namespace command_line;

void InitCommandLine(int argc, const char* const* argv)
{
    std::vector<std::string>& arguments = Arguments();
    arguments.clear();
    const int count = argv != nullptr && argc > 0 ? argc : 0;
    // A null element becomes an empty argument, which keeps the positions of the others and cannot
    // match an option.
    for (int i = 0; i < count; ++i)
        arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    // Overwrites whatever SetBatchMode stored earlier; calls to it after this point take effect.
    gBatchMode = HasCommandLineOption("batchmode");
    gTestRun = HasCommandLineOption("runTests") || HasCommandLineOption("runEditorTests");
    gAutomated = HasCommandLineOption("automated");
    if (HasCommandLineOption("stackTraceLogType"))
    {
        // Unlike the option name, the value is compared with its case. A missing or different
        // value leaves the log settings as they are.
        core::string value = GetCommandLineOptionValue("stackTraceLogType");
        if (value == "None")
            SetLogStackTraceTypeForAll(kStackTraceLogNone);
        else if (value == "ScriptOnly")
            SetLogStackTraceTypeForAll(kStackTraceLogScriptOnly);
        else if (value == "Full")
            SetLogStackTraceTypeForAll(kStackTraceLogFull);
    }
}

bool HasCommandLineOption(const char* name)
{
    return FindOption(name) >= 0;
}

std::vector<core::string> GetCommandLineOptionValues(const char* name)
{
    // For "-files a - b -quit", asking for "files" gives "a", "-" and "b"; "-quit" ends the list.
    std::vector<core::string> values;
    int option = FindOption(name);
    if (option < 0)
        return values;
    const std::vector<std::string>& arguments = Arguments();
    // Copies: a later InitCommandLine replaces the stored arguments.
    for (size_t i = size_t(option) + 1; i < arguments.size() && !StartsOption(arguments[i].c_str()); ++i)
        values.push_back(core::string(std::string_view(arguments[i]), kMemString));
    return values;
}

core::string GetCommandLineOptionValue(const char* name)
{
    std::vector<core::string> values = GetCommandLineOptionValues(name);
    // An absent option and one without a value give the same result; HasCommandLineOption tells
    // them apart.
    return values.empty() ? core::string(kMemString) : values.front();
}

bool IsBatchMode()
{
    return gBatchMode;
}

void SetBatchMode(bool batchMode)
{
    gBatchMode = batchMode;
}

bool IsInteractiveRun()
{
    return !gBatchMode && !gAutomated && !gTestRun;
}

core::string GetSystemCopyBuffer()
{
    // Get does not create the buffer, so reading before the first write returns an empty string.
    const core::string* text = gSystemCopyBuffer.Get();
    return text != nullptr ? *text : core::string(kMemString);
}

void SetSystemCopyBuffer(const core::string& text)
{
    core::string* buffer = gSystemCopyBuffer.GetOrCreate();
    if (buffer != nullptr)
        buffer->assign(text.data(), text.size()); // own copy, never a reference to the caller's text
}
