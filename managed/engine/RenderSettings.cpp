/*
 * Connects the scripts' render settings and dynamic GI properties to the engine's internal calls.
 * The property lists in the header are expanded here three times, into call slots, into accessor
 * bodies and into managed method registrations, so the three stay in step when a row is added or
 * removed. Plain values cross directly, while colours and the ambient probe cross by the address
 * of a local. Nothing is cached on this side: a getter asks the engine on each call, and a setter
 * goes through its slot, whose contract states which values are accepted.
 */
#include "managed/engine/RenderSettings.h"

#include "managed/engine/Cubemap.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Light.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
// The prefix and the name are adjacent string literals that the compiler joins, so "get_fog()"
// becomes "DazazEngine.RenderSettings::get_fog()". The argument must therefore be a literal and
// not a variable.
#define DAZAZ_RENDER_SETTINGS_CALL(name) "DazazEngine.RenderSettings::" name
#define DAZAZ_DYNAMIC_GI_CALL(name) "DazazEngine.DynamicGI::" name

// The internal-call slots, at namespace scope so that each links its
// declaration at load, before any of them is called.
namespace RenderSettingsCalls
{
// The row for fogDensity, for example, gives a slot get_fogDensity bound to "get_fogDensity()" and
// a slot set_fogDensity bound to "set_fogDensity(System.Single)" with the contract "[finite]". T
// fixes the C++ type and managedType the text of the signature; the compiler does not compare the
// two, so a row has to keep them matched by hand.
#define DAZAZ_RENDER_SETTINGS_SLOTS(T, name, managedType, contract)                                                    \
    ro2ded::InternalCall<T()> get_##name(DAZAZ_RENDER_SETTINGS_CALL("get_" #name "()"));                               \
    ro2ded::CheckedInternalCall<void(T)> set_##name(DAZAZ_RENDER_SETTINGS_CALL("set_" #name "(" managedType ")"),      \
                                                    contract);
