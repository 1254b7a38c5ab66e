/*
 * Forwards each lens flare property to its own engine call and registers the accessors under their
 * script names. Flare and the two floats are passed directly, while the colour goes through a
 * pointer to a local. The object itself holds no copy of these values, so each read asks the
 * engine again.
 */
#include "managed/engine/LensFlare.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Flare.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace LensFlareCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Puts the class name in front of a literal: LENS_FLARE_CALL("get_flare()") becomes
// "DazazEngine.LensFlare::get_flare()".
#define LENS_FLARE_CALL(name) "DazazEngine.LensFlare::" name
Call<Flare*(LensFlare*)> getFlare(LENS_FLARE_CALL("get_flare()"));
Call<void(LensFlare*, Flare*)> setFlare(LENS_FLARE_CALL("set_flare(DazazEngine.Flare)"));
Call<float(LensFlare*)> getBrightness(LENS_FLARE_CALL("get_brightness()"));
// The float and colour setters carry a "[finite]" contract, which covers the value and not the
// LensFlare pointer. The getters need none.
ro2ded::CheckedInternalCall<void(LensFlare*, float)> setBrightness(LENS_FLARE_CALL("set_brightness(System.Single)"),
                                                                   "[finite]");
Call<float(LensFlare*)> getFadeSpeed(LENS_FLARE_CALL("get_fadeSpeed()"));
ro2ded::CheckedInternalCall<void(LensFlare*, float)> setFadeSpeed(LENS_FLARE_CALL("set_fadeSpeed(System.Single)"),
                                                                  "[finite]");
// The Color pointer corresponds to the & in the managed signature.
Call<void(LensFlare*, Color*)> getColor(LENS_FLARE_CALL("INTERNAL_get_color(DazazEngine.Color&)"));
ro2ded::CheckedInternalCall<void(LensFlare*, Color*)>
    setColor(LENS_FLARE_CALL("INTERNAL_set_color(DazazEngine.Color&)"), "[finite]");
#undef LENS_FLARE_CALL
} // namespace LensFlareCalls

Flare* LensFlare::get_flare()
{
    return LensFlareCalls::getFlare(this);
}

void LensFlare::set_flare(Flare* value)
{
    LensFlareCalls::setFlare(this, value);
}

float LensFlare::get_brightness()
{
    return LensFlareCalls::getBrightness(this);
}

void LensFlare::set_brightness(float value)
{
    LensFlareCalls::setBrightness(this, value);
}

float LensFlare::get_fadeSpeed()
{
    return LensFlareCalls::getFadeSpeed(this);
}

void LensFlare::set_fadeSpeed(float value)
{
    LensFlareCalls::setFadeSpeed(this, value);
}

Color LensFlare::get_color()
{
    // Starts at zero so that the returned colour is defined even if nothing is written to it.
    Color value{};
    LensFlareCalls::getColor(this, &value);
    return value;
}

void LensFlare::set_color(Color value)
{
    // Points at this method's own copy, which is gone once the method returns.
    LensFlareCalls::setColor(this, &value);
}

void LensFlare::DefineClass(ro2ded::ClassBuilder<LensFlare>& c)
{
    // Each get_ and set_ pair is registered as two ordinary methods, so a new property needs both
    // entries here as well as its call objects above.
    c.Name(kEngineAssembly, kEngineNamespace, "LensFlare")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        .Method("get_flare", &LensFlare::get_flare)
        .Method("set_flare", &LensFlare::set_flare)
        .Method("get_brightness", &LensFlare::get_brightness)
        .Method("set_brightness", &LensFlare::set_brightness)
        .Method("get_fadeSpeed", &LensFlare::get_fadeSpeed)
        .Method("set_fadeSpeed", &LensFlare::set_fadeSpeed)
        .Method("get_color", &LensFlare::get_color)
        .Method("set_color", &LensFlare::set_color);
}
} // namespace DazazEngine
