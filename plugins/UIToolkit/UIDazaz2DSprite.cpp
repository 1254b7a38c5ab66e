/*
 * Draws an engine sprite as a UI widget and plays sprite sequences on it or on a SpriteRenderer.
 * The widget takes its texture from the sprite, or from the material when there is none, and
 * computes its quad from the widget size, the sprite's trimmed margins and the mirror mode. The
 * animation advances a frame index against a deadline and hands the frame over through
 * pendingSprite. The widget applies that in its next update, where the change also takes it off
 * its panel and puts it back.
 */
#include "plugins/UIToolkit/UIDazaz2DSprite.h"

#include <cmath>

#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::Mathf;
using DazazEngine::Rect;
using DazazEngine::Vector2;
using DazazEngine::Vector4;

namespace ui_dazaz2d_sprite
{
inline int32_t R(float v)
{
    return Mathf::MathfRoundToInt(v);
}
} // namespace ui_dazaz2d_sprite

// The widget leaves its panel before the field changes and joins again afterwards. Clearing
// pendingSprite lets a direct assignment win over a frame queued earlier.
void UIDazaz2DSprite::set_engineSprite(DazazEngine::Sprite* value)
{
    if (engineSprite == value)
        return;
    // The texture, and with it the draw call, may change.
    RemoveFromPanel();
    engineSprite = value;
    pendingSprite = nullptr;
    CreatePanel();
}

void UIDazaz2DSprite::EngineSpriteSetMaterial(DazazEngine::Material* value)
{
    if (material == value)
        return;
    RemoveFromPanel();
    material = value;
    // -1 marks the premultiplied state as unknown, so the next query derives it from the new
    // material's shader.
    premultipliedState = -1;
    MarkAsChanged();
}

// A live material's shader takes precedence. Otherwise the default is looked up once and kept in
// the shader field, which later calls return.
DazazEngine::Shader* UIDazaz2DSprite::EngineSpriteGetShader()
{
    if (DazazEngine::Object::ObjectToBool(material))
        return material->get_shader();
    if (shader == nullptr)
        shader = FindDefaultShader();
    return shader;
}

void UIDazaz2DSprite::EngineSpriteSetShader(DazazEngine::Shader* value)
{
    if (shader == value)
        return;
    RemoveFromPanel();
    shader = value;
    // While a material is set, EngineSpriteGetShader keeps returning that material's shader, so
    // the cached premultiplied state remains valid and is not reset.
    if (material == nullptr)
    {
        premultipliedState = -1;
        MarkAsChanged();
    }
}

DazazEngine::Texture* UIDazaz2DSprite::EngineSpriteGetMainTexture()
{
    if (DazazEngine::Object::ObjectToBool(engineSprite))
        return engineSprite->get_texture();
    if (DazazEngine::Object::ObjectToBool(material))
        return material->MaterialGetMainTexture();
    return nullptr;
}

// A cache with three states: -1 is unknown, 0 is no, 1 is yes. The shader is examined only in the
// unknown state.
bool UIDazaz2DSprite::EngineSpritePremultipliedAlpha()
{
    if (premultipliedState == -1)
    {
        premultipliedState = IsPremultipliedShader(get_shader()) ? 1 : 0;
    }
    return premultipliedState == 1;
}

void UIDazaz2DSprite::EngineSpriteSetBorder(Vector4 value)
{
    const Vector4 d{value.x - border.x, value.y - border.y, value.z - border.z, value.w - border.w};
    // The squared difference is compared, so changes smaller than about 0.00001 overall are
    // ignored and cause no rebuild.
    if (d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w < 1e-10f)
        return;
    border = value;
    MarkAsChanged();
}

// Recovers the transparent margins trimmed from the sprite, in whole pixels. For a 100 wide sprite
// whose texture part is 80 wide at offset 5, the left margin is 5 and the right one 100 - 80 - 5 =
// 15. The sprite is dereferenced without a test, so callers check it first.
UIDazaz2DSprite::Padding UIDazaz2DSprite::PaddingOf()
{
    using ui_dazaz2d_sprite::R;
    const Rect rect = engineSprite->get_rect();
    const Rect tr = engineSprite->get_textureRect();
    const Vector2 off = engineSprite->get_textureRectOffset();
    return Padding{
        R(off.x),        R(off.y),        R(rect.m_Width - tr.m_Width - off.x), R(rect.m_Height - tr.m_Height - off.y),
        R(rect.m_Width), R(rect.m_Height)};
}

