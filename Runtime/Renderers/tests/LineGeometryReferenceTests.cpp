// The strip builder against its straightforward form: every point worked
// out on its own, one vertex at a time. The builder works on groups of
// points at once; on random lines, with every setting, both must write the
// same bytes.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Renderers/LineGeometry.h"
#include "Runtime/Renderers/LineParameters.h"

namespace line_geometry_reference_tests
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

// clamp(c, 0, 1) * 255 + 0.5, truncated: the gradient's own conversion (0
// for a channel that is not a number).
inline uint8_t ToColorByte(float c)
{
    return std::isnan(c) ? 0 : uint8_t(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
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
void ReferenceBuildLineGeometry(LineVertex* out, const LineParameters& parameters, const Matrix4x4f& toWorking,
                                const Matrix4x4f& toWorld, const Vector3f* points, int count, bool loop)
{
    const int pointCount = loop ? count - 1 : count;
    if (pointCount < 2)
        return;
    const int n = loop ? count + 2 : count;
    // Per point also its place along the line and its colour.
    const size_t bytes = size_t(n) * (sizeof(Vector3f) + sizeof(float) + 2 * sizeof(Float2) + 2 * sizeof(float) +
                                      sizeof(GradientColor32));
    std::vector<UInt8> storage(bytes + 16);
    UInt8* block = storage.data();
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
}

// A random affine matrix: rotation-free scale and shear are enough to move
// every component.
Matrix4x4f RandomMatrix(std::mt19937& random)
{
    std::uniform_real_distribution<float> entry(-1.5f, 1.5f);
    Matrix4x4f m = Matrix4x4f::identity;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row)
            m.Get(row, column) = entry(random) + (row == column ? 2.0f : 0.0f);
    return m;
}

// The builder the processor chose (its AVX form where it has AVX2) and the
// portable one: both must write the reference's bytes.
using Builder = void (*)(LineVertex*, const LineParameters&, const Matrix4x4f&, const Matrix4x4f&, const Vector3f*, int,
                         bool);
const struct
{
    const char* name;
    Builder build;
} kBuilders[] = {{"chosen", &BuildLineGeometry}, {"portable", &BuildLineGeometryPortable}};

// Byte for byte, or with anyNaN every not-a-number taken as the same one
// (the two builders may carry another sign or payload through).
bool SameVertex(const LineVertex& a, const LineVertex& b, bool anyNaN)
{
    if (std::memcmp(&a, &b, sizeof(LineVertex)) == 0)
        return true;
    if (!anyNaN || std::memcmp(&a.color, &b.color, sizeof(a.color)) != 0)
        return false;
    const float as[5] = {a.x, a.y, a.z, a.u, a.v}, bs[5] = {b.x, b.y, b.z, b.u, b.v};
    for (int k = 0; k < 5; ++k)
        if (std::memcmp(&as[k], &bs[k], sizeof(float)) != 0 && !(std::isnan(as[k]) && std::isnan(bs[k])))
            return false;
    return true;
}

// The first vertex where a builder's strip differs from the reference's, as
// text; empty when every builder writes the reference's strip.
std::string FirstDifference(const LineParameters& parameters, const Matrix4x4f& toWorking, const Matrix4x4f& toWorld,
                            const std::vector<Vector3f>& points, bool loop, bool anyNaN = false)
{
    const int pointCount = int(points.size());
    const int count = pointCount + (loop ? 1 : 0);
    const int vertices =
        CalculateLineVertexCount(pointCount, loop, parameters.numCornerVertices, parameters.numCapVertices);
    // A guard vertex past the end catches an overrun.
    std::vector<LineVertex> expected(size_t(vertices) + 1);
    std::memset(expected.data(), 0x5a, expected.size() * sizeof(LineVertex));
    ReferenceBuildLineGeometry(expected.data(), parameters, toWorking, toWorld, points.data(), count, loop);
    for (const auto& builder : kBuilders)
    {
        std::vector<LineVertex> built(size_t(vertices) + 1);
        std::memset(built.data(), 0x5a, built.size() * sizeof(LineVertex));
        builder.build(built.data(), parameters, toWorking, toWorld, points.data(), count, loop);
        for (size_t v = 0; v < built.size(); ++v)
            if (!SameVertex(built[v], expected[v], anyNaN))
            {
                std::ostringstream text;
                text << builder.name << " builder, " << pointCount << " points, loop " << loop << ", corners "
                     << parameters.numCornerVertices << ", caps " << parameters.numCapVertices << ", alignment "
                     << parameters.alignment << ", texture mode " << parameters.textureMode << ": vertex " << v
                     << " of " << vertices << " is (" << built[v].x << ", " << built[v].y << ", " << built[v].z
                     << ", uv " << built[v].u << ", " << built[v].v << ", colour " << int(built[v].color.r) << " "
                     << int(built[v].color.g) << " " << int(built[v].color.b) << " " << int(built[v].color.a)
                     << "), expected (" << expected[v].x << ", " << expected[v].y << ", " << expected[v].z << ", uv "
                     << expected[v].u << ", " << expected[v].v << ", colour " << int(expected[v].color.r) << " "
                     << int(expected[v].color.g) << " " << int(expected[v].color.b) << " " << int(expected[v].color.a)
                     << ")";
                return text.str();
            }
    }
    return std::string();
}

TEST(LineGeometryReference, RandomLinesMatchTheStraightforwardBuilderByteForByte)
{
    std::mt19937 random(20261218u);
    std::uniform_real_distribution<float> coordinate(-4.0f, 4.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    for (int round = 0; round < 3000; ++round)
    {
        LineParameters parameters(kMemRenderer);
        parameters.widthMultiplier = 0.05f + float(pick(random)) * 0.02f;
        parameters.textureMode = pick(random) % 4;
        parameters.alignment = pick(random) % 3 == 0 ? kLineAlignmentLocal : kLineAlignmentView;
        parameters.numCornerVertices = pick(random) < 25 ? 1 + pick(random) % 4 : 0;
        parameters.numCapVertices = pick(random) < 25 ? 1 + pick(random) % 4 : 0;
        const int gradientKind = pick(random) % 4;
        if (gradientKind > 0)
        {
            const Gradient::ColorKey colors[3] = {{ColorRGBA(1, 0.2f, 0, 1), 0.1f},
                                                  {ColorRGBA(0, 0.9f, 1, 0.5f), 0.7f},
                                                  {ColorRGBA(0.3f, 0.3f, 0.6f, 1), 0.9f}};
            const Gradient::AlphaKey alphas[2] = {{1, 0.2f}, {0.25f, 0.8f}};
            parameters.colorGradient.SetKeys(colors, gradientKind == 3 ? 3 : 2, alphas, 2);
            parameters.colorGradient.mode = gradientKind == 2 ? Gradient::kModeFixed : Gradient::kModeBlend;
        }
        if (pick(random) % 2 == 0)
        {
            const Keyframe keys[3] = {Keyframe(0.0f, 1.0f, 0.0f, 0.0f), Keyframe(0.4f, 0.2f, -1.0f, 1.0f),
                                      Keyframe(1.0f, 0.7f, 0.0f, 0.0f)};
            parameters.widthCurve.Assign(keys, keys + 3);
        }

        const bool loop = pick(random) % 3 == 0;
        // Mostly short lines (every place of the last point in a group of
        // four), some long enough for the workspace to leave the stack.
        const int pointCount = pick(random) < 10 ? 60 + pick(random) : 2 + pick(random) % 40;
        std::vector<Vector3f> points;
        for (int i = 0; i < pointCount; ++i)
        {
            const int kind = pick(random);
            if (kind < 8 && i > 0)
                points.push_back(points.back()); // no length
            else if (kind < 12 && i > 0)
                points.push_back(points.back() + Vector3f(0.0004f, 0, 0)); // nearly none
            else
                points.push_back(Vector3f(coordinate(random), coordinate(random), coordinate(random) - 3.0f));
        }
        const bool identity = pick(random) < 30;
        const Matrix4x4f toWorking = identity ? Matrix4x4f::identity : RandomMatrix(random);
        const Matrix4x4f toWorld = identity ? Matrix4x4f::identity : RandomMatrix(random);

        const std::string difference = FirstDifference(parameters, toWorking, toWorld, points, loop);
        if (!difference.empty())
        {
            ADD_FAILURE() << "round " << round << ", gradient " << gradientKind << ", " << difference;
            return;
        }
    }
}

// Points that are not numbers, or so far apart that the line's length is
// not: the strip is the reference's (not-a-number where it has one), with
// every kind of place along the line and of two-key gradient (channels
// equal or not at both keys, alpha keys at the colour keys' times or not).
TEST(LineGeometryReference, LinesThroughPointsThatAreNotNumbersMatchTheStraightforwardBuilder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const std::vector<Vector3f> lines[] = {
        {Vector3f(0, 0, -5), Vector3f(1, nan, -5), Vector3f(2, 0, -5), Vector3f(3, 1, -5), Vector3f(4, 0, -5)},
        {Vector3f(0, 0, -5), Vector3f(1, 0, -5), Vector3f(infinity, 0, -5), Vector3f(3, 1, -5), Vector3f(4, 0, -5)},
        {Vector3f(-3e38f, 0, -5), Vector3f(3e38f, 0, -5), Vector3f(3e38f, 1, -5), Vector3f(-3e38f, 1, -5),
         Vector3f(0, 2, -5), Vector3f(1, 2, -5)},
        {Vector3f(nan, nan, nan), Vector3f(nan, nan, nan), Vector3f(0, 0, -5)},
    };
    const Gradient::ColorKey whiteToRed[2] = {{ColorRGBA(1, 1, 1, 1), 0.0f}, {ColorRGBA(1, 0, 0, 1), 1.0f}};
    const Gradient::ColorKey coloured[2] = {{ColorRGBA(1, 0.2f, 0, 1), 0.1f}, {ColorRGBA(0, 0.9f, 1, 0.5f), 0.7f}};
    const Gradient::AlphaKey alphasAtTheEnds[2] = {{1, 0.0f}, {0.25f, 1.0f}};
    const Gradient::AlphaKey alphasInside[2] = {{1, 0.2f}, {0.25f, 0.8f}};
    const struct
    {
        const Gradient::ColorKey* colors;
        const Gradient::AlphaKey* alphas;
    } gradients[] = {
        {nullptr, nullptr}, {whiteToRed, alphasAtTheEnds}, {coloured, alphasAtTheEnds}, {coloured, alphasInside}};
    for (const auto& points : lines)
        for (const auto& gradient : gradients)
            for (int mode = 0; mode < 4; ++mode)
                for (const bool loop : {false, true})
                {
                    LineParameters parameters(kMemRenderer);
                    parameters.textureMode = mode;
                    if (gradient.colors != nullptr)
                        parameters.colorGradient.SetKeys(gradient.colors, 2, gradient.alphas, 2);
                    EXPECT_EQ(
                        FirstDifference(parameters, Matrix4x4f::identity, Matrix4x4f::identity, points, loop, true),
                        "");
                }
}
} // namespace line_geometry_reference_tests
