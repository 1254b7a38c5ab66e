// The label's text processing: settings handed to the text engine, the
// printed text with wrapping, cutting and shrinking, and automatic sizing.

#include <algorithm>
#include <cmath>

#include "managed/engine/Mathf.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIText.h"

using DazazEngine::Mathf;
using DazazEngine::Object;
using DazazEngine::Vector3;

namespace ui_label_text
{
// Stands for no limit on a side of the text box, both for legacy bounds of 0 and for sides that
// may grow.
constexpr int32_t kUnlimited = 1000000;
// A box side given to a trial layout so that the text is measured without that side restricting
// it.
constexpr int32_t kTrialSize = 100000;

int32_t Round(float v)
{
    return Mathf::MathfRoundToInt(v);
}

// The scale that brings a bitmap font's own size to the label's.
float BitmapScale(UILabel* label)
{
    // Without a bitmap font, or with one whose default size is 0, the scale stays 1, which also
    // avoids dividing by zero. A label size of 30 on a font of default size 20 gives 1.5.
    const int32_t d = label->mBitmapFont != nullptr ? label->mBitmapFont->get_defaultSize() : 0;
    return d != 0 ? static_cast<float>(label->mFontSize) / static_cast<float>(d) : 1.0f;
}
} // namespace ui_label_text

// A bitmap font that is set but whose engine object is gone yields null. The dynamic font is
// looked at only when no bitmap font is set at all.
DazazEngine::Object* UILabel::LiveFont()
{
    if (mBitmapFont != nullptr)
        return Object::ObjectToBool(mBitmapFont) ? mBitmapFont : nullptr;
    return Object::ObjectToBool(mDynamicFont) ? mDynamicFont : nullptr;
}

// The fonts sit in static fields shared by every layout, so whoever pushed the settings calls this
// when done, and no font reference lingers between layouts.
void UILabel::ClearLayoutFonts()
{
    UIText::symbolFont = nullptr;
    UIText::bitmapFont = nullptr;
    UIText::engineFont = nullptr;
}

// Without a live font the label keeps the text it last printed.
void UILabel::RefreshText()
{
    if (LiveFont() != nullptr)
        ProcessText(false, true);
}

