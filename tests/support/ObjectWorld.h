#pragma once

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"

#include <algorithm>
#include <vector>

// The object system as tests start it: a fresh global type registry (Object,
// optionally the engine class table, whatever the test registers), the class
// hooks and the message table. The InstanceIDMap and the event pool stay as
// they are.

// Rebuilds the global type registry: Object, the engine classes when asked,
// then `registerMore(registry)` (test classes), then numbers it.
template <typename Function> void RebuildGlobalTypeRegistry(bool withEngineClasses, Function registerMore)
{
    GetInitCleanupRegistry().RunInitializers();
    DestroyTypeRegistry();
    InitializeObjectCore();
    TypeRegistry& registry = *GetTypeRegistry();
    if (withEngineClasses)
        RegisterAllClasses(registry);
    registerMore(registry);
    registry.BuildTypeIndices();
}

inline void RebuildGlobalTypeRegistry(bool withEngineClasses)
{
    RebuildGlobalTypeRegistry(withEngineClasses, [](TypeRegistry&) {});
}

// A started world: the engine classes and the test's classes registered,
// every class's set-up run, then `registerHandlers()` (RegisterMessageHandler
// calls) and the message table resolved. Pair with StopObjectWorld.
template <typename Classes, typename Handlers> void StartObjectWorld(Classes registerClasses, Handlers registerHandlers)
{
    RebuildGlobalTypeRegistry(true, registerClasses);
    TypeRegistry& registry = *GetTypeRegistry();
    MessageHandler& handler = GetMessageHandler();
    handler.Initialize(&registry, Object::GetClassTypeRecord());
    registry.InitializeAllClasses();
    registerHandlers();
    handler.ResolveCallbacks();
}

template <typename Classes> void StartObjectWorld(Classes registerClasses)
{
    StartObjectWorld(registerClasses, [] {});
}

// Runs the classes' clean-up and empties the message table.
inline void StopObjectWorld()
{
    GetTypeRegistry()->CleanupAllClasses();
    GetMessageHandler().Cleanup();
}

// The instance IDs of every live object, sorted.
inline std::vector<InstanceID> LiveObjectIDs()
{
    std::vector<InstanceID> ids;
    for (InstanceIDMap::iterator it = GetInstanceIDMap()->begin(); it != GetInstanceIDMap()->end(); ++it)
        ids.push_back(it->value->GetInstanceID());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Deletes every live object whose ID is not in 'kept' (from LiveObjectIDs):
// what a test made and left behind, which global setting changes of the
// next test would otherwise reach.
inline void DeleteObjectsNotIn(const std::vector<InstanceID>& kept)
{
    for (InstanceID id : LiveObjectIDs())
        if (!std::binary_search(kept.begin(), kept.end(), id))
            if (Object* object = GetInstanceIDMap()->FindObject(id))
                Object::DeleteLocked(object);
}

// Registers test class T under a persistent type id (test ids are 9000+).
template <typename T> void RegisterTestClass(TypeRegistry& registry, int persistentTypeID)
{
    registry.RegisterClass(MakeClassDescriptor<T>(persistentTypeID, kClassFlagNone));
}

// A new object of class T, owned by the caller (Object::Delete).
template <typename T> T* CreateObject(MemoryLabel label = kMemBaseObject)
{
    return static_cast<T*>(Object::CreateByType(TypeOf<T>(), kInstanceIDNone, label));
}

// Owns one new object of class T and deletes it when it goes.
template <typename T> struct ScopedObject
{
    ScopedObject() : object(CreateObject<T>()) {}
    ~ScopedObject() { Object::Delete(object); }
    ScopedObject(const ScopedObject&) = delete;
    ScopedObject& operator=(const ScopedObject&) = delete;
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    T* object;
};
