/*
 * Builds contact manifolds for pairs of circles, polygons and edges, then turns them into
 * world-space contacts. The colliders set pointCount to zero first, give up once the shapes prove
 * further apart than their summed radii, and otherwise store points in the shapes' local frames.
 * Polygon pairs pick a reference face by largest separation, find the facing edge on the other
 * shape and clip it against the reference face's sides. Edge against polygon works the same way in
 * the edge's frame, with neighbouring vertices limiting the normals. b2WorldManifold::Initialize
 * reads the stored type to decide whose frame each local value belongs to, and applies the radii
 * there.
 */
#include "Runtime/Physics2DSolver/b2Collision.h"
#include "Runtime/Physics2DSolver/b2Shape.h"

// Each value is narrowed to eight bits, so indices must stay within 0 to 255; 256 would be stored
// as 0 and share an id with the first feature.
static void b2SetFeature(b2ContactID* id, int32 indexA, int32 indexB, int32 typeA, int32 typeB)
{
    id->cf.indexA = static_cast<uint8>(indexA);
    id->cf.indexB = static_cast<uint8>(indexB);
    id->cf.typeA = static_cast<uint8>(typeA);
    id->cf.typeB = static_cast<uint8>(typeB);
}

// Ids are built with the reference shape first. Swapping both halves puts shape A first again when
// B supplied the reference face.
static b2ContactFeature b2FlipFeature(const b2ContactFeature& f)
{
    b2ContactFeature r;
    r.indexA = f.indexB;
    r.indexB = f.indexA;
    r.typeA = f.typeB;
    r.typeB = f.typeA;
    return r;
}

void b2CollideCircles(b2Manifold* manifold, const b2CircleShape* circleA, const b2Transform& xfA,
                      const b2CircleShape* circleB, const b2Transform& xfB)
{
    manifold->pointCount = 0;
    b2Vec2 pA = b2Mul(xfA, circleA->m_p);
    b2Vec2 pB = b2Mul(xfB, circleB->m_p);
    float32 distSqr = b2DistanceSquared(pA, pB);
    float32 radius = circleA->m_radius + circleB->m_radius;
    // Compared squared to avoid a root. Exact touching counts as contact: with radii 0.5 and 0.5,
    // a distance of 1 gives 1 > 1, which is false.
    if (distSqr > radius * radius)
        return;
    manifold->type = b2Manifold::e_circles;
    manifold->localPoint = circleA->m_p;
    // A circle contact stores no direction; Initialize derives it from the two centres.
    manifold->localNormal.SetZero();
    manifold->pointCount = 1;
    manifold->points[0].localPoint = circleB->m_p;
    manifold->points[0].id.key = 0;
}

// Works in the polygon's frame: finds the face the centre lies furthest outside of, then decides
// whether the nearest feature is that face or one of its two ends. Every result is stored as
// e_faceA, even for a vertex, with the normal and point adjusted to suit.
void b2CollidePolygonAndCircle(b2Manifold* manifold, const b2PolygonShape* polygonA, const b2Transform& xfA,
                               const b2CircleShape* circleB, const b2Transform& xfB)
{
    manifold->pointCount = 0;
    b2Vec2 c = b2MulT(xfA, b2Mul(xfB, circleB->m_p));
    float32 radius = polygonA->m_radius + circleB->m_radius;
    int32 vertexCount = polygonA->m_count;
    if (vertexCount <= 0)
        return;
    const b2Vec2* vertices = polygonA->m_vertices;
    const b2Vec2* normals = polygonA->m_normals;

    int32 normalIndex = 0;
    // Starts at the lowest value so that a centre inside the polygon, where every separation is
    // negative, still selects its least deep face.
    float32 separation = -b2_maxFloat;
    for (int32 i = 0; i < vertexCount; ++i)
    {
        float32 s = b2Dot(normals[i], c - vertices[i]);
        // One face with the centre further out than the radii is enough to rule out contact.
        if (s > radius)
            return;
        if (s > separation)
        {
            separation = s;
            normalIndex = i;
        }
    }

    int32 vertIndex1 = normalIndex;
    // The last vertex joins back to the first: with four vertices, face 3 runs from vertex 3 to
    // vertex 0.
    int32 vertIndex2 = vertIndex1 + 1 < vertexCount ? vertIndex1 + 1 : 0;
    b2Vec2 v1 = vertices[vertIndex1];
    b2Vec2 v2 = vertices[vertIndex2];

    // Projections on the face direction: u1 <= 0 puts the centre before v1, u2 <= 0 puts it past
    // v2. For a box with corners at 1 and -1 and a centre at (1.2, 1.3), the top face wins with
    // 0.3, and u1 = 0.2 * -2 = -0.4 selects the corner (1, 1).
    float32 u1 = b2Dot(c - v1, v2 - v1);
    float32 u2 = b2Dot(c - v2, v1 - v2);

    // Inside every half-plane. A two-vertex polygon (a capsule's core) has no
    // inside: a centre on its axis line beyond an end is in that end's vertex
    // region, otherwise a circle anywhere along the line would touch it.
    if (separation < b2_epsilon && (vertexCount > 2 || (u1 > 0.0f && u2 > 0.0f)))
    {
        manifold->pointCount = 1;
        manifold->type = b2Manifold::e_faceA;
        // For a centre inside, the face normal is used because the direction from a boundary point
        // to the centre would point inwards.
        manifold->localNormal = normals[normalIndex];
        manifold->localPoint = 0.5f * (v1 + v2);
        manifold->points[0].localPoint = circleB->m_p;
        manifold->points[0].id.key = 0;
        return;
    }

    if (u1 <= 0.0f)
    {
        // The face test passes too easily near a corner, so the true distance to the vertex
        // decides. In the box example it is 0.04 + 0.09 = 0.13 squared, a contact for a summed
        // radius of 0.5 (0.25).
        if (b2DistanceSquared(c, v1) > radius * radius)
            return;
        manifold->localNormal = c - v1;
        manifold->localNormal.Normalize();
        manifold->localPoint = v1;
    }
    else if (u2 <= 0.0f)
    {
        if (b2DistanceSquared(c, v2) > radius * radius)
            return;
        manifold->localNormal = c - v2;
        manifold->localNormal.Normalize();
        manifold->localPoint = v2;
    }
    else
    {
        b2Vec2 faceCenter = 0.5f * (v1 + v2);
        if (b2Dot(c - faceCenter, normals[vertIndex1]) > radius)
            return;
        manifold->localNormal = normals[vertIndex1];
        manifold->localPoint = faceCenter;
    }
    manifold->type = b2Manifold::e_faceA;
    manifold->pointCount = 1;
    manifold->points[0].localPoint = circleB->m_p;
    manifold->points[0].id.key = 0;
}

