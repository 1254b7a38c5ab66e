/*
 * Runs the render loops over small hand-made scenes and checks which draws come out, in what order
 * and with what device state. Most tests add nodes with materials, run a whole render or one stage
 * of it, and compare a log of short strings such as "0:opaque", a node index and the program that
 * drew. The logs (Draws, DrawnValues, LitDraws) outlive a single render, so a test that renders
 * repeatedly clears its log before each run. Other tests call the sort, job-split and
 * state-comparison functions directly on records filled by hand. Tests that make allocations fail
 * do so in a child process, which reports its verdict as a bool.
 */
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Batching/BatchingNames.h"
#include "Runtime/Camera/ObjectDrawValueSender.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/ForwardLightAssignment.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/Projector.h"
#include "Runtime/RenderLoops/DepthPass.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/RenderLoops/RenderLoopSort.h"
#include "Runtime/RenderLoops/tests/RenderLoopTestSupport.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace render_loop_tests
{
using namespace render_loop_test;

// The context of one render, filled as DoRenderLoop fills it.
class RenderObjectsTest : public RenderLoopTest
{
protected:
    // Stops after the object lists are built, so tests can inspect the opaque and transparent
    // entries before anything is sorted or drawn. The returned reference points into renderLoop's
    // context and is good until that context is released in TearDown. Call it once per test, since
    // each call overwrites renderLoop.
    RenderLoopContext& BuildObjects(Shader* replacement = nullptr, const char* tag = nullptr)
    {
        renderLoop = CreateRenderLoop(*camera);
        CreateRenderLoopContext(*camera, *scene, *renderLoop);
        RenderLoopContext& context = *renderLoop->context;
        // The entries built below already carry viewDepth and sortDistance, so the sort parameters
        // are set up before the build.
        context.SetupSortParameters(replacement != nullptr);
        ShaderReplaceData data;
        data.shader = replacement;
        // Tag 0 means that no tag is named; it is also what the replacement passes further down
        // are given when they draw without tag matching.
        data.tag = tag != nullptr ? GetShaderTagID(tag) : 0;
        BuildRenderObjects(context, data);
        return context;
    }
    void TearDown() override
    {
        // The pointer can be null here: a test that calls BuildObjects only inside a child process
        // sets it only in that process. The context goes before the base class takes down the
        // camera and scene it was made from.
        if (renderLoop != nullptr)
            ReleaseRenderLoopContext(*renderLoop);
        RenderLoopTest::TearDown();
    }
};

// Memory for one of the forward loop's per-object arrays may not be had:
// the flags (asked for after the loop's state and its object list) or the
// light-block offsets (asked for right after the lights), while every other
// request is served. The pass then draws nothing and touches no entry of
// the array it could not have; with memory it draws.
TEST_F(RenderObjectsTest, AForwardPassWithoutItsPerObjectArraysDrawsNothing)
{
    // Two opaque objects, so the enabled case has something to draw; the child checks the count
    // before it trusts an empty draw log.
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(Unlit("a"))});
    AddNode(Vector3f(0, 0, 6), {MakeMaterial(Unlit("b"))});
    // Static because the light source installed below is a lambda without captures, which can
    // still name a static local. Being an optional, it can be armed in the middle of the loop and
    // disarmed afterwards with reset.
    static std::optional<ScopedFailingLabel> outOfMemory;
    struct Case
    {
        // Doubles as the name printed when the case goes wrong.
        const char* failing; // null: memory enough
        // The requests served before the one that fails.
        int passedFirst;
        // The failing starts when the loop asks for the lights.
        bool fromLightSource;
    };
    // For the flags, two requests are let through (the loop's state and its object list) and the
    // third fails. For the offsets the count starts inside the light source, so the very next
    // request is the one that fails and nothing has to be let through.
    const Case cases[] = {{nullptr, 0, false}, {"object flags", 2, false}, {"light-block offsets", 0, true}};
    RunInChildProcess(
        [&]()
        {
            EnsureMemorySystemStarted();
            RenderLoopContext& context = BuildObjects();
            if (context.opaqueObjects.size() != 2)
                return false;
            // Kept so that each case can put the real light source back; otherwise the failing one
            // would stay installed for the cases after it.
            const ForwardLightSource lights = GetForwardLightSource();
            for (const Case& c : cases)
            {
                Draws().clear();
                // Made anew for each case, so that the messages counted below belong to this case
                // alone.
                LogCapture log;
                CullResults results;
                results.renderingPath = 1;
                if (c.fromLightSource)
                    SetForwardLightSource(
                        [](const CullResults&) -> const CameraLightList*
                        {
                            // Arms the failure at the moment the loop asks for its lights.
                            // Returning null afterwards gives the loop no lights, which is fine
                            // here because the offsets are requested all the same.
                            outOfMemory.emplace(kMemTempJobAlloc, 0, 1);
                            return nullptr;
                        });
                else if (c.failing != nullptr)
                    outOfMemory.emplace(kMemTempJobAlloc, c.passedFirst, 1);
                DoForwardShaderRenderLoop(context, context.opaqueObjects, results, true, false, false, 0);
                // Disarmed before the results are judged, so the check and the next case run with
                // memory available again.
                outOfMemory.reset();
                SetForwardLightSource(lights);
                const bool failing = c.failing != nullptr;
                // Both halves have to agree with the case: a failing one must leave no draws and
                // at least one message, a normal one at least one draw and no messages. Checking
                // the messages as well shows that the draws are absent because the allocation
                // really failed.
                if (Draws().empty() != failing || log.messages.empty() == failing)
                {
                    fprintf(stderr, "%s: %zu draws and %zu messages\n", failing ? c.failing : "memory enough",
                            Draws().size(), log.messages.size());
                    return false;
                }
            }
            return true;
        });
}

// Builds the lists without rendering, so it checks both which list a slot goes to and the order in
// which slots are entered.
TEST_F(RenderObjectsTest, QueuesSplitAt2500AndShadowsOnlyNodesAreLeftOut)
{
    Material* unlit = MakeMaterial(Unlit("a"));
    Material* shaderQueue = MakeMaterial(MakeShaderOf("q", {SubShader({Pass("q")}, nullptr, "Transparent")}));
    // One node with four slots: 2500 is the last opaque queue and 2501 the first transparent one,
    // while -1 means no custom queue. Slot 2 then takes 3000 from its shader's "Transparent" and
    // slot 3 falls back to 2000.
    AddNode(Vector3f(0, 0, 5), {unlit, unlit, shaderQueue, unlit}, {2500, 2501, -1, -1});
    const int shadowsOnly = AddNode(Vector3f(0, 0, 6), {unlit});
    // The value 3 sets both bits, so OR-ing it in gives shadows-only whatever the two bits held
    // before.
    scene->renderNodes.nodes[shadowsOnly].rendererFlags |= 3u << RenderNode::kShadowCastingShift;

    RenderLoopContext& context = BuildObjects();
    ASSERT_EQ(2u, context.opaqueObjects.size());
    // Queue 2500 precedes 2000 here: the build keeps slot order, and sorting by queue is left to a
    // later step.
    EXPECT_EQ(2500, context.opaqueObjects[0].queue);
    EXPECT_EQ(0, context.opaqueObjects[0].materialIndex);
    // No custom queue: the shader's own (Geometry by default).
    EXPECT_EQ(2000, context.opaqueObjects[1].queue);
    EXPECT_EQ(3, context.opaqueObjects[1].materialIndex);
    ASSERT_EQ(2u, context.transparentObjects.size());
    EXPECT_EQ(2501, context.transparentObjects[0].queue);
    EXPECT_EQ(3000, context.transparentObjects[1].queue);
    // Every transparent entry has to come from the first node; an entry of the shadows-only node
    // would show up with index 1.
    for (const RenderObjectData& object : context.transparentObjects)
        EXPECT_EQ(0u, object.nodeIndex);
}

TEST_F(RenderObjectsTest, SubMeshOfASlotFollowsTheStaticBatchRange)
{
    Material* unlit = MakeMaterial(Unlit("a"));
    const int batched = AddNode(Vector3f(0, 0, 5), {unlit, unlit, unlit, unlit});
    // With a first sub-mesh of 10 and a count of 2, the four slots give 10, 11, 11, 11: slot 1 is
    // the last inside the range and slots 2 and 3 are held at it.
    scene->renderNodes.nodes[batched].staticBatchFirstSubMesh = 10;
    scene->renderNodes.nodes[batched].staticBatchSubMeshCount = 2;
    const int plain = AddNode(Vector3f(0, 0, 5), {unlit, unlit});
    // Only the first sub-mesh is set and the count is left alone, so the two slots give 4 + 0 and
    // 4 + 1.
    scene->renderNodes.nodes[plain].staticBatchFirstSubMesh = 4;

    RenderLoopContext& context = BuildObjects();
    std::vector<int> subMeshes;
    for (const RenderObjectData& object : context.opaqueObjects)
        subMeshes.push_back(object.subMeshIndex);
    // Slots past the batch's count reuse its last sub-mesh; without a count
    // the slot index is added.
    EXPECT_EQ((std::vector<int>{10, 11, 11, 11, 4, 5}), subMeshes);
}

