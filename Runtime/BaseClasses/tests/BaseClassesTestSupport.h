#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"

// Concrete classes over the abstract bases, registered only by the tests.
class TestNamedAsset : public NamedObject
{
    REGISTER_CLASS(TestNamedAsset, NamedObject);

public:
    TestNamedAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

class TestGlobalManager : public GlobalGameManager
{
    REGISTER_CLASS(TestGlobalManager, GlobalGameManager);

public:
    TestGlobalManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
};

class TestOtherGlobalManager : public GlobalGameManager
{
    REGISTER_CLASS(TestOtherGlobalManager, GlobalGameManager);

public:
    TestOtherGlobalManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
};

class TestLevelManager : public LevelGameManager
{
    REGISTER_CLASS(TestLevelManager, LevelGameManager);

public:
    TestLevelManager(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
};

// A fresh global registry: Object, the engine class table, the test classes.
inline void SetUpBaseClassesRegistry()
{
    GetInitCleanupRegistry().RunInitializers();
    DestroyTypeRegistry();
    InitializeObjectCore();
    TypeRegistry& registry = *GetTypeRegistry();
    RegisterAllClasses(registry);
    registry.RegisterClass(MakeClassDescriptor<TestNamedAsset>(9701, kClassFlagNone));
    registry.RegisterClass(MakeClassDescriptor<TestGlobalManager>(9702, kClassFlagNone));
    registry.RegisterClass(MakeClassDescriptor<TestOtherGlobalManager>(9703, kClassFlagNone));
    registry.RegisterClass(MakeClassDescriptor<TestLevelManager>(9704, kClassFlagNone));
    registry.BuildTypeIndices();
}

template <typename T> T* CreateBaseClassesObject()
{
    return static_cast<T*>(Object::CreateByType(TypeOf<T>(), kInstanceIDNone, kMemBaseObject));
}
