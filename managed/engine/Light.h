#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

// The script face of the light component: its colour (the toolkit tints
// lights as it tints widgets).
namespace DazazEngine
{
struct Light : Behaviour
{
    Color get_color();
    void set_color(Color value);

    static void DefineClass(ro2ded::ClassBuilder<Light>& c);
};
} // namespace DazazEngine
