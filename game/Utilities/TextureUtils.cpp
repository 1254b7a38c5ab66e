/*
 * Resizes, shrinks and dithers textures pixel by pixel and makes render textures. ShrinkToFit
 * works out a size and leaves the copying to Resize, while the render texture methods pass format
 * mapping, setup and release on to RenderTextureSetup. No state is kept between calls.
 */
#include "game/Utilities/TextureUtils.h"

#include <algorithm>
#include <cmath>

#include "game/Utilities/RenderTextureSetup.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"

using DazazEngine::Color;
using DazazEngine::Object;
using DazazEngine::RenderTexture;
using DazazEngine::Texture2D;

// Returns a new texture, null for a null source, or the source itself when a managed exception is
// raised, so a caller must compare pointers before treating the result as a separate copy.
DazazEngine::Texture2D* TextureUtils::Resize(Texture2D* source, int32_t width, int32_t height, bool destroySource)
{
    if (source == nullptr)
        return nullptr;
    try
    {
        auto* result = ro2ded::New<Texture2D>(width, height, source->get_format(), false);
        auto* pixels = System::ArrayOf<Color>::New(width * height);
        // Fills the array row by row, sampling at x / width and y / height: a width of 4 reads at
        // 0, 0.25, 0.5 and 0.75, never at 1.
        for (int32_t y = 0, i = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x, ++i)
                pixels->Data()[i] = source->GetPixelBilinear(static_cast<float>(x) / static_cast<float>(width),
                                                             static_cast<float>(y) / static_cast<float>(height));
        result->SetPixels(pixels);
        result->Apply();
        // Destroyed only once the copy is complete, as the catch below hands the source back.
        if (destroySource)
            DazazEngine::Object::ObjectDestroy(source);
        return result;
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogException(e.GetException());
        return source;
    }
}

DazazEngine::Texture2D* TextureUtils::ShrinkToFit(Texture2D* source, int32_t maxWidth, int32_t maxHeight,
                                                  bool destroySource)
{
    const int32_t w = ro2ded::NullCheck(source)->get_width();
    const int32_t h = source->get_height();
    // A source that already fits is returned as it is, and destroySource then has no effect.
    if (maxWidth >= w && maxHeight >= h)
        return source;
    // The smaller ratio keeps the proportions within both limits: 1024 x 512 into 256 x 256 gives
    // min(0.25, 0.5) = 0.25, so 256 x 128. Fractions of a pixel are cut off.
    const float s = std::min(static_cast<float>(maxWidth) / static_cast<float>(w),
                             static_cast<float>(maxHeight) / static_cast<float>(h));
    return Resize(source, static_cast<int32_t>(s * static_cast<float>(w)),
                  static_cast<int32_t>(s * static_cast<float>(h)), destroySource);
}

// Each pixel is rounded to one of 16 levels and its error is spread over neighbours not yet
// visited, with the Floyd-Steinberg weights, which add up to 1. The method relies on this scan
// order, left to right and row by row.
void TextureUtils::Dither16(Texture2D* texture)
{
    const int32_t w = ro2ded::NullCheck(texture)->get_width();
    const int32_t h = texture->get_height();
    System::ArrayOf<Color>* pixels = texture->GetPixels();
    Color* p = pixels->Data();
    // 0.5 becomes floor(8) / 15 = 0.533, an error of -0.033. The clamp is needed because 1.0 would
    // give 16 / 15 and spread errors can push a value outside 0 to 1.
    auto quantise = [](float v) { return std::clamp(std::floor(v * 16.0f) / 15.0f, 0.0f, 1.0f); };
    auto spread = [](Color& to, const Color& e, float k)
    {
        to.r += e.r * k;
        to.g += e.g * k;
        to.b += e.b * k;
        to.a += e.a * k;
    };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            Color& old = p[y * w + x];
            const Color q{quantise(old.r), quantise(old.g), quantise(old.b), quantise(old.a)};
            const Color e{old.r - q.r, old.g - q.g, old.b - q.b, old.a - q.a};
            old = q;
            // At the edges the share of a neighbour that does not exist is dropped.
            if (x < w - 1)
                spread(p[y * w + x + 1], e, 7.0f / 16.0f);
            if (y < h - 1)
            {
                spread(p[(y + 1) * w + x], e, 5.0f / 16.0f);
                if (x > 0)
                    spread(p[(y + 1) * w + x - 1], e, 3.0f / 16.0f);
                if (x < w - 1)
                    spread(p[(y + 1) * w + x + 1], e, 1.0f / 16.0f);
            }
        }
    texture->SetPixels(pixels);
}

int32_t TextureUtils::RenderTextureFormatFor(int32_t format)
{
    return RenderTextureSetup::FormatFor(format);
}

void TextureUtils::ConfigureRenderTexture(RenderTexture* texture, int32_t format, int32_t depth, int32_t filterMode)
{
    RenderTextureSetup::SetupRenderTexture(texture, format, depth, filterMode);
}

DazazEngine::RenderTexture* TextureUtils::CreateRenderTexture(int32_t width, int32_t height, int32_t depth,
                                                              int32_t format, bool keepFormat)
{
    auto* texture = ro2ded::New<RenderTexture>(width, height, depth, RenderTextureFormatFor(format));
    ConfigureRenderTexture(texture, 0, kDefaultDepth, kTrilinear);
    // The caller's own format, not the mapped one, is set after the setup so that it is the last
    // one written.
    if (keepFormat)
        texture->set_format(format);
    return texture;
}

void TextureUtils::ReleaseRenderTexture(RenderTexture* texture)
{
    RenderTextureSetup::ReleaseRenderTexture(texture);
}

void TextureUtils::DefineClass(ro2ded::ClassBuilder<TextureUtils>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TextureUtils")
        .Method("Resize", &TextureUtils::Resize)
        .Method("ShrinkToFit", &TextureUtils::ShrinkToFit)
        .Method("Dither16", &TextureUtils::Dither16)
        .Method("RenderTextureFormatFor", &TextureUtils::RenderTextureFormatFor)
        .Method("ConfigureRenderTexture", &TextureUtils::ConfigureRenderTexture)
        .Method("CreateRenderTexture", &TextureUtils::CreateRenderTexture)
        .Method("ReleaseRenderTexture", &TextureUtils::ReleaseRenderTexture);
}