// Tries each face normal of poly1 as a separating axis and returns the largest gap, with its face
// in edgeIndex. A negative result is the smallest overlap among these faces. Only poly1's normals
// are tested, so callers run it a second time with the polygons swapped. Radii are not included.
float32 b2FindMaxSeparation(int32* edgeIndex, const b2PolygonShape* poly1, const b2Transform& xf1,
                            const b2PolygonShape* poly2, const b2Transform& xf2)
{
    int32 count1 = poly1->m_count;
    int32 count2 = poly2->m_count;
    const b2Vec2* n1s = poly1->m_normals;
    const b2Vec2* v1s = poly1->m_vertices;
    const b2Vec2* v2s = poly2->m_vertices;
    // Maps poly1's frame into poly2's, so the inner loop can use poly2's vertices untransformed.
    b2Transform xf = b2MulT(xf2, xf1);

    int32 bestIndex = 0;
    float32 maxSeparation = -b2_maxFloat;
    for (int32 i = 0; i < count1; ++i)
    {
        b2Vec2 n = b2Mul(xf.q, n1s[i]);
        b2Vec2 v1 = b2Mul(xf, v1s[i]);
        // Holds the gap to poly2's deepest vertex along this normal. With no vertices it would
        // stay at the maximum and look like separation, which is why b2CollidePolygonsImpl rejects
        // empty polygons first.
        float32 si = b2_maxFloat;
        for (int32 j = 0; j < count2; ++j)
        {
            float32 sij = b2Dot(n, v2s[j] - v1);
            if (sij < si)
                si = sij;
        }
        // The strict comparison keeps the lowest face index on a tie.
        if (si > maxSeparation)
        {
            maxSeparation = si;
            bestIndex = i;
        }
    }
    *edgeIndex = bestIndex;
    return maxSeparation;
}

// Picks the face of poly2 whose normal is most opposed to the reference normal and returns its two
// ends in world space.
void b2FindIncidentEdge(b2ClipVertex c[2], const b2PolygonShape* poly1, const b2Transform& xf1, int32 edge1,
                        const b2PolygonShape* poly2, const b2Transform& xf2)
{
    const b2Vec2* normals1 = poly1->m_normals;
    int32 count2 = poly2->m_count;
    const b2Vec2* vertices2 = poly2->m_vertices;
    const b2Vec2* normals2 = poly2->m_normals;

    // Rotated from poly1's frame to world and then into poly2's, so that both normals in the dot
    // product share one frame.
    b2Vec2 normal1 = b2MulT(xf2.q, b2Mul(xf1.q, normals1[edge1]));
    int32 index = 0;
    float32 minDot = b2_maxFloat;
    for (int32 i = 0; i < count2; ++i)
    {
        float32 dot = b2Dot(normal1, normals2[i]);
        // Of equally opposed faces, the last one wins.
        if (dot <= minDot)
        {
            minDot = dot;
            index = i;
        }
    }
    int32 i1 = index;
    int32 i2 = i1 + 1 < count2 ? i1 + 1 : 0;
    c[0].v = b2Mul(xf2, vertices2[i1]);
    // The id pairs the reference face with the incident vertex, so it depends on the features
    // involved and not on positions.
    b2SetFeature(&c[0].id, edge1, i1, b2ContactFeature::e_face, b2ContactFeature::e_vertex);
    c[1].v = b2Mul(xf2, vertices2[i2]);
    b2SetFeature(&c[1].id, edge1, i2, b2ContactFeature::e_face, b2ContactFeature::e_vertex);
}

