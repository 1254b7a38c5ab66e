/*
 * Lays text out into quads, one for each UTF-16 unit including spaces, line ends and tag
 * characters, so unit i owns the four vertices from 4 * i and slot i of the cursor, advance and
 * size arrays. Prepare has to run before Layout: it parses the tags, requests the glyphs and
 * resets the pen. Layout places units at the previous baseline, with y pointing down. NewLine or
 * Wrap then ends the line, aligning it around x 0 and moving it down once its height is known.
 */
#include "Runtime/Text/TextLayoutBuilder.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Text/Font.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/strings/FormatString.h"

using TextRendering::Font;
using TextRendering::FontImpl;

namespace text_layout_builder
{
const float kMaxFloat = 3.4028235e38f;

// Restores immediate destruction when a request is over.
struct ImmediateDestructionDisabled
{
    bool previous = SetDisableImmediateDestruction(true);
    ~ImmediateDestructionDisabled() { SetDisableImmediateDestruction(previous); }
};
} // namespace text_layout_builder

TextLayoutBuilder::TextLayoutBuilder(const TextLayoutSettings& settings, dynamic_array<UIVertex>& output)
    : m_Settings(settings), m_Font(*settings.font), m_Impl(settings.font->GetImpl()), m_Output(output),
      m_CursorPositions(kMemTempAlloc), m_Advances(kMemTempAlloc), m_Sizes(kMemTempAlloc), m_Lines(kMemDynamicArray),
      m_FormatStack(kMemTempAlloc), m_Changes(kMemDynamicArray)
{
    const int size = settings.fontSize != 0 ? settings.fontSize : m_Font.GetFontSize();
    m_EffectiveFontSize = int(std::floor(size * settings.sizeScale + 0.5f));
    // This entry describes unformatted text and is never popped, so the stack is never empty.
    FormatState first = {settings.fontStyle, settings.color, m_EffectiveFontSize, 0, 0.0f, 0.0f, 1.0f, 1.0f};
    m_FormatStack.push_back(first);
    m_Pen = Vector3f(0.0f, 0.0f, 0.0f);
}

float TextLayoutBuilder::Snap(float v) const
{
    if (!m_Settings.pixelCorrect)
        return v;
    const float ppp = m_Settings.pixelsPerPoint;
    // Rounds to whole device pixels: with 2 pixels per point, 3.3 becomes 7 / 2 = 3.5.
    return std::floor(v * ppp + 0.5f) / ppp;
}

// Converts a metric given at the font's own size to another size: an ascent of 12 in a font of
// size 16 is 24 at size 32. If either size is 0, the metric is returned as it is.
float TextLayoutBuilder::Scaled(float v, float size) const
{
    const int fontSize = m_Font.GetFontSize();
    if (size == 0.0f || fontSize == 0)
        return v;
    return v * std::min(size, float(TextRendering::kMaxFontSize)) / float(fontSize);
}

