/*
 * Keeps the map from names to spawn pools and runs the callbacks waiting for a name when its pool
 * is added. Create and CreateOn only attach a SpawnPool component; the map entry is made in Add,
 * which also refuses duplicates. Scripts see a dictionary whose lookups work and whose changing
 * calls raise. The same code holds the replaceable hooks for making and destroying instances, and
 * the component that gives a scene object to a registered pool when it starts.
 */
#include "game/Loader/SpawnPoolRegistry.h"

#include "game/Loader/SpawnPoolEnumerators.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::GameObject;

namespace spawn_pool_registry
{
// Lets a log message be built from a name that may be null.
std::string Text(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("null");
}

constexpr const char* kPoolsJoinThemselves = "Spawn pools register themselves when they wake";
constexpr const char* kPoolsLeaveThemselves = "Spawn pools leave the registry when destroyed: use Destroy";
constexpr const char* kNoViews = "The spawn pool registry hands out no key or value views";
constexpr const char* kByName = "The spawn pool registry is searched by name: use ContainsKey";

// Restores a renamed owner's name however the addition ends.
struct NameRestorer
{
    GameObject* owner;
    System::String* name;
    ~NameRestorer() { owner->set_name(name); }
};
} // namespace spawn_pool_registry

void PoolCreatedCallback::DefineClass(ro2ded::ClassBuilder<PoolCreatedCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "PoolCreatedCallback");
}

SpawnPoolRegistry::SpawnPoolRegistry() : createdCallbacks(ro2ded::New<CallbackMap>()), pools(ro2ded::New<PoolMap>()) {}

System::String* SpawnPoolRegistry::WithoutSuffix(System::String* name)
{
    // "EnemyPool" gives "Enemy". A name that does not hold the text comes back equal, which is how
    // ValidateName tells that something was cut.
    return ro2ded::NullCheck(name)->Replace(System::String::New(kPoolSuffix), System::String::Empty());
}

int32_t SpawnPoolRegistry::get_Count()
{
    return pools->get_Count();
}

System::String* SpawnPoolRegistry::ToString()
{
    std::string names;
    // Only the first name goes without a comma: pools A and B give "[A, B]", an empty registry
    // "[]".
    for (auto entry : *pools)
        names += (names.empty() ? "" : ", ") + entry.get_Key()->ToUtf8();
    return System::String::New("[" + names + "]");
}

SpawnPool* SpawnPoolRegistry::get_Item(System::String* name)
{
    SpawnPool* pool = nullptr;
    if (!pools->TryGetValue(ro2ded::NullCheck(name), pool))
        ro2ded::RaiseKeyNotFoundException(
            ("No spawn pool named " + name->ToUtf8() + "; registered: " + ToString()->ToUtf8()).c_str());
    return pool;
}

bool SpawnPoolRegistry::TryGetValue(System::String* name, SpawnPool*& pool)
{
    return pools->TryGetValue(ro2ded::NullCheck(name), pool);
}

bool SpawnPoolRegistry::ContainsKey(System::String* name)
{
    return pools->ContainsKey(ro2ded::NullCheck(name));
}

bool SpawnPoolRegistry::ContainsValue(SpawnPool* pool)
{
    for (auto entry : *pools)
        if (entry.get_Value() == pool)
            return true;
    return false;
}

void SpawnPoolRegistry::AddCreatedCallback(System::String* name, PoolCreatedCallback* callback)
{
    // The chain stays null for a name without callbacks, and Combine then starts a new one. Pools
    // already registered are not looked at, so a callback added late hears nothing of them.
    PoolCreatedCallback* chain = nullptr;
    createdCallbacks->TryGetValue(ro2ded::NullCheck(name), chain);
    createdCallbacks->set_Item(name, ro2ded::Combine(chain, callback));
}

