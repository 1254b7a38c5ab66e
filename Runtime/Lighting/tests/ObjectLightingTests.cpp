/*
 * Runs the forward and the deferred job lighting through one sequence and expects the same record
 * and the same sent draw values from both. The queue's single node is rewritten for each case,
 * Prepare turns it into a record, and Send followed by ApplyBatch carries that record into the
 * fake device's builtin values and the pass context's keywords, where the checks read it. Prepare
 * also compares the node's proxy volume with the one sent last, so it is called again after the
 * send.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Runtime/Batching/BatchingNames.h"
#include "Runtime/Batching/RenderNodeBatcher.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Lighting/ObjectLighting.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace object_lighting_tests
{
class JobLightingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FastPropertyName::InitializeNameTable();
        SetGfxDevice(&device);
        queue.Reset(1);
        forwardInputs.lighting = &lighting;
        forwardInputs.lightmaps = &lightmaps;
        forwardInputs.proxyVolumes = true;
        deferredInputs.lighting = &lighting;
        deferredInputs.proxyVolumes = true;
    }
    // The device is a member of the fixture, so the global pointer to it must be cleared before
    // the fixture goes away.
    void TearDown() override
    {
        queue.Cleanup();
        SetGfxDevice(nullptr);
    }
    float TransformSign() const
    {
        return device.GetBuiltinParamValues().vectors[GetObjectDrawValueNames().worldTransformParams][3];
    }

    FakeGfxDevice device;
    RenderNodeQueue queue;
    LightingContext lighting;
    LightmapTable lightmaps;
    ForwardLightingInputs forwardInputs;
    DeferredLightingInputs deferredInputs;
    ShaderPassContext passContext;
};

// A loop takes lighting through JobLighting alone: both job lightings fill
// the record's shared part (draw values, probe use, proxy volume change) the
// same way and send the same draw values when a batch starts.
TEST_F(JobLightingTest, EveryJobLightingFillsAndSendsAnObjectsDrawValuesAlike)
{
    using Make = std::function<std::unique_ptr<JobLighting>(RenderNodeBatcher&)>;
    const std::pair<const char*, Make> lightings[] = {
        {"forward",
         [&](RenderNodeBatcher& b) { return std::make_unique<ForwardJobLighting>(forwardInputs, b, passContext); }},
        {"deferred",
         [&](RenderNodeBatcher& b) { return std::make_unique<DeferredJobLighting>(deferredInputs, b, passContext); }},
    };
    // The first four fields are input; sign and probes are what the record must hold. The sign
    // follows the fade: 0 gives 0, -0.4 gives -1 and 0.7 gives 1.
    struct Case
    {
        float fade;
        bool negative;
        // With -1 the record does not use probes, whether the node has no volume or volume 0.
        int usesProbes;
        UInt16 volume;
        int sign;
        bool probes;
    };
    const Case cases[] = {
        {0.0f, false, -1, RenderNode::kNoProxyVolume, 0, false},
        {-0.4f, true, 1, 3, -1, true},
        {0.7f, true, 0, RenderNode::kNoProxyVolume, 1, false},
        {-0.2f, false, -1, 0, -1, false},
    };
    const ObjectDrawValueNames& k = GetObjectDrawValueNames();
    for (const auto& [name, make] : lightings)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(name) + " fade " + std::to_string(c.fade));
            RenderNode& node = queue.nodes[0];
            node.lodFade = c.fade;
            node.transformType = c.negative ? UInt32(RenderNode::kOddNegativeScale) : 0u;
            node.probeProxyVolumeIndex = c.volume;
            // Batcher and job lighting are new for each case. That is why volumeChanged starts
            // true even for a node without a volume.
            RenderNodeBatcher batcher(device, nullptr, queue, true, false, false);
            std::unique_ptr<JobLighting> jobLighting = make(batcher);
            ObjectLightingRequest request;
            request.node = &node;
            request.usesProbes = c.usesProbes;
            ObjectLighting record;
            jobLighting->Prepare(request, record);
            EXPECT_EQ(&node, record.node);
            EXPECT_EQ(c.sign, record.draw.lodFadeSign);
            EXPECT_EQ(c.fade, record.draw.lodFade);
            EXPECT_EQ(c.negative, record.draw.negativeScale);
            EXPECT_EQ(c.probes, record.usesProbes);
            // Nothing was sent yet.
            EXPECT_TRUE(record.volumeChanged);
            jobLighting->Send(record);
            jobLighting->ApplyBatch(record);
            EXPECT_EQ(c.negative ? -1.0f : 1.0f, TransformSign());
            // The pass context lives through all cases, so a keyword must also be switched off:
            // the 0.7 case follows the -0.4 case and has to clear the percentage keyword.
            EXPECT_EQ(c.sign == -1, passContext.keywords.IsEnabled(k.lodFadePercentage));
            EXPECT_EQ(c.sign == 1, passContext.keywords.IsEnabled(k.lodFadeCrossfade));
            // The volume sent, an object in it joins the batch; one in
            // another does not.
            jobLighting->Prepare(request, record);
            EXPECT_FALSE(record.volumeChanged);
            // The sum is an int cast back to 16 bits, so 65535 would wrap to 0, which still
            // differs from the volume sent.
            node.probeProxyVolumeIndex = UInt16(c.volume + 1);
            jobLighting->Prepare(request, record);
            EXPECT_TRUE(record.volumeChanged);
            batcher.Flush();
        }
}
} // namespace object_lighting_tests