Vector4 UIDazaz2DSprite::EngineSpriteDrawingDimensions()
{
    const Vector2 pivotFraction = get_pivotOffset();
    const float W = float(width), H = float(height);
    // Start from the full widget rectangle around the pivot: width 100 with a pivot of 0.5 spans
    // -50 to 50. The margins are then taken off this.
    float x0 = -pivotFraction.x * W, y0 = -pivotFraction.y * H;
    float x1 = x0 + W, y1 = y0 + H;
    const DrawMode mode = get_drawMode();
    if (DazazEngine::Object::ObjectToBool(engineSprite) && mode != DrawMode::Tiled)
    {
        Padding p = PaddingOf();
        float sx = 1.0f, sy = 1.0f;
        // Simple and filled modes stretch the whole sprite, so its margins stretch too: a 100
        // pixel sprite on a 200 wide widget has sx 2, and a margin of 5 takes 10 units. Other
        // modes keep a factor of 1. The size test also prevents a division by zero.
        if (p.w > 0 && p.h > 0 && (mode == DrawMode::Simple || mode == DrawMode::Filled))
        {
            // An odd width gets one more pixel of margin on the right and an odd height one more
            // at the top. EngineSpriteMakePixelPerfect rounds such sizes up to even.
            p.right += p.w & 1;
            p.top += p.h & 1;
            sx = W / float(p.w);
            sy = H / float(p.h);
        }
        // A mirrored axis swaps its two margins, so the empty space stays with the side of the
        // picture it belongs to.
        if (mirror == Mirror::MirrorX || mirror == Mirror::MirrorXY)
        {
            x0 += float(p.right) * sx;
            x1 -= float(p.left) * sx;
        }
        else
        {
            x0 += float(p.left) * sx;
            x1 -= float(p.right) * sx;
        }
        if (mirror == Mirror::MirrorY || mirror == Mirror::MirrorXY)
        {
            y0 += float(p.top) * sy;
            y1 -= float(p.bottom) * sy;
        }
        else
        {
            y0 += float(p.bottom) * sy;
            y1 -= float(p.top) * sy;
        }
    }
    float bw = 0.0f, bh = 0.0f;
    if (!keepAspect)
    {
        bw = (border.x + border.z) * pixelSize;
        bh = (border.y + border.w) * pixelSize;
    }
    return InDrawRegion(x0, y0, x1, y1, bw, bh);
}

void UIDazaz2DSprite::EngineSpriteOnUpdate()
{
    // The queued sprite is applied before WidgetOnUpdate, so that update already works with the
    // new one. Null means nothing is queued, so the sprite cannot be cleared this way.
    if (pendingSprite != nullptr)
    {
        if (pendingSprite != engineSprite)
            set_engineSprite(pendingSprite);
        // Needed when the queued sprite equals the current one, since set_engineSprite is then not
        // called to clear it.
        pendingSprite = nullptr;
    }
    WidgetOnUpdate();
    if (!keepAspect || !DazazEngine::Object::ObjectToBool(get_mainTexture()) ||
        !DazazEngine::Object::ObjectToBool(engineSprite))
        return;
    const Padding p = PaddingOf();
    const float W = float(width), H = float(height);
    const float tw = float(p.w + p.left + p.right), th = float(p.h + p.bottom + p.top);
    // Nothing to keep for a sprite or widget without extent.
    if (tw <= 0.0f || th <= 0.0f || W <= 0.0f || H <= 0.0f)
        return;
    const float textureAspect = tw / th;
    // The region is given in fractions of the widget. For a square picture on a 200 by 100 widget,
    // x = (200 - 100) / 200 * 0.5 = 0.25, so it covers 0.25 to 0.75 of the width; the other branch
    // does the same for the height.
    if (textureAspect < W / H)
    {
        const float x = (W - H * textureAspect) / W * 0.5f;
        set_drawRegion(Vector4{x, 0.0f, 1.0f - x, 1.0f});
    }
    else
    {
        const float y = (H - W / textureAspect) / H * 0.5f;
        set_drawRegion(Vector4{0.0f, y, 1.0f, 1.0f - y});
    }
}

void UIDazaz2DSprite::EngineSpriteMakePixelPerfect()
{
    using ui_dazaz2d_sprite::R;
    UIWidgetMakePixelPerfect();
    const DrawMode mode = get_drawMode();
    if (mode == DrawMode::Tiled || !DazazEngine::Object::ObjectToBool(get_mainTexture()) ||
        !DazazEngine::Object::ObjectToBool(engineSprite))
        return;
    // A sliced or per-part sprite with a border can be stretched, so it keeps the size left by the
    // base call. Without a border it takes the sprite's size like the simple mode.
    if ((mode == DrawMode::Sliced || mode == DrawMode::PerPart) && get_hasBorder())
        return;
    const Rect rect = engineSprite->get_rect();
    int32_t w = R(pixelSize * rect.m_Width), h = R(pixelSize * rect.m_Height);
    // Adding the lowest bit rounds an odd size up to even: 101 becomes 102, and 100 stays.
    w += w & 1;
    h += h & 1;
    set_width(w);
    set_height(h);
}

