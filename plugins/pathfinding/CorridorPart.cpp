/*
 * Registers the abstract base of the corridor parts, with no fields or methods but the
 * IPooledObject interface.
 */
#include "plugins/pathfinding/CorridorPart.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
void CorridorPart::DefineClass(ro2ded::ClassBuilder<CorridorPart>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "CorridorPart").Abstract().Implements<IPooledObject>();
}
} // namespace Pathfinding
