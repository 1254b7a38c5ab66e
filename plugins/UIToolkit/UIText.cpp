/*
 * Turns the static text settings into metrics and supplies single glyphs from either a bitmap font
 * or an engine font. RefreshMetrics has to run after the settings change, because engine glyph
 * requests and lookups use the pixelSize it derives and LoadGlyph uses its baselineOffset. When
 * both fonts are set, the bitmap font wins in GlyphAdvance and LoadGlyph. Engine lookups overwrite
 * one shared character record and LoadGlyph fills one shared glyph, so a caller must use or copy a
 * result before asking for the next. The rest registers the text types and their members with the
 * runtime.
 */
#include "plugins/UIToolkit/UIText.h"

#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/BitmapFontData.h"
#include "plugins/UIToolkit/FontSymbol.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UIGeometry.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::CharacterInfo;
using DazazEngine::Mathf;

using DazazEngine::Vector2;

namespace ui_text_glyphs
{
constexpr char16_t kThinSpace = UIText::thinSpace;

// The whole-number edges of an engine character record, y up from the
// baseline: a font rendered at a pixel scale reports fractional ones, which
// the record's own accessors truncate.
float MinX(const CharacterInfo& ci)
{
    return static_cast<float>(ci.CharacterInfoGetMinX());
}
float MaxX(const CharacterInfo& ci)
{
    return static_cast<float>(ci.CharacterInfoGetMaxX());
}
float MaxY(const CharacterInfo& ci)
{
    return static_cast<float>(ci.CharacterInfoGetMaxY());
}
float MinY(const CharacterInfo& ci)
{
    return static_cast<float>(ci.CharacterInfoGetMinY());
}
// Leaves its result in engineCharInfo, replacing the previous character's. The engine reports only
// characters already requested at the same size and style, so a request has to come first. The
// font is not checked here; callers test it beforehand.
bool QueryEngine(int32_t ch)
{
    return UIText::engineFont->GetCharacterInfo(static_cast<char16_t>(ch), UIText::engineCharInfo, UIText::pixelSize,
                                                static_cast<DazazEngine::FontStyle>(UIText::engineFontStyle));
}

// The thin space borrows the record of the ordinary space, and the callers halve its advance. The
// result is null when the font has no data; bitmapFont itself must be set.
BitmapGlyph* BitmapGlyphOf(int32_t ch)
{
    BitmapFontData* data = UIText::bitmapFont->get_fontData();
    if (data == nullptr)
        return nullptr;
    return data->GetGlyph(ch == kThinSpace ? u' ' : ch);
}
} // namespace ui_text_glyphs

// Each object is tested on its own, so a call after ResetStatics rebuilds what is gone and leaves
// existing objects in place.
void UIText::EnsureStatics()
{
    if (scratchGlyph == nullptr)
        scratchGlyph = ro2ded::New<TextGlyph>();
    if (colorStack == nullptr)
        colorStack = ro2ded::New<GrowableList<DazazEngine::Color>>();
    if (lineWidths == nullptr)
        lineWidths = ro2ded::New<GrowableList<float>>();
}

// These values repeat the initialisers in the class, so a changed default has to be changed in
// both places. The scratch objects are dropped rather than emptied; EnsureStatics allocates new
// ones on demand.
void UIText::ResetStatics()
{
    symbolFont = nullptr;
    bitmapFont = nullptr;
    engineFont = nullptr;
    scratchGlyph = nullptr;
    requestedSize = 16;
    sizeScale = 1.0f;
    densityScale = 1.0f;
    engineFontStyle = 0;
    textAlignment = UITextAlignment::Left;
    tintColor = DazazEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    boxWidth = boxHeight = wrapWidth = wrapHeight = 1000000;
    lineLimit = 0;
    useGradient = false;
    gradientBottomColor = gradientTopColor = DazazEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    parseMarkup = false;
    extraSpacingX = extraSpacingY = 0.0f;
    premultiplyAlpha = false;
    symbolMode = UITextSymbolMode::None;
    pixelSize = 0;
    scaledSpacingX = lineAdvance = baselineOffset = 0.0f;
    symbolsActive = false;
    colorStack = nullptr;
    markupAlpha = 1.0f;
    engineCharInfo = CharacterInfo{};
    lineWidths = nullptr;
    gradientColor0 = gradientColor1 = DazazEngine::Color{};
}

