#include "Runtime/Renderers/LineGeometry.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Renderers/LineParameters.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace LineGeometry_cpp
{
constexpr float kPi = 3.14159265358979323846f;

struct Float2
{
    float x, y;
};

inline Float2 Rotate(Float2 n, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {n.x * c - n.y * s, n.x * s + n.y * c};
}

// clamp(c, 0, 1) * 255 + 0.5, truncated: the gradient's own conversion.
inline uint8_t ToColorByte(float c)
{
    return uint8_t(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

inline float SignNonNegative(float v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}

// The per-line working state: W points in working space with the segment
// length ending at each, the unit offset normal of that segment and the
// miter of each joint (miters[i] belongs to point i + 1).
struct Workspace
{
    Vector3f* positions;
    float* lengths;
    Float2* normals;
    Float2* miters;
    int count;
    int corners;
    int caps;
    int alignment;
    bool loop;
};

// The offset direction at the joint of the lines offset along a and b.
Float2 ComputeLineMiter(Float2 a, Float2 b)
{
    const float s1 = std::clamp(a.x / -a.y, -100000.0f, 100000.0f);
    const float s2 = std::clamp(-b.x / b.y, -100000.0f, 100000.0f);
    Float2 m = a;
    if (std::fabs(s1 - s2) >= 1e-5f)
    {
        const float c1 = a.y - s1 * a.x, c2 = b.y - s2 * b.x;
        const float x = (c2 - c1) / (s1 - s2);
        const float y = c1 + s1 * x;
        const float dx = a.x - b.x, dy = a.y - b.y, sx = a.x + b.x, sy = a.y + b.y;
        // Nearly straight or folded back: blend towards the first normal.
        const float f = std::min(std::clamp(50.0f * (dx * dx + dy * dy), 0.0f, 1.0f),
                                 std::clamp(50.0f * (sx * sx + sy * sy), 0.0f, 1.0f));
        m = {a.x + (x - a.x) * f, a.y + (y - a.y) * f};
    }
    const float lengthSq = m.x * m.x + m.y * m.y;
    // A sharp joint would reach far out: at most four half-widths.
    if (lengthSq > 16.0f)
    {
        const float scale = 4.0f / std::sqrt(lengthSq);
        m = {m.x * scale, m.y * scale};
    }
    return m;
}

// Working-space positions, lengths, normals and miters; the total length.
float PrepareLineStrip(Workspace& w, const Matrix4x4f& toWorking, const Vector3f* points, int pointCount)
{
    const int n = w.count;
    if (w.loop)
    {
        for (int i = 0; i < pointCount; ++i)
            w.positions[i + 1] = toWorking.MultiplyPoint3(points[i]);
        w.positions[0] = w.positions[pointCount];
        w.positions[pointCount + 1] = w.positions[1];
        w.positions[pointCount + 2] = w.positions[std::min(2, pointCount)];
    }
    else
        for (int i = 0; i < n; ++i)
            w.positions[i] = toWorking.MultiplyPoint3(points[i]);

    float total = 0.0f;
    Vector3f lastValid(0, 0, 0);
    bool haveValid = false;
    for (int i = 0; i < n; ++i)
    {
        const int j = std::max(i, 1);
        Vector3f e = w.positions[j - 1] - w.positions[j];
        const float length = Magnitude(e);
        const bool counted = w.loop ? (i > 1 && i < n - 1) : i > 0;
        w.lengths[i] = counted ? length : 0.0f;
        if (counted)
            total += length;
        Vector3f d;
        if (SqrMagnitude(e) >= 1e-6f)
        {
            d = e;
            lastValid = e;
            haveValid = true;
        }
        else
        {
            bool found = false;
            if (j < n - 1)
            {
                e = w.positions[j] - w.positions[j + 1];
                if (SqrMagnitude(e) >= 1e-6f)
                {
                    d = e;
                    lastValid = e;
                    haveValid = true;
                    found = true;
                }
            }
            if (!found)
                d = haveValid ? lastValid : Vector3f(1, 0, 0);
        }
        const Vector3f& p = w.positions[i];
        Vector3f q(SignNonNegative(p.x) * std::max(std::fabs(p.x), 0.01f),
                   SignNonNegative(p.y) * std::max(std::fabs(p.y), 0.01f),
                   SignNonNegative(p.z) * std::max(std::fabs(p.z), 0.01f));
        if (w.alignment == kLineAlignmentLocal)
        {
            q.z = -1.0f;
            d.z = 0.0f;
        }
        Float2 normal = {d.z * q.y - d.y * q.z, d.x * q.z - d.z * q.x};
        const float normalLength = std::sqrt(normal.x * normal.x + normal.y * normal.y);
        // A line pointing straight at the eye has no offset direction.
        if (normalLength > 0.0f)
            normal = {normal.x / normalLength, normal.y / normalLength};
        w.normals[i] = normal;
    }
    total = std::max(total, 1e-6f);
    for (int i = 0; i + 2 < n; ++i)
        w.miters[i] =
            ComputeLineMiter({-w.normals[i + 1].x, -w.normals[i + 1].y}, {-w.normals[i + 2].x, -w.normals[i + 2].y});
    return total;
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

    // (p.xy + d, p.z) with (u, 1), then (p.xy - d, p.z) with (u, 0): the
    // point and the offset are transformed once for both.
    void EmitPair(const Vector3f& p, float dx, float dy, float u)
    {
        const Vector3f centre = toWorld.MultiplyPoint3(p);
        const Vector3f offset(toWorld.Get(0, 0) * dx + toWorld.Get(0, 1) * dy,
                              toWorld.Get(1, 0) * dx + toWorld.Get(1, 1) * dy,
                              toWorld.Get(2, 0) * dx + toWorld.Get(2, 1) * dy);
        out[0] = LineVertex{centre.x + offset.x, centre.y + offset.y, centre.z + offset.z, color, u, 1.0f};
        out[1] = LineVertex{centre.x - offset.x, centre.y - offset.y, centre.z - offset.z, color, u, 0.0f};
        out += 2;
    }
};

void EmitLineCap(const Workspace& w, Writer& writer, int i, bool endCap, float h, float u)
{
    const Vector3f& p = w.positions[i];
    const Float2 n = w.normals[i];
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
    const Vector3f& p = w.positions[i];
    const Float2 nIn = w.normals[i], nOut = w.normals[i + 1];
    float theta = std::atan2(nOut.y, nOut.x) - std::atan2(nIn.y, nIn.x);
    if (theta < -kPi)
        theta += 2.0f * kPi;
    if (theta > kPi)
        theta -= 2.0f * kPi;
    float side = theta < 0.0f ? 1.0f : -1.0f;
    if (p.z > 0.0f)
        side = -side;
    const Float2 m = w.miters[i - 1];
    const float qx = p.x + side * m.x * h, qy = p.y + side * m.y * h;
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

void EmitLinePoint(const Workspace& w, Writer& writer, int i, float h, float u)
{
    const int n = w.count;
    const Vector3f& p = w.positions[i];
    if (i > 0 && i < n - 1)
    {
        if (w.corners > 0)
        {
            EmitLineCornerFan(w, writer, i, h, u);
            return;
        }
        Float2 m = w.miters[i - 1];
        // A segment shorter than the half width would cross the next joint:
        // meet its miter half way.
        if (i < n - 2 && w.lengths[i + 1] < h)
            m = {m.x + (w.miters[i].x - m.x) * 0.5f, m.y + (w.miters[i].y - m.y) * 0.5f};
        else if (i > 1 && w.lengths[i] < h)
            m = {w.miters[i - 2].x + (m.x - w.miters[i - 2].x) * 0.5f,
                 w.miters[i - 2].y + (m.y - w.miters[i - 2].y) * 0.5f};
        writer.EmitPair(p, m.x * h, m.y * h, u);
        return;
    }
    if (w.caps > 0 && i == 0)
        EmitLineCap(w, writer, i, false, h, u);
    const Float2 normal = w.normals[std::min(n - 1, i + 1)];
    const float nx = normal.x * h, ny = normal.y * h;
    writer.EmitPair(p, -nx, -ny, u);
    if (w.caps > 0 && i == n - 1)
        EmitLineCap(w, writer, i, true, h, u);
}
} // namespace LineGeometry_cpp

int CalculateLineVertexCount(int pointCount, bool loop, int cornerVertices, int capVertices)
{
    if (pointCount < 2)
        return 0;
    const int joints = loop ? pointCount : pointCount - 2;
    const int caps = (!loop && capVertices >= 1) ? 4 * capVertices + 8 : 0;
    return 2 * (pointCount + (loop ? 1 : 0)) + 2 * std::max(cornerVertices, 0) * joints + caps;
}

void BuildLineGeometry(LineVertex* out, const LineParameters& parameters, const Matrix4x4f& toWorking,
                       const Matrix4x4f& toWorld, const Vector3f* points, int count, bool loop)
{
    using namespace LineGeometry_cpp;
    const int pointCount = loop ? count - 1 : count;
    if (pointCount < 2)
        return;
    const int n = loop ? count + 2 : count;
    // One block for the workspace; short lines stay on the stack.
    // Per point also its place along the line and its colour.
    const size_t bytes = size_t(n) * (sizeof(Vector3f) + sizeof(float) + 2 * sizeof(Float2) + 2 * sizeof(float) +
                                      sizeof(GradientColor32));
    alignas(16) UInt8 onStack[4096];
    UInt8* block =
        bytes <= sizeof(onStack) ? onStack : static_cast<UInt8*>(AllocateWithLabel(bytes, 16, kMemTempAlloc));
    Workspace w;
    w.positions = reinterpret_cast<Vector3f*>(block);
    w.normals = reinterpret_cast<Float2*>(block + size_t(n) * sizeof(Vector3f));
    w.miters = w.normals + n;
    w.lengths = reinterpret_cast<float*>(w.miters + n);
    float* along = w.lengths + n;
    float* clamped = along + n;
    GradientColor32* colors = reinterpret_cast<GradientColor32*>(clamped + n);
    w.count = n;
    w.corners = std::max<SInt32>(parameters.numCornerVertices, 0);
    w.caps = std::max<SInt32>(parameters.numCapVertices, 0);
    w.alignment = parameters.alignment;
    w.loop = loop;

    const float total = PrepareLineStrip(w, toWorking, points, pointCount);
    const int mode = parameters.textureMode;
    const float scale = mode == kLineTextureTile ? total : mode == kLineTextureRepeatPerSegment ? float(n - 1) : 1.0f;
    const bool byDistance = mode == kLineTextureStretch || mode == kLineTextureTile;
    const int begin = loop ? 1 : 0;
    const int end = loop ? n - 2 : n - 1;
    float walked = 0.0f;
    for (int i = 0; i <= end; ++i)
    {
        walked += w.lengths[i];
        along[i] = byDistance ? walked / total : float(i) / float(n - 1);
        clamped[i] = std::clamp(along[i], 0.0f, 1.0f);
    }
    // Colours four points at a time: the gradient evaluates four times at once.
    const Gradient& gradient = parameters.colorGradient;
    if (gradient.mode == Gradient::kModeBlend && gradient.numColorKeys == 2 && gradient.numAlphaKeys == 2)
    {
        // Two keys of each kind: the blend between them, in the gradient's
        // own steps (times as 16-bit fractions, the same clamps).
        const float c0 = gradient.colorTimes[0], c1 = gradient.colorTimes[1];
        const float a0 = gradient.alphaTimes[0], a1 = gradient.alphaTimes[1];
        const ColorRGBA& k0 = gradient.keys[0];
        const ColorRGBA& k1 = gradient.keys[1];
        for (int i = begin; i <= end; ++i)
        {
            const float stored = clamped[i] * 65535.0f;
            const float tc = std::min(std::max(stored, c0), c1);
            const float fc = std::min((tc - c0) / std::max(c1 - c0, 0.00001f), 1.0f);
            const float ta = std::min(std::max(stored, a0), a1);
            const float fa = std::min((ta - a0) / std::max(a1 - a0, 0.00001f), 1.0f);
            colors[i] = {ToColorByte(k0.r + (k1.r - k0.r) * fc), ToColorByte(k0.g + (k1.g - k0.g) * fc),
                         ToColorByte(k0.b + (k1.b - k0.b) * fc), ToColorByte(k0.a + (k1.a - k0.a) * fa)};
        }
    }
    else
        for (int i = begin; i <= end; i += 4)
        {
            float times[4];
            for (int lane = 0; lane < 4; ++lane)
                times[lane] = clamped[std::min(i + lane, end)];
            const Gradient::Colors4 c = gradient.mode != Gradient::kModeBlend
                                            ? Gradient::EvaluateFixed4(gradient, times)
                                            : Gradient::EvaluateBlend4(gradient, times);
            for (int lane = 0; lane < 4 && i + lane <= end; ++lane)
                colors[i + lane] = {ToColorByte(c.r[lane]), ToColorByte(c.g[lane]), ToColorByte(c.b[lane]),
                                    ToColorByte(c.a[lane])};
        }
    AnimationCurve::Cache cache;
    Writer writer{out, toWorld, {}};
    for (int i = begin; i <= end; ++i)
    {
        writer.color = colors[i];
        const float width = parameters.widthCurve.Evaluate(clamped[i], &cache) * parameters.widthMultiplier;
        EmitLinePoint(w, writer, i, width * 0.5f, scale * along[i]);
    }
    if (block != onStack)
        FreeWithLabel(block, kMemTempAlloc);
}
