/*
 * Hands out and takes back instances of many prefabs, each looked after by a prefab pool of its
 * own. The Spawn variants lead to one central Spawn, which finds or makes the prefab pool,
 * acquires an instance, parents it, lists it and notifies it; Despawn goes the other way. The
 * spawned list here joins those of the prefab pools, and each change to one needs the matching
 * change to the other. Awake sets up the root and the configured pools before registering the
 * spawn pool globally, and OnDestroy takes it all down. List members that would change the pool
 * raise errors.
 */
#include "game/Loader/SpawnPool.h"

#include "game/Loader/LoaderText.h"
#include "game/Loader/SpawnPoolEnumerators.h"
#include "game/Loader/SpawnPoolRegistry.h"
#include "game/Loader/SpawnPoolRoutines.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Material.h"
#include "managed/engine/ParticleEmitter.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::GameObject;
using DazazEngine::Quaternion;
using DazazEngine::Transform;
using DazazEngine::Vector3;

namespace spawn_pool
{
using loader_text::Live;
using loader_text::NameOf;

// The text removed from a root's name besides the pool suffix when a pool
// takes its name from its game object.
constexpr const char* kCloneMark = "(Clone)";
// Error texts for the list members that scripts can see but may not use; each of the first three
// names the method to call instead.
constexpr const char* kUseSpawn = "A spawn pool gains instances through Spawn only";
constexpr const char* kUseDespawn = "A spawn pool gives instances back through Despawn only";
constexpr const char* kUseIsSpawned = "Ask a spawn pool with IsSpawned";
constexpr const char* kNotAList = "A spawn pool is not a list to change";
} // namespace spawn_pool

void InstantiateHook::DefineClass(ro2ded::ClassBuilder<InstantiateHook>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "InstantiateHook");
}

void DestroyHook::DefineClass(ro2ded::ClassBuilder<DestroyHook>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "DestroyHook");
}

// The collections exist from the start, so pools can be configured before Awake. The name stays
// empty, which tells Awake to take it from the game object.
SpawnPool::SpawnPool()
    : poolName(System::String::Empty()), configuredPools(ro2ded::New<PrefabPoolList>()),
      extraMap1(ro2ded::New<ObjectMap>()), prefabsByName(ro2ded::New<PrefabDirectory>()),
      extraMap2(ro2ded::New<ObjectMap>()), prefabPoolList(ro2ded::New<PrefabPoolList>()),
      spawnedInstances(ro2ded::New<TransformList>())
{
}

// A null name reads as empty text, so log lines can be built at any time.
std::string SpawnPool::Name()
{
    return poolName != nullptr ? poolName->ToUtf8() : std::string();
}

void SpawnPool::Log(const std::string& text)
{
    if (verbose)
        GameLog::Log(System::String::New("SpawnPool " + Name() + ": " + text));
}

// The text is the name of the method that scripts on the instance implement to be told, so
// changing it would cut them off without an error.
System::String* SpawnPool::SpawnMessage()
{
    using namespace ro2ded::literals;
    return "OnSpawned"_s;
}

// Sent by PrefabPool::Release, which takes the text from here so that both messages are kept in
// one place.
System::String* SpawnPool::DespawnMessage()
{
    using namespace ro2ded::literals;
    return "OnDespawned"_s;
}

// The order matters: the root and the name come first, then the configured pools, which may
// preload under that root, and the global registration last.
void SpawnPool::Awake()
{
    if (_persistAcrossScenes)
        DazazEngine::Object::DontDestroyOnLoad(get_gameObject());
    // Set before any prefab pool is added, since preloaded instances take their parent and default
    // placement from it.
    root = get_transform();
    // A name set beforehand is kept. Otherwise an object called Effects(Clone) gives a pool called
    // Effects.
    if (System::String::IsNullOrEmpty(poolName))
        poolName = SpawnPoolRegistry::WithoutSuffix(root->get_name())
                       ->Replace(System::String::New(spawn_pool::kCloneMark), System::String::Empty());
    Log("created");
    for (int32_t i = 0; i < configuredPools->get_Count(); ++i)
    {
        PrefabPool* pool = configuredPools->get_Item(i);
        // Passes over the one entry and goes on, so a single empty slot does not cost the
        // remaining pools.
        if (pool == nullptr || !spawn_pool::Live(pool->prefab))
        {
            GameLog::LogWarning(
                System::String::New("SpawnPool " + Name() + ": a configured prefab pool has no prefab"));
            continue;
        }
        // Derives prefabObject, which CreatePrefabPool needs for its search for duplicates.
        pool->InitFromInspector();
        CreatePrefabPool(pool);
    }
    // Last, so whoever finds the pool through the registry finds its prefab pools in place.
    SpawnPools::Global()->Add(this);
}

