#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "game/Loader/BundleIndex.h"
#include "gamebase/GenericInstances/GameGenericInstances.h"
#include "managed/engine/Component.h"
#include "managed/engine/Object.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/HashSet.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/Type.h"

namespace System
{
struct String;
}
namespace DazazEngine
{
struct AssetBundle;
struct AsyncOperation;
struct Coroutine;
struct Shader;
struct Texture2D;
struct WWW;
namespace Networking
{
struct DazazWebRequest;
}
} // namespace DazazEngine

struct AssetLoader;
struct LoadedBundle;
using TextPriorityQueue = GameGenericInstances::TextPriorityQueue;
struct HolderTracker;
struct PrefabPool;
struct VersionInfo;
struct PackageManifest;
struct DialogAction;
struct PackageFile;
struct SpawnPool;

// What a bundle holds, by its name's folder. Only Default (no folder),
// Scene, Character (tracked instances), Common and Raw have fixed roles.
enum class BundleCategory : int32_t
{
    Default = 0,
    Ui = 1,
    Scene = 2,
    Model = 3,
    Effect = 4,
    Audio = 5,
    Texture = 6,
    Character = 11,
    Common = 12,
    Raw = 40,
};
void DefineClass(ro2ded::ClassBuilder<BundleCategory>& c);

// The categories in value order, by their enumeration names.
inline constexpr std::pair<BundleCategory, const char*> kBundleCategoryNames[] = {
    {BundleCategory::Default, "Default"}, {BundleCategory::Ui, "Ui"},
    {BundleCategory::Scene, "Scene"},     {BundleCategory::Model, "Model"},
    {BundleCategory::Effect, "Effect"},   {BundleCategory::Audio, "Audio"},
    {BundleCategory::Texture, "Texture"}, {BundleCategory::Character, "Character"},
    {BundleCategory::Common, "Common"},   {BundleCategory::Raw, "Raw"},
};
// A category's name in lower case, the folder its bundle names start with.
std::string BundleCategoryFolder(const char* name);

struct AssetFailedCallback : ro2ded::DelegateType<AssetFailedCallback, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<AssetFailedCallback>& c);
};

struct AssetLoadedCallback : ro2ded::DelegateType<AssetLoadedCallback, void(DazazEngine::Object*)>
{
    static void DefineClass(ro2ded::ClassBuilder<AssetLoadedCallback>& c);
};

struct LoaderTextCallback : ro2ded::DelegateType<LoaderTextCallback, void(System::String*)>
{
    static void DefineClass(ro2ded::ClassBuilder<LoaderTextCallback>& c);
};

struct LoaderReadyCallback : ro2ded::DelegateType<LoaderReadyCallback, void(bool)>
{
    static void DefineClass(ro2ded::ClassBuilder<LoaderReadyCallback>& c);
};

struct LoaderDoneCallback : ro2ded::DelegateType<LoaderDoneCallback, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<LoaderDoneCallback>& c);
};

struct LoaderProgressCallback : ro2ded::DelegateType<LoaderProgressCallback, void(float)>
{
    static void DefineClass(ro2ded::ClassBuilder<LoaderProgressCallback>& c);
};

struct WwwDoneCallback : ro2ded::DelegateType<WwwDoneCallback, void(DazazEngine::WWW*)>
{
    static void DefineClass(ro2ded::ClassBuilder<WwwDoneCallback>& c);
};

struct WebRequestDoneCallback
    : ro2ded::DelegateType<WebRequestDoneCallback, void(DazazEngine::Networking::DazazWebRequest*)>
{
    static void DefineClass(ro2ded::ClassBuilder<WebRequestDoneCallback>& c);
};

// One asynchronous asset request; cancelling it silences both callbacks.
struct AssetRequest : System::Object
{
    bool cancelled = false;
    System::String* assetName = nullptr;
    System::Type* type = nullptr;
    AssetFailedCallback* onFailed = nullptr;
    AssetLoadedCallback* onLoaded = nullptr;

    AssetRequest(System::String* assetName, System::Type* type, AssetLoadedCallback* onLoaded,
                 AssetFailedCallback* onFailed);

    void Cancel();
    bool get_cancelled() { return cancelled; }
    void set_cancelled(bool value) { cancelled = value; }
    void Fail();
    // A throwing onLoaded is logged and followed by onFailed.
    void Deliver(DazazEngine::Object* asset);
    // "AssetRequest: <onLoaded's target> / <onLoaded's method>".
    System::String* ToStringImpl();

