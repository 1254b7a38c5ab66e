#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/GfxDevice/metal/tests/MetalDeviceTest.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/core/plugins/PluginInterfaceRegistry.h"
#include "tests/support/LogCapture.h"

namespace metal_surface_texture_tests
{
using Surfaces = MetalDeviceTest;

// The first six fields go to CreateRenderColorSurface and the rest are compared with the texture
// it makes. depth has two outcomes: 6 for a 2D array becomes arrayLength 6 and depth 1, while 16
// for a 3D texture becomes arrayLength 1 and depth 16.
struct SurfaceCase
{
    int width, height, samples, depth;
    TextureDimension dim;
    UInt32 flags;
    UInt32 type, levels, sampleCount, arrayLength, textureDepth;
    bool resolve;
};

class SurfaceShapes : public MetalDeviceTest, public ::testing::WithParamInterface<SurfaceCase>
{
};

TEST_P(SurfaceShapes, TheSurfaceTextureFollowsItsDescription)
{
    const SurfaceCase c = GetParam();
    RenderSurfaceHandle h =
        device->CreateRenderColorSurface(TextureID(), c.width, c.height, c.samples, c.depth, c.dim, 7, c.flags);
    auto* s = static_cast<MetalRenderSurface*>(h.object);
    ASSERT_NE(s->texture, nullptr);
    EXPECT_EQ(s->texture->textureType(), c.type);
    EXPECT_EQ(s->texture->mipmapLevelCount(), c.levels);
    EXPECT_EQ(s->texture->sampleCount(), c.sampleCount);
    EXPECT_EQ(s->texture->arrayLength(), c.arrayLength);
    EXPECT_EQ(s->texture->depth(), c.textureDepth);
    // resolveOrStencil has two uses: on a colour surface it is the single-sample texture that a
    // multisampled one resolves into, on a depth surface it is the stencil texture. Code that
    // reads it must know which kind of surface it has.
    EXPECT_EQ(s->resolveOrStencil != nullptr, c.resolve);
    if (c.resolve)
    {
        EXPECT_EQ(s->resolveOrStencil->sampleCount(), 1u);
        EXPECT_EQ(s->resolveOrStencil->textureType(), UInt32(mtl::TextureType2D));
    }
    device->DestroyRenderSurface(h);
}

// With flag 2 a 256 x 128 surface gets its full mip chain, 9 levels from 256 down to 1, and
// without it just one. Only the two multisampled rows expect a resolve texture.
INSTANTIATE_TEST_SUITE_P(Table, SurfaceShapes,
                         ::testing::Values(SurfaceCase{64, 64, 4, 1, kTexDim2D, 0, 4, 1, 4, 1, 1, true},
                                           SurfaceCase{64, 64, 8, 1, kTexDim2D, 0, 4, 1, 4, 1, 1,
                                                       true}, // 8 samples made as 4
                                           SurfaceCase{256, 128, 1, 1, kTexDim2D, 2, 2, 9, 1, 1, 1, false},
                                           SurfaceCase{256, 128, 1, 1, kTexDim2D, 0, 2, 1, 1, 1, 1, false},
                                           SurfaceCase{32, 32, 1, 1, kTexDimCUBE, 0, 5, 1, 1, 1, 1, false},
                                           SurfaceCase{32, 32, 1, 6, kTexDim2DArray, 0, 3, 1, 1, 6, 1, false},
                                           SurfaceCase{32, 32, 1, 16, kTexDim3D, 0, 7, 1, 1, 1, 16, false}));

// Records of surfaces whose textures the shell makes: samples clamped to
// 1..4; flag 0x40 gives an empty surface, a new one when none is passed in.
TEST_F(Surfaces, NativeSurfaceRecordsClampSamplesOrAreEmpty)
{
    struct Case
    {
        const char* name;
        bool color, existing;
        UInt32 flags;
        int samples, width;
        bool backBuffer;
        int wantSamples, wantDim;
        UInt32 wantFlags;
    };
    // An empty record does not keep the requested sample count: 4 and 2 both come out as 1, and
    // its dim is 2 where the clamped records have 3. The size and the back-buffer mark are kept
    // even so.
    const Case cases[] = {
        {"samples 0", true, false, 0, 0, 16, true, 1, 3, 0},
        {"samples 6", false, false, 0, 6, 16, false, 4, 3, 0},
        {"empty colour", true, false, kSurfaceCreateFailed, 4, 32, true, 1, 2, kSurfaceCreateFailed},
        {"empty depth", false, false, kSurfaceCreateFailed, 2, 8, false, 1, 2, kSurfaceCreateFailed},
        {"emptied record", true, true, kSurfaceCreateFailed, 4, 32, true, 1, 2, kSurfaceCreateFailed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MetalNativeSurfaceDesc desc;
        desc.width = c.width;
        desc.height = 4;
        desc.samples = c.samples;
        desc.backBuffer = c.backBuffer;
        MetalRenderSurface* given = nullptr;
        if (c.existing)
        {
            // The reused record first gets a real texture, so the null check further down shows
            // that filling the record again drops the old one. newTextureWithDescriptor returns a
            // reference its caller owns, and the record takes it over.
            given = static_cast<MetalRenderSurface*>(device->AllocRenderSurface(c.color));
            mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(
                mtl::TextureDescriptor::texture2DDescriptorWithPixelFormat(mtl::PixelFormatBGRA8Unorm, 4, 4, false));
            given->texture = standIn->newTextureWithDescriptor(d.get());
        }
        auto* s = static_cast<MetalRenderSurface*>(
            InitMetalSurfaceFromNative(*device, given, c.color, 3, TextureID(), c.flags, desc));
        ASSERT_NE(nullptr, s);
        if (c.existing)
        {
            EXPECT_EQ(given, s);
        }
        EXPECT_EQ(c.color ? 1 : 0, int(s->colorSurface));
        EXPECT_EQ(c.width, s->width);
        EXPECT_EQ(4, s->height);
        EXPECT_EQ(c.backBuffer ? 1 : 0, int(s->backBuffer));
        EXPECT_EQ(c.wantSamples, s->samples);
        EXPECT_EQ(c.wantDim, s->dim);
        EXPECT_EQ(c.wantFlags, s->flags);
        EXPECT_EQ(nullptr, s->texture);
        EXPECT_EQ(0u, GetMetalSurfacePixelFormat(s));
        RenderSurfaceHandle h(s);
        device->DestroyRenderSurface(h);
    }
    MetalNativeSurfaceDesc desc;
    desc.width = 10;
    desc.height = 20;
    auto* dummy = static_cast<MetalRenderSurface*>(CreateMetalDummySurface(*device, false, desc));
    ASSERT_NE(nullptr, dummy);
    EXPECT_EQ(0, int(dummy->colorSurface));
    EXPECT_EQ(kSurfaceCreateFailed, dummy->flags);
    EXPECT_EQ(20, dummy->height);
    RenderSurfaceHandle h(dummy);
    device->DestroyRenderSurface(h);
}

TEST_F(Surfaces, DepthFormatTwoAddsAStencilTextureOfTheSameSampleCount)
{
    // Both formats give the same depth pixel format, 252. Only format 2 adds a second texture for
    // stencil, with pixel format 253; for format 1 the stencil query answers 0.
    for (int format : {1, 2})
    {
        RenderSurfaceHandle h = device->CreateRenderDepthSurface(TextureID(), 32, 32, 2, 1, kTexDim2D, format, 0);
        auto* s = static_cast<MetalRenderSurface*>(h.object);
        ASSERT_NE(s->texture, nullptr);
        EXPECT_EQ(s->texture->pixelFormat(), 252u);
        EXPECT_EQ(GetMetalSurfaceStencilPixelFormat(s), format == 2 ? 253u : 0u);
        if (format == 2)
        {
            EXPECT_EQ(s->resolveOrStencil->sampleCount(), 2u);
        }
        device->DestroyRenderSurface(h);
    }
}

TEST_F(Surfaces, DepthCopiesAppearOnlyAfterTheResolveRequest)
{
    GetGraphicsCaps().metal.metalFeatureSet3v1 = 0; // no depth resolve
    RenderSurfaceHandle h = device->CreateRenderDepthSurface(TextureID(), 32, 32, 4, 1, kTexDim2D, 2, 0);
    auto* s = static_cast<MetalDepthSurface*>(h.object);
    // Without depth resolve, creating the surface makes no copies; they come from
    // CreateMetalDepthCopies once the request is set. With the feature on they exist from
    // creation, as the table in the next test expects.
    EXPECT_EQ(s->depthCopy, nullptr);
    SetMetalResolveRequest(s, kMetalResolveRequestCopy);
    CreateMetalDepthCopies(s, 2);
    ASSERT_NE(s->depthCopy, nullptr);
    EXPECT_EQ(s->depthCopy->sampleCount(), 1u);
    ASSERT_NE(s->stencilCopy, nullptr);
    EXPECT_EQ(s->stencilCopy->pixelFormat(), 253u);
    device->DestroyRenderSurface(h);
}

// The engine's memoryless hint is the surfaces' copy request. A GPU without
// store-and-resolve renders the hinted multisampled targets into
// single-sample copies: colour into its resolve texture, depth into copies
// the first pass makes; before the third generation a target switch that
// moves the surfaces ends the request, and a surface being rendered cannot
// take the hint. With store-and-resolve the targets stay multisampled.
TEST_F(Surfaces, TheMemorylessHintRendersIntoSingleSampleCopiesMadeAtPassSetup)
{
    struct Case
    {
        const char* name;
        int featureSet3v1, featureSet3v2;
        bool intoCopies, copiesBeforeThePass, requestOutlivesASwitch;
    };
    const Case cases[] = {{"before the third generation", 0, 0, true, false, false},
                          {"depth resolve", 1, 0, true, true, true},
                          {"store and resolve", 1, 1, false, true, true}};
    BindPrograms();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The caps are global and influence how the surfaces are made, so they have to be set
        // before the two create calls; copiesBeforeThePass checks exactly that.
        auto& caps = GetGraphicsCaps().metal;
        caps.metalFeatureSet3v1 = c.featureSet3v1;
        caps.metalFeatureSet3v2 = c.featureSet3v2;
        caps.metalBeforeGeneration3 = !c.featureSet3v1 && !c.featureSet3v2;
        RenderSurfaceHandle color = device->CreateRenderColorSurface(TextureID(), 16, 16, 4, 1, kTexDim2D, 7, 0);
        RenderSurfaceHandle depth = device->CreateRenderDepthSurface(TextureID(), 16, 16, 4, 1, kTexDim2D, 2, 0);
        auto* cs = static_cast<MetalRenderSurface*>(color.object);
        auto* ds = static_cast<MetalDepthSurface*>(depth.object);
        EXPECT_EQ(c.copiesBeforeThePass, ds->depthCopy != nullptr);
        // The hint is given before the surfaces become targets, because on two of the three
        // devices it is refused once they are being rendered.
        device->SetRenderTargetsMemorylessHint(color.object, kMetalSurfaceMemoryless);
        device->SetRenderTargetsMemorylessHint(depth.object, kMetalSurfaceMemoryless);
        GfxRenderTargetSetup setup;
        setup.color[0] = color;
        setup.depth = depth;
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
        // The draw starts the pass and selects a pipeline. Metal needs the pipeline's sample count
        // to equal that of the attachments, so both must change together when the pass renders
        // into the single-sample copies.
        DrawTriangle();
        ASSERT_NE(LastPass(), nullptr);
        const mtl::RenderPassDescriptor& pass = LastPass()->pass();
        ASSERT_NE(device->GetLastPipeline(), nullptr);
        EXPECT_EQ(device->GetLastPipeline()->sampleCount(), c.intoCopies ? 1u : 4u);
        // By now the copies exist on each of the devices, made at creation or at pass set-up, even
        // where the pass keeps rendering into the multisampled textures.
        ASSERT_NE(ds->depthCopy, nullptr);
        ASSERT_NE(ds->stencilCopy, nullptr);
        EXPECT_EQ(ds->depthCopy->sampleCount(), 1u);
        EXPECT_EQ(pass.colorAttachment(0)->texture(), c.intoCopies ? cs->resolveOrStencil : cs->texture);
        EXPECT_EQ(pass.depthAttachment()->texture(), c.intoCopies ? ds->depthCopy : ds->texture);
        EXPECT_EQ(pass.stencilAttachment()->texture(), c.intoCopies ? ds->stencilCopy : ds->resolveOrStencil);
        EXPECT_EQ(pass.depthAttachment()->texture()->sampleCount(), c.intoCopies ? 1u : 4u);
        device->EndRenderPass();

        GfxRenderTargetSetup backBuffer;
        backBuffer.color[0] = device->GetBackBufferColorSurface();
        backBuffer.depth = device->GetBackBufferDepthSurface();
        backBuffer.colorCount = 1;
        device->SetRenderTargets(setup);
        // Refused while rendered, except where memoryless targets exist.
        device->SetRenderTargetsMemorylessHint(depth.object, kMetalSurfaceMemoryless | 1);
        // An accepted hint changes the request to 5; a refused one leaves the earlier request of 1
        // in place.
        EXPECT_EQ(c.featureSet3v2 ? 5u : 1u, ds->resolveRequest);
        // Switching to the back buffer moves both surfaces out of the pass. Before the third
        // generation this clears the request to 0, so a later use has to ask again.
        device->SetRenderTargets(backBuffer);
        EXPECT_EQ(c.requestOutlivesASwitch ? UInt32(kMetalResolveRequestCopy) : 0u, cs->resolveRequest);
        device->DestroyRenderSurface(color);
        device->DestroyRenderSurface(depth);
    }
}

// An sRGB target holds encoded texels: a clear to linear grey stores the
// encoded value, and its mips average the decoded texels and encode the
// result (averaging the stored bytes would come out lighter).
TEST_F(Surfaces, AnSRGBTargetStoresEncodedTexelsAndItsMipsAverageDecodedOnes)
{
    // The sRGB transfer curve from linear 0..1 to a byte: 0.5 gives 188 and 0.25 gives 137. The
    // linear branch near zero is part of the standard.
    auto encode = [](double linear)
    {
        return int(
            std::lround(255.0 * (linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055)));
    };
    RenderSurfaceHandle h = device->CreateRenderColorSurface(TextureID(), 8, 8, 1, 1, kTexDim2D, 0,
                                                             kMetalSurfaceMipMaps | kMetalSurfaceSRGB);
    auto* s = static_cast<MetalRenderSurface*>(h.object);
    ASSERT_NE(s->texture, nullptr);
    ASSERT_EQ(s->texture->pixelFormat(), UInt32(mtl::PixelFormatBGRA8Unorm_sRGB));
    ASSERT_GT(s->texture->mipmapLevelCount(), 1u);
    GfxRenderTargetSetup setup;
    setup.color[0] = h;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    device->Clear(1, grey, 1, 0);
    // The clear must have run before the texel is read, and also before the black columns are
    // written: those writes go straight to the texture, and a clear still waiting would cover
    // them.
    Finish();
    UInt8 texel[4];
    mtl::Region one;
    one.size = {1, 1, 1};
    s->texture->getBytes(texel, 4, one, 0);
    EXPECT_NEAR(texel[0], encode(0.5), 1);
    EXPECT_EQ(texel[3], 255);

    // Every other column black: each texel of level 1 averages two black
    // and two grey ones.
    const UInt8 black[4] = {0, 0, 0, 255};
    for (UInt32 x = 0; x < 8; x += 2)
    {
        mtl::Region column;
        column.origin = {x, 0, 0};
        column.size = {1, 8, 1};
        std::vector<UInt8> pixels;
        for (int y = 0; y < 8; ++y)
            pixels.insert(pixels.end(), black, black + 4);
        s->texture->replaceRegion(column, 0, pixels.data(), 4);
    }
    device->GenerateRenderSurfaceMips(h);
    Finish();
    // Each 2 x 2 block of level 0 averages to (0 + 0 + 0.5 + 0.5) / 4 = 0.25 in linear terms,
    // stored as about 137. A plain average of the stored bytes 0 and 188 would be 94, far outside
    // the tolerance of 1.
    s->texture->getBytes(texel, 8, one, 1);
    EXPECT_NEAR(texel[0], encode(0.25), 1);
    EXPECT_NEAR(texel[1], encode(0.25), 1);
    device->DestroyRenderSurface(h);
}

TEST_F(Surfaces, AResolveTextureIsLabelledAfterItsSurface)
{
    RenderSurfaceHandle h = device->CreateRenderColorSurface(TextureID(), 16, 16, 4, 1, kTexDim2D, 7, 0);
    device->SetRenderSurfaceName(h, "Scene");
    auto* s = static_cast<MetalRenderSurface*>(h.object);
    EXPECT_EQ(s->texture->label(), "Scene");
    // A second resolve texture is built directly, after the surface was named, so that its label
    // derives from "Scene". Both helpers return owned references, which Adopt takes over, so they
    // are released at the end of the scope.
    mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(BuildMetalSurfaceDescriptor(s, 70));
    mtl::Ref<mtl::Texture> resolved = mtl::Ref<mtl::Texture>::Adopt(CreateMetalResolveTexture(s, *d));
    EXPECT_EQ(resolved->label(), "Scene resolved");
    device->DestroyRenderSurface(h);
}

TEST_F(Surfaces, AMultisampledTargetResolvesIntoItsResolveTextureAtThePassEnd)
{
    RenderSurfaceHandle h = device->CreateRenderColorSurface(TextureID(), 8, 8, 4, 1, kTexDim2D, 7, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = h;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    const float green[4] = {0, 1, 0, 1};
    device->Clear(1, green, 1, 0);
    // Taken before Finish, which sends off the command buffer whose encoders LastPass walks.
    mtl::RenderCommandEncoder* pass = LastPass();
    ASSERT_NE(pass, nullptr);
    auto* s = static_cast<MetalRenderSurface*>(h.object);
    EXPECT_EQ(pass->pass().colorAttachment(0)->resolveTexture(), s->resolveOrStencil);
    // A plain store would keep the samples and leave the resolve texture unwritten, as Metal
    // resolves only under a resolving store action.
    EXPECT_NE(pass->pass().colorAttachment(0)->storeAction, UInt32(mtl::StoreActionStore));
    Finish();
    UInt8 pixel[4];
    mtl::Region r;
    r.size = {1, 1, 1};
    s->resolveOrStencil->getBytes(pixel, 4, r, 0);
    // Byte 1 is green in RGBA and BGRA order alike, so this check does not depend on the surface's
    // byte order.
    EXPECT_EQ(pixel[1], 255);
    device->DestroyRenderSurface(h);
}

// A resolve of a multisampled surface takes the pixels its pass resolved:
// asked while the surface is rendered, it waits for the pass to end; asked
// later, it copies them at once. No pass ever loads the samples again (the
// resolving store action did not keep them).
TEST_F(Surfaces, AResolveTakesThePixelsTheSourcePassResolved)
{
    for (const bool duringThePass : {true, false})
    {
        SCOPED_TRACE(duringThePass ? "asked during the pass" : "asked after the pass");
        RenderSurfaceHandle msaa = device->CreateRenderColorSurface(TextureID(), 8, 8, 4, 1, kTexDim2D, 7, 0);
        RenderSurfaceHandle single = device->CreateRenderColorSurface(TextureID(), 8, 8, 1, 1, kTexDim2D, 7, 0);
        auto* source = static_cast<MetalRenderSurface*>(msaa.object);
        auto* destination = static_cast<MetalRenderSurface*>(single.object);
        GfxRenderTargetSetup setup;
        setup.color[0] = msaa;
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
        const float green[4] = {0, 1, 0, 1};
        device->Clear(1, green, 1, 0);
        // Counted after the clear, so the source's own pass is already included and the loop
        // further down looks only at passes started later.
        const size_t passes = RenderPasses().size();
        const int blits = CountBlitEncoders();
        GfxRenderTargetSetup back;
        back.color[0] = device->GetBackBufferColorSurface();
        back.depth = device->GetBackBufferDepthSurface();
        back.colorCount = 1;
        if (!duringThePass)
            device->SetRenderTargets(back);
        device->ResolveColorSurface(msaa, single);
        if (duringThePass)
        {
            // A resolve asked for during the pass records nothing yet. It is only remembered; the
            // switch to the back buffer then ends the pass and performs it with a single blit.
            EXPECT_EQ(RenderPasses().size(), passes);
            EXPECT_EQ(CountBlitEncoders(), blits);
            device->SetRenderTargets(back);
        }
        EXPECT_EQ(CountBlitEncoders(), blits + 1);
        const std::vector<mtl::RenderCommandEncoder*> all = RenderPasses();
        for (size_t i = passes; i < all.size(); ++i)
            EXPECT_NE(all[i]->pass().colorAttachment(0)->texture(), source->texture);
        Finish();
        UInt8 pixel[4] = {};
        mtl::Region r;
        r.size = {1, 1, 1};
        destination->texture->getBytes(pixel, 4, r, 0);
        EXPECT_EQ(pixel[1], 255);
        // The pending destination must be cleared once it has been served, or a later pass end
        // would copy into the surface destroyed below.
        EXPECT_EQ(source->resolveInto, nullptr);
        device->DestroyRenderSurface(single);
        device->DestroyRenderSurface(msaa);
    }
}

using Uploads = MetalDeviceTest;

struct LevelCase
{
    int dimension, format, size, requested;
    UInt32 levels;
};

class UploadLevels : public MetalDeviceTest, public ::testing::WithParamInterface<LevelCase>
{
};

TEST_P(UploadLevels, BlockFormatsStopAtTheirMinimumMipSize)
{
    const LevelCase c = GetParam();
    EXPECT_EQ(UInt32(CalculateMetalUploadLevels(c.dimension, c.format, c.size, c.size, 1, c.requested)), c.levels);
}

// A side of 256 has 9 levels down to 1. Keeping 5 of them ends at 16 texels, 6 ends at 8 and 7
// ends at 4, which are the smallest sides uploaded for the block formats in these rows.
INSTANTIATE_TEST_SUITE_P(Table, UploadLevels,
                         ::testing::Values(LevelCase{2, 30, 256, 9, 5},   // PVRTC 2-bit: 4 fewer
                                           LevelCase{2, 31, 256, 9, 5},   //
                                           LevelCase{2, 32, 256, 9, 6},   // PVRTC 4-bit: 3 fewer
                                           LevelCase{4, 33, 256, 9, 5},   // ... but 4 fewer in a cube
                                           LevelCase{6, 32, 256, 9, 5},   // and a cube array
                                           LevelCase{2, 4, 256, 0, 1},    // no count: one level
                                           LevelCase{2, 4, 256, 20, 9},   // cut to the full chain
                                           LevelCase{2, 47, 256, 9, 7})); // other blocks stop at 4

TEST_F(Uploads, UploadedBytesReadBackUnchangedAndRGB24IsConvertedToRGBA32)
{
    struct Case
    {
        int format;
        std::vector<UInt8> data;
        std::vector<UInt8> expected;
    };
    // An RGB24 row here is 2 x 3 = 6 bytes and a texture row 8, so the conversion widens each
    // texel and fills alpha with 255. Metal has no three-byte colour format, which is why both
    // cases end up with the same pixel format.
    const std::vector<Case> cases = {
        {4,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
    };
    UInt32 id = 900;
    for (const Case& c : cases)
    {
        const TextureID texture(++id);
        device->UploadTexture2D(texture, kTexDim2D, c.data.data(), int(c.data.size()), 2, 2, c.format, 1, 0, 0, 0);
        mtl::Texture* t = GetMetalNativeTexture(texture);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->pixelFormat(), 70u);
        std::vector<UInt8> out(16);
        mtl::Region r;
        r.size = {2, 2, 1};
        t->getBytes(out.data(), 8, r, 0);
        EXPECT_EQ(out, c.expected) << c.format;
        device->DeleteTexture(texture);
    }
}

TEST_F(Uploads, ACubeWritesSixSlicesFromTheFaceStride)
{
    // Six faces of 2 x 2 texels at 4 bytes each, so 16 bytes a face; the same 16 is passed to the
    // upload as the stride from one face to the next.
    std::vector<UInt8> data(6 * 4 * 4);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = UInt8(i / 16 + 1); // face f holds f + 1
    const TextureID texture(950);
    device->UploadTextureCube(texture, data.data(), int(data.size()), 16, 2, 4, 1, 0, 0);
    mtl::Texture* t = GetMetalNativeTexture(texture);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->textureType(), UInt32(mtl::TextureTypeCube));
    for (UInt32 face = 0; face < 6; ++face)
    {
        UInt8 out[16];
        mtl::Region r;
        r.size = {2, 2, 1};
        t->getBytes(out, 8, 16, r, 0, face);
        EXPECT_EQ(out[0], face + 1);
        EXPECT_EQ(out[15], face + 1);
    }
    device->DeleteTexture(texture);
}

// A cube array is one texture of six faces a cube: face f of cube c lands
// in slice 6c + f, read from the face stride.
TEST_F(Uploads, ACubeArrayWritesSixSlicesACubeFromTheFaceStride)
{
    const int cubes = 2;
    // This is 2 x 6 x 16 = 192 bytes, with slice values from 1 to 12. No slice holds 0, so one
    // left at zero cannot pass for a written one.
    std::vector<UInt8> data(size_t(cubes) * 6 * 16);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = UInt8(i / 16 + 1); // slice s holds s + 1
    const TextureID texture(955);
    device->UploadTextureCubeArray(texture, data.data(), 16, 2, cubes, 4, 1, 0, 0);
    mtl::Texture* t = GetMetalNativeTexture(texture);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->textureType(), UInt32(mtl::TextureTypeCubeArray));
    // The array length counts cubes, not faces: it is 2 here, while the slices read below run from
    // 0 to 11.
    EXPECT_EQ(t->arrayLength(), UInt32(cubes));
    EXPECT_EQ(t->depth(), 1u);
    for (UInt32 slice = 0; slice < UInt32(cubes) * 6; ++slice)
    {
        UInt8 out[16] = {};
        mtl::Region r;
        r.size = {2, 2, 1};
        t->getBytes(out, 8, 16, r, 0, slice);
        EXPECT_EQ(out[0], slice + 1);
        EXPECT_EQ(out[15], slice + 1);
    }
    // The same shape again reuses the texture.
    device->UploadTextureCubeArray(texture, data.data(), 16, 2, cubes, 4, 1, 0, 0);
    EXPECT_EQ(GetMetalNativeTexture(texture), t);
    device->DeleteTexture(texture);
}

