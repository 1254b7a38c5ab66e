/*
 * Tests box, plane, ray, frustum and clipping functions on small shapes whose answers can be
 * worked out by hand. Several tests keep inputs and expected results in a table and run related
 * functions over each row, which holds functions that must agree to the same answer. Boxes are
 * given as centre and half extents, and a plane's inner side is the one its normal points to.
 * Comparisons are exact where a limit case is the point and use a tolerance where rounding is
 * expected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/PolygonClipping.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Quaternionf.h"

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

// The last three values are half extents: Box(2, 0, 0, 1, 1, 1) spans x from 1 to 3.
AABB Box(float cx, float cy, float cz, float ex, float ey, float ez)
{
    return AABB(Vector3f(cx, cy, cz), Vector3f(ex, ey, ez));
}

// Lets one table row feed both box forms, so their results can be compared.
MinMaxBounds MinMax(const AABB& box)
{
    return MinMaxBounds(box.GetMin(), box.GetMax());
}

// The tolerance is absolute and applies per component. Frustum tests pass 1e-4 because their
// values go through a matrix inverse.
void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// The six planes of the box [-1, 1]^3, normals inward.
const Plane kCubePlanes[6] = {Plane(1, 0, 0, 1),  Plane(-1, 0, 0, 1), Plane(0, 1, 0, 1),
                              Plane(0, -1, 0, 1), Plane(0, 0, 1, 1),  Plane(0, 0, -1, 1)};
} // namespace

TEST(GeometryBoxTests, PairTestsAsOneTable)
{
    struct Case
    {
        const char* name;
        AABB a, b;
        bool overlap, touch, minMaxOverlap, inside;
    };
    // In the first row the centres are 2 apart and the half extents add up to 2: AABBsOverlap is
    // strict and says no, while AABBsTouch and MinMaxOverlap count the shared face. The last
    // column asks whether a lies in b with faces included, so a box is inside itself.
    const Case cases[] = {
        {"shared face", Box(0, 0, 0, 1, 1, 1), Box(2, 0, 0, 1, 1, 1), false, true, true, false},
        {"apart", Box(0, 0, 0, 1, 1, 1), Box(2.5f, 0, 0, 1, 1, 1), false, false, false, false},
        {"crossing", Box(0, 0, 0, 1, 1, 1), Box(1, 1, 0, 1, 1, 1), true, true, true, false},
        {"same box", Box(0, 0, 0, 1, 1, 1), Box(0, 0, 0, 1, 1, 1), true, true, true, true},
        {"inner in outer", Box(0.5f, 0, 0, 0.5f, 1, 1), Box(0, 0, 0, 1, 1, 1), true, true, true, true},
        {"apart on z only", Box(0, 0, 0, 1, 1, 1), Box(0, 0, -3, 1, 1, 1), false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.overlap, AABBsOverlap(c.a, c.b));
        EXPECT_EQ(c.touch, AABBsTouch(c.a, c.b));
        EXPECT_EQ(c.minMaxOverlap, MinMaxOverlap(MinMax(c.a), MinMax(c.b)));
        EXPECT_EQ(c.inside, AABBInsideAABB(c.a, c.b));
    }

    MinMaxBounds cut;
    // On each axis [-1, 1] and [0, 2] share [0, 1].
    ASSERT_TRUE(MinMaxIntersection(MinMax(Box(0, 0, 0, 1, 1, 1)), MinMax(Box(1, 1, 1, 1, 1, 1)), cut));
    ExpectNear(Vector3f(0, 0, 0), cut.min);
    ExpectNear(Vector3f(1, 1, 1), cut.max);
    // The start values match neither input, so finding 7 afterwards shows that a failed
    // intersection leaves the output alone.
    MinMaxBounds untouched(Vector3f(7, 7, 7), Vector3f(8, 8, 8));
    EXPECT_FALSE(MinMaxIntersection(MinMax(Box(0, 0, 0, 1, 1, 1)), MinMax(Box(5, 0, 0, 1, 1, 1)), untouched));
    EXPECT_EQ(7.0f, untouched.min.x);
}

TEST(GeometryBoxTests, PointsSpheresAndDistances)
{
    const AABB unit = Box(0, 0, 0, 1, 1, 1);
    struct Case
    {
        Vector3f p;
        bool contained;
        float sqrDistance;
        Vector3f closest;
    };
    // Points on the surface, here a corner, count as contained. The last point is 1 past the box
    // in x, 2 past it in y and within it in z, so the squared distance is 1 + 4 = 5.
    const Case cases[] = {
        {Vector3f(0, 0, 0), true, 0, Vector3f(0, 0, 0)},
        {Vector3f(1, -1, 1), true, 0, Vector3f(1, -1, 1)},
        {Vector3f(3, 0, 0), false, 4, Vector3f(1, 0, 0)},
        {Vector3f(-2, 3, 0.5f), false, 5, Vector3f(-1, 1, 0.5f)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.contained, AABBContainsPoint(unit, c.p));
        EXPECT_FLOAT_EQ(c.sqrDistance, SqrDistancePointAABB(c.p, unit));
        Vector3f point;
        // No squared distance is negative, so a value that was never written would show.
        float sqr = -1;
        ClosestPointInAABB(c.p, unit, point, sqr);
        ExpectNear(c.closest, point);
        EXPECT_FLOAT_EQ(c.sqrDistance, sqr);
    }
    // Touching the surface exactly is not an overlap.
    EXPECT_FALSE(SphereAABBOverlap(unit, Sphere(Vector3f(3, 0, 0), 2)));
    // The centre is 2 away from the face x = 1, so a radius of 2 only reaches the face and 2.001
    // goes past it.
    EXPECT_TRUE(SphereAABBOverlap(unit, Sphere(Vector3f(3, 0, 0), 2.001f)));

    EXPECT_FLOAT_EQ(0.5f, TriangleArea(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)));
    // The least-behind plane decides the depth.
    EXPECT_FLOAT_EQ(1.0f, PointOutsidePlanesDepth(Vector3f(2, 3, 0), kCubePlanes, 6));
    // The point (2, 3, 0) above is 1 behind the x plane and 2 behind the y plane, hence its depth
    // of 1. Inside all planes the depth is 0, and with a plane count of 0 it is 0 however far out
    // the point lies.
    EXPECT_EQ(0.0f, PointOutsidePlanesDepth(Vector3f(0, 0, 0), kCubePlanes, 6));
    EXPECT_EQ(0.0f, PointOutsidePlanesDepth(Vector3f(9, 9, 9), kCubePlanes, 0));
}

TEST(GeometryBoxTests, ConstructionAndTransforms)
{
    Vector3f corners[8];
    // The box runs from (0, 0, 0) to (2, 4, 6). In the corners checked, index bit 0 selects the
    // maximum x and bit 1 the maximum y, and index 7 is the maximum on all axes.
    AABBCorners(Box(1, 2, 3, 1, 2, 3), corners);
    ExpectNear(Vector3f(0, 0, 0), corners[0]);
    ExpectNear(Vector3f(2, 0, 0), corners[1]);
    ExpectNear(Vector3f(0, 4, 0), corners[2]);
    ExpectNear(Vector3f(2, 4, 6), corners[7]);

    // No points: centre 0 with infinite extents, not an empty box.
    const AABB none = BoundsOfPoints(Matrix4x4f::identity, nullptr, 0);
    ExpectNear(Vector3f(0, 0, 0), none.m_Center);
    EXPECT_EQ(kInf, none.m_Extent.x);
    EXPECT_EQ(kInf, none.m_Extent.z);
    const Vector3f points[3] = {Vector3f(-1, 0, 2), Vector3f(3, 1, 2), Vector3f(0, -1, 4)};
    // The points span (-1, -1, 2) to (3, 1, 4), which gives centre (1, 0, 3) and half extents (2,
    // 1, 1).
    const AABB plain = BoundsOfPoints(Matrix4x4f::identity, points, 3);
    ExpectNear(Vector3f(1, 0, 3), plain.m_Center);
    ExpectNear(Vector3f(2, 1, 1), plain.m_Extent);
    Matrix4x4f shift;
    shift.SetTranslate(Vector3f(10, 0, 0));
    ExpectNear(Vector3f(11, 0, 3), BoundsOfPoints(shift, points, 3).m_Center);

    // A quarter turn about z swaps the x and y extents; every transform form agrees.
    const AABB box = Box(1, 0, 0, 2, 1, 0.5f);
    // Sine and cosine of 45 degrees make a turn of 90 degrees about z. It takes the centre (1, 0,
    // 0) to (0, 1, 0), and the translation then adds 5 in z.
    const Quaternionf turn(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
    Matrix4x4f pose;
    pose.SetTR(Vector3f(0, 0, 5), turn);
    const AABB expected = Box(0, 1, 5, 1, 2, 0.5f);
    for (const AABB& got : {TransformAABBAffine(box, pose), TransformAABBByPose(box, Vector3f(0, 0, 5), turn),
                            TransformAABBByCorners(box, pose)})
    {
        ExpectNear(expected.m_Center, got.m_Center);
        ExpectNear(expected.m_Extent, got.m_Extent);
    }
    // A quarter turn maps axes onto axes, so the enclosing box loses nothing and the inverse gives
    // back the start. At 45 degrees, for example, each direction would enlarge the box and this
    // check could not hold.
    const AABB back = InverseTransformAABBByPose(expected, Vector3f(0, 0, 5), turn);
    ExpectNear(box.m_Center, back.m_Center);
    ExpectNear(box.m_Extent, back.m_Extent);
    const MinMaxBounds moved = TransformMinMaxByCorners(MinMax(box), pose);
    ExpectNear(expected.GetMin(), moved.min);
    ExpectNear(expected.GetMax(), moved.max);
}

TEST(GeometryPlaneTests, BoxAndSphereAgainstPlanesAsOneTable)
{
    // Planes 0-4 of the cube; the fifth gives PackPlanes a partial group.
    PackedPlanes packed[2];
    // The count is rounded up to whole groups of four: 5 planes take 8 lanes.
    ASSERT_EQ(8, PackPlanes(kCubePlanes, 5, packed));
    // The spare lanes repeat the last plane. Testing a plane twice adds no condition, so the
    // padding cannot change a result.
    for (int lane = 1; lane < 4; ++lane)
    {
        EXPECT_EQ(kCubePlanes[4].normal.z, packed[1].nz[lane]);
        EXPECT_EQ(kCubePlanes[4].distance, packed[1].d[lane]);
    }
    EXPECT_EQ(kCubePlanes[1].normal.x, packed[0].nx[1]);
    // The rows below still use the five planes in packed, so packing 0 planes must leave them
    // untouched.
    EXPECT_EQ(0, PackPlanes(kCubePlanes, 0, packed));
    PackedPlanes six[2];
    ASSERT_EQ(8, PackPlanes(kCubePlanes, 6, six));

    struct Case
    {
        const char* name;
        AABB box;
        bool inFive, inSix;
    };
    // A box is rejected when it lies wholly behind one plane. For the plane x >= -1, the box at x
    // = -2 scores -2 + 1 + 1 = 0 and stays in, while the one at x = -3 scores -1 and is out. The
    // first five planes do not limit z from above, so only the sixth rejects the box that spans z
    // from 2 to 4.
    const Case cases[] = {
        {"inside", Box(0, 0, 0, 0.5f, 0.5f, 0.5f), true, true},
        {"straddling", Box(1, 0, 0, 0.5f, 0.5f, 0.5f), true, true},
        {"touching from behind", Box(-2, 0, 0, 1, 1, 1), true, true},
        {"behind x", Box(-3, 0, 0, 1, 1, 1), false, false},
        {"behind the sixth only", Box(0, 0, 3, 1, 1, 1), true, false},
        {"beyond a corner (conservative)", Box(1.9f, 1.9f, 0, 1, 1, 1), true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.inFive, AABBInPlanes(c.box, kCubePlanes, 5));
        EXPECT_EQ(c.inFive, AABBInPackedPlanes(c.box, packed, 8));
        EXPECT_EQ(c.inFive, AABBInPlanesCount(kCubePlanes, 5, c.box));
        // 0x1F sets bits 0 to 4, the same five planes as the calls above.
        EXPECT_EQ(c.inFive, AABBInPlanesMasked(c.box, kCubePlanes, 0x1F));
        EXPECT_EQ(c.inSix, AABBInSixPlanes(c.box, kCubePlanes));
        EXPECT_EQ(c.inSix, AABBInPlanesCount(kCubePlanes, 6, c.box));
        EXPECT_EQ(c.inSix, AABBInPackedPlanes(c.box, six, 8));
        // With no planes nothing can reject a box, so even the rows that lie outside must pass.
        EXPECT_TRUE(AABBInPlanes(c.box, kCubePlanes, 0));
        EXPECT_TRUE(AABBInPlanesMasked(c.box, kCubePlanes, 0));
        EXPECT_TRUE(AABBInPackedPlanes(c.box, packed, 0));
    }
    // Only plane 5 (behind z) is tested by mask 0x20.
    EXPECT_FALSE(AABBInPlanesMasked(Box(0, 0, 3, 1, 1, 1), kCubePlanes, 0x20));
    // This box is behind plane 0, but the mask leaves that plane out.
    EXPECT_TRUE(AABBInPlanesMasked(Box(-3, 0, 0, 1, 1, 1), kCubePlanes, 0x20));

    // The centre is -2 + 1 = -1 from the plane x >= -1, exactly one radius behind, which still
    // counts as in. At x = -2.1 the distance is -1.1 and the sphere is out.
    EXPECT_TRUE(SphereInPackedPlanes(Sphere(Vector3f(-2, 0, 0), 1), six, 8));
    EXPECT_FALSE(SphereInPackedPlanes(Sphere(Vector3f(-2.1f, 0, 0), 1), six, 8));
}

TEST(GeometryPlaneTests, SphereAgainstTransformedBox)
{
    const AABB unit = Box(0, 0, 0, 1, 1, 1);
    Matrix4x4f uniform;
    uniform.SetTRS(Vector3f(10, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2));
    Matrix4x4f stretched;
    stretched.SetTRS(Vector3f(10, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(3, 1, 1));
    Matrix4x4f sheared = Matrix4x4f::identity;
    sheared(0, 1) = 1.0f; // y axis leans over x
    struct Case
    {
        const char* name;
        const Matrix4x4f* matrix;
        // Has to fit the matrix. The rows pass 0 for no scale, 1 for uniform scale and 2 for
        // stretch or shear.
        UInt32 type;
        Sphere sphere;
        bool overlap;
    };
    // The uniform box ends at x = 10 + 2 = 12 and the stretched one at 10 + 3 = 13, so both sphere
    // centres are 0.5 away: radius 0.6 hits and 0.4 misses. The sheared box has its top at y = 1,
    // where x runs from 0 to 2; the centre at y = 1.3 is 0.3 from that edge and within 0.5, the
    // one at y = 3 is 2 away.
    const Case cases[] = {
        {"unscaled hit", &Matrix4x4f::identity, 0, Sphere(Vector3f(1.5f, 0, 0), 0.6f), true},
        {"unscaled miss", &Matrix4x4f::identity, 0, Sphere(Vector3f(1.5f, 0, 0), 0.4f), false},
        {"uniform hit", &uniform, 1, Sphere(Vector3f(12.5f, 0, 0), 0.6f), true},
        {"uniform miss", &uniform, 1, Sphere(Vector3f(12.5f, 0, 0), 0.4f), false},
        {"stretched hit", &stretched, 2, Sphere(Vector3f(13.5f, 0, 0), 0.6f), true},
        {"stretched miss", &stretched, 2, Sphere(Vector3f(13.5f, 0, 0), 0.4f), false},
        {"centre inside", &stretched, 2, Sphere(Vector3f(10, 0, 0), 0.1f), true},
        {"sheared miss", &sheared, 2, Sphere(Vector3f(0, 3, 0), 0.5f), false},
        {"sheared hit near a corner", &sheared, 2, Sphere(Vector3f(0, 1.3f, 0), 0.5f), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.overlap, SphereTransformedAABBOverlap(unit, *c.matrix, c.type, c.sphere));
    }
}

TEST(GeometryRayTests, RaysSegmentsAndLines)
{
    const Plane floor(0, 1, 0, 0);
    float t = 42.0f;
    EXPECT_TRUE(RayPlaneIntersect(Ray(Vector3f(0, 2, 0), Vector3f(0, -1, 0)), floor, t));
    EXPECT_FLOAT_EQ(2.0f, t);
    // Behind the origin: a negative t is written and the answer is false.
    EXPECT_FALSE(RayPlaneIntersect(Ray(Vector3f(0, 2, 0), Vector3f(0, 1, 0)), floor, t));
    EXPECT_FLOAT_EQ(-2.0f, t);
    // Reset so that the next call, with a ray parallel to the plane, can be seen to leave t alone.
    t = 42.0f;
    EXPECT_FALSE(RayPlaneIntersect(Ray(Vector3f(0, 2, 0), Vector3f(1, 0, 0)), floor, t));
    EXPECT_EQ(42.0f, t);

    Vector3f point;
    EXPECT_TRUE(SegmentPlaneIntersect(Vector3f(0, 1, 0), Vector3f(0, -3, 0), floor, point));
    ExpectNear(Vector3f(0, 0, 0), point);
    // Both ends are above the floor. The line through them would cross it, but the segment does
    // not.
    EXPECT_FALSE(SegmentPlaneIntersect(Vector3f(0, 1, 0), Vector3f(0, 0.5f, 0), floor, point));

    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    struct TriangleCase
    {
        Ray ray;
        bool hit;
        float t;
    };
    // With these corners a hit at (x, y) has u = x and v = y. Edges count as hits, and (0.6, 0.6)
    // misses because u + v = 1.2. Rays from either side hit, so the triangle's winding does not
    // matter.
    const TriangleCase triangles[] = {
        {Ray(Vector3f(0.2f, 0.2f, 1), Vector3f(0, 0, -1)), true, 1},
        {Ray(Vector3f(0.2f, 0.2f, -2), Vector3f(0, 0, 1)), true, 2}, // back face
        {Ray(Vector3f(0, 0.5f, 1), Vector3f(0, 0, -1)), true, 1},    // on the edge u = 0
        {Ray(Vector3f(0.5f, 0.5f, 1), Vector3f(0, 0, -1)), true, 1}, // on u + v = 1
        {Ray(Vector3f(0.6f, 0.6f, 1), Vector3f(0, 0, -1)), false, 0},
        {Ray(Vector3f(0.2f, 0.2f, 1), Vector3f(0, 0, 1)), false, 0}, // behind
        {Ray(Vector3f(0.2f, 0.2f, 1), Vector3f(1, 0, 0)), false, 0}, // parallel
    };
    for (const TriangleCase& tc : triangles)
    {
        float hitT = -1;
        EXPECT_EQ(tc.hit, RayTriangleIntersect(tc.ray, a, b, c, hitT));
        // The overload without a distance must give the same answer.
        EXPECT_EQ(tc.hit, RayTriangleIntersect(tc.ray, a, b, c));
        // The distance is compared only on a hit; these rows promise nothing about its value after
        // a miss.
        if (tc.hit)
        {
            EXPECT_FLOAT_EQ(tc.t, hitT);
        }
    }

    const AABB unit = Box(0, 0, 0, 1, 1, 1);
    struct BoxCase
    {
        Ray ray;
        bool hit;
        float tNear, tFar;
    };
    // From x = -5 the box lies between distances 4 and 6, and a direction of length 2 halves these
    // to 2 and 3. An origin inside gives a negative near value and is still a hit. The face rows
    // matter because a slab test that multiplies by the reciprocal direction meets 0 * infinity =
    // NaN there.
    const BoxCase boxes[] = {
        {Ray(Vector3f(-5, 0, 0), Vector3f(1, 0, 0)), true, 4, 6},
        {Ray(Vector3f(0, 0, 0), Vector3f(0, 1, 0)), true, -1, 1}, // origin inside
        {Ray(Vector3f(-5, 0, 0), Vector3f(2, 0, 0)), true, 2, 3}, // units of the direction
        {Ray(Vector3f(5, 0, 0), Vector3f(1, 0, 0)), false, 0, 0}, // box behind
        {Ray(Vector3f(-5, 2, 0), Vector3f(1, 0, 0)), false, 0, 0},
        // Along a face: a direction component of 0 (either sign) with the
        // origin on that slab's face grazes the box.
        {Ray(Vector3f(-5, -1, 0), Vector3f(1, 0, 0)), true, 4, 6},
        {Ray(Vector3f(-5, 1, 0), Vector3f(1, -0.0f, 0)), true, 4, 6},
        {Ray(Vector3f(-1, -5, 1), Vector3f(0, 1, 0)), true, 4, 6},
        {Ray(Vector3f(-5, -1.5f, 0), Vector3f(1, 0, 0)), false, 0, 0},
    };
    for (const BoxCase& bc : boxes)
    {
        float tNear = 0, tFar = 0;
        EXPECT_EQ(bc.hit, RayAABBIntersect(bc.ray, unit, tNear, tFar));
        if (bc.hit)
        {
            EXPECT_FLOAT_EQ(bc.tNear, tNear);
            EXPECT_FLOAT_EQ(bc.tFar, tFar);
        }
    }

    Vector2f crossing;
    // The line x = 1 crosses the segment at (1, 0), although both points that define the line lie
    // far below it.
    EXPECT_TRUE(SegmentLineIntersect2D(Vector2f(0, 0), Vector2f(2, 0), Vector2f(1, -5), Vector2f(1, -4), crossing));
    EXPECT_FLOAT_EQ(1.0f, crossing.x);
    // The b points only span a line; the a segment's range is what limits.
    EXPECT_FALSE(SegmentLineIntersect2D(Vector2f(0, 0), Vector2f(2, 0), Vector2f(3, -5), Vector2f(3, -4), crossing));
    // Parallel lines have no crossing, so the answer is false.
    EXPECT_FALSE(SegmentLineIntersect2D(Vector2f(0, 0), Vector2f(2, 0), Vector2f(0, 1), Vector2f(2, 1), crossing));
}

TEST(GeometryFrustumTests, CornersSlicesAndSpheres)
{
    Matrix4x4f projection;
    // The view looks down -z, so the near distance 1 and the far distance 11 end up at z = -1 and
    // z = -11.
    projection.SetOrtho(-2, 2, -1, 1, 1, 11);
    Matrix4x4f inverse;
    ASSERT_TRUE(Matrix4x4f::Invert(projection, inverse));
    Vector3f corners[8];
    // Corners 0 to 3 are the near face and 4 to 7 the far face. Each face runs (-,-), (+,-),
    // (+,+), (-,+) in x and y, so corner i + 4 lies behind corner i.
    FrustumCornersFromInverseMatrix(inverse, corners);
    ExpectNear(Vector3f(-2, -1, -1), corners[0], 1e-4f);
    ExpectNear(Vector3f(2, 1, -1), corners[2], 1e-4f);
    ExpectNear(Vector3f(-2, -1, -11), corners[4], 1e-4f);
    ExpectNear(Vector3f(-2, 1, -11), corners[7], 1e-4f);

    // w = 0 at a corner gives (0, 0, 0) there.
    Matrix4x4f flat = Matrix4x4f::identity;
    flat(3, 3) = 0.0f;
    flat(3, 0) = 1.0f; // w = x: zero nowhere on the cube, so add z
    flat(3, 2) = 1.0f; // w = x + z: zero at corners 1 (+,-,-) and 4 (-,-,+)
    Vector3f degenerate[8];
    FrustumCornersFromInverseMatrix(flat, degenerate);
    ExpectNear(Vector3f(0, 0, 0), degenerate[1]);
    ExpectNear(Vector3f(0, 0, 0), degenerate[4]);
    // Corner 6 is (1, 1, 1) with w = 1 + 1 = 2, so the division gives 0.5 on each axis.
    ExpectNear(Vector3f(0.5f, 0.5f, 0.5f), degenerate[6]);

    Vector3f slice[8];
    // The two numbers are fractions of the way from near to far: 0.5 gives z = -1 - 0.5 * 10 = -6,
    // and 1 keeps the far corners.
    FrustumSliceCorners(corners, 0.5f, 1.0f, slice);
    ExpectNear(Vector3f(-2, -1, -6), slice[0], 1e-4f);
    ExpectNear(corners[6], slice[6], 1e-4f);

    // Every slice corner lies within the bounding sphere.
    Vector3f center;
    float radius = 0;
    FrustumSliceBoundingSphere(slice, center, radius);
    for (const Vector3f& corner : slice)
        EXPECT_LE(Magnitude(corner - center), radius * 1.001f + 1e-4f);

    // Circumsphere of four points on the unit sphere around (1, 2, 3).
    SphereThroughFourPoints(Vector3f(2, 2, 3), Vector3f(0, 2, 3), Vector3f(1, 3, 3), Vector3f(1, 2, 4), center, radius);
    // The points are one unit from the centre along +x, -x, +y and +z. They do not share a plane,
    // which a unique sphere requires.
    ExpectNear(Vector3f(1, 2, 3), center, 1e-4f);
    EXPECT_NEAR(1.0f, radius, 1e-4f);

    Vector3f pyramid[5];
    // The apex comes first and the base follows at z = 4, reaching 2 to each side.
    PyramidCorners(Matrix4x4f::identity, 4, 2, pyramid);
    ExpectNear(Vector3f(0, 0, 0), pyramid[0]);
    ExpectNear(Vector3f(-2, -2, 4), pyramid[1]);
    ExpectNear(Vector3f(2, -2, 4), pyramid[2]);
    ExpectNear(Vector3f(-2, 2, 4), pyramid[4]);
}

TEST(GeometryClippingTests, PolygonsAgainstPlanes)
{
    const Plane keepRight(1, 0, 0, 0);
    const Vector3f square[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
    Vector3f out[8];
    Vector3f created[8];
    UInt8 outCount = 99, newCount = 0;
    // Two points are no polygon. The count must be reset to 0, which the start value of 99 makes
    // visible.
    EXPECT_FALSE(ClipConvexPolygonByPlane(2, square, keepRight, outCount, out, newCount, created));
    EXPECT_EQ(0, outCount);
    // The cut at x = 0 creates (0, -1) and (0, 1). Together with the two corners at x = 1 that
    // makes 4 points, 2 of them new.
    EXPECT_TRUE(ClipConvexPolygonByPlane(4, square, keepRight, outCount, out, newCount, created));
    EXPECT_EQ(4, outCount);
    EXPECT_EQ(2, newCount);
    for (int i = 0; i < outCount; ++i)
        EXPECT_GE(out[i].x, 0.0f);
    // This plane keeps x >= 5, so the whole square is cut away and the count drops to 0 again.
    EXPECT_FALSE(ClipConvexPolygonByPlane(4, square, Plane(1, 0, 0, -5), outCount, out, newCount, created));
    EXPECT_EQ(0, outCount);

    // No polygons: the caller's bounds are still clamped in x and y only.
    MinMaxBounds bounds(Vector3f(-5, -5, -5), Vector3f(5, 5, 5));
    ProjectedBoundsOfClippedPolygons(square, nullptr, 0, keepRight, Matrix4x4f::identity, bounds);
    ExpectNear(Vector3f(-1, -1, -5), bounds.min);
    ExpectNear(Vector3f(1, 1, 5), bounds.max);
    MinMaxBounds clipped;
    const UInt8 counts[1] = {4};
    Matrix4x4f half = Matrix4x4f::identity;
    // Every point gets w = 2, so the clipped square with x from 0 to 1 and y from -1 to 1 projects
    // to half that size.
    half(3, 3) = 2.0f;
    ProjectedBoundsOfClippedPolygons(square, counts, 1, keepRight, half, clipped);
    ExpectNear(Vector3f(0, -0.5f, 0), clipped.min);
    ExpectNear(Vector3f(0.5f, 0.5f, 0), clipped.max);
}

TEST(GeometryClippingTests, FrustumClippedToBoxAndSweptAlongTheLight)
{
    // A frustum that is the cube [-1, 1]^3 itself.
    const Vector3f cube[8] = {Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
                              Vector3f(-1, -1, 1),  Vector3f(1, -1, 1),  Vector3f(1, 1, 1),  Vector3f(-1, 1, 1)};
    // The box covers x > 0 of it and reaches far along -y.
    const MinMaxBounds box(Vector3f(0, -10, -1), Vector3f(1, 1, 1));
    dynamic_array<Vector3f> points;
    // A marker far outside the box, to show whether existing points are kept.
    points.push_back(Vector3f(99, 99, 99));
    ClipFrustumToBoxAndSweep(cube, Vector3f(0, 1, 0), box, points);
    ASSERT_GT(points.size(), 1u);
    EXPECT_EQ(99.0f, points[0].x); // appended, not replaced
    bool sweptToFloor = false;
    // Starts at 1 because the marker's x of 99 would fail the range check.
    for (size_t i = 1; i < points.size(); ++i)
    {
        EXPECT_GE(points[i].x, -1e-5f);
        EXPECT_LE(points[i].x, 1 + 1e-5f);
        // The cube ends at y = -1, so a point at y = -10, the low side of the box, can only come
        // from the sweep.
        sweptToFloor |= std::fabs(points[i].y + 10) < 1e-4f;
    }
    EXPECT_TRUE(sweptToFloor);

    dynamic_array<Vector3f> none;
    // The box from 5 to 6 holds no part of the cube, so there is nothing to sweep and no point is
    // added.
    ClipFrustumToBoxAndSweep(cube, Vector3f(0, 1, 0), MinMaxBounds(Vector3f(5, 5, 5), Vector3f(6, 6, 6)), none);
    EXPECT_TRUE(none.empty());
}
