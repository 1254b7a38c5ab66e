/*
 * Finds the closest points of two convex vertex sets with the GJK algorithm and then accounts for
 * each shape's radius. b2DistanceProxy::Set reduces a shape child to vertices plus a radius.
 * b2Distance grows a b2Simplex of vertex differences, B minus A, towards the origin, since the
 * distance between the shapes equals the origin's distance from that difference set. Each round
 * solves the simplex, picks a search direction and asks both proxies for a support vertex. The
 * caller's cache seeds the first simplex and receives the last one, so it belongs to one pair of
 * proxies.
 */
#include "Runtime/Physics2DSolver/b2Distance.h"

#include "Runtime/Physics2DSolver/b2Shape.h"

void b2DistanceProxy::Set(const b2Shape* shape, int32 index)
{
    switch (shape->GetType())
    {
    case b2Shape::e_circle:
    {
        const b2CircleShape* circle = static_cast<const b2CircleShape*>(shape);
        m_vertices = &circle->m_p;
        m_count = 1;
        m_radius = circle->m_radius;
        break;
    }
    case b2Shape::e_edge:
    {
        const b2EdgeShape* edge = static_cast<const b2EdgeShape*>(shape);
        m_vertices = &edge->m_vertex1;
        m_count = 2;
        m_radius = edge->m_radius;
        break;
    }
    case b2Shape::e_polygon:
    {
        const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(shape);
        m_vertices = polygon->m_vertices;
        m_count = polygon->m_count;
        m_radius = polygon->m_radius;
        break;
    }
    case b2Shape::e_chain:
    {
        const b2ChainShape* chain = static_cast<const b2ChainShape*>(shape);
        if (index < 0 || index >= chain->m_count)
        {
            // No such segment: an empty proxy, which distance treats as absent.
            m_count = 0;
            m_vertices = m_buffer;
            m_radius = chain->m_radius;
            break;
        }
        m_buffer[0] = chain->m_vertices[index];
        // The segment after the last vertex closes back to the first: with 4 vertices, index 3
        // joins vertex 3 to vertex 0.
        m_buffer[1] = index + 1 < chain->m_count ? chain->m_vertices[index + 1] : chain->m_vertices[0];
        // This points into the proxy's own buffer, so a memberwise copy would still refer to the
        // source proxy and depend on its lifetime.
        m_vertices = m_buffer;
        m_count = 2;
        m_radius = chain->m_radius;
        break;
    }
    case b2Shape::e_capsule:
    {
        const b2CapsuleShape* capsule = static_cast<const b2CapsuleShape*>(shape);
        m_buffer[0] = capsule->m_vertex1;
        m_buffer[1] = capsule->m_vertex2;
        m_vertices = m_buffer;
        m_count = 2;
        m_radius = capsule->m_radius;
        break;
    }
    default:
        break;
    }
}

// Returns the index of the vertex farthest along d, which need not be of unit length because
// values are only compared. Vertex 0 is read up front, so the proxy must hold at least one vertex,
// and a tie keeps the lower index.
int32 b2DistanceProxy::GetSupport(const b2Vec2& d) const
{
    int32 bestIndex = 0;
    float32 bestValue = b2Dot(m_vertices[0], d);
    for (int32 i = 1; i < m_count; ++i)
    {
        float32 value = b2Dot(m_vertices[i], d);
        if (value > bestValue)
        {
            bestIndex = i;
            bestValue = value;
        }
    }
    return bestIndex;
}

struct b2SimplexVertex
{
    b2Vec2 wA;
    b2Vec2 wB;
    b2Vec2 w;
    float32 a;
    int32 indexA;
    int32 indexB;
};