TEST_F(Uploads, AnIdWithATextureOfAnotherShapeGetsANewTextureAndAnEqualOneIsReused)
{
    const TextureID texture(960);
    std::vector<UInt8> small(4 * 4 * 4, 7), large(8 * 8 * 4, 9);
    device->UploadTexture2D(texture, kTexDim2D, small.data(), int(small.size()), 4, 4, 4, 1, 0, 0, 0);
    // Holding a reference keeps the first texture's address from being handed out again, so an
    // equal pointer below really means the same texture.
    mtl::Ref<mtl::Texture> first = mtl::Ref<mtl::Texture>::Adopt(mtl::Retain(GetMetalNativeTexture(texture)));
    device->UploadTexture2D(texture, kTexDim2D, small.data(), int(small.size()), 4, 4, 4, 1, 0, 0, 0);
    EXPECT_EQ(GetMetalNativeTexture(texture), first.get());
    device->UploadTexture2D(texture, kTexDim2D, large.data(), int(large.size()), 8, 8, 4, 1, 0, 0, 0);
    mtl::Texture* second = GetMetalNativeTexture(texture);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->width(), 8u);
    UInt8 corner[4];
    mtl::Region r;
    // Texel (7, 7) lies outside the 4 x 4 texture, so this value can only come from the larger
    // upload.
    r.origin = {7, 7, 0};
    r.size = {1, 1, 1};
    second->getBytes(corner, 4, r, 0);
    EXPECT_EQ(corner[0], 9);
    device->DeleteTexture(texture);
}