    static void DefineClass(ro2ded::ClassBuilder<AssetRequest>& c);
};

using AssetRequestList = System::Collections::Generic::List<AssetRequest*>;

// The pending requests of one bundle.
struct AssetRequestGroup : System::Object
{
    System::String* bundleName = nullptr;
    AssetRequestList* requests = nullptr;
    // A fetch on request runs for the group: it queues the bundle once.
    bool fetching = false;

    explicit AssetRequestGroup(System::String* bundleName);
    AssetRequest* Add(System::String* assetName, System::Type* type, AssetLoadedCallback* onLoaded,
                      AssetFailedCallback* onFailed);
    void RemoveRequest(AssetRequest* request);
    bool HasLiveRequests();
    // Every request not cancelled fails; a failure callback that throws is
    // logged, and the other requests still hear of the failure.
    void FailLiveRequests();

    static void DefineClass(ro2ded::ClassBuilder<AssetRequestGroup>& c);
};

using NameSet = System::Collections::Generic::HashSet<System::String*>;

// One loaded bundle; it stays while dependents or holders use it.
struct LoadedBundle : System::Object
{
    System::String* name = nullptr;
    DazazEngine::AssetBundle* bundle = nullptr;
    DazazEngine::Object* mainAsset = nullptr;
    System::ArrayOf<DazazEngine::Object*>* allAssets = nullptr;
    NameSet* dependents = nullptr;
    NameSet* holders = nullptr;

    LoadedBundle(System::String* name, DazazEngine::AssetBundle* bundle);

    void AddDependent(System::String* dependent);
    void RemoveDependent(System::String* dependent);
    void AddHolder(System::String* holder);
    void RemoveHolder(System::String* holder);
    int32_t RefCount();
    bool TryUnload(bool unloadObjects);
    bool Contains(System::String* assetName);
    DazazEngine::Object* LoadAsset(System::String* assetName, System::Type* type);
    DazazEngine::AsyncOperation* LoadAssetAsync(System::String* assetName, System::Type* type);
    System::ArrayOf<DazazEngine::Object*>* LoadAllAssets();
    // A coroutine storing the bundle's assets in mainAsset or allAssets.
    System::Object* LoadAllAssetsAsync();
    DazazEngine::Object* FindAsset(System::String* assetName, System::Type* type);
    bool HasBundle();

    static void DefineClass(ro2ded::ClassBuilder<LoadedBundle>& c);
};

// Bundles scheduled for unloading, unloaded one a frame by their coroutine.
struct DeferredUnloads : System::Object
{
    // A list keeps the order of scheduling; names are unique in it.
    System::Collections::Generic::List<System::String*>* names = nullptr;
    AssetLoader* loader = nullptr;
    DazazEngine::Coroutine* routine = nullptr;

    explicit DeferredUnloads(AssetLoader* loader);
    void Schedule(System::String* bundleName);
    void Cancel(System::String* bundleName);
    void Stop();

    static void DefineClass(ro2ded::ClassBuilder<DeferredUnloads>& c);
};

// Elapsed time of the synchronous loads of one frame.
struct LoaderStopwatch : System::Object
{
    int64_t elapsedNs = 0;
    int64_t startedNs = 0;
    bool running = false;

    void Start();
    void Stop();
    void Reset();
    double ElapsedMilliseconds();

    static void DefineClass(ro2ded::ClassBuilder<LoaderStopwatch>& c);
};

using LoadedBundles = System::Collections::Generic::Dictionary<System::String*, LoadedBundle*>;
using RequestGroups = System::Collections::Generic::Dictionary<System::String*, AssetRequestGroup*>;
using ShaderTable = System::Collections::Generic::Dictionary<System::String*, DazazEngine::Shader*>;
using GroupSet = System::Collections::Generic::HashSet<AssetRequestGroup*>;
using BundleRequests = System::Collections::Generic::Dictionary<System::String*, DazazEngine::AsyncOperation*>;

// The one component through which the game obtains bundled content: it
// resolves names through the bundle index, loads dependencies first, serves
// asynchronous requests within a frame budget and unloads what nothing uses.
struct AssetLoader : DazazEngine::MonoBehaviour
{
    static constexpr double kFrameBudgetMs = 30.0;
    static constexpr const char* kScriptBundle = "scripts";
    static constexpr const char* kScriptSuffix = ".js";