struct b2Simplex
{
    void ReadCache(const b2SimplexCache* cache, const b2DistanceProxy* proxyA, const b2Transform& transformA,
                   const b2DistanceProxy* proxyB, const b2Transform& transformB)
    {
        m_count = cache->count;
        // A cache from other proxies would index past their vertices.
        if (m_count > 3)
            m_count = 0;
        for (int32 i = 0; i < m_count; ++i)
        {
            if (cache->indexA[i] >= proxyA->m_count || cache->indexB[i] >= proxyB->m_count)
                m_count = 0;
        }
        b2SimplexVertex* vertices = &m_v1;
        for (int32 i = 0; i < m_count; ++i)
        {
            b2SimplexVertex* v = vertices + i;
            v->indexA = cache->indexA[i];
            v->indexB = cache->indexB[i];
            b2Vec2 wALocal = proxyA->GetVertex(v->indexA);
            b2Vec2 wBLocal = proxyB->GetVertex(v->indexB);
            v->wA = b2Mul(transformA, wALocal);
            v->wB = b2Mul(transformB, wBLocal);
            v->w = v->wB - v->wA;
            v->a = 0.0f;
        }
        if (m_count > 1)
        {
            float32 metric1 = cache->metric;
            float32 metric2 = GetMetric();
            // The cached simplex is dropped if its size has changed by more than a factor of two
            // or if it is nearly flat. A cached metric of 2 accepts new values from 1 to 4.
            if (metric2 < 0.5f * metric1 || 2.0f * metric1 < metric2 || metric2 < b2_epsilon)
                m_count = 0;
        }
        if (m_count == 0)
        {
            b2SimplexVertex* v = vertices + 0;
            v->indexA = 0;
            v->indexB = 0;
            v->wA = b2Mul(transformA, proxyA->GetVertex(0));
            v->wB = b2Mul(transformB, proxyB->GetVertex(0));
            v->w = v->wB - v->wA;
            v->a = 1.0f;
            m_count = 1;
        }
    }

    void WriteCache(b2SimplexCache* cache) const
    {
        cache->metric = GetMetric();
        cache->count = static_cast<uint16>(m_count);
        const b2SimplexVertex* vertices = &m_v1;
        for (int32 i = 0; i < m_count; ++i)
        {
            cache->indexA[i] = static_cast<uint8>(vertices[i].indexA);
            cache->indexB[i] = static_cast<uint8>(vertices[i].indexB);
        }
    }

    b2Vec2 GetSearchDirection() const
    {
        switch (m_count)
        {
        case 1:
            return -m_v1.w;
        case 2:
        {
            b2Vec2 e12 = m_v2.w - m_v1.w;
            // The sign tells which side of the edge the origin lies on, and the perpendicular
            // facing that side is returned unnormalised. With w1 = (-1, 1) and w2 = (3, 1), sgn is
            // -4 and the result is (0, -4), down towards the origin.
            float32 sgn = b2Cross(e12, -m_v1.w);
            if (sgn > 0.0f)
                return b2Cross(1.0f, e12);
            return b2Cross(e12, 1.0f);
        }
        default:
            return b2Vec2(0.0f, 0.0f);
        }
    }

    void GetWitnessPoints(b2Vec2* pA, b2Vec2* pB) const
    {
        switch (m_count)
        {
        case 1:
            *pA = m_v1.wA;
            *pB = m_v1.wB;
            break;
        case 2:
            *pA = m_v1.a * m_v1.wA + m_v2.a * m_v2.wA;
            *pB = m_v1.a * m_v1.wB + m_v2.a * m_v2.wB;
            break;
        case 3:
            *pA = m_v1.a * m_v1.wA + m_v2.a * m_v2.wA + m_v3.a * m_v3.wA;
            *pB = *pA;
            break;
        default:
            break;
        }
    }

    float32 GetMetric() const
    {
        switch (m_count)
        {
        case 2:
            return b2Distance(m_v1.w, m_v2.w);
        case 3:
            // This is twice the signed area, so a clockwise triangle comes out negative and fails
            // the b2_epsilon test in ReadCache.
            return b2Cross(m_v2.w - m_v1.w, m_v3.w - m_v1.w);
        default:
            return 0.0f;
        }
    }

    // Finds the point of the segment nearest the origin. An end vertex wins when the origin
    // projects onto or beyond it; otherwise each weight comes from the part of the edge on the far
    // side. For w1 = (-1, 1) and w2 = (3, 1), d12_1 is 12 and d12_2 is 4, so the weights are 0.75
    // and 0.25 and the point is (0, 1).
    void Solve2()
    {
        b2Vec2 w1 = m_v1.w;
        b2Vec2 w2 = m_v2.w;
        b2Vec2 e12 = w2 - w1;
        float32 d12_2 = -b2Dot(w1, e12);
        if (d12_2 <= 0.0f)
        {
            m_v1.a = 1.0f;
            m_count = 1;
            return;
        }
        float32 d12_1 = b2Dot(w2, e12);
        if (d12_1 <= 0.0f)
        {
            m_v2.a = 1.0f;
            m_count = 1;
            m_v1 = m_v2;
            return;
        }
        float32 inv_d12 = 1.0f / (d12_1 + d12_2);
        m_v1.a = d12_1 * inv_d12;
        m_v2.a = d12_2 * inv_d12;
        m_count = 2;
    }

