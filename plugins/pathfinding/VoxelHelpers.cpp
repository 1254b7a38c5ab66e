/*
 * Provides arithmetic and colour helpers, two stopwatches and polygon clipping for the voxel code.
 * Each clip call first turns the corners into signed distances from the clipping plane, stored in
 * a static cache, and then walks the edges, keeping the side where the distance is zero or more.
 * The float-array variants share CheckFloatClip and ClipFloats for this, while the Vector3 and
 * Int3 variants carry their own loop. The stopwatches keep their start times in static fields, so
 * a start call has to come before its end call.
 */
#include "plugins/pathfinding/VoxelHelpers.h"

#include <cmath>
#include <cstdio>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
using DazazEngine::Color;
using DazazEngine::Vector3;

namespace
{
const Color kPalette[7] = {{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 235.0f / 255.0f, 4.0f / 255.0f, 1},
                           {0, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}};

System::String* TimerText(System::String* label, float seconds)
{
    return System::String::Concat(System::String::Concat(label, System::String::New(" took ")),
                                  System::String::Concat(VoxelHelpers::ToMillis(seconds), System::String::New(" ms")));
}
} // namespace

Color VoxelHelpers::GetColor(int32_t i)
{
    // The remainder with a non-negative result, as repeated steps of 7 give.
    int32_t k = i % 7;
    // In C++ the remainder takes the sign of the dividend: -1 gives -1, which becomes 6, the last
    // palette entry.
    if (k < 0)
        k += 7;
    return kPalette[k];
}

// Each channel is built from two bits: red from 1 and 3, green from 2 and 4, blue from 0 and 5.
// The added 1 keeps it between 0.25 and 1, so no number gives black. For i = 10, bits 1 and 3 are
// set: red is 1, green and blue are 0.25.
Color VoxelHelpers::IntToColor(int32_t i, float alpha)
{
    const auto bit = [i](int b) { return (i >> b) & 1; };
    return {static_cast<float>(bit(1) + 2 * bit(3) + 1) * 0.25f, static_cast<float>(bit(2) + 2 * bit(4) + 1) * 0.25f,
            static_cast<float>(bit(0) + 2 * bit(5) + 1) * 0.25f, alpha};
}

int32_t VoxelHelpers::Bit(int32_t a, int32_t b)
{
    // The bit number wraps at 32, so b = 33 tests bit 1. Bit 31 is the sign bit, and the signed
    // shift returns it as -1.
    const int32_t s = b & 31;
    return (a & static_cast<int32_t>(1u << s)) >> s;
}

// Works on x and z alone and leaves out the halving: corners (0, 0), (2, 0) and (0, 3) give 6 for
// an area of 3.
float VoxelHelpers::TriangleArea2(Vector3 a, Vector3 b, Vector3 c)
{
    return std::fabs(a.x * b.z + a.z * c.x + b.x * c.z - a.x * c.z - b.z * c.x - a.z * b.x);
}

// Also twice the area, but signed by the turning direction: swapping b and c flips the sign.
float VoxelHelpers::TriangleAreaSigned(Vector3 a, Vector3 b, Vector3 c)
{
    return (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
}

float VoxelHelpers::Min3(float a, float b, float c)
{
    float m = a;
    if (b < m)
        m = b;
    if (c < m)
        m = c;
    return m;
}
float VoxelHelpers::Max3(float a, float b, float c)
{
    float m = a;
    if (b > m)
        m = b;
    if (c > m)
        m = c;
    return m;
}
int32_t VoxelHelpers::Min4(int32_t a, int32_t b, int32_t c, int32_t d)
{
    int32_t m = a < b ? a : b;
    m = m < c ? m : c;
    return m < d ? m : d;
}
int32_t VoxelHelpers::Max4(int32_t a, int32_t b, int32_t c, int32_t d)
{
    int32_t m = a > b ? a : b;
    m = m > c ? m : c;
    return m > d ? m : d;
}
float VoxelHelpers::Min4(float a, float b, float c, float d)
{
    float m = a < b ? a : b;
    m = m < c ? m : c;
    return m < d ? m : d;
}
float VoxelHelpers::Max4(float a, float b, float c, float d)
{
    float m = a > b ? a : b;
    m = m > c ? m : c;
    return m > d ? m : d;
}

System::String* VoxelHelpers::ToMillis(float seconds)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(seconds) * 1000.0);
    return System::String::New(text);
}

