/*
 * Runs the asset loader's long work as step machines: start-up, updates, bundle and asset loads,
 * preloading, scenes and background downloads. A routine's MoveNextImpl advances a state number;
 * true means wait for what current holds (one frame when it is null), false means finished.
 * Routines that work for the loader meet in the fields of one AssetLoader: request groups, queues,
 * bundle requests in flight and the set of names being downloaded. Downloads poll their transfer
 * through a TransferWatch, which spots time-outs, and end in callbacks. Many steps set their state
 * before calling out, so that a callback finds the routine already moved on.
 */
#include "game/Loader/AssetLoaderRoutines.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "game/Core/ByteArrayHolder.h"
#include "game/Loader/FileStore.h"
#include "game/Loader/LoaderText.h"
#include "game/Loader/ZipWorker.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/AssetBundle.h"
#include "managed/engine/PlayerPrefs.h"
#include "managed/engine/SceneManager.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Texture.h"
#include "managed/engine/WWW.h"
#include "managed/engine/WebRequest.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IDisposable.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/Security/Cryptography/MD5.h"
#include "platform/ro2ded/System/String.h"

namespace asset_loader_routines
{
using System::String;

using loader_text::Live;
using loader_text::S;
using loader_text::U;

// A missing operation counts as done. A load that could not be started because it had no path thus
// goes straight to the code that finds no bundle and reports it, instead of being waited for
// without end.
bool IsDone(DazazEngine::AsyncOperation* operation)
{
    return operation == nullptr || operation->get_isDone();
}

// Yields null for an operation that is no bundle request as well as for a request without a
// bundle, so callers need one Live test to cover each kind of failed load.
DazazEngine::AssetBundle* BundleOf(DazazEngine::AsyncOperation* operation)
{
    auto* create = ro2ded::As<DazazEngine::AssetBundleCreateRequest>(operation);
    return create != nullptr ? create->get_assetBundle() : nullptr;
}

// The status of a WWW's response from its status line; 0 without one (a
// file read).
int32_t WwwStatus(DazazEngine::WWW* www)
{
    // Takes the number after the first space: "HTTP/1.1 404 Not Found" gives 404, because atoi
    // stops at the space behind the digits. A line without a space, or with no digits after it,
    // gives 0 and is then judged like a file read.
    DazazEngine::StringDictionary* headers = www->get_responseHeaders();
    String* line = nullptr;
    if (headers == nullptr || !headers->TryGetValue(asset_loader_routines::S("STATUS"), line) || line == nullptr)
        return 0;
    const std::string text = asset_loader_routines::U(line);
    const size_t space = text.find(' ');
    if (space == std::string::npos)
        return 0;
    return std::atoi(text.c_str() + space + 1);
}

// The upper bound is exclusive: 204 passes, while 304 and 404 do not. A redirect status that
// reaches this test therefore counts as a failed fetch.
bool IsSuccessStatus(int64_t status)
{
    // No status at all is a local read.
    return status <= 0 || (status >= 200 && status < 300);
}

// An error goes to one place: the callback when there is one, else the log. A caller that passes a
// callback must log for itself if it wants a log entry too.
void Report(LoaderTextCallback* onError, String* message)
{
    if (onError != nullptr)
        onError->Invoke(message);
    else
        GameLog::LogError(message);
}
} // namespace asset_loader_routines

// A routine runs through once. Its state and fields are not rewound, so running the work again
// takes a new routine object.
void LoaderRoutine::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

// ---- LoadedBundle::LoadAllAssetsAsync ----

bool LoadAllAssetsRoutine::MoveNextImpl()
{
    // Two steps: the first starts the load of the bundle's assets and waits on the operation, the
    // second sorts the result into the record. Without an open bundle it ends at once and leaves
    // the record as it was.
    switch (state)
    {
    case 0:
        if (record == nullptr || !record->HasBundle())
            return false;
        operation = record->bundle->AssetBundleLoadAllAssetsAsyncAny();
        current = operation;
        state = 1;
        return true;
    case 1:
    {
        state = 2;
        auto* request = ro2ded::As<DazazEngine::AssetBundleRequest>(operation);
        // One asset goes to mainAsset, several go to allAssets. A bundle that yields none leaves
        // both null, and GroupLoadRoutine::Deliver answers that case by failing the requests.
        System::ArrayOf<DazazEngine::Object*>* all = request != nullptr ? request->get_allAssets() : nullptr;
        if (all != nullptr && all->get_Length() == 1)
            record->mainAsset = (*all)[0];
        else if (all != nullptr && all->get_Length() > 1)
            record->allAssets = all;
        return false;
    }
    default:
        return false;
    }
}

void LoadAllAssetsRoutine::DefineClass(ro2ded::ClassBuilder<LoadAllAssetsRoutine>& c)
{
    DefineEnumeratorClass(c, "LoadAllAssetsRoutine");
}

// ---- DeferredUnloadRoutine ----

bool DeferredUnloadRoutine::MoveNextImpl()
{
    // Unloads at most one bundle per frame, and none while a bundle group is loading, since a
    // running load may need the very bundle that is due to go. The first step has state 0 and only
    // looks whether there is work, so an unload happens a frame later at the earliest.
    if (state == 1)
    {
        AssetLoader* loader = AssetLoader::get_Instance();
        if (loader != nullptr &&
            (loader->activeBundleLoads == nullptr || loader->activeBundleLoads->get_Count() == 0) &&
            unloads->names->get_Count() > 0)
        {
            // The name leaves the list before the unload runs, so code reached from the unload no
            // longer finds it listed as pending.
            System::String* name = unloads->names->get_Item(0);
            unloads->names->RemoveAt(0);
            loader->UnloadBundleTreeByName(name, false, false);
        }
    }
    if (unloads->names->get_Count() == 0)
    {
        // Clearing the handle tells the owner of the list that no routine serves it any more. It
        // must happen in the step that sees the list empty, or names added later would count on a
        // routine that has ended.
        unloads->routine = nullptr;
        state = 2;
        return false;
    }
    state = 1;
    current = nullptr;
    return true;
}

void DeferredUnloadRoutine::DefineClass(ro2ded::ClassBuilder<DeferredUnloadRoutine>& c)
{
    DefineEnumeratorClass(c, "DeferredUnloadRoutine");
}

// ---- BundlePumpRoutine ----

bool BundlePumpRoutine::MoveNextImpl()
{
    // State 2 is the step after the queue ran empty. The pump ends here without touching the
    // loader again, because by then another pump may be running.
    if (state == 2)
        return false;
    if (state == 0)
    {
        // The first step just makes the shared sets and starts nothing. Loads begin one frame
        // later, which lets further requests of the same frame join the queue first.
        if (loader->activeBundleLoads == nullptr)
            loader->activeBundleLoads = ro2ded::New<GroupSet>();
        if (loader->activeBundleRequests == nullptr)
            loader->activeBundleRequests = ro2ded::New<BundleRequests>();
    }
    else
    {
        const int32_t running = loader->activeBundleLoads->get_Count();
        if (running < loader->maxConcurrentBundleLoads)
        {
            // Fills the free slots: with a maximum of 5 and 3 groups running, 2 names are taken
            // from a queue of 10, and 1 from a queue of 1.
            int32_t take = loader->maxConcurrentBundleLoads - running;
            if (loader->bundleQueue->get_Count() < take)
                take = loader->bundleQueue->get_Count();
            for (int32_t i = 0; i < take; ++i)
            {
                System::String* name = loader->bundleQueue->Dequeue();
                AssetRequestGroup* group = nullptr;
                // A queued name may have lost its group in the meantime. It still uses up one of
                // this frame's turns, and the slot it leaves free is filled in a later step.
                if (loader->requestGroups == nullptr || !loader->requestGroups->TryGetValue(name, group) ||
                    group == nullptr)
                    continue;
                // The group takes its slot before its routine starts, because the routine gives
                // the slot back in Finish. Added afterwards, a group that finished in its first
                // step would hold its slot for good.
                loader->activeBundleLoads->Add(group);
                auto* load = ro2ded::New<GroupLoadRoutine>();
                load->loader = loader;
                load->group = group;
                loader->StartRoutine(load);
            }
        }
    }
    current = nullptr;
    if (loader->bundleQueue == nullptr || loader->bundleQueue->get_Count() == 0)
    {
        // Cleared in the same step that sees the queue empty, though groups may still be loading.
        // From here this pump takes nothing more, so names queued later need a new one.
        loader->bundlePumpRunning = false;
        state = 2;
        return true;
    }
    state = 1;
    return true;
}

void BundlePumpRoutine::DefineClass(ro2ded::ClassBuilder<BundlePumpRoutine>& c)
{
    DefineEnumeratorClass(c, "BundlePumpRoutine");
}

namespace asset_loader_routines
{
// Answers one request, or raises one of the loader's events. A callback
// that throws (a script's, say) is logged and the routine goes on: the
// requests after it still hear back, and a pump or a download that died here
// would leave everything waiting on it waiting for ever.
template <typename Answer> void AnswerRequest(Answer answer)
{
    // Only managed exceptions stop here. A C++ exception such as std::bad_alloc passes through to
    // the routine that called.
    try
    {
        answer();
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogException(e.GetException());
    }
}
} // namespace asset_loader_routines

// ---- GroupLoadRoutine ----

void GroupLoadRoutine::Finish()
{
    // Gives back the pump's slot and takes the group out of the table, so that later requests for
    // the bundle form a new group. Each way out of the routine has to pass here, or the slot stays
    // taken and the pump has one load less for good.
    if (loader->activeBundleLoads != nullptr)
        loader->activeBundleLoads->Remove(group);
    AssetRequestGroup* stored = nullptr;
    // A newer group of the same name stays.
    if (loader->requestGroups != nullptr && loader->requestGroups->TryGetValue(group->bundleName, stored) &&
        stored == group)
        loader->requestGroups->Remove(group->bundleName);
    // Also the mark by which the catch in MoveNextImpl knows that the group is already closed and
    // must not be closed and failed a second time.
    state = 9;
}

void GroupLoadRoutine::Deliver()
{
    // Answers the group's requests from the record that state 0 or state 2 found. The count is
    // read again on each pass, so a request that a callback appends to this list is answered as
    // well.
    AssetRequestList* requests = group->requests;
    for (int32_t i = 0; i < requests->get_Count(); ++i)
    {
        AssetRequest* request = requests->get_Item(i);
        if (request->cancelled)
            continue;
        asset_loader_routines::AnswerRequest(
            [&]
            {
                // A bundle with a single asset answers every request with it, whatever name and
                // type were asked for. The lookup by name and type happens only when the bundle
                // holds several.
                if (asset_loader_routines::Live(record->mainAsset))
                    request->Deliver(record->mainAsset);
                else if (record->allAssets != nullptr)
                {
                    DazazEngine::Object* asset = record->FindAsset(request->assetName, request->type);
                    if (asset_loader_routines::Live(asset))
                        request->Deliver(asset);
                    else
                        request->Fail();
                }
                else
                    request->Fail();
            });
    }
}

