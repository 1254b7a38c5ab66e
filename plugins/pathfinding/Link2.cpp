/*
 * Keeps two point-graph nodes, one at this object and one at `end`, joined to each other and to
 * the nearest mesh nodes, so that a path can cross between them. InternalOnPostScan creates the
 * nodes, enters both in a static registry and calls Apply, which moves them and rebuilds their
 * connections. The scan, update, enable and cost steps are forwarded to LinkPairSteps, which works
 * on this object's fields. Disabling takes the nodes out of the registry and then disconnects
 * them.
 */
#include "plugins/pathfinding/Link2.h"

#include <cmath>

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/GL.h"
#include "managed/engine/Object.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/Int3.h"
#include "plugins/pathfinding/Link.h"
#include "plugins/pathfinding/LinkPairSteps.h"
#include "plugins/pathfinding/MeshNode.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointNode.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

namespace
{
bool LinkEndExists(DazazEngine::Object* o)
{
    return !DazazEngine::Object::ObjectEqual(o, nullptr);
}
} // namespace

DazazEngine::Transform* Link2::GetStartTransform()
{
    return get_transform();
}

// Callers here store through the result without a null test, while the static `reference` starts
// out null, so use this accessor and not the field.
Link2::Registry* Link2::GetRegistry()
{
    return LinkPairSteps::Registry<Link2>();
}

Link2* Link2::GetNodeLink(GraphNode* node)
{
    return LinkPairSteps::NodeLink<Link2>(node);
}

void Link2::Unregister(GraphNode* node)
{
    LinkPairSteps::Unregister(*this, node);
}

// The argument true asks for the reverse connections to go too; otherwise mesh nodes would keep
// links into a node that no longer links back. Apply tests both link nodes for null before it
// calls this.
void Link2::RemoveConnections(GraphNode* node)
{
    ro2ded::NullCheck(node)->RemoveAllConnections(true);
}

uint32_t Link2::CostOf(Vector3 v) const
{
    return LinkPairSteps::CostOf(*this, v);
}

void Link2::OnAfterScanOwn()
{
    LinkPairSteps::AfterScan(*this);
}

void Link2::OnAfterGraphUpdateOwn()
{
    LinkPairSteps::AfterGraphUpdate(*this);
}

void Link2::OnEnableOwn()
{
    LinkPairSteps::Enable(*this);
}

void Link2::OnDisableOwn()
{
    // This method takes over the base class's slot, so the base step has to be called by hand.
    OnDisableImpl();
    postScanCalled = false;
    // The registry entries go before the connections, so GetNodeLink stops naming this link first.
    Unregister(startNode);
    Unregister(endNode);
    LinkPairSteps::Disconnect(*this);
}

void Link2::ContextApplyForce()
{
    // Only while playing, that is with link nodes made by a scan.
    if (startNode == nullptr || endNode == nullptr)
        return;
    // Forced, so that the mesh nodes are searched again even where earlier ones are known. The
    // flood fill follows because changed connections can change which areas are joined.
    Apply(true);
    if (AstarPath::active != nullptr)
        AstarPath::active->FloodFill();
}

void Link2::InternalOnPostScan()
{
    DazazEngine::Transform* own = GetStartTransform();
    if (!LinkEndExists(end) || !LinkEndExists(own) || AstarPath::active == nullptr ||
        AstarPath::active->data == nullptr)
        return;
    GraphData* data = AstarPath::active->data;
    // An existing point graph is reused, so several links can put their nodes in one graph; it is
    // created only when there is none.
    auto* points = static_cast<PointGraph*>(data->FindGraphOfType(System::Type::Of<PointGraph>()));
    if (points == nullptr)
        points = static_cast<PointGraph*>(data->AddGraphOfType(System::Type::Of<PointGraph>()));
    // Must come before the fields are overwritten: afterwards nothing here would name the old
    // registry keys.
    Unregister(startNode);
    Unregister(endNode);
    startNode = points->AddNode(Int3::FromVector3(own->TransformGetPosition()));
    endNode = points->AddNode(Int3::FromVector3(end->TransformGetPosition()));
    // Mesh nodes found before this scan may no longer belong to a graph, so they are forgotten and
    // searched again by Apply.
    connectedNode1 = nullptr;
    connectedNode2 = nullptr;
    // Both nodes or neither: the other methods treat one missing node as no link at all.
    if (startNode == nullptr || endNode == nullptr)
    {
        startNode = nullptr;
        endNode = nullptr;
        return;
    }
    postScanCalled = true;
    // Both nodes map to this link, so a lookup works from either end. Setting the item replaces an
    // entry under the same key, where adding would fail.
    GetRegistry()->set_Item(startNode, this);
    GetRegistry()->set_Item(endNode, this);
    Apply(true);
}

