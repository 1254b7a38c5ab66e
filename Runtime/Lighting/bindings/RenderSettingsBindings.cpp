// The native side of "DazazEngine.RenderSettings": every call reads or
// writes the active scene's render settings, whose setters apply. Without
// render settings the getters answer zero and the setters do nothing.

#include <cstring>

#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace RenderSettingsBindings
{
namespace
{
// T is deduced from the member pointer, so passing m_FogDensity makes this return that field's own
// type. The value is returned as a copy, and T() supplies the answer when there are no settings.
template <class T> T Read(T RenderSettings::*field)
{
    // The settings are fetched on every call and never kept, so a switch of the active scene is
    // picked up by the next access.
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->*field : T();
}

// Writes go through a setter, not to the field, because the setter also applies the change. T is
// deduced from both arguments and must agree exactly. A setter taking a const reference would give
// two different deductions and not compile, which is why colours have WriteColor.
template <class T> void Write(void (RenderSettings::*setter)(T), T value)
{
    if (RenderSettings* settings = GetRenderSettings())
        (settings->*setter)(value);
}

// Read still returns a default colour when there are no settings, so any non-null out is filled.
void ReadColor(ColorRGBA RenderSettings::*field, ColorRGBA* out)
{
    if (out != nullptr)
        *out = Read(field);
}

void WriteColor(void (RenderSettings::*setter)(const ColorRGBA&), const ColorRGBA* value)
{
    // Both pointers are tested before the setter runs, so a null value leaves the current colour
    // as it was.
    RenderSettings* settings = GetRenderSettings();
    if (settings != nullptr && value != nullptr)
        (settings->*setter)(*value);
}

// Gives the setters a bool that is exactly true or false; a byte of 0x80, for example, becomes
// true. Reading through unsigned char avoids loading an invalid bool.
bool AsBool(bool value)
{
    // A managed bool may arrive as any non-zero byte.
    return *reinterpret_cast<const unsigned char*>(&value) != 0;
}

// An ID of kInstanceIDNone means nothing is assigned, and it becomes a managed null without a
// wrapper lookup. The object getters below share this.
ScriptingObjectPtr WrapperOf(InstanceID id)
{
    return id == kInstanceIDNone ? nullptr : GetScriptingWrapperForInstanceID(id);
}

// The simple getters all follow this shape: the field is read directly through Read, while the
// matching setter goes through Write and a RenderSettings method.
bool GetFog()
{
    return Read(&RenderSettings::m_Fog);
}
void SetFog(bool value)
{
    // AsBool must run before Write, as Write copies its argument as a bool and would otherwise
    // carry the raw byte along.
    Write(&RenderSettings::SetUseFog, AsBool(value));
}
int GetFogMode()
{
    return Read(&RenderSettings::m_FogMode);
}
// Modes travel as plain ints. Nothing is checked at this level, so a limit on the value belongs in
// the RenderSettings setter, where native callers meet it too.
void SetFogMode(int value)
{
    Write(&RenderSettings::SetFogMode, value);
}
// Colours are returned through a pointer, matching the INTERNAL_ names in the table.
void GetFogColor(ColorRGBA* out)
{
    ReadColor(&RenderSettings::m_FogColor, out);
}
void SetFogColor(const ColorRGBA* value)
{
    WriteColor(&RenderSettings::SetFogColor, value);
}
float GetFogDensity()
{
    return Read(&RenderSettings::m_FogDensity);
}
void SetFogDensity(float value)
{
    Write(&RenderSettings::SetFogDensity, value);
}
// The managed fog start and end distances map to the linear fog fields.
float GetFogStartDistance()
{
    return Read(&RenderSettings::m_LinearFogStart);
}
// Start and end are applied separately. Code that moves both makes two calls, and between them the
// scene has the new start with the old end.
void SetFogStartDistance(float value)
{
    Write(&RenderSettings::SetLinearFogStart, value);
}
float GetFogEndDistance()
{
    return Read(&RenderSettings::m_LinearFogEnd);
}
void SetFogEndDistance(float value)
{
    Write(&RenderSettings::SetLinearFogEnd, value);
}
int GetAmbientMode()
{
    return Read(&RenderSettings::m_AmbientMode);
}
void SetAmbientMode(int value)
{
    Write(&RenderSettings::SetAmbientMode, value);
}
void GetAmbientSkyColor(ColorRGBA* out)
{
    ReadColor(&RenderSettings::m_AmbientSkyColor, out);
}
// Also bound as the setter of ambientLight, so writing either managed property changes what the
// other reads.
void SetAmbientSkyColor(const ColorRGBA* value)
{
    WriteColor(&RenderSettings::SetAmbientSkyColor, value);
}
void GetAmbientEquatorColor(ColorRGBA* out)
{
    ReadColor(&RenderSettings::m_AmbientEquatorColor, out);
}
void SetAmbientEquatorColor(const ColorRGBA* value)
{
    WriteColor(&RenderSettings::SetAmbientEquatorColor, value);
}
void GetAmbientGroundColor(ColorRGBA* out)
{
    ReadColor(&RenderSettings::m_AmbientGroundColor, out);
}
void SetAmbientGroundColor(const ColorRGBA* value)
{
    WriteColor(&RenderSettings::SetAmbientGroundColor, value);
}
float GetAmbientIntensity()
{
    return Read(&RenderSettings::m_AmbientIntensity);
}
void SetAmbientIntensity(float value)
{
    Write(&RenderSettings::SetAmbientIntensity, value);
}
void GetAmbientProbe(SphericalHarmonicsL2* out)
{
    // The probe is reached through an accessor, not a field, so the member pointer helpers do not
    // fit and the tests are written out here.
    if (const RenderSettings* settings = GetRenderSettings(); settings != nullptr && out != nullptr)
        *out = settings->GetAmbientProbe();
}
void SetAmbientProbe(const SphericalHarmonicsL2* value)
{
    // Same order as WriteColor, which is typed for ColorRGBA alone and cannot carry a probe: fetch
    // the settings, test both pointers, then call the setter.
    RenderSettings* settings = GetRenderSettings();
    if (settings != nullptr && value != nullptr)
        settings->SetAmbientProbe(*value);
}
void GetSubtractiveShadowColor(ColorRGBA* out)
{
    ReadColor(&RenderSettings::m_SubtractiveShadowColor, out);
}
void SetSubtractiveShadowColor(const ColorRGBA* value)
{
    WriteColor(&RenderSettings::SetSubtractiveShadowColor, value);
}
float GetReflectionIntensity()
{
    return Read(&RenderSettings::m_ReflectionIntensity);
}
// Scales such as this one pass through unclamped, as do the halo and flare values below; what is
// stored is up to the setter.
void SetReflectionIntensity(float value)
{
    Write(&RenderSettings::SetReflectionIntensity, value);
}
int GetReflectionBounces()
{
    return Read(&RenderSettings::m_ReflectionBounces);
}
void SetReflectionBounces(int value)
{
    Write(&RenderSettings::SetReflectionBounces, value);
}
float GetHaloStrength()
{
    return Read(&RenderSettings::m_HaloStrength);
}
void SetHaloStrength(float value)
{
    Write(&RenderSettings::SetHaloStrength, value);
}
float GetFlareStrength()
{
    return Read(&RenderSettings::m_FlareStrength);
}
void SetFlareStrength(float value)
{
    Write(&RenderSettings::SetFlareStrength, value);
}
float GetFlareFadeSpeed()
{
    return Read(&RenderSettings::m_FlareFadeSpeed);
}
void SetFlareFadeSpeed(float value)
{
    Write(&RenderSettings::SetFlareFadeSpeed, value);
}
// Read is not used because the field holds an object reference, and what managed code needs is the
// wrapper for the ID inside it. Missing settings and an empty slot both answer null.
ScriptingObjectPtr GetSkybox()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? WrapperOf(settings->m_SkyboxMaterial.instanceID) : nullptr;
}
void SetSkybox(ScriptingObjectPtr material)
{
    // A null material clears the slot. Both arms of the conditional must yield the ID type that
    // the setter takes, or Write cannot deduce T.
    Write(&RenderSettings::SetSkyboxMaterial,
          material != nullptr ? GetInstanceIDFromScriptingObject(material) : kInstanceIDNone);
}
// Follows GetSkybox: only the stored ID is used here, so the light itself is not dereferenced in
// this function.
ScriptingObjectPtr GetSun()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? WrapperOf(settings->m_Sun.instanceID) : nullptr;
}
void SetSun(ScriptingObjectPtr light)
{
    // As with the skybox, null stores kInstanceIDNone. The type of the object is not tested here,
    // so the managed signature has to restrict it to lights.
    Write(&RenderSettings::SetSun, light != nullptr ? GetInstanceIDFromScriptingObject(light) : kInstanceIDNone);
}
int GetDefaultReflectionMode()
{
    return Read(&RenderSettings::m_DefaultReflectionMode);
}
void SetDefaultReflectionMode(int value)
{
    // The mode is set independently of the custom cubemap below: neither binding touches the
    // other's value.
    Write(&RenderSettings::SetDefaultReflectionMode, value);
}
int GetDefaultReflectionResolution()
{
    return Read(&RenderSettings::m_DefaultReflectionResolution);
}
void SetDefaultReflectionResolution(int value)
{
    Write(&RenderSettings::SetDefaultReflectionResolution, value);
}
ScriptingObjectPtr GetCustomReflection()
{
    const RenderSettings* settings = GetRenderSettings();
    // GetCustomReflection already returns an ID, unlike the skybox and sun fields, whose
    // instanceID member has to be read.
    return settings != nullptr ? WrapperOf(settings->GetCustomReflection()) : nullptr;
}
void SetCustomReflection(ScriptingObjectPtr cubemap)
{
    // The same null convention as SetSkybox, so managed code can remove the cubemap by assigning
    // null.
    Write(&RenderSettings::SetCustomReflection,
          cubemap != nullptr ? GetInstanceIDFromScriptingObject(cubemap) : kInstanceIDNone);
}