bool GroupLoadRoutine::MoveNextImpl()
{
    // The states: 0 looks the bundle up and starts the file loads, 1 waits for the dependencies
    // one after the other, 2 waits for the bundle itself, 3 loads its assets, 4 answers the
    // requests and 9 is closed. A "continue" moves on within the same frame; a "return true"
    // waits.
    try
    {
        for (;;)
        {
            switch (state)
            {
            case 0:
            {
                // All callers may have cancelled while the group stood in the queue. The bundle is
                // then not opened at all.
                if (!group->HasLiveRequests())
                {
                    Finish();
                    return false;
                }
                System::String* name = group->bundleName;
                entry = loader->index != nullptr ? loader->index->GetEntry(name) : nullptr;
                if (entry == nullptr)
                {
                    GameLog::LogError(asset_loader_routines::S(
                        "AssetLoader: the bundle " + asset_loader_routines::U(name) + " is not in the index"));
                    group->FailLiveRequests();
                    Finish();
                    return false;
                }
                // A bundle that is open already has its record, so the file loads and the waits of
                // states 1 and 2 are skipped.
                record = loader->GetLoadedBundle(name);
                if (record != nullptr)
                {
                    state = 3;
                    continue;
                }
                // activeBundleRequests is shared by all groups. Another group may already be
                // loading this bundle as its dependency, and then its request is joined, so the
                // same file is not opened twice at once.
                if (!loader->activeBundleRequests->TryGetValue(name, mainRequest) || mainRequest == nullptr)
                {
                    System::String* path = loader->EntryPath(entry);
                    mainRequest = path != nullptr ? DazazEngine::AssetBundle::LoadFromFileAsync(
                                                        path, 0, static_cast<uint64_t>(loader->PackedOffset(entry)))
                                                  : nullptr;
                    if (mainRequest != nullptr)
                        loader->activeBundleRequests->set_Item(name, mainRequest);
                }
                if (entry->dependencies != nullptr && entry->dependencies->get_Count() > 0)
                {
                    // The closure names the indirect dependencies too. It stays null for a bundle
                    // without dependencies, and state 1 then passes straight through. All loads
                    // are started here, before any is waited for, so that they overlap.
                    closure = loader->index->DependencyClosure(name);
                    for (int32_t i = 0; closure != nullptr && i < closure->get_Count(); ++i)
                    {
                        System::String* dependency = closure->get_Item(i);
                        if (loader->GetLoadedBundle(dependency) != nullptr)
                            continue;
                        BundleEntry* dependencyEntry = loader->index->GetEntry(dependency);
                        if (dependencyEntry == nullptr)
                        {
                            GameLog::LogError(asset_loader_routines::S(
                                "AssetLoader: the dependency " + asset_loader_routines::U(dependency) + " of " +
                                asset_loader_routines::U(name) + " is not in the index"));
                            continue;
                        }
                        // Another group started this load. State 1 finds it in
                        // activeBundleRequests by name and waits for it like for one of its own.
                        if (loader->activeBundleRequests->ContainsKey(dependency))
                        {
                            GameLog::Log(asset_loader_routines::S("AssetLoader: the dependency " +
                                                                  asset_loader_routines::U(dependency) +
                                                                  " is already loading"));
                            continue;
                        }
                        System::String* path = loader->EntryPath(dependencyEntry);
                        DazazEngine::AsyncOperation* load =
                            path != nullptr ? DazazEngine::AssetBundle::LoadFromFileAsync(
                                                  path, 0, static_cast<uint64_t>(loader->PackedOffset(dependencyEntry)))
                                            : nullptr;
                        if (load != nullptr)
                            loader->activeBundleRequests->set_Item(dependency, load);
                    }
                }
                position = 0;
                state = 1;
                continue;
            }
            case 1:
            {
                // Walks the closure with position, which is a field so that the walk resumes at
                // the same dependency after a wait.
                if (closure == nullptr || position >= closure->get_Count())
                {
                    state = 2;
                    continue;
                }
                System::String* dependency = closure->get_Item(position);
                System::String* name = group->bundleName;
                // An open dependency still has to learn that this bundle uses it. The record of
                // dependents is what ties the two together when bundles are later unloaded.
                if (LoadedBundle* loaded = loader->GetLoadedBundle(dependency))
                {
                    loaded->AddDependent(name);
                    ++position;
                    continue;
                }
                DazazEngine::AsyncOperation* load = nullptr;
                // Neither open nor loading: it is not in the index, has no path, or failed while
                // another group waited for it. The walk goes on without it, and the bundle is
                // still tried.
                if (!loader->activeBundleRequests->TryGetValue(dependency, load) || load == nullptr)
                {
                    ++position;
                    continue;
                }
                // Waits a single frame instead of on the operation. The load is shared, and
                // another group may register the bundle and remove the request first, which the
                // next look at the start of this state notices.
                if (!asset_loader_routines::IsDone(load))
                {
                    current = nullptr;
                    return true;
                }
                DazazEngine::AssetBundle* bundle = asset_loader_routines::BundleOf(load);
                if (asset_loader_routines::Live(bundle))
                {
                    // Registers the bundle just once, whichever waiting group gets here first; the
                    // others add themselves to the existing record.
                    LoadedBundle* registered = loader->GetLoadedBundle(dependency);
                    if (registered == nullptr)
                        registered = loader->RegisterLoadedBundle(dependency, bundle);
                    registered->AddDependent(name);
                }
                else
                {
                    GameLog::LogError(asset_loader_routines::S("AssetLoader: the dependency " +
                                                               asset_loader_routines::U(dependency) + " did not load"));
                    // A dependency that does not open is logged and dropped, and the walk goes on,
                    // so one bad file does not by itself fail the group.
                    loader->DropUnopenedBundle(dependency);
                }
                loader->activeBundleRequests->Remove(dependency);
                ++position;
                continue;
            }
            case 2:
            {
                System::String* name = group->bundleName;
                // A null mainRequest, left by an entry without a path, counts as done. It yields
                // no bundle and ends in the failure branch below.
                if (!asset_loader_routines::IsDone(mainRequest))
                {
                    current = mainRequest;
                    return true;
                }
                DazazEngine::AssetBundle* bundle = asset_loader_routines::BundleOf(mainRequest);
                // Looked up again, because a group that needed this bundle as a dependency may
                // have registered it during the wait. A second registration would give one bundle
                // two records.
                record = loader->GetLoadedBundle(name);
                if (record == nullptr && asset_loader_routines::Live(bundle))
                    record = loader->RegisterLoadedBundle(name, bundle);
                if (record == nullptr)
                {
                    GameLog::LogError(asset_loader_routines::S("AssetLoader: the bundle " +
                                                               asset_loader_routines::U(name) + " did not load"));
                    loader->DropUnopenedBundle(name);
                }
                loader->activeBundleRequests->Remove(name);
                if (record == nullptr)
                {
                    // State 1 entered this name as a dependent of its dependencies. As the bundle
                    // never opened, those entries have to go, or the dependencies would look as if
                    // still in use.
                    loader->ForgetDependent(name, closure);
                    // Callers must not wait for ever: every live request fails.
                    group->FailLiveRequests();
                    Finish();
                    return false;
                }
                state = 3;
                continue;
            }
            case 3:
                // The assets are loaded once per record and kept there, so later groups for the
                // same bundle go on to state 4 without a wait. The state moves on before the
                // yield, so the nested routine is started a single time.
                if (record->mainAsset == nullptr && record->allAssets == nullptr && record->HasBundle())
                {
                    state = 4;
                    current = loader->StartRoutine(record->LoadAllAssetsAsync());
                    return true;
                }
                state = 4;
                continue;
            case 4:
                Deliver();
                Finish();
                return false;
            default:
                return false;
            }
        }
    }
    catch (const ro2ded::ManagedException&)
    {
        // A routine that dies still releases its slot and answers its callers.
        if (state != 9)
        {
            // Finish comes first: if failing the requests throws as well, the slot and the table
            // entry are already released.
            Finish();
            group->FailLiveRequests();
        }
        throw;
    }
}

void GroupLoadRoutine::DefineClass(ro2ded::ClassBuilder<GroupLoadRoutine>& c)
{
    DefineEnumeratorClass(c, "GroupLoadRoutine");
}

// ---- AssetPumpRoutine ----

bool AssetPumpRoutine::MoveNextImpl()
{
    // Waits one frame before the first asset, so requests made in the same frame can still join
    // their groups.
    if (state == 0)
    {
        state = 1;
        current = nullptr;
        return true;
    }
    if (state != 1)
        return false;
    const int32_t frame = AssetLoader::CurrentFrame();
    // The time budget belongs to the frame and not to the step. The watch is set back only when
    // the frame number changes, so several steps within one frame add up against the same budget.
    if (loader->budgetFrame != frame)
    {
        loader->budgetWatch->Reset();
        loader->budgetFrame = frame;
    }
    for (;;)
    {
        // The running flag falls in the step that finds the queue empty, so that names queued
        // afterwards are not left to this finished pump.
        if (loader->assetQueue->get_Count() == 0)
        {
            loader->budgetWatch->Stop();
            loader->assetPumpRunning = false;
            state = 2;
            return false;
        }
        // The watch runs while groups are worked on and stands still between steps. Starting one
        // that already runs changes nothing, so each pass may call this.
        loader->budgetWatch->Start();
        System::String* name = loader->assetQueue->Dequeue();
        AssetRequestGroup* group = nullptr;
        if (!loader->requestGroups->TryGetValue(name, group) || group == nullptr)
            continue;
        // The group leaves the table before its callbacks run. A callback that asks for the same
        // bundle again thus finds no half-answered group under the name.
        loader->requestGroups->Remove(name);
        if (!group->HasLiveRequests())
            continue;
        // Assets are loaded one request at a time, here and synchronously, and each is handed over
        // before the next one is loaded. A request cancelled by an earlier callback is therefore
        // still noticed and skipped.
        for (int32_t i = 0; i < group->requests->get_Count(); ++i)
        {
            AssetRequest* request = group->requests->get_Item(i);
            if (request->cancelled)
                continue;
            DazazEngine::Object* asset = loader->LoadAssetFromBundle(name, request->assetName, request->type);
            asset_loader_routines::AnswerRequest(
                [&]
                {
                    if (asset_loader_routines::Live(asset))
                        request->Deliver(asset);
                    else
                        request->Fail();
                });
        }
        // The check comes after a whole group, so a frame may run over the budget by as much as
        // one group takes, and each step gets at least one live group done while there are any.
        // Groups skipped above do not reach it.
        if (loader->budgetWatch->ElapsedMilliseconds() > AssetLoader::kFrameBudgetMs)
        {
            loader->budgetWatch->Stop();
            current = nullptr;
            return true;
        }
    }
}

void AssetPumpRoutine::DefineClass(ro2ded::ClassBuilder<AssetPumpRoutine>& c)
{
    DefineEnumeratorClass(c, "AssetPumpRoutine");
}

// ---- TextureFetchRoutine ----