void SpawnPoolRegistry::RemoveCreatedCallback(System::String* name, PoolCreatedCallback* callback)
{
    PoolCreatedCallback* chain = nullptr;
    if (!createdCallbacks->TryGetValue(ro2ded::NullCheck(name), chain))
        ro2ded::RaiseKeyNotFoundException(("No created-callback for the pool name " + name->ToUtf8()).c_str());
    // Removing the last callback leaves the key in place with a null chain. Add therefore tests
    // the chain as well as the lookup.
    createdCallbacks->set_Item(name, ro2ded::Remove(chain, callback));
}

void SpawnPoolRegistry::Add(SpawnPool* pool)
{
    // The first pool of a name keeps it. A second one is only logged: it gets no entry and no
    // callback runs for it.
    if (pools->ContainsKey(pool->poolName))
    {
        GameLog::LogError(System::String::New("A spawn pool named " + spawn_pool_registry::Text(pool->poolName) +
                                              " is registered already"));
        return;
    }
    // The entry is made before the callbacks run, so a callback can already find the pool by its
    // name.
    pools->Add(pool->poolName, pool);
    PoolCreatedCallback* chain = nullptr;
    if (createdCallbacks->TryGetValue(pool->poolName, chain) && chain != nullptr)
        chain->Invoke(pool);
}

bool SpawnPoolRegistry::Remove(SpawnPool* pool)
{
    SpawnPool* registered = nullptr;
    // Finding the name is not enough. A pool that Add refused as a duplicate shares its name with
    // the registered one, and without the identity test its removal would throw out the other
    // pool's entry.
    if (pool != nullptr && pool->poolName != nullptr && pools->TryGetValue(pool->poolName, registered) &&
        registered == pool)
    {
        pools->Remove(pool->poolName);
        return true;
    }
    GameLog::LogError(System::String::New("The spawn pool " +
                                          spawn_pool_registry::Text(pool != nullptr ? pool->poolName : nullptr) +
                                          " is not registered"));
    return false;
}

bool SpawnPoolRegistry::ValidateName(System::String* name)
{
    // The shortened name is what gets looked up, so "EnemyPool" is refused when "Enemy" exists.
    // The caller gets only the verdict, not the shortened name, and must call WithoutSuffix for
    // that.
    System::String* shortened = WithoutSuffix(name);
    if (!System::String::Equals(shortened, name))
        GameLog::LogWarning(
            System::String::New("The spawn pool name " + name->ToUtf8() + " loses its suffix: " + shortened->ToUtf8()));
    if (pools->ContainsKey(shortened))
    {
        GameLog::Log(System::String::New("A spawn pool named " + shortened->ToUtf8() + " exists already"));
        return false;
    }
    return true;
}

SpawnPool* SpawnPoolRegistry::Create(System::String* name)
{
    // "Enemy" makes a game object called "EnemyPool". Unlike CreateOn, this does not call
    // ValidateName first, so a null result is not its sign for a taken name.
    auto* go =
        ro2ded::New<GameObject>(System::String::Concat(ro2ded::NullCheck(name), System::String::New(kPoolSuffix)));
    return go->AddComponent<SpawnPool>();
}

SpawnPool* SpawnPoolRegistry::CreateOn(System::String* name, GameObject* owner)
{
    if (!ValidateName(name))
        return nullptr;
    ro2ded::NullCheck(owner);
    // The old name must be saved before set_name. The owner bears the pool's name while
    // AddComponent runs, and the restorer's destructor puts the old one back after the return
    // value has been computed.
    spawn_pool_registry::NameRestorer restore{owner, owner->get_name()};
    owner->set_name(name);
    return owner->AddComponent<SpawnPool>();
}

bool SpawnPoolRegistry::Destroy(System::String* name)
{
    SpawnPool* pool = nullptr;
    if (!pools->TryGetValue(ro2ded::NullCheck(name), pool))
    {
        GameLog::LogError(System::String::New("No spawn pool named " + name->ToUtf8() + " to destroy"));
        return false;
    }
    // The whole game object goes, not just the component, so a pool made by CreateOn takes its
    // owner and the owner's other components with it.
    DazazEngine::Object::ObjectDestroy(pool->get_gameObject());
    pools->Remove(pool->poolName);
    return true;
}

