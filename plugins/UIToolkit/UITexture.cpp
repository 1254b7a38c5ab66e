/*
 * Draws one texture on a widget and decides how a change reaches the screen. The texture and
 * shader setters either patch a draw call that holds only this widget, or take the widget out of
 * its panel, store the value and mark it as changed. A material, when there is one, supplies the
 * shader, and also the texture if none is assigned directly. For a fixed aspect the update step
 * narrows the draw region, and the drawing dimensions are then computed through that region. The
 * fill turns the normalized UV rectangle into texture pixels and leaves the geometry to the sprite
 * base.
 */
#include "plugins/UIToolkit/UITexture.h"

#include "managed/engine/Mathf.h"
#include "managed/engine/SerializationAttributes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Mathf;
using DazazEngine::Rect;
using DazazEngine::Vector2;
using DazazEngine::Vector4;

// The widget count matters because a direct write to a shared draw call would change the look of
// the other widgets in it.
bool UITexture::OwnsDrawCallAlone()
{
    return drawCall != nullptr && drawCall->widgetCount == 1 && assignedMaterial == nullptr;
}

// A directly assigned texture wins over the material's main texture. The result is null when there
// is neither, and the update, sizing and fill steps below then stop early.
DazazEngine::Texture* UITexture::TextureGetMainTexture()
{
    if (DazazEngine::Object::ObjectToBool(assignedTexture))
        return assignedTexture;
    if (DazazEngine::Object::ObjectToBool(assignedMaterial))
        return assignedMaterial->MaterialGetMainTexture();
    return nullptr;
}

void UITexture::TextureSetMainTexture(DazazEngine::Texture* value)
{
    if (assignedTexture == value)
        return;
    if (OwnsDrawCallAlone())
    {
        assignedTexture = value;
        drawCall->set_mainTexture(value);
        return;
    }
    // The widget leaves the panel while it still holds the old texture; the new one is stored only
    // afterwards.
    RemoveFromPanel();
    assignedTexture = value;
    premultipliedState = -1;
    MarkAsChanged();
}

void UITexture::TextureSetMaterial(DazazEngine::Material* value)
{
    if (assignedMaterial == value)
        return;
    RemoveFromPanel();
    // Material and shader replace each other: a new material drops the assigned shader, and the
    // full path of TextureSetShader drops the material.
    assignedShader = nullptr;
    assignedMaterial = value;
    premultipliedState = -1;
    MarkAsChanged();
}

DazazEngine::Shader* UITexture::TextureGetShader()
{
    if (DazazEngine::Object::ObjectToBool(assignedMaterial))
        return assignedMaterial->get_shader();
    // The default is looked up on demand and kept in the serialized field, so this getter can
    // change the widget's state.
    if (assignedShader == nullptr)
        assignedShader = FindDefaultShader();
    return assignedShader;
}

void UITexture::TextureSetShader(DazazEngine::Shader* value)
{
    if (assignedShader == value)
        return;
    // OwnsDrawCallAlone requires a null material, so this path has none to clear.
    if (OwnsDrawCallAlone())
    {
        assignedShader = value;
        drawCall->set_shader(value);
        return;
    }
    RemoveFromPanel();
    assignedShader = value;
    premultipliedState = -1;
    assignedMaterial = nullptr;
    MarkAsChanged();
}

void UITexture::TextureSetBorder(Vector4 value)
{
    if (border == value)
        return;
    border = value;
    MarkAsChanged();
}

void UITexture::set_uvRect(Rect value)
{
    if (uvRect.m_XMin == value.m_XMin && uvRect.m_YMin == value.m_YMin && uvRect.m_Width == value.m_Width &&
        uvRect.m_Height == value.m_Height)
        return;
    uvRect = value;
    MarkAsChanged();
}