// Takes the pool out of the registry, stops its coroutines, then disposes of the prefab pools,
// which destroys their instances.
void SpawnPool::OnDestroy()
{
    Log("destroyed");
    SpawnPoolRegistry* registry = SpawnPools::Global();
    SpawnPool* registered = nullptr;
    // The entry under this name may belong to another spawn pool, which must stay registered. It
    // is therefore removed only if it is this very object.
    if (poolName != nullptr && registry->pools->TryGetValue(poolName, registered) && registered == this)
        registry->Remove(this);
    // Before the disposal, so that no delayed despawn or watch started here resumes on pools that
    // are gone.
    StopAllCoroutines();
    spawnedInstances->Clear();
    // Dispose reaches back to this object for the destroy hook, so the hook must still be in place
    // here.
    for (int32_t i = 0; i < prefabPoolList->get_Count(); ++i)
        prefabPoolList->get_Item(i)->Dispose();
    prefabPoolList->Clear();
    prefabsByName->EraseAll();
}

// Before Awake there is no root, so the flag alone is stored and Awake acts on it. Setting false
// clears the flag but does not undo the marking of an object already kept across scenes.
void SpawnPool::set_persistAcrossScenes(bool value)
{
    _persistAcrossScenes = value;
    if (value && spawn_pool::Live(root))
        DazazEngine::Object::DontDestroyOnLoad(root->get_gameObject());
}

// Built anew at each call, so changing it does not change the pool. If two prefabs share a name,
// the pool added later replaces the earlier one in the result.
System::Collections::Generic::Dictionary<System::String*, PrefabPool*>* SpawnPool::get_PrefabPoolsByName()
{
    auto* byName = ro2ded::New<System::Collections::Generic::Dictionary<System::String*, PrefabPool*>>();
    for (int32_t i = 0; i < prefabPoolList->get_Count(); ++i)
    {
        PrefabPool* pool = prefabPoolList->get_Item(i);
        if (spawn_pool::Live(pool->prefabObject))
            byName->set_Item(pool->prefabObject->get_name(), pool);
    }
    return byName;
}

// Indexes run over the spawned instances of all prefab pools together, in the order they were
// spawned. They shift whenever an earlier instance is despawned.
Transform* SpawnPool::get_Item(int32_t index)
{
    return spawnedInstances->get_Item(index);
}

int32_t SpawnPool::get_Count()
{
    return spawnedInstances->get_Count();
}

// From here on come the list members. Those that would bypass Spawn and Despawn raise an error,
// because a direct change would leave the prefab pools' own lists out of step.
void SpawnPool::set_Item(int32_t, Transform*)
{
    ro2ded::RaiseNotImplementedException(spawn_pool::kUseSpawn);
}

// Even this question is refused, so code that treats the pool as an ordinary list fails early.
bool SpawnPool::get_IsReadOnly()
{
    ro2ded::RaiseNotImplementedException(spawn_pool::kNotAList);
}

// Scripts see this as Add with a lone instance; the Add with a prefab name further down is the one
// that works.
void SpawnPool::AddItem(Transform*)
{
    ro2ded::RaiseNotImplementedException(spawn_pool::kUseSpawn);
}

void SpawnPool::Clear()
{
    ro2ded::RaiseNotImplementedException(spawn_pool::kUseDespawn);
}

bool SpawnPool::Contains(Transform*)
{
    ro2ded::RaiseNotImplementedException(spawn_pool::kUseIsSpawned);
}

// Room is tested for each element and not beforehand. With 3 instances, an array of 4 and index 2,
// places 2 and 3 are written before the third raises the error.
void SpawnPool::CopyTo(System::ArrayOf<Transform*>* array, int32_t index)
{
    ro2ded::NullCheck(array);
    for (int32_t i = 0; i < spawnedInstances->get_Count(); ++i)
    {
        if (index + i < 0 || index + i >= array->get_Length())
            ro2ded::RaiseArgumentException("The array is too small for the spawned instances");
        array->Data()[index + i] = spawnedInstances->get_Item(i);
    }
}

