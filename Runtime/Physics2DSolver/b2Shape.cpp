/*
 * Implements the geometry of the circle, edge, polygon, chain and capsule shapes: point tests, ray
 * casts, bounds, mass and cloning. The shapes share a few helpers, so a thin edge is cast as a
 * sharp segment while thicker ones become capsules, and a capsule cast is built from a side test
 * and two circle casts. Polygon setup has to produce counter-clockwise vertices with outward
 * normals, because the ray, point and mass code relies on that order. Chains own a heap array of
 * vertices and hand out single segments by child index, which is why they are cloned differently
 * from the rest.
 */
#include "Runtime/Physics2DSolver/b2Shape.h"

#include <cmath>
#include <new>
#include <string.h>

#include "Runtime/Physics2DSolver/b2BlockAllocator.h"

// Copy-constructs the shape into allocator memory. This suits shapes that hold their data inline;
// one owning a heap block would end up sharing it with its copy.
template <typename T> static T* b2CloneShape(const T& shape, b2BlockAllocator* allocator)
{
    void* mem = allocator->Allocate(sizeof(T));
    return new (mem) T(shape);
}

// ---- shared helpers ----

bool b2TestPointInCapsule(const b2Vec2& p, const b2Vec2& a, const b2Vec2& b, float32 radius)
{
    b2Vec2 d = b - a;
    float32 dd = d.LengthSquared();
    b2Vec2 closest = a;
    // End points that nearly coincide give no usable direction, so the capsule is treated as a
    // circle around a.
    if (dd >= b2_epsilonSquared)
    {
        // Projects p onto the axis and clamps to the ends, so that points beyond an end are
        // measured against its round cap.
        float32 t = b2Clamp(b2Dot(p - a, d) / dd, 0.0f, 1.0f);
        closest = a + t * d;
    }
    return b2DistanceSquared(p, closest) <= radius * radius;
}

// Solves the quadratic for the ray's entry into the circle. From (-3,0) to (3,0) against radius 1
// at the origin, rr = 36, b = 8, c = -18 and sigma = 36, so a = 12 and the fraction is 12 / 36 =
// 1/3, with normal (-1,0). The output is written on a hit and left alone on a miss.
bool b2RayCastCircle(b2RayCastOutput* output, const b2RayCastInput& input, const b2Vec2& center, float32 radius)
{
    b2Vec2 r = input.p2 - input.p1;
    // A ray of almost no length has no direction and would lead to a division by nearly zero.
    float32 rr = b2Dot(r, r);
    if (rr < b2_epsilon)
        return false;
    b2Vec2 s = input.p1 - center;
    float32 b = b2Dot(s, s) - radius * radius;
    float32 c = b2Dot(s, r);
    // Negative when the ray's line passes the circle without touching it.
    float32 sigma = c * c - rr * b;
    if (sigma < 0.0f)
        return false;
    // Takes the nearer root, still multiplied by rr. For a start inside the circle the root is
    // negative, so the test below reports a miss.
    float32 a = -(c + sqrtf(sigma));
    if (0.0f <= a && a <= input.maxFraction * rr)
    {
        a /= rr;
        output->fraction = a;
        output->normal = s + a * r;
        output->normal.Normalize();
        return true;
    }
    return false;
}

// One-sided: the ray must meet the segment from its outer face.
static bool b2RayCastCapsuleSide(b2RayCastOutput* output, const b2RayCastInput& input, const b2Vec2& A, const b2Vec2& B)
{
    const float32 k = 100.0f * b2_epsilon;
    b2Vec2 r = input.p2 - input.p1;
    b2Vec2 d = B - A;
    // Negative when the ray runs against the outer normal (d.y, -d.x); parallel rays and those
    // coming from behind are dropped here.
    float32 denom = r.x * d.y - r.y * d.x;
    if (!(denom < -k))
        return false;
    b2Vec2 b = input.p1 - A;
    // The start's distance from the line, scaled by the length of d; negative means behind the
    // face. Comparing with -denom delays the division until a hit is certain.
    float32 a = b.x * d.y - b.y * d.x;
    if (!(0.0f <= a && a <= input.maxFraction * -denom))
        return false;
    // Position of the hit along the segment, also scaled by -denom. The small slack at both ends
    // keeps a ray from slipping through the seam between the straight side and a cap.
    float32 mu = r.y * b.x - r.x * b.y;
    if (!(denom * k <= mu && mu <= -denom * (1.0f + k)))
        return false;
    b2Vec2 n(d.y, -d.x);
    n.Normalize();
    output->normal = n;
    output->fraction = a / -denom;
    return true;
}