void UITexture::set_fixedAspect(bool value)
{
    if (fixedAspect == value)
        return;
    fixedAspect = value;
    // TextureOnUpdate leaves the region alone once the aspect is free, so a narrowed region would
    // stay behind without this reset. When the aspect becomes fixed, the next update narrows it
    // again.
    drawRegion = Vector4{0.0f, 0.0f, 1.0f, 1.0f};
    MarkAsChanged();
}

bool UITexture::TexturePremultipliedAlpha()
{
    // -1 means not worked out yet; the answer is then kept as 0 or 1 until the state is set back
    // to -1.
    if (premultipliedState == -1)
    {
        DazazEngine::Material* m = get_material();
        premultipliedState =
            IsPremultipliedShader(DazazEngine::Object::ObjectToBool(m) ? m->get_shader() : nullptr) ? 1 : 0;
    }
    return premultipliedState == 1;
}

Vector4 UITexture::TextureDrawingDimensions()
{
    const Vector2 offset = get_pivotOffset();
    const float w = float(width), h = float(height);
    float x0 = -offset.x * w, y0 = -offset.y * h;
    float x1 = w - offset.x * w, y1 = h - offset.y * h;
    const DrawMode mode = get_drawMode();
    if (DazazEngine::Object::ObjectToBool(assignedTexture) && mode != DrawMode::Tiled)
    {
        const int32_t tw = assignedTexture->get_width(), th = assignedTexture->get_height();
        float sx = 1.0f, sy = 1.0f;
        int32_t ox = 0, oy = 0;
        // An odd texture size leaves one texel of padding, scaled to the widget. A 101 wide
        // texture on a 102 wide widget gives sx = 102 / 101, so about 1.01 is cut and about 100.99
        // units are drawn. Other modes keep ox and oy at 0 and lose nothing.
        if (tw > 0 && th > 0 && (mode == DrawMode::Simple || mode == DrawMode::Filled))
        {
            sy = h / float(th);
            oy = th & 1;
            sx = w / float(tw);
            ox = tw & 1;
        }
        // Mirroring moves the padding to the opposite edge, so the cut has to change sides with
        // it.
        if (mirror == Mirror::MirrorY || mirror == Mirror::MirrorXY)
            y0 += sy * float(oy);
        else
            y1 -= sy * float(oy);
        if (mirror == Mirror::MirrorX || mirror == Mirror::MirrorXY)
            x0 += sx * float(ox);
        else
            x1 -= sx * float(ox);
    }
    float bw = 0.0f, bh = 0.0f;
    // A fixed aspect passes zero border sums on; otherwise x + z is the horizontal sum and y + w
    // the vertical one.
    if (!fixedAspect)
    {
        const Vector4 b = get_border();
        bw = b.x + b.z;
        bh = b.y + b.w;
    }
    return InDrawRegion(x0, y0, x1, y1, bw, bh);
}

void UITexture::TextureOnUpdate()
{
    WidgetOnUpdate();
    if (!fixedAspect)
        return;
    DazazEngine::Texture* tex = get_mainTexture();
    if (!DazazEngine::Object::ObjectToBool(tex))
        return;
    int32_t tw = tex->get_width(), th = tex->get_height();
    // Odd sizes count as the next even number, the same rounding TextureMakePixelPerfect uses for
    // the widget's size.
    tw += tw & 1;
    th += th & 1;
    const float W = float(width), H = float(height);
    // A texture or widget without extent has no aspect to keep.
    if (th == 0 || W <= 0.0f || H <= 0.0f)
        return;
    const float ta = float(tw) / float(th);
    // The texture is relatively wider than the widget, so equal strips stay free above and below.
    // A 200 x 100 texture on a 100 x 100 widget has ta = 2 and fills 50 units of height, so d =
    // 0.25 and the region runs from 0.25 to 0.75.
    if (ta >= W / H)
    {
        const float d = (H - W / ta) / H * 0.5f;
        set_drawRegion(Vector4{0.0f, d, 1.0f, 1.0f - d});
    }
    else
    {
        const float d = (W - ta * H) / W * 0.5f;
        set_drawRegion(Vector4{d, 0.0f, 1.0f - d, 1.0f});
    }
}

