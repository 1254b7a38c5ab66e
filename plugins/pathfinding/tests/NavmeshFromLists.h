/*
 * Lets a test build a navmesh graph from literal lists, with no mesh asset, by copying them into
 * managed arrays for GenerateNodes.
 */
#pragma once
// A navmesh graph's nodes from plain position and triangle lists.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/ro2ded/System/Array.h"
#include "plugins/pathfinding/NavmeshGraph.h"

inline void GenerateNavmeshFromLists(Pathfinding::NavmeshGraph* graph,
                                     const std::vector<DazazEngine::Vector3>& positions,
                                     const std::vector<int32_t>& triangles)
{
    // Indices are passed on unchecked, so tests can feed bad ones to GenerateNodes and watch it
    // refuse them.
    auto* p = System::ArrayOf<DazazEngine::Vector3>::New(static_cast<int32_t>(positions.size()));
    std::copy(positions.begin(), positions.end(), p->Data());
    auto* t = System::ArrayOf<int32_t>::New(static_cast<int32_t>(triangles.size()));
    std::copy(triangles.begin(), triangles.end(), t->Data());
    graph->GenerateNodes(p, t);
}
