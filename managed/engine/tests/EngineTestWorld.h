#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassRegistry.h"

// An engine component type that has no managed class of its own.
class UnwrappedTestComponent : public Dazaz::Component
{
    REGISTER_CLASS(UnwrappedTestComponent, Component);

public:
    UnwrappedTestComponent(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
};

// A scripting manager whose one assembly is the engine assembly.
class EngineAssemblyManager : public ScriptingManager
{
public:
    int GetAssemblyCount() const override { return 1; }
    ScriptingImagePtr GetAssemblyImage(int index) const override
    {
        return index == 0 ? ro2ded::OpenAssembly("DazazEngine.dll") : nullptr;
    }
};

// The managed runtime started as the shell starts it, the engine assembly
// open, and a fresh engine world per test whose engine types map to their
// managed classes.
class EngineWorldTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GetInitCleanupRegistry().RunInitializers();
        static bool started = false;
        if (!started)
        {
            const char* argv[] = {"engine_tests"};
            started = InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
            ro2ded::OpenAssembly("DazazEngine.dll");
        }
        ASSERT_TRUE(started);
    }

    void SetUp() override
    {
        DestroyTypeRegistry();
        InitializeObjectCore();
        TypeRegistry& registry = *GetTypeRegistry();
        RegisterAllClasses(registry);
        registry.RegisterClass(MakeClassDescriptor<UnwrappedTestComponent>(9871, kClassFlagNone));
        registry.BuildTypeIndices();
        MessageHandler& handler = GetMessageHandler();
        handler.Initialize(&registry, Object::GetClassTypeRecord());
        TransformChangeDispatch::Destroy();
        TransformHierarchyChangeDispatch::Destroy();
        registry.InitializeAllClasses();
        handler.ResolveCallbacks();
        m_Manager = std::make_unique<EngineAssemblyManager>();
        SetScriptingManager(m_Manager.get());
        m_Manager->RebuildNativeTypeTables();
    }

    void TearDown() override
    {
        for (size_t i = m_Objects.size(); i-- > 0;)
            DestroyGameObject(m_Objects[i]);
        m_Objects.clear();
        SetScriptingManager(nullptr);
        m_Manager.reset();
        GetTypeRegistry()->CleanupAllClasses();
        GetMessageHandler().Cleanup();
    }

    template <typename T> static T* Create()
    {
        return static_cast<T*>(Object::CreateByType(TypeOf<T>(), kInstanceIDNone, kMemBaseObject));
    }

    // An active game object with a transform, placed under parent.
    Transform* Make(const char* name, Transform* parent = nullptr, const Vector3f& localPosition = Vector3f::zero)
    {
        GameObject* go = Create<GameObject>();
        go->SetName(name);
        Transform* transform = Create<Transform>();
        go->AddComponentInternal(transform);
        go->Activate();
        if (parent != nullptr)
            transform->SetParent(parent, false);
        transform->SetLocalPosition(localPosition);
        m_Objects.push_back(go);
        return transform;
    }

    static DazazEngine::Transform* Managed(Transform* transform)
    {
        return static_cast<DazazEngine::Transform*>(GetScriptingWrapper(transform));
    }

    // Destroys a game object made here ahead of the tear-down.
    void Destroy(Transform* transform)
    {
        GameObject* go = &transform->GetGameObject();
        for (size_t i = 0; i < m_Objects.size(); ++i)
        {
            if (m_Objects[i] == go)
            {
                m_Objects.erase(m_Objects.begin() + i);
                break;
            }
        }
        DestroyGameObject(go);
    }

private:
    static void DestroyGameObject(GameObject* go)
    {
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

    std::unique_ptr<ScriptingManager> m_Manager;
    std::vector<GameObject*> m_Objects;
};
