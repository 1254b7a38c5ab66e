/*
 * Computes the world matrix, transform type and bounds of a skinned renderer from the pose of its
 * root. ReadSkinnedRootPose takes that pose from the hierarchy, AccumulateBoxes merges
 * node-carried boxes into one min-max box, and WriteSkinnedTransformInfo turns both into the
 * renderer's fields and its scene bounds entry. The grow helpers add to what out already holds, so
 * a fresh box starts inverted, the state IsValidBoneBox reports as empty.
 */
#include "Runtime/Renderers/SkinnedTransformInfo.h"

#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/BaseClasses/transform/TransformType.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"

void ReadSkinnedRootPose(TransformAccess root, SkinnedRootPose& out)
{
    GetWorldPositionAndRotation(root, out.position, out.rotation);
    GetLocalToWorldMatrix(root, out.full);
    out.type = GetWorldTransformType(root);
}

AABB TransformBox(const AABB& box, const Matrix4x4f& m)
{
    AABB out;
    out.m_Center = m.MultiplyPoint3(box.m_Center);
    // Absolute values keep the extent positive and make the result enclose the turned box: a
    // quarter turn about z takes extent (1, 2, 3) to (2, 1, 3).
    for (int row = 0; row < 3; ++row)
        out.m_Extent[row] = std::fabs(m.Get(row, 0)) * box.m_Extent.x + std::fabs(m.Get(row, 1)) * box.m_Extent.y +
                            std::fabs(m.Get(row, 2)) * box.m_Extent.z;
    return out;
}

bool IsValidBoneBox(const MinMaxBounds& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    return !(box.min.x == inf && box.min.y == inf && box.min.z == inf) &&
           !(box.max.x == -inf && box.max.y == -inf && box.max.z == -inf);
}

void GrowByMovedBox(const AABB& box, const Matrix4x4f& m, MinMaxBounds& out)
{
    const AABB moved = TransformBox(box, m);
    out.Encapsulate(moved.m_Center - moved.m_Extent);
    out.Encapsulate(moved.m_Center + moved.m_Extent);
}

void AccumulateBoxes(const Matrix4x4f* nodes, const SInt32* boxNodes, const AABB* boxes, int count, MinMaxBounds& out)
{
    for (int i = 0; i < count; ++i)
        GrowByMovedBox(boxes[i], nodes[boxNodes[i]], out);
}

void WriteSkinnedTransformInfo(SkinnedMeshRenderer& renderer, const SkinnedRootPose& pose, bool skinned,
                               bool nonUniform, bool haveBoneBox, const MinMaxBounds& boneBox, const AABB& stored,
                               const RendererUpdateJobData& data)
{
    Matrix4x4f tr;
    tr.SetTRS(pose.position, pose.rotation, Vector3f(1, 1, 1));
    const bool hasScale = (pose.type & (kUniformScaleTransform | kNonUniformScaleTransform)) != 0;
    Matrix4x4f world = tr;
    // The rigid matrix carries no scale, so of the root's type only the odd-negative bit is kept
    // with it.
    UInt32 type = pose.type & kOddNegativeScaleTransform;
    if (!skinned && hasScale)
    {
        world = pose.full;
        type = pose.type;
    }
    if (nonUniform)
        type |= kNonUniformScaleTransform;
    Matrix4x4f inverseTR;
    inverseTR.SetTRInverse(pose.position, pose.rotation);
    AABB local, worldBox;
    if (haveBoneBox)
    {
        // haveBoneBox must mean a non-empty box: an inverted one would add +inf to -inf here and
        // give a NaN centre.
        worldBox = AABB((boneBox.min + boneBox.max) * 0.5f, (boneBox.max - boneBox.min) * 0.5f);
        local = TransformBox(worldBox, inverseTR);
    }
    else if (!hasScale)
    {
        local = stored;
        worldBox = TransformBox(stored, tr);
    }
    else
    {
        local = stored;
        // The full matrix places the box even when the written world matrix is rigid. For a
        // skinned renderer tr * (inverseTR * full) equals full, so the local box still leads to
        // the same place.
        worldBox = TransformBox(stored, pose.full);
        // A rigid world matrix leaves the root's scale to the local box.
        if (skinned)
            local = TransformBox(stored, inverseTR * pose.full);
    }
    renderer.m_WorldMatrix = world;
    renderer.m_TransformType = type;
    renderer.m_LocalAABB = local;
    renderer.m_WorldAABB = worldBox;
    renderer.m_TransformUpdateIndex = data.updateIndex;
    const SInt32 handle = renderer.GetSceneHandle();
    if (data.sceneBounds != nullptr && handle >= 0 && handle < data.sceneBoundsCount)
        data.sceneBounds[handle] = worldBox;
}
