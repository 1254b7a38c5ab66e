/*
 * Keeps the stored state of a text label and decides when its text has to be laid out again.
 * Setters typically compare, store and raise flags; ProcessText does the layout on demand, when a
 * getter such as get_printedText or an overridden geometry query finds mNeedsProcessing raised. A
 * new text is cleaned by Printable on its way in and passes the modifier in get_transformedText on
 * its way out. Labels enter a static list at initialisation and leave it when disabled; the font
 * callback walks that list to refresh those that use a rebuilt font. The class records at the end
 * expose all this to managed code.
 */
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/Localization.h"
#include "plugins/UIToolkit/UIPopupList.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/core/log/ValueContract.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/Shader.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/StoredFieldRule.h"
#include "platform/ro2ded/System/Primitives.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIProgressBar.h"
#include "plugins/UIToolkit/UIText.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::Color;
using DazazEngine::Mathf;
using DazazEngine::Object;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

namespace ui_label
{
// Asks the engine's own truth test rather than comparing with null: a pointer can be non-null and
// still fail it, hence the callers that test both.
bool Live(Object* o)
{
    return Object::ObjectToBool(o);
}

// What one label prints into one mesh: four vertices a character, within the
// 65,535 one mesh indexes.
constexpr int32_t kMaxTextLength = 16383;

// C0 controls but the line break, DEL, the C1 controls; and a surrogate
// without its partner, or the replacement character a script's text holds
// in its place, which no font draws as text.
bool Unreadable(std::u16string_view text, size_t at, size_t& units)
{
    const char16_t c = text[at];
    units = 1;
    // A high surrogate followed by a low one is one readable character of two units, such as D83D
    // DE00. The length check comes first, so a high surrogate at the very end is not paired and
    // falls to the test below.
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF)
    {
        units = 2;
        return false;
    }
    // Tab and carriage return are below 0x20 and count as unreadable, so a CR LF pair keeps its
    // line feed alone.
    return (c < 0x20 && c != u'\n') || (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFD;
}

void Say(UILabel* label, const std::string& what)
{
    GameLog::LogWarning(System::String::New("UILabel.text of '" + ro2ded::ToUtf8(label->get_name()) + "': " + what));
}

// A text as the label keeps it: without what no font draws (each dropped
// with one line, as the notice panel drops them) and cut, with a line, at
// what one mesh holds.
System::String* Printable(UILabel* label, System::String* value)
{
    const std::u16string_view given = value->View();
    size_t units = 1;
    // Four vertices each make 16,383 × 4 = 65,532, within the limit; one unit more would need
    // 65,536. The check counts UTF-16 units, so a surrogate pair counts twice.
    bool clean = given.size() <= size_t(kMaxTextLength);
    for (size_t at = 0; clean && at < given.size(); at += units)
        clean = !Unreadable(given, at, units);
    // A text with nothing to drop or cut comes back as the same object, with no copy made.
    if (clean)
        return value;
    std::u16string kept;
    bool dropped = false;
    for (size_t at = 0; at < given.size(); at += units)
    {
        if (Unreadable(given, at, units))
        {
            dropped = true;
            continue;
        }
        // Checked for the whole character: with 16,382 units kept, a pair would give 16,384, so it
        // is left out entirely instead of being split. Dropped units do not count towards the
        // limit, so a longer text can still fit once they are gone.
        if (kept.size() + units > size_t(kMaxTextLength))
        {
            Say(label, "a text of " + std::to_string(given.size()) + " characters is longer than " +
                           std::to_string(kMaxTextLength) + "; it is cut there");
            break;
        }
        kept.append(given.substr(at, units));
    }
    if (dropped)
        Say(label, "control characters and unpaired surrogates are dropped");
    return System::String::New(kept);
}
} // namespace ui_label

GrowableList<UILabel*>* UILabel::ActiveLabels()
{
    if (sActiveLabels == nullptr)
        sActiveLabels = ro2ded::New<GrowableList<UILabel*>>();
    return sActiveLabels;
}

// The callback flag is reset along with the handler, so the next label that is enabled registers a
// new one; the list of active labels is made anew by ActiveLabels when first asked for.
void UILabel::ForgetStatics()
{
    sActiveLabels = nullptr;
    sRebuildDrawCalls = nullptr;
    sFontCallbackRegistered = false;
    sScratchPositions = nullptr;
    sScratchIndices = nullptr;
    sFontRebuiltHandler = nullptr;
}

// Re-process: the text is processed again the next time anything reads it.
void UILabel::Reprocess()
{
    // Raises the label's own flags and leaves the widget alone; LabelMarkAsChanged raises the same
    // two and then runs the widget's part as well. Nothing is laid out at this point.
    mChanged = true;
    mNeedsProcessing = true;
}

int32_t UILabel::get_finalFontSize()
{
    // The font size found by processing, times the scale: a size of 40 at scale 0.5 gives 20. No
    // processing is triggered here, so the fields are taken as they stand.
    return Mathf::MathfRoundToInt(mScale * static_cast<float>(mFinalSize));
}

void UILabel::set_needsProcessing(bool value)
{
    if (value)
        Reprocess();
    else
        mNeedsProcessing = false;
}

void UILabel::set_fontAsset(UIFont* value)
{
    set_bitmapFont(value);
}

void UILabel::set_bitmapFont(UIFont* value)
{
    if (Object::ObjectEqual(mBitmapFont, value))
        return;
    // The material can come from the font (see LabelGetMaterial), so the label leaves its panel
    // before the font changes under it.
    RemoveFromPanel();
    // A label holds either a bitmap font or a dynamic one; set_dynamicFont clears the other side
    // in the same way.
    mDynamicFont = nullptr;
    mBitmapFont = value;
    MarkAsChanged();
}

