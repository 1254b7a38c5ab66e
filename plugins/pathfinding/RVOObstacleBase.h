#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace Pathfinding
{
struct AvoidanceSimulation;
struct ObstacleCorner;

// Base of scene components that put fixed or moving outlines into the
// local-avoidance simulation. The derived component supplies its outlines
// (BuildObstacleShapes calling AddObstacle); the base registers them, moves
// them when the object's matrix changes, takes them out and back on disable
// and enable, and draws them as gizmos.
struct RVOObstacleBase : DazazEngine::MonoBehaviour
{
    using CornerList = System::Collections::Generic::List<ObstacleCorner*>;
    using OutlineList = System::Collections::Generic::List<System::ArrayOf<DazazEngine::Vector3>*>;

    // Which side of an outline is solid.
    enum WindingMode : int32_t
    {
        // Outlines counter-clockwise: agents stay outside.
        kSolidInside = 0,
        // Outlines clockwise: agents stay inside.
        kSolidOutside = 1,
    };

    int32_t windingMode = kSolidInside;
    int32_t avoidanceLayer = 2;
    AvoidanceSimulation* simulation = nullptr;
    CornerList* addedObstacles = nullptr;
    OutlineList* sourceOutlines = nullptr;
    // While set, AddObstacle only records outlines for drawing.
    bool drawingGizmos = false;
    OutlineList* gizmoOutlines = nullptr;
    int32_t gizmoWindingMode = 0;
    DazazEngine::Matrix4x4 previousMatrix{};

    static inline ro2ded::VirtualSlot<void()> BuildObstacleShapesSlot;
    static inline ro2ded::VirtualSlot<bool()> ExecuteInEditorSlot;
    static inline ro2ded::VirtualSlot<bool()> UsesLocalCoordinatesSlot;
    static inline ro2ded::VirtualSlot<bool()> ClosedOutlineSlot;
    static inline ro2ded::VirtualSlot<float()> ExtrusionHeightSlot;
    static inline ro2ded::VirtualSlot<bool()> GizmoShapesDirtySlot;
    static inline ro2ded::VirtualSlot<DazazEngine::Matrix4x4()> GetObstacleMatrixSlot;

    void BuildObstacleShapes() { BuildObstacleShapesSlot(this); }
    bool UsesLocalCoordinates() { return UsesLocalCoordinatesSlot(this); }
    float ExtrusionHeight() { return ExtrusionHeightSlot(this); }
    bool GizmoShapesDirty() { return GizmoShapesDirtySlot(this); }
    DazazEngine::Matrix4x4 GetObstacleMatrix() { return GetObstacleMatrixSlot(this); }
    DazazEngine::Matrix4x4 GetObstacleMatrixImpl();

    // Finds the scene's simulator; none raises InvalidOperationException.
    void FindSimulation();
    // For BuildObstacleShapes: registers an outline (or, while drawing
    // gizmos, records it). May reverse the caller's array to fix its winding.
    void AddObstacle(System::ArrayOf<DazazEngine::Vector3>* vertices, float height);
    // Reverses the array in place when its winding does not match windingMode.
    void EnsureWinding(System::ArrayOf<DazazEngine::Vector3>* vertices);
    void AddObstacleToSimulation(System::ArrayOf<DazazEngine::Vector3>* vertices, float height);

    void Start();
    void Update();
    void OnDisable();
    void OnEnable();
    void OnDrawGizmos() { DrawGizmos(false); }
    void OnDrawGizmosSelected() { DrawGizmos(true); }
    void DrawGizmos(bool selected);

    static void DefineClass(ro2ded::ClassBuilder<RVOObstacleBase>& c);
};
} // namespace Pathfinding
