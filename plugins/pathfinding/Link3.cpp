/*
 * Links two mesh nodes through a pair of point-graph nodes that also carry a portal, the stretch
 * shared by two facing edges. A scan creates and registers the nodes and forces Apply; later calls
 * search the nearest mesh nodes again but rebuild only when one of them changed or the caller
 * insists. The rebuild tries the edge pairs of both polygons, and the first that fits sets the
 * portal and joins the link nodes to the mesh. Enabling, cost and registry steps are shared
 * through LinkPairSteps, and the gizmos reuse the drawing of Link and Link2.
 */
#include "plugins/pathfinding/Link3.h"

#include <algorithm>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Debug.h"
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
#include "plugins/pathfinding/Link2.h"
#include "plugins/pathfinding/Link3Node.h"
#include "plugins/pathfinding/LinkPairSteps.h"
#include "plugins/pathfinding/MeshNode.h"
#include "plugins/pathfinding/NearestNodeConstraint.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

namespace
{
// Destroyed objects compare equal to null here, so this is the test to make before reading a
// position; a plain pointer test would let them pass.
bool PortalEndExists(DazazEngine::Object* o)
{
    return !DazazEngine::Object::ObjectEqual(o, nullptr);
}

// The edge normal in XZ, for telling on which side of an edge the other
// triangle lies.
int64_t InwardDot(Int3 e, Int3 d)
{
    // The first factor is widened before each multiplication: a product such as 50000 times 50000
    // already exceeds 32 bits. The callers use only the sign.
    return int64_t(e.z) * d.x + int64_t(e.y) * d.y - int64_t(e.x) * d.z;
}

std::string VertexText(Int3 v)
{
    // Appended piece by piece: "(" + text is warned of by gcc 12 at -O2 as an
    // overlapping copy.
    std::string text(1, '(');
    text += std::to_string(v.x);
    text += ", ";
    text += std::to_string(v.y);
    text += ", ";
    text += std::to_string(v.z);
    text += ')';
    return text;
}
} // namespace

DazazEngine::Transform* Link3::GetStartTransform()
{
    return get_transform();
}

// Apart from Link2's registry: a node made by one class is not to be looked up through the other.
Link3::Registry* Link3::GetRegistry()
{
    return LinkPairSteps::Registry<Link3>();
}

Link3* Link3::GetNodeLink(GraphNode* node)
{
    return LinkPairSteps::NodeLink<Link3>(node);
}

void Link3::Unregister(GraphNode* node)
{
    LinkPairSteps::Unregister(*this, node);
}

// Passing true removes the connections leading back to the node as well, so no mesh node keeps a
// way into a link that was cleared. The node must not be null.
void Link3::RemoveConnections(GraphNode* node)
{
    ro2ded::NullCheck(node)->RemoveAllConnections(true);
}

uint32_t Link3::CostOf(Vector3 v) const
{
    return LinkPairSteps::CostOf(*this, v);
}

void Link3::OnAfterScanOwn()
{
    LinkPairSteps::AfterScan(*this);
}

void Link3::OnAfterGraphUpdateOwn()
{
    LinkPairSteps::AfterGraphUpdate(*this);
}

void Link3::OnEnableOwn()
{
    LinkPairSteps::Enable(*this);
}

void Link3::OnDisableOwn()
{
    // Called by hand because this method replaces the base class's entry in the slot.
    OnDisableImpl();
    postScanCalled = false;
    // A link disabled before its first scan has no nodes, and a dictionary does not accept a null
    // key.
    if (startNode != nullptr)
        GetRegistry()->Remove(startNode);
    if (endNode != nullptr)
        GetRegistry()->Remove(endNode);
    LinkPairSteps::Disconnect(*this);
}

void Link3::ContextApplyForce()
{
    if (startNode == nullptr || endNode == nullptr)
        return;
    // Forced, to get past the shortcut in Apply that leaves an unchanged link alone. Areas are
    // then filled again, since the rebuild may have joined or parted them.
    Apply(true);
    if (AstarPath::active != nullptr)
        AstarPath::active->FloodFill();
}

