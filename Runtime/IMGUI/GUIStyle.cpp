/*
 * Draws and measures immediate-mode controls from a style. A draw call picks the look for the
 * control's state, paints the background, then any selection, underline or caret, and last the
 * image and text, which LayoutGUIContent places. Drawing, sizing and cursor queries all get their
 * text meshes through the text rendering module, nearly all by way of GetStyleTextGenerator.
 * Drawing shares one global clip matrix: a helper that narrows it sets it back to the visible
 * rectangle of the clip stack before it returns. Materials, fonts, the clip texture and the skin
 * are made or loaded on demand and remembered by instance ID.
 */
#include "Runtime/IMGUI/GUIStyle.h"

#include <algorithm>
#include <cmath>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Immediate/DrawGUITexture.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/TextureSheetBinding.h"
#include "Runtime/IMGUI/FillGeneratedTexture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/ITextRendering.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/TypeRegistry.h"

namespace GUIStyleDetail
{
// Position, normal and colour, as the text meshes are laid out.
constexpr int kTextMeshChannels = 13;
// At 16 texels a side, ClipTexel leaves an opaque inner square of 14 by 14, from index 1 to 14.
constexpr int kClipTextureSize = 16;

// Instance IDs are kept instead of pointers: each use looks the object up again, so one that can
// no longer be found leads to the next fallback or a reload and not to a dangling pointer.
// g_DefaultFont is set from outside, while GetStyleFont and GetGUIDefaultSkin fill the other two.
InstanceID g_DefaultFont = kInstanceIDNone;
InstanceID g_BuiltinFont = kInstanceIDNone;
InstanceID g_DefaultSkin = kInstanceIDNone;
Texture2D* g_ClipTexture = nullptr;

// Opaque inside, one transparent texel all around: sampling outside the
// mapped rectangle cuts drawing.
void ClipTexel(Texture2D*, UInt8* pixel, int x, int y, int width, int height)
{
    const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
    *pixel = border ? 0 : 255;
}

// Builds the clip texture and publishes it under the global name _GUIClipTexture. The storage has
// to exist before FillGeneratedTexture runs, and the texels have to be written before UploadImage
// hands them on. Keeping the result is left to GetGUIClipTexture.
Texture2D* CreateClipTexture()
{
    Texture2D* texture =
        static_cast<Texture2D*>(Object::CreateByType(TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject));
    texture->Reset();
    texture->SetHideFlags(125);
    texture->SetName("DazazGUIClip");
    texture->InitTexture(kClipTextureSize, kClipTextureSize, TextureFormat(1), 0, 1, -1, 0);
    FillGeneratedTexture(*texture, &ClipTexel);
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    texture->UploadImage();
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    // The global property sheet may not exist; the texture is then still made and returned, just
    // not bound here.
    if (context.properties != nullptr)
    {
        const TextureSheetBinding binding(*texture);
        context.properties->SetTexture(FastPropertyName("_GUIClipTexture"), &binding);
    }
    return texture;
}

Material* CreateGUIMaterial(const char* shaderName)
{
    // Called for its side effect: the first call creates the clip texture and binds it globally,
    // so that is done before a material whose shader samples it is handed out.
    GetGUIClipTexture();
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    return Material::CreateMaterial(shader, 61);
}

// Returns the material whose ID is in kept, or makes a new one and stores its ID there. The
// caller's variable is the whole cache, so each shader name needs a variable of its own. If
// creation fails, kept goes back to none and the next call tries again.
Material* KeptMaterial(InstanceID& kept, const char* shaderName)
{
    if (Material* material = dynamic_cast<Material*>(FindObjectFromInstanceID(kept)))
        return material;
    Material* material = CreateGUIMaterial(shaderName);
    kept = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    return material;
}

InstanceID g_BlitMaterial = kInstanceIDNone;
InstanceID g_BlendMaterial = kInstanceIDNone;
InstanceID g_TextMaterial = kInstanceIDNone;

// Halves the alpha while the GUI is disabled, so an opaque colour is drawn at 0.5. The colour is
// taken by value, which leaves the caller's copy as it was.
ColorRGBA Disabled(ColorRGBA color, const GUIDisplayState& state)
{
    if (!state.enabled)
        color.a *= 0.5f;
    return color;
}

// An ID that resolves to nothing, or to an object that is not a Texture2D, gives null, which the
// callers treat as a content without an image.
Texture2D* ImageOf(const GUIContent& content)
{
    return dynamic_cast<Texture2D*>(FindObjectFromInstanceID(content.image));
}

// No image gives (0, 0). The layout and size code tests for a width or height above zero instead
// of carrying a separate flag.
Vector2f ImageSize(const Texture* image)
{
    return image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight())) : Vector2f(0, 0);
}

// Halves go up for negative values too: 2.5 becomes 3 and -2.5 becomes -2. Neighbouring edges at
// the same coordinate therefore land on the same pixel on both sides of zero.
float RoundHalf(float v)
{
    return std::floor(v + 0.5f);
}

