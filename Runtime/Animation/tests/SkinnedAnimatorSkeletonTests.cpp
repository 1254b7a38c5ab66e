// A skinned renderer without bone Transforms under an animator whose
// hierarchy was optimized away: its bind poses bind to the animator's
// skeleton and its skin matrices come from the animator's pose.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Animation/AnimatedSkinMatrices.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/OssiraAnimation.h"
#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/ossira/animation/AvatarRuntime.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinningRecord.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/SkinnedRendererRegistry.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"

namespace skinned_animator_skeleton_tests
{
// The hash covers the characters of the path without the terminating zero. Skeleton ids and the
// mesh's bone names both go through this function, so equal path strings give equal hashes and a
// binding can match them.
UInt32 PathHash(const char* path)
{
    return CRC32End(CRC32Update(CRC32Begin(), path, std::strlen(path)));
}

const char kMissingBoneError[] = "The input bones do not match the skeleton of the Avatar(Rig).\nPlease check if the "
                                 "Avatar is generated in optimized mode, or if the Avatar is valid for the attached "
                                 "SkinnedMeshRenderer.";

// A device with GPU skinning: it notes what a pose upload finds in its record.
class PoseUploadDevice : public FakeGfxDevice
{
public:
    // The counter's address serves only as a non-null handle. There is no pose buffer behind it,
    // so nothing may read or write through it as one.
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override { return reinterpret_cast<GPUSkinPoseBuffer*>(&uploads); }
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const void* poseData) override
    {
        // The upload's data is taken to be the skinning record itself, which lets the device look
        // at the fence and the matrices at the very moment of the upload.
        const SkinningRecord& record = *static_cast<const SkinningRecord*>(poseData);
        ++uploads;
        // Sampled here and not after the submit, since by then the job could have finished without
        // anybody having waited for it.
        poseDone = IsJobFenceDone(record.animatorPoseFence);
        // Matrix 1 exists only with two bones or more; with fewer the member keeps its earlier
        // value, identity at first.
        if (record.boneCount > 1)
            secondBone = record.skinMatrices[1];
        FakeGfxDevice::UpdateSkinPoseBuffer(buffer, poseData);
    }
    int uploads = 0;
    bool poseDone = false;
    Matrix4x4f secondBone = Matrix4x4f::identity;
};

// Workers for the pose jobs, and a job that holds the animator's fence until
// released.
class HeldAnimatorFence
{
public:
    // The spinning job is scheduled on the animator's own fence, so pose jobs that depend on that
    // fence cannot start before Release. It occupies a thread while it spins, which is why the
    // tests that use it set up a WorkerQueue first.
    explicit HeldAnimatorFence(Animator& animator)
    {
        ScheduleJob(
            animator.GetJobFence(),
            [](void* flag)
            {
                while (!static_cast<std::atomic<bool>*>(flag)->load())
                {
                }
            },
            &m_Release, kJobScheduleImmediate);
    }
    ~HeldAnimatorFence() { Release(); }
    void Release() { m_Release = true; }

private:
    // Atomic because the test thread writes it while a worker polls it. Its initializer runs
    // before the constructor's body, so the job finds false when it starts.
    std::atomic<bool> m_Release{false};
};

// Creates the job system only if none exists and takes down only what it created, so a test can
// run alone or in a process that already has workers. Tests declare it first in their body, so it
// is destroyed last, after the held fence has let its job go.
class WorkerQueue
{
public:
    WorkerQueue() : m_Own(!JobSystemExists())
    {
        if (m_Own)
            CreateJobQueue("Job", "Worker Thread", 2);
    }
    ~WorkerQueue()
    {
        if (m_Own)
            DestroyJobQueue();
    }

private:
    bool m_Own;
};