// Both nodes stand at the same place, so any difference between their entries comes from the group
// lookup alone.
TEST_F(RenderObjectsTest, SortingGroupsReplacePositionAndKeyOnlyForIndicesInTheTable)
{
    Material* unlit = MakeMaterial(Unlit("a"));
    SortingGroupEntry group;
    // The centre of these bounds, at depth 20, is what should replace the node's own depth of 5.
    group.bounds = AABB(Vector3f(0, 0, 20), Vector3f(1, 1, 1));
    group.sortingKey = 77;
    scene->sortingGroups.push_back(group);
    const int inGroup = AddNode(Vector3f(0, 0, 5), {unlit});
    const int pastTable = AddNode(Vector3f(0, 0, 5), {unlit});
    // The table index sits above the low twelve bits. Here it is 0, the one entry present, and the
    // low bits are filled with 0x123 to show that they don't disturb the lookup.
    scene->renderNodes.nodes[inGroup].sortingGroupKey = (0u << 12) | 0x123;
    // Index 1 is one past the single entry, so this node has to keep its own position and its own
    // sorting key of 5.
    scene->renderNodes.nodes[pastTable].sortingGroupKey = 1u << 12;
    scene->renderNodes.nodes[pastTable].sortingKey = 5;

    RenderLoopContext& context = BuildObjects();
    ASSERT_EQ(2u, context.opaqueObjects.size());
    EXPECT_EQ(77u, context.opaqueObjects[0].sortingKey);
    EXPECT_FLOAT_EQ(20.0f, context.opaqueObjects[0].viewDepth);
    EXPECT_EQ(5u, context.opaqueObjects[1].sortingKey);
    EXPECT_FLOAT_EQ(5.0f, context.opaqueObjects[1].viewDepth);
    // The sort distance is the negated squared distance, -(5 * 5), which makes farther objects
    // smaller.
    EXPECT_FLOAT_EQ(-25.0f, context.opaqueObjects[1].sortDistance);
}

TEST_F(RenderObjectsTest, ReplacementDropsSlotsWithoutAMatchingSubShader)
{
    // Only the second sub-shader names a queue. The cutout material's own shader names none, so
    // the 2450 expected at the end can only have come from the replacement.
    Shader* replacement = MakeShaderOf("replace", {SubShader({Pass("r-opaque")}, "Opaque"),
                                                   SubShader({Pass("r-cutout")}, "TransparentCutout", "AlphaTest")});
    Material* opaque = MakeMaterial(MakeShaderOf("o", {SubShader({Pass("o")}, "Opaque")}));
    Material* cutout = MakeMaterial(MakeShaderOf("c", {SubShader({Pass("c")}, "TransparentCutout")}));
    Material* other = MakeMaterial(MakeShaderOf("t", {SubShader({Pass("t")}, "Transparent")}));
    Material* untagged = MakeMaterial(Unlit("u"));
    Material* overridden = MakeMaterial(Unlit("v"));
    // The override on the material supplies the tag that its shader lacks. The slot before it uses
    // the same kind of shader without an override and is dropped.
    overridden->SetOverrideTag("RenderType", "Opaque");
    AddNode(Vector3f(0, 0, 5), {opaque, cutout, other, untagged, overridden});

    RenderLoopContext& context = BuildObjects(replacement, "RenderType");
    ASSERT_EQ(3u, context.opaqueObjects.size());
    EXPECT_TRUE(context.transparentObjects.empty());
    // Slots 2 ("Transparent") and 3 (no tag) have no match, so the survivors are slots 0, 1 and 4.
    // They keep their material index instead of being renumbered.
    const int expectedSlots[3] = {0, 1, 4};
    // Matching is by tag value: slot 1 is "TransparentCutout" and gets sub-shader 1, while the
    // overridden slot 4 gets the "Opaque" one.
    const int expectedSubShaders[3] = {0, 1, 0};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(replacement, context.opaqueObjects[i].shader);
        EXPECT_EQ(expectedSlots[i], context.opaqueObjects[i].materialIndex);
        EXPECT_EQ(expectedSubShaders[i], context.opaqueObjects[i].subShaderIndex);
    }
    // Without a custom queue the replacement sub-shader's queue counts.
    EXPECT_EQ(2450, context.opaqueObjects[1].queue);
}

// Calls the distance computation on a context filled by hand, with no camera or scene involved.
TEST(RenderLoopSortDistances, ModesAndBias)
{
    RenderLoopContext context;
    // With an identity matrix and the camera at the origin, view space equals world space, so the
    // expected numbers can be worked out from the positions directly.
    context.worldToCamera.SetIdentity();
    context.cameraPosition = Vector3f(0, 0, 0);
    context.transparencySortAxis = Vector3f(0, 1, 0);
    struct Case
    {
        int mode;
        Vector3f position;
        float bias;
        float sortDistance;
    };
    // For (0, 3, 4) the squared distance is 25. In perspective the bias is added to the plain
    // distance before squaring: (5 + 1) squared gives -36, and 5 - 7 = -2 gives +4. The
    // orthographic case uses depth, 4 - 1.5 = 2.5. The custom axis (0, 1, 0) picks the height: -(3
    // + 0.5) = -3.5.
    const Case cases[] = {
        {kTransparencySortPerspective, Vector3f(0, 3, 4), 0.0f, -25.0f},
        {kTransparencySortPerspective, Vector3f(0, 3, 4), 1.0f, -36.0f},
        // sqrt(d^2) + b below zero: h^2 with the sign carried over.
        {kTransparencySortPerspective, Vector3f(0, 3, 4), -7.0f, 4.0f},
        {kTransparencySortOrthographic, Vector3f(0, 3, 4), 1.5f, 2.5f},
        {kTransparencySortCustomAxis, Vector3f(0, 3, 4), 0.5f, -3.5f},
    };
    for (const Case& c : cases)
    {
        context.transparencySortMode = c.mode;
        float distance = 0, viewZ = 0;
        context.ComputeSortDistances(c.position, c.bias, distance, viewZ);
        EXPECT_FLOAT_EQ(c.sortDistance, distance) << "mode " << c.mode << " bias " << c.bias;
        // The view depth is the same in every mode and is not touched by the bias.
        EXPECT_FLOAT_EQ(4.0f, viewZ);
    }
}

TEST(RenderLoopSortOrder, MatchesAFullSortAndKeepsShortRunsStable)
{
    // The fixed seed gives the same keys on every run, so a failure can be repeated.
    std::mt19937 random(7);
    struct Item
    {
        int key;
        // Remembers the starting position. The comparison doesn't look at it, so it reveals
        // whether equal keys have changed places.
        int order;
    };
    const auto byKey = [](const Item& a, const Item& b) { return a.key < b.key; };
    // Sizes cover the empty range, a single item, both sides of the step from 31 to 32, and lists
    // long enough to be split many times.
    for (int size : {0, 1, 31, 32, 65, 1000, 5000})
        for (int budget : {-1, 0})
        {
            std::vector<Item> items(size);
            // Just fifty different keys, so longer lists are full of duplicates.
            for (int i = 0; i < size; ++i)
                items[i] = Item{int(random() % 50), i};
            std::vector<Item> expected = items;
            std::stable_sort(expected.begin(), expected.end(), byKey);
            if (budget < 0)
                RenderLoopSort(items.data(), items.data() + size, byKey);
            else
                RenderLoopSort(items.data(), items.data() + size, byKey, budget);
            // Equal keys may come out in another order than std::stable_sort gives, so for every
            // size only the keys are compared.
            for (int i = 0; i < size; ++i)
                ASSERT_EQ(expected[i].key, items[i].key) << "size " << size << " budget " << budget;
            // Up to 31 items the sort also has to be stable, which is checked through the starting
            // positions.
            if (size <= 31)
            {
                for (int i = 0; i < size; ++i)
                    EXPECT_EQ(expected[i].order, items[i].order);
            }
        }
}