// Keeps the part of a segment where dot(normal, p) <= offset and returns the number of points
// written, 0 to 2. Callers need two and treat fewer as no overlap. Surviving input points keep
// their ids.
int32 b2ClipSegmentToLine(b2ClipVertex vOut[2], const b2ClipVertex vIn[2], const b2Vec2& normal, float32 offset,
                          int32 vertexIndexA)
{
    int32 count = 0;
    float32 distance0 = b2Dot(normal, vIn[0].v) - offset;
    float32 distance1 = b2Dot(normal, vIn[1].v) - offset;
    if (distance0 <= 0.0f)
        vOut[count++] = vIn[0];
    if (distance1 <= 0.0f)
        vOut[count++] = vIn[1];
    // Only ends strictly on opposite sides produce a crossing point, so exactly one input was kept
    // and the total is two. An end lying on the line was already kept and gives a product of zero,
    // which avoids a duplicate.
    if (distance0 * distance1 < 0.0f)
    {
        // Distances 1 and -3 give 1 / 4 = 0.25, a quarter of the way from vIn[0]. Here vIn[1]
        // lands in slot 0 and the new point in slot 1, so output order can differ from input
        // order.
        float32 interp = distance0 / (distance0 - distance1);
        vOut[count].v = vIn[0].v + interp * (vIn[1].v - vIn[0].v);
        // The new point comes from a reference vertex cutting the incident edge, hence the vertex
        // and face types in reverse of the unclipped ids.
        b2SetFeature(&vOut[count].id, vertexIndexA, vIn[0].id.cf.indexB, b2ContactFeature::e_vertex,
                     b2ContactFeature::e_face);
        ++count;
    }
    return count;
}

