#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/BaseClasses/transform/TransformAccess.h"

struct TransformHierarchy;

// Reports structural changes of transforms (a subtree created, moved,
// re-parented, destroyed, children changed) at once to up to 31 systems,
// each of which marks the nodes it wants. Main thread only.
class TransformHierarchyChangeDispatch
{
public:
    enum HierarchyChangeKind
    {
        kHierarchyCreated = 1,
        kChildrenChanged = 2,
        kMovedInHierarchy = 4,
        kMovedToOtherHierarchy = 5, // created there + moved
        kSubtreeDestroyed = 8,
    };
    static constexpr int kMaxSystems = 31;

    typedef void (*Callback)(const TransformAccess* items, unsigned count);

    TransformHierarchyChangeDispatch();

    // The first free entry 0..30, or -1 (with an error) when all are taken.
    // interestKinds must not be 0 (0 marks a free entry).
    SInt32 RegisterSystem(UInt32 interestKinds, Callback callback);
    void SetSystemInterested(TransformHierarchy& hierarchy, SInt32 index, SInt32 system, bool interested);
    bool IsSystemInterested(const TransformHierarchy& hierarchy, SInt32 index, SInt32 system) const;

    // Calls each system whose kinds share a bit with kinds once, with the
    // interested nodes of the subtree of index (depth-first).
    void DispatchSelfAndAllChildren(TransformHierarchy& hierarchy, SInt32 index, UInt32 kinds);
    // The same over index and its ancestors up to the root (-1: nothing).
    void DispatchSelfAndParents(TransformHierarchy& hierarchy, SInt32 index, UInt32 kinds);

    UInt32 GetUsedSystems() const { return m_UsedSystems; }

    static TransformHierarchyChangeDispatch* Get() { return s_Instance; }
    static void Create();
    static void Destroy();

private:
    struct Entry
    {
        SInt32 interestKinds;
        Callback callback;
    };
    template <class NextFunction>
    void Dispatch(TransformHierarchy& hierarchy, SInt32 index, UInt32 count, UInt32 kinds, NextFunction next);

    UInt32 m_UsedSystems;
    Entry m_Entries[kMaxSystems];

    static TransformHierarchyChangeDispatch* s_Instance;
};
