#pragma once

#include "platform/ro2ded/System/Collections/Generic/Queue.h"
#include "platform/ro2ded/System/Collections/Generic/Stack.h"

#include <cstdint>
#include <string>

#include "game/Core/EnumeratorClass.h"
#include "game/Loader/AssetLoader.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"

// The coroutines of the asset loader. Each is an enumerator the engine's
// scheduler steps; none can be restarted.
struct LoaderRoutine : System::Object
{
    System::Object* current = nullptr;
    int32_t state = 0;

    System::Object* get_CurrentImpl() { return current; }
    void ResetImpl();
};

// The time-outs of one attempt of a loader fetch: it fails when no byte
// has come for kStallSeconds (a request never answered, a status line with
// no body), or when, kSlowAfterSeconds or more into it, it has averaged
// less than kMinBytesPerSecond (a body that trickles).
struct TransferWatch
{
    static constexpr double kStallSeconds = 15.0;
    static constexpr double kSlowAfterSeconds = 30.0;
    static constexpr double kMinBytesPerSecond = 512.0;
    // The watch's clock in seconds: a monotonic one (a change of the wall
    // clock neither fakes nor hides a time-out) unless a test installs its own.
    static inline double (*clockSeconds)() = nullptr;
    static double Now();

    double startedAt = 0.0;
    double movedAt = 0.0;
    uint64_t bytes = 0;

    void Start();
    // Why the attempt is given up now, or empty while it may go on. While its
    // request is not sent (it waits in the connection queue behind others)
    // the watch stands still: it starts when the request goes out.
    std::string Check(uint64_t received, bool sent = true);
};

struct LoadAllAssetsRoutine : LoaderRoutine
{
    LoadedBundle* record = nullptr;
    DazazEngine::AsyncOperation* operation = nullptr;
    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<LoadAllAssetsRoutine>& c);
};

struct DeferredUnloadRoutine : LoaderRoutine
{
    DeferredUnloads* unloads = nullptr;
    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<DeferredUnloadRoutine>& c);
};

struct BundlePumpRoutine : LoaderRoutine
{
    AssetLoader* loader = nullptr;
    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<BundlePumpRoutine>& c);
};

struct GroupLoadRoutine : LoaderRoutine
{
    AssetLoader* loader = nullptr;
    AssetRequestGroup* group = nullptr;
    BundleEntry* entry = nullptr;
    DazazEngine::AsyncOperation* mainRequest = nullptr;
    BundleNameList* closure = nullptr;
    int32_t position = 0;
    LoadedBundle* record = nullptr;
    bool MoveNextImpl();
    void Finish();
    void Deliver();
    static void DefineClass(ro2ded::ClassBuilder<GroupLoadRoutine>& c);
};

struct AssetPumpRoutine : LoaderRoutine
{
    AssetLoader* loader = nullptr;
    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<AssetPumpRoutine>& c);
};

struct TextureFetchRoutine : LoaderRoutine
{
    AssetLoader* loader = nullptr;
    System::String* url = nullptr;
    AssetRequest* request = nullptr;
    int32_t limit = 0;
    DazazEngine::WWW* www = nullptr;
    TransferWatch watch;
    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<TextureFetchRoutine>& c);
};

// Loads every bundle flagged preload with its dependencies (dependencies
// first) and keeps them for the run; the shader bundle fills the shader
// table and warms the shaders.
struct PreloadRoutine : LoaderRoutine
{
    static constexpr const char* kLaunchedKey = "AssetLoader.preloaded";
    static constexpr const char* kShaderBundle = "shaders";

    AssetLoader* loader = nullptr;
    LoaderDoneCallback* done = nullptr;
    System::String* label = nullptr;
    System::Collections::Generic::Stack<BundleEntry*>* stack = nullptr;
    int32_t total = 0;
    BundleEntry* entry = nullptr;
    DazazEngine::AsyncOperation* request = nullptr;
    LoadedBundle* record = nullptr;
    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<PreloadRoutine>& c);

private:
    void FillShaderTable(DazazEngine::AssetBundle* bundle);
};

