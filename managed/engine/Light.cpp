/*
 * Links the light component to the engine, with most simple properties generated from one list,
 * DAZAZ_LIGHT_VALUES. The list is expanded three times here with different macros: first into call
 * objects, then into method bodies, then into registrations, so an entry in the list passes
 * through all three steps. Colour, baked state, light lookup and command buffers are written by
 * hand because their shapes do not fit the list. Enumerations are registered at the end by free
 * functions.
 */
#include "managed/engine/Light.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Flare.h"
#include "managed/engine/RenderingTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace LightCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// For an entry named foo this makes LightCalls::get_foo and LightCalls::set_foo. The # operator
// turns the name into text for the signature, and managedType supplies the script-side type in the
// setter's parentheses. Only the setter uses the contract. All four parameters must stay even
// where one is unused, since the list passes four to whichever macro it is given.
#define DAZAZ_LIGHT_SLOTS(T, name, managedType, contract)                                                              \
    Call<T(Light*)> get_##name("DazazEngine.Light::get_" #name "()");                                                  \
    ro2ded::CheckedInternalCall<void(Light*, T)> set_##name("DazazEngine.Light::set_" #name "(" managedType ")",       \
                                                            contract);
// No semicolon follows, because the macro body already ends its declarations.
DAZAZ_LIGHT_VALUES(DAZAZ_LIGHT_SLOTS)
#undef DAZAZ_LIGHT_SLOTS
Call<bool(Light*)> getIsBaked("DazazEngine.Light::get_isBaked()");
// Takes no Light pointer: the lookup is by type and layer, and GetLights is called without an
// instance.
Call<System::ArrayOf<Light*>*(LightType, int32_t)>
    getLights("DazazEngine.Light::GetLights(DazazEngine.LightType,System.Int32)");
Call<void(Light*, Color*)> getColor("DazazEngine.Light::INTERNAL_get_color(DazazEngine.Color&)");
ro2ded::CheckedInternalCall<void(Light*, Color*)> setColor("DazazEngine.Light::INTERNAL_set_color(DazazEngine.Color&)",
                                                           "[finite]");
Call<int32_t(Light*)> commandBufferCount("DazazEngine.Light::get_commandBufferCount()");
// LightEvent runs from 0 to 5.
ro2ded::CheckedInternalCall<void(Light*, int32_t, Rendering::CommandBuffer*, int32_t)>
    addCommandBuffer("DazazEngine.Light::AddCommandBuffer(DazazEngine.Rendering.LightEvent,DazazEngine.Rendering."
                     "CommandBuffer,DazazEngine.Rendering.ShadowMapPass)",
                     "AddCommandBuffer(evt)[range 0 5] [any] [any]");
// The contract has one bracket for each argument after the Light pointer, in order. Here evt must
// lie in 0 to 5, so 5 is accepted and 6 is not, and the buffer may be anything. The text before
// the first bracket names the call and the argument.
ro2ded::CheckedInternalCall<void(Light*, int32_t, Rendering::CommandBuffer*)> removeCommandBuffer(
    "DazazEngine.Light::RemoveCommandBuffer(DazazEngine.Rendering.LightEvent,DazazEngine.Rendering.CommandBuffer)",
    "RemoveCommandBuffer(evt)[range 0 5] [any]");
ro2ded::CheckedInternalCall<void(Light*, int32_t)>
    removeCommandBuffers("DazazEngine.Light::RemoveCommandBuffers(DazazEngine.Rendering.LightEvent)",
                         "RemoveCommandBuffers(evt)[range 0 5]");
Call<void(Light*)> removeAllCommandBuffers("DazazEngine.Light::RemoveAllCommandBuffers()");
Call<System::ArrayOf<Rendering::CommandBuffer*>*(Light*, int32_t)>
    getCommandBuffers("DazazEngine.Light::GetCommandBuffers(DazazEngine.Rendering.LightEvent)");
} // namespace LightCalls

// Defines the accessors that forward to the slots made above. Type and name come from the same
// list entry in both expansions, so slot and method cannot drift apart.
#define DAZAZ_LIGHT_BODY(T, name, managedType, contract)                                                               \
    T Light::get_##name()                                                                                              \
    {                                                                                                                  \
        return LightCalls::get_##name(this);                                                                           \
    }                                                                                                                  \
    void Light::set_##name(T value)                                                                                    \
    {                                                                                                                  \
        LightCalls::set_##name(this, value);                                                                           \
    }
DAZAZ_LIGHT_VALUES(DAZAZ_LIGHT_BODY)
#undef DAZAZ_LIGHT_BODY

bool Light::get_isBaked()
{
    return LightCalls::getIsBaked(this);
}

// The type is passed as the LightType enumeration itself, while the light events further down are
// plain int32_t values.
System::ArrayOf<Light*>* Light::GetLights(LightType type, int32_t layer)
{
    return LightCalls::getLights(type, layer);
}

Color Light::get_color()
{
    // Zeroed so that the result is defined before the engine fills it in through the pointer.
    Color value{};
    LightCalls::getColor(this, &value);
    return value;
}

