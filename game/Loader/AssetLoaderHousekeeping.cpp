/*
 * Tracks who is using loaded assets and unloads bundles once nobody is. The static AssetLoader
 * calls pass users on to trackers held by the loader. A HolderTracker keeps one record per tracked
 * prefab component, keyed by instance id, and a queue of records that have gone idle. A repeating
 * timer drives Sweep, which drops dead holders, queues idle records and releases those whose grace
 * period has run out. Prefab pools take a separate path: they are released on an idle time given
 * by the caller, and nothing here puts that path on the timer.
 */
#include <string>
#include <vector>

#include "game/Loader/AssetLoader.h"
#include "game/Loader/BundleIndex.h"
#include "game/Loader/SpawnPool.h"
#include "game/Platform/DeviceServices.h"
#include "game/TimerManager/TimerManager.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Animator.h"
#include "managed/engine/Application.h"
#include "managed/engine/AssetBundle.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace asset_loader_housekeeping
{
// The pointer test alone is not enough: an engine object can be destroyed while references to it
// stay non-null, and ObjectToBool tells the two apart. The tracker is tested last because reading
// it needs a live loader.
bool LoaderAlive()
{
    return AssetLoader::instance != nullptr && DazazEngine::Object::ObjectToBool(AssetLoader::instance) &&
           AssetLoader::instance->instanceTracker != nullptr;
}
} // namespace asset_loader_housekeeping

void AssetLoader::LogMemory()
{
    if (!DazazEngine::Application::ApplicationIsMobilePlatform())
        return;
    // Integer division drops the remainder, so 2047 KB is logged as 1 MiB.
    const int64_t available = DeviceServices::GetAvailableMemoryKB() / 1024;
    const int64_t physical = DeviceServices::GetPhysicalMemoryKB() / 1024;
    GameLog::Log(System::String::New("AssetLoader: memory available " + std::to_string(available) + " MiB of " +
                                     std::to_string(physical) + " MiB"));
}

void AssetLoader::AddInstanceUser(DazazEngine::Object* object, System::Object* key)
{
    // Without a live loader the call does nothing, so callers may still use it during start-up or
    // shut-down. Whether the object itself has been destroyed is tested in HolderTracker::AddUser.
    if (object == nullptr || !asset_loader_housekeeping::LoaderAlive())
        return;
    instance->instanceTracker->AddUser(object, key);
}

void AssetLoader::RemoveInstanceUser(DazazEngine::Object* object, System::Object* key)
{
    if (object == nullptr || !asset_loader_housekeeping::LoaderAlive())
        return;
    instance->instanceTracker->RemoveUser(object, key);
}

void AssetLoader::ReleaseIdlePrefabPools(SpawnPool* spawnPool, bool unloadObjects, bool unloadDependencies,
                                         float idleSeconds)
{
    if (spawnPool == nullptr || spawnPool->prefabPoolList == nullptr)
        return;
    const float now = DazazEngine::Time::get_realtimeSinceStartup();
    // The index advances only in the body, because releasing a pool can shorten the list. With
    // pools A and B, releasing A at index 0 moves B to index 0, and the next pass must look there
    // again.
    for (int32_t i = 0; i < spawnPool->prefabPoolList->get_Count();)
    {
        PrefabPool* pool = spawnPool->prefabPoolList->get_Item(i);
        // An idleSince of zero marks a pool that is not idle. The time test is strict: with
        // idleSince 100 and idleSeconds 30, the pool stays at 130 and goes at the first call after
        // that.
        if (pool != nullptr && pool->idleSince != 0.0f && pool->LiveSpawnedCount() == 0 &&
            now > pool->idleSince + idleSeconds)
        {
            ReleasePrefabPool(pool, unloadObjects, unloadDependencies);
            // The list shrank: the same index holds the next pool. A pool that
            // another spawn pool owns is not taken off this list; step past it.
            if (i < spawnPool->prefabPoolList->get_Count() && spawnPool->prefabPoolList->get_Item(i) == pool)
                ++i;
            continue;
        }
        ++i;
    }
}

