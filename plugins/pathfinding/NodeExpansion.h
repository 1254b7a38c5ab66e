#pragma once

#include <cstdint>
#include <utility>

#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
// The search step every node kind shares for one traversable neighbour:
// open it on its first visit in this search, or take the cheaper way
// between the two records (the way back only where canGoBack() allows).
// next is other's record in this context, found by the caller.
template <typename CanGoBack>
inline void ExpandTowardsRecord(GraphNode* self, GraphNode* other, PathNode& next, uint32_t cost, Path* path,
                                PathNode& record, SearchContext* context, CanGoBack&& canGoBack)
{
    if (next.pathId != context->GetPathId())
    {
        next.parent = &record;
        next.pathId = context->GetPathId();
        next.SetCost(cost);
        next.H = path->CalculateHScore(other);
        other->RecomputeG(path, next);
        context->PushOpen(next);
    }
    else if (AddCosts(record.G, cost, path->GetTagPenalty(other)) < next.G)
    {
        next.SetCost(cost);
        next.parent = &record;
        other->RecomputeGSubtree(path, next, context);
    }
    else if (AddCosts(next.G, cost, path->GetTagPenalty(self)) < record.G && canGoBack())
    {
        record.parent = &next;
        record.SetCost(cost);
        self->RecomputeGSubtree(path, record, context);
    }
}

template <typename CanGoBack>
inline void ExpandTowards(GraphNode* self, GraphNode* other, uint32_t cost, Path* path, PathNode& record,
                          SearchContext* context, CanGoBack&& canGoBack)
{
    // other is a linked neighbour, never null: its record is read directly.
    ExpandTowardsRecord(self, other, context->GetPathNodeOf(other, other->index), cost, path, record, context,
                        std::forward<CanGoBack>(canGoBack));
}

inline void ExpandTowards(GraphNode* self, GraphNode* other, uint32_t cost, Path* path, PathNode& record,
                          SearchContext* context)
{
    ExpandTowards(self, other, cost, path, record, context, [] { return true; });
}
} // namespace Pathfinding
