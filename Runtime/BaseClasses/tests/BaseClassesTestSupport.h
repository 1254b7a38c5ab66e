/*
 * Supplies small concrete classes for the named-object and manager bases, plus a function that
 * rebuilds the global type registry with them. Each class adds only its registration and a
 * forwarding constructor, so what a test observes on an instance comes from the base class. The
 * set-up function has to run before a test creates one of them, because it is what puts their
 * types into the registry.
 */
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "tests/support/ObjectWorld.h"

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

// Shares its base with TestGlobalManager, so the two can be told apart only by type.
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
    RebuildGlobalTypeRegistry(true,
                              [](TypeRegistry& registry)
                              {
                                  RegisterTestClass<TestNamedAsset>(registry, 9701);
                                  RegisterTestClass<TestGlobalManager>(registry, 9702);
                                  RegisterTestClass<TestOtherGlobalManager>(registry, 9703);
                                  RegisterTestClass<TestLevelManager>(registry, 9704);
                              });
}
