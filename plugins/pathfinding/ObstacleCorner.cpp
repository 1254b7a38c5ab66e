/*
 * Registers the corner type as a managed class with a parameterless constructor, listing its eight
 * data fields by name, both ring links included; a member renamed in the struct must be renamed in
 * this list too.
 */
#include "plugins/pathfinding/ObstacleCorner.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
void ObstacleCorner::DefineClass(ro2ded::ClassBuilder<ObstacleCorner>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "ObstacleCorner")
        .Field("ignore", &ObstacleCorner::ignore)
        .Field("position", &ObstacleCorner::position)
        .Field("dir", &ObstacleCorner::dir)
        .Field("height", &ObstacleCorner::height)
        .Field("avoidanceLayer", &ObstacleCorner::avoidanceLayer)
        .Field("unlinkPending", &ObstacleCorner::unlinkPending)
        .Field("next", &ObstacleCorner::next)
        .Field("prev", &ObstacleCorner::prev)
        .Constructor<>();
}
} // namespace Pathfinding