void TextLayoutBuilder::Prepare()
{
    const TextLayoutSettings& s = m_Settings;
    if (s.richText)
        RichTextParser::ParseTags(s.text, s.length, m_Changes);

    m_MaterialCount = 1;
    for (FormatChange& change : m_Changes)
    {
        // Tag sizes are rewritten before the glyph requests, so that the requests and
        // ApplyFormatChanges use the same values. With scaleFactor 2 and sizeScale 1.5, a tag size
        // of 20 becomes 60.
        if (change.flags & FormatChange::kSize)
        {
            change.size = change.size == 0 ? int(m_EffectiveFontSize * s.scaleFactor)
                                           : int(change.size * s.scaleFactor * s.sizeScale);
        }
        if (change.flags & (FormatChange::kMaterial | FormatChange::kQuad))
        {
            if (change.materialIndex >= kMaxMaterials || change.materialIndex < 0)
            {
                WarningString(FormatString("Only %d materials are allowed per TextMesh.", kMaxMaterials).c_str());
                change.materialIndex = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, change.materialIndex + 1);
        }
    }

    {
        text_layout_builder::ImmediateDestructionDisabled guard;
        const UInt16 space = ' ';
        // The space is requested apart from the text, because its advance is needed below for tab
        // stops even if the text has no space.
        m_Impl.RequestCharactersInTexture(&space, 1, m_EffectiveFontSize, s.fontStyle, nullptr, 0, s.pixelsPerPoint);
        m_Impl.RequestCharactersInTexture(reinterpret_cast<const UInt16*>(s.text), s.length, m_EffectiveFontSize,
                                          s.fontStyle, m_Changes.data(), int(m_Changes.size()), s.pixelsPerPoint);
    }

    m_SpaceAdvance = m_Impl.GetCharacterAdvance(' ', m_EffectiveFontSize, s.fontStyle, nullptr, s.pixelsPerPoint);
    if (m_SpaceAdvance == 0.0f)
        m_SpaceAdvance = 4.0f;
    m_TabWidth = int(s.tabSize * m_SpaceAdvance);

    if (Texture* texture = m_Font.GetTexture())
    {
        m_TextureWidth = float(texture->GetDataWidth());
        m_TextureHeight = float(texture->GetDataHeight());
    }

    m_Pen = Vector3f(0.0f, 0.0f, 0.0f);
    m_MinY = text_layout_builder::kMaxFloat;
    m_MaxY = 0.0f;
    m_PreviousDescent = 0.0f;

    // One quad of the output is kept back for the line end that Layout adds: 44 vertices take at
    // most 10 characters.
    m_CharacterCount = std::min(s.length, (int(m_Output.size()) - 4) / 4);
    // AppendIndices stores vertex numbers in 16 bits, so the count has to stay within them.
    if (m_CharacterCount * 4 + 4 > 65535)
    {
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
        m_CharacterCount = kMaxCharacters;
    }
    const size_t slots = size_t(std::max(m_CharacterCount + 1, 0));
    m_CursorPositions.resize_initialized(slots, Vector2f(0.0f, 0.0f));
    m_Advances.resize_initialized(slots, 0.0f);
    m_Sizes.resize_initialized(slots, 0.0f);
    m_WriteCursor = 0;
    m_Fits = true;
}

bool TextLayoutBuilder::Layout(unsigned* error)
{
    // Runs one step past the last character with a line end as input, so the last line is finished
    // by NewLine like the others.
    for (m_Char = 0; m_Char <= m_CharacterCount; ++m_Char)
    {
        bool failed = false;
        ApplyFormatChanges(failed);
        if (failed)
            return false;
        const int c = m_Char;
        const UInt16 ch = c < m_CharacterCount ? UInt16(m_Settings.text[c]) : UInt16(10);
        const float topSize = float(Top().size);
        m_CursorPositions[c] = Vector2f(m_Pen.x, m_Pen.y - Snap(Scaled(m_Impl.GetAscent(), topSize)));
        switch (ch)
        {
        case 9:
            if (!Tab())
                return false;
            break;
        case 32:
            Space(error);
            break;
        case 10:
            if (!NewLine())
                return false;
            break;
        default:
            if (!Glyph(ch, error))
                return false;
            break;
        }
    }
    return m_Fits;
}

