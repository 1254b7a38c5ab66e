/*
 * Tests a texture cache made for a Metal device: a texture made from a locked pixel buffer shows
 * the buffer's bytes, a flush carries later writes into the same texture, and unsupported requests
 * are refused with a status and no texture. The fixture supplies the device, the cache and the
 * buffers, and the tests read texels back through the Metal texture to compare them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/gles/CVTextureCache.h"
#include "platform/metal/MetalDevice.h"
#include "platform/metal/MetalResources.h"

namespace
{
struct MetalCache : ::testing::Test
{
    // A fatal failure here keeps the test body from running, so the tests can use the cache
    // without a null check.
    void SetUp() override { ASSERT_EQ(cv::kReturnSuccess, cv::TextureCache::CreateMetal(device.get(), cache)); }
    std::shared_ptr<cv::PixelBuffer> Buffer(std::uint32_t w, std::uint32_t h)
    {
        std::shared_ptr<cv::PixelBuffer> b;
        // EXPECT rather than ASSERT, since gtest's fatal assertions need a function that returns
        // void.
        EXPECT_EQ(cv::kReturnSuccess, cv::PixelBufferCreate(w, h, cv::kPixelFormat32BGRA, b));
        return b;
    }
    // Declared before the cache, so the device is built first and this reference to it is dropped
    // last.
    mtl::Ref<mtl::Device> device = mtl::Ref<mtl::Device>::Adopt(new mtl::Device());
    std::shared_ptr<cv::TextureCache> cache;
};

// The buffer's rows, top row first, are the texture's rows from 0; a flush
// copies the buffer in again.
TEST_F(MetalCache, TexturesHoldTheBuffersPixelsAgainAfterAFlush)
{
    std::shared_ptr<cv::PixelBuffer> buffer = Buffer(3, 2);
    ASSERT_EQ(cv::kReturnSuccess, buffer->Lock());
    std::memcpy(buffer->BaseAddress(), "\x01\x02\x03\x04", 4);                             // top left
    // Row 1, column 2: one full row plus 2 * 4 bytes. The stride is asked of the buffer because a
    // row may be longer than 3 * 4 = 12 bytes.
    std::memcpy(buffer->BaseAddress() + buffer->BytesPerRow() + 8, "\x05\x06\x07\x08", 4); // bottom right
    std::shared_ptr<cv::CacheTexture> texture;
    ASSERT_EQ(cv::kReturnSuccess, cache->CreateMetalTextureFromImage(buffer, 80, 3, 2, 0, texture));
    ASSERT_NE(nullptr, texture->MetalTexture());
    EXPECT_EQ(0u, texture->Name());
    EXPECT_EQ(80u, texture->MetalTexture()->pixelFormat());
    EXPECT_EQ(3u, texture->MetalTexture()->width());
    std::uint8_t texel[4] = {};
    texture->MetalTexture()->getBytes(texel, 4, mtl::MakeRegion2D(0, 0, 1, 1), 0);
    EXPECT_EQ(0, std::memcmp(texel, "\x01\x02\x03\x04", 4));
    texture->MetalTexture()->getBytes(texel, 4, mtl::MakeRegion2D(2, 1, 1, 1), 0);
    EXPECT_EQ(0, std::memcmp(texel, "\x05\x06\x07\x08", 4));

    // Written while the buffer is still locked; the texture object made before is read again after
    // the flush, not a new one.
    std::memcpy(buffer->BaseAddress(), "\x09\x0A\x0B\x0C", 4);
    cache->Flush(0);
    texture->MetalTexture()->getBytes(texel, 4, mtl::MakeRegion2D(0, 0, 1, 1), 0);
    EXPECT_EQ(0, std::memcmp(texel, "\x09\x0A\x0B\x0C", 4));
    EXPECT_EQ(1u, cache->LiveTextureCount());
    buffer->Unlock();
}

TEST_F(MetalCache, RefusesWhatItCannotMake)
{
    std::shared_ptr<cv::TextureCache> none;
    EXPECT_EQ(cv::kReturnInvalidArgument, cv::TextureCache::CreateMetal(nullptr, none));
    EXPECT_EQ(nullptr, none);

    std::shared_ptr<cv::PixelBuffer> buffer = Buffer(4, 4);
    std::shared_ptr<cv::TextureCache> gl;
    ASSERT_EQ(cv::kReturnSuccess, cv::TextureCache::Create(gl));
    struct Case
    {
        const char* name;
        cv::TextureCache* cache;
        std::uint32_t format, width;
        std::size_t plane;
        cv::Return status;
    };
    // Each row departs in one respect from a request that would succeed, so the status can be put
    // down to that one.
    const Case cases[] = {
        {"another pixel format", cache.get(), 81, 4, 0, cv::kReturnInvalidArgument},
        {"plane 1", cache.get(), 80, 4, 1, cv::kReturnInvalidArgument},
        {"another size", cache.get(), 80, 5, 0, cv::kReturnInvalidSize},
        {"a GL cache", gl.get(), 80, 4, 0, cv::kReturnInvalidArgument},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::shared_ptr<cv::CacheTexture> texture;
        EXPECT_EQ(c.status, c.cache->CreateMetalTextureFromImage(buffer, c.format, c.width, 4, c.plane, texture));
        EXPECT_EQ(nullptr, texture);
    }
    // The GL call on a Metal cache.
    std::shared_ptr<cv::CacheTexture> texture;
    EXPECT_EQ(cv::kReturnInvalidArgument,
              cache->CreateTextureFromImage(buffer, 0x0DE1, 0x1908, 4, 4, 0x80E1, 0x1401, 0, texture));
    // No refused call, Metal or GL, may leave an entry counted in the cache.
    EXPECT_EQ(0u, cache->LiveTextureCount());
}
} // namespace
