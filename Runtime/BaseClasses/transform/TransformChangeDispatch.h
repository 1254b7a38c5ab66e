#pragma once

#include "Runtime/BaseClasses/transform/TransformAccess.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/MemorySystem.h"

struct TransformHierarchy;

// Tracks value changes of transforms for up to 32 systems. Each node carries
// one bit per system saying the system wants it (systemInterested) and one
// saying it changed since the system last gathered (systemChanged). Changed
// hierarchies sit in a queue; a system gathers its changed nodes once per
// frame in parallel jobs. Main thread only, except inside a gather's jobs.
class TransformChangeDispatch
{
public:
    // Interest kinds: bit values of the registration argument.
    enum InterestKind
    {
        kInterestedInWorldPosition = 1,
        kInterestedInWorldRotation = 2,
        kInterestedInWorldScale = 4,
        // Recorded only: hierarchies do not copy it and no setter marks it.
        kInterestedInKind3 = 8,
    };
    static constexpr int kMaxSystems = 32;
    static constexpr int kBatchSize = 32;

    // (userData, job index, items, item count); called concurrently from
    // different jobs.
    typedef void (*BatchCallback)(void* userData, unsigned jobIndex, const TransformAccess* items, unsigned count);
    typedef void (*CompletionCallback)(void* userData);

    TransformChangeDispatch();
    ~TransformChangeDispatch();
    TransformChangeDispatch(const TransformChangeDispatch&) = delete;
    TransformChangeDispatch& operator=(const TransformChangeDispatch&) = delete;

    // The lowest free index 0..31, or -1 (with an error) when all are taken.
    SInt32 RegisterSystem(UInt32 interestKinds);
    // OR of the systems registered for any of the kinds.
    UInt32 GetSystemsInterestedIn(UInt32 kinds) const;
    // Refreshes the hierarchy's kind masks; interested sets the node's bit,
    // otherwise clears it in both its interest and its change word.
    void SetSystemInterested(TransformHierarchy& hierarchy, SInt32 index, SInt32 system, bool interested);
    bool IsSystemInterested(const TransformHierarchy& hierarchy, SInt32 index, SInt32 system) const;

    // Appends the hierarchy when it is not queued and holds changes other than
    // the has-changed bit.
    void QueueHierarchy(TransformHierarchy& hierarchy);
    // Takes a queued hierarchy out (the last entry moves into its place).
    void RemoveHierarchyFromQueue(TransformHierarchy& hierarchy);

    // Hands every node changed for the system to batchCallback in batches of
    // up to 32, clearing its bit, from jobs over ranges of the queue; waits
    // for them, then calls completionCallback (may be null).
    void GetAndClearChangedAsBatchedJobs(SInt32 system, BatchCallback batchCallback, void* userData,
                                         CompletionCallback completionCallback);

    UInt32 GetHasChangedSystemMask() const { return m_HasChangedSystemMask; }
    void SetHasChangedSystemMask(UInt32 mask) { m_HasChangedSystemMask = mask; }
    // The kind masks hierarchies copy: world position, rotation, scale.
    UInt32 GetKindSystems(int kind) const { return m_KindSystems[kind]; }

    size_t GetQueueSize() const { return m_Queue.size(); }
    TransformHierarchy* GetQueuedHierarchy(size_t i) const { return m_Queue[i]; }

    // The process-wide instance (null outside the transform class's life).
    static TransformChangeDispatch* Get() { return s_Instance; }
    // Creates the instance and registers the has-changed system (kinds 7);
    // Destroy frees it. Run by the Transform class's set-up and clean-up.
    static void Create();
    static void Destroy();

private:
    struct JobData;
    static void GatherJob(void* userData, unsigned jobIndex);

    dynamic_array<TransformHierarchy*> m_Queue;
    UInt32 m_KindSystems[4];
    UInt32 m_UsedSystems;
    UInt32 m_HasChangedSystemMask;

    static TransformChangeDispatch* s_Instance;
};

// The index of the has-changed system (-1 before it is registered).
extern SInt32 gHasChangedSystemIndex;

// Change flags of the "OnTransformChanged" message.
enum TransformChangedFlags
{
    kPositionChanged = 0x1,
    kRotationChanged = 0x2,
    kScaleChanged = 0x8,
    kChangedThroughParent = 0x10,
    kSilentAnchoredPositionUpdate = 0x20,
    kChangedByAnimation = 0x40,
    kParentChanged = 0x80,
    kChangedByLayout = 0x100,
    kSiblingOrderChanged = 0x200,
    // Bits that can wait in a node's pendingChangeFlags.
    kPendingChangeFlagsMask = 0x3F,
    // Bits of SendPendingTransformChanged's extra flags that travel along.
    kPendingExtraFlagsMask = 0x3C0,
};

// One "OnTransformChanged" delivery: the receiver and its flags.
struct TransformChangedMessage
{
    class Transform* transform;
    int flags;
};

// Records of up to 124 items live on the stack; bigger ones in "TempAlloc",
// freed on every way out (also when a receiver throws).
template <typename T> class TransformTempArray
{
public:
    static constexpr size_t kStackItems = 124;
    explicit TransformTempArray(size_t count)
        : m_Data(count <= kStackItems
                     ? m_Stack
                     : static_cast<T*>(RequireAllocation(
                           AllocateWithLabel(sizeof(T) * count, alignof(T), kMemTempAlloc), "a transform scratch")))
    {
    }
    ~TransformTempArray()
    {
        if (m_Data != m_Stack)
            FreeWithLabel(m_Data, kMemTempAlloc);
    }
    TransformTempArray(const TransformTempArray&) = delete;
    TransformTempArray& operator=(const TransformTempArray&) = delete;
    T* data() { return m_Data; }
    T& operator[](size_t i) { return m_Data[i]; }

private:
    T m_Stack[kStackItems];
    T* m_Data;
};

// The "OnTransformChanged" walk over the subtree of index, without sending:
// merges flags into the pending flags, propagates them down (a descendant
// without changes of its own gets its parent's plus 0x11), clears every
// pending byte and returns the listeners' records in depth-first order.
// records must hold deepChildCount[index] entries; returns how many it filled.
size_t CollectTransformChangedMessages(TransformHierarchy& hierarchy, SInt32 index, int flags,
                                       TransformChangedMessage* records);

// The same walk's outcome when no node of the subtree of index listens: the
// pending flags of the subtree are cleared and true returned. False, with
// nothing changed, when a listener is there.
bool ClearTransformChangedWithoutListeners(TransformHierarchy& hierarchy, SInt32 index);
