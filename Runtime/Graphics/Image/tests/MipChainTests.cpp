/*
 * These tests cover the size arithmetic of mip chains, the generation of levels, copies of
 * compressed blocks and the shared buffer that holds a texture's levels. Levels lie one after
 * another from the largest down, and images of a set follow each other at a fixed byte size, so
 * the offsets checked are sums of the level sizes before them. Formats without addressable pixels
 * still have byte sizes and storage, but get no generated levels and no level references.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "tests/support/LogCapture.h"

TEST(MipChain, LevelCountsAndByteSizes)
{
    EXPECT_EQ(GetMipLevelCount(1, 1, 1), 1);
    EXPECT_EQ(GetMipLevelCount(256, 1, 1), 9);
    // The largest side decides: 300 halves eight times before reaching 1, which makes nine levels
    // with the base.
    EXPECT_EQ(GetMipLevelCount(300, 200, 1), 9);
    EXPECT_EQ(GetMipLevelCount(0, 0, 0), 0);
    EXPECT_EQ(GetMipLevelCount(1, 1, 64), 7);

    struct Case
    {
        int w, h, format;
        UInt64 bytes;
    };
    // Block formats round up to whole blocks: 5 x 5 in format 12 is 2 x 2 blocks of 16 bytes, 64
    // in all. Formats 30 and 32 have a 32-byte minimum, so even 1 x 1 takes that much. An empty
    // image takes 0 bytes.
    const Case cases[] = {{1, 1, 10, 8},  {5, 5, 12, 64}, {1, 1, 30, 32},   {1, 1, 32, 32}, {1, 1, 34, 8},
                          {7, 7, 49, 64}, {0, 5, 4, 0},   {4, 4, 28, 0},    {3, 2, 4, 24},  {13, 13, 53, 64},
                          {4, 4, 47, 16}, {2, 2, 21, 8},  {3, 3, 1000, 36}, {8, 8, 45, 32}, {16, 16, 59, 64}};
    for (const Case& c : cases)
        EXPECT_EQ(GetImageByteSize(c.w, c.h, c.format), c.bytes) << c.w << "x" << c.h << " format " << c.format;
    // Three levels take 64 + 16 + 4 bytes.
    EXPECT_EQ(GetMipChainByteSize(4, 4, 4, 3), 84u);
    EXPECT_EQ(GetFullMipChainByteSize(4, 4, 4), 84u);
    EXPECT_EQ(GetMipLevelByteSize(4, 4, 4, 2), 4u);
    // Sizes past 4 GiB do not wrap.
    EXPECT_EQ(GetImageByteSize(65536, 65536, 20), UInt64(65536) * 65536 * 16);
}

TEST(MipChain, GenerateMipChain2DAndVolume)
{
    {
        LogCapture log;
        UInt8 one[4] = {1, 2, 3, 4};
        GenerateMipChain(one, 0, 1, 1, 4);
        EXPECT_EQ(log.CountMessages("Invalid width (0) or height (1) used for creating mipmaps.", kLogTypeWarning), 1);
        // A 1 x 1 image has no further level, and the 4-byte buffer has no room for one.
        GenerateMipChain(one, 1, 1, 1, 4);
        EXPECT_EQ(one[0], 1);
    }
    // 3 x 1 RGBA32: one 1 x 1 level behind 12 bytes.
    std::vector<UInt8> chain(16, 0);
    for (int i = 0; i < 12; ++i)
        chain[size_t(i)] = UInt8(i * 10);
    GenerateMipChain(chain.data(), 3, 1, 1, 4);
    EXPECT_NE(chain[12] | chain[13] | chain[14] | chain[15], 0);
    // 4 x 4 x 3 Alpha8 volume: level 1 is 2 x 2 x 1, the mean of slices 0
    // and 1 (slice 2 unused); level 2 is 1 x 1.
    std::vector<UInt8> volume(48 + 4 + 1, 0);
    std::fill(volume.begin(), volume.begin() + 16, 100);
    std::fill(volume.begin() + 16, volume.begin() + 32, 51);
    std::fill(volume.begin() + 32, volume.begin() + 48, 255);
    // The mean is (100 + 51) / 2 = 75.5, cut to 75. Including slice 2 would give about 135, so its
    // 255 makes a wrong depth visible.
    GenerateMipChain(volume.data(), 4, 4, 3, 1);
    for (int i = 48; i < 52; ++i)
        EXPECT_EQ(volume[size_t(i)], 75);
    EXPECT_EQ(volume[52], 75);
    // Compressed chains are left alone.
    std::vector<UInt8> dxt(8 + 8, 0xAB);
    GenerateMipChain(dxt.data(), 4, 4, 1, 10);
    EXPECT_EQ(dxt[8], 0xAB);
}

TEST(MipChain, BlockCopiesAndDecodeValues)
{
    const std::vector<UInt8> source(16, 7); // 8 x 4 DXT1: two blocks
    std::vector<UInt8> dest(4 * 16, 0xEE);  // 16 x 8 DXT1: four blocks per row, two rows
    // The 16 source bytes fill the first half of the first 32-byte block row. The rest is zeroed,
    // and the 0xEE fill proves those zeros were written.
    CopyCompressedBlocks(10, source.data(), 8, 4, dest.data(), 16, 8, true);
    EXPECT_EQ(dest[15], 7);
    EXPECT_EQ(dest[16], 0);
    EXPECT_EQ(dest[63], 0);

    std::vector<UInt8> dxt5(32, 0);
    // Each 8-byte block grows to 16: an alpha half starting with 0xFF, then the colour half copied
    // unchanged.
    ExpandDXT1BlocksToDXT5(source.data(), 8, 4, dxt5.data(), 8);
    EXPECT_EQ(dxt5[0], 0xFF);
    EXPECT_EQ(dxt5[8], 7);
    EXPECT_EQ(dxt5[16], 0xFF);

    const TextureDecodeValues v = GetTextureDecodeValues(2, 1);
    // This is 5 raised to the power 2.2, the exponent returned in y.
    EXPECT_FLOAT_EQ(v.x, 34.493244f);
    EXPECT_FLOAT_EQ(v.y, 2.2f);
    EXPECT_FLOAT_EQ(v.w, 1.0f);
    EXPECT_FLOAT_EQ(GetTextureDecodeValues(3, 0).x, 1.0f);
    EXPECT_FLOAT_EQ(GetTextureDecodeValuesForValue(1, 1, 1, 0.5f).x, 1.0f);
    // 0.214041 is the linear value of sRGB 0.5.
    EXPECT_NEAR(GetTextureDecodeValuesForValue(0, 0, 1, 0.5f).x, 0.214041f, 1e-5f);
}

TEST(SharedTextureData, AllocationAndLevelReferences)
{
    SharedTextureData* data = new SharedTextureData(kMemTexture, 4, 4, 4, 84, 1, 3, 257);
    ASSERT_EQ(data->GetDataSize(), 88u);
    for (size_t i = 0; i < 88; ++i)
        ASSERT_EQ(data->GetData()[i], 0xCD);
    ImageReference level;
    ASSERT_TRUE(data->GetImageReference(level, 0, 2));
    EXPECT_EQ(level.width, 1);
    EXPECT_EQ(level.rowBytes, 4);
    // Level 2 starts after 64 + 16 bytes. The reference points into the object's memory, so it
    // must not be used after the release below.
    EXPECT_EQ(level.data, data->GetData() + 80);
    EXPECT_FALSE(data->GetImageReference(level, 1, 0));
    ThreadSharedObject::Release(data);

    // The last argument lacks the 256 bit that the other two objects carry, and no buffer is
    // allocated.
    SharedTextureData unallocated(kMemTexture, 4, 4, 4, 84, 1, 3, 1);
    EXPECT_EQ(unallocated.GetData(), nullptr);
    EXPECT_FALSE(unallocated.GetImageReference(level, 0, 0));
    SharedTextureData dxt(kMemTexture, 4, 4, 10, 8, 1, 1, 256);
    EXPECT_NE(dxt.GetData(), nullptr);
    EXPECT_FALSE(dxt.GetImageReference(level, 0, 0));

    UInt8 pixels[84 * 2] = {};
    const ImageReference upload = GetUploadImageReference({pixels, 84, 4, 4, 4}, 1, 1);
    // Image 1 begins at byte 84, and its level 1 follows a 64-byte base level.
    EXPECT_EQ(upload.data, pixels + 84 + 64);
    EXPECT_EQ(upload.width, 2);
}