bool b2RayCastCapsule(b2RayCastOutput* output, const b2RayCastInput& input, const b2Vec2& c1, const b2Vec2& c2,
                      float32 radius)
{
    // A ray that starts inside reports no hit, as with a circle.
    if (b2TestPointInCapsule(input.p1, c1, c2, radius))
        return false;

    b2Vec2 d = c2 - c1;
    float32 dd = d.LengthSquared();
    // Its sign tells on which side of the axis the ray starts, and its size is the distance from
    // the axis line times the axis length.
    float32 cross = d.x * (c1.y - input.p1.y) - d.y * (c1.x - input.p1.x);
    // A start within the strip between the two side lines cannot enter through a side, so the caps
    // alone are tried. Two equal centers make both sides of the comparison zero, which also skips
    // the division by sqrtf(dd).
    if (cross * cross > dd * radius * radius)
    {
        b2Vec2 k = (radius / sqrtf(dd)) * b2Vec2(d.y, -d.x);
        // The end points are swapped for the second side because the side test takes its outer
        // normal from the direction of travel. For centers (0,-1) and (0,1), radius 0.5 and a ray
        // from (3,0) to (-1,0), cross is 6, the side lies at x = 0.5 and the fraction is 2.5 / 4 =
        // 0.625.
        bool hit = cross >= 0.0f ? b2RayCastCapsuleSide(output, input, c1 + k, c2 + k)
                                 : b2RayCastCapsuleSide(output, input, c2 - k, c1 - k);
        if (hit)
            return true;
    }

    b2Vec2 r = input.p2 - input.p1;
    if (r.LengthSquared() < b2_epsilon)
        return false;
    // The cap nearer to the start is tried first, so that its hit is returned ahead of one on the
    // far cap.
    bool secondNearer = b2DistanceSquared(c2, input.p1) < b2DistanceSquared(c1, input.p1);
    const b2Vec2& nearCenter = secondNearer ? c2 : c1;
    const b2Vec2& farCenter = secondNearer ? c1 : c2;
    if (b2RayCastCircle(output, input, nearCenter, radius))
        return true;
    return b2RayCastCircle(output, input, farCenter, radius);
}

// Sharp segment cast in the shape frame; the normal faces the ray's start.
static bool b2RayCastSegment(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& xf,
                             const b2Vec2& a, const b2Vec2& b)
{
    b2Vec2 p1 = b2MulT(xf, input.p1);
    b2Vec2 p2 = b2MulT(xf, input.p2);
    // A1 and A2 tell on which sides of the ray b and a lie; equal signs mean that the ray's line
    // misses the segment.
    float32 A1 = b2Cross(p1 - b, p2 - b);
    float32 A2 = b2Cross(p1 - a, p2 - a);
    if (A1 * A2 > 0.0f)
        return false;
    // The same test the other way round, for the ray's two ends against the segment's line. A4
    // follows from the other three values without another cross product.
    float32 A3 = b2Cross(a - p1, b - p1);
    float32 A4 = A3 + A2 - A1;
    // The strict comparison also rejects a ray that starts or ends exactly on the line, and one
    // running along it, so the divisor below cannot be zero.
    if (!(A3 * A4 < 0.0f))
        return false;
    // For a segment from (0,-1) to (0,1) and a ray from (-1,0) to (3,0), A3 = 2 and A4 = -6,
    // giving 2 / 8 = 0.25.
    float32 fraction = A3 / (A3 - A4);
    if (fraction > input.maxFraction)
        return false;
    b2Vec2 e = b - a;
    b2Vec2 normal(e.y, -e.x);
    normal.Normalize();
    // Segments are hit from both sides, so the normal is turned to face the start.
    if (b2Dot(normal, a - p1) > 0.0f)
        normal = -normal;
    output->fraction = fraction;
    output->normal = b2Mul(xf.q, normal);
    return true;
}

