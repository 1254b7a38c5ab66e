/*
 * Manages the instances of one prefab, moving each between a list of spawned and a list of parked
 * ones. Acquire reuses a parked instance or has CreateInstance make one, and Release parks it
 * again and may start trimming. The sum of both lists drives the cap, the numbering of names,
 * preloading and the trim threshold. The owning spawn pool supplies the root, the instantiate and
 * destroy hooks and the coroutines, and keeps a spawned list of its own that has to stay in step
 * with this one. Preload fills the parked list ahead of time, and Dispose ends the pool's use.
 */
#include <cstdio>

#include "game/Loader/LoaderText.h"
#include "game/Loader/SpawnPool.h"
#include "game/Loader/SpawnPoolRoutines.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::GameObject;
using DazazEngine::Quaternion;
using DazazEngine::Transform;
using DazazEngine::Vector3;

namespace prefab_pool
{
using loader_text::Live;
using loader_text::NameOf;
} // namespace prefab_pool

// For a pool whose fields are filled in afterwards. prefabObject stays null until
// InitFromInspector derives it from prefab.
PrefabPool::PrefabPool() : PrefabPool(nullptr, nullptr, nullptr) {}

// The prefab's game object is looked up once and kept, because searches compare game objects. A
// null or destroyed prefab gives a null object instead of an access to it.
PrefabPool::PrefabPool(Transform* prefab, System::String* bundleName, System::String* assetName)
    : bundleName(bundleName), assetName(assetName), prefab(prefab),
      prefabObject(prefab_pool::Live(prefab) ? prefab->get_gameObject() : nullptr),
      spawnedInstances(ro2ded::New<TransformList>()), despawnedInstances(ro2ded::New<TransformList>())
{
}

// The quiet flag wins over both verbose settings. Preload sets it so that a large preload does not
// write several lines for each instance.
bool PrefabPool::get_IsLogging()
{
    if (quiet)
        return false;
    return verbose || (owner != nullptr && owner->verbose);
}

// Empty without an owner, so messages can still be built before the pool joins a spawn pool and
// after Dispose.
std::string PrefabPool::PoolName()
{
    if (owner == nullptr || owner->poolName == nullptr)
        return std::string();
    return owner->poolName->ToUtf8();
}

std::string PrefabPool::PrefabName()
{
    return prefab_pool::NameOf(prefab);
}

// Tests the logging state itself. Callers on the spawn path test it beforehand too, which saves
// building the text when nobody will read it.
void PrefabPool::Log(const std::string& text)
{
    if (get_IsLogging())
        GameLog::Log(System::String::New("SpawnPool " + PoolName() + " (" + PrefabName() + "): " + text));
}

// A copy, so that the caller can spawn and despawn while walking it.
PrefabPool::TransformList* PrefabPool::get_SpawnedCopy()
{
    auto* copy = ro2ded::New<TransformList>();
    copy->AddRange(spawnedInstances);
    return copy;
}

PrefabPool::TransformList* PrefabPool::get_DespawnedCopy()
{
    auto* copy = ro2ded::New<TransformList>();
    copy->AddRange(despawnedInstances);
    return copy;
}

// Counts entries, not living objects: an instance destroyed from outside still takes a place under
// the cap until its entry is removed.
int32_t PrefabPool::get_TotalCount()
{
    return spawnedInstances->get_Count() + despawnedInstances->get_Count();
}

// Unlike the total, this leaves out instances that were destroyed while their entries are still
// listed.
int32_t PrefabPool::LiveSpawnedCount()
{
    int32_t live = 0;
    for (int32_t i = 0; i < spawnedInstances->get_Count(); ++i)
        if (prefab_pool::Live(spawnedInstances->get_Item(i)))
            ++live;
    return live;
}

int32_t PrefabPool::get_DespawnedCount()
{
    return despawnedInstances->get_Count();
}

