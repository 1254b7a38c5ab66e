/*
 * Loads assets out of asset bundles, keeps the open bundles and decides when one may close. Names
 * become bundle names that are looked up in the index; without an index, bundle loads and unloads
 * give up at once. An open bundle has a record in loadedBundles with the names that depend on it
 * or hold it, and it stays open while any remain. Asynchronous requests are grouped by bundle and
 * served by pump coroutines, one per queue. Init starts the loading of the index; Shutdown stops
 * the coroutines before it clears the state they share.
 */
#include "game/Loader/AssetLoader.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "game/Loader/AssetLoaderRoutines.h"
#include "game/Loader/FileStore.h"
#include "game/Loader/LoaderText.h"
#include "game/TimerManager/TimerManager.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/AssetBundle.h"
#include "managed/engine/Shader.h"
#include "managed/engine/TextAsset.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Time.h"
#include "managed/engine/WWW.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

namespace asset_loader
{
using System::String;

using loader_text::Live;
using loader_text::S;
using loader_text::U;

// A null type means any engine object. Settling that here lets later code compare and call the
// type without a null test.
System::Type* TypeOrObject(System::Type* type)
{
    return type != nullptr ? type : System::Type::Of<DazazEngine::Object>();
}

int64_t NowNs()
{
    // The steady clock does not jump when the system time is set, so differences hold; a single
    // value means nothing by itself.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace asset_loader

std::string BundleCategoryFolder(const char* name)
{
    std::string lower = name;
    // The parameter is unsigned because tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return lower;
}

void DefineClass(ro2ded::ClassBuilder<BundleCategory>& c)
{
    c.Name("Assembly-CSharp.dll", "", "BundleCategory");
    // Uses the table that ClassStaticInit builds the prefixes from, so an entry added there
    // reaches both.
    for (const auto& [value, name] : kBundleCategoryNames)
        c.Value(name, value);
}

void AssetFailedCallback::DefineClass(ro2ded::ClassBuilder<AssetFailedCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "AssetFailedCallback");
}
void AssetLoadedCallback::DefineClass(ro2ded::ClassBuilder<AssetLoadedCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "AssetLoadedCallback");
}
void LoaderTextCallback::DefineClass(ro2ded::ClassBuilder<LoaderTextCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "LoaderTextCallback");
}
void LoaderReadyCallback::DefineClass(ro2ded::ClassBuilder<LoaderReadyCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "LoaderReadyCallback");
}
void LoaderDoneCallback::DefineClass(ro2ded::ClassBuilder<LoaderDoneCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "LoaderDoneCallback");
}
void LoaderProgressCallback::DefineClass(ro2ded::ClassBuilder<LoaderProgressCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "LoaderProgressCallback");
}
void WwwDoneCallback::DefineClass(ro2ded::ClassBuilder<WwwDoneCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "WwwDoneCallback");
}
void WebRequestDoneCallback::DefineClass(ro2ded::ClassBuilder<WebRequestDoneCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "WebRequestDoneCallback");
}

// ---- AssetRequest and its group ----

AssetRequest::AssetRequest(System::String* assetName, System::Type* type, AssetLoadedCallback* onLoaded,
                           AssetFailedCallback* onFailed)
    : assetName(assetName), type(type), onFailed(onFailed), onLoaded(onLoaded)
{
}

// Does not take the request out of its group: the group's loops skip it by the flag. Dropping the
// callbacks also releases whatever objects they keep alive.
void AssetRequest::Cancel()
{
    cancelled = true;
    onFailed = nullptr;
    onLoaded = nullptr;
}

// Does not mark the request, so a second call would invoke the callback again. An exception from
// the callback passes to the caller; FailLiveRequests catches it there.
void AssetRequest::Fail()
{
    if (!cancelled && onFailed != nullptr)
        onFailed->Invoke();
}

// Hands over the asset. A managed exception from the load callback is logged and turned into a
// call of the failure callback, so one bad receiver does not stop the code that delivers. An
// exception from that failure callback does pass on.
void AssetRequest::Deliver(DazazEngine::Object* asset)
{
    if (cancelled || onLoaded == nullptr)
        return;
    try
    {
        onLoaded->Invoke(asset);
    }
    catch (const ro2ded::ManagedException& e)
    {
        // May be null, so the message and the stack trace are each guarded.
        System::Exception* raised = e.GetException();
        GameLog::LogError(
            asset_loader::S("AssetLoader: the load callback of " + asset_loader::U(assetName) +
                            " failed: " + asset_loader::U(raised != nullptr ? raised->get_Message() : nullptr) + "\n" +
                            (raised != nullptr ? asset_loader::U(raised->get_StackTrace()) : std::string())));
        // Tested again after the callback has run, since it may have cancelled this very request
        // before raising.
        if (!cancelled && onFailed != nullptr)
            onFailed->Invoke();
    }
}

// Describes who waits for the asset, for logs. A callback without a target object shows as
// "<static>"; after Cancel the text for no callback is given.
System::String* AssetRequest::ToStringImpl()
{
    if (onLoaded == nullptr)
        return asset_loader::S("AssetRequest: <no callback> / <no callback>");
    System::Object* target = onLoaded->get_Target();
    const ro2ded::MethodInfo* method = onLoaded->GetMethodInfo();
    return asset_loader::S(
        "AssetRequest: " + (target != nullptr ? asset_loader::U(target->ToString()) : std::string("<static>")) + " / " +
        (method != nullptr && method->name != nullptr ? method->name : "<unnamed>"));
}

void AssetRequest::DefineClass(ro2ded::ClassBuilder<AssetRequest>& c)
{
    c.Name("Assembly-CSharp.dll", "", "AssetRequest")
        .Field("cancelled", &AssetRequest::cancelled)
        .Field("assetName", &AssetRequest::assetName)
        .Field("type", &AssetRequest::type)
        .Field("onFailed", &AssetRequest::onFailed)
        .Field("onLoaded", &AssetRequest::onLoaded)
        .Constructor<System::String*, System::Type*, AssetLoadedCallback*, AssetFailedCallback*>()
        .Method("Cancel", &AssetRequest::Cancel)
        .Method("get_cancelled", &AssetRequest::get_cancelled)
        .Method("set_cancelled", &AssetRequest::set_cancelled)
        .Method("Fail", &AssetRequest::Fail)
        .Method("Deliver", &AssetRequest::Deliver)
        .Override(System::Object::ToStringSlot, &AssetRequest::ToStringImpl);
}

AssetRequestGroup::AssetRequestGroup(System::String* bundleName)
    : bundleName(bundleName), requests(ro2ded::New<AssetRequestList>())
{
}

// Repeats are not merged: two calls for the same asset give two requests, so each caller can
// cancel its own.
AssetRequest* AssetRequestGroup::Add(System::String* assetName, System::Type* type, AssetLoadedCallback* onLoaded,
                                     AssetFailedCallback* onFailed)
{
    auto* request = ro2ded::New<AssetRequest>(assetName, type, onLoaded, onFailed);
    requests->Add(request);
    return request;
}

void AssetRequestGroup::RemoveRequest(AssetRequest* request)
{
    requests->Remove(request);
}