static bool b2RayCastEdgeLike(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& xf,
                              const b2Vec2& v1, const b2Vec2& v2, float32 radius)
{
    float32 offset = b2_solverSettings.contactOffset;
    // The contact offset is taken out of the radius for casts. Without anything left beyond it the
    // edge has no thickness and is cast as a bare segment.
    if (radius <= offset)
        return b2RayCastSegment(output, input, xf, v1, v2);
    return b2RayCastCapsule(output, input, b2Mul(xf, v1), b2Mul(xf, v2), radius - offset);
}

static void b2SegmentAABB(b2AABB* aabb, const b2Transform& xf, const b2Vec2& v1, const b2Vec2& v2, float32 grow)
{
    b2Vec2 w1 = b2Mul(xf, v1);
    b2Vec2 w2 = b2Mul(xf, v2);
    b2Vec2 r(grow, grow);
    // Minimum and maximum are taken after the transform, since a rotation can swap which end is
    // the lower one.
    aabb->lowerBound = b2Min(w1, w2) - r;
    aabb->upperBound = b2Max(w1, w2) + r;
}

// ---- circle ----

b2Shape* b2CircleShape::Clone(b2BlockAllocator* allocator) const
{
    return b2CloneShape(*this, allocator);
}

bool b2CircleShape::TestPoint(const b2Transform& xf, const b2Vec2& p) const
{
    b2Vec2 center = b2Mul(xf, m_p);
    return b2DistanceSquared(p, center) <= m_radius * m_radius;
}

bool b2CircleShape::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
                            int32) const
{
    return b2RayCastCircle(output, input, b2Mul(transform, m_p), m_radius);
}

void b2CircleShape::ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32, bool) const
{
    b2Vec2 p = b2Mul(xf, m_p);
    // The radius is the circle's real size, so it counts whatever the includeRadius argument says.
    aabb->lowerBound.Set(p.x - m_radius, p.y - m_radius);
    aabb->upperBound.Set(p.x + m_radius, p.y + m_radius);
}

void b2CircleShape::ComputeMass(b2MassData* massData, float32 density) const
{
    float32 rr = m_radius * m_radius;
    massData->area = b2_pi * rr;
    massData->mass = density * massData->area;
    massData->center = m_p;
    // Inertia about the body origin, not the circle's center: 0.5 x r squared for the disc plus
    // the squared offset, both times the mass.
    massData->I = massData->mass * (0.5f * rr + b2Dot(m_p, m_p));
}

// ---- edge ----

b2Shape* b2EdgeShape::Clone(b2BlockAllocator* allocator) const
{
    return b2CloneShape(*this, allocator);
}

bool b2EdgeShape::TestPoint(const b2Transform& xf, const b2Vec2& p) const
{
    return b2TestPointInCapsule(b2MulT(xf, p), m_vertex1, m_vertex2, m_radius);
}

bool b2EdgeShape::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& xf, int32) const
{
    return b2RayCastEdgeLike(output, input, xf, m_vertex1, m_vertex2, m_radius);
}

void b2EdgeShape::ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32, bool includeRadius) const
{
    b2SegmentAABB(aabb, xf, m_vertex1, m_vertex2, includeRadius ? GetAABBRadius() : 0.0f);
}

void b2EdgeShape::ComputeMass(b2MassData* massData, float32) const
{
    // An edge encloses no area, so it adds no mass or inertia whatever the density; the center is
    // still its midpoint.
    massData->mass = 0.0f;
    massData->center = 0.5f * (m_vertex1 + m_vertex2);
    massData->I = 0.0f;
    massData->area = 0.0f;
}

// ---- polygon ----

b2Shape* b2PolygonShape::Clone(b2BlockAllocator* allocator) const
{
    return b2CloneShape(*this, allocator);
}

