// Where each character of a laid-out text lies: caret stops, character
// boxes, the caret and selection quads, and the lookups back from a point.

#include <cmath>

#include "managed/engine/Mathf.h"
#include "plugins/UIToolkit/FontSymbol.h"
#include "plugins/UIToolkit/UIText.h"

using DazazEngine::Mathf;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

namespace ui_text_caret
{
// Walks a text with a pen (x to the right, y downwards and stored negated) and records where its
// characters fall, so that a caret can be drawn and a point turned back into a character index.
// Each of the three builders swaps a null or empty text for one space, requests the glyphs, then
// steps through the characters, wrapping at wrapWidth and aligning a finished line before the pen
// moves on. Two of them fill a vertex list and a matching index list, which the lookups at the end
// search; the third writes caret and selection quads.
System::String* OrSpace(System::String* text)
{
    return System::String::IsNullOrEmpty(text) ? System::String::New(" ") : text;
}

// The pen of a layout walk and the characters that take no room: a line
// feed ends the line (after the walk's own line-end work), other control
// characters reset the kerning, and with markup a code is skipped.
struct Pen
{
    System::String* text;
    float x = 0.0f, y = 0.0f;
    // The preceding character, for kerning; 0 stands for none, as after a line feed or an inline
    // symbol.
    int32_t prev = 0;

    // Returns true when the caller should go on to the next character. It may move i, so the
    // caller must read the character and record i beforehand.
    template <typename LineEnd> bool SkipsRoomless(int32_t& i, char16_t ch, LineEnd&& lineEnd)
    {
        if (ch == u'\n')
        {
            // Runs before the pen is reset, because the callbacks align the finished line by its
            // final x and place quads at its y.
            lineEnd(i);
            y += UIText::lineAdvance;
            x = 0.0f;
            prev = 0;
            return true;
        }
        if (ch < u' ')
        {
            prev = 0;
            return true;
        }
        int32_t end = i;
        if (UIText::parseMarkup && UIText::SkipMarkup(text, end))
        {
            // The caller's ++i then lands on the first character after the code: a code at 4 to 6
            // gives end 7 and i 6. prev is left alone, so kerning carries across the code.
            i = end - 1;
            return true;
        }
        return false;
    }
};

// Corners run bottom left, top left, top right, bottom right. The selection code below writes its
// quads by halves in this same order.
void AddQuad(GrowableList<Vector3>* list, float x0, float y0, float x1, float y1)
{
    list->Add(Vector3{x0, y0, 0.0f});
    list->Add(Vector3{x0, y1, 0.0f});
    list->Add(Vector3{x1, y1, 0.0f});
    list->Add(Vector3{x1, y0, 0.0f});
}
} // namespace ui_text_caret

// Fills verts with points at mid-height of the line and indices with the caret position each one
// stands for. A character that takes room gives a stop on both sides, so neighbours repeat an
// index; a roomless one gives just the stop before it.
void UIText::BuildCaretStops(System::String* text, GrowableList<Vector3>* verts, GrowableList<int32_t>* indices)
{
    ro2ded::NullCheck(verts);
    ro2ded::NullCheck(indices);
    text = ui_text_caret::OrSpace(text);
    RequestGlyphs(text);
    const float halfSize = sizeScale * requestedSize * 0.5f;
    const bool aligned = textAlignment != UITextAlignment::Left;
    int32_t lineStart = verts->size;
    ui_text_caret::Pen pen{text};
    // References into the pen, so the resets done in SkipsRoomless are seen here.
    float &x = pen.x, &y = pen.y;
    int32_t& prev = pen.prev;
    const auto lineEnd = [&](int32_t)
    {
        if (aligned)
        {
            // The pen has already added spacing after the last character, which is not part of the
            // printed width: x 63 with spacing 3 gives 60.
            AlignLine(verts, lineStart, x - scaledSpacingX, 1);
            lineStart = verts->size;
        }
    };
    const int32_t n = text->get_Length();
    for (int32_t i = 0; i < n; ++i)
    {
        const char16_t ch = text->GetChars()[i];
        verts->Add(Vector3{x, -y - halfSize, 0.0f});
        indices->Add(i);
        if (pen.SkipsRoomless(i, ch, lineEnd))
            continue;
        FontSymbol* symbol = symbolsActive ? FindSymbol(text, i, n) : nullptr;
        float w;
        if (symbol != nullptr)
            w = sizeScale * symbol->Advance() + scaledSpacingX;
        else
        {
            w = GlyphAdvance(ch, prev);
            if (w != 0.0f)
                w += scaledSpacingX;
        }
        // Rounding lets a line run over by a fraction: with wrapWidth 100, an end at 100.4 stays
        // and one at 100.6 wraps.
        if (Mathf::MathfRound(x + w) > static_cast<float>(wrapWidth))
        {
            // A character too wide even for an empty line would never fit, so the walk ends with
            // the stops gathered so far.
            if (x == 0.0f)
                return;
            if (aligned && lineStart < verts->size)
            {
                AlignLine(verts, lineStart, x - scaledSpacingX, 1);
                lineStart = verts->size;
            }
            // The stop before this character already stands at the end of the old line; the one
            // after it goes on the new line at w.
            x = w;
            y += lineAdvance;
        }
        else
            x += w;
        verts->Add(Vector3{x, -y - halfSize, 0.0f});
        indices->Add(i + 1);
        if (symbol != nullptr)
        {
            i += symbol->Length() - 1;
            prev = 0;
        }
        else
            prev = ch;
    }
    if (aligned && lineStart < verts->size)
        AlignLine(verts, lineStart, x - scaledSpacingX, 1);
}