void VoxelHelpers::StartTimer()
{
    timerStart = DazazEngine::Time::get_realtimeSinceStartup();
}

void VoxelHelpers::EndTimer(System::String* label)
{
    GameLog::Log(TimerText(label, DazazEngine::Time::get_realtimeSinceStartup() - timerStart));
}

void VoxelHelpers::StartAdditiveTimer(bool reset)
{
    if (reset)
        lapTotal = 0;
    lapStart = DazazEngine::Time::get_realtimeSinceStartup();
}

void VoxelHelpers::EndAdditiveTimer(System::String* label, bool log)
{
    lapTotal += DazazEngine::Time::get_realtimeSinceStartup() - lapStart;
    if (log)
        GameLog::Log(TimerText(label, lapTotal));
    // Read again after logging, so the cost of the log call stays out of the next lap when no new
    // start call is made.
    lapStart = DazazEngine::Time::get_realtimeSinceStartup();
}

// i counts floats, not corners: corner 2 starts at index 6.
void VoxelHelpers::CopyVector(System::ArrayOf<float>* a, int32_t i, Vector3 v)
{
    ro2ded::NullCheck(a);
    a->At(i) = v.x;
    a->At(i + 1) = v.y;
    a->At(i + 2) = v.z;
}

// Checks the input once so that ClipFloats can read it through a raw pointer. The product is
// formed in 64 bits to avoid overflow, and vOut is only tested for null because the number of
// output corners is not known yet.
void VoxelHelpers::CheckFloatClip(System::ArrayOf<float>* vIn, int32_t n, System::ArrayOf<float>* vOut)
{
    ro2ded::NullCheck(vIn);
    ro2ded::NullCheck(vOut);
    if (n > kMaxClipCorners || static_cast<int64_t>(n) * 3 > vIn->get_Length())
        ro2ded::RaiseIndexOutOfRangeException("The polygon has more corners than the clipper or its array holds");
}

// Expects the distances of the n corners in clipPolygonCache. Distances 2, -2, 2 give four
// corners: corner 0, a crossing at s = 2 / 4 = 0.5, another at s = -2 / -4 = 0.5, then corner 2.
// Output can run ahead of input, so vIn and vOut must be different arrays.
int32_t VoxelHelpers::ClipFloats(System::ArrayOf<float>* vIn, int32_t n, System::ArrayOf<float>* vOut, bool heightsOnly)
{
    const float* d = clipPolygonCache;
    const float* in = vIn->Data();
    float* out = vOut->Data();
    const int32_t capacity = vOut->get_Length();
    int32_t m = 0;
    for (int32_t i = 0, j = n - 1; i < n; j = i++)
    {
        const bool prevInside = d[j] >= 0, thisInside = d[i] >= 0;
        if (prevInside != thisInside)
        {
            if (m * 3 + 3 > capacity)
                ro2ded::RaiseIndexOutOfRangeException("The output array is too small for the clipped polygon");
            // One distance is negative and the other is not, so the divisor cannot be zero and s
            // lies between 0 and 1.
            const float s = d[j] / (d[j] - d[i]);
            // With heightsOnly, k takes the value 1 alone: y is written, and x and z in the output
            // keep whatever they held.
            for (int k = heightsOnly ? 1 : 0; k < (heightsOnly ? 2 : 3); ++k)
                out[m * 3 + k] = in[j * 3 + k] + (in[i * 3 + k] - in[j * 3 + k]) * s;
            ++m;
        }
        if (thisInside)
        {
            if (m * 3 + 3 > capacity)
                ro2ded::RaiseIndexOutOfRangeException("The output array is too small for the clipped polygon");
            for (int k = heightsOnly ? 1 : 0; k < (heightsOnly ? 2 : 3); ++k)
                out[m * 3 + k] = in[i * 3 + k];
            ++m;
        }
    }
    return m;
}

// Keeps the side of a vertical plane where nx * x + nz * z + d >= 0. An empty polygon returns
// before the arrays are checked, so they may be null then.
int32_t VoxelHelpers::ClipPolygonByPlane(System::ArrayOf<float>* vIn, int32_t n, System::ArrayOf<float>* vOut, float nx,
                                         float nz, float d)
{
    if (n < 1)
        return 0;
    CheckFloatClip(vIn, n, vOut);
    const float* in = vIn->Data();
    for (int32_t i = 0; i < n; ++i)
        clipPolygonCache[i] = nx * in[i * 3] + nz * in[i * 3 + 2] + d;
    return ClipFloats(vIn, n, vOut, false);
}