TEST_F(Uploads, DataShorterThanItsLevelsIsRefused)
{
    const TextureID texture(965);
    // Level 0 takes 64 bytes and level 1 takes 16, 80 together; the vector holds 79.
    std::vector<UInt8> data(4 * 4 * 4 + 4 * 2 * 2 - 1, 1); // one byte short of two levels
    LogCapture log;
    device->UploadTexture2D(texture, kTexDim2D, data.data(), int(data.size()), 4, 4, 4, 2, 0, 0, 0);
    EXPECT_EQ(log.CountMessages("too short", kLogTypeError), 1);
    device->DeleteTexture(texture);
}

TEST_F(Uploads, AFormatTheDeviceLacksIsDecodedUnderTheWarningNamingItsFamily)
{
    struct Case
    {
        int format;
        const char* line;
    };
    UInt32 id = 966;
    for (const Case c : {Case{45, "WARNING: ETC2 texture format is not supported, decompressing texture\n"},
                         Case{34, "WARNING: ETC texture format is not supported, decompressing texture\n"}})
    {
        // Clearing the format's entry is what sends the upload to the decoder, so it has to happen
        // before the upload.
        GetGraphicsCaps().supportsTextureFormat[c.format] = 0;
        const TextureID texture(++id);
        LogCapture log;
        // An 8 x 8 image is four 4 x 4 blocks of 8 bytes, hence 32. The temporary vector lives
        // until the whole call expression ends, so its data stays valid during the upload but not
        // afterwards.
        device->UploadTexture2D(texture, kTexDim2D, std::vector<UInt8>(32, 0).data(), 32, 8, 8, c.format, 1, 0, 0, 0);
        EXPECT_EQ(log.ConsoleText(), c.line);
        mtl::Texture* t = GetMetalNativeTexture(texture);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->pixelFormat(), 70u);
        device->DeleteTexture(texture);
    }
}