// Rectangles that do not meet give a size of zero, never a negative one: spans 0 to 10 and 20 to
// 30 give x 20 and width 0. DrawContent relies on this to see that nothing is left to draw.
Rectf Intersect(const Rectf& a, const Rectf& b)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return Rectf(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// A null border draws the texture plainly, as for images, carets and selection quads. Backgrounds
// pass the style's border, whose widths go on in the order left, right, top, bottom.
void DrawQuad(const Rectf& rect, Texture* texture, const ColorRGBA& color, const RectOffset* border)
{
    if (border == nullptr)
    {
        DrawGUITexture(rect, texture, ColorRGBA32(color), GetGUIBlendMaterial(), -1);
        return;
    }
    const int l = border != nullptr ? border->left : 0, r = border != nullptr ? border->right : 0;
    const int t = border != nullptr ? border->top : 0, b = border != nullptr ? border->bottom : 0;
    DrawGUITexture(rect, texture, l, r, t, b, ColorRGBA32(color), GetGUIBlendMaterial(), -1);
}

// Draws the generator's mesh at the place its text takes in rect. Colour and font texture are
// written into the one shared text material, so they must be set on every call and before SetPass;
// otherwise the text would show the values of the previous string.
void DrawText(TextMeshGenerator& generator, const Rectf& rect, const ColorRGBA& color, TextRendering::Font* font)
{
    Material* material = GetGUITextMaterial();
    if (material == nullptr || generator.GetMesh() == nullptr)
        return;
    material->SetColor(FastPropertyName("_Color"), color);
    if (font != nullptr)
        material->SetTexture(FastPropertyName("_MainTex"), font->GetTexture().Get());
    GfxDevice& device = GetGfxDevice();
    // The view is replaced by a plain shift, because the mesh is laid out around its own origin
    // and not in GUI coordinates. Both matrices are put back after the passes; without that,
    // whatever is drawn next would be displaced by this text's offset.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Vector2f offset = generator.GetRawTextOffset(rect);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
    device.SetViewMatrix(view);
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        material->SetPass(pass, ShaderPassContext::GetGlobal());
        DrawMeshThroughDynamicBuffer(kTextMeshChannels, *generator.GetMesh());
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// The content of a style in its box: what item 4 of drawing does, shared by
// plain drawing and drawing with a text selection.
void DrawContent(GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const GUIContent& content,
                 const GUIStyleState& styleState)
{
    const ColorRGBA imageColor = Disabled(state.color * state.contentColor, state);
    ColorRGBA textColor = styleState.m_TextColor * (state.color * state.contentColor);
    textColor = Disabled(textColor, state);

    TextMeshGenerator* generator = nullptr;
    Vector2f textSize(0, 0);
    // The text is generated before the layout, since LayoutGUIContent needs its measured size.
    // Without text, or without a generator, the size stays (0, 0) and no text rectangle results.
    if (style.m_ImagePosition != kImageOnly && !content.text.empty())
    {
        generator = style.GetStyleTextGenerator(state, rect, content, textColor);
        if (generator != nullptr)
            textSize = Vector2f(generator->GetBounds().width, generator->GetBounds().height);
    }
    Texture2D* image = style.m_ImagePosition != kTextOnly ? ImageOf(content) : nullptr;
    const Rectf box = style.m_Padding.Remove(rect);
    const GUIContentLayout layout = LayoutGUIContent(box, ImageSize(image), textSize, style.m_ImagePosition,
                                                     style.m_Alignment, style.m_ContentOffset);
    const Rectf& visible = state.clipStack.GetVisibleRect();
    bool clipped = false;
    // Cutting at the box is needed only if the style clips and the content is larger than the box.
    // The clip rectangle moves by the content offset, as the content itself does, plus the clip
    // offset, and is then limited to the visible area so that a control cannot draw outside its
    // group.
    if (style.m_TextClipping == 1 && (layout.neededWidth > box.width || layout.neededHeight > box.height))
    {
        Rectf clip = box;
        clip.x += style.m_ContentOffset.x + style.m_ClipOffset.x;
        clip.y += style.m_ContentOffset.y + style.m_ClipOffset.y;
        clip = Intersect(clip, visible);
        // Nothing of the box is visible. The return comes before the matrix is changed, so there
        // is nothing to restore.
        if (clip.width <= 0.0f || clip.height <= 0.0f)
            return;
        SetGUIClipTextureMatrix(clip, Matrix4x4f::identity);
        clipped = true;
    }
    else
        SetGUIClipTextureMatrix(visible, Matrix4x4f::identity);
    if (generator != nullptr && layout.textRect.width > 0.0f)
        DrawText(*generator, layout.textRect, textColor, style.GetStyleFont());
    if (image != nullptr && layout.imageRect.width > 0.0f)
        DrawQuad(layout.imageRect, image, imageColor, nullptr);
    // The clip matrix is shared by all GUI drawing; left at this box, it would cut the controls
    // drawn after this one.
    if (clipped)
        SetGUIClipTextureMatrix(visible, Matrix4x4f::identity);
}

void DrawBackground(GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const GUIStyleState& styleState)
{
    // Set before the test for a background, so it also happens for styles that have none.
    // DrawWithTextSelection depends on it: CursorBox leaves the matrix alone when the style does
    // not clip, and the caret is then drawn with the one set here.
    SetGUIClipTextureMatrix(state.clipStack.GetVisibleRect(), Matrix4x4f::identity);
    Texture2D* background = styleState.m_Background.Get();
    if (background == nullptr)
        return;
    const ColorRGBA color = Disabled(state.color * state.backgroundColor, state);
    // Only the background uses the rectangle changed by m_Overflow. Content is laid out from the
    // control's own rectangle, so changing the overflow does not move text or image.
    DrawQuad(style.m_Overflow.Add(rect), background, color, &style.m_Border);
}

// The content box of cursor and selection drawing; sets the clip texture
// matrix to it when the style clips.
Rectf CursorBox(const GUIStyle& style, const GUIDisplayState& state, const Rectf& rect)
{
    Rectf box = style.m_Padding.Remove(rect);
    if (style.m_TextClipping == 1)
    {
        box = Intersect(box, state.clipStack.GetVisibleRect());
        box.x += style.m_ContentOffset.x + style.m_ClipOffset.x;
        box.y += style.m_ContentOffset.y + style.m_ClipOffset.y;
        SetGUIClipTextureMatrix(box, Matrix4x4f::identity);
    }
    return box;
}

// Draws a caret if both indices are equal, otherwise the quads of the selected range. A disabled
// GUI shows neither. The clip matrix must already be set on entry, because CursorBox changes it
// only for styles that clip.
void DrawCursorAndSelection(GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const GUIContent& content,
                            int cursor, int select, const ColorRGBA& cursorColor, const ColorRGBA& selectionColor)
{
    if (!state.enabled)
        return;
    const Rectf box = CursorBox(style, state, rect);
    const float lineHeight = style.GetLineHeight();
    Texture* white = GetWhiteTexture();
    // GetCursorPixelPosition adds the clip offset to its result. It is taken off again here, which
    // leaves the text position plus the content offset.
    auto position = [&](int index)
    { return style.GetCursorPixelPosition(state, rect, content, index) - style.m_ClipOffset; };
    if (cursor == select)
    {
        Vector2f p = position(cursor);
        // A caret behind the last character would fall just outside a control that the text fills.
        // With the right edge at 110 and the caret at 110 it is drawn at 109, inside the control.
        if (cursor == int(content.text.size()) && p.x >= rect.x + rect.width)
            p.x -= 1.0f;
        DrawQuad(Rectf(p.x, p.y, 1.0f, lineHeight), white, cursorColor * state.color, nullptr);
    }
    else
    {
        // The user may have selected backwards. Ordering the indices makes p the earlier position
        // in the text, as GetSelectionRects requires.
        const Vector2f p = position(std::min(cursor, select));
        const Vector2f q = position(std::max(cursor, select));
        for (const Rectf& quad : GetSelectionRects(p, q, box, lineHeight))
            DrawQuad(quad, white, selectionColor * state.color, nullptr);
    }
    SetGUIClipTextureMatrix(state.clipStack.GetVisibleRect(), Matrix4x4f::identity);
}

// Underlines the text between two indices, which may come in either order. Each line before the
// last is underlined to the right edge of the box, and the last one up to the end position.
void DrawComposition(GUIStyle& style, GUIDisplayState& state, const Rectf& rect, const GUIContent& content,
                     const GUIStyleState& styleState, int first, int last)
{
    if (!state.enabled)
        return;
    SetGUIClipTextureMatrix(state.clipStack.GetVisibleRect(), Matrix4x4f::identity);
    const Rectf box = CursorBox(style, state, rect);
    const float lineHeight = style.GetLineHeight();
    const ColorRGBA color = styleState.m_TextColor * state.color * state.contentColor;
    // Three percent of the line height, but at least one pixel: a line height of 20 gives 1 and
    // one of 50 gives 1.5.
    const float thickness = std::max(lineHeight * 0.03f, 1.0f);
    Texture* white = GetWhiteTexture();
    auto position = [&](int index)
    { return style.GetCursorPixelPosition(state, rect, content, index) - style.m_ClipOffset; };
    const Vector2f p = position(std::min(first, last));
    const Vector2f q = position(std::max(first, last));
    float top = p.y, x = p.x;
    // A line height below one pixel would never reach the last line.
    const float step = std::max(std::ceil(lineHeight), 1.0f);
    // The small tolerance keeps a rounding difference between top and q.y from counting as one
    // more line. With p at (30, 0), q at (50, 32) and a line height of 16, the loop underlines the
    // lines at 0 and 16, the second from the left edge of the box, and the line at 32 is left to
    // the call after the loop.
    while (top < q.y - 0.01f)
    {
        DrawQuad(Rectf(x, top + 0.95f * lineHeight - thickness, box.x + box.width - x + 1.0f, thickness), white, color,
                 nullptr);
        top += step;
        x = box.x;
    }
    DrawQuad(Rectf(x, top + 0.95f * lineHeight - thickness, q.x - x + 1.0f, thickness), white, color, nullptr);
    SetGUIClipTextureMatrix(state.clipStack.GetVisibleRect(), Matrix4x4f::identity);
}
} // namespace GUIStyleDetail

// Later choices override earlier ones: hover, then focus, then active, which counts only while the
// pointer is also over the control. The result refers to a member of this style, so it must not be
// used after the style is gone.
const GUIStyleState& GUIStyle::SelectStyleState(const GUIDisplayState& state, bool hover, bool active, bool on,
                                                bool focused) const
{
    const GUIStyleState& hoverState = on ? m_OnHover : m_Hover;
    const GUIStyleState& focusedState = on ? m_OnFocused : m_Focused;
    const GUIStyleState& activeState = on ? m_OnActive : m_Active;
    // The on-normal state is used only if it has a background; otherwise a control that is on
    // falls back to the plain normal state, text colour included. The hover, focused and active
    // states have no such fallback to their off versions.
    const GUIStyleState& normal = on && m_OnNormal.HasBackground() ? m_OnNormal : m_Normal;
    if (!state.enabled)
        return normal;
    const GUIStyleState* chosen = nullptr;
    if (hover && hoverState.HasBackground())
        chosen = &hoverState;
    // A focused control without a focused background borrows the hover look, even if the pointer
    // is elsewhere.
    if (focused)
    {
        if (focusedState.HasBackground())
            chosen = &focusedState;
        else if (hoverState.HasBackground())
            chosen = &hoverState;
    }
    if (hover && active && activeState.HasBackground())
        chosen = &activeState;
    return chosen != nullptr ? *chosen : normal;
}

void GUIStyle::Draw(GUIDisplayState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive,
                    bool on, bool hasKeyboardFocus)
{
    using namespace GUIStyleDetail;
    if (!IsGfxDeviceActive())
        return;
    // The edges are rounded, not the sizes.
    const float x = RoundHalf(rect.x), y = RoundHalf(rect.y);
    const float w = m_FixedWidth != 0.0f ? m_FixedWidth : rect.width;
    const float h = m_FixedHeight != 0.0f ? m_FixedHeight : rect.height;
    // With x 10.4 and width 20.3 the edges 10.4 and 30.7 become 10 and 31, so the width is 21. A
    // control that starts at 30.7 then begins at 31 as well, with no gap or overlap between the
    // two.
    const Rectf r(x, y, RoundHalf(rect.x + w) - x, RoundHalf(rect.y + h) - y);
    const Rectf& visible = state.clipStack.GetVisibleRect();
    // Skips controls entirely above or below the visible area, which saves generating text for the
    // hidden rows of a long list. There is no such test sideways; there the clip texture does the
    // cutting.
    if (r.y + r.height < visible.y || r.y > visible.y + visible.height)
        return;
    const GUIStyleState& styleState =
        SelectStyleState(state, isHover && GetGUISharedState().allowHover, isActive, on, hasKeyboardFocus);
    DrawBackground(*this, state, r, styleState);
    DrawContent(*this, state, r, content, styleState);
}

void GUIStyle::DrawWithTextSelection(GUIDisplayState& state, const Rectf& rect, const GUIContent& content, bool isHover,
                                     bool isActive, bool on, bool hasKeyboardFocus, int firstIndex, int lastIndex,
                                     bool drawAsComposition, const ColorRGBA& cursorColor,
                                     const ColorRGBA& selectionColor)
{
    using namespace GUIStyleDetail;
    if (!IsGfxDeviceActive())
        return;
    // Here position and size are rounded separately: x 10.4 with width 20.3 gives 10 and 20, where
    // Draw arrives at a width of 21.
    const Rectf r(RoundHalf(rect.x), RoundHalf(rect.y), RoundHalf(m_FixedWidth != 0.0f ? m_FixedWidth : rect.width),
                  RoundHalf(m_FixedHeight != 0.0f ? m_FixedHeight : rect.height));
    const GUIStyleState& styleState = SelectStyleState(state, isHover, isActive, on, hasKeyboardFocus);
    // The order is the stacking order: background, then underline, selection or caret, then the
    // text on top, so a selection quad does not cover the characters.
    DrawBackground(*this, state, r, styleState);
    if (hasKeyboardFocus)
    {
        int cursor = firstIndex;
        if (drawAsComposition)
        {
            DrawComposition(*this, state, r, content, styleState, firstIndex, lastIndex);
            // Passing the last index twice makes DrawCursorAndSelection draw a caret at the end of
            // the composition instead of highlighting the range that was just underlined.
            cursor = lastIndex;
        }
        DrawCursorAndSelection(*this, state, r, content, cursor, lastIndex, cursorColor, selectionColor);
    }
    DrawContent(*this, state, r, content, styleState);
}

// Draws just the caret, one pixel wide and one line high. It takes rect as given, without
// rounding, and sets no clip matrix, so the one in force at the call applies.
void GUIStyle::DrawCursor(GUIDisplayState& state, const Rectf& rect, const GUIContent& content, int index,
                          const ColorRGBA& cursorColor)
{
    if (!state.enabled || !IsGfxDeviceActive())
        return;
    const Vector2f p = GetCursorPixelPosition(state, rect, content, index) - m_ClipOffset;
    GUIStyleDetail::DrawQuad(Rectf(p.x, p.y, 1.0f, GetLineHeight()), GetWhiteTexture(), cursorColor * state.color,
                             nullptr);
}

// Works out the space image and text need together, aligns that block in the box, then places both
// parts inside it. A part without size keeps its default rectangle, and DrawContent skips a part
// whose width is not above zero.
GUIContentLayout LayoutGUIContent(const Rectf& c, Vector2f imageSize, Vector2f textSize, int imagePosition,
                                  int alignment, const Vector2f& offset)
{
    float iw = imageSize.x, ih = imageSize.y;
    const float tw = textSize.x, th = textSize.y;
    // The image only ever shrinks, keeps its proportions and gives way to the text. Beside text 40
    // wide in a box of 100 by 16, an image of 64 by 32 gets the smaller of 16/32 and 60/64, so it
    // becomes 32 by 16. The lower limit of 0 covers text that leaves no room at all.
    if (iw > 0.0f && ih > 0.0f)
    {
        float s = 1.0f;
        if (imagePosition == kImageLeft)
            s = std::clamp(std::min(c.height / ih, (c.width - tw) / iw), 0.0f, 1.0f);
        else if (imagePosition == kImageAbove)
            s = std::clamp(std::min(c.width / iw, (c.height - th) / ih), 0.0f, 1.0f);
        else if (imagePosition == kImageOnly)
            s = std::max(0.0f, std::min({c.height / ih, c.width / iw, 1.0f}));
        iw = std::floor(iw * s + 0.5f);
        ih = std::floor(ih * s + 0.5f);
    }
    GUIContentLayout layout;
    switch (imagePosition)
    {
    case kImageLeft:
        layout.neededWidth = iw + tw;
        layout.neededHeight = std::max(ih, th);
        break;
    case kImageAbove:
        layout.neededWidth = std::max(iw, tw);
        layout.neededHeight = ih + th;
        break;
    case kImageOnly:
        layout.neededWidth = iw;
        layout.neededHeight = ih;
        break;
    default:
        layout.neededWidth = tw;
        layout.neededHeight = th;
        break;
    }
    float ax = 0.0f, ay = 0.0f;
    // The remainder picks the column and the quotient the row: alignment 5 gives 1.0 and 0.5,
    // right and vertically centred. Values outside 0 to 8 fall back to the upper left.
    if (alignment >= 0 && alignment <= 8)
    {
        ax = float(alignment % 3) * 0.5f;
        ay = float(alignment / 3) * 0.5f;
    }
    // The start is rounded to a whole pixel. If the content is larger than the box the difference
    // is negative, so centred content sticks out equally on both sides and right-aligned content
    // sticks out to the left.
    const float x0 = std::floor(offset.x + c.x + ax * (c.width - layout.neededWidth) + 0.5f);
    const float y0 = std::floor(offset.y + c.y + ay * (c.height - layout.neededHeight) + 0.5f);
    const float needW = layout.neededWidth, needH = layout.neededHeight;
    if (imagePosition == kImageLeft)
    {
        if (iw > 0.0f)
            layout.imageRect = Rectf(x0, y0 + (needH - ih) * 0.5f, iw, ih);
        // Text begins one pixel after the image, and that pixel is not counted in neededWidth.
        // Without an image it starts at the left edge of the block.
        if (tw > 0.0f)
            layout.textRect = Rectf(iw > 0.0f ? x0 + iw + 1.0f : x0, y0 + (needH - th) * 0.5f, tw, th);
    }
    else if (imagePosition == kImageAbove || imagePosition == kImageOnly)
    {
        if (iw > 0.0f)
            layout.imageRect = Rectf(std::floor(x0 + (needW - iw) * 0.5f + 0.5f), y0, iw, ih);
        if (imagePosition == kImageAbove && tw > 0.0f)
            layout.textRect = Rectf(std::floor(x0 + (needW - tw) * 0.5f + 0.5f), y0 + ih, tw, th);
    }
    else if (imagePosition == kTextOnly && tw > 0.0f)
        layout.textRect = Rectf(x0, y0, tw, th);
    return layout;
}

std::vector<Rectf> GetSelectionRects(const Vector2f& p, const Vector2f& q, const Rectf& box, float lineHeight)
{
    std::vector<Rectf> quads;
    // Equal heights mean both positions are on one line, so one quad is enough. The extra pixel in
    // its width takes in the column at q.
    if (p.y == q.y)
    {
        quads.push_back(Rectf(p.x, p.y, q.x - p.x + 1.0f, lineHeight));
        return quads;
    }
    // First line to the right edge, the full lines between as one quad, then the last line up to
    // q. With p (30, 0), q (50, 40), a box from x 10 with width 100 and a line height of 20, these
    // are 80 wide at y 0, 100 wide at y 20 and 41 wide at y 40. On neighbouring lines the middle
    // quad has no height.
    quads.push_back(Rectf(p.x, p.y, box.x + box.width - p.x, lineHeight));
    quads.push_back(Rectf(box.x, p.y + lineHeight, box.width, q.y - p.y - lineHeight));
    // If the selection ends at the very start of a line, nothing on that line is selected and its
    // quad is left out.
    if (q.x != box.x)
        quads.push_back(Rectf(box.x, q.y, q.x - box.x + 1.0f, lineHeight));
    return quads;
}

// ---------------------------------------------------------------- metrics

TextRendering::Font* GUIStyle::GetStyleFont() const
{
    using namespace GUIStyleDetail;
    // The search goes from the style's own font to the GUI default, the built-in font found
    // earlier and finally a load. The default is asked before the remembered built-in font, so a
    // later SetGUIDefaultFont still takes effect. Callers must accept null.
    if (TextRendering::Font* font = m_Font.Get())
        return font;
    if (auto* font = dynamic_cast<TextRendering::Font*>(FindObjectFromInstanceID(g_DefaultFont)))
        return font;
    if (auto* font = dynamic_cast<TextRendering::Font*>(FindObjectFromInstanceID(g_BuiltinFont)))
        return font;
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    TextRendering::Font* font = nullptr;
    if (resources.AreResourcesEnabled() &&
        resources.FindEntry(TextRendering::Font::GetClassTypeRecord(), "Arial.ttf") != kInstanceIDNone)
        font = dynamic_cast<TextRendering::Font*>(
            resources.GetResource(TextRendering::Font::GetClassTypeRecord(), "Arial.ttf"));
    if (font == nullptr)
    {
        // A failure is not remembered, so the next call searches again.
        LogString("Couldn't load default font or font material!");
        return nullptr;
    }
    g_BuiltinFont = font->GetInstanceID();
    return font;
}

float GUIStyle::GetLineHeight() const
{
    const TextRendering::Font* font = GetStyleFont();
    if (font == nullptr)
        return 0.0f;
    // Scales the font's line spacing to the style's size: with spacing 18 at font size 16, a style
    // size of 24 gives 27. Sizes above 500 count as 500. A size of 0 in the style or in the font
    // leaves the spacing unscaled, which also avoids dividing by zero.
    if (m_FontSize != 0 && font->GetFontSize() != 0)
        return float(std::min(m_FontSize, 500)) * font->GetLineSpacing() / float(font->GetFontSize());
    return font->GetLineSpacing();
}

// Used for measuring and for cursor positions, where no control state is known, so the text colour
// is that of the normal state. DrawContent calls the other overload with the colour of the state
// it draws.
TextMeshGenerator* GUIStyle::GetStyleTextGenerator(const GUIDisplayState& state, const Rectf& rect,
                                                   const GUIContent& content) const
{
    ColorRGBA color = m_Normal.m_TextColor * state.color * state.contentColor;
    if (!state.enabled)
        color.a *= 0.5f;
    return GetStyleTextGenerator(state, rect, content, color);
}

TextMeshGenerator* GUIStyle::GetStyleTextGenerator(const GUIDisplayState& state, const Rectf& rect,
                                                   const GUIContent& content, const ColorRGBA& color) const
{
    TextRendering::ITextRendering* text = GetTextRenderingModule();
    if (text == nullptr)
        return nullptr;
    const Rectf box = m_Padding.Remove(rect);
    float wrapWidth = 0.0f;
    if (m_WordWrap)
    {
        // An image-only style shows no text, so there is no width to wrap it to. Without word wrap
        // the same style still gets a generator.
        if (m_ImagePosition == kImageOnly)
            return nullptr;
        wrapWidth = box.width;
        const Vector2f image = GUIStyleDetail::ImageSize(GUIStyleDetail::ImageOf(content));
        // An image on the left takes width from the text. In a box of 200 by 16, an image of 64 by
        // 32 is scaled by 0.5 and leaves 168. Unlike in LayoutGUIContent, the text width cannot
        // enter the scale, because it is not known until the text has been wrapped.
        if (m_ImagePosition == kImageLeft && image.x > 0.0f && image.y > 0.0f)
            wrapWidth -= std::floor(
                image.x * std::clamp(std::min(box.height / image.y, box.width / image.x), 0.0f, 1.0f) + 0.5f);
    }
    TextMeshRequest request;
    // The request points into the content's own characters, so content must stay alive and
    // unchanged during the GetGenerator call.
    request.text = content.text.data();
    request.length = int(content.text.size());
    request.font = GetStyleFont();
    request.anchor = m_Alignment;
    request.alignment = 3;
    request.richText = m_RichText;
    request.pixelCorrect = true;
    request.color = ColorRGBA32(color);
    request.fontSize = m_FontSize;
    request.wrapWidth = wrapWidth;
    request.tabSize = 16.0f;
    request.lineSpacing = 1.0f;
    request.pixelsPerPoint = state.pixelsPerPoint;
    request.fontStyle = m_FontStyle;
    return text->GetGenerator(request);
}

Vector2f GUIStyle::CalcSizeWithConstraints(const GUIDisplayState& state, const GUIContent& content,
                                           Vector2f constraints) const
{
    // With both sizes fixed the content cannot matter, so neither text nor image is looked up.
    if (m_FixedWidth != 0.0f && m_FixedHeight != 0.0f)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    const float cw = constraints.x, ch = constraints.y;
    float tw = 0.0f, th = 0.0f;
    if (!content.text.empty() && m_ImagePosition != kImageOnly)
        if (TextMeshGenerator* generator = GetStyleTextGenerator(state, Rectf(0, 0, 0, 0), content))
        {
            tw = generator->GetBounds().width;
            th = generator->GetBounds().height;
        }
    const Texture2D* image = m_ImagePosition != kTextOnly ? GUIStyleDetail::ImageOf(content) : nullptr;
    const Vector2f imageSize = GUIStyleDetail::ImageSize(image);
    float iw = imageSize.x, ih = imageSize.y;
    Vector2f size(0, 0);
    switch (m_ImagePosition)
    {
    case kImageLeft:
        if (iw > 0.0f)
        {
            // The limits shrink the image, never the text, and are compared before padding is
            // added. If both are exceeded, the smaller ratio decides: an image of 64 by 32 with
            // text 10 wide and limits of 50 by 16 has the ratios 0.78 and 0.5, so the height wins
            // and it becomes 32 by 16.
            if (ch > 0.0f && ih > ch && cw > 0.0f && tw + iw > cw)
            {
                if (ch / ih < cw / iw)
                {
                    iw *= ch / ih;
                    ih = ch;
                }
                else
                {
                    const float w = cw - tw;
                    ih *= w / iw;
                    iw = w;
                }
            }
            else if (ch > 0.0f && ih > ch)
            {
                // The width is scaled first, while ih still holds the old height; the other way
                // round the factor would be 1.
                iw *= ch / ih;
                ih = ch;
            }
            else if (cw > 0.0f && tw + iw > cw)
            {
                const float w = cw - tw;
                ih *= w / iw;
                iw = w;
            }
        }
        size = Vector2f(tw + iw, std::max(th, ih));
        break;
    case kImageAbove:
        if (ih > 0.0f)
        {
            if (ch > 0.0f && th + ih > ch && cw > 0.0f && iw > cw)
            {
                if (ch / ih < cw / iw)
                {
                    iw *= (ch - th) / ih;
                    ih = ch - th;
                }
                else
                {
                    ih *= cw / iw;
                    iw = cw;
                }
            }
            else if (ch > 0.0f && th + ih > ch)
            {
                // The text's height is taken off the limit before the image is scaled: with a
                // limit of 50 and text 20 high, an image of 60 by 60 becomes 30 by 30.
                iw *= (ch - th) / ih;
                ih = ch - th;
            }
            else if (cw > 0.0f && tw > cw)
            {
                ih *= cw / iw;
                iw = cw;
            }
        }
        size = Vector2f(std::max(tw, iw), th + ih);
        break;
    case kImageOnly:
        size = Vector2f(iw, ih);
        break;
    case kTextOnly:
        size = Vector2f(tw, th);
        break;
    default:
        break;
    }
    // Empty content still gets the height of one line, so an empty text field does not collapse to
    // its padding.
    if (m_ImagePosition != kImageOnly && content.text.empty() && GUIStyleDetail::ImageOf(content) == nullptr)
        size.y = GetLineHeight();
    // A fixed size replaces the whole measure, padding included; padding is added only to a
    // measured one.
    size.x = m_FixedWidth != 0.0f ? m_FixedWidth : size.x + float(m_Padding.left + m_Padding.right);
    size.y = m_FixedHeight != 0.0f ? m_FixedHeight : size.y + float(m_Padding.top + m_Padding.bottom);
    return size;
}

// The width serves to wrap the text; the image counts with its full, unscaled height. An image
// position outside the enum gives the padding alone.
float GUIStyle::CalcHeight(const GUIDisplayState& state, const GUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0f)
        return m_FixedHeight;
    const float ih = GUIStyleDetail::ImageSize(GUIStyleDetail::ImageOf(content)).y;
    float th = 0.0f;
    // The height of 1000 stands for ample room, so that when wrapping beside a left image it is
    // normally the width that limits the image's scale.
    if (TextMeshGenerator* generator = GetStyleTextGenerator(state, Rectf(0, 0, width, 1000), content))
        th = generator->GetBounds().height;
    float height = 0.0f;
    switch (m_ImagePosition)
    {
    case kImageLeft:
        height = std::max(ih, th);
        break;
    case kImageAbove:
        height = ih + th;
        break;
    case kImageOnly:
        height = ih;
        break;
    case kTextOnly:
        height = th;
        break;
    default:
        break;
    }
    return height + float(m_Padding.top + m_Padding.bottom);
}

