/*
 * Converts between sprites, materials, textures and atlas regions, and repacks a skin's images
 * into one new texture. Two coordinate systems meet here: region x and y count downwards from the
 * top of the page, while texture rectangles and UVs count upwards from the bottom, and FlipRectY
 * leads from one to the other. A region reaches its pixels through its page, whose renderObject
 * must be a material. RepackSkin joins these helpers: it copies the regions out to textures, packs
 * them, and turns the resulting UV rectangles into regions of a new page. The methods keep no
 * state between calls.
 */
#include "plugins/SkeletalAnimation/AtlasUtility.h"

#include "managed/engine/Bounds.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Sprite.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/SkeletalAnimation/Atlas.h"
#include "plugins/SkeletalAnimation/AttachmentUtility.h"
#include "plugins/SkeletalAnimation/MeshAttachment.h"
#include "plugins/SkeletalAnimation/RegionAttachment.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"
#include "plugins/SkeletalAnimation/Skin.h"

namespace SkeletalAnimation
{
using DazazEngine::Color;
using DazazEngine::Material;
using DazazEngine::Mathf;
using DazazEngine::Rect;
using DazazEngine::Sprite;
using DazazEngine::Texture2D;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// The page takes the material's name and its main texture's size. Without a texture the size stays
// 0 by 0, which matters to callers that convert UVs with it.
AtlasPage* AtlasUtility::ToAtlasPage(Material* material)
{
    AtlasPage* page = ro2ded::New<AtlasPage>();
    page->name = ro2ded::NullCheck(material)->get_name();
    page->renderObject = material;
    if (DazazEngine::Texture* texture = material->MaterialGetMainTexture(); DazazEngine::Object::ObjectToBool(texture))
    {
        page->width = texture->get_width();
        page->height = texture->get_height();
    }
    return page;
}

// Describes a sprite as a region but leaves its page null, so the caller must set one. With
// isolatedTexture the sprite is taken to fill a texture of its own; otherwise the coordinates
// refer to the sprite's current texture.
AtlasRegion* AtlasUtility::ToAtlasRegion(Sprite* sprite, bool isolatedTexture)
{
    AtlasRegion* region = ro2ded::New<AtlasRegion>();
    region->name = ro2ded::NullCheck(sprite)->get_name();
    region->index = -1;
    // The region has one flag for rotation, so every packing rotation other than zero sets it.
    region->rotate = sprite->get_packed() && sprite->get_packingRotation() != 0;

    const DazazEngine::Bounds bounds = sprite->get_bounds();
    const Vector3 bmin = bounds.get_min();
    const Vector3 bmax = bounds.get_max();
    // Flipped because a sprite's rectangle is measured from the bottom of the texture and a
    // region's y from the top.
    const Rect r = FlipRectY(sprite->get_rect(), sprite->get_texture()->get_height());
    region->width = region->originalWidth = static_cast<int32_t>(r.m_Width);
    region->height = region->originalHeight = static_cast<int32_t>(r.m_Height);
    // The fraction says where the pivot, at zero, lies between the bounds, and the offset is its
    // distance from the centre in pixels. With bounds from -1 to 3 and a width of 100 the pivot is
    // at 0.25, so the offset is (0.5 - 0.25) * 100 = 25. A centred pivot gives 0.
    region->offsetX = (0.5f - (0.0f - bmin.x) / (bmax.x - bmin.x)) * r.m_Width;
    region->offsetY = (0.5f - (0.0f - bmin.y) / (bmax.y - bmin.y)) * r.m_Height;

    if (isolatedTexture)
    {
        region->uStart = 0.0f;
        // vStart is the top edge, and v grows upwards in the texture, so the top is 1 and the
        // bottom 0.
        region->vStart = 1.0f;
        region->uEnd = 1.0f;
        region->vEnd = 0.0f;
        region->x = region->y = 0;
        return region;
    }
    Texture2D* texture = sprite->get_texture();
    const Rect uv = TextureRectToUVRect(sprite->get_textureRect(), texture->get_width(), texture->get_height());
    region->uStart = uv.RectGetXMin();
    // The start of v is the upper edge, hence YMax for vStart and YMin for vEnd.
    region->vStart = uv.RectGetYMax();
    region->uEnd = uv.RectGetXMax();
    region->vEnd = uv.RectGetYMin();
    region->x = static_cast<int32_t>(r.m_XMin);
    region->y = static_cast<int32_t>(r.m_YMin);
    return region;
}

AtlasRegion* AtlasUtility::ToAtlasRegion(Sprite* sprite, AtlasPage* page)
{
    if (page == nullptr)
        ro2ded::RaiseArgumentNullException("page");
    AtlasRegion* region = ToAtlasRegion(sprite, false);
    region->page = page;
    return region;
}

// Makes a new page on every call. To put several regions on one page, build the page once and use
// the overload that takes it.
AtlasRegion* AtlasUtility::ToAtlasRegion(Sprite* sprite, Material* material)
{
    return ToAtlasRegion(sprite, ToAtlasPage(material));
}

// Copies the sprite into a texture of its own, multiplies the colours by alpha and wraps the
// result in a new material and page. Each call creates a new texture and material, which the
// returned region reaches through its page.
AtlasRegion* AtlasUtility::ToPremultipliedAtlasRegion(Sprite* sprite, DazazEngine::Shader* shader,
                                                      int32_t textureFormat, bool mipmaps)
{
    Material* material = ro2ded::New<Material>(shader);
    // Not applied here, because PremultiplyAlpha changes the pixels again and applies them once at
    // the end.
    Texture2D* texture = ToTexture(sprite, false, textureFormat, mipmaps);
    PremultiplyAlpha(texture, true);
    texture->set_name(System::String::Concat(sprite->get_name(), System::String::New(texts::kPremultipliedSuffix)));
    material->set_name(System::String::Concat(texture->get_name(), ro2ded::NullCheck(shader)->get_name()));
    material->MaterialSetMainTexture(texture);
    // The new texture holds nothing but this sprite, so the region spans all of it.
    AtlasRegion* region = ToAtlasRegion(sprite, true);
    // Comes after the material has its name and texture, since the page copies the name and the
    // texture's size.
    region->page = ToAtlasPage(material);
    return region;
}

// Copies the sprite's pixels into a new texture, cutting the rectangle's fractions off, so a width
// of 10.7 copies 10 columns. With applyImmediately false the caller must call Apply before the
// pixels are drawn.
Texture2D* AtlasUtility::ToTexture(Sprite* sprite, bool applyImmediately, int32_t textureFormat, bool mipmaps)
{
    Texture2D* source = ro2ded::NullCheck(sprite)->get_texture();
    const Rect r = sprite->get_textureRect();
    const int32_t w = static_cast<int32_t>(r.m_Width);
    const int32_t h = static_cast<int32_t>(r.m_Height);
    System::ArrayOf<Color>* pixels =
        ro2ded::NullCheck(source)->GetPixelsBlock(static_cast<int32_t>(r.m_XMin), static_cast<int32_t>(r.m_YMin), w, h);
    Texture2D* texture = ro2ded::New<Texture2D>(w, h, textureFormat, mipmaps);
    texture->SetPixels(pixels);
    if (applyImmediately)
        texture->Apply();
    return texture;
}

Texture2D* AtlasUtility::ToTexture(AtlasRegion* region, bool applyImmediately, int32_t textureFormat, bool mipmaps)
{
    Texture2D* source = ro2ded::NullCheck(GetMainTexture(region));
    // Uses the height of the real texture instead of the page's stored height, so the flip fits
    // the pixels being read. The rectangle includes the rotation: a rotated region is copied as it
    // lies on the page and is not turned upright.
    const Rect r = GetTextureRect(region, source->get_height());
    const int32_t w = static_cast<int32_t>(r.m_Width);
    const int32_t h = static_cast<int32_t>(r.m_Height);
    Texture2D* texture = ro2ded::New<Texture2D>(w, h, textureFormat, mipmaps);
    texture->set_name(region->name);
    texture->SetPixels(source->GetPixelsBlock(static_cast<int32_t>(r.m_XMin), static_cast<int32_t>(r.m_YMin), w, h));
    if (applyImmediately)
        texture->Apply();
    return texture;
}

// Scales red, green and blue by alpha and leaves alpha alone: (0.8, 0.4, 0.2, 0.5) becomes (0.4,
// 0.2, 0.1, 0.5). A second call on the same texture would scale the colours again.
void AtlasUtility::PremultiplyAlpha(Texture2D* texture, bool applyImmediately)
{
    System::ArrayOf<Color>* pixels = ro2ded::NullCheck(texture)->GetPixels();
    for (Color& c : *pixels)
    {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    // The loop changed only the array, so it has to be written back to the texture.
    texture->SetPixels(pixels);
    if (applyImmediately)
        texture->Apply();
}

Sprite* AtlasUtility::ToSprite(AtlasRegion* region, float pixelsPerUnit)
{
    // The pivot is fixed at the centre, and the region's own offset is not used. A rotated region
    // gives a sprite that shows the image as it lies on the page.
    return Sprite::Create(GetMainTexture(region), GetTextureRect(region), Vector2{0.5f, 0.5f}, pixelsPerUnit);
}

Texture2D* AtlasUtility::GetMainTexture(AtlasRegion* region)
{
    // A renderObject that is not a material turns into null here and raises in the next check.
    auto* material = ro2ded::As<Material>(ro2ded::NullCheck(ro2ded::NullCheck(region)->page)->renderObject);
    DazazEngine::Texture* texture = ro2ded::NullCheck(material)->MaterialGetMainTexture();
    // The class must be exactly Texture2D. A missing texture or one of another class gives null,
    // which callers have to expect.
    if (texture == nullptr || texture->klass != ro2ded::ClassOf<Texture2D>())
        return nullptr;
    return static_cast<Texture2D*>(texture);
}

Rect AtlasUtility::GetAtlasRect(AtlasRegion* region, bool includeRotate)
{
    ro2ded::NullCheck(region);
    const float x = static_cast<float>(region->x);
    const float y = static_cast<float>(region->y);
    const float w = static_cast<float>(region->width);
    const float h = static_cast<float>(region->height);
    // Rect takes x, y, width, height. For a rotated region of width 30 and height 10 the page area
    // is 10 wide and 30 high, hence the swap when includeRotate is set.
    return includeRotate && region->rotate ? Rect{x, y, h, w} : Rect{x, y, w, h};
}

Rect AtlasUtility::GetTextureRect(AtlasRegion* region)
{
    // Relies on the page's stored height, so that must match the texture; the other overload takes
    // the height from the caller.
    return FlipRectY(GetAtlasRect(region, true), ro2ded::NullCheck(region->page)->height);
}

Rect AtlasUtility::GetTextureRect(AtlasRegion* region, int32_t textureHeight)
{
    return FlipRectY(GetAtlasRect(region, true), textureHeight);
}

Rect AtlasUtility::FlipRectY(Rect rect, int32_t textureHeight)
{
    // The new y is measured from the opposite edge to the rectangle's other side. For y 10 and
    // height 20 in a texture 100 high it is 100 - 10 - 20 = 70, and flipping 70 gives 10 again, so
    // the same method serves both directions.
    rect.m_YMin = static_cast<float>(textureHeight) - rect.m_YMin - rect.m_Height;
    return rect;
}

Rect AtlasUtility::TextureRectToUVRect(Rect rect, int32_t width, int32_t height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Position and size are both expressed as fractions of the texture: (64, 32, 128, 64) in a
    // texture of 256 by 128 becomes (0.25, 0.25, 0.5, 0.5).
    return Rect{Mathf::MathfLerpFraction(0.0f, w, rect.m_XMin), Mathf::MathfLerpFraction(0.0f, h, rect.m_YMin),
                Mathf::MathfLerpFraction(0.0f, w, rect.m_Width), Mathf::MathfLerpFraction(0.0f, h, rect.m_Height)};
}

Rect AtlasUtility::UVRectToTextureRect(Rect uvRect, int32_t width, int32_t height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Goes the other way: (0.25, 0.25, 0.5, 0.5) at 256 by 128 gives (64, 32, 128, 64). There is
    // no flip, so y still counts from the bottom.
    return Rect{uvRect.m_XMin * w, uvRect.m_YMin * h, uvRect.m_Width * w, uvRect.m_Height * h};
}

// Builds a region from a UV rectangle on a page. The page must already have its final size,
// because the pixel values are calculated from it.
AtlasRegion* AtlasUtility::UVRectToAtlasRegion(Rect uvRect, System::String* name, AtlasPage* page, float offsetX,
                                               float offsetY, bool rotate)
{
    ro2ded::NullCheck(page);
    const Rect t = FlipRectY(UVRectToTextureRect(uvRect, page->width, page->height), page->height);
    // The UV rectangle describes the area on the page, but a region stores the upright size. A
    // rotated area 10 wide and 30 high therefore gives width 30 and height 10, which GetAtlasRect
    // swaps back.
    const float w = rotate ? t.m_Height : t.m_Width;
    const float h = rotate ? t.m_Width : t.m_Height;
    AtlasRegion* region = ro2ded::New<AtlasRegion>();
    region->page = page;
    region->name = name;
    region->uStart = uvRect.RectGetXMin();
    region->uEnd = uvRect.RectGetXMax();
    region->vStart = uvRect.RectGetYMax();
    region->vEnd = uvRect.RectGetYMin();
    // The original size is set to the packed size, so the region carries no trimming of its own;
    // only the offsets come from the caller.
    region->width = region->originalWidth = static_cast<int32_t>(w);
    region->height = region->originalHeight = static_cast<int32_t>(h);
    region->index = -1;
    region->offsetX = offsetX;
    region->offsetY = offsetY;
    region->x = static_cast<int32_t>(t.m_XMin);
    region->y = static_cast<int32_t>(t.m_YMin);
    region->rotate = rotate;
    return region;
}

bool AtlasUtility::IsRenderable(Attachment* attachment)
{
    // True for region and mesh attachments only, so RepackSkin carries bounding boxes and paths
    // over without packing them. Null gives false.
    return ro2ded::As<RegionAttachment>(attachment) != nullptr || ro2ded::As<MeshAttachment>(attachment) != nullptr;
}

AtlasRegion* AtlasUtility::GetRegion(Attachment* attachment)
{
    return AttachmentUtility::GetRegion(attachment);
}

// Builds a new skin of cloned attachments whose images share one new texture. It first gathers the
// distinct regions, then packs their pixels, makes a region on the new page for each, and finally
// points the clones at them. The new material and texture are handed back through the reference
// parameters.
Skin* AtlasUtility::RepackSkin(Skin* skin, System::String* newName, DazazEngine::Shader* shader, Material*& material,
                               Texture2D*& texture, int32_t maxAtlasSize, int32_t padding, int32_t textureFormat,
                               bool mipmaps)
{
    Skin* newSkin = ro2ded::New<Skin>(newName);
    auto* packedIndexOf = ro2ded::New<System::Collections::Generic::Dictionary<AtlasRegion*, int32_t>>();
    // Two sets of lists run in step: indices with repacked, one entry per renderable clone, and
    // texturesToPack with sourceRegions, one per distinct region. An entry of indices leads from
    // the first set to the second.
    auto* indices = ro2ded::New<ItemArrayList<int32_t>>();
    auto* repacked = ro2ded::New<ItemArrayList<Attachment*>>();
    auto* texturesToPack = ro2ded::New<ItemArrayList<Texture2D*>>();
    auto* sourceRegions = ro2ded::New<ItemArrayList<AtlasRegion*>>();
    int32_t next = 0;
    for (auto entry : *ro2ded::NullCheck(skin)->attachments)
    {
        Attachment* copy = AttachmentUtility::Clone(entry.value, true);
        if (IsRenderable(copy))
        {
            AtlasRegion* region = AttachmentUtility::GetRegion(copy);
            if (region == nullptr)
                ro2ded::RaiseArgumentNullException("key");
            int32_t index = 0;
            // Clones that share a region have it packed once. If two clones use region R and a
            // third uses S, indices holds 0, 0, 1 and only two textures are made.
            if (packedIndexOf->TryGetValue(region, index))
                indices->Add(index);
            else
            {
                sourceRegions->Add(region);
                // These textures are only input for the packing, so they have a fixed format and
                // no mipmaps; the caller's textureFormat and mipmaps apply to the packed texture.
                texturesToPack->Add(ToTexture(region, true, Texture2D::kFormatRGBA32, false));
                packedIndexOf->Add(region, next);
                indices->Add(next);
                ++next;
            }
            repacked->Add(copy);
        }
        // Every clone is added, renderable or not. Those that get packed receive their new region
        // later, through the pointers kept in repacked.
        newSkin->AddAttachment(entry.key.slotIndex, entry.key.name, copy);
    }
    // A skin with nothing to pack raises here, before the first texture is read for its anisotropy
    // level and before the output parameters are touched.
    if (texturesToPack->Count == 0)
        ro2ded::RaiseIndexOutOfRangeException();

    texture = ro2ded::New<Texture2D>(maxAtlasSize, maxAtlasSize, textureFormat, mipmaps);
    texture->set_anisoLevel(texturesToPack->Items->At(0)->get_anisoLevel());
    texture->set_name(newName);
    auto* packInput = System::ArrayOf<Texture2D*>::New(texturesToPack->Count);
    for (int32_t i = 0; i < texturesToPack->Count; ++i)
        packInput->At(i) = texturesToPack->Items->At(i);
    // The rectangles come back in input order, so rects, texturesToPack and sourceRegions share
    // one index.
    System::ArrayOf<Rect>* rects = texture->PackTexturesSized(packInput, padding, maxAtlasSize);

    material = ro2ded::New<Material>(shader);
    material->set_name(newName);
    material->MaterialSetMainTexture(texture);
    // Has to follow the packing, because the page records the texture's size and
    // UVRectToAtlasRegion turns fractions into pixels with it.
    AtlasPage* page = ToAtlasPage(material);
    page->name = newName;

    auto* newRegions = System::ArrayOf<AtlasRegion*>::New(sourceRegions->Count);
    for (int32_t i = 0; i < sourceRegions->Count; ++i)
    {
        AtlasRegion* source = sourceRegions->Items->At(i);
        // The rotate flag is carried over because the pixels were copied just as they lay on the
        // old page.
        newRegions->At(i) = UVRectToAtlasRegion(ro2ded::NullCheck(rects)->At(i), source->name, page, source->offsetX,
                                                source->offsetY, source->rotate);
    }
    for (int32_t j = 0; j < repacked->Count; ++j)
        AttachmentUtility::SetRegion(repacked->Items->At(j), newRegions->At(indices->Items->At(j)), true);
    // The single textures are no longer needed once their pixels are in the packed one. The packed
    // texture and its material stay alive for the caller.
    for (int32_t i = 0; i < texturesToPack->Count; ++i)
        DazazEngine::Object::Destroy(texturesToPack->Items->At(i), 0.0f);
    return newSkin;
}

void AtlasUtility::DefineClass(ro2ded::ClassBuilder<AtlasUtility>& c)
{
    typedef AtlasUtility U;
    // The casts pick one function from each overloaded name, since its address alone would be
    // ambiguous.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AtlasUtility")
        .Method("ToAtlasPage", &U::ToAtlasPage)
        .Method("ToAtlasRegion", static_cast<AtlasRegion* (*)(Sprite*, bool)>(&U::ToAtlasRegion))
        .Method("ToAtlasRegion", static_cast<AtlasRegion* (*)(Sprite*, AtlasPage*)>(&U::ToAtlasRegion))
        .Method("ToAtlasRegion", static_cast<AtlasRegion* (*)(Sprite*, Material*)>(&U::ToAtlasRegion))
        .Method("ToPremultipliedAtlasRegion", &U::ToPremultipliedAtlasRegion)
        .Method("ToTexture", static_cast<Texture2D* (*)(Sprite*, bool, int32_t, bool)>(&U::ToTexture))
        .Method("ToTexture", static_cast<Texture2D* (*)(AtlasRegion*, bool, int32_t, bool)>(&U::ToTexture))
        .Method("PremultiplyAlpha", &U::PremultiplyAlpha)
        .Method("ToSprite", &U::ToSprite)
        .Method("GetMainTexture", &U::GetMainTexture)
        .Method("GetAtlasRect", &U::GetAtlasRect)
        .Method("GetTextureRect", static_cast<Rect (*)(AtlasRegion*)>(&U::GetTextureRect))
        .Method("GetTextureRect", static_cast<Rect (*)(AtlasRegion*, int32_t)>(&U::GetTextureRect))
        .Method("FlipRectY", &U::FlipRectY)
        .Method("TextureRectToUVRect", &U::TextureRectToUVRect)
        .Method("UVRectToTextureRect", &U::UVRectToTextureRect)
        .Method("UVRectToAtlasRegion", &U::UVRectToAtlasRegion)
        .Method("InverseLerp", &U::InverseLerp)
        .Method("RepackSkin", &U::RepackSkin)
        .Method("IsRenderable", &U::IsRenderable)
        .Method("GetRegion", &U::GetRegion);
}
} // namespace SkeletalAnimation
