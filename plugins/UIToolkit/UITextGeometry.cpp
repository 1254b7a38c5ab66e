// Glyph quads of a wrapped text: markup colours and styles, gradients,
// packed-channel fonts, inline symbols and per-line alignment.

#include <algorithm>

#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/UIToolkit/BitmapFontData.h"
#include "plugins/UIToolkit/FontSymbol.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UIGeometry.h"
#include "plugins/UIToolkit/UIText.h"

using DazazEngine::Color;
using DazazEngine::Mathf;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

namespace ui_text_geometry
{
// A walk over the vertices from first on: those before the list's start do
// not exist.
void CheckFirstVertex(int32_t first, int32_t size)
{
    // A first vertex at or past size is accepted: the walk then has nothing to do, as for an empty
    // line.
    if (first < 0 && first < size)
        ro2ded::RaiseIndexOutOfRangeException();
}

using ui_text_colors::Blend;

float BlendF(float from, float to, float t)
{
    // The clamp keeps the result between both ends: 10 to 20 at 0.25 gives 12.5, and at 1.5 gives
    // 20.
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}

// The vertex colour of the current markup state.
Color CurrentColour(bool ignoreColor)
{
    // The top of the stack is the colour in force, so the stack must not be empty; BuildGeometry
    // pushes white before it parses any markup.
    GrowableList<Color>* stack = UIText::colorStack;
    Color c;
    if (ignoreColor)
    {
        // The markup colour keeps its own red, green and blue here; of the tint just the alpha is
        // applied.
        c = stack->Get(stack->size - 1);
        c.a *= UIText::markupAlpha * UIText::tintColor.a;
    }
    else
    {
        c = UIText::tintColor * stack->Get(stack->size - 1);
        c.a *= UIText::markupAlpha;
    }
    // Alphas further down the stack fade the text too, except the entry right below the top: with
    // four entries, 0 and 1 are multiplied in.
    for (int32_t k = 0; k <= stack->size - 3; ++k)
        c.a *= stack->Get(k).a;
    return c;
}

// In line: out of line, the colour passed in two halves and read back whole
// stalled every call.
__attribute__((always_inline)) inline void AddRepeated(GrowableList<Color>* cols, Color c, int32_t count)
{
    cols->AddRepeated(c, count);
}

// Writes four colours per copy in the corner order of the quads: lower, upper, upper, lower. Call
// SetGradient first, since the two colours are passed through statics.
void AddGradient(GrowableList<Color>* cols, int32_t copies)
{
    for (int32_t k = 0; k < copies; ++k)
    {
        cols->Add4(UIText::gradientColor0, UIText::gradientColor1, UIText::gradientColor1, UIText::gradientColor0);
    }
}

// Turns glyph edges, measured from the top of the line, into blend weights. With sizePD 20 and
// scale 1, an edge at 0 gives 1 and one at -15 gives 0.25.
void SetGradient(float y0, float y1, float sizePD, Color gradBottom, Color gradTop)
{
    const float t0 = (sizePD + y0 / UIText::sizeScale) / sizePD;
    const float t1 = (sizePD + y1 / UIText::sizeScale) / sizePD;
    UIText::gradientColor0 = Blend(gradBottom, gradTop, t0);
    UIText::gradientColor1 = Blend(gradBottom, gradTop, t1);
}

// Maps texel coordinates counted from the top of the image to texture coordinates counted from the
// bottom. With a full rect and a texture 256 high, texel row 64 becomes 0.75.
struct AtlasMap
{
    float xMin = 0.0f, yMax = 0.0f, invX = 0.0f, invY = 0.0f;
    // Works in place, so it must run once per loaded glyph: a second pass would map coordinates
    // that are already mapped. uv1 and uv3 are rebuilt from the two mapped corners.
    void Apply(TextGlyph* g) const
    {
        g->uv0.x = xMin + invX * g->uv0.x;
        g->uv2.x = xMin + invX * g->uv2.x;
        g->uv0.y = yMax - invY * g->uv0.y;
        g->uv2.y = yMax - invY * g->uv2.y;
        g->uv1 = Vector2{g->uv0.x, g->uv2.y};
        g->uv3 = Vector2{g->uv2.x, g->uv0.y};
    }
};

// LoadBitmapGlyph's body, in line in the text build.
__attribute__((always_inline)) inline TextGlyph* FillBitmapGlyph(BitmapGlyph* b, int32_t ch, int32_t prev)
{
    if (b == nullptr)
        return nullptr;
    // One shared glyph is overwritten by each load, so a caller must finish with the previous
    // result first.
    TextGlyph* g = UIText::scratchGlyph;
    // Most glyphs have no kerning list: no call for them.
    const int32_t kerning = prev != 0 && b->kerning != nullptr ? b->GetKerning(prev) : 0;
    g->posMin.x = static_cast<float>(b->offsetX + kerning);
    // Offsets count downwards and positions upwards: offset 3 with height 10 gives a top of -3 and
    // a bottom of -13.
    g->posMax.y = static_cast<float>(-b->offsetY);
    g->posMax.x = g->posMin.x + static_cast<float>(b->width);
    g->posMin.y = g->posMax.y - static_cast<float>(b->height);
    g->uv0 = Vector2{static_cast<float>(b->x), static_cast<float>(b->y + b->height)};
    g->uv2 = Vector2{static_cast<float>(b->x + b->width), static_cast<float>(b->y)};
    g->uv1 = Vector2{g->uv0.x, g->uv2.y};
    g->uv3 = Vector2{g->uv2.x, g->uv0.y};
    // A thin space takes half the advance, rounded down, so 7 becomes 3; kerning is added whole
    // afterwards.
    const int32_t advance = ch == UIText::thinSpace ? b->advance >> 1 : b->advance;
    g->advance = static_cast<float>(kerning + advance);
    g->channelMask = b->channel;
    // Scaling comes last, when the sums in font units are done; texture coordinates stay unscaled.
    if (UIText::sizeScale != 1.0f)
    {
        g->posMin = g->posMin * UIText::sizeScale;
        g->posMax = g->posMax * UIText::sizeScale;
        g->advance *= UIText::sizeScale;
    }
    return g;
}
} // namespace ui_text_geometry