// For a wrapping style with text 200 wide, an image 16 wide on the left and padding of 4 on each
// side, the minimum is 32 + 16 + 8 = 56 and the maximum 200 + 16 + 8 = 224. A fixed width is
// returned for both, with no padding added.
void GUIStyle::CalcMinMaxWidth(const GUIDisplayState& state, const GUIContent& content, float& minWidth,
                               float& maxWidth) const
{
    if (m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = m_FixedWidth;
        return;
    }
    float w = 0.0f;
    if (TextRendering::ITextRendering* text = GetTextRenderingModule())
    {
        // Filled here and not through GetStyleTextGenerator, which would set a wrap width for a
        // wrapping style; the maximum is meant to be the width of the unwrapped text.
        TextMeshRequest request;
        request.text = content.text.data();
        request.length = int(content.text.size());
        request.font = GetStyleFont();
        request.anchor = m_Alignment;
        request.alignment = 3;
        request.richText = m_RichText;
        request.pixelCorrect = true;
        request.fontSize = m_FontSize;
        request.tabSize = 16.0f;
        request.pixelsPerPoint = state.pixelsPerPoint;
        request.fontStyle = m_FontStyle;
        if (TextMeshGenerator* generator = text->GetGenerator(request))
            w = generator->GetBounds().width;
    }
    maxWidth = w;
    // Text that can wrap may be squeezed to 32, but text narrower than that keeps its own width as
    // the minimum.
    minWidth = m_WordWrap ? std::min(w, 32.0f) : w;
    if (const Texture2D* image = GUIStyleDetail::ImageOf(content))
    {
        const float iw = float(image->GetDataWidth());
        if (m_ImagePosition == kImageOnly)
            minWidth = maxWidth = iw;
        else if (m_ImagePosition == kImageAbove)
        {
            minWidth = std::max(minWidth, iw);
            maxWidth = std::max(maxWidth, iw);
        }
        else if (m_ImagePosition == kImageLeft)
        {
            minWidth += iw;
            maxWidth += iw;
        }
    }
    const float padding = float(m_Padding.left + m_Padding.right);
    minWidth += padding;
    maxWidth += padding;
}