TEST_F(Uploads, SubImagesOfACompressedFormatTheDeviceLacksAreDecodedOrRefused)
{
    // ETC2 has a decoder, DXT1 none; the device samples neither.
    GetGraphicsCaps().supportsTextureFormat[45] = 0;
    GetGraphicsCaps().supportsTextureFormat[10] = 0;
    struct Case
    {
        int format;
        bool written;
    };
    UInt32 id = 970;
    for (const Case c : {Case{45, true}, Case{10, false}})
    {
        const TextureID texture(++id);
        std::vector<UInt8> block(8, 0);
        std::vector<UInt8> level(8 * 8 * 4, 0x55);
        // The full upload decodes the level (DXT1 has no decoder: zeros).
        device->UploadTexture2D(texture, kTexDim2D, std::vector<UInt8>(32, 0).data(), 32, 8, 8, c.format, 1, 0, 0, 0);
        mtl::Texture* t = GetMetalNativeTexture(texture);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->pixelFormat(), 70u);
        mtl::Region r;
        r.size = {8, 8, 1};
        // The level is filled with 0x55 after the full upload, so that a refused sub-image can be
        // told from one that wrote zeros.
        t->replaceRegion(r, 0, level.data(), 32);
        LogCapture log;
        // One 8-byte block covers the 4 x 4 texels from (4, 4), the last quarter of the level. The
        // texture itself is uncompressed, so the block has to be decoded before it is written.
        device->UploadTextureSubData2D(texture, block.data(), int(block.size()), 0, 4, 4, 4, 4, c.format, 0);
        UInt8 pixel[4];
        mtl::Region one;
        one.origin = {4, 4, 0};
        one.size = {1, 1, 1};
        t->getBytes(pixel, 4, one, 0);
        if (c.written)
        {
            // An all-zero ETC2 block decodes to opaque near-black; its raw
            // bytes would have left alpha 0.
            EXPECT_LT(pixel[0], 8);
            EXPECT_EQ(pixel[3], 255);
        }
        else
        {
            EXPECT_EQ(pixel[0], 0x55);
            EXPECT_EQ(log.CountMessages("cannot be converted", kLogTypeError), 1);
        }
        device->DeleteTexture(texture);
    }
}