// Rig (Animator, at y = 3) with a skeleton of "", "Hips" (y + 1), "Hips/Spine"
// (x + 1, turned 90 degrees about z) and "Body"; the renderer sits on the rig
// or on a child of it. Its mesh's three vertices are (0,1,0) on Hips and
// (2,1,0), (1,1,0) on Spine, bound with Spine unturned.
class SkinnedAnimatorSkeletonTest : public ::testing::Test
{
protected:
    // The order matters: objects can be created only once the object world runs, and the avatar
    // must exist before MakeAvatar fills it and the animator takes it.
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        AnimationModuleInitialize();
        // Held by pointer and not as a plain member, because making the avatar needs the world
        // started above and deleting it must come before that world stops.
        avatarObject = std::make_unique<ScopedObject<Avatar>>();
        rig = objects.Make("Rig");
        rig->GetTransform()->SetPosition(Vector3f(0.0f, 3.0f, 0.0f));
        animator = static_cast<Animator*>(AddComponentUnchecked(*rig, TypeOf<Animator>()));
        // The flag is set by hand to put the animator in its optimized state. No Transforms are
        // made for Hips or Spine, so the skeleton is the one source for their pose.
        animator->m_HasTransformHierarchy = false;
        animator->SetAvatar(MakeAvatar());
    }
    // Takes things down from user to used: the game objects with their animator and renderers,
    // then the meshes, the avatar, the module and last the world they all lived in.
    void TearDown() override
    {
        objects.DeleteAll();
        for (Mesh* mesh : meshes)
            Object::Delete(mesh);
        avatarObject.reset();
        AnimationModuleCleanup();
        StopObjectWorld();
    }

    Avatar* MakeAvatar()
    {
        const char* paths[] = {"", "Hips", "Hips/Spine", "Body"};
        // Each entry is the index of the node's parent and comes before its child: Spine (2) hangs
        // on Hips (1), while Hips and Body hang on the root (0), whose own parent is -1.
        const SInt32 parents[] = {-1, 0, 1, 0};
        ossira::Skeleton* skeleton = ossira::CreateSkeleton(4, 0, arena);
        for (UInt32 i = 0; i < 4; ++i)
        {
            // The root gets id 0 directly; the other nodes are keyed by the hash of their full
            // path from the root, so Spine is found as "Hips/Spine" and not as "Spine".
            skeleton->m_ID[i] = i == 0 ? 0 : PathHash(paths[i]);
            skeleton->m_Node[i].m_ParentId = parents[i];
        }
        ossira::SkeletonPose* pose = ossira::CreateSkeletonPose(skeleton, arena);
        // Translations are relative to the parent. Hips at (0,1,0) and Spine at (1,0,0) below it
        // put Spine's pivot at (1,1,0) in the rig's space.
        pose->m_X[1].t = ossira::math::float3(0.0f, 1.0f, 0.0f);
        pose->m_X[2].t = ossira::math::float3(1.0f, 0.0f, 0.0f);
        // The sine and cosine of 45 degrees, half the turn, are both the root of 0.5. As z and w
        // of the quaternion they give 90 degrees about z, which takes the x axis to the y axis.
        const float half = std::sqrt(0.5f);
        pose->m_X[2].q = ossira::math::float4(0.0f, 0.0f, half, half);
        ossira::AvatarConstant* constant =
            ossira::AvatarConstantBuild(skeleton, pose, pose, nullptr, nullptr, -1, ossira::math::xform(), arena);
        Avatar* avatar = avatarObject->object;
        avatar->SetName("Rig");
        avatar->SetAsset(constant, NameIDTable());
        return avatar;
    }

    // The name hashes are a parameter so that a test can pass unknown names or fewer than the two
    // bind poses. A rootHash of 0 names no root bone, and the renderer's node is then looked up by
    // the path of its object.
    Mesh* MakeMesh(std::vector<UInt32> boneHashes, UInt32 rootHash = 0)
    {
        Mesh* mesh = CreateObject<Mesh>();
        // The fixture deletes the meshes in TearDown; destroying a renderer in a test leaves its
        // mesh alive.
        meshes.push_back(mesh);
        const Vector3f positions[] = {Vector3f(0, 1, 0), Vector3f(2, 1, 0), Vector3f(1, 1, 0)};
        mesh->SetVertices(positions, 3);
        BoneInfluence skin[3];
        for (int i = 0; i < 3; ++i)
        {
            // Full weight on a single bone means that a deformed position is one skin matrix
            // applied to the vertex, without blending, so the expected values can be worked out by
            // hand.
            skin[i].weight[0] = 1.0f;
            skin[i].boneIndex[0] = i == 0 ? 0 : 1;
        }
        EXPECT_TRUE(mesh->SetBoneWeights(skin, 3));
        Matrix4x4f poses[2];
        // A bind pose takes a vertex from mesh space into the space of its bone at bind time, so
        // it is the inverse of the bone's place: Hips at (0,1,0) gives (0,-1,0), Spine at (1,1,0)
        // gives (-1,-1,0).
        poses[0].SetTranslate(Vector3f(0, -1, 0));
        poses[1].SetTranslate(Vector3f(-1, -1, 0));
        mesh->SetBindposes(poses, 2);
        const UInt32 indices[3] = {0, 1, 2};
        EXPECT_TRUE(mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles));
        mesh->m_BoneNameHashes.assign(boneHashes.begin(), boneHashes.end());
        mesh->m_RootBoneNameHash = rootHash;
        return mesh;
    }

    // A renderer without bones on the rig (childName null) or on a child.
    SkinnedMeshRenderer* MakeRenderer(Mesh* mesh, const char* childName = nullptr)
    {
        GameObject* go = rig;
        if (childName != nullptr)
        {
            go = objects.Make(childName);
            // With false the child keeps its local transform and lands exactly on the rig.
            // Renderer space therefore equals rig space in both set-ups, and the same expected
            // positions hold for each.
            go->GetTransform()->SetParent(rig->GetTransform(), false);
        }
        SkinnedMeshRenderer* renderer = CreateObject<SkinnedMeshRenderer>();
        go->AddComponentInternal(renderer);
        renderer->SetMesh(mesh);
        return renderer;
    }

    // The order must follow the bind poses and the vertices' bone indices: entry 0 is Hips, entry
    // 1 is Spine.
    std::vector<UInt32> Bones() const { return {PathHash("Hips"), PathHash("Hips/Spine")}; }

    // The deformed positions of a record prepared into the CPU vertices.
    static std::vector<Vector3f> Deform(SkinnedMeshRenderer& renderer, int* boneCount = nullptr)
    {
        // Runs the whole CPU path: preparing binds the renderer and fills the record, deforming
        // writes the vertices, and the positions are then read back from the renderer's own
        // buffer.
        SkinningRecord* record = renderer.PrepareSkinning(kSkinNoGpuBuffer | kSkinIntoCpuVertices);
        // An ASSERT cannot be used in a function that returns a value. A null record gives an
        // empty list instead, which the callers' check for three vertices then catches.
        EXPECT_NE(nullptr, record);
        std::vector<Vector3f> out;
        if (record == nullptr)
            return out;
        if (boneCount != nullptr)
            *boneCount = record->boneCount;
        DeformSkinnedMesh(*record);
        for (int v = 0; v < record->vertexCount; ++v)
        {
            // Vertices lie outputStride apart and the position is read from the first three floats
            // of each. The stride and the count belong to the record, so it is released only after
            // this loop.
            const float* p = reinterpret_cast<const float*>(renderer.GetCpuVertices().data() +
                                                            size_t(v) * size_t(record->outputStride));
            out.push_back(Vector3f(p[0], p[1], p[2]));
        }
        ReleaseSkinningRecord(record);
        return out;
    }

    static void ExpectNear(const Vector3f& expected, const Vector3f& actual, const char* what)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
        EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
        EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
    }

    // Holds the skeleton, the pose and the avatar constant. As the first member it is destroyed
    // last, long after TearDown has deleted the avatar that was given them.
    ossira::memory::ChainedAllocator arena{1 << 14, kMemAnimation};
    std::unique_ptr<ScopedObject<Avatar>> avatarObject;
    GameObjectFactory objects;
    GameObject* rig = nullptr;
    Animator* animator = nullptr;
    std::vector<Mesh*> meshes;
};

