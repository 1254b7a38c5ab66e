/*
 * Cuts a computed path into the parts an agent follows in turn: a funnel for each run of triangle
 * nodes and a traversal for each link. Initialize checks the path, gives the old parts back to
 * their pools, then walks the node list once and appends parts in path order. The same parts list
 * serves every call, so a corridor can be initialized again for a new path.
 */
#include "plugins/pathfinding/CorridorPath.h"

#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/FunnelCorridor.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/Int3.h"
#include "plugins/pathfinding/Link2.h"
#include "plugins/pathfinding/Link3Node.h"
#include "plugins/pathfinding/LinkTraversal.h"
#include "plugins/pathfinding/ObjectPool.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/TriangleMeshNode.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

// Initialize walks and clears this list before filling it, so it must exist from the start.
CorridorPath::CorridorPath() : parts(ro2ded::New<System::Collections::Generic::List<CorridorPart*>>()) {}

void CorridorPath::Initialize(Seeker* s, Path* path, bool merge, int32_t simplification)
{
    ro2ded::NullCheck(path);
    if (path->GetCompletion() == Error)
        ro2ded::RaiseArgumentException("A path with an error cannot be followed", "path");
    System::Collections::Generic::List<GraphNode*>* nodes = path->nodePath;
    System::Collections::Generic::List<Vector3>* points = path->vectorPath;
    if (nodes == nullptr || nodes->get_Count() == 0)
        ro2ded::RaiseArgumentException("The path has no nodes", "path");
    // A run of triangles starts and ends at the path's first and last point.
    if (points == nullptr || points->get_Count() == 0)
        for (GraphNode* node : *nodes)
            if (ro2ded::As<TriangleMeshNode>(node) != nullptr)
                ro2ded::RaiseArgumentException("The path has navmesh nodes but no points", "path");
    // The argument checks come before any change, so a path they reject leaves the previous
    // corridor as it was.
    seeker = s;
    for (CorridorPart* part : *parts)
    {
        // The pool is chosen by concrete type, so a new kind of part needs its own branch here to
        // be released.
        if (auto* funnel = ro2ded::As<FunnelCorridor>(part))
            ObjectPool<FunnelCorridor>::Release(funnel);
        else if (auto* link = ro2ded::As<LinkTraversal>(part))
            ObjectPool<LinkTraversal>::Release(link);
    }
    parts->Clear();
    currentPart = 0;
    const int32_t count = nodes->get_Count();
    // Each branch moves i past what it used; nodes that are neither triangles nor part of a link
    // are stepped over.
    for (int32_t i = 0; i < count;)
    {
        GraphNode* node = nodes->At(i);
        if (ro2ded::As<TriangleMeshNode>(node) != nullptr)
        {
            FunnelCorridor* funnel = ObjectPool<FunnelCorridor>::Claim()->Initialize(this, GraphData::GetGraph(node));
            funnel->simplification = simplification;
            const uint32_t graph = node->GetGraphIndex();
            int32_t j = i;
            // Portal link nodes stay inside the run: their triangles answer
            // the link's portal.
            while (j < count && (nodes->At(j)->GetGraphIndex() == graph || ro2ded::As<Link3Node>(nodes->At(j))))
                ++j;
            // For nodes T T L L T with T a triangle and L a link node, the second run starts at
            // index 4: with merge it begins at the position of node 3, the link's far end,
            // otherwise at its own node's position. The first run's end mirrors this with node 2
            // or node 1.
            funnel->exactStart = i == 0  ? points->At(0)
                                 : merge ? Int3::ToVector3(nodes->At(i - 1)->position)
                                         : Int3::ToVector3(node->position);
            funnel->exactEnd = j == count ? points->At(points->get_Count() - 1)
                               : merge    ? Int3::ToVector3(nodes->At(j)->position)
                                          : Int3::ToVector3(nodes->At(j - 1)->position);
            // The last index is inclusive, while j is one past the run.
            funnel->BuildCorridor(nodes, i, j - 1);
            parts->Add(funnel);
            i = j;
        }
        else if (Link2* link = Link2::GetNodeLink(node))
        {
            // Counts the nodes after this one that share its graph index; a full link gives
            // exactly 1.
            int32_t k = 0;
            while (i + 1 + k < count && nodes->At(i + 1 + k)->GetGraphIndex() == node->GetGraphIndex())
                ++k;
            if (k > 1)
                ro2ded::RaiseExceptionByName(
                    ro2ded::GetCorlib(), "System", "Exception",
                    ("A link run of " + std::to_string(k) + " nodes after its first: a link has two nodes").c_str());
            // A lone link node, such as a path that ends on one, has nothing to traverse and
            // yields no part.
            if (k == 0)
            {
                ++i;
                continue;
            }
            // The node passed along is the one the path reaches first, which tells the two ends of
            // the link apart.
            parts->Add(ObjectPool<LinkTraversal>::Claim()->Initialize(link, node));
            i += 2;
        }
        else
            ++i;
    }
}

void CorridorPath::DefineClass(ro2ded::ClassBuilder<CorridorPath>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "CorridorPath")
        .Field("currentPart", &CorridorPath::currentPart)
        .Field("parts", &CorridorPath::parts)
        .Field("seeker", &CorridorPath::seeker)
        .Constructor<>()
        .Method("Initialize", &CorridorPath::Initialize)
        .Method("PartsLeft", &CorridorPath::PartsLeft)
        .Method("NextPart", &CorridorPath::NextPart)
        .Method("GetCurrentPart", &CorridorPath::GetCurrentPart);
}
} // namespace Pathfinding