void b2PolygonShape::SetAsBox(float32 hx, float32 hy)
{
    m_count = 4;
    // Counter-clockwise from the lower left; normal i belongs to the edge from vertex i to vertex
    // i + 1.
    m_vertices[0].Set(-hx, -hy);
    m_vertices[1].Set(hx, -hy);
    m_vertices[2].Set(hx, hy);
    m_vertices[3].Set(-hx, hy);
    m_normals[0].Set(0.0f, -1.0f);
    m_normals[1].Set(1.0f, 0.0f);
    m_normals[2].Set(0.0f, 1.0f);
    m_normals[3].Set(-1.0f, 0.0f);
    m_centroid.SetZero();
}

void b2PolygonShape::SetAsBox(float32 hx, float32 hy, const b2Vec2& center, float32 angle)
{
    SetAsBox(hx, hy);
    m_centroid = center;
    b2Transform xf;
    xf.p = center;
    xf.q.Set(angle);
    for (int32 i = 0; i < m_count; ++i)
    {
        m_vertices[i] = b2Mul(xf, m_vertices[i]);
        // Normals are directions, so they take the rotation but not the translation.
        m_normals[i] = b2Mul(xf.q, m_normals[i]);
    }
}

void b2PolygonShape::SetAsSegment(const b2Vec2& a, const b2Vec2& b)
{
    // A segment is stored as a two-vertex polygon whose two edges run there and back, hence the
    // opposite normals.
    m_count = 2;
    m_vertices[0] = a;
    m_vertices[1] = b;
    m_centroid = 0.5f * (a + b);
    b2Vec2 e = b - a;
    b2Vec2 n(e.y, -e.x);
    n.Normalize();
    m_normals[0] = n;
    m_normals[1] = -n;
}

// Builds a convex polygon from loose points: near-duplicates are welded, the hull is wrapped
// counter-clockwise, then normals and centroid are derived. Input that leaves fewer than three
// usable points becomes a box with half extents of 1, so the shape is valid after the call.
void b2PolygonShape::Set(const b2Vec2* points, int32 count)
{
    if (count < 3 || points == nullptr)
    {
        SetAsBox(1.0f, 1.0f);
        return;
    }
    // Points beyond the eighth are ignored, which keeps the fixed arrays below within bounds.
    int32 n = b2MinT(count, b2_maxPolygonVertices);

    b2Vec2 ps[b2_maxPolygonVertices];
    int32 tempCount = 0;
    for (int32 i = 0; i < n; ++i)
    {
        b2Vec2 v = points[i];
        bool unique = true;
        for (int32 j = 0; j < tempCount; ++j)
        {
            // The threshold is 0.0025 squared. Two points 0.002 apart give 0.000004, which is
            // below 0.00000625, so the later one is dropped; such a short edge would have an
            // unreliable normal.
            if (b2DistanceSquared(v, ps[j]) < b2_polygonWeldDistanceSquared)
            {
                unique = false;
                break;
            }
        }
        if (unique)
            ps[tempCount++] = v;
    }
    n = tempCount;
    if (n < 3)
    {
        SetAsBox(1.0f, 1.0f);
        return;
    }

    int32 i0 = 0;
    float32 x0 = ps[0].x;
    for (int32 i = 1; i < n; ++i)
    {
        float32 x = ps[i].x;
        // The rightmost point is certain to be on the hull, and the lower one wins a tie, so the
        // walk starts at a true corner.
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y))
        {
            i0 = i;
            x0 = x;
        }
    }

    int32 hull[b2_maxPolygonVertices];
    int32 m = 0;
    int32 ih = i0;
    for (;;)
    {
        hull[m] = ih;
        int32 ie = 0;
        for (int32 j = 1; j < n; ++j)
        {
            // The candidate must differ from the current point, or the edge to it would have no
            // direction to compare.
            if (ie == ih)
            {
                ie = j;
                continue;
            }
            b2Vec2 r = ps[ie] - ps[hull[m]];
            b2Vec2 v = ps[j] - ps[hull[m]];
            float32 c = b2Cross(r, v);
            // A negative cross product puts point j to the right of the candidate edge. Taking it
            // leaves the remaining points on the left, which makes the hull counter-clockwise.
            if (c < 0.0f)
                ie = j;
            // Of several points in line the farthest wins, so points in the middle of an edge do
            // not become vertices.
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared())
                ie = j;
        }
        ++m;
        ih = ie;
        // The hull cannot have more points than the input; a cycle that does
        // not return to the start (degenerate float input) stops here.
        if (ie == i0 || m == n)
            break;
    }

    // All points on one line: no area, no finite centroid. Fall back to the
    // default box like every other unusable input.
    if (m < 3)
    {
        SetAsBox(1.0f, 1.0f);
        return;
    }

    m_count = m;
    for (int32 i = 0; i < m; ++i)
        m_vertices[i] = ps[hull[i]];
    for (int32 i = 0; i < m; ++i)
    {
        int32 i2 = i + 1 < m ? i + 1 : 0;
        b2Vec2 edge = m_vertices[i2] - m_vertices[i];
        // Crossing with 1 turns the edge clockwise by a quarter turn, which points outward for
        // counter-clockwise vertices.
        m_normals[i] = b2Cross(edge, 1.0f);
        m_normals[i].Normalize();
    }

    // The vertex average serves as the common corner of the triangles below; staying close to the
    // shape keeps the products small and precise.
    b2Vec2 s(0.0f, 0.0f);
    for (int32 i = 0; i < m; ++i)
        s += m_vertices[i];
    s *= 1.0f / static_cast<float32>(m);
    b2Vec2 c(0.0f, 0.0f);
    float32 area = 0.0f;
    const float32 inv3 = 1.0f / 3.0f;
    for (int32 i = 0; i < m; ++i)
    {
        b2Vec2 p2 = m_vertices[i];
        b2Vec2 p3 = i + 1 < m ? m_vertices[i + 1] : m_vertices[0];
        float32 triangleArea = 0.5f * b2Cross(p2 - s, p3 - s);
        area += triangleArea;
        // A triangle's centroid is the mean of its corners, weighted here by its area.
        c += triangleArea * inv3 * (s + p2 + p3);
    }
    float32 absArea = fabsf(area);
    // A sliver with almost no area would blow up in the division, so the vertex average stands in
    // for its centroid.
    if (absArea > b2_epsilon)
        c *= 1.0f / absArea;
    else
        c = s;
    m_centroid = c;
}

