/*
 * Puts one set of calls over the GLES and Metal forms of the platform's video texture cache,
 * choosing by the selected rendering API at each call. A caller makes a pixel buffer, has the
 * cache wrap it as a texture, and reads that texture back as one integer, whichever API is in use.
 * Null caches and null textures are accepted here and give null, 0 or false.
 */
#include "Classes/AppController/VideoTextureCache.h"

#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/DisplaySurfaceMTL.h"
#include "Classes/AppController/FrameDriver.h"
#include "Runtime/core/log/LogMessage.h"

std::shared_ptr<cv::TextureCache> NewVideoTextureCache()
{
    std::shared_ptr<cv::TextureCache> cache;
    const cv::Return status = DazazSelectedRenderingAPI() == apiMetal
                                  ? cv::TextureCache::CreateMetal(GetShellMetalDevice(), cache)
                                  : cv::TextureCache::Create(cache);
    if (status != cv::kReturnSuccess)
    {
        PrintToConsole("Error at CVOpenGLESTextureCacheCreate: %d", int(status));
        return nullptr;
    }
    return cache;
}

void FlushVideoTextureCache(cv::TextureCache* cache)
{
    if (cache != nullptr)
        cache->Flush(0);
}

// The texture is a view of the image, so width and height are expected to be those the pixel
// buffer was made with.
std::shared_ptr<cv::CacheTexture> MakeCacheTextureFromImage(cv::TextureCache* cache,
                                                            const std::shared_ptr<cv::PixelBuffer>& image,
                                                            std::uint32_t width, std::uint32_t height)
{
    if (cache == nullptr)
        return nullptr;
    std::shared_ptr<cv::CacheTexture> texture;
    const cv::Return status =
        DazazSelectedRenderingAPI() == apiMetal
            ? cache->CreateMetalTextureFromImage(image, 80, width, height, 0, texture)
            : cache->CreateTextureFromImage(image, 0x0DE1, 0x1908, width, height, 0x80E1, 0x1401, 0, texture);
    if (status != cv::kReturnSuccess)
    {
        PrintToConsole("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d", int(status));
        return nullptr;
    }
    return texture;
}

// Asking under Metal is reported as an internal error. A null texture gives 0, which GL uses for
// no texture.
std::uint32_t GetGLTextureFromCVTextureCache(const cv::CacheTexture* texture)
{
    if (DazazSelectedRenderingAPI() == apiMetal)
        ShellInternalError("DazazSelectedRenderingAPI() != apiMetal");
    return texture != nullptr ? texture->Name() : 0;
}

mtl::Texture* GetMetalTextureFromCVTextureCache(const cv::CacheTexture* texture)
{
    if (DazazSelectedRenderingAPI() != apiMetal)
        ShellInternalError("DazazSelectedRenderingAPI() == apiMetal");
    return texture != nullptr ? texture->MetalTexture() : nullptr;
}

// Picks the accessor that belongs to the API, so neither accessor's check is set off. No texture
// is 0 in both cases.
std::intptr_t GetNativeTextureOfCacheTexture(const cv::CacheTexture* texture)
{
    if (DazazSelectedRenderingAPI() == apiMetal)
        return reinterpret_cast<std::intptr_t>(GetMetalTextureFromCVTextureCache(texture));
    return std::intptr_t(GetGLTextureFromCVTextureCache(texture));
}

// The buffer stays null when none could be created, and callers tell a failure by that, as
// CMVideoSamplingUpload does before it locks.
std::shared_ptr<cv::PixelBuffer> MakeCachePixelBuffer(std::uint32_t width, std::uint32_t height)
{
    std::shared_ptr<cv::PixelBuffer> buffer;
    cv::PixelBufferCreate(width, height, cv::kPixelFormat32BGRA, buffer);
    return buffer;
}

// pixelBuffer is replaced before the texture is tried, so the caller may get a buffer together
// with a null texture.
std::shared_ptr<cv::CacheTexture> MakeCacheBackedRenderTexture(cv::TextureCache* cache, std::uint32_t width,
                                                               std::uint32_t height,
                                                               std::shared_ptr<cv::PixelBuffer>& pixelBuffer)
{
    pixelBuffer = MakeCachePixelBuffer(width, height);
    return MakeCacheTextureFromImage(cache, pixelBuffer, width, height);
}

bool IsCacheTextureFlipped(const cv::CacheTexture* texture)
{
    return texture != nullptr && texture->IsFlipped();
}