// Walks each list from the end, because removing an entry shifts those after it. With [A, dead,
// dead, B], going forwards would skip the second dead entry after removing the first.
void PrefabPool::PurgeDestroyed()
{
    for (TransformList* list : {spawnedInstances, despawnedInstances})
        for (int32_t i = list->get_Count() - 1; i >= 0; --i)
            if (!prefab_pool::Live(list->get_Item(i)))
                list->RemoveAt(i);
}

// True for parked instances as well as spawned ones. A missing prefab is logged but does not stop
// the search.
bool PrefabPool::Contains(Transform* instance)
{
    if (prefabObject == nullptr)
        GameLog::LogError(System::String::New("SpawnPool " + PoolName() + ": a prefab pool has no prefab"));
    return spawnedInstances->Contains(instance) || despawnedInstances->Contains(instance);
}

// Has to run before SpawnPool::CreatePrefabPool, which looks for duplicates by prefabObject. It
// replaces both lists, so it is meant for a pool that has no instances yet.
void PrefabPool::InitFromInspector()
{
    prefabObject = prefab_pool::Live(prefab) ? prefab->get_gameObject() : nullptr;
    spawnedInstances = ro2ded::New<TransformList>();
    despawnedInstances = ro2ded::New<TransformList>();
}

// Gives out an active instance that is listed as spawned here, or null when the cap forbids a new
// one or instantiation fails. The caller adds it to the spawn pool's own list and sends the spawn
// message.
Transform* PrefabPool::Acquire(Vector3 position, Quaternion rotation)
{
    // Clears destroyed entries from the front, where the longest spawned instance stands. With a
    // cap of 3 and [dead, B, C], the dead entry goes and two remain, so the test below fails, B
    // stays in use and a new instance can be made.
    if (capInstances && capRecycle && spawnedInstances->get_Count() >= capCount)
    {
        Transform* oldest = spawnedInstances->get_Item(0);
        // One destroyed from outside cannot be parked: its entry goes, which
        // frees its place under the cap for a new instance.
        while (!prefab_pool::Live(oldest) && spawnedInstances->get_Count() > 0)
        {
            spawnedInstances->RemoveAt(0);
            if (owner != nullptr)
                owner->spawnedInstances->Remove(oldest);
            oldest = spawnedInstances->get_Count() > 0 ? spawnedInstances->get_Item(0) : nullptr;
        }
    }
    // Asked again because the loop above may have brought the count below the cap. With a cap of 3
    // and [A, B, C], A is parked here, then picked up again below, leaving [B, C, A].
    if (capInstances && capRecycle && spawnedInstances->get_Count() >= capCount)
    {
        Transform* oldest = spawnedInstances->get_Item(0);
        if (get_IsLogging())
            Log("recycling " + prefab_pool::NameOf(oldest));
        // Release changes this pool's lists alone, so the spawn pool's entry is removed
        // separately. Otherwise the instance would be listed there twice once Spawn adds it again.
        Release(oldest, true);
        if (owner != nullptr)
            owner->spawnedInstances->Remove(oldest);
    }
    Transform* instance = nullptr;
    if (despawnedInstances->get_Count() > 0)
    {
        // Taken from the front while Release adds at the back, so the instance parked longest is
        // reused first.
        instance = despawnedInstances->get_Item(0);
        despawnedInstances->RemoveAt(0);
        if (!prefab_pool::Live(instance))
        {
            GameLog::LogError(System::String::New("SpawnPool " + PoolName() + " (" + PrefabName() +
                                                  "): a parked instance was destroyed; making a new one"));
            // The destroyed entry has already left the list, so the total is one lower and the cap
            // leaves room for its replacement.
            instance = CreateInstance(position, rotation);
            if (instance == nullptr)
                return nullptr;
        }
        else
        {
            // Added by hand in this branch alone, since CreateInstance lists what it makes.
            spawnedInstances->Add(instance);
            if (get_IsLogging())
                Log("spawning " + prefab_pool::NameOf(instance) + " again");
            instance->TransformSetPositionAndRotation(position, rotation);
        }
    }
    else
    {
        instance = CreateInstance(position, rotation);
        if (instance == nullptr)
            return nullptr;
    }
    // Comes after placing, so a reused instance does not become active at the spot where it was
    // parked.
    instance->get_gameObject()->SetActive(true);
    // Takes back the mark Release sets when the last spawned instance is parked.
    idleSince = 0.0f;
    return instance;
}