bool b2PolygonShape::TestPoint(const b2Transform& xf, const b2Vec2& p) const
{
    b2Vec2 pLocal = b2MulT(xf, p);
    float32 offset = b2_solverSettings.contactOffset;
    if (m_radius <= offset)
    {
        // Without extra rounding a point is outside as soon as it lies in front of one edge;
        // points exactly on an edge count as inside.
        for (int32 i = 0; i < m_count; ++i)
        {
            if (b2Dot(m_normals[i], pLocal - m_vertices[i]) > 0.0f)
                return false;
        }
        return true;
    }
    for (int32 i = 0; i < m_count; ++i)
    {
        if (b2Dot(m_normals[i], pLocal - m_vertices[i]) > 0.0f)
        {
            int32 i2 = i + 1 < m_count ? i + 1 : 0;
            float32 rounding = m_radius - offset;
            return b2TestPointInCapsule(pLocal, m_vertices[i], m_vertices[i2], rounding);
        }
    }
    return true;
}

bool b2PolygonShape::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& xf, int32) const
{
    float32 offset = b2_solverSettings.contactOffset;
    if (m_radius > offset)
    {
        float32 rounding = m_radius - offset;
        bool hit = false;
        for (int32 i = 0; i < m_count; ++i)
        {
            int32 i2 = i + 1 < m_count ? i + 1 : 0;
            b2RayCastOutput candidate;
            // A rounded polygon is cast as one capsule per edge, and the smallest fraction is kept
            // because a ray can meet several of them.
            if (b2RayCastCapsule(&candidate, input, b2Mul(xf, m_vertices[i]), b2Mul(xf, m_vertices[i2]), rounding) &&
                (!hit || candidate.fraction < output->fraction))
            {
                *output = candidate;
                hit = true;
            }
        }
        return hit;
    }

    // Works in the polygon's frame, so vertices and normals can be used as stored.
    b2Vec2 p1 = b2MulT(xf.q, input.p1 - xf.p);
    b2Vec2 p2 = b2MulT(xf.q, input.p2 - xf.p);
    b2Vec2 d = p2 - p1;
    // Clips the ray to the part that lies behind all edges. For a box of half extent 1 and a ray
    // from (-3,0) to (3,0), the right edge lowers upper to 4/6 and the left edge raises lower to
    // 2/6, so the hit is at 1/3.
    float32 lower = 0.0f, upper = input.maxFraction;
    int32 index = -1;
    for (int32 i = 0; i < m_count; ++i)
    {
        float32 numerator = b2Dot(m_normals[i], m_vertices[i] - p1);
        float32 denominator = b2Dot(m_normals[i], d);
        // The ray runs parallel to this edge, so it either misses completely or the edge does not
        // limit it.
        if (denominator == 0.0f)
        {
            if (numerator < 0.0f)
                return false;
        }
        else if (denominator < 0.0f && numerator < lower * denominator)
        {
            lower = numerator / denominator;
            index = i;
        }
        else if (denominator > 0.0f && numerator < upper * denominator)
        {
            upper = numerator / denominator;
        }
        if (upper < lower)
            return false;
    }
    // No entering edge was found if the ray starts inside, which counts as a miss.
    if (index >= 0)
    {
        output->fraction = lower;
        output->normal = b2Mul(xf.q, m_normals[index]);
        return true;
    }
    return false;
}

