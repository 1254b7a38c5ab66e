#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/Loader/BundleIndex.h"
#include "game/Loader/FileStore.h"
#include "game/Loader/ZipWorker.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace game_loader
{
void DefineGameLoaderClasses()
{
    ro2ded::DefineClasses<FileErrorCallback, FileDoneCallback, StoragePaths, FileStore, FileStoreReadRoutine,
                          BundleEntry, PackedBundle, PackedBundleTable, BackgroundDownloadList, BundleIndex,
                          BundleIndexDiff>();
    ro2ded::DefineClasses<ZipTaskDoneCallback, ZipTaskFailedCallback, ZipTask, ZipWorker, ZipWorkerPoll>();
}

void RegisterGameLoaderClasses(void*)
{
    ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameLoaderClasses);
}

const InitCleanupRegistration kRegistration(&RegisterGameLoaderClasses, nullptr, 0);
} // namespace game_loader
