#include "plugins/pathfinding/GraphNode.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
void GraphNode::DefineClass(ro2ded::ClassBuilder<GraphNode>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GraphNode").Abstract();
}
} // namespace Pathfinding