void b2PolygonShape::ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32, bool includeRadius) const
{
    // Without vertices the bounds shrink to the body's position, so the result is still defined.
    if (m_count <= 0)
    {
        aabb->lowerBound = aabb->upperBound = xf.p;
        return;
    }
    b2Vec2 lower = b2Mul(xf, m_vertices[0]);
    b2Vec2 upper = lower;
    for (int32 i = 1; i < m_count; ++i)
    {
        b2Vec2 v = b2Mul(xf, m_vertices[i]);
        lower = b2Min(lower, v);
        upper = b2Max(upper, v);
    }
    float32 grow = includeRadius ? GetAABBRadius() : 0.0f;
    b2Vec2 r(grow, grow);
    aabb->lowerBound = lower - r;
    aabb->upperBound = upper + r;
}

// Sums the signed triangles between the vertex average and each edge, then moves the inertia to
// the body origin. A box of half extent 1 with density 1 gives four triangles of area 1, so mass
// 4, and 4 x 2/3 = 8/3 inertia.
void b2PolygonShape::ComputeMass(b2MassData* massData, float32 density) const
{
    b2Vec2 center(0.0f, 0.0f);
    float32 area = 0.0f;
    float32 I = 0.0f;
    b2Vec2 s(0.0f, 0.0f);
    if (m_count <= 0)
    {
        *massData = b2MassData();
        return;
    }
    for (int32 i = 0; i < m_count; ++i)
        s += m_vertices[i];
    s *= 1.0f / static_cast<float32>(m_count);

    const float32 k_inv3 = 1.0f / 3.0f;
    for (int32 i = 0; i < m_count; ++i)
    {
        b2Vec2 e1 = m_vertices[i] - s;
        b2Vec2 e2 = i + 1 < m_count ? m_vertices[i + 1] - s : m_vertices[0] - s;
        float32 D = b2Cross(e1, e2);
        float32 triangleArea = 0.5f * D;
        area += triangleArea;
        // Still relative to s, so the third corner is zero and drops out of the sum; s is added
        // back when the center is stored.
        center += triangleArea * k_inv3 * (e1 + e2);
        float32 intx2 = e1.x * e1.x + e2.x * e1.x + e2.x * e2.x;
        float32 inty2 = e1.y * e1.y + e2.y * e1.y + e2.y * e2.y;
        I += (0.25f * k_inv3 * D) * (intx2 + inty2);
    }
    area = fabsf(area);
    massData->area = area;
    massData->mass = density * area;
    // A polygon without area (a segment) has its mass at the vertex average.
    if (area > b2_epsilon)
        center *= 1.0f / area;
    else
        center.SetZero();
    massData->center = center + s;
    // The sum is the inertia about s. Going through the center of mass to the origin subtracts the
    // squared distance from s and adds the one from the origin, both times the mass.
    massData->I = density * I + massData->mass * (b2Dot(massData->center, massData->center) - b2Dot(center, center));
}

