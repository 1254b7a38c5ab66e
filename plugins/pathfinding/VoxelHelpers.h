#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "plugins/pathfinding/Int3.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// Polygon clipping used by navmesh building and cutting.
struct VoxelHelpers
{
    // Corners the integer clipper accepts: its scratch table holds that many.
    static constexpr int32_t kMaxClipCorners = 21;

    // Keeps the part of vIn[0..n-1] where multiplier * coordinate[axis] +
    // offset >= 0 and writes it to vOut; returns the corner count. Crossing
    // points are rounded half to even. Calls must not overlap: the distances
    // live in one class-wide table. n above the table's size or beyond either
    // array is refused with an argument error instead of writing past them.
    static int32_t ClipPolygon(System::ArrayOf<Int3>* vIn, int32_t n, System::ArrayOf<Int3>* vOut, int32_t multiplier,
                               int32_t offset, int32_t axis);

    static void DefineClass(ro2ded::ClassBuilder<VoxelHelpers>& c);

private:
    static inline int32_t clipPolygonIntCache[kMaxClipCorners] = {};
};
} // namespace Pathfinding