using Readback = MetalDeviceTest;

// A colour surface of 'height' rows whose row r (from the top) holds r in
// every byte.
RenderSurfaceHandle MakeRowSurface(GfxDeviceMetal& device, int width, int height, int format)
{
    RenderSurfaceHandle h = device.CreateRenderColorSurface(TextureID(), width, height, 1, 1, kTexDim2D, format, 0);
    auto* s = static_cast<MetalRenderSurface*>(h.object);
    // Only pixel format 115 is counted as 8 bytes a texel; other surfaces are taken as 4. A format
    // of another size needs its own case here, or the rows are laid out wrongly.
    const UInt32 pixelBytes = s->texture->pixelFormat() == 115 ? 8 : 4;
    std::vector<UInt8> rows(size_t(width) * height * pixelBytes);
    // The row number is cut to a byte, so it is unique for up to 256 rows, the tallest surface the
    // tests below make with it.
    for (int r = 0; r < height; ++r)
        std::fill(rows.begin() + size_t(r) * width * pixelBytes, rows.begin() + size_t(r + 1) * width * pixelBytes,
                  UInt8(r));
    mtl::Region region;
    region.size = {UInt32(width), UInt32(height), 1};
    s->texture->replaceRegion(region, 0, rows.data(), size_t(width) * pixelBytes);
    return h;
}