void Link3::InternalOnPostScan()
{
    DazazEngine::Transform* own = GetStartTransform();
    if (!PortalEndExists(end) || !PortalEndExists(own) || AstarPath::active == nullptr ||
        AstarPath::active->data == nullptr)
        return;
    GraphData* data = AstarPath::active->data;
    // Links share a point graph that already exists; one is added only if the data holds none.
    auto* points = static_cast<PointGraph*>(data->FindGraphOfType(System::Type::Of<PointGraph>()));
    if (points == nullptr)
        points = static_cast<PointGraph*>(data->AddGraphOfType(System::Type::Of<PointGraph>()));
    // The nodes of an earlier scan are gone from the graph: answering for
    // them would keep them alive and name a link for a dead node.
    Unregister(startNode);
    Unregister(endNode);
    // The nodes are made here and handed to AddNode because they must be Link3Node objects, which
    // have room for the portal points and the link.
    startNode =
        points->AddNode(ro2ded::New<Link3Node>(AstarPath::active), Int3::FromVector3(own->TransformGetPosition()));
    endNode =
        points->AddNode(ro2ded::New<Link3Node>(AstarPath::active), Int3::FromVector3(end->TransformGetPosition()));
    // Cleared so that Apply compares its search results with nothing from before this scan.
    connectedNode1 = nullptr;
    connectedNode2 = nullptr;
    // A single node is of no use: every later step needs the pair, so both fields go back to null
    // and the link counts as not built.
    if (startNode == nullptr || endNode == nullptr)
    {
        startNode = nullptr;
        endNode = nullptr;
        return;
    }
    // Both nodes learn their link before Apply connects them to the mesh, from where a path could
    // reach them.
    startNode->link = this;
    endNode->link = this;
    // Set only once both nodes exist; OnDisableOwn clears it.
    postScanCalled = true;
    GetRegistry()->set_Item(startNode, this);
    GetRegistry()->set_Item(endNode, this);
    Apply(true);
}