// Getters use the plain slot, as no value comes in from the script, and setters use the checked
// one, even where the contract is "[any]".
DAZAZ_RENDER_SETTINGS_VALUES(DAZAZ_RENDER_SETTINGS_SLOTS)
#undef DAZAZ_RENDER_SETTINGS_SLOTS
#define DAZAZ_RENDER_SETTINGS_COLOR_SLOTS(name)                                                                        \
    ro2ded::InternalCall<void(Color*)> get_##name(                                                                     \
        DAZAZ_RENDER_SETTINGS_CALL("INTERNAL_get_" #name "(DazazEngine.Color&)"));                                     \
    ro2ded::CheckedInternalCall<void(Color*)> set_##name(                                                              \
        DAZAZ_RENDER_SETTINGS_CALL("INTERNAL_set_" #name "(DazazEngine.Color&)"), "[finite]");
DAZAZ_RENDER_SETTINGS_COLORS(DAZAZ_RENDER_SETTINGS_COLOR_SLOTS)
#undef DAZAZ_RENDER_SETTINGS_COLOR_SLOTS
ro2ded::InternalCall<void(Rendering::SphericalHarmonicsL2*)> get_ambientProbe(
    DAZAZ_RENDER_SETTINGS_CALL("INTERNAL_get_ambientProbe(DazazEngine.Rendering.SphericalHarmonicsL2&)"));
// Written out by hand because the colour list fixes its type to Color. The pattern is the same:
// the coefficients cross by address and have to be finite.
ro2ded::CheckedInternalCall<void(Rendering::SphericalHarmonicsL2*)> set_ambientProbe(
    DAZAZ_RENDER_SETTINGS_CALL("INTERNAL_set_ambientProbe(DazazEngine.Rendering.SphericalHarmonicsL2&)"), "[finite]");
} // namespace RenderSettingsCalls

namespace DynamicGICalls
{
// The slots of a second managed class, kept in a namespace of their own and bound with the
// DynamicGI prefix.
ro2ded::InternalCall<float()> get_indirectScale(DAZAZ_DYNAMIC_GI_CALL("get_indirectScale()"));
// The clamp to 0..5 is the call's own; a NaN would pass it.
ro2ded::CheckedInternalCall<void(float)> set_indirectScale(DAZAZ_DYNAMIC_GI_CALL("set_indirectScale(System.Single)"),
                                                           "[finite]");
ro2ded::InternalCall<float()> get_updateThreshold(DAZAZ_DYNAMIC_GI_CALL("get_updateThreshold()"));
// The contract applies to the float as the script passes it, before the engine's call sees it.
ro2ded::CheckedInternalCall<void(float)>
    set_updateThreshold(DAZAZ_DYNAMIC_GI_CALL("set_updateThreshold(System.Single)"), "[finite]");
// The colour becomes the renderer's emission in the solver's input.
ro2ded::CheckedInternalCall<bool(Renderer*, Color*)>
    setEmissive(DAZAZ_DYNAMIC_GI_CALL("INTERNAL_CALL_SetEmissive(DazazEngine.Renderer,DazazEngine.Color&)"),
                "SetEmissive(color)[finite]");
ro2ded::InternalCall<void()> updateEnvironment(DAZAZ_DYNAMIC_GI_CALL("UpdateEnvironment()"));
ro2ded::InternalCall<bool()> get_synchronousMode(DAZAZ_DYNAMIC_GI_CALL("get_synchronousMode()"));
// A bool needs no contract here, since both of its values are meaningful.
ro2ded::InternalCall<void(bool)> set_synchronousMode(DAZAZ_DYNAMIC_GI_CALL("set_synchronousMode(System.Boolean)"));
} // namespace DynamicGICalls
#undef DAZAZ_DYNAMIC_GI_CALL
#undef DAZAZ_RENDER_SETTINGS_CALL

// The RenderSettingsCalls qualifier is essential. Inside the member, the bare name get_fog would
// find the member itself and recurse without end instead of reaching the slot.
#define DAZAZ_RENDER_SETTINGS_BODY(T, name, managedType, contract)                                                     \
    T RenderSettings::get_##name()                                                                                     \
    {                                                                                                                  \
        return RenderSettingsCalls::get_##name();                                                                      \
    }                                                                                                                  \
    void RenderSettings::set_##name(T value)                                                                           \
    {                                                                                                                  \
        RenderSettingsCalls::set_##name(value);                                                                        \
    }
// The list's contract column is unused in these bodies, because the slot already holds it. An
// accessor stays a single forward, and a check added here would be a second place to maintain.
DAZAZ_RENDER_SETTINGS_VALUES(DAZAZ_RENDER_SETTINGS_BODY)
#undef DAZAZ_RENDER_SETTINGS_BODY

#define DAZAZ_RENDER_SETTINGS_COLOR_BODY(name)                                                                         \
    Color RenderSettings::get_##name()                                                                                 \
    {                                                                                                                  \
        Color value{0.0f, 0.0f, 0.0f, 0.0f};                                                                           \
        RenderSettingsCalls::get_##name(&value);                                                                       \
        return value;                                                                                                  \
    }                                                                                                                  \
    void RenderSettings::set_##name(Color value)                                                                       \
    {                                                                                                                  \
        Color local{value.r, value.g, value.b, value.a};                                                               \
        RenderSettingsCalls::set_##name(&local);                                                                       \
    }
DAZAZ_RENDER_SETTINGS_COLORS(DAZAZ_RENDER_SETTINGS_COLOR_BODY)
#undef DAZAZ_RENDER_SETTINGS_COLOR_BODY

Rendering::SphericalHarmonicsL2 RenderSettings::get_ambientProbe()
{
    // The call returns nothing and fills this local through its address. Value-initialising it
    // keeps the result defined whatever the call writes.
    Rendering::SphericalHarmonicsL2 value{};
    RenderSettingsCalls::get_ambientProbe(&value);
    return value;
}
void RenderSettings::set_ambientProbe(Rendering::SphericalHarmonicsL2 value)
{
    // The parameter is already a copy of the caller's probe, so its address can be passed on
    // directly and the caller's own object is out of the call's reach.
    RenderSettingsCalls::set_ambientProbe(&value);
}

float DynamicGI::get_indirectScale()
{
    return DynamicGICalls::get_indirectScale();
}
void DynamicGI::set_indirectScale(float value)
{
    // No limit is applied here: a script's 7 is handed to the slot as 7, and bringing it into
    // range is left to the call.
    DynamicGICalls::set_indirectScale(value);
}
float DynamicGI::get_updateThreshold()
{
    return DynamicGICalls::get_updateThreshold();
}
void DynamicGI::set_updateThreshold(float value)
{
    DynamicGICalls::set_updateThreshold(value);
}
void DynamicGI::DynamicGISetEmissive(Renderer* renderer, Color color)
{
    // The slot wants an address, so the colour is placed in a local that lives until the call
    // returns. The bool the slot gives back is dropped, since this method returns void.
    Color local{color.r, color.g, color.b, color.a};
    DynamicGICalls::setEmissive(renderer, &local);
}
void DynamicGI::UpdateEnvironment()
{
    DynamicGICalls::updateEnvironment();
}
bool DynamicGI::get_synchronousMode()
{
    return DynamicGICalls::get_synchronousMode();
}
void DynamicGI::set_synchronousMode(bool value)
{
    DynamicGICalls::set_synchronousMode(value);
}

void RenderSettings::DefineClass(ro2ded::ClassBuilder<RenderSettings>& c)
{
    // The probe accessors are registered by hand, as they are in neither list. The chain ends here
    // with a semicolon, so the macros below can go on adding methods to the same builder in
    // statements of their own.
    c.Name(kEngineAssembly, kEngineNamespace, "RenderSettings")
        .Parent<Object>()
        .Sealed()
        .Method("get_ambientProbe", &RenderSettings::get_ambientProbe)
        .Method("set_ambientProbe", &RenderSettings::set_ambientProbe);
#define DAZAZ_RENDER_SETTINGS_METHODS(T, name, managedType, contract)                                                  \
    c.Method("get_" #name, &RenderSettings::get_##name).Method("set_" #name, &RenderSettings::set_##name);
    // The managed name and the member pointer come from the same token: the row for fog registers
    // "get_fog" and "set_fog". Renaming a property in the list thus also changes the name that
    // scripts bind to.
    DAZAZ_RENDER_SETTINGS_VALUES(DAZAZ_RENDER_SETTINGS_METHODS)
#undef DAZAZ_RENDER_SETTINGS_METHODS
#define DAZAZ_RENDER_SETTINGS_COLOR_METHODS(name)                                                                      \
    c.Method("get_" #name, &RenderSettings::get_##name).Method("set_" #name, &RenderSettings::set_##name);
    DAZAZ_RENDER_SETTINGS_COLORS(DAZAZ_RENDER_SETTINGS_COLOR_METHODS)
#undef DAZAZ_RENDER_SETTINGS_COLOR_METHODS
}

void DynamicGI::DefineClass(ro2ded::ClassBuilder<DynamicGI>& c)
{
    // Unlike RenderSettings, it names no parent and registers a default constructor, although the
    // methods registered here are static.
    c.Name(kEngineAssembly, kEngineNamespace, "DynamicGI")
        .Sealed()
        .Constructor<>()
        .Method("get_indirectScale", &DynamicGI::get_indirectScale)
        .Method("set_indirectScale", &DynamicGI::set_indirectScale)
        .Method("get_updateThreshold", &DynamicGI::get_updateThreshold)
        .Method("set_updateThreshold", &DynamicGI::set_updateThreshold)
        .Method("SetEmissive", &DynamicGI::DynamicGISetEmissive)
        .Method("UpdateEnvironment", &DynamicGI::UpdateEnvironment)
        .Method("get_synchronousMode", &DynamicGI::get_synchronousMode)
        .Method("set_synchronousMode", &DynamicGI::set_synchronousMode);
}

void DefineClass(ro2ded::ClassBuilder<FogMode>& c)
{
    // The strings are the names the managed enumeration shows, and the full name built here is the
    // one that the fogMode row's "[enum DazazEngine.FogMode]" contract refers to.
    c.Name(kEngineAssembly, kEngineNamespace, "FogMode")
        .Value("Linear", FogMode::Linear)
        .Value("Exponential", FogMode::Exponential)
        .Value("ExponentialSquared", FogMode::ExponentialSquared);
}

// The Rendering qualifier makes this the definition of the overload declared in that namespace. It
// also lets the parameter list say AmbientMode without a prefix.
void Rendering::DefineClass(ro2ded::ClassBuilder<AmbientMode>& c)
{
    // The namespace is spelled out because kEngineNamespace serves the types that sit directly in
    // DazazEngine. It has to agree with the type name in the ambientMode row.
    c.Name(kEngineAssembly, "DazazEngine.Rendering", "AmbientMode")
        .Value("Skybox", AmbientMode::Skybox)
        .Value("Trilight", AmbientMode::Trilight)
        .Value("Flat", AmbientMode::Flat)
        .Value("Custom", AmbientMode::Custom);
}

void Rendering::DefineClass(ro2ded::ClassBuilder<DefaultReflectionMode>& c)
{
    // Shares the value name Skybox with AmbientMode without a clash, as both are scoped
    // enumerations registered as separate types.
    c.Name(kEngineAssembly, "DazazEngine.Rendering", "DefaultReflectionMode")
        .Value("Skybox", DefaultReflectionMode::Skybox)
        .Value("Custom", DefaultReflectionMode::Custom);
}
} // namespace DazazEngine