TEST_F(Readback, AReadOfTheBottomRowsTakesTheTexturesLastRowsBottomUp)
{
    RenderSurfaceHandle h = MakeRowSurface(*device, 4, 100, 7);
    GfxRenderTargetSetup setup;
    setup.color[0] = h;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    std::vector<UInt8> pixels(4 * 10 * 4);
    ImageReference image(kTexFormatRGBA32, 4, 10, 16, pixels.data());
    // The region's y counts from the bottom, so its rows 0 to 9 are texture rows 99 down to 90,
    // each 4 x 4 = 16 bytes long in the image.
    EXPECT_TRUE(device->ReadbackImage(image, 0, 0, 4, 10, 0, 0));
    // Engine rows run bottom-up: the first is texture row 99.
    EXPECT_EQ(pixels[0], 99);
    EXPECT_EQ(pixels[9 * 16], 90);
    // A region outside the surface copies nothing.
    EXPECT_FALSE(device->ReadbackImage(image, 0, 95, 4, 10, 0, 0));
    device->DestroyRenderSurface(h);
}

TEST_F(Readback, AScreenshotOfTheBgraBackBufferArrivesAsRgba)
{
    const float color[4] = {1, 0.5f, 0, 1};
    // No target has been set, so the clear goes to the default back buffer. Red at 1 and blue at 0
    // make a missing byte swap visible, and 0.5 becomes 128.
    device->Clear(1, color, 1, 0);
    std::vector<UInt8> rgba(4 * 2 * 2);
    EXPECT_TRUE(device->CaptureScreenshot(0, 0, 2, 2, rgba.data()));
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[1], 128);
    EXPECT_EQ(rgba[2], 0);
    EXPECT_FALSE(device->CaptureScreenshot(0, 0, 2, 2, nullptr));
}

