#pragma once

#include "Runtime/BaseClasses/transform/TransformAccess.h"
#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/core/Types.h"
#include "Runtime/math/Matrix3x3f.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"

// Read-only world queries over a node of a TransformHierarchy. Nothing is
// cached: each query walks the parent indices from the node to the root, so
// the depth of the tree bounds the work. None of them allocates.

// Mirrors a rotation that passes a scale: x negated when s.y * s.z < 0, y when
// s.x * s.z < 0, z when s.x * s.y < 0. Only the signs of s matter; it is its
// own inverse.
Quaternionf MirrorRotationByScale(const Quaternionf& q, const Vector3f& s);

// Per component 1 / s, or 1 where |s| < 1e-9 (that axis is left unscaled).
Vector3f SafeInverseScale(const Vector3f& s);

// Inline: returned from a call, the vector's packing into registers went
// through memory and stalled the caller on every query.
inline Vector3f GetWorldPosition(TransformAccess access)
{
    const TransformHierarchy& h = *access.hierarchy;
    Vector3f v = h.localTransforms[access.index].t;
    for (SInt32 p = h.parentIndices[access.index]; p >= 0; p = h.parentIndices[p])
    {
        const NodeTRS& node = h.localTransforms[p];
        v = node.t + RotateVectorByQuat(node.q, Scale(node.s, v));
    }
    return v;
}
Quaternionf GetWorldRotation(TransformAccess access);
void GetWorldPositionAndRotation(TransformAccess access, Vector3f& position, Quaternionf& rotation);

Matrix4x4f& GetLocalToWorldMatrix(TransformAccess access, Matrix4x4f& out);
// Bottom row (0, 0, 0, 1).
Matrix4x4f& GetWorldToLocalMatrix(TransformAccess access, Matrix4x4f& out);
// Rigid matrices from the world rotation and position only.
Matrix4x4f& GetLocalToWorldMatrixNoScale(TransformAccess access, Matrix4x4f& out);
Matrix4x4f& GetWorldToLocalMatrixNoScale(TransformAccess access, Matrix4x4f& out);

Vector3f TransformPoint(TransformAccess access, const Vector3f& point);
Vector3f TransformVector(TransformAccess access, const Vector3f& vector);
// Rotation only; the scale signs of the ancestors are applied, magnitudes not.
Vector3f TransformDirection(TransformAccess access, const Vector3f& direction);
Vector3f InverseTransformPoint(TransformAccess access, const Vector3f& point);
Vector3f InverseTransformVector(TransformAccess access, const Vector3f& vector);
Vector3f InverseTransformDirection(TransformAccess access, const Vector3f& direction);

// World scale and skew: rotation(worldRotation)^T times the chain of
// rotation * scale matrices.
Matrix3x3f GetWorldScaleMatrix(TransformAccess access);
// The diagonal of GetWorldScaleMatrix.
Vector3f GetWorldScaleLossy(TransformAccess access);
UInt32 GetWorldTransformType(TransformAccess access);

// Number of ancestors (0 for the root).
int GetDepth(TransformAccess access);
