// Measuring, fitting from the end and breaking texts into lines, character
// by character.

#include <algorithm>
#include <cmath>

#include "managed/engine/Mathf.h"
#include "platform/ro2ded/System/Text/StringBuilder.h"
#include "plugins/UIToolkit/FontSymbol.h"
#include "plugins/UIToolkit/UIText.h"

using DazazEngine::Mathf;
using System::Text::StringBuilder;

namespace ui_text_wrap
{
float SymbolWidth(FontSymbol* s)
{
    return UIText::scaledSpacingX + UIText::sizeScale * static_cast<float>(s->Advance());
}

void AppendRange(StringBuilder* b, System::String* text, int32_t from, int32_t to)
{
    // The range excludes to. An empty range adds nothing, so callers need not test for pending
    // text.
    if (to > from)
        b->Append(text->Substring(from, to - from));
}

System::String* OpenCode(DazazEngine::Color c)
{
    // Writes six digits without alpha; a parser that reads the code takes the alpha from the
    // colour below it on the stack.
    return System::String::Concat(System::String::New("["), UIText::EncodeColor(c), System::String::New("]"));
}

// Closes every open colour before the builder's last character (the line
// break) and opens them all again after it, bottom first.
void CarryColours(StringBuilder* b)
{
    // The builder must already end with the line break. With colours A and B open, the break
    // becomes "[-][-]", the line feed, then the codes of A and B. The stack itself is not changed.
    GrowableList<DazazEngine::Color>* stack = UIText::colorStack;
    System::String* pop = System::String::New("[-]");
    for (int32_t k = 0; k < stack->size; ++k)
        b->Insert(b->get_Length() - 1, pop);
    for (int32_t k = 0; k < stack->size; ++k)
        b->Append(OpenCode(stack->Get(k)));
}
} // namespace ui_text_wrap

bool UIText::IsBlank(int32_t ch)
{
    // The plain, thin, hair and zero-width spaces. A no-break space is not among them, so it is
    // not swallowed at a line end.
    return ch == 0x20 || ch == 0x2009 || ch == 0x200A || ch == 0x200B;
}

// Both "ab " and "ab" become "ab" plus a line feed: a trailing blank is replaced, otherwise the
// break is added.
void UIText::FinishLine(StringBuilder* s)
{
    const int32_t n = ro2ded::NullCheck(s)->get_Length();
    if (n > 1 && IsBlank(s->get_Chars(n - 1)))
        s->set_Chars(n - 1, u'\n');
    else
        s->Append(u'\n');
}

// Replaces but never adds, so the character count is kept; without a trailing blank no break is
// written.
void UIText::TrailingBlankToBreak(StringBuilder* s)
{
    const int32_t n = ro2ded::NullCheck(s)->get_Length();
    if (n > 1 && IsBlank(s->get_Chars(n - 1)))
        s->set_Chars(n - 1, u'\n');
}

DazazEngine::Vector2 UIText::MeasureText(System::String* text)
{
    if (System::String::IsNullOrEmpty(text))
        return DazazEngine::Vector2{0.0f, 0.0f};
    // Codes are removed first, since they take no room in the measured text.
    if (parseMarkup)
        text = StripSymbols(text);
    RequestGlyphs(text);
    float x = 0.0f, y = 0.0f, maxX = 0.0f;
    int32_t prev = 0;
    const int32_t n = text->get_Length();
    const float limit = static_cast<float>(wrapWidth);
    auto place = [&](float w)
    {
        // Rounding gives half a unit of tolerance: 100.4 still fits a width of 100.
        if (Mathf::MathfRound(x + w) <= limit)
            x += w;
        else
        {
            if (x > maxX)
                maxX = x - scaledSpacingX;
            y += lineAdvance;
            x = w;
        }
    };
    for (int32_t i = 0; i < n; ++i)
    {
        const char16_t ch = text->GetChars()[i];
        if (ch == u'\n')
        {
            maxX = std::max(maxX, x);
            y += lineAdvance;
            x = 0.0f;
            continue;
        }
        if (ch < u' ')
            continue;
        FontSymbol* symbol = symbolsActive ? FindSymbol(text, i, n) : nullptr;
        if (symbol != nullptr)
        {
            place(ui_text_wrap::SymbolWidth(symbol));
            // The loop's own ++i steps over the symbol's last character.
            i += symbol->Length() - 1;
            prev = 0;
            continue;
        }
        const float a = GlyphAdvance(ch, prev);
        if (a == 0.0f)
            continue;
        place(a + scaledSpacingX);
        prev = ch;
    }
    // The last line has not been compared with maxX yet. The height counts it as well: one break
    // at a line advance of 20 gives 40.
    const float width = x > maxX ? x - scaledSpacingX : maxX;
    return DazazEngine::Vector2{width, y + lineAdvance};
}

