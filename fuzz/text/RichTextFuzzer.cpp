// Scans arbitrary script text for rich-text markup the way the layout does
// (tags, attribute values, quad attributes, nesting), and reads colour
// strings. Malformed markup stays plain text; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Text/RichTextParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes as UTF-16 units, as script strings reach the layout.
    std::vector<char16_t> text(size / 2);
    if (!text.empty())
        memcpy(text.data(), data, text.size() * sizeof(char16_t));
    FormatChangeList list;
    RichTextParser::ParseTags(text.data(), static_cast<int>(text.size()), list);
    RichTextParser::CheckNesting(list);

    ColorRGBA32 color;
    ParseColorString(core::string(reinterpret_cast<const char*>(data), size), color);
    return 0;
}
