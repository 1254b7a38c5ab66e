#include "game/Loader/SpawnPool.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

PrefabPool::PrefabPool(System::String* bundleName, System::String* holderName)
    : bundleName(bundleName), holderName(holderName),
      spawned(ro2ded::New<System::Collections::Generic::List<DazazEngine::Object*>>())
{
}

int32_t PrefabPool::LiveSpawnedCount()
{
    int32_t live = 0;
    for (int32_t i = 0; i < spawned->get_Count(); ++i)
        if (DazazEngine::Object::ObjectToBool(spawned->get_Item(i)))
            ++live;
    return live;
}

void PrefabPool::DefineClass(ro2ded::ClassBuilder<PrefabPool>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PrefabPool")
        .Field("bundleName", &PrefabPool::bundleName)
        .Field("holderName", &PrefabPool::holderName)
        .Field("idleSince", &PrefabPool::idleSince)
        .Field("spawned", &PrefabPool::spawned)
        .Field("spawnPool", &PrefabPool::spawnPool)
        .Constructor<System::String*, System::String*>()
        .Method("LiveSpawnedCount", &PrefabPool::LiveSpawnedCount);
}

void SpawnPool::AddPrefabPool(PrefabPool* pool)
{
    if (prefabPools == nullptr)
        prefabPools = ro2ded::New<System::Collections::Generic::List<PrefabPool*>>();
    if (prefabsByName == nullptr)
        prefabsByName = ro2ded::New<System::Collections::Generic::Dictionary<System::String*, PrefabPool*>>();
    if (spawned == nullptr)
        spawned = ro2ded::New<System::Collections::Generic::List<DazazEngine::Object*>>();
    pool->spawnPool = this;
    prefabPools->Add(pool);
    if (pool->prefabName != nullptr)
        prefabsByName->set_Item(pool->prefabName, pool);
}

void SpawnPool::RemovePrefabPool(PrefabPool* pool)
{
    if (pool == nullptr || prefabPools == nullptr)
        return;
    prefabPools->Remove(pool);
    if (pool->prefabName != nullptr && prefabsByName != nullptr)
        prefabsByName->Remove(pool->prefabName);
    if (spawned != nullptr)
        for (int32_t i = 0; i < pool->spawned->get_Count(); ++i)
            spawned->Remove(pool->spawned->get_Item(i));
}

void SpawnPool::DefineClass(ro2ded::ClassBuilder<SpawnPool>& c)
{
    c.Name("Assembly-CSharp.dll", "", "SpawnPool")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("prefabPools", &SpawnPool::prefabPools)
        .Method("AddPrefabPool", &SpawnPool::AddPrefabPool)
        .Method("RemovePrefabPool", &SpawnPool::RemovePrefabPool);
}
