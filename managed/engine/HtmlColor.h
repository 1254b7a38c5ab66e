#pragma once

#include <cstdint>

struct HtmlColor32
{
    uint8_t r, g, b, a;
};

// An HTML colour: one of 22 names (any ASCII case) or "#" with 3, 4, 6 or 8
// hexadecimal digits. The colour starts white and stays so when the text is
// not understood.
bool ParseHtmlColor(const char* text, HtmlColor32& color);
