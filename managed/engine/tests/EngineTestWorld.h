#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptGarbageAtExit.h"

// An engine component type that has no managed class of its own.
class UnwrappedTestComponent : public Dazaz::Component
{
    REGISTER_CLASS(UnwrappedTestComponent, Component);

public:
    UnwrappedTestComponent(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
};

// A scripting manager over the named assemblies, the engine assembly first.
// Script assets find their classes only in these, so a copied behaviour of
// a class from an unlisted assembly would lose its script.
class EngineAssemblyManager : public ScriptingManager
{
public:
    explicit EngineAssemblyManager(std::vector<const char*> names = {"DazazEngine.dll"}) : m_Names(std::move(names)) {}
    int GetAssemblyCount() const override { return static_cast<int>(m_Names.size()); }
    ScriptingImagePtr GetAssemblyImage(int index) const override
    {
        return index >= 0 && index < GetAssemblyCount() ? ro2ded::OpenAssembly(m_Names[size_t(index)]) : nullptr;
    }

private:
    std::vector<const char*> m_Names;
};

// The managed runtime started as the shell starts it, the engine assembly
// open, and a fresh engine world per test whose engine types map to their
// managed classes.
// Starts the managed runtime with the engine assembly once per process;
// false when it cannot start.
inline bool StartEngineScriptingRuntime()
{
    GetInitCleanupRegistry().RunInitializers();
    static bool started = false;
    if (!started)
    {
        const char* argv[] = {"engine_tests"};
        started = InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv);
        if (started)
            FinalizeScriptGarbageAtExit();
        ro2ded::OpenAssembly("DazazEngine.dll");
    }
    return started;
}

class EngineWorldTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartEngineScriptingRuntime()); }

    void SetUp() override
    {
        TransformChangeDispatch::Destroy();
        TransformHierarchyChangeDispatch::Destroy();
        StartObjectWorld([](TypeRegistry& registry) { RegisterTestClass<UnwrappedTestComponent>(registry, 9871); });
        m_Manager = std::make_unique<EngineAssemblyManager>(AssemblyNames());
        SetScriptingManager(m_Manager.get());
        m_Manager->RebuildNativeTypeTables();
    }

    void TearDown() override
    {
        m_Objects.DeleteAll();
        SetScriptingManager(nullptr);
        m_Manager.reset();
        StopObjectWorld();
    }

    // The assemblies whose classes the world's behaviours use.
    virtual std::vector<const char*> AssemblyNames() const { return {"DazazEngine.dll"}; }

    template <typename T> static T* Create() { return CreateObject<T>(); }

    // An active game object with a transform, placed under parent.
    Transform* Make(const char* name, Transform* parent = nullptr, const Vector3f& localPosition = Vector3f::zero)
    {
        Transform* transform = m_Objects.Make(name)->GetTransform();
        if (parent != nullptr)
            transform->SetParent(parent, false);
        transform->SetLocalPosition(localPosition);
        return transform;
    }

    static DazazEngine::Transform* Managed(Transform* transform)
    {
        return static_cast<DazazEngine::Transform*>(GetScriptingWrapper(transform));
    }

    // Destroys a game object made here ahead of the tear-down.
    void Destroy(Transform* transform) { m_Objects.Delete(&transform->GetGameObject()); }

private:
    std::unique_ptr<ScriptingManager> m_Manager;
    GameObjectFactory m_Objects;
};
