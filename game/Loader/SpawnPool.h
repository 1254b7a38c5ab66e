#pragma once

#include <cstdint>
#include <string>

#include "game/Loader/PrefabDirectory.h"
#include "managed/engine/Component.h"
#include "managed/engine/Object.h"
#include "managed/engine/Transform.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}
namespace DazazEngine
{
struct AudioSource;
struct ParticleEmitter;
struct ParticleSystem;
} // namespace DazazEngine
struct SpawnPool;

// Makes a pool's instances in place of the engine's instantiation.
struct InstantiateHook
    : ro2ded::DelegateType<InstantiateHook, DazazEngine::GameObject*(DazazEngine::GameObject*, DazazEngine::Vector3,
                                                                     DazazEngine::Quaternion)>
{
    static void DefineClass(ro2ded::ClassBuilder<InstantiateHook>& c);
};

// Destroys a pool's instances in place of the engine's deferred destruction.
struct DestroyHook : ro2ded::DelegateType<DestroyHook, void(DazazEngine::GameObject*)>
{
    static void DefineClass(ro2ded::ClassBuilder<DestroyHook>& c);
};

// The instances of one prefab for one spawn pool: those in use and those
// parked inactive for reuse, both oldest first.
struct PrefabPool : System::Object
{
    using TransformList = System::Collections::Generic::List<DazazEngine::Transform*>;

    System::String* bundleName = nullptr;
    // The prefab's name in its bundle, also the name under which the pool
    // holds the bundle.
    System::String* assetName = nullptr;
    // Unscaled seconds since start-up when the last spawned instance was
    // despawned; 0 while instances are spawned.
    float idleSince = 0.0f;
    DazazEngine::Transform* prefab = nullptr;
    DazazEngine::GameObject* prefabObject = nullptr;
    int32_t preloadCount = 1;
    bool preloadGradually = false;
    int32_t preloadSteps = 2;
    float preloadWait = 0.0f;
    bool capInstances = false;
    int32_t capCount = 100;
    bool capRecycle = false;
    bool trimIdle = false;
    int32_t trimAbove = 50;
    int32_t trimInterval = 60;
    int32_t trimPerPass = 5;
    bool verbose = false;
    bool quiet = false;
    SpawnPool* owner = nullptr;
    bool trimming = false;
    TransformList* spawnedInstances = nullptr;
    TransformList* despawnedInstances = nullptr;
    bool preloadDone = false;
    DazazEngine::Coroutine* trimRoutine = nullptr;
    DazazEngine::Coroutine* preloadRoutine = nullptr;

    PrefabPool();
    PrefabPool(DazazEngine::Transform* prefab, System::String* bundleName, System::String* assetName);

    System::String* get_bundleName() { return bundleName; }
    System::String* get_assetName() { return assetName; }
    bool get_IsLogging();
    TransformList* get_SpawnedCopy();
    TransformList* get_DespawnedCopy();
    int32_t get_TotalCount();
    int32_t LiveSpawnedCount();
    int32_t get_DespawnedCount();
    void PurgeDestroyed();
    bool Contains(DazazEngine::Transform* instance);
    DazazEngine::Transform* CreateInstance(DazazEngine::Vector3 position, DazazEngine::Quaternion rotation);
    DazazEngine::Transform* CreateInstanceAtRoot();
    void InitFromInspector();

    DazazEngine::Transform* Acquire(DazazEngine::Vector3 position, DazazEngine::Quaternion rotation);
    bool Release(DazazEngine::Transform* instance, bool notify);
    void AdoptInstance(DazazEngine::Transform* instance, bool parked);
    void Preload();
    void Dispose();

    void NameInstance(DazazEngine::Transform* instance);
    static void SetLayerRecursive(DazazEngine::Transform* transform, int32_t layer);
    void Log(const std::string& text);
    std::string PoolName();
    std::string PrefabName();

    static void DefineClass(ro2ded::ClassBuilder<PrefabPool>& c);
};

