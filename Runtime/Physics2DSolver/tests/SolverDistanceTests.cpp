/*
 * Checks the geometric queries under the solver: distance proxies, closest points, the overlap
 * test, sweeps and the time of impact. Measure packs two shapes and their transforms into one
 * b2Distance call, and Still gives a motionless sweep that the time-of-impact test then sets
 * moving. The cases are simple enough to work out by hand, so the expected numbers follow from the
 * positions and radii.
 */
#include <gtest/gtest.h>

#include "Runtime/Physics2DSolver/b2Distance.h"
#include "Runtime/Physics2DSolver/b2Shape.h"

namespace solver_distance_tests
{

b2Transform At(float32 x, float32 y, float32 angle = 0.0f)
{
    b2Transform xf;
    xf.Set(b2Vec2(x, y), angle);
    return xf;
}

// With no cache given, a fresh local one is used and the query starts without an earlier simplex.
// A caller's cache is read and then updated, which links successive calls.
b2DistanceOutput Measure(const b2Shape& a, const b2Transform& xfA, const b2Shape& b, const b2Transform& xfB,
                         bool useRadii, b2SimplexCache* cache = nullptr)
{
    b2DistanceInput input;
    input.proxyA.Set(&a, 0);
    input.proxyB.Set(&b, 0);
    input.transformA = xfA;
    input.transformB = xfB;
    input.useRadii = useRadii;
    b2SimplexCache local;
    b2DistanceOutput output;
    b2Distance(&output, cache ? cache : &local, &input);
    return output;
}

// The body stays where it is for the whole interval; a caller makes it move by overwriting the end
// position afterwards.
b2Sweep Still(float32 x, float32 y)
{
    b2Sweep s;
    s.c0.Set(x, y);
    s.c = s.c0;
    return s;
}

TEST(SolverDistance, ProxiesOfEveryShape)
{
    b2CapsuleShape capsule;
    capsule.Set(b2Vec2(-1, 0), b2Vec2(1, 0), 0.3f);
    b2DistanceProxy proxy;
    proxy.Set(&capsule, 0);
    EXPECT_EQ(proxy.m_count, 2);
    EXPECT_EQ(proxy.m_vertices[1], b2Vec2(1, 0));
    EXPECT_FLOAT_EQ(proxy.m_radius, 0.3f);

    const b2Vec2 points[] = {{0, 0}, {1, 0}, {1, 1}};
    b2ChainShape chain;
    chain.CreateChain(points, 3);
    proxy.Set(&chain, 1);
    EXPECT_EQ(proxy.m_vertices[0], points[1]);
    EXPECT_EQ(proxy.m_vertices[1], points[2]);
    // A chain of 3 vertices accepts index 2 as the closing segment from vertex 2 back to vertex 0,
    // while index 7 leaves the proxy empty.
    proxy.Set(&chain, 2);
    EXPECT_EQ(proxy.m_vertices[1], points[0]) << "the last index wraps to vertex 0";
    proxy.Set(&chain, 7);
    EXPECT_EQ(proxy.m_count, 0) << "no such segment";
}

TEST(SolverDistance, CirclesBoxesAndCapsules)
{
    b2CircleShape unit;
    unit.m_radius = 1.0f;
    // With radii the gap is 2.5 - 1 - 1 = 0.5; without them the distance is that of the centres,
    // 2.5.
    b2DistanceOutput out = Measure(unit, At(0, 0), unit, At(2.5f, 0), true);
    EXPECT_NEAR(out.distance, 0.5f, 1e-6f);
    EXPECT_NEAR(out.pointA.x, 1.0f, 1e-6f);
    EXPECT_NEAR(out.pointB.x, 1.5f, 1e-6f);
    out = Measure(unit, At(0, 0), unit, At(2.5f, 0), false);
    EXPECT_NEAR(out.distance, 2.5f, 1e-6f);

    b2PolygonShape a, b;
    a.SetAsBox(1, 1);
    b.SetAsBox(1, 1);
    out = Measure(a, At(0, 0), b, At(1, 0.5f), false);
    EXPECT_EQ(out.distance, 0.0f) << "cores intersect";
    EXPECT_EQ(out.pointA, out.pointB);

    // The nearest corners are (1, 1) and (2, 2), which gives sqrt(2).
    out = Measure(a, At(0, 0), b, At(3, 3), false);
    EXPECT_NEAR(out.distance, sqrtf(2.0f), 1e-5f);

    b2CapsuleShape capsule;
    capsule.Set(b2Vec2(-1, 0), b2Vec2(1, 0), 0.25f);
    // The circle's centre is 2 above the capsule's axis, so 2 - 1 - 0.25 = 0.75 remains.
    out = Measure(capsule, At(0, 0), unit, At(0, 2), true);
    EXPECT_NEAR(out.distance, 0.75f, 1e-5f);
}

TEST(SolverDistance, CacheWarmStartsAndStaleCacheIsDropped)
{
    b2PolygonShape a, b;
    a.SetAsBox(1, 1);
    b.SetAsBox(1, 1);
    b2SimplexCache cache;
    // The boxes face each other across a gap from x = 1 to x = 2. The closest feature is a stretch
    // of face, so the simplex left in the cache has two vertices.
    b2DistanceOutput first = Measure(a, At(0, 0), b, At(3, 0.2f), false, &cache);
    EXPECT_NEAR(first.distance, 1.0f, 1e-5f);
    ASSERT_EQ(cache.count, 2);
    b2DistanceOutput warm = Measure(a, At(0, 0), b, At(3, 0.2f), false, &cache);
    EXPECT_NEAR(warm.distance, 1.0f, 1e-5f);
    EXPECT_LE(warm.iterations, first.iterations);

    // A metric far from the current one, or indices beyond the proxies, are
    // ignored instead of trusted.
    cache.metric = 100.0f;
    EXPECT_NEAR(Measure(a, At(0, 0), b, At(3, 0.2f), false, &cache).distance, 1.0f, 1e-5f);
    // The call above rewrote the cache with a valid metric, so the bad index is now the one thing
    // wrong with it. Index 200 lies far beyond a box's 4 vertices.
    cache.count = 2;
    cache.indexA[0] = 200;
    EXPECT_NEAR(Measure(a, At(0, 0), b, At(3, 0.2f), false, &cache).distance, 1.0f, 1e-5f);
}

TEST(SolverDistance, OverlapTest)
{
    b2CircleShape unit;
    unit.m_radius = 1.0f;
    EXPECT_TRUE(b2TestOverlap(&unit, 0, &unit, 0, At(0, 0), At(2, 0))) << "exactly touching";
    EXPECT_FALSE(b2TestOverlap(&unit, 0, &unit, 0, At(0, 0), At(2.001f, 0)));
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    EXPECT_TRUE(b2TestOverlap(&box, 0, &unit, 0, At(0, 0), At(1.5f, 0)));
}

TEST(SolverTimeOfImpact, SweepNormalisation)
{
    b2Sweep s;
    // Both angles lose the same full turn, 7 - 6.2832 = 0.7168 and 8 - 6.2832 = 1.7168, so the
    // sweep still covers 1 radian.
    s.a0 = 7.0f;
    s.a = 8.0f;
    s.Normalize();
    EXPECT_NEAR(s.a0, 0.7168147f, 1e-5f);
    EXPECT_NEAR(s.a, 1.7168147f, 1e-5f);

    b2Sweep moving;
    moving.localCenter.Set(1, 0);
    moving.c0.Set(0, 0);
    moving.c.Set(2, 0);
    moving.a0 = 0.0f;
    moving.a = 0.5f * b2_pi;
    b2Transform xf;
    // At the end the body has turned by 90 degrees, which takes the local centre (1, 0) to (0, 1).
    // The origin is the swept centre less that offset: (2, 0) - (0, 1) = (2, -1).
    moving.GetTransform(&xf, 1.0f);
    EXPECT_NEAR(xf.p.x, 2.0f, 1e-6f);
    EXPECT_NEAR(xf.p.y, -1.0f, 1e-6f);
}

TEST(SolverTimeOfImpact, States)
{
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    b2CircleShape small;
    small.m_radius = 0.005f;

    struct Case
    {
        const char* name;
        b2Vec2 startB, endB;
        int32 state;
        float32 t;
    };
    const Case cases[] = {
        {"overlapped at the start", {0.2f, 0}, {3, 0}, b2TOIOutput::e_overlapped, 0.0f},
        {"never near", {0, 5}, {3, 5}, b2TOIOutput::e_separated, 1.0f},
        // A box core 0.5 wide, the circle's core moves from x = 3 to x = -1.
        // Target: radii sum 0.015 -> 0.005; the core reaches x = 0.505 at t =
        // (3 - 0.505) / 4.
        {"fast circle through the box", {3, 0}, {-1, 0}, b2TOIOutput::e_touching, (3.0f - 0.505f) / 4.0f},
    };
    for (const Case& c : cases)
    {
        b2TOIInput input;
        input.proxyA.Set(&box, 0);
        input.proxyB.Set(&small, 0);
        input.sweepA = Still(0, 0);
        input.sweepB = Still(c.startB.x, c.startB.y);
        input.sweepB.c = c.endB;
        input.tMax = 1.0f;
        b2TOIOutput output;
        b2TimeOfImpact(&output, &input);
        EXPECT_EQ(output.state, c.state) << c.name;
        EXPECT_NEAR(output.t, c.t, 0.001f) << c.name;
    }
}

} // namespace solver_distance_tests
