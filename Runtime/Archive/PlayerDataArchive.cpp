/*
 * Gives the file-system root a hook through which it can create, fill and destroy an archive file
 * system while knowing it only as a FileSystemHandler.
 */
#include "Runtime/Archive/PlayerDataArchive.h"

#include "Runtime/Archive/ArchiveFileSystem.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace player_data_archive
{
class ArchiveModuleHook : public ArchiveMountHook
{
public:
    FileSystemHandler* CreateArchiveFileSystem(const char* mountPoint) override
    {
        return NewWithLabel<ArchiveFileSystem>(kMemFile, mountPoint);
    }
    bool MountArchive(FileSystemHandler& archiveFileSystem, const char* archivePath) override
    {
        // The downcast is valid only for a handler that came from CreateArchiveFileSystem.
        return static_cast<ArchiveFileSystem&>(archiveFileSystem).MountArchive(archivePath, nullptr);
    }
    void DestroyArchiveFileSystem(FileSystemHandler* archiveFileSystem) override
    {
        // Cast back to the created type and released under the label it was allocated with.
        DeleteWithLabel(static_cast<ArchiveFileSystem*>(archiveFileSystem), kMemFile);
    }
};

// Stateless, so one instance serves every root for the life of the process.
ArchiveModuleHook gHook;
} // namespace player_data_archive

void InstallArchiveMountHook()
{
    GetFileSystem().SetArchiveMountHook(&player_data_archive::gHook);
}
