/*
 * Keeps one memory file system in a static holder and counts its users. The count and the Mount or
 * Unmount call change under one mutex, so no caller gets the file system before its mounting is
 * done.
 */
#include "Runtime/files/MemoryFileSystemMount.h"

#include "Runtime/core/init/StaticObjectHolder.h"
#include "Runtime/files/MemoryFileSystem.h"
#include "Runtime/core/threads/Mutex.h"

namespace
{
struct MemoryMount
{
    MemoryFileSystem fileSystem{"mem:/"};
    Mutex mutex;
    int count = 0;
};

StaticObjectHolder<MemoryMount>& GetMemoryMountHolder()
{
    static StaticObjectHolder<MemoryMount> holder(kMemFile, "Files", "MemoryFileSystem", kStaticObjectCreateOnAccess,
                                                  0);
    return holder;
}
// Builds the holder during static initialization; as a function-local static it is ready even for
// an earlier initializer in another file.
[[maybe_unused]] StaticObjectHolder<MemoryMount>& gMemoryMountHolder = GetMemoryMountHolder();
} // namespace

MemoryFileSystem& AcquireMemoryFileSystem()
{
    MemoryMount& mount = *GetMemoryMountHolder().GetOrCreate();
    ScopedMutexLock lock(mount.mutex);
    if (mount.count++ <= 0)
        GetFileSystem().Mount(&mount.fileSystem);
    return mount.fileSystem;
}

void ReleaseMemoryFileSystem()
{
    MemoryMount* mount = GetMemoryMountHolder().Get();
    if (mount == nullptr)
        return;
    ScopedMutexLock lock(mount->mutex);
    if (mount->count-- == 1)
        GetFileSystem().Unmount(&mount->fileSystem);
}