DazazEngine::Font* UILabel::get_dynamicFont()
{
    // A font of the label's own goes first, then the one inside the bitmap font. The result can
    // therefore be non-null while mDynamicFont is null, and a UIFont with a dynamic font inside is
    // treated as dynamic wherever this getter is asked.
    if (ui_label::Live(mDynamicFont))
        return mDynamicFont;
    if (mBitmapFont != nullptr)
        return ui_label::Live(mBitmapFont) ? mBitmapFont->get_dynamicFont() : nullptr;
    return nullptr;
}

void UILabel::set_dynamicFont(DazazEngine::Font* value)
{
    if (Object::ObjectEqual(mDynamicFont, value))
        return;
    // The old font is let go before the fields change, and the new one is registered before
    // RefreshText runs.
    RegisterActiveFont(nullptr);
    RemoveFromPanel();
    Reprocess();
    mDynamicFont = value;
    mBitmapFont = nullptr;
    RegisterActiveFont(value);
    RefreshText();
    // The widget's part is called directly: MarkAsChanged would raise mNeedsProcessing again right
    // after RefreshText.
    if (ui_label::Live(mActiveFont))
        WidgetMarkAsChanged();
}

DazazEngine::Object* UILabel::get_currentFont()
{
    if (mBitmapFont != nullptr)
        return mBitmapFont;
    return mDynamicFont;
}

void UILabel::set_currentFont(DazazEngine::Object* value)
{
    if (UIFont* font = ro2ded::As<UIFont>(value); font != nullptr && ui_label::Live(font))
    {
        set_bitmapFont(font);
        return;
    }
    DazazEngine::Font* f = nullptr;
    // The type must match exactly before the cast. Null, a UIFont that is not live and an object
    // of another type all reach set_dynamicFont as null.
    if (value != nullptr && value->GetType() == System::Type::Of<DazazEngine::Font>())
        f = static_cast<DazazEngine::Font*>(value);
    set_dynamicFont(f);
}

void UILabel::set_text(System::String* value)
{
    // Same pointer or same content: both leave at once, before the text is scanned, so setting an
    // unchanged text each frame causes no layout. The collider is not refitted either.
    if (value == mText || (value != nullptr && mText != nullptr && System::String::Equals(value, mText)))
        return;
    if (value != nullptr)
    {
        value = ui_label::Printable(this, value);
        // Compared again, since cleaning can make the new text equal to the kept one: with "ab"
        // kept, an "a", a tab and a "b" clean to "ab" and change nothing.
        if (mText != nullptr && System::String::Equals(value, mText))
            return;
    }
    // Null and empty are treated alike and stored as the empty string, but only when there was
    // text before; a text of which nothing printable is left comes this way too.
    if (System::String::IsNullOrEmpty(value))
    {
        if (!System::String::IsNullOrEmpty(mText))
        {
            mText = System::String::Empty();
            MarkAsChanged();
            RefreshText();
        }
    }
    else
    {
        mText = value;
        MarkAsChanged();
        RefreshText();
    }
    // Comes last, so that the collider is sized after the text has been refreshed.
    if (autoResizeBoxCollider)
        ResizeCollider();
}

int32_t UILabel::get_baseFontSize()
{
    // mFontSize counts for a dynamic font; a bitmap font has its own default size. With neither,
    // 16 is returned, which is also the default in the stored rule of mFontSize.
    if (ui_label::Live(get_dynamicFont()))
        return mFontSize;
    if (ui_label::Live(mBitmapFont))
        return mBitmapFont->get_defaultSize();
    return 16;
}

void UILabel::set_fontSize(int32_t value)
{
    // Clamped before the comparison, so 300 on a label already at 256 changes nothing. The stored
    // field is held to the same range in DefineClass.
    value = std::clamp(value, 0, 256);
    if (mFontSize == value)
        return;
    mFontSize = value;
    Reprocess();
    RefreshText();
}

void UILabel::set_fontStyle(int32_t value)
{
    if (mFontStyle == value)
        return;
    mFontStyle = value;
    Reprocess();
    RefreshText();
}

void UILabel::set_alignment(UILabelTextAlignment value)
{
    if (mAlignment == value)
        return;
    mAlignment = value;
    Reprocess();
    RefreshText();
}

void UILabel::set_gradient(bool value)
{
    if (mGradient == value)
        return;
    mGradient = value;
    MarkAsChanged();
}

void UILabel::set_gradientTop(Color value)
{
    if (mGradientTop == value)
        return;
    mGradientTop = value;
    // The colour is stored in any case, but a redraw is asked for only while the gradient is on;
    // set_gradient asks for it when it is switched on later.
    if (mGradient)
        MarkAsChanged();
}

void UILabel::set_gradientBottom(Color value)
{
    if (mGradientBottom == value)
        return;
    mGradientBottom = value;
    if (mGradient)
        MarkAsChanged();
}

void UILabel::set_spacingX(int32_t value)
{
    if (mSpacingX == value)
        return;
    mSpacingX = value;
    MarkAsChanged();
}

void UILabel::set_spacingY(int32_t value)
{
    if (mSpacingY == value)
        return;
    mSpacingY = value;
    MarkAsChanged();
}

void UILabel::set_useFloatSpacing(bool value)
{
    if (mUseFloatSpacing == value)
        return;
    mUseFloatSpacing = value;
    Reprocess();
}

void UILabel::set_floatSpacingX(float value)
{
    // Near equality stands in for ==, so tiny differences from rounding cause no new layout.
    if (Mathf::MathfNearlyEqual(mFloatSpacingX, value))
        return;
    mFloatSpacingX = value;
    MarkAsChanged();
}