// The component through which the game spawns and recycles short-lived
// objects: one prefab pool per prefab, instances parked under its root.
struct SpawnPool : DazazEngine::MonoBehaviour
{
    using TransformList = System::Collections::Generic::List<DazazEngine::Transform*>;
    using PrefabPoolList = System::Collections::Generic::List<PrefabPool*>;
    using ObjectMap = System::Collections::Generic::Dictionary<System::Object*, System::Object*>;
    using PrefabPoolMap = System::Collections::Generic::Dictionary<System::String*, PrefabPool*>;

    // What instances are told, with the pool as argument, after they are
    // spawned and as they are despawned.
    static System::String* SpawnMessage();
    static System::String* DespawnMessage();
    // The engine's message option: no receiver is required.
    static constexpr int32_t kDontRequireReceiver = 1;

    System::String* poolName = nullptr;
    bool resetScale = false;
    bool applyPoolLayer = false;
    bool keepParent = false;
    // The stored setting behind persistAcrossScenes (scripts reach both).
    bool _persistAcrossScenes = false;
    bool verbose = false;
    PrefabPoolList* configuredPools = nullptr;
    ObjectMap* extraMap1 = nullptr;
    float particleWaitLimit = 300.0f;
    DazazEngine::Transform* root = nullptr;
    PrefabDirectory* prefabsByName = nullptr;
    ObjectMap* extraMap2 = nullptr;
    PrefabPoolList* prefabPoolList = nullptr;
    TransformList* spawnedInstances = nullptr;
    InstantiateHook* instantiateHook = nullptr;
    DestroyHook* destroyHook = nullptr;

    SpawnPool();

    void Awake();
    void OnDestroy();

    bool get_persistAcrossScenes() { return _persistAcrossScenes; }
    void set_persistAcrossScenes(bool value);
    DazazEngine::Transform* get_root() { return root; }
    PrefabPoolMap* get_PrefabPoolsByName();
    PrefabPoolList* get_prefabPoolList() { return prefabPoolList; }
    DazazEngine::Transform* get_Item(int32_t index);
    int32_t get_Count();

    // The list face scripts see: spawned instances by index, copied out or
    // named; changing it refuses with not-implemented errors.
    void set_Item(int32_t index, DazazEngine::Transform* instance);
    bool get_IsReadOnly();
    void AddItem(DazazEngine::Transform* instance);
    void Clear();
    bool Contains(DazazEngine::Transform* instance);
    void CopyTo(System::ArrayOf<DazazEngine::Transform*>* array, int32_t index);
    int32_t IndexOf(DazazEngine::Transform* instance);
    void Insert(int32_t index, DazazEngine::Transform* instance);
    bool RemoveItem(DazazEngine::Transform* instance);
    void RemoveAt(int32_t index);
    System::String* ToString();

    void CreatePrefabPool(PrefabPool* pool);
    void RemovePrefabPool(PrefabPool* pool);
    void PurgeDestroyedInstances();
    PrefabPool* GetPrefabPool(DazazEngine::GameObject* prefab);
    PrefabPool* GetPrefabPoolOf(DazazEngine::Component* prefab);
    DazazEngine::Transform* GetPrefab(DazazEngine::Transform* instance);
    DazazEngine::GameObject* GetPrefabObject(DazazEngine::GameObject* instance);
    bool IsSpawned(DazazEngine::Transform* instance);
    void Add(DazazEngine::Transform* instance, System::String* prefabName, bool parked, bool reparent);