// Gives the position in the same coordinates as rect, both offsets included. Callers that want it
// without the clip offset subtract that themselves. Without a generator or text module the result
// is (0, 0), with no offsets added.
Vector2f GUIStyle::GetCursorPixelPosition(const GUIDisplayState& state, const Rectf& rect, const GUIContent& content,
                                          int index) const
{
    TextMeshGenerator* generator = GetStyleTextGenerator(state, rect, content);
    TextRendering::ITextRendering* text = GetTextRenderingModule();
    if (generator == nullptr || text == nullptr)
        return Vector2f(0, 0);
    Vector2f position(0, 0);
    text->GetCursorPosition(*generator, m_Padding.Remove(rect), index, position);
    return position + m_ContentOffset + m_ClipOffset;
}

int GUIStyle::GetCursorStringIndex(const GUIDisplayState& state, const Rectf& rect, const GUIContent& content,
                                   const Vector2f& point) const
{
    TextMeshGenerator* generator = GetStyleTextGenerator(state, rect, content);
    TextRendering::ITextRendering* text = GetTextRenderingModule();
    if (generator == nullptr || text == nullptr)
        return 0;
    // Takes off the same offsets that GetCursorPixelPosition adds, so the two methods undo each
    // other. If one changes, the other must follow, or clicks will land beside the character they
    // hit.
    return text->GetCursorIndexAtPosition(*generator, m_Padding.Remove(rect), point - m_ContentOffset - m_ClipOffset);
}

