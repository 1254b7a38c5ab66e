#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyChangeDispatch.h"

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
        GetInitCleanupRegistry().RunInitializers();
        DestroyTypeRegistry();
        InitializeObjectCore();
        TypeRegistry& registry = *GetTypeRegistry();
        RegisterAllClasses(registry);
        registry.RegisterClass(MakeClassDescriptor<TransformChangeListener>(9847, kClassFlagNone));
        registry.BuildTypeIndices();
        MessageHandler& handler = GetMessageHandler();
        handler.Initialize(&registry, Object::GetClassTypeRecord());
        TransformChangeDispatch::Destroy();
        TransformHierarchyChangeDispatch::Destroy();
        registry.InitializeAllClasses();
        RegisterMessageHandler<&TransformChangeListener::OnTransformChanged>(kOnTransformChanged);
        handler.ResolveCallbacks();
    }

    void TearDown() override
    {
        // Components first, newest objects first.
        for (size_t i = m_Objects.size(); i-- > 0;)
        {
            GameObject* go = m_Objects[i];
            go->BeginDestroyComponents();
            while (go->GetComponentCount() != 0)
            {
                const int last = go->GetComponentCount() - 1;
                Dazaz::Component* component = go->GetComponentPtrAtIndex(last);
                go->RemoveComponentAtIndex(last);
                Object::Delete(component);
            }
            Object::Delete(go);
        }
        m_Objects.clear();
        GetTypeRegistry()->CleanupAllClasses();
        GetMessageHandler().Cleanup();
    }

    template <typename T> static T* Create()
    {
        return static_cast<T*>(Object::CreateByType(TypeOf<T>(), kInstanceIDNone, kMemBaseObject));
    }

    // A game object with a transform that is not awake yet, linked below
    // parent through the pointers only (as a loader leaves them).
    Transform* MakeLoaded(const char* name, Transform* parent = nullptr, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* go = Create<GameObject>();
        go->SetName(name);
        Transform* t = Create<Transform>();
        go->AddComponentNoAwake(t);
        t->SetSerializedLocalTRS(position, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        if (parent != nullptr)
        {
            t->SetParentInternal(parent);
            parent->GetChildrenInternal().push_back(t);
        }
        m_Objects.push_back(go);
        return t;
    }

    TransformChangeListener* AddListener(Transform* t)
    {
        TransformChangeListener* listener = Create<TransformChangeListener>();
        t->GetGameObject().AddComponentInternal(listener);
        return listener;
    }

    std::vector<GameObject*> m_Objects;
};