// Shared body of the sharp and rounded polygon colliders.
static void b2CollidePolygonsImpl(b2Manifold* manifold, const b2PolygonShape* polyA, const b2Transform& xfA,
                                  const b2PolygonShape* polyB, const b2Transform& xfB, bool rounded)
{
    manifold->pointCount = 0;
    if (polyA->m_count <= 0 || polyB->m_count <= 0)
        return;
    float32 totalRadius = polyA->m_radius + polyB->m_radius;

    // Either polygon may hold the separating face, so both are searched before any clipping.
    int32 edgeA = 0;
    float32 separationA = b2FindMaxSeparation(&edgeA, polyA, xfA, polyB, xfB);
    if (separationA > totalRadius)
        return;
    int32 edgeB = 0;
    float32 separationB = b2FindMaxSeparation(&edgeB, polyB, xfB, polyA, xfA);
    if (separationB > totalRadius)
        return;

    const b2PolygonShape* poly1;
    const b2PolygonShape* poly2;
    b2Transform xf1, xf2;
    int32 edge1;
    bool flip;
    // B has to win by more than the tolerance. Without that margin, two nearly equal separations
    // could swap the reference face, and with it the contact ids, on tiny movements.
    if (separationB > separationA + b2_referenceFaceTolerance)
    {
        poly1 = polyB;
        poly2 = polyA;
        xf1 = xfB;
        xf2 = xfA;
        edge1 = edgeB;
        // The type is set before contact is certain; pointCount is what tells whether a manifold
        // holds anything.
        manifold->type = b2Manifold::e_faceB;
        flip = true;
    }
    else
    {
        poly1 = polyA;
        poly2 = polyB;
        xf1 = xfA;
        xf2 = xfB;
        edge1 = edgeA;
        manifold->type = b2Manifold::e_faceA;
        flip = false;
    }

    b2ClipVertex incidentEdge[2];
    b2FindIncidentEdge(incidentEdge, poly1, xf1, edge1, poly2, xf2);

    int32 count1 = poly1->m_count;
    int32 iv1 = edge1;
    int32 iv2 = edge1 + 1 < count1 ? edge1 + 1 : 0;
    b2Vec2 v11 = poly1->m_vertices[iv1];
    b2Vec2 v12 = poly1->m_vertices[iv2];

    b2Vec2 localTangent = v12 - v11;
    localTangent.Normalize();
    // Crossing with 1 turns the tangent clockwise: (1, 0) becomes (0, -1), the outward side for
    // counterclockwise vertices. The local copy goes into the manifold, the world copy is used for
    // clipping.
    b2Vec2 localNormal = b2Cross(localTangent, 1.0f);
    b2Vec2 planePoint = 0.5f * (v11 + v12);
    b2Vec2 tangent = b2Mul(xf1.q, localTangent);
    b2Vec2 normal = b2Cross(tangent, 1.0f);
    // From here v11 and v12 are world points; planePoint had to be taken before this, while they
    // were still local.
    v11 = b2Mul(xf1, v11);
    v12 = b2Mul(xf1, v12);

    float32 frontOffset = b2Dot(normal, v11);
    float32 sideOffset1 = -b2Dot(tangent, v11);
    float32 sideOffset2 = b2Dot(tangent, v12);
    // Sharp polygons let the side planes reach out by the radii, so points slightly past a face
    // end survive. Rounded ones clip exactly at the ends, because whatever lies beyond belongs to
    // the corner case below.
    if (!rounded)
    {
        sideOffset1 += totalRadius;
        sideOffset2 += totalRadius;
    }

    b2ClipVertex clipPoints1[2];
    b2ClipVertex clipPoints2[2];
    int32 np = b2ClipSegmentToLine(clipPoints1, incidentEdge, -tangent, sideOffset1, iv1);
    // The second clip reads two points, so it may run only if the first produced two.
    bool clipped = np >= 2;
    if (clipped)
    {
        np = b2ClipSegmentToLine(clipPoints2, clipPoints1, tangent, sideOffset2, iv2);
        clipped = np >= 2;
    }
    if (!clipped && !rounded)
        return;

    if (clipped)
    {
        manifold->localNormal = localNormal;
        manifold->localPoint = planePoint;
        int32 pointCount = 0;
        for (int32 i = 0; i < b2_maxManifoldPoints; ++i)
        {
            float32 separation = b2Dot(normal, clipPoints2[i].v) - frontOffset;
            // Points are measured against the core face, so the allowed gap is the sum of the
            // radii and not zero.
            if (separation <= totalRadius)
            {
                b2ManifoldPoint* cp = manifold->points + pointCount;
                // Stored in the incident shape's frame, while the normal and plane point stay in
                // the reference shape's.
                cp->localPoint = b2MulT(xf2, clipPoints2[i].v);
                cp->id = clipPoints2[i].id;
                if (flip)
                    cp->id.cf = b2FlipFeature(cp->id.cf);
                ++pointCount;
            }
        }
        manifold->pointCount = pointCount;
        // A sharp pair ends here even with no points. A rounded pair goes on when both clipped
        // points were too far away, since the ends may still be within reach.
        if (pointCount > 0 || !rounded)
            return;
    }

    // Rounded shapes whose faces do not overlap in extent touch corner to
    // corner: one circle-type point between the nearest ends.
    b2Vec2 e0 = incidentEdge[0].v;
    b2Vec2 e1 = incidentEdge[1].v;
    float32 d10 = b2DistanceSquared(e0, v11), d11 = b2DistanceSquared(e1, v11);
    float32 d20 = b2DistanceSquared(e0, v12), d21 = b2DistanceSquared(e1, v12);
    float32 d1 = b2MinT(d10, d11);
    float32 d2 = b2MinT(d20, d21);
    b2Vec2 reference, incident;
    // Finds the closest pairing of a reference end with an incident end; the pair must lie within
    // the summed radii.
    if (d1 < d2)
    {
        if (d1 > totalRadius * totalRadius)
            return;
        reference = v11;
        incident = d10 < d11 ? e0 : e1;
    }
    else
    {
        if (d2 > totalRadius * totalRadius)
            return;
        reference = v12;
        incident = d20 < d21 ? e0 : e1;
    }
    // Replaces the face type chosen earlier, so that Initialize takes the normal from the line
    // between the two corners.
    manifold->type = b2Manifold::e_circles;
    manifold->localNormal.SetZero();
    manifold->pointCount = 1;
    manifold->points[0].id.key = 0;
    b2Vec2 referenceLocal = b2MulT(xf1, reference);
    b2Vec2 incidentLocal = b2MulT(xf2, incident);
    // For a circle-type manifold localPoint must belong to A and points[0] to B, so the roles are
    // swapped back when B was the reference.
    if (flip)
    {
        manifold->localPoint = incidentLocal;
        manifold->points[0].localPoint = referenceLocal;
    }
    else
    {
        manifold->localPoint = referenceLocal;
        manifold->points[0].localPoint = incidentLocal;
    }
}

// Yields face contacts only; polygons that meet past the extended face ends get none.
void b2CollidePolygons(b2Manifold* manifold, const b2PolygonShape* polyA, const b2Transform& xfA,
                       const b2PolygonShape* polyB, const b2Transform& xfB)
{
    b2CollidePolygonsImpl(manifold, polyA, xfA, polyB, xfB, false);
}

// Can yield a single e_circles point as well as face contacts, so callers must look at the
// manifold type.
void b2CollideRoundedPolygons(b2Manifold* manifold, const b2PolygonShape* polyA, const b2Transform& xfA,
                              const b2PolygonShape* polyB, const b2Transform& xfB)
{
    b2CollidePolygonsImpl(manifold, polyA, xfA, polyB, xfB, true);
}

