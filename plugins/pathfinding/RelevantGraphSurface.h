#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// A marker of a point on a walkable surface. The tile builder keeps, when
// asked to, only regions that a marker lies on; it walks the class-wide list
// of enabled markers from root along next.
struct RelevantGraphSurface : DazazEngine::MonoBehaviour
{
    // Vertical tolerance around the marker, world units.
    float maxRange = 1.0f;
    RelevantGraphSurface* previous = nullptr;
    RelevantGraphSurface* next = nullptr;
    // Cached world position.
    DazazEngine::Vector3 position{};

    static inline RelevantGraphSurface* root = nullptr;

    static RelevantGraphSurface* get_Root() { return root; }
    DazazEngine::Vector3 get_Position() const { return position; }
    RelevantGraphSurface* get_Next() const { return next; }
    RelevantGraphSurface* get_Prev() const { return previous; }

    void UpdatePosition();
    static void UpdateAllPositions();
    // Rebuilds the list from the markers in the scene.
    static void FindAllGraphSurfaces();

    void OnEnable();
    void OnDisable();
    void OnDrawGizmos();
    void OnDrawGizmosSelected();

    static void DefineClass(ro2ded::ClassBuilder<RelevantGraphSurface>& c);

private:
    void DrawMarker(float alpha);
};
} // namespace Pathfinding
