/*
 * Declares static helpers whose bodies, apart from the inline Bit, are defined elsewhere. PathMath
 * mixes a few live conversions with a long tail of deprecated names: the upper group still answers
 * by forwarding, the lower group exists only to fail when called. AstarSplines holds the curve
 * functions, and PathMath's own CubicBezier points callers there. No type here has instance state,
 * so calls need no order. Bit masks its index, so Bit(5, 34) reads bit 2 of 5 and gives 1.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/Int3.h"

namespace ro2ded
{
// A forward declaration is enough because DefineClass takes the builder by reference; a source
// file that defines DefineClass needs the full ClassBuilder header.
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// Numeric conveniences of the library, and older entry points that forward to
// VectorMath and AstarSplines.
struct PathMath
{
    using Vector3 = DazazEngine::Vector3;

    // (value - startMin) / (startMax - startMin), clamped to 0..1.
    static float MapTo(float startMin, float startMax, float value);
    // Told apart from the overload above by argument count alone: value is last in both, so the
    // target pair goes in the middle, not at the end.
    static float MapTo(float startMin, float startMax, float targetMin, float targetMax, float value);
    // The byte count in bytes, kilobytes, megabytes or gigabytes (steps of 1024).
    static System::String* FormatBytes(int32_t bytes);
    // Bit (b mod 32) of a.
    static int32_t Bit(int32_t a, int32_t b) { return (a >> (b & 31)) & 1; }
    // One of 64 distinct colours per integer, channels in quarter steps.
    static DazazEngine::Color IntToColor(int32_t i, float alpha);

    [[deprecated("Use VectorMath.ClosestPointOnLine instead")]] static Vector3
    NearestPoint(Vector3 lineStart, Vector3 lineEnd, Vector3 point);
    // Yields a float where NearestPoint yields a position; the three overloads differ only in
    // point type.
    [[deprecated("Use VectorMath.ClosestPointOnLineFactor instead")]] static float
    NearestPointFactor(Vector3 lineStart, Vector3 lineEnd, Vector3 point);
    [[deprecated("Use VectorMath.ClosestPointOnLineFactor instead")]] static float
    NearestPointFactor(Int3 lineStart, Int3 lineEnd, Int3 point);
    [[deprecated("Use VectorMath.ClosestPointOnLineFactor instead")]] static float
    NearestPointFactor(Int2 lineStart, Int2 lineEnd, Int2 point);
    // The Strict names point to segment functions, the plain ones above to line functions, so the
    // two aren't interchangeable when a caller is moved over.
    [[deprecated("Use VectorMath.ClosestPointOnSegment instead")]] static Vector3
    NearestPointStrict(Vector3 lineStart, Vector3 lineEnd, Vector3 point);
    [[deprecated("Use VectorMath.ClosestPointOnSegmentXZ instead")]] static Vector3
    NearestPointStrictXZ(Vector3 lineStart, Vector3 lineEnd, Vector3 point);
    // All six arguments are int32_t, so a swapped pair compiles without complaint.
    [[deprecated("Use VectorMath.SqrDistancePointSegmentApproximate instead")]] static float
    DistancePointSegment(int32_t x, int32_t z, int32_t px, int32_t pz, int32_t qx, int32_t qz);
    [[deprecated("Use VectorMath.SqrDistancePointSegmentApproximate instead")]] static float
    DistancePointSegment(Int3 a, Int3 b, Int3 p);
    // The replacement named in the message is a squared distance; keep that in mind when comparing
    // the result with a length.
    [[deprecated("Use VectorMath.SqrDistancePointSegment instead")]] static float
    DistancePointSegmentStrict(Vector3 a, Vector3 b, Vector3 p);
    [[deprecated("Use AstarSplines.CubicBezier instead")]] static Vector3 CubicBezier(Vector3 p0, Vector3 p1,
                                                                                      Vector3 p2, Vector3 p3, float t);
    [[deprecated("Use VectorMath.SqrDistanceXZ instead")]] static float SqrMagnitudeXZ(Vector3 a, Vector3 b);

    // Retired: each raises NotImplementedException.
    [[deprecated("Obsolete")]] static float Hermite(float start, float end, float value);
    [[deprecated("Obsolete")]] static float MapToRange(float targetMin, float targetMax, float value);
    [[deprecated("Use Int3.GetHashCode instead")]] static int32_t ComputeVertexHash(int32_t x, int32_t y, int32_t z);
    [[deprecated("Obsolete")]] static float Sinerp(float start, float end, float value);
    [[deprecated("Obsolete")]] static float Coserp(float start, float end, float value);
    [[deprecated("Obsolete")]] static float Berp(float start, float end, float value);
    [[deprecated("Obsolete")]] static float SmoothStep(float x, float min, float max);
    [[deprecated("Obsolete")]] static float Bounce(float x);
    [[deprecated("Use Mathf.Abs instead")]] static int32_t Abs(int32_t a);
    [[deprecated("Use Mathf.Abs instead")]] static float Abs(float a);
    // With three overloads, mixing argument types, such as an int32_t with a float, is ambiguous
    // and doesn't compile.
    [[deprecated("Use Mathf.Min instead")]] static int32_t Min(int32_t a, int32_t b);
    [[deprecated("Use Mathf.Min instead")]] static float Min(float a, float b);
    [[deprecated("Use Mathf.Min instead")]] static uint32_t Min(uint32_t a, uint32_t b);
    [[deprecated("Use Mathf.Max instead")]] static int32_t Max(int32_t a, int32_t b);
    [[deprecated("Use Mathf.Max instead")]] static float Max(float a, float b);
    [[deprecated("Use Mathf.Max instead")]] static uint32_t Max(uint32_t a, uint32_t b);
    [[deprecated("Use Mathf.Max instead")]] static int64_t Max(int64_t a, int64_t b);
    [[deprecated("Use Mathf.Sign instead")]] static int32_t Sign(int32_t a);
    [[deprecated("Use Mathf.Sign instead")]] static float Sign(float a);
    [[deprecated("Use Mathf.Clamp instead")]] static int32_t Clamp(int32_t a, int32_t b, int32_t c);
    [[deprecated("Use Mathf.Clamp instead")]] static float Clamp(float a, float b, float c);
    [[deprecated("Use Mathf.Clamp01 instead")]] static float Clamp01(float a);
    [[deprecated("Use Mathf.Clamp01 instead")]] static int32_t Clamp01(int32_t a);
    [[deprecated("Use Mathf.Lerp instead")]] static float Lerp(float a, float b, float t);
    // An integer argument is ambiguous between the float and double overloads.
    [[deprecated("Use Mathf.RoundToInt instead")]] static int32_t RoundToInt(float v);
    [[deprecated("Use Mathf.RoundToInt instead")]] static int32_t RoundToInt(double v);

    // PathMath and AstarSplines both stand in the first list of DefinePathfindingClasses.
    static void DefineClass(ro2ded::ClassBuilder<PathMath>& c);
};

// Curve evaluations for smoothing and drawing.
struct AstarSplines
{
    using Vector3 = DazazEngine::Vector3;

    // Uniform Catmull-Rom between start (t = 0) and end (t = 1); t unclamped.
    static Vector3 CatmullRom(Vector3 previous, Vector3 start, Vector3 end, Vector3 next, float t);
    // Takes the same parameters in the same order as CatmullRom, so moving a caller changes only
    // the name.
    [[deprecated("Use CatmullRom")]] static Vector3 CatmullRomOLD(Vector3 previous, Vector3 start, Vector3 end,
                                                                  Vector3 next, float t);
    // t clamped to 0..1.
    static Vector3 CubicBezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);

    static void DefineClass(ro2ded::ClassBuilder<AstarSplines>& c);
};
} // namespace Pathfinding