// ---- chain ----

b2ChainShape::~b2ChainShape()
{
    if (m_vertices)
        b2Free(m_vertices);
    m_vertices = nullptr;
    m_count = 0;
}

// Swaps in a new vertex array owned by the chain. The old block is freed before the copy, so the
// source must not be the chain's own array. When storedCount exceeds count, the caller has to fill
// the remaining entries.
void b2ChainShape::ReplaceVertices(const b2Vec2* vertices, int32 count, int32 storedCount)
{
    if (m_vertices)
        b2Free(m_vertices);
    m_vertices = static_cast<b2Vec2*>(b2Alloc(storedCount * static_cast<int32>(sizeof(b2Vec2))));
    memcpy(m_vertices, vertices, count * sizeof(b2Vec2));
    m_count = storedCount;
}

void b2ChainShape::CreateLoop(const b2Vec2* vertices, int32 count)
{
    // Unusable input leaves the chain as it was.
    if (count < 3 || vertices == nullptr)
        return;
    // One extra entry repeats the first vertex, so the closing segment needs no special case: 4
    // points are stored as 5 and give 4 segments.
    ReplaceVertices(vertices, count, count + 1);
    m_vertices[count] = m_vertices[0];
    // The last entry repeats the first, so the vertex before the start is the last but one.
    m_prevVertex = m_vertices[m_count - 2];
    m_nextVertex = m_vertices[1];
    m_hasPrevVertex = true;
    m_hasNextVertex = true;
}

void b2ChainShape::CreateChain(const b2Vec2* vertices, int32 count)
{
    // Fewer than two points make no segment; a count that small would give
    // a negative child count.
    if (count < 2 || vertices == nullptr)
        return;
    ReplaceVertices(vertices, count, count);
    // Cleared in case the chain was a loop before; otherwise the end segments would keep the old
    // neighbors.
    m_hasPrevVertex = false;
    m_hasNextVertex = false;
    m_prevVertex.SetZero();
    m_nextVertex.SetZero();
}

// Fills the edge with one segment and its neighboring vertices. The index must lie between 0 and
// m_count - 2, as it is not checked here.
void b2ChainShape::GetChildEdge(b2EdgeShape* edge, int32 index) const
{
    edge->m_type = e_edge;
    edge->m_radius = m_radius;
    edge->m_vertex1 = m_vertices[index];
    edge->m_vertex2 = m_vertices[index + 1];
    if (index > 0)
    {
        edge->m_vertex0 = m_vertices[index - 1];
        edge->m_hasVertex0 = true;
    }
    else
    {
        // The first segment takes its neighbor from the stored ends. In a loop of 4 points, child
        // 0 gets vertex 3 before it, and child 3 gets vertex 1 after it.
        edge->m_vertex0 = m_prevVertex;
        edge->m_hasVertex0 = m_hasPrevVertex;
    }
    if (index < m_count - 2)
    {
        edge->m_vertex3 = m_vertices[index + 2];
        edge->m_hasVertex3 = true;
    }
    else
    {
        edge->m_vertex3 = m_nextVertex;
        edge->m_hasVertex3 = m_hasNextVertex;
    }
}

b2Shape* b2ChainShape::Clone(b2BlockAllocator* allocator) const
{
    void* mem = allocator->Allocate(sizeof(b2ChainShape));
    // The clone gets its own vertex array; a plain copy would share the pointer, and both
    // destructors would free the same block.
    b2ChainShape* clone = new (mem) b2ChainShape;
    clone->m_radius = m_radius;
    if (m_count > 0 && m_vertices)
        clone->ReplaceVertices(m_vertices, m_count, m_count);
    clone->m_prevVertex = m_prevVertex;
    clone->m_nextVertex = m_nextVertex;
    clone->m_hasPrevVertex = m_hasPrevVertex;
    clone->m_hasNextVertex = m_hasNextVertex;
    return clone;
}