// False for an empty group and for one whose requests were all cancelled, as cancelled ones stay
// in the list.
bool AssetRequestGroup::HasLiveRequests()
{
    for (int32_t i = 0; i < requests->get_Count(); ++i)
        if (!requests->get_Item(i)->cancelled)
            return true;
    return false;
}

// Exceptions are caught per request, so one failing callback does not keep the rest from being
// told. The count is read again on each turn, which also covers requests that a callback adds to
// the end.
void AssetRequestGroup::FailLiveRequests()
{
    for (int32_t i = 0; i < requests->get_Count(); ++i)
    {
        AssetRequest* request = requests->get_Item(i);
        if (request->cancelled)
            continue;
        try
        {
            request->Fail();
        }
        catch (const ro2ded::ManagedException& e)
        {
            GameLog::LogException(e.GetException());
        }
    }
}

void AssetRequestGroup::DefineClass(ro2ded::ClassBuilder<AssetRequestGroup>& c)
{
    c.Name("Assembly-CSharp.dll", "", "AssetRequestGroup")
        .Field("bundleName", &AssetRequestGroup::bundleName)
        .Field("requests", &AssetRequestGroup::requests)
        .Constructor<System::String*>()
        .Method("Add", &AssetRequestGroup::Add)
        .Method("RemoveRequest", &AssetRequestGroup::RemoveRequest);
}

// ---- LoadedBundle ----

LoadedBundle::LoadedBundle(System::String* name, DazazEngine::AssetBundle* bundle) : name(name), bundle(bundle) {}

// Names form a set: adding one twice counts once, and a single RemoveDependent undoes it. The set
// is created on first use.
void LoadedBundle::AddDependent(System::String* dependent)
{
    if (dependents == nullptr)
        dependents = ro2ded::New<NameSet>();
    dependents->Add(dependent);
}

void LoadedBundle::RemoveDependent(System::String* dependent)
{
    if (dependents == nullptr)
        dependents = ro2ded::New<NameSet>();
    dependents->Remove(dependent);
}

// Works as AddDependent does, on a separate set, so a name may be both dependent and holder and
// must then be removed from each.
void LoadedBundle::AddHolder(System::String* holder)
{
    if (holders == nullptr)
        holders = ro2ded::New<NameSet>();
    holders->Add(holder);
}

void LoadedBundle::RemoveHolder(System::String* holder)
{
    if (holders == nullptr)
        holders = ro2ded::New<NameSet>();
    holders->Remove(holder);
}

// Two dependents and one holder give 3. A name in both sets counts twice.
int32_t LoadedBundle::RefCount()
{
    return (dependents != nullptr ? dependents->get_Count() : 0) + (holders != nullptr ? holders->get_Count() : 0);
}

// Asks whether the engine object is still live and not just whether the pointer is set. A record
// can stand without a bundle: a dependency that failed to open is registered all the same.
bool LoadedBundle::HasBundle()
{
    return asset_loader::Live(bundle);
}

// True means that nothing refers to the bundle any more, even when there was no live bundle to
// close. The record itself stays in the loader's table; UnloadBundleByName removes it.
bool LoadedBundle::TryUnload(bool unloadObjects)
{
    if (RefCount() > 0)
        return false;
    if (HasBundle())
        bundle->Unload(unloadObjects);
    return true;
}

bool LoadedBundle::Contains(System::String* assetName)
{
    return HasBundle() && bundle->Contains(assetName);
}

// The result's type is not checked here; LoadAssetFromBundle does that for its callers.
DazazEngine::Object* LoadedBundle::LoadAsset(System::String* assetName, System::Type* type)
{
    if (!HasBundle() || System::String::IsNullOrEmpty(assetName))
        return nullptr;
    return bundle->AssetBundleLoadAsset(assetName, asset_loader::TypeOrObject(type));
}

DazazEngine::AsyncOperation* LoadedBundle::LoadAssetAsync(System::String* assetName, System::Type* type)
{
    if (!HasBundle() || System::String::IsNullOrEmpty(assetName))
        return nullptr;
    return bundle->AssetBundleLoadAssetAsync(assetName, asset_loader::TypeOrObject(type));
}

System::ArrayOf<DazazEngine::Object*>* LoadedBundle::LoadAllAssets()
{
    if (!HasBundle())
        return nullptr;
    return bundle->AssetBundleLoadAllAssetsAny();
}

// Only prepares the routine. Nothing is loaded until the caller runs it as a coroutine.
System::Object* LoadedBundle::LoadAllAssetsAsync()
{
    auto* routine = ro2ded::New<LoadAllAssetsRoutine>();
    routine->record = this;
    return routine;
}

// Searches allAssets and loads nothing, so it gives null until that array has been filled.
DazazEngine::Object* LoadedBundle::FindAsset(System::String* assetName, System::Type* type)
{
    if (allAssets == nullptr)
        return nullptr;
    const bool anyType = type == nullptr || type == System::Type::Of<DazazEngine::Object>();
    for (int32_t i = 0; i < allAssets->get_Length(); ++i)
    {
        DazazEngine::Object* asset = (*allAssets)[i];
        if (!asset_loader::Live(asset))
            continue;
        if (!System::String::Equals(asset->get_name(), assetName))
            continue;
        // The type must match exactly, so an object of a derived class is passed over. The search
        // goes on after a mismatch, because assets of different types may share a name; the first
        // match wins.
        if (anyType || asset->GetType() == type)
            return asset;
    }
    return nullptr;
}

void LoadedBundle::DefineClass(ro2ded::ClassBuilder<LoadedBundle>& c)
{
    c.Name("Assembly-CSharp.dll", "", "LoadedBundle")
        .Field("name", &LoadedBundle::name)
        .Field("bundle", &LoadedBundle::bundle)
        .Field("mainAsset", &LoadedBundle::mainAsset)
        .Field("allAssets", &LoadedBundle::allAssets)
        .Field("dependents", &LoadedBundle::dependents)
        .Field("holders", &LoadedBundle::holders)
        .Constructor<System::String*, DazazEngine::AssetBundle*>()
        .Method("AddDependent", &LoadedBundle::AddDependent)
        .Method("RemoveDependent", &LoadedBundle::RemoveDependent)
        .Method("AddHolder", &LoadedBundle::AddHolder)
        .Method("RemoveHolder", &LoadedBundle::RemoveHolder)
        .Method("RefCount", &LoadedBundle::RefCount)
        .Method("TryUnload", &LoadedBundle::TryUnload)
        .Method("Contains", &LoadedBundle::Contains)
        .Method("LoadAsset", &LoadedBundle::LoadAsset)
        .Method("LoadAssetAsync", &LoadedBundle::LoadAssetAsync)
        .Method("LoadAllAssets", &LoadedBundle::LoadAllAssets)
        .Method("FindAsset", &LoadedBundle::FindAsset);
}

// ---- DeferredUnloads and the stopwatch ----

DeferredUnloads::DeferredUnloads(AssetLoader* loader)
    : names(ro2ded::New<System::Collections::Generic::List<System::String*>>()), loader(loader)
{
}