// multi and offset choose the side: on axis 0, multi 1 with offset -5 keeps x >= 5, while -1 with
// 5 keeps x <= 5.
int32_t VoxelHelpers::ClipPolygon(System::ArrayOf<float>* vIn, int32_t n, System::ArrayOf<float>* vOut, float multi,
                                  float offset, int32_t axis)
{
    if (n < 1)
        return 0;
    CheckFloatClip(vIn, n, vOut);
    if (axis < 0 || axis > 2)
        ro2ded::RaiseIndexOutOfRangeException(nullptr);
    const float* in = vIn->Data();
    for (int32_t i = 0; i < n; ++i)
        clipPolygonCache[i] = multi * in[i * 3 + axis] + offset;
    return ClipFloats(vIn, n, vOut, false);
}

// Returns the same count as the full clip but fills in y alone, so its output is no input for
// another clip along x or z.
int32_t VoxelHelpers::ClipPolygonHeights(System::ArrayOf<float>* vIn, int32_t n, System::ArrayOf<float>* vOut,
                                         float multi, float offset, int32_t axis)
{
    if (n < 1)
        return 0;
    CheckFloatClip(vIn, n, vOut);
    if (axis < 0 || axis > 2)
        ro2ded::RaiseIndexOutOfRangeException(nullptr);
    const float* in = vIn->Data();
    for (int32_t i = 0; i < n; ++i)
        clipPolygonCache[i] = multi * in[i * 3 + axis] + offset;
    return ClipFloats(vIn, n, vOut, true);
}

int32_t VoxelHelpers::ClipPolygon(System::ArrayOf<Vector3>* vIn, System::ArrayOf<Vector3>* vOut, int32_t n, float multi,
                                  float offset, int32_t axis)
{
    if (n < 1)
        return 0;
    ro2ded::NullCheck(vIn);
    ro2ded::NullCheck(vOut);
    if (n > kMaxClipCorners || n > vIn->get_Length())
        ro2ded::RaiseIndexOutOfRangeException("The polygon has more corners than the clipper or its array holds");
    if (axis < 0 || axis > 2)
        ro2ded::RaiseIndexOutOfRangeException("Invalid Vector3 index!");
    float* d = clipPolygonCache;
    const Vector3* in = vIn->Data();
    for (int32_t i = 0; i < n; ++i)
        d[i] = multi * in[i].Vector3GetComponent(axis) + offset;
    const int32_t capacity = vOut->get_Length();
    Vector3* out = vOut->Data();
    int32_t m = 0;
    for (int32_t i = 0, j = n - 1; i < n; j = i++)
    {
        const bool prevInside = d[j] >= 0, thisInside = d[i] >= 0;
        if (prevInside != thisInside)
        {
            if (m >= capacity)
                ro2ded::RaiseIndexOutOfRangeException("The output array is too small for the clipped polygon");
            const float s = d[j] / (d[j] - d[i]);
            out[m++] = in[j] + (in[i] - in[j]) * s;
        }
        if (thisInside)
        {
            if (m >= capacity)
                ro2ded::RaiseIndexOutOfRangeException("The output array is too small for the clipped polygon");
            out[m++] = in[i];
        }
    }
    return m;
}