// Covers three ways to find the renderer's place in the skeleton. The child called "Mesh" has no
// node of its own name, so it can bind only through the root bone hash in its mesh.
TEST_F(SkinnedAnimatorSkeletonTest, TheVerticesFollowTheTurnedBoneOfTheAnimatorsPose)
{
    struct Case
    {
        const char* name;
        const char* child;
        UInt32 rootHash;
        SInt16 rootIndex;
    };
    const Case cases[] = {
        {"on the animator's object", nullptr, 0, 0},
        {"on a child found by its path", "Body", 0, 3},
        {"on a child named by the mesh's root bone", "Mesh", PathHash("Body"), 3},
    };
    for (const Case& c : cases)
    {
        SkinnedMeshRenderer* renderer = MakeRenderer(MakeMesh(Bones(), c.rootHash), c.child);
        // Opened after the renderer is made, so it holds just the messages of binding and
        // deforming, and a good binding is expected to log none.
        LogCapture log;
        int boneCount = 0;
        const std::vector<Vector3f> out = Deform(*renderer, &boneCount);
        EXPECT_EQ(0u, log.messages.size()) << c.name;
        EXPECT_EQ(2, boneCount) << c.name;
        EXPECT_EQ(animator, renderer->GetBoundAnimator()) << c.name;
        // One skeleton node for each bind pose, in bind pose order: Hips is node 1 and Spine is
        // node 2.
        EXPECT_EQ((std::vector<SInt16>{1, 2}),
                  std::vector<SInt16>(renderer->GetSkeletonIndices().begin(), renderer->GetSkeletonIndices().end()))
            << c.name;
        ASSERT_EQ(3u, out.size()) << c.name;
        // In the renderer's space: Hips' vertex stays, Spine's pivot stays
        // and the vertex one along x from it turns to one along y.
        ExpectNear(Vector3f(0, 1, 0), out[0], c.name);
        // Vertex (2,1,0) becomes (1,0,0) under Spine's bind pose, the turn makes that (0,1,0), and
        // adding the pivot (1,1,0) gives (1,2,0).
        ExpectNear(Vector3f(1, 2, 0), out[1], c.name);
        ExpectNear(Vector3f(1, 1, 0), out[2], c.name);

        // The bones' world matrices come from the same pose.
        Matrix4x4f world[2];
        // These matrices are in world space and so include the rig's height: Hips lies at 3 + 1 =
        // 4 and Spine one unit along x from it, at (1,4,0).
        ASSERT_TRUE(ComputeBoneWorldMatrices(nullptr, *renderer, world, 2)) << c.name;
        ExpectNear(Vector3f(0, 4, 0), world[0].GetPosition(), c.name);
        ExpectNear(Vector3f(1, 4, 0), world[1].GetPosition(), c.name);
        ExpectNear(Vector3f(0, 1, 0), world[1].MultiplyVector3(Vector3f(1, 0, 0)), c.name);
        DestroyObjectChecked(renderer, true);
    }
}

