/*
 * Sends one 16 by 16 picture through the whole image path: PNG encoding, loading, mip generation,
 * texture upload, a GPU copy and a read-back. The texture's CPU pixels are both the upload source
 * and the reference for the comparison, and a last check ties their level 0 to the picture that
 * was encoded.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Image/ImageEncoders.h"
#include "Runtime/Graphics/Image/LoadImage.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Image/tests/FakeLoadTarget.h"
#include "platform/gles/EAGLContext.h"

// A PNG made here decodes, gets its mip chain, each level uploads through the
// OpenGL ES device, and copies into a render texture read back as the decoded
// pixels.
TEST_F(GLESDeviceTest, DecodedPngUploadsWithItsMipChainAndReadsBack)
{
    eagl::Context* context = static_cast<eagl::Context*>(GetDefaultMasterContext());
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->RenderbufferStorage(16, 16));
    device->SetBackBufferSize(16, 16);

    const int size = 16;
    Image picture(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            UInt8* p = picture.data + (y * size + x) * 4;
            // Red follows x, green follows y and blue is a checkerboard, so swapped axes or
            // channels show. Pixel (3, 2) is 48, 32, 255, 255; the largest ramp value is 15 * 16 =
            // 240.
            p[0] = UInt8(x * 16);
            p[1] = UInt8(y * 16);
            p[2] = UInt8((x + y) % 2 ? 255 : 0);
            p[3] = 255;
        }
    dynamic_array<UInt8> png;
    ASSERT_TRUE(EncodeImageToPNG(picture, png));

    FakeLoadTarget texture;
    texture.mips = true;
    ASSERT_TRUE(LoadImageIntoTexture(texture, png.data(), png.size(), false, false));
    ASSERT_EQ(texture.format, 5);
    const int levels = GetMipLevelCount(size, size, 1);
    ASSERT_EQ(texture.pixels.size(), GetMipChainByteSize(size, size, 5, levels));
    // The loader's array already has room for the chain, and the lower levels are written in place
    // behind level 0. Five levels (16, 8, 4, 2, 1) hold 341 pixels, or 1364 bytes.
    GenerateMipChain(texture.pixels.data(), size, size, 1, 5);

    const TextureID id = device->CreateTextureID();
    device->UploadTexture2D(id, kTexDim2D, texture.pixels.data(), int(texture.pixels.size()), size, size, 5, levels, 0,
                            0, 0);
    RenderSurfaceHandle target =
        device->CreateRenderColorSurface(device->CreateTextureID(), size, size, 1, 1, kTexDim2D, 0, 0);
    ASSERT_TRUE(target.IsValid());
    GfxRenderTargetSetup setup;
    FramebufferStateGLES::InitRenderTargetSetup(setup, target.object, nullptr);
    device->SetRenderTargets(setup);

    size_t offset = 0;
    for (int level = 0; level < levels; ++level)
    {
        const int w = std::max(size >> level, 1);
        // Every level lands in the corner of the same target, so the read-back must cover w by w
        // pixels and no more.
        device->CopyTextureRegion(id, 0, level, levels, 0, 0, w, w, target.object->textureID, 0, 0, 1, 0, 0);
        // The fill value makes bytes that the read-back leaves untouched stand out.
        std::vector<UInt8> read(size_t(w) * w * 4, 0xCD);
        ImageReference readImage(4, w, w, w * 4, read.data());
        ASSERT_TRUE(device->ReadbackImage(readImage, 0, 0, w, w, 0, 0)) << level;
        // The level as RGBA32, the layout of the read-back.
        Image expected(w, w, 4);
        expected.BlitImage(ImageReference(5, w, w, w * 4, texture.pixels.data() + offset), 0);
        for (size_t i = 0; i < read.size(); ++i)
            ASSERT_NEAR(read[i], expected.data[i], 1) << "level " << level << " byte " << i;
        // Levels are packed without gaps: they start at 0, 1024, 1280, 1344 and 1360.
        offset += size_t(w) * w * 4;
    }
    // Level 0 is the encoded picture itself.
    Image levelZero(size, size, 4);
    // PNG is lossless, so this comparison allows no tolerance.
    levelZero.BlitImage(ImageReference(5, size, size, size * 4, texture.pixels.data()), 0);
    EXPECT_EQ(0, std::memcmp(levelZero.data, picture.data, size_t(size) * size * 4));

    device->DestroyRenderSurface(target);
    device->DeleteTexture(id);
    EXPECT_TRUE(wrapper->CheckGLError(nullptr, __FILE__, __LINE__));
}
