#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/SeekerModifier.h"

namespace Pathfinding
{
// Pulls a finished path's points taut through the portals between its
// consecutive nodes (string pulling in the XZ plane), for navmesh-like
// graphs whose raw result is a chain of node centres. Order 10.
struct FunnelModifier : ModifierComponent
{
    typedef System::Collections::Generic::List<DazazEngine::Vector3> PointList;

    // A string-pulled path longer than this is cut short with a warning.
    static constexpr int32_t kMaxResultPoints = 2000;

    int32_t GetOrderOwn() { return 10; }
    void ApplyOwn(Path* path);
    // Entry i of left and right is portal i (entry 0 both the start, the last
    // both the end). Appends the straightened path to result, or answers
    // false (nothing appended) when there is nothing to straighten. The two
    // lists are pruned in place.
    static bool RunFunnel(PointList* left, PointList* right, PointList* result);

    static void DefineClass(ro2ded::ClassBuilder<FunnelModifier>& c);
};
} // namespace Pathfinding