Transform* PrefabPool::CreateInstanceAtRoot()
{
    return CreateInstance(Vector3::Vector3Zero(), Quaternion::identity());
}

// Makes a new instance, names it, fits it to the owner's settings and lists it as spawned. It
// sends no spawn message and does not enter the instance in the spawn pool's list; a caller that
// wants it parked calls Release, as Preload does.
Transform* PrefabPool::CreateInstance(Vector3 position, Quaternion rotation)
{
    // Parked instances count too: with a cap of 3, two spawned and one parked already refuse
    // another.
    if (capInstances && get_TotalCount() >= capCount)
    {
        Log("the cap of " + std::to_string(capCount) + " instances is reached");
        return nullptr;
    }
    Transform* poolRoot = owner != nullptr ? owner->root : nullptr;
    // A zero position or an identity rotation counts as not given and is replaced by the root's.
    // The two are judged separately, so a given position can go with the root's rotation.
    if (prefab_pool::Live(poolRoot))
    {
        if (position == Vector3::Vector3Zero())
            position = poolRoot->TransformGetPosition();
        if (rotation == Quaternion::identity())
            rotation = poolRoot->TransformGetRotation();
    }
    // With an owner the call goes through its hook, which may supply the object in its own way.
    // Without one the engine instantiates directly.
    GameObject* made =
        owner != nullptr
            ? owner->InstantiatePrefab(prefabObject, position, rotation)
            : ro2ded::As<GameObject>(DazazEngine::Object::ObjectInstantiateAt(prefabObject, position, rotation));
    if (!prefab_pool::Live(made))
    {
        GameLog::LogError(
            System::String::New("SpawnPool " + PoolName() + " (" + PrefabName() + "): instantiation gave no object"));
        return nullptr;
    }
    Transform* instance = made->get_transform();
    // Before the instance is listed, because the number is the present total plus one.
    NameInstance(instance);
    if (owner != nullptr)
    {
        if (!owner->keepParent && prefab_pool::Live(poolRoot))
            SpawnPool::Reparent(instance, poolRoot);
        // After the move under the root, which keeps the world placement and can therefore change
        // the local scale.
        if (owner->resetScale)
            instance->TransformSetLocalScale(Vector3{1.0f, 1.0f, 1.0f});
        if (owner->applyPoolLayer)
            SetLayerRecursive(instance, owner->get_gameObject()->get_layer());
    }
    spawnedInstances->Add(instance);
    if (get_IsLogging())
        Log("created " + prefab_pool::NameOf(instance));
    return instance;
}

// Appends at least three digits: with four instances listed the next one ends in 005, and the
// thousandth simply gets four digits. The total can fall again, so a number may come up twice and
// names are no unique keys.
void PrefabPool::NameInstance(Transform* instance)
{
    char number[16];
    std::snprintf(number, sizeof number, "%03d", get_TotalCount() + 1);
    instance->set_name(System::String::New(prefab_pool::NameOf(instance) + number));
}

// Goes through the whole subtree, since a layer set on a parent does not pass to its children.
void PrefabPool::SetLayerRecursive(Transform* transform, int32_t layer)
{
    transform->get_gameObject()->set_layer(layer);
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetLayerRecursive(transform->GetChild(i), layer);
}