void SpawnPoolRegistry::DestroyAll()
{
    // Entries stay in the map until the loop is over, since changing a dictionary while walking it
    // invalidates the walk. Pools whose engine object is already gone are skipped here and dropped
    // by the Clear at the end.
    for (auto entry : *pools)
    {
        SpawnPool* pool = entry.get_Value();
        if (!DazazEngine::Object::ObjectToBool(pool))
            continue;
        GameLog::Log(System::String::New("Destroying the spawn pool " +
                                         spawn_pool_registry::Text(pool->get_gameObject()->get_name())));
        DazazEngine::Object::ObjectDestroy(pool->get_gameObject());
    }
    pools->Clear();
}

// This and the stubs down to Contains complete the dictionary interface for scripts but always
// raise. An entry written directly would bypass the duplicate check and the created callbacks in
// Add.
void SpawnPoolRegistry::set_Item(System::String*, SpawnPool*)
{
    ro2ded::RaiseNotImplementedException(spawn_pool_registry::kPoolsJoinThemselves);
}

System::Object* SpawnPoolRegistry::get_Keys()
{
    ro2ded::RaiseNotImplementedException(spawn_pool_registry::kNoViews);
}

System::Object* SpawnPoolRegistry::get_Values()
{
    ro2ded::RaiseNotImplementedException(spawn_pool_registry::kNoViews);
}

void SpawnPoolRegistry::AddPool(System::String*, SpawnPool*)
{
    ro2ded::RaiseNotImplementedException(spawn_pool_registry::kPoolsJoinThemselves);
}

bool SpawnPoolRegistry::RemoveName(System::String*)
{
    ro2ded::RaiseNotImplementedException(spawn_pool_registry::kPoolsLeaveThemselves);
}

void SpawnPoolRegistry::AddPair(System::Object*)
{
    ro2ded::RaiseNotImplementedException(spawn_pool_registry::kPoolsJoinThemselves);
}

bool SpawnPoolRegistry::RemovePair(System::Object*)
{
    ro2ded::RaiseNotImplementedException(spawn_pool_registry::kPoolsLeaveThemselves);
}

void SpawnPoolRegistry::Clear()
{
    ro2ded::RaiseNotImplementedException(spawn_pool_registry::kPoolsLeaveThemselves);
}

bool SpawnPoolRegistry::Contains(System::Object*)
{
    ro2ded::RaiseNotImplementedException(spawn_pool_registry::kByName);
}

System::Collections::IEnumerator* SpawnPoolRegistry::GetEnumerator()
{
    // The walk runs over an array of pairs, so a script may call Destroy inside it. A pool removed
    // since the start still turns up.
    return NamedEntryEnumerator::Over(pools);
}

