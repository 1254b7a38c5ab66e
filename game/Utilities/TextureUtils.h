#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
struct RenderTexture;
struct Texture2D;
} // namespace DazazEngine

// Static operations on textures for the camera view controllers and scripts:
// bilinear resizing, shrinking to fit, dithering to 16 levels a channel, and
// render textures in the platform's format.
struct TextureUtils : System::Object
{
    static constexpr int32_t kDefaultDepth = 16;
    static constexpr int32_t kTrilinear = 2;

    static DazazEngine::Texture2D* Resize(DazazEngine::Texture2D* source, int32_t width, int32_t height,
                                          bool destroySource);
    static DazazEngine::Texture2D* ShrinkToFit(DazazEngine::Texture2D* source, int32_t maxWidth, int32_t maxHeight,
                                               bool destroySource);
    static void Dither16(DazazEngine::Texture2D* texture);
    static int32_t RenderTextureFormatFor(int32_t format);
    static void ConfigureRenderTexture(DazazEngine::RenderTexture* texture, int32_t format, int32_t depth,
                                       int32_t filterMode);
    // The depth is always 16 bits and the filter trilinear; the format is the
    // platform's default unless keepFormat.
    static DazazEngine::RenderTexture* CreateRenderTexture(int32_t width, int32_t height, int32_t depth, int32_t format,
                                                           bool keepFormat);
    static void ReleaseRenderTexture(DazazEngine::RenderTexture* texture);

    static void DefineClass(ro2ded::ClassBuilder<TextureUtils>& c);
};