// The distances are 32-bit integers, so multiplier * coordinate + offset has to fit that range for
// its sign to pick the right side.
int32_t VoxelHelpers::ClipPolygon(System::ArrayOf<Int3>* vIn, int32_t n, System::ArrayOf<Int3>* vOut,
                                  int32_t multiplier, int32_t offset, int32_t axis)
{
    if (n < 1)
        return 0;
    if (n > kMaxClipCorners || n > ro2ded::NullCheck(vIn)->get_Length())
        ro2ded::RaiseArgumentOutOfRangeException("n");
    ro2ded::NullCheck(vOut);
    int32_t* d = clipPolygonIntCache;
    const Int3* in = vIn->Data();
    for (int32_t i = 0; i < n; ++i)
        d[i] = WrapAdd(WrapMul(multiplier, in[i].get_Item(axis)), offset);
    const int32_t capacity = vOut->get_Length();
    Int3* out = vOut->Data();
    int32_t k = 0;
    for (int32_t i = 0, j = n - 1; i < n; j = i++)
    {
        const bool prevInside = d[j] >= 0, thisInside = d[i] >= 0;
        if (prevInside != thisInside)
        {
            if (k >= capacity)
                ro2ded::RaiseArgumentException("The output array is too small for the clipped polygon", "vOut");
            // Both operands are widened before subtracting: 2000000000 and -2000000000 lie
            // 4000000000 apart, too far for 32 bits.
            const double s = static_cast<double>(d[j]) / (static_cast<double>(d[j]) - static_cast<double>(d[i]));
            out[k++] = in[j] + Int3::MultiplyDouble(in[i] - in[j], s);
        }
        if (thisInside)
        {
            if (k >= capacity)
                ro2ded::RaiseArgumentException("The output array is too small for the clipped polygon", "vOut");
            out[k++] = in[i];
        }
    }
    return k;
}

// dir spans the whole segment and is not a unit vector. An x beyond the segment still returns
// true, with the nearer end as the point: start.x 0, dir.x 4 and x = 10 give t = 2.5, clamped to
// 1, so point.x is 4.
bool VoxelHelpers::IntersectXAxis(Vector3& point, Vector3 start, Vector3 dir, float x)
{
    if (dir.x == 0)
    {
        point = Vector3{0, 0, 0};
        return false;
    }
    float t = (x - start.x) / dir.x;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    point = start + dir * t;
    return true;
}

bool VoxelHelpers::IntersectZAxis(Vector3& point, Vector3 start, Vector3 dir, float z)
{
    if (dir.z == 0)
    {
        point = Vector3{0, 0, 0};
        return false;
    }
    // Both signs are turned round, which leaves the ratio the same: start.z 2, dir.z 4 and z = 3
    // give -1 / -4 = 0.25.
    float t = (start.z - z) / -dir.z;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    point = start + dir * t;
    return true;
}

void VoxelHelpers::DefineClass(ro2ded::ClassBuilder<VoxelHelpers>& c)
{
    typedef System::ArrayOf<float> Floats;
    typedef System::ArrayOf<Vector3> Vectors;
    // Min4, Max4 and ClipPolygon are overloaded, so a cast has to pick the signature for each
    // entry.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "VoxelHelpers")
        .Method("GetColor", &GetColor)
        .Method("IntToColor", &IntToColor)
        .Method("Bit", &Bit)
        .Method("TriangleArea2", &TriangleArea2)
        .Method("TriangleAreaSigned", &TriangleAreaSigned)
        .Method("Min3", &Min3)
        .Method("Max3", &Max3)
        .Method("Min4", static_cast<int32_t (*)(int32_t, int32_t, int32_t, int32_t)>(&Min4))
        .Method("Max4", static_cast<int32_t (*)(int32_t, int32_t, int32_t, int32_t)>(&Max4))
        .Method("Min4", static_cast<float (*)(float, float, float, float)>(&Min4))
        .Method("Max4", static_cast<float (*)(float, float, float, float)>(&Max4))
        .Method("ToMillis", &ToMillis)
        .Method("StartTimer", &StartTimer)
        .Method("EndTimer", &EndTimer)
        .Method("StartAdditiveTimer", &StartAdditiveTimer)
        .Method("EndAdditiveTimer", &EndAdditiveTimer)
        .Method("CopyVector", &CopyVector)
        .Method("ClipPolygonByPlane", &ClipPolygonByPlane)
        .Method("ClipPolygon", static_cast<int32_t (*)(Floats*, int32_t, Floats*, float, float, int32_t)>(&ClipPolygon))
        .Method("ClipPolygonHeights", &ClipPolygonHeights)
        .Method("ClipPolygon",
                static_cast<int32_t (*)(Vectors*, Vectors*, int32_t, float, float, int32_t)>(&ClipPolygon))
        .Method("ClipPolygon", static_cast<int32_t (*)(System::ArrayOf<Int3>*, int32_t, System::ArrayOf<Int3>*, int32_t,
                                                       int32_t, int32_t)>(&ClipPolygon))
        .Method("IntersectXAxis", &IntersectXAxis)
        .Method("IntersectZAxis", &IntersectZAxis);
}
} // namespace Pathfinding
