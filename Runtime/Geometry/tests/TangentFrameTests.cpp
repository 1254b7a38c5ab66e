/*
 * Checks tangent frames in the two steps that build them: TriangleTangentContribution gives each
 * corner of a triangle a weighted tangent and bitangent, and FinishVertexTangent turns a
 * contribution, or a sum of them, into a unit tangent with a handedness sign in w. The inputs are
 * small triangles whose results can be worked out by hand. They cover the weighting, UVs without
 * area, mirrored UVs and a tangent that is not perpendicular to the normal.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Geometry/TangentFrame.h"

namespace TangentFrameTests
{
constexpr double kPi = 3.14159265358979323846;

void ExpectTangent(const Vector4f& expected, const Vector4f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
    // w is a sign, 1 or -1, so it is compared exactly while the direction gets a tolerance.
    EXPECT_EQ(expected.w, actual.w);
}

TEST(TangentFrame, CornersAreWeightedByTheirAngles)
{
    // A right angle at p0 and two equal legs give angles of 90, 45 and 45 degrees. The legs are 2
    // long, so an edge length leaking into the result would show.
    const Vector3f p0(0, 0, 0), p1(2, 0, 0), p2(0, 2, 0);
    TangentContribution corners[3];
    TriangleTangentContribution(p0, p1, p2, Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), corners);
    // |det| = 1: unit tangent along x, bitangent along y, scaled by the angle.
    const double angles[3] = {kPi / 2, kPi / 4, kPi / 4};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(angles[k], corners[k].tangent[0], 1e-9);
        EXPECT_NEAR(0.0, corners[k].tangent[1], 1e-9);
        EXPECT_NEAR(angles[k], corners[k].bitangent[1], 1e-9);
        EXPECT_NEAR(0.0, corners[k].bitangent[0], 1e-9);
    }

    // A UV area of 1/4 scales everything by |det|.
    TriangleTangentContribution(p0, p1, p2, Vector2f(0, 0), Vector2f(0.5f, 0), Vector2f(0, 0.5f), corners);
    // Corner 0 has the angle pi / 2, and pi / 2 * 1/4 = pi / 8.
    EXPECT_NEAR(kPi / 8, corners[0].tangent[0], 1e-7);
}

TEST(TangentFrame, CollinearUvsContributeNothingAndFallBackToAxes)
{
    TangentContribution corners[3];
    // The UV determinant is 1 * 2 - 2 * 1 = 0, so no tangent direction can be derived from it.
    TriangleTangentContribution(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector2f(0, 0), Vector2f(1, 1),
                                Vector2f(2, 2), corners);
    TangentContribution sum;
    for (const TangentContribution& c : corners)
        sum += c;
    for (int i = 0; i < 3; ++i)
    {
        // Exact zeros are required: a tiny remainder could be normalised into an arbitrary
        // direction instead of reaching the fallback.
        EXPECT_EQ(0.0, sum.tangent[i]);
        EXPECT_EQ(0.0, sum.bitangent[i]);
    }

    struct Case
    {
        Vector3f normal;
        Vector4f tangent;
    };
    // Each expected tangent is a coordinate axis perpendicular to the normal. For (0.6, 0.8, 0)
    // only z qualifies, as x and y both lean towards the normal.
    const Case cases[] = {
        {Vector3f(0, 0, 1), Vector4f(1, 0, 0, 1)},
        {Vector3f(0, 1, 0), Vector4f(1, 0, 0, -1)},
        {Vector3f(1, 0, 0), Vector4f(0, 1, 0, 1)},
        {Vector3f(0.6f, 0.8f, 0), Vector4f(0, 0, 1, 1)},
    };
    for (const Case& c : cases)
    {
        Vector4f tangent;
        FinishVertexTangent(sum, c.normal, tangent);
        ExpectTangent(c.tangent, tangent);
    }
}

TEST(TangentFrame, FinishOrthogonalisesAndMirroredUvsFlipHandedness)
{
    const Vector3f p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0), normal(0, 0, 1);
    struct Case
    {
        Vector2f uv[3];
        Vector4f tangent;
    };
    // The second case maps u = 1 - x, so the tangent points along -x while the bitangent stays +y.
    // The cross product of normal and tangent is then -y, opposite to the bitangent, which makes w
    // -1.
    const Case cases[] = {
        {{Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)}, Vector4f(1, 0, 0, 1)},
        {{Vector2f(1, 0), Vector2f(0, 0), Vector2f(1, 1)}, Vector4f(-1, 0, 0, -1)},
    };
    for (const Case& c : cases)
    {
        TangentContribution corners[3];
        TriangleTangentContribution(p0, p1, p2, c.uv[0], c.uv[1], c.uv[2], corners);
        Vector4f tangent;
        // One corner is enough here, since its angle weight drops out when the tangent is
        // normalised.
        FinishVertexTangent(corners[0], normal, tangent);
        ExpectTangent(c.tangent, tangent);
    }

    // A tangent leaning out of the surface is projected onto it.
    TangentContribution leaning;
    // Removing the part along the normal turns (2, 0, 5) into (2, 0, 0), which normalises to (1,
    // 0, 0). Normal cross tangent is +y, like the bitangent, so w is 1.
    leaning.tangent[0] = 2;
    leaning.tangent[2] = 5;
    leaning.bitangent[1] = 1;
    Vector4f tangent;
    FinishVertexTangent(leaning, normal, tangent);
    ExpectTangent(Vector4f(1, 0, 0, 1), tangent);
}
} // namespace TangentFrameTests
