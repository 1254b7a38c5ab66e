#pragma once

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/tests/Physics2DSettingsInSlot.h"
#include "Runtime/Physics2DSolver/b2World.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"

// The 2D module started as the engine starts it: the manager first (module
// initialisation), then the classes (the settings class creates the world),
// then a settings object in its manager slot.
class Physics2DWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializePhysics2DModule();
        StartObjectWorld([this](TypeRegistry& registry) { RegisterTestClasses(registry); },
                         [this] { RegisterTestHandlers(); });
        settings = StartPhysics2DSettings();
    }
    void TearDown() override
    {
        objects.DeleteAll();
        StopPhysics2DSettings(settings);
        StopObjectWorld();
        CleanupPhysics2DModule();
    }
    virtual void RegisterTestClasses(TypeRegistry&) {}
    virtual void RegisterTestHandlers() {}

    Physics2DManager& Manager() { return *GetPhysics2DManager(); }
    b2World& World() { return *GetWorld2D(); }

    GameObject* MakeObject(const char* name, const Vector3f& position, Transform* parent = nullptr)
    {
        GameObject* go = objects.Make(name);
        if (parent != nullptr)
            go->GetTransform()->SetParent(parent, false);
        go->GetTransform()->SetPosition(position);
        return go;
    }
    template <class T> T* Add(GameObject& go)
    {
        T* component = CreateObject<T>();
        component->Reset();
        go.AddComponentInternal(component);
        return component;
    }
    // A box on a new object, with a dynamic body when asked.
    BoxCollider2D* AddBox(const char* name, const Vector3f& position, const Vector2f& size, bool body)
    {
        GameObject* go = MakeObject(name, position);
        if (body)
            Add<Rigidbody2D>(*go);
        BoxCollider2D* box = Add<BoxCollider2D>(*go);
        box->SetSize(size);
        return box;
    }

    Physics2DSettings* settings = nullptr;
    GameObjectFactory objects;
};
