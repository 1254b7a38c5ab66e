/*
 * Tests the collision shapes on their own, without a world: how polygons, chains and capsules are
 * built from points, and then mass, point containment, ray casts and bounding boxes. Shapes are
 * set up by a Set or Create call, or by writing the radius directly, and queried under an identity
 * transform except where rotation is the point of the check. Expected values are short geometric
 * calculations, so a change to a radius, an offset or a coordinate means working them out again.
 */
#include <gtest/gtest.h>

#include "Runtime/Physics2DSolver/b2BlockAllocator.h"
#include "Runtime/Physics2DSolver/b2Shape.h"

namespace solver_shape_tests
{

b2Transform Identity()
{
    b2Transform xf;
    xf.SetIdentity();
    return xf;
}

// The ray runs from p1 towards p2 and stops at maxFraction of that distance. Hits are reported as
// a fraction of the full p1 to p2 length, not of the shortened ray.
b2RayCastInput Ray(b2Vec2 p1, b2Vec2 p2, float32 maxFraction = 1.0f)
{
    b2RayCastInput input;
    input.p1 = p1;
    input.p2 = p2;
    input.maxFraction = maxFraction;
    return input;
}

TEST(SolverPolygon, HullFallbacksAndLimits)
{
    b2PolygonShape tiny;
    const b2Vec2 square[] = {{0, 0}, {0.002f, 0}, {0.002f, 0.002f}, {0, 0.002f}};
    // Points 0.002 apart are too close to form a polygon, so Set falls back to a box with corners
    // at -1 and 1. The input also has four points, so the count proves nothing and the corners
    // must be looked at.
    tiny.Set(square, 4);
    ASSERT_EQ(tiny.m_count, 4);
    EXPECT_EQ(tiny.m_vertices[0], b2Vec2(-1, -1));
    EXPECT_EQ(tiny.m_vertices[2], b2Vec2(1, 1));

    b2PolygonShape two;
    // Two points cannot enclose an area either; (1, -1) is the second corner of the same default
    // box.
    two.Set(square, 2);
    EXPECT_EQ(two.m_vertices[1], b2Vec2(1, -1));

    b2PolygonShape collinear;
    const b2Vec2 line[] = {{0, 0}, {1, 0}, {2, 0}};
    collinear.Set(line, 3);
    EXPECT_EQ(collinear.m_count, 4) << "no area: the default box";
    // A centroid weighted by area divides by that area, which is 0 for points on a line; the
    // fallback has to step in before that yields a NaN.
    EXPECT_TRUE(b2IsValid(collinear.m_centroid.x));

    // Nine points: the ninth, far outside, is ignored.
    b2Vec2 nine[9];
    for (int i = 0; i < 8; ++i)
        nine[i] = b2Vec2(cosf(i * b2_pi / 4), sinf(i * b2_pi / 4));
    nine[8] = b2Vec2(100, 100);
    b2PolygonShape octagon;
    octagon.Set(nine, 9);
    EXPECT_EQ(octagon.m_count, 8);
    for (int i = 0; i < octagon.m_count; ++i)
        EXPECT_LT(octagon.m_vertices[i].LengthSquared(), 1.01f);
    EXPECT_NEAR(octagon.m_centroid.x, 0.0f, 1e-5f);
    // Counter-clockwise, starting at the rightmost point, unit outward normals.
    EXPECT_EQ(octagon.m_vertices[0], nine[0]);
    for (int i = 0; i < octagon.m_count; ++i)
    {
        b2Vec2 e = octagon.m_vertices[(i + 1) % 8] - octagon.m_vertices[i];
        // The origin is inside the octagon, so a positive cross product of a corner with the edge
        // leaving it means counter-clockwise order.
        EXPECT_GT(b2Cross(octagon.m_vertices[i], e), 0.0f);
        EXPECT_NEAR(octagon.m_normals[i].Length(), 1.0f, 1e-5f);
        EXPECT_GT(b2Dot(octagon.m_normals[i], octagon.m_vertices[i]), 0.0f);
    }

    // Interior points are dropped; the centroid is that of the hull.
    const b2Vec2 withInner[] = {{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}};
    b2PolygonShape hull;
    // The point (1, 0.5) is inside the square. Averaging the five inputs would give y = 4.5 / 5 =
    // 0.9, so a centroid of 1 shows that it comes from the hull's area.
    hull.Set(withInner, 5);
    EXPECT_EQ(hull.m_count, 4);
    EXPECT_NEAR(hull.m_centroid.x, 1.0f, 1e-5f);
    EXPECT_NEAR(hull.m_centroid.y, 1.0f, 1e-5f);
}

TEST(SolverChain, LoopGhostVerticesAndChildren)
{
    const b2Vec2 points[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    b2ChainShape loop;
    loop.CreateLoop(points, 2);
    EXPECT_EQ(loop.m_count, 0) << "fewer than 3 points change nothing";
    // The rejected call above must leave the shape empty and ready for this one. Four points
    // become five stored vertices, the first repeated at the end to close the loop, which gives
    // four edges.
    loop.CreateLoop(points, 4);
    ASSERT_EQ(loop.m_count, 5);
    EXPECT_EQ(loop.GetChildCount(), 4);
    EXPECT_EQ(loop.m_vertices[4], points[0]);

    b2EdgeShape edge;
    // Child 0 runs from point 0 to point 1, and its previous neighbour is found by wrapping round
    // to point 3.
    loop.GetChildEdge(&edge, 0);
    EXPECT_TRUE(edge.m_hasVertex0);
    EXPECT_EQ(edge.m_vertex0, points[3]);
    EXPECT_EQ(edge.m_vertex3, points[2]);
    // The last child closes the loop from point 3 to point 0, and its next neighbour wraps round
    // to point 1.
    loop.GetChildEdge(&edge, 3);
    EXPECT_EQ(edge.m_vertex1, points[3]);
    EXPECT_EQ(edge.m_vertex2, points[0]);
    EXPECT_TRUE(edge.m_hasVertex3);
    EXPECT_EQ(edge.m_vertex3, points[1]);

    b2ChainShape open;
    open.CreateChain(points, 3);
    // The edge object still holds both ghost flags from the loop, so a false here also shows that
    // GetChildEdge clears a flag and does not merely set it. An open chain has no neighbour before
    // its first edge or after its last.
    open.GetChildEdge(&edge, 0);
    EXPECT_FALSE(edge.m_hasVertex0);
    EXPECT_TRUE(edge.m_hasVertex3);
    open.GetChildEdge(&edge, 1);
    EXPECT_TRUE(edge.m_hasVertex0);
    EXPECT_FALSE(edge.m_hasVertex3);

    b2BlockAllocator allocator;
    b2Shape* clone = loop.Clone(&allocator);
    const b2ChainShape* chainClone = static_cast<const b2ChainShape*>(clone);
    ASSERT_EQ(chainClone->m_count, 5);
    EXPECT_NE(chainClone->m_vertices, loop.m_vertices) << "the clone owns its own vertices";
    EXPECT_EQ(chainClone->m_vertices[2], points[2]);
    // The clone was built in memory from the block allocator, so it is not deleted. The destructor
    // runs first, to release the vertices the clone owns, and then the block goes back with the
    // size of the concrete type.
    clone->~b2Shape();
    allocator.Free(clone, sizeof(b2ChainShape));
}

TEST(SolverShapes, MassData)
{
    b2CircleShape circle;
    circle.m_radius = 2.0f;
    circle.m_p.Set(1, 0);
    b2MassData md;
    circle.ComputeMass(&md, 3.0f);
    EXPECT_FLOAT_EQ(md.area, b2_pi * 4.0f);
    EXPECT_FLOAT_EQ(md.mass, 3.0f * b2_pi * 4.0f);
    // The inertia is taken about the body origin, not the circle's centre: r * r / 2 = 2 for the
    // disc plus 1 for the squared offset of the centre.
    EXPECT_FLOAT_EQ(md.I, md.mass * (2.0f + 1.0f));

    b2PolygonShape box;
    // The arguments are half extents, so this is a 2 by 4 rectangle.
    box.SetAsBox(1.0f, 2.0f);
    box.ComputeMass(&md, 2.0f);
    EXPECT_FLOAT_EQ(md.area, 8.0f);
    EXPECT_FLOAT_EQ(md.mass, 16.0f);
    EXPECT_NEAR(md.center.x, 0.0f, 1e-6f);
    // Rectangle inertia m (w^2 + h^2) / 12 = 16 (4 + 16) / 12.
    EXPECT_NEAR(md.I, 16.0f * 20.0f / 12.0f, 1e-4f);

    b2PolygonShape moved;
    moved.SetAsBox(1.0f, 1.0f, b2Vec2(3, 0), 0.0f);
    moved.ComputeMass(&md, 1.0f);
    EXPECT_NEAR(md.center.x, 3.0f, 1e-5f);
    // Mass 4. About its own centre the box has 4 * 8 / 12 = 2.67; moving the axis by 3 to the
    // origin adds 4 * 9 = 36.
    EXPECT_NEAR(md.I, 4.0f * 8.0f / 12.0f + 4.0f * 9.0f, 1e-3f);

    b2CapsuleShape capsule;
    capsule.Set(b2Vec2(0, 0), b2Vec2(2, 0), 0.5f);
    capsule.ComputeMass(&md, 1.0f);
    // The area is split into the 2 by 1 rectangle between the cap centres and the two half discs,
    // which together make one disc of radius 0.5.
    float32 mR = 2.0f * 2.0f * 0.5f, mC = b2_pi * 0.25f;
    EXPECT_FLOAT_EQ(md.area, mR + mC);
    EXPECT_FLOAT_EQ(md.mass, mR + mC);
    EXPECT_EQ(md.center, b2Vec2(1, 0));
    EXPECT_NEAR(md.I, mR * (4.0f + 0.25f) / 12.0f + mC * (1.0f + 0.125f) + (mR + mC) * 1.0f, 1e-5f);

    b2EdgeShape edge;
    edge.Set(b2Vec2(0, 0), b2Vec2(2, 2));
    // An edge has no area, so the density of 5 gives no mass; the centre is still set, to the
    // midpoint.
    edge.ComputeMass(&md, 5.0f);
    EXPECT_EQ(md.mass, 0.0f);
    EXPECT_EQ(md.area, 0.0f);
    EXPECT_EQ(md.center, b2Vec2(1, 1));
}

TEST(SolverShapes, PointTests)
{
    b2Transform xf = Identity();
    b2PolygonShape rounded;
    rounded.SetAsBox(1.0f, 1.0f);
    rounded.m_radius = b2_solverSettings.contactOffset + 0.5f;
    struct Case
    {
        b2Vec2 p;
        bool sharp;
        bool rounded;
    };
    // The pair at (1.3, 1.3) and (1.4, 1.4) shows that the rounded corner is an arc. The first is
    // 0.42 from the corner (1, 1), inside the rounding of 0.5; the second is 0.57 away, although
    // each coordinate alone would fit. A point exactly on the sharp corner counts as inside.
    const Case cases[] = {
        {{0, 0}, true, true},        {{1.4f, 0}, false, true},     {{1.6f, 0}, false, false},
        {{1.3f, 1.3f}, false, true}, {{1.4f, 1.4f}, false, false}, {{1.0f, 1.0f}, true, true},
    };
    b2PolygonShape sharp;
    sharp.SetAsBox(1.0f, 1.0f);
    for (const Case& c : cases)
    {
        EXPECT_EQ(sharp.TestPoint(xf, c.p), c.sharp) << c.p.x << "," << c.p.y;
        EXPECT_EQ(rounded.TestPoint(xf, c.p), c.rounded) << c.p.x << "," << c.p.y;
    }

    b2CapsuleShape capsule;
    capsule.Set(b2Vec2(-1, 0), b2Vec2(1, 0), 0.5f);
    // Exactly on the surface, which counts as inside.
    EXPECT_TRUE(capsule.TestPoint(xf, b2Vec2(0, 0.5f)));
    EXPECT_TRUE(capsule.TestPoint(xf, b2Vec2(1.4f, 0)));
    // 0.4 past the cap centre on both axes is 0.57 away, beyond the radius of 0.5.
    EXPECT_FALSE(capsule.TestPoint(xf, b2Vec2(1.4f, 0.4f)));

    b2EdgeShape edge;
    edge.Set(b2Vec2(0, 0), b2Vec2(2, 0));
    // A line has no inside, so a point counts as on the edge when it is within a thin margin of
    // it: 0.01 is accepted, 0.02 is not.
    EXPECT_TRUE(edge.TestPoint(xf, b2Vec2(1, 0.01f)));
    EXPECT_FALSE(edge.TestPoint(xf, b2Vec2(1, 0.02f)));
}

TEST(SolverShapes, RayCasts)
{
    b2Transform xf = Identity();
    b2RayCastOutput out;

    b2CircleShape circle;
    circle.m_radius = 1.0f;
    // The ray enters at x = -1 after 2 of its 6 units, and the normal faces back towards the ray's
    // start.
    EXPECT_TRUE(circle.RayCast(&out, Ray({-3, 0}, {3, 0}), xf, 0));
    EXPECT_NEAR(out.fraction, 2.0f / 6.0f, 1e-6f);
    EXPECT_EQ(out.normal, b2Vec2(-1, 0));
    EXPECT_FALSE(circle.RayCast(&out, Ray({0, 0}, {3, 0}), xf, 0)) << "start inside";
    EXPECT_FALSE(circle.RayCast(&out, Ray({-3, 0}, {-3, 0}), xf, 0)) << "zero length";
    // The hit would be at 0.333, just past the limit of 0.3.
    EXPECT_FALSE(circle.RayCast(&out, Ray({-3, 0}, {3, 0}, 0.3f), xf, 0)) << "too short";

    b2CapsuleShape capsule;
    capsule.Set(b2Vec2(-1, 0), b2Vec2(1, 0), 0.5f);
    // The flat side is at y = 0.5, so 1.5 of the 4 units are covered.
    EXPECT_TRUE(capsule.RayCast(&out, Ray({0, 2}, {0, -2}), xf, 0));
    EXPECT_NEAR(out.fraction, 1.5f / 4.0f, 1e-6f);
    EXPECT_NEAR(out.normal.y, 1.0f, 1e-6f);
    // From below the opposite side is hit, and the normal must turn with it.
    EXPECT_TRUE(capsule.RayCast(&out, Ray({0, -2}, {0, 2}), xf, 0));
    EXPECT_NEAR(out.normal.y, -1.0f, 1e-6f);
    EXPECT_FALSE(capsule.RayCast(&out, Ray({0, 0.2f}, {0, 2}), xf, 0)) << "start inside";
    // On the axis line, past the end: only the cap can be hit.
    EXPECT_TRUE(capsule.RayCast(&out, Ray({4, 0}, {0, 0}), xf, 0));
    // The cap reaches x = 1.5, which is 2.5 units from the start at 4.
    EXPECT_NEAR(out.fraction, 2.5f / 4.0f, 1e-6f);
    EXPECT_EQ(out.normal, b2Vec2(1, 0));
    EXPECT_FALSE(capsule.RayCast(&out, Ray({4, 0}, {4, 0}), xf, 0)) << "zero length";

    b2PolygonShape box;
    box.SetAsBox(1.0f, 1.0f);
    EXPECT_TRUE(box.RayCast(&out, Ray({-3, 0.5f}, {3, 0.5f}), xf, 0));
    EXPECT_NEAR(out.fraction, 2.0f / 6.0f, 1e-6f);
    EXPECT_EQ(out.normal, b2Vec2(-1, 0));
    EXPECT_FALSE(box.RayCast(&out, Ray({-3, 1.5f}, {3, 1.5f}), xf, 0));

    // A rounded box casts as capsules of radius r - contactOffset around its
    // edges: the hit is 0.25 farther out than the sharp box's.
    b2PolygonShape rounded;
    rounded.SetAsBox(1.0f, 1.0f);
    rounded.m_radius = b2_solverSettings.contactOffset + 0.25f;
    EXPECT_TRUE(rounded.RayCast(&out, Ray({-3, 0.5f}, {3, 0.5f}), xf, 0));
    // The rounding moves the left side from -1 to -1.25, so the ray covers 1.75 units and not 2.
    EXPECT_NEAR(out.fraction, 1.75f / 6.0f, 1e-5f);
    EXPECT_NEAR(out.normal.x, -1.0f, 1e-5f);
    EXPECT_TRUE(rounded.RayCast(&out, Ray({-3, 1.2f}, {3, 1.2f}), xf, 0)) << "within the rounding";

    // An edge on a body turned by 90 degrees reports its normal in world space.
    b2EdgeShape edge;
    edge.Set(b2Vec2(-1, 0), b2Vec2(1, 0));
    b2Transform turned;
    turned.Set(b2Vec2(0, 0), 0.5f * b2_pi);
    // The turned edge stands upright on x = 0 from y = -1 to 1. The ray crosses it halfway, and
    // the normal points back along the ray to -x.
    EXPECT_TRUE(edge.RayCast(&out, Ray({-2, 0.5f}, {2, 0.5f}), turned, 0));
    EXPECT_NEAR(out.fraction, 0.5f, 1e-6f);
    EXPECT_NEAR(out.normal.x, -1.0f, 1e-6f);
    EXPECT_NEAR(out.normal.y, 0.0f, 1e-6f);

    const b2Vec2 points[] = {{0, 0}, {1, 0}, {2, 0}};
    b2ChainShape chain;
    chain.CreateChain(points, 3);
    // The last argument selects the child. At x = 0.5 the ray would cross child 0, but only child
    // 1, from x = 1 to 2, is asked.
    EXPECT_FALSE(chain.RayCast(&out, Ray({0.5f, 1}, {0.5f, -1}), xf, 1));
    EXPECT_TRUE(chain.RayCast(&out, Ray({1.5f, 1}, {1.5f, -1}), xf, 1));
    EXPECT_NEAR(out.normal.y, 1.0f, 1e-6f);
}

TEST(SolverShapes, BroadPhaseBoxes)
{
    b2Transform xf = Identity();
    b2AABB box;
    const float32 offset = b2_solverSettings.contactOffset;
    b2PolygonShape polygon;
    polygon.SetAsBox(1.0f, 1.0f);
    polygon.ComputeAABB(&box, xf, 0, true);
    // The last argument asks for the extra margin. A sharp box grows by the contact offset, but
    // one with a radius of 0.06 grows by 0.05, the part of its radius above the offset, not by the
    // whole of it.
    EXPECT_FLOAT_EQ(box.upperBound.x, 1.0f + offset);
    polygon.ComputeAABB(&box, xf, 0, false);
    EXPECT_FLOAT_EQ(box.upperBound.x, 1.0f);
    polygon.m_radius = offset + 0.05f;
    polygon.ComputeAABB(&box, xf, 0, true);
    EXPECT_FLOAT_EQ(box.upperBound.x, 1.05f);

    b2CapsuleShape capsule;
    capsule.Set(b2Vec2(0, 0), b2Vec2(2, 1), 0.5f);
    // A capsule's radius belongs to its outline, so it widens the box even when no margin is asked
    // for.
    capsule.ComputeAABB(&box, xf, 0, false);
    EXPECT_EQ(box.lowerBound, b2Vec2(-0.5f, -0.5f));
    EXPECT_EQ(box.upperBound, b2Vec2(2.5f, 1.5f));

    const b2Vec2 points[] = {{0, 0}, {1, 0}, {1, 3}};
    b2ChainShape chain;
    chain.CreateChain(points, 3);
    // Child 1 is the vertical edge from (1, 0) to (1, 3); a box of zero width is a valid answer.
    chain.ComputeAABB(&box, xf, 1, false);
    EXPECT_EQ(box.lowerBound, b2Vec2(1, 0));
    EXPECT_EQ(box.upperBound, b2Vec2(1, 3));
}

} // namespace solver_shape_tests

TEST(SolverShapes, CapsuleSetUpFromRadiusAndLength)
{
    b2CapsuleShape upright;
    // The length is measured between the cap centres: 3 puts them at -1.5 and 1.5, and the radius
    // comes on top, for a total height of 3.5.
    upright.SetUpright(0.25f, 3.0f);
    EXPECT_EQ(0.25f, upright.m_radius);
    EXPECT_EQ(0.0f, upright.m_vertex1.x);
    EXPECT_EQ(-1.5f, upright.m_vertex1.y);
    EXPECT_EQ(1.5f, upright.m_vertex2.y);

    struct Case
    {
        b2Vec2 center;
        float angle;
        b2Vec2 vertex1, vertex2;
    };
    const float pi = 3.14159265358979f;
    // The angle turns the upright form counter-clockwise before the centre is added. At a quarter
    // turn the lower end (0, -1.5) becomes (1.5, 0); at a half turn about (2, -1) it becomes (2,
    // -1 + 1.5) = (2, 0.5).
    for (const Case& c : {Case{b2Vec2(0, 0), 0.0f, b2Vec2(0, -1.5f), b2Vec2(0, 1.5f)},
                          Case{b2Vec2(0, 0), pi * 0.5f, b2Vec2(1.5f, 0), b2Vec2(-1.5f, 0)},
                          Case{b2Vec2(2, -1), pi, b2Vec2(2, 0.5f), b2Vec2(2, -2.5f)}})
    {
        b2CapsuleShape oriented;
        oriented.SetOriented(c.center, 0.25f, 3.0f, c.angle);
        EXPECT_EQ(0.25f, oriented.m_radius);
        // A tolerance is needed because sine and cosine of a rounded pi are not exactly 0 or 1.
        EXPECT_NEAR(c.vertex1.x, oriented.m_vertex1.x, 1e-6f) << c.angle;
        EXPECT_NEAR(c.vertex1.y, oriented.m_vertex1.y, 1e-6f) << c.angle;
        EXPECT_NEAR(c.vertex2.x, oriented.m_vertex2.x, 1e-6f) << c.angle;
        EXPECT_NEAR(c.vertex2.y, oriented.m_vertex2.y, 1e-6f) << c.angle;
    }
    // At angle 0 about the origin the two forms agree exactly.
    b2CapsuleShape zero;
    // Sine and cosine of 0 are exact, so plain equality can be asked for here.
    zero.SetOriented(b2Vec2(0, 0), 0.25f, 3.0f, 0.0f);
    EXPECT_EQ(upright.m_vertex1.y, zero.m_vertex1.y);
    EXPECT_EQ(upright.m_vertex2.y, zero.m_vertex2.y);
    EXPECT_EQ(0.0f, zero.m_vertex1.x);
}
