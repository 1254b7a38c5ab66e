/*
 * Computes world-space values of a node by walking parentIndices from the node until a negative
 * index marks the root. Values are carried upwards level by level, each parent applying scale,
 * then rotation, then translation; the inverse queries compose the inverted levels in the opposite
 * order. Rotations and directions take only the signs of ancestor scales, while points and vectors
 * take the full scale. The queries only read the hierarchy, so the caller must pass a valid index
 * and keep the arrays unchanged during the walk.
 */
#include "Runtime/BaseClasses/transform/TransformQueries.h"

#include <cmath>

#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/transform/TransformType.h"

namespace
{
// Signs differ and neither is zero: the product is negative, computed
// without the underflow of multiplying tiny scales.
inline bool ProductNegative(float a, float b)
{
    return (a < 0.0f && b > 0.0f) || (a > 0.0f && b < 0.0f);
}

// Flips the components of v whose scale is negative; a zero scale counts as positive.
inline Vector3f NegateWhereNegative(const Vector3f& v, const Vector3f& s)
{
    return Vector3f(s.x < 0.0f ? -v.x : v.x, s.y < 0.0f ? -v.y : v.y, s.z < 0.0f ? -v.z : v.z);
}

// diag(safeInverse(S)) * rotation(R^-1) * translation(-T).
inline void SetLevelInverse(const NodeTRS& node, Matrix4x4f& m)
{
    m.SetTRInverse(node.t, node.q);
    const Vector3f inv = SafeInverseScale(node.s);
    // The inverse scale stands leftmost in the product, so it multiplies whole rows, including the
    // translation in column 3. A scale of 2 on x halves all of row 0.
    for (int column = 0; column < 4; ++column)
    {
        m.Get(0, column) *= inv.x;
        m.Get(1, column) *= inv.y;
        m.Get(2, column) *= inv.z;
    }
}

inline Matrix3x3f RotationTimesScale(const NodeTRS& node)
{
    Matrix3x3f m;
    QuaternionToMatrix(node.q, m);
    m.Scale(node.s);
    return m;
}
} // namespace

// For s = (-1, 1, 1), y * z is positive and x stays, while x * z and x * y are negative, so y and
// z flip; w is never touched. A zero component causes no flip.
Quaternionf MirrorRotationByScale(const Quaternionf& q, const Vector3f& s)
{
    return Quaternionf(ProductNegative(s.y, s.z) ? -q.x : q.x, ProductNegative(s.x, s.z) ? -q.y : q.y,
                       ProductNegative(s.x, s.y) ? -q.z : q.z, q.w);
}

Vector3f SafeInverseScale(const Vector3f& s)
{
    // A scale of (2, 0, -4) gives (0.5, 1, -0.25). The limit avoids a division by zero, so inverse
    // queries stay finite on a flattened axis but do not undo its scale.
    const float kMin = 1e-9f;
    return Vector3f(std::fabs(s.x) >= kMin ? 1.0f / s.x : 1.0f, std::fabs(s.y) >= kMin ? 1.0f / s.y : 1.0f,
                    std::fabs(s.z) >= kMin ? 1.0f / s.z : 1.0f);
}

Quaternionf GetWorldRotation(TransformAccess access)
{
    const TransformHierarchy& h = *access.hierarchy;
    Quaternionf q = h.localTransforms[access.index].q;
    for (SInt32 p = h.parentIndices[access.index]; p >= 0; p = h.parentIndices[p])
    {
        const NodeTRS& node = h.localTransforms[p];
        // The ancestor's scale acts before its rotation, so the mirroring comes first. The node's
        // own scale has no part in its world rotation.
        q = node.q * MirrorRotationByScale(q, node.s);
    }
    return q;
}

// Gives the same results as the two separate queries with a single walk up the tree.
void GetWorldPositionAndRotation(TransformAccess access, Vector3f& position, Quaternionf& rotation)
{
    const TransformHierarchy& h = *access.hierarchy;
    Vector3f v = h.localTransforms[access.index].t;
    Quaternionf q = h.localTransforms[access.index].q;
    for (SInt32 p = h.parentIndices[access.index]; p >= 0; p = h.parentIndices[p])
    {
        const NodeTRS& node = h.localTransforms[p];
        v = node.t + RotateVectorByQuat(node.q, Scale(node.s, v));
        q = node.q * MirrorRotationByScale(q, node.s);
    }
    position = v;
    rotation = q;
}