    static inline AssetLoader* instance = nullptr;
    static inline bool quitting = false;
    static inline System::Collections::Generic::Dictionary<int32_t, System::String*>* categoryPrefixes = nullptr;
    static inline int32_t bundleMode = 1;
    static inline bool clearOnExit = false;
    // The frame number the budget and texture counts follow; tests drive it.
    static inline int32_t (*frameSource)() = nullptr;
    // The folders bundles load from; empty means the storage paths.
    static inline System::String* inPackageFolderOverride = nullptr;
    static inline System::String* downloadFolderOverride = nullptr;

    LoaderTextCallback* onStatus = nullptr;
    LoaderTextCallback* onError = nullptr;
    System::Collections::Generic::List<System::String*>* serverUrls = nullptr;
    System::String* serverUrl = nullptr;
    BundleIndex* packageIndex = nullptr;
    BundleIndex* index = nullptr;
    // Downloaded bundles of this run that did not open: left out of the
    // saved index (DropUnopenedBundle).
    BundleNameList* droppedBundles = nullptr;
    PackedBundleTable* packedTable = nullptr;
    bool updateConfirmed = false;
    BackgroundDownloadList* backgroundList = nullptr;
    HolderTracker* instanceTracker = nullptr;
    // The atlases whose users are counted; null while the loader tracks none.
    HolderTracker* atlasTracker = nullptr;
    DeferredUnloads* deferredUnloads = nullptr;
    LoaderDoneCallback* updateStartedEvent = nullptr;
    LoaderDoneCallback* updateEndedEvent = nullptr;
    LoaderDoneCallback* downloadNowEvent = nullptr;
    LoaderDoneCallback* backgroundProgressEvent = nullptr;
    LoaderDoneCallback* sceneLoadingEvent = nullptr;
    int32_t finishedCount = 0;
    int32_t remainingCount = 0;
    int64_t remainingBytes = 0;
    bool indexDirty = false;
    int32_t backgroundMode = 1;
    int64_t backgroundTotalBytes = 0;
    int64_t backgroundRemainingBytes = 0;
    DazazEngine::Coroutine* backgroundRoutine = nullptr;
    NameSet* backgroundNames = nullptr;
    ShaderTable* shaderTable = nullptr;
    LoadedBundles* loadedBundles = nullptr;
    TextPriorityQueue* assetQueue = nullptr;
    LoaderStopwatch* budgetWatch = nullptr;
    int32_t budgetFrame = -1;
    bool assetPumpRunning = false;
    TextPriorityQueue* bundleQueue = nullptr;
    RequestGroups* requestGroups = nullptr;
    bool bundlePumpRunning = false;
    int32_t maxConcurrentBundleLoads = 8;
    GroupSet* activeBundleLoads = nullptr;
    BundleRequests* activeBundleRequests = nullptr;
    int32_t textureFrame = -1;
    int32_t texturesThisFrame = 0;
    bool failed = false;

    AssetLoader();

    static AssetLoader* get_Instance();
    static void ClassStaticInit();
    void Awake();
    void OnApplicationQuit();
    void OnApplicationPause(bool paused);

    BundleIndex* get_index() { return index; }
    static PackedBundleTable* get_packedTable();
    BackgroundDownloadList* get_backgroundList() { return backgroundList; }
    HolderTracker* get_instanceTracker() { return instanceTracker; }
    void set_instanceTracker(HolderTracker* tracker) { instanceTracker = tracker; }
    void set_atlasTracker(HolderTracker* tracker) { atlasTracker = tracker; }
    // Counts owner as a user of a tracked atlas (and the reverse); without a
    // loader, a tracker, an atlas or its record nothing happens.
    static void AddAtlasUser(DazazEngine::Object* atlas, System::Object* owner);
    static void RemoveAtlasUser(DazazEngine::Object* atlas, System::Object* owner);
    int32_t get_maxConcurrentBundleLoads() { return maxConcurrentBundleLoads; }
    void set_maxConcurrentBundleLoads(int32_t value) { maxConcurrentBundleLoads = value; }
    void SetClearOnExit() { clearOnExit = true; }

    // Whether the current index differs from the one in the package.
    bool IsIndexChanged();

