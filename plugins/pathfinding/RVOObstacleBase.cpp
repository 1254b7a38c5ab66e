/*
 * Turns the outlines of a derived component into simulation obstacles and into editor drawings,
 * using the same BuildObstacleShapes call for both. The drawingGizmos flag decides where
 * AddObstacle sends an outline: to the simulation, or to a list that is only drawn. Start builds
 * the obstacles, Update moves them when the matrix changes, and OnDisable and OnEnable remove and
 * re-add the same corners without building them again. The lists addedObstacles and sourceOutlines
 * run in parallel, so entry i of one must describe entry i of the other.
 */
#include "plugins/pathfinding/RVOObstacleBase.h"

#include <algorithm>

#include "managed/engine/GL.h"
#include "managed/engine/Object.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AvoidanceSimulation.h"
#include "plugins/pathfinding/ObstacleCorner.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/RVOSimulator.h"

namespace Pathfinding
{
using DazazEngine::Matrix4x4;
using DazazEngine::Vector3;
using Vector3Array = System::ArrayOf<Vector3>;

Matrix4x4 RVOObstacleBase::GetObstacleMatrixImpl()
{
    // With the identity matrix the vertices are taken as world positions, and Update then never
    // sees a change, so moving the object does not move its outlines.
    return UsesLocalCoordinates() ? get_transform()->TransformGetLocalToWorldMatrix() : Matrix4x4::Matrix4x4Identity();
}

void RVOObstacleBase::FindSimulation()
{
    RVOSimulator* simulator = DazazEngine::Object::FindObjectOfType<RVOSimulator>();
    if (!DazazEngine::Object::ObjectToBool(simulator))
        ro2ded::RaiseInvalidOperationException(
            "No RVOSimulator component found in the scene: an obstacle needs one to add its outlines to");
    simulation = simulator->GetSimulation();
}

void RVOObstacleBase::AddObstacle(Vector3Array* vertices, float height)
{
    if (vertices == nullptr)
        ro2ded::RaiseArgumentNullException("vertices");
    if (height < 0.0f)
        ro2ded::RaiseArgumentOutOfRangeException("height", "Height must be non-negative");
    if (vertices->get_Length() < 2)
        ro2ded::RaiseArgumentException("An obstacle needs at least two vertices", "vertices");
    // Handled before the simulator lookup, so outlines can be drawn in a scene that has no
    // simulator.
    if (drawingGizmos)
    {
        EnsureWinding(vertices);
        // The copy is taken after the winding is settled, and it keeps the drawing independent of
        // later changes to the caller's array.
        Vector3Array* copy = Vector3Array::New(vertices->get_Length());
        std::copy(vertices->Data(), vertices->Data() + vertices->get_Length(), copy->Data());
        gizmoOutlines->Add(copy);
        return;
    }
    if (simulation == nullptr)
        FindSimulation();
    // Two points form a plain wall with no inside, so their order is left as given.
    if (vertices->get_Length() != 2)
        EnsureWinding(vertices);
    AddObstacleToSimulation(vertices, height);
}

void RVOObstacleBase::EnsureWinding(Vector3Array* vertices)
{
    const int32_t n = vertices->get_Length();
    Vector3* v = vertices->Data();
    // The vertex with the smallest x is a convex corner of a simple outline, so the turn there
    // gives the winding of the whole outline even if other corners are concave. On a tie the first
    // one found is kept.
    int32_t lowest = 0;
    for (int32_t i = 1; i < n; ++i)
        if (v[i].x < v[lowest].x)
            lowest = i;
    const Vector3 a = v[(lowest - 1 + n) % n], b = v[lowest], c = v[(lowest + 1) % n];
    // Works in the xz plane and ignores y. For the square (0,0), (1,0), (1,1), (0,1) the lowest is
    // index 0, a is (0,1), b is (0,0) and c is (1,0), so cross is 1: counter-clockwise.
    // kSolidInside keeps that order and kSolidOutside reverses it.
    const float cross = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
    const bool clockwise = cross < 0.0f;
    if ((clockwise && windingMode == kSolidInside) || (!clockwise && windingMode == kSolidOutside))
        std::reverse(v, v + n);
}

void RVOObstacleBase::AddObstacleToSimulation(Vector3Array* vertices, float height)
{
    const Matrix4x4 matrix = GetObstacleMatrix();
    ObstacleCorner* first = simulation->AddObstacle(vertices, height, matrix, avoidanceLayer);
    // Both lists grow together, because Update pairs them by index. The outline is stored by
    // reference, so a derived component needs a separate array for each outline and must not
    // change it afterwards unless the obstacle is meant to follow at the next move.
    addedObstacles->Add(first);
    sourceOutlines->Add(vertices);
}

void RVOObstacleBase::Start()
{
    // Until these lists exist, OnEnable and OnDisable return early. That covers the first
    // OnEnable, which the engine runs before Start.
    addedObstacles = ro2ded::New<CornerList>();
    sourceOutlines = ro2ded::New<OutlineList>();
    previousMatrix = GetObstacleMatrix();
    BuildObstacleShapes();
}

void RVOObstacleBase::Update()
{
    const Matrix4x4 m = GetObstacleMatrix();
    // The simulation is touched only when the matrix differs. previousMatrix is kept while the
    // component is disabled, so a move made in that time is picked up by the first Update after
    // enabling.
    if (m == previousMatrix)
        return;
    for (int32_t i = 0; i < addedObstacles->get_Count(); ++i)
        simulation->UpdateObstacle(addedObstacles->get_Item(i), sourceOutlines->get_Item(i), m);
    previousMatrix = m;
}

void RVOObstacleBase::OnDisable()
{
    if (addedObstacles == nullptr)
        return;
    if (simulation == nullptr)
        ro2ded::RaiseInvalidOperationException("This obstacle has no simulation to remove its outlines from");
    // The corners stay in the list after removal, since OnEnable adds these same ones back.
    for (int32_t i = 0; i < addedObstacles->get_Count(); ++i)
        simulation->RemoveObstacle(addedObstacles->get_Item(i));
}

void RVOObstacleBase::OnEnable()
{
    if (addedObstacles == nullptr)
        return;
    if (simulation == nullptr)
        ro2ded::RaiseInvalidOperationException("This obstacle has no simulation to add its outlines to");
    for (int32_t i = 0; i < addedObstacles->get_Count(); ++i)
    {
        ObstacleCorner* first = addedObstacles->get_Item(i);
        ObstacleCorner* c = first;
        do
        {
            // Copies the current layer to each corner, so a change to avoidanceLayer on a running
            // obstacle takes effect after disabling and enabling it.
            c->avoidanceLayer = avoidanceLayer;
            // The walk ends on returning to the first corner of a closed ring, or at a null link
            // of an open chain.
            c = c->next;
        } while (c != first && c != nullptr);
        simulation->AddObstacle(first);
    }
}

void RVOObstacleBase::DrawGizmos(bool selected)
{
    using DazazEngine::Gizmos;
    drawingGizmos = true;
    Gizmos::set_color(DazazEngine::Color{0.615f, 1.0f, 0.06f, selected ? 1.0f : 0.7f});
    // Outlines are cached between draws and rebuilt on the first draw, when the derived shape
    // reports a change, or when the winding mode differs from the one they were built with.
    if (gizmoOutlines == nullptr || GizmoShapesDirty() || gizmoWindingMode != windingMode)
    {
        gizmoWindingMode = windingMode;
        if (gizmoOutlines == nullptr)
            gizmoOutlines = ro2ded::New<OutlineList>();
        else
            gizmoOutlines->Clear();
        BuildObstacleShapes();
    }
    const Matrix4x4 m = GetObstacleMatrix();
    const Vector3 up = Vector3::Vector3Up();
    for (int32_t o = 0; o < gizmoOutlines->get_Count(); ++o)
    {
        const Vector3Array* outline = gizmoOutlines->get_Item(o);
        const int32_t n = outline->get_Length();
        const float h = selected ? ExtrusionHeight() : 0.0f;
        for (int32_t j = 0; j < n; ++j)
        {
            // Joins each vertex to the one before it, and vertex 0 to the last, which closes the
            // outline: with four vertices, j = 0 gives p = 3.
            const int32_t p = j == 0 ? n - 1 : j - 1;
            const Vector3 b = m.Matrix4x4MultiplyPoint3x4(outline->Data()[j]);
            const Vector3 a = m.Matrix4x4MultiplyPoint3x4(outline->Data()[p]);
            Gizmos::DrawLine(b, a);
            if (!selected)
                continue;
            Gizmos::DrawLine(b + up * h, a + up * h);
            Gizmos::DrawLine(b, b + up * h);
            const Vector3 e = (b - a).Vector3Normalized();
            // Coinciding vertices give an edge without direction, so no arrow can be drawn for it.
            if (e == Vector3::Vector3Zero())
                continue;
            const Vector3 mid = (a + b) * 0.5f;
            // The arrow points to the side where agents stay. An edge along +x gives r = (0, 0,
            // -1), which is outward for a counter-clockwise outline and inward for a clockwise
            // one.
            const Vector3 r = Vector3::Vector3Cross(up, e);
            Gizmos::DrawLine(mid, mid + r);
            Gizmos::DrawLine(mid + r, mid + r * 0.5f + e * 0.5f);
            Gizmos::DrawLine(mid + r, mid + r * 0.5f - e * 0.5f);
        }
    }
    // Later AddObstacle calls, such as those from Start, must reach the simulation again.
    drawingGizmos = false;
}

void RVOObstacleBase::DefineClass(ro2ded::ClassBuilder<RVOObstacleBase>& c)
{
    using R = RVOObstacleBase;
    // A derived component has to supply the six abstract methods, while GetObstacleMatrix comes
    // with a default body it may override.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "RVOObstacleBase")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("windingMode", &R::windingMode)
        .Field("avoidanceLayer", &R::avoidanceLayer)
        .Field("simulation", &R::simulation, ro2ded::kFieldFamily)
        .Field("addedObstacles", &R::addedObstacles, ro2ded::kFieldPrivate)
        .Field("sourceOutlines", &R::sourceOutlines, ro2ded::kFieldPrivate)
        .Field("drawingGizmos", &R::drawingGizmos, ro2ded::kFieldPrivate)
        .Field("gizmoOutlines", &R::gizmoOutlines, ro2ded::kFieldPrivate)
        .Field("gizmoWindingMode", &R::gizmoWindingMode, ro2ded::kFieldPrivate)
        .Field("previousMatrix", &R::previousMatrix, ro2ded::kFieldPrivate)
        .AbstractMethod("BuildObstacleShapes", BuildObstacleShapesSlot)
        .AbstractMethod("ExecuteInEditor", ExecuteInEditorSlot)
        .AbstractMethod("UsesLocalCoordinates", UsesLocalCoordinatesSlot)
        .AbstractMethod("ClosedOutline", ClosedOutlineSlot)
        .AbstractMethod("ExtrusionHeight", ExtrusionHeightSlot)
        .AbstractMethod("GizmoShapesDirty", GizmoShapesDirtySlot)
        .Virtual("GetObstacleMatrix", GetObstacleMatrixSlot, &R::GetObstacleMatrixImpl)
        .Method("FindSimulation", &R::FindSimulation)
        .Method("AddObstacle", &R::AddObstacle)
        .Method("EnsureWinding", &R::EnsureWinding)
        .Method("AddObstacleToSimulation", &R::AddObstacleToSimulation)
        .Method("Start", &R::Start)
        .Method("Update", &R::Update)
        .Method("OnDisable", &R::OnDisable)
        .Method("OnEnable", &R::OnEnable)
        .Method("OnDrawGizmos", &R::OnDrawGizmos)
        .Method("OnDrawGizmosSelected", &R::OnDrawGizmosSelected);
}
} // namespace Pathfinding