Matrix4x4f& GetLocalToWorldMatrix(TransformAccess access, Matrix4x4f& out)
{
    const TransformHierarchy& h = *access.hierarchy;
    const NodeTRS& self = h.localTransforms[access.index];
    out.SetTRS(self.t, self.q, self.s);
    Matrix4x4f level;
    for (SInt32 p = h.parentIndices[access.index]; p >= 0; p = h.parentIndices[p])
    {
        const NodeTRS& node = h.localTransforms[p];
        level.SetTRS(node.t, node.q, node.s);
        // Each parent multiplies from the left, so the root ends up outermost. The running product
        // is both input and output.
        MultiplyMatrices3x4(level, out, out);
    }
    return out;
}

Matrix4x4f& GetWorldToLocalMatrix(TransformAccess access, Matrix4x4f& out)
{
    // L_i^-1 * L_parent^-1 * ... * L_root^-1, built from the node upwards.
    const TransformHierarchy& h = *access.hierarchy;
    SetLevelInverse(h.localTransforms[access.index], out);
    Matrix4x4f level;
    for (SInt32 p = h.parentIndices[access.index]; p >= 0; p = h.parentIndices[p])
    {
        SetLevelInverse(h.localTransforms[p], level);
        // Here each parent multiplies from the right, the reverse of GetLocalToWorldMatrix, so a
        // world point meets the root's inverse first.
        MultiplyMatrices3x4(out, level, out);
    }
    // Written out so that the result is a full affine matrix whatever the 3x4 steps leave in this
    // row.
    out.Get(3, 0) = 0.0f;
    out.Get(3, 1) = 0.0f;
    out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
    return out;
}

// Ancestor scales still count in the position, and their signs in the rotation; only the matrix
// itself carries no scale.
Matrix4x4f& GetLocalToWorldMatrixNoScale(TransformAccess access, Matrix4x4f& out)
{
    Vector3f position;
    Quaternionf rotation;
    GetWorldPositionAndRotation(access, position, rotation);
    return out.SetTR(position, rotation);
}

Matrix4x4f& GetWorldToLocalMatrixNoScale(TransformAccess access, Matrix4x4f& out)
{
    Vector3f position;
    Quaternionf rotation;
    GetWorldPositionAndRotation(access, position, rotation);
    return out.SetTRInverse(position, rotation);
}

Vector3f TransformPoint(TransformAccess access, const Vector3f& point)
{
    const TransformHierarchy& h = *access.hierarchy;
    Vector3f v = point;
    // Starts at the node itself, not at its parent as GetWorldPositionAndRotation does, so the
    // node's own scale applies. The point (0, 0, 0) gives the node's world position.
    for (SInt32 p = access.index; p >= 0; p = h.parentIndices[p])
    {
        const NodeTRS& node = h.localTransforms[p];
        v = node.t + RotateVectorByQuat(node.q, Scale(node.s, v));
    }
    return v;
}

// Like TransformPoint without the translations, so the result is independent of where the nodes
// are but changes length with their scales.
Vector3f TransformVector(TransformAccess access, const Vector3f& vector)
{
    const TransformHierarchy& h = *access.hierarchy;
    Vector3f v = vector;
    for (SInt32 p = access.index; p >= 0; p = h.parentIndices[p])
    {
        const NodeTRS& node = h.localTransforms[p];
        v = RotateVectorByQuat(node.q, Scale(node.s, v));
    }
    return v;
}

Vector3f TransformDirection(TransformAccess access, const Vector3f& direction)
{
    const TransformHierarchy& h = *access.hierarchy;
    // Only the node's rotation is used: even the signs of its own scale are ignored, and the loop
    // begins at the parent.
    Vector3f d = RotateVectorByQuat(h.localTransforms[access.index].q, direction);
    for (SInt32 p = h.parentIndices[access.index]; p >= 0; p = h.parentIndices[p])
    {
        const NodeTRS& node = h.localTransforms[p];
        d = RotateVectorByQuat(node.q, NegateWhereNegative(d, node.s));
    }
    return d;
}

Vector3f InverseTransformPoint(TransformAccess access, const Vector3f& point)
{
    // The levels apply root first; composing them as one matrix from the node
    // upwards needs no recursion, however deep the tree.
    Matrix4x4f m;
    return GetWorldToLocalMatrix(access, m).MultiplyPoint3(point);
}

// Uses the same matrix as InverseTransformPoint without its translation. An axis with a scale near
// zero is left unscaled, so it does not round-trip.
Vector3f InverseTransformVector(TransformAccess access, const Vector3f& vector)
{
    Matrix4x4f m;
    return GetWorldToLocalMatrix(access, m).MultiplyVector3(vector);
}

