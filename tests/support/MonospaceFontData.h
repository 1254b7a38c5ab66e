#pragma once

#include <cstdint>

#include "plugins/UIToolkit/BitmapFontData.h"

// A monospace bitmap font for the text engine's tests and fuzzers: every
// printable ASCII character advances the given pixels (10 unless asked) and
// has an 8 x 12 glyph in a 16-column texture.
namespace ui_text_test_support
{
inline void FillMonospace(BitmapFontData* data, int32_t advance = 10)
{
    data->charSize = 16;
    data->texWidth = 160;
    data->texHeight = 96;
    for (int32_t ch = 32; ch < 127; ++ch)
    {
        BitmapGlyph* g = data->GetGlyph(ch, true);
        const int32_t cell = ch - 32;
        g->x = (cell % 16) * 10;
        g->y = (cell / 16) * 16;
        g->width = 8;
        g->height = 12;
        g->offsetX = 1;
        g->offsetY = 2;
        g->advance = advance;
    }
}
} // namespace ui_text_test_support
