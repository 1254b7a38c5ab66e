// The native side of the managed LensFlare class.
#include "Runtime/Lighting/LensFlare.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace LensFlareBindings
{
namespace
{
// Raises when the managed object has no native flare, so the callers use the reference without a
// check.
LensFlare& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<LensFlare>(self);
}

// The component hands out an instance ID, not a pointer, so the wrapper is looked up from the ID.
ScriptingObjectPtr GetFlare(ScriptingObjectPtr self)
{
    return GetScriptingWrapperForInstanceID(Self(self).GetFlare());
}
void SetFlare(ScriptingObjectPtr self, ScriptingObjectPtr flare)
{
    Self(self).SetFlare(GetInstanceIDFromScriptingObject(flare));
}
float GetBrightness(ScriptingObjectPtr self)
{
    return Self(self).GetBrightness();
}
void SetBrightness(ScriptingObjectPtr self, float value)
{
    Self(self).SetBrightness(value);
}
float GetFadeSpeed(ScriptingObjectPtr self)
{
    return Self(self).GetFadeSpeed();
}
void SetFadeSpeed(ScriptingObjectPtr self, float value)
{
    Self(self).SetFadeSpeed(value);
}
void GetColor(ScriptingObjectPtr self, ColorRGBA* out)
{
    // Read before the test of out, so an invalid self raises even when there is nowhere to write
    // the colour.
    const ColorRGBA color = Self(self).GetColor();
    if (out != nullptr)
        *out = color;
}
void SetColor(ScriptingObjectPtr self, const ColorRGBA* value)
{
    // Resolved first for the same reason; a null value then leaves the colour unchanged.
    LensFlare& flare = Self(self);
    if (value != nullptr)
        flare.SetColor(*value);
}

// Builds one table entry; the adjacent string literals join into the full call name, class prefix
// first.
#define LENS_FLARE_CALL(name, function)                                                                                \
    {                                                                                                                  \
        "DazazEngine.LensFlare::" name, &function                                                                      \
    }
// The colour accessors take a pointer where the float ones pass by value, hence their INTERNAL_
// names.
const ScriptingInternalCall kLensFlareCalls[] = {
    LENS_FLARE_CALL("get_flare", GetFlare),           LENS_FLARE_CALL("set_flare", SetFlare),
    LENS_FLARE_CALL("get_brightness", GetBrightness), LENS_FLARE_CALL("set_brightness", SetBrightness),
    LENS_FLARE_CALL("get_fadeSpeed", GetFadeSpeed),   LENS_FLARE_CALL("set_fadeSpeed", SetFadeSpeed),
    LENS_FLARE_CALL("INTERNAL_get_color", GetColor),  LENS_FLARE_CALL("INTERNAL_set_color", SetColor),
};
#undef LENS_FLARE_CALL
// Has to follow the table, as objects in one source file are initialised in order of definition.
const InternalCallGroup kLensFlareGroup("DazazEngine.LensFlare", kLensFlareCalls);
} // namespace
} // namespace LensFlareBindings