Vector3f InverseTransformDirection(TransformAccess access, const Vector3f& direction)
{
    // rotation(R_i^-1) * signs(S_p) * rotation(R_p^-1) * ... up to the root.
    const TransformHierarchy& h = *access.hierarchy;
    Matrix3x3f a;
    QuaternionToMatrix(Conjugate(h.localTransforms[access.index].q), a);
    Matrix3x3f level;
    for (SInt32 p = h.parentIndices[access.index]; p >= 0; p = h.parentIndices[p])
    {
        const NodeTRS& node = h.localTransforms[p];
        QuaternionToMatrix(Conjugate(node.q), level);
        for (int row = 0; row < 3; ++row)
        {
            // The signs stand to the left of the inverse rotation and so negate whole rows. A sign
            // flip is its own inverse, which makes this undo TransformDirection.
            if (node.s[row] < 0.0f)
            {
                for (int column = 0; column < 3; ++column)
                    level.Get(row, column) = -level.Get(row, column);
            }
        }
        a *= level;
    }
    return a.MultiplyVector3(direction);
}

namespace
{
// The product of every level's rotation times scale, root outermost.
Matrix3x3f WorldRotationTimesScale(TransformAccess access)
{
    const TransformHierarchy& h = *access.hierarchy;
    Matrix3x3f m = RotationTimesScale(h.localTransforms[access.index]);
    for (SInt32 p = h.parentIndices[access.index]; p >= 0; p = h.parentIndices[p])
        m = RotationTimesScale(h.localTransforms[p]) * m;
    return m;
}
} // namespace

// The transpose inverts a rotation matrix, so this strips the world rotation from the chain and
// leaves scale and skew. For a root the rotations cancel and the scale remains on the diagonal.
Matrix3x3f GetWorldScaleMatrix(TransformAccess access)
{
    const Matrix3x3f m = WorldRotationTimesScale(access);
    Matrix3x3f inverseRotation;
    QuaternionToMatrix(GetWorldRotation(access), inverseRotation);
    inverseRotation.Transpose();
    return inverseRotation * m;
}

Vector3f GetWorldScaleLossy(TransformAccess access)
{
    // Only the diagonal of GetWorldScaleMatrix, each entry summed in the same
    // order: row i of the transposed rotation is its column i.
    const TransformHierarchy& h = *access.hierarchy;
    Matrix3x3f rotation;
    float d[3];
    if (h.parentIndices[access.index] < 0)
    {
        // A root's world rotation is its own: one matrix serves both, column
        // i of rotation times scale being column i of it times s[i].
        const NodeTRS& node = h.localTransforms[access.index];
        QuaternionToMatrix(node.q, rotation);
        for (int i = 0; i < 3; ++i)
        {
            const float r0 = rotation.Get(0, i), r1 = rotation.Get(1, i), r2 = rotation.Get(2, i);
            // The column of a rotation has length 1, so the sum comes to s[i] up to rounding; a
            // scale of (2, 3, 4) gives about (2, 3, 4).
            d[i] = r0 * (r0 * node.s[i]) + r1 * (r1 * node.s[i]) + r2 * (r2 * node.s[i]);
        }
        return Vector3f(d[0], d[1], d[2]);
    }
    const Matrix3x3f m = WorldRotationTimesScale(access);
    QuaternionToMatrix(GetWorldRotation(access), rotation);
    // Skew below rotated, unevenly scaled parents lies off the diagonal and is dropped here.
    for (int i = 0; i < 3; ++i)
        d[i] = rotation.Get(0, i) * m.Get(0, i) + rotation.Get(1, i) * m.Get(1, i) + rotation.Get(2, i) * m.Get(2, i);
    return Vector3f(d[0], d[1], d[2]);
}

// Folds the stored type of each level into one, from the node up to the root, and finishes the
// result once at the end.
UInt32 GetWorldTransformType(TransformAccess access)
{
    const TransformHierarchy& h = *access.hierarchy;
    UInt32 type = h.transformType[access.index];
    for (SInt32 p = h.parentIndices[access.index]; p >= 0; p = h.parentIndices[p])
        type = CombineTransformType(type, h.transformType[p]);
    return FinishWorldTransformType(type);
}

int GetDepth(TransformAccess access)
{
    const TransformHierarchy& h = *access.hierarchy;
    int depth = 0;
    for (SInt32 p = h.parentIndices[access.index]; p >= 0; p = h.parentIndices[p])
        ++depth;
    return depth;
}
