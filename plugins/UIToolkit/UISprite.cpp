/*
 * Draws one named sprite of an atlas as a widget. The name is the lasting state and cachedSprite
 * only a lookup result: the setters drop it, GetAtlasSprite finds it again on demand, and the
 * update drops it when the widget has changed. The record supplies the border, the smallest size,
 * the drawing rectangle and the texture rectangles, which go to the base's Fill to become
 * vertices. The atlas is registered with UIToolkitHost on awake and on an atlas change and
 * unregistered on destroy, so code that swaps mAtlas must keep that pair balanced.
 */
#include "plugins/UIToolkit/UISprite.h"

#include <algorithm>

#include "managed/engine/Mathf.h"
#include "managed/engine/SerializationAttributes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIToolkitHost.h"

using DazazEngine::Color;
using DazazEngine::Mathf;
using DazazEngine::Rect;
using DazazEngine::Vector2;
using DazazEngine::Vector4;
using System::String;

namespace ui_sprite
{
inline int32_t R(float v)
{
    return Mathf::MathfRoundToInt(v);
}

bool ColorsDiffer(const Color& a, const Color& b)
{
    return a != b;
}
} // namespace ui_sprite

// Null and empty both mean no name and are stored as an empty string. Setting the name already
// held does nothing; anything else drops the cached record and leaves the lookup to a later
// GetAtlasSprite call, so a name the atlas lacks is accepted here.
void UISprite::set_spriteName(String* value)
{
    if (String::IsNullOrEmpty(value))
    {
        if (String::IsNullOrEmpty(mSpriteName))
            return;
        mSpriteName = String::New("");
    }
    else
    {
        if (mSpriteName != nullptr && String::Equals(mSpriteName, value))
            return;
        mSpriteName = value;
    }
    cachedSprite = nullptr;
    mChanged = true;
    spriteResolved = false;
}

// The widget leaves its panel and the old atlas's user list while mAtlas still points at the old
// atlas, and joins the new one's list last. Swapping the field first would unregister it from the
// wrong atlas.
void UISprite::set_atlas(UIAtlas* value)
{
    if (mAtlas == value)
        return;
    RemoveFromPanel();
    UIToolkitHost::RemoveAtlasUser(mAtlas, this);
    mAtlas = value;
    spriteResolved = false;
    cachedSprite = nullptr;
    if (String::IsNullOrEmpty(mSpriteName) && DazazEngine::Object::ObjectToBool(mAtlas))
    {
        UIAtlas::SpriteList* list = mAtlas->get_spriteRecords();
        if (list != nullptr && list->get_Count() > 0)
        {
            SetAtlasSprite(list->get_Item(0));
            mSpriteName = cachedSprite != nullptr ? cachedSprite->name : mSpriteName;
        }
    }
    if (!String::IsNullOrEmpty(mSpriteName))
    {
        String* name = mSpriteName;
        // set_spriteName returns early on an equal name, so the field is emptied first; the same
        // name then counts as new and is looked up in the new atlas.
        mSpriteName = String::New("");
        set_spriteName(name);
        MarkAsChanged();
    }
    UIToolkitHost::AddAtlasUser(mAtlas, this);
}

// A tiled centre already counts as filled, so setting true leaves it tiled. Switching off and on
// again gives a sliced centre, because the earlier mode is not remembered.
void UISprite::set_fillCenter(bool value)
{
    if (value == get_fillCenter())
        return;
    centerMode = value ? PartMode::Sliced : PartMode::Hidden;
    MarkAsChanged();
}

void UISprite::set_applyGradient(bool value)
{
    if (useGradient == value)
        return;
    useGradient = value;
    MarkAsChanged();
}

void UISprite::set_gradientTop(Color value)
{
    if (!ui_sprite::ColorsDiffer(topTint, value))
        return;
    topTint = value;
    if (useGradient)
        MarkAsChanged();
}

void UISprite::set_gradientBottom(Color value)
{
    if (!ui_sprite::ColorsDiffer(bottomTint, value))
        return;
    bottomTint = value;
    if (useGradient)
        MarkAsChanged();
}

// Takes a record as already resolved and copies its name. With null it keeps the name of the
// record held until now, or an empty one if there was none, so the name must be read before the
// cache is cleared.
void UISprite::SetAtlasSprite(UISpriteData* sprite)
{
    mChanged = true;
    spriteResolved = true;
    if (sprite != nullptr)
    {
        cachedSprite = sprite;
        mSpriteName = sprite->name;
    }
    else
    {
        mSpriteName = cachedSprite != nullptr ? cachedSprite->name : String::New("");
        cachedSprite = nullptr;
    }
}

