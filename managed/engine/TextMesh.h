/*
 * Declares a component with no data members of its own: state lives in the engine object, and the
 * accessors reach it through engine calls.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/Font.h"
#include "managed/engine/TextGenerator.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/String.h"

// World-space text: every property reads or writes the engine component,
// which rebuilds its mesh when a value changes.
namespace DazazEngine
{
// Adding a field here would create a second copy of state that the engine does not see.
struct TextMesh : Component
{
    System::String* get_text();
    void set_text(System::String* value);
    Font* get_font();
    void set_font(Font* value);
    // A size of 0 stands for the font's own size, so it is a valid value and not an error.
    int32_t get_fontSize();
    void set_fontSize(int32_t value);
    FontStyle get_fontStyle();
    void set_fontStyle(FontStyle value);
    float get_offsetZ();
    void set_offsetZ(float value);
    TextAlignment get_alignment();
    void set_alignment(TextAlignment value);
    TextAnchor get_anchor();
    void set_anchor(TextAnchor value);
    float get_characterSize();
    void set_characterSize(float value);
    float get_lineSpacing();
    void set_lineSpacing(float value);
    float get_tabSize();
    void set_tabSize(float value);
    bool get_richText();
    void set_richText(bool value);
    Color get_color();
    void set_color(Color value);

    // Has to list each accessor above for managed code to find it by name.
    static void DefineClass(ro2ded::ClassBuilder<TextMesh>& c);
};
} // namespace DazazEngine
