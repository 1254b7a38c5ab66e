// Pose evaluation of a large skeleton: local to global in xform and affine
// forms, against a plain loop multiplying 4x4 matrices in the same parent
// order, in the same run.
//   ./build/bench/bench_animation --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/ossira/skeleton/Skeleton.h"

namespace SkeletonBench
{
// 100k nodes in 8 levels, each parent before its children (six children per
// node level by level).
const UInt32 kNodeCount = 100000;

SInt32 ParentOfNode(UInt32 i)
{
    // Node p has children 6p + 1 to 6p + 6, so nodes 1 to 6 give 0 and node 7 gives 1. A parent's
    // index is below its child's, which lets one ascending pass compute all globals.
    return i == 0 ? -1 : static_cast<SInt32>((i - 1) / 6);
}

struct SkeletonFixture
{
    ossira::memory::OssiraAllocator allocator{kMemAnimation};
    ossira::Skeleton* skeleton = nullptr;
    ossira::SkeletonPose* local = nullptr;
    ossira::SkeletonPose* global = nullptr;
    ossira::SkeletonAffinePose* localAffine = nullptr;
    ossira::SkeletonAffinePose* globalAffine = nullptr;

    SkeletonFixture()
    {
        skeleton = ossira::CreateSkeleton(kNodeCount, 0, allocator);
        for (UInt32 i = 0; i < kNodeCount; ++i)
        {
            skeleton->m_Node[i].m_ParentId = ParentOfNode(i);
            skeleton->m_ID[i] = i;
        }
        local = ossira::CreateSkeletonPose(skeleton, allocator);
        global = ossira::CreateSkeletonPose(skeleton, allocator);
        for (UInt32 i = 0; i < kNodeCount; ++i)
        {
            // Angles run from 0 to 0.996 and repeat every 997 nodes. The sine and cosine pair
            // keeps the quaternion at unit length and turns the node by twice the angle about y;
            // node 500 turns by 1 radian.
            const float angle = 0.001f * float(i % 997);
            ossira::math::xform& x = local->m_X[i];
            x.t = ossira::math::float4(0.1f, 0.2f * angle, 0.3f, 0.0f);
            x.q = ossira::math::float4(0.0f, std::sin(angle), 0.0f, std::cos(angle));
            x.s = ossira::math::float4(1.0f, 1.0f, 1.0f, 1.0f);
        }
        localAffine = ossira::CreateSkeletonAffinePose(skeleton, allocator);
        globalAffine = ossira::CreateSkeletonAffinePose(skeleton, allocator);
        // Converted from the xform pose, so both forms, and the matrices the baseline copies from
        // the affine one, describe the same skeleton.
        ossira::SkeletonPoseToAffine(local, localAffine);
    }
    ~SkeletonFixture()
    {
        // The poses were created from the skeleton, so they go first, and the allocator, a member,
        // outlives this body.
        ossira::DestroySkeletonPose(local, allocator);
        ossira::DestroySkeletonPose(global, allocator);
        ossira::DestroySkeletonPose(localAffine, allocator);
        ossira::DestroySkeletonPose(globalAffine, allocator);
        ossira::DestroySkeleton(skeleton, allocator);
    }
};

SkeletonFixture& Fixture()
{
    static SkeletonFixture fixture;
    return fixture;
}

void BM_SkeletonPoseComputeGlobalXform(benchmark::State& state)
{
    SkeletonFixture& f = Fixture();
    for (auto _ : state)
    {
        ossira::SkeletonPoseComputeGlobal(f.skeleton, f.local, f.global);
        // Makes the compiler treat the written pose as observed, so the work of an iteration is
        // not dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
BENCHMARK(BM_SkeletonPoseComputeGlobalXform);

void BM_SkeletonPoseComputeGlobalAffine(benchmark::State& state)
{
    SkeletonFixture& f = Fixture();
    for (auto _ : state)
    {
        // The affine pose types select another overload than the xform benchmark does.
        ossira::SkeletonPoseComputeGlobal(f.skeleton, f.localAffine, f.globalAffine);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
BENCHMARK(BM_SkeletonPoseComputeGlobalAffine);

// Baseline: full 4x4 column-major products over a parent array.
struct Matrix4
{
    // Row r of column c is at m[c * 4 + r], so the translation is in m[12] to m[14].
    float m[16];
};

void BM_FlatMatrixMultiplyParentOrder(benchmark::State& state)
{
    SkeletonFixture& f = Fixture();
    std::vector<Matrix4> local(kNodeCount);
    std::vector<Matrix4> global(kNodeCount);
    std::vector<SInt32> parents(kNodeCount);
    for (UInt32 i = 0; i < kNodeCount; ++i)
    {
        const ossira::math::affineX& a = f.localAffine->m_X[i];
        // The copy into plain arrays happens before the timed loop. Only x, y and z are taken from
        // each column; the bottom row is filled in as 0, 0, 0, 1.
        const ossira::math::float4* c[4] = {&a.c0, &a.c1, &a.c2, &a.c3};
        for (int k = 0; k < 4; ++k)
        {
            local[i].m[k * 4 + 0] = c[k]->x;
            local[i].m[k * 4 + 1] = c[k]->y;
            local[i].m[k * 4 + 2] = c[k]->z;
            local[i].m[k * 4 + 3] = k == 3 ? 1.0f : 0.0f;
        }
        parents[i] = ParentOfNode(i);
    }
    for (auto _ : state)
    {
        // The root's parent is -1, which must not index global, so its local matrix is copied and
        // the loop starts at 1.
        global[0] = local[0];
        for (UInt32 i = 1; i < kNodeCount; ++i)
        {
            // Already computed in this pass, because parents[i] is less than i. For the same
            // reason r never overlaps p, and the product can be written in place.
            const float* p = global[parents[i]].m;
            const float* l = local[i].m;
            float* r = global[i].m;
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row)
                    r[col * 4 + row] = p[row] * l[col * 4] + p[4 + row] * l[col * 4 + 1] + p[8 + row] * l[col * 4 + 2] +
                                       p[12 + row] * l[col * 4 + 3];
        }
        benchmark::ClobberMemory();
    }
    // Counts the root's copy as a node too, so the rate compares directly with the two pose
    // benchmarks.
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
BENCHMARK(BM_FlatMatrixMultiplyParentOrder);
} // namespace SkeletonBench