void Link3::Apply(bool forceNewCheck)
{
    DazazEngine::Transform* own = GetStartTransform();
    if (startNode == nullptr || endNode == nullptr || !PortalEndExists(own) || !PortalEndExists(end) ||
        AstarPath::active == nullptr)
        return;
    auto* constraint = NearestNodeConstraint::None();
    constraint->distanceInXZ = true;
    // Excludes the graph holding the link nodes, or each search would find the link node standing
    // at that very place. With graph index 1 the mask is ~2, which clears bit 1 alone.
    constraint->graphMask = ~(1 << (startNode->GetGraphIndex() % 32));
    const Vector3 ownPosition = own->TransformGetPosition();
    const Vector3 endPosition = end->TransformGetPosition();

    const NNInfo r1 = AstarPath::active->GetNearest(ownPosition, constraint);
    // Has to be taken before the next line overwrites connectedNode1, which still holds the result
    // of the previous run.
    const bool same1 = r1.node == connectedNode1, had1 = r1.node != nullptr;
    connectedNode1 = ro2ded::As<MeshNode>(r1.node);
    clamped1 = r1.clampedPosition;
    // A red ray marks the mesh node found for this object, a cyan one below the node found for
    // `end`.
    if (connectedNode1 != nullptr)
        DazazEngine::Debug::DebugDrawRayColor(Int3::ToVector3(connectedNode1->position), Vector3{0, 5, 0},
                                              DazazEngine::Color{1, 0, 0, 1});
    const NNInfo r2 = AstarPath::active->GetNearest(endPosition, constraint);
    const bool same2 = r2.node == connectedNode2, had2 = r2.node != nullptr;
    connectedNode2 = ro2ded::As<MeshNode>(r2.node);
    clamped2 = r2.clampedPosition;
    if (connectedNode2 != nullptr)
        DazazEngine::Debug::DebugDrawRayColor(Int3::ToVector3(connectedNode2->position), Vector3{0, 5, 0},
                                              DazazEngine::Color{0, 1, 1, 1});
    // Nothing on the link nodes has been touched so far, so they keep their places, connections
    // and portal when either mesh node is missing.
    if (connectedNode1 == nullptr || connectedNode2 == nullptr)
        return;
    // Done before the shortcut below, so that a link moved within the same two mesh nodes still
    // takes its nodes along.
    startNode->SetPosition(Int3::FromVector3(ownPosition));
    endNode->SetPosition(Int3::FromVector3(endPosition));
    // Only moved: connections and portal stay.
    if (same1 && had1 && same2 && had2 && !forceNewCheck)
        return;

    // Old connections go first, including those to mesh nodes that are no longer the nearest ones;
    // done later, this would remove the new ones as well.
    RemoveConnections(startNode);
    RemoveConnections(endNode);
    // The pair is always joined both ways at one cost; unlike Link2, this class has no one-way
    // setting.
    const uint32_t c = CostOf(ownPosition - endPosition);
    startNode->AddConnection(endNode, c);
    endNode->AddConnection(startNode, c);

    // Points from the first mesh node to the second; both edge tests below measure against it.
    const Int3 d = connectedNode2->position - connectedNode1->position;
    const int32_t countA = connectedNode1->GetVertexCount();
    const int32_t countB = connectedNode2->GetVertexCount();
    for (int32_t a = 0; a < countA; ++a)
    {
        const Int3 va1 = connectedNode1->GetVertex(a);
        // The remainder closes the polygon: a triangle gives the edges 0-1, 1-2 and 2-0.
        const Int3 va2 = connectedNode1->GetVertex((a + 1) % countA);
        const Int3 ea = va2 - va1;
        // Skips edges facing away from the other node. With d = (0, 0, 5), an edge (10, 0, 0)
        // gives -50 and is kept, while (-10, 0, 0) gives 50 and is skipped.
        if (InwardDot(ea, d) > 0)
            continue;
        for (int32_t b = 0; b < countB; ++b)
        {
            const Int3 vb1 = connectedNode2->GetVertex(b);
            const Int3 vb2 = connectedNode2->GetVertex((b + 1) % countB);
            const Int3 eb = vb2 - vb1;
            // The sign is reversed because d leads into the second polygon: there the edge (-10,
            // 0, 0), with 50, is the one facing back and is kept.
            if (InwardDot(eb, d) < 0)
                continue;
            // Nearly opposite edges only: more than 170 degrees apart.
            if (!(Int3::Angle(eb, ea) > 2.9670598f))
                continue;
            // Both values are places along the first edge, 0 at va1 and 1 at va2. The edges run in
            // opposite directions, so vb1 gives the upper limit and vb2 the lower. With the first
            // edge from x = 0 to 10, vb1 at 14 and vb2 at 4, t2 is cut from 1.4 to 1 and t1 is
            // 0.4: the portal covers 4 to 10.
            const float t2 = std::min(1.0f, VectorMath::ClosestPointOnLineFactor(va1, va2, vb1));
            const float t1 = std::max(0.0f, VectorMath::ClosestPointOnLineFactor(va1, va2, vb2));
            // Facing edges can lie beside each other with nothing in common: vb1 at -2 and vb2 at
            // -12 on that same edge give t2 = -0.2 and t1 = 0. The pair is logged and the search
            // goes on. Equal values pass and give a portal of zero width.
            if (t2 < t1)
            {
                GameLog::LogError(System::String::New(
                    "Portal edges overlap in the wrong order: t1 " + std::to_string(t1) + ", t2 " + std::to_string(t2) +
                    "; " + VertexText(va1) + " " + VertexText(va2) + " " + VertexText(vb1) + " " + VertexText(vb2)));
                continue;
            }
            // Both points lie on the first node's edge, even where the second edge runs at some
            // distance from it.
            const Vector3 pa = Int3::ToVector3(va1) + Int3::ToVector3(ea) * t1;
            const Vector3 pb = Int3::ToVector3(va1) + Int3::ToVector3(ea) * t2;
            startNode->portalA = pa;
            startNode->portalB = pb;
            // Swapped for the far node, because someone crossing from that side sees the two
            // points the other way round.
            endNode->portalA = pb;
            endNode->portalB = pa;
            const uint32_t c1 = CostOf(clamped1 - ownPosition);
            const uint32_t c2 = CostOf(clamped2 - endPosition);
            // The mesh is joined only here, after a pair has fitted. If none does, the link nodes
            // stay connected to each other alone and no path enters the link.
            connectedNode1->AddConnection(startNode, c1);
            connectedNode2->AddConnection(endNode, c2);
            startNode->AddConnection(connectedNode1, c1);
            endNode->AddConnection(connectedNode2, c2);
            // The first fitting pair wins; going on would let a later one overwrite the portal.
            return;
        }
    }
}

