#pragma once

// The finished search a path follower is handed in a test.

#include <vector>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/PointToPointPath.h"

// A start-to-end path through the points, ended with completion.
inline Pathfinding::PointToPointPath* MakeFollowedPath(const std::vector<DazazEngine::Vector3>& points,
                                                       int32_t completion = Pathfinding::Complete)
{
    auto* path = Pathfinding::PointToPointPath::Construct(points.front(), points.back(), nullptr, nullptr);
    path->vectorPath = ro2ded::New<System::Collections::Generic::List<DazazEngine::Vector3>>();
    for (const DazazEngine::Vector3& p : points)
        path->vectorPath->Add(p);
    path->SetCompletion(completion);
    return path;
}