    // The loader's events, combined and removed atomically.
    void add_UpdateStarted(LoaderDoneCallback* handler) { ChangeEvent(updateStartedEvent, handler, true); }
    void remove_UpdateStarted(LoaderDoneCallback* handler) { ChangeEvent(updateStartedEvent, handler, false); }
    void add_UpdateEnded(LoaderDoneCallback* handler) { ChangeEvent(updateEndedEvent, handler, true); }
    void remove_UpdateEnded(LoaderDoneCallback* handler) { ChangeEvent(updateEndedEvent, handler, false); }
    void add_DownloadNowStarted(LoaderDoneCallback* handler) { ChangeEvent(downloadNowEvent, handler, true); }
    void remove_DownloadNowStarted(LoaderDoneCallback* handler) { ChangeEvent(downloadNowEvent, handler, false); }
    void add_BackgroundProgress(LoaderDoneCallback* handler) { ChangeEvent(backgroundProgressEvent, handler, true); }
    void remove_BackgroundProgress(LoaderDoneCallback* handler)
    {
        ChangeEvent(backgroundProgressEvent, handler, false);
    }
    void add_SceneLoading(LoaderDoneCallback* handler) { ChangeEvent(sceneLoadingEvent, handler, true); }
    void remove_SceneLoading(LoaderDoneCallback* handler) { ChangeEvent(sceneLoadingEvent, handler, false); }
    static void ChangeEvent(LoaderDoneCallback*& field, LoaderDoneCallback* handler, bool add);

    void Init(System::Collections::Generic::List<System::String*>* urls, LoaderTextCallback* status,
              LoaderReadyCallback* ready, LoaderTextCallback* error);
    void Shutdown();
    void ReportStatus(System::String* text);
    // Reports, then raises: the calling coroutine ends.
    [[noreturn]] void ReportError(System::String* text);

    // Names and categories.
    static System::String* BundleName(System::String* assetName, int32_t category);
    static int32_t CategoryOfBundle(System::String* bundleName);
    bool IsInIndex(System::String* assetName, int32_t category);
    void CollectDependencies(BundleEntry* entry, System::Collections::Generic::List<BundleEntry*>* into);

    // Loading.
    DazazEngine::Object* LoadAsset(System::String* assetName, int32_t category, System::Type* type);
    DazazEngine::Object* LoadAssetFromBundle(System::String* bundleName, System::String* assetName, System::Type* type);
    // Typed loads: what loads when it is a T, else null.
    template <typename T> T* LoadAsset(System::String* bundleName, System::String* assetName)
    {
        return ro2ded::As<T>(LoadAssetFromBundle(bundleName, assetName, System::Type::Of<T>()));
    }
    // The bundle is BundleName of the asset and the kind.
    template <typename T> T* LoadAssetByKind(System::String* assetName, int32_t kind)
    {
        return LoadAsset<T>(BundleName(assetName, kind), assetName);
    }
    AssetRequest* LoadAssetAsync(System::String* assetName, int32_t category, AssetLoadedCallback* onLoaded,
                                 AssetFailedCallback* onFailed, System::Type* type, float priority);
    AssetRequest* LoadAssetAsyncFromBundle(System::String* bundleName, System::String* assetName,
                                           AssetLoadedCallback* onLoaded, AssetFailedCallback* onFailed,
                                           System::Type* type, float priority);
    AssetRequest* LoadBundleAsync(System::String* assetName, int32_t category, AssetLoadedCallback* onLoaded,
                                  AssetFailedCallback* onFailed, System::Type* type, float priority);
    AssetRequest* LoadBundleAsyncByName(System::String* bundleName, System::String* assetName,
                                        AssetLoadedCallback* onLoaded, AssetFailedCallback* onFailed,
                                        System::Type* type, float priority);
    LoadedBundle* GetLoadedBundle(System::String* bundleName);
    LoadedBundle* RegisterLoadedBundle(System::String* bundleName, DazazEngine::AssetBundle* bundle);
    // A bundle that did not load is no dependent of anything: its name leaves
    // the records of its closure, which could otherwise never be unloaded.
    void ForgetDependent(System::String* bundleName, BundleNameList* closure);
    DazazEngine::Shader* FindShader(System::String* shaderName);
    int64_t PackedOffset(BundleEntry* entry);
    System::String* InPackageFolder();
    System::String* DownloadFolder();
    // Where the entry's file lies: in the package or in the download folder.
    System::String* EntryPath(BundleEntry* entry);

