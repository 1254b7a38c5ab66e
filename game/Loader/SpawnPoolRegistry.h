#pragma once

#include "game/Loader/SpawnPool.h"

// Told of a newly registered spawn pool of the name it was added for.
struct PoolCreatedCallback : ro2ded::DelegateType<PoolCreatedCallback, void(SpawnPool*)>
{
    static void DefineClass(ro2ded::ClassBuilder<PoolCreatedCallback>& c);
};

// The process's spawn pools by name, and who wants to hear of new ones.
struct SpawnPoolRegistry : System::Object
{
    using PoolMap = System::Collections::Generic::Dictionary<System::String*, SpawnPool*>;
    using CallbackMap = System::Collections::Generic::Dictionary<System::String*, PoolCreatedCallback*>;

    // Appended to the name of a pool's game object made by Create.
    static constexpr const char* kPoolSuffix = "Pool";

    CallbackMap* createdCallbacks = nullptr;
    PoolMap* pools = nullptr;

    SpawnPoolRegistry();

    int32_t get_Count();
    SpawnPool* get_Item(System::String* name);
    void AddCreatedCallback(System::String* name, PoolCreatedCallback* callback);
    void RemoveCreatedCallback(System::String* name, PoolCreatedCallback* callback);
    bool ContainsKey(System::String* name);
    bool ContainsValue(SpawnPool* pool);
    SpawnPool* Create(System::String* name);
    SpawnPool* CreateOn(System::String* name, DazazEngine::GameObject* owner);
    bool Destroy(System::String* name);
    void DestroyAll();
    // (name, pool) pairs as they stood when the walk began.
    System::Collections::IEnumerator* GetEnumerator();
    bool TryGetValue(System::String* name, SpawnPool*& pool);
    System::String* ToString();
    // The dictionary face scripts see: pools join and leave by themselves.
    void set_Item(System::String* name, SpawnPool* pool);
    System::Object* get_Keys();
    System::Object* get_Values();
    void AddPool(System::String* name, SpawnPool* pool);
    bool RemoveName(System::String* name);
    void AddPair(System::Object* pair);
    bool RemovePair(System::Object* pair);
    void Clear();
    bool Contains(System::Object* pair);

    // For the pools themselves.
    void Add(SpawnPool* pool);
    bool Remove(SpawnPool* pool);
    bool ValidateName(System::String* name);
    static System::String* WithoutSuffix(System::String* name);

    static void DefineClass(ro2ded::ClassBuilder<SpawnPoolRegistry>& c);
};

// Holds the one registry of the process, made on first use.
struct SpawnPools : System::Object
{
    static SpawnPoolRegistry* Global();
    static inline SpawnPoolRegistry* global = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<SpawnPools>& c);
};

// The replaceable functions through which every pool without hooks of its
// own makes and destroys its instances.
struct InstanceHooks : System::Object
{
    static inline InstantiateHook* instantiateHook = nullptr;
    static inline DestroyHook* destroyHook = nullptr;

    static DazazEngine::GameObject* Instantiate(DazazEngine::GameObject* prefab, DazazEngine::Vector3 position,
                                                DazazEngine::Quaternion rotation);
    static void Destroy(DazazEngine::GameObject* instance);
    static void DefineClass(ro2ded::ClassBuilder<InstanceHooks>& c);
};

// Hands an object placed in the scene beforehand to the named pool.
struct PreRuntimePoolItem : DazazEngine::MonoBehaviour
{
    System::String* poolName = nullptr;
    System::String* prefabName = nullptr;
    bool startParked = true;
    bool keepOwnParent = false;

    PreRuntimePoolItem();
    void Start();
    static void DefineClass(ro2ded::ClassBuilder<PreRuntimePoolItem>& c);
};