// Fills verts with two corners per character, lower left then upper right, and indices with one
// entry, so box k sits at 2k and 2k + 1. Characters without width get neither.
void UIText::BuildCharacterBoxes(System::String* text, GrowableList<Vector3>* verts, GrowableList<int32_t>* indices)
{
    ro2ded::NullCheck(verts);
    ro2ded::NullCheck(indices);
    text = ui_text_caret::OrSpace(text);
    RequestGlyphs(text);
    const float fullSize = sizeScale * requestedSize;
    const bool aligned = textAlignment != UITextAlignment::Left;
    int32_t lineStart = verts->size;
    ui_text_caret::Pen pen{text};
    float &x = pen.x, &y = pen.y;
    int32_t& prev = pen.prev;
    const auto lineEnd = [&](int32_t)
    {
        if (aligned)
        {
            AlignLine(verts, lineStart, x - scaledSpacingX, 2);
            lineStart = verts->size;
        }
    };
    const int32_t n = text->get_Length();
    for (int32_t i = 0; i < n; ++i)
    {
        const char16_t ch = text->GetChars()[i];
        if (pen.SkipsRoomless(i, ch, lineEnd))
            continue;
        FontSymbol* symbol = symbolsActive ? FindSymbol(text, i, n) : nullptr;
        float right;
        if (symbol != nullptr)
            right = x + sizeScale * symbol->Advance() + scaledSpacingX;
        else
        {
            const float a = GlyphAdvance(ch, prev);
            if (a == 0.0f)
                continue;
            right = x + a + scaledSpacingX;
        }
        if (Mathf::MathfRound(right) > static_cast<float>(wrapWidth))
        {
            if (x == 0.0f)
                return;
            if (aligned && lineStart < verts->size)
            {
                AlignLine(verts, lineStart, x - scaledSpacingX, 2);
                lineStart = verts->size;
            }
            y += lineAdvance;
            x = 0.0f;
            prev = 0;
            // Takes the same character again as the first of the new line, measured without
            // kerning. The retry cannot loop: x is now 0, so a second overflow returns.
            --i;
            continue;
        }
        indices->Add(i);
        verts->Add(Vector3{x, -y - fullSize, 0.0f});
        verts->Add(Vector3{right, -y, 0.0f});
        x = right;
        if (symbol != nullptr)
        {
            i += symbol->Length() - 1;
            prev = 0;
        }
        else
            prev = ch;
    }
    if (aligned && lineStart < verts->size)
        AlignLine(verts, lineStart, x - scaledSpacingX, 2);
}