    DazazEngine::Transform* Spawn(DazazEngine::Transform* prefab, DazazEngine::Vector3 position,
                                  DazazEngine::Quaternion rotation, DazazEngine::Transform* parent);
    DazazEngine::Transform* SpawnAt(DazazEngine::Transform* prefab, DazazEngine::Vector3 position,
                                    DazazEngine::Quaternion rotation);
    DazazEngine::Transform* SpawnUnder(DazazEngine::Transform* prefab, DazazEngine::Transform* parent);
    DazazEngine::Transform* SpawnPrefab(DazazEngine::Transform* prefab);
    DazazEngine::Transform* SpawnObject(DazazEngine::GameObject* prefab, DazazEngine::Vector3 position,
                                        DazazEngine::Quaternion rotation, DazazEngine::Transform* parent);
    DazazEngine::Transform* SpawnObjectAt(DazazEngine::GameObject* prefab, DazazEngine::Vector3 position,
                                          DazazEngine::Quaternion rotation);
    DazazEngine::Transform* SpawnObjectUnder(DazazEngine::GameObject* prefab, DazazEngine::Transform* parent);
    DazazEngine::Transform* SpawnObjectPrefab(DazazEngine::GameObject* prefab);
    DazazEngine::Transform* SpawnNamed(System::String* prefabName, DazazEngine::Vector3 position,
                                       DazazEngine::Quaternion rotation, DazazEngine::Transform* parent);
    DazazEngine::Transform* SpawnNamedAt(System::String* prefabName, DazazEngine::Vector3 position,
                                         DazazEngine::Quaternion rotation);
    DazazEngine::Transform* SpawnNamedUnder(System::String* prefabName, DazazEngine::Transform* parent);
    DazazEngine::Transform* SpawnNamedPrefab(System::String* prefabName);
    // Spawns the source's object, starts it playing and despawns it once it
    // stopped: the instance's audio source.
    DazazEngine::AudioSource* SpawnAudio(DazazEngine::AudioSource* prefab, DazazEngine::Vector3 position,
                                         DazazEngine::Quaternion rotation, DazazEngine::Transform* parent);
    DazazEngine::AudioSource* SpawnAudioAt(DazazEngine::AudioSource* prefab, DazazEngine::Vector3 position,
                                           DazazEngine::Quaternion rotation);
    DazazEngine::AudioSource* SpawnAudioUnder(DazazEngine::AudioSource* prefab, DazazEngine::Transform* parent);
    DazazEngine::AudioSource* SpawnAudioPrefab(DazazEngine::AudioSource* prefab);
    // Spawns the system's object and despawns it once its particles are
    // gone (the system's own settings decide when it plays): the instance's
    // particle system.
    DazazEngine::ParticleSystem* SpawnParticles(DazazEngine::ParticleSystem* prefab, DazazEngine::Vector3 position,
                                                DazazEngine::Quaternion rotation, DazazEngine::Transform* parent);
    // Spawns the emitter's object without parent, keeps its animator from
    // destroying it, switches emission on (the colour form first sets the
    // named colour of its renderer's material) and despawns it once its
    // particles are gone: the instance's emitter.
    DazazEngine::ParticleEmitter* SpawnEmitterTinted(DazazEngine::ParticleEmitter* prefab,
                                                     DazazEngine::Vector3 position, DazazEngine::Quaternion rotation,
                                                     System::String* colourName, DazazEngine::Color colour);
    DazazEngine::ParticleEmitter* SpawnEmitter(DazazEngine::ParticleEmitter* prefab, DazazEngine::Vector3 position,
                                               DazazEngine::Quaternion rotation);
    DazazEngine::ParticleSystem* SpawnParticlesAt(DazazEngine::ParticleSystem* prefab, DazazEngine::Vector3 position,
                                                  DazazEngine::Quaternion rotation);

    void Despawn(DazazEngine::Transform* instance);
    void DespawnUnder(DazazEngine::Transform* instance, DazazEngine::Transform* parent);
    void DespawnAfter(DazazEngine::Transform* instance, float seconds);
    void DespawnUnderAfter(DazazEngine::Transform* instance, DazazEngine::Transform* parent, float seconds);
    void DespawnAll();
    // The instances in use, read by index at every step.
    System::Collections::IEnumerator* GetEnumerator();

    DazazEngine::GameObject* InstantiatePrefab(DazazEngine::GameObject* prefab, DazazEngine::Vector3 position,
                                               DazazEngine::Quaternion rotation);
    void DestroyInstance(DazazEngine::GameObject* instance);
    void Log(const std::string& text);
    std::string Name();
    // Parent keeping the world position; rectangle transforms keep their
    // local values.
    static void Reparent(DazazEngine::Transform* instance, DazazEngine::Transform* parent);

    static void DefineClass(ro2ded::ClassBuilder<SpawnPool>& c);
};