void UILabel::set_floatSpacingY(float value)
{
    if (Mathf::MathfNearlyEqual(mFloatSpacingY, value))
        return;
    mFloatSpacingY = value;
    MarkAsChanged();
}

void UILabel::set_overflowEllipsis(bool value)
{
    if (mOverflowEllipsis == value)
        return;
    mOverflowEllipsis = value;
    MarkAsChanged();
}

void UILabel::set_overflowWidth(int32_t value)
{
    if (mOverflowWidth == value)
        return;
    mOverflowWidth = value;
    MarkAsChanged();
}

bool UILabel::get_usesCrispText()
{
    return ui_label::Live(get_dynamicFont()) && mCrispMode == UILabelCrispMode::Always;
}

void UILabel::set_markupEnabled(bool value)
{
    if (mMarkupEnabled == value)
        return;
    mMarkupEnabled = value;
    Reprocess();
}

void UILabel::set_symbolMode(int32_t value)
{
    if (mSymbolMode == value)
        return;
    mSymbolMode = value;
    Reprocess();
}

void UILabel::set_overflowMethod(UILabelOverflow value)
{
    if (mOverflow == value)
        return;
    mOverflow = value;
    Reprocess();
}

void UILabel::set_textWidth(int32_t value)
{
    set_width(value);
}

void UILabel::set_textHeight(int32_t value)
{
    set_height(value);
}

void UILabel::set_isMultiline(bool value)
{
    if (get_isMultiline() == value)
        return;
    // Writes the same field as set_maxLines: 0 for multiline, meaning no limit, and 1 for a single
    // line.
    mMaxLines = value ? 0 : 1;
    Reprocess();
}

void UILabel::set_maxLines(int32_t value)
{
    if (mMaxLines == value)
        return;
    // Negative input becomes 0, so this setter cannot leave mMaxLines below 0.
    mMaxLines = std::max(value, 0);
    Reprocess();
    if (mOverflow == UILabelOverflow::ShrinkContent)
        MakePixelPerfect();
}

void UILabel::set_effect(UILabelEffect value)
{
    if (mEffect == value)
        return;
    mEffect = value;
    Reprocess();
}

void UILabel::set_effectColor(Color value)
{
    if (mEffectColor == value)
        return;
    mEffectColor = value;
    // Without an effect the colour has no use, so it is kept with no new layout; turning an effect
    // on calls Reprocess in set_effect.
    if (mEffect != UILabelEffect::None)
        Reprocess();
}

void UILabel::set_effectOffset(Vector2 value)
{
    const float dx = mEffectOffset.x - value.x, dy = mEffectOffset.y - value.y;
    // A squared distance under 1e-10 means the two offsets are less than 0.00001 apart: (1, 1)
    // against (1, 1.000001) is ignored, (1, 1) against (1, 1.5) is stored.
    if (dx * dx + dy * dy < 1e-10f)
        return;
    mEffectOffset = value;
    Reprocess();
}

void UILabel::set_shrinksContent(bool value)
{
    // A one-way switch: false does nothing, and leaving ShrinkContent goes through
    // set_overflowMethod.
    if (value && mOverflow != UILabelOverflow::ShrinkContent)
    {
        mOverflow = UILabelOverflow::ShrinkContent;
        Reprocess();
    }
}

System::String* UILabel::get_printedText()
{
    // Width and height can change without a setter of the label's text being called, so they are
    // compared with those noted at an earlier read. A label noted at 200 wide and now 180 wide is
    // processed again even if no flag is up.
    if (width == mLastWidth && height == mLastHeight)
    {
        if (mNeedsProcessing)
            ProcessText(false, true);
    }
    else
    {
        mLastWidth = width;
        mLastHeight = height;
        mNeedsProcessing = true;
        ProcessText(false, true);
    }
    return mPrintedText;
}

Vector2 UILabel::get_printedSize()
{
    if (mNeedsProcessing)
        ProcessText(false, true);
    return mPrintedSize;
}

bool UILabel::get_isValid()
{
    return ui_label::Live(mBitmapFont) || ui_label::Live(mDynamicFont);
}

void UILabel::set_modifier(UILabelTextModifier value)
{
    if (mModifier == value)
        return;
    mModifier = value;
    MarkAsChanged();
    RefreshText();
}

// Builds a changed string and leaves mText as it was set, so switching the modifier back to None
// restores the original spelling.
System::String* UILabel::get_transformedText()
{
    if (System::String::IsNullOrEmpty(mText))
        return mText;
    switch (mModifier)
    {
    case UILabelTextModifier::ToUpper:
        return mText->ToUpper();
    case UILabelTextModifier::ToLower:
        return mText->ToLower();
    case UILabelTextModifier::Custom:
        // Custom without a callback leaves the text unchanged.
        return customModifier != nullptr ? customModifier->Invoke(mText) : mText;
    default:
        return mText;
    }
}

// Overrides.

bool UILabel::LabelIsAnchoredHorizontally()
{
    // GrowToFit makes the width follow the text, so the axis counts as taken even with no anchor
    // set.
    return BaseIsAnchoredHorizontally() || mOverflow == UILabelOverflow::GrowToFit;
}

bool UILabel::LabelIsAnchoredVertically()
{
    // GrowHeight takes the vertical axis alone, which is why it is missing from the horizontal
    // test.
    return BaseIsAnchoredVertically() || mOverflow == UILabelOverflow::GrowToFit ||
           mOverflow == UILabelOverflow::GrowHeight;
}