// Either list may be null and is then skipped. The caret stands at end, which may lie before
// start, while the selection uses the two in sorted order.
void UIText::BuildCaretAndSelection(System::String* text, int32_t start, int32_t end, GrowableList<Vector3>* caret,
                                    GrowableList<Vector3>* highlight)
{
    using ui_text_caret::AddQuad;
    text = ui_text_caret::OrSpace(text);
    RequestGlyphs(text);
    const float fullSize = sizeScale * requestedSize;
    const bool aligned = textAlignment != UITextAlignment::Left;
    const int32_t selStart = std::min(start, end), selEnd = std::max(start, end);
    int32_t caretStart = caret != nullptr ? caret->size : 0;
    int32_t highlightStart = highlight != nullptr ? highlight->size : 0;
    bool caretPlaced = false, highlighting = false;
    Vector2 lastBottom{0.0f, 0.0f}, lastTop{0.0f, 0.0f};
    ui_text_caret::Pen pen{text};
    float &x = pen.x, &y = pen.y;
    int32_t& prev = pen.prev;
    const int32_t n = text->get_Length();
    // Adds the right-hand half of a quad whose left half was added when the run opened. Until then
    // the list holds half a quad, so this must come before any alignment.
    auto closeHighlight = [&]()
    {
        highlight->Add(Vector3{lastTop.x, lastTop.y, 0.0f});
        highlight->Add(Vector3{lastBottom.x, lastBottom.y, 0.0f});
        highlighting = false;
    };
    auto lineEnd = [&](int32_t index)
    {
        if (caret != nullptr && caretPlaced)
        {
            if (aligned)
                AlignLine(caret, caretStart, x - scaledSpacingX);
            // The caret's line is finished; dropping the pointer keeps later lines from shifting
            // the caret again.
            caret = nullptr;
        }
        if (highlight != nullptr)
        {
            if (highlighting)
                closeHighlight();
            else if (index >= selStart && index < selEnd)
                AddQuad(highlight, x, -y - fullSize, x + 2.0f, -y);
            if (aligned && highlightStart < highlight->size)
            {
                AlignLine(highlight, highlightStart, x - scaledSpacingX);
                highlightStart = highlight->size;
            }
            highlighting = false;
        }
    };
    for (int32_t i = 0; i < n; ++i)
    {
        const char16_t ch = text->GetChars()[i];
        // The test is not for equality, since i jumps over codes and symbols: with end 1 inside a
        // code at 0 to 2, the caret is placed when i reaches 3. It comes before the roomless check
        // so that a caret on a line feed stands at the end of that line.
        if (caret != nullptr && !caretPlaced && end <= i)
        {
            AddQuad(caret, x - 1.0f, -y - fullSize, x + 1.0f, -y);
            caretPlaced = true;
        }
        if (pen.SkipsRoomless(i, ch, lineEnd))
            continue;
        FontSymbol* symbol = symbolsActive ? FindSymbol(text, i, n) : nullptr;
        const float w = symbol != nullptr ? sizeScale * symbol->Advance() : GlyphAdvance(ch, prev);
        if (w == 0.0f)
            continue;
        float left = x, right = x + w, bottom = -y - fullSize, top = -y;
        if (Mathf::MathfRound(right + scaledSpacingX) > static_cast<float>(wrapWidth))
        {
            if (x == 0.0f)
                return;
            // Closes the old line while x and y still describe it; the edges already computed are
            // then moved to the new line, where left becomes 0.
            lineEnd(i);
            left -= x;
            right -= x;
            bottom -= lineAdvance;
            top -= lineAdvance;
            y += lineAdvance;
            x = 0.0f;
        }
        x = x + w + scaledSpacingX;
        if (highlight != nullptr)
        {
            if (i < selStart || i >= selEnd)
            {
                if (highlighting)
                    closeHighlight();
            }
            else if (!highlighting)
            {
                highlight->Add(Vector3{left, bottom, 0.0f});
                highlight->Add(Vector3{left, top, 0.0f});
                highlighting = true;
            }
        }
        // Kept for closeHighlight: the run ends at the glyph's right edge, without the spacing
        // after it.
        lastBottom = Vector2{right, bottom};
        lastTop = Vector2{right, top};
        prev = ch;
        if (symbol != nullptr)
        {
            i += symbol->Length() - 1;
            prev = 0;
        }
    }
    if (caret != nullptr)
    {
        if (!caretPlaced)
            AddQuad(caret, x - 1.0f, -y - fullSize, x + 1.0f, -y);
        if (aligned)
            AlignLine(caret, caretStart, x - scaledSpacingX);
    }
    if (highlight != nullptr)
    {
        // An open run is closed here; otherwise a selection reaching the end of the text, say
        // after a final line feed, gets the narrow strip on the last line.
        if (highlighting)
            closeHighlight();
        else if (selStart < n && selEnd == n)
            AddQuad(highlight, x, -y - fullSize, x + 2.0f, -y);
        if (aligned && highlightStart < highlight->size)
            AlignLine(highlight, highlightStart, x - scaledSpacingX);
    }
}

// Expects the lists from BuildCharacterBoxes. Edges count as inside, so on a shared edge the
// earlier box wins; a miss gives 0, the same as a hit on character 0.
int32_t UIText::CharacterAtPointExact(GrowableList<Vector3>* verts, GrowableList<int32_t>* indices, Vector2 point)
{
    ro2ded::NullCheck(verts);
    ro2ded::NullCheck(indices);
    for (int32_t k = 0; k < indices->size; ++k)
    {
        // Boxes are corner pairs; a list cut short has no box at k.
        if (2 * k + 1 >= verts->size)
            break;
        const Vector3 lower = verts->Get(2 * k);
        const Vector3 upper = verts->Get(2 * k + 1);
        if (lower.x <= point.x && point.x <= upper.x && lower.y <= point.y && point.y <= upper.y)
            return indices->Get(k);
    }
    return 0;
}

int32_t UIText::CharacterNearPoint(GrowableList<Vector3>* verts, GrowableList<int32_t>* indices, Vector2 point)
{
    ro2ded::NullCheck(verts);
    ro2ded::NullCheck(indices);
    // Lists the stop walk did not fill have no nearest stop.
    if (verts->size == 0 || indices->size == 0)
        return 0;
    float bestY = INFINITY, bestX = INFINITY;
    int32_t best = 0;
    const int32_t count = std::min(verts->size, indices->size);
    for (int32_t k = 0; k < count; ++k)
    {
        const Vector3 v = verts->Get(k);
        const float dy = std::fabs(point.y - v.y);
        const float dx = std::fabs(point.x - v.x);
        // The nearest line decides first and x only breaks ties within it: for y -12, a stop at
        // -10 beats one at -30 however far off sideways. Equal stops keep the earlier one.
        if (dy < bestY || (dy == bestY && dx < bestX))
        {
            bestY = dy;
            bestX = dx;
            best = k;
        }
    }
    return indices->Get(best);
}
