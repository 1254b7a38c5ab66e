#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "plugins/pathfinding/GraphModifier.h"

namespace Pathfinding
{
// A designer's region of change: a polygon (or the object's collider or
// renderer bounds) and what to change inside it. Queued at the manager as
// one graph update at start and again after every scan.
struct GraphUpdateScene : GraphModifier
{
    System::ArrayOf<DazazEngine::Vector3>* points = nullptr;
    System::ArrayOf<DazazEngine::Vector3>* hullPoints = nullptr;
    bool convex = true;
    float minBoundsHeight = 1.0f;
    int32_t penaltyDelta = 0;
    bool changeWalkability = false;
    bool walkableValue = false;
    bool applyOnStart = true;
    bool applyOnScan = true;
    bool pointsInWorldSpace = false;
    bool recheckPhysics = false;
    bool resetPenaltyOnRecheck = true;
    bool recomputeErosion = true;
    float flattenYValue = 0.0f;
    bool changeTag = false;
    int32_t tagValue = 0;
    int32_t invertTagValue = 0;
    bool hasApplied = false;

    void Start();
    void OnAfterScanOwn() { ApplyIfOnScan(); }
    void ApplyIfOnScan();
    void Apply();
    DazazEngine::Bounds GetBounds();
    void Invert();
    void RefreshHull();
    void ToggleWorldSpace();
    void FlattenToY();
    void OnDrawGizmos() { DrawGizmos(false); }
    void OnDrawGizmosSelected() { DrawGizmos(true); }
    void DrawGizmos(bool selected);

    static void DefineClass(ro2ded::ClassBuilder<GraphUpdateScene>& c);

private:
    // The collider's world bounds, else the renderer's; false with neither.
    bool ComponentBounds(DazazEngine::Bounds& bounds);
    System::ArrayOf<DazazEngine::Vector3>* WorldPoints(System::ArrayOf<DazazEngine::Vector3>* local);
};
} // namespace Pathfinding
