// The inline codes of label texts: colours, alpha, styles, script position
// and skipped link codes; the colour helpers and link insertion.

#include <algorithm>
#include <cmath>

#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Text/StringBuilder.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIText.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Color;

namespace ui_text_markup
{
// Turned on and off in this order: bold, italic, underline, strike-through,
// colour without the tint.
constexpr const char16_t* kOnCodes[5] = {u"[b]", u"[i]", u"[u]", u"[s]", u"[c]"};
// Must keep the order of kOnCodes: ParseMarkup uses one index for both tables and for its array of
// flags.
constexpr const char16_t* kOffCodes[5] = {u"[/b]", u"[/i]", u"[/u]", u"[/s]", u"[/c]"};
constexpr const char16_t* kSubscriptCode = u"[sub]";
constexpr const char16_t* kSuperscriptCode = u"[sup]";
// The first two both return to the normal script position; the third is consumed without any
// effect.
constexpr const char16_t* kSixCodes[3] = {u"[/sub]", u"[/sup]", u"[/url]"};

bool At(System::String* text, int32_t i, const char16_t* code, int32_t length)
{
    // substr shortens the range at the end of the text, so a remainder that is too short compares
    // unequal. length must be the length of code, and i must not lie beyond the text.
    return text->View().substr(static_cast<size_t>(i), static_cast<size_t>(length)) ==
           std::u16string_view(code, static_cast<size_t>(length));
}

using ui_text_colors::Blend;

// The hex digits as written, upper-cased, against the count digits the
// colour encoders write for value (upper-case, zero-padded), without making
// the encoded string.
bool SameHex(uint32_t value, System::String* text, int32_t from, int32_t count)
{
    // No bounds are checked here; the caller makes sure that count characters follow from.
    const char16_t* t = text->GetChars() + from;
    for (int32_t k = 0; k < count; ++k)
    {
        // Digits come from the highest down: for 0x1A2B3C and count 6, k = 0 shifts by 20 and
        // yields 1.
        const uint32_t digit = (value >> (4 * (count - 1 - k))) & 0xFu;
        const char16_t expected = static_cast<char16_t>(digit < 10 ? u'0' + digit : u'A' + (digit - 10));
        char16_t c = t[k];
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != expected)
            return false;
    }
    return true;
}

// The two digits at at and at + 1; digits the text does not have are the
// index error.
int32_t HexPair(System::String* text, int32_t at)
{
    // The second digit must exist too, so in a text of 8 characters the last valid position is 6.
    if (at < 0 || at >= text->get_Length() - 1)
        ro2ded::RaiseIndexOutOfRangeException();
    // The first digit is the high one: "7F" gives 7 * 16 + 15 = 127.
    return (UIMath::HexToDecimal(text->GetChars()[at]) << 4) | UIMath::HexToDecimal(text->GetChars()[at + 1]);
}

System::String* Lit(const char* s)
{
    return System::String::New(s);
}
} // namespace ui_text_markup