TEST_F(SkinnedAnimatorSkeletonTest, WithoutTheAnimationHookTheRendererIsNotBoundAndNotBoneSkinned)
{
    SkinnedMeshRenderer* renderer = MakeRenderer(MakeMesh(Bones()));
    // The hook is global. It is put back before the first check below, so a failing ASSERT cannot
    // leave it cleared for the tests that follow.
    SetAnimatedSkinMatricesHook(nullptr);
    // Starts at -1 so that the expected 0 must have been written by a prepared record.
    int boneCount = -1;
    const std::vector<Vector3f> out = Deform(*renderer, &boneCount);
    Matrix4x4f world[2];
    const bool worldMatrices = ComputeBoneWorldMatrices(nullptr, *renderer, world, 2);
    SetAnimatedSkinMatricesHook(&ComputeAnimatedSkinMatrices);
    EXPECT_FALSE(worldMatrices);
    EXPECT_EQ(0, boneCount);
    EXPECT_EQ(nullptr, renderer->GetBoundAnimator());
    EXPECT_TRUE(renderer->GetAnimatorPoseFence().IsEmpty());
    ASSERT_EQ(3u, out.size());
    // Vertex 1 keeps its mesh position (2,1,0); with Spine's skinning it would be at (1,2,0).
    ExpectNear(Vector3f(2, 1, 0), out[1], "the mesh as it stands");
}

