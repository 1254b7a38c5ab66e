/*
 * Gives each test a new world whose UIFont holds the monospace glyphs and makes it UIText's bitmap
 * font. RefreshMetrics comes last in SetUp because it derives the metrics from the statics set
 * before it. TearDown resets those statics before the base fixture ends, so no font pointer
 * outlives its test.
 */
#pragma once

#include "plugins/UIToolkit/BitmapFontData.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UIText.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/MonospaceFontData.h"

// The text engine's tests: a world with the monospace font as the bitmap
// font.
namespace ui_text_test_support
{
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
