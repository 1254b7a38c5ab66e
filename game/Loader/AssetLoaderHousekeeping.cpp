#include <string>

#include "game/Loader/AssetLoader.h"
#include "game/Loader/SpawnPool.h"
#include "game/Platform/DeviceServices.h"
#include "game/TimerManager/TimerManager.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace asset_loader_housekeeping
{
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
    const int64_t available = DeviceServices::GetAvailableMemoryKB() / 1024;
    const int64_t physical = DeviceServices::GetPhysicalMemoryKB() / 1024;
    GameLog::Log(System::String::New("AssetLoader: memory available " + std::to_string(available) + " MiB of " +
                                     std::to_string(physical) + " MiB"));
}

void AssetLoader::AddInstanceUser(DazazEngine::Object* object, System::Object* key)
{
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
    for (int32_t i = 0; i < spawnPool->prefabPoolList->get_Count();)
    {
        PrefabPool* pool = spawnPool->prefabPoolList->get_Item(i);
        if (pool->idleSince != 0.0f && pool->LiveSpawnedCount() == 0 && now > pool->idleSince + idleSeconds)
        {
            // The list shrank: the same index holds the next pool.
            ReleasePrefabPool(pool, unloadObjects, unloadDependencies);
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

void TrackedRecord::PurgeDeadHolders()
{
    if (holders == nullptr || holders->get_Count() == 0)
        return;
    // Collected first: the set must not change while it is enumerated.
    auto* dead = ro2ded::New<System::Collections::Generic::List<System::Object*>>();
    for (System::Object* holder : *holders)
    {
        auto* engineObject = ro2ded::As<DazazEngine::Object>(holder);
        if (holder == nullptr || (engineObject != nullptr && !DazazEngine::Object::ObjectToBool(engineObject)))
            dead->Add(holder);
    }
    for (int32_t i = 0; i < dead->get_Count(); ++i)
        holders->Remove(dead->get_Item(i));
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
        .Method("PurgeDeadHolders", &TrackedRecord::PurgeDeadHolders);
}

HolderTracker::HolderTracker(AssetLoader* loader)
    : loader(loader), records(ro2ded::New<System::Collections::Generic::Dictionary<int32_t, TrackedRecord*>>()),
      pendingRelease(ro2ded::New<System::Collections::Generic::List<TrackedRecord*>>()),
      bundles(ro2ded::New<LoadedBundles>())
{
}

void HolderTracker::Register(LoadedBundle* bundle)
{
    if (bundle != nullptr && bundle->name != nullptr)
        bundles->set_Item(bundle->name, bundle);
}

void HolderTracker::AddUser(DazazEngine::Object* object, System::Object* key)
{
    TrackedRecord* record = nullptr;
    if (!records->TryGetValue(DazazEngine::Object::ObjectGetInstanceID(object), record) || record == nullptr)
        return;
    if (record->holders == nullptr)
        record->holders = ro2ded::New<System::Collections::Generic::HashSet<System::Object*>>();
    record->holders->Add(key);
    pendingRelease->Remove(record);
}

void HolderTracker::RemoveUser(DazazEngine::Object* object, System::Object* key)
{
    TrackedRecord* record = nullptr;
    if (!records->TryGetValue(DazazEngine::Object::ObjectGetInstanceID(object), record) || record == nullptr)
        return;
    if (record->holders != nullptr)
        record->holders->Remove(key);
    if (record->holders == nullptr || record->holders->get_Count() == 0)
    {
        record->releaseSince = DazazEngine::Time::get_realtimeSinceStartup();
        if (!pendingRelease->Contains(record))
            pendingRelease->Add(record);
    }
}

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

void HolderTracker::Release(TrackedRecord* record)
{
    if (record == nullptr)
        ro2ded::RaiseNullReferenceException();
    records->Remove(record->key);
    if (loader != nullptr && record->entry != nullptr)
        loader->UnloadBundleByName(record->entry->name, true);
}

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
        .Method("Release", &HolderTracker::Release)
        .Method("StopSweep", &HolderTracker::StopSweep);
}
