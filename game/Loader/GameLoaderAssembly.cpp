/*
 * Ties the loader to its surroundings at start-up, in two independent steps run through the init
 * registry. The step with order -1 puts the loader's atlas functions into the UI toolkit's host,
 * and the step with order 0 hands the runtime a function that defines the script-visible loader
 * classes. Neither step has a cleanup function, and both ignore the pointer they are passed.
 */
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "game/Loader/AssetLoader.h"
#include "game/Loader/AssetLoaderRoutines.h"
#include "game/Loader/BundleIndex.h"
#include "game/Loader/FileStore.h"
#include "game/Loader/GameJson.h"
#include "game/Loader/MessageBoxSeam.h"
#include "game/Loader/SpawnPool.h"
#include "game/Loader/SpawnPoolEnumerators.h"
#include "game/Loader/SpawnPoolRegistry.h"
#include "game/Loader/SpawnPoolRoutines.h"
#include "game/Loader/ZipUtility.h"
#include "game/Loader/ZipWorker.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "plugins/UIToolkit/UIToolkitHost.h"

namespace game_loader
{
// A class that scripts are to see needs a DefineClass of its own and also a place in one of these
// lists.
void DefineGameLoaderClasses()
{
    ro2ded::DefineClasses<FileErrorCallback, FileDoneCallback, StoragePaths, FileStore, FileStoreReadRoutine,
                          BundleEntry, PackedBundle, PackedBundleTable, BackgroundDownloadList, BundleIndex,
                          BundleIndexDiff>();
    ro2ded::DefineClasses<ZipTaskDoneCallback, ZipTaskFailedCallback, ZipTask, ZipWorker, ZipWorkerPoll>();
    ro2ded::DefineClasses<UnzipSuccessCallback, UnzipErrorCallback, ZipUtility, UnzipTask, UnzipProgressRoutine>();
    // The pools PrefabPool and SpawnPool are defined here along with the asset loader; their
    // hooks, directory and coroutines follow in the next list.
    ro2ded::DefineClasses<BundleCategory, AssetFailedCallback, AssetLoadedCallback, LoaderTextCallback,
                          LoaderReadyCallback, LoaderDoneCallback, LoaderProgressCallback, WwwDoneCallback,
                          WebRequestDoneCallback, AssetRequest, AssetRequestGroup, LoadedBundle, DeferredUnloads,
                          LoaderStopwatch, AssetLoader, TrackedRecord, HolderTracker, PrefabPool, SpawnPool>();
    ro2ded::DefineClasses<PrefabDirectory, InstantiateHook, DestroyHook, PrefabPoolPreloadRoutine,
                          PrefabPoolTrimRoutine, SpawnPoolDelayedDespawn, SpawnPoolAudioWatch, SpawnPoolParticleWatch,
                          SpawnPoolEmitterWatch, PoolCreatedCallback, SpawnPoolRegistry, SpawnPools, InstanceHooks,
                          PreRuntimePoolItem, SpawnedInstanceEnumerator, NamedEntryEnumerator>();
    ro2ded::DefineClasses<LoadAllAssetsRoutine, DeferredUnloadRoutine, BundlePumpRoutine, GroupLoadRoutine,
                          AssetPumpRoutine, TextureFetchRoutine, RetryingRequestRoutine, RetryingWwwRoutine,
                          PreloadRoutine, UpdateDownloadRoutine, EntryDownloadRoutine, PackageDownloadRoutine,
                          StartupRoutine, SendRequestRoutine, SceneLoadRoutine, BundleSceneLoadRoutine,
                          SceneUnloadRoutine, DownloadNowRoutine, BackgroundDownloadRoutine>();
    // DialogAction belongs to the message box, yet it is defined here because it lives in the same
    // script assembly.
    ro2ded::DefineClasses<VersionInfo, PackageFile, PackageManifest, DialogAction, GameJson>();
}

void RegisterGameLoaderClasses(void*)
{
    // The assembly name has to match the one the classes give in their own DefineClass, such as
    // PrefabDirectory and SpawnPool.
    ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameLoaderClasses);
}

const InitCleanupRegistration kRegistration(&RegisterGameLoaderClasses, nullptr, 0);

// The toolkit's sprites and atlas references report the atlases they use to
// the loader, which unloads an atlas nobody uses.
void InstallToolkitAtlasUsers(void*)
{
    // A reference, so that the shared host itself is changed and not a copy.
    UIToolkitHost& host = UIToolkitHost::Get();
    // The two go in as a pair: with one missing, uses would be reported and never taken back, or
    // taken back without having been reported.
    host.addAtlasUser = &AssetLoader::AddAtlasUser;
    host.removeAtlasUser = &AssetLoader::RemoveAtlasUser;
}

// Before the assemblies register, so that no toolkit class runs without it.
const InitCleanupRegistration kToolkitRegistration(&InstallToolkitAtlasUsers, nullptr, -1);
} // namespace game_loader
