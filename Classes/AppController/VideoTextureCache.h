#pragma once

#include <cstdint>
#include <memory>

#include "platform/gles/CVTextureCache.h"

namespace mtl
{
class Texture;
}

// Video texture caches for the display targets, the video player and the
// camera capture, over the selected graphics API (GLES, or Metal over its
// stand-in). Failures print their status and give null.
std::shared_ptr<cv::TextureCache> NewVideoTextureCache();
void FlushVideoTextureCache(cv::TextureCache* cache);
std::shared_ptr<cv::CacheTexture> MakeCacheTextureFromImage(cv::TextureCache* cache,
                                                            const std::shared_ptr<cv::PixelBuffer>& image,
                                                            std::uint32_t width, std::uint32_t height);
// Each is an internal error under the other API.
std::uint32_t GetGLTextureFromCVTextureCache(const cv::CacheTexture* texture);
mtl::Texture* GetMetalTextureFromCVTextureCache(const cv::CacheTexture* texture);
// The Metal texture, or the GL name widened.
std::intptr_t GetNativeTextureOfCacheTexture(const cv::CacheTexture* texture);
std::shared_ptr<cv::PixelBuffer> MakeCachePixelBuffer(std::uint32_t width, std::uint32_t height);
std::shared_ptr<cv::CacheTexture> MakeCacheBackedRenderTexture(cv::TextureCache* cache, std::uint32_t width,
                                                               std::uint32_t height,
                                                               std::shared_ptr<cv::PixelBuffer>& pixelBuffer);
bool IsCacheTextureFlipped(const cv::CacheTexture* texture);