TEST_F(RenderLoopTest, OpaqueListsSortAsTheOpaqueOrderWithAndWithoutStaticBatches)
{
    // Random objects over few values per field, so every step of the order
    // decides somewhere: sorting key, queue, first pass, distance class,
    // lightmaps, shader, grouping key, pass, batch key and distance.
    std::mt19937 random(11);
    // Null is among the shaders, so the order has to cope with objects that have none.
    const std::vector<Shader*> shaders = {nullptr, Unlit("a"), Unlit("b"), Unlit("c")};
    // Chosen for awkward values: -0.0f and 0.0f compare equal though their bits differ, one value
    // is negative, and 1e20f is far beyond the others.
    const float distances[] = {-0.0f, 0.0f, 1.0f, 1.5f, 300.0f, -2.0f, 1e20f};
    for (bool distanceSort : {false, true})
        for (bool staticBatches : {false, true})
        {
            const int count = 700;
            std::vector<RenderNode> nodes(static_cast<size_t>(count));
            std::vector<RenderObjectData> objects(static_cast<size_t>(count));
            std::vector<ForwardPassKey> keys;
            for (int i = 0; i < count; ++i)
            {
                RenderNode& node = nodes[size_t(i)];
                node.lightmapIndex[0] = UInt16(random() % 2);
                // The condition covers the whole conjunction: about one node in three gets a count
                // of 1 when static batches are on, and every node gets 0 when they are off.
                node.staticBatchSubMeshCount = staticBatches && random() % 3 == 0 ? 1 : 0;
                node.staticBatchFirstSubMesh = UInt16(random() % 2);
                node.reserved2 = UInt16(random() % 2);
                RenderObjectData& object = objects[size_t(i)];
                // Clears the fields not set below, so they are equal in all objects and can't
                // influence the order.
                std::memset(&object, 0, sizeof(object));
                object.nodeIndex = UInt32(i);
                object.sortingKey = UInt32(random() % 2);
                // Gives -1000, 0 or 1000, so negative queues have to sort below zero too.
                object.queue = SInt16(int(random() % 3) * 1000 - 1000);
                object.shader = shaders[random() % shaders.size()];
                // Shifting by 30 gives 0, 0x40000000 or 0x80000000. The last has the top bit set
                // and sorts highest only if the key is compared as unsigned.
                object.groupingKey = UInt32(random() % 3) << 30;
                object.batchKey = UInt32(random() % 3) << 16 | UInt32(random() % 2);
                object.sortDistance = distances[random() % (sizeof(distances) / sizeof(distances[0]))];
                const int passes = 1 + int(random() % 2);
                // An object gets one or two keys. The pass index goes in the low bits of the
                // flags, and pass 0 is also marked as the object's first pass.
                for (int p = 0; p < passes; ++p)
                    keys.push_back(ForwardPassKey{nullptr, UInt32(i),
                                                  UInt32(p) | (p == 0 ? UInt32(ForwardPassKey::kFirstPass) : 0u)});
            }
            std::shuffle(keys.begin(), keys.end(), random);
            const ForwardSortInputs in{objects.data(), nodes.data(), distanceSort};
            std::vector<ForwardPassKey> expected = keys;
            // std::sort isn't stable, so comparing the results one by one works only if
            // ForwardSortOpaque leaves no two different keys tied. Anyone who changes that order
            // has to keep a last step that separates any two keys.
            std::sort(expected.begin(), expected.end(),
                      [&](const ForwardPassKey& a, const ForwardPassKey& b) { return ForwardSortOpaque(in, a, b); });
            // The final argument picks the opaque order; the same function sorts transparent keys
            // when it is false.
            SortForwardPassKeys(in, keys.data(), keys.size(), true);
            for (size_t i = 0; i < keys.size(); ++i)
            {
                ASSERT_EQ(expected[i].objectIndex, keys[i].objectIndex) << i << " distance " << distanceSort;
                // An object can have two keys with the same object index, and the flags tell which
                // of its passes came out here.
                ASSERT_EQ(expected[i].flags, keys[i].flags) << i;
            }
            // Without memory for the sort records the keys still come out in
            // order (in a child process, where the memory system is started).
            if (distanceSort && !staticBatches)
                RunInChildProcess(
                    [&]
                    {
                        EnsureMemorySystemStarted();
                        // Undoes the sort made above, which the child inherited. Only the child's
                        // copy of the keys is changed.
                        std::shuffle(keys.begin(), keys.end(), random);
                        {
                            // The inner scope limits the failure to the sort itself; allocations
                            // work again by the time the result is checked.
                            ScopedFailingLabel failing(kMemTempAlloc);
                            SortForwardPassKeys(in, keys.data(), keys.size(), true);
                        }
                        for (size_t i = 0; i < keys.size(); ++i)
                            if (expected[i].objectIndex != keys[i].objectIndex)
                            {
                                fprintf(stderr, "key %zu out of order without sort records\n", i);
                                return false;
                            }
                        return true;
                    });
        }
}

// Canvas batches that tie on everything else draw in their canvas order:
// opaque from the highest, transparent from the lowest.
TEST(ForwardSortCanvasOrder, OpaqueDescendingTransparentAscending)
{
    const UInt16 orders[] = {1, 3, 2};
    std::vector<RenderNode> nodes(3);
    std::vector<RenderObjectData> objects(3);
    for (int i = 0; i < 3; ++i)
    {
        nodes[size_t(i)].reserved2 = orders[i];
        std::memset(&objects[size_t(i)], 0, sizeof(RenderObjectData));
        objects[size_t(i)].nodeIndex = UInt32(i);
        // The same value in all three objects, so the sorting group can't decide and only the
        // canvas order is left to break the tie.
        objects[size_t(i)].sortingGroupKey = 0xFFFFF000u;
    }
    const ForwardSortInputs in{objects.data(), nodes.data(), false};
    struct Case
    {
        bool opaque;
        UInt32 order[3];
    };
    // With orders 1, 3, 2 for objects 0, 1, 2, descending gives objects 1, 2, 0 and ascending
    // gives 0, 2, 1.
    const Case cases[] = {{true, {1, 2, 0}}, {false, {0, 2, 1}}};
    for (const Case& c : cases)
    {
        // The keys are rebuilt for each case, so the second sort doesn't start from the first
        // one's result.
        std::vector<ForwardPassKey> keys;
        for (UInt32 i = 0; i < 3; ++i)
            keys.push_back(ForwardPassKey{nullptr, i, UInt32(ForwardPassKey::kFirstPass)});
        SortForwardPassKeys(in, keys.data(), keys.size(), c.opaque);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.order[i], keys[size_t(i)].objectIndex) << (c.opaque ? "opaque " : "transparent ") << i;
    }
}

TEST_F(RenderLoopTest, OpaqueFrontToBackThenTransparentBackToFront)
{
    Material* opaque = MakeMaterial(Unlit("opaque"));
    Material* transparent = MakeMaterial(Unlit("transparent"));
    // Mode 1 asks for distance sorting of opaque objects. The transparent ones are sorted by
    // distance without being asked.
    camera->SetOpaqueSortMode(1);
    AddNode(Vector3f(0, 0, 9), {opaque});
    AddNode(Vector3f(0, 0, 3), {transparent}, {3000});
    AddNode(Vector3f(0, 0, 2), {opaque});
    AddNode(Vector3f(0, 0, 8), {transparent}, {3000});
    AddNode(Vector3f(0, 0, 5), {transparent}, {3000});

    // The nodes are added out of depth order on purpose. Opaque depths 9 and 2 draw as nodes 2, 0;
    // transparent depths 3, 8 and 5 draw as nodes 3, 4, 1.
    Render();
    EXPECT_EQ((std::vector<std::string>{"2:opaque", "0:opaque", "3:transparent", "4:transparent", "1:transparent"}),
              Draws());
}

// Between objects whose distance class differs, distance sorting puts the
// nearer one first; without it the shader order decides.
TEST_F(RenderLoopTest, OpaqueSortModeTwoIgnoresTheDistanceClass)
{
    Shader* a = Unlit("low");
    Shader* b = Unlit("high");
    // Opaque objects are ordered by shader id, and the test doesn't rely on which shader got the
    // lower one. After the swap, a is the lower.
    if (b->GetInstanceID() < a->GetInstanceID())
        std::swap(a, b);
    // The shader with the lower id is far away.
    AddNode(Vector3f(0, 0, 100), {MakeMaterial(a)});
    AddNode(Vector3f(0, 0, 1), {MakeMaterial(b)});
    // Built from the shaders' names after the swap, because either of them may have ended up far
    // away.
    const std::string far = "0:" + std::string(a->GetName()), near = "1:" + std::string(b->GetName());
    struct Case
    {
        int mode;
        std::vector<std::string> draws;
    };
    // The two orders pull in opposite directions: distance puts node 1 first and the shader id
    // node 0, so each mode leaves its own mark.
    const Case cases[] = {{1, {near, far}}, {2, {far, near}}};
    for (const Case& c : cases)
    {
        Draws().clear();
        camera->SetOpaqueSortMode(c.mode);
        Render();
        EXPECT_EQ(c.draws, Draws()) << "mode " << c.mode;
    }
}

// The user pointer handed back by the camera is the text to log. The tests pass string literals,
// which outlive every render.
void LogCameraEvent(Camera&, void* text)
{
    Draws().push_back(static_cast<const char*>(text));
}

TEST_F(RenderLoopTest, CameraCallbacksRunAtTheirEventsAndTheSkyboxOnlyForSkyboxClears)
{
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(Unlit("opaque"))});
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(Unlit("transparent"))}, {3000});
    // The last argument picks the event: 1 runs before the opaque objects, 0 before the
    // transparent ones and 2 after them. The const_cast only satisfies the void pointer parameter;
    // the callback just reads the text.
    camera->AddRenderCallback(&LogCameraEvent, const_cast<char*>("before opaque"), 1);
    camera->AddRenderCallback(&LogCameraEvent, const_cast<char*>("before transparent"), 0);
    camera->AddRenderCallback(&LogCameraEvent, const_cast<char*>("after transparent"), 2);
    // Logging steps take the place of the real clear and skybox, so that both appear in the same
    // list as the draws and their position can be checked.
    GetCameraRenderSteps().clear = [](Camera&) { Draws().push_back("clear"); };
    GetCameraRenderSteps().renderSkybox = [](Camera&) { Draws().push_back("skybox"); };
    struct Case
    {
        UInt32 clearFlags;
        std::vector<std::string> draws;
    };
    // The skybox comes after the opaque objects and ahead of the "before transparent" callbacks.
    // With a solid colour that one step drops out and everything else keeps its place.
    const Case cases[] = {
        {Camera::kSkybox,
         {"clear", "before opaque", "0:opaque", "skybox", "before transparent", "1:transparent", "after transparent"}},
        {Camera::kSolidColor,
         {"clear", "before opaque", "0:opaque", "before transparent", "1:transparent", "after transparent"}},
    };
    for (const Case& c : cases)
    {
        Draws().clear();
        camera->SetClearFlags(c.clearFlags);
        Render();
        EXPECT_EQ(c.draws, Draws()) << "clear flags " << c.clearFlags;
    }
}

