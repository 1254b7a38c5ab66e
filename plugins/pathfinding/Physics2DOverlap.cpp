/*
 * Forwards circle and point overlap queries to installed function pointers; a query whose pointer
 * is null returns false, and both queries share one warning.
 */
#include "plugins/pathfinding/Physics2DOverlap.h"

#include <atomic>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/System/String.h"

namespace Pathfinding
{
namespace
{
void ReportMissing2DPhysics()
{
    static std::atomic<bool> reported{false};
    // exchange returns the previous value, so one caller sees false and logs, even when several
    // threads arrive together.
    if (!reported.exchange(true))
        GameLog::LogWarning(
            System::String::New("No 2D physics answers overlap queries: planar collision tests find no colliders"));
}
} // namespace

bool Physics2DOverlap::OverlapCircle(DazazEngine::Vector2 centre, float radius, int32_t layerMask)
{
    if (circleQuery == nullptr)
    {
        ReportMissing2DPhysics();
        return false;
    }
    return circleQuery(centre, radius, layerMask);
}

bool Physics2DOverlap::OverlapPoint(DazazEngine::Vector2 point, int32_t layerMask)
{
    if (pointQuery == nullptr)
    {
        ReportMissing2DPhysics();
        return false;
    }
    return pointQuery(point, layerMask);
}
} // namespace Pathfinding
