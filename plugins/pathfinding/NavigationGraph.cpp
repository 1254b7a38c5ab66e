/*
 * Supplies the default behaviour that graph kinds share: counting, moving and disposing nodes,
 * nearest-node search and debug drawing. These defaults walk the nodes through ForEachNode, which
 * relies on the GetNodes slot that a concrete graph has to fill. DefineClass binds each default to
 * its slot, and calls through the slots let a graph replace one default without touching the
 * others. Debug drawing and the distance limit read their settings from AstarPath::active, so
 * their results depend on the active manager as well as on the graph.
 */
#include "plugins/pathfinding/NavigationGraph.h"

#include <cmath>
#include <limits>

#include "managed/engine/GL.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphDebugColors.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PathNode.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/SearchContext.h"

namespace Pathfinding
{
using DazazEngine::Matrix4x4;
using DazazEngine::Vector3;

void ScanStatusCallback::DefineClass(ro2ded::ClassBuilder<ScanStatusCallback>& c)
{
    // The registered name is OnScanStatus, not the C++ type name, so a lookup by managed name has
    // to use this string.
    DefineDelegate(c, kPathfindingAssembly, kPathfindingNamespace, "OnScanStatus");
}

void OnGraphDelegate::DefineClass(ro2ded::ClassBuilder<OnGraphDelegate>& c)
{
    DefineDelegate(c, kPathfindingAssembly, kPathfindingNamespace, "OnGraphDelegate");
}

void UpdatableGraph::DefineClass(ro2ded::ClassBuilder<UpdatableGraph>& c)
{
    // Purely abstract: there is no default to fall back on, so an implementing graph has to supply
    // all three methods.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "UpdatableGraph")
        .Interface()
        .AbstractMethod("UpdateArea", UpdateAreaSlot)
        .AbstractMethod("UpdateAreaInit", UpdateAreaInitSlot)
        .AbstractMethod("CanUpdateAsync", CanUpdateAsyncSlot);
}

void LinecastGraph::DefineClass(ro2ded::ClassBuilder<LinecastGraph>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "LinecastGraph")
        .Interface()
        .AbstractMethod("Linecast", LinecastSlot);
}

NNInfo NavigationGraph::GetNearestOne(Vector3 position)
{
    // Passes the None constraint instead of null because GetNearestImpl null-checks its
    // constraint.
    return GetNearest(position, NearestNodeConstraint::None(), nullptr);
}

NNInfo NavigationGraph::GetNearestTwo(Vector3 position, NearestNodeConstraint* constraint)
{
    return GetNearest(position, constraint, nullptr);
}

void NavigationGraph::SetMatrix(Matrix4x4 m)
{
    // The two matrices have to change together; assigning matrix alone would leave inverseMatrix
    // describing the previous placement.
    matrix = m;
    inverseMatrix = Matrix4x4::Matrix4x4InverseOf(m);
}

int32_t NavigationGraph::CountNodesImpl()
{
    int32_t count = 0;
    // Costs one full walk of the nodes per call; a graph that stores its size can override the
    // slot.
    ForEachNode([&](GraphNode*) { ++count; });
    return count;
}

void NavigationGraph::RelocateNodesImpl(Matrix4x4 oldMatrix, Matrix4x4 newMatrix)
{
    // Undoes the old placement, then applies the new one. If the old matrix shifts x by 10 and the
    // new one by 25, a node at x = 12 goes back to 2 and ends at 27. The argument is used, not the
    // matrix field, so the caller must pass the matrix the current positions were made with, and
    // it must be invertible.
    Matrix4x4 m = Matrix4x4::Matrix4x4Multiply(newMatrix, Matrix4x4::Matrix4x4InverseOf(oldMatrix));
    ForEachNode([&](GraphNode* node)
                { node->position = Int3::FromVector3(m.Matrix4x4MultiplyPoint(Int3::ToVector3(node->position))); });
    // Stored last, so that the matrix field matches the moved positions and can serve as oldMatrix
    // next time.
    SetMatrix(newMatrix);
}

