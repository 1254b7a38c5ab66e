#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/TagMaskPair.h"

namespace Pathfinding
{
struct EndpointModifier;
struct GraphNode;
struct MultiTargetPath;
struct PointToPointPath;

// What a seeker runs over its paths: before a path is queued and after it
// came back. Lower orders run first.
struct ISeekerModifier : System::Object
{
    static inline ro2ded::VirtualSlot<int32_t()> GetOrderSlot;
    static inline ro2ded::VirtualSlot<void(Path*)> ApplySlot;
    static inline ro2ded::VirtualSlot<void(Path*)> PreProcessSlot;
    int32_t GetOrder() { return GetOrderSlot(this); }
    void Apply(Path* path) { ApplySlot(this, path); }
    void PreProcess(Path* path) { PreProcessSlot(this, path); }
    // A modifier object as the capability (the object is unchanged).
    static ISeekerModifier* Of(System::Object* modifier) { return reinterpret_cast<ISeekerModifier*>(modifier); }

    static void DefineClass(ro2ded::ClassBuilder<ISeekerModifier>& c);
};

// The component that requests paths for its game object and runs its
// modifiers over them. One seeker serves one agent: a new request
// supersedes the previous one.
struct Seeker : DazazEngine::MonoBehaviour
{
    enum ModifierPass : int32_t
    {
        kBeforeSearch = 0,
        kAfterSearch = 1,
    };

    bool drawPathGizmos = true;
    bool drawNodeGizmos = false;
    EndpointModifier* endpointModifier = nullptr;
    int32_t traversableTagMask = -1;
    // Older saved data; only read by the after-load migration.
    TagMaskPair legacyTraversableTags{-1, -1};
    System::ArrayOf<int32_t>* tagPenalties = nullptr;
    OnPathDelegate* pathCallback = nullptr;
    OnPathDelegate* beforeSearchHook = nullptr;
    OnPathDelegate* afterSearchHook = nullptr;
    System::Collections::Generic::List<DazazEngine::Vector3>* lastPointPath = nullptr;
    System::Collections::Generic::List<GraphNode*>* lastNodePath = nullptr;
    Path* currentPath = nullptr;
    Path* heldPath = nullptr;
    OnPathDelegate* completeHandler = nullptr;
    OnPathDelegate* partialHandler = nullptr;
    OnPathDelegate* requestCallback = nullptr;
    int32_t currentPathId = 0;
    System::Collections::Generic::List<ISeekerModifier*>* modifiers = nullptr;

    Seeker();

    Path* GetCurrentPath() { return currentPath; }
    bool IsDone();
    PointToPointPath* CreatePath(DazazEngine::Vector3 start, DazazEngine::Vector3 end,
                                 System::Func<DazazEngine::Vector3>* startProvider);
    Path* StartPathPlain(DazazEngine::Vector3 start, DazazEngine::Vector3 end);
    Path* StartPathWithProvider(DazazEngine::Vector3 start, DazazEngine::Vector3 end,
                                System::Func<DazazEngine::Vector3>* startProvider);
    Path* StartPath(DazazEngine::Vector3 start, DazazEngine::Vector3 end, OnPathDelegate* callback,
                    int32_t graphMask = -1);
    // The three-argument form by itself, for callers that look it up.
    Path* StartPathWithCallback(DazazEngine::Vector3 start, DazazEngine::Vector3 end, OnPathDelegate* callback)
    {
        return StartPath(start, end, callback, -1);
    }
    Path* StartPathObject(Path* path, OnPathDelegate* callback, int32_t graphMask);
    MultiTargetPath* StartMultiTargetPath(DazazEngine::Vector3 start, System::ArrayOf<DazazEngine::Vector3>* ends,
                                          bool pathsForAll, OnPathDelegate* callback, int32_t graphMask = -1);
    MultiTargetPath* StartMultiTargetPathReversed(System::ArrayOf<DazazEngine::Vector3>* starts,
                                                  DazazEngine::Vector3 end, bool pathsForAll, OnPathDelegate* callback,
                                                  int32_t graphMask = -1);
    MultiTargetPath* StartMultiTargetPathObject(MultiTargetPath* path, OnPathDelegate* callback, int32_t graphMask);

    // Appends, then re-sorts the list by order; no duplicate check.
    void RegisterModifier(ISeekerModifier* modifier);
    // Removes the first occurrence, if any.
    void DeregisterModifier(ISeekerModifier* modifier);
    void AddModifier(ISeekerModifier* modifier) { RegisterModifier(modifier); }
    bool RemoveModifier(ISeekerModifier* modifier);

    void PostProcess(Path* path) { RunModifiers(kAfterSearch, path); }
    void RunModifiers(int32_t pass, Path* path);
    void ReleaseHeldPath();
    void OnPathDone(Path* path) { OnPathDoneWith(path, true, true); }
    void OnPartialPathDone(Path* path) { OnPathDoneWith(path, true, false); }
    void OnMultiPathDone(Path* path) { OnPathDoneWith(path, false, true); }
    void OnPathDoneWith(Path* path, bool runModifiers, bool sendCallbacks);

    void Awake();
    void OnDestroy();
    void OnDrawGizmos();
    void OnBeforeSerialize() {}
    void OnAfterDeserialize();

    static int32_t ComparePriority(ISeekerModifier* a, ISeekerModifier* b);
    static void DefineClass(ro2ded::ClassBuilder<Seeker>& c);

private:
    void LaunchPath(Path* path, OnPathDelegate* callback);
};

// Base of the path post-processors a seeker owns directly.
struct SeekerModifier : System::Object
{
    Seeker* seeker = nullptr;

    // The seeker is stored even when it is null or destroyed; only a live
    // one is told.
    void AttachToSeeker(Seeker* target);
    void DetachFromSeeker(Seeker* target);

    static inline ro2ded::VirtualSlot<void(Path*)> PreparePathSlot;
    void PreparePath(Path* path) { PreparePathSlot(this, path); }
    void PreparePathImpl(Path*) {}

    static void DefineClass(ro2ded::ClassBuilder<SeekerModifier>& c);
};

// Base of the path post-processors that live as components next to a
// seeker: registered from wake-up until destruction.
struct ModifierComponent : DazazEngine::MonoBehaviour
{
    Seeker* seeker = nullptr;

    void Awake();
    void OnDestroy();
    void PreProcessImpl(Path*) {}

    static void DefineClass(ro2ded::ClassBuilder<ModifierComponent>& c);
};
} // namespace Pathfinding
