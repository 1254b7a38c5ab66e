#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyChangeDispatch.h"
#include "tests/support/SceneWorld.h"

// A component that records the "OnTransformChanged" flags it receives.
class TransformChangeListener : public Dazaz::Component
{
    REGISTER_CLASS(TransformChangeListener, Component);

public:
    TransformChangeListener(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    void OnTransformChanged(int flags) { received.push_back(flags); }
    std::vector<int> received;
};

// A fresh world for each test: the engine classes (Transform's set-up creates
// the two dispatchers), the listener and the message table.
class TransformWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TransformChangeDispatch::Destroy();
        TransformHierarchyChangeDispatch::Destroy();
        StartObjectWorld(
            [](TypeRegistry& registry) { RegisterTestClass<TransformChangeListener>(registry, 9847); },
            [] { RegisterMessageHandler<&TransformChangeListener::OnTransformChanged>(kOnTransformChanged); });
    }

    void TearDown() override
    {
        m_Objects.DeleteAll();
        StopObjectWorld();
    }

    template <typename T> static T* Create() { return CreateObject<T>(); }

    // A game object with a transform that is not awake yet, linked below
    // parent through the pointers only (as a loader leaves them).
    Transform* MakeLoaded(const char* name, Transform* parent = nullptr, const Vector3f& position = Vector3f(0, 0, 0))
    {
        return m_Objects.MakeLoaded(name, parent, position);
    }

    TransformChangeListener* AddListener(Transform* t)
    {
        TransformChangeListener* listener = CreateObject<TransformChangeListener>();
        t->GetGameObject().AddComponentInternal(listener);
        return listener;
    }

    GameObjectFactory m_Objects;
};
