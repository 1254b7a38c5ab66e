/*
 * Declares the base class of the graphs, two optional capabilities (area updates and line casts)
 * and the delegate types used around scanning. An overridable operation consists of a static slot,
 * a wrapper of the same name that dispatches through it and, unless it is abstract, an Impl method
 * with the default. Callers should use the wrapper, since calling an Impl directly bypasses a
 * graph's override. UpdatableGraph::Of is an unchecked cast, so the caller must already know that
 * the graph implements the capability.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/UniqueId.h"

namespace Pathfinding
{
// AstarPath and GraphUpdateObject appear here only as pointers, so their full definitions are not
// needed; NavigationGraph is announced early for the delegate signature below.
struct AstarPath;
struct NavigationGraph;
struct GraphUpdateObject;

struct ScanStatusCallback : ro2ded::DelegateType<ScanStatusCallback, void(System::Object*)>
{
    static void DefineClass(ro2ded::ClassBuilder<ScanStatusCallback>& c);
};

struct OnGraphDelegate : ro2ded::DelegateType<OnGraphDelegate, void(NavigationGraph*)>
{
    static void DefineClass(ro2ded::ClassBuilder<OnGraphDelegate>& c);
};

// Graphs that take graph update requests from the manager's update queue.
struct UpdatableGraph : System::Object
{
    // Where a graph's update runs (CanUpdateAsync).
    enum GraphUpdateThreading : int32_t
    {
        // The numbers are explicit because CanUpdateAsync hands them back as a plain int32_t.
        kMainThread = 0,
        kSeparateThread = 1,
        kSeparateThreadWithMainInit = 2,
    };

    // A slot is shared by the whole class, and the object passed as its first argument decides
    // which implementation runs. Being static inline, it is one definition however many sources
    // include the header.
    static inline ro2ded::VirtualSlot<void(GraphUpdateObject*)> UpdateAreaSlot;
    static inline ro2ded::VirtualSlot<void(GraphUpdateObject*)> UpdateAreaInitSlot;
    static inline ro2ded::VirtualSlot<int32_t(GraphUpdateObject*)> CanUpdateAsyncSlot;
    // The result is to be compared with the GraphUpdateThreading values.
    int32_t CanUpdateAsync(GraphUpdateObject* update) { return CanUpdateAsyncSlot(this, update); }
    void UpdateAreaInit(GraphUpdateObject* update) { UpdateAreaInitSlot(this, update); }
    void UpdateArea(GraphUpdateObject* update) { UpdateAreaSlot(this, update); }
    // A graph as the capability (the object is unchanged).
    static UpdatableGraph* Of(System::Object* graph) { return reinterpret_cast<UpdatableGraph*>(graph); }

    static void DefineClass(ro2ded::ClassBuilder<UpdatableGraph>& c);
};

// Graphs that answer a line cast between two points.
struct LinecastGraph : System::Object
{
    static inline ro2ded::VirtualSlot<bool(DazazEngine::Vector3, DazazEngine::Vector3, GraphNode*, GraphHitInfo&)>
        LinecastSlot;
    // The hit is passed by reference so that the implementation can fill in the caller's object;
    // the hint is forwarded as given.
    bool Linecast(DazazEngine::Vector3 start, DazazEngine::Vector3 end, GraphNode* hint, GraphHitInfo& hit)
    {
        return LinecastSlot(this, start, end, hint, hit);
    }

    static void DefineClass(ro2ded::ClassBuilder<LinecastGraph>& c);
};

// Base of every graph kind: identity, owning manager, the graph-to-world
// matrix pair and the operations the manager, the collection and the
// searches use on any graph.
struct NavigationGraph : System::Object
{
    // Null or of the wrong length until GetGuid or SetGuid puts it right, so read the identity
    // through GetGuid and not from this field.
    System::ArrayOf<uint8_t>* guidBytes = nullptr;
    AstarPath* manager = nullptr;
    int32_t initialPenalty = 0;
    bool open = false;
    uint32_t graphIndex = 0;
    System::String* name = nullptr;
    bool drawGizmos = true;
    bool infoScreenOpen = false;
    // Both start as identity, so each is the inverse of the other from the outset. Change them
    // through SetMatrix to keep that true.
    DazazEngine::Matrix4x4 matrix = DazazEngine::Matrix4x4::Matrix4x4Identity();
    DazazEngine::Matrix4x4 inverseMatrix = DazazEngine::Matrix4x4::Matrix4x4Identity();

    static inline ro2ded::VirtualSlot<int32_t()> CountNodesSlot;
    // Has no default, yet counting, relocation, nearest search, disposal and drawing all depend on
    // it. An implementation has to stop as soon as the visitor returns false.
    static inline ro2ded::VirtualSlot<void(NodeVisitorCancelable*)> GetNodesSlot;
    static inline ro2ded::VirtualSlot<void(DazazEngine::Matrix4x4, DazazEngine::Matrix4x4)> RelocateNodesSlot;
    static inline ro2ded::VirtualSlot<NNInfo(DazazEngine::Vector3, NearestNodeConstraint*, GraphNode*)> GetNearestSlot;
    static inline ro2ded::VirtualSlot<NNInfo(DazazEngine::Vector3, NearestNodeConstraint*)> GetNearestForceSlot;
    static inline ro2ded::VirtualSlot<void()> AwakeSlot;
    static inline ro2ded::VirtualSlot<void()> OnDestroySlot;
    static inline ro2ded::VirtualSlot<void(ScanStatusCallback*)> ScanInternalSlot;
    static inline ro2ded::VirtualSlot<DazazEngine::Color(GraphNode*, SearchContext*)> NodeColorSlot;
    static inline ro2ded::VirtualSlot<void(GraphBinaryContext*)> SerializeExtraInfoSlot;
    static inline ro2ded::VirtualSlot<void(GraphBinaryContext*)> DeserializeExtraInfoSlot;
    static inline ro2ded::VirtualSlot<void()> PostDeserializationSlot;
    static inline ro2ded::VirtualSlot<void(bool)> DrawGizmosSlot;

    int32_t CountNodes() { return CountNodesSlot(this); }
    // Visits every node until the visitor answers false.
    void GetNodes(NodeVisitorCancelable* visitor) { GetNodesSlot(this, visitor); }
    void RelocateNodes(DazazEngine::Matrix4x4 oldMatrix, DazazEngine::Matrix4x4 newMatrix)
    {
        RelocateNodesSlot(this, oldMatrix, newMatrix);
    }
    NNInfo GetNearest(DazazEngine::Vector3 position, NearestNodeConstraint* constraint, GraphNode* hint)
    {
        return GetNearestSlot(this, position, constraint, hint);
    }
    // These two differ in name from the three-argument form only in C++. Both end in the
    // GetNearest slot with a null hint, so an override covers them as well.
    NNInfo GetNearestOne(DazazEngine::Vector3 position);
    NNInfo GetNearestTwo(DazazEngine::Vector3 position, NearestNodeConstraint* constraint);
    NNInfo GetNearestForce(DazazEngine::Vector3 position, NearestNodeConstraint* constraint)
    {
        return GetNearestForceSlot(this, position, constraint);
    }
    void Awake() { AwakeSlot(this); }
    void OnDestroy() { OnDestroySlot(this); }
    // The status callback may be null, as it is when ScanInternalNoCallback or ScanWithCallbacks
    // calls this.
    void ScanInternal(ScanStatusCallback* status) { ScanInternalSlot(this, status); }
    // The debug colour of a node under the active manager's debug mode.
    DazazEngine::Color NodeColor(GraphNode* node, SearchContext* context) { return NodeColorSlot(this, node, context); }
    void SerializeExtraInfo(GraphBinaryContext* ctx) { SerializeExtraInfoSlot(this, ctx); }
    void DeserializeExtraInfo(GraphBinaryContext* ctx) { DeserializeExtraInfoSlot(this, ctx); }
    void PostDeserialization() { PostDeserializationSlot(this); }
    void DrawGizmos(bool drawNodes) { DrawGizmosSlot(this, drawNodes); }

    // Calls the visitor for every node (it always goes on).
    template <typename F> void ForEachNode(F&& visit)
    {
        // The lambda captures visit by reference, which holds only while this call runs. A
        // GetNodes implementation must therefore finish its visits before returning and not keep
        // the visitor for later.
        GetNodes(NodeVisitorCancelable::FromLambda(
            [&](GraphNode* node)
            {
                visit(node);
                return true;
            }));
    }

    void SetMatrix(DazazEngine::Matrix4x4 m);
    void ScanInternalNoCallback() { ScanInternal(nullptr); }
    void ScanWithCallbacks();
    // Retired: scanning goes through the manager or ScanInternal.
    void LegacyScan();
    // Static, because the answer comes from the path's own search data and not from a graph.
    static bool InSearchTree(GraphNode* node, Path* path);

    // Fresh bytes replace a missing or wrongly sized identity first.
    UniqueId GetGuid();
    void SetGuid(UniqueId guid);

    int32_t CountNodesImpl();
    void RelocateNodesImpl(DazazEngine::Matrix4x4 oldMatrix, DazazEngine::Matrix4x4 newMatrix);
    NNInfo GetNearestImpl(DazazEngine::Vector3 position, NearestNodeConstraint* constraint, GraphNode* hint);
    NNInfo GetNearestForceImpl(DazazEngine::Vector3 position, NearestNodeConstraint* constraint)
    {
        // Dispatches through the slot, so overriding GetNearest alone changes the forced query
        // too. Conversely, a GetNearest override that calls GetNearestForce without overriding it
        // as well would recurse without end.
        return GetNearest(position, constraint, nullptr);
    }
    // Empty so that Awake can be called on a graph that has nothing to set up.
    void AwakeImpl() {}
    DazazEngine::Color NodeColorImpl(GraphNode* node, SearchContext* context);
    void OnDestroyImpl();
    // Nothing is written here and nothing is read back below, so the two defaults match. A graph
    // that overrides one should override the other, or the reader would no longer consume what the
    // writer produced.
    void SerializeExtraInfoImpl(GraphBinaryContext*) {}
    void DeserializeExtraInfoImpl(GraphBinaryContext*) {}
    void PostDeserializationImpl() {}
    void DrawGizmosImpl(bool drawNodes);

    static void DefineClass(ro2ded::ClassBuilder<NavigationGraph>& c);
};
} // namespace Pathfinding
