#pragma once

#include "plugins/UIToolkit/BitmapFontData.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UIText.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"

// A monospace bitmap font for the text engine's tests: every printable
// ASCII character advances 10 pixels and has an 8 x 12 glyph in a
// 16-column texture.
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

class TextEngineTest : public uitoolkit_test_support::ToolkitWorldTest
{
protected:
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        UIText::ResetStatics();
        m_FontObject = MakeObject("font");
        m_Font = Add<UIFont>(m_FontObject);
        FillMonospace(m_Font->get_fontData());
        UIText::bitmapFont = m_Font;
        UIText::RefreshMetrics();
    }
    void TearDown() override
    {
        UIText::ResetStatics();
        ToolkitWorldTest::TearDown();
    }

    DazazEngine::GameObject* m_FontObject = nullptr;
    UIFont* m_Font = nullptr;
};
} // namespace ui_text_test_support