    // Tests which vertex, edge or interior region of the triangle holds the origin and drops the
    // vertices that do not contribute. Survivors are moved to the front slots, because the other
    // methods read the first m_count entries.
    void Solve3()
    {
        b2Vec2 w1 = m_v1.w;
        b2Vec2 w2 = m_v2.w;
        b2Vec2 w3 = m_v3.w;

        b2Vec2 e12 = w2 - w1;
        float32 d12_1 = b2Dot(w2, e12);
        float32 d12_2 = -b2Dot(w1, e12);
        b2Vec2 e13 = w3 - w1;
        float32 d13_1 = b2Dot(w3, e13);
        float32 d13_2 = -b2Dot(w1, e13);
        b2Vec2 e23 = w3 - w2;
        float32 d23_1 = b2Dot(w3, e23);
        float32 d23_2 = -b2Dot(w2, e23);

        // Multiplying by n123 cancels the winding, so the signs below mean the same for clockwise
        // and counter-clockwise triangles.
        float32 n123 = b2Cross(e12, e13);
        float32 d123_1 = n123 * b2Cross(w2, w3);
        float32 d123_2 = n123 * b2Cross(w3, w1);
        float32 d123_3 = n123 * b2Cross(w1, w2);

        if (d12_2 <= 0.0f && d13_2 <= 0.0f)
        {
            m_v1.a = 1.0f;
            m_count = 1;
            return;
        }
        if (d12_1 > 0.0f && d12_2 > 0.0f && d123_3 <= 0.0f)
        {
            float32 inv_d12 = 1.0f / (d12_1 + d12_2);
            m_v1.a = d12_1 * inv_d12;
            m_v2.a = d12_2 * inv_d12;
            m_count = 2;
            return;
        }
        if (d13_1 > 0.0f && d13_2 > 0.0f && d123_2 <= 0.0f)
        {
            float32 inv_d13 = 1.0f / (d13_1 + d13_2);
            m_v1.a = d13_1 * inv_d13;
            m_v3.a = d13_2 * inv_d13;
            m_count = 2;
            m_v2 = m_v3;
            return;
        }
        if (d12_1 <= 0.0f && d23_2 <= 0.0f)
        {
            m_v2.a = 1.0f;
            m_count = 1;
            m_v1 = m_v2;
            return;
        }
        if (d13_1 <= 0.0f && d23_1 <= 0.0f)
        {
            m_v3.a = 1.0f;
            m_count = 1;
            m_v1 = m_v3;
            return;
        }
        if (d23_1 > 0.0f && d23_2 > 0.0f && d123_1 <= 0.0f)
        {
            float32 inv_d23 = 1.0f / (d23_1 + d23_2);
            m_v2.a = d23_1 * inv_d23;
            m_v3.a = d23_2 * inv_d23;
            m_count = 2;
            m_v1 = m_v3;
            return;
        }
        // The origin is inside, and each weight is the share of the area opposite its vertex. For
        // (-1, -1), (3, -1) and (-1, 3) the terms are 128, 64 and 64, giving weights 0.5, 0.25 and
        // 0.25.
        float32 inv_d123 = 1.0f / (d123_1 + d123_2 + d123_3);
        m_v1.a = d123_1 * inv_d123;
        m_v2.a = d123_2 * inv_d123;
        m_v3.a = d123_3 * inv_d123;
        m_count = 3;
    }

    // These three must stay together and in this order, because ReadCache, WriteCache and
    // b2Distance walk them as an array starting at m_v1.
    b2SimplexVertex m_v1, m_v2, m_v3;
    int32 m_count;
};

