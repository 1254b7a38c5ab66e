// The label's vertices (text, effect copies, symbols), its caret and
// selection overlay, and the queries from points to characters, words and
// links.

#include <algorithm>

#include "managed/engine/Mathf.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIText.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::Color;
using DazazEngine::Mathf;
using DazazEngine::Object;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

namespace ui_label_geometry
{
// The object test comes first, so a null font simply counts as not premultiplied and its shader is
// never asked for.
bool PremultipliedFont(UIFont* f)
{
    return Object::ObjectToBool(f) && f->get_premultipliedAlphaShader();
}

// Creates each list on first use only; later queries reuse the same two objects.
void EnsureScratchLists()
{
    if (UILabel::sScratchPositions == nullptr)
        UILabel::sScratchPositions = ro2ded::New<GrowableList<Vector3>>();
    if (UILabel::sScratchIndices == nullptr)
        UILabel::sScratchIndices = ro2ded::New<GrowableList<int32_t>>();
}

// Adds one uv and one colour per new position, which keeps the three lists equally long. All
// vertices share the same uv, so the texture is sampled at a single point and the quad shows one
// flat colour.
void AddFlat(GrowableList<Vector2>* uvs, GrowableList<Color>* cols, int32_t count, Color c)
{
    for (int32_t k = 0; k < count; ++k)
    {
        uvs->Add(Vector2{0.5f, 0.5f});
        cols->Add(c);
    }
}
} // namespace ui_label_geometry

// Appends to lists that may already hold vertices, so the code works from the remembered start
// sizes instead of 0. Text is built first, then moved to the pivot, then copied for effects, which
// means the copies need no pivot shift of their own.
void UILabel::LabelOnFill(GrowableList<Vector3>* verts, GrowableList<Vector2>* uvs, GrowableList<Color>* cols)
{
    using ui_label_geometry::PremultipliedFont;
    const bool symbols = Object::ObjectToBool(mSymbolWidget);
    // Cleared before the validity check, so a label that has become invalid leaves no old symbols
    // behind.
    if (symbols)
        mSymbolWidget->geometry->Clear();
    if (!get_isValid())
        return;
    const int32_t offset = verts->size;
    Color tint{color.r, color.g, color.b, finalAlpha};
    // Must follow the assignment of finalAlpha, since the colour channels are scaled by that
    // alpha.
    if (PremultipliedFont(mBitmapFont))
        tint = UITools::PremultiplyAlpha(tint);
    System::String* text = get_printedText();
    const int32_t start = verts->size;
    const int32_t symbolStart = symbols ? mSymbolWidget->geometry->positions->size : -1;
    PushTextSettings();
    UIText::tintColor = tint;
    UIText::BuildGeometry(text, verts, uvs, cols, symbols ? mSymbolWidget->geometry : nullptr);
    ClearLayoutFonts();
    ShiftToPivot(verts, start);
    if (symbols && mSymbolWidget->geometry->positions->size > symbolStart)
        ShiftToPivot(mSymbolWidget->geometry->positions, symbolStart);
    // A packed font shader ends the fill here, so neither the effect copies nor the onPostFill
    // callback run for such a font.
    if (Object::ObjectToBool(mBitmapFont) && mBitmapFont->get_packedFontShader())
        return;
    const float ex = mEffectOffset.x, ey = mEffectOffset.y;
    // Start of the block most recently turned into an effect copy, handed to onPostFill. For 40
    // vertices added to empty lists it stays 0 with no effect or a shadow, and reaches 120 with
    // Outline, where the list ends at 200.
    int32_t r = offset;
    if (mEffect != UILabelEffect::None)
    {
        int32_t e = verts->size;
        AddEffectCopy(verts, uvs, cols, r, e, ex, -ey);
        // Moves the range on to the block appended last, which is still plain text. That block
        // becomes the next effect copy and a fresh plain one is added behind it, so the unshifted
        // text stays last in the list.
        auto pass = [&](float x, float y)
        {
            r = e;
            e = verts->size;
            AddEffectCopy(verts, uvs, cols, r, e, x, y);
        };
        if (mEffect == UILabelEffect::Outline || mEffect == UILabelEffect::OutlineFull)
        {
            pass(-ex, ey);
            pass(ex, ey);
            pass(-ex, -ey);
        }
        if (mEffect == UILabelEffect::OutlineFull)
        {
            // The first four copies cover the diagonals; these add the four straight directions.
            pass(-ex, 0.0f);
            pass(ex, 0.0f);
            pass(0.0f, ey);
            pass(0.0f, -ey);
        }
    }
    if (onPostFill != nullptr)
        onPostFill->Invoke(this, r, verts, uvs, cols);
}