void UIDazaz2DSprite::EngineSpriteOnFill(Verts* verts, Uvs* uvs, Cols* cols)
{
    DazazEngine::Texture* tex = get_mainTexture();
    // No quad is produced without a texture of positive size, as the fill below is given that size
    // along with a rectangle in pixels. With no sprite the rectangle is the whole texture.
    if (!DazazEngine::Object::ObjectToBool(tex))
        return;
    const float tw = float(tex->get_width()), th = float(tex->get_height());
    if (tw <= 0.0f || th <= 0.0f)
        return;
    // The border is in sprite pixels, not scaled by the pixel size.
    FillPixelRect(verts, uvs, cols,
                  DazazEngine::Object::ObjectToBool(engineSprite) ? engineSprite->get_textureRect()
                                                                  : Rect::RectConstruct(0.0f, 0.0f, tw, th),
                  border, tw, th);
}

// --- Frame animation -----------------------------------------------------------

float UIDazaz2DSpriteAnimation::Now()
{
    return useRealTime ? RealTime::real_time_unscaled_time() : DazazEngine::Time::get_time();
}

// Shows the current frame and restarts the frame timer. The targets are searched for only while
// neither is live, and the component disables itself if there is none. A SpriteRenderer is
// preferred over the widget when both exist.
void UIDazaz2DSpriteAnimation::ShowFrame()
{
    if (!DazazEngine::Object::ObjectToBool(spriteRenderer) && !DazazEngine::Object::ObjectToBool(uiSprite))
    {
        spriteRenderer = GetComponent<DazazEngine::SpriteRenderer>();
        uiSprite = GetComponent<UIDazaz2DSprite>();
        if (!DazazEngine::Object::ObjectToBool(spriteRenderer) && !DazazEngine::Object::ObjectToBool(uiSprite))
        {
            set_enabled(false);
            return;
        }
    }
    // The rate's sign gives only the direction, so the interval uses its absolute value: -20 gives
    // 0.05. The test avoids dividing by zero.
    if (frameRate != 0)
        nextFrameTime = Now() + std::fabs(1.0f / float(frameRate));
    if (frameIndex < 0 || frameIndex >= FrameCount())
        return;
    DazazEngine::Sprite* frame = frames->Data()[frameIndex];
    if (DazazEngine::Object::ObjectToBool(spriteRenderer))
        spriteRenderer->SpriteRendererSetSprite(frame);
    else
        uiSprite->pendingSprite = frame;
}

// Advances at most one frame per call, so time lost in a long pause is not made up. With a rate of
// zero the component stays enabled but does not move.
void UIDazaz2DSpriteAnimation::Update()
{
    const int32_t count = FrameCount();
    if (count == 0)
    {
        set_enabled(false);
        return;
    }
    if (frameRate == 0)
        return;
    const float time = Now();
    if (!(time > nextFrameTime))
        return;
    nextFrameTime = time;
    const int32_t next = frameRate < 0 ? frameIndex - 1 : frameIndex + 1;
    // A sequence that does not loop stops before frameIndex changes, so its final frame stays
    // visible and Play can tell that it had ended.
    if (!looping && (next < 0 || next >= count))
    {
        set_enabled(false);
        return;
    }
    // Only a looping sequence can get here with next outside the range, after stepping past either
    // end.
    frameIndex = UIMath::RepeatIndex(next, count);
    ShowFrame();
}

// A stopped sequence without looping starts over only if its next step would leave the range. With
// four frames played forward, index 3 restarts at 0, while index 1 resumes at 1.
void UIDazaz2DSpriteAnimation::Play()
{
    const int32_t count = FrameCount();
    if (count == 0)
        return;
    if (!get_enabled() && !looping)
    {
        const int32_t next = frameRate < 0 ? frameIndex - 1 : frameIndex + 1;
        if (next < 0 || next >= count)
            frameIndex = frameRate < 0 ? count - 1 : 0;
    }
    // Enabling comes before ShowFrame because ShowFrame may disable the component again when it
    // finds nothing to draw on.
    set_enabled(true);
    ShowFrame();
}

// Returns to the first frame in playing direction without changing the enabled state. With no
// frames and a negative rate the index becomes -1, which the range check in ShowFrame catches.
void UIDazaz2DSpriteAnimation::Rewind()
{
    frameIndex = frameRate < 0 ? FrameCount() - 1 : 0;
    ShowFrame();
}

