#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/Generic/Stack.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/IO/BinaryStreams.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/pathfinding/Int3.h"

namespace Pathfinding
{
struct AstarPath;
struct GraphNode;
struct Path;
struct PathNode;
struct SearchContext;

struct NodeVisitor : ro2ded::DelegateType<NodeVisitor, void(GraphNode*)>
{
    static void DefineClass(ro2ded::ClassBuilder<NodeVisitor>& c);
};

struct NodeVisitorCancelable : ro2ded::DelegateType<NodeVisitorCancelable, bool(GraphNode*)>
{
    static void DefineClass(ro2ded::ClassBuilder<NodeVisitorCancelable>& c);
};

// What graphs and nodes read and write their part of a graph file through.
struct GraphBinaryContext : System::Object
{
    System::IO::BinaryWriter* writer = nullptr;
    System::IO::BinaryReader* reader = nullptr;
    // Global node index -> node; set only while node references are read.
    System::ArrayOf<GraphNode*>* nodeMap = nullptr;
    // The same table as a lookup, for files whose highest node index lies far
    // beyond their node count: only the stored entries take memory.
    // nodeLookupLength is the table length the file gives.
    System::Collections::Generic::Dictionary<int32_t, GraphNode*>* nodeLookup = nullptr;
    int32_t nodeLookupLength = 0;
    // Index of the graph being read or written.
    uint32_t graphIndex = 0;

    // The stored form of a node reference: its global index, -1 for none.
    static int32_t GetNodeIdentifier(GraphNode* node);
    // The node a stored reference names; -1 gives none. An index outside the
    // map raises IndexOutOfRangeException, no map or an empty slot
    // InvalidOperationException: a file never resolves to a wrong node.
    GraphNode* GetNodeFromIdentifier(int32_t id) const;

    static void DefineClass(ro2ded::ClassBuilder<GraphBinaryContext>& c);
};

// Base of every node of every graph kind: the global index that addresses the
// node's search records, a packed flags word and an integer position.
// Connections belong to the derived kinds.
struct GraphNode : System::Object
{
    static constexpr uint32_t kWalkableMask = 1u;
    static constexpr uint32_t kAreaOffset = 1;
    static constexpr uint32_t kAreaMask = 0x3FFFEu;
    static constexpr uint32_t kMaxArea = 131071u;
    static constexpr uint32_t kTagOffset = 19;
    static constexpr uint32_t kTagMask = 0x00F80000u;
    static constexpr uint32_t kMaxTag = 31u;
    static constexpr uint32_t kGraphOffset = 24;
    static constexpr uint32_t kGraphMask = 0xFF000000u;
    // Connection costs share a word with two marks in the search records.
    static constexpr uint32_t kMaxConnectionCost = 0x0FFFFFFFu;

    int32_t index = 0;
    uint32_t flags = 0;
    Int3 position;

    // For the class record only; nodes are made with a manager.
    GraphNode() = default;
    // Takes a node index from the manager and registers the node with every
    // worker's search context; no manager raises ArgumentNullException.
    explicit GraphNode(AstarPath* astar);

    int32_t GetIndex() const { return index; }
    bool IsDisposed() const { return index == -1; }
    uint32_t GetFlags() const { return flags; }
    void SetFlags(uint32_t value) { flags = value; }
    bool IsWalkable() const { return (flags & kWalkableMask) != 0; }
    void SetWalkable(bool value) { flags = (flags & ~kWalkableMask) | (value ? 1u : 0u); }
    uint32_t GetArea() const { return (flags & kAreaMask) >> kAreaOffset; }
    // Values beyond the field are clamped (and logged) instead of spilling
    // into the neighbouring bits.
    void SetArea(uint32_t value);
    uint32_t GetTag() const { return (flags & kTagMask) >> kTagOffset; }
    void SetTag(uint32_t value);
    uint32_t GetGraphIndex() const { return flags >> kGraphOffset; }
    void SetGraphIndex(uint32_t value);
    // Nodes carry no penalty of their own.
    uint32_t GetPenalty() const { return 0; }
    void SetPenalty(uint32_t) {}
    Int3 GetPosition() const { return position; }

    // The largest cost a connection may carry; larger ones are clamped and
    // logged by the node kinds that store them.
    static uint32_t ClampConnectionCost(uint32_t cost);

    void Dispose();
    // G of record := parent's G + step cost + tag penalty of this node.
    void RecomputeG(Path* path, PathNode& record);

