#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

namespace Pathfinding
{
struct GraphNode;

// Which nodes a nearest-node query may return.
struct NearestNodeConstraint : System::Object
{
    int32_t graphMask = -1;
    bool testArea = false;
    int32_t requiredArea = -1;
    bool testWalkability = true;
    bool requiredWalkable = true;
    bool distanceInXZ = false;
    bool testTags = true;
    int32_t allowedTags = -1;
    bool limitDistance = true;

    static NearestNodeConstraint* Default();
    static NearestNodeConstraint* None();

    static inline ro2ded::VirtualSlot<bool(int32_t, System::Object*)> SuitableGraphSlot;
    static inline ro2ded::VirtualSlot<bool(GraphNode*)> SuitableSlot;
    bool SuitableGraph(int32_t graphIndex, System::Object* graph) { return SuitableGraphSlot(this, graphIndex, graph); }
    bool Suitable(GraphNode* node) { return SuitableSlot(this, node); }
    bool SuitableGraphImpl(int32_t graphIndex, System::Object* graph);
    bool SuitableImpl(GraphNode* node);

    static void DefineClass(ro2ded::ClassBuilder<NearestNodeConstraint>& c);
};

// The constraint every path starts with: once the start node is known,
// later queries keep to its connected area.
struct StartAreaConstraint : NearestNodeConstraint
{
    static StartAreaConstraint* Default();
    void SetStart(GraphNode* node);

    static void DefineClass(ro2ded::ClassBuilder<StartAreaConstraint>& c);
};

// The result of a nearest-node query: the nearest node at all and the
// nearest one the query's constraint admits.
struct NNInfo
{
    GraphNode* node = nullptr;
    GraphNode* constrainedNode = nullptr;
    DazazEngine::Vector3 clampedPosition{};
    DazazEngine::Vector3 constClampedPosition{};

    NNInfo() = default;
    explicit NNInfo(GraphNode* n);
    void UpdateInfo();
    void SetConstrained(GraphNode* n, DazazEngine::Vector3 position);
    DazazEngine::Vector3 ToPosition() const { return clampedPosition; }
    GraphNode* ToNode() const { return node; }
    static NNInfo FromNode(GraphNode* n) { return NNInfo(n); }

    static void DefineClass(ro2ded::ClassBuilder<NNInfo>& c);
};

// Where a graph's line cast stopped.
struct GraphHitInfo
{
    DazazEngine::Vector3 origin{};
    DazazEngine::Vector3 point{};
    GraphNode* node = nullptr;
    DazazEngine::Vector3 edgeOrigin{};
    DazazEngine::Vector3 edgeDirection{};

    GraphHitInfo() = default;
    explicit GraphHitInfo(DazazEngine::Vector3 p) : point(p) {}
    float GetDistance() const;

    static void DefineClass(ro2ded::ClassBuilder<GraphHitInfo>& c);
};
} // namespace Pathfinding