// Writes the label's state into the static fields of UIText, which wrapping and measuring then
// read. Callers that need other values must set them after this call, because it overwrites them,
// and must clear the fonts when finished.
void UILabel::PushTextSettings()
{
    using ui_label_text::Round;
    const bool dyn = Object::ObjectToBool(get_dynamicFont());
    // Kept as a lambda because a nested ProcessText below replaces these four values and they must
    // be written again. A region from 0.25 to 0.75 on a width of 200 wraps at 100.
    auto writeRect = [&]()
    {
        UIText::boxWidth = width;
        UIText::boxHeight = height;
        UIText::wrapWidth = Round((drawRegion.z - drawRegion.x) * static_cast<float>(width));
        UIText::wrapHeight = Round((drawRegion.w - drawRegion.y) * static_cast<float>(height));
    };
    UIText::requestedSize = mFinalSize;
    UIText::engineFontStyle = mFontStyle;
    writeRect();
    const bool liveBitmap = Object::ObjectToBool(mBitmapFont);
    // With a live bitmap font the gradient is dropped if the font uses a packed shader.
    UIText::useGradient = mGradient && (!liveBitmap || !mBitmapFont->get_packedFontShader());
    UIText::gradientTopColor = mGradientTop;
    UIText::gradientBottomColor = mGradientBottom;
    UIText::parseMarkup = mMarkupEnabled;
    UIText::premultiplyAlpha = mPremultiply;
    UIText::symbolMode = static_cast<UITextSymbolMode>(mSymbolMode);
    UIText::lineLimit = mMaxLines;
    UIText::extraSpacingX = get_effectiveSpacingX();
    UIText::extraSpacingY = get_effectiveSpacingY();
    UIText::sizeScale = dyn ? mScale : mScale * ui_label_text::BitmapScale(this);
    if (liveBitmap)
    {
        // A chain that loops back is followed once round.
        UIFont* f = mBitmapFont->FinalFont();
        UIText::symbolFont = f;
        UIText::bitmapFont = f;
        // A dynamic font lays out through its engine font and takes only symbols from the symbol
        // font, so the bitmap entry is emptied.
        if (f->get_isDynamic())
        {
            UIText::engineFont = f->get_dynamicFont();
            UIText::symbolFont = f->get_symbolFont();
            UIText::bitmapFont = nullptr;
        }
        else
            UIText::engineFont = nullptr;
    }
    else
    {
        UIText::engineFont = get_dynamicFont();
        UIText::symbolFont = nullptr;
        UIText::bitmapFont = nullptr;
    }
    if (dyn && get_usesCrispText())
    {
        UIRoot* r = get_root();
        if (Object::ObjectToBool(r))
            UIText::densityScale = r->get_pixelSizeAdjustment();
    }
    else
        UIText::densityScale = 1.0f;
    // The text was last processed for another density, so it is laid out again. Passing false for
    // full keeps that pass from calling back here, and it relies on the fonts and settings already
    // written above.
    if (mDensity != UIText::densityScale)
    {
        ProcessText(false, false);
        writeRect();
    }
    // An explicit alignment is cast directly, so its number must mean the same in both enums.
    // Automatic follows the pivot's column instead.
    if (mAlignment != UILabelTextAlignment::Automatic)
        UIText::textAlignment = static_cast<UITextAlignment>(mAlignment);
    else
    {
        switch (pivot)
        {
        case UIWidgetPivot::TopLeft:
        case UIWidgetPivot::Left:
        case UIWidgetPivot::BottomLeft:
            UIText::textAlignment = UITextAlignment::Left;
            break;
        case UIWidgetPivot::TopRight:
        case UIWidgetPivot::Right:
        case UIWidgetPivot::BottomRight:
            UIText::textAlignment = UITextAlignment::Right;
            break;
        default:
            UIText::textAlignment = UITextAlignment::Center;
            break;
        }
    }
    // Comes last, once size, fonts, scale and density are all in place.
    UIText::RefreshMetrics(true);
}