// Returns null for a null glyph, otherwise the shared scratch glyph, which holds good until the
// next load.
TextGlyph* UIText::LoadBitmapGlyph(BitmapGlyph* b, int32_t ch, int32_t prev)
{
    return ui_text_geometry::FillBitmapGlyph(b, ch, prev);
}

// Appends quads to the lists. verts is required, while uvs, cols and symbolGeometry may be null;
// symbols still take up their room when there is nowhere to put them. Each quad adds four entries
// to every text list given, which keeps the lists parallel.
void UIText::BuildGeometry(System::String* text, GrowableList<Vector3>* verts, GrowableList<Vector2>* uvs,
                           GrowableList<Color>* cols, UIGeometry* symbolGeometry)
{
    using namespace ui_text_geometry;
    if (System::String::IsNullOrEmpty(text))
        return;
    EnsureStatics();
    ro2ded::NullCheck(verts);
    GrowableList<Vector3>* symVerts = symbolGeometry != nullptr ? symbolGeometry->positions : nullptr;
    GrowableList<Vector2>* symUvs = symbolGeometry != nullptr ? symbolGeometry->uvs : nullptr;
    GrowableList<Color>* symCols = symbolGeometry != nullptr ? symbolGeometry->colors : nullptr;
    // Taken from the current size, so vertices already in the list are not shifted by this text's
    // alignment.
    int32_t lineStart = verts->size;
    int32_t symbolLineStart = symVerts != nullptr ? symVerts->size : 0;
    RequestGlyphs(text);
    // A white base gives CurrentColour a top entry to read even when no colour code is open.
    colorStack->Add(Color{1.0f, 1.0f, 1.0f, 1.0f});
    markupAlpha = 1.0f;
    Color gradBottom = tintColor * gradientBottomColor;
    Color gradTop = tintColor * gradientTopColor;
    Color colour = tintColor;
    AtlasMap map;
    const bool bitmap = DazazEngine::Object::ObjectToBool(bitmapFont);
    if (bitmap)
    {
        const DazazEngine::Rect r = bitmapFont->get_uvRect();
        map.xMin = r.m_XMin;
        map.yMax = r.m_YMin + r.m_Height;
        // A glyph table that never learnt its texture size maps texels as
        // if the texture were one pixel, instead of dividing by zero.
        map.invX = r.m_Width / static_cast<float>(std::max(bitmapFont->get_textureWidth(), 1));
        map.invY = r.m_Height / static_cast<float>(std::max(bitmapFont->get_textureHeight(), 1));
    }
    BitmapGlyphCache glyphCache;
    const auto loadGlyph = [&](int32_t ch, int32_t before)
    { return bitmap ? FillBitmapGlyph(glyphCache.Get(ch), ch, before) : LoadGlyph(ch, before); };
    const float sizePD = static_cast<float>(pixelSize) * densityScale;
    const bool aligned = textAlignment != UITextAlignment::Left;
    float x = 0.0f, y = 0.0f;
    int32_t prev = 0;
    int32_t script = 0;
    bool bold = false, italic = false, underline = false, strike = false, ignoreColor = false;
    const int32_t n = text->get_Length();
    auto alignLines = [&]()
    {
        // The guards skip an empty line. Text and symbols sit in separate lists but share one pen,
        // so both shift by the same printed width.
        if (lineStart < verts->size)
        {
            AlignLine(verts, lineStart, x - scaledSpacingX);
            lineStart = verts->size;
        }
        if (symVerts != nullptr && symbolLineStart < symVerts->size)
        {
            AlignLine(symVerts, symbolLineStart, x - scaledSpacingX);
            symbolLineStart = symVerts->size;
        }
    };
    // A quad that does not fit moves to the next line; false ends the
    // build (it was already at a line start).
    auto overflow = [&](float& a, float& b, float& top, float& bottom, float& prevX)
    {
        if (x == 0.0f)
            return false;
        // Alignment needs the x of the full line, so it runs before x is cleared. The edges then
        // follow the pen: with x 80 and a line advance of 20, a quad at 82 to 90 moves to 2 to 10,
        // 20 lower.
        if (aligned)
            alignLines();
        a -= x;
        b -= x;
        top -= lineAdvance;
        bottom -= lineAdvance;
        x = 0.0f;
        prevX = 0.0f;
        y += lineAdvance;
        return true;
    };
    for (int32_t i = 0; i < n; ++i)
    {
        const char16_t raw = text->GetChars()[i];
        // Where this character starts, kept as the left end of its underline or strike; a wrap
        // sets it to 0.
        float prevX = x;
        if (raw == u'\n')
        {
            if (aligned)
            {
                AlignLine(verts, lineStart, x - scaledSpacingX);
                lineStart = verts->size;
                if (symVerts != nullptr)
                {
                    AlignLine(symVerts, symbolLineStart, x - scaledSpacingX);
                    symbolLineStart = symVerts->size;
                }
            }
            x = 0.0f;
            y += lineAdvance;
            prev = 0;
            continue;
        }
        if (raw < u' ')
        {
            prev = raw;
            continue;
        }
        // Every code starts with '[': other characters are not handed over.
        if (parseMarkup && raw == u'[')
        {
            // Parsing works on a copy, so a bracket that opens no valid code leaves i in place and
            // is drawn as an ordinary character.
            int32_t end = i;
            if (ParseMarkup(text, end, colorStack, premultiplyAlpha, script, bold, italic, underline, strike,
                            ignoreColor))
            {
                colour = CurrentColour(ignoreColor);
                if (useGradient)
                {
                    // The tint reaches the gradient through colour here, so it is not multiplied
                    // in again.
                    gradBottom = gradientBottomColor * colour;
                    gradTop = gradientTopColor * colour;
                }
                i = end - 1;
                continue;
            }
        }
        FontSymbol* symbol = symbolsActive ? FindSymbol(text, i, n) : nullptr;
        if (symbol != nullptr)
        {
            float left = x + static_cast<float>(symbol->OffsetX()) * sizeScale;
            float right = left + static_cast<float>(symbol->ScaledWidth()) * sizeScale;
            float upper = -(y + static_cast<float>(symbol->ScaledOffsetY()) * sizeScale);
            float lower = upper - static_cast<float>(symbol->ScaledHeight()) * sizeScale;
            const float advance = sizeScale * static_cast<float>(symbol->Advance());
            // overflow moves the quad and the pen, so it must run just when the symbol does not
            // fit. break rather than return lets the last line be aligned and the colour stack
            // cleared.
            if (Mathf::MathfRound(x + advance) > static_cast<float>(wrapWidth) &&
                !overflow(left, right, upper, lower, prevX))
                break;
            if (symVerts != nullptr)
            {
                symVerts->Add4(Vector3{left, lower, 0.0f}, Vector3{left, upper, 0.0f}, Vector3{right, upper, 0.0f},
                               Vector3{right, lower, 0.0f});
            }
            // The pen moves by the symbol's advance, not by the width of its quad.
            x += scaledSpacingX + advance;
            i += symbol->Length() - 1;
            prev = 0;
            if (symbolGeometry != nullptr)
            {
                if (symUvs != nullptr)
                {
                    const DazazEngine::Rect r = symbol->UvRect();
                    symUvs->Add4(Vector2{r.m_XMin, r.m_YMin}, Vector2{r.m_XMin, r.m_YMin + r.m_Height},
                                 Vector2{r.m_XMin + r.m_Width, r.m_YMin + r.m_Height},
                                 Vector2{r.m_XMin + r.m_Width, r.m_YMin});
                }
                if (symCols != nullptr)
                {
                    // Other modes keep the symbol's own colours and let the text fade it through
                    // alpha.
                    const Color c =
                        symbolMode == UITextSymbolMode::Colored ? colour : Color{1.0f, 1.0f, 1.0f, colour.a};
                    AddRepeated(symCols, c, 4);
                }
            }
            continue;
        }
        TextGlyph* g = loadGlyph(raw, prev);
        if (g == nullptr)
            continue;
        prev = raw;
        if (script != static_cast<int32_t>(UITextScriptMode::Normal))
        {
            // Changes the loaded glyph in place, before the edges are read. With size 20 and scale
            // 1, a subscript drops by 8 and the other script mode rises by 1.
            g->posMin = g->posMin * 0.75f;
            g->posMax = g->posMax * 0.75f;
            const float shift = script == static_cast<int32_t>(UITextScriptMode::Subscript)
                                    ? -sizeScale * requestedSize * 0.4f
                                    : sizeScale * requestedSize * 0.05f;
            g->posMin.y += shift;
            g->posMax.y += shift;
        }
        float left = g->posMin.x + x;
        float y0 = g->posMin.y - y;
        float right = g->posMax.x + x;
        float y1 = g->posMax.y - y;
        float w = g->advance;
        // Negative spacing pulls the next character in, so it counts towards the fit; positive
        // spacing after the last character may hang over the edge.
        if (scaledSpacingX < 0.0f)
            w += scaledSpacingX;
        if (Mathf::MathfRound(x + w) > static_cast<float>(wrapWidth) && !overflow(left, right, y0, y1, prevX))
            break;
        int32_t ch = raw;
        // A blank that carries a line must get past the IsBlank test below, which would skip the
        // line as well. Its advance still comes from the blank's own glyph.
        if (IsBlank(ch))
        {
            if (underline)
                ch = u'_';
            else if (strike)
                ch = u'-';
        }
        // Moves the pen before anything is drawn: blanks need the advance too, and x then marks
        // the right end of the underline or strike.
        if (script == static_cast<int32_t>(UITextScriptMode::Normal))
            x += scaledSpacingX + g->advance;
        else
            x = Mathf::MathfRound(x + (scaledSpacingX + g->advance) * 0.75f);
        if (IsBlank(ch))
            continue;
        // Bold text is drawn four times with small offsets, so texture coordinates, colours and
        // vertices must all be added this many times.
        const int32_t copies = bold ? 4 : 1;
        if (uvs != nullptr)
        {
            if (bitmap)
                map.Apply(g);
            for (int32_t k = 0; k < copies; ++k)
            {
                uvs->Add4(g->uv0, g->uv1, g->uv2, g->uv3);
            }
        }
        if (cols != nullptr)
        {
            if (g->channelMask == 0 || g->channelMask == 15)
            {
                if (useGradient)
                {
                    // The glyph-relative edges, before the pen offset.
                    SetGradient(y0 + y, y1 + y, sizePD, gradBottom, gradTop);
                    AddGradient(cols, copies);
                }
                else
                    AddRepeated(cols, colour, 4 * copies);
            }
            else
            {
                // The font packs several glyph images into one texture, one per channel. For a
                // colour from 0 to 1, the glyph's own channel ends up between 0.51 and 1 and the
                // others between 0 and 0.49, so the vertex colour carries both the tint and the
                // channel.
                Color c = colour * 0.49f;
                if (g->channelMask == 1)
                    c.b += 0.51f;
                else if (g->channelMask == 2)
                    c.g += 0.51f;
                else if (g->channelMask == 4)
                    c.r += 0.51f;
                else if (g->channelMask == 8)
                    c.a += 0.51f;
                AddRepeated(cols, c, 4 * copies);
            }
        }
        // The lower edge moves left and the upper edge right by a tenth of the glyph's height, so
        // a glyph 20 high leans by 2 each way.
        const float slant = italic ? 0.1f * requestedSize * ((y1 - y0) / requestedSize) : 0.0f;
        if (!bold)
        {
            verts->Add4(Vector3{left - slant, y0, 0.0f}, Vector3{left + slant, y1, 0.0f},
                        Vector3{right + slant, y1, 0.0f}, Vector3{right - slant, y0, 0.0f});
        }
        else
        {
            for (int32_t k = 0; k < 4; ++k)
            {
                // boldOffsets holds x and y pairs, one pair per copy.
                const float a = boldOffsets[2 * k], b = boldOffsets[2 * k + 1];
                verts->Add4(Vector3{left + a - slant, y0 + b, 0.0f}, Vector3{left + a + slant, y1 + b, 0.0f},
                            Vector3{right + a + slant, y1 + b, 0.0f}, Vector3{right + a - slant, y0 + b, 0.0f});
            }
        }
        if (underline || strike)
        {
            // Loaded after the character's own data is written out, since a bitmap font reuses the
            // scratch glyph. Strike wins when both are on.
            TextGlyph* d = loadGlyph(strike ? u'-' : u'_', ch);
            if (d == nullptr)
                continue;
            if (uvs != nullptr)
            {
                if (bitmap)
                    map.Apply(d);
                // Both sides sample the middle column of the dash, so it can be stretched to any
                // length without its ends showing.
                const float cx = (d->uv0.x + d->uv2.x) * 0.5f;
                for (int32_t k = 0; k < copies; ++k)
                {
                    uvs->Add4(Vector2{cx, d->uv0.y}, Vector2{cx, d->uv2.y}, Vector2{cx, d->uv2.y},
                              Vector2{cx, d->uv0.y});
                }
            }
            const float ly0 = d->posMin.y - y, ly1 = d->posMax.y - y;
            for (int32_t k = 0; k < copies; ++k)
            {
                const float a = bold ? boldOffsets[2 * k] : 0.0f, b = bold ? boldOffsets[2 * k + 1] : 0.0f;
                // Runs from pen to pen, spacing included, so the lines of neighbouring characters
                // meet without gaps.
                verts->Add4(Vector3{prevX + a, ly0 + b, 0.0f}, Vector3{prevX + a, ly1 + b, 0.0f},
                            Vector3{x + a, ly1 + b, 0.0f}, Vector3{x + a, ly0 + b, 0.0f});
            }
            if (cols != nullptr)
            {
                if (useGradient)
                {
                    SetGradient(d->posMin.y, d->posMax.y, sizePD, gradBottom, gradTop);
                    AddGradient(cols, copies);
                }
                else
                    AddRepeated(cols, colour, 4 * copies);
            }
        }
    }
    if (aligned)
        alignLines();
    // Drops the white base together with colours whose codes were never closed, so the next text
    // starts from an empty stack.
    colorStack->Clear();
}

