/*
 * Draws text with a mesh, renderer and material of its own making. Setters only mark the label and
 * register it with the frame dispatcher, so several changes before the next pass cost one rebuild.
 * OnQueueUpdate then leaves the queue and UpdateMesh refills the vertex lists. The settings for
 * layout and measuring go through the static fields of UIText, which are shared, so they are
 * written in full before each build and the fonts are cleared afterwards. Materials are shared
 * between labels by font and render queue.
 */
#include "game/Utilities/UIMeshLabel.h"

#include <cmath>
#include <cstdlib>

#include "game/Utilities/ShaderReplacement.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Shader.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "plugins/UIToolkit/UIDrawCall.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UIText.h"

using DazazEngine::Color;
using DazazEngine::Object;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

namespace ui_mesh_label
{
// Nearest integer, exact halves to the even neighbour.
int32_t R(float v)
{
    // 2.5 gives 2 and 3.5 gives 4, as long as the default rounding mode is in force.
    return static_cast<int32_t>(std::nearbyint(v));
}

bool Differs(Color a, Color b)
{
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    // Squared distance, so differences below about 0.00001 count as equal and rounding noise
    // causes no rebuild. One step of an 8-bit channel, 1/255, is far above that. The setters
    // compare with the stored value, so tiny steps add up until they pass the limit.
    return dr * dr + dg * dg + db * db + da * da >= 9.9999994e-11f;
}

bool Differs(Vector2 a, Vector2 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy >= 9.9999994e-11f;
}
} // namespace ui_mesh_label

FrameUpdateListener* UIMeshLabel::AsListener()
{
    return ro2ded::AsInterface<FrameUpdateListener>(this);
}

void UIMeshLabel::MarkChanged()
{
    // Already queued, so there is nothing to add. This relies on changed being true only while the
    // label is registered, which is why OnDisable resets it.
    if (changed)
        return;
    changed = true;
    FrameUpdateDispatcher::Register(AsListener());
}

void UIMeshLabel::set_text(System::String* value)
{
    if (System::String::Equals(mText, value))
        return;
    mText = value;
    MarkChanged();
}

// A new font draws differently: the label is rebuilt.
void UIMeshLabel::set_bitmapFont(UIFont* value)
{
    if (Object::ObjectEqual(mFont, value))
        return;
    // The two font fields exclude each other: setting one clears the other, here and in
    // set_trueTypeFont.
    mTrueTypeFont = nullptr;
    mFont = value;
    MarkChanged();
}

DazazEngine::Font* UIMeshLabel::get_trueTypeFont()
{
    // The directly assigned font wins; next comes the dynamic font behind mFont, and null if
    // neither is set.
    if (Object::ObjectToBool(mTrueTypeFont))
        return mTrueTypeFont;
    if (Object::ObjectToBool(mFont))
        return mFont->get_dynamicFont();
    return nullptr;
}

void UIMeshLabel::set_trueTypeFont(DazazEngine::Font* value)
{
    if (Object::ObjectEqual(mTrueTypeFont, value))
        return;
    mTrueTypeFont = value;
    mFont = nullptr;
    MarkChanged();
}

void UIMeshLabel::set_alignment(int32_t value)
{
    if (mAlignment == value)
        return;
    mAlignment = value;
    MarkChanged();
}

void UIMeshLabel::set_fontSize(int32_t value)
{
    if (mFontSize == value)
        return;
    mFontSize = value;
    MarkChanged();
}

void UIMeshLabel::set_effectStyle(int32_t value)
{
    if (mEffectStyle == value)
        return;
    mEffectStyle = value;
    MarkChanged();
}

void UIMeshLabel::set_effectColor(Color value)
{
    if (!ui_mesh_label::Differs(mEffectColor, value))
        return;
    mEffectColor = value;
    MarkChanged();
}

void UIMeshLabel::set_effectDistance(Vector2 value)
{
    if (!ui_mesh_label::Differs(mEffectDistance, value))
        return;
    mEffectDistance = value;
    MarkChanged();
}