TEST_F(SkinnedAnimatorSkeletonTest, ABindingThatCannotBeMadeLeavesTheMeshUnskinnedWithItsError)
{
    struct Case
    {
        const char* name;
        std::vector<UInt32> hashes;
        const char* child;
        bool keepsTransforms;
        const char* error;
    };
    // In the second case the bones are fine, but with no root hash the child's path "Stranger"
    // must be found in the skeleton, and it has no such node.
    const Case cases[] = {
        {"a bone the skeleton lacks", {PathHash("Hips"), PathHash("Hips/Arm")}, nullptr, false, kMissingBoneError},
        {"a root the skeleton lacks", Bones(), "Stranger", false, kMissingBoneError},
        {"fewer bone names than bind poses", {PathHash("Hips")}, nullptr, false, "Bones do not match bindpose."},
        {"an animator that keeps its transforms", Bones(), nullptr, true, nullptr},
    };
    for (const Case& c : cases)
    {
        animator->m_HasTransformHierarchy = c.keepsTransforms;
        SkinnedMeshRenderer* renderer = MakeRenderer(MakeMesh(c.hashes), c.child);
        LogCapture log;
        int boneCount = -1;
        const std::vector<Vector3f> out = Deform(*renderer, &boneCount);
        EXPECT_EQ(0, boneCount) << c.name;
        EXPECT_EQ(nullptr, renderer->GetBoundAnimator()) << c.name;
        EXPECT_TRUE(renderer->GetSkeletonIndices().empty()) << c.name;
        ASSERT_EQ(3u, out.size()) << c.name;
        ExpectNear(Vector3f(2, 1, 0), out[1], c.name);
        Matrix4x4f world[2];
        EXPECT_FALSE(ComputeBoneWorldMatrices(nullptr, *renderer, world, 2)) << c.name;
        // A missing bone is said at each binding attempt; names that do not
        // match the bind poses once for the renderer and its mesh.
        const bool once = c.error != nullptr && std::string(c.error) == "Bones do not match bindpose.";
        // Deform and ComputeBoneWorldMatrices each try to bind, hence two messages for a missing
        // bone, one for the mismatch that is reported once, and none for an animator that simply
        // has its own transforms.
        const int said = c.error == nullptr ? 0 : once ? 1 : 2;
        if (c.error != nullptr)
        {
            EXPECT_EQ(said, log.CountMessages(c.error, kLogTypeError)) << c.name;
        }
        // The total must equal the expected error's count, so no other message may come along with
        // it.
        EXPECT_EQ(size_t(said), log.messages.size()) << c.name;
        if (once)
        {
            // Three more prepared frames must not raise the count, or a mismatched mesh would fill
            // the log at frame rate.
            for (int frame = 0; frame < 3; ++frame)
                Deform(*renderer, &boneCount);
            EXPECT_EQ(1, log.CountMessages(c.error, kLogTypeError)) << c.name << ": not once per frame";
        }
        DestroyObjectChecked(renderer, true);
        animator->m_HasTransformHierarchy = false;
    }
}

TEST_F(SkinnedAnimatorSkeletonTest, TheBindingIsDroppedByNewBonesANewMeshDeactivationAndTheAnimatorsClear)
{
    struct Case
    {
        const char* name;
        void (*drop)(SkinnedMeshRenderer& renderer, Animator& animator, Mesh& other);
    };
    const Case cases[] = {
        {"bones of its own",
         [](SkinnedMeshRenderer& renderer, Animator&, Mesh&)
         {
             dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
             bones.push_back(PPtr<Transform>(renderer.GetGameObject().GetTransform()));
             renderer.SetBones(bones);
         }},
        {"another mesh", [](SkinnedMeshRenderer& renderer, Animator&, Mesh& other) { renderer.SetMesh(&other); }},
        {"deactivation",
         [](SkinnedMeshRenderer& renderer, Animator&, Mesh&) { renderer.GetGameObject().SetActive(false); }},
        {"the animator's bindings cleared",
         [](SkinnedMeshRenderer&, Animator& animator, Mesh&) { animator.Rebind(false); }},
        {"moved out from under the animator", [](SkinnedMeshRenderer& renderer, Animator&, Mesh&)
         { renderer.GetGameObject().GetTransform()->SetParent(nullptr); }},
    };
    for (const Case& c : cases)
    {
        SkinnedMeshRenderer* renderer = MakeRenderer(MakeMesh(Bones()), "Body");
        // The other mesh has the same bones, so in the case that uses it the binding is dropped
        // for the change of mesh itself and not for a mismatch.
        Mesh* other = MakeMesh(Bones());
        // The binding must be there first, or its absence after the drop would show nothing.
        // Binding anew in each case also shows that the animator can still be bound to after its
        // Rebind.
        ASSERT_TRUE(renderer->EnsureAnimatorSkeleton()) << c.name;
        ASSERT_EQ(animator, renderer->GetBoundAnimator()) << c.name;
        c.drop(*renderer, *animator, *other);
        EXPECT_EQ(nullptr, renderer->GetBoundAnimator()) << c.name;
        EXPECT_TRUE(renderer->GetSkeletonIndices().empty()) << c.name;
        DestroyObjectChecked(renderer, true);
    }
}

