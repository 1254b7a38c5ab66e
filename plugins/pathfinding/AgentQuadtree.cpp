/*
 * Sorts agents into a square-splitting tree on the ground plane and answers radius searches over
 * it. Insert walks down from node 0 and splits a full leaf on the way, and Query follows the same
 * centre lines back down to the leaves. Nodes store no rectangle: each descent derives it again
 * from bounds, so bounds must stay the same between the first Insert and the last Query. A rebuild
 * is Clear, then Insert for the agents, then queries.
 */
#include "plugins/pathfinding/AgentQuadtree.h"

#include <algorithm>
#include <cmath>

#include "managed/engine/Debug.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AvoidanceAgent.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
using DazazEngine::Rect;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

namespace agent_quadtree
{
constexpr int32_t kInitialNodes = 42;

// These four helpers cut r at c, the first half of the name giving the x side and the second the y
// side. With r from 0 to 10 both ways and c at (5, 5), LowHigh is x 0 to 5 and y 5 to 10.
Rect LowLow(Rect r, Vector2 c)
{
    return Rect::RectFromMinMax(r.RectGetXMin(), r.RectGetYMin(), c.x, c.y);
}
Rect LowHigh(Rect r, Vector2 c)
{
    return Rect::RectFromMinMax(r.RectGetXMin(), c.y, c.x, r.RectGetYMax());
}
Rect HighLow(Rect r, Vector2 c)
{
    return Rect::RectFromMinMax(c.x, r.RectGetYMin(), r.RectGetXMax(), c.y);
}
Rect HighHigh(Rect r, Vector2 c)
{
    return Rect::RectFromMinMax(c.x, c.y, r.RectGetXMax(), r.RectGetYMax());
}

// The child a point belongs to, and its rectangle; ties go to the low side.
int32_t ChildFor(const AgentQuadtree::Node& node, Vector2 q, Rect& r)
{
    // r comes in as the node's own rectangle and leaves as the child's, so a caller can loop
    // without tracking it. The node must already be split, since a leaf's childLowLow leads back
    // to itself.
    const Vector2 c = r.RectGetCenter();
    if (q.x > c.x)
    {
        if (q.y > c.y)
        {
            r = HighHigh(r, c);
            return node.childHighHigh;
        }
        r = HighLow(r, c);
        return node.childHighLow;
    }
    if (q.y > c.y)
    {
        r = LowHigh(r, c);
        return node.childLowHigh;
    }
    r = LowLow(r, c);
    return node.childLowLow;
}

Vector2 PlanePosition(const AvoidanceAgent* agent)
{
    return {agent->simPosition.x, agent->simPosition.z};
}
} // namespace agent_quadtree
using namespace agent_quadtree;

// Puts the agent at the head of the chain and leaves count alone; Insert raises it, Distribute
// does not.
void AgentQuadtree::Node::PushAgent(AvoidanceAgent* agent)
{
    agent->nextInNode = linkedList;
    linkedList = agent;
}

// Moves the whole chain into the four children, which must already be allocated in nodes. The
// moved agents are not added to the children's count, so a fresh child can take kLeafSize more
// before it splits.
void AgentQuadtree::Node::Distribute(System::ArrayOf<Node>* nodes, Rect r)
{
    while (linkedList != nullptr)
    {
        AvoidanceAgent* agent = linkedList;
        // Read before PushAgent, which overwrites nextInNode with the child's chain.
        AvoidanceAgent* successor = agent->nextInNode;
        Rect childRect = r;
        const int32_t child = ChildFor(*this, PlanePosition(agent), childRect);
        nodes->Data()[child].PushAgent(agent);
        linkedList = successor;
    }
    count = 0;
}

AgentQuadtree::AgentQuadtree() : nodes(System::ArrayOf<Node>::New(kInitialNodes)) {}

void AgentQuadtree::Clear()
{
    // A default node has childLowLow 0, which equals its own index, so the root starts as an empty
    // leaf. Later slots keep old contents until AllocateNode overwrites them.
    nodes->Data()[0] = Node{};
    filledNodes = 1;
}

// Returns the index of a new empty leaf. It may replace the nodes array, so a Node reference taken
// before the call must not be used after it.
int32_t AgentQuadtree::AllocateNode()
{
    const int32_t length = nodes->get_Length();
    if (filledNodes == length)
    {
        auto* grown = System::ArrayOf<Node>::New(length * 2);
        std::copy(nodes->Data(), nodes->Data() + length, grown->Data());
        nodes = grown;
    }
    Node fresh{};
    // Pointing at itself is what marks the node as a leaf.
    fresh.childLowLow = filledNodes;
    nodes->Data()[filledNodes] = fresh;
    return filledNodes++;
}

// An agent may be in the tree only once between two calls of Clear: a second Insert would reset
// its nextInNode and cut or loop the chain it already sits in.
void AgentQuadtree::Insert(AvoidanceAgent* agent)
{
    const Vector2 q = PlanePosition(agent);
    agent->nextInNode = nullptr;
    int32_t index = 0;
    Rect r = bounds;
    int32_t depth = 0;
    while (true)
    {
        depth++;
        if (nodes->Data()[index].childLowLow == index)
        {
            // The sixteenth counted agent splits a leaf. The root has depth 1, so splitting stops
            // at depth 11 and a leaf there takes any number of agents; without that limit, agents
            // at one and the same position would split forever.
            if (nodes->Data()[index].count >= kLeafSize && depth < kMaxDepth)
            {
                // Allocation may replace the array: address the node by index.
                const int32_t lowLow = AllocateNode();
                const int32_t lowHigh = AllocateNode();
                const int32_t highLow = AllocateNode();
                const int32_t highHigh = AllocateNode();
                Node& node = nodes->Data()[index];
                node.childLowLow = lowLow;
                node.childLowHigh = lowHigh;
                node.childHighLow = highLow;
                node.childHighHigh = highHigh;
                node.Distribute(nodes, r);
            }
            else
            {
                Node& node = nodes->Data()[index];
                node.PushAgent(agent);
                node.count++;
                return;
            }
        }
        // Reached both for an inner node and for a leaf just split, so the new agent goes down one
        // level and is tested again there.
        index = ChildFor(nodes->Data()[index], q, r);
    }
}

