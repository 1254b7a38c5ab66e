/*
 * Runs render textures on the Metal device that the base fixture sets up, and checks them by
 * reading back pixels or by looking through recorded GPU commands. Each test builds a texture
 * through Reset, setters and AwakeAfterLoad, then lets a grab, an activation or Create make its
 * surfaces. The fixture's rt holds the texture under test, so TearDown can delete it while the
 * device still exists.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/metal/MetalRenderSurfaces.h"
#include "Runtime/GfxDevice/metal/tests/MetalDeviceTest.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "tests/support/ObjectWorld.h"

namespace render_texture_on_metal_tests
{
class RenderTextureOnMetal : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        StartObjectWorld([](TypeRegistry&) {});
    }
    void TearDown() override
    {
        // A loop that deletes its own texture sets rt back to null, which keeps this from deleting
        // it a second time.
        if (rt != nullptr)
            Object::Delete(rt);
        StopObjectWorld();
        MetalDeviceTest::TearDown();
    }
    RenderTexture* rt = nullptr;
};

// A grab of the current target into a render texture copies its pixels and
// counts one grab in the frame's statistics.
TEST_F(RenderTextureOnMetal, AGrabOfTheCurrentTargetCopiesItsPixelsAndCountsOnce)
{
    rt = CreateObject<RenderTexture>();
    rt->Reset();
    rt->SetWidth(16);
    rt->SetHeight(8);
    rt->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    const float color[4] = {1, 0.5f, 0, 1};
    device->Clear(1, color, 1, 0);
    const UInt32 grabsBefore = device->GetFrameStats().GetGrabCount();
    // The rectangle starts 4 pixels left of the target, and 20 - 4 leaves the 16 columns of the
    // texture. Nothing has called Create, so the grab itself has to make the surfaces.
    rt->GrabCurrentTarget(-4, 0, 20, 8);
    ASSERT_TRUE(rt->IsCreated());
    EXPECT_EQ(grabsBefore + 1, device->GetFrameStats().GetGrabCount());
    // getBytes reads on the CPU and does not wait for the GPU, so the copy has to be finished
    // first.
    Finish();
    auto* surface = static_cast<MetalRenderSurface*>(rt->GetColorSurfaceHandle().object);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->texture, nullptr);
    UInt8 pixel[4] = {};
    mtl::Region r;
    // The last column and row of the 16 x 8 texture: a grab that stopped short would miss this
    // pixel.
    r.origin = {15, 7, 0};
    r.size = {1, 1, 1};
    surface->texture->getBytes(pixel, 4, r, 0);
    // The render texture's colour format is BGRA.
    EXPECT_EQ(pixel[2], 255);
    // 0.5 x 255 is 127.5, stored as 128.
    EXPECT_EQ(pixel[1], 128);
    EXPECT_EQ(pixel[0], 0);
}
// Mip levels are made on the GPU: for a texture with automatic mips when its
// pass ends, for one without when a script asks.
TEST_F(RenderTextureOnMetal, MipsAreGeneratedWhenThePassEndsOrWhenAsked)
{
    for (bool automatic : {true, false})
    {
        SCOPED_TRACE(automatic);
        rt = CreateObject<RenderTexture>();
        rt->Reset();
        rt->SetWidth(16);
        rt->SetHeight(16);
        rt->SetMipMap(true);
        rt->SetAutoGenerateMips(automatic);
        rt->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        RenderTexture::SetActive(rt, 0, -1, 0, 0);
        const float color[4] = {0, 1, 0, 1};
        device->Clear(1, color, 1, 0);
        device->EnsureRenderPass();
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        device->EnsureRenderPass();
        if (!automatic)
            rt->GenerateMips();
        auto* surface = static_cast<MetalRenderSurface*>(rt->GetColorSurfaceHandle().object);
        ASSERT_NE(surface, nullptr);
        int generated = 0;
        // Counted before Finish, while the commands are still in the current buffer. Exactly one
        // call on this texture proves both cases: automatic mips are not made twice, and without
        // them only GenerateMips makes any.
        if (mtl::CommandBuffer* commands = device->CurrentCommandBuffer())
            for (mtl::CommandEncoder* e : commands->encoders())
                if (auto* blit = dynamic_cast<mtl::BlitCommandEncoder*>(e))
                    for (const mtl::RecordedCall& c : blit->calls())
                        generated += c.name == "generateMipmapsForTexture:" && !c.objects.empty() &&
                                     c.objects[0] == surface->texture;
        EXPECT_EQ(generated, 1);
        Finish();
        Object::Delete(rt);
        rt = nullptr;
    }
}

// The device lists 2, 4 and 8 samples (bits 2, 4 and 8): a request takes the
// largest listed count at most its own, whatever the depth format.
TEST_F(RenderTextureOnMetal, AntiAliasingTakesTheCountsTheCapsList)
{
    const struct
    {
        // The two rows asking for 4 samples differ only in depth format and expect the same count.
        int antiAliasing, depthFormat, samples;
    } cases[] = {{1, 2, 1}, {2, 2, 2}, {4, 2, 4}, {4, 0, 4}, {8, 1, 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.antiAliasing << " " << c.depthFormat);
        rt = CreateObject<RenderTexture>();
        rt->Reset();
        rt->SetWidth(16);
        rt->SetHeight(16);
        rt->SetDepthFormat(c.depthFormat);
        rt->SetAntiAliasing(c.antiAliasing);
        rt->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        EXPECT_TRUE(rt->Create());
        EXPECT_EQ(c.samples, rt->GetCreatedSamples());
        EXPECT_EQ(c.samples > 1, rt->GetResolvedColorSurfaceHandle().IsValid());
        Object::Delete(rt);
        rt = nullptr;
    }
}
} // namespace render_texture_on_metal_tests