    // Unloading.
    bool UnloadBundle(System::String* assetName, int32_t category, bool unloadObjects);
    bool UnloadBundleByName(System::String* bundleName, bool unloadObjects);
    void UnloadBundleTree(System::String* assetName, int32_t category, bool unloadObjects, bool unloadDependencies);
    void UnloadBundleTreeByName(System::String* bundleName, bool unloadObjects, bool unloadDependencies);
    void ScheduleUnload(System::String* bundleName);
    void CancelScheduledUnload(System::String* bundleName);

    // Streaming assets and raw files.
    static DazazEngine::WWW* OpenStreamingFile(System::String* relativeName);
    static System::String* ReadStreamingText(System::String* relativeName);
    static DazazEngine::Texture2D* LoadStreamingTexture(System::String* relativeName);
    AssetRequest* LoadRawFile(System::String* assetName, AssetLoadedCallback* onLoaded, AssetFailedCallback* onFailed,
                              int32_t perFrameLimit);

    // Web fetches.
    static void WebFetch(DazazEngine::MonoBehaviour* host, System::String* url, WwwDoneCallback* onDone,
                         LoaderTextCallback* onError, int32_t attempts, float secondsBetween);
    static void WebRequestFetch(DazazEngine::MonoBehaviour* host, System::String* url, WebRequestDoneCallback* onDone,
                                LoaderTextCallback* onError);
    static void WebRequestSend(DazazEngine::MonoBehaviour* host, DazazEngine::Networking::DazazWebRequest* request,
                               WebRequestDoneCallback* onDone, LoaderTextCallback* onError);
    static System::String* FailureMessage(System::String* url, System::String* error);
    static constexpr const char* kErrorMarker = "#ERROR#";

    // Scenes.
    void LoadScene(System::String* sceneName, int32_t mode, LoaderDoneCallback* onDone,
                   LoaderProgressCallback* onProgress, AssetFailedCallback* onFailed);
    void UnloadScene(System::String* sceneName);

    // Script runtime contract.
    static System::ArrayOf<uint8_t>* ReadScript(System::String* scriptName);
    static void ReleaseScriptBundle();

    // Housekeeping.
    static void LogMemory();
    static void AddInstanceUser(DazazEngine::Object* object, System::Object* key);
    static void RemoveInstanceUser(DazazEngine::Object* object, System::Object* key);
    static void ReleaseIdlePrefabPools(SpawnPool* spawnPool, bool unloadObjects, bool unloadDependencies,
                                       float idleSeconds);
    static void ReleasePrefabPool(PrefabPool* pool, bool unloadObjects, bool unloadDependencies);

    static int64_t Timestamp();
    static System::String* FormatSize(int64_t bytes, bool estimate);

