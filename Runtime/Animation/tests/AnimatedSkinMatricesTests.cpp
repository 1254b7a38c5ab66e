// Bone matrices of a skinned mesh read from an animator's animated pose: the
// skeleton's global matrices brought into the renderer's space, bind poses
// applied, identity (and one error) without a pose.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/AnimatedSkinMatrices.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "tests/support/LogCapture.h"

namespace animated_skin_matrices_tests
{
// The pose the fake animator source hands out.
struct FakePose
{
    std::vector<Matrix4x4f> globals;
    Quaternionf rootRotation = Quaternionf::identity;
    bool available = true;
    int released = 0;
};
FakePose& Pose()
{
    static FakePose pose;
    return pose;
}
bool AcquireFake(Animator&, int, AnimatedSkeletonPose& out)
{
    if (!Pose().available)
        return false;
    out.globalMatrices = Pose().globals.data();
    out.nodeCount = int(Pose().globals.size());
    out.rootRotation = Pose().rootRotation;
    return true;
}
void ReleaseFake(Animator&, AnimatedSkeletonPose&)
{
    ++Pose().released;
}

Matrix4x4f Placed(const Vector3f& position, const Quaternionf& rotation)
{
    Matrix4x4f m;
    m.SetTRS(position, rotation, Vector3f(1, 1, 1));
    return m;
}

void ExpectNear(const Matrix4x4f& expected, const Matrix4x4f& actual, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected.m_Data[i], actual.m_Data[i], 1e-5f) << what << " element " << i;
}

class AnimatedSkinMatricesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Pose() = FakePose();
        SetAnimatedPoseSource(&AcquireFake, &ReleaseFake);
    }
    void TearDown() override { SetAnimatedPoseSource(nullptr, nullptr); }
    // Any non-null animator: the fake source never reads it.
    Animator* animator = reinterpret_cast<Animator*>(this);
};

TEST_F(AnimatedSkinMatricesTest, AnIdentityRootWithoutBindPosesGivesTheGlobalsWithAClosedBottomRow)
{
    Matrix4x4f odd = Placed(Vector3f(1, 2, 3), Quaternionf(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)));
    odd.Get(3, 0) = 7.0f;
    odd.Get(3, 3) = 2.0f;
    Pose().globals = {Matrix4x4f::identity, odd, Placed(Vector3f(-4, 0, 1), Quaternionf::identity)};
    const UInt16 nodes[] = {2, 1};
    Matrix4x4f out[2];
    AnimatedSkinMatricesJob job;
    job.animator = animator;
    job.boneNodes = nodes;
    job.boneCount = 2;
    job.output = out;
    ComputeAnimatedSkinMatrices(job);
    Matrix4x4f expected = odd;
    expected.Get(3, 0) = 0.0f;
    expected.Get(3, 3) = 1.0f;
    ExpectNear(Pose().globals[2], out[0], "bone 0");
    ExpectNear(expected, out[1], "bone 1");
    EXPECT_EQ(1, Pose().released);
}

TEST_F(AnimatedSkinMatricesTest, TheRootAndBindPosesBringBonesIntoTheRenderersSpace)
{
    const Quaternionf rootRotation = EulerToQuaternion(Vector3f(0.3f, -0.7f, 1.1f));
    const Matrix4x4f root = Placed(Vector3f(5, -2, 1), rootRotation);
    const Matrix4x4f bone = Placed(Vector3f(1, 4, -3), EulerToQuaternion(Vector3f(-0.2f, 0.5f, 0.9f)));
    Pose().globals = {bone, root};
    Pose().rootRotation = rootRotation;
    SharedMeshData* mesh = new SharedMeshData(kMemDefault);
    mesh->m_BindPoses.push_back(Placed(Vector3f(0.5f, 0, 2), EulerToQuaternion(Vector3f(1.0f, 0.1f, 0))));
    const UInt16 nodes[] = {0};
    Matrix4x4f out[1];
    AnimatedSkinMatricesJob job;
    job.animator = animator;
    job.boneNodes = nodes;
    job.rootNode = 1;
    job.boneCount = 1;
    job.bindPoseSource = mesh;
    job.output = out;
    ComputeAnimatedSkinMatrices(job);
    Matrix4x4f rootInverse;
    rootInverse.SetTRS(Vector3f(0, 0, 0), Conjugate(rootRotation), Vector3f(1, 1, 1));
    Matrix4x4f untranslate;
    untranslate.SetTranslate(Vector3f(-5, 2, -1));
    ExpectNear(rootInverse * untranslate * bone * mesh->m_BindPoses[0], out[0], "bind posed");

    // In the skeleton's space the bind poses and the root stay out.
    job.localToRoot = true;
    ComputeAnimatedSkinMatrices(job);
    ExpectNear(bone, out[0], "local to root");
    ThreadSharedObject::Release(mesh);
}

TEST_F(AnimatedSkinMatricesTest, WithoutAPoseEveryMatrixIsTheIdentityAndOneErrorIsLogged)
{
    Pose().available = false;
    LogCapture log;
    const UInt16 nodes[] = {0, 0, 0};
    Matrix4x4f out[3];
    for (Matrix4x4f& m : out)
        m = Placed(Vector3f(1, 1, 1), Quaternionf::identity);
    AnimatedSkinMatricesJob job;
    job.animator = animator;
    job.boneNodes = nodes;
    job.boneCount = 3;
    job.output = out;
    ComputeAnimatedSkinMatrices(job);
    for (const Matrix4x4f& m : out)
        ExpectNear(Matrix4x4f::identity, m, "no pose");
    EXPECT_EQ(1, log.CountMessages("no animated pose. thread failure.", kLogTypeError));
    EXPECT_EQ(0, Pose().released);
}

TEST_F(AnimatedSkinMatricesTest, AnOwnedRecordIsFreedAndItsBindPoseReferenceReleasedEvenWithoutBones)
{
    SharedMeshData* mesh = new SharedMeshData(kMemDefault);
    mesh->Retain();
    AnimatedSkinMatricesJob* job = NewWithLabel<AnimatedSkinMatricesJob>(kMemTempJobAlloc);
    job->animator = animator;
    job->bindPoseSource = mesh;
    job->ownsRecord = true;
    ComputeAnimatedSkinMatrices(*job);
    EXPECT_EQ(1, mesh->GetRefCount());
    ThreadSharedObject::Release(mesh);
}

TEST_F(AnimatedSkinMatricesTest, BoneNodesOutsideTheSkeletonGiveTheIdentity)
{
    Pose().globals = {Matrix4x4f::identity, Placed(Vector3f(1, 0, 0), Quaternionf::identity)};
    const UInt16 nodes[] = {1, 9};
    Matrix4x4f out[2];
    AnimatedSkinMatricesJob job;
    job.animator = animator;
    job.boneNodes = nodes;
    job.boneCount = 2;
    job.output = out;
    ComputeAnimatedSkinMatrices(job);
    ExpectNear(Pose().globals[1], out[0], "inside");
    ExpectNear(Matrix4x4f::identity, out[1], "outside");
}
} // namespace animated_skin_matrices_tests
