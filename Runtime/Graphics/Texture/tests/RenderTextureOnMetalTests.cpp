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
    rt->GrabCurrentTarget(-4, 0, 20, 8);
    ASSERT_TRUE(rt->IsCreated());
    EXPECT_EQ(grabsBefore + 1, device->GetFrameStats().GetGrabCount());
    Finish();
    auto* surface = static_cast<MetalRenderSurface*>(rt->GetColorSurfaceHandle().object);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->texture, nullptr);
    UInt8 pixel[4] = {};
    mtl::Region r;
    r.origin = {15, 7, 0};
    r.size = {1, 1, 1};
    surface->texture->getBytes(pixel, 4, r, 0);
    // The render texture's colour format is BGRA.
    EXPECT_EQ(pixel[2], 255);
    EXPECT_EQ(pixel[1], 128);
    EXPECT_EQ(pixel[0], 0);
}
} // namespace render_texture_on_metal_tests
