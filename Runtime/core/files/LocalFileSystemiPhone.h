#pragma once

#include "Runtime/core/files/LocalFileSystemPosix.h"

// The device's local disk: the POSIX handler with the platform's folders and
// its backup attribute. This machine has no app bundle and no platform
// Library or Caches folders: the bundle is the configured application folder
// (FileSystem::SetApplicationFolder) and the Library and Caches folders are
// the ones configured here. Unconfigured, they fall back to the POSIX rules
// (the user config folder, and "Caches" inside it).
class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    // Bits 1 and 8 switch the file's exclusion from backups: excluded when
    // the value has bit 1 or 8, included again only through bit 8. The
    // answer is whether the switch succeeded; every other call answers true.
    bool SetAttributes(const FileEntry& entry, UInt32 mask, UInt32 value) override;

    // The bundle folder.
    core::string GetApplicationFolder() override;
    // On the device the contents folder is the bundle itself.
    core::string GetApplicationContentsFolder() override { return GetApplicationFolder(); }
    // The Caches folder.
    core::string GetTemporaryCacheFolder() override;
    // The Library folder.
    core::string GetPersistentDataFolder() override;

    // Set during start-up, before other threads use the folders.
    void SetTemporaryCacheFolder(const char* path);
    void SetPersistentDataFolder(const char* path);

private:
    core::string m_TemporaryCacheFolder{kMemString};
    core::string m_PersistentDataFolder{kMemString};
};

// Marks or clears the file's exclusion from backups; false when the file is
// missing. This machine keeps no backups, so nothing else changes.
bool SetBackupExclusion(const char* path, bool exclude);