int32_t UIText::FitOffsetFromEnd(System::String* text)
{
    if (System::String::IsNullOrEmpty(text) || wrapWidth < 1)
        return 0;
    EnsureStatics();
    RequestGlyphs(text);
    int32_t prev = 0;
    const int32_t n = text->get_Length();
    // A static scratch list with one entry per character, so that an index into it is also an
    // offset into the text.
    lineWidths->Clear();
    for (int32_t i = 0; i < n; ++i)
    {
        const char16_t ch = text->GetChars()[i];
        FontSymbol* symbol = symbolsActive ? FindSymbol(text, i, n) : nullptr;
        if (symbol != nullptr)
        {
            lineWidths->Add(ui_text_wrap::SymbolWidth(symbol));
            const int32_t last = i + symbol->Length() - 1;
            // The symbol's whole width sits on its first character; the others get 0 to keep the
            // entries aligned.
            for (++i; i <= last; ++i)
                lineWidths->Add(0.0f);
            i = last;
            prev = 0;
            continue;
        }
        const float a = GlyphAdvance(ch, prev);
        lineWidths->Add(a != 0.0f ? a + scaledSpacingX : 0.0f);
        prev = ch;
    }
    float remaining = static_cast<float>(wrapWidth);
    int32_t k = lineWidths->size;
    // Widths are taken off from the end. With four characters of 10 and a width of 25, remaining
    // goes 15, 5, -5 and k stops at 1; that character did not fit, so the result is 2.
    while (k > 0 && remaining > 0.0f)
        remaining -= lineWidths->Get(--k);
    lineWidths->Clear();
    return remaining < 0.0f ? k + 1 : k;
}

System::String* UIText::TailThatFits(System::String* text)
{
    const int32_t offset = FitOffsetFromEnd(text);
    // A null or empty text has offset 0 and is handed back as it is.
    return offset > 0 ? text->Substring(offset) : text;
}

