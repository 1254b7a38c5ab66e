#pragma once

#include <algorithm>
#include <cstdint>

#include "managed/engine/Font.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/StringBuilder.h"
#include "plugins/UIToolkit/GrowableList.h"

struct UIFont;
struct FontSymbol;
struct UIGeometry;
struct BitmapGlyph;

namespace ui_text_colors
{
// The linear blend of all four channels, the factor clamped to 0..1.
inline DazazEngine::Color Blend(DazazEngine::Color from, DazazEngine::Color to, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return DazazEngine::Color{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                              from.a + (to.a - from.a) * t};
}
} // namespace ui_text_colors

// The one glyph record the text engine fills and hands out: the quad's
// corners relative to the pen, its four texture corners (texels of the font
// texture for bitmap glyphs, normalised for engine glyphs), the scaled pen
// advance and the colour channel of a packed bitmap font.
struct TextGlyph : System::Object
{
    DazazEngine::Vector2 posMin{};
    DazazEngine::Vector2 posMax{};
    DazazEngine::Vector2 uv0{};
    DazazEngine::Vector2 uv1{};
    DazazEngine::Vector2 uv2{};
    DazazEngine::Vector2 uv3{};
    float advance = 0.0f;
    int32_t channelMask = 0;

    static void DefineClass(ro2ded::ClassBuilder<TextGlyph>& c);
};

enum class UITextAlignment : int32_t
{
    Default = 0,
    Left = 1,
    Center = 2,
    Right = 3,
    Justified = 4,
};
void DefineClass(ro2ded::ClassBuilder<UITextAlignment>& c);

enum class UITextSymbolMode : int32_t
{
    None = 0,
    Plain = 1,
    Colored = 2,
};
void DefineClass(ro2ded::ClassBuilder<UITextSymbolMode>& c);

enum class UITextScriptMode : int32_t
{
    Normal = 0,
    Subscript = 1,
    Superscript = 2,
};
void DefineClass(ro2ded::ClassBuilder<UITextScriptMode>& c);

// The toolkit's static text engine. A text widget writes the settings,
// calls RefreshMetrics, then measures, wraps or builds geometry; every
// operation reads the same process-wide state, on the main thread only.
struct UIText : System::Object
{
    typedef UITextAlignment Alignment;
    typedef UITextSymbolMode SymbolMode;
    typedef UITextScriptMode ScriptMode;

    // Settings.
    static inline UIFont* symbolFont = nullptr;
    static inline UIFont* bitmapFont = nullptr;
    static inline DazazEngine::Font* engineFont = nullptr;
    static inline TextGlyph* scratchGlyph = nullptr;
    static inline int32_t requestedSize = 16;
    static inline float sizeScale = 1.0f;
    static inline float densityScale = 1.0f;
    static inline int32_t engineFontStyle = 0;
    static inline UITextAlignment textAlignment = UITextAlignment::Left;
    static inline DazazEngine::Color tintColor{1.0f, 1.0f, 1.0f, 1.0f};
    static inline int32_t boxWidth = 1000000;
    static inline int32_t boxHeight = 1000000;
    static inline int32_t wrapWidth = 1000000;
    static inline int32_t wrapHeight = 1000000;
    static inline int32_t lineLimit = 0;
    static inline bool useGradient = false;
    static inline DazazEngine::Color gradientBottomColor{1.0f, 1.0f, 1.0f, 1.0f};
    static inline DazazEngine::Color gradientTopColor{1.0f, 1.0f, 1.0f, 1.0f};
    static inline bool parseMarkup = false;
    static inline float extraSpacingX = 0.0f;
    static inline float extraSpacingY = 0.0f;
    static inline bool premultiplyAlpha = false;
    static inline UITextSymbolMode symbolMode = UITextSymbolMode::None;
    // Derived by RefreshMetrics.
    static inline int32_t pixelSize = 0;
    static inline float scaledSpacingX = 0.0f;
    static inline float lineAdvance = 0.0f;
    static inline float baselineOffset = 0.0f;
    static inline bool symbolsActive = false;
    // Scratch.
    static inline DazazEngine::Color clearColor{0.0f, 0.0f, 0.0f, 0.0f};
    static inline GrowableList<DazazEngine::Color>* colorStack = nullptr;
    static inline float markupAlpha = 1.0f;
    static inline DazazEngine::CharacterInfo engineCharInfo{};
    static inline GrowableList<float>* lineWidths = nullptr;
    static inline DazazEngine::Color gradientColor0{};
    static inline DazazEngine::Color gradientColor1{};
    // Drawn with a space's glyph at half its advance.
    static constexpr char16_t thinSpace = 0x2009;
    // Four (x, y) pen offsets at which a bold glyph is drawn.
    static constexpr float boldOffsets[8] = {-0.25f, 0.0f, 0.25f, 0.0f, 0.0f, -0.25f, 0.0f, 0.25f};

