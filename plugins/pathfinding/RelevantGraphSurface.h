#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// A marker of a point on a walkable surface. The tile builder keeps, when
// asked to, only regions that a marker lies on; it walks the class-wide list
// from root along next.
struct RelevantGraphSurface : System::Object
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

    static void DefineClass(ro2ded::ClassBuilder<RelevantGraphSurface>& c);
};
} // namespace Pathfinding
