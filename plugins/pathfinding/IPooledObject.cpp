/*
 * Registers an interface whose one abstract method is bound to the static slot that the inline
 * OnEnterPool wrapper calls through.
 */
#include "plugins/pathfinding/IPooledObject.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
void IPooledObject::DefineClass(ro2ded::ClassBuilder<IPooledObject>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "IPooledObject")
        .Interface()
        .AbstractMethod("OnEnterPool", OnEnterPoolSlot);
}
} // namespace Pathfinding