    // Allocates the scratch records and lists; safe to call again.
    static void EnsureStatics();
    // Back to the defaults (runtime shut-down, tests).
    static void ResetStatics();
    // The glyph record exists from start-up on, also for a script that
    // reads it before any text operation has run.
    static TextGlyph* get_scratchGlyph()
    {
        EnsureStatics();
        return scratchGlyph;
    }

    // Metrics and glyphs.
    static void RefreshMetrics(bool requestGlyphs = true);
    static void RefreshMetricsDefault() { RefreshMetrics(true); }
    static void RequestGlyphs(System::String* text);
    static FontSymbol* FindSymbol(System::String* text, int32_t index, int32_t textLength);
    static float GlyphAdvance(int32_t ch, int32_t prev);
    static TextGlyph* LoadGlyph(int32_t ch, int32_t prev);
    // The bitmap font's glyph records for one text build: a character code
    // below 128 is looked up in the font's table once per build, since the
    // table does not change while a text is built.
    struct BitmapGlyphCache
    {
        BitmapGlyph* glyphs[128];
        bool known[128] = {};
        BitmapGlyph* Get(int32_t ch);
    };
    // LoadGlyph's bitmap-font half for a record already looked up (null
    // when the font has no such glyph).
    static TextGlyph* LoadBitmapGlyph(BitmapGlyph* glyph, int32_t ch, int32_t prev);

    // Markup.
    static bool ParseMarkup(System::String* text, int32_t& index, GrowableList<DazazEngine::Color>* colors,
                            bool premultiply, int32_t& scriptMode, bool& bold, bool& italic, bool& underline,
                            bool& strikethrough, bool& ignoreColor);
    static bool SkipMarkup(System::String* text, int32_t& index);
    static float ParseAlphaHex(System::String* text, int32_t index);
    static DazazEngine::Color ParseColor(System::String* text, int32_t offset) { return ParseColorRgb(text, offset); }
    static DazazEngine::Color ParseColorRgb(System::String* text, int32_t offset);
    static DazazEngine::Color ParseColorRgba(System::String* text, int32_t offset);
    static System::String* EncodeColor(DazazEngine::Color c);
    static System::String* EncodeColorRgb(DazazEngine::Color c) { return EncodeColor(c); }
    static System::String* EncodeColorRgba(DazazEngine::Color c);
    static System::String* EncodeAlphaHex(float alpha);
    static System::String* WrapInColor(System::String* text, DazazEngine::Color c);
    static bool IsHexDigit(char16_t ch);
    static System::String* StripSymbols(System::String* text);
    static bool LinkifyNextUrl(System::String*& text, int32_t& index, System::String* marker);
    static bool LinkifyKeyword(System::String*& text, int32_t& index, System::String* word, System::String* target);
    static void LinkifyUrls(System::String*& text);

    // Measuring, fitting and wrapping.
    static bool IsBlank(int32_t ch);
    static void FinishLine(System::Text::StringBuilder* s);
    static void TrailingBlankToBreak(System::Text::StringBuilder* s);
    static DazazEngine::Vector2 MeasureText(System::String* text);
    static int32_t FitOffsetFromEnd(System::String* text);
    static System::String* TailThatFits(System::String* text);
    static bool WrapToRegion(System::String* text, System::String*& finalText, bool keepCharCount, bool wrapLineColors,
                             bool useEllipsis);
    static bool WrapToRegion(System::String* text, System::String*& finalText, bool wrapLineColors)
    {
        return WrapToRegion(text, finalText, false, wrapLineColors, false);
    }

    // Geometry.
    static void BuildGeometry(System::String* text, GrowableList<DazazEngine::Vector3>* verts,
                              GrowableList<DazazEngine::Vector2>* uvs, GrowableList<DazazEngine::Color>* cols,
                              UIGeometry* symbolGeometry);
    static void AlignLine(GrowableList<DazazEngine::Vector3>* verts, int32_t indexOffset, float printedWidth,
                          int32_t elements = 4);

    // Caret, selection and character positions.
    static void BuildCaretStops(System::String* text, GrowableList<DazazEngine::Vector3>* verts,
                                GrowableList<int32_t>* indices);
    static void BuildCharacterBoxes(System::String* text, GrowableList<DazazEngine::Vector3>* verts,
                                    GrowableList<int32_t>* indices);
    static void BuildCaretAndSelection(System::String* text, int32_t start, int32_t end,
                                       GrowableList<DazazEngine::Vector3>* caret,
                                       GrowableList<DazazEngine::Vector3>* highlight);
    static int32_t CharacterAtPointExact(GrowableList<DazazEngine::Vector3>* verts, GrowableList<int32_t>* indices,
                                         DazazEngine::Vector2 point);
    static int32_t CharacterNearPoint(GrowableList<DazazEngine::Vector3>* verts, GrowableList<int32_t>* indices,
                                      DazazEngine::Vector2 point);

    static void DefineClass(ro2ded::ClassBuilder<UIText>& c);
};