bool TextureFetchRoutine::MoveNextImpl()
{
    // State 0 opens the download, 1 polls it, 2 waits for a free place in the frame's texture
    // allowance and decodes, 3 is finished.
    switch (state)
    {
    case 0:
        www = ro2ded::New<DazazEngine::WWW>(url);
        watch.Start();
        // Looked at every frame: the time-outs need a look while it runs.
        current = nullptr;
        state = 1;
        return true;
    case 1:
    {
        std::string late;
        if (!www->get_isDone())
        {
            // The byte count is signed. Raised to at least 0 before the cast, a negative value
            // cannot turn into a huge unsigned one and look like progress.
            late = watch.Check(static_cast<uint64_t>(std::max(www->get_bytesDownloaded(), 0)), www->RequestSent());
            if (late.empty())
            {
                current = nullptr;
                return true;
            }
        }
        // The time-out text goes ahead of the transfer's own error, since an unfinished transfer
        // need not have one. There is no retry here: the first failure fails the request.
        if (!late.empty() || !System::String::IsNullOrEmpty(www->get_error()))
        {
            GameLog::LogError(asset_loader_routines::S(
                "AssetLoader: the file " + asset_loader_routines::U(url) +
                " did not arrive: " + (late.empty() ? asset_loader_routines::U(www->get_error()) : late)));
            request->Fail();
            www->Dispose();
            state = 3;
            return false;
        }
        state = 2;
        [[fallthrough]];
    }
    case 2:
    {
        // Decoding a texture costs frame time, so all fetches of the loader share one counter per
        // frame. With a limit of 2, the third finished fetch of a frame finds texturesThisFrame at
        // 2 and tries again next frame. A limit of 0 or less switches this off.
        if (limit > 0)
        {
            const int32_t frame = AssetLoader::CurrentFrame();
            if (loader->textureFrame == frame && loader->texturesThisFrame >= limit)
            {
                current = nullptr;
                return true;
            }
            // The first texture of a new frame claims the frame and starts the count at 1, which
            // includes itself.
            if (loader->textureFrame == frame)
                ++loader->texturesThisFrame;
            else
            {
                loader->textureFrame = frame;
                loader->texturesThisFrame = 1;
            }
        }
        // Set before the hand-over, so a callback that throws leaves a finished routine and the
        // texture is not decoded again.
        state = 3;
        if (!request->cancelled)
        {
            DazazEngine::Texture2D* texture = www->GetTexture(true);
            if (asset_loader_routines::Live(texture))
            {
                texture->set_wrapMode(1);
                try
                {
                    request->Deliver(texture);
                }
                catch (const ro2ded::ManagedException&)
                {
                    // A receiver that threw has not taken the texture over. It is a native object
                    // that would otherwise stay in memory, so it is destroyed along with the
                    // download before the exception goes on.
                    DazazEngine::Object::ObjectDestroy(texture);
                    www->Dispose();
                    throw;
                }
            }
            else
            {
                GameLog::LogError(asset_loader_routines::S("AssetLoader: the file " + asset_loader_routines::U(url) +
                                                           " is no texture"));
                request->Fail();
            }
        }
        www->Dispose();
        return false;
    }
    default:
        return false;
    }
}

void TextureFetchRoutine::DefineClass(ro2ded::ClassBuilder<TextureFetchRoutine>& c)
{
    DefineEnumeratorClass(c, "TextureFetchRoutine");
}

// ---- Retrying fetches ----

System::String* AssetLoader::FailureMessage(System::String* url, System::String* error)
{
    return asset_loader_routines::S("Cannot fetch " + asset_loader_routines::U(url) + ": " +
                                    asset_loader_routines::U(error));
}