void b2Distance(b2DistanceOutput* output, b2SimplexCache* cache, const b2DistanceInput* input)
{
    const b2DistanceProxy* proxyA = &input->proxyA;
    const b2DistanceProxy* proxyB = &input->proxyB;
    b2Transform transformA = input->transformA;
    b2Transform transformB = input->transformB;

    // An empty vertex set has no closest point: report it as far apart.
    if (proxyA->m_count <= 0 || proxyB->m_count <= 0)
    {
        output->pointA = transformA.p;
        output->pointB = transformB.p;
        output->distance = b2_maxFloat;
        output->iterations = 0;
        cache->count = 0;
        cache->metric = 0.0f;
        return;
    }

    b2Simplex simplex;
    simplex.ReadCache(cache, proxyA, transformA, proxyB, transformB);
    b2SimplexVertex* vertices = &simplex.m_v1;

    int32 saveA[3], saveB[3];
    int32 iter = 0;
    while (iter < b2_maxDistanceIterations)
    {
        // The vertex pairs are recorded before solving because the solve may discard one, and
        // meeting a discarded pair again must also end the loop.
        int32 saveCount = simplex.m_count;
        for (int32 i = 0; i < saveCount; ++i)
        {
            saveA[i] = vertices[i].indexA;
            saveB[i] = vertices[i].indexB;
        }
        switch (simplex.m_count)
        {
        case 2:
            simplex.Solve2();
            break;
        case 3:
            simplex.Solve3();
            break;
        default:
            break;
        }
        // Three survivors mean the origin lies within the triangle, so the cores overlap. Leaving
        // here also keeps the next vertex write within the three slots.
        if (simplex.m_count == 3)
            break;

        b2Vec2 d = simplex.GetSearchDirection();
        if (d.LengthSquared() < b2_epsilonSquared)
            break;

        b2SimplexVertex* vertex = vertices + simplex.m_count;
        // B minus A reaches farthest along d when B is searched along d and A against it. The
        // direction is rotated into each proxy's local frame, so only the chosen vertices need
        // transforming.
        vertex->indexA = proxyA->GetSupport(b2MulT(transformA.q, -d));
        vertex->wA = b2Mul(transformA, proxyA->GetVertex(vertex->indexA));
        vertex->indexB = proxyB->GetSupport(b2MulT(transformB.q, d));
        vertex->wB = b2Mul(transformB, proxyB->GetVertex(vertex->indexB));
        vertex->w = vertex->wB - vertex->wA;

        ++iter;
        bool duplicate = false;
        for (int32 i = 0; i < saveCount; ++i)
        {
            if (vertex->indexA == saveA[i] && vertex->indexB == saveB[i])
            {
                duplicate = true;
                break;
            }
        }
        // A repeated pair means the search can make no more progress. The count is not raised, so
        // the slot just written is ignored.
        if (duplicate)
            break;
        ++simplex.m_count;
    }

    simplex.GetWitnessPoints(&output->pointA, &output->pointB);
    output->distance = b2Distance(output->pointA, output->pointB);
    output->iterations = iter;
    simplex.WriteCache(cache);

    if (input->useRadii)
    {
        float32 rA = proxyA->m_radius;
        float32 rB = proxyB->m_radius;
        if (output->distance > rA + rB && output->distance > b2_epsilon)
        {
            // The normal comes from the unshifted points, so it must be computed before either one
            // moves. Cores 5 apart with radii 1 and 2 give a distance of 2, with pointA moved by 1
            // and pointB by 2 towards each other.
            output->distance -= rA + rB;
            b2Vec2 normal = output->pointB - output->pointA;
            normal.Normalize();
            output->pointA += rA * normal;
            output->pointB -= rB * normal;
        }
        else
        {
            b2Vec2 p = 0.5f * (output->pointA + output->pointB);
            output->pointA = p;
            output->pointB = p;
            output->distance = 0.0f;
        }
    }
}

bool b2TestOverlap(const b2Shape* shapeA, int32 indexA, const b2Shape* shapeB, int32 indexB, const b2Transform& xfA,
                   const b2Transform& xfB)
{
    b2DistanceInput input;
    input.proxyA.Set(shapeA, indexA);
    input.proxyB.Set(shapeB, indexB);
    input.transformA = xfA;
    input.transformB = xfB;
    input.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    // Overlapping radii yield exactly 0, while an empty chain child yields b2_maxFloat and so
    // counts as no overlap.
    return output.distance < 10.0f * b2_epsilon;
}