// Moves the instance from spawned to parked and switches it off. The caller must make sure it is
// alive and belongs to this pool, and must update the spawn pool's list itself.
bool PrefabPool::Release(Transform* instance, bool notify)
{
    if (get_IsLogging())
        Log("despawning " + prefab_pool::NameOf(instance));
    spawnedInstances->Remove(instance);
    despawnedInstances->Add(instance);
    // Sent before the object is switched off, because an inactive object would not get it.
    // Preloading passes false, as those instances were never handed out.
    if (notify)
        instance->get_gameObject()->BroadcastMessage(SpawnPool::DespawnMessage(), owner,
                                                     SpawnPool::kDontRequireReceiver);
    instance->get_gameObject()->SetActive(false);
    // The flag keeps later releases from starting a second trim while one is under way. Parking
    // does not change the total, so with trimAbove at 10 it takes an eleventh instance, spawned or
    // parked, to start trimming.
    if (!trimming && trimIdle && get_TotalCount() > trimAbove && prefab_pool::Live(owner))
    {
        trimming = true;
        auto* routine = ro2ded::New<PrefabPoolTrimRoutine>();
        routine->pool = this;
        trimRoutine = owner->MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
    }
    // Notes the moment the pool went idle, in real time, which does not stop with a paused game.
    if (spawnedInstances->get_Count() == 0)
        idleSince = DazazEngine::Time::get_realtimeSinceStartup();
    return true;
}

// Takes in an object made elsewhere. It gets a number like the others and counts toward the total
// from then on; the spawn pool's own list is the caller's job.
void PrefabPool::AdoptInstance(Transform* instance, bool parked)
{
    NameInstance(instance);
    if (parked)
    {
        instance->get_gameObject()->SetActive(false);
        despawnedInstances->Add(instance);
    }
    else
        spawnedInstances->Add(instance);
}

// Fills the parked list up to preloadCount, at once or through a coroutine. Instances already
// present count, so with 2 listed and a count of 5 three are made.
void PrefabPool::Preload()
{
    if (preloadDone)
    {
        GameLog::Log(System::String::New("SpawnPool " + PoolName() + " (" + PrefabName() + "): already preloaded"));
        return;
    }
    // Set before the checks, so a preload that fails on them is not tried again.
    preloadDone = true;
    if (!prefab_pool::Live(prefab))
    {
        GameLog::LogError(System::String::New("SpawnPool " + PoolName() + ": a prefab pool has no prefab to preload"));
        return;
    }
    // With a count of 5 and a cap of 3 the count itself becomes 3, and the loop or coroutine below
    // then works with the lowered value.
    if (capInstances && capCount < preloadCount)
    {
        GameLog::LogWarning(System::String::New("SpawnPool " + PoolName() + " (" + PrefabName() + "): preload count " +
                                                std::to_string(preloadCount) + " is above the cap " +
                                                std::to_string(capCount) + "; preloading " + std::to_string(capCount)));
        preloadCount = capCount;
    }
    // A warning alone: the preload still runs in full and leaves the trimming to do its work.
    if (trimIdle && trimAbove < preloadCount)
        GameLog::LogWarning(System::String::New("SpawnPool " + PoolName() + " (" + PrefabName() + "): trimming above " +
                                                std::to_string(trimAbove) + " undoes part of a preload of " +
                                                std::to_string(preloadCount)));
    if (!preloadGradually)
    {
        // Silences the lines for each instance. Errors and warnings go to the log directly and
        // still appear.
        quiet = true;
        while (get_TotalCount() < preloadCount)
        {
            Transform* made = CreateInstanceAtRoot();
            // Without this the loop would not end, since a failed creation leaves the total where
            // it was.
            if (made == nullptr)
                break;
            // The instance moves to the parked list and the total keeps it, so each round brings
            // the loop one nearer to its end.
            Release(made, false);
        }
        quiet = false;
        return;
    }
    // More steps than instances would leave steps with nothing to make: 10 steps for 4 instances
    // become 4.
    if (preloadCount < preloadSteps)
    {
        GameLog::LogWarning(System::String::New("SpawnPool " + PoolName() + " (" + PrefabName() +
                                                "): " + std::to_string(preloadSteps) + " preload steps for " +
                                                std::to_string(preloadCount) + " instances"));
        preloadSteps = preloadCount;
    }
    // The coroutine runs on the owner, so a gradual preload needs a living one.
    if (!prefab_pool::Live(owner))
        return;
    auto* routine = ro2ded::New<PrefabPoolPreloadRoutine>();
    routine->pool = this;
    preloadRoutine = owner->MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
}