System::ArrayOf<Vector3>* UILabel::LabelLocalCorners()
{
    // Processing can change the label's size when the overflow mode grows it, so it has to come
    // before the widget's corners are worked out. The overrides for world corners, sides, drawing
    // dimensions and local size keep the same order.
    if (mNeedsProcessing)
        ProcessText(false, true);
    return WidgetLocalCorners();
}

System::ArrayOf<Vector3>* UILabel::LabelWorldCorners()
{
    if (mNeedsProcessing)
        ProcessText(false, true);
    return WidgetWorldCorners();
}

System::ArrayOf<Vector3>* UILabel::LabelGetSides(DazazEngine::Transform* relativeTo)
{
    if (mNeedsProcessing)
        ProcessText(false, true);
    return WidgetGetSides(relativeTo);
}

DazazEngine::Vector4 UILabel::LabelDrawingDimensions()
{
    if (mNeedsProcessing)
        ProcessText(false, true);
    return WidgetDrawingDimensions();
}

Vector2 UILabel::LabelLocalSize()
{
    if (mNeedsProcessing)
        ProcessText(false, true);
    return WidgetLocalSize();
}

DazazEngine::Material* UILabel::LabelGetMaterial()
{
    // An explicit material beats the fonts; next comes the bitmap font's, then the dynamic font's.
    // The result is null when none of them is live.
    if (ui_label::Live(mMaterial))
        return mMaterial;
    if (ui_label::Live(mBitmapFont))
        return mBitmapFont->get_material();
    if (ui_label::Live(mDynamicFont))
        return mDynamicFont->get_material();
    return nullptr;
}

void UILabel::LabelSetMaterial(DazazEngine::Material* value)
{
    if (Object::ObjectEqual(mMaterial, value))
        return;
    // Out of the panel first, with the old material still in place; the new one is stored after
    // that.
    RemoveFromPanel();
    mMaterial = value;
    MarkAsChanged();
}

void UILabel::LabelMarkAsChanged()
{
    // Sits in MarkAsChangedSlot, so the setters' calls of MarkAsChanged land here, and asking for
    // a redraw of a label also asks for a new layout.
    mChanged = true;
    mNeedsProcessing = true;
    WidgetMarkAsChanged();
}

// Life cycle.

void UILabel::LabelOnEnable()
{
    BaseOnEnable();
    // The flag is static: one handler serves all labels, and OnFontTextureRebuilt finds those
    // concerned. One registration per label would repeat the walk over the list for each of them.
    if (!sFontCallbackRegistered)
    {
        sFontCallbackRegistered = true;
        if (sFontRebuiltHandler == nullptr)
            sFontRebuiltHandler = DazazEngine::Font::TextureRebuiltHandler::Create(&UILabel::OnFontTextureRebuilt);
        DazazEngine::Font::FontAddTextureRebuilt(sFontRebuiltHandler);
    }
}

void UILabel::LabelOnInit()
{
    WidgetOnInit();
    ActiveLabels()->Add(this);
    RegisterActiveFont(get_dynamicFont());
    UpdateSymbolWidget();
}

void UILabel::LabelOnStart()
{
    CreatePanel();
    // An older float width becomes the integer one, 119.6 turning into 120, and is zeroed so that
    // a later start does not convert it again. LabelMigrateSettings reads the integer.
    if (mLegacyWidthF > 0.0f)
    {
        mLegacyWidth = Mathf::MathfRoundToInt(mLegacyWidthF);
        mLegacyWidthF = 0.0f;
    }
    // The flag is false for a label not yet converted, which is then held to one line; once it is
    // set, mMaxLines is left as stored.
    if (!mLinesUpgraded)
    {
        mMaxLines = 1;
        mLinesUpgraded = true;
    }
    DazazEngine::Material* m = get_material();
    // Material and shader may each be missing, and without a live shader the label counts as not
    // premultiplied. The decision rests on the shader's name, so renaming a shader can change how
    // its labels are treated.
    DazazEngine::Shader* s = ui_label::Live(m) ? m->get_shader() : nullptr;
    mPremultiply =
        ui_label::Live(s) && s->get_name()->Contains(System::String::New(uitoolkit::kPremultipliedShaderMarker));
    RefreshText();
}

void UILabel::LabelOnDisable()
{
    // Undoes what LabelOnInit set up and switches the symbol child off with the label; once out of
    // the list, the label is passed over when a font texture is rebuilt.
    HideSymbolWidget();
    RegisterActiveFont(nullptr);
    ActiveLabels()->Remove(this);
    WidgetOnDisable();
}

void UILabel::OnApplicationPause(bool paused)
{
    // Acts on the return from a pause, not on its start, and only for a dynamic font of the
    // label's own, not for one inside a UIFont.
    if (!paused && ui_label::Live(mDynamicFont))
        Invalidate(false);
}

void UILabel::RegisterActiveFont(DazazEngine::Font* font)
{
    if (Object::ObjectEqual(font, mActiveFont))
        return;
    mActiveFont = font;
}