// Queue, depth and material are the same for all four, so nothing but the order of insertion is
// left to sort by. A sort that let ties change places would be seen here.
TEST_F(RenderLoopTest, EqualTransparentObjectsKeepListOrder)
{
    Material* transparent = MakeMaterial(Unlit("t"));
    for (int i = 0; i < 4; ++i)
        AddNode(Vector3f(0, 0, 5), {transparent}, {3000});
    Render();
    EXPECT_EQ((std::vector<std::string>{"0:t", "1:t", "2:t", "3:t"}), Draws());
}

void LogCallback(const RenderNodeQueue& queue, int nodeIndex, int, const void*)
{
    // A callback node's layer holds its queue number in this test, which gives names like "cb1500"
    // that show where the node belongs.
    Draws().push_back("cb" + std::to_string(queue.nodes[nodeIndex].layer));
}

// Callback nodes run between the queues they lie between, in the opaque or
// the transparent list, however the passes are split over jobs.
TEST_F(RenderLoopTest, CallbackNodesRunBetweenQueuesAcrossJobs)
{
    Material* m = MakeMaterial(Unlit("m"));
    const int queues[] = {1000, 2000, 2000, 2450, 3000, 4000};
    for (int queue : queues)
        AddNode(Vector3f(0, 0, 5), {m}, {queue});
    // 2000 ties with two objects' queue, 2500 and 2501 lie on either side of the opaque limit, and
    // 4500 is beyond the last object.
    for (int queue : {1500, 2000, 2500, 2501, 3500, 4500})
        AddCallbackNode(queue, &LogCallback);
    // At an equal queue the callback comes first: "cb2000" precedes nodes 1 and 2. "cb2500" ends
    // the opaque list, "cb2501" opens the transparent one, and "cb4500" runs although no object
    // follows it.
    const std::vector<std::string> expected = {"0:m",    "cb1500", "cb2000", "1:m",    "2:m", "3:m",
                                               "cb2500", "cb2501", "4:m",    "cb3500", "5:m", "cb4500"};
    for (int jobs : {1, 3})
    {
        Draws().clear();
        Device().jobCount = jobs;
        // A minimum of one item per job, so that even this handful of passes is split when three
        // jobs are allowed.
        Device().minItemsPerJob = 1;
        Render();
        EXPECT_EQ(expected, Draws()) << jobs << " jobs";
    }
}

void SetWireframeOn(const RenderNodeQueue&, int, int, const void*)
{
    // Changes the device behind the loop's back and leaves it that way, so putting the state back
    // is up to the loop.
    GetGfxDevice().SetWireframe(true);
}

TEST_F(RenderLoopTest, WireframeStateIsRestored)
{
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(Unlit("m"))});
    AddCallbackNode(2000, &SetWireframeOn);
    // Starting from false shows that the callback's change is undone; starting from true shows
    // that the earlier value is restored and not merely switched off.
    for (bool before : {false, true})
    {
        Device().wireframe = before;
        Render();
        EXPECT_EQ(before, Device().wireframe);
    }
}

// The filters are never run here. Their addresses serve to tell the chain entries apart.
void FilterA(Object*, RenderTexture*, RenderTexture*) {}
void FilterB(Object*, RenderTexture*, RenderTexture*) {}

TEST_F(RenderLoopTest, CameraImageFiltersGoToOneChainAndAddingAgainMovesThem)
{
    // A filter is identified by its owner together with its callback, so one owner object is
    // enough for both filters.
    Camera* owner = CreateObject<Camera>();
    // The camera's loop is made by the first filter.
    ASSERT_EQ(nullptr, camera->GetRenderLoop());
    // The third value of an ImageFilter is transformsToLDR; the fourth chooses the chain, with 1
    // for opaque and 0 for final.
    camera->AddImageFilter(ImageFilter{owner, &FilterA, 0, 1});
    ASSERT_NE(nullptr, camera->GetRenderLoop());
    // References, not copies: the later checks read the same two chains after each add and remove.
    ImageFilterList& opaque = *GetRenderLoopImageFilters(*camera->GetRenderLoop(), true);
    ImageFilterList& final = *GetRenderLoopImageFilters(*camera->GetRenderLoop(), false);
    camera->AddImageFilter(ImageFilter{owner, &FilterB, 0, 0});
    ASSERT_EQ(1u, opaque.size());
    ASSERT_EQ(1u, final.size());
    EXPECT_EQ(&FilterA, opaque[0].callback);
    EXPECT_EQ(&FilterB, final[0].callback);

    // The same owner and callback added again (now not opaque) leaves the
    // opaque chain; removing takes it out of whichever chain holds it.
    camera->AddImageFilter(ImageFilter{owner, &FilterA, 1, 0});
    EXPECT_TRUE(opaque.empty());
    // A moved filter goes to the end of its new chain, behind FilterB, and brings its new
    // transformsToLDR value with it.
    ASSERT_EQ(2u, final.size());
    EXPECT_EQ(&FilterA, final[1].callback);
    EXPECT_EQ(1, final[1].transformsToLDR);
    // FilterB is in the final chain but is removed with the opaque value set, which shows that
    // only owner and callback matter for removal.
    camera->RemoveImageFilter(ImageFilter{owner, &FilterB, 0, 1});
    ASSERT_EQ(1u, final.size());
    EXPECT_EQ(&FilterA, final[0].callback);
    camera->RemoveImageFilter(ImageFilter{owner, &FilterA, 0, 0});
    EXPECT_TRUE(final.empty());
    // Deleted only once both chains have let go of it, so no entry is left pointing at a dead
    // owner.
    Object::Delete(owner);
}