void Link2::Apply(bool forceNewCheck)
{
    // Nothing to join before the first scan made the link nodes.
    DazazEngine::Transform* own = GetStartTransform();
    if (startNode == nullptr || endNode == nullptr || !LinkEndExists(own) || !LinkEndExists(end) ||
        AstarPath::active == nullptr)
        return;
    auto* constraint = NearestNodeConstraint::None();
    // Leaves the link nodes' own graph out of the search, since the node nearest to this object
    // would otherwise be startNode itself. For graph index 2 the mask is ~4, every bit set but bit
    // 2; the remainder keeps the shift within 32 bits.
    constraint->graphMask = ~(1 << (startNode->GetGraphIndex() % 32));
    const Vector3 ownPosition = own->TransformGetPosition();
    const Vector3 endPosition = end->TransformGetPosition();
    // The nodes follow their objects on each call, whether or not the mesh nodes are searched
    // again.
    startNode->SetPosition(Int3::FromVector3(ownPosition));
    endNode->SetPosition(Int3::FromVector3(endPosition));
    // Clearing comes before any AddConnection below, as it would wipe the new connections too.
    RemoveConnections(startNode);
    RemoveConnections(endNode);
    // The pair is joined in both directions even for a one-way link; the direction is enforced
    // only by the mesh connections further down.
    const uint32_t c = CostOf(ownPosition - endPosition);
    startNode->AddConnection(endNode, c);
    endNode->AddConnection(startNode, c);
    // Without forceNewCheck a mesh node found earlier is kept together with its clamped point,
    // which saves the search.
    if (connectedNode1 == nullptr || forceNewCheck)
    {
        const NNInfo r = AstarPath::active->GetNearest(ownPosition, constraint);
        // A nearest node of another kind becomes null here, and the link then stays off the mesh.
        connectedNode1 = ro2ded::As<MeshNode>(r.node);
        clamped1 = r.clampedPosition;
    }
    if (connectedNode2 == nullptr || forceNewCheck)
    {
        const NNInfo r = AstarPath::active->GetNearest(endPosition, constraint);
        connectedNode2 = ro2ded::As<MeshNode>(r.node);
        clamped2 = r.clampedPosition;
    }
    // With one side missing, the link nodes remain joined to each other but no mesh node leads to
    // them.
    if (connectedNode1 == nullptr || connectedNode2 == nullptr)
        return;
    // Each approach costs the way from the clamped point on the mesh to the object's real
    // position, so an object standing off the mesh makes its end dearer.
    const uint32_t c1 = CostOf(clamped1 - ownPosition);
    const uint32_t c2 = CostOf(clamped2 - endPosition);
    // One way: entered only at the near end, left only at the far end.
    connectedNode1->AddConnection(startNode, c1);
    if (!oneWay)
    {
        connectedNode2->AddConnection(endNode, c2);
        startNode->AddConnection(connectedNode1, c1);
    }
    // Added for both kinds of link. A one-way path runs connectedNode1, startNode, endNode,
    // connectedNode2, and no mesh node leads in at the far end.
    endNode->AddConnection(connectedNode2, c2);
}

// Draws in the XZ plane. The resolution must be at least 1, as the angle is divided by it; with 10
// the points lie 36 degrees apart, and i = resolution comes back to the start and closes the ring.
void Link2::DrawCircle(Vector3 center, float radius, int32_t resolution, DazazEngine::Color color)
{
    DazazEngine::Gizmos::set_color(color);
    Vector3 previous = center + Vector3{radius, 0, 0};
    for (int32_t i = 0; i <= resolution; ++i)
    {
        const float angle = static_cast<float>(i) * 3.1415927f * 2 / static_cast<float>(resolution);
        const Vector3 p = center + Vector3{std::cos(angle) * radius, 0, std::sin(angle) * radius};
        DazazEngine::Gizmos::DrawLine(previous, p);
        previous = p;
    }
}

