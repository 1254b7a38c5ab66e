/*
 * Keeps a process-wide set of paths marked as excluded from backup, guarded by one mutex.
 */
#include "platform/ios/NSURLBackupExclusion.h"

#include <sys/stat.h>

#include <mutex>
#include <set>

namespace ns_url_backup
{
// Built on first use, so a call made during static initialisation finds the mutex ready.
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

std::set<std::string>& Marks()
{
    static std::set<std::string> marks;
    return marks;
}
} // namespace ns_url_backup

bool NSURLSetExcludedFromBackup(const std::string& path, bool excluded)
{
    // Only an existing file takes the resource value, as on the device.
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return false;
    std::lock_guard<std::mutex> guard(ns_url_backup::Lock());
    if (excluded)
        ns_url_backup::Marks().insert(path);
    else
        ns_url_backup::Marks().erase(path);
    return true;
}

bool NSURLIsExcludedFromBackup(const std::string& path)
{
    std::lock_guard<std::mutex> guard(ns_url_backup::Lock());
    // Compares the exact text and does not look at the disk, so a mark outlives its file until it
    // is cleared.
    return ns_url_backup::Marks().count(path) != 0;
}

void NSURLClearBackupExclusions()
{
    std::lock_guard<std::mutex> guard(ns_url_backup::Lock());
    ns_url_backup::Marks().clear();
}
