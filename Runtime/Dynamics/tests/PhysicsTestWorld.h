#pragma once

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "tests/support/ObjectWorld.h"

// The object world with the physics classes set up (kit, scene, hooks) and a
// physics manager in its slot.
class PhysicsWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([this](TypeRegistry& registry) { RegisterTestClasses(registry); },
                         [this] { RegisterTestHandlers(); });
        manager = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        Object::Delete(manager);
        StopObjectWorld();
    }

    // Classes a test adds to the world, and their message handlers.
    virtual void RegisterTestClasses(TypeRegistry& registry) {}
    virtual void RegisterTestHandlers() {}

    physx::PxScene& Scene() { return *GetDynamicsScene(); }

    PhysicsManager* manager = nullptr;
};
