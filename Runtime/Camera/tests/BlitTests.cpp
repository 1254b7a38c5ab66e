#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Camera/tests/BlitTestSupport.h"
#include "Runtime/Camera/tests/CommandStreamWriter.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"

namespace blit_tests
{
using blit_test::BlitTest;
using blit_test::RecordedQuad;
using blit_test::RecordedVertex;

// Runs a command buffer holding one Blit command: command id, source and
// destination targets, material and pass.
void ExecuteBlitCommand(const TextureTarget& from, const TextureTarget& to, InstanceID materialID, SInt16 pass)
{
    // The command is packed by hand: id at byte 0, source at 4, destination at 16, material at 28
    // and pass at 32. That makes 34 bytes, and the last two stay zero to fill 36. Copying with
    // memcpy avoids depending on how a struct would be padded.
    UInt8 stream[36] = {};
    const UInt32 id = kRenderCommandBlit;
    std::memcpy(stream, &id, 4);
    std::memcpy(stream + 4, &from, 12);
    std::memcpy(stream + 16, &to, 12);
    std::memcpy(stream + 28, &materialID, 4);
    std::memcpy(stream + 32, &pass, 2);
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    buffer->GetStream().Append(stream, sizeof(stream));
    RenderNodeQueue queue;
    // The commands run inside this call, so the device's recordings are complete when the function
    // returns.
    RenderingCommandBuffer::Execute(*buffer, ShaderPassContext::GetGlobal(), queue);
    buffer->CleanupAfterExecute();
    buffer->Release();
}

// A command buffer's Blit draws through the engine's blit: the material's
// pass with the source bound, or the plain copy with its built-in material.
TEST_F(BlitTest, CommandBufferBlitsGoThroughTheEngineBlit)
{
    // Needed for the second round of the loop, where no material is named and the plain copy has
    // to find its shader.
    MakeNamedShader("Hidden/BlitCopy", 1, {"_MainTex"});
    Material* material = MakeNamedMaterial("TwoPasses", 2, true);
    RenderTexture* source = MakeTexture(8, 8);
    RenderTexture* destination = MakeTexture(8, 8);
    ASSERT_TRUE(source->Create());
    // Both rounds ask for pass 1. The first material has two passes and draws that one; the copy
    // shader has a single pass, and its round must still give exactly one quad.
    for (InstanceID materialID : {material->GetInstanceID(), kInstanceIDNone})
    {
        SCOPED_TRACE(materialID);
        blit->quads.clear();
        blit->mainTextures.clear();
        blit->targets.clear();
        // Source and destination named explicitly, pass 1.
        ExecuteBlitCommand({source->GetInstanceID(), 0, -1}, {destination->GetInstanceID(), 0, -1}, materialID, 1);
        ASSERT_EQ(1u, blit->quads.size());
        ASSERT_FALSE(blit->targets.empty());
        // The first selection is checked, not the last, because a command buffer may put the
        // earlier target back once it has run.
        EXPECT_EQ(destination->GetColorSurfaceHandle().object, blit->targets.front());
        ASSERT_FALSE(blit->mainTextures.empty());
        EXPECT_EQ(SInt32(source->GetTextureID().m_ID), blit->mainTextures.back());
    }
}

// A source named as the active target is found only as the blit runs: the
// material never gets it as "_MainTex", though it has that property.
TEST_F(BlitTest, CommandBufferBlitFromTheActiveTargetLeavesMainTexUnbound)
{
    Material* material = MakeNamedMaterial("TwoPasses", 2, true);
    RenderTexture* source = MakeTexture(8, 8);
    RenderTexture* destination = MakeTexture(8, 8);
    RenderTexture::SetActive(source, 0, -1, 0, 0);
    ExecuteBlitCommand({0, kBuiltinRTCurrentActive, -1}, {destination->GetInstanceID(), 0, -1},
                       material->GetInstanceID(), 0);
    // The quad is drawn all the same; it is just the texture binding that is absent.
    ASSERT_EQ(1u, blit->quads.size());
    for (SInt32 bound : blit->mainTextures)
        EXPECT_NE(SInt32(source->GetTextureID().m_ID), bound);
}

// Keeps every target selection whole, and the viewport a plug-in event sees.
class SelectionDevice : public blit_test::BlitDevice
{
public:
    void SetRenderTargetsImpl(const GfxRenderTargetSetup& setup) override
    {
        // The base class still fills its own lists, so checks written for BlitDevice keep working.
        // The setup is stored as a copy, so its load and store actions can be read even after the
        // surfaces' own have been reset.
        BlitDevice::SetRenderTargetsImpl(setup);
        setups.push_back(setup);
    }
    // Remembers the rectangle so that GetViewport can hand it back, both to the plug-in callback
    // and to the test.
    void SetViewport(const GfxRect& rect) override { viewport = rect; }
    GfxRect GetViewport() const override { return viewport; }
    std::vector<GfxRenderTargetSetup> setups;
    GfxRect viewport;
};

// A global, because the plug-in callback is a plain function pointer and its lambda can therefore
// capture nothing.
GfxRect g_ViewportAtEvent;

// Swaps in the device that keeps whole setups. It derives from BlitDevice, so the cast in
// BlitTest::SetUp still holds.
class CommandBufferTargetTest : public BlitTest
{
protected:
    shader_form_test::RecordingShaderDevice* NewDevice() override
    {
        return NewWithLabel<SelectionDevice>(kMemGfxDevice);
    }
    SelectionDevice& Selections() { return *static_cast<SelectionDevice*>(device); }
};

// Targets a command buffer selects, and those it puts back afterwards, are
// made active as render textures are: each surface's one-shot load and store
// actions go with the selection and the viewport follows the first target.
TEST_F(CommandBufferTargetTest, SelectedAndRestoredTargetsTakeOneShotActionsAndTheirViewport)
{
    RenderTexture* before = MakeTexture(16, 16);
    RenderTexture* first = MakeTexture(8, 8);
    RenderTexture* second = MakeTexture(8, 8);
    for (RenderTexture* rt : {before, first, second})
        ASSERT_TRUE(rt->Create());
    RenderTexture::SetActive(before, 0, -1, 0, 0);
    RenderSurfaceBase* firstColor = first->GetColorSurfaceHandle().object;
    // Values other than 0 on the first surface alone, so the test can tell actions that were
    // carried over from the zeros of the untouched second surface.
    firstColor->loadAction = 2;
    firstColor->storeAction = 1;
    // Set after the texture was made active, so that earlier selection cannot use it up; it is
    // left for the moment the target is put back.
    before->GetColorSurfaceHandle().object->loadAction = 2;
    // Drops the selection of the earlier target, so that entry 0 is the one the command makes.
    Selections().setups.clear();

    command_stream_writer::StreamWriter w;
    // The count of 2 is followed by lists with eight four-byte slots each. Two filled ids take 8
    // bytes and 24 zero bytes complete the 32; the names are filled up in the same way.
    w.Command(kRenderCommandSetRenderTargetMulti).Put(UInt32(2));
    w.Put(first->GetInstanceID()).Put(second->GetInstanceID()).Zeros(24); // instance ids
    w.Zeros(32);                                                          // kinds: explicit
    w.Put(SInt32(-1)).Put(SInt32(-1)).Zeros(24);                          // no names
    w.Put(TextureTarget{first->GetInstanceID(), 0, -1});                  // depth
    w.Put(SInt32(0)).Put(SInt32(-1)).Put(SInt32(0));                      // mip, face, slice
    // The event sits after the target command and before the end of the buffer, so the callback
    // sees the viewport of the 8 by 8 targets, not that of the restored one.
    w.Command(kRenderCommandIssuePluginEvent, true);
    void (*callback)(int) = [](int) { g_ViewportAtEvent = GetGfxDevice().GetViewport(); };
    w.Put(callback).Put(SInt32(0)).Zeros(4);
    w.ExecuteOnce();

    const std::vector<GfxRenderTargetSetup>& setups = Selections().setups;
    // One selection by the command and one that puts the earlier target back; an extra or a
    // missing one would shift the entries checked below.
    ASSERT_EQ(2u, setups.size());
    EXPECT_EQ(2, setups[0].colorCount);
    EXPECT_EQ(firstColor, setups[0].color[0].object);
    EXPECT_EQ(second->GetColorSurfaceHandle().object, setups[0].color[1].object);
    EXPECT_EQ((std::vector<int>{2, 1, 0, 0}),
              (std::vector<int>{setups[0].colorLoadAction[0], setups[0].colorStoreAction[0],
                                setups[0].colorLoadAction[1], setups[0].colorStoreAction[1]}));
    // The selection has taken both actions and set them back to 0, so a later selection of this
    // surface would not repeat them.
    EXPECT_EQ(0, firstColor->loadAction + firstColor->storeAction);
    EXPECT_EQ((std::vector<int>{0, 0, 8, 8}), (std::vector<int>{g_ViewportAtEvent.x, g_ViewportAtEvent.y,
                                                                g_ViewportAtEvent.width, g_ViewportAtEvent.height}));
    // Put back: the earlier target with its own one-shot action.
    EXPECT_EQ(1, setups[1].colorCount);
    EXPECT_EQ(before->GetColorSurfaceHandle().object, setups[1].color[0].object);
    EXPECT_EQ(2, setups[1].colorLoadAction[0]);
    EXPECT_EQ(before, Texture::FindTextureByID(0));
    // The viewport follows the restored 16 by 16 texture, after being 8 wide during the event.
    EXPECT_EQ(16, GetGfxDevice().GetViewport().width);
}

// A material with one pass accepts pass 0, or -1 for all passes. Pass 3 is tried twice but logged
// once, while -2 gives a different text and is logged separately. The empty target list shows that
// the pass is checked before the destination is made active.
TEST_F(BlitTest, InvalidPassIsReportedOnceAndDrawsNothing)
{
    Material* material = MakeNamedMaterial("OnePass", 1, true);
    RenderTexture* source = MakeTexture(8, 8);
    RenderTexture* destination = MakeTexture(8, 8);
    LogCapture log;
    for (int pass : {3, 3, -2})
        BlitWith(*material, source, destination, pass);
    EXPECT_TRUE(blit->quads.empty());
    EXPECT_TRUE(blit->targets.empty());
    EXPECT_EQ(1, log.CountMessages("Invalid pass number (3) for Graphics.Blit (Material \"OnePass\" with 1 passes)",
                                   kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Invalid pass number (-2) for Graphics.Blit (Material \"OnePass\" with 1 passes)",
                                   kLogTypeError));
}

TEST_F(BlitTest, PassRangeTargetAndMainTextureBinding)
{
    struct Case
    {
        int passes;
        int pass;
        bool mainTexture;
        size_t quads;
    };
    // Pass -1 on three passes gives three quads, and pass 1 gives one. The last case has a shader
    // without "_MainTex", so the source must not be bound.
    const Case cases[] = {{3, -1, true, 3}, {3, 1, true, 1}, {1, 0, false, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pass);
        blit->quads.clear();
        blit->mainTextures.clear();
        blit->targets.clear();
        Material* material = MakeNamedMaterial("Passes", c.passes, c.mainTexture);
        RenderTexture* source = MakeTexture(8, 8);
        RenderTexture* destination = MakeTexture(8, 8);
        ASSERT_TRUE(source->Create());
        BlitWith(*material, source, destination, c.pass);
        ASSERT_EQ(c.quads, blit->quads.size());
        for (const RecordedQuad& quad : blit->quads)
        {
            EXPECT_EQ(kPrimitiveQuads, quad.type);
            ASSERT_EQ(4u, quad.vertices.size());
            EXPECT_TRUE(quad.ended);
            // The corners come in the order (0, 0), (0, 1), (1, 1), (1, 0), so index 1 is the
            // corner with x 0 and y 1, at depth 0.1.
            EXPECT_EQ(Vector3f(0, 1, 0.1f), quad.vertices[1].position);
        }
        // The destination was made active first.
        ASSERT_FALSE(blit->targets.empty());
        EXPECT_EQ(destination->GetColorSurfaceHandle().object, blit->targets.back());
        // "_MainTex" only when the material has it; the depth-texture scale
        // is 1 without a VR module.
        for (size_t i = 0; i < blit->mainTextures.size(); ++i)
        {
            EXPECT_EQ(c.mainTexture ? SInt32(source->GetTextureID().m_ID) : -1, blit->mainTextures[i]);
            EXPECT_EQ(Vector4f(1, 1, 0, 0), blit->depthST[i]);
        }
    }
}

// With flags 0 the destination is passed but never selected. The null source does not stop the
// draw either: one quad is still expected.
TEST_F(BlitTest, WithoutSetTargetFlagTheActiveTargetStays)
{
    Material* material = MakeNamedMaterial("NoTarget", 1, true);
    RenderTexture* destination = MakeTexture(8, 8);
    BlitWith(*material, nullptr, destination, 0, 0);
    EXPECT_TRUE(blit->targets.empty());
    ASSERT_EQ(1u, blit->quads.size());
}

TEST_F(BlitTest, FlippedSourceRunsVFromOneToZero)
{
    Material* material = MakeNamedMaterial("Flip", 1, true);
    RenderTexture* source = MakeTexture(8, 8);
    RenderTexture* destination = MakeTexture(8, 8);
    // With this capability at 0, a source whose Y sign is false must be sampled with v reversed:
    // the corner (0, 0) reads v 1 and the corner (0, 1) reads v 0, while u stays the same.
    GetGraphicsCaps().uvStartsAtBottom = 0;
    for (bool flipped : {false, true})
    {
        SCOPED_TRACE(flipped);
        RenderTexture::SetTexelSizeYSign(source, !flipped);
        blit->quads.clear();
        BlitWith(*material, source, destination, 0);
        ASSERT_EQ(1u, blit->quads.size());
        const std::vector<RecordedVertex>& v = blit->quads[0].vertices;
        // Vertices (0,0), (0,1), (1,1), (1,0).
        EXPECT_EQ(Vector2f(0, flipped ? 1.0f : 0.0f), v[0].texCoordAll);
        EXPECT_EQ(Vector2f(0, flipped ? 0.0f : 1.0f), v[1].texCoordAll);
        EXPECT_EQ(Vector2f(1, flipped ? 0.0f : 1.0f), v[2].texCoordAll);
        EXPECT_EQ(Vector2f(1, flipped ? 1.0f : 0.0f), v[3].texCoordAll);
    }
}

TEST_F(BlitTest, MultiTapEmitsOneCoordinatePerTapWithFlippedOffsets)
{
    Material* material = MakeNamedMaterial("Taps", 2, true);
    RenderTexture* source = MakeTexture(8, 4);
    RenderTexture* destination = MakeTexture(8, 4);
    GetGraphicsCaps().uvStartsAtBottom = 0;
    RenderTexture::SetTexelSizeYSign(source, false);
    // Offsets are in texels and are divided by the 8 by 4 source size. The second tap, (-2, 2),
    // becomes u = -2 / 8 = -0.25 and, with y negated for the flip, v = 1 - 2 / 4 = 0.5. The third,
    // (4, -4), gives u = 0.5 and v = 1 + 1 = 2, so coordinates may leave the 0 to 1 range.
    const Vector2f taps[3] = {Vector2f(1, 1), Vector2f(-2, 2), Vector2f(4, -4)};
    GraphicsHelper::BlitMultiTap(ShaderPassContext::GetGlobal(), source, destination, 0, *material, 3, taps, -1);
    // The call names no pass, so both passes of the material draw, one quad each.
    ASSERT_EQ(2u, blit->quads.size());
    const RecordedVertex& first = blit->quads[0].vertices[0];
    ASSERT_EQ(3u, first.taps.size());
    // Corner (0, 0) of a flipped source has base v 1; y offsets are negated.
    EXPECT_EQ(Vector3f(0, 1.0f / 8, -1.0f / 4 + 1), first.taps[0]);
    EXPECT_EQ(Vector3f(1, -2.0f / 8, -2.0f / 4 + 1), first.taps[1]);
    EXPECT_EQ(Vector3f(2, 4.0f / 8, 4.0f / 4 + 1), first.taps[2]);
    EXPECT_EQ(Vector3f(1, 1, 0.1f), blit->quads[0].vertices[2].position);
    // The material's blur offsets carry the first tap and the flip; its
    // main texture is unbound afterwards.
    EXPECT_EQ(ColorRGBA(1, 1, 0, 1), material->GetColor(FastPropertyName("_BlurOffsets")));
    EXPECT_EQ(nullptr, material->GetTexture(FastPropertyName("_MainTex")));
    EXPECT_EQ(destination->GetColorSurfaceHandle().object, blit->targets.front());
}

TEST_F(BlitTest, MissingBuiltinShadersAreErrorsAndFoundOnesAreMadeOnce)
{
    LogCapture log;
    EXPECT_EQ(nullptr, GetBlitCopyMaterial(false));
    EXPECT_EQ(nullptr, GetBlitCopyMaterial(true));
    EXPECT_EQ(nullptr, GetBlitCopyDepthMaterial());
    EXPECT_EQ(nullptr, GetConvertTextureMaterial());
    // Four lookups fail: three share this text, and one has the message for texture arrays.
    EXPECT_EQ(3, log.CountMessages("Unable to use Blit. Shader is not yet initialized!", kLogTypeError));
    EXPECT_EQ(
        1, log.CountMessages("Unable to use Blit from Texture Array. Shader is not yet initialized!", kLogTypeError));
    // The same lookup failed above and must succeed now, so a failure may not be remembered; a
    // success is, as the last check finds the same material again.
    MakeNamedShader("Hidden/BlitCopy", 1, {"_MainTex"});
    Material* copy = GetBlitCopyMaterial(false);
    ASSERT_NE(nullptr, copy);
    materials.push_back(copy);
    EXPECT_EQ(61, copy->GetHideFlags());
    EXPECT_EQ(copy, GetBlitCopyMaterial(false));
}

// The filters of the chain tests record what they were given.
struct FilterCall
{
    int filter;
    RenderTexture* source;
    RenderTexture* destination;
    // Name and format are read while the filter runs, because a temporary goes back to the pool
    // afterwards and may be handed out again with other settings.
    std::string destinationName;
    int destinationFormat;
};
// Shared by all the recording filters, which are plain functions without state of their own. A
// test clears it before running a chain.
std::vector<FilterCall> gFilterCalls;

// N gives each filter its own function and its own mark in the log. The filter draws nothing, so
// quads the device records come from the engine's own copies. A null destination is logged as an
// empty name and format -1.
template <int N> void RecordFilter(Object*, RenderTexture* source, RenderTexture* destination)
{
    gFilterCalls.push_back(FilterCall{N, source, destination, destination != nullptr ? destination->GetName() : "",
                                      destination != nullptr ? destination->GetColorFormat() : -1});
}

TEST_F(BlitTest, OneFilterOnItsOwnSourceDrawsIntoATemporaryAndCopiesBack)
{
    // Registered because the result is copied back with the built-in copy material, which needs
    // this shader.
    MakeNamedShader("Hidden/BlitCopy", 1, {"_MainTex"});
    RenderTexture* texture = MakeTexture(16, 16);
    ASSERT_TRUE(texture->Create());
    gFilterCalls.clear();
    ImageFilterList filters;
    filters.push_back(ImageFilter{nullptr, &RecordFilter<0>, 0, 0});
    // The same texture is source and destination. A filter cannot read and write one texture at
    // once, so it has to be given a different destination.
    RenderImageFilters(ShaderPassContext::GetGlobal(), texture, texture, filters);
    ASSERT_EQ(1u, gFilterCalls.size());
    EXPECT_EQ(texture, gFilterCalls[0].source);
    ASSERT_NE(nullptr, gFilterCalls[0].destination);
    EXPECT_NE(texture, gFilterCalls[0].destination);
    EXPECT_EQ("ImageEffects Temp", gFilterCalls[0].destinationName);
    // The copy back drew one quad into the texture, and the temporary went
    // back to the pool.
    ASSERT_EQ(1u, blit->quads.size());
    EXPECT_EQ(texture->GetColorSurfaceHandle().object, blit->targets.back());
    EXPECT_EQ(SInt32(gFilterCalls[0].destination->GetTextureID().m_ID), blit->mainTextures.back());
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    materials.push_back(GetBlitCopyMaterial(false));
}

TEST_F(BlitTest, ChainPassesTemporariesOnAndLDRFiltersMakeLaterOnesLDR)
{
    AllowHDR();
    RenderTexture* source = MakeTexture(16, 8, 2);
    RenderTexture* destination = MakeTexture(16, 8, 0);
    struct Case
    {
        // Index of the filter flagged as LDR, or -1 for none; formats lists the destination format
        // expected at each of the three filters.
        int ldrFilter;
        std::vector<int> formats;
    };
    // Format 2 is half-float HDR; LDR temporaries get the default format,
    // which render textures store as ARGB32 (0).
    const Case cases[] = {{-1, {2, 2, 0}}, {0, {0, 0, 0}}, {1, {2, 0, 0}}};
    // With filter 1 flagged, filter 0 still writes an HDR temporary (2), filter 1 writes an LDR
    // one (0), and filter 2 writes the caller's destination. The last entry is 0 in every case
    // because that is the format the destination was made with.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ldrFilter);
        gFilterCalls.clear();
        ImageFilterList filters = {ImageFilter{nullptr, &RecordFilter<0>, UInt8(c.ldrFilter == 0), 0},
                                   ImageFilter{nullptr, &RecordFilter<1>, UInt8(c.ldrFilter == 1), 0},
                                   ImageFilter{nullptr, &RecordFilter<2>, 0, 0}};
        RenderImageFilters(ShaderPassContext::GetGlobal(), source, destination, filters);
        ASSERT_EQ(3u, gFilterCalls.size());
        EXPECT_EQ(source, gFilterCalls[0].source);
        // Each filter reads what the one before it wrote; the ends of the chain are the caller's
        // own textures.
        EXPECT_EQ(gFilterCalls[0].destination, gFilterCalls[1].source);
        EXPECT_EQ(gFilterCalls[1].destination, gFilterCalls[2].source);
        EXPECT_EQ(destination, gFilterCalls[2].destination);
        std::vector<int> formats;
        for (const FilterCall& call : gFilterCalls)
            formats.push_back(call.destinationFormat);
        EXPECT_EQ(c.formats, formats);
        // Both temporaries must be back in the pool after each round, or the next round would
        // start with some still taken.
        EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    }
}

// An empty list amounts to a plain copy, which is pointless from a texture to itself and is
// skipped there, but draws one quad from a to b.
TEST_F(BlitTest, NoFiltersCopiesUnlessSourceIsDestinationAndNoSupportDoesNothing)
{
    MakeNamedShader("Hidden/BlitCopy", 1, {"_MainTex"});
    RenderTexture* a = MakeTexture(8, 8);
    RenderTexture* b = MakeTexture(8, 8);
    ASSERT_TRUE(a->Create());
    RenderImageFilters(ShaderPassContext::GetGlobal(), a, a, ImageFilterList());
    EXPECT_TRUE(blit->quads.empty());
    RenderImageFilters(ShaderPassContext::GetGlobal(), a, b, ImageFilterList());
    ASSERT_EQ(1u, blit->quads.size());
    EXPECT_EQ(b->GetColorSurfaceHandle().object, blit->targets.back());

    GetGraphicsCaps().imageEffectLevel = 0;
    gFilterCalls.clear();
    RenderImageFilters(ShaderPassContext::GetGlobal(), a, b, {ImageFilter{nullptr, &RecordFilter<0>, 0, 0}});
    EXPECT_TRUE(gFilterCalls.empty());
    // Still the quad of the earlier copy: without image effect support the call neither runs the
    // filter nor falls back to copying.
    EXPECT_EQ(1u, blit->quads.size());
    materials.push_back(GetBlitCopyMaterial(false));
}

// Hears the memoryless hints set on surfaces; its back buffer is two plain
// surfaces.
class HintDevice : public FakeGfxDevice
{
public:
    RenderSurfaceHandle GetBackBufferColorSurface() override { return RenderSurfaceHandle(&color); }
    RenderSurfaceHandle GetBackBufferDepthSurface() override { return RenderSurfaceHandle(&depth); }
    void SetRenderTargetsMemorylessHint(RenderSurfaceBase* surface, int flags) override
    {
        hints.push_back({surface, flags});
    }
    // Surface and flags of each call, in the order the calls came, so the test can check the
    // sequence as well as the values.
    std::vector<std::pair<RenderSurfaceBase*, int>> hints;
    RenderSurfaceBase color{};
    RenderSurfaceBase depth{};
};

TEST(RenderTextureMemorylessHint, MultisampledBackBufferSurfacesTakeTheHintOthersDoNot)
{
    HintDevice device;
    // The current device is asked for only if there is one; otherwise null is remembered and put
    // back at the end.
    GfxDevice* before = IsGfxDeviceActive() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(&device);
    RenderSurfaceBase* color = &device.color;
    RenderSurfaceBase* depth = &device.depth;
    color->samples = 4;
    depth->samples = 4;
    // A null texture stands for the back buffer. Switching the hint on must reach colour and then
    // depth with flags 4, and switching it off the same two with 0.
    SetRenderTextureMemorylessHint(nullptr, true);
    SetRenderTextureMemorylessHint(nullptr, false);
    const std::vector<std::pair<RenderSurfaceBase*, int>> expected = {{color, 4}, {depth, 4}, {color, 0}, {depth, 0}};
    EXPECT_EQ(expected, device.hints);
    // A single-sampled target needs no hint.
    device.hints.clear();
    // Depth keeps its 4 samples, yet no hint is expected for it either: the colour surface's
    // sample count decides for both.
    color->samples = 1;
    SetRenderTextureMemorylessHint(nullptr, true);
    EXPECT_TRUE(device.hints.empty());
    // The test device is a local variable, so the earlier one has to be back in place before the
    // function ends.
    SetGfxDevice(before);
}
} // namespace blit_tests
