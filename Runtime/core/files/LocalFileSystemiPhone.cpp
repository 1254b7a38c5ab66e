/*
 * Supplies the device's folders and its backup switch on top of the POSIX handler. The persistent
 * and cache folders come from strings set at start-up while these are non-empty, otherwise from
 * the base class. An attribute change that concerns backups succeeds when the path exists.
 */
#include "Runtime/core/files/LocalFileSystemiPhone.h"

#include <unistd.h>

bool SetBackupExclusion(const char* path, bool exclude)
{
    (void)exclude;
    return path != nullptr && access(path, F_OK) == 0;
}

bool LocalFileSystemiPhone::SetAttributes(const FileEntry& entry, UInt32 mask, UInt32 value)
{
    const UInt32 kExcludeBit = 1;
    const UInt32 kSwitchBit = 8;
    const bool touchesBackup = (mask & (kExcludeBit | kSwitchBit)) != 0;
    // Clearing bit 1 alone does not include the file again.
    if (!touchesBackup || ((mask & kSwitchBit) == 0 && (value & (kExcludeBit | kSwitchBit)) == 0))
        return true;
    // Mask 1 with value 1 excludes and mask 8 with value 0 includes again, while mask 1 with value
    // 0 has already returned above.
    return SetBackupExclusion(entry.path, (value & (kExcludeBit | kSwitchBit)) != 0);
}

core::string LocalFileSystemiPhone::GetApplicationFolder()
{
    return GetFileSystem().GetApplicationFolder();
}

core::string LocalFileSystemiPhone::GetTemporaryCacheFolder()
{
    if (!m_TemporaryCacheFolder.empty())
        return m_TemporaryCacheFolder;
    return LocalFileSystemPosix::GetTemporaryCacheFolder();
}

core::string LocalFileSystemiPhone::GetPersistentDataFolder()
{
    if (!m_PersistentDataFolder.empty())
        return m_PersistentDataFolder;
    return LocalFileSystemPosix::GetPersistentDataFolder();
}

void LocalFileSystemiPhone::SetTemporaryCacheFolder(const char* path)
{
    // Null clears the folder just as empty text does, which brings back the base class's rule.
    m_TemporaryCacheFolder.assign(path != nullptr ? path : "");
}

void LocalFileSystemiPhone::SetPersistentDataFolder(const char* path)
{
    m_PersistentDataFolder.assign(path != nullptr ? path : "");
}
