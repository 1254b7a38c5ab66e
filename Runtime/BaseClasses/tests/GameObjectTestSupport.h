/*
 * Supplies probe components that record what a game object does to them, and a world to run them
 * in. A test calls SetUpGameObjectWorld, adds probes through the factory, and ends with
 * TearDownGameObjectWorld. Each probe keeps its own counters and lists, while the awake,
 * deactivate and destroying events also go to one shared list that shows their order across
 * probes.
 */
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "tests/support/SceneWorld.h"

// What the probe components saw, in order, across all of them.
inline std::vector<std::string>& ProbeEvents()
{
    // A static inside an inline function is a single object for the whole program, so every source
    // file that includes this sees the same list.
    static std::vector<std::string> events;
    return events;
}

// A component that records its calls; its message mask is settable.
class ProbeComponent : public Dazaz::Component
{
    REGISTER_CLASS(ProbeComponent, Component);

public:
    ProbeComponent(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    // On whichever thread deletes it (the batch deletion thread included).
    ~ProbeComponent() override
    {
        // For a DerivedProbeComponent the derived part is already destroyed here, so the hook may
        // use only the ProbeComponent members.
        if (onDeleted != nullptr)
            onDeleted(*this);
    }

    void AwakeAfterLoad(AwakeFromLoadMode mode) override
    {
        awakeModes.push_back(static_cast<int>(mode));
        // The event is added before the hook runs, so events caused by the hook come after it.
        ProbeEvents().push_back(tag + ":awake" + std::to_string(static_cast<int>(mode)));
        if (onAwake != nullptr)
            onAwake(*this);
    }
    void Deactivate(DeactivateOperation operation) override
    {
        deactivations.push_back(static_cast<int>(operation));
        ProbeEvents().push_back(tag + ":deactivate");
        if (onDeactivate != nullptr)
            onDeactivate(*this);
    }
    UInt32 GetMessageMask() override
    {
        // Counted so that a test can tell a fresh query from a reuse of an earlier answer.
        ++maskQueries;
        return mask;
    }
    void OnMessageMaskChanged(UInt32 newMask) override { maskChanges.push_back(newMask); }
    void OnGameObjectDestroying() override { ProbeEvents().push_back(tag + ":destroying"); }

    // Not an override: it is reached through the message handler registered below. The method and
    // the hook field differ only in the case of their first letter.
    void OnLayersChanged()
    {
        ++layersChanged;
        if (onLayersChanged != nullptr)
            onLayersChanged(*this);
    }
    void OnDidRemoveComponent(Dazaz::Component* removed) { removedSeen.push_back(removed); }
    void OnDidAddComponent(Dazaz::Component* added) { addedSeen.push_back(added); }

    std::string tag;
    UInt32 mask = 0;
    int maskQueries = 0;
    std::vector<int> awakeModes;
    std::vector<int> deactivations;
    std::vector<UInt32> maskChanges;
    int layersChanged = 0;
    // Raw pointers kept for comparison; they do not keep the components alive.
    std::vector<Dazaz::Component*> removedSeen;
    std::vector<Dazaz::Component*> addedSeen;
    // Plain function pointers, so a lambda given here cannot capture; it has to work through the
    // probe it receives or through globals.
    void (*onAwake)(ProbeComponent&) = nullptr;
    void (*onDeactivate)(ProbeComponent&) = nullptr;
    void (*onLayersChanged)(ProbeComponent&) = nullptr;
    void (*onDeleted)(ProbeComponent&) = nullptr;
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
    StartObjectWorld(
        [](TypeRegistry& registry)
        {
            RegisterTestClass<ProbeComponent>(registry, 9811);
            RegisterTestClass<DerivedProbeComponent>(registry, 9812);
        },
        []
        {
            RegisterMessageHandler<&ProbeComponent::OnLayersChanged>(kOnLayersChanged);
            RegisterMessageHandler<&ProbeComponent::OnDidRemoveComponent>(kOnDidRemoveComponent);
            RegisterMessageHandler<&ProbeComponent::OnDidAddComponent>(kOnDidAddComponent);
        });
    // The list outlives each world, so events left from an earlier test are dropped here.
    ProbeEvents().clear();
}

inline void TearDownGameObjectWorld()
{
    StopObjectWorld();
}

// Game objects with probes on them.
class ProbeObjectFactory : public GameObjectFactory
{
public:
    ProbeComponent* AddProbe(GameObject* go, const char* tag, UInt32 mask = 0)
    {
        ProbeComponent* probe = CreateObject<ProbeComponent>();
        // Tag and mask are set before the probe is attached, so that events and mask queries
        // during the attach already see them.
        probe->tag = tag;
        probe->mask = mask;
        go->AddComponentInternal(probe);
        return probe;
    }
};