int32_t SpawnPool::IndexOf(Transform*)
{
    ro2ded::RaiseNotImplementedException(spawn_pool::kNotAList);
}

void SpawnPool::Insert(int32_t, Transform*)
{
    ro2ded::RaiseNotImplementedException(spawn_pool::kUseSpawn);
}

bool SpawnPool::RemoveItem(Transform*)
{
    ro2ded::RaiseNotImplementedException(spawn_pool::kUseDespawn);
}

void SpawnPool::RemoveAt(int32_t)
{
    ro2ded::RaiseNotImplementedException(spawn_pool::kUseDespawn);
}

// Destroyed instances that are still listed show as null, for example "[Spark(Clone)001, null]".
System::String* SpawnPool::ToString()
{
    std::string names;
    for (int32_t i = 0; i < spawnedInstances->get_Count(); ++i)
        names += (names.empty() ? "" : ", ") + spawn_pool::NameOf(spawnedInstances->get_Item(i));
    return System::String::New("[" + names + "]");
}

// Takes over a prefab pool and preloads it unless that was done before. A pool without a living
// prefab, or for a prefab that has one already, is logged and left unchanged.
void SpawnPool::CreatePrefabPool(PrefabPool* pool)
{
    ro2ded::NullCheck(pool);
    // Refused before anything changes: a pool without prefab in the list
    // would fail every later search.
    if (!spawn_pool::Live(pool->prefab))
    {
        GameLog::LogError(System::String::New("SpawnPool " + Name() +
                                              ": CreatePrefabPool: the prefab pool has no prefab; it is not added"));
        return;
    }
    // Compares prefabObject, so the pool must have been built with its prefab or gone through
    // InitFromInspector.
    if (GetPrefabPool(pool->prefabObject) != nullptr)
    {
        GameLog::LogError(System::String::New("SpawnPool " + Name() + ": the prefab " +
                                              spawn_pool::NameOf(pool->prefab) + " has a prefab pool already"));
        return;
    }
    // Set before preloading, which uses the owner for the root, the instantiate hook and the
    // coroutine.
    pool->owner = this;
    prefabPoolList->Add(pool);
    prefabsByName->Insert(ro2ded::NullCheck(pool->prefab)->get_name(), pool->prefab);
    if (pool->preloadDone)
        return;
    Log("preloading " + std::to_string(pool->preloadCount) + " of " + spawn_pool::NameOf(pool->prefab));
    pool->Preload();
}

// Takes the prefab pool out of the list, the directory and the spawned list, then destroys its
// instances, including those still in use. Null is ignored.
void SpawnPool::RemovePrefabPool(PrefabPool* pool)
{
    if (pool == nullptr)
        return;
    // Only a pool of this spawn pool: disposing another's would leave it
    // listed there without prefab, and its name here belongs to another.
    if (!prefabPoolList->Remove(pool))
    {
        GameLog::LogError(System::String::New("SpawnPool " + Name() + ": RemovePrefabPool: the prefab pool of " +
                                              spawn_pool::NameOf(pool->prefab) + " is not one of this pool's"));
        return;
    }
    // This and the loop below must come before Dispose, which drops the prefab and clears the
    // instance lists they read.
    if (spawn_pool::Live(pool->prefab))
        prefabsByName->Erase(pool->prefab->get_name());
    for (int32_t i = 0; i < pool->spawnedInstances->get_Count(); ++i)
        spawnedInstances->Remove(pool->spawnedInstances->get_Item(i));
    pool->Dispose();
}

// Drops the entries of instances destroyed from outside, so that they no longer take up places
// under the caps of their prefab pools.
void SpawnPool::PurgeDestroyedInstances()
{
    for (int32_t i = 0; i < prefabPoolList->get_Count(); ++i)
        prefabPoolList->get_Item(i)->PurgeDestroyed();
}

// Goes through the pools in order with the engine's equality. An entry without a prefab object is
// logged and passed over, so the rest can still be found; no match gives null.
PrefabPool* SpawnPool::GetPrefabPool(GameObject* prefab)
{
    for (int32_t i = 0; i < prefabPoolList->get_Count(); ++i)
    {
        PrefabPool* pool = prefabPoolList->get_Item(i);
        if (pool->prefabObject == nullptr)
        {
            GameLog::LogError(System::String::New("SpawnPool " + Name() + ": a prefab pool has no prefab"));
            continue;
        }
        if (DazazEngine::Object::ObjectEqual(pool->prefabObject, prefab))
            return pool;
    }
    return nullptr;
}