void UILabel::OnFontTextureRebuilt(DazazEngine::Font* font)
{
    // Works in two passes: first the labels using the font are marked and their draw calls
    // gathered, then the draw calls are refilled. Labels may share a draw call, so refilling
    // inside the first loop would repeat work and meet labels not yet marked.
    GrowableList<UILabel*>* labels = ActiveLabels();
    for (int32_t i = 0; i < labels->size; ++i)
    {
        UILabel* label = labels->Get(i);
        // Asking get_dynamicFont also matches labels that reach the font through a UIFont.
        if (!ui_label::Live(label) || !Object::ObjectEqual(label->get_dynamicFont(), font))
            continue;
        // The rebuilt texture need not hold this label's characters, so they are asked for again,
        // in the form they are shown: with ToUpper, "abc" asks for "ABC". Size and style are part
        // of the request, since glyphs differ with both.
        font->RequestCharactersInTexture(label->get_transformedText(), label->mFinalSize,
                                         static_cast<DazazEngine::FontStyle>(label->mFontStyle));
        label->MarkAsChanged();
        if (label->panel == nullptr)
            label->CreatePanel();
        if (sRebuildDrawCalls == nullptr)
            sRebuildDrawCalls = ro2ded::New<System::Collections::Generic::List<UIDrawCall*>>();
        UIDrawCall* dc = label->drawCall;
        if (ui_label::Live(dc) && !sRebuildDrawCalls->Contains(dc))
            sRebuildDrawCalls->Add(dc);
    }
    if (sRebuildDrawCalls == nullptr)
        return;
    for (int32_t i = 0; i < sRebuildDrawCalls->get_Count(); ++i)
    {
        UIDrawCall* dc = sRebuildDrawCalls->get_Item(i);
        if (ui_label::Live(dc) && ui_label::Live(dc->panel))
            dc->panel->RefillDrawCall(dc);
    }
    // Emptied but kept, so the next rebuild starts from an empty list without a new allocation.
    sRebuildDrawCalls->Clear();
}

void UILabel::UpdateSymbolWidget()
{
    UIFont* font = mBitmapFont;
    // The child is shown when everything needed for symbols is there: a live dynamic UIFont with a
    // symbol font, markup on, and a text with at least one of the two prefixes. Both IndexOf
    // results must be negative for the text to count as having none.
    if (!ui_label::Live(font) || !mMarkupEnabled || !font->get_isDynamic() || !ui_label::Live(font->get_symbolFont()) ||
        mText == nullptr ||
        (mText->IndexOf(System::String::New(std::u16string_view(uitoolkit::kSymbolPrefixes[0]))) < 0 &&
         mText->IndexOf(System::String::New(std::u16string_view(uitoolkit::kSymbolPrefixes[1]))) < 0))
    {
        HideSymbolWidget();
        return;
    }
    if (!ui_label::Live(mSymbolWidget))
    {
        System::String* name = System::String::New(uitoolkit::kSymbolChildName);
        // A child already there under that name is taken over, so the label does not gain a second
        // one. A newly made child is given the name, which lets a later search find it.
        DazazEngine::Transform* child = get_cachedTransform()->Find(name);
        if (ui_label::Live(child))
            mSymbolWidget = UITools::AddMissingComponent<UISymbolWidget>(child->get_gameObject());
        else
        {
            mSymbolWidget = UITools::AddWidget<UISymbolWidget>(get_cachedGameObject(), 200);
            if (mSymbolWidget != nullptr)
                mSymbolWidget->get_gameObject()->set_name(name);
        }
        if (!ui_label::Live(mSymbolWidget))
            return;
        // Set when the child is found or made; material and pivot below are set on each call that
        // gets that far, because font and pivot may have changed since.
        mSymbolWidget->updateAnchors = UIAnchoredRectAnchorUpdate::OnUpdate;
        mSymbolWidget->SetAnchorTransform(get_cachedTransform());
        mSymbolWidget->fillGeometry = false;
        mSymbolWidget->set_depth(200);
    }
    mSymbolWidget->set_material(font->get_symbolFont()->get_material());
    mSymbolWidget->set_pivot(pivot);
    mSymbolWidget->MarkAsChanged();
    mSymbolWidget->set_enabled(true);
}

void UILabel::HideSymbolWidget()
{
    // Switched off, not destroyed, so UpdateSymbolWidget can use it again.
    if (ui_label::Live(mSymbolWidget))
        mSymbolWidget->set_enabled(false);
}

void UILabel::LabelMigrateSettings()
{
    ProcessText(true, true);
    // The shrink flag also sets mMaxLines to 0, and with an old width present the branch below
    // then picks ShrinkContent, where a limit of 3 lines would give GrowHeight.
    if (mLegacyShrink)
    {
        set_overflowMethod(UILabelOverflow::ShrinkContent);
        mMaxLines = 0;
    }
    if (mLegacyWidth != 0)
    {
        set_width(mLegacyWidth);
        set_overflowMethod(mMaxLines < 1 ? UILabelOverflow::ShrinkContent : UILabelOverflow::GrowHeight);
    }
    else
        set_overflowMethod(UILabelOverflow::GrowToFit);
    if (mLegacyHeight != 0)
        set_height(mLegacyHeight);
    if (ui_label::Live(mBitmapFont))
    {
        // With a default size of 20, a height of 16 is raised to 20 so that it is no lower than
        // the font, and the font size becomes 20.
        const int32_t d = mBitmapFont->get_defaultSize();
        if (height < d)
            set_height(d);
        set_fontSize(d);
    }
    mLegacyWidth = mLegacyHeight = 0;
    mLegacyShrink = false;
    // Done last, when width and height have been taken over.
    UITools::FitColliderOf(get_gameObject(), true);
}

void UISymbolWidget::SymbolSetMaterial(DazazEngine::Material* value)
{
    if (Object::ObjectEqual(mMaterial, value))
        return;
    RemoveFromPanel();
    mMaterial = value;
    MarkAsChanged();
}

// Class records.

void DefineClass(ro2ded::ClassBuilder<UILabelOverflow>& c)
{
    // The strings are the names managed code sees, and these enum records list them by hand: an
    // enumerator added to the enum has to be added to its record too.
    c.NestedIn<UILabel>("Overflow");
    c.Value("ShrinkContent", UILabelOverflow::ShrinkContent);
    c.Value("ClipContent", UILabelOverflow::ClipContent);
    c.Value("GrowToFit", UILabelOverflow::GrowToFit);
    c.Value("GrowHeight", UILabelOverflow::GrowHeight);
}