TEST_F(Readback, AGrabCopiesTheRowsOfTheRegionFromTheTop)
{
    RenderSurfaceHandle source = MakeRowSurface(*device, 64, 256, 7);
    RenderSurfaceHandle target = device->CreateRenderColorSurface(TextureID(), 64, 32, 1, 1, kTexDim2D, 7, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = source;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    // A y of 0 counts from the bottom, which in a 256-row surface means texture rows 224 to 255.
    // The blit keeps them in top-down order, so row 0 of the target holds 224 and row 31 holds
    // 255, whereas ReadbackImage turns the rows round.
    EXPECT_TRUE(device->GrabIntoRenderTextureChecked(target, 0, 0, 64, 32));
    EXPECT_EQ(CountBlitEncoders(), 1);
    Finish();
    UInt8 first[4], last[4];
    mtl::Region r;
    r.size = {1, 1, 1};
    auto* t = static_cast<MetalRenderSurface*>(target.object);
    t->texture->getBytes(first, 4, r, 0);
    r.origin = {0, 31, 0};
    t->texture->getBytes(last, 4, r, 0);
    EXPECT_EQ(first[0], 224);
    EXPECT_EQ(last[0], 255);
    device->DestroyRenderSurface(source);
    device->DestroyRenderSurface(target);
}

TEST_F(Readback, AGrabBetweenFormatsIsConvertedToTheDestinationsFormatOrRefused)
{
    struct Case
    {
        int sourceFormat, targetFormat;
        bool copied;
    };
    // RGBA8 into BGRA8, RGBA8 into RGBA16F, RGBA8 into R8 (no CPU format).
    for (const Case c : {Case{7, 0, true}, Case{7, 2, true}, Case{7, 16, false}})
    {
        RenderSurfaceHandle source = MakeRowSurface(*device, 4, 4, c.sourceFormat);
        auto* s = static_cast<MetalRenderSurface*>(source.object);
        // Pixel (0, 0) of the top row: r 10, g 20, b 30, a 255.
        const UInt8 px[4] = {10, 20, 30, 255};
        mtl::Region r;
        r.size = {1, 1, 1};
        // The rows of MakeRowSurface hold the same byte in all channels and could not show a swap,
        // so one texel gets four different values.
        s->texture->replaceRegion(r, 0, px, 4);
        RenderSurfaceHandle target =
            device->CreateRenderColorSurface(TextureID(), 4, 4, 1, 1, kTexDim2D, c.targetFormat, 0);
        auto* t = static_cast<MetalRenderSurface*>(target.object);
        GfxRenderTargetSetup setup;
        setup.color[0] = source;
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
        // The return value tells whether the grab happened. RGBA8 into R8 has no conversion, so
        // the call must answer false and not copy raw bytes into a format of another size.
        EXPECT_EQ(device->GrabIntoRenderTextureChecked(target, 0, 0, 4, 4), c.copied) << c.targetFormat;
        Finish();
        if (c.targetFormat == 0)
        {
            UInt8 out[4];
            t->texture->getBytes(out, 4, r, 0);
            EXPECT_EQ(out[0], 30); // BGRA
            EXPECT_EQ(out[2], 10);
        }
        else if (c.targetFormat == 2)
        {
            UInt16 out[4];
            t->texture->getBytes(out, 8, r, 0);
            EXPECT_EQ(out[3], 0x3C00); // alpha 1.0 as a half
        }
        device->DestroyRenderSurface(source);
        device->DestroyRenderSurface(target);
    }
}

TEST_F(Readback, DestroyingTheTargetAfterAGrabEndedItsPassLeavesTheBackBufferAsTheTarget)
{
    RenderSurfaceHandle source = MakeRowSurface(*device, 4, 4, 7);
    RenderSurfaceHandle target = device->CreateRenderColorSurface(TextureID(), 4, 4, 1, 1, kTexDim2D, 7, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = source;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    // The grab's blit ends the render encoder before the surface goes.
    EXPECT_TRUE(device->GrabIntoRenderTextureChecked(target, 0, 0, 4, 4));
    // Kept only to compare addresses: the record is gone after the next call and must not be read
    // through this pointer.
    RenderSurfaceBase* destroyed = source.object;
    device->DestroyRenderSurface(source);
    // Destroying the current target has to fall back to the back buffer and not leave a dangling
    // handle, even though the grab has already ended the render encoder.
    EXPECT_NE(device->GetActiveRenderColorSurface(0).object, destroyed);
    EXPECT_NE(device->GetActiveRenderColorSurface(0).object, nullptr);
    // The next pass's end must not reach the freed record.
    RenderSurfaceHandle next = MakeRowSurface(*device, 4, 4, 7);
    setup.color[0] = next;
    device->SetRenderTargets(setup);
    Finish();
    device->DestroyRenderSurface(next);
    device->DestroyRenderSurface(target);
}

using Copies = MetalDeviceTest;

TEST_F(Copies, RgbaIntoBgraGoesThroughTheBlitShaderAndSwapsTheBytes)
{
    const UInt8 rgba[4] = {10, 20, 30, 40};
    device->UploadTexture2D(TextureID(980), kTexDim2D, rgba, 4, 1, 1, 4, 1, 0, 0, 0);  // RGBA8
    device->UploadTexture2D(TextureID(981), kTexDim2D, rgba, 4, 1, 1, 14, 1, 0, 0, 0); // BGRA8
    const int blitsBefore = CountBlitEncoders();
    device->CopyTexture(TextureID(980), TextureID(981));
    // A blit encoder moves bytes as they are and could not swap red and blue, so the copy has to
    // draw and the blit count stays unchanged.
    EXPECT_EQ(CountBlitEncoders(), blitsBefore);
    mtl::RenderCommandEncoder* pass = LastPass();
    ASSERT_NE(pass, nullptr);
    const mtl::RecordedCall* p = pass->LastCall("setRenderPipelineState:");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<mtl::RenderPipelineState*>(p->objects[0])->fragmentFunction()->name(), "fshader");
    Finish();
    UInt8 out[4];
    mtl::Region r;
    r.size = {1, 1, 1};
    GetMetalNativeTexture(TextureID(981))->getBytes(out, 4, r, 0);
    EXPECT_EQ(out[0], 30);
    EXPECT_EQ(out[2], 10);
    device->DeleteTexture(TextureID(980));
    device->DeleteTexture(TextureID(981));
}

TEST_F(Copies, SameFormatRegionsCopyWithTheBlitEncoder)
{
    std::vector<UInt8> source(4 * 4 * 4);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = UInt8(i);
    std::vector<UInt8> zeros(4 * 4 * 4, 0);
    device->UploadTexture2D(TextureID(982), kTexDim2D, source.data(), int(source.size()), 4, 4, 4, 1, 0, 0, 0);
    device->UploadTexture2D(TextureID(983), kTexDim2D, zeros.data(), int(zeros.size()), 4, 4, 4, 1, 0, 0, 0);
    // The 2 x 2 region starts at texel (1, 1) of the source and lands at (0, 0) of the target.
    // With 4 texels a row that is byte (1 x 4 + 1) x 4 = 20, and each source byte holds its own
    // index.
    device->CopyTextureRegion(TextureID(982), 0, 0, 1, 1, 1, 2, 2, TextureID(983), 0, 0, 1, 0, 0);
    EXPECT_EQ(CountBlitEncoders(), 1);
    Finish();
    UInt8 out[4];
    mtl::Region r;
    r.size = {1, 1, 1};
    GetMetalNativeTexture(TextureID(983))->getBytes(out, 4, r, 0);
    EXPECT_EQ(out[0], source[(1 * 4 + 1) * 4]);
    device->DeleteTexture(TextureID(982));
    device->DeleteTexture(TextureID(983));
}

// A region copy between formats of the same size copies the bytes as they
// are, through a view of the target in the source's format, with and
// without view ranges.
TEST_F(Copies, RegionsBetweenFormatsCopyTheBytesThroughAView)
{
    for (bool ranges : {false, true})
    {
        SCOPED_TRACE(ranges);
        GetGraphicsCaps().metal.metalTextureViewRanges = ranges;
        const UInt8 rgba[16] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
        const UInt8 zeros[16] = {};
        device->UploadTexture2D(TextureID(986), kTexDim2D, rgba, 16, 2, 2, 4, 1, 0, 0, 0);   // RGBA8
        device->UploadTexture2D(TextureID(987), kTexDim2D, zeros, 16, 2, 2, 14, 1, 0, 0, 0); // BGRA8
        const int blitsBefore = CountBlitEncoders();
        // Copies the column at x = 1, one texel wide and two high, to x = 0. The bytes keep their
        // order although the target's channels are ordered differently, which is where a region
        // copy departs from CopyTexture and its shader.
        device->CopyTextureRegion(TextureID(986), 0, 0, 1, 1, 0, 1, 2, TextureID(987), 0, 0, 1, 0, 0);
        EXPECT_EQ(CountBlitEncoders(), blitsBefore + 1);
        Finish();
        UInt8 out[16] = {};
        mtl::Region r;
        r.size = {2, 2, 1};
        GetMetalNativeTexture(TextureID(987))->getBytes(out, 8, r, 0);
        // Column 1 of the source lands in column 0, unswapped; column 1 stays.
        EXPECT_EQ((std::vector<UInt8>{50, 60, 70, 80, 0, 0, 0, 0, 130, 140, 150, 160, 0, 0, 0, 0}),
                  std::vector<UInt8>(out, out + 16));
        device->DeleteTexture(TextureID(986));
        device->DeleteTexture(TextureID(987));
    }
    GetGraphicsCaps().metal.metalTextureViewRanges = false;
}

TEST_F(Copies, ACopyWhileARenderTextureIsTheTargetKeepsItAsTheTarget)
{
    RenderSurfaceHandle target = device->CreateRenderColorSurface(TextureID(), 8, 8, 1, 1, kTexDim2D, 7, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = target;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    const float black[4] = {};
    // The clear starts a pass on the render texture, and the copy has to interrupt it, as a Metal
    // command buffer has just one such encoder open at a time.
    device->Clear(1, black, 1, 0);
    const UInt8 px[4] = {1, 2, 3, 4};
    device->UploadTexture2D(TextureID(984), kTexDim2D, px, 4, 1, 1, 4, 1, 0, 0, 0);
    device->UploadTexture2D(TextureID(985), kTexDim2D, px, 4, 1, 1, 4, 1, 0, 0, 0);
    device->CopyTexture(TextureID(984), TextureID(985));
    EXPECT_EQ(device->GetActiveRenderColorSurface(0).object, target.object);
    BindPrograms();
    mtl::RenderCommandEncoder* pass = LastPass();
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->pass().colorAttachment(0)->texture(), static_cast<MetalRenderSurface*>(target.object)->texture);
    // The pass taken up after the copy must load its target; clearing it or discarding its
    // contents would lose what the first pass stored.
    EXPECT_EQ(pass->pass().colorAttachment(0)->loadAction, UInt32(mtl::LoadActionLoad));
    device->DeleteTexture(TextureID(984));
    device->DeleteTexture(TextureID(985));
    // The pass is ended while its target still exists, so that its end does not touch a destroyed
    // surface.
    device->EndRenderPass();
    device->DestroyRenderSurface(target);
}

TEST(MetalPluginInterfaceRegistry, ThePluginTableIsFoundUnderItsIdAndAnswersNullWithoutADevice)
{
    // The registry is shared by the whole process, so the test creates one, and later destroys it,
    // only when this lookup finds nothing. Being a plain TEST it sets up no Metal device, which is
    // why the table has to answer null.
    const bool ownRegistry = PluginInterfaceRegistry::GetInterfaceSplit(1, 1) == nullptr;
    if (ownRegistry)
        PluginInterfaceRegistry::Create(nullptr);
    RegisterMetalPluginInterface(nullptr);
    auto* table = static_cast<MetalPluginInterface*>(
        PluginInterfaceRegistry::GetInterfaceSplit(kMetalPluginInterfaceHigh, kMetalPluginInterfaceLow));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->MetalDevice(), nullptr);
    EXPECT_EQ(table->CurrentCommandBuffer(), nullptr);
    if (ownRegistry)
        PluginInterfaceRegistry::Destroy(nullptr);
}

