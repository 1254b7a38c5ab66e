/*
 * Turns rich text markup into a flat list of FormatChange records, and colour strings into
 * colours. ParseTags walks the text, lets ParseTagName recognise a tag and hands its value to
 * ParseValue or, for a quad, to ParseQuadAttributes; both move the shared position forward.
 * CheckNesting then judges the finished list as a whole, so one badly nested tag drops the
 * formatting of the entire text. No state is kept between calls.
 */
#include "Runtime/Text/RichTextParser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rich_text_parser
{
// The order must follow TagIndex, because a position in this table is returned as the tag's index
// and is also used as a bit number in ParseTags.
const char* const kTagNames[RichTextParser::kTagCount] = {"b",    "i", "color", "size",  "material",
                                                          "quad", "x", "y",     "width", "height"};

// A tag letter matches only when the whole unit is that ASCII letter (either
// case): comparing the low byte alone would take CJK characters for tags.
inline bool UnitMatchesLetter(char16_t unit, char letter)
{
    if (unit >= 'A' && unit <= 'Z')
        unit = char16_t(unit - 'A' + 'a');
    return unit == char16_t(letter);
}

// Length of the table name at position, 0 when it does not match there.
int MatchName(const char16_t* text, int length, int position, const char* name)
{
    const int nameLength = int(std::strlen(name));
    for (int i = 0; i < nameLength; ++i)
    {
        // The bounds test comes first, so a name cut off by the end of the text is no match and
        // nothing past the text is read.
        if (position + i >= length || !UnitMatchesLetter(text[position + i], name[i]))
            return 0;
    }
    return nameLength;
}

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

struct NamedColor
{
    const char* name;
    UInt32 rgb;
};
const NamedColor kNamedColors[] = {
    {"red", 0xff0000},    {"cyan", 0x00ffff},    {"blue", 0x0000ff},  {"darkblue", 0x0000a0}, {"lightblue", 0xadd8e6},
    {"purple", 0x800080}, {"yellow", 0xffff00},  {"lime", 0x00ff00},  {"fuchsia", 0xff00ff},  {"white", 0xffffff},
    {"silver", 0xc0c0c0}, {"grey", 0x808080},    {"black", 0x000000}, {"orange", 0xffa500},   {"brown", 0xa52a2a},
    {"maroon", 0x800000}, {"green", 0x008000},   {"olive", 0x808000}, {"navy", 0x000080},     {"teal", 0x008080},
    {"aqua", 0x00ffff},   {"magenta", 0xff00ff},
};

// Compares length characters of a, folded to lower case, with the zero-terminated b, which has to
// be lower case already.
bool EqualsIgnoringCase(const char* a, const char* b, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        char x = a[i], y = b[i];
        if (y == 0)
            return false;
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (x != y)
            return false;
    }
    // b must end here too, otherwise "re" would pass for "red".
    return b[length] == 0;
}
} // namespace rich_text_parser