bool UIText::IsHexDigit(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// Tries to read one code at index. On success it applies the code and moves index past it; on
// failure index, flags and stack stay as they were and the bracket counts as plain text. Codes are
// tried from short to long, with a length check before each step, so s is not read beyond the
// text. With colors null, colour codes are still recognised but not stacked.
bool UIText::ParseMarkup(System::String* text, int32_t& index, GrowableList<Color>* colors, bool premultiply,
                         int32_t& scriptMode, bool& bold, bool& italic, bool& underline, bool& strikethrough,
                         bool& ignoreColor)
{
    using namespace ui_text_markup;
    const int32_t n = ro2ded::NullCheck(text)->get_Length();
    const int32_t i = index;
    const char16_t* s = text->GetChars();
    if (i < 0 || n < i + 3 || s[i] != u'[')
        return false;
    bool* flags[5] = {&bold, &italic, &underline, &strikethrough, &ignoreColor};
    if (s[i + 2] == u']')
    {
        if (s[i + 1] == u'-')
        {
            // The bottom entry stays, because it is the base colour the caller seeded. A surplus
            // "[-]" is still consumed but changes nothing.
            if (colors != nullptr && colors->size > 1)
                colors->RemoveAt(colors->size - 1);
            index = i + 3;
            return true;
        }
        for (int32_t k = 0; k < 5; ++k)
        {
            if (At(text, i, kOnCodes[k], 3))
            {
                *flags[k] = true;
                index = i + 3;
                return true;
            }
        }
    }
    if (n < i + 4)
        return false;
    if (s[i + 3] == u']')
    {
        for (int32_t k = 0; k < 5; ++k)
        {
            if (At(text, i, kOffCodes[k], 4))
            {
                *flags[k] = false;
                index = i + 4;
                return true;
            }
        }
        if (IsHexDigit(s[i + 1]) && IsHexDigit(s[i + 2]))
        {
            // "[80]" stores 128 / 255, about 0.5. The alpha goes to a static of UIText and not to
            // a parameter, so passes that merely skip codes write it as well.
            markupAlpha = static_cast<float>(HexPair(text, i + 1)) / 255.0f;
            index = i + 4;
            return true;
        }
    }
    if (n < i + 5)
        return false;
    if (s[i + 4] == u']')
    {
        if (At(text, i, kSubscriptCode, 5))
        {
            scriptMode = static_cast<int32_t>(UITextScriptMode::Subscript);
            index = i + 5;
            return true;
        }
        if (At(text, i, kSuperscriptCode, 5))
        {
            scriptMode = static_cast<int32_t>(UITextScriptMode::Superscript);
            index = i + 5;
            return true;
        }
    }
    if (n < i + 6)
        return false;
    if (s[i + 5] == u']')
    {
        // Either closing code resets the mode, whichever script was open; script codes do not
        // nest.
        if (At(text, i, kSixCodes[0], 6) || At(text, i, kSixCodes[1], 6))
        {
            scriptMode = static_cast<int32_t>(UITextScriptMode::Normal);
            index = i + 6;
            return true;
        }
        if (At(text, i, kSixCodes[2], 6))
        {
            index = i + 6;
            return true;
        }
    }
    // Only the opening code is consumed and the link's text stays. This test must precede the
    // colour codes: "[url=ab]" also has its bracket at i + 7 and would be rejected there as a bad
    // colour.
    if (At(text, i + 1, u"url=", 4))
    {
        const int32_t close = text->IndexOf(u']', i + 4);
        // Without a closing bracket the rest of the text belongs to the code.
        index = close >= 0 ? close + 1 : n;
        return true;
    }
    if (n < i + 8)
        return false;
    if (s[i + 7] == u']')
    {
        Color c = ParseColorRgb(text, i + 1);
        // The parsed colour is encoded again and compared with the text, so a bracketed word of
        // six letters such as "[player]" fails and stays visible. The shift drops the alpha byte,
        // which this form does not carry.
        if (!SameHex((static_cast<uint32_t>(UIMath::ColorToInt(c)) >> 8) & 0xFFFFFFu, text, i + 1, 6))
            return false;
        if (colors != nullptr)
        {
            // Callers seed the stack before parsing; an empty one has no
            // alpha to inherit, so the colour keeps its own.
            if (colors->size > 0)
                c.a = colors->Get(colors->size - 1).a;
            if (premultiply && c.a != 1.0f)
                c = Blend(clearColor, c, c.a);
            colors->Add(c);
        }
        index = i + 8;
        return true;
    }
    if (n < i + 10 || s[i + 9] != u']')
        return false;
    // The eight-digit form brings its own alpha, so nothing is inherited from the stack.
    Color c = ParseColorRgba(text, i + 1);
    if (!SameHex(static_cast<uint32_t>(UIMath::ColorToInt(c)), text, i + 1, 8))
        return false;
    if (colors != nullptr)
    {
        if (premultiply && c.a != 1.0f)
            c = Blend(clearColor, c, c.a);
        colors->Add(c);
    }
    index = i + 10;
    return true;
}

bool UIText::SkipMarkup(System::String* text, int32_t& index)
{
    // Throwaway targets for the style state: the caller gets only the new index and whether a code
    // was found.
    int32_t script = 0;
    bool b = false, it = false, u = false, s = false, c = false;
    return ParseMarkup(text, index, nullptr, false, script, b, it, u, s, c);
}

float UIText::ParseAlphaHex(System::String* text, int32_t index)
{
    // index is the position just before the two digits, such as that of the opening bracket.
    const float v = static_cast<float>(ui_text_markup::HexPair(ro2ded::NullCheck(text), index + 1)) / 255.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

Color UIText::ParseColorRgb(System::String* text, int32_t offset)
{
    using ui_text_markup::HexPair;
    const float k = 1.0f / 255.0f;
    ro2ded::NullCheck(text);
    // offset is the first digit, after any bracket. "FF8000" gives 1, about 0.5 and 0, with alpha
    // fixed at 1; missing digits raise the index error in HexPair.
    return Color{HexPair(text, offset) * k, HexPair(text, offset + 2) * k, HexPair(text, offset + 4) * k, 1.0f};
}

Color UIText::ParseColorRgba(System::String* text, int32_t offset)
{
    using ui_text_markup::HexPair;
    const float k = 1.0f / 255.0f;
    ro2ded::NullCheck(text);
    return Color{HexPair(text, offset) * k, HexPair(text, offset + 2) * k, HexPair(text, offset + 4) * k,
                 HexPair(text, offset + 6) * k};
}

System::String* UIText::EncodeColor(Color c)
{
    // The shift is done unsigned: a strong red sets the top bit, and a signed shift would copy
    // that bit into the result.
    return UIMath::DecimalToHex24(static_cast<int32_t>(static_cast<uint32_t>(UIMath::ColorToInt(c)) >> 8));
}

System::String* UIText::EncodeColorRgba(Color c)
{
    return UIMath::DecimalToHex32(UIMath::ColorToInt(c));
}

System::String* UIText::EncodeAlphaHex(float alpha)
{
    // Clamped after rounding so the value fits two hex digits: an alpha of 1.2 gives 306 and is
    // written as 255.
    return UIMath::DecimalToHex8(std::clamp(DazazEngine::Mathf::MathfRoundToInt(alpha * 255.0f), 0, 255));
}

System::String* UIText::WrapInColor(System::String* text, Color c)
{
    using ui_text_markup::Lit;
    // The alpha of c is not written; when the text is parsed, the colour inherits the alpha of the
    // one around it.
    return System::String::Concat(System::String::Concat(Lit("["), EncodeColor(c), Lit("]")), text, Lit("[-]"));
}

System::String* UIText::StripSymbols(System::String* text)
{
    if (text == nullptr)
        return nullptr;
    // One pass copying the text between codes: removing each code from the
    // string in turn would copy the rest of it once per code.
    const int32_t n = text->get_Length();
    // Created at the first code found, so a text without codes is returned as the same string.
    System::Text::StringBuilder* kept = nullptr;
    // Everything before copied is already in kept or was a dropped code. For "a[b]c" the code
    // appends "a", moves copied to 4, and the tail "c" is added after the loop.
    int32_t copied = 0;
    for (int32_t i = 0; i < n;)
    {
        if (text->GetChars()[i] == u'[')
        {
            int32_t script = 0;
            bool b = false, it = false, u = false, s = false, c = false;
            int32_t end = i;
            if (ParseMarkup(text, end, nullptr, false, script, b, it, u, s, c))
            {
                if (kept == nullptr)
                    kept = ro2ded::New<System::Text::StringBuilder>(n);
                if (i > copied)
                    kept->Append(text->Substring(copied, i - copied));
                // Continues right behind the code without the ++i, so a code that follows directly
                // is seen too.
                i = copied = end;
                continue;
            }
        }
        ++i;
    }
    if (kept == nullptr)
        return text;
    if (n > copied)
        kept->Append(text->Substring(copied, n - copied));
    return kept->ToString();
}

namespace ui_text_markup
{
constexpr const char* kLinkOpen = "[url=";
constexpr const char* kLinkSeparator = "][u]";
constexpr const char* kLinkClose = "[/u][/url]";
constexpr const char* kUrlMarkers[2] = {"http://", "https://"};
} // namespace ui_text_markup

// Turns the next address starting with marker into a link that leads to the whole address but
// shows only its host. index is moved past the part handled, or set to -1 with a false result when
// no marker is left.
bool UIText::LinkifyNextUrl(System::String*& text, int32_t& index, System::String* marker)
{
    using namespace ui_text_markup;
    if (index == -1)
        return false;
    ro2ded::NullCheck(text);
    ro2ded::NullCheck(marker);
    index = text->IndexOf(marker, index);
    if (index < 0)
    {
        index = -1;
        return false;
    }
    const int32_t n = text->get_Length();
    const int32_t after = index + marker->get_Length();
    // The link target runs to the next space or to the end of the text.
    int32_t end = text->IndexOf(u' ', after);
    if (end < 0)
        end = n;
    int32_t stop = -1;
    // The shown part ends earlier, at the first slash or space behind the marker.
    for (int32_t k = after; k < n; ++k)
    {
        const char16_t c = text->GetChars()[k];
        if (c == u'/' || c == u' ')
        {
            stop = k;
            break;
        }
    }
    if (stop < 0 || stop == after)
    {
        // The text stays unchanged here, but index must advance or the caller's loop would find
        // the same marker forever. For the longer marker this lands on its last slash, where that
        // marker cannot match again.
        index += 7;
        return true;
    }
    System::String* head = System::String::Concat(text->Substring(0, index), Lit(kLinkOpen),
                                                  text->Substring(index, end - index), Lit(kLinkSeparator));
    head = System::String::Concat(head, text->Substring(after, stop - after), Lit(kLinkClose));
    text = System::String::Concat(head, text->Substring(end));
    // Continues behind the closing codes. The inserted target contains the marker itself, so
    // searching from any earlier point could link it again.
    index = head->get_Length();
    return true;
}

void UIText::LinkifyUrls(System::String*& text)
{
    for (const char* m : ui_text_markup::kUrlMarkers)
    {
        System::String* marker = System::String::New(m);
        int32_t index = 0;
        while (index < ro2ded::NullCheck(text)->get_Length())
        {
            if (!LinkifyNextUrl(text, index, marker))
                break;
        }
    }
}

// Links one occurrence per call and leaves index behind it, so a caller can repeat the call until
// it returns false.
bool UIText::LinkifyKeyword(System::String*& text, int32_t& index, System::String* word, System::String* target)
{
    using namespace ui_text_markup;
    ro2ded::NullCheck(text);
    ro2ded::NullCheck(word);
    if (index < 0 || index > text->get_Length())
        return false;
    // Case-insensitive search over the invariant upper-case forms, which
    // keep every position.
    const int32_t pos = text->ToUpperInvariant()->IndexOf(word->ToUpperInvariant(), index);
    if (pos < 0)
        return false;
    const int32_t len = word->get_Length();
    System::String* head = System::String::Concat(text->Substring(0, pos), Lit(kLinkOpen), target, Lit(kLinkSeparator));
    // The shown word is cut from the original text, so it keeps its own casing although the search
    // ignored case.
    head = System::String::Concat(head, text->Substring(pos, len), Lit(kLinkClose));
    text = System::String::Concat(head, text->Substring(pos + len));
    // Counted in the new text, behind the inserted codes, so that a word inside target is not
    // matched by the next call.
    index = head->get_Length();
    return true;
}
