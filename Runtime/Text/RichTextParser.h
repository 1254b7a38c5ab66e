#pragma once

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Text/FormatChange.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"

typedef dynamic_array<FormatChange> FormatChangeList;

// The markup scan behind rich text. Text is UTF-16 units; malformed markup is
// never an error, it stays ordinary text.
namespace RichTextParser
{
// Indices into the tag table.
enum TagIndex : int
{
    kTagBold = 0,
    kTagItalic,
    kTagColor,
    kTagSize,
    kTagMaterial,
    kTagQuad,
    kTagX,
    kTagY,
    kTagWidth,
    kTagHeight,
    kTagCount
};

// Clears the list and fills it with the text's tags in text order; crossed
// or unbalanced tags leave it empty (the text then lays out plain).
void ParseTags(const char16_t* text, int length, FormatChangeList& list);
// The table index of a tag name at position ("<name" or "</name"), moving
// position past the name; -1 and position unchanged when there is none.
int ParseTagName(const char16_t* text, int length, int& position, bool& closing);
// The table index of an attribute name followed by "=", moving position to
// the "="; -1 and position unchanged otherwise.
int ParseAttributeName(const char16_t* text, int length, int& position);
// The value after an "=" at position (empty without one), up to ">", the end
// or, with stopAtSpace, a space; position ends on the stopping character.
core::string ParseValue(const char16_t* text, int length, int& position, bool stopAtSpace);
// Reads the attributes of a quad tag up to its ">" into the record.
void ParseQuadAttributes(const char16_t* text, int length, int& position, FormatChange& change);
// True when every closing record closes the innermost open one and none
// stays open.
bool CheckNesting(const FormatChangeList& list);
} // namespace RichTextParser

// A colour name (22 of them, any case) or "#" with 3, 4, 6 or 8 hexadecimal
// digits; false for anything else.
bool ParseColorString(const core::string& text, ColorRGBA32& color);
