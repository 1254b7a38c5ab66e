#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"

// The HTML colour-string conversions of the colour value types.
namespace DazazEngine
{
struct ColorUtility : System::Object
{
    // False when the text is no HTML colour; color is written either way.
    static bool TryParseHtmlString(System::String* text, Color& color);
    static System::String* ToHtmlStringRGB(Color color);
    static System::String* ToHtmlStringRGBA(Color color);

    static void DefineClass(ro2ded::ClassBuilder<ColorUtility>& c);
};
} // namespace DazazEngine
