#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"

// The script face of the light component: its colour (the toolkit tints
// lights as it tints widgets) and the command buffers run at its rendering
// events.
namespace DazazEngine
{
namespace Rendering
{
struct CommandBuffer;
}

struct Light : Behaviour
{
    // Every shadow-map pass: the passes a two-argument AddCommandBuffer runs in.
    static constexpr int32_t kAllShadowMapPasses = 2047;

    Color get_color();
    void set_color(Color value);
    int32_t get_commandBufferCount();
    void AddCommandBuffer(int32_t evt, Rendering::CommandBuffer* buffer, int32_t shadowPassMask);
    void LightAddCommandBufferAllPasses(int32_t evt, Rendering::CommandBuffer* buffer);
    void RemoveCommandBuffer(int32_t evt, Rendering::CommandBuffer* buffer);
    void RemoveCommandBuffers(int32_t evt);
    void RemoveAllCommandBuffers();
    System::ArrayOf<Rendering::CommandBuffer*>* GetCommandBuffers(int32_t evt);

    static void DefineClass(ro2ded::ClassBuilder<Light>& c);
};
} // namespace DazazEngine