void AssetLoader::ReleasePrefabPool(PrefabPool* pool, bool unloadObjects, bool unloadDependencies)
{
    if (pool == nullptr)
        return;
    AssetLoader* loader = get_Instance();
    // A missing loader skips only the bundle bookkeeping; the pool is still taken off its owner
    // below. The holder is removed before the unload at the end, so this pool no longer counts as
    // a user of the asset by then.
    if (!System::String::IsNullOrEmpty(pool->assetName) && loader != nullptr)
        if (LoadedBundle* record = loader->GetLoadedBundle(pool->bundleName))
            record->RemoveHolder(pool->assetName);
    if (pool->owner != nullptr)
        pool->owner->RemovePrefabPool(pool);
    if (loader != nullptr)
        loader->UnloadBundleTreeByName(pool->bundleName, unloadObjects, unloadDependencies);
}

// ---- The holder tracker ----

TrackedRecord::TrackedRecord(HolderTracker* tracker, DazazEngine::Object* component, LoadedBundle* entry)
    : component(component), entry(entry), tracker(tracker),
      holders(ro2ded::New<System::Collections::Generic::HashSet<System::Object*>>()),
      key(DazazEngine::Object::ObjectGetInstanceID(component))
{
}

void TrackedRecord::DefineClass(ro2ded::ClassBuilder<TrackedRecord>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TrackedRecord")
        .Field("blocksRelease", &TrackedRecord::blocksRelease)
        .Field("component", &TrackedRecord::component)
        .Field("entry", &TrackedRecord::entry)
        .Field("tracker", &TrackedRecord::tracker)
        .Field("holders", &TrackedRecord::holders)
        .Field("key", &TrackedRecord::key)
        .Method("IsIdle", &TrackedRecord::IsIdle)
        .Method("PurgeDeadHolders", &TrackedRecord::PurgeDeadHolders);
}

namespace asset_loader_housekeeping
{
// The grace period of an idle record, in seconds of real time.
constexpr float kReleaseDelay = 1.0f;

// Appends the record with the time it became idle. A record already waiting keeps its first
// timestamp; restamping it on every scan would restart its grace period each time and it would
// never be released. As real time does not run backwards, appending also keeps the list sorted
// oldest first, which ProcessPending relies on.
void Queue(HolderTracker* tracker, TrackedRecord* record, float now)
{
    if (tracker->pendingRelease->Contains(record))
        return;
    record->releaseSince = now;
    tracker->pendingRelease->Add(record);
}
} // namespace asset_loader_housekeeping

// Idle needs all three: release not blocked, no holders, and no references on the bundle entry. A
// missing holder set or a missing entry counts as unused.
bool TrackedRecord::IsIdle()
{
    if (blocksRelease)
        return false;
    if (holders != nullptr && holders->get_Count() > 0)
        return false;
    return entry == nullptr || entry->RefCount() == 0;
}

// Removes holders that went away without calling RemoveUser. Only null and destroyed engine
// objects can be recognised as dead; a plain managed object stays a holder until it is removed
// explicitly, and keeps the record from becoming idle.
void TrackedRecord::PurgeDeadHolders()
{
    if (holders == nullptr || holders->get_Count() == 0)
        return;
    // Collected first: the set must not change while it is walked.
    std::vector<System::Object*> dead;
    for (System::Object* holder : *holders)
    {
        auto* engineObject = ro2ded::As<DazazEngine::Object>(holder);
        if (holder == nullptr || (engineObject != nullptr && !DazazEngine::Object::ObjectToBool(engineObject)))
            dead.push_back(holder);
    }
    for (System::Object* holder : dead)
        holders->Remove(holder);
}