    // Content versions.
    static constexpr const char* kVersionFile = "version.json";
    static constexpr const char* kIndexFile = "bundles.zbin";
    static constexpr const char* kBackgroundListFile = "background.zjson";
    static inline System::String* persistentRootOverride = nullptr;
    static inline System::String* packageFolderOverride = nullptr;
    static inline System::String* stagingFolderOverride = nullptr;
    VersionInfo* localVersion = nullptr;
    VersionInfo* remoteVersion = nullptr;
    PackageManifest* packageManifest = nullptr;
    static System::String* PersistentRoot();
    static bool IsPlatformWithPackageUpdate();
    VersionInfo* get_remoteVersion() { return remoteVersion; }
    // The start-up's update start: in bundle mode the version check (the
    // remote version record, each server of serverUrls in turn); otherwise
    // the callback at once. -1 asks for the local version's record.
    void StartUpdate(int32_t versionNumber, LoaderDoneCallback* done);
    void CheckVersionOnServer(int32_t versionNumber, LoaderDoneCallback* done);
    // The start-up's preload start: in bundle mode the bundles flagged
    // preload and the shader table; otherwise the callback at once.
    void StartPreload(LoaderDoneCallback* done);
    bool CheckPackageVersion(LoaderDoneCallback* callback);
    bool CheckIndexVersion(LoaderDoneCallback* callback);
    // Fetches the server's index for the remote revision and installs the
    // difference, asking first off the local network.
    void StartIndexCheck(LoaderDoneCallback* done);
    // The package check of the server's manifest: queues the changed files
    // and downloads them into the staging folder, asking first off the
    // local network.
    void OnRemotePackageManifest(System::String* text, LoaderDoneCallback* done);
    // The download question off the local network: confirm runs start,
    // cancel goes on with done, or ends the start-up for a mandatory update.
    void AskToDownload(int64_t bytes, DialogAction* start, LoaderDoneCallback* done);
    static constexpr const char* kPackagePath = "/package/";
    // The fetched index's signature, fetched with the same retries; the index
    // goes on to OnRemoteIndex only when it verifies.
    void FetchIndexSignature(System::String* indexUrl, System::ArrayOf<uint8_t>* index, int64_t askedRevision,
                             LoaderDoneCallback* done);
    // Takes a signed index only at the revision asked for and with sound
    // entries (a size not below 0, a digest of 32 hexadecimal digits);
    // otherwise the update fails with a line.
    void OnRemoteIndex(System::ArrayOf<uint8_t>* bytes, int64_t askedRevision, LoaderDoneCallback* done);
    static constexpr const char* kIndexPath = "/index/";
    // Beside a fetched index: the build's signature of its bytes.
    static constexpr const char* kIndexSignatureSuffix = ".sig";
    void SaveIndex(bool takeRemoteVersion);
    void SaveVersion();
    void SaveRemoteVersion();
    static VersionInfo* LoadVersion();
    static void ClearLocalData();
    // The two halves of ClearLocalData: the applied package files, and the
    // index, version, background list, downloads and bundle cache.
    static void ClearLocalPackageData();
    static void ClearLocalBundleData();
    static constexpr const char* kPackedTableFile = "packed.zjson";
    // Where the package's own files are read from; the streaming-assets URL
    // unless set (tests).
    static inline System::String* streamingUrlOverride = nullptr;
    static constexpr const char* kPackageManifestFile = "package.json";
    static constexpr const char* kPackageSuffix = ".pkg";
    void ApplyIndexDiff(BundleIndexDiff* diff, LoaderDoneCallback* callback);
    void ApplyPackageFiles(PackageManifest* manifest);
    void SavePackageManifest(bool takeRemoteVersion);
    static System::String* StagedPath(PackageFile* file);
    static void DeleteStagingFolder();
    static System::String* PackageFolder();
    static System::String* StagingFolder();
    void OnBundleDownloaded(BundleEntry* entry);
    void OnBundleDownloadFailed(BundleEntry* entry, System::String* message);
    void DeleteRemovedBundles(BundleIndexDiff* diff);
    // A downloaded bundle that does not open: its file is deleted and its
    // record leaves the saved index, whose revision goes back to
    // kUncheckedRevision, so the next update compares again and fetches it
    // (the run's own index keeps the record for its bookkeeping). A shipped
    // bundle has nothing to fetch and is only reported.
    void DropUnopenedBundle(System::String* bundleName);
    static constexpr int64_t kUncheckedRevision = -1;
    // Null for bytes that may be stored as the entry's file; otherwise why
    // not: a bundle whose header states another length than it has (cut
    // short or with bytes after its end).
    static System::String* CheckBundleBytes(BundleEntry* entry, System::ArrayOf<uint8_t>* bytes);
    bool CheckDiskSpace(int64_t neededBytes);
    // A bundle name from outside that would leave the bundle folders.
    static bool IsUnsafeBundleName(System::String* name);

    // Background downloads.
    void BuildBackgroundQueue();
    bool IsWaitingForDownload(System::String* bundleName);
    // The background list's text for the bundle: false (and an empty text)
    // when it is not listed or there is no list.
    bool TryGetBackgroundText(System::String* bundleName, System::String*& text);
    int64_t get_backgroundTotalBytes() { return backgroundTotalBytes; }
    int64_t get_backgroundRemainingBytes() { return backgroundRemainingBytes; }
    // Fetches the group's bundle (and its waiting dependencies), then queues
    // it for loading; when the network policy allows no fetch, the group's
    // requests fail at once, since nothing else would ever answer them.
    void DownloadNow(AssetRequestGroup* group);
    bool StartBackgroundDownload();
    bool StopBackgroundDownload();
    bool get_backgroundRunning() { return backgroundRoutine != nullptr; }
    void OnBackgroundBundleDownloaded(System::String* bundleName, DazazEngine::Networking::DazazWebRequest* request);
    void OnBackgroundBundleBytes(System::String* bundleName, System::String* url, System::ArrayOf<uint8_t>* bytes);
    void FinishBackgroundBundle(BundleEntry* entry);
    void SaveBackgroundList();
    // The engine's reachability: 0 none, 1 carrier data, 2 local network.
    static int32_t Reachability();
    // Where a bundle file is fetched from on the content server.
    System::String* BundleUrl(BundleEntry* entry);
    // Scripts come from a bundle only when its digest matches its entry.
    static bool VerifyScriptBundle(System::String* path, System::ArrayOf<uint8_t>* bytes);