// Applies the records that start at or before the current character and moves m_Char past their
// tags. Several can apply in one call, as with adjacent tags or a quad and its closing record.
void TextLayoutBuilder::ApplyFormatChanges(bool& failed)
{
    while (m_NextChange < m_Changes.size() && m_Changes[m_NextChange].start <= m_Char)
    {
        const FormatChange& change = m_Changes[m_NextChange];
        const int c0 = m_Char;
        if (change.flags & FormatChange::kClosing)
        {
            if (m_FormatStack.size() > 1)
                m_FormatStack.pop_back();
        }
        else
        {
            // An opening tag copies the current state and changes its own part, so that closing it
            // is a plain pop and nested tags add up.
            FormatState state = Top();
            if (change.flags & FormatChange::kBold)
                state.style |= 1;
            if (change.flags & FormatChange::kItalic)
                state.style |= 2;
            if (change.flags & FormatChange::kColor)
                state.color = ColorRGBA32(change.color[0], change.color[1], change.color[2], change.color[3]);
            if (change.flags & FormatChange::kSize)
                state.size = change.size;
            if (change.flags & FormatChange::kMaterial)
                state.material = change.materialIndex;
            if (change.flags & FormatChange::kQuad)
            {
                state.quadX = change.quadX;
                state.quadY = change.quadY;
                state.quadWidth = change.quadWidth;
                state.quadHeight = change.quadHeight;
            }
            m_FormatStack.push_back(state);
        }

        if ((change.flags & FormatChange::kQuad) && !(change.flags & FormatChange::kClosing) &&
            m_Char < m_CharacterCount)
        {
            const FormatState& top = Top();
            // The quad takes the slot of its tag's first character, stands on the baseline and is
            // as high as the current font size. Its width follows its own proportions: at size 20,
            // a quad of width 2 and height 1 is drawn 40 wide.
            float h = Snap(float(top.size));
            if (h == 0.0f)
                h = m_Font.GetFontSize() != 0 ? Snap(float(m_Font.GetFontSize())) : Snap(m_Impl.GetAscent());
            // A quad of no height (from the text's own markup) is drawn with
            // no width rather than an infinite one.
            const float w = top.quadHeight != 0.0f ? Snap(h * (top.quadWidth / top.quadHeight)) : 0.0f;
            const int c = m_Char;
            const Vector2f uv[4] = {Vector2f(top.quadX, top.quadY + top.quadHeight),
                                    Vector2f(top.quadX + top.quadWidth, top.quadY + top.quadHeight),
                                    Vector2f(top.quadX + top.quadWidth, top.quadY), Vector2f(top.quadX, top.quadY)};
            WriteQuad(m_Pen.x, m_Pen.y - h, m_Pen.x + w, m_Pen.y, uv);
            for (int i = 0; i < 4; ++i)
                m_Output[4 * c + i].color = top.color;
            AppendIndices(top.material, c);
            m_CursorPositions[c] = Vector2f(m_Pen.x, m_Pen.y);
            m_Advances[c] = w;
            m_Sizes[c] = h;
            // The first visible unit after a space or tab starts a new word. This has to be noted
            // before the width test, since Wrap breaks at m_WordMark.
            if (m_PendingBreaks > 0)
            {
                m_PendingBreaks = 0;
                m_WordMark = c;
                m_WordStartX = m_Pen.x;
            }
            if (m_Settings.maxWidth > 0.0f && m_Pen.x + w > m_Settings.maxWidth && !Wrap())
            {
                failed = true;
                return;
            }
            m_Pen.x += w;
            m_LineWidth += w;
            m_WordWidth += w;
            m_PreviousChar = 0;
            ++m_Char;
        }

        // The tag's remaining characters still get a flat quad and a slot each, which keeps vertex
        // and unit numbers in step. The second test stops a record that reaches past the end of
        // the text.
        while (m_Char < c0 + change.length && m_Char < m_CharacterCount)
        {
            m_CursorPositions[m_Char] = Vector2f(m_Pen.x, m_Pen.y);
            m_Advances[m_Char] = 0.0f;
            m_Sizes[m_Char] = 0.0f;
            WriteZeroQuad(0.0f);
            ++m_Char;
        }
        ++m_NextChange;
    }
    m_Sizes[m_Char] = float(Top().size);
}

// Corners run top left, top right, bottom right, bottom left; AppendIndices and the geometry
// branch of AlignLine depend on this order.
void TextLayoutBuilder::WriteQuad(float left, float top, float right, float bottom, const Vector2f uv[4])
{
    UIVertex* v = &m_Output[m_WriteCursor];
    const float z = m_Pen.z;
    v[0].position = Vector3f(left, top, z);
    v[1].position = Vector3f(right, top, z);
    v[2].position = Vector3f(right, bottom, z);
    v[3].position = Vector3f(left, bottom, z);
    for (int i = 0; i < 4; ++i)
        v[i].uv0 = uv[i];
    m_WriteCursor += 4;
}

// A quad of no height at the pen, width wide: spaces, tabs, line ends and tag
// characters. Never visible; its colour is the current one.
void TextLayoutBuilder::WriteZeroQuad(float width)
{
    const Vector2f uv[4] = {Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f)};
    UIVertex* v = &m_Output[m_WriteCursor];
    WriteQuad(m_Pen.x, m_Pen.y, m_Pen.x + width, m_Pen.y, uv);
    for (int i = 0; i < 4; ++i)
        v[i].color = Top().color;
}