// Downloads the changed bundles of an index difference, at most five at a
// time, then moves the index to the new revision.
struct UpdateDownloadRoutine : LoaderRoutine
{
    static constexpr int32_t kMaxInFlight = 5;

    AssetLoader* loader = nullptr;
    BundleIndexDiff* diff = nullptr;
    LoaderDoneCallback* done = nullptr;
    double startSeconds = 0.0;
    System::String* baseUrl = nullptr;
    System::String* downloadFolder = nullptr;
    System::Collections::Generic::Queue<BundleEntry*>* queue = nullptr;
    int32_t skipped = 0;
    int32_t toDownload = 0;
    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<UpdateDownloadRoutine>& c);

private:
    void Plan();
    void Complete();
};

// One bundle of an update: fetched with retries, its digest checked, then
// stored or unpacked into the download folder.
struct EntryDownloadRoutine : LoaderRoutine
{
    AssetLoader* loader = nullptr;
    BundleEntry* entry = nullptr;
    System::String* url = nullptr;
    System::String* downloadFolder = nullptr;
    bool MoveNextImpl();
    void OnBytes(System::ArrayOf<uint8_t>* bytes);
    // A file that cannot be stored counts as finished and fails the update.
    void FailStore(const std::string& text);
    static void DefineClass(ro2ded::ClassBuilder<EntryDownloadRoutine>& c);
};

// Downloads the changed package files one after another into the staging
// folder, then installs them.
struct PackageDownloadRoutine : LoaderRoutine
{
    AssetLoader* loader = nullptr;
    PackageManifest* manifest = nullptr;
    System::Collections::Generic::Queue<PackageFile*>* queue = nullptr;
    LoaderDoneCallback* done = nullptr;
    int64_t totalBytes = 0;
    int64_t remainingBytes = 0;
    int32_t fileCount = 0;
    System::String* url = nullptr;
    bool MoveNextImpl();
    void ReportProgress();
    void Report(System::String* text);
    static void DefineClass(ro2ded::ClassBuilder<PackageDownloadRoutine>& c);

private:
    void Finish();
};

// Brings the local content in line with the package at start-up: package
// manifest, package index, packed table, local index and background list.
struct StartupRoutine : LoaderRoutine
{
    AssetLoader* loader = nullptr;
    LoaderReadyCallback* ready = nullptr;
    System::String* streamingUrl = nullptr;
    System::String* currentUrl = nullptr;
    bool packageChanged = false;
    PackageManifest* builtInManifest = nullptr;
    DazazEngine::WWW* www = nullptr;
    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<StartupRoutine>& c);

private:
    bool Step();
    // Opens one package file; the routine resumes when it is read.
    void Open(const char* name, int32_t next);
    // The read bytes, or a reported error (which ends the routine).
    System::ArrayOf<uint8_t>* Take();
    bool Ready(bool changed);
};

// A GET with a number of attempts over the web request or the WWW.
struct RetryingRequestRoutine : LoaderRoutine
{
    int32_t attempt = 0;
    int32_t maxAttempts = 0;
    System::String* url = nullptr;
    DazazEngine::Networking::DazazWebRequest* transfer = nullptr;
    LoaderTextCallback* onError = nullptr;
    float retryDelay = 0.0f;
    WebRequestDoneCallback* onDone = nullptr;
    // The most a manifest or a compressed index fetched whole may hold: as
    // much as the JSON readers inflate at most.
    static constexpr int64_t kMaxListingBytes = int64_t(64) << 20;

    // The most the body may hold (what the index says the file is); 0 keeps
    // the download handler's own limit.
    int64_t maxBytes = 0;
    DazazEngine::AsyncOperation* operation = nullptr;
    TransferWatch watch;

    // A fetch of the loader's own: three attempts two seconds apart, a body
    // of at most maxBytes.
    static RetryingRequestRoutine* ForLoader(System::String* url, int64_t maxBytes, WebRequestDoneCallback* onDone,
                                             LoaderTextCallback* onError);
    bool MoveNextImpl();
    void DisposeTransfer();
    // Ended from outside: a transfer it waits for or waits to retry goes.
    void DisposeImpl();
    static void DefineClass(ro2ded::ClassBuilder<RetryingRequestRoutine>& c);
};