void SpawnPoolRegistry::DefineClass(ro2ded::ClassBuilder<SpawnPoolRegistry>& c)
{
    // The script names Add and Remove lead to the raising stubs. The working Add and Remove that
    // take a SpawnPool, and ValidateName, are not exposed here.
    c.Name("Assembly-CSharp.dll", "", "SpawnPoolRegistry")
        .Constructor<>()
        .Method("get_Count", &SpawnPoolRegistry::get_Count)
        .Method("get_Item", &SpawnPoolRegistry::get_Item)
        .Method("set_Item", &SpawnPoolRegistry::set_Item)
        .Method("get_Keys", &SpawnPoolRegistry::get_Keys)
        .Method("get_Values", &SpawnPoolRegistry::get_Values)
        .Method("Add", &SpawnPoolRegistry::AddPool)
        .Method("Remove", &SpawnPoolRegistry::RemoveName)
        .Method("Add", &SpawnPoolRegistry::AddPair)
        .Method("Remove", &SpawnPoolRegistry::RemovePair)
        .Method("Clear", &SpawnPoolRegistry::Clear)
        .Method("Contains", &SpawnPoolRegistry::Contains)
        .Method("AddCreatedCallback", &SpawnPoolRegistry::AddCreatedCallback)
        .Method("ContainsKey", &SpawnPoolRegistry::ContainsKey)
        .Method("ContainsValue", &SpawnPoolRegistry::ContainsValue)
        .Method("Create", &SpawnPoolRegistry::CreateOn)
        .Method("Create", &SpawnPoolRegistry::Create)
        .Method("Destroy", &SpawnPoolRegistry::Destroy)
        .Method("DestroyAll", &SpawnPoolRegistry::DestroyAll)
        .Method("GetEnumerator", &SpawnPoolRegistry::GetEnumerator)
        .Method("RemoveCreatedCallback", &SpawnPoolRegistry::RemoveCreatedCallback)
        .Method("ToString", &SpawnPoolRegistry::ToString)
        .Method("TryGetValue", &SpawnPoolRegistry::TryGetValue);
}

SpawnPoolRegistry* SpawnPools::Global()
{
    if (global == nullptr)
        global = ro2ded::New<SpawnPoolRegistry>();
    return global;
}

void SpawnPools::DefineClass(ro2ded::ClassBuilder<SpawnPools>& c)
{
    c.Name("Assembly-CSharp.dll", "", "SpawnPools").StaticField("Global", &SpawnPools::global);
}

GameObject* InstanceHooks::Instantiate(GameObject* prefab, DazazEngine::Vector3 position,
                                       DazazEngine::Quaternion rotation)
{
    // A hook replaces the engine call completely, and its result is passed on unchecked.
    if (instantiateHook != nullptr)
        return instantiateHook->Invoke(prefab, position, rotation);
    return ro2ded::As<GameObject>(DazazEngine::Object::ObjectInstantiateAt(prefab, position, rotation));
}

void InstanceHooks::Destroy(GameObject* instance)
{
    // The two hooks are tested separately. With only destroyHook set, it receives objects that the
    // engine's own instantiation made.
    if (destroyHook != nullptr)
        destroyHook->Invoke(instance);
    else
        DazazEngine::Object::ObjectDestroy(instance);
}

void InstanceHooks::DefineClass(ro2ded::ClassBuilder<InstanceHooks>& c)
{
    c.Name("Assembly-CSharp.dll", "", "InstanceHooks")
        .StaticField("instantiateHook", &InstanceHooks::instantiateHook)
        .StaticField("destroyHook", &InstanceHooks::destroyHook);
}

PreRuntimePoolItem::PreRuntimePoolItem() : poolName(System::String::Empty()), prefabName(System::String::Empty()) {}

void PreRuntimePoolItem::Start()
{
    SpawnPool* pool = nullptr;
    // There is one attempt and no retry, so the pool must be registered before this runs;
    // otherwise the object is logged and stays outside any pool.
    if (!SpawnPools::Global()->TryGetValue(poolName, pool))
    {
        GameLog::LogError(System::String::New(spawn_pool_registry::Text(get_name()) + ": no spawn pool named " +
                                              spawn_pool_registry::Text(poolName)));
        return;
    }
    // The last argument is the field inverted: the defaults, startParked true and keepOwnParent
    // false, pass true and true.
    pool->Add(get_transform(), prefabName, startParked, !keepOwnParent);
}

void PreRuntimePoolItem::DefineClass(ro2ded::ClassBuilder<PreRuntimePoolItem>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PreRuntimePoolItem")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("poolName", &PreRuntimePoolItem::poolName)
        .Field("prefabName", &PreRuntimePoolItem::prefabName)
        .Field("startParked", &PreRuntimePoolItem::startParked)
        .Field("keepOwnParent", &PreRuntimePoolItem::keepOwnParent)
        .Method("Start", &PreRuntimePoolItem::Start);
}
