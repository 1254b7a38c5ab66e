#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/BaseClasses/transform/Transform.h"

// What the probe components saw, in order, across all of them.
inline std::vector<std::string>& ProbeEvents()
{
    static std::vector<std::string> events;
    return events;
}

// A component that records its calls; its message mask is settable.
class ProbeComponent : public Dazaz::Component
{
    REGISTER_CLASS(ProbeComponent, Component);

public:
    ProbeComponent(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}

    void AwakeAfterLoad(AwakeFromLoadMode mode) override
    {
        awakeModes.push_back(static_cast<int>(mode));
        ProbeEvents().push_back(tag + ":awake" + std::to_string(static_cast<int>(mode)));
    }
    void Deactivate(DeactivateOperation operation) override
    {
        deactivations.push_back(static_cast<int>(operation));
        ProbeEvents().push_back(tag + ":deactivate");
        if (onDeactivate != nullptr)
            onDeactivate(*this);
    }
    UInt32 GetMessageMask() override { return mask; }
    void OnMessageMaskChanged(UInt32 newMask) override { maskChanges.push_back(newMask); }
    void OnGameObjectDestroying() override { ProbeEvents().push_back(tag + ":destroying"); }

    void OnLayersChanged()
    {
        ++layersChanged;
        if (onLayersChanged != nullptr)
            onLayersChanged(*this);
    }
    void OnDidRemoveComponent(Dazaz::Component* removed) { removedSeen.push_back(removed); }

    std::string tag;
    UInt32 mask = 0;
    std::vector<int> awakeModes;
    std::vector<int> deactivations;
    std::vector<UInt32> maskChanges;
    int layersChanged = 0;
    std::vector<Dazaz::Component*> removedSeen;
    void (*onDeactivate)(ProbeComponent&) = nullptr;
    void (*onLayersChanged)(ProbeComponent&) = nullptr;
};

// A subclass, for the class-range queries.
class DerivedProbeComponent : public ProbeComponent
{
    REGISTER_CLASS(DerivedProbeComponent, ProbeComponent);

public:
    DerivedProbeComponent(MemoryLabel label, ObjectCreationMode mode) : ProbeComponent(label, mode) {}
};

// A fresh world: the engine classes, the probes, class hooks run and the
// message table resolved.
inline void SetUpGameObjectWorld()
{
    GetInitCleanupRegistry().RunInitializers();
    DestroyTypeRegistry();
    InitializeObjectCore();
    TypeRegistry& registry = *GetTypeRegistry();
    RegisterAllClasses(registry);
    registry.RegisterClass(MakeClassDescriptor<ProbeComponent>(9811, kClassFlagNone));
    registry.RegisterClass(MakeClassDescriptor<DerivedProbeComponent>(9812, kClassFlagNone));
    registry.BuildTypeIndices();
    MessageHandler& handler = GetMessageHandler();
    handler.Initialize(&registry, Object::GetClassTypeRecord());
    registry.InitializeAllClasses();
    RegisterMessageHandler<&ProbeComponent::OnLayersChanged>(kOnLayersChanged);
    RegisterMessageHandler<&ProbeComponent::OnDidRemoveComponent>(kOnDidRemoveComponent);
    handler.ResolveCallbacks();
    ProbeEvents().clear();
}

inline void TearDownGameObjectWorld()
{
    GetTypeRegistry()->CleanupAllClasses();
    GetMessageHandler().Cleanup();
}

template <typename T> T* CreateWorldObject(MemoryLabel label = kMemBaseObject)
{
    return static_cast<T*>(Object::CreateByType(TypeOf<T>(), kInstanceIDNone, label));
}

// Creates game objects and deletes them (components first, newest first).
class GameObjectFactory
{
public:
    ~GameObjectFactory() { DeleteAll(); }

    GameObject* Make(const char* name, bool active = true, bool withTransform = true)
    {
        GameObject* go = CreateWorldObject<GameObject>();
        go->SetName(name);
        if (withTransform)
            go->AddComponentInternal(CreateWorldObject<Transform>());
        if (active)
            go->Activate();
        m_Objects.push_back(go);
        return go;
    }
    ProbeComponent* AddProbe(GameObject* go, const char* tag, UInt32 mask = 0)
    {
        ProbeComponent* probe = CreateWorldObject<ProbeComponent>();
        probe->tag = tag;
        probe->mask = mask;
        go->AddComponentInternal(probe);
        return probe;
    }
    // Takes over an object made elsewhere.
    void Adopt(GameObject* go) { m_Objects.push_back(go); }

    void DeleteAll()
    {
        for (size_t i = m_Objects.size(); i-- > 0;)
            DeleteComponentsAndObject(m_Objects[i]);
        m_Objects.clear();
    }
    // Deletes one object made here (its components first) and forgets it.
    void Delete(GameObject* go)
    {
        for (size_t i = 0; i < m_Objects.size(); ++i)
        {
            if (m_Objects[i] == go)
            {
                m_Objects.erase(m_Objects.begin() + i);
                DeleteComponentsAndObject(go);
                return;
            }
        }
    }

private:
    static void DeleteComponentsAndObject(GameObject* go)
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

    std::vector<GameObject*> m_Objects;
};
