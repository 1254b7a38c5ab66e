/*
 * Holds four inclusive edges as a plain value that is passed by copy, with the short tests and
 * moves defined inline. Edge arithmetic goes through the Wrap helpers, while the validity and
 * overlap tests are plain comparisons of the edges.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "plugins/pathfinding/Int3.h"

namespace Pathfinding
{
// Inclusive integer rectangle: both the min and the max row and column belong
// to it. An empty result (Intersection) is an invalid rectangle.
struct IntRect
{
    int32_t xmin = 0;
    int32_t ymin = 0;
    int32_t xmax = 0;
    int32_t ymax = 0;

    // The default is not empty: 0..0 in both directions is the single cell (0, 0), and IsValid
    // accepts it.
    IntRect() = default;
    IntRect(int32_t xmin_, int32_t ymin_, int32_t xmax_, int32_t ymax_)
        : xmin(xmin_), ymin(ymin_), xmax(xmax_), ymax(ymax_)
    {
    }

    bool Contains(int32_t x, int32_t y) const { return x >= xmin && y >= ymin && x <= xmax && y <= ymax; }
    // Plus one because both ends belong to it: columns 3..5 are three wide. An inverted 5..3 gives
    // -1, so check IsValid first.
    int32_t get_Width() const { return WrapAdd(WrapSub(xmax, xmin), 1); }
    int32_t get_Height() const { return WrapAdd(WrapSub(ymax, ymin), 1); }
    bool IsValid() const { return xmax >= xmin && ymax >= ymin; }

    static bool Equal(IntRect a, IntRect b)
    {
        return a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax;
    }
    static bool NotEqual(IntRect a, IntRect b) { return !Equal(a, b); }
    bool Equals(System::Object* o) const;
    // Built from the same four edges that Equal compares, so equal rectangles hash alike; a new
    // field would have to enter both.
    int32_t GetHashCode() const
    {
        return WrapMul(xmin, 131071) ^ WrapMul(xmax, 3571) ^ WrapMul(ymin, 3109) ^ WrapMul(ymax, 7);
    }

    static IntRect Intersection(IntRect a, IntRect b);
    // For valid inputs this agrees with Intersection giving a valid result; sharing one edge
    // column, as 0..3 and 3..5 do, is enough.
    static bool Intersects(IntRect a, IntRect b)
    {
        return b.xmax >= a.xmin && b.ymax >= a.ymin && a.xmax >= b.xmin && a.ymax >= b.ymin;
    }
    static IntRect Union(IntRect a, IntRect b);
    IntRect ExpandToContain(int32_t x, int32_t y) const;
    // Grows each side, so 2..4 by 1 becomes 1..5. A negative range shrinks and can invert: 0..1 by
    // -1 becomes 1..0.
    IntRect Expand(int32_t range) const
    {
        return {WrapSub(xmin, range), WrapSub(ymin, range), WrapAdd(xmax, range), WrapAdd(ymax, range)};
    }
    IntRect Offset(Int2 o) const { return Offset(o.x, o.y); }
    IntRect Offset(int32_t x, int32_t y) const
    {
        return {WrapAdd(xmin, x), WrapAdd(ymin, y), WrapAdd(xmax, x), WrapAdd(ymax, y)};
    }
    // r must be 0..3; outside that the rectangle comes back unchanged rather
    // than reading outside the table.
    IntRect Rotate(int32_t r) const;
    System::String* ToString() const;
    void DebugDraw(DazazEngine::Matrix4x4 m, DazazEngine::Color c) const;

    friend bool operator==(IntRect a, IntRect b) { return Equal(a, b); }

    static void DefineClass(ro2ded::ClassBuilder<IntRect>& c);
};
// Four 32-bit edges with no padding.
static_assert(sizeof(IntRect) == 16);
} // namespace Pathfinding
