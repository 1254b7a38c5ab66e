/*
 * Covers 2D arrays and volumes on the CPU side: the limits at creation, reading and writing single
 * mip levels, and what an upload hands to the recording test device. One main object is carried
 * through each test, so a refused InitTexture is also checked to leave the earlier size in place.
 * The limits come from the shared graphics caps, which the tests change before the calls that
 * depend on them. Refusals are matched by the exact log text, logged once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "tests/support/LogCapture.h"

namespace texture_array_volume_tests
{
using ArrayAndVolumeTest = TextureTest;
} // namespace texture_array_volume_tests

using namespace texture_array_volume_tests;

TEST_F(ArrayAndVolumeTest, ArrayCreationLevelsAndPixels)
{
    Texture2DArray* array = CreateObject<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(256, 256, 4, 4, true));
    EXPECT_EQ(array->GetMipCount(), 9);
    EXPECT_EQ(array->GetSliceSize(), GetMipChainByteSize(256, 256, 4, 9));
    // Every slice counts its whole mip chain, so the total is the chain's size times the depth of
    // 4.
    EXPECT_EQ(array->GetDataSize(), 4 * array->GetSliceSize());
    // New arrays start filled with 0xFF. The step of 4097 samples the data instead of walking it,
    // and because it is one more than a multiple of 4, each sample falls on the next colour
    // channel.
    for (UInt64 i = 0; i < array->GetDataSize(); i += 4097)
        ASSERT_EQ(array->GetData()[i], 0xFF);

    struct Case
    {
        int width, height, depth, format;
        const char* message;
    };
    GetGraphicsCaps().maxTextureSize = 8192;
    GetGraphicsCaps().maxTextureArraySlices = 16;
    // The last row stays within each single limit (8192, 8192 and 16 slices) and fails on its
    // total size alone.
    const Case cases[] = {{4, 4, 1, 28, "Invalid texture format (28) for Texture2DArray"},
                          {0, 4, 1, 4, "Texture2DArray has out of range width (got 0 max supported 8192)"},
                          {4, 9000, 1, 4, "Texture2DArray has out of range height (got 9000 max supported 8192)"},
                          {4, 4, 17, 4, "Texture2DArray has out of range depth (got 17 max supported 16)"},
                          {8192, 4096, 5, 20, "Texture2DArray is too large; only support up to 2GB sizes"}};
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(array->InitTexture(c.width, c.height, c.depth, c.format, false));
        EXPECT_EQ(log.CountMessages(c.message, kLogTypeError), 1) << c.message;
        // Depth 4 and width 256 still come from the first InitTexture: a refused call must leave
        // the existing array as it was.
        EXPECT_EQ(array->GetDepth(), 4);
        EXPECT_EQ(array->GetDataWidth(), 256);
    }

    // Initialising again replaces the 256x256 array. A 4x4 slice has levels of 4x4, 2x2 and 1x1,
    // so the four pixels prepared next are exactly level 1.
    ASSERT_TRUE(array->InitTexture(4, 4, 2, 4, true));
    std::vector<ColorRGBA32> level(4, ColorRGBA32(10, 20, 30, 40));
    // The arguments after the pixels are the slice and then the level, so this writes level 1 of
    // the second slice.
    EXPECT_TRUE(array->SetPixels32(4, level.data(), 1, 1));
    std::vector<ColorRGBA32> read(4);
    {
        LogCapture log;
        EXPECT_FALSE(array->GetPixels32(3, read.data(), 1, 1));
        EXPECT_EQ(log.CountMessages("GetPixels32 called with insufficient pixel buffer size (3), must be at least 2x2",
                                    kLogTypeError),
                  1);
        EXPECT_FALSE(array->GetPixels32(4, read.data(), -1, 0));
        EXPECT_EQ(
            log.CountMessages("Invalid Texture2DArray array element (has 2 elements, got index -1)", kLogTypeError), 1);
        EXPECT_FALSE(array->GetPixels32(4, read.data(), 0, 3));
        EXPECT_EQ(log.CountMessages("Invalid Texture2DArray mip level (has 3 mips, got mip 3)", kLogTypeError), 1);
        EXPECT_FALSE(array->SetPixels32(3, level.data(), 0, 1));
        EXPECT_EQ(log.CountMessages("SetPixels32 called with invalid number of pixels in the array", kLogTypeError), 1);
    }
    ASSERT_TRUE(array->GetPixels32(4, read.data(), 1, 1));
    EXPECT_EQ(read, level);
    // Slice 0 still reads the initial white, which shows that the write went to slice 1 and not to
    // the start of the data.
    ASSERT_TRUE(array->GetPixels32(4, read.data(), 0, 1));
    EXPECT_EQ(read[0], ColorRGBA32(255, 255, 255, 255));

    // A non-readable array drops its CPU data after the upload.
    array->SetReadableFromScript(false);
    array->Apply(false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].dim, 5);
    EXPECT_EQ(device.uploads[0].depth, 2);
    EXPECT_TRUE(array->IsUploaded());
    EXPECT_EQ(array->GetData(), nullptr);
    LogCapture log;
    EXPECT_FALSE(array->GetPixels32(4, read.data(), 0, 0));
    EXPECT_EQ(log.CountMessages("Texture2DArray has no data", kLogTypeError), 1);
    Object::Delete(array);

    GetGraphicsCaps().supports2DArrayTextures = 0;
    Texture2DArray* unsupported = CreateObject<Texture2DArray>();
    LogCapture log2;
    EXPECT_FALSE(unsupported->InitTexture(4, 4, 1, 4, false));
    EXPECT_EQ(log2.CountMessages("Texture2DArray is not supported on this platform/GPU", kLogTypeError), 1);
    Object::Delete(unsupported);
}

TEST_F(ArrayAndVolumeTest, VolumeCreationLevelsAndPixels)
{
    Texture3D* volume = CreateObject<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, 4, true));
    EXPECT_EQ(volume->GetMipCount(), 3);
    EXPECT_EQ(volume->GetDataSize(), ComputeTexture3DSize(3, 4, 4, 4, 4));
    // Depth halves along with width and height, so the levels hold 64, 8 and 1 texels, 292 bytes
    // in all. In an array the slice count stays the same at each level.
    EXPECT_EQ(volume->GetDataSize(), UInt64(4 * (64 + 8 + 1)));
    // Volumes start filled with 0xCD, unlike the 0xFF of the arrays.
    for (UInt64 i = 0; i < volume->GetDataSize(); ++i)
        ASSERT_EQ(volume->GetData()[i], 0xCD);

    struct Case
    {
        int npot;
        int width, height, depth, format;
        const char* message;
    };
    // The two 2049 rows differ only in npotSupport: with 0 the NPOT check answers before the range
    // check is reached. In the first row each side is just at the limit, but 2048 cubed at four
    // bytes is 32 GB.
    const Case cases[] = {
        {2, 2048, 2048, 2048, 4, "Texture3D (2048x2048x2048) is too large, currently up to 2GB is allowed"},
        {2, 2049, 1, 1, 4, "Texture3D has out of range width / height / depth (2049x1x1, max allowed 2048)"},
        {0, 2049, 1, 1, 4, "NPOT Texture3D is not supported (2049x1x1)"},
        {2, 4, 4, 4, 10, "Texture3D does not support compressed formats (format 10)"},
        {2, 4, 4, 4, 39, "Invalid texture format (39) for Texture3D"}};
    for (const Case& c : cases)
    {
        GetGraphicsCaps().npotSupport = c.npot;
        LogCapture log;
        EXPECT_FALSE(volume->InitTexture(c.width, c.height, c.depth, c.format, false));
        EXPECT_EQ(log.CountMessages(c.message, kLogTypeError), 1) << c.message;
        EXPECT_EQ(volume->GetDataWidth(), 4);
    }
    GetGraphicsCaps().npotSupport = 2;

    // Level 1 of 4 x 4 x 4 is 2 x 2 x 2: eight pixels seen as a 2 x 4 image.
    std::vector<ColorRGBA32> level(8, ColorRGBA32(1, 2, 3, 4));
    {
        LogCapture log;
        // Seven pixels are one short of the eight in level 1, and the level 3 asked for next is
        // one past the last level, 2.
        EXPECT_FALSE(volume->SetPixels32(7, level.data(), 1));
        EXPECT_EQ(log.CountMessages("SetPixels32 called with invalid number of pixels in the array", kLogTypeError), 1);
        EXPECT_FALSE(volume->GetPixels32(level.data(), 3));
        EXPECT_EQ(log.CountMessages("Invalid mip level", kLogTypeError), 1);
    }
    ASSERT_TRUE(volume->SetPixels32(8, level.data(), 1));
    std::vector<ColorRGBA32> read(8);
    // Unlike the array's version, this call takes no pixel count, so the caller must make room for
    // the whole level, here eight pixels.
    ASSERT_TRUE(volume->GetPixels32(read.data(), 1));
    EXPECT_EQ(read, level);
    EXPECT_EQ(volume->GetData()[4 * 64], 1); // level 1 starts after 64 pixels

    volume->Apply(false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].dim, 3);
    EXPECT_EQ(device.uploads[0].mipCount, 3);
    // The volume was not made non-readable, so its CPU data outlives the upload.
    EXPECT_NE(volume->GetData(), nullptr);
    Object::Delete(volume);
}