PrefabPool* SpawnPool::GetPrefabPoolOf(DazazEngine::Component* prefab)
{
    return GetPrefabPool(spawn_pool::Live(prefab) ? prefab->get_gameObject() : nullptr);
}

// Answers for parked instances too, since the prefab pool searches both of its lists. An instance
// from elsewhere gives null.
Transform* SpawnPool::GetPrefab(Transform* instance)
{
    for (int32_t i = 0; i < prefabPoolList->get_Count(); ++i)
        if (prefabPoolList->get_Item(i)->Contains(instance))
            return prefabPoolList->get_Item(i)->prefab;
    return nullptr;
}

GameObject* SpawnPool::GetPrefabObject(GameObject* instance)
{
    Transform* instanceTransform = spawn_pool::Live(instance) ? instance->get_transform() : nullptr;
    for (int32_t i = 0; i < prefabPoolList->get_Count(); ++i)
        if (prefabPoolList->get_Item(i)->Contains(instanceTransform))
            return prefabPoolList->get_Item(i)->prefabObject;
    return nullptr;
}

// Looks at the joint spawned list, so a parked instance of this pool gives false.
bool SpawnPool::IsSpawned(Transform* instance)
{
    return spawnedInstances->Contains(instance);
}

// The second argument says whether the world placement is kept. Ordinary transforms keep it; a
// RectTransform keeps its local values instead, so that its layout is worked out against the new
// parent.
void SpawnPool::Reparent(Transform* instance, Transform* parent)
{
    instance->SetParent(parent, ro2ded::As<DazazEngine::RectTransform>(instance) == nullptr);
}

// Takes in an object that was made elsewhere, under the first prefab pool whose prefab has the
// given name. Without such a pool an error is logged and the object is left as it was.
void SpawnPool::Add(Transform* instance, System::String* prefabName, bool parked, bool reparent)
{
    ro2ded::NullCheck(instance);
    for (int32_t i = 0; i < prefabPoolList->get_Count(); ++i)
    {
        PrefabPool* pool = prefabPoolList->get_Item(i);
        if (pool->prefabObject == nullptr)
        {
            GameLog::LogError(System::String::New("SpawnPool " + Name() + ": a prefab pool has no prefab"));
            return;
        }
        // Matched by name and not by object, so the prefab's name must be exact.
        if (!System::String::Equals(pool->prefabObject->get_name(), prefabName))
            continue;
        pool->AdoptInstance(instance, parked);
        Log("added " + spawn_pool::NameOf(instance));
        if (reparent)
            Reparent(instance, root);
        // A parked instance stays out of the joint list, just as one that was despawned does.
        if (!parked)
            spawnedInstances->Add(instance);
        return;
    }
    GameLog::LogError(System::String::New("SpawnPool " + Name() + ": no prefab pool for the prefab " +
                                          (prefabName != nullptr ? prefabName->ToUtf8() : std::string("null"))));
}

// The central spawn that the other variants end in. The result is null when the prefab pool has
// reached its cap without recycling or could not make an object, so callers have to test it.
Transform* SpawnPool::Spawn(Transform* prefab, Vector3 position, Quaternion rotation, Transform* parent)
{
    ro2ded::NullCheck(prefab);
    GameObject* prefabObject = prefab->get_gameObject();
    PrefabPool* pool = nullptr;
    // The same wrapper is the same prefab; the engine's equality only for
    // the rest.
    for (int32_t i = 0; i < prefabPoolList->get_Count() && pool == nullptr; ++i)
        if (prefabPoolList->get_Item(i)->prefabObject == prefabObject)
            pool = prefabPoolList->get_Item(i);
    for (int32_t i = 0; i < prefabPoolList->get_Count() && pool == nullptr; ++i)
        if (DazazEngine::Object::ObjectEqual(prefabPoolList->get_Item(i)->prefabObject, prefabObject))
            pool = prefabPoolList->get_Item(i);
    // A prefab seen for the first time gets a pool with default settings. To set a cap or a
    // preload, add a configured pool before the first spawn.
    if (pool == nullptr)
    {
        pool = ro2ded::New<PrefabPool>(prefab, nullptr, nullptr);
        CreatePrefabPool(pool);
    }
    Transform* instance = pool->Acquire(position, rotation);
    if (!spawn_pool::Live(instance))
        return nullptr;
    // A given parent wins over keepParent. Without one, the instance goes under the root unless
    // keepParent is set, and one already there is not moved.
    if (parent != nullptr)
        Reparent(instance, parent);
    else if (!keepParent && !DazazEngine::Object::ObjectEqual(instance->TransformGetParent(), root))
        Reparent(instance, root);
    // Acquire has listed the instance in its prefab pool; this is the matching entry in the joint
    // list, which Despawn and recycling remove again.
    spawnedInstances->Add(instance);
    // Last, so a receiver finds the instance active, placed, parented and reported as spawned by
    // IsSpawned.
    instance->get_gameObject()->BroadcastMessage(SpawnMessage(), this, kDontRequireReceiver);
    return instance;
}