void UITexture::TextureMakePixelPerfect()
{
    UIWidgetMakePixelPerfect();
    const DrawMode mode = get_drawMode();
    if (mode == DrawMode::Tiled)
        return;
    DazazEngine::Texture* tex = get_mainTexture();
    if (!DazazEngine::Object::ObjectToBool(tex))
        return;
    // A bordered sliced or per-part widget keeps the size it has after the base's step, as does a
    // tiled one.
    if ((mode == DrawMode::Sliced || mode == DrawMode::PerPart) && get_hasBorder())
        return;
    const int32_t tw = tex->get_width(), th = tex->get_height();
    set_width(tw + (tw & 1));
    set_height(th + (th & 1));
}

void UITexture::TextureOnFill(Verts* verts, Uvs* uvs, Cols* cols)
{
    DazazEngine::Texture* tex = get_mainTexture();
    if (!DazazEngine::Object::ObjectToBool(tex))
        return;
    const float tw = float(tex->get_width()), th = float(tex->get_height());
    // A texture without size has no pixel rectangle to draw.
    if (tw <= 0.0f || th <= 0.0f)
        return;
    // With a 256 x 128 texture, a UV rectangle at (0.25, 0) of size 0.5 x 1 becomes the pixel
    // rectangle (64, 0, 128, 128). The border is handed over unscaled.
    FillPixelRect(
        verts, uvs, cols,
        Rect::RectConstruct(uvRect.m_XMin * tw, uvRect.m_YMin * th, tw * uvRect.m_Width, th * uvRect.m_Height), border,
        tw, th);
}

// Each Override ties a slot of the base to the method here that answers it, so a new override
// needs both the method and its entry in this chain.
void UITexture::DefineClass(ro2ded::ClassBuilder<UITexture>& c)
{
    // The widget's stored state is private and kept through SerializeField;
    // the premultiplied-alpha answer is worked out again after loading.
    c.Name(uitoolkit::kAssembly, "", "UITexture")
        .Parent<UISpriteBase>()
        .Field("uvRect", &UITexture::uvRect, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("assignedTexture", &UITexture::assignedTexture, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("assignedMaterial", &UITexture::assignedMaterial, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("assignedShader", &UITexture::assignedShader, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("border", &UITexture::border, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("fixedAspect", &UITexture::fixedAspect, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("premultipliedState", &UITexture::premultipliedState, ro2ded::kFieldPrivate)
        .Override(getMainTextureSlot, &UITexture::TextureGetMainTexture)
        .Override(setMainTextureSlot, &UITexture::TextureSetMainTexture)
        .Override(getMaterialSlot, &UITexture::TextureGetMaterial)
        .Override(setMaterialSlot, &UITexture::TextureSetMaterial)
        .Override(getShaderSlot, &UITexture::TextureGetShader)
        .Override(setShaderSlot, &UITexture::TextureSetShader)
        .Override(getBorderSlot, &UITexture::TextureGetBorder)
        .Override(setBorderSlot, &UITexture::TextureSetBorder)
        .Override(premultipliedAlphaSlot, &UITexture::TexturePremultipliedAlpha)
        .Override(drawingDimensionsSlot, &UITexture::TextureDrawingDimensions)
        .Override(MakePixelPerfectSlot, &UITexture::TextureMakePixelPerfect)
        .Override(OnFillSlot, &UITexture::TextureOnFill)
        .Override(OnUpdateSlot, &UITexture::TextureOnUpdate)
        .Method("get_uvRect", &UITexture::get_uvRect)
        .Method("set_uvRect", &UITexture::set_uvRect)
        .Method("get_fixedAspect", &UITexture::get_fixedAspect)
        .Method("set_fixedAspect", &UITexture::set_fixedAspect);
}