// Expects vertices laid out from the top left corner, with y running downwards below 0. For a 100
// by 40 widget, a printed height of 30 and a pivot of (0.5, 0.5), x moves by -50 and y by 20 - 5 =
// 15, so the text spans 15 to -15 and is centred.
Vector2 UILabel::ShiftToPivot(GrowableList<Vector3>* verts, int32_t start)
{
    const Vector2 po = get_pivotOffset();
    float fx = Mathf::MathfLerp(0.0f, static_cast<float>(-width), po.x);
    float fy = Mathf::MathfLerp(static_cast<float>(height), 0.0f, po.y) +
               Mathf::MathfLerp(mPrintedSize.y - static_cast<float>(height), 0.0f, po.y);
    // Whole-number offsets keep the vertices' fractional positions as the layout chose them; an
    // odd width at a centred pivot would otherwise add half a unit.
    fx = Mathf::MathfRound(fx);
    fy = Mathf::MathfRound(fy);
    for (int32_t i = start; i < verts->size; ++i)
    {
        Vector3& v = verts->buffer->Data()[i];
        v.x += fx;
        v.y += fy;
    }
    return Vector2{fx, fy};
}

// Copies the range to the end of the lists unchanged, then shifts and recolours the originals. The
// effect therefore comes earlier in the list than the plain text. The callers pass the current
// list size as end, which keeps the new block contiguous.
void UILabel::AddEffectCopy(GrowableList<Vector3>* verts, GrowableList<Vector2>* uvs, GrowableList<Color>* cols,
                            int32_t start, int32_t end, float x, float y)
{
    Color c = mEffectColor;
    c.a *= finalAlpha;
    if (ui_label_geometry::PremultipliedFont(mBitmapFont))
        c = UITools::PremultiplyAlpha(c);
    for (int32_t i = start; i < end; ++i)
    {
        verts->Add(verts->Get(i));
        uvs->Add(uvs->Get(i));
        cols->Add(cols->Get(i));
        // Taken only after the Add calls, since a growing list may replace its buffer and leave an
        // earlier reference pointing at the old one.
        Vector3& v = verts->buffer->Data()[i];
        v.x += x;
        v.y += y;
        Color& old = cols->buffer->Data()[i];
        // Multiplying by the vertex's own alpha lets faded glyphs cast equally faded effects. An
        // effect alpha of 0.5, a final alpha of 0.5 and a vertex alpha of 0.8 give 0.2.
        old = Color{c.r, c.g, c.b, c.a * old.a};
    }
}

// The caret geometry is required, while the selection may be null. Both are emptied before the
// validity check, so an invalid label shows no leftover overlay.
void UILabel::FillCaretAndSelection(int32_t start, int32_t end, UIGeometry* caret, UIGeometry* selection,
                                    Color caretColor, Color selectionColor)
{
    ro2ded::NullCheck(caret)->Clear();
    if (selection != nullptr)
        selection->Clear();
    if (!get_isValid())
        return;
    System::String* text = get_printedText();
    PushTextSettings();
    const int32_t caretStart = caret->positions->size;
    const float fa = finalAlpha;
    // With an empty range or no selection geometry, only the caret is built and UIText gets a null
    // selection list.
    if (start != end && selection != nullptr)
    {
        const int32_t selectionStart = selection->positions->size;
        UIText::BuildCaretAndSelection(text, start, end, caret->positions, selection->positions);
        if (selection->positions->size > selectionStart)
        {
            ShiftToPivot(selection->positions, selectionStart);
            ui_label_geometry::AddFlat(
                selection->uvs, selection->colors, selection->positions->size - selectionStart,
                Color{selectionColor.r, selectionColor.g, selectionColor.b, selectionColor.a * fa});
        }
    }
    else
        UIText::BuildCaretAndSelection(text, start, end, caret->positions, nullptr);
    ShiftToPivot(caret->positions, caretStart);
    ui_label_geometry::AddFlat(caret->uvs, caret->colors, caret->positions->size - caretStart,
                               Color{caretColor.r, caretColor.g, caretColor.b, caretColor.a * fa});
    ClearLayoutFonts();
}