// A single linear pass keeps two winners, the nearest node of all and the nearest one that meets
// the constraint. The hint is ignored here.
NNInfo NavigationGraph::GetNearestImpl(Vector3 position, NearestNodeConstraint* constraint, GraphNode*)
{
    ro2ded::NullCheck(constraint);
    // Infinity means no limit. The limit is a squared distance, like dist below, so no square root
    // is needed.
    float maxDistSqr = std::numeric_limits<float>::infinity();
    if (constraint->limitDistance && AstarPath::active != nullptr)
        maxDistSqr = AstarPath::active->get_maxNearestDistanceSqr();
    float minDist = std::numeric_limits<float>::infinity();
    float minConstDist = std::numeric_limits<float>::infinity();
    GraphNode* minNode = nullptr;
    GraphNode* minConstNode = nullptr;
    ForEachNode(
        [&](GraphNode* node)
        {
            Vector3 d = Int3::ToVector3(node->position);
            float dx = position.x - d.x, dy = position.y - d.y, dz = position.z - d.z;
            float dist = dx * dx + dy * dy + dz * dz;
            // The strict comparison keeps the first node visited when two are equally near.
            if (dist < minDist)
            {
                minDist = dist;
                minNode = node;
            }
            // The cheap distance tests come first, so Suitable is asked only about nodes that
            // could still win. The limit is exclusive: with maxDistSqr at 100, a node exactly 10
            // away has dist 100 and is rejected.
            if (dist < minConstDist && dist < maxDistSqr && constraint->Suitable(node))
            {
                minConstDist = dist;
                minConstNode = node;
            }
        });
    NNInfo result(minNode);
    // Without a suitable node the plain nearest one takes its place, even beyond the distance
    // limit. A non-null constrainedNode is therefore no proof that the constraint was met. In an
    // empty graph both are null and the result stays as built.
    GraphNode* chosen = minConstNode != nullptr ? minConstNode : minNode;
    if (chosen != nullptr)
    {
        result.constrainedNode = chosen;
        result.constClampedPosition = Int3::ToVector3(chosen->position);
    }
    return result;
}

void NavigationGraph::OnDestroyImpl()
{
    // Nodes are disposed while the graph is still walking them, so a GetNodes implementation must
    // not need a node again after visiting it.
    ForEachNode([](GraphNode* node) { node->Dispose(); });
}

// Works in two stages: tags, areas and penalty need only the node, while G, H and F need the
// search record and so come after the null test on context.
DazazEngine::Color NavigationGraph::NodeColorImpl(GraphNode* node, SearchContext* context)
{
    using DazazEngine::Color;
    ro2ded::NullCheck(node);
    AstarPath* astar = ro2ded::NullCheck(AstarPath::active);
    // Takes the colour by value, so halving the alpha does not alter the shared palette.
    auto halved = [](Color c)
    {
        c.a *= 0.5f;
        return c;
    };
    auto gradient = [&](float value)
    {
        // Maps the debug range onto 0 to 1 and clamps: with a range of 1000 to 5000, a value of
        // 2000 gives t = 0.25, and 9000 gives 1.
        float t = (value - astar->debugRangeLow) / (astar->debugRangeHigh - astar->debugRangeLow);
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const Color& lo = GraphDebugColors::ConnectionLowLerp;
        const Color& hi = GraphDebugColors::ConnectionHighLerp;
        return Color{lo.r + (hi.r - lo.r) * t, lo.g + (hi.g - lo.g) * t, lo.b + (hi.b - lo.b) * t,
                     lo.a + (hi.a - lo.a) * t};
    };
    switch (astar->debugMode)
    {
    case kDebugTags:
        return halved(GraphDebugColors::GetAreaColor(node->GetTag()));
    case kDebugAreas:
        return halved(GraphDebugColors::GetAreaColor(node->GetArea()));
    case kDebugPenalty:
        // Nodes carry no penalty.
        return halved(gradient(0.0f));
    default:
        break;
    }
    // Without search data the connection colour is returned at full alpha, unlike the halved one
    // in the last default case.
    if (context == nullptr)
        return GraphDebugColors::NodeConnection;
    const PathNode& record = context->GetPathNode(node);
    switch (astar->debugMode)
    {
    case kDebugG:
        return halved(gradient(static_cast<float>(record.G)));
    case kDebugH:
        return halved(gradient(static_cast<float>(record.H)));
    case kDebugF:
        return halved(gradient(static_cast<float>(record.G + record.H)));
    default:
        return halved(GraphDebugColors::NodeConnection);
    }
}

void NavigationGraph::DrawGizmosImpl(bool drawNodes)
{
    if (!drawNodes)
        return;
    AstarPath* astar = ro2ded::NullCheck(AstarPath::active);
    SearchContext* context = astar->get_debugPathData();
    ForEachNode(
        [&](GraphNode* node)
        {
            // Goes through the NodeColor slot, so a graph's own colouring applies here too.
            DazazEngine::Gizmos::set_color(NodeColor(node, context));
            // Returns from the lambda only: this node is skipped and the walk goes on.
            if (astar->drawSearchTree && !InSearchTree(node, astar->debugPath))
                return;
            const Vector3 from = Int3::ToVector3(node->position);
            PathNode* record = context != nullptr ? &context->GetPathNode(node) : nullptr;
            // In search-tree mode a node draws one line to its parent. For a route A, B, C this
            // gives C to B and B to A; A has no parent, so it falls through and draws all its
            // connections.
            if (record != nullptr && astar->drawSearchTree && record->parent != nullptr &&
                record->parent->node != nullptr)
            {
                DazazEngine::Gizmos::DrawLine(from, Int3::ToVector3(record->parent->node->position));
                return;
            }
            // A link that both nodes list is drawn twice, once from each end.
            node->ForEachConnection(NodeVisitor::FromLambda(
                [&](GraphNode* other) { DazazEngine::Gizmos::DrawLine(from, Int3::ToVector3(other->position)); }));
        });
}