// Adds two triangles to the material's list. The quads of WriteZeroQuad never come here and so are
// not drawn.
void TextLayoutBuilder::AppendIndices(int material, int c)
{
    dynamic_array<UInt16>& list = m_Indices[material];
    const UInt16 base = UInt16(4 * c);
    const UInt16 quad[6] = {UInt16(base + 1), UInt16(base + 2), base, UInt16(base + 2), UInt16(base + 3), base};
    list.insert(list.end(), quad, quad + 6);
}

bool TextLayoutBuilder::Glyph(UInt16 ch, unsigned* error)
{
    const int c = m_Char;
    const FormatState& top = Top();
    const float ppp = m_Settings.pixelsPerPoint;
    Rectf vert, uv;
    bool flipped = false;
    m_Impl.GetCharacterRects(ch, top.size, top.style, vert, uv, flipped, error, ppp);
    const float advance = Snap(m_Impl.GetCharacterAdvance(ch, top.size, top.style, error, ppp));
    m_Advances[c] = advance;

    float width = vert.width, height = vert.height;
    // A glyph with no width becomes a flat quad as wide as its advance, so that alignment by
    // geometry still finds its edges.
    if (width == 0.0f)
    {
        width = advance;
        height = 0.0f;
    }
    float left = vert.x, right = vert.x + width, glyphTop = -vert.y, bottom = -(vert.y + height);
    if (m_Settings.pixelCorrect)
    {
        left = Snap(left);
        right = Snap(right);
        glyphTop = Snap(glyphTop);
        bottom = Snap(bottom);
    }

    const TextRendering::KerningValues& kerning = m_Impl.GetKerningValues();
    if (!kerning.empty() && m_PreviousChar != -1)
    {
        auto found = kerning.find(std::make_pair(UInt16(m_PreviousChar), ch));
        if (found != kerning.end())
        {
            const int fontSize = m_Font.GetFontSize();
            // Kerning is scaled from the font's own size: a value of -1 in a font of size 16 moves
            // the pen by -2 at size 32.
            const float f =
                (m_EffectiveFontSize != 0 && top.size != 0 && fontSize != 0) ? float(top.size) / float(fontSize) : 1.0f;
            const float k = Snap(found->second * f);
            m_Pen.x += k;
            m_LineWidth += k;
            m_WordWidth += k;
        }
    }

    float u = uv.x, v = uv.y, uw = uv.width, vh = uv.height;
    if (m_Impl.GetCharacterPadding() == 0 && m_TextureWidth > 0.0f)
    {
        // Half a texel more on every side keeps filtering from cutting the
        // glyph's edges.
        const float t = 0.5f / ppp;
        left -= t;
        right += t;
        glyphTop -= t;
        bottom += t;
        // Texture extents may be negative, so the extra texel takes their sign. A glyph 16 texels
        // wide samples 17, starting half a texel earlier.
        const float su = (uw < 0.0f ? -1.0f : 1.0f) / m_TextureWidth;
        u -= su / 2.0f;
        uw += su;
        const float sv = (vh < 0.0f ? -1.0f : 1.0f) / m_TextureHeight;
        v -= sv / 2.0f;
        vh += sv;
    }

    // Swapping two opposite corners exchanges the directions of u and v, for glyphs stored turned
    // in the texture.
    Vector2f uvs[4] = {Vector2f(u, v + vh), Vector2f(u + uw, v + vh), Vector2f(u + uw, v), Vector2f(u, v)};
    if (flipped)
        std::swap(uvs[0], uvs[2]);
    const int first = m_WriteCursor;
    WriteQuad(m_Pen.x + left, m_Pen.y + glyphTop, m_Pen.x + right, m_Pen.y + bottom, uvs);
    for (int i = 0; i < 4; ++i)
        m_Output[first + i].color = top.color;
    AppendIndices(top.material, c);

    if (m_PendingBreaks > 0)
    {
        m_PendingBreaks = 0;
        m_WordMark = c;
        m_WordStartX = m_Pen.x;
    }
    // The glyph is already written, because Wrap moves the current word including this character.
    // Its advance is added afterwards, so m_WordWidth still holds the width before it.
    if (m_Settings.maxWidth > 0.0f && m_Pen.x + advance > m_Settings.maxWidth && !Wrap())
        return false;
    m_WordWidth += advance;
    m_Pen.x += advance;
    m_LineWidth += advance;
    m_PreviousChar = ch;
    return true;
}