// Sorts the circle's centre into the region before A, past B or between them, in the edge's frame.
// The ends give circle-type contacts and the interior a face contact that works from both sides.
void b2CollideEdgeAndCircle(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA,
                            const b2CircleShape* circleB, const b2Transform& xfB)
{
    manifold->pointCount = 0;
    b2Vec2 Q = b2MulT(xfA, b2Mul(xfB, circleB->m_p));
    b2Vec2 A = edgeA->m_vertex1, B = edgeA->m_vertex2;
    b2Vec2 e = B - A;
    float32 u = b2Dot(e, B - Q);
    float32 v = b2Dot(e, Q - A);
    float32 radius = edgeA->m_radius + circleB->m_radius;

    if (v <= 0.0f)
    {
        if (b2DistanceSquared(Q, A) > radius * radius)
            return;
        // If the centre lies alongside the previous edge, this edge leaves the contact to it,
        // which prevents a second contact at the shared vertex. With vertex 0 at (-2, 0), A at the
        // origin and Q at (-0.5, 0.3), the product is 1, so nothing is reported.
        if (edgeA->m_hasVertex0 && b2Dot(A - edgeA->m_vertex0, A - Q) > 0.0f)
            return;
        manifold->pointCount = 1;
        manifold->type = b2Manifold::e_circles;
        manifold->localNormal.SetZero();
        manifold->localPoint = A;
        b2SetFeature(&manifold->points[0].id, 0, 0, b2ContactFeature::e_vertex, b2ContactFeature::e_vertex);
        manifold->points[0].localPoint = circleB->m_p;
        return;
    }
    if (u <= 0.0f)
    {
        if (b2DistanceSquared(Q, B) > radius * radius)
            return;
        // The same rule at B, against the edge that leads on to vertex 3.
        if (edgeA->m_hasVertex3 && b2Dot(edgeA->m_vertex3 - B, Q - B) > 0.0f)
            return;
        manifold->pointCount = 1;
        manifold->type = b2Manifold::e_circles;
        manifold->localNormal.SetZero();
        manifold->localPoint = B;
        // Index 1 here and 0 at the other end keep the ids of the two end contacts apart.
        b2SetFeature(&manifold->points[0].id, 1, 0, b2ContactFeature::e_vertex, b2ContactFeature::e_vertex);
        manifold->points[0].localPoint = circleB->m_p;
        return;
    }

    // Cannot be zero here: u and v are both positive and add up to dot(e, e).
    float32 den = b2Dot(e, e);
    // Closest point as a weighted mean of the ends. For A (0, 0), B (4, 0) and Q (1, 2), u = 12, v
    // = 4 and den = 16, giving P = (1, 0).
    b2Vec2 P = (1.0f / den) * (u * A + v * B);
    if (b2DistanceSquared(Q, P) > radius * radius)
        return;
    b2Vec2 n(-e.y, e.x);
    // Turns the normal towards the circle, so the edge collides on both sides.
    if (b2Dot(n, Q - A) < 0.0f)
        n = -n;
    n.Normalize();
    manifold->pointCount = 1;
    manifold->type = b2Manifold::e_faceA;
    manifold->localNormal = n;
    manifold->localPoint = A;
    b2SetFeature(&manifold->points[0].id, 0, 0, b2ContactFeature::e_face, b2ContactFeature::e_vertex);
    manifold->points[0].localPoint = circleB->m_p;
}

// Edge against polygon with the edge's ghost neighbours, in the edge's frame.
struct b2EPAxis
{
    enum Type
    {
        e_unknown,
        e_edgeA,
        e_edgeB
    };
    Type type;
    int32 index;
    float32 separation;
};

// Copy of the polygon in the edge's frame; the arrays hold at most b2_maxPolygonVertices entries,
// which count must not exceed.
struct b2TempPolygon
{
    b2Vec2 vertices[b2_maxPolygonVertices];
    b2Vec2 normals[b2_maxPolygonVertices];
    int32 count;
};

// Face used for clipping, with the two planes that bound it sideways. The normal must lie to the
// right of the direction v1 to v2, since the side normals are derived from it.
struct b2ReferenceFace
{
    int32 i1, i2;
    b2Vec2 v1, v2;
    b2Vec2 normal;
    b2Vec2 sideNormal1;
    float32 sideOffset1;
    b2Vec2 sideNormal2;
    float32 sideOffset2;
};

// Working state for one edge and polygon pair. Collide fills the members before calling the two
// separation methods, which read them and would give meaningless results if called on their own.
struct b2EPCollider
{
    void Collide(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA, const b2PolygonShape* polygonB,
                 const b2Transform& xfB);
    b2EPAxis ComputeEdgeSeparation();
    b2EPAxis ComputePolygonSeparation();

    b2TempPolygon m_polygonB;
    b2Transform m_xf;
    b2Vec2 m_centroidB;
    b2Vec2 m_v0, m_v1, m_v2, m_v3;
    b2Vec2 m_normal0, m_normal1, m_normal2;
    b2Vec2 m_normal;
    // Bounds on the contact normal on either side of m_normal, set by the neighbouring edges.
    b2Vec2 m_lowerLimit, m_upperLimit;
    float32 m_radius;
    bool m_front;
};