// Returns the cached record while spriteResolved holds, else searches by name, and with no name
// takes the atlas's first record. A hit goes through SetAtlasSprite and so also marks the widget
// changed; a failed name search returns null and stores nothing, so the next call searches again.
UISpriteData* UISprite::GetAtlasSprite()
{
    if (!spriteResolved)
        cachedSprite = nullptr;
    else if (cachedSprite != nullptr)
        return cachedSprite;
    if (!DazazEngine::Object::ObjectToBool(mAtlas))
        return cachedSprite;
    if (!String::IsNullOrEmpty(mSpriteName))
    {
        UISpriteData* record = mAtlas->GetSprite(mSpriteName);
        if (record == nullptr)
            return nullptr;
        SetAtlasSprite(record);
        return record;
    }
    UIAtlas::SpriteList* list = mAtlas->get_spriteRecords();
    if (list == nullptr || list->get_Count() == 0)
        return nullptr;
    SetAtlasSprite(list->get_Item(0));
    return cachedSprite;
}

DazazEngine::Material* UISprite::SpriteGetMaterial()
{
    return DazazEngine::Object::ObjectToBool(mAtlas) ? mAtlas->get_atlasMaterial() : nullptr;
}

float UISprite::SpritePixelSize()
{
    return DazazEngine::Object::ObjectToBool(mAtlas) ? mAtlas->get_pixelSize() : 1.0f;
}

bool UISprite::SpritePremultipliedAlpha()
{
    return DazazEngine::Object::ObjectToBool(mAtlas) && mAtlas->get_premultipliedAlpha();
}

Vector4 UISprite::SpriteGetBorder()
{
    UISpriteData* s = GetAtlasSprite();
    if (s == nullptr)
        return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    // The order is left, bottom, right, top, matching the x, y, z, w that the slicing code reads.
    return Vector4{float(s->borderLeft), float(s->borderBottom), float(s->borderRight), float(s->borderTop)};
}

// Sliced modes need room for both borders and the padding. With pixel size 1, borders 5 and 6 and
// padding 2 and 0 the sum is 13, made even as 14; the base alone gives 12, so 14 wins.
int32_t UISprite::SpriteMinWidth()
{
    const DrawMode m = get_drawMode();
    if (m != DrawMode::Sliced && m != DrawMode::PerPart)
        return BaseMinWidth();
    const float p = get_pixelSize();
    const Vector4 b = get_border();
    int32_t w = ui_sprite::R(b.x * p + b.z * p);
    if (UISpriteData* s = GetAtlasSprite())
        w += ui_sprite::R(p * float(int64_t(s->paddingLeft) + s->paddingRight));
    w += w & 1;
    return std::max(BaseMinWidth(), w);
}

int32_t UISprite::SpriteMinHeight()
{
    const DrawMode m = get_drawMode();
    if (m != DrawMode::Sliced && m != DrawMode::PerPart)
        return BaseMinHeight();
    const float p = get_pixelSize();
    const Vector4 b = get_border();
    int32_t h = ui_sprite::R(b.y * p + b.w * p);
    if (UISpriteData* s = GetAtlasSprite())
        h += ui_sprite::R(p * float(int64_t(s->paddingTop) + s->paddingBottom));
    h += h & 1;
    return std::max(BaseMinHeight(), h);
}

