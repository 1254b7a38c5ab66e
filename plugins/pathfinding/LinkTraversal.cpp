/*
 * Turns a link and the node by which a path enters it into an ordered pair of transforms, so that
 * a user can go from first to second without asking for the direction. Entering the pool clears
 * link only; first, second and reverse keep their old values until the next Initialize.
 */
#include "plugins/pathfinding/LinkTraversal.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/Link2.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
LinkTraversal* LinkTraversal::Initialize(Link2* l, GraphNode* node)
{
    link = ro2ded::NullCheck(l);
    // Any node other than the start node counts as entering at the end.
    reverse = node != reinterpret_cast<GraphNode*>(l->GetStartNode());
    first = reverse ? l->GetEndTransform() : l->GetStartTransform();
    second = reverse ? l->GetStartTransform() : l->GetEndTransform();
    return this;
}

void LinkTraversal::DefineClass(ro2ded::ClassBuilder<LinkTraversal>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "LinkTraversal")
        .Parent<CorridorPart>()
        .Field("link", &LinkTraversal::link)
        .Field("first", &LinkTraversal::first)
        .Field("second", &LinkTraversal::second)
        .Field("reverse", &LinkTraversal::reverse)
        .Constructor<>()
        .Method("Initialize", &LinkTraversal::Initialize)
        .Override(IPooledObject::OnEnterPoolSlot, &LinkTraversal::OnEnterPoolOwn);
}
} // namespace Pathfinding
