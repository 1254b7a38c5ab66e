/*
 * Drives RenderNodeBatcher with nodes from the fixture's queue and compares what comes out with
 * expected strings. A node passed to Add either joins the run being built or is drawn alone, and
 * Flush draws what is still waiting, so a test flushes before it reads the whole log. In DrawLog
 * "batch 0 1" is one batched draw of nodes 0 and 1, while "A2/0 pass 25" is a single draw of node
 * 2 with second index 0 under pass handle 25 (0x19). Property uploads are checked through the
 * calls the device recorded, and instancing through the batcher's flags and break reasons.
 */
#include <gtest/gtest.h>

#include "Runtime/Batching/tests/BatchingTestSupport.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"

namespace render_node_batcher_tests
{
using batching_test::DrawLog;
using Strings = std::vector<std::string>;

// Adds nothing to BatchingTest; it only gives these tests their own suite name.
class RenderNodeBatcherTest : public batching_test::BatchingTest
{
};

// A failed pass leaves the batcher refusing nodes rather than drawing them with the state of an
// earlier pass. The next pass that applies lifts the refusal.
TEST_F(RenderNodeBatcherTest, NodesAfterAFailedPassAreDroppedUntilTheNextPass)
{
    MakeNodes(3);
    RenderNodeBatcher batcher(device, nullptr, queue, true, false, false);
    // Applying a pass that does not exist fails: the material path gives -1.
    SharedMaterialData material;
    ShaderPassContext context;
    EXPECT_EQ(-1, batcher.ApplyPass(context, material, nullptr, nullptr, 0, 0, false));
    batcher.GetDrawProperties().SetVector(FastPropertyName("_Tint"), Vector4f(1, 2, 3, 4));
    batcher.Add({0, 0});
    batcher.Add({1, 0});
    batcher.Flush();
    EXPECT_TRUE(DrawLog().empty());
    // The pending properties are thrown away together with the dropped nodes: the sheet is empty,
    // yet the device saw no "Shared" call.
    EXPECT_EQ(0, batcher.GetDrawProperties().GetPropertyCount());
    EXPECT_TRUE(device.Calls("Shared").empty());

    ApplyBatchablePass(batcher);
    batcher.Add({2, 0});
    batcher.Flush();
    // Only node 2 appears, so nodes 0 and 1 were not kept back for the new pass. A run of one goes
    // through the node's single draw, not the batch callback.
    EXPECT_EQ(Strings({"A2/0 pass 25"}), DrawLog());
}

// Node 2 alone is altered, so nodes 0 and 1 still form a run in each case and the log shows
// whether node 2 joined it.
TEST_F(RenderNodeBatcherTest, RunsBreakAtAChangeOfTheBatchKey)
{
    struct Case
    {
        const char* name;
        void (*change)(RenderNode&);
        Strings expected;
    };
    // The "same key" case is the control: with no change all three nodes share one batch. Each
    // other case changes a single field, so a failure points at that part of the key.
    const Case cases[] = {
        {"same key", [](RenderNode&) {}, {"batch 0 1 2"}},
        {"other single-draw callback",
         [](RenderNode& n) { n.drawCallback = &batching_test::SingleDrawB; },
         {"batch 0 1", "B2"}},
        {"other batch flags", [](RenderNode& n) { n.batchFlags[1] = 6; }, {"batch 0 1", "A2/0 pass 25"}},
        {"other property block",
         [](RenderNode& n) { n.customPropertiesHashes[0] = 77; },
         {"batch 0 1", "A2/0 pass 25"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DrawLog().clear();
        MakeNodes(3);
        // The change has to be in place before the Add calls, because Add compares the node with
        // the run built so far.
        c.change(queue.nodes[2]);
        RenderNodeBatcher batcher(device, nullptr, queue, true, false, false);
        ApplyBatchablePass(batcher);
        for (int i = 0; i < 3; ++i)
            batcher.Add({i, 0});
        batcher.Flush();
        EXPECT_EQ(c.expected, DrawLog());
    }
}

// Each case has one reason that forbids batching, and two otherwise equal nodes must then give two
// single draws.
TEST_F(RenderNodeBatcherTest, NodesThatCannotBatchAreDrawnAloneThroughTheirSingleDraw)
{
    struct Case
    {
        const char* name;
        int passHandle;
        int lodFadeMode;
        UInt32 nodeFlags;
        float lodFade;
    };
    // The first case differs from a batchable setup only in the handle: 0x18 is 0x19 with bit 0
    // cleared. The last two differ in the LOD fade mode: mode 1 stops batching even at a fade of
    // 0, mode 2 only when the node's fade is not 0.
    const Case cases[] = {
        {"pass cannot be batched", 0x18, 0, 1, 0.0f},
        {"node opts out", 0x19, 0, 0, 0.0f},
        {"LOD fade per object", 0x19, 1, 1, 0.0f},
        {"LOD fade while fading", 0x19, 2, 1, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DrawLog().clear();
        MakeNodes(2);
        for (int i = 0; i < 2; ++i)
        {
            queue.nodes[i].batchFlags[0] = c.nodeFlags;
            queue.nodes[i].lodFade = c.lodFade;
            // Node 0 gets an x translation of 1 and node 1 of 2, so the matrix on the device tells
            // which node was set up last.
            queue.nodes[i].worldMatrix.Get(0, 3) = float(i + 1);
        }
        RenderNodeBatcher batcher(device, nullptr, queue, true, false, false);
        ApplyBatchablePass(batcher, c.passHandle, c.lodFadeMode);
        batcher.Add({0, 3});
        // Checked before Flush: a node that cannot batch has its world matrix sent during its own
        // Add.
        EXPECT_EQ(1.0f, device.GetWorldMatrix().Get(0, 3));
        batcher.Add({1, 4});
        EXPECT_EQ(2.0f, device.GetWorldMatrix().Get(0, 3));
        batcher.Flush();
        const std::string pass = " pass " + std::to_string(c.passHandle);
        EXPECT_EQ(Strings({"A0/3" + pass, "A1/4" + pass}), DrawLog());
    }
    // Mode 2 batches nodes that are not fading.
    DrawLog().clear();
    MakeNodes(2);
    RenderNodeBatcher batcher(device, nullptr, queue, true, false, false);
    ApplyBatchablePass(batcher, 0x19, 2);
    batcher.Add({0, 0});
    batcher.Add({1, 0});
    batcher.Flush();
    EXPECT_EQ(Strings({"batch 0 1"}), DrawLog());
}

// The sheet is emptied once it has been sent, which is why the second Add causes no further
// upload.
TEST_F(RenderNodeBatcherTest, DrawPropertiesReachTheDeviceOnceBeforeTheNextNode)
{
    MakeNodes(2);
    RenderNodeBatcher batcher(device, nullptr, queue, true, false, false);
    ApplyBatchablePass(batcher);
    batcher.CommitDrawProperties();
    EXPECT_TRUE(device.Calls("Shared").empty()); // nothing to send
    batcher.GetDrawProperties().SetVector(FastPropertyName("_Tint"), Vector4f(1, 2, 3, 4));
    batcher.Add({0, 0});
    batcher.Add({1, 0});
    EXPECT_EQ(Strings({"Shared _Tint=1,2,3,4"}), device.Calls("Shared"));
    EXPECT_EQ(0, batcher.GetDrawProperties().GetPropertyCount());
}

TEST_F(RenderNodeBatcherTest, ApplyingAPassDrawsTheNodesQueuedUnderThePreviousOne)
{
    MakeNodes(3);
    RenderNodeBatcher batcher(device, nullptr, queue, true, false, false);
    ApplyBatchablePass(batcher, 0x19);
    batcher.Add({0, 0});
    batcher.Add({1, 0});
    ApplyBatchablePass(batcher, 0x1b);
    // Read before any Flush by the test, so it is the second pass that forced the draw. Otherwise
    // nodes 0 and 1 would be drawn under handle 0x1b.
    EXPECT_EQ(Strings({"batch 0 1"}), DrawLog());
    batcher.Add({2, 0});
    batcher.Flush();
    EXPECT_EQ(Strings({"batch 0 1", "A2/0 pass 27"}), DrawLog());
}

// The sign is the fourth component of the vector: -1 for negative scale, 1 otherwise. It is
// written through the batcher's builtins and read back from the device's values.
TEST_F(RenderNodeBatcherTest, WorldTransformSignFollowsNegativeScale)
{
    RenderNodeBatcher batcher(device, nullptr, queue, true, false, false);
    SetWorldTransformSign(batcher.GetBuiltins(), true);
    int slot = 0;
    ASSERT_TRUE(FindBuiltinVector("dazaz_WorldTransformParams", slot));
    EXPECT_EQ(-1.0f, device.GetBuiltinParamValues().vectors[slot][3]);
    SetWorldTransformSign(batcher.GetBuiltins(), false);
    EXPECT_EQ(1.0f, device.GetBuiltinParamValues().vectors[slot][3]);
}
} // namespace render_node_batcher_tests

namespace render_node_batcher_tests
{
// Vertex program parameters with one instancing buffer that holds a colour array and a matrix
// array. The 64 given for both arrays is what the instancing layout reports as maxInstances.
GpuProgramParameters InstancedColorParams()
{
    GpuProgramParameters params;
    // The buffer comes first because both parameters below are tied to it by the index returned
    // here.
    const int cb = params.AddConstantBuffer(FastPropertyName("DazazInstancing_Props").index, 0, 0,
                                            GpuProgramParameters::kBufferInstancing);
    params.AddValueParameter(FastPropertyName("_Color").index, 0, 64, 0, 4, cb);
    params.AddMatrixParameter(FastPropertyName("dazaz_ObjectToWorldArray").index, 0, 64, 0, 4, 4, cb);
    return params;
}

TEST_F(RenderNodeBatcherTest, InstancedRunsSendABlockThatDoesNotFitTheLayoutDirectly)
{
    MakeNodes(3);
    // Node 0's block holds only an instanced colour; node 2's an array.
    for (int i : {0, 2})
    {
        ShaderPropertySheet* block = new ShaderPropertySheet(kMemShader);
        const Vector4f colors[2] = {Vector4f(1, 0, 0, 1), Vector4f(0, 1, 0, 1)};
        if (i == 0)
            block->SetVector(FastPropertyName("_Color"), colors[0]);
        else
            block->SetArray(FastPropertyName("_Color"), kShaderPropVector, colors, 2);
        // The queue takes over the reference made by new: RenderNodeQueue::CleanupNode releases
        // customProperties, so the test does not delete the block.
        queue.nodes[i].customProperties = block;
        // The first hash stands for the block's content and the second for its layout, as
        // BaseRenderer fills them. Node 0 gets 1 and 10, node 2 gets 3 and 12.
        queue.nodes[i].customPropertiesHashes[0] = UInt32(i + 1);
        queue.nodes[i].customPropertiesHashes[1] = UInt32(i + 10);
    }
    const GpuProgramParameters vs = InstancedColorParams();
    const GpuProgramParameters* programs[6] = {nullptr, &vs, nullptr, nullptr, nullptr, nullptr};
    RenderNodeBatcher batcher(device, nullptr, queue, true, true, false);
    batcher.SetAppliedPass(0x19, programs, true, nullptr, false, 0, RenderNodeBatcher::kRequestInstancing);
    ASSERT_TRUE(batcher.IsInstancing());
    EXPECT_EQ(64, batcher.GetInstancingLayout().maxInstances);
    batcher.Add({0, 0});
    EXPECT_NE(0, batcher.GetInstanceFlags() & RenderNodeBatcher::kInstancingBlockFits);
    batcher.Add({1, 0}); // instanced runs do not break at another property block
    // Ending the run here makes node 2 the first of its own run, so the flag read below is the
    // verdict on its array block.
    batcher.Flush();
    batcher.Add({2, 0});
    EXPECT_EQ(0, batcher.GetInstanceFlags() & RenderNodeBatcher::kInstancingBlockFits);
    batcher.Flush();
    EXPECT_EQ(Strings({"batch 0 1", "batch 2"}), DrawLog());
    // One direct copy over both runs: node 0's colour fits the layout and travels as instance
    // data, node 2's array does not.
    EXPECT_EQ(1u, device.Calls("Copied").size());

    // A pass without "INSTANCING_ON" drops the layout.
    batcher.SetAppliedPass(0x19, programs, false, nullptr, false, 0);
    EXPECT_FALSE(batcher.IsInstancing());
}

// Whether a node joins the batch being built without the pass applied
// again: the same property block always does; otherwise only an instanced
// pass takes it, and only when its block fits the layout and the node asks
// for the same instancing.
TEST_F(RenderNodeBatcherTest, InstancingCompatibilityGivesTheBreakReason)
{
    // Node 0 keeps the hashes MakeNodes gave it, and nodes 1 to 3 get differing ones. Only node 2
    // carries a real block, an array the layout cannot take.
    MakeNodes(4);
    ShaderPropertySheet* array = new ShaderPropertySheet(kMemShader);
    const Vector4f colors[2] = {Vector4f(1, 0, 0, 1), Vector4f(0, 1, 0, 1)};
    array->SetArray(FastPropertyName("_Color"), kShaderPropVector, colors, 2);
    queue.nodes[1].customPropertiesHashes[0] = 5;
    queue.nodes[2].customPropertiesHashes[0] = 6;
    queue.nodes[2].customPropertiesHashes[1] = 16;
    queue.nodes[2].customProperties = array;
    queue.nodes[3].customPropertiesHashes[0] = 7;
    queue.nodes[3].customPropertiesHashes[1] = 17;
    const GpuProgramParameters vs = InstancedColorParams();
    const GpuProgramParameters* programs[6] = {nullptr, &vs, nullptr, nullptr, nullptr, nullptr};

    RenderNodeBatcher plain(device, nullptr, queue, true, true, false);
    plain.SetAppliedPass(0x19, programs, false, nullptr, false, 0);
    plain.Add({0, 0});
    // A result of 0 means the node may join; any other value is the reason for the break. Without
    // instancing a different property block gives 13.
    EXPECT_EQ(0, plain.CheckInstancingCompatible(queue.nodes[0], 0));
    EXPECT_EQ(13, plain.CheckInstancingCompatible(queue.nodes[1], 0));
    plain.Flush();

    RenderNodeBatcher instanced(device, nullptr, queue, true, true, false);
    instanced.SetAppliedPass(0x19, programs, true, nullptr, false, 0, RenderNodeBatcher::kRequestInstancing);
    ASSERT_TRUE(instanced.IsInstancing());
    instanced.Add({0, 0});
    // Flag bits 1-2 are the node's instancing request.
    EXPECT_EQ(1, instanced.CheckInstancingCompatible(queue.nodes[1], 0));
    // The value 2 sets bit 1, which matches the request made with the pass. With 0 the same node
    // was refused with reason 1.
    EXPECT_EQ(0, instanced.CheckInstancingCompatible(queue.nodes[1], 2));
    // A block the layout cannot take, asked again: the answer is kept.
    EXPECT_EQ(14, instanced.CheckInstancingCompatible(queue.nodes[2], 2));
    EXPECT_EQ(14, instanced.CheckInstancingCompatible(queue.nodes[2], 2));
    // After a refusal even a fitting block waits for the pass again.
    EXPECT_EQ(14, instanced.CheckInstancingCompatible(queue.nodes[3], 2));
    // The order of these calls matters, since each answer can change the batcher's state. The call
    // before used up the refusal, so the same question now gets 0.
    EXPECT_EQ(0, instanced.CheckInstancingCompatible(queue.nodes[3], 2));
    instanced.Flush();
}
} // namespace render_node_batcher_tests
