/*
 * Parses a colour given either as a name or as # followed by 3, 4, 6 or 8 hex digits. Names are
 * looked up in a fixed table, while hex text is first turned into digits and then packed into
 * channels. On failure the output is opaque white.
 */
#include "managed/engine/HtmlColor.h"

#include <cstring>
#include <strings.h>

namespace HtmlColorDetail
{
struct NamedColor
{
    const char* name;
    HtmlColor32 color;
};
const NamedColor kNames[] = {
    {"red", {255, 0, 0, 255}},       {"cyan", {0, 255, 255, 255}},        {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},  {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},  {"lime", {0, 255, 0, 255}},          {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}}, {"silver", {192, 192, 192, 255}},    {"grey", {128, 128, 128, 255}},
    {"black", {0, 0, 0, 255}},       {"orange", {255, 165, 0, 255}},      {"brown", {165, 42, 42, 255}},
    {"maroon", {128, 0, 0, 255}},    {"green", {0, 128, 0, 255}},         {"olive", {128, 128, 0, 255}},
    {"navy", {0, 0, 128, 255}},      {"teal", {0, 128, 128, 255}},        {"aqua", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}},
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace HtmlColorDetail

bool ParseHtmlColor(const char* text, size_t length, HtmlColor32& color)
{
    using namespace HtmlColorDetail;
    // Set before any check, so every failing return leaves this value behind.
    color = HtmlColor32{255, 255, 255, 255};
    if (text == nullptr || length == 0)
        return false;
    if (text[0] != '#')
    {
        for (const NamedColor& named : kNames)
        {
            // Comparing lengths first stops a prefix such as "dark" from matching, and text needs
            // no terminating null.
            if (strlen(named.name) == length && strncasecmp(text, named.name, length) == 0)
            {
                color = named.color;
                return true;
            }
        }
        return false;
    }
    // Nine characters are # plus eight digits, the most the digits array can hold.
    if (length > 9)
        return false;
    int digits[8];
    for (size_t i = 1; i < length; ++i)
    {
        digits[i - 1] = HexDigit(text[i]);
        if (digits[i - 1] < 0)
            return false;
    }
    // Alpha stays 255 when the text gives only three channels.
    uint8_t channels[4] = {255, 255, 255, 255};
    if (length == 4 || length == 5)
    {
        // Multiplying by 17 doubles the digit: A is 10, giving 170, the same as AA.
        for (size_t i = 0; i + 1 < length; ++i)
            channels[i] = uint8_t(digits[i] * 17);
    }
    else if (length == 7 || length == 9)
    {
        // Each pair makes one channel: "80" gives 8 * 16 + 0 = 128.
        for (size_t i = 0; i + 1 < length; i += 2)
            channels[i / 2] = uint8_t(digits[i] * 16 + digits[i + 1]);
    }
    else
        return false;
    color = HtmlColor32{channels[0], channels[1], channels[2], channels[3]};
    return true;
}