// Gives the quad's left, bottom, right and top relative to the pivot, pulled in by the sprite's
// padding. For Simple at width 100 with a 40 wide sprite and padding 5 and 5, fw is 50 and sx 2,
// so 10 units go on each side and the picture covers 80.
Vector4 UISprite::SpriteDrawingDimensions()
{
    const Vector2 offset = get_pivotOffset();
    float x0 = -offset.x * float(width);
    float y0 = -offset.y * float(height);
    float x1 = x0 + float(width);
    float y1 = y0 + float(height);
    const DrawMode mode = get_drawMode();
    UISpriteData* s = GetAtlasSprite();
    if (s != nullptr && mode != DrawMode::Tiled)
    {
        // Wide sums: stored records may hold any 32-bit values.
        int64_t pl = s->paddingLeft, pb = s->paddingBottom, pr = s->paddingRight, pt = s->paddingTop;
        const float ps = get_pixelSize();
        // Simple keeps the padding in sprite pixels, because sx and sy below scale it together
        // with the sprite's own width and height.
        if (mode != DrawMode::Simple && ps != 1.0f)
        {
            pl = ui_sprite::R(ps * float(pl));
            pb = ui_sprite::R(ps * float(pb));
            pr = ui_sprite::R(ps * float(pr));
            pt = ui_sprite::R(ps * float(pt));
        }
        const int64_t fw = pl + pr + s->width;
        const int64_t fh = pb + pt + s->height;
        float sx = 1.0f, sy = 1.0f;
        // Only these two modes stretch the padded sprite over the widget; the others keep factor
        // 1. The tests on fw and fh also keep zero and negative sums out of the divisions.
        if (fw >= 1 && fh >= 1 && (mode == DrawMode::Simple || mode == DrawMode::Filled))
        {
            pr += fw & 1;
            pt += fh & 1;
            sx = float(width) / float(fw);
            sy = float(height) / float(fh);
        }
        // A mirrored picture swaps its sides, so the right padding is taken from the left edge;
        // the same holds for top and bottom below.
        if (mirror == Mirror::MirrorX || mirror == Mirror::MirrorXY)
        {
            x0 += float(pr) * sx;
            x1 -= float(pl) * sx;
        }
        else
        {
            x0 += float(pl) * sx;
            x1 -= float(pr) * sx;
        }
        if (mirror == Mirror::MirrorY || mirror == Mirror::MirrorXY)
        {
            y0 += float(pt) * sy;
            y1 -= float(pb) * sy;
        }
        else
        {
            y0 += float(pb) * sy;
            y1 -= float(pt) * sy;
        }
    }
    Vector4 b{0.0f, 0.0f, 0.0f, 0.0f};
    if (DazazEngine::Object::ObjectToBool(mAtlas))
    {
        const Vector4 border = get_border();
        const float ps = get_pixelSize();
        b = Vector4{border.x * ps, border.y * ps, border.z * ps, border.w * ps};
    }
    const float fw2 = b.x + b.z, fh2 = b.y + b.w;
    return InDrawRegion(x0, y0, x1, y1, fw2, fh2);
}

// Sizes the widget to the padded sprite times the pixel size, rounded up to even: 31 pixels with
// padding 1 and 1 at size 1 gives 33, then 34. Tiled sprites, and sliced ones with a border, can
// take many sizes, so they keep what the base call leaves.
void UISprite::SpriteMakePixelPerfect()
{
    if (GetAtlasSprite() == nullptr)
        return;
    UIWidgetMakePixelPerfect();
    const DrawMode mode = get_drawMode();
    if (mode == DrawMode::Tiled)
        return;
    UISpriteData* s = GetAtlasSprite();
    if (s == nullptr || !DazazEngine::Object::ObjectToBool(get_mainTexture()))
        return;
    if ((mode == DrawMode::Sliced || mode == DrawMode::PerPart) && s->get_hasBorder())
        return;
    const float ps = get_pixelSize();
    int32_t x = ui_sprite::R(ps * float(int64_t(s->width) + s->paddingLeft + s->paddingRight));
    int32_t y = ui_sprite::R(ps * float(int64_t(s->height) + s->paddingTop + s->paddingBottom));
    x += x & 1;
    y += y & 1;
    set_width(x);
    set_height(y);
}

void UISprite::SpriteOnFill(Verts* verts, Uvs* uvs, Cols* cols)
{
    DazazEngine::Texture* tex = get_mainTexture();
    if (!DazazEngine::Object::ObjectToBool(tex))
        return;
    // Looks up the record without SetAtlasSprite, so a fill does not raise mChanged again.
    if (cachedSprite == nullptr && DazazEngine::Object::ObjectToBool(mAtlas))
        cachedSprite = mAtlas->GetSprite(mSpriteName);
    UISpriteData* s = cachedSprite;
    if (s == nullptr)
        return;
    // outer is the whole sprite in atlas pixels, inner the part within the borders. The top border
    // is added to y, so a record's y grows downwards.
    Rect outer = Rect::RectConstruct(float(s->x), float(s->y), float(s->width), float(s->height));
    // Wide sums: stored records may hold any 32-bit values.
    Rect inner = Rect::RectConstruct(float(int64_t(s->x) + s->borderLeft), float(int64_t(s->y) + s->borderTop),
                                     float(int64_t(s->width) - s->borderLeft - s->borderRight),
                                     float(int64_t(s->height) - s->borderBottom - s->borderTop));
    const int32_t tw = tex->get_width(), th = tex->get_height();
    outer = UIMath::ConvertToTexCoords(outer, tw, th);
    inner = UIMath::ConvertToTexCoords(inner, tw, th);
    // The buffer may already hold vertices; the callback gets the index where this sprite's begin.
    const int32_t offset = verts->size;
    Fill(verts, uvs, cols, outer, inner);
    if (onPostFill != nullptr)
        onPostFill->Invoke(this, offset, verts, uvs, cols);
}

