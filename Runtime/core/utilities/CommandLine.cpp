#include "Runtime/core/utilities/CommandLine.h"

#include <cstring>

#include "Runtime/core/init/StaticObjectHolder.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/StringUtility.h"

namespace
{
int gArgc = 0;
const char* const* gArgv = nullptr;
bool gBatchMode = false;
bool gTestRun = false;
bool gAutomated = false;

StaticObjectHolder<core::string> gSystemCopyBuffer(kMemString, "CommandLine", "SystemCopyBuffer",
                                                   kStaticObjectCreateOnAccess, 0);

bool IsOption(const char* argument, const char* name)
{
    return argument != nullptr && argument[0] == '-' && StrICmp(argument + 1, name) == 0;
}

int FindOption(const char* name)
{
    for (int i = 0; i < gArgc; ++i)
    {
        if (IsOption(gArgv[i], name))
            return i;
    }
    return -1;
}

// An argument that starts the next option rather than being a value; a lone
// dash is a value.
bool StartsOption(const char* argument)
{
    return argument == nullptr || (argument[0] == '-' && argument[1] != '\0');
}
} // namespace

void InitCommandLine(int argc, const char* const* argv)
{
    gArgc = argv != nullptr && argc > 0 ? argc : 0;
    gArgv = argv;
    gBatchMode = HasCommandLineOption("batchmode");
    gTestRun = HasCommandLineOption("runTests") || HasCommandLineOption("runEditorTests");
    gAutomated = HasCommandLineOption("automated");
    if (HasCommandLineOption("stackTraceLogType"))
    {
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
    std::vector<core::string> values;
    int option = FindOption(name);
    if (option < 0)
        return values;
    for (int i = option + 1; i < gArgc && !StartsOption(gArgv[i]); ++i)
    {
        // The arguments outlive every query: refer to them instead of copying.
        values.push_back(core::string::create_from_external(gArgv[i], strlen(gArgv[i]), kMemString));
    }
    return values;
}

core::string GetCommandLineOptionValue(const char* name)
{
    int option = FindOption(name);
    if (option < 0 || option + 1 >= gArgc || StartsOption(gArgv[option + 1]))
        return core::string(kMemString);
    const char* value = gArgv[option + 1];
    return core::string::create_from_external(value, strlen(value), kMemString);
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
    const core::string* text = gSystemCopyBuffer.Get();
    return text != nullptr ? *text : core::string(kMemString);
}

void SetSystemCopyBuffer(const core::string& text)
{
    core::string* buffer = gSystemCopyBuffer.GetOrCreate();
    if (buffer != nullptr)
        buffer->assign(text.data(), text.size()); // own copy, never a reference to the caller's text
}