int GUIStyle::GetNumCharactersThatFitWithinWidth(const std::u16string& text, float width) const
{
    TextRendering::ITextRendering* module = GetTextRenderingModule();
    TextRendering::Font* font = GetStyleFont();
    if (module == nullptr || font == nullptr)
        return 0;
    // The width covers the whole control, so the horizontal padding is taken off first. The cast
    // only renames the type, as both character types are 16 bits wide.
    return module->GetCharacterIndexAtPosition(*font, reinterpret_cast<const UInt16*>(text.data()), int(text.size()),
                                               m_FontSize, m_FontStyle,
                                               width - float(m_Padding.left + m_Padding.right));
}

// ---------------------------------------------------------------- shared resources

Texture2D* GetGUIClipTexture()
{
    using namespace GUIStyleDetail;
    // The texture is found again by ID on each call and rebuilt if the lookup fails; rebuilding
    // also binds it globally again.
    static InstanceID kept = kInstanceIDNone;
    if (Texture2D* texture = dynamic_cast<Texture2D*>(FindObjectFromInstanceID(kept)))
        return texture;
    Texture2D* texture = CreateClipTexture();
    kept = texture->GetInstanceID();
    return texture;
}

Material* GetGUIBlitMaterial()
{
    return GUIStyleDetail::KeptMaterial(GUIStyleDetail::g_BlitMaterial, "Hidden/Internal-GUITextureBlit");
}