// Unlike MarkChanged this can also withdraw a change. The label then stays registered, and the
// next OnQueueUpdate takes it off the queue without rebuilding.
void UIMeshLabel::set_isChanged(bool value)
{
    if (value == changed)
        return;
    changed = value;
    if (value)
        FrameUpdateDispatcher::Register(AsListener());
}

void UIMeshLabel::UpdateMesh()
{
    // Without a font or material nothing is drawn; the label is off the
    // queue by now, so clearing changed lets the next change queue it again.
    if (!Object::ObjectToBool(mFont) || !Object::ObjectToBool(mFont->get_material()))
    {
        changed = false;
        return;
    }
    // Cleared before the rebuild: if a font texture is rebuilt while Fill runs, MarkChanged can
    // queue another pass instead of finding the flag still set.
    changed = false;
    mRenderer->set_sharedMaterial(GetSharedMaterial(mFont, mRenderQueue));
    // OnDisable switches the renderer off, and this is what brings it back.
    mRenderer->set_enabled(true);
    // Old triangles must go before the vertices are replaced, or they could point past the end of
    // a shorter array. For the same reason the vertices are set first and the triangles after
    // them.
    mMesh->Clear();
    mVerts->Clear();
    mUVs->Clear();
    mCols->Clear();
    Fill(mVerts, mUVs, mCols);
    // Works on the full list, so effect copies are shifted together with the text.
    CenterVertices(mVerts);
    mMesh->MeshSetVertices(mVerts->ToArray());
    mMesh->MeshSetUVs(mUVs->ToArray());
    mMesh->MeshSetColors(mCols->ToArray());
    const int32_t vertexCount = mVerts->size;
    // Six indices for each quad of four vertices: 4 give 4 + 2 = 6, and 8 give 8 + 4 = 12.
    const int32_t indexCount = (vertexCount & ~1) + vertexCount / 2;
    mMesh->MeshSetTriangles(UIDrawCall::GenerateCachedIndexBuffer(vertexCount, indexCount));
    mMesh->RecalculateBounds();
}

// Needs a valid mFont, which UpdateMesh has checked. Appends to the lists and touches only
// vertices from start on.
void UIMeshLabel::Fill(GrowableList<Vector3>* verts, GrowableList<Vector2>* uvs, GrowableList<Color>* cols)
{
    const Color tint = mColor;
    const int32_t start = verts->size;
    // Has to come before BuildGeometry, which takes its layout from the UIText fields and not from
    // parameters.
    ApplyTextSettings();
    UIText::tintColor = tint;
    if (mText != nullptr && mText->get_Length() > 0)
        UIText::BuildGeometry(mText, verts, uvs, cols, nullptr);
    // These fields are shared, so the fonts are dropped once the geometry is built and do not
    // carry over to the next user.
    UIText::symbolFont = nullptr;
    UIText::bitmapFont = nullptr;
    UIText::engineFont = nullptr;
    // Done before the effects, so the copies made below already contain the shift.
    ApplyOffset(verts, start);
    if (mFont->get_packedFontShader() || mEffectStyle == 0)
        return;
    const Vector2 d = mEffectDistance;
    struct Pass
    {
        float x, y;
    };
    const Pass outline[] = {{-d.x, d.y}, {d.x, d.y}, {-d.x, -d.y}};
    const Pass eightWay[] = {{-d.x, 0.0f}, {d.x, 0.0f}, {0.0f, d.y}, {0.0f, -d.y}};
    // The range [a, b) is the plain text that the next pass works on. Each pass recolours that
    // range as an effect copy and appends a fresh plain copy, which becomes the new range. With 4
    // vertices the first pass turns 0 to 3 into the shadow and the text moves on to 4 to 7, so the
    // plain text always ends up last in the mesh.
    int32_t a = start;
    int32_t b = verts->size;
    auto pass = [&](const Pass& p)
    {
        ApplyShadow(verts, uvs, cols, a, b, p.x, p.y);
        a = b;
        b = verts->size;
    };
    pass(Pass{d.x, -d.y});
    // True for styles 2 and 3. Style 1 makes one copy, style 2 four and style 3 eight, so a quad
    // of 4 vertices grows to 8, 20 or 36.
    if ((mEffectStyle & ~1) == 2)
        for (const Pass& p : outline)
            pass(p);
    if (mEffectStyle == 3)
        for (const Pass& p : eightWay)
            pass(p);
}

