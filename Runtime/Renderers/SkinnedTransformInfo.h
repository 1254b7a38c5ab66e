#pragma once

#include "Runtime/BaseClasses/transform/TransformAccess.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Quaternionf.h"

class SkinnedMeshRenderer;
struct RendererUpdateJobData;

// What the transform info of a skinned renderer needs of its root.
struct SkinnedRootPose
{
    Vector3f position;
    Quaternionf rotation;
    Matrix4x4f full;
    UInt32 type;
};

// Job-safe: reads the hierarchy only.
void ReadSkinnedRootPose(TransformAccess root, SkinnedRootPose& out);

// The box of a centre/extent box under a matrix (centre M c, extent |M| e).
AABB TransformBox(const AABB& box, const Matrix4x4f& m);

// Whether a min-max box holds anything (min not all +inf, max not all -inf).
bool IsValidBoneBox(const MinMaxBounds& box);
// Grows out by box moved by the matrix.
void GrowByMovedBox(const AABB& box, const Matrix4x4f& m, MinMaxBounds& out);

// Grows out by each listed box moved by its node's matrix.
void AccumulateBoxes(const Matrix4x4f* nodes, const SInt32* boxNodes, const AABB* boxes, int count, MinMaxBounds& out);

// The world matrix, transform type and both boxes of a skinned renderer,
// written into the renderer and its scene bounds entry. skinned: the world
// matrix keeps only position and rotation. With a box from the bones that
// box is the world box; else the stored box is carried by the root.
void WriteSkinnedTransformInfo(SkinnedMeshRenderer& renderer, const SkinnedRootPose& pose, bool skinned,
                               bool nonUniform, bool haveBoneBox, const MinMaxBounds& boneBox, const AABB& stored,
                               const RendererUpdateJobData& data);