void UISprite::SpriteOnInit()
{
    // A stored false in the older flag is turned into a hidden centre once. The flag goes back to
    // true so that a later init does not overwrite a centre mode set since.
    if (!legacyFillCenter)
    {
        legacyFillCenter = true;
        centerMode = PartMode::Hidden;
    }
    WidgetOnInit();
}

void UISprite::SpriteOnUpdate()
{
    WidgetOnUpdate();
    // Dropping the cache makes the next use search by name again. Setting spriteResolved keeps an
    // unresolved name from bringing the update back here each time, and mChanged makes a sprite
    // that was only unresolved count as changed.
    if (mChanged || !spriteResolved)
    {
        spriteResolved = true;
        cachedSprite = nullptr;
        mChanged = true;
    }
}

void UISprite::SpriteAwake()
{
    WidgetAwake();
    UIToolkitHost::AddAtlasUser(mAtlas, this);
}

void UISprite::OnDestroy()
{
    UIToolkitHost::RemoveAtlasUser(mAtlas, this);
}

// The Sprite methods have names of their own and replace the base's behaviour only through the
// Override slots bound here; one left out of this list would not be reached through its slot.
void UISprite::DefineClass(ro2ded::ClassBuilder<UISprite>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UISprite")
        .Parent<UISpriteBase>()
        // The atlas, the name and the older centre flag are stored (and
        // copied) through SerializeField; the resolved sprite is not.
        .Field("mAtlas", &UISprite::mAtlas, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mSpriteName", &UISprite::mSpriteName, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("legacyFillCenter", &UISprite::legacyFillCenter, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("cachedSprite", &UISprite::cachedSprite, ro2ded::kFieldPrivate)
        .Field("spriteResolved", &UISprite::spriteResolved, ro2ded::kFieldPrivate)
        .Override(AwakeSlot, &UISprite::SpriteAwake)
        .Override(OnInitSlot, &UISprite::SpriteOnInit)
        .Override(OnUpdateSlot, &UISprite::SpriteOnUpdate)
        .Override(drawingDimensionsSlot, &UISprite::SpriteDrawingDimensions)
        .Override(getMaterialSlot, &UISprite::SpriteGetMaterial)
        .Override(MakePixelPerfectSlot, &UISprite::SpriteMakePixelPerfect)
        .Override(minWidthSlot, &UISprite::SpriteMinWidth)
        .Override(minHeightSlot, &UISprite::SpriteMinHeight)
        .Override(getBorderSlot, &UISprite::SpriteGetBorder)
        .Override(OnFillSlot, &UISprite::SpriteOnFill)
        .Override(pixelSizeSlot, &UISprite::SpritePixelSize)
        .Override(premultipliedAlphaSlot, &UISprite::SpritePremultipliedAlpha)
        .Method("get_type", &UISprite::get_type)
        .Method("set_type", &UISprite::set_type)
        .Method("get_atlas", &UISprite::get_atlas)
        .Method("set_atlas", &UISprite::set_atlas)
        .Method("get_spriteName", &UISprite::get_spriteName)
        .Method("set_spriteName", &UISprite::set_spriteName)
        .Method("get_isValid", &UISprite::get_isValid)
        .Method("get_fillCenter", &UISprite::get_fillCenter)
        .Method("set_fillCenter", &UISprite::set_fillCenter)
        .Method("get_applyGradient", &UISprite::get_applyGradient)
        .Method("set_applyGradient", &UISprite::set_applyGradient)
        .Method("get_gradientTop", &UISprite::get_gradientTop)
        .Method("set_gradientTop", &UISprite::set_gradientTop)
        .Method("get_gradientBottom", &UISprite::get_gradientBottom)
        .Method("set_gradientBottom", &UISprite::set_gradientBottom)
        .Method("GetAtlasSprite", &UISprite::GetAtlasSprite)
        .Method("SetAtlasSprite", &UISprite::SetAtlasSprite)
        .Method("OnDestroy", &UISprite::OnDestroy);
}