void UIMeshLabel::ApplyShadow(GrowableList<Vector3>* verts, GrowableList<Vector2>* uvs, GrowableList<Color>* cols,
                              int32_t start, int32_t end, float x, float y)
{
    Color c = mEffectColor;
    // A premultiplied shader expects colour already scaled by alpha: (1, 0.5, 0, 0.5) becomes
    // (0.5, 0.25, 0, 0.5). At full alpha nothing would change.
    if (Object::ObjectToBool(mFont) && mFont->get_premultipliedAlphaShader() && c.a != 1.0f)
        c = Color{c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    // The end is fixed by the caller, because the lists grow inside the loop. Each vertex is
    // appended unchanged before the original is moved and recoloured; the other way round, the
    // plain copy would be lost.
    for (int32_t i = start; i < end; ++i)
    {
        verts->Add(verts->Get(i));
        uvs->Add(uvs->Get(i));
        cols->Add(cols->Get(i));
        Vector3 v = verts->Get(i);
        v.x += x;
        v.y += y;
        verts->Set(i, v);
        const Color own = cols->Get(i);
        // Glyphs that are partly transparent keep that in their effect: an alpha of 0.5 halves the
        // effect's alpha.
        cols->Set(i, own.a == 1.0f ? c : Color{c.r, c.g, c.b, c.a * own.a});
    }
}

// The region holds fractions of the box, with x and y as the low edges and z and w as the high
// ones. A region of (0, 0, 1, 0.5) on a 100 by 40 label wraps at 100 by 20.
void UIMeshLabel::SetRegion()
{
    UIText::wrapWidth = ui_mesh_label::R((mDrawRegion.z - mDrawRegion.x) * static_cast<float>(mWidth));
    UIText::wrapHeight = ui_mesh_label::R((mDrawRegion.w - mDrawRegion.y) * static_cast<float>(mHeight));
}

void UIMeshLabel::ApplyTextSettings()
{
    UIText::requestedSize = std::abs(mFontSize);
    UIText::engineFontStyle = mFontStyle;
    UIText::boxWidth = mWidth;
    UIText::boxHeight = mHeight;
    SetRegion();
    // Packed fonts get no gradient here, just as Fill gives them no effect.
    UIText::useGradient = mApplyGradient && !mFont->get_packedFontShader();
    UIText::gradientTopColor = mGradientTop;
    UIText::gradientBottomColor = mGradientBottom;
    UIText::parseMarkup = mEncoding;
    UIText::premultiplyAlpha = mPremultiply;
    UIText::symbolMode = static_cast<UITextSymbolMode>(mSymbolStyle);
    UIText::lineLimit = mMaxLineCount;
    UIText::extraSpacingX = get_effectiveSpacingX();
    UIText::extraSpacingY = get_effectiveSpacingY();
    // A font record without a character size gives no ratio: the font is
    // then taken at its own size rather than at an infinite scale.
    const int32_t defaultSize = mFont->get_defaultSize();
    // Size 24 on a font with default size 16 gives 1.5 times mScale.
    UIText::sizeScale =
        defaultSize != 0 ? mScale * (static_cast<float>(mFontSize) / static_cast<float>(defaultSize)) : mScale;
    // The end of the replacement chain (a chain that loops ends before the
    // repeat).
    UIFont* last = mFont->FinalFont();
    // Either bitmapFont or engineFont is left set, not both: a dynamic font supplies an engine
    // font and its own symbol font, while a bitmap font serves for glyphs and symbols alike.
    UIText::symbolFont = last;
    UIText::bitmapFont = last;
    if (last->get_isDynamic())
    {
        UIText::engineFont = last->get_dynamicFont();
        UIText::symbolFont = last->get_symbolFont();
        UIText::bitmapFont = nullptr;
    }
    else
        UIText::engineFont = nullptr;
    UIText::densityScale = 1.0f;
    // FitToText measures the text, so the metrics have to match the settings above first.
    UIText::RefreshMetrics(true);
    FitToText();
    // Written again because FitToText may have changed mWidth and mHeight and left the box and
    // wrap sizes unbounded.
    UIText::boxWidth = mWidth;
    UIText::boxHeight = mHeight;
    SetRegion();
    // Alignment 0 is passed on as 2; CenterVertices treats the two alike.
    UIText::textAlignment = static_cast<UITextAlignment>(mAlignment != 0 ? mAlignment : 2);
    UIText::RefreshMetrics(true);
}

void UIMeshLabel::FitToText()
{
    UIText::boxWidth = mWidth;
    UIText::boxHeight = mHeight;
    const float spanX = mDrawRegion.z - mDrawRegion.x;
    const float spanY = mDrawRegion.w - mDrawRegion.y;
    // A full span takes the box size as it is; any other span is scaled and rounded.
    UIText::wrapWidth =
        spanX == 1.0f ? UIText::boxWidth : ui_mesh_label::R(spanX * static_cast<float>(UIText::boxWidth));
    UIText::wrapHeight =
        spanY == 1.0f ? UIText::boxHeight : ui_mesh_label::R(spanY * static_cast<float>(UIText::boxHeight));
    UIText::requestedSize = std::abs(mFontSize);
    if (mOverflow == kOverflowPrintedSize)
    {
        // Width is unbounded only when the label takes the size of its text; height is unbounded
        // in that mode and in kOverflowUnboundedHeight.
        UIText::boxWidth = kUnbounded;
        UIText::wrapWidth = kUnbounded;
    }
    if (mOverflow == kOverflowPrintedSize || mOverflow == kOverflowUnboundedHeight)
    {
        UIText::boxHeight = kUnbounded;
        UIText::wrapHeight = kUnbounded;
    }
    if (mOverflow == kOverflowPrintedSize)
    {
        mPrintedSize = UIText::MeasureText(mText);
        int32_t w = ui_mesh_label::R(mPrintedSize.x);
        // The text fills only part of the box, so the box has to be larger: a width of 50 with a
        // span of 0.5 needs 100.
        if (spanX != 1.0f)
            w = ui_mesh_label::R(static_cast<float>(w) / spanX);
        int32_t h = ui_mesh_label::R(mPrintedSize.y);
        if (spanY != 1.0f)
            h = ui_mesh_label::R(static_cast<float>(h) / spanY);
        // Rounds odd sizes up, 51 to 52, so that half the size in CenterVertices is a whole
        // number.
        w += w & 1;
        h += h & 1;
        if (w != mWidth || h != mHeight)
        {
            // The fields are set directly, without MarkChanged, because a rebuild is already
            // running.
            mWidth = w;
            mHeight = h;
        }
    }
    UIText::RefreshMetrics(false);
}

Vector2 UIMeshLabel::ApplyOffset(GrowableList<Vector3>* verts, int32_t start)
{
    // Lifts the text by its rounded printed height. For a printed height of 23.4 with a full span,
    // the lift is 23, the label height becomes 24 and CenterVertices takes off 12, which leaves 11
    // upwards.
    const Vector2 o{0.0f, static_cast<float>(ui_mesh_label::R(mPrintedSize.y))};
    for (int32_t i = start; i < verts->size; ++i)
    {
        Vector3 v = verts->Get(i);
        v.x += o.x;
        v.y += o.y;
        verts->Set(i, v);
    }
    return o;
}

void UIMeshLabel::CenterVertices(GrowableList<Vector3>* verts)
{
    // For other alignments the vertices stay where Fill put them.
    if (mAlignment != 0 && mAlignment != 2)
        return;
    const float dx = static_cast<float>(mWidth) * 0.5f;
    const float dy = static_cast<float>(mHeight) * 0.5f;
    for (int32_t i = 0; i < verts->size; ++i)
    {
        Vector3 v = verts->Get(i);
        v.x -= dx;
        v.y -= dy;
        verts->Set(i, v);
    }
}

void UIMeshLabel::OnQueueUpdate()
{
    // Leaves the queue before rebuilding. If it came after, it would also remove a registration
    // made during UpdateMesh, and that change would be lost.
    FrameUpdateDispatcher::Unregister(AsListener());
    if (changed)
        UpdateMesh();
}

void UIMeshLabel::Awake()
{
    mRenderer = ro2ded::As<DazazEngine::MeshRenderer>(
        get_gameObject()->GameObjectAddComponent(System::Type::Of<DazazEngine::MeshRenderer>()));
    mFilter = ro2ded::As<DazazEngine::MeshFilter>(
        get_gameObject()->GameObjectAddComponent(System::Type::Of<DazazEngine::MeshFilter>()));
    mMesh = ro2ded::New<DazazEngine::Mesh>();
    mFilter->set_sharedMesh(mMesh);
    // Made once and emptied on each rebuild, so the lists are reused.
    mVerts = ro2ded::New<GrowableList<Vector3>>();
    mUVs = ro2ded::New<GrowableList<Vector2>>();
    mCols = ro2ded::New<GrowableList<Color>>();
    // The handler is kept in a field because OnDestroy has to remove the same one.
    mFontRebuilt = DazazEngine::Font::TextureRebuiltHandler::Create(this, &UIMeshLabel::OnFontTextureRebuilt);
    DazazEngine::Font::FontAddTextureRebuilt(mFontRebuilt);
}

void UIMeshLabel::OnDisable()
{
    // The renderer may already be destroyed, or not exist yet, when this runs.
    if (Object::ObjectToBool(mRenderer))
        mRenderer->set_enabled(false);
    // Has to be reset together with the removal from the queue; a flag left at true would make
    // MarkChanged return early and the label would never be queued again.
    changed = false;
    FrameUpdateDispatcher::Unregister(AsListener());
}

void UIMeshLabel::OnDestroy()
{
    // The font event is static and would go on calling a destroyed label. The handler is null if
    // Awake never ran.
    if (mFontRebuilt != nullptr)
        DazazEngine::Font::FontRemoveTextureRebuilt(mFontRebuilt);
    FrameUpdateDispatcher::Unregister(AsListener());
}

void UIMeshLabel::OnFontTextureRebuilt(DazazEngine::Font*)
{
    // The font is not compared, so a rebuild of any font's texture marks the label. Glyphs can
    // move within the texture, which makes the stored UVs stale.
    if (get_isActiveAndEnabled())
        MarkChanged();
}

// Looks up by font, then by render queue. Two labels with the same font and queue get the same
// material, so a change to it shows on both; a different queue gets a material of its own.
DazazEngine::Material* UIMeshLabel::GetSharedMaterial(UIFont* font, int32_t renderQueue)
{
    if (mMaterialCache == nullptr)
        mMaterialCache = ro2ded::New<MaterialCache>();
    QueueMaterials* queues = nullptr;
    // An entry that exists but is null is replaced just like a missing one.
    if (!mMaterialCache->TryGetValue(font, queues) || queues == nullptr)
    {
        queues = ro2ded::New<QueueMaterials>();
        mMaterialCache->set_Item(font, queues);
    }
    MaterialEntry* entry = nullptr;
    if (!queues->TryGetValue(renderQueue, entry) || entry == nullptr)
    {
        entry = CreateMaterialEntry(font, renderQueue);
        queues->set_Item(renderQueue, entry);
    }
    return entry->material;
}

UIMeshLabel::MaterialEntry* UIMeshLabel::CreateMaterialEntry(UIFont* font, int32_t renderQueue)
{
    auto* entry = ro2ded::New<MaterialEntry>();
    DazazEngine::Material* source = ro2ded::NullCheck(font)->get_material();
    // Works on a copy, so the shader and render queue set below do not affect the font's own
    // material. The copy is taken once for each font and queue, and later calls reuse it.
    entry->material = ro2ded::New<DazazEngine::Material>(source);
    System::String* name = ro2ded::NullCheck(source->get_shader())->get_name();
    // A shader name that does not contain kShaderNameFrom is passed on unchanged.
    ShaderReplacement::SetMaterialShaderByName(
        entry->material, name->Replace(System::String::New(kShaderNameFrom), System::String::New(kShaderNameTo)));
    entry->material->set_renderQueue(renderQueue);
    return entry;
}

void UIMeshLabel::MaterialEntry::DefineClass(ro2ded::ClassBuilder<MaterialEntry>& c)
{
    c.NestedIn<UIMeshLabel>("MaterialEntry").Constructor<>().Field("material", &MaterialEntry::material);
}

void UIMeshLabel::DefineClass(ro2ded::ClassBuilder<UIMeshLabel>& c)
{
    c.Name("Assembly-CSharp.dll", "", "UIMeshLabel")
        .Parent<DazazEngine::MonoBehaviour>()
        .Implements<FrameUpdateListener>()
        .Override(FrameUpdateListener::OnFrameUpdateSlot, &UIMeshLabel::OnQueueUpdate)
        .Override(FrameUpdateListener::GetListNodeSlot, &UIMeshLabel::get_queueNode)
        .Override(FrameUpdateListener::SetListNodeSlot, &UIMeshLabel::set_queueNode)
        .Field("mQueueNode", &UIMeshLabel::mQueueNode, ro2ded::kFieldPrivate)
        .Field("mTrueTypeFont", &UIMeshLabel::mTrueTypeFont, ro2ded::kFieldPrivate)
        .Field("mFont", &UIMeshLabel::mFont, ro2ded::kFieldPrivate)
        .Field("mText", &UIMeshLabel::mText, ro2ded::kFieldPrivate)
        .Field("mFontSize", &UIMeshLabel::mFontSize, ro2ded::kFieldPrivate)
        .Field("mFontStyle", &UIMeshLabel::mFontStyle, ro2ded::kFieldPrivate)
        .Field("mAlignment", &UIMeshLabel::mAlignment, ro2ded::kFieldPrivate)
        .Field("mEncoding", &UIMeshLabel::mEncoding, ro2ded::kFieldPrivate)
        .Field("mMaxLineCount", &UIMeshLabel::mMaxLineCount, ro2ded::kFieldPrivate)
        .Field("mEffectStyle", &UIMeshLabel::mEffectStyle, ro2ded::kFieldPrivate)
        .Field("mEffectColor", &UIMeshLabel::mEffectColor, ro2ded::kFieldPrivate)
        .Field("mSymbolStyle", &UIMeshLabel::mSymbolStyle, ro2ded::kFieldPrivate)
        .Field("mEffectDistance", &UIMeshLabel::mEffectDistance, ro2ded::kFieldPrivate)
        .Field("mOverflow", &UIMeshLabel::mOverflow, ro2ded::kFieldPrivate)
        .Field("mApplyGradient", &UIMeshLabel::mApplyGradient, ro2ded::kFieldPrivate)
        .Field("mGradientTop", &UIMeshLabel::mGradientTop, ro2ded::kFieldPrivate)
        .Field("mGradientBottom", &UIMeshLabel::mGradientBottom, ro2ded::kFieldPrivate)
        .Field("mSpacingX", &UIMeshLabel::mSpacingX, ro2ded::kFieldPrivate)
        .Field("mSpacingY", &UIMeshLabel::mSpacingY, ro2ded::kFieldPrivate)
        .Field("mUseFloatSpacing", &UIMeshLabel::mUseFloatSpacing, ro2ded::kFieldPrivate)
        .Field("mFloatSpacingX", &UIMeshLabel::mFloatSpacingX, ro2ded::kFieldPrivate)
        .Field("mFloatSpacingY", &UIMeshLabel::mFloatSpacingY, ro2ded::kFieldPrivate)
        .Field("mColor", &UIMeshLabel::mColor, ro2ded::kFieldPrivate)
        .Field("mWidth", &UIMeshLabel::mWidth, ro2ded::kFieldPrivate)
        .Field("mHeight", &UIMeshLabel::mHeight, ro2ded::kFieldPrivate)
        .Field("mRenderQueue", &UIMeshLabel::mRenderQueue, ro2ded::kFieldPrivate)
        .Field("mScale", &UIMeshLabel::mScale, ro2ded::kFieldPrivate)
        .Field("mDrawRegion", &UIMeshLabel::mDrawRegion, ro2ded::kFieldPrivate)
        .Field("mPremultiply", &UIMeshLabel::mPremultiply, ro2ded::kFieldPrivate)
        .Field("mPrintedSize", &UIMeshLabel::mPrintedSize, ro2ded::kFieldPrivate)
        .Field("changed", &UIMeshLabel::changed)
        .Field("mRenderer", &UIMeshLabel::mRenderer, ro2ded::kFieldPrivate)
        .Field("mFilter", &UIMeshLabel::mFilter, ro2ded::kFieldPrivate)
        .Field("mMesh", &UIMeshLabel::mMesh, ro2ded::kFieldPrivate)
        .Field("mVerts", &UIMeshLabel::mVerts, ro2ded::kFieldPrivate)
        .Field("mUVs", &UIMeshLabel::mUVs, ro2ded::kFieldPrivate)
        .Field("mCols", &UIMeshLabel::mCols, ro2ded::kFieldPrivate)
        .StaticField("mMaterialCache", &UIMeshLabel::mMaterialCache, ro2ded::kFieldPrivate)
        .Method("get_text", &UIMeshLabel::get_text)
        .Method("set_text", &UIMeshLabel::set_text)
        .Method("get_bitmapFont", &UIMeshLabel::get_bitmapFont)
        .Method("set_bitmapFont", &UIMeshLabel::set_bitmapFont)
        .Method("get_trueTypeFont", &UIMeshLabel::get_trueTypeFont)
        .Method("set_trueTypeFont", &UIMeshLabel::set_trueTypeFont)
        .Method("get_effectiveSpacingY", &UIMeshLabel::get_effectiveSpacingY)
        .Method("get_effectiveSpacingX", &UIMeshLabel::get_effectiveSpacingX)
        .Method("get_alignment", &UIMeshLabel::get_alignment)
        .Method("set_alignment", &UIMeshLabel::set_alignment)
        .Method("get_fontSize", &UIMeshLabel::get_fontSize)
        .Method("set_fontSize", &UIMeshLabel::set_fontSize)
        .Method("get_effectStyle", &UIMeshLabel::get_effectStyle)
        .Method("set_effectStyle", &UIMeshLabel::set_effectStyle)
        .Method("get_effectColor", &UIMeshLabel::get_effectColor)
        .Method("set_effectColor", &UIMeshLabel::set_effectColor)
        .Method("get_effectDistance", &UIMeshLabel::get_effectDistance)
        .Method("set_effectDistance", &UIMeshLabel::set_effectDistance)
        .Method("get_isChanged", &UIMeshLabel::get_isChanged)
        .Method("set_isChanged", &UIMeshLabel::set_isChanged)
        .Method("get_queueNode", &UIMeshLabel::get_queueNode)
        .Method("set_queueNode", &UIMeshLabel::set_queueNode)
        .Method("UpdateMesh", &UIMeshLabel::UpdateMesh)
        .Method("ApplyOffset", &UIMeshLabel::ApplyOffset)
        .Method("ApplyShadow", &UIMeshLabel::ApplyShadow)
        .Method("OnQueueUpdate", &UIMeshLabel::OnQueueUpdate)
        .Method("Awake", &UIMeshLabel::Awake)
        .Method("OnEnable", &UIMeshLabel::OnEnable)
        .Method("OnDisable", &UIMeshLabel::OnDisable)
        .Method("OnDestroy", &UIMeshLabel::OnDestroy)
        .Method("OnFontTextureRebuilt", &UIMeshLabel::OnFontTextureRebuilt);
}