float AgentQuadtree::Query(Vector2 point, float radius, AvoidanceAgent* agent)
{
    return QueryNode(0, point, radius, agent, bounds);
}

// Returns the radius, possibly smaller, and each call passes it on to the next, so early finds
// narrow the rest of the search.
float AgentQuadtree::QueryNode(int32_t index, Vector2 q, float radius, AvoidanceAgent* agent, Rect r)
{
    const Node node = nodes->Data()[index];
    if (node.childLowLow == index)
    {
        for (AvoidanceAgent* a = node.linkedList; a != nullptr; a = a->nextInNode)
        {
            // The agent answers with a squared distance, hence the root before the radius shrinks.
            // It never grows here.
            const float s = agent->InsertAgentNeighbour(a, radius * radius);
            if (s < radius * radius)
                radius = std::sqrt(s);
        }
        return radius;
    }
    // Pruning uses only the centre lines, so agents outside the bounds are
    // still found.
    const Vector2 c = r.RectGetCenter();
    // With the centre at (0, 0), q at (3, 3) and radius 5, the low x side is entered because 3 - 5
    // is below 0. If a leaf there cuts the radius to 2, childHighLow is skipped, as 3 - 2 is not
    // below 0.
    if (q.x - radius < c.x)
    {
        if (q.y - radius < c.y)
            radius = QueryNode(node.childLowLow, q, radius, agent, LowLow(r, c));
        if (q.y + radius > c.y)
            radius = QueryNode(node.childLowHigh, q, radius, agent, LowHigh(r, c));
    }
    if (q.x + radius > c.x)
    {
        if (q.y - radius < c.y)
            radius = QueryNode(node.childHighLow, q, radius, agent, HighLow(r, c));
        if (q.y + radius > c.y)
            radius = QueryNode(node.childHighHigh, q, radius, agent, HighHigh(r, c));
    }
    return radius;
}

void AgentQuadtree::DebugDraw()
{
    DebugDrawNode(0, bounds);
}

// Outlines the node's rectangle at height 0, then recurses. Splitting empties a node's chain, so
// only leaves draw the yellow lines from their first agent to the others.
void AgentQuadtree::DebugDrawNode(int32_t index, Rect r)
{
    using DazazEngine::Debug;
    const float x0 = r.RectGetXMin(), x1 = r.RectGetXMax(), z0 = r.RectGetYMin(), z1 = r.RectGetYMax();
    Debug::DebugDrawLineWhite({x0, 0, z0}, {x1, 0, z0});
    Debug::DebugDrawLineWhite({x1, 0, z0}, {x1, 0, z1});
    Debug::DebugDrawLineWhite({x1, 0, z1}, {x0, 0, z1});
    Debug::DebugDrawLineWhite({x0, 0, z1}, {x0, 0, z0});
    const Node node = nodes->Data()[index];
    if (node.childLowLow != index)
    {
        const Vector2 c = r.RectGetCenter();
        DebugDrawNode(node.childHighHigh, HighHigh(r, c));
        DebugDrawNode(node.childHighLow, HighLow(r, c));
        DebugDrawNode(node.childLowHigh, LowHigh(r, c));
        DebugDrawNode(node.childLowLow, LowLow(r, c));
    }
    const Vector3 up{0, 1, 0};
    for (AvoidanceAgent* a = node.linkedList; a != nullptr; a = a->nextInNode)
        Debug::DebugDrawLine(node.linkedList->simPosition + up, a->simPosition + up, {1, 1, 0, 0.5f});
}

void AgentQuadtree::Node::DefineClass(ro2ded::ClassBuilder<Node>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "AgentQuadtree/Node")
        .Field("childLowLow", &Node::childLowLow)
        .Field("childLowHigh", &Node::childLowHigh)
        .Field("childHighLow", &Node::childHighLow)
        .Field("childHighHigh", &Node::childHighHigh)
        .Field("count", &Node::count)
        .Field("linkedList", &Node::linkedList)
        .Method("PushAgent", &Node::PushAgent)
        .Method("Distribute", &Node::Distribute);
}

// QueryNode and DebugDrawNode are not registered; they are reached through Query and DebugDraw.
void AgentQuadtree::DefineClass(ro2ded::ClassBuilder<AgentQuadtree>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "AgentQuadtree")
        .Field("nodes", &AgentQuadtree::nodes, ro2ded::kFieldPrivate)
        .Field("filledNodes", &AgentQuadtree::filledNodes, ro2ded::kFieldPrivate)
        .Field("bounds", &AgentQuadtree::bounds, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("Clear", &AgentQuadtree::Clear)
        .Method("SetBounds", &AgentQuadtree::SetBounds)
        .Method("AllocateNode", &AgentQuadtree::AllocateNode)
        .Method("Insert", &AgentQuadtree::Insert)
        .Method("Query", &AgentQuadtree::Query)
        .Method("DebugDraw", &AgentQuadtree::DebugDraw);
}
} // namespace Pathfinding