Transform* SpawnPool::SpawnAt(Transform* prefab, Vector3 position, Quaternion rotation)
{
    return Spawn(prefab, position, rotation, nullptr);
}

// The zero position and identity rotation stand for no placement given, which a newly made
// instance fills in from the root.
Transform* SpawnPool::SpawnUnder(Transform* prefab, Transform* parent)
{
    return Spawn(prefab, Vector3::Vector3Zero(), Quaternion::identity(), parent);
}

Transform* SpawnPool::SpawnPrefab(Transform* prefab)
{
    return Spawn(prefab, Vector3::Vector3Zero(), Quaternion::identity(), nullptr);
}

// The variants taking a game object pass on its transform. A null prefab raises an error here and
// does not give a null result.
Transform* SpawnPool::SpawnObject(GameObject* prefab, Vector3 position, Quaternion rotation, Transform* parent)
{
    return Spawn(ro2ded::NullCheck(prefab)->get_transform(), position, rotation, parent);
}

Transform* SpawnPool::SpawnObjectAt(GameObject* prefab, Vector3 position, Quaternion rotation)
{
    return SpawnObject(prefab, position, rotation, nullptr);
}

Transform* SpawnPool::SpawnObjectUnder(GameObject* prefab, Transform* parent)
{
    return SpawnObject(prefab, Vector3::Vector3Zero(), Quaternion::identity(), parent);
}

Transform* SpawnPool::SpawnObjectPrefab(GameObject* prefab)
{
    return SpawnObject(prefab, Vector3::Vector3Zero(), Quaternion::identity(), nullptr);
}

// An unknown name raises key-not-found from the directory, unlike a reached cap, which gives null.
// The prefab must therefore have a pool before it can be spawned by name.
Transform* SpawnPool::SpawnNamed(System::String* prefabName, Vector3 position, Quaternion rotation, Transform* parent)
{
    Transform* prefab = prefabsByName->get_Item(prefabName);
    return Spawn(prefab, position, rotation, parent);
}

Transform* SpawnPool::SpawnNamedAt(System::String* prefabName, Vector3 position, Quaternion rotation)
{
    return SpawnNamed(prefabName, position, rotation, nullptr);
}

Transform* SpawnPool::SpawnNamedUnder(System::String* prefabName, Transform* parent)
{
    return SpawnNamed(prefabName, Vector3::Vector3Zero(), Quaternion::identity(), parent);
}

Transform* SpawnPool::SpawnNamedPrefab(System::String* prefabName)
{
    return SpawnNamed(prefabName, Vector3::Vector3Zero(), Quaternion::identity(), nullptr);
}

// Spawns the prefab's object, starts the sound and sets a coroutine to watch the source. Null
// comes back when nothing could be spawned.
DazazEngine::AudioSource* SpawnPool::SpawnAudio(DazazEngine::AudioSource* prefab, Vector3 position, Quaternion rotation,
                                                Transform* parent)
{
    Transform* instance = Spawn(ro2ded::NullCheck(prefab)->get_transform(), position, rotation, parent);
    if (instance == nullptr)
        return nullptr;
    auto* source = instance->GetComponent<DazazEngine::AudioSource>();
    if (!spawn_pool::Live(source))
        return nullptr;
    source->Play();
    auto* watch = ro2ded::New<SpawnPoolAudioWatch>();
    // The watch gets its pool and source before it starts, as a coroutine's first step runs within
    // the start call. It runs on this component, so destroying the pool stops it.
    watch->pool = this;
    watch->source = source;
    MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(watch));
    return source;
}