void DefineClass(ro2ded::ClassBuilder<UILabelEffect>& c)
{
    c.NestedIn<UILabel>("Effect");
    c.Value("None", UILabelEffect::None);
    c.Value("Shadow", UILabelEffect::Shadow);
    c.Value("Outline", UILabelEffect::Outline);
    c.Value("OutlineFull", UILabelEffect::OutlineFull);
}

void DefineClass(ro2ded::ClassBuilder<UILabelCrispMode>& c)
{
    c.NestedIn<UILabel>("CrispMode");
    c.Value("Never", UILabelCrispMode::Never);
    c.Value("Always", UILabelCrispMode::Always);
}

void DefineClass(ro2ded::ClassBuilder<UILabelTextModifier>& c)
{
    c.NestedIn<UILabel>("TextModifier");
    c.Value("None", UILabelTextModifier::None);
    c.Value("ToUpper", UILabelTextModifier::ToUpper);
    c.Value("ToLower", UILabelTextModifier::ToLower);
    c.Value("Custom", UILabelTextModifier::Custom);
}

void DefineClass(ro2ded::ClassBuilder<UILabelTextAlignment>& c)
{
    c.NestedIn<UILabel>("TextAlignment");
    c.Value("Automatic", UILabelTextAlignment::Automatic);
    c.Value("Left", UILabelTextAlignment::Left);
    c.Value("Center", UILabelTextAlignment::Center);
    c.Value("Right", UILabelTextAlignment::Right);
}

void UILabelModifierCallback::DefineClass(ro2ded::ClassBuilder<UILabelModifierCallback>& c)
{
    c.NestedIn<UILabel>("ModifierCallback").Parent<System::MulticastDelegate>().Sealed();
    // Recorded as a sealed delegate on MulticastDelegate, with Invoke as its entry;
    // get_transformedText calls it through customModifier.
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &UILabelModifierCallback::Invoke);
}

void UISymbolWidget::DefineClass(ro2ded::ClassBuilder<UISymbolWidget>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UISymbolWidget")
        .Parent<UIWidget>()
        .Field("mMaterial", &UISymbolWidget::mMaterial, ro2ded::kFieldPrivate)
        .Override(getMaterialSlot, &UISymbolWidget::SymbolGetMaterial)
        .Override(setMaterialSlot, &UISymbolWidget::SymbolSetMaterial);
}

void UILabel::ShowProgressValue()
{
    UIProgressBar* bar = UIProgressBar::current;
    // Takes its bar from the static current, so it needs no argument and leaves the text alone
    // when no bar is live there.
    if (DazazEngine::Object::ObjectToBool(bar))
        set_text(System::Single{{bar->get_value()}}.ToString(System::String::New(uitoolkit::kProgressValueFormat)));
}

void UILabel::ShowPopupSelection()
{
    UIPopupList* list = UIPopupList::current;
    if (!DazazEngine::Object::ObjectToBool(list))
        return;
    // For a localized list the value is a key and the label shows what Localization returns for
    // it; otherwise the value itself is shown.
    set_text(list->isLocalized ? Localization::Get(list->get_value()) : list->get_value());
}

void UILabel::ShowProgressPercent()
{
    UIProgressBar* bar = UIProgressBar::current;
    if (!DazazEngine::Object::ObjectToBool(bar))
        return;
    // nearbyint rounds halves to the even neighbour in the default mode.
    auto percent = static_cast<int32_t>(std::nearbyint(bar->get_value() * 100.0f));
    // A value of 0.125 gives 12.5 and shows 12, while 0.375 gives 37.5 and shows 38.
    set_text(System::String::Concat(System::Int32{{percent}}.ToString(),
                                    System::String::New(uitoolkit::kProgressPercentSuffix)));
}