void UIText::RefreshMetrics(bool requestGlyphs)
{
    EnsureStatics();
    // Engine glyphs are rasterised at this size and scaled back by densityScale when loaded. A
    // requested size of 20 with a density scale of 0.5 gives 40 pixels, drawn 20 units high at a
    // sizeScale of 1.
    pixelSize = Mathf::MathfRoundToInt(static_cast<float>(requestedSize) / densityScale);
    scaledSpacingX = extraSpacingX * sizeScale;
    // The extra spacing is scaled together with the size: (20 + 4) * 1.5 advances 36 per line.
    lineAdvance = (static_cast<float>(requestedSize) + extraSpacingY) * sizeScale;
    // Symbols need a live symbol font that has some, markup parsing switched on and a mode other
    // than None; any one missing turns them off.
    symbolsActive = DazazEngine::Object::ObjectToBool(symbolFont) && symbolFont->get_hasSymbols() && parseMarkup &&
                    symbolMode != UITextSymbolMode::None;
    // On this exit baselineOffset keeps its earlier value. A bitmap font alone does not need it,
    // as only the engine branch of LoadGlyph reads it.
    if (!DazazEngine::Object::ObjectToBool(engineFont) || !requestGlyphs)
        return;
    const auto style = static_cast<DazazEngine::FontStyle>(engineFontStyle);
    engineFont->RequestCharactersInTexture(System::String::New(")_-"), pixelSize, style);
    // The closing bracket is the preferred measure of the font's vertical extent. If it is missing
    // or its top edge is 0, the letter A stands in, and if that fails too the offset becomes 0.
    // Past this block engineCharInfo describes whichever character was found.
    if (!ui_text_glyphs::QueryEngine(u')') || ui_text_glyphs::MaxY(engineCharInfo) == 0.0f)
    {
        engineFont->RequestCharactersInTexture(System::String::New("A"), pixelSize, style);
        if (!ui_text_glyphs::QueryEngine(u'A'))
        {
            baselineOffset = 0.0f;
            return;
        }
    }
    const float top = ui_text_glyphs::MaxY(engineCharInfo);
    const float bottom = ui_text_glyphs::MinY(engineCharInfo);
    // Centres the measured character in a line of pixelSize. With size 20, top 14 and bottom -4
    // the offset is 14 + (20 - 14 - 4) * 0.5 = 15. LoadGlyph subtracts it, so the character spans
    // -1 to -19, one pixel clear of each end of the line.
    baselineOffset = Mathf::MathfRound(top + (static_cast<float>(pixelSize) - top + bottom) * 0.5f);
}

// Uses the current pixelSize and style, so it belongs after RefreshMetrics. Characters requested
// at another size would not be found by the lookups. Without an engine font it does nothing.
void UIText::RequestGlyphs(System::String* text)
{
    if (DazazEngine::Object::ObjectToBool(engineFont))
        engineFont->RequestCharactersInTexture(text, pixelSize, static_cast<DazazEngine::FontStyle>(engineFontStyle));
}

// Does not consult symbolsActive; it only guards against a missing symbol font.
FontSymbol* UIText::FindSymbol(System::String* text, int32_t index, int32_t textLength)
{
    if (!DazazEngine::Object::ObjectToBool(symbolFont))
        return nullptr;
    return symbolFont->MatchSymbol(text, index, textLength);
}

// Gives the pen advance without filling the glyph record. A character the font lacks, or no font
// at all, gives 0. The extra letter spacing is not included.
float UIText::GlyphAdvance(int32_t ch, int32_t prev)
{
    if (DazazEngine::Object::ObjectToBool(bitmapFont))
    {
        BitmapGlyph* g = ui_text_glyphs::BitmapGlyphOf(ch);
        if (g == nullptr)
            return 0.0f;
        // The halving is done in whole units before kerning and scaling: an advance of 9 becomes
        // 4, a kerning of -1 makes it 3, and a sizeScale of 2 returns 6. A prev of 0 means there
        // is no preceding character to kern against.
        int32_t advance = ch == ui_text_glyphs::kThinSpace ? g->advance >> 1 : g->advance;
        if (prev != 0)
            advance += g->GetKerning(prev);
        return static_cast<float>(advance) * sizeScale;
    }
    if (DazazEngine::Object::ObjectToBool(engineFont))
    {
        if (!ui_text_glyphs::QueryEngine(ch))
            return 0.0f;
        // The advance is in pixels of the rasterised size, so both scales apply, as in LoadGlyph.
        // Here prev has no effect: engine glyphs get no kerning.
        return static_cast<float>(engineCharInfo.CharacterInfoGetAdvance()) * sizeScale * densityScale;
    }
    return 0.0f;
}