double TransferWatch::Now()
{
    // A clock set from outside replaces the real one, which lets time-outs be run through without
    // waiting for them.
    if (clockSeconds != nullptr)
        return clockSeconds();
    // The network keeps real time also when the player runs on its virtual
    // clock, which may run far ahead of it.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void TransferWatch::Start()
{
    // Both marks start together: startedAt serves the average speed, movedAt the stall test. Must
    // be called for each new transfer, or the times of the last one count against it.
    startedAt = movedAt = Now();
    bytes = 0;
}

// Returns an empty text while the transfer may go on, else the reason to give it up. It keeps the
// last byte count between calls, so it has to be asked regularly; bytes that arrive between two
// calls count as arriving at the second.
std::string TransferWatch::Check(uint64_t received, bool sent)
{
    const double now = Now();
    // Time spent before the request is on its way, in a queue for example, is not held against the
    // server: both marks move along until it is sent.
    if (!sent)
    {
        startedAt = movedAt = now;
        bytes = received;
        return std::string();
    }
    // Any change of the count is progress, a smaller one too, as when a transfer begins anew.
    if (received != bytes)
    {
        bytes = received;
        movedAt = now;
    }
    char text[128];
    if (now - movedAt >= kStallSeconds)
    {
        std::snprintf(text, sizeof text, "no data for %.0f s", kStallSeconds);
        return text;
    }
    // Catches the transfer that trickles and so never stalls. The average is taken since the
    // sending, and only after kSlowAfterSeconds, to leave time for a slow start. If the minimum
    // were 1000 bytes/s, 60000 bytes would have to be there after 60 s.
    const double elapsed = now - startedAt;
    if (elapsed >= kSlowAfterSeconds && static_cast<double>(received) < kMinBytesPerSecond * elapsed)
    {
        std::snprintf(text, sizeof text, "%llu bytes in %.0f s, slower than %.0f bytes/s",
                      static_cast<unsigned long long>(received), elapsed, kMinBytesPerSecond);
        return text;
    }
    return std::string();
}

namespace asset_loader_routines
{
// Runs a report or a hand-over of downloaded data; running out of memory on
// the way (a body or an index too large to decode) is a failure of the fetch,
// reported as one, not the end of the process.
template <typename Use> void ReportingOutOfMemory(LoaderTextCallback* onError, String* url, Use use)
{
    // Covers the callback inside use() as well: an onDone that itself runs out of memory is
    // followed by a call of onError.
    try
    {
        use();
    }
    catch (const std::bad_alloc&)
    {
        Report(onError, AssetLoader::FailureMessage(url, S("out of memory while reading it")));
    }
}

// The end of an attempt: its steps run, then the transfer goes, also when
// a step throws.
template <class Routine, class Steps> void EndAttempt(Routine& routine, Steps steps)
{
    // The steps read the transfer, its address or its body, so it may go only after them. The
    // catch takes every kind of exception, managed or not, and passes it on unchanged.
    try
    {
        steps();
    }
    catch (...)
    {
        routine.DisposeTransfer();
        throw;
    }
    routine.DisposeTransfer();
}

// A failed attempt: another after the retry delay while attempts are left,
// else the failure goes to onError. Returns what MoveNext returns.
template <class Routine> bool RetryOrReport(Routine& routine, String* error)
{
    // With maxAttempts at 3, failures 1 and 2 are logged and tried again after retryDelay seconds,
    // and failure 3 is reported. onError hears of the last failure only. The failed transfer lives
    // on through the delay and is dropped in state 2.
    if (routine.attempt < routine.maxAttempts)
    {
        GameLog::Log(S("AssetLoader: attempt " + std::to_string(routine.attempt) + " of " +
                       U(routine.transfer->get_url()) + " failed: " + U(error) + "; retrying"));
        routine.current = ro2ded::New<DazazEngine::WaitForSeconds>(routine.retryDelay);
        routine.state = 2;
        return true;
    }
    // Built while the transfer still exists, since the address is read from it. State 3 is set
    // before the report, so a callback that ends the routine does not dispose the transfer in the
    // middle of it.
    String* message = AssetLoader::FailureMessage(routine.transfer->get_url(), error);
    routine.state = 3;
    EndAttempt(routine, [&] { Report(routine.onError, message); });
    return false;
}

// A successful attempt: a body that is the server's error text is reported,
// any other hands the transfer to onDone.
template <class Routine, class BodyOf> bool DeliverBody(Routine& routine, BodyOf bodyOf)
{
    // The routine counts as finished before onDone runs. The callback may read the transfer while
    // it is called, but not keep it: EndAttempt disposes it right afterwards.
    routine.state = 3;
    EndAttempt(routine,
               [&]
               {
                   String* transferUrl = routine.transfer->get_url();
                   ReportingOutOfMemory(routine.onError, transferUrl,
                                        [&]
                                        {
                                            // The server can answer with a success status and
                                            // still send an error text, which is told apart by its
                                            // first characters alone. To see them the whole body
                                            // is decoded as text, also when it is binary, and that
                                            // decoding is what can run out of memory.
                                            String* body = bodyOf(routine.transfer);
                                            if (body != nullptr && body->StartsWith(S(AssetLoader::kErrorMarker)))
                                                Report(routine.onError, AssetLoader::FailureMessage(transferUrl, body));
                                            else if (routine.onDone != nullptr)
                                                routine.onDone->Invoke(routine.transfer);
                                        });
               });
    return false;
}

// The attempts of a retrying fetch: start() opens a transfer, poll() looks
// at it every frame; a retry (state 2) drops the transfer and starts again.
template <class Routine, class Start, class Poll> bool RunAttempts(Routine& routine, Start start, Poll poll)
{
    for (;;)
    {
        switch (routine.state)
        {
        case 0:
            // With maxAttempts at 0 or less the fetch ends here, and neither onDone nor onError is
            // called.
            if (routine.attempt >= routine.maxAttempts)
            {
                routine.state = 3;
                return false;
            }
            ++routine.attempt;
            start();
            routine.watch.Start();
            // Looked at every frame: the time-outs need a look while it runs.
            routine.current = nullptr;
            routine.state = 1;
            return true;
        case 1:
            return poll();
        case 2:
            // The old transfer is released before the next is opened, so a routine holds one
            // transfer at a time.
            routine.DisposeTransfer();
            routine.state = 0;
            continue;
        default:
            return false;
        }
    }
}

// Ended from outside: a transfer it waits for or waits to retry goes.
template <class Routine> void EndFromOutside(Routine& routine)
{
    // State 1 has a running transfer and state 2 a failed one that was kept through the delay. In
    // state 3 EndAttempt has charge of the transfer, so it is left alone.
    if (routine.state == 1 || routine.state == 2)
        routine.DisposeTransfer();
    routine.state = 3;
}
} // namespace asset_loader_routines

void RetryingRequestRoutine::DisposeTransfer()
{
    // May be called twice: the pointers are cleared, so a second call finds nothing to dispose.
    // The operation belongs to the transfer and goes with it.
    if (transfer != nullptr)
        transfer->Dispose();
    transfer = nullptr;
    operation = nullptr;
}

// The settings for the loader's own downloads: up to three attempts, two seconds apart, with a cap
// on the size. It only builds the routine; the caller has to start it.
RetryingRequestRoutine* RetryingRequestRoutine::ForLoader(System::String* url, int64_t maxBytes,
                                                          WebRequestDoneCallback* onDone, LoaderTextCallback* onError)
{
    auto* fetch = ro2ded::New<RetryingRequestRoutine>();
    fetch->url = url;
    fetch->maxAttempts = 3;
    fetch->retryDelay = 2.0f;
    fetch->maxBytes = maxBytes;
    fetch->onDone = onDone;
    fetch->onError = onError;
    return fetch;
}

bool RetryingRequestRoutine::MoveNextImpl()
{
    return asset_loader_routines::RunAttempts(
        *this,
        [this]
        {
            auto* handler = ro2ded::New<DazazEngine::Networking::DownloadHandlerBuffer>();
            // The cap is set before sending, so an oversized body is stopped while it arrives and
            // not after it has filled memory. A maxBytes of 0 or less sets no cap.
            if (maxBytes > 0)
                handler->LimitLength(static_cast<uint64_t>(maxBytes));
            transfer = ro2ded::New<DazazEngine::Networking::DazazWebRequest>(url, asset_loader_routines::S("GET"),
                                                                             handler, nullptr);
            operation = transfer->Send();
        },
        [this]
        {
            // Stays null unless the watch gives the transfer up. A set error skips the status
            // questions below, which have no final answer while the transfer still runs.
            System::String* error = nullptr;
            if (!asset_loader_routines::IsDone(operation))
            {
                DazazEngine::Networking::DownloadHandler* handler = transfer->GetDownloadHandler();
                const std::string late =
                    watch.Check(handler != nullptr ? handler->ReceivedBytes() : 0, transfer->RequestSent());
                if (late.empty())
                {
                    current = nullptr;
                    return true;
                }
                error = asset_loader_routines::S(late);
            }
            const bool networkError = error == nullptr && transfer->get_isError();
            const int64_t status = error == nullptr ? transfer->get_responseCode() : 0;
            // An error page is a failed attempt like a transport error; a
            // status of 400 or more is what the server said, ahead of the
            // transfer's own error text for it.
            if (error != nullptr || networkError || !asset_loader_routines::IsSuccessStatus(status))
            {
                // A failed connection with status 0 gives the transfer's own text; an error flag
                // with status 404 gives "HTTP status 404"; no flag but status 500 gives "HTTP
                // status 500".
                if (error == nullptr)
                    error = networkError && status < 400
                                ? transfer->get_error()
                                : asset_loader_routines::S("HTTP status " + std::to_string(status));
                return asset_loader_routines::RetryOrReport(*this, error);
            }
            return asset_loader_routines::DeliverBody(*this, [](DazazEngine::Networking::DazazWebRequest* done)
                                                      { return done->get_downloadHandler()->get_text(); });
        });
}

// Ends the fetch early without calling onDone or onError. Calling it after the fetch is over does
// no harm.
void RetryingRequestRoutine::DisposeImpl()
{
    asset_loader_routines::EndFromOutside(*this);
}

void RetryingRequestRoutine::DefineClass(ro2ded::ClassBuilder<RetryingRequestRoutine>& c)
{
    DefineEnumeratorClass(c, "RetryingRequestRoutine");
    // The override puts DisposeImpl in the interface's slot, so code that knows the routine only
    // as an IDisposable can end it and release the transfer.
    c.Implements<System::IDisposable>().Override(System::IDisposable::DisposeSlot,
                                                 &RetryingRequestRoutine::DisposeImpl);
}

void RetryingWwwRoutine::DisposeTransfer()
{
    if (transfer != nullptr)
        transfer->Dispose();
    transfer = nullptr;
}

// The same course of attempts as RetryingRequestRoutine, on a WWW object. That has no status of
// its own, so the code is read from the response headers, and no size cap is set.
bool RetryingWwwRoutine::MoveNextImpl()
{
    return asset_loader_routines::RunAttempts(
        *this, [this] { transfer = ro2ded::New<DazazEngine::WWW>(url); },
        [this]
        {
            System::String* late = nullptr;
            if (!transfer->get_isDone())
            {
                const std::string why = watch.Check(static_cast<uint64_t>(std::max(transfer->get_bytesDownloaded(), 0)),
                                                    transfer->RequestSent());
                if (why.empty())
                {
                    current = nullptr;
                    return true;
                }
                late = asset_loader_routines::S(why);
            }
            // A transfer given up by the watch keeps that reason; its headers are not asked, as
            // they may not have arrived. The transfer's error text comes ahead of the status here.
            System::String* error = late != nullptr ? late : transfer->get_error();
            const int32_t status = late != nullptr ? 0 : asset_loader_routines::WwwStatus(transfer);
            // An error page is a failed attempt like a transport error.
            if (!System::String::IsNullOrEmpty(error) || !asset_loader_routines::IsSuccessStatus(status))
            {
                if (System::String::IsNullOrEmpty(error))
                    error = asset_loader_routines::S("HTTP status " + std::to_string(status));
                return asset_loader_routines::RetryOrReport(*this, error);
            }
            return asset_loader_routines::DeliverBody(*this, [](DazazEngine::WWW* done) { return done->get_text(); });
        });
}

void RetryingWwwRoutine::DisposeImpl()
{
    asset_loader_routines::EndFromOutside(*this);
}

void RetryingWwwRoutine::DefineClass(ro2ded::ClassBuilder<RetryingWwwRoutine>& c)
{
    DefineEnumeratorClass(c, "RetryingWwwRoutine");
    c.Implements<System::IDisposable>().Override(System::IDisposable::DisposeSlot, &RetryingWwwRoutine::DisposeImpl);
}

bool SendRequestRoutine::MoveNextImpl()
{
    // One attempt on a request that the caller built and owns. It is never disposed here, neither
    // after success nor after failure, so the caller can still read it.
    switch (state)
    {
    case 0:
        operation = request->Send();
        watch.Start();
        // Looked at every frame: the time-outs need a look while it runs.
        current = nullptr;
        state = 1;
        return true;
    case 1:
        if (!asset_loader_routines::IsDone(operation))
        {
            DazazEngine::Networking::DownloadHandler* handler = request->GetDownloadHandler();
            const std::string late =
                watch.Check(handler != nullptr ? handler->ReceivedBytes() : 0, request->RequestSent());
            if (late.empty())
            {
                current = nullptr;
                return true;
            }
            // The request is the caller's: it is left to them, reported.
            state = 2;
            operation = nullptr;
            asset_loader_routines::Report(
                onError, AssetLoader::FailureMessage(request->get_url(), asset_loader_routines::S(late)));
            return false;
        }
        // Closed before the callbacks, so that one that throws cannot lead to a second report.
        state = 2;
        operation = nullptr;
        if (request->get_isError() || !asset_loader_routines::IsSuccessStatus(request->get_responseCode()))
        {
            // A status of 400 or more is what the server said: it comes first,
            // ahead of the transfer's own error text for it.
            const int64_t status = request->get_responseCode();
            System::String* error = request->get_isError() && status < 400
                                        ? request->get_error()
                                        : asset_loader_routines::S("HTTP status " + std::to_string(status));
            // Exactly one of the two sides is told: onError for a transport error or a bad status,
            // else onDone if there is one.
            asset_loader_routines::Report(onError, AssetLoader::FailureMessage(request->get_url(), error));
        }
        else if (onDone != nullptr)
            onDone->Invoke(request);
        return false;
    default:
        return false;
    }
}

void SendRequestRoutine::DefineClass(ro2ded::ClassBuilder<SendRequestRoutine>& c)
{
    DefineEnumeratorClass(c, "SendRequestRoutine");
}

// ---- Update download ----

namespace asset_loader_routines
{
// A steady clock, so a change of the system time during an update does not bend the measured
// duration. Only differences between two readings mean anything.
double NowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace asset_loader_routines

void UpdateDownloadRoutine::Plan()
{
    BundleIndex* index = loader->index;
    BundleIndex* package = loader->packageIndex;
    const bool background = index != nullptr && index->hasBackgroundPart && loader->backgroundList != nullptr &&
                            loader->backgroundList->items != nullptr;
    for (BundleEntry* changed : *diff->changed)
    {
        BundleEntry* current = index != nullptr ? index->GetEntry(changed->name) : nullptr;
        bool present = false;
        // An equal revision in the index alone is not enough. The file must also be there, either
        // shipped with the package in that revision or stored in the download folder; a file
        // deleted since is fetched again.
        if (current != nullptr && current->fileRevision == changed->fileRevision)
        {
            BundleEntry* shipped = package != nullptr ? package->GetEntry(changed->name) : nullptr;
            System::String* local = changed->DownloadLocation(downloadFolder);
            present = (shipped != nullptr && shipped->fileRevision == changed->fileRevision) ||
                      (local != nullptr && FileStore::FileExists(local));
        }
        if (present)
        {
            skipped += 1;
            loader->remainingBytes -= changed->size;
            continue;
        }
        // Comes after the test for presence, so a bundle that is already there is not put off. The
        // index takes the new entry now, so that the later fetch goes by the new size, digest and
        // name.
        if (background && loader->backgroundList->items->ContainsKey(changed->name))
        {
            // The background download fetches it later.
            loader->remainingBytes -= changed->size;
            index->entries->set_Item(changed->name, changed);
            continue;
        }
        queue->Enqueue(changed);
    }
    // Fixed here, while the queue is full. The queue shrinks as downloads start, and the end is
    // judged by finishedCount against this number.
    toDownload = queue->get_Count();
    const int32_t listed = loader->backgroundList != nullptr && loader->backgroundList->items != nullptr
                               ? loader->backgroundList->items->get_Count()
                               : 0;
    GameLog::Log(asset_loader_routines::S("AssetLoader: update of " + std::to_string(diff->changed->get_Count()) +
                                          " changed bundles: " + std::to_string(skipped) + " present, " +
                                          std::to_string(toDownload) + " to download, " + std::to_string(listed) +
                                          " in the background list"));
}

void UpdateDownloadRoutine::Complete()
{
    // The worker can stop now: an archive is reported as finished only from its unpacking
    // callbacks, so once the planned number is reached no archive of this update is still waiting.
    if (ZipWorker* worker = ZipWorker::get_Instance())
        worker->StopWorker();
    BundleIndex* index = loader->index;
    // The revision and build numbers move only when no bundle failed. After a failure the index
    // keeps the old ones and does not pass for up to date.
    if (!loader->failed)
    {
        loader->ReportStatus(asset_loader_routines::S("Update installed"));
        index->revision = diff->newRevision;
        index->buildA = diff->newBuildA;
        index->buildB = diff->newBuildB;
        index->buildC = diff->newBuildC;
    }
    // Saved after a failure too, so that what the loader recorded for bundles that did arrive is
    // not lost.
    loader->SaveIndex(!loader->failed);
    if (index->hasBackgroundPart)
        loader->SaveBackgroundList();
    loader->indexDirty = false;
    // Example: 3723450 ms prints as 01:02:03.45. The last part is hundredths of a second, hence
    // the division by 10.
    const int64_t ms = static_cast<int64_t>((asset_loader_routines::NowSeconds() - startSeconds) * 1000.0);
    char elapsed[64];
    std::snprintf(elapsed, sizeof(elapsed), "%02lld:%02lld:%02lld.%02lld", static_cast<long long>(ms / 3600000),
                  static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                  static_cast<long long>(ms % 1000 / 10));
    GameLog::Log(asset_loader_routines::S(std::string("AssetLoader: update took ") + elapsed));
    // Either onError or done is called. updateEndedEvent follows in both cases, so a listener must
    // not take it as a sign of success.
    if (loader->failed)
    {
        if (loader->onError != nullptr)
            loader->onError->Invoke(asset_loader_routines::S("The update could not be installed."));
    }
    else if (done != nullptr)
        done->Invoke();
    if (loader->updateEndedEvent != nullptr)
        loader->updateEndedEvent->Invoke();
}

bool UpdateDownloadRoutine::MoveNextImpl()
{
    switch (state)
    {
    case 0:
    {
        loader->ReportStatus(asset_loader_routines::S("Updating the content"));
        // Asked before anything is changed. Without the space the routine ends, and neither done
        // nor the started and ended events are raised.
        if (!loader->CheckDiskSpace(diff->totalBytes))
        {
            state = 2;
            return false;
        }
        loader->indexDirty = true;
        if (loader->updateStartedEvent != nullptr)
            asset_loader_routines::AnswerRequest([&] { loader->updateStartedEvent->Invoke(); });
        startSeconds = asset_loader_routines::NowSeconds();
        baseUrl = loader->serverUrl;
        downloadFolder = loader->DownloadFolder();
        // The counters are shared with the loader, which keeps them while bundles come in, so they
        // are cleared before the first download starts. remainingCount holds the downloads in
        // flight and not those left.
        loader->finishedCount = 0;
        loader->remainingCount = 0;
        loader->remainingBytes = diff->totalBytes;
        queue = ro2ded::New<System::Collections::Generic::Queue<BundleEntry*>>();
        // Needs downloadFolder, the new queue and remainingBytes, all set just above; the folder
        // to look for files already there, the others to fill and reduce.
        Plan();
        if (ZipWorker* worker = ZipWorker::get_Instance())
            worker->StartWorker();
        state = 1;
        [[fallthrough]];
    }
    case 1:
        // Looks every frame until every planned bundle has been counted as finished. A failed
        // bundle must be counted too, otherwise this would wait for ever. With nothing to
        // download, Complete runs within this same step.
        if (loader->finishedCount < toDownload)
        {
            // Tops up the running downloads to kMaxInFlight. If that were 4 with 3 in flight, one
            // more would start, however long the queue is.
            while (queue->get_Count() > 0 && loader->remainingCount < kMaxInFlight)
            {
                auto* one = ro2ded::New<EntryDownloadRoutine>();
                one->loader = loader;
                one->entry = queue->Dequeue();
                one->downloadFolder = downloadFolder;
                // Made here, from the base address noted at the start, so all bundles of an update
                // come from the same server even if the loader's address changes meanwhile.
                one->url = one->entry->DownloadArchiveLocation(baseUrl);
                loader->remainingCount += 1;
                loader->StartRoutine(one);
            }
            current = nullptr;
            return true;
        }
        state = 2;
        Complete();
        return false;
    default:
        return false;
    }
}

void EntryDownloadRoutine::FailStore(const std::string& text)
{
    loader->OnBundleDownloadFailed(entry, asset_loader_routines::S(text));
}

// Checks the body before anything is written: digest, content, then name. Each way out tells the
// loader once, by OnBundleDownloaded or OnBundleDownloadFailed, which the waiting update needs for
// its count.
void EntryDownloadRoutine::OnBytes(System::ArrayOf<uint8_t>* bytes)
{
    // An entry without a digest skips this test and relies on the ones below. The comparison is
    // exact, so the index has to write digests in the same letter case as HexDigest does.
    if (!System::String::IsNullOrEmpty(entry->hash))
    {
        System::String* digest = System::Security::Cryptography::MD5::HexDigest(bytes);
        if (!System::String::Equals(digest, entry->hash))
        {
            loader->OnBundleDownloadFailed(
                entry, asset_loader_routines::S("AssetLoader: " + asset_loader_routines::U(url) +
                                                " should have digest " + asset_loader_routines::U(entry->hash) +
                                                " but has " + asset_loader_routines::U(digest)));
            return;
        }
    }
    if (System::String* why = AssetLoader::CheckBundleBytes(entry, bytes))
        return FailStore("AssetLoader: " + asset_loader_routines::U(url) +
                         " is refused: " + asset_loader_routines::U(why));
    // Names from the server never leave the download folder.
    System::String* location =
        AssetLoader::IsUnsafeBundleName(entry->name) ? nullptr : entry->DownloadLocation(downloadFolder);
    if (location == nullptr)
        return FailStore("AssetLoader: refused to store the bundle named " + asset_loader_routines::U(entry->name));
    if (entry->kind == BundleEntry::kZipArchive)
    {
        // The archive is unpacked beside the place its bundle belongs: a location "a/b/c" gives
        // the folder "a/b".
        std::string folder = asset_loader_routines::U(location);
        folder = folder.substr(0, folder.find_last_of('/'));
        EntryDownloadRoutine* self = this;
        // Unpacking goes on after this method has returned. The bundle counts as finished only in
        // one of the two callbacks, so an update cannot complete while an archive is half
        // unpacked.
        ZipWorker::QueueUnzipStream(
            url, asset_loader_routines::S(folder), ro2ded::New<System::IO::MemoryStream>(bytes),
            ZipTaskDoneCallback::FromLambda([self](ZipTask*) { self->loader->OnBundleDownloaded(self->entry); }),
            ZipTaskFailedCallback::FromLambda(
                [self](System::String* error)
                {
                    self->FailStore("AssetLoader: unpacking " + asset_loader_routines::U(self->url) +
                                    " failed: " + asset_loader_routines::U(error));
                }));
        return;
    }
    try
    {
        // A full disk or a locked file is turned into a failed bundle, so the update still gets
        // its count and the other downloads go on.
        FileStore::WriteBytes(location, bytes);
    }
    catch (const ro2ded::ManagedException& e)
    {
        return FailStore("AssetLoader: writing " + asset_loader_routines::U(location) +
                         " failed: " + asset_loader_routines::U(e.GetException()->get_Message()));
    }
    loader->OnBundleDownloaded(entry);
}

bool EntryDownloadRoutine::MoveNextImpl()
{
    switch (state)
    {
    case 0:
    {
        // Refused before any request is made. OnBytes tests the name again before it builds the
        // place to write to.
        if (url == nullptr || AssetLoader::IsUnsafeBundleName(entry->name))
        {
            state = 2;
            // Counted as finished and reported; the report's exception ends
            // only this routine.
            try
            {
                FailStore("AssetLoader: refused to fetch the bundle named " + asset_loader_routines::U(entry->name));
            }
            catch (const ro2ded::ManagedException&)
            {
            }
            return false;
        }
        EntryDownloadRoutine* self = this;
        // No more than the index says the file is.
        auto* fetch = RetryingRequestRoutine::ForLoader(
            url, std::max<int64_t>(entry->size, 0),
            WebRequestDoneCallback::FromLambda(
                [self](DazazEngine::Networking::DazazWebRequest* request)
                {
                    // A transfer that needs no handler may have none; OnBytes then gets null in
                    // place of the bytes.
                    DazazEngine::Networking::DownloadHandler* handler = request->get_downloadHandler();
                    self->OnBytes(handler != nullptr ? handler->get_data() : nullptr);
                }),
            LoaderTextCallback::FromLambda([self](System::String* text)
                                           { self->loader->OnBundleDownloadFailed(self->entry, text); }));
        // Waits for the fetch, with all its attempts, as a nested routine. The result reaches the
        // loader through the callbacks, so the next step has nothing left to do but end.
        current = loader->StartRoutine(fetch);
        state = 1;
        return true;
    }
    default:
        current = nullptr;
        state = 2;
        return false;
    }
}

void UpdateDownloadRoutine::DefineClass(ro2ded::ClassBuilder<UpdateDownloadRoutine>& c)
{
    DefineEnumeratorClass(c, "UpdateDownloadRoutine");
}

void EntryDownloadRoutine::DefineClass(ro2ded::ClassBuilder<EntryDownloadRoutine>& c)
{
    DefineEnumeratorClass(c, "EntryDownloadRoutine");
}

// ---- Package files ----

void PackageDownloadRoutine::ReportProgress()
{
    // Counts the files taken from the queue: with 10 files and 7 still queued it reads "3 of 10",
    // and at the start "0 of 10". The size shown falls only for files that were written.
    loader->ReportStatus(asset_loader_routines::S(
        "Downloading " + asset_loader_routines::U(AssetLoader::FormatSize(remainingBytes, true)) + " (" +
        std::to_string(fileCount - queue->get_Count()) + " of " + std::to_string(fileCount) + ")"));
}

void PackageDownloadRoutine::Report(System::String* text)
{
    // Reported, and the walk goes on to its end, which clears the staging
    // folder: the report's exception raised inside the fetch would end the
    // fetch without ever resuming this routine.
    try
    {
        loader->ReportError(text);
    }
    catch (const ro2ded::ManagedException&)
    {
    }
}

void PackageDownloadRoutine::Finish()
{
    // The staged files are put in place only if every one arrived. One failure leaves the
    // installed files as they were, and the staging folder is emptied either way.
    state = 9;
    current = nullptr;
    if (!loader->failed)
    {
        try
        {
            loader->ApplyPackageFiles(manifest);
        }
        catch (const ro2ded::ManagedException& e)
        {
            // Deleted here as well, because the report that follows can raise an exception, and
            // then the deletion below is not reached.
            AssetLoader::DeleteStagingFolder();
            loader->ReportError(e.GetException()->get_Message());
        }
    }
    AssetLoader::DeleteStagingFolder();
    // After a reported failure the start-up does not go on.
    if (loader->failed)
        return;
    loader->ReportStatus(asset_loader_routines::S("Package files installed"));
    if (done != nullptr)
        done->Invoke();
}

bool PackageDownloadRoutine::MoveNextImpl()
{
    for (;;)
    {
        // State 1 starts one file, 2 and 3 follow once its fetch has ended, and the walk returns
        // to 1 until the queue is empty. A file that fails does not stop it; Finish looks at the
        // failure at the end.
        switch (state)
        {
        case 0:
            if (!loader->CheckDiskSpace(totalBytes))
            {
                state = 9;
                return false;
            }
            remainingBytes = totalBytes;
            fileCount = queue->get_Count();
            ReportProgress();
            state = 1;
            continue;
        case 1:
        {
            if (queue->get_Count() == 0)
            {
                Finish();
                return false;
            }
            PackageFile* file = queue->Dequeue();
            // The staged name's '#' would start a URL fragment.
            std::string staged = asset_loader_routines::U(file->StagedFileName());
            // The search goes on 3 characters further, behind the "%23" just put in: "a#b#c"
            // becomes "a%23b%23c".
            for (size_t at = staged.find('#'); at != std::string::npos; at = staged.find('#', at + 3))
                staged.replace(at, 1, "%23");
            url = asset_loader_routines::S(asset_loader_routines::U(loader->serverUrl) + AssetLoader::kPackagePath +
                                           staged);
            PackageDownloadRoutine* self = this;
            auto* onDone = WebRequestDoneCallback::FromLambda(
                [self, file](DazazEngine::Networking::DazazWebRequest* request)
                {
                    // Runs later, from inside the nested fetch, so it uses the captured file and
                    // not the field url, which belongs to the file in hand.
                    System::String* path = AssetLoader::StagedPath(file);
                    try
                    {
                        // Raised inside the try, so a refused path and a failed write take the
                        // same way: reported, counted as a failure, and the walk goes on.
                        if (path == nullptr)
                            ro2ded::RaiseInvalidOperationException("the file name leaves the staging folder");
                        DazazEngine::Networking::DownloadHandler* handler = request->get_downloadHandler();
                        FileStore::WriteBytes(path, handler != nullptr ? handler->get_data() : nullptr);
                    }
                    catch (const ro2ded::ManagedException& e)
                    {
                        self->Report(asset_loader_routines::S(
                            "AssetLoader: writing " + asset_loader_routines::U(path) +
                            " failed: " + asset_loader_routines::U(e.GetException()->get_Message())));
                        return;
                    }
                    // Reached only after a good write, so a failed file stays in the size still to
                    // come.
                    self->remainingBytes -= file->size;
                    GameLog::Log(System::String::Concat(asset_loader_routines::S("AssetLoader: staged "), path));
                });
            // No more than the manifest says the file is.
            current = loader->StartRoutine(RetryingRequestRoutine::ForLoader(
                url, std::max<int64_t>(file->size, 0), onDone,
                LoaderTextCallback::FromLambda([self](System::String* text) { self->Report(text); })));
            state = 2;
            return true;
        }
        case 2:
            // One more frame goes by before the progress is reported and the next file starts.
            current = nullptr;
            state = 3;
            return true;
        case 3:
            ReportProgress();
            state = 1;
            continue;
        default:
            return false;
        }
    }
}

void PackageDownloadRoutine::DefineClass(ro2ded::ClassBuilder<PackageDownloadRoutine>& c)
{
    DefineEnumeratorClass(c, "PackageDownloadRoutine");
}

// ---- Start-up content load ----

void StartupRoutine::Open(const char* name, int32_t next)
{
    // Opens one of the package's files and waits for it; next is the state that will read it. That
    // state must call Take first, before it opens another file, because www holds one at a time.
    currentUrl = asset_loader_routines::S(asset_loader_routines::U(streamingUrl) + "/" + name);
    www = ro2ded::New<DazazEngine::WWW>(currentUrl);
    current = www;
    state = next;
}

System::ArrayOf<uint8_t>* StartupRoutine::Take()
{
    // Takes the download out of the field before anything can throw. The catch in MoveNextImpl
    // then finds null and does not dispose it a second time.
    DazazEngine::WWW* done = www;
    www = nullptr;
    current = nullptr;
    System::String* error = done->get_error();
    // The bytes are fetched before Dispose, which ends the download's life, and the error is
    // reported after it. Null stands for a failed read.
    System::ArrayOf<uint8_t>* bytes = System::String::IsNullOrEmpty(error) ? done->get_bytes() : nullptr;
    done->Dispose();
    if (!System::String::IsNullOrEmpty(error))
        loader->ReportError(AssetLoader::FailureMessage(currentUrl, error));
    return bytes;
}

// The single way to end well. It is closed before the callback, and returns false so that a state
// can write "return Ready(...)". True tells the caller that the local package data was cleared
// because the package differs.
bool StartupRoutine::Ready(bool changed)
{
    state = 9;
    if (ready != nullptr)
        ready->Invoke(changed);
    return false;
}

bool StartupRoutine::MoveNextImpl()
{
    // Step may throw from a report or from reading a file. Whatever it is, an open download is
    // released before it goes on.
    try
    {
        return Step();
    }
    catch (...)
    {
        if (www != nullptr)
            www->Dispose();
        www = nullptr;
        throw;
    }
}

bool StartupRoutine::Step()
{
    // The files are read in a fixed order: the package manifest, where the platform has package
    // updates, then the bundle index, the table of packed bundles and, if needed, the background
    // list. Later states compare with what earlier ones stored.
    for (;;)
    {
        switch (state)
        {
        case 0:
            loader->ReportStatus(asset_loader_routines::S("Reading the installed content"));
            streamingUrl = AssetLoader::streamingUrlOverride != nullptr ? AssetLoader::streamingUrlOverride
                                                                        : StoragePaths::StreamingUrl();
            // Stays false where the manifest is not read, so state 3 then never reports a changed
            // package.
            packageChanged = false;
            if (AssetLoader::IsPlatformWithPackageUpdate())
            {
                Open(AssetLoader::kPackageManifestFile, 1);
                return true;
            }
            Open(AssetLoader::kIndexFile, 2);
            return true;
        case 1:
        {
            System::ArrayOf<uint8_t>* bytes = Take();
            builtInManifest = PackageManifest::FromJson(ro2ded::New<ByteArrayHolder>(bytes)->GetText());
            if (builtInManifest == nullptr)
                loader->ReportError(asset_loader_routines::S("AssetLoader: the package manifest does not read"));
            System::String* localPath = FileStore::SafeJoin(
                AssetLoader::PackageFolder(), asset_loader_routines::S(AssetLoader::kPackageManifestFile));
            if (localPath != nullptr && FileStore::FileExists(localPath))
            {
                loader->packageManifest = PackageManifest::FromJson(FileStore::ReadText(localPath));
                PackageManifest* local = loader->packageManifest;
                // Same version, but the installed package is newer than the files downloaded for
                // it, say local revision 3 against 5 built in: the local files are outdated, so
                // they are cleared and the start ends here without reading the index.
                if (local != nullptr && local->versionNumber == builtInManifest->versionNumber &&
                    local->packageRevision < builtInManifest->packageRevision)
                {
                    AssetLoader::ClearLocalPackageData();
                    GameLog::Log(asset_loader_routines::S("AssetLoader: the package is newer than the local files"));
                    return Ready(true);
                }
                // Only noted here. State 3 acts on it, and just when the bundle index has changed
                // as well. A local manifest that does not read counts as a change.
                packageChanged = local == nullptr || local->packageRevision != builtInManifest->packageRevision;
            }
            else
            {
                // Without a local manifest, leftover package files cannot be matched to any
                // revision. They are cleared first, and then the built-in manifest becomes the
                // local one.
                AssetLoader::ClearLocalPackageData();
                loader->packageManifest = builtInManifest;
                loader->SavePackageManifest(false);
                GameLog::Log(asset_loader_routines::S("AssetLoader: adopted the package manifest"));
            }
            Open(AssetLoader::kIndexFile, 2);
            return true;
        }
        case 2:
        {
            System::ArrayOf<uint8_t>* bytes = Take();
            loader->packageIndex = bytes != nullptr ? BundleIndex::Read(bytes, true) : nullptr;
            if (loader->packageIndex == nullptr)
                loader->ReportError(asset_loader_routines::S("AssetLoader: the package's bundle index does not read"));
            Open(AssetLoader::kPackedTableFile, 3);
            return true;
        }
        case 3:
        {
            System::ArrayOf<uint8_t>* bytes = Take();
            loader->packedTable = bytes != nullptr ? PackedBundleTable::LoadFromBytes(bytes) : nullptr;
            if (loader->packedTable == nullptr)
                loader->ReportError(asset_loader_routines::S(std::string("AssetLoader: the package's ") +
                                                             AssetLoader::kPackedTableFile + " does not read"));
            // Also kept in a static field, for code that has no loader at hand.
            PackedBundleTable::loaded = loader->packedTable;
            System::String* localIndex = asset_loader_routines::S(
                asset_loader_routines::U(AssetLoader::PersistentRoot()) + "/" + AssetLoader::kIndexFile);
            // Cleared first, so that IsIndexChanged below judges what is on disk now and not an
            // index from an earlier run. An unreadable file is logged and leaves it null.
            loader->index = nullptr;
            if (FileStore::FileExists(localIndex))
            {
                System::ArrayOf<uint8_t>* local = FileStore::ReadBytes(localIndex);
                loader->index = local != nullptr ? BundleIndex::Read(local, true) : nullptr;
                if (loader->index == nullptr)
                    GameLog::LogError(asset_loader_routines::S("AssetLoader: the local bundle index does not read"));
            }
            // The downloaded bundles belong to the local index. When the package's index takes its
            // place they are cleared first, so that no old file is taken for a bundle of the new
            // index.
            if (loader->IsIndexChanged())
            {
                AssetLoader::ClearLocalBundleData();
                loader->index = loader->packageIndex;
                loader->SaveIndex(false);
                GameLog::Log(asset_loader_routines::S("AssetLoader: adopted the package's bundle index"));
                if (packageChanged)
                {
                    AssetLoader::ClearLocalPackageData();
                    GameLog::Log(asset_loader_routines::S("AssetLoader: the package changed"));
                    return Ready(true);
                }
            }
            // Without a background part there is no list to read, and the start is complete.
            if (!loader->index->hasBackgroundPart)
                return Ready(false);
            System::String* localList = asset_loader_routines::S(
                asset_loader_routines::U(AssetLoader::PersistentRoot()) + "/" + AssetLoader::kBackgroundListFile);
            if (FileStore::FileExists(localList))
            {
                // Saved compressed, as SaveBackgroundList writes it. A list that
                // does not read is replaced by the package's: fetching a file
                // again costs less than never fetching the ones still missing.
                System::ArrayOf<uint8_t>* saved = FileStore::ReadBytes(localList);
                loader->backgroundList = saved != nullptr ? BackgroundDownloadList::LoadFromBytes(saved) : nullptr;
                if (loader->backgroundList != nullptr)
                    return Ready(false);
                GameLog::LogError(asset_loader_routines::S(
                    "AssetLoader: the saved background list does not read; the package's list replaces it"));
            }
            Open(AssetLoader::kBackgroundListFile, 4);
            return true;
        }
        case 4:
        {
            System::ArrayOf<uint8_t>* bytes = Take();
            loader->backgroundList = bytes != nullptr ? BackgroundDownloadList::LoadFromBytes(bytes) : nullptr;
            // Written to disk at once, so the next start finds a local list and continues with
            // what is still missing instead of beginning with the full one.
            loader->SaveBackgroundList();
            GameLog::Log(asset_loader_routines::S("AssetLoader: adopted the package's background list"));
            return Ready(false);
        }
        default:
            return false;
        }
    }
}

void StartupRoutine::DefineClass(ro2ded::ClassBuilder<StartupRoutine>& c)
{
    DefineEnumeratorClass(c, "StartupRoutine");
}

// ---- Preloading ----

void PreloadRoutine::FillShaderTable(DazazEngine::AssetBundle* bundle)
{
    // Loads the shaders synchronously, so the table is full when this returns. Null from the
    // bundle gives an empty table, and a lookup then finds nothing instead of meeting a null
    // table.
    DazazEngine::AssetBundle::Objects* shaders =
        bundle->AssetBundleLoadAllAssets(System::Type::Of<DazazEngine::Shader>());
    const int32_t count = shaders != nullptr ? shaders->get_Length() : 0;
    loader->shaderTable = ro2ded::New<ShaderTable>(count);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* shader = ro2ded::As<DazazEngine::Shader>((*shaders)[i]);
        if (!asset_loader_routines::Live(shader))
            continue;
        System::String* name = shader->get_name();
        // The first shader of a name wins. Add would throw on a second one and end the preload, so
        // it is logged and passed over.
        if (loader->shaderTable->ContainsKey(name))
        {
            GameLog::LogError(
                System::String::Concat(asset_loader_routines::S("AssetLoader: a second shader named "), name));
            continue;
        }
        loader->shaderTable->Add(name, shader);
    }
    // Prepares the shaders now, while the loading text is shown, which avoids a stutter when each
    // is first drawn.
    DazazEngine::Shader::WarmupAllShaders();
}

bool PreloadRoutine::MoveNextImpl()
{
    for (;;)
    {
        // State 0 collects the bundles, 1 opens the next, 2 registers it and loads its assets, 3
        // finishes. A bundle that fails is logged and the rest go on, so done is called even then.
        switch (state)
        {
        case 0:
        {
            // The key is missing on the first start, and the default 0 selects the longer text. It
            // is saved straight away, so later starts show the short text even if this one is
            // broken off.
            System::String* key = asset_loader_routines::S(kLaunchedKey);
            if (DazazEngine::PlayerPrefs::GetInt(key, 0) == 1)
                label = asset_loader_routines::S("Loading");
            else
            {
                label = asset_loader_routines::S("Preparing the first start");
                DazazEngine::PlayerPrefs::PlayerPrefsSetInt(key, 1);
                DazazEngine::PlayerPrefs::Save();
            }
            loader->ReportStatus(label);
            BundleIndex* index = loader->index;
            loader->loadedBundles = ro2ded::New<LoadedBundles>(index != nullptr ? index->entries->get_Count() : 0);
            stack = ro2ded::New<System::Collections::Generic::Stack<BundleEntry*>>();
            if (index != nullptr)
                for (auto pair : *index->entries)
                {
                    BundleEntry* flagged = pair.get_Value();
                    if (flagged == nullptr || !flagged->preload)
                        continue;
                    // The bundle is pushed before its dependencies, and a stack gives back the
                    // last first, so the dependencies are opened before the bundle that needs
                    // them. One shared by several bundles is pushed several times; state 1 skips
                    // it once it is loaded.
                    stack->Push(flagged);
                    auto* dependencies = ro2ded::New<System::Collections::Generic::List<BundleEntry*>>();
                    loader->CollectDependencies(flagged, dependencies);
                    for (BundleEntry* dependency : *dependencies)
                        stack->Push(dependency);
                }
            total = stack->get_Count();
            state = 1;
            continue;
        }
        case 1:
        {
            if (stack->get_Count() == 0)
            {
                state = 3;
                continue;
            }
            // Taken before the pop: of 8 entries with 6 still on the stack, (8 - 6) * 100 / 8
            // gives 25. Repeated entries count in both numbers, so the value does not go back.
            const int32_t percent = total > 0 ? (total - stack->get_Count()) * 100 / total : 0;
            loader->ReportStatus(
                asset_loader_routines::S(asset_loader_routines::U(label) + " " + std::to_string(percent) + "%"));
            entry = stack->Pop();
            if (loader->loadedBundles->ContainsKey(entry->name))
                continue;
            System::String* path = loader->EntryPath(entry);
            request = path != nullptr ? DazazEngine::AssetBundle::LoadFromFileAsync(
                                            path, 0, static_cast<uint64_t>(loader->PackedOffset(entry)))
                                      : nullptr;
            current = request;
            state = 2;
            return true;
        }
        case 2:
        {
            // The next state is set first, so each "continue" below leads to the next entry.
            // Without clearing current, a finished operation would stay there.
            current = nullptr;
            state = 1;
            DazazEngine::AssetBundle* bundle = request != nullptr ? asset_loader_routines::BundleOf(request) : nullptr;
            request = nullptr;
            if (!asset_loader_routines::Live(bundle))
            {
                GameLog::LogError(System::String::Concat(asset_loader_routines::S("AssetLoader: the preload bundle "),
                                                         entry->name, asset_loader_routines::S(" did not load")));
                // Reached as well when there was no path and hence no request. The entry is
                // dropped and the preload goes on with the next one.
                loader->DropUnopenedBundle(entry->name);
                continue;
            }
            record = loader->RegisterLoadedBundle(entry->name, bundle);
            // The shader bundle goes into the shader table instead of the plain asset load below,
            // and needs no wait because that happens at once.
            if (System::String::Equals(entry->name, asset_loader_routines::S(kShaderBundle)))
            {
                FillShaderTable(bundle);
                continue;
            }
            // The assets are loaded to have them ready; nothing keeps them here.
            current = bundle->AssetBundleLoadAllAssetsAsync(System::Type::Of<DazazEngine::Object>());
            return true;
        }
        case 3:
            loader->BuildBackgroundQueue();
            loader->SaveRemoteVersion();
            loader->ReportStatus(asset_loader_routines::S("Content loaded"));
            // Closed before done runs. That callback is the last act, after the background queue
            // is built, so it may start work that relies on it.
            state = 4;
            if (done != nullptr)
                done->Invoke();
            return false;
        default:
            return false;
        }
    }
}

void PreloadRoutine::DefineClass(ro2ded::ClassBuilder<PreloadRoutine>& c)
{
    DefineEnumeratorClass(c, "PreloadRoutine");
}

// Starts a fetch that tries again on the given host object, whose life therefore bounds it. An
// empty address is reported at once, without a routine; a missing host raises an exception.
void AssetLoader::WebFetch(DazazEngine::MonoBehaviour* host, System::String* url, WwwDoneCallback* onDone,
                           LoaderTextCallback* onError, int32_t attempts, float secondsBetween)
{
    if (System::String::IsNullOrEmpty(url))
    {
        asset_loader_routines::Report(onError, asset_loader_routines::S("AssetLoader: no URL to fetch"));
        return;
    }
    auto* routine = ro2ded::New<RetryingWwwRoutine>();
    routine->url = url;
    routine->onDone = onDone;
    routine->onError = onError;
    routine->maxAttempts = attempts;
    routine->retryDelay = secondsBetween;
    ro2ded::NullCheck(host)->MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
}

void AssetLoader::WebRequestFetch(DazazEngine::MonoBehaviour* host, System::String* url, WebRequestDoneCallback* onDone,
                                  LoaderTextCallback* onError)
{
    // Left null for an empty address, so that WebRequestSend is the one place that reports it.
    DazazEngine::Networking::DazazWebRequest* request = nullptr;
    if (!System::String::IsNullOrEmpty(url))
        request = ro2ded::New<DazazEngine::Networking::DazazWebRequest>(
            url, asset_loader_routines::S("GET"), ro2ded::New<DazazEngine::Networking::DownloadHandlerBuffer>(),
            nullptr);
    WebRequestSend(host, request, onDone, onError);
}

// For a request the caller has built, with its own method, body or handler. It is sent once and
// without a retry, as a request with a body may not be meant to arrive twice.
void AssetLoader::WebRequestSend(DazazEngine::MonoBehaviour* host, DazazEngine::Networking::DazazWebRequest* request,
                                 WebRequestDoneCallback* onDone, LoaderTextCallback* onError)
{
    if (request == nullptr || System::String::IsNullOrEmpty(request->get_url()))
    {
        asset_loader_routines::Report(onError, asset_loader_routines::S("AssetLoader: no URL to fetch"));
        return;
    }
    auto* routine = ro2ded::New<SendRequestRoutine>();
    routine->request = request;
    routine->onDone = onDone;
    routine->onError = onError;
    ro2ded::NullCheck(host)->MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
}

// ---- Scenes ----

bool SceneLoadRoutine::MoveNextImpl()
{
    using DazazEngine::SceneManagement::SceneManager;
    // State 0 starts the load and runs on into state 1, so a scene that is done at once finishes
    // in the first step.
    if (state == 0)
    {
        operation = SceneManager::LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == 1, false);
        // The state is still 0 and operation still null when this is raised.
        // BundleSceneLoadRoutine relies on that null to tell a missing scene from an exception
        // thrown later by a callback.
        if (operation == nullptr)
            ro2ded::RaiseInvalidOperationException(
                ("The scene " + asset_loader_routines::U(sceneName) + " cannot be loaded").c_str());
        state = 1;
    }
    if (state != 1)
        return false;
    // The finishing step calls onDone and not onProgress, so a progress display must not wait for
    // a last full value.
    if (operation->get_isDone())
    {
        GameLog::Log(
            asset_loader_routines::S("AssetLoader: the scene " + asset_loader_routines::U(sceneName) + " is loaded"));
        state = 2;
        if (onDone != nullptr)
            onDone->Invoke();
        return false;
    }
    if (onProgress != nullptr)
        onProgress->Invoke(operation->get_progress());
    current = nullptr;
    return true;
}