// Queries.

int32_t UILabel::GetCharacterAtPosition(Vector2 localPoint, bool precise)
{
    if (!get_isValid())
        return 0;
    System::String* text = get_printedText();
    if (System::String::IsNullOrEmpty(text))
        return 0;
    ui_label_geometry::EnsureScratchLists();
    PushTextSettings();
    // The precise mode tests the point against character boxes, the other looks for the closest
    // caret stop. Builder and look-up must be of the same kind, because they share the layout of
    // the scratch lists.
    if (precise)
        UIText::BuildCharacterBoxes(text, sScratchPositions, sScratchIndices);
    else
        UIText::BuildCaretStops(text, sScratchPositions, sScratchIndices);
    int32_t result = 0;
    if (sScratchPositions->size > 0)
    {
        ShiftToPivot(sScratchPositions, 0);
        result = precise ? UIText::CharacterAtPointExact(sScratchPositions, sScratchIndices, localPoint)
                         : UIText::CharacterNearPoint(sScratchPositions, sScratchIndices, localPoint);
    }
    sScratchPositions->Clear();
    sScratchIndices->Clear();
    ClearLayoutFonts();
    return result;
}

int32_t UILabel::GetCharacterAtWorldPosition(Vector3 worldPoint, bool precise)
{
    // The widget's own space is flat, so z is dropped after the transform.
    const Vector3 p = get_cachedTransform()->TransformInverseTransformPoint(worldPoint);
    return GetCharacterAtPosition(Vector2{p.x, p.y}, precise);
}

int32_t UILabel::FindCharacterIndex(Vector2 localPoint)
{
    return GetCharacterAtPosition(localPoint, false);
}

int32_t UILabel::FindCharacterIndexWorld(Vector3 worldPoint)
{
    return GetCharacterAtWorldPosition(worldPoint, false);
}

System::String* UILabel::GetWordAtPosition(Vector2 localPoint)
{
    return GetWordAtCharacterIndex(GetCharacterAtPosition(localPoint, true));
}

System::String* UILabel::GetWordAtWorldPosition(Vector3 worldPoint)
{
    return GetWordAtCharacterIndex(GetCharacterAtWorldPosition(worldPoint, true));
}

namespace ui_label_geometry
{
// A word ends at a space, a line feed, a comma or a full stop.
bool EndsWord(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u',' || c == u'.';
}
} // namespace ui_label_geometry

// Widens from the index in both directions. In "go to town, now", index 7 runs back to the space
// at 5 and forward to the comma at 10, which gives "town".
System::String* UILabel::GetWordAtCharacterIndex(int32_t index)
{
    System::String* s = get_transformedText();
    if (s == nullptr || index < 0 || index >= s->get_Length())
        return nullptr;
    const char16_t* c = s->GetChars();
    int32_t start = index;
    // Only a space or line feed stops the backward scan, while the forward scan also stops at a
    // comma or full stop. In "a.b", index 0 gives "a" but index 2 gives "a.b".
    while (start >= 0 && c[start] != u' ' && c[start] != u'\n')
        --start;
    ++start;
    int32_t end = index;
    while (end < s->get_Length() && !ui_label_geometry::EndsWord(c[end]))
        ++end;
    // Happens when the index is on a space or line feed: start has moved one past it and end has
    // not moved.
    if (end - start <= 0)
        return nullptr;
    return UIText::StripSymbols(s->Substring(start, end - start));
}