// One routine serves the whole list. A name already listed is not added again, and a set routine
// handle means that no other needs starting.
void DeferredUnloads::Schedule(System::String* bundleName)
{
    if (bundleName == nullptr || names->Contains(bundleName))
        return;
    names->Add(bundleName);
    if (routine == nullptr)
    {
        auto* unload = ro2ded::New<DeferredUnloadRoutine>();
        unload->unloads = this;
        routine = loader->StartRoutine(unload);
    }
}

// Takes the name off the list and leaves the routine running, even if the list is now empty.
void DeferredUnloads::Cancel(System::String* bundleName)
{
    if (bundleName != nullptr)
        names->Remove(bundleName);
}

// The coroutine belongs to the loader, so it is stopped only while that is live. The handle is
// forgotten either way, which lets Schedule start another routine for a new name; the listed names
// are kept.
void DeferredUnloads::Stop()
{
    if (routine != nullptr && asset_loader::Live(loader))
        loader->MonoBehaviourStopCoroutineHandle(routine);
    routine = nullptr;
}

void DeferredUnloads::DefineClass(ro2ded::ClassBuilder<DeferredUnloads>& c)
{
    c.Name("Assembly-CSharp.dll", "", "DeferredUnloads")
        .Field("names", &DeferredUnloads::names)
        .Field("loader", &DeferredUnloads::loader)
        .Field("routine", &DeferredUnloads::routine);
}

void LoaderStopwatch::Start()
{
    // A second Start while running is ignored, so the first start time stands.
    if (!running)
    {
        startedNs = asset_loader::NowNs();
        running = true;
    }
}

void LoaderStopwatch::Stop()
{
    if (running)
    {
        // Stretches add up over several Start and Stop pairs until Reset.
        elapsedNs += asset_loader::NowNs() - startedNs;
        running = false;
    }
}

void LoaderStopwatch::Reset()
{
    // Also stops the watch, and the stretch in progress is thrown away.
    elapsedNs = 0;
    running = false;
}

// Counts the stretch in progress too, so it can be read without stopping: 2000000 ns stored plus
// 500000 ns running gives 2.5.
double LoaderStopwatch::ElapsedMilliseconds()
{
    int64_t total = elapsedNs + (running ? asset_loader::NowNs() - startedNs : 0);
    return static_cast<double>(total) / 1.0e6;
}

void LoaderStopwatch::DefineClass(ro2ded::ClassBuilder<LoaderStopwatch>& c)
{
    c.Name("Assembly-CSharp.dll", "", "LoaderStopwatch");
}

// ---- AssetLoader: singleton and lifecycle ----

AssetLoader::AssetLoader()
{
    backgroundMode = 1;
    maxConcurrentBundleLoads = 8;
}

// Builds the prefix table once. The name methods call it as well as Awake, so they do not depend
// on Awake having run.
void AssetLoader::ClassStaticInit()
{
    if (categoryPrefixes != nullptr)
        return;
    auto* prefixes = ro2ded::New<System::Collections::Generic::Dictionary<int32_t, System::String*>>();
    for (const auto& [value, name] : kBundleCategoryNames)
    {
        // The slash ends the folder name: with it, the prefix "ui/" does not match a bundle
        // "uimap/x", which CategoryOfBundle would otherwise put in the wrong category.
        prefixes->Add(static_cast<int32_t>(value), asset_loader::S(BundleCategoryFolder(name) + "/"));
    }
    // Assigned last, so the early return above never takes a half-filled table for a finished one.
    categoryPrefixes = prefixes;
}

// Tries the known loader, then one already in the scene, and creates one last. The result is null
// once the application quits, so callers must test it, as ReadScript does.
AssetLoader* AssetLoader::get_Instance()
{
    // The pointer can outlive the engine object, hence the test for a live one besides null.
    if (instance != nullptr && asset_loader::Live(instance))
        return instance;
    // During quitting a new loader would be created only to be torn down, so the stale pointer is
    // cleared instead.
    if (quitting)
        return instance = nullptr;
    auto* found = DazazEngine::Object::FindObjectsOfType(System::Type::Of<AssetLoader>());
    if (found != nullptr && found->get_Length() > 0)
    {
        instance = ro2ded::As<AssetLoader>((*found)[0]);
        if (found->get_Length() > 1)
            GameLog::LogWarning(
                asset_loader::S("AssetLoader: more than one AssetLoader is loaded; the extra ones are destroyed"));
        // Starts at 1, as the first one found stays. The extras go with their whole game object,
        // and at once, so a following search cannot find them again.
        for (int32_t i = 1; i < found->get_Length(); ++i)
            if (auto* extra = ro2ded::As<AssetLoader>((*found)[i]))
                DazazEngine::Object::ObjectDestroyImmediate(extra->get_gameObject());
        return instance;
    }
    auto* go = ro2ded::New<DazazEngine::GameObject>(asset_loader::S("AssetLoader"));
    instance = ro2ded::As<AssetLoader>(go->GameObjectAddComponent(System::Type::Of<AssetLoader>()));
    // While playing, the loader has to outlast scene changes, because it holds the records of open
    // bundles.
    if (DazazEngine::Application::get_isPlaying())
        DazazEngine::Object::DontDestroyOnLoad(go);
    return instance;
}

// Creates the helpers that need this loader. RegisterLoadedBundle skips tracking while
// instanceTracker is null, so bundles registered before this call are not tracked.
void AssetLoader::Awake()
{
    ClassStaticInit();
    instanceTracker = ro2ded::New<HolderTracker>(this);
    deferredUnloads = ro2ded::New<DeferredUnloads>(this);
}

// Looks at the existing instance alone; unlike get_Instance it neither searches for a loader nor
// creates one.
PackedBundleTable* AssetLoader::get_packedTable()
{
    if (instance == nullptr || !asset_loader::Live(instance))
        return nullptr;
    return instance->packedTable;
}

void AssetLoader::Init(System::Collections::Generic::List<System::String*>* urls, LoaderTextCallback* status,
                       LoaderReadyCallback* ready, LoaderTextCallback* error)
{
    // The addresses and callbacks are replaced on each call, even when the index is already there
    // and nothing else is done.
    serverUrls = urls;
    serverUrl = urls != nullptr && urls->get_Count() > 0 ? urls->get_Item(0) : nullptr;
    onStatus = status;
    onError = error;
    failed = false;
    updateConfirmed = false;
    if (index != nullptr)
        return;
    // In bundle mode the startup routine is given ready and works across frames. Otherwise there
    // is nothing to wait for, and ready is invoked with false before Init returns.
    if (bundleMode != 0)
    {
        auto* routine = ro2ded::New<StartupRoutine>();
        routine->loader = this;
        routine->ready = ready;
        StartRoutine(routine);
        return;
    }
    if (ready != nullptr)
        ready->Invoke(false);
}

// Without an index the answer is true; without a package index there is nothing to compare, so it
// is false. Equal stamps settle it as unchanged. With different stamps, at least one of the three
// build values must differ as well.
bool AssetLoader::IsIndexChanged()
{
    if (index == nullptr)
        return true;
    if (packageIndex == nullptr)
        return false;
    if (packageIndex->stamp == index->stamp)
        return false;
    return packageIndex->buildB != index->buildB || packageIndex->buildA != index->buildA ||
           packageIndex->buildC != index->buildC;
}

