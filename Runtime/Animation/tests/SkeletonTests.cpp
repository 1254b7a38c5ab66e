/*
 * Covers skeletons and their poses: creation defaults, copying by index and by id, conversion
 * between local and global poses, and zero or negative scales. The fixture's makers record what
 * they create, and its destructor frees it, so a test that stops early leaks nothing recorded. The
 * conversion tests treat the whole-pose result as the reference and hold the chain, affine and
 * rotation-only forms against it. The last test stands apart: it runs three builders on an
 * allocator that gives out a fixed number of blocks and checks what is left after each attempt.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "Runtime/Animation/ossira/animation/ControllerConstant.h"
#include "Runtime/Animation/ossira/human/Human.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"

namespace SkeletonTests
{
using ossira::Skeleton;
using ossira::SkeletonAffinePose;
using ossira::SkeletonPose;
using ossira::math::affineX;
using ossira::math::float4;
using ossira::math::xform;

// The axis must have unit length. FillChainPose passes (0, 0.6, 0.8), where 0.36 + 0.64 = 1, so
// its rotations are unit quaternions.
float4 AxisAngle(float x, float y, float z, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return float4(x * s, y * s, z * s, std::cos(angle * 0.5f));
}

// Compares component by component, signs included. For rotations the caller aligns the two
// quaternions first wherever the sign should not matter.
void ExpectNear4(const float4& a, const float4& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

// Sets w to 0 on both sides for translation and scale, because it carries no meaning there: a new
// pose has a scale w of 0, while FillChainPose writes 1.
void ExpectNearXform(const xform& a, const xform& b, float tolerance = 1e-4f)
{
    ExpectNear4(float4(a.t.x, a.t.y, a.t.z, 0.0f), float4(b.t.x, b.t.y, b.t.z, 0.0f), tolerance);
    ExpectNear4(ossira::math::quatAlign(a.q, b.q), b.q, tolerance);
    ExpectNear4(float4(a.s.x, a.s.y, a.s.z, 0.0f), float4(b.s.x, b.s.y, b.s.z, 0.0f), tolerance);
}

// A skeleton with given parents and ids 100 + index, its local pose and a
// global pose, all freed with the fixture.
class SkeletonTest : public ::testing::Test
{
protected:
    ossira::memory::OssiraAllocator allocator{kMemAnimation};
    std::vector<Skeleton*> skeletons;
    std::vector<SkeletonPose*> poses;
    std::vector<SkeletonAffinePose*> affinePoses;

    // Poses go before the skeletons they were made from. The allocator outlives this body because
    // members are destroyed after it.
    ~SkeletonTest() override
    {
        for (SkeletonPose* p : poses)
            ossira::DestroySkeletonPose(p, allocator);
        for (SkeletonAffinePose* p : affinePoses)
            ossira::DestroySkeletonPose(p, allocator);
        for (Skeleton* s : skeletons)
            ossira::DestroySkeleton(s, allocator);
    }

    // The list gives the parent of each node in index order, with -1 for a root. Each list used
    // here puts a parent before its children. Without an axes count the nodes have no axes.
    Skeleton* MakeSkeleton(std::initializer_list<int> parents, UInt32 axesCount = 0)
    {
        Skeleton* s = ossira::CreateSkeleton(static_cast<UInt32>(parents.size()), axesCount, allocator);
        int i = 0;
        for (int p : parents)
        {
            s->m_Node[i].m_ParentId = p;
            // Ids differ from indices, so a mix-up of the two shows: node 2 has id 102.
            s->m_ID[i] = 100 + i;
            ++i;
        }
        skeletons.push_back(s);
        return s;
    }
    SkeletonPose* MakePose(const Skeleton* s)
    {
        // The vector holds pointers, so the returned pose stays where it is when later calls make
        // the vector grow.
        poses.push_back(ossira::CreateSkeletonPose(s, allocator));
        return poses.back();
    }
    SkeletonAffinePose* MakeAffinePose(const Skeleton* s)
    {
        affinePoses.push_back(ossira::CreateSkeletonAffinePose(s, allocator));
        return affinePoses.back();
    }
    // A chain 0 <- 1 <- 2 <- 3 with a branch 1 <- 4, rotated, moved and scaled.
    void FillChainPose(SkeletonPose* local)
    {
        // Each node gets different values; node 2, for example, has offset (2.5, -0.5, 0.1), angle
        // 0.7 and scale (1.2, 0.9, 1.2). A wrong parent or a wrong order of multiplication
        // therefore changes the result.
        for (UInt32 i = 0; i < local->m_Count; ++i)
        {
            xform& x = local->m_X[i];
            x.t = float4(0.5f + i, -0.25f * i, 0.1f, 0.0f);
            x.q = AxisAngle(0.0f, 0.6f, 0.8f, 0.3f + 0.2f * i);
            x.s = float4(1.0f + 0.1f * i, 0.9f, 1.2f, 1.0f);
        }
    }
};

TEST_F(SkeletonTest, CreateSkeletonFillsDefaultsAndLeavesEmptyArraysNull)
{
    Skeleton* s = ossira::CreateSkeleton(3, 2, allocator);
    // Recorded by hand because this test calls CreateSkeleton directly and not through the maker.
    skeletons.push_back(s);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(s->m_Node[i].m_ParentId, -1);
        EXPECT_EQ(s->m_Node[i].m_AxesId, -1);
        EXPECT_EQ(s->m_ID[i], 0u);
    }
    for (int i = 0; i < 2; ++i)
    {
        const ossira::Axes& a = s->m_AxesArray[i];
        EXPECT_EQ(a.m_PreQ, float4(0, 0, 0, 1));
        EXPECT_EQ(a.m_PostQ, float4(0, 0, 0, 1));
        EXPECT_EQ(a.m_Sgn, float4(1, 1, 1, 1));
        // The default minimum lies above the default maximum, which marks an axis without a limit.
        EXPECT_EQ(a.m_Limit.m_Min, float4(1, 1, 1, 1));
        EXPECT_EQ(a.m_Limit.m_Max, float4(-1, -1, -1, -1));
        EXPECT_EQ(a.m_Length, 1.0f);
        EXPECT_EQ(a.m_Type, 3u);
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s->m_AxesArray.Get()) % 16, 0u);

    // With no nodes and no axes the arrays must be null, so code that walks them has to go by the
    // counts.
    Skeleton* empty = ossira::CreateSkeleton(0, 0, allocator);
    skeletons.push_back(empty);
    EXPECT_TRUE(empty->m_Node.IsNull());
    EXPECT_TRUE(empty->m_ID.IsNull());
    EXPECT_TRUE(empty->m_AxesArray.IsNull());

    // A copy into a destination with room keeps everything.
    Skeleton* source = MakeSkeleton({-1, 0, 1}, 2);
    source->m_AxesArray[1].m_Length = 7.0f;
    // The destination was made with the same 3 nodes and 2 axes as the source, so every entry has
    // a place.
    ossira::SkeletonCopy(source, s);
    EXPECT_EQ(s->m_Node[2].m_ParentId, 1);
    EXPECT_EQ(s->m_ID[2], 102u);
    EXPECT_EQ(s->m_AxesArray[1].m_Length, 7.0f);
}

TEST_F(SkeletonTest, PosesStartAsIdentityAndCopyTheCommonCount)
{
    Skeleton* three = MakeSkeleton({-1, 0, 1});
    Skeleton* five = MakeSkeleton({-1, 0, 1, 2, 3});
    SkeletonPose* small = MakePose(three);
    SkeletonPose* large = MakePose(five);
    SkeletonAffinePose* affine = MakeAffinePose(three);
    EXPECT_EQ(small->m_X[2].q, float4(0, 0, 0, 1));
    EXPECT_EQ(small->m_X[2].s, float4(1, 1, 1, 0));
    // The affine form is kept in columns: c0 to c2 are the axes and c3 is the translation, so
    // identity has a zero c3.
    EXPECT_EQ(affine->m_X[1].c0, float4(1, 0, 0, 0));
    EXPECT_EQ(affine->m_X[1].c3, float4(0, 0, 0, 0));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large->m_X.Get()) % 16, 0u);

    for (UInt32 i = 0; i < 5; ++i)
        large->m_X[i].t = float4(float(i + 1), 0, 0, 0);
    // Copying five nodes into three stops at the third, whose x is 3.
    ossira::SkeletonPoseCopy(large, small);
    EXPECT_EQ(small->m_X[2].t.x, 3.0f);
    // In the other direction only three nodes are copied, so node 4 of the larger pose keeps its
    // 5.
    ossira::SkeletonPoseCopy(small, large);
    EXPECT_EQ(large->m_X[4].t.x, 5.0f);

    // The cast names the pose type, since null alone does not say which of the two kinds of pose
    // is meant. Destroying null must do nothing.
    ossira::DestroySkeletonPose(static_cast<SkeletonPose*>(nullptr), allocator);
}

TEST_F(SkeletonTest, IndexArraysMapNodesById)
{
    Skeleton* source = MakeSkeleton({-1, 0, 0, 0});
    Skeleton* destination = MakeSkeleton({-1, 0, 0});
    source->m_ID[0] = 7;
    source->m_ID[1] = 9;
    source->m_ID[2] = 42; // no match
    source->m_ID[3] = 9;  // same destination as node 1
    destination->m_ID[0] = 9;
    destination->m_ID[1] = 7;
    destination->m_ID[2] = 9; // shared id: the lower index wins

    EXPECT_EQ(ossira::SkeletonFindNode(destination, 9), 0);
    EXPECT_EQ(ossira::SkeletonFindNode(destination, 5), -1);

    SInt32 index[4];
    // Entry i is the destination node for source node i, found by id. The source ids 7, 9, 42 and
    // 9 against the destination ids 9, 7 and 9 give 1, 0, -1 and 0.
    ossira::SkeletonBuildIndexArray(index, source, destination);
    EXPECT_EQ(index[0], 1);
    EXPECT_EQ(index[1], 0);
    EXPECT_EQ(index[2], -1);
    EXPECT_EQ(index[3], 0);

    // Starts with 5 in each entry to show that the call itself writes -1 where no source node
    // maps.
    SInt32 reverse[3] = {5, 5, 5};
    ossira::SkeletonBuildReverseIndexArray(reverse, index, source, destination);
    EXPECT_EQ(reverse[0], 3); // the later source node overwrites
    EXPECT_EQ(reverse[1], 0);
    // Destination node 2 has id 9 as well, but the reverse array follows the index array, and that
    // never names node 2.
    EXPECT_EQ(reverse[2], -1);

    SkeletonPose* from = MakePose(source);
    SkeletonPose* to = MakePose(destination);
    for (UInt32 i = 0; i < 4; ++i)
        from->m_X[i].t = float4(float(i + 1), 0, 0, 0);
    ossira::SkeletonPoseCopyByID(source, from, destination, to);
    // Source nodes 1 and 3 both land on destination node 0. Node 3 is copied later, so its 4
    // replaces the 2.
    EXPECT_EQ(to->m_X[0].t.x, 4.0f);
    EXPECT_EQ(to->m_X[1].t.x, 1.0f);
    EXPECT_EQ(to->m_X[2].t.x, 0.0f);

    SkeletonPose* indexed = MakePose(destination);
    // Entry i says where source node i goes: node 0 to 2 and node 1 to 0. The count of 2 leaves
    // the other source nodes out.
    const SInt32 into[2] = {2, 0};
    ossira::SkeletonPoseCopyIndexed(from, indexed, 2, into);
    EXPECT_EQ(indexed->m_X[2].t.x, 1.0f);
    EXPECT_EQ(indexed->m_X[0].t.x, 2.0f);
}

TEST_F(SkeletonTest, LocalAndGlobalRoundTripInXformAndAffineForms)
{
    Skeleton* s = MakeSkeleton({-1, 0, 1, 2, 1});
    SkeletonPose* local = MakePose(s);
    SkeletonPose* global = MakePose(s);
    SkeletonPose* back = MakePose(s);
    FillChainPose(local);
    ossira::SkeletonPoseComputeGlobal(s, local, global);

    // Node 3 by hand: the chain 0, 1, 2, 3 composed in order.
    xform expected = local->m_X[0];
    for (int i = 1; i <= 3; ++i)
        expected = ossira::xformMul(expected, local->m_X[i]);
    ExpectNearXform(global->m_X[3], expected);
    // Node 4 hangs on node 1, so its global transform must build on that one and not on node 3,
    // which comes just before it.
    ExpectNearXform(global->m_X[4], ossira::xformMul(global->m_X[1], local->m_X[4]));

    // Taking the parents out again must lead back to the pose the test started from, for the
    // branch as well as for the chain.
    ossira::SkeletonPoseComputeLocal(s, global, back);
    for (UInt32 i = 0; i < 5; ++i)
        ExpectNearXform(back->m_X[i], local->m_X[i]);

    // The affine pose of the same local pose gives the matrices of the global
    // xforms (uniform scale keeps the two forms equal).
    for (UInt32 i = 0; i < 5; ++i)
        local->m_X[i].s = float4(1.5f, 1.5f, 1.5f, 1.0f);
    // The scales changed after the first global pose was computed, so it has to be derived again
    // before it is compared with the matrices.
    ossira::SkeletonPoseComputeGlobal(s, local, global);
    SkeletonAffinePose* localAffine = MakeAffinePose(s);
    SkeletonAffinePose* globalAffine = MakeAffinePose(s);
    ossira::SkeletonPoseToAffine(local, localAffine);
    ossira::SkeletonPoseComputeGlobal(s, localAffine, globalAffine);
    for (UInt32 i = 0; i < 5; ++i)
    {
        const affineX m = ossira::xformToAffine(global->m_X[i]);
        ExpectNear4(globalAffine->m_X[i].c0, m.c0);
        ExpectNear4(globalAffine->m_X[i].c1, m.c1);
        ExpectNear4(globalAffine->m_X[i].c2, m.c2);
        // Only x, y and z of the translation column are compared; w is set to 0 on both sides.
        ExpectNear4(float4(globalAffine->m_X[i].c3.x, globalAffine->m_X[i].c3.y, globalAffine->m_X[i].c3.z, 0),
                    float4(m.c3.x, m.c3.y, m.c3.z, 0));
    }
}

TEST_F(SkeletonTest, SingleNodeAndChainFormsMatchTheWholePose)
{
    Skeleton* one = MakeSkeleton({-1});
    SkeletonPose* oneLocal = MakePose(one);
    SkeletonPose* oneGlobal = MakePose(one);
    oneLocal->m_X[0].t = float4(1, 2, 3, 0);
    ossira::SkeletonPoseComputeGlobal(one, oneLocal, oneGlobal);
    // A root has no parent to combine with, so its global translation equals the local one
    // exactly.
    EXPECT_EQ(oneGlobal->m_X[0].t, oneLocal->m_X[0].t);

    Skeleton* s = MakeSkeleton({-1, 0, 1, 2, 1});
    SkeletonPose* local = MakePose(s);
    SkeletonPose* global = MakePose(s);
    SkeletonPose* expected = MakePose(s);
    FillChainPose(local);
    ossira::SkeletonPoseComputeGlobal(s, local, expected);

    // Computes node 3 and its ancestors up to the root. Node 4 is not on that path, so the loop
    // checks only nodes 0 to 3.
    ossira::SkeletonPoseComputeGlobalNode(s, local, global, 3, -1);
    for (UInt32 i = 0; i < 4; ++i)
        ExpectNearXform(global->m_X[i], expected->m_X[i]);

    // At the stop index the parent's stored global is used as it stands.
    SkeletonPose* stale = MakePose(s);
    ossira::SkeletonPoseCopy(expected, stale);
    // Moves the parent to a place that the local pose would never give, to tell a stored value
    // from one computed again.
    stale->m_X[1].t = float4(50, 0, 0, 0);
    // With node and stop both 2, only node 2 is computed. It must build on the parent at 50, which
    // itself stays as it is.
    ossira::SkeletonPoseComputeGlobalNode(s, local, stale, 2, 2);
    ExpectNearXform(stale->m_X[2], ossira::xformMul(stale->m_X[1], local->m_X[2]));
    EXPECT_EQ(stale->m_X[1].t.x, 50.0f);

    SkeletonPose* chain = MakePose(s);
    // The stop index is part of the range: nodes 3 and 2 are written, and node 1 keeps its
    // identity values.
    ossira::SkeletonPoseComputeLocalChain(s, expected, chain, 3, 2);
    ExpectNearXform(chain->m_X[3], local->m_X[3]);
    ExpectNearXform(chain->m_X[2], local->m_X[2]);
    EXPECT_EQ(chain->m_X[1].t, float4(0, 0, 0, 0)); // past the stop: untouched
    // A stop of -1 is never met, so the walk goes from node 1 through to the root.
    ossira::SkeletonPoseComputeLocalChain(s, expected, chain, 1, -1);
    ExpectNearXform(chain->m_X[0], local->m_X[0]);

    // Rotation-only forms.
    SkeletonPose* qGlobal = MakePose(s);
    ossira::SkeletonPoseComputeGlobalQNode(s, local, qGlobal, 3, -1);
    ExpectNear4(ossira::math::quatAlign(qGlobal->m_X[3].q, expected->m_X[3].q), expected->m_X[3].q);
    // The translation is still the zero of a new pose, which shows that this form writes rotations
    // only.
    EXPECT_EQ(qGlobal->m_X[3].t, float4(0, 0, 0, 0));
    SkeletonPose* qLocal = MakePose(s);
    ossira::SkeletonPoseComputeLocalQ(s, expected, qLocal);
    for (UInt32 i = 0; i < 5; ++i)
        ExpectNear4(ossira::math::quatAlign(qLocal->m_X[i].q, local->m_X[i].q), local->m_X[i].q);
    SkeletonPose* qChain = MakePose(s);
    // Node and stop are both 4, so a single node is written, and its parent keeps the identity
    // rotation checked below.
    ossira::SkeletonPoseComputeLocalQChain(s, expected, qChain, 4, 4);
    ExpectNear4(ossira::math::quatAlign(qChain->m_X[4].q, local->m_X[4].q), local->m_X[4].q);
    EXPECT_EQ(qChain->m_X[1].q, float4(0, 0, 0, 1));
    EXPECT_EQ(ossira::SkeletonGetGlobalRotation(s, local, 0), local->m_X[0].q);
    // Normalised before the comparison but not aligned, so here the sign of the quaternion has to
    // match too.
    ExpectNear4(ossira::math::quatNormalize(ossira::SkeletonGetGlobalRotation(s, local, 3)), expected->m_X[3].q);
}

TEST_F(SkeletonTest, ZeroParentScaleIsNotDivided)
{
    Skeleton* s = MakeSkeleton({-1, 0});
    SkeletonPose* global = MakePose(s);
    SkeletonPose* local = MakePose(s);
    // The parent scale holds an exact zero, a value small enough to count as zero, and a normal 2.
    // Parent rotation and translation are identity, so nothing but the scale acts on the child.
    global->m_X[0].s = float4(0.0f, 1e-10f, 2.0f, 1.0f);
    global->m_X[1].t = float4(3.0f, 4.0f, 6.0f, 0.0f);
    global->m_X[1].s = float4(5.0f, 6.0f, 8.0f, 1.0f);
    ossira::SkeletonPoseComputeLocal(s, global, local);
    EXPECT_EQ(local->m_X[1].t.x, 3.0f);
    // Dividing by 1e-10 would give 4e10; the value passes through as 4 instead.
    EXPECT_EQ(local->m_X[1].t.y, 4.0f);
    // On the z axis the division takes place: 6 / 2 = 3 here, and 8 / 2 = 4 for the scale below.
    EXPECT_FLOAT_EQ(local->m_X[1].t.z, 3.0f);
    EXPECT_EQ(local->m_X[1].s.x, 5.0f);
    EXPECT_EQ(local->m_X[1].s.y, 6.0f);
    EXPECT_FLOAT_EQ(local->m_X[1].s.z, 4.0f);
    EXPECT_TRUE(std::isfinite(local->m_X[1].t.x));
}

TEST_F(SkeletonTest, NegativeAncestorScaleMirrorsTheRotation)
{
    Skeleton* s = MakeSkeleton({-1, 0});
    SkeletonPose* local = MakePose(s);
    local->m_X[0].s = float4(-1.0f, 1.0f, 1.0f, 1.0f);
    // The squared length of this quaternion is 0.95, not 1. The expected values keep that length,
    // so the function must not normalise its result.
    local->m_X[1].q = float4(0.1f, 0.2f, 0.3f, 0.9f);
    // Parent rotation identity: only the mirroring shows (y and z negated).
    ExpectNear4(ossira::SkeletonGetGlobalRotation(s, local, 1), float4(0.1f, -0.2f, -0.3f, 0.9f), 1e-6f);
    // Two mirrored axes combine: the one on X flips y and z, the one on Y flips x and z. The two
    // flips of z cancel, which leaves x and y negated.
    local->m_X[0].s = float4(-1.0f, -1.0f, 1.0f, 1.0f);
    ExpectNear4(ossira::SkeletonGetGlobalRotation(s, local, 1), float4(-0.1f, -0.2f, 0.3f, 0.9f), 1e-6f);
}

// Gives out heap blocks until its budget of requests is spent, then nothing;
// counts what is still out.
class BudgetAllocator : public ossira::memory::Allocator
{
public:
    explicit BudgetAllocator(int budget) : m_Budget(budget) {}
    void* Allocate(size_t size, size_t alignment) override
    {
        // The test reads the budget before lowering it. A budget of 1 grants one block and leaves
        // 0, and from then on each request is refused while the number goes on falling below zero.
        if (m_Budget-- <= 0)
            return nullptr;
        ++live;
        EXPECT_LE(alignment, kAlignment);
        // Takes the same alignment for each block, whatever was asked for, so Deallocate can pass
        // the matching value without keeping a record. The check above makes sure that no request
        // needs more.
        return ::operator new(size, std::align_val_t(kAlignment));
    }
    void Deallocate(void* pointer) override
    {
        if (pointer == nullptr)
            return;
        --live;
        ::operator delete(pointer, std::align_val_t(kAlignment));
    }
    int live = 0;

private:
    static constexpr size_t kAlignment = 64;
    int m_Budget;
};

// A build that runs out of memory part way gives nothing and gives back
// every block it took; with memory enough it succeeds.
TEST(OssiraBuildsOutOfMemory, GiveNothingAndGiveBackWhatTheyTook)
{
    struct Case
    {
        const char* name;
        // Receives the allocator and must free what it made before it returns, so that the live
        // count can be checked straight afterwards.
        std::function<bool(BudgetAllocator&)> build; // true: made (and freed again)
    };
    const Case cases[] = {
        {"skeleton",
         [](BudgetAllocator& a)
         {
             Skeleton* s = ossira::CreateSkeleton(3, 2, a);
             // Runs for a failed build as well, so each destroy function is also called with null
             // here.
             ossira::DestroySkeleton(s, a);
             return s != nullptr;
         }},
        {"human",
         [](BudgetAllocator& a)
         {
             ossira::human::Human* h = ossira::human::CreateHuman(nullptr, nullptr, 2, 3, a);
             ossira::human::DestroyHuman(h, a);
             return h != nullptr;
         }},
        {"controller",
         [](BudgetAllocator& a)
         {
             // Two layers and one state machine are passed as null entries, so the build gets no
             // real layer or machine to work with.
             ossira::LayerConstant* layers[2] = {nullptr, nullptr};
             ossira::StateMachineConstant* machines[1] = {nullptr};
             ossira::ControllerConstant* c =
                 ossira::CreateControllerConstant(2, layers, 1, machines, nullptr, nullptr, a);
             ossira::DestroyControllerConstant(c, a);
             return c != nullptr;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool made = false;
        // Raises the budget by one until the build succeeds. A builder that needs 3 blocks fails
        // at 0, 1 and 2 and stops the loop at 3; one that needs more than 7 fails the check after
        // the loop.
        for (int budget = 0; budget < 8 && !made; ++budget)
        {
            // A new allocator for each attempt, so neither the budget nor the live count carries
            // over.
            BudgetAllocator allocator(budget);
            made = c.build(allocator);
            // Must hold for both outcomes: a failed build returns its blocks itself, and a
            // finished one is freed inside the build function.
            EXPECT_EQ(0, allocator.live) << "budget " << budget;
            if (budget == 0)
            {
                // With no budget at all a build must report failure, which also shows that it does
                // ask this allocator for memory.
                EXPECT_FALSE(made);
            }
        }
        EXPECT_TRUE(made);
    }
}

} // namespace SkeletonTests
