#include "managed/engine/Light.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/RenderingTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace LightCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
Call<void(Light*, Color*)> getColor("DazazEngine.Light::INTERNAL_get_color(DazazEngine.Color&)");
Call<void(Light*, Color*)> setColor("DazazEngine.Light::INTERNAL_set_color(DazazEngine.Color&)");
Call<int32_t(Light*)> commandBufferCount("DazazEngine.Light::get_commandBufferCount()");
Call<void(Light*, int32_t, Rendering::CommandBuffer*, int32_t)>
    addCommandBuffer("DazazEngine.Light::AddCommandBuffer(DazazEngine.Rendering.LightEvent,DazazEngine.Rendering."
                     "CommandBuffer,DazazEngine.Rendering.ShadowMapPass)");
Call<void(Light*, int32_t, Rendering::CommandBuffer*)> removeCommandBuffer(
    "DazazEngine.Light::RemoveCommandBuffer(DazazEngine.Rendering.LightEvent,DazazEngine.Rendering.CommandBuffer)");
Call<void(Light*, int32_t)>
    removeCommandBuffers("DazazEngine.Light::RemoveCommandBuffers(DazazEngine.Rendering.LightEvent)");
Call<void(Light*)> removeAllCommandBuffers("DazazEngine.Light::RemoveAllCommandBuffers()");
Call<System::ArrayOf<Rendering::CommandBuffer*>*(Light*, int32_t)>
    getCommandBuffers("DazazEngine.Light::GetCommandBuffers(DazazEngine.Rendering.LightEvent)");
} // namespace LightCalls

Color Light::get_color()
{
    Color value{};
    LightCalls::getColor(this, &value);
    return value;
}

void Light::set_color(Color value)
{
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
    AddCommandBuffer(evt, buffer, kAllShadowMapPasses);
}

void Light::RemoveCommandBuffer(int32_t evt, Rendering::CommandBuffer* buffer)
{
    LightCalls::removeCommandBuffer(this, evt, buffer);
}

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
        .Method("GetCommandBuffers", &Light::GetCommandBuffers);
}
} // namespace DazazEngine
