// Reads random text (UTF-16 code units from the input) as the toolkit's text
// markup: colour, alpha, style, script and link codes parsed and skipped at
// every position, stripped and linkified, then measured, wrapped (keeping
// the character count or not) and built into geometry with a monospace
// bitmap font, under the settings the first two bytes pick. A managed
// exception or anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzManagedRuntime.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/BitmapFontData.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UIText.h"
#include "tests/support/MonospaceFontData.h"

namespace text_markup_fuzzer
{
UIFont* MonospaceFont()
{
    static UIFont* font = []
    {
        UIFont* made = ro2ded::New<UIFont>();
        ui_text_test_support::FillMonospace(made->get_fontData());
        return made;
    }();
    return font;
}

void ParseEverywhere(System::String* text, bool premultiply)
{
    auto* stack = ro2ded::New<GrowableList<DazazEngine::Color>>();
    stack->Add(DazazEngine::Color{1, 1, 1, 1});
    int32_t script = 0;
    bool b = false, i = false, u = false, s = false, ignore = false;
    const int32_t length = text->get_Length();
    for (int32_t at = 0; at < length;)
    {
        int32_t index = at;
        if (UIText::ParseMarkup(text, index, stack, premultiply, script, b, i, u, s, ignore))
        {
            if (index <= at || index > length || stack->size < 1)
                abort();
            at = index;
        }
        else
        {
            if (index != at)
                abort();
            int32_t skip = at;
            UIText::SkipMarkup(text, skip);
            if (skip < at || skip > length)
                abort();
            ++at;
        }
    }
}
} // namespace text_markup_fuzzer

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_managed_runtime::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace text_markup_fuzzer;
    if (size < 2 || size > (1u << 16))
        return 0;
    std::u16string units((size - 2) / 2, u'\0');
    for (size_t k = 0; k < units.size(); ++k)
    {
        // Plain bytes map to themselves, so that ASCII markup stays easy to
        // reach; a set high bit of the second byte keeps the unit as it is.
        const uint16_t unit = static_cast<uint16_t>(data[2 + 2 * k] | (data[3 + 2 * k] << 8));
        units[k] = static_cast<char16_t>((unit & 0x8000) ? unit : (unit & 0x7F));
    }
    System::String* text = System::String::New(units);
    const uint8_t flags = data[0];
    ParseEverywhere(text, (flags & 1) != 0);
    UIText::StripSymbols(text);
    System::String* linked = text;
    UIText::LinkifyUrls(linked);

    UIText::ResetStatics();
    UIText::bitmapFont = MonospaceFont();
    UIText::parseMarkup = (flags & 2) != 0;
    UIText::symbolMode = static_cast<UITextSymbolMode>((flags >> 2) % 3);
    UIText::textAlignment = static_cast<UITextAlignment>((flags >> 4) % 5);
    UIText::premultiplyAlpha = (flags & 0x40) != 0;
    UIText::useGradient = (flags & 0x80) != 0;
    UIText::wrapWidth = UIText::boxWidth = 1 + data[1] * 4;
    UIText::wrapHeight = UIText::boxHeight = 1 + (data[1] % 16) * 16;
    UIText::lineLimit = data[1] % 4;
    UIText::RefreshMetrics();
    UIText::MeasureText(text);
    UIText::TailThatFits(text);
    System::String* wrapped = nullptr;
    for (bool keep : {false, true})
    {
        UIText::WrapToRegion(text, wrapped, keep, (flags & 1) != 0, (flags & 2) != 0);
        if (wrapped == nullptr)
            abort();
    }
    auto* verts = ro2ded::New<GrowableList<DazazEngine::Vector3>>();
    auto* uvs = ro2ded::New<GrowableList<DazazEngine::Vector2>>();
    auto* cols = ro2ded::New<GrowableList<DazazEngine::Color>>();
    UIText::BuildGeometry(wrapped, verts, uvs, cols, nullptr);
    if (verts->size != uvs->size || verts->size != cols->size)
        abort();
    auto* stops = ro2ded::New<GrowableList<DazazEngine::Vector3>>();
    auto* indices = ro2ded::New<GrowableList<int32_t>>();
    UIText::BuildCaretStops(wrapped, stops, indices);
    UIText::CharacterNearPoint(stops, indices, DazazEngine::Vector2{5.0f, -5.0f});
    UIText::ResetStatics();
    return 0;
}
