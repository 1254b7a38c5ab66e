/*
 * Answers two questions about a crossing from the connections of a link node: which portal a path
 * passes, and which node lies beyond the partner. Both TryGetPortalLink and GetOther ask HasPair
 * first, so a node that is not fully joined yields false or null, while a surplus connection
 * raises an exception. GetOther finds the partner and lets it finish the step through
 * GetOtherInternal.
 */
#include "plugins/pathfinding/Link3Node.h"

#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/Link3.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
using DazazEngine::Vector3;
using System::Collections::Generic::List;

bool Link3Node::HasPair()
{
    const int32_t count = connections != nullptr ? connections->get_Length() : 0;
    if (count < 2)
        return false;
    if (count != 2)
        ro2ded::RaiseExceptionByName(
            ro2ded::GetCorlib(), "System", "Exception",
            ("A portal link node has " + std::to_string(count) + " connections, not 2").c_str());
    return true;
}

bool Link3Node::TryGetPortalLink(GraphNode*, List<Vector3>* left, List<Vector3>* right, bool)
{
    if (!HasPair())
        return false;
    // A null left asks only whether there is a portal; a caller that passes left must pass right
    // too.
    if (left != nullptr)
    {
        left->Add(portalA);
        ro2ded::NullCheck(right)->Add(portalB);
    }
    return true;
}

GraphNode* Link3Node::GetOtherInternal(GraphNode* a)
{
    if (connections == nullptr || connections->get_Length() < 2)
        return nullptr;
    return connections->Data()[0] == a ? connections->Data()[1] : connections->Data()[0];
}

// With nodes joined as mesh A, start, end, mesh B, asking start for the other side of mesh A finds
// end, and end then answers mesh B. Passing end to start would pick mesh A as the partner, which
// fails the cast and raises.
GraphNode* Link3Node::GetOther(GraphNode* a)
{
    if (!HasPair())
        return nullptr;
    GraphNode* partner = connections->Data()[0] == a ? connections->Data()[1] : connections->Data()[0];
    auto* node = ro2ded::As<Link3Node>(partner);
    if (node == nullptr)
        ro2ded::RaiseInvalidCastException("The partner of a portal link node is no link node");
    return node->GetOtherInternal(this);
}

void Link3Node::DefineClass(ro2ded::ClassBuilder<Link3Node>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "Link3Node")
        .Parent<PointNode>()
        .Field("link", &Link3Node::link)
        .Field("portalA", &Link3Node::portalA)
        .Field("portalB", &Link3Node::portalB)
        .Constructor<AstarPath*>()
        .Method("GetOther", &Link3Node::GetOther)
        .Method("GetOtherInternal", &Link3Node::GetOtherInternal)
        .Override(TryGetPortalSlot, &Link3Node::TryGetPortalLink);
}
} // namespace Pathfinding