// A glyph the font lacks is remembered as null, which is why known is kept apart from glyphs; the
// pointer array is not initialised and may be read only where known is set. Codes from 128 up, the
// thin space among them, are looked up each time. A cache must not outlive a change of bitmapFont.
BitmapGlyph* UIText::BitmapGlyphCache::Get(int32_t ch)
{
    if (ch < 0 || ch >= 128)
        return ui_text_glyphs::BitmapGlyphOf(ch);
    if (!known[ch])
    {
        glyphs[ch] = ui_text_glyphs::BitmapGlyphOf(ch);
        known[ch] = true;
    }
    return glyphs[ch];
}

// Returns null when the character is missing or no font is set. An engine glyph comes back in the
// shared scratch record, valid until the next load.
TextGlyph* UIText::LoadGlyph(int32_t ch, int32_t prev)
{
    EnsureStatics();
    TextGlyph* g = scratchGlyph;
    if (DazazEngine::Object::ObjectToBool(bitmapFont))
        return LoadBitmapGlyph(ui_text_glyphs::BitmapGlyphOf(ch), ch, prev);
    if (DazazEngine::Object::ObjectToBool(engineFont))
    {
        if (!ui_text_glyphs::QueryEngine(ch))
            return nullptr;
        const CharacterInfo& ci = engineCharInfo;
        g->posMin.x = Mathf::MathfRound(ui_text_glyphs::MinX(ci));
        g->posMax.x = Mathf::MathfRound(ui_text_glyphs::MaxX(ci));
        // posMin.y takes the top edge and posMax.y the bottom one, so with y pointing up posMin.y
        // is the larger of the two.
        g->posMin.y = Mathf::MathfRound(ui_text_glyphs::MaxY(ci) - baselineOffset);
        g->posMax.y = Mathf::MathfRound(ui_text_glyphs::MinY(ci) - baselineOffset);
        // The texture corners run from top left down and round to top right; code that builds the
        // quad has to emit its vertices in the same order.
        g->uv0 = ci.CharacterInfoGetUvTopLeft();
        g->uv1 = ci.CharacterInfoGetUvBottomLeft();
        g->uv2 = ci.CharacterInfoGetUvBottomRight();
        g->uv3 = ci.CharacterInfoGetUvTopRight();
        g->advance = static_cast<float>(ci.CharacterInfoGetAdvance());
        // The record is reused, so a channel left by an earlier packed bitmap glyph must be
        // cleared.
        g->channelMask = 0;
        // Rounding happened above in rasterised pixels, and scaling follows. At a density scale of
        // 0.5 an advance of 24 pixels becomes 12 units, the same figure GlyphAdvance returns.
        const float factor = sizeScale * densityScale;
        if (factor != 1.0f)
        {
            g->posMin = g->posMin * factor;
            g->posMax = g->posMax * factor;
            g->advance *= factor;
        }
        return g;
    }
    return nullptr;
}

void TextGlyph::DefineClass(ro2ded::ClassBuilder<TextGlyph>& c)
{
    c.Name(uitoolkit::kAssembly, "", "TextGlyph")
        .Field("posMin", &TextGlyph::posMin)
        .Field("posMax", &TextGlyph::posMax)
        .Field("uv0", &TextGlyph::uv0)
        .Field("uv1", &TextGlyph::uv1)
        .Field("uv2", &TextGlyph::uv2)
        .Field("uv3", &TextGlyph::uv3)
        .Field("advance", &TextGlyph::advance)
        .Field("channelMask", &TextGlyph::channelMask)
        .Constructor<>();
}

// The registered name is Alignment, nested in UIText, matching the alias inside the class rather
// than the C++ enum's own name. The other two enums follow the same pattern.
void DefineClass(ro2ded::ClassBuilder<UITextAlignment>& c)
{
    c.NestedIn<UIText>("Alignment");
    c.Value("Default", UITextAlignment::Default);
    c.Value("Left", UITextAlignment::Left);
    c.Value("Center", UITextAlignment::Center);
    c.Value("Right", UITextAlignment::Right);
    c.Value("Justified", UITextAlignment::Justified);
}

void DefineClass(ro2ded::ClassBuilder<UITextSymbolMode>& c)
{
    c.NestedIn<UIText>("SymbolMode");
    c.Value("None", UITextSymbolMode::None);
    c.Value("Plain", UITextSymbolMode::Plain);
    c.Value("Colored", UITextSymbolMode::Colored);
}

void DefineClass(ro2ded::ClassBuilder<UITextScriptMode>& c)
{
    c.NestedIn<UIText>("ScriptMode");
    c.Value("Normal", UITextScriptMode::Normal);
    c.Value("Subscript", UITextScriptMode::Subscript);
    c.Value("Superscript", UITextScriptMode::Superscript);
}

