/*
 * Runs pairs of shapes through the narrow phase and checks the manifold it writes: point count,
 * type, feature keys and, through b2WorldManifold, the world normal and separations. Small
 * builders make the shapes and transforms, and a local dispatcher picks the collision routine from
 * the two shape types, turning capsules into two-vertex polygons first. A table covers touching
 * and separated placements of many pairs, while the later tests look closely at single routines.
 * Manifold contents are read only after the point count has been checked, since they carry meaning
 * only for a touching pair.
 */
#include <gtest/gtest.h>

#include "Runtime/Physics2DSolver/b2Shape.h"

namespace solver_narrow_phase_tests
{

b2Transform At(float32 x, float32 y, float32 angle = 0.0f)
{
    b2Transform xf;
    xf.Set(b2Vec2(x, y), angle);
    return xf;
}

b2CircleShape Circle(float32 r)
{
    b2CircleShape c;
    c.m_radius = r;
    return c;
}

// The default radius equals the initial contactOffset, which keeps a plain box on the sharp
// polygon route in Collide. A larger one, such as 0.21, sends it to the rounded route.
b2PolygonShape Box(float32 h, float32 radius = 0.01f)
{
    b2PolygonShape p;
    p.SetAsBox(h, h);
    p.m_radius = radius;
    return p;
}

b2CapsuleShape Capsule(b2Vec2 a, b2Vec2 b, float32 r)
{
    b2CapsuleShape c;
    c.Set(a, b, r);
    return c;
}

b2EdgeShape Edge(b2Vec2 a, b2Vec2 b)
{
    b2EdgeShape e;
    e.Set(a, b);
    return e;
}

// Describes a capsule or an edge as a polygon with two vertices and a radius, the form in which
// the polygon routines can take it.
b2PolygonShape Segment(b2Vec2 a, b2Vec2 b, float32 radius)
{
    b2PolygonShape p;
    p.SetAsSegment(a, b);
    p.m_radius = radius;
    return p;
}

// The pair routing of the contact classes: capsules, chains and rounded
// polygons reach the narrow phase as the routines the pair table names.
void Collide(b2Manifold* m, const b2Shape& a, const b2Transform& xfA, const b2Shape& b, const b2Transform& xfB)
{
    const float32 offset = b2_solverSettings.contactOffset;
    // The key is type A times ten plus type B, so polygon against circle is 20. Order matters:
    // circle against polygon would give 2, which has no case, so callers have to pass the shapes
    // in the order listed here.
    switch (a.GetType() * 10 + b.GetType())
    {
    case 0: // circle, circle
        b2CollideCircles(m, static_cast<const b2CircleShape*>(&a), xfA, static_cast<const b2CircleShape*>(&b), xfB);
        return;
    case 20: // polygon, circle
        b2CollidePolygonAndCircle(m, static_cast<const b2PolygonShape*>(&a), xfA, static_cast<const b2CircleShape*>(&b),
                                  xfB);
        return;
    case 22:
    {
        auto* pa = static_cast<const b2PolygonShape*>(&a);
        auto* pb = static_cast<const b2PolygonShape*>(&b);
        // Both radii must be within the offset for the sharp routine; a single rounded polygon is
        // enough to need the other one.
        if (pa->m_radius <= offset && pb->m_radius <= offset)
            b2CollidePolygons(m, pa, xfA, pb, xfB);
        else
            b2CollideRoundedPolygons(m, pa, xfA, pb, xfB);
        return;
    }
    case 10: // edge, circle
        b2CollideEdgeAndCircle(m, static_cast<const b2EdgeShape*>(&a), xfA, static_cast<const b2CircleShape*>(&b), xfB);
        return;
    case 12:
        b2CollideEdgeAndPolygon(m, static_cast<const b2EdgeShape*>(&a), xfA, static_cast<const b2PolygonShape*>(&b),
                                xfB);
        return;
    case 40: // capsule, circle
    {
        auto* c = static_cast<const b2CapsuleShape*>(&a);
        b2PolygonShape s = Segment(c->m_vertex1, c->m_vertex2, c->m_radius);
        b2CollidePolygonAndCircle(m, &s, xfA, static_cast<const b2CircleShape*>(&b), xfB);
        return;
    }
    case 44:
    {
        auto* ca = static_cast<const b2CapsuleShape*>(&a);
        auto* cb = static_cast<const b2CapsuleShape*>(&b);
        b2PolygonShape sa = Segment(ca->m_vertex1, ca->m_vertex2, ca->m_radius);
        b2PolygonShape sb = Segment(cb->m_vertex1, cb->m_vertex2, cb->m_radius);
        // Goes to the rounded routine whatever the radii are; the offset is not consulted for
        // capsules.
        b2CollideRoundedPolygons(m, &sa, xfA, &sb, xfB);
        return;
    }
    case 24: // polygon, capsule
    {
        auto* cb = static_cast<const b2CapsuleShape*>(&b);
        b2PolygonShape sb = Segment(cb->m_vertex1, cb->m_vertex2, cb->m_radius);
        b2CollideRoundedPolygons(m, static_cast<const b2PolygonShape*>(&a), xfA, &sb, xfB);
        return;
    }
    case 14: // edge, capsule
    {
        auto* e = static_cast<const b2EdgeShape*>(&a);
        auto* cb = static_cast<const b2CapsuleShape*>(&b);
        // Only the edge's two end points and its radius are carried over, so ghost vertices play
        // no part in this pair.
        b2PolygonShape sa = Segment(e->m_vertex1, e->m_vertex2, e->m_radius);
        b2PolygonShape sb = Segment(cb->m_vertex1, cb->m_vertex2, cb->m_radius);
        b2CollideRoundedPolygons(m, &sa, xfA, &sb, xfB);
        return;
    }
    default:
        // FAIL returns from the function, which gtest permits only where the return type is void;
        // the manifold therefore comes back through a pointer. It is left unwritten on this path.
        FAIL() << "pair not routed";
    }
}

TEST(SolverNarrowPhase, PairTable)
{
    b2CircleShape unit = Circle(1.0f);
    b2CircleShape half = Circle(0.5f);
    b2PolygonShape box = Box(1.0f);
    // Two of these have a combined radius of 0.42. Corner to corner at an offset of 2.2 the cores
    // are 0.2 * sqrt(2) = 0.28 apart and touch; at 2.35 they are 0.49 apart and do not.
    b2PolygonShape roundedBox = Box(1.0f, 0.01f + 0.2f);
    b2CapsuleShape capsule = Capsule(b2Vec2(-1, 0), b2Vec2(1, 0), 0.25f);
    b2EdgeShape ground = Edge(b2Vec2(-5, 0), b2Vec2(5, 0));

    struct Case
    {
        const char* name;
        const b2Shape* a;
        b2Transform xfA;
        const b2Shape* b;
        b2Transform xfB;
        int32 pointCount;
        // Compared only when points are expected, so the 0 in the rows for separated shapes is a
        // filler.
        int32 type;
    };
    // Placements sit close to either side of the touching limit. A circle of radius 0.5 at (1.3,
    // 1.3) is 0.3 * sqrt(2) = 0.42 from the box corner and touches; at (1.4, 1.4) it is 0.57 away
    // and does not. Two capsules of radius 0.25 placed 2.4 apart leave 0.4 between their cores,
    // less than the 0.5 of both radii; at 2.6 the gap is 0.6.
    const Case cases[] = {
        {"circles exactly touching", &unit, At(0, 0), &unit, At(2, 0), 1, b2Manifold::e_circles},
        {"circles apart", &unit, At(0, 0), &unit, At(2.001f, 0), 0, 0},
        {"circle centre inside box", &box, At(0, 0), &half, At(0.2f, 0.9f), 1, b2Manifold::e_faceA},
        {"circle at box corner", &box, At(0, 0), &half, At(1.3f, 1.3f), 1, b2Manifold::e_faceA},
        {"circle off box corner", &box, At(0, 0), &half, At(1.4f, 1.4f), 0, 0},
        {"boxes stacked", &box, At(0, 0), &box, At(0.3f, 1.99f), 2, b2Manifold::e_faceA},
        {"boxes apart", &box, At(0, 0), &box, At(0, 2.05f), 0, 0},
        {"rounded boxes face to face", &roundedBox, At(0, 0), &roundedBox, At(0, 2.3f), 2, b2Manifold::e_faceA},
        {"rounded boxes corner to corner", &roundedBox, At(0, 0), &roundedBox, At(2.2f, 2.2f), 1,
         b2Manifold::e_circles},
        {"rounded boxes corner apart", &roundedBox, At(0, 0), &roundedBox, At(2.35f, 2.35f), 0, 0},
        {"edge under circle", &ground, At(0, 0), &half, At(1, 0.5f), 1, b2Manifold::e_faceA},
        {"edge end and circle", &ground, At(0, 0), &half, At(5.3f, 0), 1, b2Manifold::e_circles},
        {"edge under box", &ground, At(0, 0), &box, At(0, 1.0f), 2, b2Manifold::e_faceA},
        {"edge and tilted box corner", &ground, At(0, 0), &box, At(0, 1.4f, 0.25f * b2_pi), 1, b2Manifold::e_faceA},
        {"capsules side by side", &capsule, At(0, 0), &capsule, At(0.5f, 0.5f), 2, b2Manifold::e_faceA},
        {"capsules end to end", &capsule, At(0, 0), &capsule, At(2.4f, 0), 1, b2Manifold::e_circles},
        {"capsules end to end apart", &capsule, At(0, 0), &capsule, At(2.6f, 0), 0, 0},
        {"capsule and circle on its side", &capsule, At(0, 0), &half, At(0.3f, 0.7f), 1, b2Manifold::e_faceA},
        {"capsule and circle at its cap", &capsule, At(0, 0), &half, At(1.7f, 0), 1, b2Manifold::e_faceA},
        {"capsule and circle far along its axis", &capsule, At(0, 0), &half, At(100, 0), 0, 0},
        {"capsule and circle on its axis past the cap", &capsule, At(0, 0), &half, At(-1.7f, 0), 1,
         b2Manifold::e_faceA},
        {"box on capsule", &box, At(0, 1.2f), &capsule, At(0, 0), 2, b2Manifold::e_faceA},
        {"capsule on tilted box corner", &box, At(0, -1.6f, 0.25f * b2_pi), &capsule, At(0, 0), 1, b2Manifold::e_faceB},
        {"edge under capsule", &ground, At(0, 0), &capsule, At(0, 0.25f), 2, b2Manifold::e_faceA},
    };
    for (const Case& c : cases)
    {
        b2Manifold m;
        // An impossible count, so a routine that returns without writing one is noticed even in
        // rows that expect 0.
        m.pointCount = -1;
        Collide(&m, *c.a, c.xfA, *c.b, c.xfB);
        EXPECT_EQ(m.pointCount, c.pointCount) << c.name;
        // A wrong count has been reported already. The type and points are not examined unless
        // both counts are positive, as an empty manifold has none to examine.
        if (m.pointCount > 0 && c.pointCount > 0)
        {
            EXPECT_EQ(m.type, c.type) << c.name;
            b2WorldManifold wm;
            // The radii come from the original shapes, not from the temporary segments, because
            // the manifold describes the cores and the surfaces are put back here.
            wm.Initialize(&m, c.xfA, c.a->m_radius, c.xfB, c.b->m_radius);
            // The normal points from A to B, and points lie near the contact.
            b2Vec2 ab = c.xfB.p - c.xfA.p;
            // Needs the two origins to differ: a touching row with both shapes at the same
            // position would give a dot product of 0 and fail.
            EXPECT_GT(b2Dot(wm.normal, ab), 0.0f) << c.name;
            EXPECT_NEAR(wm.normal.Length(), 1.0f, 1e-5f) << c.name;
            for (int32 i = 0; i < m.pointCount; ++i)
                EXPECT_LE(wm.separations[i], 0.01f) << c.name;
        }
    }
}

// The centre (0.2, 0.9) is 0.1 below the top face and 0.8 inside the right one. The face with the
// largest separation, -0.1 against -0.8, becomes the reference, and localPoint is the middle of
// that face.
TEST(SolverNarrowPhase, CircleCentreInsideBoxTakesDeepestFace)
{
    b2PolygonShape box = Box(1.0f);
    b2CircleShape circle = Circle(0.1f);
    b2Manifold m;
    b2CollidePolygonAndCircle(&m, &box, At(0, 0), &circle, At(0.2f, 0.9f));
    ASSERT_EQ(m.pointCount, 1);
    EXPECT_EQ(m.type, b2Manifold::e_faceA);
    EXPECT_EQ(m.localNormal, b2Vec2(0, 1));
    EXPECT_EQ(m.localPoint, b2Vec2(0, 1));
}

TEST(SolverNarrowPhase, CapsulesEndToEndMeetBetweenNearerCaps)
{
    b2CapsuleShape capsule = Capsule(b2Vec2(-1, 0), b2Vec2(1, 0), 0.25f);
    b2Manifold m;
    Collide(&m, capsule, At(0, 0), capsule, At(2.4f, 0));
    ASSERT_EQ(m.pointCount, 1);
    b2WorldManifold wm;
    wm.Initialize(&m, At(0, 0), 0.25f, At(2.4f, 0), 0.25f);
    EXPECT_NEAR(wm.normal.x, 1.0f, 1e-6f);
    EXPECT_NEAR(wm.points[0].x, 1.2f, 1e-5f);
    EXPECT_NEAR(wm.separations[0], -0.1f, 1e-5f);
}

TEST(SolverNarrowPhase, FaceBNormalPointsFromAToB)
{
    // A small box standing on its corner on a big one: the big box B owns the
    // reference face.
    b2PolygonShape small = Box(0.5f);
    b2PolygonShape big = Box(3.0f);
    // Half the small box's diagonal is 0.5 * sqrt(2), so its lowest corner ends up at y = 2.99,
    // sunk 0.01 into the top of the big box.
    b2Transform xfA = At(0, 3.0f + 0.5f * sqrtf(2.0f) - 0.01f, 0.25f * b2_pi);
    b2Manifold m;
    b2CollidePolygons(&m, &small, xfA, &big, At(0, 0));
    ASSERT_EQ(m.pointCount, 1);
    ASSERT_EQ(m.type, b2Manifold::e_faceB);
    b2WorldManifold wm;
    wm.Initialize(&m, xfA, small.m_radius, At(0, 0), big.m_radius);
    EXPECT_NEAR(wm.normal.x, 0.0f, 1e-6f);
    // A stands above B, so the direction from A to B is downwards even though the reference face
    // of B looks up.
    EXPECT_NEAR(wm.normal.y, -1.0f, 1e-6f);
    // The corner's overlap of 0.01 plus the two polygon radii of 0.01 each.
    EXPECT_NEAR(wm.separations[0], -0.01f - 0.02f, 1e-5f);
    EXPECT_NEAR(wm.points[0].y, 3.0f, 0.02f);
    // Feature keys are flipped so that index A belongs to shape A.
    EXPECT_EQ(m.points[0].id.cf.typeA, b2ContactFeature::e_vertex);
    EXPECT_EQ(m.points[0].id.cf.typeB, b2ContactFeature::e_face);
}

TEST(SolverNarrowPhase, EdgeGhostVertexSuppressesRegionA)
{
    b2EdgeShape edge = Edge(b2Vec2(0, 0), b2Vec2(2, 0));
    b2CircleShape circle = Circle(0.5f);
    b2Manifold m;
    // The centre lies to the left of the first vertex, at distance sqrt(0.04 + 0.09) = 0.36,
    // within the radius of 0.5. With no neighbouring edge the vertex itself is hit.
    b2CollideEdgeAndCircle(&m, &edge, At(0, 0), &circle, At(-0.2f, 0.3f));
    ASSERT_EQ(m.pointCount, 1);
    EXPECT_EQ(m.type, b2Manifold::e_circles);
    EXPECT_EQ(m.points[0].id.cf.typeA, b2ContactFeature::e_vertex);

    // A previous edge continuing to the left owns region A.
    edge.m_vertex0.Set(-2, 0);
    edge.m_hasVertex0 = true;
    // The centre's x of -0.2 now falls over the neighbour from -2 to 0, so this edge has to stay
    // silent or the circle would be hit twice at the joint.
    b2CollideEdgeAndCircle(&m, &edge, At(0, 0), &circle, At(-0.2f, 0.3f));
    EXPECT_EQ(m.pointCount, 0);

    // The same rule mirrored at the right end, with the centre 0.2 past the second vertex.
    edge.m_vertex3.Set(4, 0);
    edge.m_hasVertex3 = true;
    b2CollideEdgeAndCircle(&m, &edge, At(0, 0), &circle, At(2.2f, 0.3f));
    EXPECT_EQ(m.pointCount, 0);
    // Clears the flag but leaves m_vertex3 filled in: the flag alone decides whether the ghost
    // counts. The hit is then reported on vertex index 1, the edge's second end.
    edge.m_hasVertex3 = false;
    b2CollideEdgeAndCircle(&m, &edge, At(0, 0), &circle, At(2.2f, 0.3f));
    EXPECT_EQ(m.pointCount, 1);
    EXPECT_EQ(m.points[0].id.cf.indexA, 1);
}

TEST(SolverNarrowPhase, StraightChainEdgesKeepTheirFace)
{
    // A box sliding over the joint of two collinear chain segments gets the
    // chain face as reference from both, not a face of the box.
    const b2Vec2 points[] = {{-4, 0}, {0, 0}, {4, 0}};
    b2ChainShape chain;
    chain.CreateChain(points, 3);
    b2PolygonShape box = Box(0.5f);
    for (int32 child = 0; child < 2; ++child)
    {
        b2EdgeShape edge;
        // Also fills in the ghost vertices: child 0 learns that the chain goes on to (4, 0), child
        // 1 that it comes from (-4, 0).
        chain.GetChildEdge(&edge, child);
        b2Manifold m;
        // The box spans x from -0.5 to 0.5, across the joint at 0, and its underside is 0.01 below
        // the chain.
        b2CollideEdgeAndPolygon(&m, &edge, At(0, 0), &box, At(0, 0.49f));
        ASSERT_GE(m.pointCount, 1) << child;
        EXPECT_EQ(m.type, b2Manifold::e_faceA) << child;
        EXPECT_NEAR(m.localNormal.y, 1.0f, 1e-6f) << child;
    }
}

TEST(SolverNarrowPhase, ClipSegmentToLine)
{
    b2ClipVertex in[2];
    in[0].v.Set(-1, 0);
    // Zeroes the four feature fields together, as key shares their storage. It has to come before
    // indexB is set, or it would wipe it.
    in[0].id.key = 0;
    in[0].id.cf.indexB = 3;
    in[1].v.Set(1, 0);
    in[1].id.key = 0;
    b2ClipVertex out[2];
    // Keeps what lies at or behind the line x = 0.5. The signed distances are -1.5 and 0.5, so the
    // first point stays and the second is replaced by the crossing at 1.5 / 2 = 0.75 of the way, x
    // = -1 + 0.75 * 2 = 0.5. The new point takes index A from the last argument and index B from
    // the first input point.
    EXPECT_EQ(b2ClipSegmentToLine(out, in, b2Vec2(1, 0), 0.5f, 7), 2);
    EXPECT_EQ(out[0].v, b2Vec2(-1, 0));
    EXPECT_NEAR(out[1].v.x, 0.5f, 1e-6f);
    EXPECT_EQ(out[1].id.cf.indexA, 7);
    EXPECT_EQ(out[1].id.cf.indexB, 3);
    EXPECT_EQ(out[1].id.cf.typeA, b2ContactFeature::e_vertex);
    EXPECT_EQ(out[1].id.cf.typeB, b2ContactFeature::e_face);
    // With the line at x = -2 the distances are 1 and 3, both in front, so nothing survives.
    EXPECT_EQ(b2ClipSegmentToLine(out, in, b2Vec2(1, 0), -2.0f, 7), 0);
}

} // namespace solver_narrow_phase_tests
