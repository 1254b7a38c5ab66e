/*
 * Puts the handler for one path prefix into the file-system root when an archive is added and
 * takes it out once no storages remain. A failed MountArchive and an UnmountArchive that finds an
 * archive system both end in UnmountWhenIdle, which keeps m_Mounted in step with the root. The
 * inner archive file system is created on the first mount and then kept through idle periods until
 * the destructor runs.
 */
#include "Runtime/Archive/AssetBundleFileSystem.h"

#include <cstring>

#include "Runtime/core/files/LocalFileSystemiPhone.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace asset_bundle_file_system
{
AssetBundleFileSystem* gInstance = nullptr;

void Cleanup(void*)
{
    if (gInstance == nullptr)
        return;
    // The root must let go of the handler before it is deleted, or it would keep a pointer to
    // freed memory.
    if (gInstance->IsMounted())
        GetFileSystem().Unmount(gInstance);
    DeleteWithLabel(gInstance, kMemFile);
    gInstance = nullptr;
}
} // namespace asset_bundle_file_system

AssetBundleFileSystem& GetAssetBundleFileSystem()
{
    if (asset_bundle_file_system::gInstance == nullptr)
    {
        asset_bundle_file_system::gInstance =
            RequireAllocation(NewWithLabel<AssetBundleFileSystem>(kMemFile), "the AssetBundleFileSystem");
        // Registered now, after the file-system root, so the clean-up runs
        // while the root still exists.
        RegisterInitCleanup(nullptr, &asset_bundle_file_system::Cleanup, 0);
    }
    return *asset_bundle_file_system::gInstance;
}

AssetBundleFileSystem::AssetBundleFileSystem() : m_Archive(nullptr), m_Prefix("archive:/", kMemFile), m_Mounted(false)
{
}

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    if (m_Archive != nullptr)
        DeleteWithLabel(m_Archive, kMemFile);
}

bool AssetBundleFileSystem::MountArchive(ArchiveStorageReader* reader)
{
    if (!m_Mounted)
    {
        GetFileSystem().Mount(this);
        m_Mounted = true;
    }
    if (m_Archive == nullptr)
        m_Archive = NewWithLabel<ArchiveFileSystem>(kMemFile, m_Prefix.c_str());
    // Out of memory (the allocator reported it): the archive is not added.
    const bool added = m_Archive != nullptr && m_Archive->AddStorage(reader);
    // The handler may have been mounted just above for this reader alone; it stays only if other
    // storages still need it.
    if (!added)
        UnmountWhenIdle();
    return added;
}

void AssetBundleFileSystem::UnmountArchive(ArchiveStorageReader* reader)
{
    if (m_Archive == nullptr)
        return;
    m_Archive->RemoveStorage(reader);
    UnmountWhenIdle();
}

void AssetBundleFileSystem::UnmountWhenIdle()
{
    // Without its archive system (it could not be had) the handler serves
    // nothing either.
    if (m_Mounted && (m_Archive == nullptr || !m_Archive->HasStorages()))
    {
        GetFileSystem().Unmount(this);
        m_Mounted = false;
    }
}

bool AssetBundleFileSystem::Handles(const char* path)
{
    return IsAbsolutePath(path);
}

bool AssetBundleFileSystem::IsAbsolutePath(const char* path)
{
    // Case matters, and only the nine prefix characters count. A shorter path such as "archive:"
    // already differs at its terminator, so the comparison stops there.
    return strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

core::string AssetBundleFileSystem::ToAbsolutePath(const char* path)
{
    if (IsAbsolutePath(path))
        return core::string(path);
    return AppendPathName(m_Prefix, core::string(path));
}

void AssetBundleFileSystem::Resolve(FileEntry& entry)
{
    // Until an archive system has been created, entries fall back to the local file system.
    if (m_Archive != nullptr)
        m_Archive->Resolve(entry);
    else
        GetFileSystem().GetLocalFileSystem().Resolve(entry);
}
