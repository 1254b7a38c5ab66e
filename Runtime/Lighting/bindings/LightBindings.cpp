// The native side of the managed Light class: the light's settings, its
// colour and the lights of a type. Setters go through the light, which makes
// its shared data record private before it writes.
#include <cmath>

#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace LightBindings
{
namespace
{
// Raises when the managed object has no native light. The setters that check their argument call
// this first, so a missing light is reported before a bad value.
Light& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Light>(self);
}
// Read-only view of the light's data record. Read from it at once rather than keeping it, because
// a setter can move the light to a private record.
const SharedLightData& Data(ScriptingObjectPtr self)
{
    return Self(self).GetLightData();
}

void GetColor(ScriptingObjectPtr self, ColorRGBA* out)
{
    // Copied before the test of out, so an invalid self raises even with nowhere to write.
    const ColorRGBA color = Data(self).m_Color;
    if (out != nullptr)
        *out = color;
}

void SetColor(ScriptingObjectPtr self, const ColorRGBA* value)
{
    Light& light = Self(self);
    // A null value leaves the colour as it was.
    if (value != nullptr)
        light.SetColor(*value);
}

int GetType(ScriptingObjectPtr self)
{
    return Data(self).m_Type;
}
void SetType(ScriptingObjectPtr self, int type)
{
    Self(self).SetType(type);
}

// Makes a plain getter and setter pair. The getter reads the field straight from the record while
// the setter calls the light's method of the same name, so Light must have a matching Set method.
// Properties that check, clamp or convert are written out by hand instead.
#define LIGHT_FIELD_ACCESSORS(Name, Type, field)                                                                       \
    Type Get##Name(ScriptingObjectPtr self)                                                                            \
    {                                                                                                                  \
        return Type(Data(self).field);                                                                                 \
    }                                                                                                                  \
    void Set##Name(ScriptingObjectPtr self, Type value)                                                                \
    {                                                                                                                  \
        Self(self).Set##Name(value);                                                                                   \
    }
// The field is pasted after a dot, so a nested path such as m_Shadows.m_Bias works as well.
LIGHT_FIELD_ACCESSORS(ColorTemperature, float, m_ColorTemperature)
LIGHT_FIELD_ACCESSORS(Intensity, float, m_Intensity)
LIGHT_FIELD_ACCESSORS(BounceIntensity, float, m_BounceIntensity)
LIGHT_FIELD_ACCESSORS(ShadowBias, float, m_Shadows.m_Bias)
LIGHT_FIELD_ACCESSORS(ShadowNormalBias, float, m_Shadows.m_NormalBias)
LIGHT_FIELD_ACCESSORS(ShadowNearPlane, float, m_Shadows.m_NearPlane)
LIGHT_FIELD_ACCESSORS(SpotAngle, float, m_SpotAngle)
LIGHT_FIELD_ACCESSORS(CookieSize, float, m_CookieSize)
#undef LIGHT_FIELD_ACCESSORS

int GetShadows(ScriptingObjectPtr self)
{
    return Data(self).m_Shadows.m_Type;
}
void SetShadows(ScriptingObjectPtr self, int type)
{
    Light& light = Self(self);
    // The unsigned cast folds two tests into one: -1 becomes 4294967295 and is refused along with
    // 3 and above, leaving 0 to 2.
    if (UInt32(type) >= 3)
        RaiseArgumentException("Invalid value for shadows");
    light.SetShadows(type);
}

float GetShadowStrength(ScriptingObjectPtr self)
{
    return Data(self).m_Shadows.m_Strength;
}
void SetShadowStrength(ScriptingObjectPtr self, float strength)
{
    Light& light = Self(self);
    // 1.5 becomes 1 and -0.2 becomes 0. NaN needs its own case, since fmax would drop it and
    // return 0; here it gives full strength.
    const float clamped = std::isnan(strength) ? 1.0f : std::fmin(std::fmax(strength, 0.0f), 1.0f);
    // NaN differs from everything, so it also warns; a value already in range compares equal and
    // stays silent.
    if (clamped != strength)
        WarningString(FormatString("Shadow strength %f was clamped to 0..1 range.", double(strength)).c_str(),
                      light.GetInstanceID());
    light.SetShadowStrength(clamped);
}

int GetShadowResolution(ScriptingObjectPtr self)
{
    return Data(self).m_Shadows.m_Resolution;
}
// Adding 1 in unsigned arithmetic shifts the accepted range to 0 to 4: -1 wraps to 0 and 3 gives
// 4, while -2 becomes 4294967295 and 4 becomes 5, both refused.
void SetShadowResolution(ScriptingObjectPtr self, int resolution)
{
    Light& light = Self(self);
    // -1 (from the quality settings) to 3.
    if (UInt32(resolution) + 1u > 4u)
        RaiseArgumentException("Invalid value for shadowResolution");
    light.SetShadowResolution(resolution);
}

// A custom shadow resolution above 0 becomes the shadow map's size (its next
// power of two): past the largest render texture a device makes, the map
// cannot be made.
constexpr int kMaxShadowCustomResolution = 8192;
int GetShadowCustomResolution(ScriptingObjectPtr self)
{
    return Data(self).m_Shadows.m_CustomResolution;
}
// Only the upper end is checked. 0 and negative values pass through and mean no custom size, while
// 5000 is accepted and later rounds up to a map of 8192.
void SetShadowCustomResolution(ScriptingObjectPtr self, int resolution)
{
    Light& light = Self(self);
    if (resolution > kMaxShadowCustomResolution)
    {
        WarningString(FormatString("Light.shadowCustomResolution %d is out of range (at most %d, 0 or less for none); "
                                   "the resolution is kept",
                                   resolution, kMaxShadowCustomResolution)
                          .c_str(),
                      light.GetInstanceID());
        // Warns and returns instead of raising, so the script goes on with the earlier resolution.
        return;
    }
    light.SetShadowCustomResolution(resolution);
}

// Area lights answer the range their size gives them.
float GetRange(ScriptingObjectPtr self)
{
    // The type is looked at on every read, so the answer changes with the light's type even when
    // no range was set.
    const SharedLightData& data = Data(self);
    return data.m_Type == kLightArea ? data.m_AreaRange : data.m_Range;
}
// Negative values and NaN both end up as 0, without a warning.
void SetRange(ScriptingObjectPtr self, float range)
{
    Light& light = Self(self);
    // NaN is not above 0 either.
    light.SetRange(range > 0.0f ? range : 0.0f);
}

ScriptingObjectPtr GetCookie(ScriptingObjectPtr self)
{
    // A light without a cookie answers managed null, not a wrapper around nothing.
    Texture* cookie = Data(self).ResolveCookie();
    return cookie != nullptr ? GetScriptingWrapper(cookie) : nullptr;
}
void SetCookie(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    Light& light = Self(self);
    // Unlike self, the texture may be null: it is passed on as a null cookie and does not raise.
    light.SetCookie(GetNativeOrNull<Texture>(texture));
}

ScriptingObjectPtr GetFlare(ScriptingObjectPtr self)
{
    // No flare is kInstanceIDNone on the native side and null on the managed side; this getter and
    // SetFlare translate between the two.
    const InstanceID flare = Self(self).GetFlare();
    return flare == kInstanceIDNone ? nullptr : GetScriptingWrapperForInstanceID(flare);
}
void SetFlare(ScriptingObjectPtr self, ScriptingObjectPtr flare)
{
    Light& light = Self(self);
    light.SetFlare(flare != nullptr ? GetInstanceIDFromScriptingObject(flare) : kInstanceIDNone);
}

int GetRenderMode(ScriptingObjectPtr self)
{
    return Data(self).m_RenderMode;
}
void SetRenderMode(ScriptingObjectPtr self, int mode)
{
    Light& light = Self(self);
    // The unsigned comparison refuses negative modes too, leaving 0 to 2.
    if (UInt32(mode) > 2)
        RaiseArgumentException("Invalid value for renderMode");
    light.SetRenderMode(mode);
}

// Also serves the isBaked property in the table below.
bool GetAlreadyLightmapped(ScriptingObjectPtr self)
{
    return Self(self).GetActuallyLightmapped();
}
void SetAlreadyLightmapped(ScriptingObjectPtr self, bool lightmapped)
{
    Self(self).SetActuallyLightmapped(lightmapped);
}

int GetCullingMask(ScriptingObjectPtr self)
{
    // The mask is unsigned in the record and signed in the script; the casts keep the bits, so -1
    // stands for all 32 of them.
    return int(Data(self).m_CullingMask);
}
void SetCullingMask(ScriptingObjectPtr self, int mask)
{
    Self(self).SetCullingMask(UInt32(mask));
}

// Builds a new managed array on each call. With no matching light it is an empty array, not null.
ScriptingArrayPtr GetLightsOfType(int type, int layer)
{
    ScriptingClassPtr lightClass = ClassForNativeTypeName("Light");
    // Checked before the array is made, because the class gives the array its element type.
    if (lightClass == nullptr)
        RaiseNullException("no managed class Light");
    const std::vector<Light*> lights = GetLights(type, layer);
    ScriptingArrayPtr array = NewScriptingArray(lightClass, sizeof(ScriptingObjectPtr), int32_t(lights.size()));
    for (size_t i = 0; i < lights.size(); ++i)
        SetScriptingArrayElement(array, int32_t(i), GetScriptingWrapper(lights[i]));
    return array;
}

#define LIGHT_CALL(name, function)                                                                                     \
    {                                                                                                                  \
        "DazazEngine.Light::" name, &function                                                                          \
    }
// Takes the script's spelling and the native suffix: ("range", Range) yields get_range with
// GetRange and set_range with SetRange. Both functions must therefore exist, even if only one is
// wanted; a single one goes in through LIGHT_CALL.
#define LIGHT_PROPERTY(name, Name) LIGHT_CALL("get_" name, Get##Name), LIGHT_CALL("set_" name, Set##Name)
// Pairs each managed call name with its function. isBaked has only a getter here, and the type's
// lights are found through GetLights, the one entry that takes no self.
const ScriptingInternalCall kLightCalls[] = {
    LIGHT_PROPERTY("type", Type),
    LIGHT_CALL("INTERNAL_get_color", GetColor),
    LIGHT_CALL("INTERNAL_set_color", SetColor),
    LIGHT_PROPERTY("colorTemperature", ColorTemperature),
    LIGHT_PROPERTY("intensity", Intensity),
    LIGHT_PROPERTY("bounceIntensity", BounceIntensity),
    LIGHT_PROPERTY("shadows", Shadows),
    LIGHT_PROPERTY("shadowStrength", ShadowStrength),
    LIGHT_PROPERTY("shadowResolution", ShadowResolution),
    LIGHT_PROPERTY("shadowCustomResolution", ShadowCustomResolution),
    LIGHT_PROPERTY("shadowBias", ShadowBias),
    LIGHT_PROPERTY("shadowNormalBias", ShadowNormalBias),
    LIGHT_PROPERTY("shadowNearPlane", ShadowNearPlane),
    LIGHT_PROPERTY("range", Range),
    LIGHT_PROPERTY("spotAngle", SpotAngle),
    LIGHT_PROPERTY("cookieSize", CookieSize),
    LIGHT_PROPERTY("cookie", Cookie),
    LIGHT_PROPERTY("flare", Flare),
    LIGHT_PROPERTY("renderMode", RenderMode),
    LIGHT_PROPERTY("alreadyLightmapped", AlreadyLightmapped),
    LIGHT_CALL("get_isBaked", GetAlreadyLightmapped),
    LIGHT_PROPERTY("cullingMask", CullingMask),
    LIGHT_CALL("GetLights", GetLightsOfType),
};
#undef LIGHT_PROPERTY
#undef LIGHT_CALL
// Defined after the table so that the entries are initialised before the group receives them.
const InternalCallGroup kLightGroup("DazazEngine.Light", kLightCalls);
} // namespace
} // namespace LightBindings