// Lays out the text into mPrintedText and mPrintedSize and, in the growing modes, resizes the
// label. With full set, it pushes the settings and clears the fonts itself; otherwise the caller
// must have pushed them. Legacy mode takes its bounds from the legacy fields and the text size
// from the transform's scale.
void UILabel::ProcessText(bool legacyMode, bool full)
{
    using namespace ui_label_text;
    if (!get_isValid())
        return;
    mChanged = true;
    // Cleared ahead of the early return below, so a label with no room counts as processed.
    mNeedsProcessing = false;
    int32_t rectWidth = legacyMode ? (mLegacyWidth != 0 ? mLegacyWidth : kUnlimited) : width;
    int32_t rectHeight = legacyMode ? (mLegacyHeight != 0 ? mLegacyHeight : kUnlimited) : height;
    // The share of the rectangle that text may use. An exact 1 skips the multiplication and
    // rounding.
    const float fw = drawRegion.z - drawRegion.x;
    const float fh = drawRegion.w - drawRegion.y;
    int32_t regionWidth = fw == 1.0f ? rectWidth : Round(fw * static_cast<float>(rectWidth));
    int32_t regionHeight = fh == 1.0f ? rectHeight : Round(fh * static_cast<float>(rectHeight));
    const int32_t size = legacyMode ? Round(get_cachedTransform()->TransformGetLocalScale().x) : get_baseFontSize();
    // A mirrored transform has a negative scale in legacy mode, hence the absolute value.
    mFinalSize = std::abs(size);
    mScale = 1.0f;
    // A region height of 0 still goes on. This return precedes the push of settings, so there are
    // no fonts to clear.
    if (regionWidth < 1 || regionHeight < 0)
    {
        mPrintedText = System::String::Empty();
        return;
    }
    const bool dyn = Object::ObjectToBool(get_dynamicFont());
    // Set by the same conditions as the density in PushTextSettings and before calling it, so that
    // its comparison does not normally start a second layout.
    if (dyn && get_usesCrispText())
    {
        UIRoot* r = get_root();
        if (Object::ObjectToBool(r))
            mDensity = r->get_pixelSizeAdjustment();
    }
    else
        mDensity = 1.0f;
    if (full)
        PushTextSettings();
    // Must follow the push, which fills these fields from width and height and knows nothing of
    // the legacy bounds.
    UIText::boxWidth = rectWidth;
    UIText::boxHeight = rectHeight;
    UIText::wrapWidth = regionWidth;
    UIText::wrapHeight = regionHeight;
    if (mOverflow == UILabelOverflow::GrowToFit)
    {
        UIText::boxWidth = UIText::wrapWidth = kUnlimited;
        // A positive limit caps the growing width, so longer text wraps there; 0 or less leaves it
        // unlimited.
        if (mOverflowWidth > 0)
        {
            UIText::boxWidth = std::min(UIText::boxWidth, mOverflowWidth);
            UIText::wrapWidth = std::min(UIText::wrapWidth, mOverflowWidth);
        }
    }
    if (mOverflow == UILabelOverflow::GrowToFit || mOverflow == UILabelOverflow::GrowHeight)
        UIText::boxHeight = UIText::wrapHeight = kUnlimited;
    if (mFinalSize < 1)
    {
        get_cachedTransform()->TransformSetLocalScale(Vector3{1.0f, 1.0f, 1.0f});
        mPrintedText = System::String::Empty();
        mScale = 1.0f;
    }
    else
    {
        const bool crisp = get_usesCrispText();
        bool measured = true;
        // Tries the full size first and, in ShrinkContent only, goes down by 2 until the text
        // fits: 20, 18, 16 and so on. The other modes accept the first result even if it does not
        // fit.
        for (int32_t s = mFinalSize;;)
        {
            // Crisp text asks the font for each smaller size itself. Otherwise the size stays and
            // the scale shrinks: trying 18 for a size of 20 gives 0.9.
            if (crisp)
            {
                mFinalSize = s;
                UIText::requestedSize = s;
            }
            else
            {
                mScale = static_cast<float>(s) / static_cast<float>(mFinalSize);
                UIText::sizeScale = dyn ? mScale : mScale * BitmapScale(this);
            }
            UIText::RefreshMetrics(false);
            const bool ellipsis = mOverflowEllipsis && mOverflow == UILabelOverflow::ClipContent;
            // Each trial overwrites mPrintedText, so the text of the last one remains.
            const bool fits = UIText::WrapToRegion(get_transformedText(), mPrintedText, true, false, ellipsis);
            if (fits || mOverflow != UILabelOverflow::ShrinkContent)
                break;
            // The search gives up here; measuring and the resizing that depends on it are skipped.
            if (s <= 2)
            {
                measured = false;
                break;
            }
            s -= 2;
        }
        if (measured)
        {
            // Measures with the size or scale of the last trial, which UIText still holds.
            mPrintedSize = UIText::MeasureText(mPrintedText);
            if (mOverflow == UILabelOverflow::GrowToFit || mOverflow == UILabelOverflow::GrowHeight)
            {
                int32_t w = std::max(get_minWidth(), Round(mPrintedSize.x));
                // Turns the text's width back into that of the whole rectangle: 100 printed in a
                // region of 0.5 needs 200.
                if (fw != 1.0f)
                    w = Round(static_cast<float>(w) / fw);
                int32_t h = std::max(get_minHeight(), Round(mPrintedSize.y));
                if (fh != 1.0f)
                    h = Round(static_cast<float>(h) / fh);
                // Odd sizes go up to the next even number, 101 to 102.
                w += w & 1;
                h += h & 1;
                const bool grow = mOverflow == UILabelOverflow::GrowToFit;
                // GrowHeight ignores the width here, and listeners are told only of a real change.
                if ((grow && w != width) || h != height)
                {
                    if (grow)
                        width = w;
                    height = h;
                    if (onChange != nullptr)
                        onChange->Invoke();
                }
            }
            // The scale carried the text size until now; the measured size moves into width and
            // height, and the scale returns to 1.
            if (legacyMode)
            {
                set_width(Round(mPrintedSize.x));
                set_height(Round(mPrintedSize.y));
                get_cachedTransform()->TransformSetLocalScale(Vector3{1.0f, 1.0f, 1.0f});
            }
        }
    }
    if (full)
        ClearLayoutFonts();
    UpdateSymbolWidget();
}

