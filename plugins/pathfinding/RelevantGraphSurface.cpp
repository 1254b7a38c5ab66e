#include "plugins/pathfinding/RelevantGraphSurface.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
void RelevantGraphSurface::DefineClass(ro2ded::ClassBuilder<RelevantGraphSurface>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "RelevantGraphSurface")
        .Field("maxRange", &RelevantGraphSurface::maxRange)
        .Field("previous", &RelevantGraphSurface::previous)
        .Field("next", &RelevantGraphSurface::next)
        .Field("position", &RelevantGraphSurface::position)
        .Constructor<>()
        .Method("get_Root", &RelevantGraphSurface::get_Root)
        .Method("get_Position", &RelevantGraphSurface::get_Position)
        .Method("get_Next", &RelevantGraphSurface::get_Next)
        .Method("get_Prev", &RelevantGraphSurface::get_Prev);
}
} // namespace Pathfinding