HolderTracker::HolderTracker(AssetLoader* loader)
    : loader(loader), records(ro2ded::New<System::Collections::Generic::Dictionary<int32_t, TrackedRecord*>>()),
      pendingRelease(ro2ded::New<System::Collections::Generic::List<TrackedRecord*>>()),
      bundles(ro2ded::New<LoadedBundles>())
{
    // One timer of a fixed name serves the loader in charge: a duplicate
    // loader made (and destroyed) later would otherwise take it over.
    if (TimerManager* timers = TimerManager::get_Instance())
        timers->AddRepeatingTimer(System::String::New(kSweepTimer),
                                  TimerCallback::FromLambda(
                                      []
                                      {
                                          // The lambda captures nothing and looks the tracker up
                                          // on each tick, so it never holds on to a tracker whose
                                          // loader is gone.
                                          if (asset_loader_housekeeping::LoaderAlive())
                                              AssetLoader::instance->instanceTracker->Sweep();
                                      }),
                                  false, 0.5f);
}

System::Type* HolderTracker::TrackedType()
{
    return System::Type::Of<DazazEngine::Animator>();
}

void HolderTracker::Register(LoadedBundle* bundle)
{
    if (bundle == nullptr || bundle->name == nullptr)
        return;
    // Stored before the checks below, so a bundle is listed by name even if it has no live asset
    // bundle or no tracked prefab. Registering the same name again replaces the entry.
    bundles->set_Item(bundle->name, bundle);
    if (!DazazEngine::Object::ObjectToBool(bundle->bundle))
        return;
    // Without a loader, an index or an index entry, the bundle is treated as not preloaded and its
    // records may be released.
    BundleEntry* info = loader != nullptr && loader->index != nullptr ? loader->index->GetEntry(bundle->name) : nullptr;
    const bool keep = info != nullptr && info->preload;
    auto* prefabs = bundle->bundle->LoadAllAssets<DazazEngine::GameObject>();
    for (int32_t i = 0; prefabs != nullptr && i < prefabs->get_Length(); ++i)
    {
        DazazEngine::GameObject* prefab = prefabs->At(i);
        if (!DazazEngine::Object::ObjectToBool(prefab))
            continue;
        // GetComponent looks at the prefab's root object only, so a component on a child gets no
        // record. The key is the component's instance id, not the prefab's: AddUser and RemoveUser
        // must be given the component to find the record.
        DazazEngine::Component* component = prefab->GetComponent(TrackedType());
        if (!DazazEngine::Object::ObjectToBool(component))
            continue;
        auto* record = ro2ded::New<TrackedRecord>(this, component, bundle);
        record->blocksRelease = keep;
        // A bundle registered twice is refused here (ArgumentException).
        records->Add(record->key, record);
    }
}

void HolderTracker::AddUser(DazazEngine::Object* object, System::Object* key)
{
    if (!DazazEngine::Object::ObjectToBool(object))
        return;
    TrackedRecord* record = nullptr;
    if (!records->TryGetValue(DazazEngine::Object::ObjectGetInstanceID(object), record) || record == nullptr)
        return;
    if (record->holders == nullptr)
        record->holders = ro2ded::New<System::Collections::Generic::HashSet<System::Object*>>();
    // Holders form a set, not a count: adding the same key twice still takes only one RemoveUser
    // to clear it.
    record->holders->Add(key);
    // Leaving the queue cancels the running grace period. When the record next goes idle it is
    // queued with a new timestamp and waits the full delay.
    pendingRelease->Remove(record);
}

void HolderTracker::RemoveUser(DazazEngine::Object* object, System::Object* key)
{
    if (!DazazEngine::Object::ObjectToBool(object))
        return;
    TrackedRecord* record = nullptr;
    if (!records->TryGetValue(DazazEngine::Object::ObjectGetInstanceID(object), record) || record == nullptr)
        return;
    if (record->holders != nullptr)
        record->holders->Remove(key);
    // Queues at once instead of waiting for the next scan, so the grace period starts when the
    // last user leaves.
    if (record->IsIdle())
        asset_loader_housekeeping::Queue(this, record, DazazEngine::Time::get_realtimeSinceStartup());
}

