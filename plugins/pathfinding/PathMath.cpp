/*
 * Numeric, colour, text and geometry helpers for pathfinding, plus the records that register
 * PathMath and AstarSplines with the runtime. The geometric queries do no maths of their own: they
 * forward to VectorMath, and the Bezier one to AstarSplines, so a change there alters the results
 * here. A second group of functions computes nothing and ends in RaiseRetired, yet stays
 * registered beside the working ones. The functions share no mutable state and can be called in
 * any order.
 */
#include "plugins/pathfinding/PathMath.h"

#include <cstdio>
#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/VectorMath.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

float PathMath::MapTo(float startMin, float startMax, float value)
{
    // The bounds must differ. With equal bounds the division gives an infinity, which clamps to 0
    // or 1, or NaN when value equals them too, and NaN passes both comparisons unchanged. A
    // descending range works: from 10 to 0, value 2 gives -8 / -10 = 0.8.
    const float t = (value - startMin) / (startMax - startMin);
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// Finds the clamped fraction with the three-argument overload, then scales it, so values outside
// the start range stop at a target end. From 0..10 to 100..200, 2.5 gives 0.25 * 100 + 100 = 125,
// and 15 gives 200. A targetMin above targetMax runs the result downwards.
float PathMath::MapTo(float startMin, float startMax, float targetMin, float targetMax, float value)
{
    return (targetMax - targetMin) * MapTo(startMin, startMax, value) + targetMin;
}

System::String* PathMath::FormatBytes(int32_t bytes)
{
    // The sign is kept apart so that the unit is chosen by magnitude alone: -1536 has m = 1536 and
    // prints as "-1.5 kb".
    const double sign = bytes < 0 ? -1.0 : 1.0;
    // The magnitude of INT32_MIN does not fit an int32.
    const int64_t m = bytes < 0 ? -static_cast<int64_t>(bytes) : bytes;
    char text[64];
    // Units step by 1024, and each limit belongs to the larger unit: 1023 prints as "1023 bytes",
    // 1024 as "1.0 kb". Rounding comes after the unit is chosen, so 1048575 still prints as
    // "1024.0 kb". The last branch needs no larger unit, since an int32 reaches only about 2 gb
    // either way.
    if (m < 1024)
        std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(sign < 0 ? -m : m));
    else if (m < 1048576)
        std::snprintf(text, sizeof text, "%.1f kb", sign * static_cast<double>(m) / 1024.0);
    else if (m < 1073741824)
        std::snprintf(text, sizeof text, "%.1f mb", sign * static_cast<double>(m) / 1048576.0);
    else
        std::snprintf(text, sizeof text, "%.1f gb", sign * static_cast<double>(m) / 1073741824.0);
    return System::String::New(text);
}

DazazEngine::Color PathMath::IntToColor(int32_t i, float alpha)
{
    // Each channel combines a low bit with weight 1 and a high bit with weight 2. Where Bit(i, n)
    // yields bit n as 0 or 1, the added 1 keeps a channel off zero, at 0.25, 0.5, 0.75 or 1. For i
    // = 8 only bit 3 is set, so r = (0 + 2 + 1) * 0.25 = 0.75 while g and b stay at 0.25. Bits
    // above 5 are ignored, so 64 apart means the same colour.
    const float r = static_cast<float>(Bit(i, 1) + Bit(i, 3) * 2 + 1) * 0.25f;
    const float g = static_cast<float>(Bit(i, 2) + Bit(i, 4) * 2 + 1) * 0.25f;
    const float b = static_cast<float>(Bit(i, 0) + Bit(i, 5) * 2 + 1) * 0.25f;
    return {r, g, b, alpha};
}

Vector3 PathMath::NearestPoint(Vector3 lineStart, Vector3 lineEnd, Vector3 point)
{
    // The plain NearestPoint functions use VectorMath's Line functions; the Strict ones use its
    // Segment functions.
    return VectorMath::ClosestPointOnLine(lineStart, lineEnd, point);
}