// Chooses the side of the edge the polygon is on, derives the permitted normals, then compares the
// edge axis with the polygon's axes and clips against the better one.
void b2EPCollider::Collide(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA,
                           const b2PolygonShape* polygonB, const b2Transform& xfB)
{
    manifold->pointCount = 0;
    if (polygonB->m_count <= 0)
        return;
    // Maps B's frame into A's; everything up to the final manifold is computed in A's frame.
    m_xf = b2MulT(xfA, xfB);
    m_centroidB = b2Mul(m_xf, polygonB->m_centroid);
    m_v0 = edgeA->m_vertex0;
    m_v1 = edgeA->m_vertex1;
    m_v2 = edgeA->m_vertex2;
    m_v3 = edgeA->m_vertex3;
    bool hasVertex0 = edgeA->m_hasVertex0;
    bool hasVertex3 = edgeA->m_hasVertex3;

    b2Vec2 edge1 = m_v2 - m_v1;
    edge1.Normalize();
    // Points to the right of the edge direction: an edge along (1, 0) has the normal (0, -1).
    m_normal1.Set(edge1.y, -edge1.x);
    float32 offset1 = b2Dot(m_normal1, m_centroidB - m_v1);
    float32 offset0 = 0.0f, offset2 = 0.0f;
    bool convex1 = false, convex2 = false;

    if (hasVertex0)
    {
        b2Vec2 edge0 = m_v1 - m_v0;
        edge0.Normalize();
        m_normal0.Set(edge0.y, -edge0.x);
        // A left turn at the shared vertex counts as convex. A straight joint counts as convex
        // here but not at vertex 2, where the test is strict.
        convex1 = b2Cross(edge0, edge1) >= 0.0f;
        offset0 = b2Dot(m_normal0, m_centroidB - m_v0);
    }
    if (hasVertex3)
    {
        b2Vec2 edge2 = m_v3 - m_v2;
        edge2.Normalize();
        m_normal2.Set(edge2.y, -edge2.x);
        convex2 = b2Cross(edge1, edge2) > 0.0f;
        offset2 = b2Dot(m_normal2, m_centroidB - m_v2);
    }

    // A missing neighbour leaves its offset at 0 and so its flag true, but the branches below read
    // a flag or normal only when that neighbour exists.
    bool o0 = offset0 >= 0.0f, o1 = offset1 >= 0.0f, o2 = offset2 >= 0.0f;
    const b2Vec2 N0 = m_normal0, N1 = m_normal1, N2 = m_normal2;
    // Limits run around m_normal. In front, lower is the vertex 1 side and upper the vertex 2
    // side; behind, the normal is reversed and the sides trade places, which is why N2 appears in
    // the lower limit and N0 in the upper one.
    auto choose =
        [&](bool front, b2Vec2 n, b2Vec2 lower, b2Vec2 upper, b2Vec2 nBack, b2Vec2 lowerBack, b2Vec2 upperBack)
    {
        m_front = front;
        m_normal = front ? n : nBack;
        m_lowerLimit = front ? lower : lowerBack;
        m_upperLimit = front ? upper : upperBack;
    };
    // At a convex joint, being in front of either edge is enough to be in front; at a concave
    // joint the centroid must be in front of both. A limit equal to the normal permits almost no
    // tilt, while a neighbour's normal permits tilting up to that neighbour.
    if (hasVertex0 && hasVertex3)
    {
        if (convex1 && convex2)
            choose(o0 || o1 || o2, N1, N0, N2, -N1, -N1, -N1);
        else if (convex1)
            choose(o0 || (o1 && o2), N1, N0, N1, -N1, -N2, -N1);
        else if (convex2)
            choose(o2 || (o0 && o1), N1, N1, N2, -N1, -N1, -N0);
        else
            choose(o0 && o1 && o2, N1, N1, N1, -N1, -N2, -N0);
    }
    else if (hasVertex0)
    {
        if (convex1)
            choose(o0 || o1, N1, N0, -N1, -N1, N1, -N1);
        else
            choose(o0 && o1, N1, N1, -N1, -N1, N1, -N0);
    }
    else if (hasVertex3)
    {
        if (convex2)
            choose(o1 || o2, N1, -N1, N2, -N1, -N1, N1);
        else
            choose(o1 && o2, N1, -N1, N1, -N1, -N2, N1);
    }
    else
    {
        // With no neighbours, both limits are opposite to the normal, so every direction passes
        // and the edge collides freely around its ends.
        choose(o1, N1, -N1, -N1, -N1, N1, N1);
    }

    m_polygonB.count = polygonB->m_count;
    for (int32 i = 0; i < polygonB->m_count; ++i)
    {
        m_polygonB.vertices[i] = b2Mul(m_xf, polygonB->m_vertices[i]);
        m_polygonB.normals[i] = b2Mul(m_xf.q, polygonB->m_normals[i]);
    }
    m_radius = polygonB->m_radius + edgeA->m_radius;

    b2EPAxis edgeAxis = ComputeEdgeSeparation();
    if (edgeAxis.separation > m_radius)
        return;
    b2EPAxis polygonAxis = ComputePolygonSeparation();
    if (polygonAxis.type != b2EPAxis::e_unknown && polygonAxis.separation > m_radius)
        return;

    // The type stays unknown if the limits rejected every polygon face, and the edge must then
    // serve. Otherwise the polygon has to beat the edge by the tolerances, which favours the edge
    // when the two are close.
    b2EPAxis primaryAxis;
    if (polygonAxis.type == b2EPAxis::e_unknown)
        primaryAxis = edgeAxis;
    else if (polygonAxis.separation >
             b2_edgePolygonRelativeTolerance * edgeAxis.separation + b2_edgePolygonAbsoluteTolerance)
        primaryAxis = polygonAxis;
    else
        primaryAxis = edgeAxis;

    b2ClipVertex ie[2];
    b2ReferenceFace rf;
    if (primaryAxis.type == b2EPAxis::e_edgeA)
    {
        manifold->type = b2Manifold::e_faceA;
        int32 bestIndex = 0;
        // The polygon face most opposed to the edge normal becomes the incident edge.
        float32 bestValue = b2Dot(m_normal, m_polygonB.normals[0]);
        for (int32 i = 1; i < m_polygonB.count; ++i)
        {
            float32 value = b2Dot(m_normal, m_polygonB.normals[i]);
            if (value < bestValue)
            {
                bestValue = value;
                bestIndex = i;
            }
        }
        int32 i1 = bestIndex;
        int32 i2 = i1 + 1 < m_polygonB.count ? i1 + 1 : 0;
        ie[0].v = m_polygonB.vertices[i1];
        b2SetFeature(&ie[0].id, 0, i1, b2ContactFeature::e_face, b2ContactFeature::e_vertex);
        ie[1].v = m_polygonB.vertices[i2];
        b2SetFeature(&ie[1].id, 0, i2, b2ContactFeature::e_face, b2ContactFeature::e_vertex);
        if (m_front)
        {
            rf.i1 = 0;
            rf.i2 = 1;
            rf.v1 = m_v1;
            rf.v2 = m_v2;
            rf.normal = m_normal1;
        }
        else
        {
            // Behind the edge, the ends are swapped along with the normal so that the normal stays
            // to the right of v1 to v2.
            rf.i1 = 1;
            rf.i2 = 0;
            rf.v1 = m_v2;
            rf.v2 = m_v1;
            rf.normal = -m_normal1;
        }
    }
    else
    {
        manifold->type = b2Manifold::e_faceB;
        ie[0].v = m_v1;
        b2SetFeature(&ie[0].id, 0, primaryAxis.index, b2ContactFeature::e_vertex, b2ContactFeature::e_face);
        ie[1].v = m_v2;
        b2SetFeature(&ie[1].id, 0, primaryAxis.index, b2ContactFeature::e_vertex, b2ContactFeature::e_face);
        rf.i1 = primaryAxis.index;
        rf.i2 = rf.i1 + 1 < m_polygonB.count ? rf.i1 + 1 : 0;
        rf.v1 = m_polygonB.vertices[rf.i1];
        rf.v2 = m_polygonB.vertices[rf.i2];
        rf.normal = m_polygonB.normals[rf.i1];
    }

    // For a face from (0, 0) to (1, 0) with normal (0, -1), side normal 1 is (-1, 0) with offset 0
    // and side normal 2 is (1, 0) with offset 1, which keeps x between 0 and 1.
    rf.sideNormal1.Set(rf.normal.y, -rf.normal.x);
    rf.sideNormal2 = -rf.sideNormal1;
    rf.sideOffset1 = b2Dot(rf.sideNormal1, rf.v1);
    rf.sideOffset2 = b2Dot(rf.sideNormal2, rf.v2);

    b2ClipVertex clipPoints1[2];
    b2ClipVertex clipPoints2[2];
    if (b2ClipSegmentToLine(clipPoints1, ie, rf.sideNormal1, rf.sideOffset1, rf.i1) < b2_maxManifoldPoints)
        return;
    if (b2ClipSegmentToLine(clipPoints2, clipPoints1, rf.sideNormal2, rf.sideOffset2, rf.i2) < b2_maxManifoldPoints)
        return;

    if (primaryAxis.type == b2EPAxis::e_edgeA)
    {
        manifold->localNormal = rf.normal;
        manifold->localPoint = rf.v1;
    }
    else
    {
        // Taken from the untransformed polygon, because a B face must be stored in B's frame and
        // rf holds A's.
        manifold->localNormal = polygonB->m_normals[rf.i1];
        manifold->localPoint = polygonB->m_vertices[rf.i1];
    }

    int32 pointCount = 0;
    for (int32 i = 0; i < b2_maxManifoldPoints; ++i)
    {
        float32 separation = b2Dot(rf.normal, clipPoints2[i].v - rf.v1);
        if (separation <= m_radius)
        {
            b2ManifoldPoint* cp = manifold->points + pointCount;
            if (primaryAxis.type == b2EPAxis::e_edgeA)
            {
                // Clip points are in A's frame. With the edge as reference they must be moved to
                // B's; with the polygon as reference they are already where the manifold needs
                // them.
                cp->localPoint = b2MulT(m_xf, clipPoints2[i].v);
                cp->id = clipPoints2[i].id;
            }
            else
            {
                cp->localPoint = clipPoints2[i].v;
                cp->id.cf = b2FlipFeature(clipPoints2[i].id.cf);
            }
            ++pointCount;
        }
    }
    manifold->pointCount = pointCount;
}