void Light::set_color(Color value)
{
    // The address is that of the local parameter and is valid only until this method returns.
    LightCalls::setColor(this, &value);
}

int32_t Light::get_commandBufferCount()
{
    return LightCalls::commandBufferCount(this);
}

void Light::AddCommandBuffer(int32_t evt, Rendering::CommandBuffer* buffer, int32_t shadowPassMask)
{
    LightCalls::addCommandBuffer(this, evt, buffer, shadowPassMask);
}

void Light::LightAddCommandBufferAllPasses(int32_t evt, Rendering::CommandBuffer* buffer)
{
    // Goes through the three-argument method and not straight to the call object, so the event
    // range is checked on the same path for both forms.
    AddCommandBuffer(evt, buffer, kAllShadowMapPasses);
}

void Light::RemoveCommandBuffer(int32_t evt, Rendering::CommandBuffer* buffer)
{
    LightCalls::removeCommandBuffer(this, evt, buffer);
}

// Clears one event, whereas RemoveCommandBuffer also names the buffer and RemoveAllCommandBuffers
// takes no event at all.
void Light::RemoveCommandBuffers(int32_t evt)
{
    LightCalls::removeCommandBuffers(this, evt);
}

void Light::RemoveAllCommandBuffers()
{
    LightCalls::removeAllCommandBuffers(this);
}

System::ArrayOf<Rendering::CommandBuffer*>* Light::GetCommandBuffers(int32_t evt)
{
    return LightCalls::getCommandBuffers(this, evt);
}

void Light::DefineClass(ro2ded::ClassBuilder<Light>& c)
{
    // The handwritten methods form one chain, closed by a semicolon after GetLights so that the
    // generated registrations can follow as statements of their own. AddCommandBuffer appears
    // twice, with and without the pass mask.
    c.Name(kEngineAssembly, kEngineNamespace, "Light")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        .Method("get_color", &Light::get_color)
        .Method("set_color", &Light::set_color)
        .Method("get_commandBufferCount", &Light::get_commandBufferCount)
        .Method("AddCommandBuffer", &Light::AddCommandBuffer)
        .Method("AddCommandBuffer", &Light::LightAddCommandBufferAllPasses)
        .Method("RemoveCommandBuffer", &Light::RemoveCommandBuffer)
        .Method("RemoveCommandBuffers", &Light::RemoveCommandBuffers)
        .Method("RemoveAllCommandBuffers", &Light::RemoveAllCommandBuffers)
        .Method("GetCommandBuffers", &Light::GetCommandBuffers)
        .Method("get_isBaked", &Light::get_isBaked)
        .Method("GetLights", &Light::GetLights);
// Refers to the parameter c by name, so it can be expanded only inside a function whose builder
// has that name.
#define DAZAZ_LIGHT_METHODS(T, name, managedType, contract)                                                            \
    c.Method("get_" #name, &Light::get_##name).Method("set_" #name, &Light::set_##name);
    DAZAZ_LIGHT_VALUES(DAZAZ_LIGHT_METHODS)
#undef DAZAZ_LIGHT_METHODS
}

// An enum cannot have member functions, so its registration is a free function. The overloads
// differ only in the builder's type argument, which selects the right one.
void DefineClass(ro2ded::ClassBuilder<LightType>& c)
{
    // Each entry pairs a script-side name with its enumerator, and the number comes from the C++
    // enum. A new enumerator stays unknown to scripts until it is added here.
    c.Name(kEngineAssembly, kEngineNamespace, "LightType")
        .Value("Spot", LightType::Spot)
        .Value("Directional", LightType::Directional)
        .Value("Point", LightType::Point)
        .Value("Area", LightType::Area);
}

void DefineClass(ro2ded::ClassBuilder<LightShadows>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "LightShadows")
        .Value("None", LightShadows::None)
        .Value("Hard", LightShadows::Hard)
        .Value("Soft", LightShadows::Soft);
}

void DefineClass(ro2ded::ClassBuilder<LightRenderMode>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "LightRenderMode")
        .Value("Auto", LightRenderMode::Auto)
        .Value("ForcePixel", LightRenderMode::ForcePixel)
        .Value("ForceVertex", LightRenderMode::ForceVertex);
}

namespace Rendering
{
// Sits in the Rendering namespace beside its enum, where argument-dependent lookup can find it
// through the builder's type argument.
void DefineClass(ro2ded::ClassBuilder<LightShadowResolution>& c)
{
    // The namespace is spelled out because this enum is registered one level below
    // kEngineNamespace, which the other three use.
    c.Name(kEngineAssembly, "DazazEngine.Rendering", "LightShadowResolution")
        .Value("FromQualitySettings", LightShadowResolution::FromQualitySettings)
        .Value("Low", LightShadowResolution::Low)
        .Value("Medium", LightShadowResolution::Medium)
        .Value("High", LightShadowResolution::High)
        .Value("VeryHigh", LightShadowResolution::VeryHigh);
}
} // namespace Rendering
} // namespace DazazEngine