bool b2ChainShape::TestPoint(const b2Transform& xf, const b2Vec2& p) const
{
    b2Vec2 pLocal = b2MulT(xf, p);
    float32 rounding = m_radius - b2_solverSettings.contactOffset;
    for (int32 i = 0; i + 1 < m_count; ++i)
    {
        if (b2TestPointInCapsule(pLocal, m_vertices[i], m_vertices[i + 1], rounding))
            return true;
    }
    return false;
}

bool b2ChainShape::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& xf,
                           int32 childIndex) const
{
    // A segment needs its following vertex too, so the last valid child is m_count - 2. This also
    // covers an empty chain.
    if (childIndex < 0 || childIndex + 1 >= m_count)
        return false;
    return b2RayCastEdgeLike(output, input, xf, m_vertices[childIndex], m_vertices[childIndex + 1], m_radius);
}

void b2ChainShape::ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32 childIndex, bool includeRadius) const
{
    // An index without a segment gets bounds shrunk to the body's position instead of reading
    // outside the array.
    if (childIndex < 0 || childIndex + 1 >= m_count)
    {
        aabb->lowerBound = aabb->upperBound = xf.p;
        return;
    }
    b2SegmentAABB(aabb, xf, m_vertices[childIndex], m_vertices[childIndex + 1], includeRadius ? GetAABBRadius() : 0.0f);
}

void b2ChainShape::ComputeMass(b2MassData* massData, float32) const
{
    *massData = b2MassData();
}

// ---- capsule ----

void b2CapsuleShape::SetUpright(float32 radius, float32 length)
{
    m_radius = radius;
    // The length runs between the two cap centers, so length 2 and radius 0.5 make a capsule 3
    // units tall.
    m_vertex1 = b2Vec2(0.0f, length * -0.5f);
    m_vertex2 = b2Vec2(0.0f, length * 0.5f);
}

void b2CapsuleShape::SetOriented(const b2Vec2& center, float32 radius, float32 length, float32 angle)
{
    const float32 h = length * 0.5f;
    const float32 s = std::sin(angle), c = std::cos(angle);
    m_radius = radius;
    // Rotates the upright end points (0, -h) and (0, h) by the angle and adds the center. Angle 0
    // gives the upright layout, and a quarter turn puts the first end at +h on the x axis.
    m_vertex1 = b2Vec2(center.x + h * s, center.y - h * c);
    m_vertex2 = b2Vec2(center.x - h * s, center.y + h * c);
}

b2Shape* b2CapsuleShape::Clone(b2BlockAllocator* allocator) const
{
    return b2CloneShape(*this, allocator);
}

bool b2CapsuleShape::TestPoint(const b2Transform& xf, const b2Vec2& p) const
{
    return b2TestPointInCapsule(b2MulT(xf, p), m_vertex1, m_vertex2, m_radius);
}

bool b2CapsuleShape::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& xf, int32) const
{
    // The full radius is used without taking off the contact offset, because here it is the
    // shape's real size.
    return b2RayCastCapsule(output, input, b2Mul(xf, m_vertex1), b2Mul(xf, m_vertex2), m_radius);
}

void b2CapsuleShape::ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32, bool) const
{
    b2SegmentAABB(aabb, xf, m_vertex1, m_vertex2, m_radius);
}

void b2CapsuleShape::ComputeMass(b2MassData* massData, float32 density) const
{
    float32 r = m_radius;
    float32 L = (m_vertex2 - m_vertex1).Length();
    // Mass is split into the rectangle of L by 2r between the centers and the two half discs,
    // which together make one full circle.
    float32 mR = density * 2.0f * L * r;
    float32 mC = density * b2_pi * r * r;
    massData->mass = mR + mC;
    massData->center = 0.5f * (m_vertex1 + m_vertex2);
    massData->area = 2.0f * L * r + b2_pi * r * r;
    massData->I = mR * (L * L + r * r) / 12.0f + mC * (L * L / 4.0f + r * r / 2.0f) +
                  massData->mass * b2Dot(massData->center, massData->center);
}
