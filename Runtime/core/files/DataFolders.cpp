/*
 * Joins and returns the player's folder paths, creating the two writable ones on request. The
 * persistent and cache paths are worked out again on every call: a provider function wins when one
 * is stored, otherwise the local file system answers. The two providers are separate atomics, so a
 * reader on another thread sees either the old or the new pointer of each.
 */
#include "Runtime/core/files/DataFolders.h"

#include <atomic>

#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/files/LocalFileSystemiPhone.h"
#include "Runtime/core/files/PathNameUtility.h"

namespace
{
std::atomic<ShellFolderFunction> gDocumentsFolder{nullptr};
std::atomic<ShellFolderFunction> gCachesFolder{nullptr};

// An existing folder as it is; a missing one created with its parents.
core::string ExistingOrCreated(const core::string& folder)
{
    // An empty name is handed back before the disk is touched, so callers test for an empty result
    // to learn there is no usable folder.
    if (folder.empty() || DirectoryExists(folder))
        return folder;
    return CreateDirectoryRecursive(folder) ? folder : core::string();
}
} // namespace

core::string GetDataFolder()
{
    return AppendPathName(GetFileSystem().GetApplicationContentsFolder(), core::string("Data"));
}

core::string GetStreamingAssetsPath()
{
    return AppendPathName(GetDataFolder(), core::string("Raw"));
}

core::string GetSharedFolder()
{
    return core::string("Shared");
}

core::string GetPersistentDataPath()
{
    ShellFolderFunction documents = gDocumentsFolder.load();
    return ExistingOrCreated(documents != nullptr ? documents()
                                                  : GetFileSystem().GetLocalFileSystem().GetPersistentDataFolder());
}

core::string GetTemporaryCachePath()
{
    ShellFolderFunction caches = gCachesFolder.load();
    return ExistingOrCreated(caches != nullptr ? caches()
                                               : GetFileSystem().GetLocalFileSystem().GetTemporaryCacheFolder());
}

void SetShellFolderProvider(ShellFolderFunction documentsFolder, ShellFolderFunction cachesFolder)
{
    gDocumentsFolder.store(documentsFolder);
    gCachesFolder.store(cachesFolder);
}
