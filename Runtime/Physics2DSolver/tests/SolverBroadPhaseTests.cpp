/*
 * Exercises the dynamic box tree and the broad-phase built on it, without a world or bodies. Small
 * recorder objects receive the callbacks; their answers steer the searches and their lists are
 * compared with expected results. Tree structure is verified by a recursive walk, and random
 * searches are compared with a plain scan over the live proxies. The broad-phase tests pass small
 * integers as user data pointers, which serve as labels and are never dereferenced here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Physics2DSolver/b2BroadPhase.h"

namespace solver_broad_phase_tests
{

// Corners are stored as given, so callers pass the lower one first.
b2AABB Box(float32 x0, float32 y0, float32 x1, float32 y1)
{
    b2AABB b;
    b.lowerBound.Set(x0, y0);
    b.upperBound.Set(x1, y1);
    return b;
}

void ExpectBox(const b2AABB& b, float32 x0, float32 y0, float32 x1, float32 y1)
{
    EXPECT_NEAR(b.lowerBound.x, x0, 1e-6f);
    EXPECT_NEAR(b.lowerBound.y, y0, 1e-6f);
    EXPECT_NEAR(b.upperBound.x, x1, 1e-6f);
    EXPECT_NEAR(b.upperBound.y, y1, 1e-6f);
}

// Receiver for both tree searches, which call these methods by name. Its answers decide whether a
// search goes on.
struct Collector
{
    bool QueryCallback(int32 id)
    {
        found.push_back(id);
        // The id is stored before the test, so a limit of 1 records one proxy and then stops the
        // query.
        return found.size() < limit;
    }
    float32 RayCastCallback(const b2RayCastInput& input, int32 id)
    {
        found.push_back(id);
        // Keeps the ray length in force at each visit, which shows whether an earlier answer
        // clipped it.
        fractions.push_back(input.maxFraction);
        return answer;
    }
    std::vector<int32> found;
    std::vector<float32> fractions;
    // Large enough that a query is in practice never cut short unless a test lowers it.
    size_t limit = 1u << 30;
    // Negative means ignore and go on, 0 stops, and a positive value clips the ray to that
    // fraction.
    float32 answer = -1.0f;
};

// Checks parent links, heights and that every internal box holds its children.
int32 CheckSubtree(const b2DynamicTree& tree, int32 index)
{
    // Returns the number of leaves below index so that callers can compare it with the live
    // proxies. The index must name a live node, so the tree must not be empty.
    const b2TreeNode* nodes = tree.GetNodes();
    const b2TreeNode& node = nodes[index];
    if (node.IsLeaf())
    {
        EXPECT_EQ(node.height, 0);
        return 1;
    }
    EXPECT_EQ(nodes[node.child1].parent, index);
    EXPECT_EQ(nodes[node.child2].parent, index);
    EXPECT_TRUE(node.aabb.Contains(nodes[node.child1].aabb));
    EXPECT_TRUE(node.aabb.Contains(nodes[node.child2].aabb));
    EXPECT_EQ(node.height, 1 + std::max(nodes[node.child1].height, nodes[node.child2].height));
    // Sibling heights may differ by at most one; this balance is what keeps searches short.
    EXPECT_LE(std::abs(nodes[node.child1].height - nodes[node.child2].height), 1);
    return CheckSubtree(tree, node.child1) + CheckSubtree(tree, node.child2);
}

TEST(SolverDynamicTree, FatBoxesAndMoves)
{
    b2DynamicTree tree;
    int32 id = tree.CreateProxy(Box(0, 0, 1, 1), nullptr);
    // Each side gets a margin of 0.1, so small motions need no change to the tree.
    ExpectBox(tree.GetFatAABB(id), -0.1f, -0.1f, 1.1f, 1.1f);
    // The new box ends at x = 1.05, still inside 1.1, so the call reports false and leaves the fat
    // box alone.
    EXPECT_FALSE(tree.MoveProxy(id, Box(0.05f, 0, 1.05f, 1), b2Vec2(0.05f, 0)));
    ExpectBox(tree.GetFatAABB(id), -0.1f, -0.1f, 1.1f, 1.1f);
    EXPECT_TRUE(tree.MoveProxy(id, Box(0.2f, 0, 1.2f, 1), b2Vec2(0.2f, 0)));
    // Leaving the fat box rebuilds it: 0.2 - 0.1 = 0.1 on the left and 1.2 + 0.1 + 2 * 0.2 = 1.7
    // on the right, stretched by twice the displacement in the direction of travel.
    ExpectBox(tree.GetFatAABB(id), 0.1f, -0.1f, 1.7f, 1.1f);
    EXPECT_TRUE(tree.MoveProxy(id, Box(-3, -3, -2, -2), b2Vec2(-1, -1)));
    // A negative displacement stretches the lower corner instead: -3 - 0.1 - 2 = -5.1, while the
    // upper stays at -2 + 0.1.
    ExpectBox(tree.GetFatAABB(id), -5.1f, -5.1f, -1.9f, -1.9f);
}

TEST(SolverDynamicTree, NodePoolGrowsAndReusesIds)
{
    b2DynamicTree tree;
    EXPECT_EQ(tree.GetNodeCapacity(), 16);
    std::vector<int32> ids;
    for (int i = 0; i < 17; ++i)
        ids.push_back(tree.CreateProxy(Box(float32(i), 0, float32(i) + 1, 1), nullptr));
    // 17 leaves need 16 internal nodes, 33 in all. That is one more than 32, so the pool doubles
    // twice from 16 to 64.
    EXPECT_EQ(tree.GetNodeCount(), 33);
    EXPECT_EQ(tree.GetNodeCapacity(), 64);
    EXPECT_EQ(CheckSubtree(tree, tree.GetRoot()), 17);

    int32 gone = ids[5];
    tree.DestroyProxy(gone);
    // Removing a leaf also frees its parent, because the sibling takes the parent's place.
    EXPECT_EQ(tree.GetNodeCount(), 31);
    EXPECT_FALSE(tree.IsProxy(gone));
    EXPECT_EQ(CheckSubtree(tree, tree.GetRoot()), 16);
    // Freed nodes are reused before the pool grows again.
    tree.CreateProxy(Box(50, 0, 51, 1), nullptr);
    EXPECT_EQ(tree.GetNodeCount(), 33);
    EXPECT_EQ(tree.GetNodeCapacity(), 64);
}

TEST(SolverDynamicTree, QueriesAndRayCastsMatchLinearScan)
{
    // The fixed seed lets a failing case be repeated with the same build.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float32> position(-50.0f, 50.0f);
    std::uniform_real_distribution<float32> size(0.1f, 3.0f);
    b2DynamicTree tree;
    std::vector<int32> ids;
    for (int i = 0; i < 500; ++i)
    {
        float32 x = position(random), y = position(random);
        ids.push_back(tree.CreateProxy(Box(x, y, x + size(random), y + size(random)), nullptr));
    }
    // Moves and removals leave a tree that was rebalanced many times.
    for (int i = 0; i < 300; ++i)
    {
        int32 id = ids[random() % ids.size()];
        float32 x = position(random), y = position(random);
        tree.MoveProxy(id, Box(x, y, x + 1, y + 1), b2Vec2(position(random) * 0.01f, 0));
    }
    for (int i = 0; i < 100; ++i)
    {
        size_t k = random() % ids.size();
        tree.DestroyProxy(ids[k]);
        // The id list must hold live proxies only, as later loops read each one's box.
        ids.erase(ids.begin() + static_cast<long>(k));
    }
    CheckSubtree(tree, tree.GetRoot());
    // The 400 remaining leaves need a height of at least 9, since 2^8 is only 256. The limit of 20
    // leaves slack but rules out a tree that has degenerated into a list.
    EXPECT_LE(tree.GetHeight(), 20);

    for (int q = 0; q < 200; ++q)
    {
        float32 x = position(random), y = position(random);
        b2AABB query = Box(x, y, x + size(random) * 3, y + size(random) * 3);
        Collector collector;
        tree.Query(&collector, query);
        std::set<int32> expected;
        for (int32 id : ids)
            if (b2TestOverlap(tree.GetFatAABB(id), query))
                expected.insert(id);
        EXPECT_EQ(std::set<int32>(collector.found.begin(), collector.found.end()), expected);
        // The set comparison hides repeats, so the sizes are compared too: each leaf may be
        // reported only once.
        EXPECT_EQ(collector.found.size(), expected.size());

        // The ray visits every leaf its segment box and line may cross; the
        // ones a scan finds crossed exactly must be among them.
        b2RayCastInput ray;
        ray.p1.Set(position(random), position(random));
        ray.p2.Set(position(random), position(random));
        ray.maxFraction = 1.0f;
        Collector rays;
        tree.RayCast(&rays, ray);
        std::set<int32> visited(rays.found.begin(), rays.found.end());
        for (int32 id : ids)
        {
            const b2AABB& b = tree.GetFatAABB(id);
            // Slab test of the segment against the box.
            float32 t0 = 0.0f, t1 = 1.0f;
            b2Vec2 d = ray.p2 - ray.p1;
            bool hit = true;
            for (int axis = 0; axis < 2 && hit; ++axis)
            {
                float32 p = axis == 0 ? ray.p1.x : ray.p1.y;
                float32 dd = axis == 0 ? d.x : d.y;
                float32 lo = axis == 0 ? b.lowerBound.x : b.lowerBound.y;
                float32 hi = axis == 0 ? b.upperBound.x : b.upperBound.y;
                // A segment nearly parallel to this axis would divide by almost zero, so it hits
                // only if its start lies between the two sides.
                if (fabsf(dd) < 1e-9f)
                {
                    hit = p >= lo && p <= hi;
                    continue;
                }
                float32 a = (lo - p) / dd, c = (hi - p) / dd;
                // The entry and exit fractions swap when the segment runs in the negative
                // direction, hence min and max. For p = -5, dd = 10 and a side pair 0 and 1 the
                // segment is inside from 0.5 to 0.6.
                t0 = std::max(t0, std::min(a, c));
                t1 = std::min(t1, std::max(a, c));
                // Once the latest entry passes the earliest exit, no point of the segment is
                // inside on both axes.
                hit = t0 <= t1;
            }
            if (hit)
            {
                EXPECT_TRUE(visited.count(id)) << "ray missed leaf " << id;
            }
        }
    }
}

TEST(SolverDynamicTree, CallbacksEndOrClipTheSearch)
{
    b2DynamicTree tree;
    for (int i = 0; i < 10; ++i)
        tree.CreateProxy(Box(float32(i) * 2, 0, float32(i) * 2 + 1, 1), nullptr);

    Collector first;
    first.limit = 1;
    tree.Query(&first, Box(-100, -100, 100, 100));
    EXPECT_EQ(first.found.size(), 1u);

    // Boxes that only touch overlap.
    Collector touching;
    // The fat boxes of the first two proxies end at 1.1 and start at 1.9, exactly the sides of
    // this query.
    tree.Query(&touching, Box(1.1f, 0, 1.9f, 1));
    EXPECT_EQ(touching.found.size(), 2u);

    b2RayCastInput ray;
    // The ray at y = 0.5 passes through all ten boxes, so fewer visits can only come from the
    // callback's answer.
    ray.p1.Set(-5, 0.5f);
    ray.p2.Set(100, 0.5f);
    ray.maxFraction = 1.0f;
    Collector stop;
    stop.answer = 0.0f;
    tree.RayCast(&stop, ray);
    EXPECT_EQ(stop.found.size(), 1u);

    Collector ignore;
    tree.RayCast(&ignore, ray);
    EXPECT_EQ(ignore.found.size(), 10u);
    for (float32 f : ignore.fractions)
        EXPECT_EQ(f, 1.0f);

    Collector clip;
    // A fraction of 0.1 ends the ray at -5 + 10.5 = 5.5, short of the boxes from x = 6 on. The
    // visiting order is not fixed, so the check asks only for fewer than ten.
    clip.answer = 0.1f;
    tree.RayCast(&clip, ray);
    EXPECT_LT(clip.found.size(), 10u);
}

struct PairRecorder
{
    void AddPair(void* a, void* b)
    {
        // Smaller label first, so a pair compares equal whichever way round it is reported.
        auto x = reinterpret_cast<intptr_t>(a), y = reinterpret_cast<intptr_t>(b);
        pairs.emplace_back(std::min(x, y), std::max(x, y));
    }
    std::vector<std::pair<intptr_t, intptr_t>> pairs;
};

TEST(SolverBroadPhase, PairsReportedOnceAndDestroyedProxiesSkipped)
{
    b2BroadPhase broadPhase;
    int32 a = broadPhase.CreateProxy(Box(0, 0, 1, 1), reinterpret_cast<void*>(1));
    int32 b = broadPhase.CreateProxy(Box(0.5f, 0, 1.5f, 1), reinterpret_cast<void*>(2));
    int32 c = broadPhase.CreateProxy(Box(10, 0, 11, 1), reinterpret_cast<void*>(3));
    EXPECT_EQ(broadPhase.GetProxyCount(), 3);

    PairRecorder recorder;
    broadPhase.UpdatePairs(&recorder);
    ASSERT_EQ(recorder.pairs.size(), 1u) << "two moved proxies: found twice, reported once";
    // Only the first two boxes overlap; the third starts at x = 10.
    EXPECT_EQ(recorder.pairs[0], std::make_pair(intptr_t(1), intptr_t(2)));
    EXPECT_EQ(broadPhase.GetMoveCount(), 0);

    // Small motions inside the fat box buffer nothing.
    broadPhase.MoveProxy(a, Box(0.01f, 0, 1.01f, 1), b2Vec2(0.01f, 0));
    EXPECT_EQ(broadPhase.GetMoveCount(), 0);

    // The third proxy now overlaps both others, but the first is destroyed before the search and
    // must not appear.
    broadPhase.MoveProxy(c, Box(1, 0, 2, 1), b2Vec2(-9, 0));
    broadPhase.DestroyProxy(a);
    // Puts the second proxy in the queue beside the third, so their pair is again found from both
    // sides.
    broadPhase.TouchProxy(b);
    recorder.pairs.clear();
    broadPhase.UpdatePairs(&recorder);
    ASSERT_EQ(recorder.pairs.size(), 1u);
    EXPECT_EQ(recorder.pairs[0], std::make_pair(intptr_t(2), intptr_t(3)));

    // Freshly created proxy destroyed before the search leaves a skipped entry.
    int32 d = broadPhase.CreateProxy(Box(1, 0, 2, 1), reinterpret_cast<void*>(4));
    broadPhase.DestroyProxy(d);
    recorder.pairs.clear();
    broadPhase.UpdatePairs(&recorder);
    EXPECT_TRUE(recorder.pairs.empty());
    // Of four proxies ever created, two were destroyed.
    EXPECT_EQ(broadPhase.GetProxyCount(), 2);
}

TEST(SolverBroadPhase, BuffersGrowForManyPairs)
{
    b2BroadPhase broadPhase;
    for (int i = 0; i < 40; ++i)
        broadPhase.CreateProxy(Box(0, 0, 1, 1), reinterpret_cast<void*>(intptr_t(i + 1)));
    PairRecorder recorder;
    broadPhase.UpdatePairs(&recorder);
    // 40 identical boxes all overlap one another, which gives 780 pairs and forces the buffers to
    // grow.
    EXPECT_EQ(recorder.pairs.size(), 40u * 39u / 2u);
    std::sort(recorder.pairs.begin(), recorder.pairs.end());
    // Sorting puts equal pairs side by side, so unique returning the end proves there are no
    // repeats. The count alone would miss one repeated pair standing in for a lost one.
    EXPECT_EQ(std::unique(recorder.pairs.begin(), recorder.pairs.end()), recorder.pairs.end());
}

} // namespace solver_broad_phase_tests
