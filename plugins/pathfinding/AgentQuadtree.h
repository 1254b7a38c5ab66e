#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
struct AvoidanceAgent;

// Index of the avoidance agents by horizontal position (x, z), rebuilt every
// step. Nodes live by value in one array addressed by index and a leaf's
// agents are chained through their `nextInNode`, so a rebuild allocates
// nothing once the array is large enough. Rect y means world z.
struct AgentQuadtree : System::Object
{
    struct Node
    {
        // Quadrants, low/high side of the centre in x, then in z; points on a
        // centre line go to the low side. A leaf has childLowLow == its index.
        int32_t childLowLow = 0;
        int32_t childLowHigh = 0;
        int32_t childHighLow = 0;
        int32_t childHighHigh = 0;
        // Agents pushed by Insert since allocation or distribution; it only
        // decides splitting and may wrap in a deepest leaf.
        uint8_t count = 0;
        AvoidanceAgent* linkedList = nullptr;

        void PushAgent(AvoidanceAgent* agent);
        void Distribute(System::ArrayOf<Node>* nodes, DazazEngine::Rect r);

        static void DefineClass(ro2ded::ClassBuilder<Node>& c);
    };

    static constexpr int32_t kLeafSize = 15;
    static constexpr int32_t kMaxDepth = 11;

    System::ArrayOf<Node>* nodes = nullptr;
    int32_t filledNodes = 1;
    DazazEngine::Rect bounds{};

    AgentQuadtree();

    void Clear();
    void SetBounds(DazazEngine::Rect r) { bounds = r; }
    int32_t AllocateNode();
    void Insert(AvoidanceAgent* agent);
    // Offers every agent near `point` to `agent` as a neighbour; returns the
    // search radius as the agent's full neighbour list left it.
    float Query(DazazEngine::Vector2 point, float radius, AvoidanceAgent* agent);
    void DebugDraw();

    static void DefineClass(ro2ded::ClassBuilder<AgentQuadtree>& c);

private:
    float QueryNode(int32_t index, DazazEngine::Vector2 point, float radius, AvoidanceAgent* agent,
                    DazazEngine::Rect r);
    void DebugDrawNode(int32_t index, DazazEngine::Rect r);
};
} // namespace Pathfinding