// Scans the text once and breaks a line at whichever character overflows it, not at word bounds.
// start is the first character not yet copied and remaining the width left on the current line.
// Returns true if the whole text was placed.
bool UIText::WrapToRegion(System::String* text, System::String*& finalText, bool keepCharCount, bool wrapLineColors,
                          bool useEllipsis)
{
    using namespace ui_text_wrap;
    EnsureStatics();
    if (wrapWidth < 1 || wrapHeight < 1 || lineAdvance < 1.0f)
    {
        finalText = System::String::Empty();
        return false;
    }
    const float height = lineLimit > 0 ? std::min(static_cast<float>(wrapHeight), lineAdvance * lineLimit)
                                       : static_cast<float>(wrapHeight);
    const float lines = lineLimit > 0 ? static_cast<float>(lineLimit) : 1000000.0f;
    // The 0.01 keeps an exact fit from losing a line to float error: a quotient of 2.9999 still
    // counts as 3, while 4.54 stays 4.
    const int32_t maxLines = static_cast<int32_t>(std::floor(std::min(lines, height / lineAdvance) + 0.01f));
    if (maxLines == 0)
    {
        finalText = System::String::Empty();
        return false;
    }
    // A blank stands in for no text, so the result still has one line.
    if (System::String::IsNullOrEmpty(text))
        text = System::String::New(" ");
    RequestGlyphs(text);
    auto* b = ro2ded::New<StringBuilder>();
    const int32_t n = text->get_Length();
    const float full = static_cast<float>(wrapWidth);
    float remaining = full;
    int32_t start = 0, lineCount = 1, prev = 0, offset = 0;
    int32_t script = 0;
    bool bold = false, italic = false, underline = false, strike = false, ignore = false;
    const bool colourMode = wrapLineColors && symbolsActive;
    System::String* pop = System::String::New("[-]");
    if (colourMode)
    {
        // The tint is the bottom of the stack, which "[-]" codes cannot remove.
        colorStack->Add(tintColor);
        b->Append(OpenCode(tintColor));
    }
    // Set when the loop ended on its own (out of text or at a line feed of
    // the last line); a cut after an overflow drops the rest instead.
    bool appendPending = true;
    for (; offset < n; ++offset)
    {
        const char16_t ch = text->GetChars()[offset];
        if (ch == u'\n')
        {
            if (lineCount == maxLines)
                break;
            remaining = full;
            // The line feed is copied along with the line, because CarryColours expects it as the
            // last character.
            if (start < offset)
                AppendRange(b, text, start, offset + 1);
            else
                b->Append(u'\n');
            if (colourMode)
                CarryColours(b);
            ++lineCount;
            start = offset + 1;
            prev = 0;
            continue;
        }
        if (parseMarkup)
        {
            int32_t end = offset;
            if (colourMode)
            {
                if (ParseMarkup(text, end, colorStack, premultiplyAlpha, script, bold, italic, underline, strike,
                                ignore))
                {
                    // The text and its code are copied at once, so the builder matches the colour
                    // stack when a later break closes and reopens colours.
                    AppendRange(b, text, start, end);
                    start = end;
                    offset = end - 1;
                    continue;
                }
            }
            else if (SkipMarkup(text, end))
            {
                // The code stays in the pending range and is copied with the text around it; minus
                // one because the loop adds one.
                offset = end - 1;
                continue;
            }
        }
        FontSymbol* symbol = symbolsActive ? FindSymbol(text, offset, n) : nullptr;
        float w;
        if (symbol != nullptr)
            w = SymbolWidth(symbol);
        else
        {
            const float a = GlyphAdvance(ch, prev);
            // A character without width cannot overflow the line, but it stays in the pending
            // range and is copied later.
            if (a == 0.0f && !IsBlank(ch))
                continue;
            w = a + scaledSpacingX;
        }
        remaining -= w;
        if (Mathf::MathfRound(remaining) >= 0.0f)
        {
            if (symbol != nullptr)
            {
                offset += symbol->Length() - 1;
                prev = 0;
            }
            else
                prev = ch;
            continue;
        }
        if (useEllipsis && offset >= 2 && lineCount == maxLines)
        {
            const float dots = GlyphAdvance(u'.', u'.') * 3.0f;
            if (dots < full)
            {
                // Gives back the width of the character that overflowed, then walks back until
                // three dots fit. With dots of 15, 3 left and characters of 8, two are removed: 3
                // + 8 + 8 = 19.
                remaining += w;
                int32_t removed = 0, k = offset;
                while (k >= 2 && remaining < dots)
                {
                    --k;
                    const char16_t c = text->GetChars()[k];
                    const bool blankAtZero = remaining == 0.0f && IsBlank(c);
                    remaining += GlyphAdvance(c, text->GetChars()[k - 1]);
                    // Characters before start are already in the builder, so they are counted to
                    // be cut from its end.
                    if (k < start && !blankAtZero)
                        ++removed;
                }
                if (remaining >= dots)
                {
                    b->set_Length(std::max(0, b->get_Length() - removed));
                    AppendRange(b, text, start, k);
                    while (b->get_Length() > 0 && IsBlank(b->get_Chars(b->get_Length() - 1)))
                        b->set_Length(b->get_Length() - 1);
                    b->Append(System::String::New("..."));
                    ++lineCount;
                    offset = k;
                    appendPending = false;
                    break;
                }
            }
        }
        AppendRange(b, text, start, offset);
        const bool blank = IsBlank(ch);
        if (colourMode && colorStack->size > 0)
            b->Append(pop);
        if (lineCount == maxLines)
        {
            ++lineCount;
            appendPending = false;
            break;
        }
        ++lineCount;
        // Keeping the count, an overflowing blank is not dropped: it becomes
        // the line break, so each character keeps its index.
        if (keepCharCount && blank)
            b->Append(u'\n');
        else if (keepCharCount)
            TrailingBlankToBreak(b);
        else
            FinishLine(b);
        if (colourMode)
            CarryColours(b);
        if (blank)
        {
            // The blank was used up by the break, so the next line begins behind it with the full
            // width.
            start = offset + 1;
            remaining = full;
        }
        else
        {
            start = offset;
            // The overflowing character opens the new line and its width is charged at once: 12
            // out of 100 leaves 88.
            remaining = full - w;
        }
        prev = 0;
        if (symbol != nullptr)
            offset += symbol->Length() - 1;
    }
    if (appendPending && offset > start)
        AppendRange(b, text, start, offset);
    if (colourMode && colorStack->size > 0)
        b->Append(pop);
    finalText = b->ToString();
    // The stack is static, so entries left in it would leak into the next call. The early returns
    // come before anything is pushed.
    colorStack->Clear();
    if (offset >= n)
        return true;
    // Reached only when text was cut. A line feed on the last line leaves lineCount at maxLines,
    // an overflow one above it; with a lineLimit of 0 both give false.
    return lineCount <= std::min(lineLimit, maxLines);
}
