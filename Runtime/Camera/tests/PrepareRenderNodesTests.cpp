/*
 * Checks how visible lists become one gap-free queue of render nodes. Renderer types with
 * registered routines are flattened in jobs, the others follow on the main thread, and projector
 * nodes come last when asked for. MakeLists builds the input and keeps the storage that the lists
 * point into, so the fixture must outlive a preparation. Callbacks and projector hooks are
 * registered globally, which is why TearDown takes them back before the job queue is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/Camera/tests/PrepareTestRoutines.h"
#include "Runtime/Camera/tests/SceneTestRenderer.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace prepare_render_nodes_tests
{
using scene_test::SceneTestRenderer;

// A renderer whose own flattening refuses to make a node.
class RefusingRenderer : public SceneTestRenderer
{
public:
    // Type 4 has no registered routines, so this renderer goes through AddAsRenderNode, where -1
    // says that no node was made.
    RefusingRenderer() : SceneTestRenderer(4) {}
    int AddAsRenderNode(RenderNodeQueue&, const FlattenRequest&) override { return -1; }
};

// The hooks below capture nothing, so a test sets the number of projectors through this global,
// which is read at call time.
int gProjectorCount = 0;

class PrepareRenderNodesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateJobQueue("Prepare Test Jobs", "Worker Thread", 3);
        // Type 1 flattens in jobs; type 3 has no routines.
        RegisterPrepareRenderNodesCallbacks(1, &scene_test::FlattenTransformMainThread,
                                            &scene_test::FlattenTransformRun, nullptr, nullptr);
        gProjectorCount = 0;
        RenderNodeProjectors projectors;
        projectors.count = [] { return gProjectorCount; };
        projectors.addRenderNode = [](int projector, RenderNodeQueue& queue, int nodeIndex, RenderNodeScratch&)
        {
            // The node is written before the answer is given, so a refused projector leaves data
            // behind that the next one overwrites in the same slot.
            queue.nodes[nodeIndex].kind = RenderNode::kCustomDrawNode;
            queue.nodes[nodeIndex].layer = 3000 + projector;
            // The second projector has nothing to draw.
            return projector != 1;
        };
        SetRenderNodeProjectors(projectors);
    }
    void TearDown() override
    {
        UnregisterPrepareRenderNodesCallbacks(1);
        SetRenderNodeProjectors(RenderNodeProjectors());
        DestroyJobQueue();
    }

    // Renderers spread over the five lists; typeOf(i) picks each one's type.
    template <typename TypeOf> void MakeLists(const int (&counts)[kCullingListCount], TypeOf typeOf)
    {
        // Ids run on from one list to the next, which makes them unique and lets a test recognise
        // list order by rising ids. Call this once per test, since it appends to the vectors.
        int id = 0;
        for (int list = 0; list < kCullingListCount; ++list)
        {
            for (int i = 0; i < counts[list]; ++i, ++id)
            {
                renderers.push_back(std::make_unique<SceneTestRenderer>(typeOf(id)));
                renderers.back()->id = id;
                nodes[list].push_back(SceneNode{renderers.back().get(), 0, -1, 0, 0});
                // Visible in reverse order: nodes are made in visible order.
                indices[list].push_back(counts[list] - 1 - i);
            }
            // Nodes and indices are both reversed, so the visible order gives rising ids: with 5
            // renderers the first index is 4, and nodes[4] holds id 0. Code that walked the nodes
            // directly would meet id 4 first.
            std::reverse(nodes[list].begin(), nodes[list].end());
            // The list keeps raw pointers into the two vectors, so it is set after they stop
            // growing.
            lists.lists[list] = RenderNodeVisibleList{indices[list].data(), counts[list], nodes[list].data(), nullptr};
        }
    }
    // A node without a renderer shows up as -1, so a hole fails the comparison instead of crashing
    // it.
    std::vector<int> NodeIDs(int first, int count)
    {
        std::vector<int> ids;
        for (int i = first; i < first + count; ++i)
            ids.push_back(queue.nodes[i].renderer != nullptr ? queue.nodes[i].renderer->GetRendererInstanceID() : -1);
        return ids;
    }

    std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
    std::vector<SceneNode> nodes[kCullingListCount];
    std::vector<int> indices[kCullingListCount];
    RenderNodeVisibleLists lists;
    RenderNodeQueue queue;
};

TEST_F(PrepareRenderNodesTest, JobAndMainThreadNodesAreContiguousWithTheJoblessTypeLast)
{
    // 1000 renderers in total, with one list left empty in the middle. Ids 3, 10, up to 997 have
    // no routines, which makes 143, so the main-thread part starts at node 857.
    const int counts[kCullingListCount] = {100, 400, 0, 300, 200};
    // Every seventh renderer is of the type without routines.
    MakeLists(counts, [](int id) { return id % 7 == 3 ? 3 : 1; });
    EXPECT_TRUE(PrepareRenderNodes(lists, kPrepareFlattenLighting, queue));
    ASSERT_EQ(1000, queue.rendererNodeCount);
    ASSERT_EQ(1000, queue.nodeCount);
    std::set<int> seen;
    bool inMainThreadPart = false;
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_NE(nullptr, queue.nodes[i].renderer) << "hole at " << i;
        const int type = queue.nodes[i].GetRendererType();
        // The switch is one-way: once a type 3 node is seen, a later type 1 node fails the check
        // below.
        if (type == 3)
            inMainThreadPart = true;
        EXPECT_EQ(inMainThreadPart ? 3 : 1, type) << i;
        seen.insert(queue.nodes[i].renderer->GetRendererInstanceID());
    }
    // Job nodes are checked as a set, without regard to their order; 1000 distinct ids mean that
    // none was lost or written twice.
    EXPECT_EQ(1000u, seen.size());
    // The skipped renderers follow in list and position order.
    std::vector<int> expectedTail;
    for (int id = 0; id < 1000; ++id)
        if (id % 7 == 3)
            expectedTail.push_back(id);
    EXPECT_EQ(expectedTail, NodeIDs(1000 - int(expectedTail.size()), int(expectedTail.size())));
}

TEST_F(PrepareRenderNodesTest, RangesThatWriteNothingLeaveNoHoles)
{
    // The middle third is all job-less: whole ranges write no node.
    const int counts[kCullingListCount] = {0, 1200, 0, 0, 0};
    // The job nodes are ids 0 to 399 and 800 to 1199. Closing the gap between them puts id 400,
    // the first job-less one, at node 800.
    MakeLists(counts, [](int id) { return id >= 400 && id < 800 ? 3 : 1; });
    PrepareRenderNodes(lists, 0, queue);
    ASSERT_EQ(1200, queue.rendererNodeCount);
    for (int i = 0; i < 1200; ++i)
        ASSERT_NE(nullptr, queue.nodes[i].renderer) << "hole at " << i;
    EXPECT_EQ(400, NodeIDs(800, 1)[0]) << "main-thread nodes start after the 800 job nodes";
}

TEST_F(PrepareRenderNodesTest, NothingVisibleMakesNoJobData)
{
    // With nothing visible the result is null, and finishing must accept that null and report
    // false.
    EXPECT_EQ(nullptr, PrepareRenderNodesMultiThreaded(queue, lists, nullptr, 3, nullptr));
    EXPECT_FALSE(FinishPrepareRenderNodes(nullptr));
    EXPECT_EQ(0, queue.nodeCount);
}

// Under memory pressure the preparation's job data, its scratch or the
// nodes themselves may not be had: the queue is left empty (the allocator
// reports it) and the next preparation fills it.
TEST_F(PrepareRenderNodesTest, NodesThatCannotBeHadLeaveTheQueueEmptyUntilTheNextPreparation)
{
    const int counts[kCullingListCount] = {0, 300, 0, 0, 0};
    MakeLists(counts, [](int) { return 1; });
    // The lists are built before the child starts. The child reports failure through its return
    // value and writes the details to stderr.
    RunInChildProcess(
        [this]()
        {
            EnsureMemorySystemStarted();
            // The job data and scratch, then the queue's own nodes.
            for (const MemoryLabel label : {kMemTempJobAlloc, kMemTempAlloc})
            {
                // A queue of its own for each label, allocated from the second label, so that its
                // nodes are hit when that label fails.
                RenderNodeQueue nodes(kMemTempAlloc);
                LogCapture log;
                bool prepared;
                {
                    // The label fails only within this scope, so the second preparation below can
                    // allocate again.
                    ScopedFailingLabel failing(label);
                    prepared = PrepareRenderNodes(lists, 0, nodes);
                }
                // A failed preparation must show three signs together: a false result, an empty
                // queue and at least one logged message.
                if (prepared || nodes.nodeCount != 0 || log.messages.empty())
                {
                    fprintf(stderr, "label %d: %d nodes, %zu messages\n", int(label), nodes.nodeCount,
                            log.messages.size());
                    return false;
                }
                // The same queue is used again, so the failure must not have left it in a state
                // that blocks refilling.
                if (!PrepareRenderNodes(lists, 0, nodes) || nodes.rendererNodeCount != 300)
                {
                    fprintf(stderr, "label %d: the next preparation made %d nodes\n", int(label),
                            nodes.rendererNodeCount);
                    return false;
                }
            }
            return true;
        });
}

TEST_F(PrepareRenderNodesTest, ProjectorNodesFollowOnlyWhenAsked)
{
    const int counts[kCullingListCount] = {0, 5, 0, 0, 0};
    MakeLists(counts, [](int) { return 1; });
    gProjectorCount = 3;
    PrepareRenderNodes(lists, 0, queue);
    EXPECT_EQ(5, queue.nodeCount) << "no room for projectors without the flag";
    EXPECT_EQ(0, queue.customDrawNodeCount);

    RenderNodeQueue withProjectors;
    PrepareRenderNodes(lists, kPrepareAppendProjectorNodes, withProjectors);
    EXPECT_EQ(5, withProjectors.rendererNodeCount);
    // Of projectors 0, 1 and 2 the second is refused and takes no slot: layer 3000 lands at node 5
    // and layer 3002 at node 6, right after the 5 renderer nodes.
    EXPECT_EQ(2, withProjectors.customDrawNodeCount);
    ASSERT_EQ(7, withProjectors.nodeCount);
    EXPECT_EQ(3000, withProjectors.nodes[5].layer);
    EXPECT_EQ(3002, withProjectors.nodes[6].layer);
    EXPECT_EQ(RenderNode::kCustomDrawNode, withProjectors.nodes[6].kind);
}

TEST_F(PrepareRenderNodesTest, RefusedRenderersTakeNoIndexAndPassOverNodesAreSkipped)
{
    RefusingRenderer refusing;
    // Type 3 has no routines either, so all three entries take the main-thread path.
    SceneTestRenderer kept(3), passedOver(3);
    kept.id = 1;
    std::vector<SceneNode> sceneNodes = {
        {&refusing, 0, -1, 0, 0}, {&passedOver, 0, -1, SceneNode::kPassOver, 0}, {&kept, 0, -1, 0, 0}};
    const int visible[] = {0, 1, 2};
    lists.lists[kCullingListDynamic] = RenderNodeVisibleList{visible, 3, sceneNodes.data(), nullptr};
    // The refused and the passed-over entry come first, so the kept one reaches index 0 only if
    // neither of them used up an index. A refusal does not make the preparation as a whole fail.
    EXPECT_TRUE(PrepareRenderNodes(lists, 0, queue));
    ASSERT_EQ(1, queue.nodeCount);
    EXPECT_EQ(&kept, queue.nodes[0].renderer);
}
int gPerTypeData = 0;
int gCleanups = 0;
int gFlattensSeeingTheirData = 0;

TEST_F(PrepareRenderNodesTest, FlattenRoutinesSeeTheirTypeDataExtraAndFlags)
{
    // Globals again, because the routines are lambdas without captures; they are reset before use.
    gCleanups = gFlattensSeeingTheirData = 0;
    const auto flatten = [](PrepareRenderNodesContext& context)
    {
        // The addresses of two globals serve as tokens: one is what the type's prepare hook
        // returned, found under its type index 2, the other the extra pointer handed to the
        // preparation.
        if (context.perTypeData[2] == &gPerTypeData && context.extra == &gCleanups &&
            context.flags == kPrepareFlattenLighting)
            ++gFlattensSeeingTheirData;
        scene_test::FlattenTransformRun(context);
    };
    RegisterPrepareRenderNodesCallbacks(
        2, flatten, flatten, []() -> void* { return &gPerTypeData; },
        [](void* data)
        {
            if (data == &gPerTypeData)
                ++gCleanups;
        });
    const int counts[kCullingListCount] = {0, 300, 0, 0, 0};
    MakeLists(counts, [](int) { return 2; });
    // Finishing comes before the callbacks are unregistered, as the flattening and the cleanup
    // still need them.
    FinishPrepareRenderNodes(
        PrepareRenderNodesMultiThreaded(queue, lists, &gCleanups, kPrepareFlattenLighting, nullptr));
    UnregisterPrepareRenderNodesCallbacks(2);
    EXPECT_EQ(300, queue.rendererNodeCount);
    EXPECT_GE(gFlattensSeeingTheirData, 1);
    // The type's data is released once per preparation, not once per flatten call.
    EXPECT_EQ(1, gCleanups);
}
} // namespace prepare_render_nodes_tests