// Joins the class prefix and the name as string literals, so "get_fog" becomes
// "DazazEngine.RenderSettings::get_fog". The name has to be a literal.
#define RENDER_SETTINGS_CALL(name, function)                                                                           \
    {                                                                                                                  \
        "DazazEngine.RenderSettings::" name, &function                                                                 \
    }
// The names must match the managed declarations letter for letter, and the functions their
// parameters. INTERNAL_ marks the struct calls that use pointers. Two names may share a function,
// as the sky colour functions do. A new property needs its functions above and its rows here.
const ScriptingInternalCall kRenderSettingsCalls[] = {
    RENDER_SETTINGS_CALL("get_fog", GetFog),
    RENDER_SETTINGS_CALL("set_fog", SetFog),
    RENDER_SETTINGS_CALL("get_fogMode", GetFogMode),
    RENDER_SETTINGS_CALL("set_fogMode", SetFogMode),
    RENDER_SETTINGS_CALL("INTERNAL_get_fogColor", GetFogColor),
    RENDER_SETTINGS_CALL("INTERNAL_set_fogColor", SetFogColor),
    RENDER_SETTINGS_CALL("get_fogDensity", GetFogDensity),
    RENDER_SETTINGS_CALL("set_fogDensity", SetFogDensity),
    RENDER_SETTINGS_CALL("get_fogStartDistance", GetFogStartDistance),
    RENDER_SETTINGS_CALL("set_fogStartDistance", SetFogStartDistance),
    RENDER_SETTINGS_CALL("get_fogEndDistance", GetFogEndDistance),
    RENDER_SETTINGS_CALL("set_fogEndDistance", SetFogEndDistance),
    RENDER_SETTINGS_CALL("get_ambientMode", GetAmbientMode),
    RENDER_SETTINGS_CALL("set_ambientMode", SetAmbientMode),
    RENDER_SETTINGS_CALL("INTERNAL_get_ambientSkyColor", GetAmbientSkyColor),
    RENDER_SETTINGS_CALL("INTERNAL_set_ambientSkyColor", SetAmbientSkyColor),
    RENDER_SETTINGS_CALL("INTERNAL_get_ambientEquatorColor", GetAmbientEquatorColor),
    RENDER_SETTINGS_CALL("INTERNAL_set_ambientEquatorColor", SetAmbientEquatorColor),
    RENDER_SETTINGS_CALL("INTERNAL_get_ambientGroundColor", GetAmbientGroundColor),
    RENDER_SETTINGS_CALL("INTERNAL_set_ambientGroundColor", SetAmbientGroundColor),
    // The flat ambient colour is the sky colour.
    RENDER_SETTINGS_CALL("INTERNAL_get_ambientLight", GetAmbientSkyColor),
    RENDER_SETTINGS_CALL("INTERNAL_set_ambientLight", SetAmbientSkyColor),
    RENDER_SETTINGS_CALL("get_ambientIntensity", GetAmbientIntensity),
    RENDER_SETTINGS_CALL("set_ambientIntensity", SetAmbientIntensity),
    RENDER_SETTINGS_CALL("INTERNAL_get_ambientProbe", GetAmbientProbe),
    RENDER_SETTINGS_CALL("INTERNAL_set_ambientProbe", SetAmbientProbe),
    RENDER_SETTINGS_CALL("INTERNAL_get_subtractiveShadowColor", GetSubtractiveShadowColor),
    RENDER_SETTINGS_CALL("INTERNAL_set_subtractiveShadowColor", SetSubtractiveShadowColor),
    RENDER_SETTINGS_CALL("get_reflectionIntensity", GetReflectionIntensity),
    RENDER_SETTINGS_CALL("set_reflectionIntensity", SetReflectionIntensity),
    RENDER_SETTINGS_CALL("get_reflectionBounces", GetReflectionBounces),
    RENDER_SETTINGS_CALL("set_reflectionBounces", SetReflectionBounces),
    RENDER_SETTINGS_CALL("get_haloStrength", GetHaloStrength),
    RENDER_SETTINGS_CALL("set_haloStrength", SetHaloStrength),
    RENDER_SETTINGS_CALL("get_flareStrength", GetFlareStrength),
    RENDER_SETTINGS_CALL("set_flareStrength", SetFlareStrength),
    RENDER_SETTINGS_CALL("get_flareFadeSpeed", GetFlareFadeSpeed),
    RENDER_SETTINGS_CALL("set_flareFadeSpeed", SetFlareFadeSpeed),
    RENDER_SETTINGS_CALL("get_skybox", GetSkybox),
    RENDER_SETTINGS_CALL("set_skybox", SetSkybox),
    RENDER_SETTINGS_CALL("get_sun", GetSun),
    RENDER_SETTINGS_CALL("set_sun", SetSun),
    RENDER_SETTINGS_CALL("get_defaultReflectionMode", GetDefaultReflectionMode),
    RENDER_SETTINGS_CALL("set_defaultReflectionMode", SetDefaultReflectionMode),
    RENDER_SETTINGS_CALL("get_defaultReflectionResolution", GetDefaultReflectionResolution),
    RENDER_SETTINGS_CALL("set_defaultReflectionResolution", SetDefaultReflectionResolution),
    RENDER_SETTINGS_CALL("get_customReflection", GetCustomReflection),
    RENDER_SETTINGS_CALL("set_customReflection", SetCustomReflection),
};
#undef RENDER_SETTINGS_CALL
// Constructed at static initialisation from the table above, which has to stay ahead of it in this
// file.
const InternalCallGroup kRenderSettingsGroup("DazazEngine.RenderSettings", kRenderSettingsCalls);
} // namespace
} // namespace RenderSettingsBindings
