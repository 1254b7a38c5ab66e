#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/Object.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}
struct SpawnPool;

// The instances of one prefab, and the bundle the prefab came from.
struct PrefabPool : System::Object
{
    System::String* bundleName = nullptr;
    // The name under which the prefab holds its bundle.
    System::String* holderName = nullptr;
    // Real seconds since start-up when the last instance was despawned; 0
    // while instances are spawned.
    float idleSince = 0.0f;
    System::Collections::Generic::List<DazazEngine::Object*>* spawned = nullptr;
    SpawnPool* spawnPool = nullptr;
    System::String* prefabName = nullptr;

    PrefabPool(System::String* bundleName, System::String* holderName);
    int32_t LiveSpawnedCount();

    static void DefineClass(ro2ded::ClassBuilder<PrefabPool>& c);
};

// A group of prefab pools.
struct SpawnPool : DazazEngine::MonoBehaviour
{
    System::Collections::Generic::List<PrefabPool*>* prefabPools = nullptr;
    System::Collections::Generic::Dictionary<System::String*, PrefabPool*>* prefabsByName = nullptr;
    System::Collections::Generic::List<DazazEngine::Object*>* spawned = nullptr;

    void AddPrefabPool(PrefabPool* pool);
    void RemovePrefabPool(PrefabPool* pool);

    static void DefineClass(ro2ded::ClassBuilder<SpawnPool>& c);
};