TEST(ForwardJobSplit, GrabPassForcesOneJob)
{
    struct Case
    {
        int passes;
        int deviceJobs;
        int minPerJob;
        bool grab;
        int jobs;
    };
    // 1000 passes at 128 per job would fill more than four jobs and are held to the device's four,
    // while 100 don't fill even one. Ten passes with a minimum of 1 use all three jobs. No passes
    // at all still give one job, and a grab pass forces one whatever the count.
    const Case cases[] = {{1000, 4, 128, false, 4},
                          {100, 4, 128, false, 1},
                          {1000, 4, 128, true, 1},
                          {10, 3, 1, false, 3},
                          {0, 4, 1, false, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.jobs, SplitForwardJobs(c.passes, c.deviceJobs, c.minPerJob, c.grab).jobs) << c.passes;
}

TEST_F(RenderLoopTest, PassesFollowTheObjectsLightModes)
{
    // Unlit passes, the base pass and a pass of another path; no object has
    // an extra pixel light, so "FORWARDADD" is never drawn.
    Shader* lit = MakeShaderOf("lit", {SubShader({Pass("always"), Pass("base", "ForwardBase"),
                                                  Pass("add", "ForwardAdd"), Pass("caster", "ShadowCaster")})});
    Material* material = MakeMaterial(lit);
    Material* baseOff = MakeMaterial(lit);
    // Switched off by light mode on this material only; the other material uses the same shader
    // and keeps its base pass.
    baseOff->SetShaderPassEnabled("ForwardBase", false);
    AddNode(Vector3f(0, 0, 5), {material});
    AddNode(Vector3f(0, 0, 6), {baseOff});
    Render();
    // The first selected pass of every object comes before the others.
    EXPECT_EQ((std::vector<std::string>{"0:always", "1:always", "0:base"}), Draws());
}

TEST_F(RenderLoopTest, VertexLitPathDrawsTheLightmapPassOfLightmappedObjects)
{
    Material* material = MakeMaterial(MakeShaderOf(
        "vl", {SubShader({Pass("vertex", "Vertex"), Pass("vertexlm", "VertexLM"), Pass("base", "ForwardBase")})}));
    AddNode(Vector3f(0, 0, 5), {material});
    const int lightmapped = AddNode(Vector3f(0, 0, 6), {material});
    // Index 0 names a real lightmap, not the absence of one, so this node counts as lightmapped.
    scene->renderNodes.nodes[lightmapped].lightmapIndex[0] = 0;
    struct Case
    {
        int path;
        std::vector<std::string> draws;
    };
    // On path 0 the lightmapped node swaps its "Vertex" pass for "VertexLM". On path 1 neither is
    // used and both nodes draw "ForwardBase".
    const Case cases[] = {{0, {"0:vertex", "1:vertexlm"}}, {1, {"0:base", "1:base"}}};
    for (const Case& c : cases)
    {
        Draws().clear();
        Render(nullptr, nullptr, c.path);
        EXPECT_EQ(c.draws, Draws()) << "path " << c.path;
    }
}

TEST_F(RenderLoopTest, ReplacementRenderDrawsMatchingSlotsWithTheReplacementShader)
{
    Shader* replacement = MakeShaderOf("replace", {SubShader({Pass("r")}, "Opaque")});
    Material* opaque = MakeMaterial(MakeShaderOf("o", {SubShader({Pass("o")}, "Opaque")}));
    Material* other = MakeMaterial(MakeShaderOf("t", {SubShader({Pass("t")}, "Transparent")}));
    // The same "Transparent" material appears as a second slot and as a node of its own, so slots
    // are shown to be dropped one by one and not just whole nodes.
    AddNode(Vector3f(0, 0, 5), {opaque, other});
    AddNode(Vector3f(0, 0, 6), {other});
    Render(replacement, "RenderType");
    EXPECT_EQ((std::vector<std::string>{"0:r"}), Draws());
}

// Canvas batches that tie on the pass's keys draw from the highest canvas
// order down, as in the forward loop's opaque order.
TEST_F(RenderLoopTest, ReplacementTiesDrawInDescendingCanvasOrder)
{
    Shader* replacement = MakeShaderOf("replace", {SubShader({Pass("r")}, "Opaque")});
    Material* ui = MakeMaterial(MakeShaderOf("o", {SubShader({Pass("o")}, "Opaque")}));
    const UInt16 orders[] = {1, 3, 2};
    for (UInt16 order : orders)
    {
        const int node = AddNode(Vector3f(0, 0, 5), {ui});
        // The three nodes are alike apart from this value: orders 1, 3, 2 have to draw as nodes 1,
        // 2, 0.
        scene->renderNodes.nodes[node].reserved2 = order;
    }
    // Called directly rather than through a camera render, with tag 0, so no tag is used to choose
    // sub-shaders.
    RenderReplacementPassAllNodes(*scene, Matrix4x4f::identity, ShaderReplaceData{replacement, 0},
                                  ShaderPassContext::GetGlobal());
    EXPECT_EQ((std::vector<std::string>{"1:r", "2:r", "0:r"}), Draws());
}

// Holds the shader where the capture-free lambdas of the memory test can reach it. It is set only
// while that test runs and is null otherwise.
Shader*& DepthNormalsShader()
{
    static Shader* shader = nullptr;
    return shader;
}

class DepthPassTest : public RenderLoopTest
{
protected:
    // One shader with a colour pass named after the code and a caster pass with "-caster" added,
    // so the draw log shows which of the two was used.
    Shader* CasterShader(const char* code, const char* renderType = "Opaque")
    {
        return MakeShaderOf(code,
                            {SubShader({Pass(code), Pass(std::string(code) + "-caster", "ShadowCaster")}, renderType)});
    }
};

TEST_F(DepthPassTest, DepthTextureHoldsOpaqueCastersOnly)
{
    Material* caster = MakeMaterial(CasterShader("a"));
    Material* noCaster = MakeMaterial(Unlit("b"));
    // The second slot has no "ShadowCaster" pass and has to stay out, although it belongs to a
    // node that does draw.
    AddNode(Vector3f(0, 0, 5), {caster, noCaster});
    AddNode(Vector3f(0, 0, 6), {caster}, {2501});
    const int shadowsOnly = AddNode(Vector3f(0, 0, 7), {caster});
    scene->renderNodes.nodes[shadowsOnly].rendererFlags |= 3u << RenderNode::kShadowCastingShift;
    // 2500 is the last opaque queue, so this node is still in; the node at 2501 just misses.
    AddNode(Vector3f(0, 0, 8), {caster}, {2500});

    RenderDepthTexturePass(*scene, Matrix4x4f::identity, ShaderPassContext::GetGlobal());
    EXPECT_EQ((std::vector<std::string>{"0:a-caster", "3:a-caster"}), Draws());

    // The list form keeps transparent-queue slots out as well.
    RenderObjectData object = {};
    // Picks the node at queue 2501. The rest of the record stays zero, so it refers to that node's
    // slot 0.
    object.nodeIndex = 1;
    dynamic_array<RenderObjectData> objects(kMemTempAlloc);
    objects.push_back(object);
    Draws().clear();
    RenderDepthPassList(objects, *scene, Matrix4x4f::identity, ShaderReplaceData(), false,
                        ShaderPassContext::GetGlobal());
    EXPECT_TRUE(Draws().empty());
}

TEST_F(DepthPassTest, DepthNormalsDrawEveryPassOfTheMatchingSubShader)
{
    Shader* depthNormals = MakeShaderOf("dn", {SubShader({Pass("dn-opaque-1"), Pass("dn-opaque-2")}, "Opaque"),
                                               SubShader({Pass("dn-cutout")}, "TransparentCutout")});
    Material* opaque = MakeMaterial(CasterShader("a"));
    Material* cutout = MakeMaterial(CasterShader("c", "TransparentCutout"));
    Material* other = MakeMaterial(CasterShader("t", "Transparent"));
    // Unlike the depth texture pass above, the depth-normals pass includes nodes that only cast
    // shadows, so this one is expected to draw.
    const int shadowsOnly = AddNode(Vector3f(0, 0, 5), {opaque});
    scene->renderNodes.nodes[shadowsOnly].rendererFlags |= 3u << RenderNode::kShadowCastingShift;
    // One slot matches the cutout sub-shader; the "Transparent" one matches nothing and is
    // skipped.
    AddNode(Vector3f(0, 0, 6), {cutout, other});

    RenderDepthNormalsTexturePass(*scene, Matrix4x4f::identity, depthNormals, ShaderPassContext::GetGlobal());
    // Shadows-only nodes are drawn here; slots without a match are not.
    EXPECT_EQ((std::vector<std::string>{"0:dn-opaque-1", "0:dn-opaque-2", "1:dn-cutout"}), Draws());
}

// What the device held of a node's draw values when the node drew:
// "node:transform sign:fade".
std::vector<std::string>& DrawnValues()
{
    static std::vector<std::string> values;
    return values;
}

// Runs as the node's draw callback, so it reads the device at the moment of the draw, after the
// pass has sent the node's values. The transform sign is the fourth component of its vector and
// the fade the first.
void LogDrawValues(const RenderNodeQueue&, int nodeIndex, int, const void*)
{
    const BuiltinShaderParamValues& builtins = GetGfxDevice().GetBuiltinParamValues();
    const ObjectDrawValueNames& n = GetObjectDrawValueNames();
    char text[64];
    std::snprintf(text, sizeof(text), "%d:%g:%g", nodeIndex, builtins.vectors[n.worldTransformParams][3],
                  builtins.vectors[n.lodFade][0]);
    DrawnValues().push_back(text);
}

// The transform sign, the fade and the fade keywords a pass left, as
// "sign:fade:percentage:cross-fade".
std::string LeftDrawValues()
{
    const ObjectDrawValueNames& n = GetObjectDrawValueNames();
    const float* values = GetGfxDevice().GetBuiltinParamValues().vectors[n.worldTransformParams];
    const ShaderKeywordSet& keywords = ShaderPassContext::GetGlobal().keywords;
    char text[64];
    std::snprintf(text, sizeof(text), "%g:%g:%d:%d", values[3],
                  GetGfxDevice().GetBuiltinParamValues().vectors[n.lodFade][0],
                  int(keywords.IsEnabled(n.lodFadePercentage)), int(keywords.IsEnabled(n.lodFadeCrossfade)));
    return text;
}

// Every pass gives the device each node's own transform sign and fade, also
// after a node that turns its faces and fades, whatever the draw before left;
// a draw node inside a loop (a projector's) puts back what the loop had.
TEST_F(DepthPassTest, EveryPassDrawsEachNodeWithItsOwnTransformSignAndFade)
{
    Material* caster = MakeMaterial(CasterShader("a"));
    Shader* replacement = MakeShaderOf("replace", {SubShader({Pass("r")}, "Opaque")});
    Material* projected = MakeMaterial(MakeShaderOf("projected", {SubShader({Pass("p")}, "Opaque")}));
    const int turned = AddNode(Vector3f(0, 0, 5), {caster});
    const int plain = AddNode(Vector3f(0, 0, 6), {caster});
    // Used only until the passes start. The projector case adds nodes, so it reads the array from
    // the scene again instead of using this pointer.
    RenderNode* nodes = scene->renderNodes.nodes;
    nodes[turned].transformType = RenderNode::kOddNegativeScale;
    // A negative fade reaches the device without its sign, so -0.5 is expected as 0.5 below; the
    // odd negative scale is what gives the transform sign of -1.
    nodes[turned].lodFade = -0.5f;
    nodes[turned].drawCallback = nodes[plain].drawCallback = &LogDrawValues;
    const int receivers[2] = {turned, plain};
    // Takes a reference on the material's shared data, which is released at the end of the test.
    // It also points at the receivers array above, so both have to live until the last pass has
    // run.
    ProjectorNodeData projector{projected->AcquireSharedDataSnapshot(), ProjectorMatrices(), 2, receivers};
    const struct
    {
        const char* name;
        // A std::function because the runs capture the scene, the projector and the replacement
        // shader.
        std::function<void()> run;
        // Whether the pass puts back the values it found.
        bool keepsWhatItFound;
    } passes[] = {
        {"depth", [&] { RenderDepthTexturePass(*scene, Matrix4x4f::identity, ShaderPassContext::GetGlobal()); }, false},
        {"replacement",
         [&]
         {
             RenderReplacementPassAllNodes(*scene, Matrix4x4f::identity, ShaderReplaceData{replacement, 0},
                                           ShaderPassContext::GetGlobal());
         },
         false},
        {"projector",
         [&]
         {
             // Drawn as a loop draws its node.
             AddCallbackNode(2501, &Projector::RenderNode);
             // Each run adds another callback node, so the newest one is always the last in the
             // array.
             const int node = scene->renderNodes.nodeCount - 1;
             scene->renderNodes.nodes[node].customData = &projector;
             Projector::RenderNode(scene->renderNodes, node, 0, &ShaderPassContext::GetGlobal());
             // The added node stays in the scene after the run, so its pointer to the local
             // projector is taken away. The depth and replacement passes come earlier in the table
             // and never meet these nodes.
             scene->renderNodes.nodes[node].customData = nullptr;
         },
         true},
    };
    // What the draws before left: each node's own values in turn, and the
    // values of neither.
    const ObjectDrawValues before[] = {DrawValuesOf(nodes[turned]), DrawValuesOf(nodes[plain]),
                                       ObjectDrawValues{0.25f, 1, true}};
    for (const auto& pass : passes)
        for (const ObjectDrawValues& left : before)
        {
            SCOPED_TRACE(std::string(pass.name) + " after a fade of " + std::to_string(left.lodFade));
            // Puts the device and the fade keywords into the state an earlier draw would have
            // left, so that a pass which skips sending a value is caught using an old one.
            ObjectDrawValueSender(GetGfxDevice().GetBuiltinParamValues(), ShaderPassContext::GetGlobal())
                .Send(left, ObjectDrawValueSender::kLODFadeDirect | ObjectDrawValueSender::kTransformSign);
            // Read before the pass, to be compared with what the pass leaves behind.
            const std::string found = LeftDrawValues();
            DrawnValues().clear();
            pass.run();
            std::vector<std::string> drawn = DrawnValues();
            // Sorted because the order of the two draws is not the point; each node just has to
            // appear once with its own values.
            std::sort(drawn.begin(), drawn.end());
            EXPECT_EQ((std::vector<std::string>{"0:-1:0.5", "1:1:0"}), drawn);
            // The depth and replacement passes may leave any values behind. The projector draws
            // inside another loop, which goes on to rely on what it had sent.
            if (pass.keepsWhatItFound)
            {
                EXPECT_EQ(found, LeftDrawValues());
            }
        }
    // Gives back the reference taken when the projector's data was filled.
    ThreadSharedObject::Release(projector.material, kMemMaterial);
}

// Under memory pressure the blocks of a render (its context, the forward
// loop's state, a depth or replacement pass) may not be had: that render
// draws nothing (the allocator reports it) and the next one draws again.
TEST_F(DepthPassTest, PassesWhoseBlocksCannotBeHadDrawNothingAndTheNextOnesDraw)
{
    Shader* depthNormals = MakeShaderOf("dn", {SubShader({Pass("dn")}, "Opaque")});
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(CasterShader("a"))});
    // The loop itself is made while memory is plentiful; only its contexts and per-render blocks
    // are put under pressure.
    renderLoop = CreateRenderLoop(*camera);
    ASSERT_NE(nullptr, renderLoop);
    struct Case
    {
        const char* name;
        // Whether the render's context is made before memory runs out.
        bool contextFirst;
        // Plain function pointers, so whatever a run needs comes in as an argument or through
        // DepthNormalsShader.
        void (*run)(Camera&, SharedRendererScene&, RenderLoop&);
    };
    const Case cases[] = {
        {"render loop context", false,
         [](Camera& eye, SharedRendererScene& nodes, RenderLoop& loop)
         {
             // The context is requested under pressure and can't be had, so the loop below has to
             // cope with having none and draw nothing.
             CreateRenderLoopContext(eye, nodes, loop);
             CullResults results;
             results.renderingPath = 1;
             DoRenderLoop(loop, 1, results, eye.GetShadowMapCache());
         }},
        {"forward loop", true,
         [](Camera& eye, SharedRendererScene&, RenderLoop& loop)
         {
             // The context exists already in this case, so the first request to fail belongs to
             // the loop's own state.
             CullResults results;
             results.renderingPath = 1;
             DoRenderLoop(loop, 1, results, eye.GetShadowMapCache());
         }},
        {"depth pass", false,
         [](Camera&, SharedRendererScene& nodes, RenderLoop&)
         { RenderDepthTexturePass(nodes, Matrix4x4f::identity, ShaderPassContext::GetGlobal()); }},
        {"replacement pass", false,
         [](Camera&, SharedRendererScene& nodes, RenderLoop&) {
             RenderDepthNormalsTexturePass(nodes, Matrix4x4f::identity, DepthNormalsShader(),
                                           ShaderPassContext::GetGlobal());
         }},
    };
    // Set before the child starts, so that the child gets the value along with everything else.
    DepthNormalsShader() = depthNormals;
    // In a child: the memory system is started for this test only.
    RunInChildProcess(
        [&]()
        {
            EnsureMemorySystemStarted();
            for (const Case& c : cases)
                for (const bool failing : {true, false})
                {
                    Draws().clear();
                    LogCapture log;
                    if (c.contextFirst)
                        CreateRenderLoopContext(*camera, *scene, *renderLoop);
                    {
                        // Destroyed at the end of this block, so the release and the checks below
                        // run with memory available again.
                        std::optional<ScopedFailingLabel> outOfMemory;
                        if (failing)
                            outOfMemory.emplace(kMemTempJobAlloc);
                        c.run(*camera, *scene, *renderLoop);
                    }
                    // Called for every case, including the passes that never made a context, so it
                    // has to accept a loop without one.
                    ReleaseRenderLoopContext(*renderLoop);
                    // The same two-sided test as for the forward loop's arrays: failure means no
                    // draws and a message, success means draws and no message.
                    if (Draws().empty() != failing || log.messages.empty() == failing)
                    {
                        fprintf(stderr, "%s: %zu draws and %zu messages %s memory ran out\n", c.name, Draws().size(),
                                log.messages.size(), failing ? "when" : "after");
                        return false;
                    }
                }
            return true;
        });
    DepthNormalsShader() = nullptr;
}