Material* GetGUIBlendMaterial()
{
    return GUIStyleDetail::KeptMaterial(GUIStyleDetail::g_BlendMaterial, "Hidden/Internal-GUITextureClip");
}

// Text has a material of its own because DrawText writes colour and font texture into it, whereas
// DrawQuad hands both to the draw call and leaves the blend material unchanged.
Material* GetGUITextMaterial()
{
    return GUIStyleDetail::KeptMaterial(GUIStyleDetail::g_TextMaterial, "Hidden/Internal-GUITextureClipText");
}

// Just stores the ID. GetStyleFont resolves it on its next call, and an ID that is not a font
// simply falls through to the built-in one.
void SetGUIDefaultFont(InstanceID font)
{
    GUIStyleDetail::g_DefaultFont = font;
}

// Returns what was set, not the font in use: while GetStyleFont falls back to the built-in font,
// this can still be none.
InstanceID GetGUIDefaultFontID()
{
    return GUIStyleDetail::g_DefaultFont;
}

Object* GetGUIDefaultSkin()
{
    using namespace GUIStyleDetail;
    if (Object* skin = FindObjectFromInstanceID(g_DefaultSkin))
        return skin;
    // A built-in file without the skin is not asked (and logged) again on
    // every GUI call.
    static bool s_Missing = false;
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    const TypeRecord* type = ::TypeOf<MonoBehaviour>();
    // These early returns do not set s_Missing, which records just a failed load further down.
    // While built-in resources are disabled nothing is remembered, so the skin can still be loaded
    // once they are enabled.
    if (s_Missing || !resources.AreResourcesEnabled() ||
        resources.FindEntry(type, "GameSkin/GameSkin.guiskin") == kInstanceIDNone)
        return nullptr;
    // The skin's script first: a script component reads its script while it
    // loads and must not load it then.
    resources.GetResource(::TypeOf<MonoScript>(), "GUISkin");
    Object* skin = resources.GetResource(type, "GameSkin/GameSkin.guiskin");
    s_Missing = skin == nullptr;
    g_DefaultSkin = skin != nullptr ? skin->GetInstanceID() : kInstanceIDNone;
    return skin;
}
