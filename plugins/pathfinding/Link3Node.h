#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/PointNode.h"

namespace Pathfinding
{
struct Link3;

// A link node of a portal link: always two connections, its partner link
// node and the navmesh node under it, and the portal the funnel passes.
struct Link3Node : PointNode
{
    Link3* link = nullptr;
    DazazEngine::Vector3 portalA{};
    DazazEngine::Vector3 portalB{};

    explicit Link3Node(AstarPath* astar) : PointNode(astar) {}

    bool TryGetPortalLink(GraphNode* other, System::Collections::Generic::List<DazazEngine::Vector3>* left,
                          System::Collections::Generic::List<DazazEngine::Vector3>* right, bool backwards);
    // The navmesh node on the far side of the link, seen from `a`.
    GraphNode* GetOther(GraphNode* a);
    GraphNode* GetOtherInternal(GraphNode* a);

    static void DefineClass(ro2ded::ClassBuilder<Link3Node>& c);

private:
    // False for fewer than two connections; more than two is an error.
    bool HasPair();
};
} // namespace Pathfinding