TEST(DepthPassJobs, OneJobPer256Records)
{
    // Each row holds records, device jobs and the expected count. The count is records / 256 + 1,
    // held to the device's limit: 255 gives 1, 256 gives 2, and 2000 gives 8 cut to 4. Even with
    // no device jobs one job remains.
    const int cases[][3] = {{0, 4, 1}, {255, 4, 1}, {256, 4, 2}, {2000, 4, 4}, {2000, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c[2], DepthPassJobCount(c[0], c[1])) << c[0] << " records, " << c[1] << " device jobs";
}

TEST(DrawStateChanges, ReasonCodes)
{
    // Only the addresses matter: element 0 is what the base state holds and element 1 is something
    // different. They aren't real materials or passes, so the comparison must not read through
    // them.
    int materials[2], passes[2];
    RenderLoopDrawState base;
    base.material = reinterpret_cast<const SharedMaterialData*>(&materials[0]);
    base.pass = reinterpret_cast<const ShaderForm::Pass*>(&passes[0]);
    // Bits that are set on both sides. The flags OR-ed in below have to lie outside these two, or
    // the changed state would equal the base.
    base.flags = 3;
    struct Case
    {
        const char* what;
        void (*change)(RenderLoopDrawState&, int*, int*);
        int reason;
    };
    // Each case alters one thing in a copy of the base, so the code returned can be put down to
    // that change. 0 means the two states can share a batch of state, and the flag cases show that
    // each flag has a code of its own.
    const Case cases[] = {
        {"same", [](RenderLoopDrawState&, int*, int*) {}, 0},
        {"material",
         [](RenderLoopDrawState& s, int* m, int*) { s.material = reinterpret_cast<const SharedMaterialData*>(m + 1); },
         3},
        {"pass",
         [](RenderLoopDrawState& s, int*, int* p) { s.pass = reinterpret_cast<const ShaderForm::Pass*>(p + 1); }, 4},
        {"lightmaps", [](RenderLoopDrawState& s, int*, int*) { s.lightmapIndices = 9; }, 15},
        {"negative scale",
         [](RenderLoopDrawState& s, int*, int*) { s.flags |= RenderLoopDrawState::kOddNegativeScale; }, 5},
        {"shadows", [](RenderLoopDrawState& s, int*, int*) { s.flags |= RenderLoopDrawState::kReceivesShadows; }, 6},
        {"lod fade", [](RenderLoopDrawState& s, int*, int*) { s.flags |= RenderLoopDrawState::kLODFadeActive; }, 1},
    };
    for (const Case& c : cases)
    {
        RenderLoopDrawState changed = base;
        c.change(changed, materials, passes);
        EXPECT_EQ(c.reason, DrawStateChanged(base, changed)) << c.what;
    }
}
} // namespace render_loop_tests