    // Internal: the frame number, the pump kicks.
    static int32_t CurrentFrame();
    void KickBundlePump();
    void KickAssetPump();
    DazazEngine::Coroutine* StartRoutine(System::Object* routine);

    static void DefineClass(ro2ded::ClassBuilder<AssetLoader>& c);
};

// The server's content version record (also kept locally).
struct VersionInfo : System::Object
{
    int32_t versionNumber = 0;
    int64_t minimumBuild = 0;
    int64_t packageRevision = 0;
    int64_t indexRevision = 0;
    bool mandatory = true;
    System::String* storeAddress = nullptr;
    System::Object* extraRef = nullptr;
    System::String* listedBuilds = nullptr;

    VersionInfo();
    System::String* ToStringImpl();
    System::String* ToJson();
    // Null, with an error, for text that is no version record.
    static VersionInfo* FromJson(System::String* text);
    static System::String* FileNameOf(int32_t versionNumber);

    static void DefineClass(ro2ded::ClassBuilder<VersionInfo>& c);
};

struct PackageFile : System::Object
{
    System::String* name = nullptr;
    System::String* fileVersion = nullptr;
    int64_t size = 0;
    // name, a separator, fileVersion and the staging suffix.
    System::String* StagedFileName();
    static void DefineClass(ro2ded::ClassBuilder<PackageFile>& c);
};

// The package files installed locally.
struct PackageManifest : System::Object
{
    int64_t packageRevision = 0;
    System::Collections::Generic::Dictionary<System::String*, PackageFile*>* files = nullptr;
    int32_t versionNumber = 0;

    PackageManifest();
    System::String* ToJson();
    // Null, with an error, for text that is no manifest; a file name that
    // would leave its folder, or a negative size, is left out.
    static PackageManifest* FromJson(System::String* text);
    static System::String* FileNameOf(int64_t packageRevision);
    static void DefineClass(ro2ded::ClassBuilder<PackageManifest>& c);
};

// The asset loader's record of one tracked component and who holds it.
struct TrackedRecord : System::Object
{
    bool blocksRelease = false;
    DazazEngine::Object* component = nullptr;
    LoadedBundle* entry = nullptr;
    HolderTracker* tracker = nullptr;
    System::Collections::Generic::HashSet<System::Object*>* holders = nullptr;
    // Real time at which the record was queued for release.
    float releaseSince = 0.0f;
    // The tracker's dictionary key: the component's instance identifier when
    // tracking starts, since a destroyed component reports 0.
    int32_t key = 0;

    TrackedRecord() = default;
    TrackedRecord(HolderTracker* tracker, DazazEngine::Object* component, LoadedBundle* entry);

    // Releasable: not blocked, no holder, and no reference to its bundle.
    bool IsIdle();
    // Drops the holders that were destroyed.
    void PurgeDeadHolders();

    static void DefineClass(ro2ded::ClassBuilder<TrackedRecord>& c);
};

// Tracks which objects use instances of tracked bundles.
struct HolderTracker : System::Object
{
    static constexpr const char* kSweepTimer = "AssetLoader.HolderSweep";

    AssetLoader* loader = nullptr;
    System::Collections::Generic::Dictionary<int32_t, TrackedRecord*>* records = nullptr;
    System::Collections::Generic::List<TrackedRecord*>* pendingRelease = nullptr;
    // The bundles handed over at registration, by name.
    LoadedBundles* bundles = nullptr;

    // Starts the repeating sweep on the timer service.
    explicit HolderTracker(AssetLoader* loader);
    // Tracks the component of the tracked type on each prefab of the bundle.
    void Register(LoadedBundle* bundle);
    void AddUser(DazazEngine::Object* object, System::Object* key);
    void RemoveUser(DazazEngine::Object* object, System::Object* key);
    // Queues every idle record (dead holders dropped first), then releases
    // the queued records idle for more than a second.
    void Sweep();
    void Scan(float now);
    void ProcessPending(float now);
    // Forgets the record and unloads its bundle.
    void Release(TrackedRecord* record);
    static void StopSweep();
    // The component type whose instances are tracked.
    static System::Type* TrackedType();

    static void DefineClass(ro2ded::ClassBuilder<HolderTracker>& c);
};