void SceneLoadRoutine::DefineClass(ro2ded::ClassBuilder<SceneLoadRoutine>& c)
{
    DefineEnumeratorClass(c, "SceneLoadRoutine");
}

// Ends the routine and tells the caller. The loading priority is not touched here, so a state that
// has changed it must put it back first.
void BundleSceneLoadRoutine::Fail(const char* what)
{
    GameLog::LogError(
        asset_loader_routines::S("AssetLoader: the scene bundle " + asset_loader_routines::U(bundleName) + " " + what));
    state = 9;
    if (onFailed != nullptr)
        onFailed->Invoke();
}

// The way out once the bundle is open. Unload(false) closes the bundle but keeps the objects
// already loaded from it, which the scene is using.
void BundleSceneLoadRoutine::ReleaseBundle()
{
    state = 9;
    if (asset_loader_routines::Live(bundle))
        bundle->Unload(false);
    DazazEngine::Application::set_backgroundLoadingPriority(savedPriority);
}

bool BundleSceneLoadRoutine::MoveNextImpl()
{
    for (;;)
    {
        switch (state)
        {
        case 0:
            // The scene's name is turned into the name of its bundle, by which the index, the
            // download set and the log know it.
            bundleName = AssetLoader::BundleName(sceneName, static_cast<int32_t>(BundleCategory::Scene));
            entry = loader->index != nullptr ? loader->index->GetEntry(bundleName) : nullptr;
            if (entry == nullptr)
            {
                Fail("is not in the index");
                return false;
            }
            // A scene bundle still waiting for the background download is
            // fetched first.
            if (loader->IsWaitingForDownload(bundleName) && loader->backgroundNames != nullptr &&
                !loader->backgroundNames->Contains(bundleName))
            {
                auto* fetch = ro2ded::New<DownloadNowRoutine>();
                fetch->loader = loader;
                fetch->group = ro2ded::New<AssetRequestGroup>(bundleName);
                loader->StartRoutine(fetch);
            }
            // The fetch started above is not waited for directly. State 1 watches the loader's set
            // of names in hand, and so it also waits for a download that another routine began.
            state = 1;
            continue;
        case 1:
            if (loader->backgroundNames != nullptr && loader->backgroundNames->Contains(bundleName))
            {
                current = nullptr;
                return true;
            }
            state = 2;
            continue;
        case 2:
        {
            // Saved to be restored on the ways out that follow: the failed open in state 3 and
            // ReleaseBundle. A new exit after this point has to restore it too, or the changed
            // priority stays for the whole program.
            savedPriority = DazazEngine::Application::get_backgroundLoadingPriority();
            DazazEngine::Application::set_backgroundLoadingPriority(4);
            System::String* path = loader->EntryPath(entry);
            request = path != nullptr ? DazazEngine::AssetBundle::LoadFromFileAsync(
                                            path, 0, static_cast<uint64_t>(loader->PackedOffset(entry)))
                                      : nullptr;
            if (request != nullptr)
                request->set_priority(10);
            current = request;
            state = 3;
            return true;
        }
        case 3:
        {
            // Runs when the wait on the request is over. A missing path left the request null,
            // which gives no bundle and fails here like a file that does not open.
            bundle = asset_loader_routines::BundleOf(request);
            if (!asset_loader_routines::Live(bundle))
            {
                DazazEngine::Application::set_backgroundLoadingPriority(savedPriority);
                loader->DropUnopenedBundle(entry->name);
                Fail("did not load");
                return false;
            }
            // The scene load is stepped by hand in state 4 and not started as a routine of its
            // own. That way its exceptions arrive here, and the bundle can be released whatever
            // happens.
            scene = ro2ded::New<SceneLoadRoutine>();
            scene->mode = mode;
            scene->sceneName = sceneName;
            scene->onProgress = onProgress;
            scene->onDone = onDone;
            state = 4;
            [[fallthrough]];
        }
        case 4:
        {
            bool loading = false;
            try
            {
                loading = scene->MoveNextImpl();
            }
            catch (const ro2ded::ManagedException&)
            {
                // Released before the cause is looked at, since the bundle has to close in both
                // cases. With an operation present the exception came later, from a callback for
                // instance, and is passed on.
                ReleaseBundle();
                // No scene operation: the bundle does not hold the scene.
                if (scene->operation == nullptr)
                {
                    Fail("holds no scene of that name");
                    return false;
                }
                throw;
            }
            if (loading)
            {
                current = scene->current;
                return true;
            }
            // The scene's onDone has already run inside the last step, so the bundle is still open
            // during that callback and closes only now.
            ReleaseBundle();
            return false;
        }
        default:
            return false;
        }
    }
}

