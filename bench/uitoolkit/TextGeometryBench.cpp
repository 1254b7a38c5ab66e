// Building the glyph geometry of 10,000 characters with colour, style and
// alpha codes through the toolkit's text engine (a bitmap font, so every
// glyph is already in its texture; the lists are reused as labels reuse
// theirs), against a loop writing four precomputed vertices per character
// into a std::vector, in the same run so the results read as a ratio.
//   ./build/bench/bench_uitoolkit --benchmark_filter="Text|Precomputed" --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "managed/engine/Component.h"
#include "platform/ro2ded/GCHandle.h"
#include "plugins/UIToolkit/BitmapFontData.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UIText.h"
#include "tests/support/ScriptWorld.h"

namespace text_geometry_bench
{
using DazazEngine::Color;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

constexpr int kCharacters = 10000;

// Words of printable characters with a colour, a bold and an alpha code
// every few words; the codes are not counted as characters.
std::u16string MarkedUpText()
{
    std::u16string text;
    int printed = 0;
    for (int word = 0; printed < kCharacters; ++word)
    {
        if (word % 4 == 0)
            text += u"[FF8000]";
        if (word % 6 == 0)
            text += u"[b]";
        if (word % 9 == 0)
            text += u"[C0]";
        for (int k = 0; k < 7 && printed < kCharacters; ++k, ++printed)
            text += static_cast<char16_t>(u'a' + (word + k) % 26);
        if (word % 6 == 0)
            text += u"[/b]";
        if (word % 4 == 0)
            text += u"[-]";
        if (printed < kCharacters)
        {
            text += u' ';
            ++printed;
        }
    }
    return text;
}

struct TextWorld
{
    ScriptWorld world;
    UIFont* font = nullptr;
    System::String* text = nullptr;

    TextWorld()
    {
        if (!ScriptWorld::StartRuntime("bench_uitoolkit"))
            abort();
        world.StartInSharedObjectWorld();
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("font"));
        font = go->AddComponent<UIFont>();
        BitmapFontData* data = font->get_fontData();
        data->texWidth = 256;
        data->texHeight = 128;
        for (int32_t ch = 32; ch < 127; ++ch)
        {
            BitmapGlyph* g = data->GetGlyph(ch, true);
            g->x = ((ch - 32) % 16) * 16;
            g->y = ((ch - 32) / 16) * 16;
            g->width = 10;
            g->height = 14;
            g->advance = 11;
        }
        // This world lives in native memory, which the collector does not
        // scan: what it keeps is held through handles.
        text = System::String::New(MarkedUpText());
        ro2ded::GCHandleNew(text, false);
        ro2ded::GCHandleNew(go, false);
    }
};

TextWorld& World()
{
    static TextWorld* world = new TextWorld();
    // Another row's world, made or run in between, put its own managers in
    // the context.
    world->world.MakeCurrent();
    return *world;
}

void TextBuildGeometry10kCharacters(benchmark::State& state)
{
    TextWorld& w = World();
    UIText::ResetStatics();
    UIText::bitmapFont = w.font;
    UIText::parseMarkup = true;
    UIText::RefreshMetrics();
    auto* verts = ro2ded::New<GrowableList<Vector3>>();
    auto* uvs = ro2ded::New<GrowableList<Vector2>>();
    auto* cols = ro2ded::New<GrowableList<Color>>();
    for (auto _ : state)
    {
        verts->Clear();
        uvs->Clear();
        cols->Clear();
        UIText::BuildGeometry(w.text, verts, uvs, cols, nullptr);
        benchmark::DoNotOptimize(verts->buffer->Data());
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
    UIText::ResetStatics();
}
BENCHMARK(TextBuildGeometry10kCharacters);

void PrecomputedQuadsIntoVector(benchmark::State& state)
{
    std::vector<Vector3> corners(size_t(kCharacters) * 4);
    for (int i = 0; i < kCharacters; ++i)
        for (int k = 0; k < 4; ++k)
            corners[size_t(i) * 4 + k] = Vector3{float(i * 11 + (k >> 1) * 10), float((k == 1 || k == 2) * 14), 0};
    std::vector<Vector3> out;
    for (auto _ : state)
    {
        out.clear();
        for (int i = 0; i < kCharacters; ++i)
            for (int k = 0; k < 4; ++k)
                out.push_back(corners[size_t(i) * 4 + k]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(PrecomputedQuadsIntoVector);
} // namespace text_geometry_bench
