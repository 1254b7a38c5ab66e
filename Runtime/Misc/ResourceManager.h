#pragma once

#include <map>
#include <utility>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/serialize/SerializeTraits.h"

// The dependency record of one resource: the objects it needs loaded first.
struct ResourceManager_Dependency
{
    PPtr<Object> m_Object;
    dynamic_array<PPtr<Object>> m_Dependencies = dynamic_array<PPtr<Object>>(kMemResource);

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Object);
        TRANSFER(m_Dependencies);
    }
};

// The table of the build's resource assets (manager slot 12): paths, stored
// in lower case by the build, mapped to objects, and for each object the
// objects it depends on. Filled once from the global managers file and then
// only searched.
class ResourceManager : public GlobalGameManager
{
    REGISTER_CLASS(ResourceManager, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    // Equal keys keep insertion (file) order: a multimap inserts at the end
    // of the equal range.
    typedef std::multimap<core::string, PPtr<Object>, std::less<core::string>,
                          LabelAllocator<std::pair<const core::string, PPtr<Object>>, kMemResource>>
        Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;
    typedef dynamic_array<ResourceManager_Dependency> DependencyContainer;

    ResourceManager(MemoryLabel label, ObjectCreationMode mode);
    ~ResourceManager() override;

    bool SkipInReferenceScan() const override { return true; }

    // The entries whose key equals the path with A-Z lowered; stored keys are
    // compared as they are.
    Range GetPathRange(const core::string& path) const;
    Range FindAllWithPath(const core::string& path) const { return GetPathRange(path); }
    // Every entry, in key order.
    Range GetAll() const { return Range(m_Container.begin(), m_Container.end()); }

    // Loads what the resource depends on: scripts first, then everything.
    void PreloadDependencies(InstanceID id);
    // Appends id and, recursively, each id it depends on, each once.
    void CollectDependencies(InstanceID id, dynamic_array<InstanceID>& ids) const;
    // The asynchronous resource load's list: every resource under path
    // (every resource for an empty path), each followed by the assets its
    // dependency record lists. Repeats are left to the caller.
    void CollectResourcesForLoad(const core::string& path, dynamic_array<InstanceID>& ids) const;

    // For building tables in code (tests, tools): inserts after equal keys.
    void AddResource(const core::string& path, PPtr<Object> object);
    DependencyContainer& GetDependentAssets() { return m_DependentAssets; }
    const DependencyContainer& GetDependentAssets() const { return m_DependentAssets; }
    const Container& GetContainer() const { return m_Container; }
    // Sorts the dependency records by object id (done after every read).
    void SortDependencies();

    // The body of the "map" node of m_Container, per backend.
    template <class TransferFunction> void TransferContainerBody(TransferFunction& transfer);

private:
    // The record of id, or null.
    const ResourceManager_Dependency* FindDependencyRecord(InstanceID id) const;

    Container m_Container;
    DependencyContainer m_DependentAssets;
};

// Asks the file layer for the class of an object that is not loaded, without
// loading it; null when unknown. The first preload pass uses it to find
// scripts among unloaded dependencies.
typedef const TypeRecord* (*UnloadedObjectClassQuery)(InstanceID id);
void SetUnloadedObjectClassQuery(UnloadedObjectClassQuery query);

// The manager of slot 12; null before it is loaded.
ResourceManager* GetResourceManager();

// CollectResourcesForLoad of the loaded manager; nothing before it is loaded.
void CollectResourceInstanceIDsForLoad(const core::string& path, dynamic_array<InstanceID>& ids);

// Loads from script wait for the procedural-texture queue when its module
// is set up (it installs the wait); nothing happens otherwise.
void SetProceduralQueueWait(void (*wait)());
void WaitForProceduralQueue();
