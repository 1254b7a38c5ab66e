/*
 * Keeps a fixed table of systems and tells them about structural changes through callbacks made
 * inside the dispatch call. The entry number from RegisterSystem is also the system's bit in each
 * node's hierarchySystemInterested word, which SetSystemInterested sets or clears. Both public
 * dispatch calls work out how many nodes to visit and how to step, then share Dispatch for
 * filtering and calling.
 */
#include "Runtime/BaseClasses/transform/TransformHierarchyChangeDispatch.h"

#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

// Null before Create and after Destroy, and Get returns it unchecked.
TransformHierarchyChangeDispatch* TransformHierarchyChangeDispatch::s_Instance = nullptr;

TransformHierarchyChangeDispatch::TransformHierarchyChangeDispatch() : m_UsedSystems(0)
{
    for (Entry& entry : m_Entries)
        entry = Entry{0, nullptr};
}

void TransformHierarchyChangeDispatch::Create()
{
    // A repeated call keeps the existing instance and its registrations.
    if (s_Instance == nullptr)
        s_Instance = RequireAllocation(NewWithLabel<TransformHierarchyChangeDispatch>(kMemDefault),
                                       "the TransformHierarchyChangeDispatch");
}

void TransformHierarchyChangeDispatch::Destroy()
{
    DeleteWithLabel(s_Instance, kMemDefault);
    s_Instance = nullptr;
}

SInt32 TransformHierarchyChangeDispatch::RegisterSystem(UInt32 interestKinds, Callback callback)
{
    for (SInt32 i = 0; i < kMaxSystems; ++i)
    {
        if (m_Entries[i].interestKinds != 0)
            continue;
        m_Entries[i].interestKinds = SInt32(interestKinds);
        m_Entries[i].callback = callback;
        // While this mask is 0 both dispatch calls return before walking any nodes.
        m_UsedSystems |= 1u << i;
        return i;
    }
    ErrorString("TransformHierarchyChangeDispatch only supports up to 31 systems");
    return -1;
}

void TransformHierarchyChangeDispatch::SetSystemInterested(TransformHierarchy& hierarchy, SInt32 index, SInt32 system,
                                                           bool interested)
{
    // This also makes the -1 of a failed registration harmless to pass on, and keeps the shift
    // below in range.
    if (system < 0 || system >= kMaxSystems)
        return;
    // Only this node's word changes; descendants need their own call.
    if (interested)
        hierarchy.hierarchySystemInterested[index] |= 1u << system;
    else
        hierarchy.hierarchySystemInterested[index] &= ~(1u << system);
}

bool TransformHierarchyChangeDispatch::IsSystemInterested(const TransformHierarchy& hierarchy, SInt32 index,
                                                          SInt32 system) const
{
    if (system < 0 || system >= kMaxSystems)
        return false;
    return (hierarchy.hierarchySystemInterested[index] >> system) & 1u;
}

template <class NextFunction>
void TransformHierarchyChangeDispatch::Dispatch(TransformHierarchy& hierarchy, SInt32 index, UInt32 count, UInt32 kinds,
                                                NextFunction next)
{
    // Sized for the case that every visited node is interested, and reused for each system. It
    // lives only as long as this call, so a callback must copy the items it wants to keep.
    TransformTempArray<TransformAccess> items(count);
    for (SInt32 s = 0; s < kMaxSystems; ++s)
    {
        const Entry& entry = m_Entries[s];
        // With kinds 5, an entry interested in 4 is called and one interested in 2 is skipped.
        if ((UInt32(entry.interestKinds) & kinds) == 0 || entry.callback == nullptr)
            continue;
        const UInt32 bit = 1u << s;
        unsigned collected = 0;
        SInt32 k = index;
        // The nodes are walked again for each system, so interest bits changed by one callback are
        // seen by the systems after it.
        for (UInt32 n = 0; n < count && k != -1; ++n, k = next(k))
        {
            if (hierarchy.hierarchySystemInterested[k] & bit)
                items[collected++] = TransformAccess{&hierarchy, k};
        }
        if (collected != 0)
            entry.callback(items.data(), collected);
    }
}

void TransformHierarchyChangeDispatch::DispatchSelfAndAllChildren(TransformHierarchy& hierarchy, SInt32 index,
                                                                  UInt32 kinds)
{
    if (index < 0 || m_UsedSystems == 0)
        return;
    // In pre-order a subtree is one unbroken run, so the count ends the walk before the chain goes
    // on to nodes outside it.
    Dispatch(hierarchy, index, hierarchy.deepChildCount[index], kinds,
             [&hierarchy](SInt32 k) { return hierarchy.nextIndices[k]; });
}

void TransformHierarchyChangeDispatch::DispatchSelfAndParents(TransformHierarchy& hierarchy, SInt32 index, UInt32 kinds)
{
    if (index < 0 || m_UsedSystems == 0)
        return;
    // Counts the node itself too: a root gives 1, its grandchild 3. Items then run from the node
    // up to the root.
    UInt32 depth = 0;
    for (SInt32 k = index; k != -1; k = hierarchy.parentIndices[k])
        ++depth;
    Dispatch(hierarchy, index, depth, kinds, [&hierarchy](SInt32 k) { return hierarchy.parentIndices[k]; });
}