DazazEngine::AudioSource* SpawnPool::SpawnAudioAt(DazazEngine::AudioSource* prefab, Vector3 position,
                                                  Quaternion rotation)
{
    return SpawnAudio(prefab, position, rotation, nullptr);
}

DazazEngine::AudioSource* SpawnPool::SpawnAudioUnder(DazazEngine::AudioSource* prefab, Transform* parent)
{
    return SpawnAudio(prefab, Vector3::Vector3Zero(), Quaternion::identity(), parent);
}

DazazEngine::AudioSource* SpawnPool::SpawnAudioPrefab(DazazEngine::AudioSource* prefab)
{
    return SpawnAudio(prefab, Vector3::Vector3Zero(), Quaternion::identity(), nullptr);
}

// Like the audio variant, but the system is not started from here: it is handed to its watch as it
// comes from the spawn.
DazazEngine::ParticleSystem* SpawnPool::SpawnParticles(DazazEngine::ParticleSystem* prefab, Vector3 position,
                                                       Quaternion rotation, Transform* parent)
{
    Transform* instance = Spawn(ro2ded::NullCheck(prefab)->get_transform(), position, rotation, parent);
    if (instance == nullptr)
        return nullptr;
    auto* system = instance->GetComponent<DazazEngine::ParticleSystem>();
    if (!spawn_pool::Live(system))
        return nullptr;
    auto* watch = ro2ded::New<SpawnPoolParticleWatch>();
    watch->pool = this;
    watch->system = system;
    MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(watch));
    return system;
}

DazazEngine::ParticleSystem* SpawnPool::SpawnParticlesAt(DazazEngine::ParticleSystem* prefab, Vector3 position,
                                                         Quaternion rotation)
{
    return SpawnParticles(prefab, position, rotation, nullptr);
}

namespace spawn_pool
{
// Shared by the plain and the tinted variant; a null colour means no tint, and colourName is then
// not looked at.
DazazEngine::ParticleEmitter* SpawnEmitter(SpawnPool* pool, DazazEngine::ParticleEmitter* prefab, Vector3 position,
                                           Quaternion rotation, System::String* colourName,
                                           const DazazEngine::Color* colour)
{
    Transform* instance = pool->Spawn(ro2ded::NullCheck(prefab)->get_transform(), position, rotation, nullptr);
    if (instance == nullptr)
        return nullptr;
    auto* emitter = instance->GetComponent<DazazEngine::ParticleEmitter>();
    if (!Live(emitter))
        return nullptr;
    // An emitter that destroyed itself when done would leave dead entries in the lists instead of
    // an instance to reuse.
    if (auto* animator = instance->GetComponent<DazazEngine::ParticleAnimator>(); Live(animator))
        animator->set_autodestruct(false);
    // Set on the renderer's own material, so other users of the shared material keep their colour.
    // A tinted spawn needs a renderer on the same object and raises an error without one.
    if (colour != nullptr)
        ro2ded::NullCheck(emitter->get_gameObject()->GetComponent<DazazEngine::Renderer>())
            ->get_material()
            ->MaterialSetColor(colourName, *colour);
    // Switched on at each spawn, because a reused instance keeps the setting it was parked with.
    // It follows the tint, so the new particles start in the right colour.
    emitter->set_emit(true);
    auto* watch = ro2ded::New<SpawnPoolEmitterWatch>();
    watch->pool = pool;
    watch->emitter = emitter;
    pool->MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(watch));
    return emitter;
}
} // namespace spawn_pool

// Passing the address of the local colour works because the helper uses it before returning and
// does not keep it.
DazazEngine::ParticleEmitter* SpawnPool::SpawnEmitterTinted(DazazEngine::ParticleEmitter* prefab, Vector3 position,
                                                            Quaternion rotation, System::String* colourName,
                                                            DazazEngine::Color colour)
{
    return spawn_pool::SpawnEmitter(this, prefab, position, rotation, colourName, &colour);
}

DazazEngine::ParticleEmitter* SpawnPool::SpawnEmitter(DazazEngine::ParticleEmitter* prefab, Vector3 position,
                                                      Quaternion rotation)
{
    return spawn_pool::SpawnEmitter(this, prefab, position, rotation, nullptr, nullptr);
}