System::String* UILabel::GetLinkAtPosition(Vector2 localPoint)
{
    return GetLinkAtCharacterIndex(GetCharacterAtPosition(localPoint, true));
}

System::String* UILabel::GetLinkAtWorldPosition(Vector3 worldPoint)
{
    return GetLinkAtCharacterIndex(GetCharacterAtWorldPosition(worldPoint, true));
}

// Returns the target between "[url=" and "]". In "[url=a]Go[/url] x", index 7 finds the tag at 0,
// the bracket at 6 and the closing tag at 9, and yields "a". An index within the last six
// characters, the length of a closing tag, yields null.
System::String* UILabel::GetLinkAtCharacterIndex(int32_t index)
{
    System::String* s = get_transformedText();
    if (s == nullptr || index < 0 || index >= s->get_Length() - 6)
        return nullptr;
    System::String* open = System::String::New("[url=");
    const std::u16string_view view = s->View();
    int32_t b;
    // Covers an index on the opening bracket itself, where the tag extends beyond the index and
    // the backward search would miss it.
    if (view.substr(static_cast<size_t>(index), 5) == open->View())
        b = index;
    else
    {
        // The last opening tag lying wholly within characters 0..index.
        const size_t found = view.substr(0, static_cast<size_t>(index) + 1).rfind(open->View());
        if (found == std::u16string_view::npos)
            return nullptr;
        b = static_cast<int32_t>(found);
    }
    b += 5;
    const int32_t c = s->IndexOf(u']', b);
    if (c < 0)
        return nullptr;
    const int32_t close = s->IndexOf(System::String::New("[/url]"), c);
    // A closing tag before the index means the link has already ended. A tag that is never closed
    // still counts as a link for everything after it.
    if (close >= 0 && close < index)
        return nullptr;
    return s->Substring(b, c - b);
}

// Moves the caret by shifting its current point and asking for the nearest stop. Keys 273 and 274
// shift it vertically by the base font size plus line spacing, for instance 16 + 2 = 18 units; 278
// and 279 shift it 1000 units sideways to reach the end of the line.
int32_t UILabel::MoveCharacterIndex(int32_t currentIndex, int32_t key)
{
    if (!get_isValid())
        return currentIndex;
    System::String* text = get_printedText();
    if (System::String::IsNullOrEmpty(text))
        return 0;
    ui_label_geometry::EnsureScratchLists();
    const float step = static_cast<float>(get_baseFontSize());
    PushTextSettings();
    UIText::BuildCaretStops(text, sScratchPositions, sScratchIndices);
    if (sScratchPositions->size > 0)
    {
        ShiftToPivot(sScratchPositions, 0);
        for (int32_t i = 0; i < sScratchIndices->size; ++i)
        {
            if (sScratchIndices->Get(i) != currentIndex)
                continue;
            const Vector3 v = sScratchPositions->Get(i);
            Vector2 p{v.x, v.y};
            if (key == 273)
                p.y += get_effectiveSpacingY() + step;
            else if (key == 274)
                p.y -= get_effectiveSpacingY() + step;
            else if (key == 278)
                p.x -= 1000.0f;
            else if (key == 279)
                p.x += 1000.0f;
            const int32_t r = UIText::CharacterNearPoint(sScratchPositions, sScratchIndices, p);
            // No other stop was nearer, as on the first line with key 273, so the fallback below
            // decides.
            if (r == currentIndex)
                break;
            // This return skips the shared cleanup further down, so it has to empty the lists and
            // clear the fonts itself.
            sScratchPositions->Clear();
            sScratchIndices->Clear();
            ClearLayoutFonts();
            return r;
        }
        sScratchPositions->Clear();
        sScratchIndices->Clear();
    }
    ClearLayoutFonts();
    // Also reached when no stop matches currentIndex. Keys 273 and 278 then go to the start of the
    // text, 274 and 279 to its end, and other keys leave the index as it was.
    if (key == 273 || key == 278)
        return 0;
    if (key == 274 || key == 279)
        return text->get_Length();
    return currentIndex;
}
