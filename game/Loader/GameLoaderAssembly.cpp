#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/Loader/AssetLoader.h"
#include "game/Loader/AssetLoaderRoutines.h"
#include "game/Loader/BundleIndex.h"
#include "game/Loader/FileStore.h"
#include "game/Loader/MessageBoxSeam.h"
#include "game/Loader/SpawnPool.h"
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
    ro2ded::DefineClasses<BundleCategory, AssetFailedCallback, AssetLoadedCallback, LoaderTextCallback,
                          LoaderReadyCallback, LoaderDoneCallback, LoaderProgressCallback, WwwDoneCallback,
                          WebRequestDoneCallback, AssetRequest, AssetRequestGroup, LoadedBundle, DeferredUnloads,
                          LoaderStopwatch, AssetLoader, TrackedRecord, HolderTracker, PrefabPool, SpawnPool>();
    ro2ded::DefineClasses<LoadAllAssetsRoutine, DeferredUnloadRoutine, BundlePumpRoutine, GroupLoadRoutine,
                          AssetPumpRoutine, TextureFetchRoutine, RetryingRequestRoutine, RetryingWwwRoutine,
                          PreloadRoutine, UpdateDownloadRoutine, EntryDownloadRoutine, PackageDownloadRoutine,
                          StartupRoutine, SendRequestRoutine, SceneLoadRoutine, BundleSceneLoadRoutine,
                          SceneUnloadRoutine, DownloadNowRoutine, BackgroundDownloadRoutine>();
    ro2ded::DefineClasses<VersionInfo, PackageFile, PackageManifest, DialogAction>();
}

void RegisterGameLoaderClasses(void*)
{
    ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameLoaderClasses);
}

const InitCleanupRegistration kRegistration(&RegisterGameLoaderClasses, nullptr, 0);
} // namespace game_loader