void UILabel::DefineClass(ro2ded::ClassBuilder<UILabel>& c)
{
    // Stored sizes and spacings keep the ranges scripts are held to (out of
    // them, the defaults: StoredRule lines); the font size is clamped as its
    // setter clamps it.
    const double pixels = ValueLimit::kPixels;
    // The label's stored state is private and kept through SerializeField;
    // what it works out from that state is not stored.
    const uint16_t kHidden = ro2ded::kFieldPrivate;
    // MemberAttribute and StoredRule belong to the Field before them, so a new Field must not be
    // put in between. A name recorded twice, such as Wrap, stands for two overloads. Override puts
    // a function into a slot of the base, which is how calls made through the widget reach the
    // label's versions.
    c.Name(uitoolkit::kAssembly, "", "UILabel")
        .Parent<UIWidget>()
        .Field("mCrispMode", &UILabel::mCrispMode, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mDynamicFont", &UILabel::mDynamicFont, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mBitmapFont", &UILabel::mBitmapFont, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mText", &UILabel::mText, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mFontSize", &UILabel::mFontSize, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .StoredRule({0, 256, 16, true})
        .Field("mFontStyle", &UILabel::mFontStyle, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mAlignment", &UILabel::mAlignment, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mMarkupEnabled", &UILabel::mMarkupEnabled, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mMaxLines", &UILabel::mMaxLines, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mEffect", &UILabel::mEffect, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mEffectColor", &UILabel::mEffectColor, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mSymbolMode", &UILabel::mSymbolMode, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mEffectOffset", &UILabel::mEffectOffset, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .StoredRule({-pixels, pixels, 1})
        .Field("mOverflow", &UILabel::mOverflow, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mMaterial", &UILabel::mMaterial, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mGradient", &UILabel::mGradient, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mGradientTop", &UILabel::mGradientTop, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mGradientBottom", &UILabel::mGradientBottom, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mSpacingX", &UILabel::mSpacingX, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .StoredRule({-pixels, pixels, 0})
        .Field("mSpacingY", &UILabel::mSpacingY, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .StoredRule({-pixels, pixels, 0})
        .Field("mUseFloatSpacing", &UILabel::mUseFloatSpacing, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mFloatSpacingX", &UILabel::mFloatSpacingX, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .StoredRule({-pixels, pixels, 0})
        .Field("mFloatSpacingY", &UILabel::mFloatSpacingY, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .StoredRule({-pixels, pixels, 0})
        .Field("mOverflowEllipsis", &UILabel::mOverflowEllipsis, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mOverflowWidth", &UILabel::mOverflowWidth, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .StoredRule({0, ValueLimit::kWorld, 0})
        .Field("mModifier", &UILabel::mModifier, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mLegacyShrink", &UILabel::mLegacyShrink, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mLegacyWidth", &UILabel::mLegacyWidth, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mLegacyHeight", &UILabel::mLegacyHeight, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mLegacyWidthF", &UILabel::mLegacyWidthF, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mLinesUpgraded", &UILabel::mLinesUpgraded, kHidden)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mActiveFont", &UILabel::mActiveFont, kHidden)
        .Field("mDensity", &UILabel::mDensity, kHidden)
        .Field("mNeedsProcessing", &UILabel::mNeedsProcessing, kHidden)
        .Field("mPrintedText", &UILabel::mPrintedText, kHidden)
        .Field("mPremultiply", &UILabel::mPremultiply, kHidden)
        .Field("mPrintedSize", &UILabel::mPrintedSize, kHidden)
        .Field("mScale", &UILabel::mScale, kHidden)
        .Field("mFinalSize", &UILabel::mFinalSize, kHidden)
        .Field("mLastWidth", &UILabel::mLastWidth, kHidden)
        .Field("mLastHeight", &UILabel::mLastHeight, kHidden)
        .Field("customModifier", &UILabel::customModifier)
        .Field("mSymbolWidget", &UILabel::mSymbolWidget, kHidden)
        .Field("mScriptValue", &UILabel::mScriptValue, kHidden)
        .Method("get_finalFontSize", &UILabel::get_finalFontSize)
        .Method("get_needsProcessing", &UILabel::get_needsProcessing)
        .Method("set_needsProcessing", &UILabel::set_needsProcessing)
        .Method("get_fontAsset", &UILabel::get_fontAsset)
        .Method("set_fontAsset", &UILabel::set_fontAsset)
        .Method("get_bitmapFont", &UILabel::get_bitmapFont)
        .Method("set_bitmapFont", &UILabel::set_bitmapFont)
        .Method("get_dynamicFont", &UILabel::get_dynamicFont)
        .Method("set_dynamicFont", &UILabel::set_dynamicFont)
        .Method("get_currentFont", &UILabel::get_currentFont)
        .Method("set_currentFont", &UILabel::set_currentFont)
        .Method("get_text", &UILabel::get_text)
        .Method("set_text", &UILabel::set_text)
        .Method("ShowProgressValue", &UILabel::ShowProgressValue)
        .Method("ShowProgressPercent", &UILabel::ShowProgressPercent)
        .Method("ShowPopupSelection", &UILabel::ShowPopupSelection)
        .Method("get_baseFontSize", &UILabel::get_baseFontSize)
        .Method("get_fontSize", &UILabel::get_fontSize)
        .Method("set_fontSize", &UILabel::set_fontSize)
        .Method("get_fontStyle", &UILabel::get_fontStyle)
        .Method("set_fontStyle", &UILabel::set_fontStyle)
        .Method("get_alignment", &UILabel::get_alignment)
        .Method("set_alignment", &UILabel::set_alignment)
        .Method("get_gradient", &UILabel::get_gradient)
        .Method("set_gradient", &UILabel::set_gradient)
        .Method("get_gradientTop", &UILabel::get_gradientTop)
        .Method("set_gradientTop", &UILabel::set_gradientTop)
        .Method("get_gradientBottom", &UILabel::get_gradientBottom)
        .Method("set_gradientBottom", &UILabel::set_gradientBottom)
        .Method("get_spacingX", &UILabel::get_spacingX)
        .Method("set_spacingX", &UILabel::set_spacingX)
        .Method("get_spacingY", &UILabel::get_spacingY)
        .Method("set_spacingY", &UILabel::set_spacingY)
        .Method("get_useFloatSpacing", &UILabel::get_useFloatSpacing)
        .Method("set_useFloatSpacing", &UILabel::set_useFloatSpacing)
        .Method("get_floatSpacingX", &UILabel::get_floatSpacingX)
        .Method("set_floatSpacingX", &UILabel::set_floatSpacingX)
        .Method("get_floatSpacingY", &UILabel::get_floatSpacingY)
        .Method("set_floatSpacingY", &UILabel::set_floatSpacingY)
        .Method("get_effectiveSpacingY", &UILabel::get_effectiveSpacingY)
        .Method("get_effectiveSpacingX", &UILabel::get_effectiveSpacingX)
        .Method("get_overflowEllipsis", &UILabel::get_overflowEllipsis)
        .Method("set_overflowEllipsis", &UILabel::set_overflowEllipsis)
        .Method("get_overflowWidth", &UILabel::get_overflowWidth)
        .Method("set_overflowWidth", &UILabel::set_overflowWidth)
        .Method("get_usesCrispText", &UILabel::get_usesCrispText)
        .Method("get_markupEnabled", &UILabel::get_markupEnabled)
        .Method("set_markupEnabled", &UILabel::set_markupEnabled)
        .Method("get_symbolMode", &UILabel::get_symbolMode)
        .Method("set_symbolMode", &UILabel::set_symbolMode)
        .Method("get_overflowMethod", &UILabel::get_overflowMethod)
        .Method("set_overflowMethod", &UILabel::set_overflowMethod)
        .Method("get_textWidth", &UILabel::get_textWidth)
        .Method("set_textWidth", &UILabel::set_textWidth)
        .Method("get_textHeight", &UILabel::get_textHeight)
        .Method("set_textHeight", &UILabel::set_textHeight)
        .Method("get_isMultiline", &UILabel::get_isMultiline)
        .Method("set_isMultiline", &UILabel::set_isMultiline)
        .Method("get_maxLines", &UILabel::get_maxLines)
        .Method("set_maxLines", &UILabel::set_maxLines)
        .Method("get_effect", &UILabel::get_effect)
        .Method("set_effect", &UILabel::set_effect)
        .Method("get_effectColor", &UILabel::get_effectColor)
        .Method("set_effectColor", &UILabel::set_effectColor)
        .Method("get_effectOffset", &UILabel::get_effectOffset)
        .Method("set_effectOffset", &UILabel::set_effectOffset)
        .Method("get_shrinksContent", &UILabel::get_shrinksContent)
        .Method("set_shrinksContent", &UILabel::set_shrinksContent)
        .Method("get_printedText", &UILabel::get_printedText)
        .Method("get_printedSize", &UILabel::get_printedSize)
        .Method("get_isValid", &UILabel::get_isValid)
        .Method("get_modifier", &UILabel::get_modifier)
        .Method("set_modifier", &UILabel::set_modifier)
        .Method("get_transformedText", &UILabel::get_transformedText)
        .Method("get_scriptValue", &UILabel::get_scriptValue)
        .Method("set_scriptValue", &UILabel::set_scriptValue)
        .Override(isAnchoredHorizontallySlot, &UILabel::LabelIsAnchoredHorizontally)
        .Override(isAnchoredVerticallySlot, &UILabel::LabelIsAnchoredVertically)
        .Override(localCornersSlot, &UILabel::LabelLocalCorners)
        .Override(worldCornersSlot, &UILabel::LabelWorldCorners)
        .Override(GetSidesSlot, &UILabel::LabelGetSides)
        .Override(OnEnableSlot, &UILabel::LabelOnEnable)
        .Override(OnInitSlot, &UILabel::LabelOnInit)
        .Override(OnDisableSlot, &UILabel::LabelOnDisable)
        .Override(OnAnchorSlot, &UILabel::LabelOnAnchor)
        .Override(OnStartSlot, &UILabel::LabelOnStart)
        .Override(drawingDimensionsSlot, &UILabel::LabelDrawingDimensions)
        .Override(localSizeSlot, &UILabel::LabelLocalSize)
        .Override(getMaterialSlot, &UILabel::LabelGetMaterial)
        .Override(setMaterialSlot, &UILabel::LabelSetMaterial)
        .Override(MarkAsChangedSlot, &UILabel::LabelMarkAsChanged)
        .Override(MigrateSettingsSlot, &UILabel::LabelMigrateSettings)
        .Override(MakePixelPerfectSlot, &UILabel::LabelMakePixelPerfect)
        .Override(OnFillSlot, &UILabel::LabelOnFill)
        .Method("OnApplicationPause", &UILabel::OnApplicationPause)
        .Method("ClearCustomModifier", &UILabel::ClearCustomModifier)
        .Method("RegisterActiveFont", &UILabel::RegisterActiveFont)
        .Method("OnFontTextureRebuilt", &UILabel::OnFontTextureRebuilt)
        .Method("RefreshText", &UILabel::RefreshText)
        .Method("ProcessText", &UILabel::ProcessTextDefault)
        .Method("ProcessText", &UILabel::ProcessText)
        .Method("PushTextSettings", &UILabel::PushTextSettings)
        .Method("FitSizeToText", &UILabel::FitSizeToText)
        .Method("Wrap", &UILabel::Wrap)
        .Method("Wrap", &UILabel::WrapWithHeight)
        .Method("CountCharsToDrop", &UILabel::CountCharsToDrop)
        .Method("ShiftToPivot", &UILabel::ShiftToPivot)
        .Method("AddEffectCopy", &UILabel::AddEffectCopy)
        .Method("FillCaretAndSelection", &UILabel::FillCaretAndSelection)
        .Method("GetCharacterAtPosition", &UILabel::GetCharacterAtPosition)
        .Method("GetCharacterAtPosition", &UILabel::GetCharacterAtWorldPosition)
        .Method("FindCharacterIndex", &UILabel::FindCharacterIndex)
        .Method("FindCharacterIndex", &UILabel::FindCharacterIndexWorld)
        .Method("GetWordAtPosition", &UILabel::GetWordAtPosition)
        .Method("GetWordAtPosition", &UILabel::GetWordAtWorldPosition)
        .Method("GetWordAtCharacterIndex", &UILabel::GetWordAtCharacterIndex)
        .Method("GetLinkAtPosition", &UILabel::GetLinkAtPosition)
        .Method("GetLinkAtPosition", &UILabel::GetLinkAtWorldPosition)
        .Method("GetLinkAtCharacterIndex", &UILabel::GetLinkAtCharacterIndex)
        .Method("MoveCharacterIndex", &UILabel::MoveCharacterIndex)
        .Method("UpdateSymbolWidget", &UILabel::UpdateSymbolWidget)
        .Method("HideSymbolWidget", &UILabel::HideSymbolWidget);
}