void BundleSceneLoadRoutine::DefineClass(ro2ded::ClassBuilder<BundleSceneLoadRoutine>& c)
{
    DefineEnumeratorClass(c, "BundleSceneLoadRoutine");
}

bool SceneUnloadRoutine::MoveNextImpl()
{
    // Starts the unload, waits on its operation and ends in the second step. There is no callback
    // and no message about the result.
    if (state == 0)
    {
        bool unused = false;
        operation =
            DazazEngine::SceneManagement::SceneManager::UnloadSceneNameIndexInternal(sceneName, -1, false, unused);
        current = operation;
        state = 1;
        return true;
    }
    return false;
}

void SceneUnloadRoutine::DefineClass(ro2ded::ClassBuilder<SceneUnloadRoutine>& c)
{
    DefineEnumeratorClass(c, "SceneUnloadRoutine");
}

void AssetLoader::LoadScene(System::String* sceneName, int32_t mode, LoaderDoneCallback* onDone,
                            LoaderProgressCallback* onProgress, AssetFailedCallback* onFailed)
{
    // 0 single, 1 additive: any other mode loads nothing rather than
    // replacing every scene.
    if (mode != 0 && mode != 1)
    {
        GameLog::LogError(asset_loader_routines::S("AssetLoader: the scene " + asset_loader_routines::U(sceneName) +
                                                   " is not loaded: load mode " + std::to_string(mode) +
                                                   " is neither single (0) nor additive (1)"));
        if (onFailed != nullptr)
            onFailed->Invoke();
        return;
    }
    // Raised after the mode test and before the load begins, so listeners hear of accepted loads
    // only; the load itself may still fail.
    if (sceneLoadingEvent != nullptr)
        sceneLoadingEvent->Invoke();
    // In bundle mode the scene's bundle is opened first and a failure reaches onFailed. The plain
    // load has no such callback: a scene that cannot be loaded raises an exception inside its
    // routine.
    if (bundleMode != 0)
    {
        auto* routine = ro2ded::New<BundleSceneLoadRoutine>();
        routine->loader = this;
        routine->sceneName = sceneName;
        routine->mode = mode;
        routine->onDone = onDone;
        routine->onProgress = onProgress;
        routine->onFailed = onFailed;
        StartRoutine(routine);
        return;
    }
    auto* routine = ro2ded::New<SceneLoadRoutine>();
    routine->mode = mode;
    routine->sceneName = sceneName;
    routine->onProgress = onProgress;
    routine->onDone = onDone;
    StartRoutine(routine);
}