// Finds the prefab pool that lists the instance and parks it there. Despawning twice does no harm,
// as the second call finds it parked and returns; an instance unknown to all the pools is logged
// as an error.
void SpawnPool::Despawn(Transform* instance)
{
    for (int32_t i = 0; i < prefabPoolList->get_Count(); ++i)
    {
        PrefabPool* pool = prefabPoolList->get_Item(i);
        if (pool->spawnedInstances->Contains(instance))
        {
            // The despawn message goes out in here, so during it the instance is still under its
            // old parent and IsSpawned still gives true.
            pool->Release(instance, true);
            if (instance->TransformGetParent() != root)
                instance->SetParent(root, true);
            spawnedInstances->Remove(instance);
            return;
        }
        // Parked already: nothing to do.
        if (pool->despawnedInstances->Contains(instance))
            return;
    }
    GameLog::LogError(System::String::New("SpawnPool " + Name() + ": " + spawn_pool::NameOf(instance) +
                                          " was not spawned by this pool"));
}

void SpawnPool::DespawnUnder(Transform* instance, Transform* parent)
{
    Reparent(ro2ded::NullCheck(instance), parent);
    Despawn(instance);
}

// Uses the form with a parent and passes none.
void SpawnPool::DespawnAfter(Transform* instance, float seconds)
{
    DespawnUnderAfter(instance, nullptr, seconds);
}

// Returns at once and leaves the despawn to a coroutine on this component. If the pool is
// destroyed first, OnDestroy stops the coroutine and destroys the instance with the rest.
void SpawnPool::DespawnUnderAfter(Transform* instance, Transform* parent, float seconds)
{
    auto* routine = ro2ded::New<SpawnPoolDelayedDespawn>();
    routine->pool = this;
    routine->instance = instance;
    routine->parent = parent;
    routine->remaining = seconds;
    MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(routine));
}

// Walks a copy because Despawn removes from the list. On the list itself, [A, B, C] would become
// [B, C] after the first step, and index 1 would then skip B.
void SpawnPool::DespawnAll()
{
    auto* copy = ro2ded::New<TransformList>();
    copy->AddRange(spawnedInstances);
    for (int32_t i = 0; i < copy->get_Count(); ++i)
        Despawn(copy->get_Item(i));
}

System::Collections::IEnumerator* SpawnPool::GetEnumerator()
{
    return SpawnedInstanceEnumerator::Over(this);
}

// A hook on this pool takes precedence over the global one. PrefabPool::CreateInstance checks the
// result, so a hook that gives null makes that spawn fail with a logged error.
GameObject* SpawnPool::InstantiatePrefab(GameObject* prefab, Vector3 position, Quaternion rotation)
{
    if (instantiateHook != nullptr)
        return instantiateHook->Invoke(prefab, position, rotation);
    return InstanceHooks::Instantiate(prefab, position, rotation);
}

// A hook takes over the whole job, and the object is not destroyed here as well.
// PrefabPool::Dispose forgets the instance either way.
void SpawnPool::DestroyInstance(GameObject* instance)
{
    if (destroyHook != nullptr)
        destroyHook->Invoke(instance);
    else
        InstanceHooks::Destroy(instance);
}

