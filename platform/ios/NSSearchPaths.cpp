/*
 * Works out the application's home folder on first use, keeps it under a mutex, and builds the
 * standard folder paths by appending fixed names to it. A home set beforehand stops the lookup,
 * and one set later replaces the kept value for the calls that follow.
 */
#include "platform/ios/NSSearchPaths.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

#include "Runtime/core/utilities/CommandLine.h"

namespace
{
std::mutex s_HomeLock;
std::string s_Home;
bool s_HomeSet = false;
} // namespace

std::string NSHomeDirectory()
{
    std::lock_guard<std::mutex> lock(s_HomeLock);
    if (!s_HomeSet)
    {
        core::string option = GetCommandLineOptionValue("app-home");
        if (!option.empty())
            s_Home.assign(option.c_str(), option.size());
        else if (const char* home = getenv("HOME"))
            s_Home = home;
        else
            s_Home = "/tmp";
        s_HomeSet = true;
    }
    return s_Home;
}

void SetNSHomeDirectory(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_HomeLock);
    s_Home = path;
    s_HomeSet = true;
}

std::string NSDocumentDirectory()
{
    return NSHomeDirectory() + "/Documents";
}

std::string NSLibraryDirectory()
{
    return NSHomeDirectory() + "/Library";
}

std::string NSCachesDirectory()
{
    return NSLibraryDirectory() + "/Caches";
}

std::string NSPreferencesDirectory()
{
    return NSLibraryDirectory() + "/Preferences";
}

bool NSCreateDirectoryWithParents(const std::string& path)
{
    if (path.empty())
        return false;
    // Makes one folder per prefix: "/a/b" makes "/a", then "/a/b". Starting at 1 skips a leading
    // slash.
    for (size_t pos = 1; pos <= path.size(); ++pos)
    {
        if (pos != path.size() && path[pos] != '/')
            continue;
        std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    // mkdir also gives EEXIST for a plain file, so the end result must be checked to be a
    // directory.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