float PathMath::NearestPointFactor(Vector3 lineStart, Vector3 lineEnd, Vector3 point)
{
    return VectorMath::ClosestPointOnLineFactor(lineStart, lineEnd, point);
}

float PathMath::NearestPointFactor(Int3 lineStart, Int3 lineEnd, Int3 point)
{
    return VectorMath::ClosestPointOnLineFactor(lineStart, lineEnd, point);
}

// The three overloads differ only in point type, and each picks the VectorMath overload for its
// own type without converting coordinates.
float PathMath::NearestPointFactor(Int2 lineStart, Int2 lineEnd, Int2 point)
{
    return VectorMath::ClosestPointOnLineFactor(lineStart, lineEnd, point);
}

Vector3 PathMath::NearestPointStrict(Vector3 lineStart, Vector3 lineEnd, Vector3 point)
{
    return VectorMath::ClosestPointOnSegment(lineStart, lineEnd, point);
}

Vector3 PathMath::NearestPointStrictXZ(Vector3 lineStart, Vector3 lineEnd, Vector3 point)
{
    return VectorMath::ClosestPointOnSegmentXZ(lineStart, lineEnd, point);
}

float PathMath::DistancePointSegment(int32_t x, int32_t z, int32_t px, int32_t pz, int32_t qx, int32_t qz)
{
    // No root is taken here: the value of the Sqr function passes through as it is, so a caller
    // compares it with a squared limit, such as 25 for a distance of 5.
    return VectorMath::SqrDistancePointSegmentApproximate(x, z, px, pz, qx, qz);
}

// The argument order differs from the integer overload: here p comes last, while there the x, z
// pair comes first.
float PathMath::DistancePointSegment(Int3 a, Int3 b, Int3 p)
{
    return VectorMath::SqrDistancePointSegmentApproximate(a, b, p);
}

float PathMath::DistancePointSegmentStrict(Vector3 a, Vector3 b, Vector3 p)
{
    // Unlike the two overloads above, this goes to the VectorMath function that is not marked
    // approximate; the result is likewise passed on without a root.
    return VectorMath::SqrDistancePointSegment(a, b, p);
}

Vector3 PathMath::CubicBezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t)
{
    return AstarSplines::CubicBezier(p0, p1, p2, p3, t);
}

float PathMath::SqrMagnitudeXZ(Vector3 a, Vector3 b)
{
    return VectorMath::SqrDistanceXZ(a, b);
}

Vector3 AstarSplines::CatmullRom(Vector3 previous, Vector3 start, Vector3 end, Vector3 next, float t)
{
    // The four weights sum to 1 for any t, so moving all points together moves the curve with
    // them. At t = 0 they are 0, 1, 0, 0 and at t = 1 they are 0, 0, 1, 0, so the curve runs from
    // start to end; previous and next only shape its slope. At t = 0.5 they are -0.0625, 0.5625,
    // 0.5625, -0.0625. t is not clamped, so values outside 0..1 extrapolate.
    const float t2 = t * t, t3 = t2 * t;
    return previous * (-0.5f * t3 + t2 - 0.5f * t) + start * (1.5f * t3 - 2.5f * t2 + 1.0f) +
           end * (-1.5f * t3 + 2.0f * t2 + 0.5f * t) + next * (0.5f * t3 - 0.5f * t2);
}

// Kept as a second name for CatmullRom; both give the same result.
Vector3 AstarSplines::CatmullRomOLD(Vector3 previous, Vector3 start, Vector3 end, Vector3 next, float t)
{
    return CatmullRom(previous, start, end, next, t);
}

