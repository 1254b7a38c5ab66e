#pragma once

#include "managed/engine/ValueTypes.h"
#include "plugins/pathfinding/RVOObstacleBase.h"

namespace Pathfinding
{
// A rectangular avoidance obstacle in the object's local x-z plane.
struct RVOSquareObstacle : RVOObstacleBase
{
    float height = 1.0f;
    // Extents along x and z.
    DazazEngine::Vector2 size{1.0f, 1.0f};
    // The rectangle's centre (x, z) in the object's frame.
    DazazEngine::Vector2 center{1.0f, 1.0f};

    RVOSquareObstacle() { avoidanceLayer = 2; }

    void BuildObstacleShapesOwn();
    bool ExecuteInEditorOwn() { return false; }
    bool UsesLocalCoordinatesOwn() { return true; }
    bool ClosedOutlineOwn() { return true; }
    float ExtrusionHeightOwn() { return height; }
    bool GizmoShapesDirtyOwn() { return false; }
    // A loaded scene's rectangle: a part that is not finite is refused and
    // the default kept (signs are made positive when the ring is built).
    void OnAfterDeserializeOwn();
    void OnBeforeSerializeOwn() {}

    static void DefineClass(ro2ded::ClassBuilder<RVOSquareObstacle>& c);
};
} // namespace Pathfinding
