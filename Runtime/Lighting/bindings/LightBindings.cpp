// The native side of the managed Light class.
#include "Runtime/Lighting/Light.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace LightBindings
{
namespace
{
Light& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Light>(self);
}

void GetColor(ScriptingObjectPtr self, ColorRGBA* out)
{
    const ColorRGBA color = Self(self).GetLightData().m_Color;
    if (out != nullptr)
        *out = color;
}

void SetColor(ScriptingObjectPtr self, const ColorRGBA* value)
{
    Light& light = Self(self);
    if (value != nullptr)
        light.SetColor(*value);
}

const ScriptingInternalCall kLightCalls[] = {
    {"DazazEngine.Light::INTERNAL_get_color", &GetColor},
    {"DazazEngine.Light::INTERNAL_set_color", &SetColor},
};
const InternalCallGroup kLightGroup("DazazEngine.Light", kLightCalls);
} // namespace
} // namespace LightBindings
