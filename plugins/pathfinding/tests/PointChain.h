#pragma once
// A point graph that is a chain: walkable nodes along x, `spacing` integer
// units apart, each linked both ways to the one before at a cost of
// `spacing`.
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointNode.h"

namespace Pathfinding
{
inline PointGraph* AddPointChain(GraphData* data, int32_t count, int32_t spacing = 1000)
{
    auto* graph = static_cast<PointGraph*>(data->AddGraphOfType(System::Type::Of<PointGraph>()));
    PointNode* previous = nullptr;
    for (int32_t x = 0; x < count; ++x)
    {
        PointNode* node = graph->AddNode(Int3(x * spacing, 0, 0));
        node->SetWalkable(true);
        if (previous != nullptr)
        {
            node->AddConnection(previous, static_cast<uint32_t>(spacing));
            previous->AddConnection(node, static_cast<uint32_t>(spacing));
        }
        previous = node;
    }
    return graph;
}
} // namespace Pathfinding