// Measures the polygon's deepest vertex along the chosen normal. Only the one side is tested, so a
// polygon that has passed through reports a negative value.
b2EPAxis b2EPCollider::ComputeEdgeSeparation()
{
    b2EPAxis axis;
    axis.type = b2EPAxis::e_edgeA;
    axis.index = m_front ? 0 : 1;
    axis.separation = b2_maxFloat;
    for (int32 i = 0; i < m_polygonB.count; ++i)
    {
        float32 s = b2Dot(m_normal, m_polygonB.vertices[i] - m_v1);
        if (s < axis.separation)
            axis.separation = s;
    }
    return axis;
}

// Tests each polygon face against both edge ends and returns the best one the limits allow, or
// e_unknown if none qualifies.
b2EPAxis b2EPCollider::ComputePolygonSeparation()
{
    b2EPAxis axis;
    axis.type = b2EPAxis::e_unknown;
    axis.index = -1;
    axis.separation = -b2_maxFloat;
    b2Vec2 perp(-m_normal.y, m_normal.x);
    for (int32 i = 0; i < m_polygonB.count; ++i)
    {
        // Reversed to point from the edge towards the polygon, as m_normal does, so the two can be
        // compared with the limits.
        b2Vec2 n = -m_polygonB.normals[i];
        float32 s1 = b2Dot(n, m_polygonB.vertices[i] - m_v1);
        float32 s2 = b2Dot(n, m_polygonB.vertices[i] - m_v2);
        float32 s = b2MinT(s1, s2);
        // Checked before the limits: a separating face proves there is no contact, even if its
        // normal could not be used for one. Collide then returns on the large separation.
        if (s > m_radius)
        {
            axis.type = b2EPAxis::e_edgeB;
            axis.index = i;
            axis.separation = s;
            return axis;
        }
        // The sign tells which way the normal leans and so which limit applies. A face is skipped
        // if it leans away from m_normal by more than that limit plus a small slop.
        if (b2Dot(n, perp) >= 0.0f)
        {
            if (b2Dot(n - m_upperLimit, m_normal) < -b2_angularSlop)
                continue;
        }
        else
        {
            if (b2Dot(n - m_lowerLimit, m_normal) < -b2_angularSlop)
                continue;
        }
        if (s > axis.separation)
        {
            axis.type = b2EPAxis::e_edgeB;
            axis.index = i;
            axis.separation = s;
        }
    }
    return axis;
}