    static inline ro2ded::VirtualSlot<void(Path*, PathNode&, SearchContext*)> RecomputeGSubtreeSlot;
    static inline ro2ded::VirtualSlot<void(System::Collections::Generic::Stack<GraphNode*>*, uint32_t)> FillAreaSlot;
    static inline ro2ded::VirtualSlot<void(NodeVisitor*)> ForEachConnectionSlot;
    static inline ro2ded::VirtualSlot<void(GraphNode*, uint32_t)> AddConnectionSlot;
    static inline ro2ded::VirtualSlot<void(GraphNode*)> RemoveConnectionSlot;
    static inline ro2ded::VirtualSlot<void(bool)> RemoveAllConnectionsSlot;
    static inline ro2ded::VirtualSlot<bool(GraphNode*)> HasConnectionToSlot;
    static inline ro2ded::VirtualSlot<void()> RecomputeConnectionCostsSlot;
    static inline ro2ded::VirtualSlot<bool(GraphNode*, System::Collections::Generic::List<DazazEngine::Vector3>*,
                                           System::Collections::Generic::List<DazazEngine::Vector3>*, bool)>
        TryGetPortalSlot;
    static inline ro2ded::VirtualSlot<void(Path*, PathNode&, SearchContext*)> ExpandSlot;
    static inline ro2ded::VirtualSlot<void(GraphBinaryContext*)> WriteNodeSlot;
    static inline ro2ded::VirtualSlot<void(GraphBinaryContext*)> ReadNodeSlot;
    static inline ro2ded::VirtualSlot<void(GraphBinaryContext*)> WriteReferencesSlot;
    static inline ro2ded::VirtualSlot<void(GraphBinaryContext*)> ReadReferencesSlot;

    // Re-costs the record and every record below it in the search tree,
    // walking the tree with a list of its own rather than the call stack.
    void RecomputeGSubtree(Path* path, PathNode& record, SearchContext* context);
    void FillArea(System::Collections::Generic::Stack<GraphNode*>* stack, uint32_t area)
    {
        FillAreaSlot(this, stack, area);
    }
    void ForEachConnection(NodeVisitor* visitor) { ForEachConnectionSlot(this, visitor); }
    void AddConnection(GraphNode* node, uint32_t cost) { AddConnectionSlot(this, node, cost); }
    void RemoveConnection(GraphNode* node) { RemoveConnectionSlot(this, node); }
    void RemoveAllConnections(bool alsoReverse) { RemoveAllConnectionsSlot(this, alsoReverse); }
    bool HasConnectionTo(GraphNode* node) { return HasConnectionToSlot(this, node); }
    void RecomputeConnectionCosts() { RecomputeConnectionCostsSlot(this); }
    bool TryGetPortal(GraphNode* other, System::Collections::Generic::List<DazazEngine::Vector3>* left,
                      System::Collections::Generic::List<DazazEngine::Vector3>* right, bool backwards)
    {
        return TryGetPortalSlot(this, other, left, right, backwards);
    }
    void Expand(Path* path, PathNode& record, SearchContext* context) { ExpandSlot(this, path, record, context); }
    void WriteNode(GraphBinaryContext* ctx) { WriteNodeSlot(this, ctx); }
    void ReadNode(GraphBinaryContext* ctx) { ReadNodeSlot(this, ctx); }
    void WriteReferences(GraphBinaryContext* ctx) { WriteReferencesSlot(this, ctx); }
    void ReadReferences(GraphBinaryContext* ctx) { ReadReferencesSlot(this, ctx); }

    void RecomputeGSubtreeImpl(Path* path, PathNode& record, SearchContext* context);
    void FillAreaImpl(System::Collections::Generic::Stack<GraphNode*>* stack, uint32_t area);
    bool HasConnectionToImpl(GraphNode* node);
    void RecomputeConnectionCostsImpl() {}
    bool TryGetPortalImpl(GraphNode*, System::Collections::Generic::List<DazazEngine::Vector3>*,
                          System::Collections::Generic::List<DazazEngine::Vector3>*, bool)
    {
        return false;
    }
    void WriteNodeImpl(GraphBinaryContext* ctx);
    void ReadNodeImpl(GraphBinaryContext* ctx);
    void WriteReferencesImpl(GraphBinaryContext*) {}
    void ReadReferencesImpl(GraphBinaryContext*) {}

    static void DefineClass(ro2ded::ClassBuilder<GraphNode>& c);
};

// The cost of the connection between two nodes: their distance.
inline uint32_t CostBetween(const GraphNode* a, const GraphNode* b)
{
    return static_cast<uint32_t>(Int3::Subtract(a->position, b->position).get_costMagnitude());
}
} // namespace Pathfinding