Vector3 AstarSplines::CubicBezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t)
{
    // Clamping pins the curve to its ends, unlike CatmullRom: t = 1.5 returns p3. At t = 0.5 the
    // weights below are 0.125, 0.375, 0.375 and 0.125.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}
// The noreturn mark lets the non-void functions below end in this call without a return statement.
// That holds only as long as the raise never comes back.
[[noreturn]] void RaiseRetired()
{
    ro2ded::RaiseNotImplementedException("This function has been removed");
}

// From here to RoundToInt the functions ignore their arguments and raise a
// NotImplementedException, so a caller gets no fallback value.
float PathMath::Hermite(float start, float end, float value)
{
    RaiseRetired();
}

float PathMath::MapToRange(float targetMin, float targetMax, float value)
{
    RaiseRetired();
}

int32_t PathMath::ComputeVertexHash(int32_t x, int32_t y, int32_t z)
{
    RaiseRetired();
}

float PathMath::Sinerp(float start, float end, float value)
{
    RaiseRetired();
}

float PathMath::Coserp(float start, float end, float value)
{
    RaiseRetired();
}

float PathMath::Berp(float start, float end, float value)
{
    RaiseRetired();
}

float PathMath::SmoothStep(float x, float min, float max)
{
    RaiseRetired();
}

float PathMath::Bounce(float x)
{
    RaiseRetired();
}

int32_t PathMath::Abs(int32_t a)
{
    RaiseRetired();
}

float PathMath::Abs(float a)
{
    RaiseRetired();
}

int32_t PathMath::Min(int32_t a, int32_t b)
{
    RaiseRetired();
}

float PathMath::Min(float a, float b)
{
    RaiseRetired();
}

uint32_t PathMath::Min(uint32_t a, uint32_t b)
{
    RaiseRetired();
}

int32_t PathMath::Max(int32_t a, int32_t b)
{
    RaiseRetired();
}

float PathMath::Max(float a, float b)
{
    RaiseRetired();
}

uint32_t PathMath::Max(uint32_t a, uint32_t b)
{
    RaiseRetired();
}

int64_t PathMath::Max(int64_t a, int64_t b)
{
    RaiseRetired();
}

int32_t PathMath::Sign(int32_t a)
{
    RaiseRetired();
}

float PathMath::Sign(float a)
{
    RaiseRetired();
}

int32_t PathMath::Clamp(int32_t a, int32_t b, int32_t c)
{
    RaiseRetired();
}

float PathMath::Clamp(float a, float b, float c)
{
    RaiseRetired();
}

float PathMath::Clamp01(float a)
{
    RaiseRetired();
}

int32_t PathMath::Clamp01(int32_t a)
{
    RaiseRetired();
}

float PathMath::Lerp(float a, float b, float t)
{
    RaiseRetired();
}

int32_t PathMath::RoundToInt(float v)
{
    RaiseRetired();
}

int32_t PathMath::RoundToInt(double v)
{
    RaiseRetired();
}

// The class record lists the retired members too; they keep their
// deprecation texts for C++ callers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void PathMath::DefineClass(ro2ded::ClassBuilder<PathMath>& c)
{
    using Vector3 = DazazEngine::Vector3;
    // Names such as Min stand for several functions, so the cast selects which overload's address
    // is registered; the same name then appears once per signature. Rows without a cast rely on
    // the name having a single declaration, and adding an overload would make them ambiguous.
    // Deleting a function means deleting its row as well.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "PathMath")
        .Method("MapTo", static_cast<float (*)(float, float, float)>(&PathMath::MapTo))
        .Method("MapTo", static_cast<float (*)(float, float, float, float, float)>(&PathMath::MapTo))
        .Method("FormatBytes", &PathMath::FormatBytes)
        .Method("Bit", &PathMath::Bit)
        .Method("IntToColor", &PathMath::IntToColor)
        .Method("NearestPoint", &PathMath::NearestPoint)
        .Method("NearestPointFactor", static_cast<float (*)(Vector3, Vector3, Vector3)>(&PathMath::NearestPointFactor))
        .Method("NearestPointFactor", static_cast<float (*)(Int3, Int3, Int3)>(&PathMath::NearestPointFactor))
        .Method("NearestPointFactor", static_cast<float (*)(Int2, Int2, Int2)>(&PathMath::NearestPointFactor))
        .Method("NearestPointStrict", &PathMath::NearestPointStrict)
        .Method("NearestPointStrictXZ", &PathMath::NearestPointStrictXZ)
        .Method("DistancePointSegment", static_cast<float (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>(
                                            &PathMath::DistancePointSegment))
        .Method("DistancePointSegment", static_cast<float (*)(Int3, Int3, Int3)>(&PathMath::DistancePointSegment))
        .Method("DistancePointSegmentStrict", &PathMath::DistancePointSegmentStrict)
        .Method("CubicBezier", &PathMath::CubicBezier)
        .Method("SqrMagnitudeXZ", &PathMath::SqrMagnitudeXZ)
        .Method("Hermite", static_cast<float (*)(float, float, float)>(&PathMath::Hermite))
        .Method("MapToRange", static_cast<float (*)(float, float, float)>(&PathMath::MapToRange))
        .Method("ComputeVertexHash", static_cast<int32_t (*)(int32_t, int32_t, int32_t)>(&PathMath::ComputeVertexHash))
        .Method("Sinerp", static_cast<float (*)(float, float, float)>(&PathMath::Sinerp))
        .Method("Coserp", static_cast<float (*)(float, float, float)>(&PathMath::Coserp))
        .Method("Berp", static_cast<float (*)(float, float, float)>(&PathMath::Berp))
        .Method("SmoothStep", static_cast<float (*)(float, float, float)>(&PathMath::SmoothStep))
        .Method("Bounce", static_cast<float (*)(float)>(&PathMath::Bounce))
        .Method("Abs", static_cast<int32_t (*)(int32_t)>(&PathMath::Abs))
        .Method("Abs", static_cast<float (*)(float)>(&PathMath::Abs))
        .Method("Min", static_cast<int32_t (*)(int32_t, int32_t)>(&PathMath::Min))
        .Method("Min", static_cast<float (*)(float, float)>(&PathMath::Min))
        .Method("Min", static_cast<uint32_t (*)(uint32_t, uint32_t)>(&PathMath::Min))
        .Method("Max", static_cast<int32_t (*)(int32_t, int32_t)>(&PathMath::Max))
        .Method("Max", static_cast<float (*)(float, float)>(&PathMath::Max))
        .Method("Max", static_cast<uint32_t (*)(uint32_t, uint32_t)>(&PathMath::Max))
        .Method("Max", static_cast<int64_t (*)(int64_t, int64_t)>(&PathMath::Max))
        .Method("Sign", static_cast<int32_t (*)(int32_t)>(&PathMath::Sign))
        .Method("Sign", static_cast<float (*)(float)>(&PathMath::Sign))
        .Method("Clamp", static_cast<int32_t (*)(int32_t, int32_t, int32_t)>(&PathMath::Clamp))
        .Method("Clamp", static_cast<float (*)(float, float, float)>(&PathMath::Clamp))
        .Method("Clamp01", static_cast<float (*)(float)>(&PathMath::Clamp01))
        .Method("Clamp01", static_cast<int32_t (*)(int32_t)>(&PathMath::Clamp01))
        .Method("Lerp", static_cast<float (*)(float, float, float)>(&PathMath::Lerp))
        .Method("RoundToInt", static_cast<int32_t (*)(float)>(&PathMath::RoundToInt))
        .Method("RoundToInt", static_cast<int32_t (*)(double)>(&PathMath::RoundToInt));
}

// No casts are needed here because each name has one signature. PathMath registers its own
// CubicBezier, which ends up in the same code as this one.
void AstarSplines::DefineClass(ro2ded::ClassBuilder<AstarSplines>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "AstarSplines")
        .Method("CatmullRom", &AstarSplines::CatmullRom)
        .Method("CatmullRomOLD", &AstarSplines::CatmullRomOLD)
        .Method("CubicBezier", &AstarSplines::CubicBezier);
}
#pragma GCC diagnostic pop
} // namespace Pathfinding
