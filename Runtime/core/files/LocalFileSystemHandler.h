#pragma once

#include "Runtime/core/files/FileSystem.h"

// A file system over the device's own disk: adds the application's folders
// and free disk space to the handler interface.
class LocalFileSystemHandler : public FileSystemHandler
{
public:
    virtual core::string GetApplicationFolder() = 0;
    virtual core::string GetApplicationContentsFolder() = 0;
    virtual core::string GetManagedFolder() = 0;
    virtual core::string GetDataFolder() = 0;
    virtual core::string GetTemporaryCacheFolder() = 0;
    virtual core::string GetPersistentDataFolder() = 0;
    virtual core::string GetUserConfigFolder() = 0;
    virtual core::string GetLastErrorDescription() = 0;
    virtual UInt64 ReservedLocalQuery() = 0;
    // Bytes available to unprivileged users on the volume of path.
    virtual bool GetAvailableDiskSpace(const char* path, UInt64& bytes) = 0;
};
