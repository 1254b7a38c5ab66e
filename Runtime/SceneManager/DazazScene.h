#pragma once

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/threads/ThreadSharedObject.h"

struct ExtractedQueuedObject;

// The transform layer knows a scene only as this opaque base.
class Scene
{
protected:
    Scene() = default;
    ~Scene() = default;
};

// One loaded (or loading) scene: where it came from, its load state, its four
// level managers and the list of its root transforms. Reference counted;
// main thread only, except the count.
class DazazScene : public Scene, public ThreadSharedObject
{
public:
    enum LoadState
    {
        kNotLoaded = 0,
        kLoading = 1,
        kLoaded = 2,
        kUnloading = 3,
    };
    static constexpr int kLevelManagerCount = 4;
    // The manager-table slot of level manager 0.
    static constexpr int kFirstLevelManagerSlot = 25;

    struct Identifier
    {
        UInt8 bytes[16] = {};
    };

    // label: the label scene objects are loaded under.
    DazazScene(int handle, MemoryLabel label, const core::string& path, const core::string& sharedAssetsPath,
               int buildIndex);
    ~DazazScene() override;
    DazazScene(const DazazScene&) = delete;
    DazazScene& operator=(const DazazScene&) = delete;

    // Drops one reference; the last frees the scene.
    virtual void Release() { ThreadSharedObject::Release(this, kMemSceneManager); }

    int GetHandle() const { return m_Handle; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }
    const core::string& GetPath() const { return m_Path; }
    const core::string& GetName() const { return m_Name; }
    void SetName(const core::string& name) { m_Name = name; }
    const core::string& GetSharedAssetsPath() const { return m_SharedAssetsPath; }
    const Identifier& GetIdentifier() const { return m_Identifier; }
    void SetIdentifier(const Identifier& identifier) { m_Identifier = identifier; }
    int GetBuildIndex() const { return m_BuildIndex; }
    int GetLoadState() const { return m_LoadState; }
    void SetLoadState(int state) { m_LoadState = state; }

    InstanceID GetLevelManagerID(int index) const { return m_LevelManagers[index]; }
    void SetLevelManagerID(int index, InstanceID id) { m_LevelManagers[index] = id; }
    // Finds the level managers among the objects of wake-up group 0, then
    // creates the missing ones of the classes that exist.
    void ResolveLevelManagers(const dynamic_array<ExtractedQueuedObject>* groups);
    // Puts the live level managers into manager-table slots 25-28.
    void InstallLevelManagers() const;
    // Destroys the four level managers and clears their ids.
    void DestroyLevelManagers();
    void ClearLevelManagers();

    // Root list. Appends unless already linked; sets the transform's scene.
    void AddRootTransform(Transform& transform);
    // Links at the head of the list.
    void AddRootTransformAtHead(Transform& transform);
    // Unlinks and clears the transform's scene.
    static void RemoveRootTransform(Transform& transform);
    int GetRootCount() const;
    bool HasRoots() const { return m_Roots.next != &m_Roots; }
    // The first root, or null.
    Transform* GetFirstRoot() const { return HasRoots() ? m_Roots.next->owner : nullptr; }
    void GetRoots(dynamic_array<Transform*>& roots) const;

    static DazazScene* FromScene(Scene* scene) { return static_cast<DazazScene*>(scene); }

private:
    int m_Handle;
    MemoryLabel m_Label;
    core::string m_Path;
    core::string m_Name;
    core::string m_SharedAssetsPath;
    Identifier m_Identifier;
    int m_BuildIndex;
    int m_LoadState;
    InstanceID m_LevelManagers[kLevelManagerCount];
    // Circular list through a head whose owner is null.
    SceneRootNode m_Roots;
};

// The scene name of a path: its last component without the extension.
core::string GetSceneNameFromPath(const core::string& path);
