#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/Int3.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// Routines around voxelization: polygon clipping against axis planes, small
// numeric helpers, a debug palette, timers and axis intersections.
struct VoxelHelpers
{
    // Corners the clippers accept: their distance tables hold that many.
    static constexpr int32_t kMaxClipCorners = 21;

    static DazazEngine::Color GetColor(int32_t i);
    static DazazEngine::Color IntToColor(int32_t i, float alpha);
    static int32_t Bit(int32_t a, int32_t b);
    static float TriangleArea2(DazazEngine::Vector3 a, DazazEngine::Vector3 b, DazazEngine::Vector3 c);
    static float TriangleAreaSigned(DazazEngine::Vector3 a, DazazEngine::Vector3 b, DazazEngine::Vector3 c);
    static float Min3(float a, float b, float c);
    static float Max3(float a, float b, float c);
    static int32_t Min4(int32_t a, int32_t b, int32_t c, int32_t d);
    static int32_t Max4(int32_t a, int32_t b, int32_t c, int32_t d);
    static float Min4(float a, float b, float c, float d);
    static float Max4(float a, float b, float c, float d);
    static System::String* ToMillis(float seconds);
    static void StartTimer();
    static void EndTimer(System::String* label);
    static void StartAdditiveTimer(bool reset);
    static void EndAdditiveTimer(System::String* label, bool log);
    static void CopyVector(System::ArrayOf<float>* a, int32_t i, DazazEngine::Vector3 v);

    // Sutherland-Hodgman against distance >= 0 (a vertex at 0 is inside).
    // Float polygons are x, y, z per vertex. More than kMaxClipCorners
    // vertices, or arrays too short for the input or the output, raise the
    // index error. The distance tables are per thread, so tile builds on two
    // threads may clip at the same time.
    static int32_t ClipPolygonByPlane(System::ArrayOf<float>* vIn, int32_t n, System::ArrayOf<float>* vOut, float nx,
                                      float nz, float d);
    static int32_t ClipPolygon(System::ArrayOf<float>* vIn, int32_t n, System::ArrayOf<float>* vOut, float multi,
                               float offset, int32_t axis);
    // As ClipPolygon, but only the y of each output vertex is written.
    static int32_t ClipPolygonHeights(System::ArrayOf<float>* vIn, int32_t n, System::ArrayOf<float>* vOut, float multi,
                                      float offset, int32_t axis);
    // An axis outside 0-2 raises the index error.
    static int32_t ClipPolygon(System::ArrayOf<DazazEngine::Vector3>* vIn, System::ArrayOf<DazazEngine::Vector3>* vOut,
                               int32_t n, float multi, float offset, int32_t axis);
    // Keeps the part of vIn[0..n-1] where multiplier * coordinate[axis] +
    // offset >= 0 and writes it to vOut; returns the corner count. Crossing
    // points are rounded half to even. n above the table's size or beyond
    // either array is refused with an argument error instead of writing past
    // them.
    static int32_t ClipPolygon(System::ArrayOf<Int3>* vIn, int32_t n, System::ArrayOf<Int3>* vOut, int32_t multiplier,
                               int32_t offset, int32_t axis);

    static bool IntersectXAxis(DazazEngine::Vector3& point, DazazEngine::Vector3 start, DazazEngine::Vector3 dir,
                               float x);
    static bool IntersectZAxis(DazazEngine::Vector3& point, DazazEngine::Vector3 start, DazazEngine::Vector3 dir,
                               float z);

    static void DefineClass(ro2ded::ClassBuilder<VoxelHelpers>& c);

private:
    // The float clippers once the distances are in the table.
    static int32_t ClipFloats(System::ArrayOf<float>* vIn, int32_t n, System::ArrayOf<float>* vOut, bool heightsOnly);
    static void CheckFloatClip(System::ArrayOf<float>* vIn, int32_t n, System::ArrayOf<float>* vOut);

    static thread_local inline float clipPolygonCache[kMaxClipCorners] = {};
    static thread_local inline int32_t clipPolygonIntCache[kMaxClipCorners] = {};
    static inline float timerStart = 0;
    static inline float lapStart = 0;
    static inline float lapTotal = 0;
};
} // namespace Pathfinding
