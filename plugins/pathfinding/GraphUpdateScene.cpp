/*
 * Turns a designer's region and settings into one graph update for the active manager, and edits
 * and draws that region. Start and the after-scan hook both lead to Apply, which takes the region
 * from the points if there are any, else from a collider, else from a renderer. Points are stored
 * in local or world space according to pointsInWorldSpace, and Apply and GetBounds convert them to
 * world space first. hullPoints is a cache for drawing; the update's shape computes its own hull.
 */
#include "plugins/pathfinding/GraphUpdateScene.h"

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/GL.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphUpdateObject.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/PolygonMath.h"

namespace Pathfinding
{
using DazazEngine::Bounds;
using DazazEngine::Color;
using DazazEngine::Matrix4x4;
using DazazEngine::Vector3;
typedef System::ArrayOf<Vector3> Points;

namespace
{
// Changes y only, and only upwards: with a minimum of 1, a flat polygon's 0 becomes 1 while a
// height of 3 stays. Without it a flat region would have no volume.
void RaiseToHeight(Bounds& b, float minHeight)
{
    Vector3 size = b.get_size();
    if (size.y < minHeight)
    {
        size.y = minHeight;
        b.set_size(size);
    }
}

Points* Mapped(Points* points, const Matrix4x4& m)
{
    Points* out = Points::New(points->get_Length());
    for (int32_t i = 0; i < points->get_Length(); ++i)
        out->Data()[i] = m.Matrix4x4MultiplyPoint3x4(points->Data()[i]);
    return out;
}

void DrawLoop(Points* points, const Matrix4x4& m, bool mapped)
{
    const int32_t n = points->get_Length();
    for (int32_t i = 0; i < n; ++i)
    {
        Vector3 a = points->Data()[i], b = points->Data()[(i + 1) % n];
        if (mapped)
        {
            a = m.Matrix4x4MultiplyPoint3x4(a);
            b = m.Matrix4x4MultiplyPoint3x4(b);
        }
        DazazEngine::Gizmos::DrawLine(a, b);
    }
}
} // namespace

// hasApplied avoids a second update when a scan has already applied this one before Start.
// ApplyIfOnScan does not look at it, so later scans queue the update again.
void GraphUpdateScene::Start()
{
    if (applyOnStart && !hasApplied)
        Apply();
}

void GraphUpdateScene::ApplyIfOnScan()
{
    if (applyOnScan)
        Apply();
}

// In world space the stored array itself is returned, not a copy, so the result is to be read and
// not written.
Points* GraphUpdateScene::WorldPoints(Points* local)
{
    if (pointsInWorldSpace)
        return local;
    return Mapped(local, get_transform()->TransformGetLocalToWorldMatrix());
}

bool GraphUpdateScene::ComponentBounds(Bounds& bounds)
{
    if (auto* collider = GetComponent<DazazEngine::Collider>(); collider != nullptr)
    {
        bounds = collider->get_bounds();
        return true;
    }
    if (auto* renderer = GetComponent<DazazEngine::Renderer>(); renderer != nullptr)
    {
        bounds = renderer->RendererGetBounds();
        return true;
    }
    return false;
}

void GraphUpdateScene::Apply()
{
    if (AstarPath::active == nullptr)
    {
        GameLog::LogError(System::String::New("There is no pathfinding manager in the scene to apply the update to"));
        return;
    }
    GraphUpdateObject* update = nullptr;
    if (points != nullptr && points->get_Length() > 0)
    {
        auto* shape = ro2ded::New<UpdateShape>();
        // The fields are set directly and the hull is built once both are in place. A convex shape
        // without its hull would contain no node.
        shape->convex = convex;
        shape->points = WorldPoints(points);
        if (convex)
            shape->RebuildHull();
        Bounds b = shape->GetBounds();
        RaiseToHeight(b, minBoundsHeight);
        update = ro2ded::New<GraphUpdateObject>(b);
        update->updateShape = shape;
    }
    else
    {
        // No shape is attached here, so the update does not filter nodes by a polygon and the
        // bounds alone give the region.
        Bounds b{};
        if (!ComponentBounds(b))
        {
            GameLog::LogWarning(System::String::New(
                "The graph update has no points, collider or renderer to take its region from; nothing applied"));
            return;
        }
        RaiseToHeight(b, minBoundsHeight);
        update = ro2ded::New<GraphUpdateObject>(b);
    }
    // Reached only with a manager and a region, so a failed try leaves Start free to apply later.
    hasApplied = true;
    // The settings are copied, so a later Invert affects the next Apply and not this update.
    update->changeWalkability = changeWalkability;
    update->walkableValue = walkableValue;
    update->penaltyDelta = penaltyDelta;
    update->recheckPhysics = recheckPhysics;
    update->recomputeErosion = recomputeErosion;
    update->resetPenaltyOnRecheck = resetPenaltyOnRecheck;
    update->changeTag = changeTag;
    update->tagValue = tagValue;
    AstarPath::active->UpdateGraphs(update);
}

// Uses the same sources and minimum height as Apply, so the drawn box matches the region an update
// would get. With none of the sources, zero bounds are returned without being raised.
Bounds GraphUpdateScene::GetBounds()
{
    Bounds b{};
    if (points != nullptr && points->get_Length() > 0)
    {
        Points* world = WorldPoints(points);
        Vector3 min = world->Data()[0], max = min;
        for (const Vector3& p : *world)
        {
            min = Vector3::Vector3Min(min, p);
            max = Vector3::Vector3Max(max, p);
        }
        b.SetMinMax(min, max);
    }
    else if (!ComponentBounds(b))
        return b;
    RaiseToHeight(b, minBoundsHeight);
    return b;
}

// Turns the settings into their opposite, and back on the next call; Apply has to be called to
// send them. With tagValue 3 and invertTagValue 0 the first call gives 0 and 3, the second 3 and
// 0.
void GraphUpdateScene::Invert()
{
    walkableValue = !walkableValue;
    penaltyDelta = -penaltyDelta;
    if (invertTagValue != 0)
    {
        tagValue = invertTagValue;
        invertTagValue = 0;
    }
    else
    {
        invertTagValue = tagValue;
        tagValue = 0;
    }
}

// Works on the points as stored, so the hull is in their space and DrawGizmos maps both the same
// way.
void GraphUpdateScene::RefreshHull()
{
    hullPoints = convex ? PolygonMath::ConvexHullXZ(points) : nullptr;
}

void GraphUpdateScene::ToggleWorldSpace()
{
    const bool wasWorld = pointsInWorldSpace;
    pointsInWorldSpace = !pointsInWorldSpace;
    if (points == nullptr)
        return;
    hullPoints = nullptr;
    DazazEngine::Transform* t = get_transform();
    // wasWorld picks the matrix that leads out of the old space, so the points keep their place in
    // the world although their stored values change. The hull was dropped above because it is
    // still in the old space.
    const Matrix4x4 m = wasWorld ? t->TransformGetWorldToLocalMatrix() : t->TransformGetLocalToWorldMatrix();
    for (Vector3& p : *points)
        p = m.Matrix4x4MultiplyPoint3x4(p);
}

// Sets y in the space the points are stored in, so with local points the world height still
// depends on the transform.
void GraphUpdateScene::FlattenToY()
{
    if (points == nullptr)
        return;
    for (Vector3& p : *points)
        p.y = flattenYValue;
}

void GraphUpdateScene::DrawGizmos(bool selected)
{
    const Color c{227.0f / 255.0f, 61.0f / 255.0f, 22.0f / 255.0f, 1.0f};
    float a = 150.0f / 255.0f;
    if (selected)
    {
        // Nine tenths of the way to faint white: alpha goes from 1 to 0.1 + 0.18 = 0.28.
        DazazEngine::Gizmos::set_color(Color::Lerp(c, Color{1, 1, 1, 0.2f}, 0.9f));
        const Bounds b = GetBounds();
        DazazEngine::Gizmos::DrawCube(b.get_center(), b.get_size());
        DazazEngine::Gizmos::DrawWireCube(b.get_center(), b.get_size());
        a = 1.0f;
    }
    if (points == nullptr)
        return;
    const bool mapped = !pointsInWorldSpace;
    const Matrix4x4 m = mapped ? get_transform()->TransformGetLocalToWorldMatrix() : Matrix4x4{};
    Color colour{c.r, c.g, c.b, convex ? a * 0.5f : a};
    if (convex)
    {
        colour.r -= 0.1f;
        colour.g -= 0.2f;
        colour.b -= 0.1f;
    }
    DazazEngine::Gizmos::set_color(colour);
    // The raw outline of a convex region is drawn only when selected, darker and at half alpha,
    // because the hull drawn below is its real border.
    if (selected || !convex)
        DrawLoop(points, m, mapped);
    if (convex)
    {
        if (hullPoints == nullptr)
            RefreshHull();
        DazazEngine::Gizmos::set_color(Color{c.r, c.g, c.b, a});
        DrawLoop(hullPoints, m, mapped);
    }
}

void GraphUpdateScene::DefineClass(ro2ded::ClassBuilder<GraphUpdateScene>& c)
{
    // The override ties the after-scan call to OnAfterScanOwn and so to ApplyIfOnScan.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "GraphUpdateScene")
        .Parent<GraphModifier>()
        .Field("points", &GraphUpdateScene::points)
        .Field("hullPoints", &GraphUpdateScene::hullPoints, ro2ded::kFieldPrivate)
        .Field("convex", &GraphUpdateScene::convex)
        .Field("minBoundsHeight", &GraphUpdateScene::minBoundsHeight)
        .Field("penaltyDelta", &GraphUpdateScene::penaltyDelta)
        .Field("changeWalkability", &GraphUpdateScene::changeWalkability)
        .Field("walkableValue", &GraphUpdateScene::walkableValue)
        .Field("applyOnStart", &GraphUpdateScene::applyOnStart)
        .Field("applyOnScan", &GraphUpdateScene::applyOnScan)
        .Field("pointsInWorldSpace", &GraphUpdateScene::pointsInWorldSpace)
        .Field("recheckPhysics", &GraphUpdateScene::recheckPhysics)
        .Field("resetPenaltyOnRecheck", &GraphUpdateScene::resetPenaltyOnRecheck)
        .Field("recomputeErosion", &GraphUpdateScene::recomputeErosion)
        .Field("flattenYValue", &GraphUpdateScene::flattenYValue)
        .Field("changeTag", &GraphUpdateScene::changeTag)
        .Field("tagValue", &GraphUpdateScene::tagValue)
        .Field("invertTagValue", &GraphUpdateScene::invertTagValue, ro2ded::kFieldPrivate)
        .Field("hasApplied", &GraphUpdateScene::hasApplied, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("Start", &GraphUpdateScene::Start)
        .Method("ApplyIfOnScan", &GraphUpdateScene::ApplyIfOnScan)
        .Method("Apply", &GraphUpdateScene::Apply)
        .Method("GetBounds", &GraphUpdateScene::GetBounds)
        .Method("Invert", &GraphUpdateScene::Invert)
        .Method("RefreshHull", &GraphUpdateScene::RefreshHull)
        .Method("ToggleWorldSpace", &GraphUpdateScene::ToggleWorldSpace)
        .Method("FlattenToY", &GraphUpdateScene::FlattenToY)
        .Method("OnDrawGizmos", &GraphUpdateScene::OnDrawGizmos)
        .Method("OnDrawGizmosSelected", &GraphUpdateScene::OnDrawGizmosSelected)
        .Method("DrawGizmos", &GraphUpdateScene::DrawGizmos)
        .Override(OnAfterScanSlot, &GraphUpdateScene::OnAfterScanOwn);
}
} // namespace Pathfinding
