#pragma once

#include <cstddef>
#include <cstdint>

struct HtmlColor32
{
    uint8_t r, g, b, a;
};

// An HTML colour: one of 22 names (any ASCII case) or "#" with 3, 4, 6 or 8
// hexadecimal digits. The colour starts white and stays so when the text is
// not understood. The whole text counts: a name or digits followed by
// anything else, a NUL character included, are not understood.
bool ParseHtmlColor(const char* text, size_t length, HtmlColor32& color);