// Destroys all instances, spawned and parked, and cuts the pool's ties. The owner has to be
// dropped last, because destroying instances, stopping coroutines and the name in the log line all
// go through it. With the prefab gone, CreatePrefabPool refuses the pool afterwards.
void PrefabPool::Dispose()
{
    Log("disposing");
    for (TransformList* list : {despawnedInstances, spawnedInstances})
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            Transform* instance = list->get_Item(i);
            // Tested for each instance, since some may have been destroyed from outside while
            // still listed.
            if (prefab_pool::Live(instance) && prefab_pool::Live(owner))
                owner->DestroyInstance(instance->get_gameObject());
        }
    spawnedInstances->Clear();
    despawnedInstances->Clear();
    if (prefab_pool::Live(owner))
    {
        if (trimRoutine != nullptr)
            owner->MonoBehaviourStopCoroutineHandle(trimRoutine);
        if (preloadRoutine != nullptr)
            owner->MonoBehaviourStopCoroutineHandle(preloadRoutine);
    }
    trimRoutine = nullptr;
    preloadRoutine = nullptr;
    owner = nullptr;
    prefab = nullptr;
    prefabObject = nullptr;
}

// Both creating methods appear to scripts as CreateInstance, with and without a placement, so a
// C++ name here need not match the script name.
void PrefabPool::DefineClass(ro2ded::ClassBuilder<PrefabPool>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PrefabPool")
        .Field("bundleName", &PrefabPool::bundleName, ro2ded::kFieldPrivate)
        .Field("assetName", &PrefabPool::assetName, ro2ded::kFieldPrivate)
        .Field("idleSince", &PrefabPool::idleSince)
        .Field("prefab", &PrefabPool::prefab)
        .Field("prefabObject", &PrefabPool::prefabObject, ro2ded::kFieldPrivate)
        .Field("preloadCount", &PrefabPool::preloadCount)
        .Field("preloadGradually", &PrefabPool::preloadGradually)
        .Field("preloadSteps", &PrefabPool::preloadSteps)
        .Field("preloadWait", &PrefabPool::preloadWait)
        .Field("capInstances", &PrefabPool::capInstances)
        .Field("capCount", &PrefabPool::capCount)
        .Field("capRecycle", &PrefabPool::capRecycle)
        .Field("trimIdle", &PrefabPool::trimIdle)
        .Field("trimAbove", &PrefabPool::trimAbove)
        .Field("trimInterval", &PrefabPool::trimInterval)
        .Field("trimPerPass", &PrefabPool::trimPerPass)
        .Field("verbose", &PrefabPool::verbose)
        .Field("quiet", &PrefabPool::quiet, ro2ded::kFieldPrivate)
        .Field("owner", &PrefabPool::owner)
        .Field("trimming", &PrefabPool::trimming, ro2ded::kFieldPrivate)
        .Field("spawnedInstances", &PrefabPool::spawnedInstances, ro2ded::kFieldPrivate)
        .Field("despawnedInstances", &PrefabPool::despawnedInstances, ro2ded::kFieldPrivate)
        .Field("preloadDone", &PrefabPool::preloadDone, ro2ded::kFieldPrivate)
        .Constructor<Transform*, System::String*, System::String*>()
        .Constructor<>()
        .Method("get_bundleName", &PrefabPool::get_bundleName)
        .Method("get_assetName", &PrefabPool::get_assetName)
        .Method("get_IsLogging", &PrefabPool::get_IsLogging)
        .Method("get_SpawnedCopy", &PrefabPool::get_SpawnedCopy)
        .Method("get_DespawnedCopy", &PrefabPool::get_DespawnedCopy)
        .Method("get_TotalCount", &PrefabPool::get_TotalCount)
        .Method("get_LiveSpawnedCount", &PrefabPool::LiveSpawnedCount)
        .Method("get_DespawnedCount", &PrefabPool::get_DespawnedCount)
        .Method("PurgeDestroyed", &PrefabPool::PurgeDestroyed)
        .Method("Contains", &PrefabPool::Contains)
        .Method("CreateInstance", &PrefabPool::CreateInstance)
        .Method("CreateInstance", &PrefabPool::CreateInstanceAtRoot);
}
