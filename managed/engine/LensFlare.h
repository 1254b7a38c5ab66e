#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

// The script face of the lens flare component: its flare asset, brightness,
// fade speed and colour, one internal call per accessor.
namespace DazazEngine
{
struct Flare;

struct LensFlare : Behaviour
{
    Flare* get_flare();
    void set_flare(Flare* value);
    float get_brightness();
    void set_brightness(float value);
    float get_fadeSpeed();
    void set_fadeSpeed(float value);
    Color get_color();
    void set_color(Color value);

    static void DefineClass(ro2ded::ClassBuilder<LensFlare>& c);
};
} // namespace DazazEngine