// Spaces do not wrap, so they may run past the maximum width. The first one of a run fixes
// m_LastVisible, which keeps the spaces at a wrapped line's end out of its alignment.
void TextLayoutBuilder::Space(unsigned* error)
{
    const FormatState& top = Top();
    const float advance = Snap(m_Impl.GetCharacterAdvance(' ', top.size, top.style, error, m_Settings.pixelsPerPoint));
    WriteZeroQuad(advance);
    m_Advances[m_Char] = advance;
    if (m_PendingBreaks == 0)
        m_LastVisible = m_Char - 1;
    ++m_PendingBreaks;
    m_LineWidth += advance;
    m_WordWidth = 0.0f;
    m_Pen.x += advance;
}

bool TextLayoutBuilder::Tab()
{
    if (m_PendingBreaks == 0)
        m_LastVisible = m_Char;
    ++m_PendingBreaks;
    // A tab width below one pixel would divide by zero: such a tab advances
    // one space.
    const float nextStop = m_TabWidth >= 1 ? (std::floor(m_Pen.x / float(m_TabWidth)) + 1.0f) * float(m_TabWidth)
                                           : m_Pen.x + m_SpaceAdvance;
    // With a tab width of 16, a pen at 20 goes to 32, and one already at 16 goes to 32 as well.
    const float stop = Snap(nextStop);
    m_Advances[m_Char] = stop - m_Pen.x;
    m_Pen.x = stop;
    m_LineWidth = stop;
    WriteZeroQuad(0.0f);
    m_WordWidth = 0.0f;
    if (m_Settings.maxWidth > 0.0f && m_Settings.maxWidth < nextStop)
        return Wrap();
    return true;
}

bool TextLayoutBuilder::NewLine()
{
    const int c = m_Char;
    WriteZeroQuad(0.0f);
    m_Advances[c] = 0.0f;
    // A line end aligns up to the unit before it, trailing spaces included. On an empty line that
    // unit lies before the start, so AlignLine does nothing, and FinishLine still gives the line
    // its height.
    AlignLine(m_LineStart, c - 1, c);
    m_WidestLine = std::max(m_WidestLine, m_LineWidth);
    if (!FinishLine(m_LineStart, c + 1))
        return false;
    m_Pen.x = 0.0f;
    m_LineWidth = 0.0f;
    m_PendingBreaks = 0;
    m_LineStart = m_WordMark = m_LastVisible = c + 1;
    return true;
}

// Ends the line before the current word and carries that word to the next one. With a maximum
// width of 30 and advances of 10, "aa bb" overflows at the first b, unit 3 at x 30: units 0 to 2
// form the line, and b moves by -30 to x 0.
bool TextLayoutBuilder::Wrap()
{
    const int c = m_Char;
    if (m_WordMark == m_LineStart)
    {
        // No break opportunity on this line: break before this character.
        m_WordMark = c;
        m_WordWidth = 0.0f;
        m_WordStartX = m_Pen.x;
        m_LastVisible = c - 1;
        // A word split in the middle counts as not fitting, which makes best fit try a smaller
        // size.
        m_Fits = false;
    }
    AlignLine(m_LineStart, m_LastVisible, m_WordMark - 1);
    m_WidestLine = std::max(m_WidestLine, m_WordStartX);
    const float penY = m_Pen.y;
    if (!FinishLine(m_LineStart, m_WordMark))
        return false;
    // The word was placed at the old baseline and FinishLine moved just the finished line, so the
    // word has to follow the pen.
    Move(m_WordMark, c, -m_WordStartX, m_Pen.y - penY);
    m_Pen.x -= m_WordStartX;
    m_LineWidth = m_WordWidth;
    m_LineStart = m_LastVisible = m_WordMark;
    m_WordStartX = 0.0f;
    return true;
}