struct RetryingWwwRoutine : LoaderRoutine
{
    int32_t attempt = 0;
    int32_t maxAttempts = 0;
    System::String* url = nullptr;
    DazazEngine::WWW* transfer = nullptr;
    LoaderTextCallback* onError = nullptr;
    float retryDelay = 0.0f;
    WwwDoneCallback* onDone = nullptr;
    TransferWatch watch;
    bool MoveNextImpl();
    void DisposeTransfer();
    // Ended from outside: a transfer it waits for or waits to retry goes.
    void DisposeImpl();
    static void DefineClass(ro2ded::ClassBuilder<RetryingWwwRoutine>& c);
};

struct SendRequestRoutine : LoaderRoutine
{
    DazazEngine::Networking::DazazWebRequest* request = nullptr;
    LoaderTextCallback* onError = nullptr;
    WebRequestDoneCallback* onDone = nullptr;
    DazazEngine::AsyncOperation* operation = nullptr;
    // The same time-outs as the retrying fetches: a server that goes silent
    // fails the fetch instead of holding it for ever.
    TransferWatch watch;
    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<SendRequestRoutine>& c);
};

struct SceneLoadRoutine : LoaderRoutine
{
    int32_t mode = 0;
    System::String* sceneName = nullptr;
    DazazEngine::AsyncOperation* operation = nullptr;
    LoaderProgressCallback* onProgress = nullptr;
    LoaderDoneCallback* onDone = nullptr;
    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<SceneLoadRoutine>& c);
};

struct BundleSceneLoadRoutine : LoaderRoutine
{
    AssetLoader* loader = nullptr;
    System::String* sceneName = nullptr;
    System::String* bundleName = nullptr;
    BundleEntry* entry = nullptr;
    AssetFailedCallback* onFailed = nullptr;
    int32_t savedPriority = 0;
    DazazEngine::AsyncOperation* request = nullptr;
    DazazEngine::AssetBundle* bundle = nullptr;
    int32_t mode = 0;
    LoaderDoneCallback* onDone = nullptr;
    LoaderProgressCallback* onProgress = nullptr;
    // The scene load, stepped here rather than started apart: a scene the
    // bundle does not hold then fails this load (priority back, bundle
    // unloaded, onFailed) instead of leaving it waiting for ever.
    SceneLoadRoutine* scene = nullptr;
    bool MoveNextImpl();
    void Fail(const char* what);
    void ReleaseBundle();
    static void DefineClass(ro2ded::ClassBuilder<BundleSceneLoadRoutine>& c);
};

struct SceneUnloadRoutine : LoaderRoutine
{
    System::String* sceneName = nullptr;
    DazazEngine::AsyncOperation* operation = nullptr;
    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<SceneUnloadRoutine>& c);
};

// Fetches a requested bundle and its dependencies still waiting in the
// background list, one transfer at a time, then hands the group to the
// bundle pump.
struct DownloadNowRoutine : LoaderRoutine
{
    AssetLoader* loader = nullptr;
    AssetRequestGroup* group = nullptr;
    // The names this routine fetches, and every name it waits for (these and
    // the ones another fetch already has in hand).
    System::Collections::Generic::List<System::String*>* names = nullptr;
    System::Collections::Generic::List<System::String*>* waitFor = nullptr;
    int32_t position = 0;
    DazazEngine::Networking::DazazWebRequest* transfer = nullptr;
    DazazEngine::AsyncOperation* operation = nullptr;
    TransferWatch watch;
    // Fetches the bundle alone and hands nothing to the bundle pump.
    bool fetchOnly = false;
    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<DownloadNowRoutine>& c);
};

// Walks the background list while the network policy allows, fetching one
// bundle at a time, until the list is empty.
struct BackgroundDownloadRoutine : LoaderRoutine
{
    AssetLoader* loader = nullptr;
    // Names fetched in this pass: a failed one waits for a later pass.
    NameSet* tried = nullptr;
    bool MoveNextImpl();
    static void DefineClass(ro2ded::ClassBuilder<BackgroundDownloadRoutine>& c);
};