void Link3::DrawGizmos(bool selected)
{
    const DazazEngine::Color color = selected ? gizmoColorSelected : gizmoColor;
    DazazEngine::Transform* own = GetStartTransform();
    // Either circle is drawn without the other, so a link with only one end set can still be seen;
    // the arc needs both.
    if (PortalEndExists(own))
        Link2::DrawCircle(own->TransformGetPosition(), 0.4f, 10, color);
    if (PortalEndExists(end))
        Link2::DrawCircle(end->TransformGetPosition(), 0.4f, 10, color);
    if (!PortalEndExists(own) || !PortalEndExists(end))
        return;
    const Vector3 a = own->TransformGetPosition(), b = end->TransformGetPosition();
    DazazEngine::Gizmos::set_color(color);
    Link::DrawBezier(a, b);
    if (selected)
    {
        // Shifts the extra arcs 0.1 to either side, level with the ground, to thicken a selected
        // link.
        const Vector3 side = Vector3::Vector3Cross(Vector3::Vector3Up(), b - a).Vector3Normalized() * 0.1f;
        Link::DrawBezier(a + side, b + side);
        Link::DrawBezier(a - side, b - side);
    }
}

void Link3::DefineClass(ro2ded::ClassBuilder<Link3>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "Link3")
        .Parent<GraphModifier>()
        .Attribute<DazazEngine::ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            { return ro2ded::New<DazazEngine::ComponentMenuAttribute>(System::String::New("Pathfinding/Link3")); })
        .Field("end", &Link3::end)
        .Field("costFactor", &Link3::costFactor)
        .Field("startNode", &Link3::startNode)
        .Field("endNode", &Link3::endNode)
        .Field("connectedNode1", &Link3::connectedNode1)
        .Field("connectedNode2", &Link3::connectedNode2)
        .Field("clamped1", &Link3::clamped1)
        .Field("clamped2", &Link3::clamped2)
        .Field("postScanCalled", &Link3::postScanCalled)
        .StaticField("reference", &Link3::reference)
        .Constructor<>()
        .Method("get_StartTransform", &Link3::GetStartTransform)
        .Method("get_EndTransform", &Link3::GetEndTransform)
        .Method("get_StartNode", &Link3::GetStartNode)
        .Method("get_EndNode", &Link3::GetEndNode)
        .Method("GetNodeLink", &Link3::GetNodeLink)
        .Method("RemoveConnections", &Link3::RemoveConnections)
        .Method("ContextApplyForce", &Link3::ContextApplyForce);
    // The editor's context command; the attribute has no parameterless form.
    c.AddAttribute(
        &ro2ded::ClassOf<DazazEngine::ContextMenu>,
        []() -> Ro2DedObject*
        { return ro2ded::New<DazazEngine::ContextMenu>(System::String::New("Recalculate neighbours")); },
        true);
    // Apply is a plain method here, not a virtual one as in Link; only the four inherited slots at
    // the end of the chain are overridden.
    c.Method("InternalOnPostScan", &Link3::InternalOnPostScan)
        .Method("Apply", &Link3::Apply)
        .Method("OnDrawGizmos", &Link3::OnDrawGizmos)
        .Method("OnDrawGizmosSelected", &Link3::OnDrawGizmosSelected)
        .Override(OnEnableSlot, &Link3::OnEnableOwn)
        .Override(OnDisableSlot, &Link3::OnDisableOwn)
        .Override(OnAfterScanSlot, &Link3::OnAfterScanOwn)
        .Override(OnAfterGraphUpdateSlot, &Link3::OnAfterGraphUpdateOwn);
}
} // namespace Pathfinding
