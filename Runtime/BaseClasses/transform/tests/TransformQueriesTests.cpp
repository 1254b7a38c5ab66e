/*
 * Checks the transform queries on small hand-built hierarchies, mostly against expected values
 * recomputed in double precision from the same TestNode lists. The reference side turns each node
 * into an affine matrix and chains these along the parent indices; the tested side builds a
 * TransformHierarchy from the list and queries it through a TransformAccess holding the hierarchy
 * and a node index. Other cases compare with hand-derived signs and numbers, or check that a
 * forward and an inverse query cancel. Each hierarchy is freed by the test that built it, and the
 * non-fatal EXPECT macros let a failing test still reach that call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/BaseClasses/transform/tests/TransformTestHierarchy.h"

namespace
{
// Double-precision reference: affine maps as row-major 3x4 matrices built
// from the textbook quaternion rotation matrix.
struct Affine
{
    // Column 3 holds the translation. The fourth row is implied to be 0 0 0 1 and is not stored,
    // so Multiply has to account for it.
    double m[3][4];
};

// Expects a unit quaternion: nothing is normalised here, and any other length would give a matrix
// that is not a pure rotation. LevelInverse relies on this when it uses the transpose as the
// inverse.
Affine Rotation(const Quaternionf& qf)
{
    const double x = qf.x, y = qf.y, z = qf.z, w = qf.w;
    Affine a = {{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y), 0},
                 {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x), 0},
                 {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y), 0}}};
    return a;
}

// The result applies b first and then a, so a parent goes on the left and its child on the right.
Affine Multiply(const Affine& a, const Affine& b)
{
    Affine r;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            // The implied last row of b has its 1 in column 3, so only that column picks up the
            // translation of a; the other columns start at zero.
            double v = j == 3 ? a.m[i][3] : 0.0;
            for (int k = 0; k < 3; ++k)
                v += a.m[i][k] * b.m[k][j];
            r.m[i][j] = v;
        }
    }
    return r;
}

// Builds T * R * S. Scaling column k by s[k] makes the scale act on the local axes before the
// rotation; scaling rows instead would stretch along the parent's axes.
Affine Trs(const TestNode& n)
{
    Affine r = Rotation(n.q);
    const double s[3] = {n.s.x, n.s.y, n.s.z};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            r.m[i][k] *= s[k];
    r.m[0][3] = n.t.x;
    r.m[1][3] = n.t.y;
    r.m[2][3] = n.t.z;
    return r;
}

// diag(safeInverse(S)) * R^T * translate(-T).
Affine LevelInverse(const TestNode& n)
{
    const Affine rot = Rotation(n.q);
    const double s[3] = {n.s.x, n.s.y, n.s.z};
    const double t[3] = {n.t.x, n.t.y, n.t.z};
    Affine r;
    for (int i = 0; i < 3; ++i)
    {
        // A scale too close to zero is replaced by 1, so that axis passes through unscaled instead
        // of becoming infinite. For example 0 and 1e-10 both give 1, while -4 gives -0.25.
        const double inv = std::fabs(s[i]) >= 1e-9 ? 1.0 / s[i] : 1.0;
        double tr = 0;
        for (int k = 0; k < 3; ++k)
        {
            // The swapped indices read the transpose, which is the inverse of a rotation. Row i is
            // then scaled, since the inverse scale acts after the inverse rotation.
            r.m[i][k] = rot.m[k][i] * inv;
            // Uses the row that has just been scaled, so the translation gets the same inverse
            // scale as the rest of the row.
            tr -= r.m[i][k] * t[k];
        }
        r.m[i][3] = tr;
    }
    return r;
}

// Climbs from the node to the root, putting each ancestor on the left. A negative parent index
// ends the walk.
Affine WorldMatrix(const std::vector<TestNode>& nodes, SInt32 index)
{
    Affine m = Trs(nodes[index]);
    for (SInt32 p = nodes[index].parent; p >= 0; p = nodes[p].parent)
        m = Multiply(Trs(nodes[p]), m);
    return m;
}

// Inverting a product reverses its order, so ancestors are appended on the right and a world point
// passes through the root's inverse first. It is composed level by level because a zero scale has
// no true matrix inverse, yet each LevelInverse stays defined.
Affine WorldInverse(const std::vector<TestNode>& nodes, SInt32 index)
{
    Affine m = LevelInverse(nodes[index]);
    for (SInt32 p = nodes[index].parent; p >= 0; p = nodes[p].parent)
        m = Multiply(m, LevelInverse(nodes[p]));
    return m;
}

Quaternionf AxisAngle(float x, float y, float z, float angle)
{
    const float len = std::sqrt(x * x + y * y + z * z);
    const float s = std::sin(angle * 0.5f) / len;
    return Quaternionf(x * s, y * s, z * s, std::cos(angle * 0.5f));
}

void ExpectMatrixNear(const Matrix4x4f& actual, const Affine& expected, double tolerance, const char* what)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(actual.Get(i, j), expected.m[i][j], tolerance) << what << " (" << i << ", " << j << ")";
    // The bottom row is compared exactly, because an affine result must hold these constants with
    // no rounding.
    EXPECT_EQ(actual.Get(3, 0), 0.0f) << what;
    EXPECT_EQ(actual.Get(3, 1), 0.0f) << what;
    EXPECT_EQ(actual.Get(3, 2), 0.0f) << what;
    EXPECT_EQ(actual.Get(3, 3), 1.0f) << what;
}

// A tolerance of 0 is allowed and demands exact equality.
void ExpectVectorNear(const Vector3f& v, double x, double y, double z, double tolerance, const char* what)
{
    EXPECT_NEAR(v.x, x, tolerance) << what;
    EXPECT_NEAR(v.y, y, tolerance) << what;
    EXPECT_NEAR(v.z, z, tolerance) << what;
}

// Compares component by component, so q and -q count as different although they describe the same
// rotation. Expected values must therefore have the right overall sign.
void ExpectQuatEq(const Quaternionf& q, float x, float y, float z, float w)
{
    EXPECT_NEAR(q.x, x, 1e-6f);
    EXPECT_NEAR(q.y, y, 1e-6f);
    EXPECT_NEAR(q.z, z, 1e-6f);
    EXPECT_NEAR(q.w, w, 1e-6f);
}

struct HierarchyCase
{
    // Passed to SCOPED_TRACE, so a failure inside a loop over the cases shows which hierarchy
    // caused it.
    const char* name;
    std::vector<TestNode> nodes;
};

// Each node lists parent index, translation, rotation and scale, with parents placed before their
// children. The second case also branches: its last node hangs off the root, so a query that
// assumed the parent is the previous index would fail there.
std::vector<HierarchyCase> Cases()
{
    const Quaternionf id(0, 0, 0, 1);
    const Quaternionf r1 = AxisAngle(1, 2, 3, 0.7f);
    const Quaternionf r2 = AxisAngle(-2, 1, 0.5f, 1.9f);
    const Quaternionf r3 = AxisAngle(0, 0, 1, -2.4f);
    return {
        {"mirrored parent",
         {{-1, {1, 2, 3}, id, {-1, 1, 1}}, {0, {4, 5, 6}, r1, {1, 1, 1}}, {1, {0.5f, -1, 2}, r2, {1, 1, 1}}}},
        {"rotated negative non-uniform chain",
         {{-1, {1, -2, 0.5f}, r1, {-2, 1, 3}},
          {0, {0.3f, 1, -1}, r2, {1, -0.5f, 1}},
          {1, {-1, 2, 2}, r3, {0.5f, 0.5f, -2}},
          {0, {3, 3, 3}, r3, {1, 1, 1}}}},
        {"zero scale axis",
         {{-1, {2, 0, 0}, r1, {1, 0, 2}}, {0, {1, 1, 1}, r2, {1, 1, 1}}, {1, {0, 1, -1}, r3, {2, 2, 2}}}},
        {"all negative", {{-1, {0, 0, 0}, r2, {-1, -1, -1}}, {0, {1, 2, 3}, r1, {-3, -3, -3}}}},
    };
}

// With no parent to combine, the position and all 16 matrix elements must equal the local values
// exactly. Only the rotation is given a small tolerance.
TEST(TransformQueriesTest, RootWorldValuesEqualLocal)
{
    const Quaternionf q = AxisAngle(1, 1, 0, 0.8f);
    TransformHierarchy* h = BuildTestHierarchy({{-1, {1, 2, 3}, q, {2, -1, 0.5f}}});
    const TransformAccess a{h, 0};
    ExpectVectorNear(GetWorldPosition(a), 1, 2, 3, 0, "position");
    ExpectQuatEq(GetWorldRotation(a), q.x, q.y, q.z, q.w);
    Matrix4x4f m, expected;
    expected.SetTRS({1, 2, 3}, q, {2, -1, 0.5f});
    GetLocalToWorldMatrix(a, m);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(m.GetPtr()[k], expected.GetPtr()[k]) << k;
    EXPECT_EQ(GetDepth(a), 0);
    FreeTransformHierarchy(h);
}

TEST(TransformQueriesTest, WorldMatricesAndPointsMatchDoubleReference)
{
    for (const HierarchyCase& c : Cases())
    {
        SCOPED_TRACE(c.name);
        TransformHierarchy* h = BuildTestHierarchy(c.nodes);
        for (SInt32 i = 0; i < SInt32(c.nodes.size()); ++i)
        {
            const TransformAccess a{h, i};
            const Affine world = WorldMatrix(c.nodes, i);
            Matrix4x4f m;
            ExpectMatrixNear(GetLocalToWorldMatrix(a, m), world, 1e-4, "localToWorld");
            ExpectVectorNear(GetWorldPosition(a), world.m[0][3], world.m[1][3], world.m[2][3], 1e-4, "position");

            // These values are exact in float as well, so the reference and the queries start from
            // the same input.
            const double p[3] = {0.25, -1.5, 2.0};
            double wp[3], wv[3];
            for (int r = 0; r < 3; ++r)
            {
                // A vector takes only the linear part, scale and skew included; a point adds the
                // translation on top.
                wv[r] = world.m[r][0] * p[0] + world.m[r][1] * p[1] + world.m[r][2] * p[2];
                wp[r] = wv[r] + world.m[r][3];
            }
            const Vector3f pf(0.25f, -1.5f, 2.0f);
            ExpectVectorNear(TransformPoint(a, pf), wp[0], wp[1], wp[2], 1e-4, "TransformPoint");
            ExpectVectorNear(TransformVector(a, pf), wv[0], wv[1], wv[2], 1e-4, "TransformVector");

            // For the zero scale case this is the per-level inverse with the flat axis passed
            // through, not the inverse of the world matrix above, which is singular.
            const Affine inverse = WorldInverse(c.nodes, i);
            ExpectMatrixNear(GetWorldToLocalMatrix(a, m), inverse, 1e-4, "worldToLocal");
            double ip[3], iv[3];
            for (int r = 0; r < 3; ++r)
            {
                iv[r] = inverse.m[r][0] * p[0] + inverse.m[r][1] * p[1] + inverse.m[r][2] * p[2];
                ip[r] = iv[r] + inverse.m[r][3];
            }
            ExpectVectorNear(InverseTransformPoint(a, pf), ip[0], ip[1], ip[2], 1e-4, "InverseTransformPoint");
            ExpectVectorNear(InverseTransformVector(a, pf), iv[0], iv[1], iv[2], 1e-4, "InverseTransformVector");
        }
        FreeTransformHierarchy(h);
    }
}

// Where no level skews (a non-uniform scale only above children whose
// rotations keep the axes; uniform scales anywhere), world linear part = rotation(worldRotation) * diag(lossy).
TEST(TransformQueriesTest, WorldRotationAndLossyScaleRebuildTheWorldMatrix)
{
    const Quaternionf id(0, 0, 0, 1);
    const Quaternionf r1 = AxisAngle(1, 2, 3, 0.7f);
    const Quaternionf r2 = AxisAngle(-2, 1, 0.5f, 1.9f);
    // In the fourth chain a quarter turn about z swaps the parent's x and y scales. Mirroring by
    // the negative x turns it into the opposite quarter turn, and the lossy scale that rebuilds
    // the matrix is (-3, -2, 1): magnitudes 3, 2 and 0.5 times the child's (1, -1, 2), with x
    // negated by the parent's sign.
    const std::vector<std::vector<TestNode>> chains = {
        {{-1, {0, 0, 0}, id, {-1, 1, 1}}, {0, {1, 0, 0}, r1, {1, 1, 1}}},
        {{-1, {0, 0, 0}, id, {-1, -1, 1}}, {0, {1, 0, 0}, r1, {1, 1, 1}}},
        {{-1, {0, 0, 0}, r2, {-2, 3, 0.5f}}, {0, {1, 0, 0}, id, {-1.5f, -1.5f, -1.5f}}},
        {{-1, {0, 0, 0}, r2, {-2, 3, 0.5f}}, {0, {1, 0, 0}, AxisAngle(0, 0, 1, 1.5707963f), {1, -1, 2}}},
        {{-1, {0, 0, 0}, r1, {2, 2, 2}}, {0, {1, 0, 0}, r2, {-1, 1, 1}}, {1, {0, 1, 0}, r1, {1, -1, 1}}},
    };
    for (const std::vector<TestNode>& nodes : chains)
    {
        TransformHierarchy* h = BuildTestHierarchy(nodes);
        // Every level: a root (its world rotation is its own) as well as
        // the nodes below it.
        for (SInt32 node = 0; node < SInt32(nodes.size()); ++node)
        {
            const TransformAccess a{h, node};
            const Affine world = WorldMatrix(nodes, node);
            const Quaternionf q = GetWorldRotation(a);
            const Vector3f lossy = GetWorldScaleLossy(a);
            const Affine rq = Rotation(q);
            const double l[3] = {lossy.x, lossy.y, lossy.z};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(rq.m[i][j] * l[j], world.m[i][j], 1e-4) << i << " " << j;
            // No skew: the off-diagonal of the world scale matrix vanishes.
            const Matrix3x3f sm = GetWorldScaleMatrix(a);
            // The lossy scale is worked out on its own: bit for bit the diagonal.
            EXPECT_EQ(lossy.x, sm.Get(0, 0));
            EXPECT_EQ(lossy.y, sm.Get(1, 1));
            EXPECT_EQ(lossy.z, sm.Get(2, 2));
            for (int i = 0; i < 3; ++i)
            {
                for (int j = 0; j < 3; ++j)
                {
                    if (i != j)
                    {
                        EXPECT_NEAR(sm.Get(i, j), 0.0f, 1e-5f);
                    }
                }
            }

            Vector3f position;
            Quaternionf rotation;
            // The combined query must agree with the separate rotation query and with the
            // reference position.
            GetWorldPositionAndRotation(a, position, rotation);
            ExpectQuatEq(rotation, q.x, q.y, q.z, q.w);
            ExpectVectorNear(position, world.m[0][3], world.m[1][3], world.m[2][3], 1e-4, "position");
        }
        FreeTransformHierarchy(h);
    }
}

// A mirror M turns a rotation R into M * R * M. In quaternion terms, negating one axis keeps that
// component and w and flips the other two, so a negative x scale flips y and z.
TEST(TransformQueriesTest, NegativeParentScaleMirrorsChildRotation)
{
    const Quaternionf c = AxisAngle(1, 2, 3, 0.7f);
    const Quaternionf id(0, 0, 0, 1);
    TransformHierarchy* h = BuildTestHierarchy({{-1, {0, 0, 0}, id, {-1, 1, 1}}, {0, {0, 0, 0}, c, {1, 1, 1}}});
    ExpectQuatEq(GetWorldRotation({h, 1}), c.x, -c.y, -c.z, c.w);
    FreeTransformHierarchy(h);

    // Two mirrors combine: x flips y and z, y flips x and z, so z is flipped twice and only x and
    // y end up negated.
    h = BuildTestHierarchy({{-1, {0, 0, 0}, id, {-1, -1, 1}}, {0, {0, 0, 0}, c, {1, 1, 1}}});
    ExpectQuatEq(GetWorldRotation({h, 1}), -c.x, -c.y, c.z, c.w);
    FreeTransformHierarchy(h);

    // The parent's own rotation is applied after mirroring.
    const Quaternionf p = AxisAngle(0, 1, 0, 1.1f);
    h = BuildTestHierarchy({{-1, {0, 0, 0}, p, {-1, 1, 1}}, {0, {0, 0, 0}, c, {1, 1, 1}}});
    const Quaternionf expected = p * Quaternionf(c.x, -c.y, -c.z, c.w);
    ExpectQuatEq(GetWorldRotation({h, 1}), expected.x, expected.y, expected.z, expected.w);
    FreeTransformHierarchy(h);
}

TEST(TransformQueriesTest, MirrorIgnoresScaleMagnitudeAndZero)
{
    const Quaternionf q(0.1f, 0.2f, 0.3f, 0.9f);
    // Tiny scales still count by sign. Multiplying them together to find the signs would
    // underflow, since 1e-30 * 1e-30 is 0 in float.
    ExpectQuatEq(MirrorRotationByScale(q, {-1e-30f, 1e-30f, 1e-30f}), 0.1f, -0.2f, -0.3f, 0.9f);
    ExpectQuatEq(MirrorRotationByScale(q, {0, -1, 1}), -0.1f, 0.2f, 0.3f, 0.9f);
    // Mirroring twice by the same scale must restore the input. Here x and z are negated by the
    // first call and back by the second, while y flips twice within each call.
    const Quaternionf twice = MirrorRotationByScale(MirrorRotationByScale(q, {-2, 3, -4}), {-2, 3, -4});
    ExpectQuatEq(twice, q.x, q.y, q.z, q.w);
}

TEST(TransformQueriesTest, TransformDirectionUsesRotationAndSignsOnly)
{
    const Quaternionf id(0, 0, 0, 1);
    const Quaternionf c = AxisAngle(0, 0, 1, 0.5f);
    const Vector3f d = Normalize(Vector3f(0.3f, 0.4f, 0.5f));

    TransformHierarchy* h = BuildTestHierarchy({{-1, {5, 5, 5}, id, {2, 2, 2}}, {0, {1, 0, 0}, c, {3, 1, 1}}});
    const Vector3f r = TransformDirection({h, 1}, d);
    // Parent and own scales of 2 and 3 must not change the length of a unit direction.
    EXPECT_NEAR(Magnitude(r), 1.0f, 1e-6f);
    FreeTransformHierarchy(h);

    h = BuildTestHierarchy({{-1, {0, 0, 0}, id, {-2, 1, 1}}, {0, {0, 0, 0}, id, {1, 1, 1}}});
    // Mirroring an identity rotation leaves it identity, so the world rotation alone cannot give
    // this flip. The sign of the parent's scale has to reach the direction itself.
    ExpectVectorNear(TransformDirection({h, 1}, d), -d.x, d.y, d.z, 1e-6, "mirrored x");
    FreeTransformHierarchy(h);

    // The node's own negative scale does not flip the direction.
    h = BuildTestHierarchy({{-1, {0, 0, 0}, id, {1, 1, 1}}, {0, {0, 0, 0}, id, {-1, 1, 1}}});
    ExpectVectorNear(TransformDirection({h, 1}, d), d.x, d.y, d.z, 1e-6, "own scale");
    FreeTransformHierarchy(h);
}

// Holds even for the zero scale case, because directions ignore scale magnitude and so lose no
// axis. The input is not of unit length, so a query that normalised its result would fail too.
TEST(TransformQueriesTest, InverseTransformDirectionUndoesTransformDirection)
{
    for (const HierarchyCase& c : Cases())
    {
        SCOPED_TRACE(c.name);
        TransformHierarchy* h = BuildTestHierarchy(c.nodes);
        const Vector3f d(0.6f, -0.8f, 0.25f);
        for (SInt32 i = 0; i < SInt32(c.nodes.size()); ++i)
        {
            const Vector3f back = InverseTransformDirection({h, i}, TransformDirection({h, i}, d));
            ExpectVectorNear(back, d.x, d.y, d.z, 1e-5, "round trip");
        }
        FreeTransformHierarchy(h);
    }
}

TEST(TransformQueriesTest, InverseTransformPointLeavesZeroScaleAxisUnscaled)
{
    const Quaternionf id(0, 0, 0, 1);
    TransformHierarchy* h = BuildTestHierarchy({{-1, {1, 2, 3}, id, {2, 0, 4}}, {0, {0, 0, 0}, id, {1, 1, 1}}});
    // Traced: (5, 7, 11) minus (1, 2, 3) is (4, 5, 8), and dividing by (2, 0, 4) gives (2, 5, 2)
    // because y is left as it is. The child is an identity and changes nothing.
    const Vector3f local = InverseTransformPoint({h, 1}, {5, 7, 11});
    // (p - T) divided per axis, with the zero axis passed through.
    ExpectVectorNear(local, 2, 5, 2, 1e-6, "zero axis");
    EXPECT_TRUE(IsFinite(InverseTransformVector({h, 1}, {1, 1, 1})));
    FreeTransformHierarchy(h);
    // The 1e-10 entry shows that the cutoff covers near-zero values as well as exact zero.
    ExpectVectorNear(SafeInverseScale({0, 1e-10f, -4}), 1, 1, -0.25, 0, "safe inverse");
}

TEST(TransformQueriesTest, NoScaleMatricesAreRigidInverses)
{
    const Quaternionf r1 = AxisAngle(1, 2, 3, 0.7f);
    const Quaternionf r2 = AxisAngle(-2, 1, 0.5f, 1.9f);
    TransformHierarchy* h = BuildTestHierarchy({{-1, {1, 2, 3}, r1, {-2, 3, 0.5f}}, {0, {1, -1, 2}, r2, {4, 4, 4}}});
    const TransformAccess a{h, 1};
    Matrix4x4f l2w, w2l;
    GetLocalToWorldMatrixNoScale(a, l2w);
    GetWorldToLocalMatrixNoScale(a, w2l);
    // Leaving out scale affects only the axes. The translation is still the full world position,
    // in which the root's scale stretches the child's offset (1, -1, 2) to (-2, -3, 1) before
    // rotation.
    const Vector3f position = GetWorldPosition(a);
    ExpectVectorNear(l2w.GetPosition(), position.x, position.y, position.z, 1e-5, "translation");
    ExpectVectorNear(Vector3f(Magnitude(l2w.GetAxisX()), Magnitude(l2w.GetAxisY()), Magnitude(l2w.GetAxisZ())), 1, 1, 1,
                     1e-5, "unit axes");
    // Unit axes alone would not rule out skew or a mismatched inverse; the product being identity
    // checks that the two matrices cancel, translation included.
    const Matrix4x4f product = w2l * l2w;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(product.Get(i, j), i == j ? 1.0f : 0.0f, 1e-5f);
    FreeTransformHierarchy(h);
}

// A long chain runs without recursion; the inverse still undoes the forward map.
TEST(TransformQueriesTest, DeepChainRoundTrip)
{
    std::vector<TestNode> nodes;
    const Quaternionf r = AxisAngle(0, 1, 0, 0.001f);
    nodes.push_back({-1, {0, 0, 0}, r, {1, 1, 1}});
    // Scales of 1 and -1 exercise the mirroring on every other level without growing or shrinking
    // anything, and the tiny offsets keep the leaf within about 5 units of the root.
    for (int i = 1; i < 5000; ++i)
        nodes.push_back({i - 1, {0.001f, 0, 0}, r, {i % 2 ? -1.0f : 1.0f, 1, 1}});
    TransformHierarchy* h = BuildTestHierarchy(nodes);
    const TransformAccess leaf{h, 4999};
    // Depth counts the ancestors, so the root is 0 and the last of 5000 chained nodes is 4999.
    EXPECT_EQ(GetDepth(leaf), 4999);
    const Vector3f p(0.5f, 0.25f, -0.75f);
    const Vector3f back = InverseTransformPoint(leaf, TransformPoint(leaf, p));
    // The tolerance is far looser than elsewhere because float rounding builds up over thousands
    // of levels in both directions.
    ExpectVectorNear(back, p.x, p.y, p.z, 1e-2, "deep round trip");
    FreeTransformHierarchy(h);
}
} // namespace
