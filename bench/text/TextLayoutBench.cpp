// Laying out a 10 000-character rich text whose glyphs are already in the
// dynamic font's texture, against loading every one of its characters with
// FreeType (FT_Load_Glyph, same face and size) in the same run. Both report
// characters per second, so the ratio reads directly (layout / load).
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutBuilder.h"
#include "platform/fonts/SystemFonts.h"
#include "tests/support/ObjectWorld.h"

namespace text_layout_bench
{
// One fixture, built on first use and outside the timing, serves both benchmarks: it sets up a
// fake graphics device, a dynamic font, the text and a FreeType face. The layout benchmark repeats
// the call that the constructor has already made once, while the reference walks the same string
// glyph by glyph.
const int kCharacters = 10000;
const int kSize = 16;

struct Fixture
{
    Fixture()
    {
        // Capabilities, device and object world are set up before the font is created.
        ResetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxTextureSize = 4096;
        caps.npotSupport = 2;
        for (int f = 1; f <= 23; ++f)
            caps.supportsTextureFormat[f] = 1;
        caps.fontGlyphsThroughCpuImage = true;
        SetGfxDevice(&device);
        StartObjectWorld([](TypeRegistry&) {});
        font = TextRendering::CreateDynamicFont({"DejaVu Sans"}, kSize);

        const std::u16string phrase =
            u"The <b>quick</b> <color=#ff8000>brown</color> fox <i>jumps</i> over the <size=20>lazy</size> dog. ";
        // The phrase has 98 characters, so 103 copies are cut back to 10000 and the text ends
        // after a plain "The ", with no tag split. Markup characters count towards the total, and
        // the reference loads glyphs for them too.
        while (text.size() < size_t(kCharacters))
            text += phrase;
        text.resize(kCharacters);
        vertices.resize_initialized(size_t(kCharacters) * 4 + 4, UIVertex());
        // The settings point into text's own buffer, so text must not be changed after this.
        settings.text = text.data();
        settings.length = int(text.size());
        settings.font = font;
        settings.fontSize = kSize;
        settings.richText = true;
        settings.maxWidth = 600.0f;
        settings.pixelCorrect = true;
        Layout(); // renders and packs every glyph once

        FT_Init_FreeType(&library);
        const SystemFontInfo info = FindSystemFont("DejaVu Sans", false, false);
        FT_New_Face(library, info.path.c_str(), 0, &face);
        // A width of 0 makes FreeType use the height for both.
        FT_Set_Pixel_Sizes(face, 0, kSize);
    }

    bool Layout()
    {
        // A new builder per call, so each timed pass includes Prepare; only the vertex array is
        // reused.
        TextLayoutBuilder builder(settings, vertices);
        builder.Prepare();
        unsigned error = 0;
        return builder.Layout(&error);
    }

    FakeGfxDevice device;
    TextRendering::Font* font = nullptr;
    std::u16string text;
    dynamic_array<UIVertex> vertices{kMemTempAlloc};
    TextLayoutSettings settings;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_LayoutRichText(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Layout());
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_LayoutRichText)->Unit(benchmark::kMillisecond);

void BM_FreeTypeLoadGlyphs(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        FT_Error errors = 0;
        // FreeType keeps one glyph slot per face and overwrites it on each load, so repeated
        // characters cost a full load again.
        for (char16_t c : f.text)
            errors |= FT_Load_Glyph(f.face, FT_Get_Char_Index(f.face, c), FT_LOAD_DEFAULT);
        benchmark::DoNotOptimize(errors);
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_FreeTypeLoadGlyphs)->Unit(benchmark::kMillisecond);
} // namespace text_layout_bench