namespace render_loop_tests
{
// What the device held at each draw: "node:program", the main light's
// colour and position and whether the draw was scissored.
struct LitDraw
{
    // These are copies, since the device's values are replaced when the next light or object is
    // drawn.
    std::string draw;
    Vector4f lightColor;
    Vector4f lightPosition;
    bool scissored;
    GfxRect scissor;
    Vector4f maskSelector;
    SInt32 lightTexture;
};
std::vector<LitDraw>& LitDraws()
{
    static std::vector<LitDraw> draws;
    return draws;
}

void LogLitDraw(const RenderNodeQueue&, int nodeIndex, int, const void*)
{
    // Looks up the vectors by name, so the test doesn't depend on where they sit in the table. All
    // three names have to exist as built-in vectors.
    int color = -1, position = -1, selector = -1;
    FindBuiltinVector("_LightColor0", color);
    FindBuiltinVector("_WorldSpaceLightPos0", position);
    FindBuiltinVector("dazaz_OcclusionMaskSelector", selector);
    const BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const float* c = values.vectors[color];
    const float* p = values.vectors[position];
    const float* m = values.vectors[selector];
    LitDraws().push_back(LitDraw{std::to_string(nodeIndex) + ":" + BoundProgram(), Vector4f(c[0], c[1], c[2], c[3]),
                                 Vector4f(p[0], p[1], p[2], p[3]), GetGfxDevice().IsScissorEnabled(),
                                 GetGfxDevice().GetScissorRect(), Vector4f(m[0], m[1], m[2], m[3]),
                                 render_loop_test::CurrentDevice()->fragmentTexture});
}

// A pass with one variant per keyword ("<code> <keyword>") and a plain one.
ShaderForm::SerializedPass KeywordPass(const std::string& code, const char* lightMode,
                                       std::initializer_list<const char*> keywords)
{
    // Starts from the plain pass, whose variant without keywords is what draws when none of them
    // is on.
    ShaderForm::SerializedPass pass = render_loop_test::Pass(code, lightMode);
    for (const char* keyword : keywords)
    {
        // The vertex and the fragment program each get a variant for the keyword. Its name is part
        // of the text, so the draw log shows which variant was chosen.
        const std::string text = code + " " + keyword;
        pass.m_Programs[1].m_SubPrograms.push_back(shader_form_test::Variant(text + " vs", {keyword}));
        pass.m_Programs[2].m_SubPrograms.push_back(shader_form_test::Variant(text + " fs", {keyword}));
    }
    return pass;
}

ShaderForm::SerializedPass LightTypePass(const std::string& code, const char* lightMode)
{
    return KeywordPass(code, lightMode, {"DIRECTIONAL", "POINT"});
}

class ForwardLightsTest : public render_loop_test::LitRenderLoopTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the scene and device it prepares are used by the
        // material made below.
        LitRenderLoopTest::SetUp();
        // The log is a static that would otherwise still hold the draws of an earlier test.
        LitDraws().clear();
        lit = MakeMaterial(MakeShaderOf(
            "lit", {SubShader({LightTypePass("base", "ForwardBase"), LightTypePass("add", "ForwardAdd")})}));
    }
    int AddLitNode(const Vector3f& position)
    {
        const int node = AddNode(position, {lit});
        // The callback is what fills LitDraws; nodes added with plain AddNode show up only in
        // Draws.
        scene->renderNodes.nodes[node].drawCallback = &LogLitDraw;
        return node;
    }
    Material* lit = nullptr;
};

TEST_F(ForwardLightsTest, BaseTakesTheMainLightAndEachExtraPixelLightDrawsAnAdditivePass)
{
    // The light shines straight down, so the direction towards it, which the shader gets as its
    // position, is (0, 1, 0) with a w of 0.
    SharedLightData* sun =
        MakeLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBA(1, 0.5f, 0.25f, 1), Vector3f(0, -1, 0));
    SharedLightData* lamp = MakeLight(kLightPoint, Vector3f(0, 1, 5), ColorRGBA(0, 1, 0, 1));
    SharedLightData* lamp2 = MakeLight(kLightPoint, Vector3f(1, 0, 5), ColorRGBA(0, 0, 1, 1));
    // The first list holds directional lights and the second local ones. The sun becomes the main
    // light and both lamps are left as extra pixel lights.
    CullLights({sun}, {lamp, lamp2});
    AddLitNode(Vector3f(0, 0, 5));
    Render();

    ASSERT_EQ(3u, LitDraws().size());
    // Base with the main directional light; its position is the direction
    // towards the light.
    EXPECT_EQ("0:base DIRECTIONAL", LitDraws()[0].draw);
    // Compared with the light's shading data and not with the colour given above, since the
    // shading data is what the loop sends.
    EXPECT_FLOAT_EQ(sun->m_ShadingData.color.r, LitDraws()[0].lightColor.x);
    EXPECT_FLOAT_EQ(sun->m_ShadingData.color.g, LitDraws()[0].lightColor.y);
    EXPECT_FLOAT_EQ(1.0f, LitDraws()[0].lightPosition.y);
    EXPECT_FLOAT_EQ(0.0f, LitDraws()[0].lightPosition.w);
    EXPECT_FALSE(LitDraws()[0].scissored);
    // One additive draw per point light, at its position, scissored to the
    // light's rectangle; the nearer light first.
    const SharedLightData* expected[] = {lamp, lamp2};
    for (int k = 1; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ("0:add POINT", LitDraws()[k].draw);
        // A point light is sent with its real position and a w of 1, unlike the directional
        // light's w of 0.
        const Vector3f p = expected[k - 1]->m_LocalToWorld.GetPosition();
        EXPECT_EQ(Vector4f(p.x, p.y, p.z, 1.0f), LitDraws()[k].lightPosition);
        EXPECT_FLOAT_EQ(expected[k - 1]->m_ShadingData.color.g, LitDraws()[k].lightColor.y);
        EXPECT_FLOAT_EQ(expected[k - 1]->m_ShadingData.color.b, LitDraws()[k].lightColor.z);
        EXPECT_TRUE(LitDraws()[k].scissored);
        // The light's middle half of the camera's pixels.
        const Rectf pixels = camera->GetPixelRect();
        // Both edges are rounded and the width is their difference. With 103 pixels the edges
        // 25.75 and 77.25 become 26 and 77, a width of 51, whereas rounding half the width would
        // give 52.
        EXPECT_EQ(int(std::floor(pixels.width * 0.25f + 0.5f)), LitDraws()[k].scissor.x);
        EXPECT_EQ(int(std::floor(pixels.width * 0.75f + 0.5f)) - LitDraws()[k].scissor.x, LitDraws()[k].scissor.width);
    }
    // The scissor of the last additive draw must not carry over to whatever is drawn after the
    // loop.
    EXPECT_FALSE(GetGfxDevice().IsScissorEnabled());
}

// The loops light the scene's objects with the lights its lighting copied
// when the scene was made (their per-object lists made then too), not with
// what the cull holds when they run; without that copy they take the cull's.
TEST_F(ForwardLightsTest, TheLoopsTakeTheLightsTheSharedSceneCopied)
{
    SharedLightData* sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBA(1, 1, 1, 1));
    SharedLightData* lamp = MakeLight(kLightPoint, Vector3f(0, 1, 5), ColorRGBA(0, 1, 0, 1));
    CullLights({sun}, {lamp});
    AddLitNode(Vector3f(0, 0, 5));
    CullResults results;
    results.renderingPath = 1;
    // Made after the lights are culled and the node is added, because the copy takes both as they
    // are at this moment.
    scene->lighting = MakeSharedSceneLighting(results, *scene);
    ASSERT_NE(nullptr, scene->lighting);
    // From here on the cull holds only the sun, so an additive draw can come only from the copy.
    CullLights({sun}, {});
    const std::vector<std::string> copied = {"0:base DIRECTIONAL", "0:add POINT"};
    const std::vector<std::string> culled = {"0:base DIRECTIONAL"};
    // The run with the copy has to come first, since the other one deletes it.
    for (bool withCopy : {true, false})
    {
        SCOPED_TRACE(withCopy);
        if (!withCopy)
        {
            delete scene->lighting;
            // Cleared along with the delete, so that neither the loop nor the scene's teardown
            // sees a dead pointer.
            scene->lighting = nullptr;
        }
        LitDraws().clear();
        Render();
        std::vector<std::string> draws;
        for (const LitDraw& d : LitDraws())
            draws.push_back(d.draw);
        EXPECT_EQ(withCopy ? copied : culled, draws);
    }
}

TEST_F(ForwardLightsTest, WithoutAnExtraPixelLightNoAdditivePassIsDrawn)
{
    SharedLightData* sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBA(1, 1, 1, 1));
    struct Case
    {
        const char* name;
        bool withSun;
        std::vector<std::string> draws;
    };
    // With no light at all the base pass still draws, but in its plain variant, because no light
    // type keyword is on.
    const Case cases[] = {{"main light only", true, {"0:base DIRECTIONAL", "1:base DIRECTIONAL"}},
                          {"no lights", false, {"0:base", "1:base"}}};
    AddLitNode(Vector3f(0, 0, 5));
    AddLitNode(Vector3f(0, 0, 6));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CullLights(c.withSun ? std::vector<SharedLightData*>{sun} : std::vector<SharedLightData*>{}, {});
        LitDraws().clear();
        Render();
        std::vector<std::string> draws;
        for (const LitDraw& d : LitDraws())
            draws.push_back(d.draw);
        EXPECT_EQ(c.draws, draws);
    }
}

