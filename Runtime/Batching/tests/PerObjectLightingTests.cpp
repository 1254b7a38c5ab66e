/*
 * Tests the values that accompany single objects in a batched pass: LOD fade, spherical harmonics,
 * lightmap scale-offset, probe occlusion, proxy volumes and reflection probes. In the batching
 * tests a tracker remembers what was last sent, an Update call compares the next node with it, and
 * a change ends the open batch before the node is added. The draw log then shows where batches
 * broke, and the device's "Shared" calls show what was sent. Other tests read the built-in
 * parameter values and shader keywords that are set directly, or change global caps and default
 * textures and put them back.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Batching/BatchingNames.h"
#include "Runtime/Batching/PerObjectLighting.h"
#include "Runtime/Batching/tests/BatchingTestSupport.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/TextureDimension.h"

namespace per_object_lighting_tests
{
using batching_test::DrawLog;
using Strings = std::vector<std::string>;

class PerObjectLightingTest : public batching_test::BatchingTest
{
protected:
    // Keeps the order of sending and matches any part of the text, so a short name such as
    // "LODFade" also finds longer property names containing it.
    std::vector<std::string> Sent(const char* name) const
    {
        std::vector<std::string> sent;
        for (const std::string& c : device.Calls("Shared"))
            if (c.find(name) != std::string::npos)
                sent.push_back(c);
        return sent;
    }
};

TEST_F(PerObjectLightingTest, LODFadeKeepsTheBatchWithinOneSixteenthStep)
{
    MakeNodes(3);
    const float fades[3] = {0.5f, 0.51f, -0.5f};
    RenderNodeBatcher batcher(device, nullptr, queue, true, false, false);
    ApplyBatchablePass(batcher);
    LODFadeTracker tracker;
    InitLODFadeTracker(tracker);
    for (int i = 0; i < 3; ++i)
    {
        queue.nodes[i].lodFade = fades[i];
        // The update must come before Add: it closes the batch of the earlier nodes if the fade
        // differs, so that they are drawn with their own value.
        UpdateLODFade(tracker, fades[i], batcher);
        batcher.Add({i, 0});
    }
    batcher.Flush();
    // 0.5 and 0.51 are both in step 8 of 16, so nodes 0 and 1 share a batch; the sign of -0.5
    // starts a new one.
    EXPECT_EQ(Strings({"batch 0 1", "A2/0 pass 25"}), DrawLog());
    // The vector holds the magnitude and its step, so both sends look alike even though the sign
    // differs. The 0.51 of node 1 was not sent at all.
    EXPECT_EQ(Strings({"Shared dazaz_LODFade=0.5,0.5,0,0", "Shared dazaz_LODFade=0.5,0.5,0,0"}), Sent("LODFade"));
}

TEST_F(PerObjectLightingTest, LODFadeIsSentOnlyWhenItsClassChanges)
{
    struct Case
    {
        float from, to;
        bool sent;
    };
    // Positive fades are compared by sixteenths: 0.5625 is 9/16 and is sent, while 0.99 and 0.9999
    // both lie in step 15. Negative fades are compared by value with a small tolerance, so -0.51
    // is sent. Zero is a class of its own: 0.01 is sent although its step is also 0.
    const Case cases[] = {
        {0.5f, 0.51f, false}, {0.5f, 0.5625f, true}, {-0.5f, -0.5000001f, false}, {-0.5f, -0.51f, true},
        {0.0f, 0.0f, false},  {0.0f, 0.01f, true},   {0.3f, -0.3f, true},         {0.99f, 0.9999f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        device.calls.clear();
        RenderNodeBatcher batcher(device, nullptr, queue, true, false, false);
        LODFadeTracker tracker;
        // The earlier fade is put straight into the tracker, so one update is enough to test the
        // change.
        tracker.fade = c.from;
        UpdateLODFade(tracker, c.to, batcher);
        // Hands over pending properties without a draw, so a case needs no nodes.
        batcher.CommitDrawProperties();
        EXPECT_EQ(c.sent ? 1u : 0u, Sent("LODFade").size());
    }
    // The level stops at 15/16, so a full fade does not reach 1. The sign is dropped: 0.3 * 16 =
    // 4.8 gives 4/16.
    EXPECT_FLOAT_EQ(0.9375f, LODFadeLevel(1.0f));
    EXPECT_FLOAT_EQ(0.25f, LODFadeLevel(-0.3f));
}

TEST_F(PerObjectLightingTest, SphericalHarmonicsAreSentOnlyWhenTheyChange)
{
    MakeNodes(4);
    float ambient[kSHFloatCount] = {};
    ambient[0] = 0.25f; // red constant term
    // Two probes; the probe-lit nodes sit in one cell, one outside any cell.
    float probeSH[2 * kSHFloatCount] = {};
    probeSH[9] = 1.0f;                  // probe 0: green constant
    probeSH[kSHFloatCount + 18] = 2.0f; // probe 1: blue constant
    const LightProbeTetrahedron cell = {{0, 1, 0, -1}, 0};
    LightProbeArrays probes;
    probes.tetrahedra = &cell;
    probes.tetrahedronCount = 1;
    probes.probeSH = probeSH;
    probes.probeCount = 2;
    LightingContext snapshot;
    // The updates below read ambient light and probes from this snapshot, so it has to be captured
    // after the arrays are filled.
    CaptureLightingContext(snapshot, ambient, 1.0f, &probes);
    EXPECT_EQ(LightingContext::kHasProbes | LightingContext::kHasTetrahedra, snapshot.flags);
    // Weights of one half on probes 0 and 1 give green 0.5 * 1 = 0.5 and blue 0.5 * 2 = 1.
    queue.nodes[2].lightProbeData = {{0.5f, 0.5f, 0.0f, 0.0f}, 0, -1};
    // Cell -1 means that the node lies in no tetrahedron.
    queue.nodes[3].lightProbeData = {{0, 0, 0, 0}, -1, -1};

    RenderNodeBatcher batcher(device, nullptr, queue, true, false, false);
    ApplyBatchablePass(batcher);
    LightProbeTracker tracker;
    InitSHTracker(tracker, batcher);
    const bool usesProbes[4] = {false, false, true, true};
    for (int i = 0; i < 4; ++i)
    {
        UpdateObjectSH(tracker, snapshot, queue.nodes[i], -1, usesProbes[i], batcher);
        batcher.Add({i, 0});
    }
    batcher.Flush();
    // Nodes 0 and 1 both use the ambient light and stay together. Node 2 changes to probes and
    // node 3 to none, so each of them is drawn alone.
    EXPECT_EQ(Strings({"batch 0 1", "A2/0 pass 25", "A3/0 pass 25"}), DrawLog());
    const Strings sent = Sent("dazaz_SHAr");
    ASSERT_EQ(3u, sent.size());
    // The constant term travels in the fourth component, which is why the red 0.25 appears last.
    EXPECT_NE(std::string::npos, sent[0].find("dazaz_SHAr=0,0,0,0.25")) << sent[0];
    EXPECT_NE(std::string::npos, sent[1].find("dazaz_SHAg=0,0,0,0.5 dazaz_SHAb=0,0,0,1")) << sent[1];
    // Outside any cell: zero SH.
    EXPECT_NE(std::string::npos, sent[2].find("dazaz_SHAg=0,0,0,0 ")) << sent[2];
    int slot = 0;
    ASSERT_TRUE(FindBuiltinVector("dazaz_SHC", slot));
    EXPECT_EQ(1.0f, device.GetBuiltinParamValues().vectors[slot][3]);
}

TEST_F(PerObjectLightingTest, LightmapScaleOffsetIsSentOnChangeAndDefaultsOnce)
{
    MakeNodes(4);
    queue.nodes[2].lightmapIndex[0] = 3;
    queue.nodes[2].lightmapST[0] = Vector4f(0.5f, 0.5f, 0.25f, 0);
    queue.nodes[3].lightmapIndex[0] = 3;
    queue.nodes[3].lightmapST[0] = Vector4f(0.5f, 0.5f, 0.25f, 0);
    RenderNodeBatcher batcher(device, nullptr, queue, true, false, false);
    ApplyBatchablePass(batcher);
    LightmapTracker tracker;
    // The tracker starts with nothing sent, so node 0 sends the defaults once and node 1 adds
    // nothing. Nodes 2 and 3 have equal values and share the second send.
    for (int i = 0; i < 4; ++i)
    {
        UpdateLightmapScaleOffset(tracker, queue.nodes[i], batcher);
        batcher.Add({i, 0});
    }
    batcher.Flush();
    EXPECT_EQ(Strings({"batch 0 1", "batch 2 3"}), DrawLog());
    EXPECT_EQ(Strings({"Shared dazaz_LightmapST=1,1,0,0 dazaz_DynamicLightmapST=1,1,0,0",
                       "Shared dazaz_LightmapST=0.5,0.5,0.25,0 dazaz_DynamicLightmapST=1,1,0,0"}),
              Sent("LightmapST"));

    // A statically batched renderer draws with the default scale-offset
    // matrix.
    queue.nodes[3].staticBatchSubMeshCount = 2;
    // Node 3 has a scale of 0.5 of its own, so reading 1 below proves that the static batch
    // overrides it.
    SetLightmapMatrix(queue.nodes[3], device.GetBuiltinParamValues());
    int slot = 0;
    ASSERT_TRUE(FindBuiltinMatrix("dazaz_LightmapMatrix", slot));
    EXPECT_EQ(1.0f, device.GetBuiltinParamValues().matrices[slot].Get(0, 0));
    SetLightmapMatrix(queue.nodes[2], device.GetBuiltinParamValues());
    EXPECT_EQ(0.5f, device.GetBuiltinParamValues().matrices[slot].Get(0, 0));
    // The first two components of the scale-offset are the scale and the last two the offset: z =
    // 0.25 ends up in the matrix's translation column.
    EXPECT_EQ(0.25f, device.GetBuiltinParamValues().matrices[slot].Get(0, 3));
}

TEST_F(PerObjectLightingTest, ProbeOcclusionIsUnoccludedWithoutShadowMaskData)
{
    MakeNodes(2);
    LightingContext snapshot;
    float ambient[kSHFloatCount] = {};
    const LightProbeTetrahedron cell = {{0, 0, 0, -1}, 0};
    float probeSH[kSHFloatCount] = {};
    LightProbeArrays probes;
    probes.tetrahedra = &cell;
    probes.tetrahedronCount = 1;
    probes.probeSH = probeSH;
    probes.probeCount = 1;
    CaptureLightingContext(snapshot, ambient, 1.0f, &probes);
    queue.nodes[0].lightProbeData = {{1, 0, 0, 0}, 0, -1};
    // The node asks for probe occlusion, but the probes bring no occlusion array, so the four
    // channels are 1, meaning fully lit.
    const Vector4f none = ComputeProbeOcclusion(snapshot, queue.nodes[0].lightProbeData, -1, true);
    EXPECT_EQ(1.0f, none.x);
    EXPECT_EQ(1.0f, none.w);

    // With data: channel 1 half occluded by light 7.
    const LightProbeOcclusion occlusion = {{7, -1, -1, -1}, {0.5f, 0, 0, 0}, {1, -1, -1, -1}};
    probes.probeOcclusion = &occlusion;
    // Captured again because the occlusion array was added to the probes after the first snapshot.
    CaptureLightingContext(snapshot, ambient, 1.0f, &probes);
    RenderNodeBatcher batcher(device, nullptr, queue, true, false, false);
    ApplyBatchablePass(batcher);
    ProbeOcclusionTracker tracker;
    InitProbeOcclusionTracker(tracker, batcher);
    // The tracker begins in the unoccluded state, so this update finds no change to send.
    UpdateProbeOcclusion(tracker, snapshot, queue.nodes[1], -1, false, batcher); // unoccluded: nothing sent
    batcher.CommitDrawProperties();
    EXPECT_TRUE(Sent("ProbesOcclusion").empty());
    UpdateProbeOcclusion(tracker, snapshot, queue.nodes[0], -1, true, batcher);
    batcher.CommitDrawProperties();
    // Light 7 is stored with the value 0.5 and channel 1, so the second component changes and the
    // other three stay 1.
    EXPECT_EQ(Strings({"Shared dazaz_ProbesOcclusion=1,0.5,1,1"}), Sent("ProbesOcclusion"));
    EXPECT_FLOAT_EQ(0.5f, ProbeOcclusionForLight(snapshot, queue.nodes[0].lightProbeData, 7));
    // Light 8 is not among the probe's lights and therefore counts as unoccluded.
    EXPECT_FLOAT_EQ(1.0f, ProbeOcclusionForLight(snapshot, queue.nodes[0].lightProbeData, 8));
}

TEST_F(PerObjectLightingTest, ProxyVolumeIsSentWhenTheNodesIndexChanges)
{
    MakeNodes(3);
    ProbeVolumeData volume;
    volume.center = Vector3f(1, 2, 3);
    volume.halfSize = Vector3f(1, 2, 4);
    queue.nodes[0].probeProxyVolumeIndex = 0;
    queue.nodes[1].probeProxyVolumeIndex = 0;
    RenderNodeBatcher batcher(device, nullptr, queue, true, false, false);
    ApplyBatchablePass(batcher);
    ProbeVolumeTracker tracker;
    // Leaves the tracker matching no index yet, so node 0 sends its volume although it is the
    // first.
    InitProbeVolumeTracker(tracker);
    for (int i = 0; i < 3; ++i)
    {
        UpdateProbeVolume(tracker, &volume, 1, queue.nodes[i], batcher);
        batcher.Add({i, 0});
    }
    batcher.Flush();
    EXPECT_EQ(Strings({"batch 0 1", "A2/0 pass 25"}), DrawLog());
    const Strings sent = Sent("ProbeVolumeSizeInv");
    ASSERT_EQ(2u, sent.size());
    // The full size is twice the half size, (2, 4, 8), and its inverse is (0.5, 0.25, 0.125).
    EXPECT_NE(std::string::npos, sent[0].find("dazaz_ProbeVolumeSizeInv=0.5,0.25,0.125,0")) << sent[0];
    // Node 2 has no volume index, so the default volume is sent: inverse size 1 and, in the first
    // parameter, 0 in place of an enabled volume.
    EXPECT_NE(std::string::npos, sent[1].find("dazaz_ProbeVolumeSizeInv=1,1,1,0")) << sent[1];
    EXPECT_NE(std::string::npos, sent[1].find("dazaz_ProbeVolumeParams=0,1,1,0")) << sent[1];
}
} // namespace per_object_lighting_tests

namespace per_object_lighting_tests
{
// A renderer without a volume (or a volume without its texture) samples the
// engine's default 3D texture, not texture 0.
TEST_F(PerObjectLightingTest, TheDefaultVolumeRecordNamesTheDefault3DTexture)
{
    // The table of default textures outlives the test, so the old entry is kept and put back at
    // the end.
    const SInt32 before = ShaderForm::GetDefaultTextureIDForDimension(kTexDim3D);
    ShaderForm::SetDefaultTextureIDForDimension(kTexDim3D, 77);
    ProbeVolumeData none;
    GetProbeVolumeData(nullptr, 0, -1, none);
    EXPECT_EQ(77, none.textureID);
    // A newly constructed record looks up the default too, so code that fills none of its fields
    // still names a valid 3D texture.
    EXPECT_EQ(77, ProbeVolumeData().textureID);
    ShaderForm::SetDefaultTextureIDForDimension(kTexDim3D, before);
}

TEST_F(PerObjectLightingTest, ProxyVolumesNeedProbesASupportingDeviceAndTheTiersSwitch)
{
    struct Case
    {
        bool probes;
        UInt8 volumeTextures;
        GfxRendererCode renderer;
        UInt8 floatFormat6;
        UInt8 floatFormat20;
        bool tierSwitch;
        bool enabled;
    };
    // One of the two texture formats is enough, as the first two rows show. Each later row is
    // refused: no probes, no 3D textures, the tier switch off, the two GLES renderers even with
    // everything present, and neither format.
    const Case cases[] = {
        {true, 1, kGfxRendererOpenGLCore, 1, 0, true, true},   {true, 1, kGfxRendererMetal, 0, 1, true, true},
        {false, 1, kGfxRendererOpenGLCore, 1, 1, true, false}, {true, 0, kGfxRendererOpenGLCore, 1, 1, true, false},
        {true, 1, kGfxRendererOpenGLCore, 1, 1, false, false}, {true, 1, kGfxRendererOpenGLES3x, 1, 1, true, false},
        {true, 1, kGfxRendererOpenGLES20, 1, 1, true, false},  {true, 1, kGfxRendererOpenGLCore, 0, 0, true, false},
    };
    // The caps are a reference to global state that the cases overwrite; the copy is what puts
    // them back after the last check.
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps saved = caps;
    for (const Case& c : cases)
    {
        caps.supports3DTextures = c.volumeTextures;
        caps.supportsTextureFormat[6] = c.floatFormat6;
        caps.supportsTextureFormat[20] = c.floatFormat20;
        device.SetRenderer(c.renderer);
        TierGraphicsSettings tier;
        tier.enableLPPV = c.tierSwitch;
        EXPECT_EQ(c.enabled, ProxyVolumesEnabled(c.probes, tier))
            << c.probes << int(c.volumeTextures) << c.renderer << int(c.floatFormat6) << int(c.floatFormat20)
            << c.tierSwitch;
    }
    // Without loaded settings the active tier is a reset block: off.
    caps.supports3DTextures = 1;
    caps.supportsTextureFormat[6] = 1;
    device.SetRenderer(kGfxRendererOpenGLCore);
    EXPECT_FALSE(ProxyVolumesEnabled(true));
    caps = saved;
}

TEST_F(PerObjectLightingTest, LODFadeKeywordsFollowTheModeAndTheSign)
{
    const ShaderKeyword percentage = GetShaderKeywordIndex("LOD_FADE_PERCENTAGE");
    const ShaderKeyword crossfade = GetShaderKeywordIndex("LOD_FADE_CROSSFADE");
    ShaderPassContext context;
    // Mode, then the expected percentage and crossfade keywords. The context is reused from row to
    // row, so a call must also turn off what the one before turned on.
    const int modes[][3] = {{-1, 1, 0}, {1, 0, 1}, {0, 0, 0}, {2, 0, 0}};
    for (const auto& m : modes)
    {
        SetLODFadeKeyword(context, m[0]);
        EXPECT_EQ(m[1] != 0, context.keywords.IsEnabled(percentage)) << m[0];
        EXPECT_EQ(m[2] != 0, context.keywords.IsEnabled(crossfade)) << m[0];
    }
    SetLODFadeDirect(device.GetBuiltinParamValues(), context, -0.3f);
    EXPECT_TRUE(context.keywords.IsEnabled(percentage));
    int slot = 0;
    ASSERT_TRUE(FindBuiltinVector("dazaz_LODFade", slot));
    // The first component is the magnitude and the second its sixteenth step: 0.3 and 4/16.
    EXPECT_FLOAT_EQ(0.3f, device.GetBuiltinParamValues().vectors[slot][0]);
    EXPECT_FLOAT_EQ(0.25f, device.GetBuiltinParamValues().vectors[slot][1]);
    // Minus zero must count as no fade. A test of the sign bit would turn the percentage keyword
    // on here.
    SetLODFadeDirect(device.GetBuiltinParamValues(), context, -0.0f);
    EXPECT_FALSE(context.keywords.IsEnabled(percentage));
    EXPECT_FALSE(context.keywords.IsEnabled(crossfade));
}

// A fade that is not a number is signed +1 by every form a pass sends it in.
TEST_F(PerObjectLightingTest, EveryPassSignsAFadeThatIsNotANumberAsFadingIn)
{
    using S = ObjectDrawValueSender;
    const ShaderKeyword percentage = GetShaderKeywordIndex("LOD_FADE_PERCENTAGE");
    const ShaderKeyword crossfade = GetShaderKeywordIndex("LOD_FADE_CROSSFADE");
    MakeNodes(1);
    queue.nodes[0].lodFade = std::numeric_limits<float>::quiet_NaN();
    const ObjectDrawValues values = DrawValuesOf(queue.nodes[0]);
    // A comparison with NaN is false, so the sign depends on which way the test is written; the
    // forms below have to agree with this one.
    EXPECT_EQ(1, values.lodFadeSign);
    for (UInt32 which : {UInt32(S::kLODFadeKeyword), UInt32(S::kLODFadeDirect), UInt32(S::kLODFadeSignDirect)})
    {
        SCOPED_TRACE(which);
        // A new context and sender for each form, so a keyword left by the form before cannot make
        // this one pass.
        ShaderPassContext context;
        RenderNodeBatcher batcher(device, nullptr, queue, true, false, false);
        S sender(batcher, context);
        sender.Send(values, which);
        EXPECT_TRUE(context.keywords.IsEnabled(crossfade));
        EXPECT_FALSE(context.keywords.IsEnabled(percentage));
    }
}

// Each pass names the draw values it sends; the sender sends those alone, in
// the form the pass asks for.
TEST_F(PerObjectLightingTest, DrawValueSenderSendsTheValuesThePassNames)
{
    using S = ObjectDrawValueSender;
    const ShaderKeyword percentage = GetShaderKeywordIndex("LOD_FADE_PERCENTAGE");
    struct Case
    {
        UInt32 which;
        float transformSign;
        bool keyword;
        // The built-in fade vector's x and y; -1: left as it was.
        float fadeX, fadeY;
        size_t shared;
    };
    // With a fade of -0.3, the keyword form leaves the vector alone and the direct form writes 0.3
    // and 0.25. The sign form treats the fade as -1 and writes 1 and the capped level 15/16. Plain
    // kLODFade sets no keyword and is the one that goes out as a shared property.
    const Case cases[] = {
        {S::kTransformSign, -1.0f, false, -1.0f, -1.0f, 0},
        {S::kLODFadeKeyword, 1.0f, true, -1.0f, -1.0f, 0},
        {S::kLODFadeDirect, 1.0f, true, 0.3f, 0.25f, 0},
        {S::kLODFadeSignDirect, 1.0f, true, 1.0f, 0.9375f, 0},
        {S::kLODFade, 1.0f, false, 0.3f, 0.25f, 1},
        {S::kTransformSign | S::kLODFade | S::kLODFadeKeyword, -1.0f, true, 0.3f, 0.25f, 1},
    };
    MakeNodes(1);
    queue.nodes[0].lodFade = -0.3f;
    queue.nodes[0].transformType = RenderNode::kOddNegativeScale;
    const ObjectDrawValues values = DrawValuesOf(queue.nodes[0]);
    int fadeSlot = 0;
    ASSERT_TRUE(FindBuiltinVector("dazaz_LODFade", fadeSlot));
    // Read through pointers into the device's built-in values, so direct writes and committed
    // shared properties are checked in the same place.
    float* const fade = device.GetBuiltinParamValues().vectors[fadeSlot];
    float* const transform = device.GetBuiltinParamValues().vectors[GetObjectDrawValueNames().worldTransformParams];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.which);
        device.calls.clear();
        // Sent fades are magnitudes, so -1 can only mean that nothing was written. The transform
        // sign starts at 1 because the mirrored node writes -1.
        fade[0] = fade[1] = -1.0f;
        transform[3] = 1.0f;
        ShaderPassContext context;
        RenderNodeBatcher batcher(device, nullptr, queue, true, false, false);
        S sender(batcher, context);
        sender.Send(values, c.which);
        // A second object with the same fade sends nothing more.
        sender.Send(values, c.which);
        // The shared form reaches the built-in vector at the commit, so the checks have to follow
        // it.
        batcher.CommitDrawProperties();
        EXPECT_EQ(c.transformSign, transform[3]);
        EXPECT_EQ(c.keyword, context.keywords.IsEnabled(percentage));
        EXPECT_FLOAT_EQ(c.fadeX, fade[0]);
        EXPECT_FLOAT_EQ(c.fadeY, fade[1]);
        EXPECT_EQ(c.shared, Sent("LODFade").size());
    }
}

TEST_F(PerObjectLightingTest, ReflectionProbeBlendFlushesAndSendsBothProbes)
{
    MakeNodes(2);
    RenderNodeBatcher batcher(device, nullptr, queue, true, false, false);
    ApplyBatchablePass(batcher);
    batcher.Add({0, 0});
    ReflectionProbeBlend blend;
    blend.probes[0].boxCenter = Vector3f(1, 1, 1);
    blend.probes[0].boxHalfSize = Vector3f(1, 2, 3);
    blend.probes[0].textureID = 42;
    blend.probes[1].boxCenter = Vector3f(5, 5, 5);
    blend.weight = 0.75f;
    // Node 0 is still waiting in the open batch; setting the blend draws it first, so it keeps the
    // probes that were in force when it was added.
    SetReflectionProbeBlend(batcher, blend);
    EXPECT_EQ(Strings({"A0/0 pass 25"}), DrawLog());
    // The next Add sends the new blend, which is why the sent values are read after it.
    batcher.Add({1, 0});
    const Strings sent = Sent("SpecCube0_BoxMin");
    ASSERT_EQ(1u, sent.size());
    // The box runs from centre - half size = (0, -1, -2) to (2, 3, 4), and the blend weight
    // travels in the first probe's minimum as its fourth component.
    EXPECT_NE(std::string::npos, sent[0].find("dazaz_SpecCube0_BoxMin=0,-1,-2,0.75")) << sent[0];
    EXPECT_NE(std::string::npos, sent[0].find("dazaz_SpecCube0_BoxMax=2,3,4,1")) << sent[0];
    // The second probe has no extent set, so its minimum is its centre.
    EXPECT_NE(std::string::npos, sent[0].find("dazaz_SpecCube1_BoxMin=5,5,5,1")) << sent[0];
    int slot = 0;
    ASSERT_TRUE(FindBuiltinTexture("dazaz_SpecCube0", slot));
    EXPECT_EQ(42, device.GetBuiltinParamValues().textures[slot].textureID);
}
} // namespace per_object_lighting_tests