void Link2::DrawGizmos(bool selected)
{
    const DazazEngine::Color color = selected ? gizmoColorSelected : gizmoColor;
    DazazEngine::Transform* own = GetStartTransform();
    // Each end is drawn on its own, so a link whose `end` is not set yet still shows its near
    // circle.
    if (LinkEndExists(own))
        Link2::DrawCircle(own->TransformGetPosition(), 0.4f, 10, color);
    if (LinkEndExists(end))
        Link2::DrawCircle(end->TransformGetPosition(), 0.4f, 10, color);
    if (!LinkEndExists(own) || !LinkEndExists(end))
        return;
    const Vector3 a = own->TransformGetPosition(), b = end->TransformGetPosition();
    DazazEngine::Gizmos::set_color(color);
    Link::DrawBezier(a, b);
    if (selected)
    {
        // A horizontal offset of 0.1 across the link; the two extra arcs beside the first make a
        // selected link look thicker.
        const Vector3 side = Vector3::Vector3Cross(Vector3::Vector3Up(), b - a).Vector3Normalized() * 0.1f;
        Link::DrawBezier(a + side, b + side);
        Link::DrawBezier(a - side, b - side);
    }
}

void Link2::DefineClass(ro2ded::ClassBuilder<Link2>& c)
{
    // The chain breaks off right after ContextApplyForce, the method the context command below
    // belongs to; keep the two next to each other.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "Link2")
        .Parent<GraphModifier>()
        .Attribute<DazazEngine::ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            { return ro2ded::New<DazazEngine::ComponentMenuAttribute>(System::String::New("Pathfinding/Link2")); })
        .Field("end", &Link2::end)
        .Field("costFactor", &Link2::costFactor)
        .Field("oneWay", &Link2::oneWay)
        .Field("startNode", &Link2::startNode)
        .Field("endNode", &Link2::endNode)
        .Field("connectedNode1", &Link2::connectedNode1)
        .Field("connectedNode2", &Link2::connectedNode2)
        .Field("clamped1", &Link2::clamped1)
        .Field("clamped2", &Link2::clamped2)
        .Field("postScanCalled", &Link2::postScanCalled)
        .StaticField("reference", &Link2::reference)
        .Constructor<>()
        .Method("get_StartTransform", &Link2::GetStartTransform)
        .Method("get_EndTransform", &Link2::GetEndTransform)
        .Method("get_StartNode", &Link2::GetStartNode)
        .Method("get_EndNode", &Link2::GetEndNode)
        .Method("GetNodeLink", &Link2::GetNodeLink)
        .Method("RemoveConnections", &Link2::RemoveConnections)
        .Method("ContextApplyForce", &Link2::ContextApplyForce);
    // The editor's context command; the attribute has no parameterless form.
    c.AddAttribute(
        &ro2ded::ClassOf<DazazEngine::ContextMenu>,
        []() -> Ro2DedObject*
        { return ro2ded::New<DazazEngine::ContextMenu>(System::String::New("Recalculate neighbours")); },
        true);
    c.Method("InternalOnPostScan", &Link2::InternalOnPostScan)
        .Method("Apply", &Link2::Apply)
        .Method("OnDrawGizmos", &Link2::OnDrawGizmos)
        .Method("OnDrawGizmosSelected", &Link2::OnDrawGizmosSelected)
        .Method("DrawCircle", &Link2::DrawCircle)
        .Override(OnEnableSlot, &Link2::OnEnableOwn)
        .Override(OnDisableSlot, &Link2::OnDisableOwn)
        .Override(OnAfterScanSlot, &Link2::OnAfterScanOwn)
        .Override(OnAfterGraphUpdateSlot, &Link2::OnAfterGraphUpdateOwn);
}
} // namespace Pathfinding