TEST_F(ForwardLightsTest, LightmappedObjectsDrawWithTheLightmapKeyword)
{
    Material* material =
        MakeMaterial(MakeShaderOf("lm", {SubShader({KeywordPass("lm", "ForwardBase", {"LIGHTMAP_ON"})})}));
    // An ordinary node on each side of the lightmapped one, so the keyword has to go on and then
    // off again within a single render.
    AddNode(Vector3f(0, 0, 5), {material});
    const int lightmapped = AddNode(Vector3f(0, 0, 6), {material});
    scene->renderNodes.nodes[lightmapped].lightmapIndex[0] = 0;
    AddNode(Vector3f(0, 0, 7), {material});
    Render();
    // The keyword follows each object, also back off after a lightmapped one.
    EXPECT_EQ((std::vector<std::string>{"0:lm", "1:lm LIGHTMAP_ON", "2:lm"}), Draws());
}

// The scene's directional lightmaps reach the loop's table: a lightmapped
// object draws its directional variant only while the settings' mode is
// directional.
TEST_F(ForwardLightsTest, TheScenesLightmapModeChoosesTheDirectionalLightmapVariant)
{
    ShaderForm::SerializedPass pass = render_loop_test::Pass("lm", "ForwardBase");
    // Adds two variants on top of the plain one: "lm LIGHTMAP_ON", and the same with the
    // directional keyword. The non-directional case therefore has its own variant to land on.
    for (std::initializer_list<const char*> keywords :
         {std::initializer_list<const char*>{"LIGHTMAP_ON"}, {"LIGHTMAP_ON", "DIRLIGHTMAP_COMBINED"}})
    {
        std::string text = "lm";
        for (const char* keyword : keywords)
            text += std::string(" ") + keyword;
        pass.m_Programs[1].m_SubPrograms.push_back(shader_form_test::Variant(text + " vs", keywords));
        pass.m_Programs[2].m_SubPrograms.push_back(shader_form_test::Variant(text + " fs", keywords));
    }
    Material* material = MakeMaterial(MakeShaderOf("lm", {SubShader({pass})}));
    AddNode(Vector3f(0, 0, 5), {material});
    const int lightmapped = AddNode(Vector3f(0, 0, 6), {material});
    scene->renderNodes.nodes[lightmapped].lightmapIndex[0] = 0;
    LightmapSettings* settings = CreateObject<LightmapSettings>();
    // Registered as the current settings, which is where the loop gets the mode and the lightmaps
    // from.
    SetManagerPtrInContext(kLightmapSettings, settings);
    dynamic_array<LightmapData> lightmaps(kMemTempAlloc);
    // One entry is enough to make the node's lightmap index of 0 valid.
    lightmaps.resize(1);
    settings->SetLightmaps(lightmaps);
    const struct
    {
        int mode;
        std::vector<std::string> draws;
    } cases[] = {
        {SharedLightmapSettingsData::kDirectional, {"0:lm", "1:lm LIGHTMAP_ON DIRLIGHTMAP_COMBINED"}},
        {SharedLightmapSettingsData::kNonDirectional, {"0:lm", "1:lm LIGHTMAP_ON"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        settings->SetLightmapsMode(c.mode);
        Draws().clear();
        Render();
        EXPECT_EQ(c.draws, Draws());
    }
    // Taken out of the manager table before it is deleted, so later tests don't find a dead
    // settings object there.
    SetManagerPtrInContext(kLightmapSettings, nullptr);
    Object::Delete(settings);
}

// A pass whose fragment variants read "_LightTexture0".
ShaderForm::SerializedPass LightTexturePass(const std::string& code, const char* lightMode)
{
    ShaderForm::SerializedPass pass = LightTypePass(code, lightMode);
    ShaderForm::TextureParameter texture;
    texture.m_Name = "_LightTexture0";
    // The same dimension value is used when the sheet's texture is set in the test below, so the
    // two agree.
    texture.m_Dim = 2;
    // Goes over the finished pass by reference, so the plain variant and both light-type variants
    // all read the texture.
    for (ShaderForm::SerializedSubProgram& sub : pass.m_Programs[2].m_SubPrograms)
        sub.m_TextureParams.push_back(texture);
    return pass;
}

// Additive passes of local lights without a cookie read the attenuation
// texture, and the sheet holds its earlier texture again for later draws;
// each light draws with its own shadow-mask channel.
TEST_F(ForwardLightsTest, AdditivePassesBindTheFallbackTextureAndShadowMaskOfTheirLight)
{
    InitializeBuiltinTextures();
    ASSERT_NE(nullptr, GetAttenuationTexture());
    ASSERT_NE(nullptr, GetWhiteTexture());
    // The ids are kept as numbers, because the textures themselves are cleaned up before the draws
    // are compared.
    const SInt32 attenuation = SInt32(GetAttenuationTexture()->GetTextureID().m_ID);
    const SInt32 white = SInt32(GetWhiteTexture()->GetTextureID().m_ID);
    // Puts a known texture in the sheet under the name that the fallback also uses, so a later
    // draw shows whether it came back.
    ShaderPassContext::GetGlobal().properties->SetTextureWithDimension(FastPropertyName("_LightTexture0"), white, 2, 0);
    Material* textured = MakeMaterial(MakeShaderOf(
        "textured", {SubShader({LightTexturePass("base", "ForwardBase"), LightTexturePass("add", "ForwardAdd")})}));
    SharedLightData* sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBA(1, 1, 1, 1));
    sun->lightmappingMask = 4;
    // The channel is set although it should not count for this light: the expected selector is (1,
    // 0, 0, 0), not the (0, 1, 0, 0) of channel 1.
    sun->occlusionMaskChannel = 1;
    SharedLightData* lamp = MakeLight(kLightPoint, Vector3f(0, 1, 5), ColorRGBA(0, 1, 0, 1));
    lamp->lightmappingMask = 8 | 4;
    // For the lamp the channel does count: 2 selects the third component, (0, 0, 1, 0).
    lamp->occlusionMaskChannel = 2;
    CullLights({sun}, {lamp});
    // Transparent: each object's base and additive pass before the nearer
    // object's.
    for (float z : {5.0f, 6.0f})
    {
        const int node = AddNode(Vector3f(0, 0, z), {textured}, {3000});
        scene->renderNodes.nodes[node].drawCallback = &LogLitDraw;
    }
    Render();
    CleanupBuiltinTextures();

    ASSERT_EQ(4u, LitDraws().size());
    struct Expected
    {
        const char* draw;
        SInt32 texture;
        Vector4f selector;
    };
    // A mixed light that is not a shadow-mask light selects the first channel.
    const Expected expected[] = {{"1:base DIRECTIONAL", white, Vector4f(1, 0, 0, 0)},
                                 {"1:add POINT", attenuation, Vector4f(0, 0, 1, 0)},
                                 {"0:base DIRECTIONAL", white, Vector4f(1, 0, 0, 0)},
                                 {"0:add POINT", attenuation, Vector4f(0, 0, 1, 0)}};
    // The third draw is the telling one. It is a base pass that follows the far object's additive
    // pass, so it reads white only if the attenuation texture was taken out of the sheet again.
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].draw, LitDraws()[i].draw);
        EXPECT_EQ(expected[i].texture, LitDraws()[i].lightTexture);
        EXPECT_EQ(expected[i].selector, LitDraws()[i].maskSelector);
    }
}

TEST(ForwardStateChangedTest, LightBlocksCompareByCountsLightsAndFactors)
{
    CameraLightRecord a, b;
    // Lays out a light block as the comparison reads it: the head, then one pointer per light,
    // then one factor per light. The arrays have two elements because the head counts two pixel
    // lights and no vertex lights.
    struct Block
    {
        ObjectLightAssignment head;
        const CameraLightRecord* lights[2];
        float factors[2];
    };
    const auto block = [&](const CameraLightRecord* second, float factor)
    {
        // Zeroes whatever the lines below don't set, so the blocks differ only where a case wants
        // them to.
        Block out{};
        out.head.mainLight = nullptr;
        out.head.mainLightOcclusion = 1.0f;
        out.head.pixelLightCount = 2;
        out.head.vertexLightCount = 0;
        out.head.pixelFade = out.head.vertexFade = 1.0f;
        out.lights[0] = &a;
        out.lights[1] = second;
        out.factors[0] = 1.0f;
        out.factors[1] = factor;
        return out;
    };
    // If the head's size weren't a multiple of the pointer alignment, padding would come between
    // it and the lights, and the comparison would read from the wrong place.
    static_assert(sizeof(ObjectLightAssignment) % alignof(void*) == 0, "lights follow the head directly");
    const Block base = block(&b, 1.0f);
    // The same draw state is passed on both sides, so any reason returned comes from the light
    // blocks.
    RenderLoopDrawState state;
    struct Case
    {
        const char* name;
        Block other;
        int reason;
    };
    // 1.0f + 5e-7f really is a different float, about four steps above 1, so the second case tests
    // the tolerance and not plain equality. Another light behind the same counts, or a clearly
    // different factor, gives 7.
    const Case cases[] = {{"same", block(&b, 1.0f), 0},
                          {"factor within 1e-6", block(&b, 1.0f + 5e-7f), 0},
                          {"other light", block(&a, 1.0f), 7},
                          {"other factor", block(&b, 0.5f), 7}};
    for (const Case& c : cases)
        EXPECT_EQ(c.reason, ForwardStateChanged(state, &base.head, state, &c.other.head)) << c.name;
    // An object without a light block differs from one that has a block, and the null pointer has
    // to be accepted.
    EXPECT_EQ(7, ForwardStateChanged(state, nullptr, state, &base.head));
}
} // namespace render_loop_tests
