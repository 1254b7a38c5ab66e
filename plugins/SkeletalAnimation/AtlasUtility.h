#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
struct Material;
struct Shader;
struct Sprite;
struct Texture2D;
} // namespace DazazEngine

namespace SkeletalAnimation
{
struct Attachment;
struct AtlasPage;
struct AtlasRegion;
struct Skin;

// Conversions between atlas pages and regions and the engine's materials,
// textures and sprites. Atlas rectangles count from the page's top-left
// corner (y down, rotated regions stored turned by 90 degrees); texture
// rectangles from the bottom-left (y up); UV rectangles are texture
// rectangles over the texture size.
struct AtlasUtility : System::Object
{
    typedef DazazEngine::Rect Rect;

    static AtlasPage* ToAtlasPage(DazazEngine::Material* material);
    static AtlasRegion* ToAtlasRegion(DazazEngine::Sprite* sprite, bool isolatedTexture);
    static AtlasRegion* ToAtlasRegion(DazazEngine::Sprite* sprite, AtlasPage* page);
    static AtlasRegion* ToAtlasRegion(DazazEngine::Sprite* sprite, DazazEngine::Material* material);
    static AtlasRegion* ToPremultipliedAtlasRegion(DazazEngine::Sprite* sprite, DazazEngine::Shader* shader,
                                                   int32_t textureFormat, bool mipmaps);
    static DazazEngine::Texture2D* ToTexture(DazazEngine::Sprite* sprite, bool applyImmediately, int32_t textureFormat,
                                             bool mipmaps);
    static DazazEngine::Texture2D* ToTexture(AtlasRegion* region, bool applyImmediately, int32_t textureFormat,
                                             bool mipmaps);
    static void PremultiplyAlpha(DazazEngine::Texture2D* texture, bool applyImmediately);
    static DazazEngine::Sprite* ToSprite(AtlasRegion* region, float pixelsPerUnit);
    // Null when the page's material has no 2D main texture.
    static DazazEngine::Texture2D* GetMainTexture(AtlasRegion* region);

    static Rect GetAtlasRect(AtlasRegion* region, bool includeRotate);
    static Rect GetTextureRect(AtlasRegion* region);
    static Rect GetTextureRect(AtlasRegion* region, int32_t textureHeight);
    static Rect FlipRectY(Rect rect, int32_t textureHeight);
    static Rect TextureRectToUVRect(Rect rect, int32_t width, int32_t height);
    static Rect UVRectToTextureRect(Rect uvRect, int32_t width, int32_t height);
    static AtlasRegion* UVRectToAtlasRegion(Rect uvRect, System::String* name, AtlasPage* page, float offsetX,
                                            float offsetY, bool rotate);
    static float InverseLerp(float a, float b, float value) { return (value - a) / (b - a); }

    // A copy of the skin whose textured attachments all draw from one new
    // packed texture and material; the source skin is left as it is.
    static Skin* RepackSkin(Skin* skin, System::String* newName, DazazEngine::Shader* shader,
                            DazazEngine::Material*& material, DazazEngine::Texture2D*& texture, int32_t maxAtlasSize,
                            int32_t padding, int32_t textureFormat, bool mipmaps);
    static bool IsRenderable(Attachment* attachment);
    // The atlas region a region or mesh attachment draws from; null for other
    // kinds and for a render object that is not a region.
    static AtlasRegion* GetRegion(Attachment* attachment);

    static void DefineClass(ro2ded::ClassBuilder<AtlasUtility>& c);
};
} // namespace SkeletalAnimation