// The pose job runs on a worker behind a job that holds the animator's
// fence; destroying either side while it waits must wait for it.
TEST_F(SkinnedAnimatorSkeletonTest, DestroyingTheAnimatorOrTheRendererWaitsForAPendingPoseJob)
{
    WorkerQueue workers;
    struct Case
    {
        const char* name;
        bool destroyAnimator;
    };
    const Case cases[] = {{"the animator goes", true}, {"the renderer goes", false}};
    for (const Case& c : cases)
    {
        // The first case destroys the animator and sets the pointer to null, so the second case
        // needs a new one on the same rig with the same avatar.
        if (animator == nullptr)
        {
            animator = static_cast<Animator*>(AddComponentUnchecked(*rig, TypeOf<Animator>()));
            animator->m_HasTransformHierarchy = false;
            animator->SetAvatar(avatarObject->object);
        }
        SkinnedMeshRenderer* renderer = MakeRenderer(MakeMesh(Bones()), "Body");
        // Must come before PrepareSkinning: only a job scheduled after this one waits behind it,
        // which makes the pose job surely pending at the checks below.
        HeldAnimatorFence held(*animator);
        SkinningRecord* record =
            renderer->PrepareSkinning(kSkinNoGpuBuffer | (c.destroyAnimator ? kSkinIntoCpuVertices : 0));
        ASSERT_NE(nullptr, record) << c.name;
        ASSERT_FALSE(record->animatorPoseFence.IsEmpty()) << c.name;
        EXPECT_FALSE(IsJobFenceDone(record->animatorPoseFence)) << c.name;
        // The renderer and the animator hold the same fence for the pose job. That is how either
        // one, when destroyed, can find the job and wait for it.
        EXPECT_EQ(renderer->GetAnimatorPoseFence().group, animator->GetJobFence().group) << c.name;
        EXPECT_EQ(renderer->GetAnimatorPoseFence().tag, animator->GetJobFence().tag) << c.name;
        // Let go right before the destruction. Earlier the job might be finished with no wait at
        // all; later the destruction would wait for a job that cannot end.
        held.Release();
        if (c.destroyAnimator)
        {
            DestroyObjectChecked(animator, true);
            animator = nullptr;
            EXPECT_EQ(nullptr, renderer->GetBoundAnimator()) << c.name;
            // The record is still used after the animator has gone: its matrices were written by
            // the finished job, and vertex 1 comes out at (1,2,0) as with a living animator.
            DeformSkinnedMesh(*record);
            const float* p = reinterpret_cast<const float*>(renderer->GetCpuVertices().data() + record->outputStride);
            ExpectNear(Vector3f(1, 2, 0), Vector3f(p[0], p[1], p[2]), c.name);
            ReleaseSkinningRecord(record);
            DestroyObjectChecked(renderer, true);
        }
        else
        {
            // Here the renderer goes while its record is still held; the record has a life of its
            // own and is released afterwards.
            DestroyObjectChecked(renderer, true);
            ReleaseSkinningRecord(record);
        }
    }
}