void NavigationGraph::ScanWithCallbacks()
{
    // The manager-wide callbacks enclose the per-graph ones: global pre, graph pre, scan, graph
    // post, global post. They receive AstarPath::active, not this graph's manager field.
    if (AstarPath::preScanCallback != nullptr)
        AstarPath::preScanCallback->Invoke(AstarPath::active);
    if (AstarPath::graphPreScanCallback != nullptr)
        AstarPath::graphPreScanCallback->Invoke(this);
    // Status is null here, so a ScanInternal implementation has to cope without a progress
    // callback.
    ScanInternal(nullptr);
    if (AstarPath::graphPostScanCallback != nullptr)
        AstarPath::graphPostScanCallback->Invoke(this);
    if (AstarPath::postScanCallback != nullptr)
        AstarPath::postScanCallback->Invoke(AstarPath::active);
}

void NavigationGraph::LegacyScan()
{
    // The method stays registered in DefineClass, so a managed caller still finds it and gets this
    // exception instead of a scan.
    ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception",
                                 "This scan entry is retired: scan through the manager (AstarPath.Scan) or "
                                 "call ScanInternal");
}

bool NavigationGraph::InSearchTree(GraphNode* node, Path* path)
{
    // With no search to compare against, every node passes, so the drawing filter hides nothing.
    if (path == nullptr || path->GetSearchContext() == nullptr)
        return true;
    SearchContext* context = path->GetSearchContext();
    // A record belongs to the path whose id it carries; one stamped by a different search does not
    // count.
    return context->GetPathNode(node).pathId == path->GetPathId();
}

UniqueId NavigationGraph::GetGuid()
{
    // A getter that may write: the new bytes are stored first, so later calls return the same
    // identity.
    if (guidBytes == nullptr || guidBytes->get_Length() != 16)
        guidBytes = UniqueId::NewId().ToByteArray();
    return UniqueId(guidBytes);
}

void NavigationGraph::SetGuid(UniqueId guid)
{
    guidBytes = guid.ToByteArray();
}

void NavigationGraph::DefineClass(ro2ded::ClassBuilder<NavigationGraph>& c)
{
    // GetNearestOne and GetNearestTwo are both registered as GetNearest, making them overloads of
    // the virtual method for managed callers. Only GetNodes and ScanInternal are abstract; each
    // Virtual entry pairs a slot with its default.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "NavigationGraph")
        .Abstract()
        .Field("guidBytes", &NavigationGraph::guidBytes)
        .Field("manager", &NavigationGraph::manager)
        .Field("initialPenalty", &NavigationGraph::initialPenalty)
        .Field("open", &NavigationGraph::open)
        .Field("graphIndex", &NavigationGraph::graphIndex)
        .Field("name", &NavigationGraph::name)
        .Field("drawGizmos", &NavigationGraph::drawGizmos)
        .Field("infoScreenOpen", &NavigationGraph::infoScreenOpen)
        .Field("matrix", &NavigationGraph::matrix)
        .Field("inverseMatrix", &NavigationGraph::inverseMatrix)
        .Virtual("CountNodes", CountNodesSlot, &NavigationGraph::CountNodesImpl)
        .AbstractMethod("GetNodes", GetNodesSlot)
        .Virtual("RelocateNodes", RelocateNodesSlot, &NavigationGraph::RelocateNodesImpl)
        .Virtual("GetNearest", GetNearestSlot, &NavigationGraph::GetNearestImpl)
        .Virtual("GetNearestForce", GetNearestForceSlot, &NavigationGraph::GetNearestForceImpl)
        .Virtual("Awake", AwakeSlot, &NavigationGraph::AwakeImpl)
        .Virtual("OnDestroy", OnDestroySlot, &NavigationGraph::OnDestroyImpl)
        .AbstractMethod("ScanInternal", ScanInternalSlot)
        .Virtual("NodeColor", NodeColorSlot, &NavigationGraph::NodeColorImpl)
        .Virtual("SerializeExtraInfo", SerializeExtraInfoSlot, &NavigationGraph::SerializeExtraInfoImpl)
        .Virtual("DeserializeExtraInfo", DeserializeExtraInfoSlot, &NavigationGraph::DeserializeExtraInfoImpl)
        .Virtual("PostDeserialization", PostDeserializationSlot, &NavigationGraph::PostDeserializationImpl)
        .Virtual("DrawGizmos", DrawGizmosSlot, &NavigationGraph::DrawGizmosImpl)
        .Method("SetMatrix", &NavigationGraph::SetMatrix)
        .Method("GetNearest", &NavigationGraph::GetNearestOne)
        .Method("GetNearest", &NavigationGraph::GetNearestTwo)
        .Method("ScanWithCallbacks", &NavigationGraph::ScanWithCallbacks)
        .Method("ScanInternalNoCallback", &NavigationGraph::ScanInternalNoCallback)
        .Method("LegacyScan", &NavigationGraph::LegacyScan)
        .Method("InSearchTree", &NavigationGraph::InSearchTree)
        .Method("GetGuid", &NavigationGraph::GetGuid)
        .Method("SetGuid", &NavigationGraph::SetGuid);
}
} // namespace Pathfinding