void AssetLoader::UnloadScene(System::String* sceneName)
{
    auto* routine = ro2ded::New<SceneUnloadRoutine>();
    routine->sceneName = sceneName;
    StartRoutine(routine);
}

// ---- DownloadNowRoutine ----

System::String* AssetLoader::BundleUrl(BundleEntry* entry)
{
    // As the update download fetches it: an archive by its archive name.
    return entry->DownloadArchiveLocation(serverUrl);
}

bool DownloadNowRoutine::MoveNextImpl()
{
    // State 0 picks the names, 1 starts the next download, 2 polls and stores it, 3 waits until
    // all names are free and then queues the bundle. Bundles are fetched one after the other, with
    // a single attempt each.
    for (;;)
    {
        switch (state)
        {
        case 0:
        {
            // A handler that throws must not end the fetch its requests wait for.
            if (!fetchOnly && loader->downloadNowEvent != nullptr)
                asset_loader_routines::AnswerRequest([&] { loader->downloadNowEvent->Invoke(); });
            // names holds what this routine fetches itself, waitFor all that must be on disk
            // first. The group's own bundle is always in waitFor, its dependencies only if still
            // to be downloaded. With fetchOnly the dependencies are left out. backgroundNames must
            // exist by now, and its Add returns false for a name already in hand.
            names = ro2ded::New<System::Collections::Generic::List<System::String*>>();
            waitFor = ro2ded::New<System::Collections::Generic::List<System::String*>>();
            waitFor->Add(group->bundleName);
            BundleNameList* closure =
                loader->index != nullptr && !fetchOnly ? loader->index->DependencyClosure(group->bundleName) : nullptr;
            for (int32_t i = 0; closure != nullptr && i < closure->get_Count(); ++i)
            {
                System::String* name = closure->get_Item(i);
                if (loader->IsWaitingForDownload(name))
                    waitFor->Add(name);
            }
            // A name another fetch has in hand is only waited for.
            for (int32_t i = 0; i < waitFor->get_Count(); ++i)
                if (loader->backgroundNames->Add(waitFor->get_Item(i)))
                    names->Add(waitFor->get_Item(i));
            position = 0;
            state = 1;
            continue;
        }
        case 1:
        {
            if (position >= names->get_Count())
            {
                state = 3;
                continue;
            }
            BundleEntry* entry =
                loader->index != nullptr ? loader->index->GetEntry(names->get_Item(position)) : nullptr;
            // Nothing can be fetched for this name, so it is taken out of the set. Left there,
            // state 3 and every other routine waiting for it would wait for ever.
            if (entry == nullptr || AssetLoader::IsUnsafeBundleName(entry->name))
            {
                loader->backgroundNames->Remove(names->get_Item(position));
                ++position;
                continue;
            }
            auto* handler = ro2ded::New<DazazEngine::Networking::DownloadHandlerBuffer>();
            // No more than the index says the file is.
            if (entry->size > 0)
                handler->LimitLength(static_cast<uint64_t>(entry->size));
            transfer = ro2ded::New<DazazEngine::Networking::DazazWebRequest>(
                loader->BundleUrl(entry), asset_loader_routines::S("GET"), handler, nullptr);
            operation = transfer->Send();
            watch.Start();
            // Looked at every frame: the time-outs need a look while it runs.
            current = nullptr;
            state = 2;
            return true;
        }
        case 2:
        {
            std::string late;
            if (!asset_loader_routines::IsDone(operation))
            {
                DazazEngine::Networking::DownloadHandler* handler = transfer->GetDownloadHandler();
                late = watch.Check(handler != nullptr ? handler->ReceivedBytes() : 0, transfer->RequestSent());
                if (late.empty())
                {
                    current = nullptr;
                    return true;
                }
            }
            // The name was put into backgroundNames in state 0. On failure it is removed here; on
            // success that is left to the loader, because an archive is not usable until it is
            // unpacked.
            System::String* name = names->get_Item(position);
            if (!late.empty() || transfer->get_isError() ||
                !asset_loader_routines::IsSuccessStatus(transfer->get_responseCode()))
            {
                loader->backgroundNames->Remove(name);
                const std::string why = !late.empty() ? late
                                        : transfer->get_isError()
                                            ? asset_loader_routines::U(transfer->get_error())
                                            : "HTTP status " + std::to_string(transfer->get_responseCode());
                GameLog::LogError(asset_loader_routines::S("AssetLoader: the download of " +
                                                           asset_loader_routines::U(transfer->get_url()) +
                                                           " failed: " + why));
            }
            else
            {
                try
                {
                    loader->OnBackgroundBundleDownloaded(name, transfer);
                }
                catch (const std::bad_alloc&)
                {
                    loader->backgroundNames->Remove(name);
                    GameLog::LogError(asset_loader_routines::S("AssetLoader: out of memory while reading " +
                                                               asset_loader_routines::U(transfer->get_url())));
                }
                catch (const ro2ded::ManagedException& e)
                {
                    // A failed save or a throwing progress handler must not end
                    // this routine: the names it waits for, and the requests
                    // waiting for the bundle, would wait for ever.
                    loader->backgroundNames->Remove(name);
                    GameLog::LogException(e.GetException());
                }
            }
            // Reached after success and failure alike, so each transfer is released before the
            // next one opens. One failed bundle does not stop the others.
            transfer->Dispose();
            transfer = nullptr;
            operation = nullptr;
            ++position;
            state = 1;
            continue;
        }
        case 3:
        {
            // Archives still unpacking, and fetches of other routines, keep
            // their names in hand.
            for (int32_t i = 0; i < waitFor->get_Count(); ++i)
                if (loader->backgroundNames->Contains(waitFor->get_Item(i)))
                {
                    current = nullptr;
                    return true;
                }
            // The background download wants just the file. It has no requests waiting, so nothing
            // is queued for loading.
            if (fetchOnly)
            {
                state = 4;
                return false;
            }
            if (loader->bundleQueue == nullptr)
                loader->bundleQueue = ro2ded::New<TextPriorityQueue>();
            // Queued after a failed download as well. The bundle load then runs, finds no usable
            // file and fails the waiting requests, so that callers get an answer.
            loader->bundleQueue->Enqueue(group->bundleName, 0.0f);
            loader->KickBundlePump();
            state = 4;
            return false;
        }
        default:
            return false;
        }
    }
}