// The many C++ names for spawning and despawning become overloads of Spawn and Despawn for
// scripts, told apart by their parameters. Two variants with the same parameters would clash,
// which is why each has its own list of them. The text given here is what scripts bind to, so a
// C++ method can be renamed without affecting them.
void SpawnPool::DefineClass(ro2ded::ClassBuilder<SpawnPool>& c)
{
    c.Name("Assembly-CSharp.dll", "", "SpawnPool")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("poolName", &SpawnPool::poolName)
        .Field("resetScale", &SpawnPool::resetScale)
        .Field("applyPoolLayer", &SpawnPool::applyPoolLayer)
        .Field("keepParent", &SpawnPool::keepParent)
        .Field("persistAcrossScenes", &SpawnPool::_persistAcrossScenes)
        .Field("verbose", &SpawnPool::verbose)
        .Field("configuredPools", &SpawnPool::configuredPools)
        .Field("extraMap1", &SpawnPool::extraMap1)
        .Field("particleWaitLimit", &SpawnPool::particleWaitLimit)
        .Field("root", &SpawnPool::root, ro2ded::kFieldPrivate)
        .Field("prefabsByName", &SpawnPool::prefabsByName)
        .Field("extraMap2", &SpawnPool::extraMap2)
        .Field("prefabPoolList", &SpawnPool::prefabPoolList, ro2ded::kFieldPrivate)
        .Field("spawnedInstances", &SpawnPool::spawnedInstances, ro2ded::kFieldPrivate)
        .Field("instantiateHook", &SpawnPool::instantiateHook)
        .Field("destroyHook", &SpawnPool::destroyHook)
        .Method("Awake", &SpawnPool::Awake)
        .Method("OnDestroy", &SpawnPool::OnDestroy)
        .Method("get_persistAcrossScenes", &SpawnPool::get_persistAcrossScenes)
        .Method("set_persistAcrossScenes", &SpawnPool::set_persistAcrossScenes)
        .Method("get_root", &SpawnPool::get_root)
        .Method("get_PrefabPoolsByName", &SpawnPool::get_PrefabPoolsByName)
        .Method("get_prefabPoolList", &SpawnPool::get_prefabPoolList)
        .Method("get_Item", &SpawnPool::get_Item)
        .Method("get_Count", &SpawnPool::get_Count)
        .Method("set_Item", &SpawnPool::set_Item)
        .Method("get_IsReadOnly", &SpawnPool::get_IsReadOnly)
        .Method("Add", &SpawnPool::AddItem)
        .Method("Clear", &SpawnPool::Clear)
        .Method("Contains", &SpawnPool::Contains)
        .Method("CopyTo", &SpawnPool::CopyTo)
        .Method("IndexOf", &SpawnPool::IndexOf)
        .Method("Insert", &SpawnPool::Insert)
        .Method("Remove", &SpawnPool::RemoveItem)
        .Method("RemoveAt", &SpawnPool::RemoveAt)
        .Method("ToString", &SpawnPool::ToString)
        .Method("Add", &SpawnPool::Add)
        .Method("PurgeDestroyedInstances", &SpawnPool::PurgeDestroyedInstances)
        .Method("CreatePrefabPool", &SpawnPool::CreatePrefabPool)
        .Method("Despawn", &SpawnPool::DespawnUnderAfter)
        .Method("Despawn", &SpawnPool::DespawnUnder)
        .Method("Despawn", &SpawnPool::DespawnAfter)
        .Method("Despawn", &SpawnPool::Despawn)
        .Method("DespawnAll", &SpawnPool::DespawnAll)
        .Method("RemovePrefabPool", &SpawnPool::RemovePrefabPool)
        .Method("GetEnumerator", &SpawnPool::GetEnumerator)
        .Method("GetPrefab", &SpawnPool::GetPrefab)
        .Method("GetPrefab", &SpawnPool::GetPrefabObject)
        .Method("GetPrefabPool", &SpawnPool::GetPrefabPoolOf)
        .Method("GetPrefabPool", &SpawnPool::GetPrefabPool)
        .Method("IsSpawned", &SpawnPool::IsSpawned)
        .Method("Spawn", &SpawnPool::SpawnEmitterTinted)
        .Method("Spawn", &SpawnPool::SpawnAudio)
        .Method("Spawn", &SpawnPool::Spawn)
        .Method("Spawn", &SpawnPool::SpawnParticles)
        .Method("Spawn", &SpawnPool::SpawnNamed)
        .Method("Spawn", &SpawnPool::SpawnObject)
        .Method("Spawn", &SpawnPool::SpawnObjectAt)
        .Method("Spawn", &SpawnPool::SpawnNamedAt)
        .Method("Spawn", &SpawnPool::SpawnEmitter)
        .Method("Spawn", &SpawnPool::SpawnParticlesAt)
        .Method("Spawn", &SpawnPool::SpawnAudioAt)
        .Method("Spawn", &SpawnPool::SpawnAt)
        .Method("Spawn", &SpawnPool::SpawnUnder)
        .Method("Spawn", &SpawnPool::SpawnObjectUnder)
        .Method("Spawn", &SpawnPool::SpawnNamedUnder)
        .Method("Spawn", &SpawnPool::SpawnAudioUnder)
        .Method("Spawn", &SpawnPool::SpawnPrefab)
        .Method("Spawn", &SpawnPool::SpawnAudioPrefab)
        .Method("Spawn", &SpawnPool::SpawnObjectPrefab)
        .Method("Spawn", &SpawnPool::SpawnNamedPrefab);
}