// Shifts the line so that its left edge, middle or right edge falls on x 0: with alignment 1, a
// line from 0 to 50 moves by -25. Units after lastVisible move along without being measured.
void TextLayoutBuilder::AlignLine(int first, int lastVisible, int last)
{
    if (lastVisible < first)
        return;
    float left = m_CursorPositions[first].x;
    float right = m_CursorPositions[lastVisible].x + m_Advances[lastVisible];
    if (m_Settings.alignByGeometry)
    {
        left = m_Output[4 * first].position.x;
        right = m_Output[4 * lastVisible + 1].position.x;
    }
    float offset;
    switch (m_Settings.alignment)
    {
    case 2:
        offset = -Snap(right);
        break;
    case 1:
        offset = -Snap((left + right) / 2.0f);
        break;
    case 0:
        offset = -Snap(left);
        break;
    default:
        return;
    }
    Move(first, last, offset, 0.0f);
}

bool TextLayoutBuilder::FinishLine(int first, int end)
{
    float largest = 0.0f;
    for (int i = first; i < end; ++i)
        largest = std::max(largest, m_Sizes[i]);
    const float s = float(int(largest));
    const float ascent = Snap(Scaled(m_Impl.GetAscent(), s));
    const float descent = Snap(Scaled(m_Impl.GetDescent(), s));
    const float lineHeight = Snap(Scaled(m_Font.GetLineSpacing(), s));
    const float leading = lineHeight - (ascent - descent);
    // The first line moves down by its ascent, which puts its top at 0. For a later one with
    // ascent 12, descents of -4, line height 18 and spacing 1, leading is 2 and the step is 2 + 12
    // + 4 = 18.
    const float advance =
        m_Lines.empty() ? Snap(ascent) : Snap(m_Settings.lineSpacing * (leading + ascent - m_PreviousDescent));
    Move(first, end - 1, 0.0f, advance);
    m_Pen.y += advance;

    const float bottom = m_Pen.y - descent;
    if (bottom > m_Settings.maxHeight)
    {
        m_Fits = false;
        if (!m_Settings.generateOutOfBounds)
        {
            // Drops this line and what follows it. The arrays now end at first, so callers have to
            // return at once without touching later units.
            m_WriteCursor = 4 * first;
            m_CursorPositions.resize_uninitialized(size_t(first));
            m_Advances.resize_uninitialized(size_t(first));
            m_Sizes.resize_uninitialized(size_t(first));
            return false;
        }
    }
    if (!m_Settings.alignByGeometry)
    {
        const float top = m_Pen.y - ascent - (m_Impl.GetUseLegacyBoundsCalculation() ? leading : 0.0f);
        m_MinY = std::min(m_MinY, top);
        m_MaxY = std::max(m_MaxY, bottom);
    }
    else
    {
        for (int i = 4 * first; i < 4 * end; ++i)
        {
            m_MinY = std::min(m_MinY, m_Output[i].position.y);
            m_MaxY = std::max(m_MaxY, m_Output[i].position.y);
        }
    }
    m_PreviousDescent = descent;
    UILineInfo line = {first, int(Scaled(m_Font.GetLineSpacing(), s)), m_Pen.y - ascent, leading};
    m_Lines.push_back(line);
    return true;
}

// last is inclusive, and a range that ends before it starts moves nothing. Vertices and cursors
// move together so that they keep matching.
void TextLayoutBuilder::Move(int first, int last, float dx, float dy)
{
    for (int i = first; i <= last; ++i)
    {
        for (int k = 0; k < 4; ++k)
        {
            m_Output[4 * i + k].position.x += dx;
            m_Output[4 * i + k].position.y += dy;
        }
        m_CursorPositions[i].x += dx;
        m_CursorPositions[i].y += dy;
    }
}

// The x range mirrors AlignLine: a widest line of 50 gives x -25 for alignment 1 and -50 for
// alignment 2.
Rectf TextLayoutBuilder::GetBounds() const
{
    const float w = m_WidestLine;
    Rectf bounds;
    switch (m_Settings.alignment)
    {
    case 2:
        bounds.x = -Snap(w);
        bounds.width = std::fabs(Snap(w));
        break;
    case 1:
        bounds.x = -Snap(w / 2.0f);
        bounds.width = Snap(w);
        break;
    case 0:
        bounds.width = Snap(w);
        break;
    default:
        break;
    }
    bounds.y = Snap(m_MinY);
    bounds.height = Snap(m_MaxY) - Snap(m_MinY);
    return bounds;
}