TEST_F(SkinnedAnimatorSkeletonTest, TheGpuPoseUploadWaitsForThePoseJob)
{
    WorkerQueue workers;
    PlayerSettings* settings = CreateObject<PlayerSettings>();
    settings->gpuSkinning = true;
    SetManagerPtrInContext(kPlayerSettings, settings);
    const UInt8 savedCaps = GetGraphicsCaps().supportsGPUSkinning;
    // The capabilities are global state, so the old value is kept above and restored at the end
    // for later tests.
    GetGraphicsCaps().supportsGPUSkinning = 1;
    PoseUploadDevice device;
    SetGfxDevice(&device);

    SkinnedMeshRenderer* renderer = MakeRenderer(MakeMesh(Bones()), "Body");
    renderer->AwakeAfterLoad(kDefaultAwakeFromLoad);
    HeldAnimatorFence held(*animator);
    SkinningRecord* record = renderer->PrepareSkinning(kSkinAllowGpu | kSkinNoGpuBuffer);
    ASSERT_NE(nullptr, record);
    EXPECT_TRUE(record->gpuSkinning);
    EXPECT_FALSE(IsJobFenceDone(record->animatorPoseFence));
    // The submit starts right after this, with no wait in the test itself, so a finished fence in
    // the upload must come from the submit.
    held.Release();
    int writes = 0;
    renderer->SubmitSkinning(record, true, device, nullptr, writes);
    EXPECT_EQ(1, device.uploads);
    EXPECT_TRUE(device.poseDone);
    // Two points pin the matrix down: the pivot (1,1,0) stays where it is, and (2,1,0), one unit
    // along x from it, goes to (1,2,0), one unit along y.
    ExpectNear(Vector3f(1, 1, 0), device.secondBone.MultiplyPoint3(Vector3f(1, 1, 0)), "Spine's pivot");
    ExpectNear(Vector3f(1, 2, 0), device.secondBone.MultiplyPoint3(Vector3f(2, 1, 0)), "turned about it");

    // The renderer is destroyed while the device is still set, and the settings are taken out of
    // the manager table before they are deleted.
    DestroyObjectChecked(renderer, true);
    SetGfxDevice(nullptr);
    GetGraphicsCaps().supportsGPUSkinning = savedCaps;
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    Object::Delete(settings);
}
// The registry keeps an animator record for such a renderer, so its transform
// info is computed in the update jobs: the world box from the record is the
// one the main thread computes from the animator's pose, stored box or bones.
TEST_F(SkinnedAnimatorSkeletonTest, TheRegistryKeepsAnAnimatorRecordForTheJobs)
{
    SkinnedMeshRenderer* renderer = MakeRenderer(MakeMesh(Bones()), "Body");
    SkinnedRendererRegistry* registry = SkinnedRendererRegistry::Get();
    ASSERT_NE(nullptr, registry);
    ASSERT_GE(renderer->GetRegistryIndex(), 0);
    renderer->SetLocalBounds(AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)));
    for (bool offscreen : {false, true})
    {
        renderer->SetUpdateWhenOffscreen(offscreen);
        // The setting has changed, so the record is marked and rebuilt before it is read. The node
        // count then goes from 1 with the stored box to 1 + 2 = 3 with bounds from bones.
        registry->MarkDirty(*renderer);
        registry->RebuildDirtyRecords();
        EXPECT_FALSE(registry->IsDirty(*renderer)) << offscreen;
        const BoneHierarchyCache* record = registry->GetRecord(*renderer);
        ASSERT_NE(nullptr, record) << offscreen;
        EXPECT_TRUE(record->animatorPath);
        // The record is keyed by the rig's game object and not by the animator component or the
        // renderer.
        EXPECT_EQ(rig->GetInstanceID(), record->key);
        EXPECT_EQ(2, record->boneCount);
        EXPECT_EQ(offscreen ? 3 : 1, record->nodeCount) << "node 0 and, with bounds from bones, one per bone";

        RendererUpdateJobData data;
        ASSERT_TRUE(SkinnedRendererRegistry::UpdateTransformInfoFromRecord(*renderer, *record, data)) << offscreen;
        // Copied at once, because the main thread's update below writes its result into the same
        // member.
        const AABB fromRecord = renderer->m_WorldAABB;
        registry->MarkDirty(*renderer);
        renderer->UpdateSkinnedTransformInfo();
        const AABB onTheMainThread = renderer->m_WorldAABB;
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(onTheMainThread.m_Center[c], fromRecord.m_Center[c], 1e-5f) << offscreen << " " << c;
            EXPECT_NEAR(onTheMainThread.m_Extent[c], fromRecord.m_Extent[c], 1e-5f) << offscreen << " " << c;
        }
    }
    // Without the animation hook there is no binding and so no record.
    SetAnimatedSkinMatricesHook(nullptr);
    // The binding made in the loop has to go first. With the hook cleared it cannot be made again,
    // so the rebuild has nothing to make a record from and the renderer stays dirty.
    renderer->UnbindAnimatorSkeleton();
    registry->RebuildDirtyRecords();
    // Read before the hook is restored and checked only after, so the global hook is back whatever
    // the outcome.
    const bool dirty = registry->IsDirty(*renderer);
    SetAnimatedSkinMatricesHook(&ComputeAnimatedSkinMatrices);
    EXPECT_TRUE(dirty);
    DestroyObjectChecked(renderer, true);
}
} // namespace skinned_animator_skeleton_tests