namespace RichTextParser
{
// Unparsable colour values become white.
void SetColor(FormatChange& change, const core::string& value)
{
    ColorRGBA32 color(255, 255, 255, 255);
    if (!ParseColorString(value, color))
        color = ColorRGBA32(255, 255, 255, 255);
    change.color[0] = color.r;
    change.color[1] = color.g;
    change.color[2] = color.b;
    change.color[3] = color.a;
}

int ParseTagName(const char16_t* text, int length, int& position, bool& closing)
{
    int p = position;
    if (p < 0 || p >= length || text[p] != u'<' || p + 1 >= length)
        return -1;
    ++p;
    closing = false;
    if (text[p] == u'/')
    {
        closing = true;
        ++p;
    }
    // A name counts only with a fitting character after it: in "<black>" the table's "b" matches,
    // but the "l" behind it rejects the tag. Closing tags take no "=", and a space is accepted
    // after "quad" alone, whose attributes follow it.
    for (int index = 0; index < kTagCount; ++index)
    {
        const int nameLength = rich_text_parser::MatchName(text, length, p, rich_text_parser::kTagNames[index]);
        if (nameLength == 0 || p + nameLength >= length)
            continue;
        const char16_t next = text[p + nameLength];
        if ((next == u'=' && !closing) || next == u'>' || (next == u' ' && index == kTagQuad))
        {
            position = p + nameLength;
            return index;
        }
    }
    return -1;
}

int ParseAttributeName(const char16_t* text, int length, int& position)
{
    for (int index = 0; index < kTagCount; ++index)
    {
        const int nameLength = rich_text_parser::MatchName(text, length, position, rich_text_parser::kTagNames[index]);
        if (nameLength != 0 && position + nameLength < length && text[position + nameLength] == u'=')
        {
            position += nameLength;
            return index;
        }
    }
    return -1;
}

core::string ParseValue(const char16_t* text, int length, int& position, bool stopAtSpace)
{
    core::string value;
    if (position >= length || text[position] != u'=')
        return value;
    ++position;
    while (position < length && text[position] != u'>' && !(stopAtSpace && text[position] == u' '))
    {
        value.push_back(char(text[position] & 0xff));
        ++position;
    }
    const size_t n = value.size();
    // Strips one matching pair of quotes: 'red' with its quotes has five characters and leaves the
    // middle three. At least three are required, so a pair of quotes with nothing between them
    // stays as it is.
    if (n >= 3 && (value[0] == '\'' || value[0] == '"') && value[n - 1] == value[0])
        value = core::string(value.c_str() + 1, n - 2);
    return value;
}

void ParseQuadAttributes(const char16_t* text, int length, int& position, FormatChange& change)
{
    // Each turn moves position forward, past an attribute name or by one character, so unknown
    // text inside the tag is skipped and the loop ends.
    while (position < length && text[position] != u'>')
    {
        const int index = ParseAttributeName(text, length, position);
        if (index == -1)
        {
            ++position;
            continue;
        }
        switch (index)
        {
        case kTagColor:
            change.flags |= FormatChange::kColor;
            SetColor(change, ParseValue(text, length, position, true));
            break;
        case kTagSize:
            change.flags |= FormatChange::kSize;
            change.size = int(std::atol(ParseValue(text, length, position, true).c_str()));
            break;
        case kTagMaterial:
            change.flags |= FormatChange::kMaterial;
            change.materialIndex = int(std::atol(ParseValue(text, length, position, true).c_str()));
            break;
        case kTagX:
        case kTagY:
        case kTagWidth:
        case kTagHeight:
        {
            float value = 0.0f;
            std::sscanf(ParseValue(text, length, position, true).c_str(), "%f", &value);
            // Depends on kTagX, kTagY, kTagWidth and kTagHeight being consecutive in TagIndex and
            // in this order: width is index 8, and 8 - 6 picks quadWidth.
            float* targets[] = {&change.quadX, &change.quadY, &change.quadWidth, &change.quadHeight};
            *targets[index - kTagX] = value;
            break;
        }
        default:
            break;
        }
    }
}

bool CheckNesting(const FormatChangeList& list)
{
    dynamic_array<int> stack(kMemTempAlloc);
    for (const FormatChange& change : list)
    {
        if ((change.flags & FormatChange::kClosing) == 0)
        {
            stack.push_back(change.flags);
            continue;
        }
        // The flags have to be equal as a whole. In "<b><i></b></i>" the third record finds italic
        // on top of the stack and the list is rejected.
        if (stack.empty() || (change.flags & ~FormatChange::kClosing) != stack.back())
            return false;
        stack.pop_back();
    }
    return stack.empty();
}

void ParseTags(const char16_t* text, int length, FormatChangeList& list)
{
    list.clear();
    int a = 0;
    while (a < length)
    {
        int position = a;
        bool closing = false;
        const int index = ParseTagName(text, length, position, closing);
        if (index == -1)
        {
            ++a;
            continue;
        }
        FormatChange change;
        change.start = a;
        // An attribute name used as a tag, such as "<x>", gets the closing bit and no tag bit. No
        // open record has flags of 0, so CheckNesting rejects the list.
        if (index > kTagQuad)
            change.flags = FormatChange::kClosing;
        else
        {
            // The tag's index is its bit number, so the FormatChange bits have to keep the order
            // of the tag table.
            change.flags = (1 << index) | (closing ? FormatChange::kClosing : 0);
            if (!closing)
            {
                switch (index)
                {
                case kTagColor:
                    SetColor(change, ParseValue(text, length, position, false));
                    break;
                case kTagSize:
                    // A missing or non-numeric value gives 0, which TextLayoutBuilder::Prepare
                    // replaces with a size derived from the effective font size.
                    change.size = int(std::atol(ParseValue(text, length, position, false).c_str()));
                    break;
                case kTagMaterial:
                    change.materialIndex = int(std::atol(ParseValue(text, length, position, false).c_str()));
                    break;
                case kTagQuad:
                    ParseQuadAttributes(text, length, position, change);
                    break;
                default:
                    break;
                }
            }
        }
        // position is on the last character taken, hence the 1. In "<b>hi</b>" the records are
        // start 0 with length 3 and start 5 with length 4.
        change.length = position - a + 1;
        list.push_back(change);
        if (index == kTagQuad && !closing)
        {
            // A quad closes itself. The copy is taken after the attributes were read, so its flags
            // equal the opener's, as CheckNesting demands, and length 0 keeps the tag's characters
            // from being counted twice. A written "</quad>" therefore finds nothing to close and
            // rejects the list.
            FormatChange closer = change;
            closer.flags |= FormatChange::kClosing;
            closer.length = 0;
            list.push_back(closer);
        }
        a = position + 1;
    }
    if (!CheckNesting(list))
        list.clear();
}
} // namespace RichTextParser

bool ParseColorString(const core::string& text, ColorRGBA32& color)
{
    const char* s = text.c_str();
    const size_t n = text.size();
    if (n > 0 && s[0] == '#')
    {
        const size_t digits = n - 1;
        if (digits != 3 && digits != 4 && digits != 6 && digits != 8)
            return false;
        int values[8];
        for (size_t i = 0; i < digits; ++i)
        {
            values[i] = rich_text_parser::HexDigit(s[i + 1]);
            if (values[i] < 0)
                return false;
        }
        UInt8 channels[4] = {0, 0, 0, 255};
        const bool shortForm = digits <= 4;
        const size_t count = shortForm ? digits : digits / 2;
        // One digit times 17 repeats it, since 0xf * 17 is 0xff: "#f80" gives 255, 136, 0 and
        // keeps the alpha of 255.
        for (size_t c = 0; c < count; ++c)
            channels[c] = shortForm ? UInt8(values[c] * 17) : UInt8(values[2 * c] * 16 + values[2 * c + 1]);
        color = ColorRGBA32(channels[0], channels[1], channels[2], channels[3]);
        return true;
    }
    for (const rich_text_parser::NamedColor& named : rich_text_parser::kNamedColors)
    {
        if (rich_text_parser::EqualsIgnoringCase(s, named.name, n))
        {
            color = ColorRGBA32(UInt8(named.rgb >> 16), UInt8(named.rgb >> 8), UInt8(named.rgb), 255);
            return true;
        }
    }
    return false;
}