void b2CollideEdgeAndPolygon(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA,
                             const b2PolygonShape* polygonB, const b2Transform& xfB)
{
    b2EPCollider collider;
    collider.Collide(manifold, edgeA, xfA, polygonB, xfB);
}

// The radii are applied here, as manifold points lie on the core shapes. The normal always ends up
// pointing from A to B, and separations are negative on overlap. With no points, the members are
// left as they were.
void b2WorldManifold::Initialize(const b2Manifold* manifold, const b2Transform& xfA, float32 radiusA,
                                 const b2Transform& xfB, float32 radiusB)
{
    if (manifold->pointCount == 0)
        return;
    switch (manifold->type)
    {
    case b2Manifold::e_circles:
    {
        // Fallback for centres that nearly coincide and give no usable direction.
        normal.Set(1.0f, 0.0f);
        b2Vec2 pointA = b2Mul(xfA, manifold->localPoint);
        b2Vec2 pointB = b2Mul(xfB, manifold->points[0].localPoint);
        if (b2DistanceSquared(pointA, pointB) > b2_epsilonSquared)
        {
            normal = pointB - pointA;
            normal.Normalize();
        }
        // Surface points along the normal. Centres at x = 0 and 1.5 with radii of 1 give cA = 1
        // and cB = 0.5, so the contact is at 0.75 with separation -0.5.
        b2Vec2 cA = pointA + radiusA * normal;
        b2Vec2 cB = pointB - radiusB * normal;
        points[0] = 0.5f * (cA + cB);
        separations[0] = b2Dot(cB - cA, normal);
        break;
    }
    case b2Manifold::e_faceA:
    {
        normal = b2Mul(xfA.q, manifold->localNormal);
        b2Vec2 planePoint = b2Mul(xfA, manifold->localPoint);
        for (int32 i = 0; i < manifold->pointCount; ++i)
        {
            b2Vec2 clipPoint = b2Mul(xfB, manifold->points[i].localPoint);
            // Projects the clip point onto A's plane and moves it out by radiusA. A point 0.05 in
            // front, with both radii 0.1, gives a separation of 0.05 - 0.2 = -0.15.
            b2Vec2 cA = clipPoint + (radiusA - b2Dot(clipPoint - planePoint, normal)) * normal;
            b2Vec2 cB = clipPoint - radiusB * normal;
            points[i] = 0.5f * (cA + cB);
            separations[i] = b2Dot(cB - cA, normal);
        }
        break;
    }
    case b2Manifold::e_faceB:
    {
        normal = b2Mul(xfB.q, manifold->localNormal);
        b2Vec2 planePoint = b2Mul(xfB, manifold->localPoint);
        for (int32 i = 0; i < manifold->pointCount; ++i)
        {
            b2Vec2 clipPoint = b2Mul(xfA, manifold->points[i].localPoint);
            b2Vec2 cB = clipPoint + (radiusB - b2Dot(clipPoint - planePoint, normal)) * normal;
            b2Vec2 cA = clipPoint - radiusA * normal;
            points[i] = 0.5f * (cA + cB);
            separations[i] = b2Dot(cA - cB, normal);
        }
        // B's face normal points towards A and is needed that way in the loop, so it is reversed
        // only afterwards.
        normal = -normal;
        break;
    }
    default:
        break;
    }
}