// The Override entries place these methods in slots of the base class, which is how calls such as
// get_shader and get_mainTexture above arrive at the sprite's own versions.
void UIDazaz2DSprite::DefineClass(ro2ded::ClassBuilder<UIDazaz2DSprite>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIDazaz2DSprite")
        .Parent<UISpriteBase>()
        .Field("engineSprite", &UIDazaz2DSprite::engineSprite, ro2ded::kFieldPrivate)
        .Field("material", &UIDazaz2DSprite::material, ro2ded::kFieldPrivate)
        .Field("shader", &UIDazaz2DSprite::shader, ro2ded::kFieldPrivate)
        .Field("border", &UIDazaz2DSprite::border, ro2ded::kFieldPrivate)
        .Field("keepAspect", &UIDazaz2DSprite::keepAspect)
        .Field("pixelSize", &UIDazaz2DSprite::pixelSize, ro2ded::kFieldPrivate)
        .Field("pendingSprite", &UIDazaz2DSprite::pendingSprite)
        .Field("premultipliedState", &UIDazaz2DSprite::premultipliedState, ro2ded::kFieldPrivate)
        .Override(getMaterialSlot, &UIDazaz2DSprite::EngineSpriteGetMaterial)
        .Override(setMaterialSlot, &UIDazaz2DSprite::EngineSpriteSetMaterial)
        .Override(getShaderSlot, &UIDazaz2DSprite::EngineSpriteGetShader)
        .Override(setShaderSlot, &UIDazaz2DSprite::EngineSpriteSetShader)
        .Override(getMainTextureSlot, &UIDazaz2DSprite::EngineSpriteGetMainTexture)
        .Override(premultipliedAlphaSlot, &UIDazaz2DSprite::EngineSpritePremultipliedAlpha)
        .Override(pixelSizeSlot, &UIDazaz2DSprite::EngineSpritePixelSize)
        .Override(getBorderSlot, &UIDazaz2DSprite::EngineSpriteGetBorder)
        .Override(setBorderSlot, &UIDazaz2DSprite::EngineSpriteSetBorder)
        .Override(drawingDimensionsSlot, &UIDazaz2DSprite::EngineSpriteDrawingDimensions)
        .Override(OnUpdateSlot, &UIDazaz2DSprite::EngineSpriteOnUpdate)
        .Override(MakePixelPerfectSlot, &UIDazaz2DSprite::EngineSpriteMakePixelPerfect)
        .Override(OnFillSlot, &UIDazaz2DSprite::EngineSpriteOnFill)
        .Method("get_engineSprite", &UIDazaz2DSprite::get_engineSprite)
        .Method("set_engineSprite", &UIDazaz2DSprite::set_engineSprite);
}

// frameIndex, frameRate, the two targets and the deadline are registered as private, while the
// rate is also offered through its accessor methods.
void UIDazaz2DSpriteAnimation::DefineClass(ro2ded::ClassBuilder<UIDazaz2DSpriteAnimation>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIDazaz2DSpriteAnimation")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("frameIndex", &UIDazaz2DSpriteAnimation::frameIndex, ro2ded::kFieldPrivate)
        .Field("frameRate", &UIDazaz2DSpriteAnimation::frameRate, ro2ded::kFieldPrivate)
        .Field("useRealTime", &UIDazaz2DSpriteAnimation::useRealTime)
        .Field("looping", &UIDazaz2DSpriteAnimation::looping)
        .Field("frames", &UIDazaz2DSpriteAnimation::frames)
        .Field("spriteRenderer", &UIDazaz2DSpriteAnimation::spriteRenderer, ro2ded::kFieldPrivate)
        .Field("uiSprite", &UIDazaz2DSpriteAnimation::uiSprite, ro2ded::kFieldPrivate)
        .Field("nextFrameTime", &UIDazaz2DSpriteAnimation::nextFrameTime, ro2ded::kFieldPrivate)
        .Method("get_isRunning", &UIDazaz2DSpriteAnimation::get_isRunning)
        .Method("get_frameRate", &UIDazaz2DSpriteAnimation::get_frameRate)
        .Method("set_frameRate", &UIDazaz2DSpriteAnimation::set_frameRate)
        .Method("Play", &UIDazaz2DSpriteAnimation::Play)
        .Method("Pause", &UIDazaz2DSpriteAnimation::Pause)
        .Method("Rewind", &UIDazaz2DSpriteAnimation::Rewind)
        .Method("ShowFrame", &UIDazaz2DSpriteAnimation::ShowFrame)
        .Method("Start", &UIDazaz2DSpriteAnimation::Start)
        .Method("Update", &UIDazaz2DSpriteAnimation::Update);
}