// Lays the text out in a huge box, then takes the measured size rounded up to even numbers: 151 by
// 33 becomes 152 by 34.
void UILabel::FitSizeToText()
{
    if (LiveFont() == nullptr)
        return;
    width = ui_label_text::kTrialSize;
    height = ui_label_text::kTrialSize;
    ProcessText(false, true);
    int32_t w = ui_label_text::Round(mPrintedSize.x);
    int32_t h = ui_label_text::Round(mPrintedSize.y);
    width = w + (w & 1);
    height = h + (h & 1);
    MarkAsChanged();
}

void UILabel::LabelMakePixelPerfect()
{
    using ui_label_text::Round;
    if (LiveFont() == nullptr)
    {
        UIWidgetMakePixelPerfect();
        return;
    }
    DazazEngine::Transform* t = get_cachedTransform();
    const Vector3 p = t->TransformGetLocalPosition();
    t->TransformSetLocalPosition(Vector3{Mathf::MathfRound(p.x), Mathf::MathfRound(p.y), Mathf::MathfRound(p.z)});
    t->TransformSetLocalScale(Vector3{1.0f, 1.0f, 1.0f});
    if (mOverflow == UILabelOverflow::GrowToFit)
    {
        FitSizeToText();
        return;
    }
    const int32_t w0 = width, h0 = height;
    const UILabelOverflow over = mOverflow;
    // GrowHeight keeps its width for the trial, so the text wraps where it will in use.
    if (over != UILabelOverflow::GrowHeight)
        width = ui_label_text::kTrialSize;
    height = ui_label_text::kTrialSize;
    // Borrowed for the trial: in GrowHeight, ProcessText would replace the height itself. The real
    // mode is put back right after.
    mOverflow = UILabelOverflow::ShrinkContent;
    ProcessText(false, true);
    mOverflow = over;
    const int32_t w = std::max(Round(mPrintedSize.x), 2);
    const int32_t h = std::max(Round(mPrintedSize.y), 2);
    // The label can grow here but not shrink: from a width of 120, text of 151 gives 152, while
    // text of 80 leaves 120.
    width = std::max(w0, w + (w & 1));
    height = std::max(h0, h + (h & 1));
    MarkAsChanged();
}

// Anchors that fix the size leave no room for growing, so the mode changes to ShrinkContent before
// the anchors are applied. Nothing here changes it back.
void UILabel::LabelOnAnchor()
{
    if (mOverflow == UILabelOverflow::GrowHeight)
    {
        if (Object::ObjectToBool(topAnchor->target) && Object::ObjectToBool(bottomAnchor->target))
            mOverflow = UILabelOverflow::ShrinkContent;
    }
    else if (mOverflow == UILabelOverflow::GrowToFit && get_isFullyAnchored())
        mOverflow = UILabelOverflow::ShrinkContent;
    WidgetOnAnchor();
}

// Wraps any text with this label's settings but a height of the caller's choosing, set after the
// push so that it is not overwritten. The result tells whether everything fitted.
bool UILabel::WrapWithHeight(System::String* text, System::String*& result, int32_t h)
{
    // Without any font there is nothing to measure with: nothing fits.
    if (LiveFont() == nullptr)
    {
        result = System::String::Empty();
        return false;
    }
    PushTextSettings();
    UIText::boxHeight = h;
    UIText::wrapHeight = h;
    const bool fits = UIText::WrapToRegion(text, result, false, false, false);
    ClearLayoutFonts();
    return fits;
}

int32_t UILabel::CountCharsToDrop(System::String* text)
{
    if (LiveFont() == nullptr)
        return 0;
    PushTextSettings();
    // Markup and symbols are switched off after the push, so every character is measured as plain
    // text and the offset matches the raw string.
    UIText::parseMarkup = false;
    UIText::symbolMode = UITextSymbolMode::None;
    const int32_t n = UIText::FitOffsetFromEnd(text);
    ClearLayoutFonts();
    return n;
}