// Shifts the vertices from indexOffset to the end of the list, so it must be called once per line,
// before the next line is added. elements is the number of vertices per character: 1 for caret
// stops, 2 for boxes, 4 for quads.
void UIText::AlignLine(GrowableList<Vector3>* verts, int32_t indexOffset, float printedWidth, int32_t elements)
{
    using ui_text_geometry::BlendF;
    Vector3* v = ro2ded::NullCheck(verts)->buffer != nullptr ? verts->buffer->Data() : nullptr;
    const int32_t size = verts->size;
    const float box = static_cast<float>(boxWidth);
    switch (textAlignment)
    {
    case UITextAlignment::Right:
    {
        const float padding = box - printedWidth;
        // A line wider than the box stays at the left edge instead of being pushed out on that
        // side.
        if (padding < 0.0f)
            return;
        ui_text_geometry::CheckFirstVertex(indexOffset, size);
        for (int32_t i = indexOffset; i < size; ++i)
            v[i].x += padding;
        return;
    }
    case UITextAlignment::Center:
    {
        float padding = (box - printedWidth) * 0.5f;
        if (padding < 0.0f)
            return;
        // When the free space and the box differ in parity, half a scaled unit is added: box 100
        // and width 61 leave 39, so at scale 1 the padding goes from 19.5 to 20. Box 101 and width
        // 60 leave 41 and stay at 20.5.
        const int32_t diff = Mathf::MathfRoundToInt(box - printedWidth);
        if ((diff & 1) != (boxWidth & 1))
            padding += sizeScale * 0.5f;
        ui_text_geometry::CheckFirstVertex(indexOffset, size);
        for (int32_t i = indexOffset; i < size; ++i)
            v[i].x += padding;
        return;
    }
    case UITextAlignment::Justified:
    {
        // Short lines, such as the end of a paragraph, are not stretched, nor are nearly full
        // ones: in a box of 200, widths below 130 or above 198 stay as they are.
        if (printedWidth < box * 0.65f || (box - printedWidth) * 0.5f < 1.0f)
            return;
        const int32_t chars = elements != 0 ? (size - indexOffset) / elements : 0;
        if (chars < 1)
            return;
        // A single character has nothing to spread over.
        if (chars == 1)
            return;
        const float step = 1.0f / static_cast<float>(chars - 1);
        const float scale = box / printedWidth;
        ui_text_geometry::CheckFirstVertex(indexOffset + elements, size);
        int32_t n = 1;
        // The first character keeps its place, and n counts from 1 so that the last character
        // reaches weight 1. An incomplete group at the end is left alone.
        for (int32_t i = indexOffset + elements; i + elements <= size; i += elements, ++n)
        {
            const float x0 = v[i].x;
            // The middle of the group is its right edge: vertex 2 of a quad, vertex 1 of a box.
            // For a caret stop it is the same vertex, so w is 0.
            const float x1 = v[i + elements / 2].x;
            const float w = x1 - x0;
            const float t = n * step;
            // Moves from scaling the left edge at the line's start to scaling the right edge at
            // its end, keeping the glyph width apart from rounding. With box 100, width 80 and a
            // last glyph at 70 to 80, the scale is 1.25 and the glyph lands at 90 to 100.
            const float newRight = Mathf::MathfRound(BlendF(x0 * scale + w, x1 * scale, t));
            const float newLeft = Mathf::MathfRound(BlendF(x0 * scale, x1 * scale - w, t));
            if (elements == 1)
                v[i].x = newLeft;
            else if (elements == 2)
            {
                v[i].x = newLeft;
                v[i + 1].x = newRight;
            }
            else if (elements == 4)
            {
                v[i].x = v[i + 1].x = newLeft;
                v[i + 2].x = v[i + 3].x = newRight;
            }
        }
        return;
    }
    default:
        return;
    }
}
