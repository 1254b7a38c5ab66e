/*
 * Recognises, unseals and seals package files, and restarts the program on the platforms it
 * handles. Configure stores the name list, key and marker as shared static pointers, and the two
 * wrap methods refuse to work until both key and marker are set. WrapProtected puts the marker in
 * front of the XXTEA output; UnwrapProtected checks and strips that marker before deciphering, so
 * the two must agree on the layout. Refusals are logged and answered with null rather than thrown.
 * RestartApp only looks up the current platform and leaves the work to RestartOnPlatform.
 */
#include "game/Platform/AppUtil.h"

#include <spawn.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "game/Core/XxteaCipher.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

extern char** environ;

namespace app_util
{
void LogError(const std::string& text)
{
    GameLog::LogError(System::String::New(text));
}

// posix_spawnp returns zero on success and an error number otherwise, so the comparison gives true
// for a started process. A name with a slash is taken as a path; one without is searched for in
// PATH. The child inherits this process's environment and is not waited for.
bool SpawnProcess(const char* name)
{
    pid_t pid = 0;
    // The argument list holds just the program name and must end with a null pointer.
    char* argv[] = {const_cast<char*>(name), nullptr};
    return posix_spawnp(&pid, name, nullptr, nullptr, argv, environ) == 0;
}

std::string CurrentProcessName()
{
    char path[4096];
    // readlink does not terminate the text, so the string below is built from the returned count.
    // A failure gives -1 and falls back to the name the program was invoked with.
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string(program_invocation_name);
}
} // namespace app_util

void AppUtil::Configure(System::ArrayOf<System::String*>* names, System::ArrayOf<uint8_t>* key,
                        System::ArrayOf<uint8_t>* markerBytes)
{
    protectedNames = names;
    cipherKey = key;
    marker = markerBytes;
}

// A null name matches nothing, even if the list holds a null entry, and an unset list protects
// nothing. The outcome is logged on every call.
bool AppUtil::IsProtectedFile(System::String* name)
{
    bool result = false;
    if (protectedNames != nullptr)
        for (System::String* candidate : *protectedNames)
            result = result || (name != nullptr && System::String::Equals(candidate, name));
    GameLog::Log(System::String::New("IsProtectedFile " + ro2ded::ToUtf8(name) + ": " + (result ? "true" : "false")));
    return result;
}

System::ArrayOf<uint8_t>* AppUtil::UnwrapProtected(System::ArrayOf<uint8_t>* data)
{
    if (cipherKey == nullptr || marker == nullptr)
    {
        app_util::LogError("UnwrapProtected: no protection key is configured");
        return nullptr;
    }
    const int32_t skip = marker->get_Length();
    // The length is compared before the bytes, so memcmp cannot read past the end of data shorter
    // than the marker.
    if (data == nullptr || data->get_Length() < skip || memcmp(data->Data(), marker->Data(), skip) != 0)
    {
        app_util::LogError("UnwrapProtected: the data does not start with the protection marker");
        return nullptr;
    }
    // A sealed payload is whole words, at least one of data and the length
    // word; anything else is damaged and would pass through undeciphered.
    const int32_t sealedLength = data->get_Length() - skip;
    // With a 4-byte marker, 16 bytes of data leave 12 and pass, 8 leave 4 and are too short, and
    // 15 leave 11, which is not whole words.
    if (sealedLength < 8 || sealedLength % 4 != 0)
    {
        app_util::LogError("UnwrapProtected: the protected data is damaged (" + std::to_string(sealedLength) +
                           " bytes after the marker)");
        return nullptr;
    }
    // The cipher takes a whole array, so the part after the marker is copied into its own; the
    // caller's array keeps its marker and contents.
    auto* payload = System::ArrayOf<uint8_t>::New(sealedLength);
    memcpy(payload->Data(), data->Data() + skip, static_cast<size_t>(payload->get_Length()));
    try
    {
        return XxteaCipher::Decrypt(payload, cipherKey);
    }
    catch (const ro2ded::ManagedException& e)
    {
        app_util::LogError(std::string("UnwrapProtected: ") + e.what());
        return nullptr;
    }
}

System::ArrayOf<uint8_t>* AppUtil::WrapProtected(System::ArrayOf<uint8_t>* data)
{
    if (cipherKey == nullptr || marker == nullptr)
    {
        app_util::LogError("WrapProtected: no protection key is configured");
        return nullptr;
    }
    // Empty data would seal to the marker alone, which no unwrap accepts.
    if (data == nullptr || data->get_Length() == 0)
    {
        app_util::LogError("WrapProtected: there is no data to protect");
        return nullptr;
    }
    // Sealing comes before the allocation because the output size depends on the sealed length: a
    // 4-byte marker and 12 sealed bytes give 16.
    System::ArrayOf<uint8_t>* sealed = XxteaCipher::Encrypt(data, cipherKey);
    auto* out = System::ArrayOf<uint8_t>::New(marker->get_Length() + sealed->get_Length());
    memcpy(out->Data(), marker->Data(), static_cast<size_t>(marker->get_Length()));
    memcpy(out->Data() + marker->get_Length(), sealed->Data(), static_cast<size_t>(sealed->get_Length()));
    return out;
}

void AppUtil::RestartApp()
{
    RestartOnPlatform(DazazEngine::Application::get_platform());
}

// Platform 2 starts a new process and quits this one; 11 calls the Android hook if one is set. Any
// other value does nothing.
void AppUtil::RestartOnPlatform(int32_t platform)
{
    if (platform == 2)
    {
        std::string name = app_util::CurrentProcessName() + ro2ded::ToUtf8(restartSuffix);
        // A replacement set in startProcess takes precedence over the real spawn.
        bool (*start)(const char*) = startProcess != nullptr ? startProcess : &app_util::SpawnProcess;
        if (!start(name.c_str()))
            app_util::LogError("RestartApp: could not start " + name);
        DazazEngine::Application::Quit();
    }
    else if (platform == 11)
    {
        if (androidRestartHook != nullptr)
            androidRestartHook();
    }
}

// Configure and RestartOnPlatform are not registered here, so they are reachable from C++ only.
void AppUtil::DefineClass(ro2ded::ClassBuilder<AppUtil>& c)
{
    c.Name("Assembly-CSharp.dll", "", "AppUtil")
        .Method("IsProtectedFile", &AppUtil::IsProtectedFile)
        .Method("UnwrapProtected", &AppUtil::UnwrapProtected)
        .Method("WrapProtected", &AppUtil::WrapProtected)
        .Method("RestartApp", &AppUtil::RestartApp);
}
