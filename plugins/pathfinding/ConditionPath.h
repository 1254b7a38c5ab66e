#pragma once

#include "managed/engine/ValueTypes.h"
#include "plugins/pathfinding/PointToPointPath.h"

namespace Pathfinding
{
struct EndingCondition;

// A point-to-point search whose goal is the first node its ending
// condition accepts; by default the end node, like a plain point path.
struct ConditionPath : PointToPointPath
{
    EndingCondition* endingCondition = nullptr;

    static ConditionPath* Construct(DazazEngine::Vector3 start, DazazEngine::Vector3 end, OnPathDelegate* callback);

    void ResetForReuseCondition();
    void CompleteIfStartIsTargetCondition();
    void CalculateStepCondition(int64_t targetTick);

    static void DefineClass(ro2ded::ClassBuilder<ConditionPath>& c);
};
} // namespace Pathfinding
