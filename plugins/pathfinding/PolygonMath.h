#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "plugins/pathfinding/Int3.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// Point-in-triangle and point-in-polygon tests, convex hull, closest point of
// a triangle and an eased subdivision of a polyline.
struct PolygonMath
{
    using Vector2 = DazazEngine::Vector2;
    using Vector3 = DazazEngine::Vector3;

    // Inside or on the clockwise triangle a, b, c.
    static bool ContainsPointXZ(Vector3 a, Vector3 b, Vector3 c, Vector3 p);
    static bool ContainsPointXZ(Int3 a, Int3 b, Int3 c, Int3 p);
    static bool ContainsPoint2D(Int2 a, Int2 b, Int2 c, Int2 p);
    // Crossing-number test; either winding.
    static bool ContainsPointXZ(System::ArrayOf<Vector3>* polygon, Vector3 p);
    static bool ContainsPoint2D(System::ArrayOf<Vector2>* polygon, Vector2 p);
    static int64_t TriangleArea2(Int3 a, Int3 b, Int3 c);
    static float TriangleArea2(Vector3 a, Vector3 b, Vector3 c);
    static bool PointsStraddleLineXZ(Vector3 a, Vector3 b, Vector3 c, Vector3 d);
    static System::ArrayOf<Vector3>* ConvexHullXZ(System::ArrayOf<Vector3>* points);
    static System::ArrayOf<Vector3>* SubdivideSmooth(System::ArrayOf<Vector3>* path, int32_t subdivisions);
    static Vector3 ClosestPointOnTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 p);
    static Vector3 ClosestPointOnTriangle(System::ArrayOf<Vector3>* triangle, Vector3 p);

    static void DefineClass(ro2ded::ClassBuilder<PolygonMath>& c);
};
} // namespace Pathfinding
