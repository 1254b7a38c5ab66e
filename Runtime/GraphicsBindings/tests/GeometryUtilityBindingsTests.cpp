// The managed GeometryUtility over its engine calls.

#include <gtest/gtest.h>

#include "managed/engine/GeometryUtility.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/ManagedRaise.h"

namespace geometry_utility_tests
{
using DazazEngine::Bounds;
using DazazEngine::GeometryUtility;
using DazazEngine::Matrix4x4;
using DazazEngine::Plane;
using DazazEngine::Vector3;

class GeometryUtilityTest : public EngineWorldTest
{
};

// A camera at the origin looking down -z, near 1, far 10.
TEST_F(GeometryUtilityTest, FrustumPlanesOfAMatrixCullBoxes)
{
    // The arguments are field of view in degrees, aspect, near and far. At z = -5 the frustum
    // reaches 5 * tan(30°), about 2.9, to each side, so the box at x = 30 is well outside.
    const Matrix4x4 projection = Matrix4x4::Matrix4x4Perspective(60, 1, 1, 10);
    System::ArrayOf<Plane>* planes = GeometryUtility::GeometryUtilityCalculateFrustumPlanesMatrix(projection);
    ASSERT_NE(nullptr, planes);
    EXPECT_EQ(6, planes->get_Length());
    // A matrix that describes no frustum still yields an array of six planes, not null or a
    // shorter one.
    EXPECT_EQ(6,
              GeometryUtility::GeometryUtilityCalculateFrustumPlanesMatrix(Matrix4x4::Matrix4x4Zero())->get_Length());

    struct Case
    {
        const char* what;
        Vector3 center;
        bool inside;
    };
    // The straddling box is centred on the near plane at z = -1, half on each side, and counts as
    // inside: a box is culled only when it lies wholly beyond some plane.
    for (const Case& c : {Case{"in front", {0, 0, -5}, true}, Case{"behind", {0, 0, 5}, false},
                          Case{"past the far plane", {0, 0, -20}, false}, Case{"straddling near", {0, 0, -1}, true},
                          Case{"far to the side", {30, 0, -5}, false}})
    {
        const Bounds box{c.center, Vector3{0.5f, 0.5f, 0.5f}};
        EXPECT_EQ(c.inside, GeometryUtility::GeometryUtilityTestPlanesAABB(planes, box)) << c.what;
    }
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([] { GeometryUtility::GeometryUtilityTestPlanesAABB(nullptr, Bounds{}); }).className);
}

TEST_F(GeometryUtilityTest, BoundsOfTransformedPointsAndTheirArgumentChecks)
{
    // The points span -1 to 1 in x, 0 to 2 in y and 0 to 4 in z, which gives centre (0, 1, 2) and
    // extents (1, 1, 2). The translation moves the centre to x = 10 and leaves the extents alone.
    System::ArrayOf<Vector3>* points = System::ArrayOf<Vector3>::New(3);
    (*points)[0] = Vector3{-1, 0, 0};
    (*points)[1] = Vector3{1, 2, 0};
    (*points)[2] = Vector3{0, 0, 4};
    const Bounds box =
        GeometryUtility::GeometryUtilityCalculateBounds(points, Matrix4x4::Matrix4x4Translate(Vector3{10, 0, 0}));
    EXPECT_FLOAT_EQ(10.0f, box.m_Center.x);
    EXPECT_FLOAT_EQ(1.0f, box.m_Center.y);
    EXPECT_FLOAT_EQ(2.0f, box.m_Center.z);
    EXPECT_FLOAT_EQ(1.0f, box.m_Extents.x);
    EXPECT_FLOAT_EQ(2.0f, box.m_Extents.z);

    const Matrix4x4 identity = Matrix4x4::Matrix4x4Identity();
    // No points means no box to return, so an empty array raises. Comparing the exact class name
    // keeps this apart from the null array below, whose exception derives from ArgumentException.
    const ManagedRaise empty = ManagedRaiseOf(
        [&] { GeometryUtility::GeometryUtilityCalculateBounds(System::ArrayOf<Vector3>::New(0), identity); });
    EXPECT_EQ("System.ArgumentException", empty.className);
    EXPECT_EQ("System.ArgumentNullException",
              ManagedRaiseOf([&] { GeometryUtility::GeometryUtilityCalculateBounds(nullptr, identity); }).className);
    // Unlike the null arrays above, a null argument here raises a null reference, not an argument
    // exception.
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([] { GeometryUtility::GeometryUtilityCalculateFrustumPlanes(nullptr); }).className);
}
} // namespace geometry_utility_tests