void HolderTracker::Sweep()
{
    // One timestamp serves both steps, so a record queued by this scan has waited zero seconds and
    // cannot be released in the same sweep.
    const float now = DazazEngine::Time::get_realtimeSinceStartup();
    Scan(now);
    ProcessPending(now);
}

void HolderTracker::Scan(float now)
{
    // Covers what RemoveUser cannot see: holders that died, entry references that dropped to zero,
    // and records that never had a user. A freshly registered prefab nobody claims is therefore
    // queued too.
    for (auto pair : *records)
    {
        TrackedRecord* record = pair.value;
        record->PurgeDeadHolders();
        if (record->IsIdle())
            asset_loader_housekeeping::Queue(this, record, now);
    }
}

void HolderTracker::ProcessPending(float now)
{
    // Oldest first: the first record still within its grace period ends
    // the step.
    while (pendingRelease->get_Count() > 0)
    {
        TrackedRecord* head = pendingRelease->get_Item(0);
        // The comparison is strict. A record queued at 10.0 stays at 10.5 and at 11.0, and goes at
        // 11.5 if sweeps run at those times. Stopping at the first young record is correct only
        // because the list is sorted by releaseSince.
        if (!(now - head->releaseSince > asset_loader_housekeeping::kReleaseDelay))
            return;
        pendingRelease->RemoveAt(0);
        // Tested again because the entry may have gained references while the record waited, which
        // does not take it off the queue. Such a record is just dropped here; a later scan queues
        // it afresh once it is idle.
        if (head->IsIdle())
            Release(head);
    }
}

void HolderTracker::Release(TrackedRecord* record)
{
    if (record == nullptr)
        return;
    // Once the record is gone, AddUser and RemoveUser for that component find nothing and return
    // quietly.
    records->Remove(record->key);
    if (loader != nullptr && record->entry != nullptr)
        loader->UnloadBundleByName(record->entry->name, true);
}

// Unlike AddInstanceUser, this tests the tracked object for being alive before it reaches the
// tracker. Pass the same owner to RemoveAtlasUser, since the owner is the key.
void AssetLoader::AddAtlasUser(DazazEngine::Object* atlas, System::Object* owner)
{
    AssetLoader* loader = instance;
    if (!DazazEngine::Object::ObjectToBool(loader) || loader->atlasTracker == nullptr ||
        !DazazEngine::Object::ObjectToBool(atlas))
        return;
    loader->atlasTracker->AddUser(atlas, owner);
}

void AssetLoader::RemoveAtlasUser(DazazEngine::Object* atlas, System::Object* owner)
{
    AssetLoader* loader = instance;
    if (!DazazEngine::Object::ObjectToBool(loader) || loader->atlasTracker == nullptr ||
        !DazazEngine::Object::ObjectToBool(atlas))
        return;
    loader->atlasTracker->RemoveUser(atlas, owner);
}

// The timer is stopped by its fixed name, not per tracker, so a call on one tracker ends the
// shared sweep.
void HolderTracker::StopSweep()
{
    // Asking the timer service would create it during shut-down.
    if (TimerManager::instance != nullptr && DazazEngine::Object::ObjectToBool(TimerManager::instance))
        TimerManager::instance->StopTimer(System::String::New(kSweepTimer));
}

void HolderTracker::DefineClass(ro2ded::ClassBuilder<HolderTracker>& c)
{
    c.Name("Assembly-CSharp.dll", "", "HolderTracker")
        .Field("loader", &HolderTracker::loader)
        .Field("records", &HolderTracker::records)
        .Field("pendingRelease", &HolderTracker::pendingRelease)
        .Method("Register", &HolderTracker::Register)
        .Method("AddUser", &HolderTracker::AddUser)
        .Method("RemoveUser", &HolderTracker::RemoveUser)
        .Method("Sweep", &HolderTracker::Sweep)
        .Method("Release", &HolderTracker::Release)
        .Method("StopSweep", &HolderTracker::StopSweep);
}