// Adds or removes a handler without a lock. Combine and Remove give a new delegate and leave the
// old one as it was, so code already invoking that is not disturbed.
void AssetLoader::ChangeEvent(LoaderDoneCallback*& field, LoaderDoneCallback* handler, bool add)
{
    LoaderDoneCallback* seen = __atomic_load_n(&field, __ATOMIC_ACQUIRE);
    for (;;)
    {
        auto* next = static_cast<LoaderDoneCallback*>(add ? System::Delegate::Combine(seen, handler)
                                                          : System::Delegate::Remove(seen, handler));
        // Stores next only if the field still holds what was read. On failure the call refreshes
        // seen and the loop combines again: when two threads add at once, the loser builds on the
        // winner's list and neither handler is lost.
        if (__atomic_compare_exchange_n(&field, &seen, next, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return;
    }
}

void AssetLoader::OnApplicationQuit()
{
    // Set before anything else, so that get_Instance cannot create a fresh loader if this one is
    // destroyed while the application ends.
    quitting = true;
    GameLog::Log(asset_loader::S("AssetLoader: the application quits"));
    Shutdown();
}

void AssetLoader::OnApplicationPause(bool paused)
{
    // A paused application may be ended by its platform without a quit call, so unsaved index
    // changes are written now.
    if (paused && indexDirty)
        SaveIndex(false);
}

// Ends the loader's work, saving or clearing the local data first, while the index is still set.
void AssetLoader::Shutdown()
{
    if (bundleMode != 0)
    {
        if (clearOnExit)
            ClearLocalData();
        else
            SaveIndex(false);
    }
    // Must come before the clearing below, so that no coroutine goes on over emptied queues and
    // groups.
    StopAllCoroutines();
    if (bundleQueue != nullptr)
        bundleQueue->Clear();
    if (requestGroups != nullptr)
        requestGroups->Clear();
    // A stopped pump cannot lower its own flag. Left raised, it would make the Kick methods return
    // early for good and no pump would start again.
    bundlePumpRunning = false;
    assetPumpRunning = false;
    if (activeBundleLoads != nullptr)
        activeBundleLoads->Clear();
    // The coroutine has already been stopped with the others, so forgetting its handle is enough.
    if (deferredUnloads != nullptr)
        deferredUnloads->routine = nullptr;
    HolderTracker::StopSweep();
    // Loads answer null from here on, and a later Init sees that it has to start anew.
    index = nullptr;
}

void AssetLoader::ReportStatus(System::String* text)
{
    GameLog::Log(text);
    if (onStatus != nullptr)
        onStatus->Invoke(text);
}

// Ends by raising, so a caller does not carry on after reporting. The text goes to the error
// callback or, without one, to the status path, which also logs it.
void AssetLoader::ReportError(System::String* text)
{
    failed = true;
    if (onError != nullptr)
        onError->Invoke(text);
    else
        ReportStatus(text);
    ro2ded::RaiseInvalidOperationException(asset_loader::U(text).c_str());
}

// ---- Names ----

System::String* AssetLoader::BundleName(System::String* assetName, int32_t category)
{
    // With a prefix of "ui/", "Panel" becomes "ui/panel". Category 0 and a category without a
    // prefix give just "panel". A null name is caught by NullCheck. The invariant lower case
    // matters because the result is a lookup key that must not change with the system language.
    ClassStaticInit();
    System::String* lower = ro2ded::NullCheck(assetName)->ToLowerInvariant();
    if (category == 0)
        return lower;
    System::String* prefix = nullptr;
    if (!categoryPrefixes->TryGetValue(category, prefix) || prefix == nullptr)
        return lower;
    return System::String::Concat(prefix, lower);
}

// The reverse of BundleName: finds the category whose prefix starts the name. 0 stands for null as
// well as for a name without a known prefix.
int32_t AssetLoader::CategoryOfBundle(System::String* bundleName)
{
    ClassStaticInit();
    if (bundleName == nullptr)
        return 0;
    for (auto pair : *categoryPrefixes)
        if (bundleName->StartsWith(pair.get_Value()))
            return pair.get_Key();
    return 0;
}

bool AssetLoader::IsInIndex(System::String* assetName, int32_t category)
{
    return index != nullptr && index->GetEntry(BundleName(assetName, category)) != nullptr;
}

namespace asset_loader
{
// The walk lists repeats, so an index whose bundles share dependencies level
// after level lists exponentially many of them: it stops at a length no
// sound index reaches. It keeps its own stack (an index may chain deeper
// than the thread's stack goes) and the names on its path in a set.
int32_t DependencyWalkLimit(BundleIndex* index)
{
    // 64 listings per bundle, but at least 4096: 10 bundles give 4096 and 1000 give 64000. The
    // product is made in 64 bits and then capped, so a large count cannot overflow the result.
    const int64_t limit = std::max<int64_t>(4096, int64_t(64) * index->entries->get_Count());
    return static_cast<int32_t>(std::min<int64_t>(limit, INT32_MAX));
}

// Lists dependencies depth first, each before its own, and leaves out the entry itself. If A needs
// B and C, and both need D, the list is B, D, C, D.
void CollectDependenciesOn(BundleIndex* index, BundleEntry* entry,
                           System::Collections::Generic::List<BundleEntry*>* into)
{
    if (entry == nullptr || entry->dependencies == nullptr)
        return;
    struct Frame
    {
        BundleEntry* entry;
        // Position of the next dependency to visit, so the walk resumes here after a deeper level
        // is done.
        int32_t next;
    };
    ro2ded::gc_vector<Frame> stack;
    auto* path = ro2ded::New<NameSet>();
    stack.push_back({entry, 0});
    path->Add(entry->name);
    const int32_t limit = DependencyWalkLimit(index);
    int32_t listed = 0;
    while (!stack.empty())
    {
        // A reference into the vector, which push_back may move. Nothing uses it after the push
        // below, and next is advanced before that.
        Frame& top = stack.back();
        BundleNameList* dependencies = top.entry->dependencies;
        if (dependencies == nullptr || top.next >= dependencies->get_Count())
        {
            // The name leaves the path with its frame, so the same bundle can be listed again
            // through another branch; only a cycle is cut.
            path->Remove(top.entry->name);
            stack.pop_back();
            continue;
        }
        System::String* name = dependencies->get_Item(top.next++);
        // A name already on the path closes a cycle: not followed.
        if (name == nullptr || path->Contains(name))
            continue;
        BundleEntry* dependency = index->GetEntry(name);
        if (dependency == nullptr)
            continue;
        // Counts listings and not distinct bundles, since repeats are what makes the walk grow.
        if (++listed > limit)
        {
            GameLog::LogError(S("AssetLoader: the dependencies of " + U(entry->name) + " run past " +
                                std::to_string(limit) + " bundles; the rest are left out"));
            return;
        }
        into->Add(dependency);
        stack.push_back({dependency, 0});
        path->Add(dependency->name);
    }
}
} // namespace asset_loader

void AssetLoader::CollectDependencies(BundleEntry* entry, System::Collections::Generic::List<BundleEntry*>* into)
{
    if (index == nullptr || into == nullptr)
        return;
    asset_loader::CollectDependenciesOn(index, entry, into);
}

// ---- Folders ----

System::String* AssetLoader::InPackageFolder()
{
    return inPackageFolderOverride != nullptr ? inPackageFolderOverride : StoragePaths::InPackageBundleFolder();
}

System::String* AssetLoader::DownloadFolder()
{
    return downloadFolderOverride != nullptr ? downloadFolderOverride : StoragePaths::DownloadFolder();
}

System::String* AssetLoader::EntryPath(BundleEntry* entry)
{
    // The inPackage flag alone chooses the folder; the file itself is not looked for here.
    return entry->FileLocation(entry->inPackage ? InPackageFolder() : DownloadFolder());
}

// Where the bundle begins inside a larger packed file. 0 means it has a file of its own, which is
// read from the start, so callers can pass the result on without a special case.
int64_t AssetLoader::PackedOffset(BundleEntry* entry)
{
    PackedBundle* packed = nullptr;
    if (entry->inPackage && packedTable != nullptr && packedTable->bundles != nullptr &&
        packedTable->bundles->TryGetValue(entry->name, packed) && packed != nullptr)
        return packed->offset;
    return 0;
}

// ---- Synchronous loads ----

DazazEngine::Object* AssetLoader::LoadAsset(System::String* assetName, int32_t category, System::Type* type)
{
    return LoadAssetFromBundle(BundleName(assetName, category), assetName, type);
}

LoadedBundle* AssetLoader::GetLoadedBundle(System::String* bundleName)
{
    LoadedBundle* record = nullptr;
    // The null test is needed because a dictionary lookup with a null key raises.
    if (loadedBundles == nullptr || bundleName == nullptr || !loadedBundles->TryGetValue(bundleName, record))
        return nullptr;
    return record;
}

// Adds a record even for a null or dead bundle; HasBundle tells the difference later.
LoadedBundle* AssetLoader::RegisterLoadedBundle(System::String* bundleName, DazazEngine::AssetBundle* bundle)
{
    ClassStaticInit();
    // Sized by the number of index entries, so the table need not grow while bundles are added.
    if (loadedBundles == nullptr)
        loadedBundles = ro2ded::New<LoadedBundles>(index != nullptr ? index->entries->get_Count() : 0);
    auto* record = ro2ded::New<LoadedBundle>(bundleName, bundle);
    // Add raises on a name that is already there, so callers look with GetLoadedBundle first.
    loadedBundles->Add(bundleName, record);
    System::String* tracked = nullptr;
    // Only bundles under the Character prefix are handed to the instance tracker.
    if (instanceTracker != nullptr &&
        categoryPrefixes->TryGetValue(static_cast<int32_t>(BundleCategory::Character), tracked) &&
        bundleName->StartsWith(tracked))
        instanceTracker->Register(record);
    return record;
}

// Takes back the dependent entries made for a bundle that then failed to open. The dependencies
// themselves stay loaded.
void AssetLoader::ForgetDependent(System::String* bundleName, BundleNameList* closure)
{
    for (int32_t i = 0; closure != nullptr && i < closure->get_Count(); ++i)
        if (LoadedBundle* dependency = GetLoadedBundle(closure->get_Item(i)))
            if (dependency->dependents != nullptr)
                dependency->dependents->Remove(bundleName);
}

DazazEngine::Object* AssetLoader::LoadAssetFromBundle(System::String* bundleName, System::String* assetName,
                                                      System::Type* type)
{
    // Opens the bundle's dependencies, then the bundle, then reads the asset, all within this
    // call. For a bundle that already has a record the first two steps are skipped. Null covers a
    // missing index, an unknown bundle, a failed open and an asset that is absent or of another
    // type.
    type = asset_loader::TypeOrObject(type);
    if (index == nullptr || bundleName == nullptr)
        return nullptr;
    BundleEntry* entry = index->GetEntry(bundleName);
    if (entry == nullptr)
        return nullptr;
    LoadedBundle* record = GetLoadedBundle(bundleName);
    if (record == nullptr)
    {
        if (entry->dependencies != nullptr && entry->dependencies->get_Count() > 0)
        {
            // The closure is a flat list, so no recursion is needed. If it holds B and C for
            // bundle A, both get A as a dependent, and neither can be unloaded before A is.
            BundleNameList* closure = index->DependencyClosure(bundleName);
            for (int32_t i = 0; closure != nullptr && i < closure->get_Count(); ++i)
            {
                System::String* name = closure->get_Item(i);
                if (LoadedBundle* loaded = GetLoadedBundle(name))
                {
                    loaded->AddDependent(bundleName);
                    continue;
                }
                BundleEntry* dependency = index->GetEntry(name);
                if (dependency == nullptr)
                {
                    GameLog::LogError(asset_loader::S("AssetLoader: the dependency " + asset_loader::U(name) + " of " +
                                                      asset_loader::U(bundleName) + " is not in the index"));
                    // A dependency that the index does not know is logged and left out; the load
                    // goes on without it.
                    continue;
                }
                System::String* path = EntryPath(dependency);
                DazazEngine::AssetBundle* bundle = path != nullptr
                                                       ? DazazEngine::AssetBundle::LoadFromFile(
                                                             path, 0, static_cast<uint64_t>(PackedOffset(dependency)))
                                                       : nullptr;
                if (!asset_loader::Live(bundle))
                    DropUnopenedBundle(name);
                // Registered whether or not it opened, so the dependent's name is recorded in both
                // cases and the main bundle is still tried.
                RegisterLoadedBundle(name, bundle)->AddDependent(bundleName);
            }
        }
        System::String* path = EntryPath(entry);
        DazazEngine::AssetBundle* bundle =
            path != nullptr
                ? DazazEngine::AssetBundle::LoadFromFile(path, 0, static_cast<uint64_t>(PackedOffset(entry)))
                : nullptr;
        if (!asset_loader::Live(bundle))
        {
            GameLog::LogError(
                asset_loader::S("AssetLoader: the bundle " + asset_loader::U(bundleName) + " did not load"));
            // Without the bundle itself there is no record, so a later request tries again. Its
            // name must leave the dependencies' sets, or they would count a dependent that never
            // loaded and refuse to unload.
            DropUnopenedBundle(bundleName);
            if (entry->dependencies != nullptr && entry->dependencies->get_Count() > 0)
                ForgetDependent(bundleName, index->DependencyClosure(bundleName));
            return nullptr;
        }
        record = RegisterLoadedBundle(bundleName, bundle);
    }
    DazazEngine::Object* asset = record->LoadAsset(assetName, type);
    // The typed form hands out only an object of the requested type.
    if (asset != nullptr && type != System::Type::Of<DazazEngine::Object>() && !type->IsInstanceOfType(asset))
        return nullptr;
    return asset;
}

DazazEngine::Shader* AssetLoader::FindShader(System::String* shaderName)
{
    DazazEngine::Shader* shader = nullptr;
    // A name in shaderTable takes precedence; the engine's lookup serves the rest.
    if (shaderTable != nullptr && shaderName != nullptr && shaderTable->TryGetValue(shaderName, shader))
        return shader;
    return DazazEngine::Shader::Find(shaderName);
}

// ---- Asynchronous requests ----

int32_t AssetLoader::CurrentFrame()
{
    // A frameSource, when set, replaces the engine's counter and so controls when the per-frame
    // budget starts over.
    return frameSource != nullptr ? frameSource() : DazazEngine::Time::get_frameCount();
}

DazazEngine::Coroutine* AssetLoader::StartRoutine(System::Object* routine)
{
    // The cast is unchecked: whatever is passed must really be an enumerator.
    return MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
}

AssetRequest* AssetLoader::LoadAssetAsync(System::String* assetName, int32_t category, AssetLoadedCallback* onLoaded,
                                          AssetFailedCallback* onFailed, System::Type* type, float priority)
{
    return LoadAssetAsyncFromBundle(BundleName(assetName, category), assetName, onLoaded, onFailed, type, priority);
}

AssetRequest* AssetLoader::LoadAssetAsyncFromBundle(System::String* bundleName, System::String* assetName,
                                                    AssetLoadedCallback* onLoaded, AssetFailedCallback* onFailed,
                                                    System::Type* type, float priority)
{
    // A request takes one of four ways: it joins the group already pending for its bundle, starts
    // a download, is served within this call, or is queued for the pump. When served at once its
    // callbacks have run before the return, and the result is null because nothing is left to
    // cancel.
    type = asset_loader::TypeOrObject(type);
    if (assetQueue == nullptr)
        assetQueue = ro2ded::New<TextPriorityQueue>();
    if (requestGroups == nullptr)
        requestGroups = ro2ded::New<RequestGroups>(32);
    if (budgetWatch == nullptr)
        budgetWatch = ro2ded::New<LoaderStopwatch>();
    AssetRequestGroup* group = nullptr;
    // The bundle is already on its way, so the request shares that work and its own priority is
    // not used.
    if (requestGroups->TryGetValue(bundleName, group) && group != nullptr)
        return group->Add(assetName, type, onLoaded, onFailed);
    if (IsWaitingForDownload(bundleName))
    {
        group = ro2ded::New<AssetRequestGroup>(bundleName);
        AssetRequest* request = group->Add(assetName, type, onLoaded, onFailed);
        requestGroups->set_Item(bundleName, group);
        // The request is already in the group at this point, so the download has someone to answer
        // to.
        DownloadNow(group);
        CancelScheduledUnload(bundleName);
        KickBundlePump();
        return request;
    }
    const int32_t frame = CurrentFrame();
    // The budget belongs to one frame, so the first request of a new frame starts with an empty
    // watch.
    if (frame != budgetFrame)
    {
        budgetWatch->Reset();
        budgetFrame = frame;
    }
    // An empty queue is required too, or new requests would overtake waiting ones. The time is
    // tested before the load, so a single slow load can run past the budget; the next request is
    // then queued.
    if (budgetWatch->ElapsedMilliseconds() <= kFrameBudgetMs && assetQueue->get_Count() == 0)
    {
        budgetWatch->Start();
        DazazEngine::Object* asset = LoadAssetFromBundle(bundleName, assetName, type);
        // Made just to go through Deliver or Fail, which gives the same handling of callback
        // errors as the queued way. The callback's time counts against the budget as well.
        auto* request = ro2ded::New<AssetRequest>(assetName, type, onLoaded, onFailed);
        if (asset_loader::Live(asset))
            request->Deliver(asset);
        else
            request->Fail();
        budgetWatch->Stop();
        return nullptr;
    }
    group = ro2ded::New<AssetRequestGroup>(bundleName);
    AssetRequest* request = group->Add(assetName, type, onLoaded, onFailed);
    requestGroups->set_Item(bundleName, group);
    assetQueue->Enqueue(bundleName, priority);
    KickAssetPump();
    return request;
}

void AssetLoader::KickAssetPump()
{
    if (assetPumpRunning || assetQueue == nullptr || assetQueue->get_Count() == 0)
        return;
    // Raised before the start, so a request made while the pump starts cannot launch a second one.
    assetPumpRunning = true;
    auto* pump = ro2ded::New<AssetPumpRoutine>();
    pump->loader = this;
    StartRoutine(pump);
}

AssetRequest* AssetLoader::LoadBundleAsync(System::String* assetName, int32_t category, AssetLoadedCallback* onLoaded,
                                           AssetFailedCallback* onFailed, System::Type* type, float priority)
{
    return LoadBundleAsyncByName(BundleName(assetName, category), assetName, onLoaded, onFailed, type, priority);
}

AssetRequest* AssetLoader::LoadBundleAsyncByName(System::String* bundleName, System::String* assetName,
                                                 AssetLoadedCallback* onLoaded, AssetFailedCallback* onFailed,
                                                 System::Type* type, float priority)
{
    // Unlike LoadAssetAsyncFromBundle it does not load within the call: a new bundle goes to the
    // queue or to a download.
    type = asset_loader::TypeOrObject(type);
    if (bundleQueue == nullptr)
        bundleQueue = ro2ded::New<TextPriorityQueue>();
    if (requestGroups == nullptr)
        requestGroups = ro2ded::New<RequestGroups>(32);
    AssetRequestGroup* group = nullptr;
    const bool waiting = IsWaitingForDownload(bundleName);
    // Only the first request for a bundle queues it; later ones join the group, and their priority
    // has no effect. A bundle that still has to be downloaded is not queued here.
    if (!requestGroups->TryGetValue(bundleName, group) || group == nullptr)
    {
        group = ro2ded::New<AssetRequestGroup>(bundleName);
        requestGroups->set_Item(bundleName, group);
        if (!waiting)
            bundleQueue->Enqueue(bundleName, priority);
    }
    AssetRequest* request = group->Add(assetName, type, onLoaded, onFailed);
    if (waiting)
        DownloadNow(group);
    // The bundle is wanted again, so an unload planned for it must not take it away.
    CancelScheduledUnload(bundleName);
    KickBundlePump();
    return request;
}

void AssetLoader::KickBundlePump()
{
    if (bundlePumpRunning || bundleQueue == nullptr || bundleQueue->get_Count() == 0)
        return;
    bundlePumpRunning = true;
    auto* pump = ro2ded::New<BundlePumpRoutine>();
    pump->loader = this;
    StartRoutine(pump);
}

// ---- Unloading ----

bool AssetLoader::UnloadBundle(System::String* assetName, int32_t category, bool unloadObjects)
{
    return UnloadBundleByName(BundleName(assetName, category), unloadObjects);
}

// True only when the record was really removed; a bundle still in use, or not loaded, gives false.
// Its dependencies lose one dependent but stay open, which is why the tree form exists.
bool AssetLoader::UnloadBundleByName(System::String* bundleName, bool unloadObjects)
{
    if (index == nullptr || System::String::IsNullOrEmpty(bundleName))
        return false;
    BundleEntry* entry = index->GetEntry(bundleName);
    if (entry == nullptr)
    {
        GameLog::LogError(
            asset_loader::S("AssetLoader: cannot unload " + asset_loader::U(bundleName) + ": it is not in the index"));
        return false;
    }
    LoadedBundle* record = GetLoadedBundle(bundleName);
    if (record == nullptr || !record->TryUnload(unloadObjects))
        return false;
    loadedBundles->Remove(bundleName);
    if (entry->dependencies != nullptr && entry->dependencies->get_Count() > 0)
    {
        BundleNameList* closure = index->DependencyClosure(bundleName);
        for (int32_t i = 0; closure != nullptr && i < closure->get_Count(); ++i)
            if (LoadedBundle* dependency = GetLoadedBundle(closure->get_Item(i)))
                dependency->RemoveDependent(bundleName);
    }
    return true;
}

void AssetLoader::UnloadBundleTree(System::String* assetName, int32_t category, bool unloadObjects,
                                   bool unloadDependencies)
{
    UnloadBundleTreeByName(BundleName(assetName, category), unloadObjects, unloadDependencies);
}

void AssetLoader::UnloadBundleTreeByName(System::String* bundleName, bool unloadObjects, bool unloadDependencies)
{
    if (index == nullptr || System::String::IsNullOrEmpty(bundleName))
        return;
    if (index->GetEntry(bundleName) == nullptr)
    {
        GameLog::LogError(asset_loader::S("AssetLoader: cannot unload the tree of " + asset_loader::U(bundleName) +
                                          ": it is not in the index"));
        return;
    }
    // The bundle goes first: this takes its name out of the dependencies' sets, and only then can
    // their counts reach zero. If it is still in use, its name stays there and keeps them open as
    // well.
    UnloadBundleByName(bundleName, unloadObjects);
    BundleNameList* closure = index->DependencyClosure(bundleName);
    for (int32_t i = 0; closure != nullptr && i < closure->get_Count(); ++i)
    {
        System::String* name = closure->get_Item(i);
        const int32_t category = CategoryOfBundle(name);
        // Character and Common bundles are left loaded, whoever asked for the tree to go.
        if (category == static_cast<int32_t>(BundleCategory::Character) ||
            category == static_cast<int32_t>(BundleCategory::Common))
            continue;
        // Dependencies are unloaded either way; unloadDependencies only decides whether the
        // objects loaded from them go too. Those that another bundle or a holder still needs
        // refuse by themselves.
        UnloadBundleByName(name, unloadDependencies);
    }
}

void AssetLoader::ScheduleUnload(System::String* bundleName)
{
    // Covers a call made before Awake has created the list.
    if (deferredUnloads == nullptr)
        deferredUnloads = ro2ded::New<DeferredUnloads>(this);
    deferredUnloads->Schedule(bundleName);
}

void AssetLoader::CancelScheduledUnload(System::String* bundleName)
{
    if (deferredUnloads != nullptr)
        deferredUnloads->Cancel(bundleName);
}

// ---- Streaming assets and raw files ----

DazazEngine::WWW* AssetLoader::OpenStreamingFile(System::String* relativeName)
{
    auto* www = ro2ded::New<DazazEngine::WWW>(System::String::Concat(
        StoragePaths::StreamingUrl(), System::String::Concat(asset_loader::S("/"), relativeName)));
    // Blocks the calling thread: 601 checks with 5 ms between them, so it gives up after about
    // three seconds. The caller owns the transfer it gets and has to dispose of it.
    for (int32_t check = 0; check < 601; ++check)
    {
        if (www->get_isDone())
            return www;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Nobody sees a transfer given up on: its request goes now.
    www->Dispose();
    return nullptr;
}

// The two readers take the whole answer and let the request go at once,
// rather than at a collection that may not come before the program ends.
System::String* AssetLoader::ReadStreamingText(System::String* relativeName)
{
    DazazEngine::WWW* www = OpenStreamingFile(relativeName);
    if (www == nullptr)
        return nullptr;
    System::String* text = www->get_text();
    www->Dispose();
    return text;
}

DazazEngine::Texture2D* AssetLoader::LoadStreamingTexture(System::String* relativeName)
{
    // A small texture exists from the start, so a file that does not arrive yields this one and
    // not null.
    auto* texture = ro2ded::New<DazazEngine::Texture2D>(2, 2);
    texture->set_wrapMode(1);
    DazazEngine::WWW* www = OpenStreamingFile(relativeName);
    if (www == nullptr)
        return texture;
    texture->LoadImage(www->get_bytes());
    www->Dispose();
    return texture;
}

AssetRequest* AssetLoader::LoadRawFile(System::String* assetName, AssetLoadedCallback* onLoaded,
                                       AssetFailedCallback* onFailed, int32_t perFrameLimit)
{
    // The request is returned in every case. When the file has no location its failure callback
    // has already run by then.
    auto* request =
        ro2ded::New<AssetRequest>(assetName, System::Type::Of<DazazEngine::Texture2D>(), onLoaded, onFailed);
    System::String* bundleName = BundleName(assetName, static_cast<int32_t>(BundleCategory::Raw));
    BundleEntry* entry = index != nullptr ? index->GetEntry(bundleName) : nullptr;
    System::String* location = nullptr;
    // Both branches must give an address the fetch can open: the package folder is already a URL,
    // while a downloaded file's path is turned into one.
    if (entry != nullptr)
        location = entry->inPackage ? entry->FileLocation(StoragePaths::InPackageRawFolderUrl())
                                    : StoragePaths::FileUrl(entry->FileLocation(DownloadFolder()));
    if (location == nullptr)
    {
        GameLog::LogError(
            asset_loader::S("AssetLoader: the raw file " + asset_loader::U(bundleName) + " is not in the index"));
        request->Fail();
        return request;
    }
    auto* fetch = ro2ded::New<TextureFetchRoutine>();
    fetch->loader = this;
    fetch->url = location;
    fetch->request = request;
    fetch->limit = perFrameLimit;
    StartRoutine(fetch);
    return request;
}

// ---- Scripts ----

System::ArrayOf<uint8_t>* AssetLoader::ReadScript(System::String* scriptName)
{
    // Looks the script up under its name with the suffix, then under the bare name. Null stands
    // for no loader, a null name and a script found under neither.
    AssetLoader* loader = get_Instance();
    if (loader == nullptr || scriptName == nullptr)
        return nullptr;
    System::Type* textType = System::Type::Of<DazazEngine::TextAsset>();
    System::String* bundle = asset_loader::S(kScriptBundle);
    DazazEngine::Object* asset = loader->LoadAssetFromBundle(
        bundle, System::String::Concat(scriptName, asset_loader::S(kScriptSuffix)), textType);
    if (!asset_loader::Live(asset))
        asset = loader->LoadAssetFromBundle(bundle, scriptName, textType);
    auto* text = ro2ded::As<DazazEngine::TextAsset>(asset);
    if (!asset_loader::Live(text))
        return nullptr;
    return text->get_bytes();
}

void AssetLoader::ReleaseScriptBundle()
{
    // Uses the existing instance directly, since get_Instance could create a loader just to
    // release nothing. False leaves objects already loaded from the bundle in place.
    if (instance != nullptr && asset_loader::Live(instance))
        instance->UnloadBundleByName(asset_loader::S(kScriptBundle), false);
}

// ---- Small operations ----

int64_t AssetLoader::Timestamp()
{
    // Local time as a number of fourteen digits, year first and seconds last, so a later clock
    // reading compares greater. It needs 64 bits, and it repeats or goes back when the local clock
    // does.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return std::stoll(text);
}

System::String* AssetLoader::FormatSize(int64_t bytes, bool estimate)
{
    static const char* const kUnits[] = {"B", "KiB", "MiB", "GiB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    // 1536 bytes become "1.5 KiB". The unit stops at GiB, so larger sizes just show a larger
    // number.
    while (value >= 1024.0 && unit < 3)
    {
        value /= 1024.0;
        ++unit;
    }
    // The estimate changes only sizes shown in MiB: 4194304 bytes give "4.0 MiB" without it and
    // "2.0 MiB" with it.
    if (unit == 2 && estimate)
    {
        const double m = value;
        if (m < 5)
            value = 0.5 * m;
        else if (m < 10)
            value = 0.4 * m + 2.5;
        else if (m < 20)
            value = 0.35 * m + 6.5;
        else if (m < 50)
            value = 0.3 * m + 13.5;
        else
            value = 0.25 * m + 28.5;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return asset_loader::S(text);
}

void AssetLoader::DefineClass(ro2ded::ClassBuilder<AssetLoader>& c)
{
    // Registers the loader's members by name. LoadAsset is overloaded, so its entry needs a cast
    // to select the form with three parameters.
    c.Name("Assembly-CSharp.dll", "", "AssetLoader")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("index", &AssetLoader::index)
        .Field("loadedBundles", &AssetLoader::loadedBundles)
        .Field("requestGroups", &AssetLoader::requestGroups)
        .Field("maxConcurrentBundleLoads", &AssetLoader::maxConcurrentBundleLoads)
        .Field("backgroundMode", &AssetLoader::backgroundMode)
        .Method("get_Instance", &AssetLoader::get_Instance)
        .Method("AddAtlasUser", &AssetLoader::AddAtlasUser)
        .Method("RemoveAtlasUser", &AssetLoader::RemoveAtlasUser)
        .Method("Awake", &AssetLoader::Awake)
        .Method("OnApplicationQuit", &AssetLoader::OnApplicationQuit)
        .Method("OnApplicationPause", &AssetLoader::OnApplicationPause)
        .Method("get_index", &AssetLoader::get_index)
        .Method("get_packedTable", &AssetLoader::get_packedTable)
        .Method("get_backgroundList", &AssetLoader::get_backgroundList)
        .Method("get_maxConcurrentBundleLoads", &AssetLoader::get_maxConcurrentBundleLoads)
        .Method("set_maxConcurrentBundleLoads", &AssetLoader::set_maxConcurrentBundleLoads)
        .Method("Init", &AssetLoader::Init)
        .Method("Shutdown", &AssetLoader::Shutdown)
        .Method("BundleName", &AssetLoader::BundleName)
        .Method("CategoryOfBundle", &AssetLoader::CategoryOfBundle)
        .Method("IsInIndex", &AssetLoader::IsInIndex)
        .Method("LoadAsset",
                static_cast<DazazEngine::Object* (AssetLoader::*)(System::String*, int32_t, System::Type*)>(
                    &AssetLoader::LoadAsset))
        .Method("LoadAssetFromBundle", &AssetLoader::LoadAssetFromBundle)
        .Method("LoadAssetAsync", &AssetLoader::LoadAssetAsync)
        .Method("LoadAssetAsyncFromBundle", &AssetLoader::LoadAssetAsyncFromBundle)
        .Method("LoadBundleAsync", &AssetLoader::LoadBundleAsync)
        .Method("LoadBundleAsyncByName", &AssetLoader::LoadBundleAsyncByName)
        .Method("UnloadBundle", &AssetLoader::UnloadBundle)
        .Method("UnloadBundleByName", &AssetLoader::UnloadBundleByName)
        .Method("UnloadBundleTree", &AssetLoader::UnloadBundleTree)
        .Method("UnloadBundleTreeByName", &AssetLoader::UnloadBundleTreeByName)
        .Method("GetLoadedBundle", &AssetLoader::GetLoadedBundle)
        .Method("RegisterLoadedBundle", &AssetLoader::RegisterLoadedBundle)
        .Method("FindShader", &AssetLoader::FindShader)
        .Method("ScheduleUnload", &AssetLoader::ScheduleUnload)
        .Method("CancelScheduledUnload", &AssetLoader::CancelScheduledUnload)
        .Method("ReadStreamingText", &AssetLoader::ReadStreamingText)
        .Method("LoadStreamingTexture", &AssetLoader::LoadStreamingTexture)
        .Method("LoadRawFile", &AssetLoader::LoadRawFile)
        .Method("WebFetch", &AssetLoader::WebFetch)
        .Method("WebRequestFetch", &AssetLoader::WebRequestFetch)
        .Method("LoadScene", &AssetLoader::LoadScene)
        .Method("UnloadScene", &AssetLoader::UnloadScene)
        .Method("LogMemory", &AssetLoader::LogMemory)
        .Method("AddInstanceUser", &AssetLoader::AddInstanceUser)
        .Method("RemoveInstanceUser", &AssetLoader::RemoveInstanceUser)
        .Method("ReleaseIdlePrefabPools", &AssetLoader::ReleaseIdlePrefabPools)
        .Method("Timestamp", &AssetLoader::Timestamp)
        .Method("FormatSize", &AssetLoader::FormatSize)
        .Method("IsWaitingForDownload", &AssetLoader::IsWaitingForDownload)
        .Method("TryGetBackgroundText", &AssetLoader::TryGetBackgroundText)
        .Method("add_UpdateStarted", &AssetLoader::add_UpdateStarted)
        .Method("remove_UpdateStarted", &AssetLoader::remove_UpdateStarted)
        .Method("add_UpdateEnded", &AssetLoader::add_UpdateEnded)
        .Method("remove_UpdateEnded", &AssetLoader::remove_UpdateEnded)
        .Method("add_DownloadNowStarted", &AssetLoader::add_DownloadNowStarted)
        .Method("remove_DownloadNowStarted", &AssetLoader::remove_DownloadNowStarted)
        .Method("add_BackgroundProgress", &AssetLoader::add_BackgroundProgress)
        .Method("remove_BackgroundProgress", &AssetLoader::remove_BackgroundProgress)
        .Method("add_SceneLoading", &AssetLoader::add_SceneLoading)
        .Method("remove_SceneLoading", &AssetLoader::remove_SceneLoading)
        .Method("StartUpdate", &AssetLoader::StartUpdate)
        .Method("StartPreload", &AssetLoader::StartPreload)
        .Method("CheckPackageVersion", &AssetLoader::CheckPackageVersion)
        .Method("CheckIndexVersion", &AssetLoader::CheckIndexVersion)
        .Method("get_backgroundTotalBytes", &AssetLoader::get_backgroundTotalBytes)
        .Method("get_backgroundRemainingBytes", &AssetLoader::get_backgroundRemainingBytes)
        .Method("get_remoteVersion", &AssetLoader::get_remoteVersion)
        .Method("StartBackgroundDownload", &AssetLoader::StartBackgroundDownload)
        .Method("StopBackgroundDownload", &AssetLoader::StopBackgroundDownload)
        .Method("get_backgroundRunning", &AssetLoader::get_backgroundRunning);
}