using PluginInterface = MetalDeviceTest;

TEST_F(PluginInterface, PluginsGetTheDeviceTheCommandBufferTheEncoderAndSurfaceTextures)
{
    PluginInterfaceRegistry::Create(nullptr);
    RegisterMetalPluginInterface(nullptr);
    auto* table = static_cast<MetalPluginInterface*>(
        PluginInterfaceRegistry::GetInterfaceSplit(kMetalPluginInterfaceHigh, kMetalPluginInterfaceLow));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->MetalDevice(), standIn.get());
    EXPECT_EQ(table->CurrentCommandBuffer(), device->CurrentCommandBuffer());
    // Nothing has been drawn, so no encoder is open. The clear opens one, and ending it through
    // the table must bring the answer back to null, which leaves the command buffer free for an
    // encoder of the plugin's own.
    EXPECT_EQ(table->CurrentCommandEncoder(), nullptr);
    const float black[4] = {};
    device->Clear(1, black, 1, 0);
    EXPECT_EQ(table->CurrentCommandEncoder(), device->GetContext().GetRenderEncoder());
    table->EndCurrentCommandEncoder();
    EXPECT_EQ(table->CurrentCommandEncoder(), nullptr);

    RenderSurfaceHandle color = device->CreateRenderColorSurface(TextureID(), 8, 8, 1, 1, kTexDim2D, 7, 0);
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(TextureID(), 8, 8, 1, 1, kTexDim2D, 2, 0);
    RenderSurfaceBase* c = table->RenderBufferFromHandle(color.object);
    RenderSurfaceBase* d = table->RenderBufferFromHandle(depth.object);
    EXPECT_EQ(table->TextureFromRenderBuffer(c), static_cast<MetalRenderSurface*>(c)->texture);
    EXPECT_EQ(table->AATextureFromRenderBuffer(c), nullptr); // single sample
    // The depth surface's resolveOrStencil holds its stencil texture, and the AA query must not
    // hand that out for a single-sample surface.
    EXPECT_EQ(table->AATextureFromRenderBuffer(d), nullptr);
    EXPECT_NE(table->StencilTextureFromRenderBuffer(d), nullptr);
    EXPECT_EQ(table->StencilTextureFromRenderBuffer(c), nullptr);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
    PluginInterfaceRegistry::Destroy(nullptr);
}
} // namespace metal_surface_texture_tests
