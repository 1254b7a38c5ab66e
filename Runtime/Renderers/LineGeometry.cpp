#include "Runtime/Renderers/LineGeometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "Runtime/Renderers/LineParameters.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/math/MathUtility.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace LineGeometry_cpp
{
constexpr float kPi = 3.14159265358979323846f;

// Four points at a time in the compiler's vector extension (SSE on x86, NEON
// on ARM). Every lane does exactly the scalar steps, in the same order, so
// the strip does not depend on where a point falls in a group of four.
typedef float Lanes __attribute__((vector_size(16)));
typedef int32_t LaneMask __attribute__((vector_size(16)));

inline Lanes Load4(const float* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void Store4(float* p, Lanes v)
{
    std::memcpy(p, &v, sizeof(v));
}

inline Lanes Splat(float f)
{
    return Lanes{f, f, f, f};
}

inline Lanes Select(LaneMask m, Lanes a, Lanes b)
{
    return (Lanes)(((LaneMask)a & m) | ((LaneMask)b & ~m));
}

// std::min, std::max and std::clamp lane by lane, signed zeros and NaN
// included: std::min(a, b) is b < a ? b : a, which is what SSE's min of
// (b, a) gives; likewise for max.
inline Lanes Min4(Lanes a, Lanes b)
{
#if defined(__SSE__)
    return (Lanes)_mm_min_ps((__m128)b, (__m128)a);
#else
    return Select(b < a, b, a);
#endif
}

inline Lanes Max4(Lanes a, Lanes b)
{
#if defined(__SSE__)
    return (Lanes)_mm_max_ps((__m128)b, (__m128)a);
#else
    return Select(a < b, b, a);
#endif
}

inline Lanes Clamp4(Lanes v, float lo, float hi)
{
    return Min4(Max4(v, Splat(lo)), Splat(hi));
}

inline Lanes Abs4(Lanes v)
{
    return (Lanes)((LaneMask)v & LaneMask{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff});
}

inline Lanes Sqrt4(Lanes v)
{
#if defined(__SSE__)
    return (Lanes)_mm_sqrt_ps((__m128)v);
#elif defined(__aarch64__)
    return (Lanes)vsqrtq_f32((float32x4_t)v);
#else
    return Lanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

inline bool AnyLane(LaneMask m)
{
#if defined(__SSE__)
    return _mm_movemask_ps((__m128)m) != 0;
#else
    return (m[0] | m[1] | m[2] | m[3]) != 0;
#endif
}

// a[from, stride) = value, for a stride of whole groups (from < stride):
// the group holding from keeps its entries before it, then whole groups.
inline void FillTail(float* a, int from, int stride, float value)
{
    int i = from & ~3;
    Store4(a + i,
           Select(LaneMask{i, i + 1, i + 2, i + 3} < LaneMask{from, from, from, from}, Load4(a + i), Splat(value)));
    for (i += 4; i < stride; i += 4)
        Store4(a + i, Splat(value));
}

inline LaneMask LaneIndices(int first)
{
    return LaneMask{first, first + 1, first + 2, first + 3};
}

inline LaneMask SplatIndex(int i)
{
    return LaneMask{i, i, i, i};
}

// Rows become columns: v[k] holds lane k of each of the four.
inline void Transpose4(Lanes v[4])
{
    const Lanes t0 = __builtin_shufflevector(v[0], v[1], 0, 4, 1, 5);
    const Lanes t1 = __builtin_shufflevector(v[0], v[1], 2, 6, 3, 7);
    const Lanes t2 = __builtin_shufflevector(v[2], v[3], 0, 4, 1, 5);
    const Lanes t3 = __builtin_shufflevector(v[2], v[3], 2, 6, 3, 7);
    v[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    v[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    v[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    v[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// clamp(c, 0, 1) * 255 + 0.5, truncated: the gradient's own conversion, per
// lane (a lane that is not a number has 0 in its low byte).
inline LaneMask ToColorBytes4(Lanes c)
{
    return __builtin_convertvector(Clamp4(c, 0.0f, 1.0f) * Splat(255.0f) + Splat(0.5f), LaneMask);
}

struct Float2
{
    float x, y;
};

inline Float2 Rotate(Float2 n, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {n.x * c - n.y * s, n.x * s + n.y * c};
}

// The per-line working state in flat arrays of `stride` floats (the point
// count rounded up to whole groups of four, and one group more, so a group
// read at any point stays inside): W points in working space with the
// segment length ending at each, the unit offset normal of that segment and
// the miter of each joint (mx[i], my[i] belong to point i).
struct Workspace
{
    float *px, *py, *pz;
    float* lengths;
    float *nx, *ny;
    float *mx, *my;
    // The direction each normal is taken from: the segment, or a
    // neighbouring one where the segment has no length.
    float *dx, *dy, *dz;
    // The distance walked to each point.
    float* walked;
    int count;
    int stride;
    int corners;
    int caps;
    int alignment;
    bool loop;
};

// p[j - 1] - p[j] with j = max(i, 1) for the group of four at i.
inline Lanes SegmentAt(const float* p, int i)
{
    if (i == 0)
        return Lanes{p[0], p[0], p[1], p[2]} - Lanes{p[1], p[1], p[2], p[3]};
    return Load4(p + i - 1) - Load4(p + i);
}

// Directions of the segments that have none of their own: the next segment,
// else the last one that had a direction (in point order), else +X.
void FixZeroLengthSegments(Workspace& w)
{
    const int n = w.count;
    float lx = 0.0f, ly = 0.0f, lz = 0.0f;
    bool haveValid = false;
    for (int i = 0; i < n; ++i)
    {
        const int j = std::max(i, 1);
        float ex = w.px[j - 1] - w.px[j], ey = w.py[j - 1] - w.py[j], ez = w.pz[j - 1] - w.pz[j];
        bool found = ex * ex + ey * ey + ez * ez >= 1e-6f;
        if (!found && j < n - 1)
        {
            ex = w.px[j] - w.px[j + 1];
            ey = w.py[j] - w.py[j + 1];
            ez = w.pz[j] - w.pz[j + 1];
            found = ex * ex + ey * ey + ez * ez >= 1e-6f;
        }
        if (found)
        {
            lx = ex;
            ly = ey;
            lz = ez;
            haveValid = true;
        }
        else if (haveValid)
        {
            ex = lx;
            ey = ly;
            ez = lz;
        }
        else
        {
            ex = 1.0f;
            ey = 0.0f;
            ez = 0.0f;
        }
        w.dx[i] = ex;
        w.dy[i] = ey;
        w.dz[i] = ez;
    }
    for (int i = n; i < w.stride; ++i)
    {
        w.dx[i] = 1.0f;
        w.dy[i] = w.dz[i] = 0.0f;
    }
}

// Unit offset normals of four segments: the direction d crossed with the
// point pushed off the eye (keeping its signs), in the view's X-Y plane.
inline void LineNormals4(const Lanes p[3], Lanes dx, Lanes dy, Lanes dz, bool local, Lanes& outX, Lanes& outY)
{
    Lanes q[3];
    for (int k = 0; k < 3; ++k)
    {
        const LaneMask negative = (p[k] < Splat(0.0f)) & SplatIndex(INT32_MIN);
        q[k] = (Lanes)((LaneMask)Max4(Abs4(p[k]), Splat(0.01f)) | negative);
    }
    if (local)
    {
        q[2] = Splat(-1.0f);
        dz = Splat(0.0f);
    }
    const Lanes nx = dz * q[1] - dy * q[2], ny = dx * q[2] - dz * q[0];
    const Lanes length = Sqrt4(nx * nx + ny * ny);
    // A line pointing straight at the eye has no offset direction.
    const LaneMask valid = length > Splat(0.0f);
    outX = Select(valid, nx / length, nx);
    outY = Select(valid, ny / length, ny);
}

// Working-space positions, lengths, normals and miters.
void PrepareLineStrip(Workspace& w, const Matrix4x4f& toWorking, const Vector3f* points, int pointCount)
{
    const int n = w.count;
    const int stride = w.stride;
    const float* m = toWorking.GetPtr();
    const Lanes column0 = Load4(m), column1 = Load4(m + 4), column2 = Load4(m + 8), column3 = Load4(m + 12);
    float* px = w.px + (w.loop ? 1 : 0);
    float* py = w.py + (w.loop ? 1 : 0);
    float* pz = w.pz + (w.loop ? 1 : 0);
    // Each matrix entry in all four lanes, read before the stores below.
    Lanes rows[3][4];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            rows[row][column] = Splat(m[row + 4 * column]);
    int i = 0;
    for (; i + 4 <= pointCount; i += 4)
    {
        // Four points as three vectors, regrouped by coordinate.
        Lanes a, b, c;
        std::memcpy(&a, &points[i], sizeof(a));
        std::memcpy(&b, reinterpret_cast<const float*>(&points[i]) + 4, sizeof(b));
        std::memcpy(&c, reinterpret_cast<const float*>(&points[i]) + 8, sizeof(c));
        // a = x0 y0 z0 x1, b = y1 z1 x2 y2, c = z2 x3 y3 z3; every step takes
        // two lanes of one vector and two of another (one SSE shuffle each).
        const Lanes x2x3 = __builtin_shufflevector(b, c, 2, 2, 5, 5);
        const Lanes x = __builtin_shufflevector(a, x2x3, 0, 3, 4, 6);
        const Lanes y0y1 = __builtin_shufflevector(a, b, 1, 1, 4, 4);
        const Lanes y2y3 = __builtin_shufflevector(b, c, 3, 3, 6, 6);
        const Lanes y = __builtin_shufflevector(y0y1, y2y3, 0, 2, 4, 6);
        const Lanes z0z1 = __builtin_shufflevector(a, b, 2, 2, 5, 5);
        const Lanes z = __builtin_shufflevector(z0z1, c, 0, 2, 4, 7);
        Store4(px + i, rows[0][0] * x + rows[0][1] * y + rows[0][2] * z + rows[0][3]);
        Store4(py + i, rows[1][0] * x + rows[1][1] * y + rows[1][2] * z + rows[1][3]);
        Store4(pz + i, rows[2][0] * x + rows[2][1] * y + rows[2][2] * z + rows[2][3]);
    }
    for (; i < pointCount; ++i)
    {
        const Lanes t = column0 * points[i].x + column1 * points[i].y + column2 * points[i].z + column3;
        px[i] = t[0];
        py[i] = t[1];
        pz[i] = t[2];
    }
    if (w.loop)
    {
        const int wrap[3][2] = {{0, pointCount}, {pointCount + 1, 1}, {pointCount + 2, std::min(2, pointCount)}};
        for (const auto& copy : wrap)
        {
            w.px[copy[0]] = w.px[copy[1]];
            w.py[copy[0]] = w.py[copy[1]];
            w.pz[copy[0]] = w.pz[copy[1]];
        }
    }
    // Groups read past the last point: points one apart beyond it, so that
    // no segment there is without a length.
    const int groups = (n + 3) & ~3;
    for (i = n; i < groups; ++i)
    {
        w.px[i] = w.px[i - 1] + 1.0f;
        w.py[i] = w.py[n - 1];
        w.pz[i] = w.pz[n - 1];
    }

    // The segment ending at each point (the first point takes the first
    // segment), its length where it counts towards the line's length, and
    // the normal across it.
    const bool local = w.alignment == kLineAlignmentLocal;
    const float *xs = w.px, *ys = w.py, *zs = w.pz;
    float *lengths = w.lengths, *nxs = w.nx, *nys = w.ny;
    LaneMask zeroLength = {};
    for (i = 0; i < groups; i += 4)
    {
        const Lanes p[3] = {Load4(xs + i), Load4(ys + i), Load4(zs + i)};
        const Lanes ex = SegmentAt(xs, i), ey = SegmentAt(ys, i), ez = SegmentAt(zs, i);
        const Lanes sq = ex * ex + ey * ey + ez * ez;
        zeroLength |= ~(sq >= Splat(1e-6f));
        Lanes nx, ny;
        LineNormals4(p, ex, ey, ez, local, nx, ny);
        Store4(lengths + i, Sqrt4(sq));
        Store4(nxs + i, nx);
        Store4(nys + i, ny);
    }
    // The group past the points is read for lanes that are not used.
    Store4(lengths + groups, Splat(0.0f));
    Store4(nxs + groups, Splat(0.0f));
    Store4(nys + groups, Splat(0.0f));
    // The first segment counts once, a loop's closing ones not at all.
    lengths[0] = 0.0f;
    if (w.loop)
        lengths[1] = lengths[n - 1] = 0.0f;
    // The distance walked to each point, summed in point order, for whole
    // groups; the last point's is the line's length (the segments that do
    // not count are 0). One chain of additions, which the joints' work
    // below overlaps.
    float running = 0.0f;
    for (i = 0; i < groups; i += 4)
        for (int lane = 0; lane < 4; ++lane)
        {
            running += lengths[i + lane];
            w.walked[i + lane] = running;
        }
    // Segments without a length take their direction from a neighbour.
    if (AnyLane(zeroLength))
    {
        FixZeroLengthSegments(w);
        for (i = 0; i < groups; i += 4)
        {
            const Lanes p[3] = {Load4(w.px + i), Load4(w.py + i), Load4(w.pz + i)};
            Lanes nx, ny;
            LineNormals4(p, Load4(w.dx + i), Load4(w.dy + i), Load4(w.dz + i), local, nx, ny);
            Store4(w.nx + i, nx);
            Store4(w.ny + i, ny);
        }
    }

    // The offset direction at the joint of the lines offset along the normals
    // a and b (negated) of the segments meeting at each inner point. The
    // ends have none: 0 there, for the groups that read them.
    float *mxs = w.mx, *mys = w.my;
    mxs[0] = mys[0] = 0.0f;
    // A joint's first slope is the previous joint's second one, a lane
    // over: (-x) / y and x / (-y) are the same number, and where either is
    // not a number the joint counts as straight and its slopes are not used.
    // The first joint's first slope starts in the last lane.
    Lanes previous = Clamp4(Splat(-nxs[1]) / Splat(nys[1]), -100000.0f, 100000.0f);
    for (i = 1; i < n - 1; i += 4)
    {
        const Lanes ax = -Load4(nxs + i), ay = -Load4(nys + i);
        const Lanes bx = -Load4(nxs + i + 1), by = -Load4(nys + i + 1);
        const Lanes s2 = Clamp4(-bx / by, -100000.0f, 100000.0f);
        const Lanes s1 = __builtin_shufflevector(previous, s2, 3, 4, 5, 6);
        previous = s2;
        const LaneMask bent = Abs4(s1 - s2) >= Splat(1e-5f);
        const Lanes c1 = ay - s1 * ax, c2 = by - s2 * bx;
        const Lanes x = (c2 - c1) / (s1 - s2);
        const Lanes y = c1 + s1 * x;
        const Lanes dx = ax - bx, dy = ay - by, sx = ax + bx, sy = ay + by;
        // Nearly straight or folded back: blend towards the first normal.
        const Lanes f = Min4(Clamp4(Splat(50.0f) * (dx * dx + dy * dy), 0.0f, 1.0f),
                             Clamp4(Splat(50.0f) * (sx * sx + sy * sy), 0.0f, 1.0f));
        Lanes mx = Select(bent, ax + (x - ax) * f, ax);
        Lanes my = Select(bent, ay + (y - ay) * f, ay);
        // A sharp joint would reach far out: at most four half-widths.
        const Lanes lengthSq = mx * mx + my * my;
        const LaneMask far = lengthSq > Splat(16.0f);
        if (AnyLane(far))
        {
            const Lanes scale = Splat(4.0f) / Sqrt4(lengthSq);
            mx = Select(far, mx * scale, mx);
            my = Select(far, my * scale, my);
        }
        Store4(mxs + i, mx);
        Store4(mys + i, my);
    }
    FillTail(mxs, i, stride, 0.0f);
    FillTail(mys, i, stride, 0.0f);
}

struct Writer
{
    LineVertex* out;
    const Matrix4x4f& toWorld;
    GradientColor32 color;

    void Emit(float x, float y, float z, float u, float v)
    {
        const Vector3f world = toWorld.MultiplyPoint3(Vector3f(x, y, z));
        LineVertex& vertex = *out++;
        vertex.x = world.x;
        vertex.y = world.y;
        vertex.z = world.z;
        vertex.color = color;
        vertex.u = u;
        vertex.v = v;
    }
};

void EmitLineCap(const Workspace& w, Writer& writer, int i, bool endCap, float h, float u)
{
    const Vector3f p(w.px[i], w.py[i], w.pz[i]);
    const Float2 n = {w.nx[i], w.ny[i]};
    float step = kPi / float(w.caps + 1);
    if (!((endCap && p.z > 0.0f) || (!endCap && p.z <= 0.0f)))
        step = -step;
    for (int j = 0; j <= w.caps + 1; ++j)
    {
        const Float2 r = Rotate(n, float(j) * step);
        const float ax = p.x + r.x * h, ay = p.y + r.y * h;
        const float v = float(j) / float(w.caps + 1);
        if (step > 0.0f)
        {
            writer.Emit(ax, ay, p.z, u, v);
            writer.Emit(p.x, p.y, p.z, u, 0.5f);
        }
        else
        {
            writer.Emit(p.x, p.y, p.z, u, 0.5f);
            writer.Emit(ax, ay, p.z, u, v);
        }
    }
}

void EmitLineCornerFan(const Workspace& w, Writer& writer, int i, float h, float u)
{
    const Vector3f p(w.px[i], w.py[i], w.pz[i]);
    const Float2 nIn = {w.nx[i], w.ny[i]}, nOut = {w.nx[i + 1], w.ny[i + 1]};
    float theta = std::atan2(nOut.y, nOut.x) - std::atan2(nIn.y, nIn.x);
    if (theta < -kPi)
        theta += 2.0f * kPi;
    if (theta > kPi)
        theta -= 2.0f * kPi;
    float side = theta < 0.0f ? 1.0f : -1.0f;
    if (p.z > 0.0f)
        side = -side;
    const float qx = p.x + side * w.mx[i] * h, qy = p.y + side * w.my[i] * h;
    const float radius = side * 2.0f * h;
    // The closing point of a loop already drew the fan of the first point.
    const int first = (w.loop && i == 1) ? w.corners : 0;
    for (int k = first; k <= w.corners; ++k)
    {
        const Float2 r = Rotate(nIn, theta * float(k) / float(w.corners));
        const float ox = qx + r.x * radius, oy = qy + r.y * radius;
        if (radius < 0.0f)
        {
            writer.Emit(ox, oy, p.z, u, 1.0f);
            writer.Emit(qx, qy, p.z, u, 0.0f);
        }
        else
        {
            writer.Emit(qx, qy, p.z, u, 1.0f);
            writer.Emit(ox, oy, p.z, u, 0.0f);
        }
    }
}

// The half-width offsets of the pair at every point: the joint's miter at
// inner points, the segment's normal (negated) at the ends of an open line.
void ComputeLineOffsets(const Workspace& w, const float* halfWidths, float* ox, float* oy)
{
    const int n = w.count;
    const LaneMask lastJoint = SplatIndex(n - 2);
    const float *mxs = w.mx, *mys = w.my, *lengths = w.lengths;
    LaneMask index = LaneIndices(1);
    for (int i = 1; i < n - 1; i += 4, index += 4)
    {
        const Lanes h = Load4(halfWidths + i);
        const Lanes prevX = Load4(mxs + i - 1), prevY = Load4(mys + i - 1);
        const Lanes mx = Load4(mxs + i), my = Load4(mys + i);
        const Lanes nextX = Load4(mxs + i + 1), nextY = Load4(mys + i + 1);
        // A segment shorter than the half width would cross the next joint:
        // meet its miter half way.
        const LaneMask shortNext = (index < lastJoint) & (Load4(lengths + i + 1) < h);
        const LaneMask shortPrev = ~shortNext & (index > SplatIndex(1)) & (Load4(lengths + i) < h);
        const Lanes half = Splat(0.5f);
        const Lanes x = Select(shortNext, mx + (nextX - mx) * half, Select(shortPrev, prevX + (mx - prevX) * half, mx));
        const Lanes y = Select(shortNext, my + (nextY - my) * half, Select(shortPrev, prevY + (my - prevY) * half, my));
        Store4(ox + i, x * h);
        Store4(oy + i, y * h);
    }
    if (!w.loop)
    {
        ox[0] = -(w.nx[1] * halfWidths[0]);
        oy[0] = -(w.ny[1] * halfWidths[0]);
        ox[n - 1] = -(w.nx[n - 1] * halfWidths[n - 1]);
        oy[n - 1] = -(w.ny[n - 1] * halfWidths[n - 1]);
    }
}

// (p.xy + o, p.z) with (u, 1), then (p.xy - o, p.z) with (u, 0) at each
// point of [begin, end], in order: the point and the offset are transformed
// once for both.
LineVertex* EmitLinePairs(LineVertex* out, const Workspace& w, const Matrix4x4f& toWorld, const float* ox,
                          const float* oy, const float* u, const GradientColor32* colors, int begin, int end)
{
    // One matrix column per vector: a point is three multiply-adds of whole
    // columns (lane k is row k), the offset two.
    const float* m = toWorld.GetPtr();
    const Lanes c0 = Load4(m), c1 = Load4(m + 4), c2 = Load4(m + 8), c3 = Load4(m + 12);
    static_assert(offsetof(LineVertex, color) == 12, "the position's fourth lane lands on the colour");
    // Locals: the vertex stores could otherwise change the arrays' places.
    const float *px = w.px, *py = w.py, *pz = w.pz;
    int i = begin;
    // Four points at a time: worked out by coordinate, then regrouped into
    // vertices (position and colour in one 16-byte store, then u and v).
    Lanes rows[3][4];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            rows[row][column] = Splat(m[row + 4 * column]);
    static_assert(sizeof(LineVertex) == 24 && offsetof(LineVertex, u) == 16, "position, colour, then u and v");
    for (; i + 3 <= end; i += 4)
    {
        const Lanes x = Load4(px + i), y = Load4(py + i), z = Load4(pz + i);
        const Lanes offsetX = Load4(ox + i), offsetY = Load4(oy + i);
        Lanes up[4], down[4];
        for (int row = 0; row < 3; ++row)
        {
            const Lanes centre = rows[row][0] * x + rows[row][1] * y + rows[row][2] * z + rows[row][3];
            const Lanes offset = rows[row][0] * offsetX + rows[row][1] * offsetY;
            up[row] = centre + offset;
            down[row] = centre - offset;
        }
        std::memcpy(&up[3], colors + i, sizeof(Lanes));
        down[3] = up[3];
        Transpose4(up);
        Transpose4(down);
        const Lanes along = Load4(u + i);
        // u and v of the pairs: (u0, 1, u1, 1), (u2, 1, u3, 1), then with 0.
        const Lanes upUV[2] = {__builtin_shufflevector(along, Splat(1.0f), 0, 4, 1, 5),
                               __builtin_shufflevector(along, Splat(1.0f), 2, 6, 3, 7)};
        const Lanes downUV[2] = {__builtin_shufflevector(along, Splat(0.0f), 0, 4, 1, 5),
                                 __builtin_shufflevector(along, Splat(0.0f), 2, 6, 3, 7)};
        for (int k = 0; k < 4; ++k)
        {
            UInt8* vertex = reinterpret_cast<UInt8*>(out + 2 * k);
            std::memcpy(vertex, &up[k], 16);
            std::memcpy(vertex + 16, reinterpret_cast<const float*>(&upUV[k / 2]) + 2 * (k % 2), 8);
            std::memcpy(vertex + 24, &down[k], 16);
            std::memcpy(vertex + 40, reinterpret_cast<const float*>(&downUV[k / 2]) + 2 * (k % 2), 8);
        }
        out += 8;
    }
    for (; i <= end; ++i)
    {
        const Lanes centre = c0 * px[i] + c1 * py[i] + c2 * pz[i] + c3;
        const Lanes offset = c0 * ox[i] + c1 * oy[i];
        const Lanes up = centre + offset, down = centre - offset;
        const GradientColor32 color = colors[i];
        const float along = u[i];
        // 16 bytes of position, the fourth overwritten by the colour.
        std::memcpy(&out[0], &up, sizeof(up));
        out[0].color = color;
        out[0].u = along;
        out[0].v = 1.0f;
        std::memcpy(&out[1], &down, sizeof(down));
        out[1].color = color;
        out[1].u = along;
        out[1].v = 0.0f;
        out += 2;
    }
    return out;
}

// Colours where the gradient is two keys of each kind blending: the blend
// between them in the gradient's own steps (times as 16-bit fractions, the
// same clamps), four points at a time.
struct TwoKeyBlend
{
    Lanes c0, c1, a0, a1, colorSpan, alphaSpan;
    Lanes r0, g0, b0, a0Value, dr, dg, db, da;
    // Alpha keys at the colour keys' times blend by the colour's factor.
    bool sameTimes;
    // Where every place is a number, a channel whose two keys are equal
    // adds 0 to its first key everywhere: its byte, computed once, is in
    // fixedBytes and the channel does not vary.
    bool varies[4];
    bool needsColorFactor;
    LaneMask fixedBytes;

    TwoKeyBlend(const Gradient& gradient, bool placesAreNumbers)
    {
        c0 = Splat(gradient.colorTimes[0]);
        c1 = Splat(gradient.colorTimes[1]);
        a0 = Splat(gradient.alphaTimes[0]);
        a1 = Splat(gradient.alphaTimes[1]);
        colorSpan = Max4(c1 - c0, Splat(0.00001f));
        alphaSpan = Max4(a1 - a0, Splat(0.00001f));
        const ColorRGBA k0 = gradient.keys[0], k1 = gradient.keys[1];
        r0 = Splat(k0.r);
        g0 = Splat(k0.g);
        b0 = Splat(k0.b);
        a0Value = Splat(k0.a);
        dr = Splat(k1.r - k0.r);
        dg = Splat(k1.g - k0.g);
        db = Splat(k1.b - k0.b);
        da = Splat(k1.a - k0.a);
        sameTimes =
            gradient.colorTimes[0] == gradient.alphaTimes[0] && gradient.colorTimes[1] == gradient.alphaTimes[1];
        const Lanes first[4] = {r0, g0, b0, a0Value}, change[4] = {dr, dg, db, da};
        fixedBytes = LaneMask{};
        for (int channel = 0; channel < 4; ++channel)
        {
            varies[channel] = !(placesAreNumbers && change[channel][0] == 0.0f);
            if (!varies[channel])
                fixedBytes |= (ToColorBytes4(first[channel]) & SplatIndex(0xff)) << (8 * channel);
        }
        needsColorFactor = varies[0] || varies[1] || varies[2] || (varies[3] && sameTimes);
    }

    // The colours at four clamped places.
    void Write(Lanes clamped, GradientColor32* colors) const
    {
        const Lanes stored = clamped * Splat(65535.0f);
        // Bytes r, g, b, a in memory order.
        const LaneMask byte = SplatIndex(0xff);
        LaneMask packed = fixedBytes;
        Lanes fc = {};
        if (needsColorFactor)
            fc = Min4((Min4(Max4(stored, c0), c1) - c0) / colorSpan, Splat(1.0f));
        if (varies[0])
            packed |= ToColorBytes4(r0 + dr * fc) & byte;
        if (varies[1])
            packed |= (ToColorBytes4(g0 + dg * fc) & byte) << 8;
        if (varies[2])
            packed |= (ToColorBytes4(b0 + db * fc) & byte) << 16;
        if (varies[3])
        {
            const Lanes fa = sameTimes ? fc : Min4((Min4(Max4(stored, a0), a1) - a0) / alphaSpan, Splat(1.0f));
            packed |= (ToColorBytes4(a0Value + da * fa) & byte) << 24;
        }
        static_assert(sizeof(GradientColor32) == 4, "one colour per lane");
        uint8_t bytes[16];
        std::memcpy(bytes, &packed, sizeof(bytes));
        if constexpr (std::endian::native == std::endian::big)
            for (int k = 0; k < 16; k += 4)
            {
                std::swap(bytes[k], bytes[k + 3]);
                std::swap(bytes[k + 1], bytes[k + 2]);
            }
        std::memcpy(colors, bytes, sizeof(bytes));
    }
};

// The whole strip, inlined into each processor's form of the builder.
inline void BuildStrip(LineVertex* out, const LineParameters& parameters, const Matrix4x4f& toWorking,
                       const Matrix4x4f& toWorld, const Vector3f* points, int count, bool loop)
{
    const int pointCount = loop ? count - 1 : count;
    if (CalculateLineVertexCount(pointCount, loop, parameters.numCornerVertices, parameters.numCapVertices) == 0)
        return;
    const int n = loop ? count + 2 : count;
    // Whole groups of four and one group more: a group read at any point
    // stays inside every array.
    const int stride = ((n + 3) & ~3) + 4;
    // Per point: position (3), length, normal (2), miter (2), direction (3),
    // place along the line and clamped, u, half width, offset (2), colour.
    constexpr int kArrays = 18;
    const size_t bytes = size_t(stride) * kArrays * sizeof(float);
    // One block for the workspace; short lines stay on the stack.
    alignas(16) UInt8 onStack[4096];
    UInt8* block =
        bytes <= sizeof(onStack) ? onStack : static_cast<UInt8*>(AllocateWithLabel(bytes, 16, kMemTempAlloc));
    if (block == nullptr)
    {
        // Out of memory (the allocator reported it): the strip collapses to
        // a point, so that nothing is drawn rather than whatever the vertex
        // chunk held before.
        const int vertices =
            CalculateLineVertexCount(pointCount, loop, parameters.numCornerVertices, parameters.numCapVertices);
        std::memset(static_cast<void*>(out), 0, sizeof(LineVertex) * size_t(vertices));
        return;
    }
    float* next = reinterpret_cast<float*>(block);
    const auto take = [&next, stride]()
    {
        float* array = next;
        next += stride;
        return array;
    };
    Workspace w;
    w.px = take();
    w.py = take();
    w.pz = take();
    w.lengths = take();
    w.nx = take();
    w.ny = take();
    w.mx = take();
    w.my = take();
    w.dx = take();
    w.dy = take();
    w.dz = take();
    w.walked = take();
    float* clamped = take();
    float* u = take();
    float* halfWidths = take();
    float* ox = take();
    float* oy = take();
    GradientColor32* colors = reinterpret_cast<GradientColor32*>(take());
    w.count = n;
    w.stride = stride;
    w.corners = std::max<SInt32>(parameters.numCornerVertices, 0);
    w.caps = std::max<SInt32>(parameters.numCapVertices, 0);
    w.alignment = parameters.alignment;
    w.loop = loop;

    PrepareLineStrip(w, toWorking, points, pointCount);
    const int begin = loop ? 1 : 0;
    const int end = loop ? n - 2 : n - 1;
    const float* walked = w.walked;
    const float total = std::max(walked[end], 1e-6f);
    const int mode = parameters.textureMode;
    const float scale = mode == kLineTextureTile ? total : mode == kLineTextureRepeatPerSegment ? float(n - 1) : 1.0f;
    const bool byDistance = mode == kLineTextureStretch || mode == kLineTextureTile;
    const Gradient& gradient = parameters.colorGradient;
    const bool twoKeyBlend =
        gradient.mode == Gradient::kModeBlend && gradient.numColorKeys == 2 && gradient.numAlphaKeys == 2;
    // Walked distances that are all numbers give places that are.
    const TwoKeyBlend blend(gradient, !byDistance || IsFinite(total));
    // Places along the line, and with two blending keys their colours, for
    // whole groups from the first point (the colours array has room for
    // them; a loop's working point 0 is not drawn).
    Lanes index = {0.0f, 1.0f, 2.0f, 3.0f};
    for (int i = 0; i <= end; i += 4, index += 4.0f)
    {
        Lanes along;
        if (byDistance)
            along = Load4(walked + i) / Splat(total);
        else
            along = index / Splat(float(n - 1));
        const Lanes t = Clamp4(along, 0.0f, 1.0f);
        Store4(clamped + i, t);
        Store4(u + i, Splat(scale) * along);
        if (twoKeyBlend)
            blend.Write(t, colors + i);
    }
    FillTail(clamped, end + 1, stride, 1.0f);

    if (!twoKeyBlend)
        // One place on the keys per kind, carried from point to point (places
        // along a line do not go back), instead of a search per point.
        Gradient::EvaluateColor32Run(gradient, clamped + begin, end - begin + 1, colors + begin);

    const AnimationCurve& curve = parameters.widthCurve;
    if (curve.GetKeys().size() == 1)
        std::fill(halfWidths + begin, halfWidths + end + 1,
                  curve.GetKeys()[0].value * parameters.widthMultiplier * 0.5f);
    else
    {
        AnimationCurve::Cache cache;
        for (int i = begin; i <= end; ++i)
            halfWidths[i] = curve.Evaluate(clamped[i], &cache) * parameters.widthMultiplier * 0.5f;
    }
    FillTail(halfWidths, end + 1, stride, 0.0f);

    Writer writer{out, toWorld, {}};
    const bool caps = w.caps > 0 && !loop;
    if (caps)
    {
        writer.color = colors[0];
        EmitLineCap(w, writer, 0, false, halfWidths[0], u[0]);
    }
    ComputeLineOffsets(w, halfWidths, ox, oy);
    if (w.corners == 0)
        writer.out = EmitLinePairs(writer.out, w, toWorld, ox, oy, u, colors, begin, end);
    else
        for (int i = begin; i <= end; ++i)
        {
            if (i > 0 && i < n - 1)
            {
                writer.color = colors[i];
                EmitLineCornerFan(w, writer, i, halfWidths[i], u[i]);
            }
            else
                writer.out = EmitLinePairs(writer.out, w, toWorld, ox, oy, u, colors, i, i);
        }
    if (caps)
    {
        writer.color = colors[n - 1];
        EmitLineCap(w, writer, n - 1, true, halfWidths[n - 1], u[n - 1]);
    }
    if (block != onStack)
        FreeWithLabel(block, kMemTempAlloc);
}

// Every helper inlined into one body per processor kind.
__attribute__((flatten)) void BuildStripPortable(LineVertex* out, const LineParameters& parameters,
                                                 const Matrix4x4f& toWorking, const Matrix4x4f& toWorld,
                                                 const Vector3f* points, int count, bool loop)
{
    BuildStrip(out, parameters, toWorking, toWorld, points, count, loop);
}

#if defined(__x86_64__)
// The same steps in AVX encodings (three operands, one-instruction blends),
// fewer instructions per strip. No fused multiply-adds: every value rounds
// as in the portable form, so the bytes are the same.
__attribute__((target("avx2"), flatten)) void BuildStripAvx2(LineVertex* out, const LineParameters& parameters,
                                                             const Matrix4x4f& toWorking, const Matrix4x4f& toWorld,
                                                             const Vector3f* points, int count, bool loop)
{
    BuildStrip(out, parameters, toWorking, toWorld, points, count, loop);
}
#endif

using StripBuilder = void (*)(LineVertex*, const LineParameters&, const Matrix4x4f&, const Matrix4x4f&, const Vector3f*,
                              int, bool);

StripBuilder ChooseStripBuilder()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return &BuildStripAvx2;
#endif
    return &BuildStripPortable;
}
} // namespace LineGeometry_cpp

int CalculateLineVertexCount(int pointCount, bool loop, int cornerVertices, int capVertices)
{
    if (pointCount < 2)
        return 0;
    // Scripts store corner and cap counts unclamped: counted in 64 bits, a
    // strip whose bytes would not fit a 32-bit offset gets no geometry
    // rather than a wrapped count the builder then writes past.
    const SInt64 joints = loop ? pointCount : pointCount - 2;
    const SInt64 caps = (!loop && capVertices >= 1) ? 4 * SInt64(capVertices) + 8 : 0;
    const SInt64 vertices =
        2 * (SInt64(pointCount) + (loop ? 1 : 0)) + 2 * SInt64(std::max(cornerVertices, 0)) * joints + caps;
    return vertices <= kMaxLineVertices ? int(vertices) : 0;
}

void BuildLineGeometry(LineVertex* out, const LineParameters& parameters, const Matrix4x4f& toWorking,
                       const Matrix4x4f& toWorld, const Vector3f* points, int count, bool loop)
{
    static const LineGeometry_cpp::StripBuilder builder = LineGeometry_cpp::ChooseStripBuilder();
    builder(out, parameters, toWorking, toWorld, points, count, loop);
}

void BuildLineGeometryPortable(LineVertex* out, const LineParameters& parameters, const Matrix4x4f& toWorking,
                               const Matrix4x4f& toWorld, const Vector3f* points, int count, bool loop)
{
    LineGeometry_cpp::BuildStripPortable(out, parameters, toWorking, toWorld, points, count, loop);
}
