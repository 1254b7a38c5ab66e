/*
 * Turns an animator's pose into one skinning matrix per bone. The pose comes through a pair of
 * installed callbacks: it is acquired, read for each bone, handed back, and then the job record is
 * finished. Depending on the job, the output is the node's global matrix as it stands or that
 * matrix moved into the root node's space and combined with the bind pose.
 */
#include "Runtime/Animation/AnimatedSkinMatrices.h"

#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/math/Matrix3x3f.h"

namespace
{
// Null until SetAnimatedPoseSource is called. A null acquire counts as having no pose, and a null
// release is skipped.
AnimatedPoseAcquire gAcquirePose = nullptr;
AnimatedPoseRelease gReleasePose = nullptr;

// Rows and columns of the upper 3x3 block.
float Block(const Matrix4x4f& m, int row, int column)
{
    return m.Get(row, column);
}

// A job that owns its record gives up its bind pose reference and then deletes itself, so the
// caller's reference is dead afterwards. Otherwise both stay with the caller.
void FinishJob(AnimatedSkinMatricesJob& job)
{
    if (!job.ownsRecord)
        return;
    ThreadSharedObject::Release(job.bindPoseSource);
    job.bindPoseSource = nullptr;
    DeleteWithLabel(&job, kMemTempJobAlloc);
}
} // namespace

void SetAnimatedPoseSource(AnimatedPoseAcquire acquire, AnimatedPoseRelease release)
{
    gAcquirePose = acquire;
    gReleasePose = release;
}

void ComputeAnimatedSkinMatrices(AnimatedSkinMatricesJob& job)
{
    // A negative count becomes zero, so the loops below write nothing.
    const int boneCount = job.boneCount > 0 ? job.boneCount : 0;
    AnimatedSkeletonPose pose;
    const bool hasPose = job.animator != nullptr && gAcquirePose != nullptr &&
                         gAcquirePose(*job.animator, job.rootNode, pose) && pose.globalMatrices != nullptr;
    if (!hasPose)
    {
        ErrorString("no animated pose. thread failure.");
        for (int i = 0; i < boneCount; ++i)
            job.output[i] = Matrix4x4f::identity;
    }
    else if (job.localToRoot)
    {
        for (int i = 0; i < boneCount; ++i)
        {
            const int node = job.boneNodes[i];
            // A node past the end of the pose gets the identity instead of a read beyond the
            // array.
            job.output[i] = node < pose.nodeCount ? pose.globalMatrices[node] : Matrix4x4f::identity;
        }
    }
    else
    {
        Matrix3x3f r;
        // The conjugate of a unit quaternion is its inverse, so r undoes the root's rotation.
        QuaternionToMatrix(Conjugate(pose.rootRotation), r);
        const Vector3f rootTranslation = job.rootNode >= 0 && job.rootNode < pose.nodeCount
                                             ? pose.globalMatrices[job.rootNode].GetPosition()
                                             : Vector3f(0.0f, 0.0f, 0.0f);
        // With this, t below equals r * (node - root). For an unrotated root at (2, 0, 0), a node
        // at (3, 1, 0) ends at (1, 1, 0). The root's scale is not removed.
        const Vector3f inverseTranslation = r.MultiplyVector3(-rootTranslation);
        // Bind poses apply only when the mesh has one for every bone.
        const Matrix4x4f* bindPoses = nullptr;
        if (job.bindPoseSource != nullptr && int(job.bindPoseSource->m_BindPoses.size()) >= boneCount)
            bindPoses = job.bindPoseSource->m_BindPoses.data();
        for (int i = 0; i < boneCount; ++i)
        {
            const int node = job.boneNodes[i];
            Matrix4x4f& out = job.output[i];
            if (node >= pose.nodeCount)
            {
                out = Matrix4x4f::identity;
                continue;
            }
            const Matrix4x4f& g = pose.globalMatrices[node];
            // rg = R x G (upper 3x3).
            float rg[3][3];
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    rg[row][column] = r.Get(row, 0) * Block(g, 0, column) + r.Get(row, 1) * Block(g, 1, column) +
                                      r.Get(row, 2) * Block(g, 2, column);
            const Vector3f gt = g.GetPosition();
            Vector3f t = inverseTranslation + r.MultiplyVector3(gt);
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                {
                    float value = rg[row][column];
                    if (bindPoses != nullptr)
                    {
                        const Matrix4x4f& b = bindPoses[i];
                        value = rg[row][0] * Block(b, 0, column) + rg[row][1] * Block(b, 1, column) +
                                rg[row][2] * Block(b, 2, column);
                    }
                    out.Get(row, column) = value;
                }
            if (bindPoses != nullptr)
            {
                const Vector3f bt = bindPoses[i].GetPosition();
                // Uses rg and not out, because out already contains the bind pose's rotation.
                for (int row = 0; row < 3; ++row)
                    (&t.x)[row] += rg[row][0] * bt.x + rg[row][1] * bt.y + rg[row][2] * bt.z;
            }
            for (int row = 0; row < 3; ++row)
                out.Get(row, 3) = (&t.x)[row];
            out.Get(3, 0) = out.Get(3, 1) = out.Get(3, 2) = 0.0f;
            out.Get(3, 3) = 1.0f;
        }
    }
    // Released after the last read of the matrices and before FinishJob, which may delete the job
    // that holds the animator pointer.
    if (hasPose && gReleasePose != nullptr)
        gReleasePose(*job.animator, pose);
    FinishJob(job);
}