void DownloadNowRoutine::DefineClass(ro2ded::ClassBuilder<DownloadNowRoutine>& c)
{
    DefineEnumeratorClass(c, "DownloadNowRoutine");
}

// ---- BackgroundDownloadRoutine ----

bool BackgroundDownloadRoutine::MoveNextImpl()
{
    BackgroundDownloadList* list = loader->backgroundList;
    // Looked at on each step, so setting the mode to 0 or emptying the list ends the walk after
    // the fetch in hand. The handle is cleared, which lets StartBackgroundDownload start a new
    // walk.
    if (list == nullptr || list->items == nullptr || list->items->get_Count() == 0 || loader->backgroundMode == 0)
    {
        loader->backgroundRoutine = nullptr;
        state = 2;
        return false;
    }
    // Made before the first fetch, because DownloadNowRoutine adds to this set without testing for
    // null.
    if (loader->backgroundNames == nullptr)
        loader->backgroundNames = ro2ded::New<NameSet>();
    // Off the local network, mode 1 waits for it.
    if (loader->backgroundMode == 1 && AssetLoader::Reachability() != 2)
    {
        // Looks again every second, leaving the state as it is, until the network or the mode
        // changes. A fetch that is already running is not stopped by this.
        current = ro2ded::New<DazazEngine::WaitForSeconds>(1.0f);
        return true;
    }
    // Each name is tried once per walk. Without this set a bundle whose download fails would stay
    // in the list and be picked again and again.
    if (tried == nullptr)
        tried = ro2ded::New<NameSet>();
    System::String* next = nullptr;
    // Takes the first listed name that is not in hand, not yet tried and known to the index. The
    // search starts anew each time, as the list may have changed during the last fetch.
    for (auto pair : *list->items)
        if (!loader->backgroundNames->Contains(pair.get_Key()) && !tried->Contains(pair.get_Key()) &&
            loader->index != nullptr && loader->index->GetEntry(pair.get_Key()) != nullptr)
        {
            next = pair.get_Key();
            break;
        }
    if (next == nullptr)
    {
        // Everything left is in hand (or has no entry): wait for the rest.
        if (loader->backgroundNames->get_Count() == 0)
        {
            loader->backgroundRoutine = nullptr;
            state = 2;
            return false;
        }
        current = nullptr;
        return true;
    }
    tried->Add(next);
    auto* fetch = ro2ded::New<DownloadNowRoutine>();
    fetch->loader = loader;
    fetch->group = ro2ded::New<AssetRequestGroup>(next);
    fetch->fetchOnly = true;
    // Waits for the whole fetch, so this walk downloads one bundle at a time.
    current = loader->StartRoutine(fetch);
    state = 1;
    return true;
}

void BackgroundDownloadRoutine::DefineClass(ro2ded::ClassBuilder<BackgroundDownloadRoutine>& c)
{
    DefineEnumeratorClass(c, "BackgroundDownloadRoutine");
}

// At most one walk runs: the handle marks it, and false means that one is already there. The walk
// clears the handle itself when it ends.
bool AssetLoader::StartBackgroundDownload()
{
    if (backgroundRoutine != nullptr)
        return false;
    auto* routine = ro2ded::New<BackgroundDownloadRoutine>();
    routine->loader = this;
    backgroundRoutine = StartRoutine(routine);
    return true;
}

// Stops the walk and returns false if there was none. A stopped routine gets no further step and
// cannot clear the handle, so it is cleared here; otherwise no new walk could be started.
bool AssetLoader::StopBackgroundDownload()
{
    if (backgroundRoutine == nullptr)
        return false;
    MonoBehaviourStopCoroutineHandle(backgroundRoutine);
    backgroundRoutine = nullptr;
    return true;
}