void UIText::DefineClass(ro2ded::ClassBuilder<UIText>& c)
{
    // WrapToRegion is overloaded, so its bare address would be ambiguous when passed to Method.
    // These typed pointers pick one overload each.
    bool (*wrapFull)(System::String*, System::String*&, bool, bool, bool) = &UIText::WrapToRegion;
    bool (*wrapShort)(System::String*, System::String*&, bool) = &UIText::WrapToRegion;
    // RefreshMetrics is registered twice because a default argument is not part of a function
    // pointer's type; the form without parameters needs RefreshMetricsDefault as its target.
    c.Name(uitoolkit::kAssembly, "", "UIText")
        .StaticField("bitmapFont", &UIText::bitmapFont)
        .StaticField("symbolFont", &UIText::symbolFont)
        .StaticField("engineFont", &UIText::engineFont)
        .StaticField("requestedSize", &UIText::requestedSize)
        .StaticField("sizeScale", &UIText::sizeScale)
        .StaticField("densityScale", &UIText::densityScale)
        .StaticField("engineFontStyle", &UIText::engineFontStyle)
        .StaticField("textAlignment", &UIText::textAlignment)
        .StaticField("tintColor", &UIText::tintColor)
        .StaticField("boxWidth", &UIText::boxWidth)
        .StaticField("boxHeight", &UIText::boxHeight)
        .StaticField("wrapWidth", &UIText::wrapWidth)
        .StaticField("wrapHeight", &UIText::wrapHeight)
        .StaticField("lineLimit", &UIText::lineLimit)
        .StaticField("useGradient", &UIText::useGradient)
        .StaticField("gradientBottomColor", &UIText::gradientBottomColor)
        .StaticField("gradientTopColor", &UIText::gradientTopColor)
        .StaticField("parseMarkup", &UIText::parseMarkup)
        .StaticField("extraSpacingX", &UIText::extraSpacingX)
        .StaticField("extraSpacingY", &UIText::extraSpacingY)
        .StaticField("premultiplyAlpha", &UIText::premultiplyAlpha)
        .StaticField("symbolMode", &UIText::symbolMode)
        .StaticField("pixelSize", &UIText::pixelSize)
        .StaticField("scaledSpacingX", &UIText::scaledSpacingX)
        .StaticField("lineAdvance", &UIText::lineAdvance)
        .StaticField("baselineOffset", &UIText::baselineOffset)
        .StaticField("symbolsActive", &UIText::symbolsActive)
        .Method("RefreshMetrics", &UIText::RefreshMetrics)
        .Method("RefreshMetrics", &UIText::RefreshMetricsDefault)
        .Method("RequestGlyphs", &UIText::RequestGlyphs)
        .Method("FindSymbol", &UIText::FindSymbol)
        .Method("GlyphAdvance", &UIText::GlyphAdvance)
        .Method("LoadGlyph", &UIText::LoadGlyph)
        .Method("SkipMarkup", &UIText::SkipMarkup)
        .Method("ParseAlphaHex", &UIText::ParseAlphaHex)
        .Method("ParseColor", &UIText::ParseColor)
        .Method("ParseColorRgb", &UIText::ParseColorRgb)
        .Method("ParseColorRgba", &UIText::ParseColorRgba)
        .Method("EncodeColor", &UIText::EncodeColor)
        .Method("EncodeColorRgb", &UIText::EncodeColorRgb)
        .Method("EncodeColorRgba", &UIText::EncodeColorRgba)
        .Method("EncodeAlphaHex", &UIText::EncodeAlphaHex)
        .Method("WrapInColor", &UIText::WrapInColor)
        .Method("IsHexDigit", &UIText::IsHexDigit)
        .Method("StripSymbols", &UIText::StripSymbols)
        .Method("IsBlank", &UIText::IsBlank)
        .Method("MeasureText", &UIText::MeasureText)
        .Method("FitOffsetFromEnd", &UIText::FitOffsetFromEnd)
        .Method("TailThatFits", &UIText::TailThatFits)
        .Method("WrapToRegion", wrapFull)
        .Method("WrapToRegion", wrapShort)
        .Method("BuildGeometry", &UIText::BuildGeometry)
        .Method("AlignLine", &UIText::AlignLine)
        .Method("BuildCaretStops", &UIText::BuildCaretStops)
        .Method("BuildCharacterBoxes", &UIText::BuildCharacterBoxes)
        .Method("BuildCaretAndSelection", &UIText::BuildCaretAndSelection)
        .Method("CharacterAtPointExact", &UIText::CharacterAtPointExact)
        .Method("CharacterNearPoint", &UIText::CharacterNearPoint);
}
