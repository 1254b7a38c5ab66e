/*
 * Adds or removes a connection between the two graph nodes nearest to this object and to `end`,
 * and draws the pair as a gizmo arc. After a scan or a graph update the hooks run Apply, either at
 * once or as a work item on AstarPath::active, and Apply reaches ApplyImpl through a virtual slot.
 * ApplyImpl looks both nodes up afresh on each run, so no node is kept that a later scan could
 * replace.
 */
#include "plugins/pathfinding/Link.h"

#include <cmath>

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/GL.h"
#include "managed/engine/Object.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphNode.h"
#include "plugins/pathfinding/Int3.h"
#include "plugins/pathfinding/PathMath.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

namespace
{
// A destroyed engine object counts as none.
bool Present(DazazEngine::Object* o)
{
    return !DazazEngine::Object::ObjectEqual(o, nullptr);
}
} // namespace

DazazEngine::Transform* Link::GetStart()
{
    return get_transform();
}

uint32_t Link::ConnectionCost(float costFactor, int32_t costMagnitude)
{
    // The product is formed in float and widened only for the rounding: 0.5 times 5 is 2.5 and
    // becomes 2, 1.5 times 1 is 1.5 and becomes 2 as well.
    const float product = costFactor * static_cast<float>(costMagnitude);
    const double rounded = std::nearbyint(static_cast<double>(product));
    // Written as a negated comparison so that NaN, which compares false with everything, also ends
    // as 0 and never reaches the cast.
    if (!(rounded > 0))
        return 0;
    // A double beyond the range of uint32_t has no defined conversion, so large costs stop at the
    // maximum.
    return rounded >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(rounded);
}

void Link::ApplyImpl()
{
    DazazEngine::Transform* start = GetStart();
    if (!Present(start) || !Present(end) || AstarPath::active == nullptr)
        return;
    GraphNode* a = AstarPath::active->GetNearestPosition(start->TransformGetPosition()).node;
    GraphNode* b = AstarPath::active->GetNearestPosition(end->TransformGetPosition()).node;
    if (a == nullptr || b == nullptr)
        return;
    // With oneWay set only the connection from a to b is dropped; one from b to a stays.
    if (deleteConnection)
    {
        a->RemoveConnection(b);
        if (!oneWay)
            b->RemoveConnection(a);
        return;
    }
    // The distance is taken between the nodes, not between the two objects, and both directions
    // get the same cost.
    const uint32_t cost = ConnectionCost(costFactor, Int3::Subtract(a->position, b->position).get_costMagnitude());
    a->AddConnection(b, cost);
    if (!oneWay)
        b->AddConnection(a, cost);
}

// Dereferences AstarPath::active unchecked; both callers test it first. Apply runs when the item
// is processed, so it reads the positions of that moment.
void Link::QueueApply()
{
    Link* self = this;
    AstarPath::active->AddWorkItem(ro2ded::New<WorkItem>(nullptr, WorkItemUpdate::FromLambda(
                                                                      [self](bool)
                                                                      {
                                                                          self->Apply();
                                                                          return true;
                                                                      })));
}

void Link::OnAfterScanOwn()
{
    if (AstarPath::active == nullptr)
        return;
    if (AstarPath::active->get_IsScanning())
        Apply();
    else
        QueueApply();
}

void Link::OnAfterGraphUpdateOwn()
{
    // Updates reported during a scan are left out, since the scan hook applies the link itself.
    if (AstarPath::active != nullptr && !AstarPath::active->get_IsScanning())
        QueueApply();
}

void Link::OnDrawGizmos()
{
    DazazEngine::Transform* start = GetStart();
    if (!Present(start) || !Present(end))
        return;
    DazazEngine::Gizmos::set_color(deleteConnection ? DazazEngine::Color{1, 0, 0, 1} : DazazEngine::Color{0, 1, 0, 1});
    DrawGizmoBezier(start->TransformGetPosition(), end->TransformGetPosition());
}

void Link::DrawBezier(Vector3 p1, Vector3 p2)
{
    const Vector3 d = p2 - p1;
    // Ends in the same place give no direction to bend the arc from.
    if (d == Vector3{0, 0, 0})
        return;
    const Vector3 side = Vector3::Vector3Cross(Vector3::Vector3Up(), d);
    // Perpendicular to d and pointing upwards, a tenth of the distance long. A level link of
    // length 10 has its control points 1 above the ends, and the arc peaks at 0.75.
    const Vector3 lift = Vector3::Vector3Cross(d, side).Vector3Normalized() * (d.Vector3Length() * 0.1f);
    const Vector3 c1 = p1 + lift, c2 = p2 + lift;
    Vector3 previous = p1;
    // Starts at 1 because `previous` already holds p1; at i = 20 the parameter is 1 and the last
    // segment ends on p2.
    for (int32_t i = 1; i <= 20; ++i)
    {
        const Vector3 p = AstarSplines::CubicBezier(p1, c1, c2, p2, static_cast<float>(i) / 20.0f);
        DazazEngine::Gizmos::DrawLine(previous, p);
        previous = p;
    }
}

void Link::DefineClass(ro2ded::ClassBuilder<Link>& c)
{
    // Apply is registered as a new virtual with ApplyImpl as its body, so a derived class can
    // replace it and the hooks above will call the replacement.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "Link")
        .Parent<GraphModifier>()
        .Attribute<DazazEngine::ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            { return ro2ded::New<DazazEngine::ComponentMenuAttribute>(System::String::New("Pathfinding/Link")); })
        .Field("end", &Link::end)
        .Field("costFactor", &Link::costFactor)
        .Field("oneWay", &Link::oneWay)
        .Field("deleteConnection", &Link::deleteConnection)
        .Constructor<>()
        .Method("get_Start", &Link::GetStart)
        .Method("get_End", &Link::GetEnd)
        .Method("InternalOnPostScan", &Link::InternalOnPostScan)
        .Method("OnDrawGizmos", &Link::OnDrawGizmos)
        .Method("DrawGizmoBezier", &Link::DrawGizmoBezier)
        .Override(OnAfterScanSlot, &Link::OnAfterScanOwn)
        .Override(OnAfterGraphUpdateSlot, &Link::OnAfterGraphUpdateOwn)
        .Virtual("Apply", ApplySlot, &Link::ApplyImpl);
}
} // namespace Pathfinding
