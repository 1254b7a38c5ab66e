#pragma once

#include "Runtime/core/Types.h"

struct RenderSurfaceBase;
namespace mtl
{
class Device;
class CommandBuffer;
class CommandEncoder;
class Texture;
} // namespace mtl

// The Metal objects of the engine for native rendering plug-ins, found in the
// plug-in interface registry under kMetalPluginInterfaceHigh/Low.
struct MetalPluginInterface
{
    void* (*MetalBundle)();
    mtl::Device* (*MetalDevice)();
    mtl::CommandBuffer* (*CurrentCommandBuffer)();
    mtl::CommandEncoder* (*CurrentCommandEncoder)();
    void (*EndCurrentCommandEncoder)();
    RenderSurfaceBase* (*RenderBufferFromHandle)(void* surfaceHandle);
    mtl::Texture* (*TextureFromRenderBuffer)(RenderSurfaceBase* surface);
    mtl::Texture* (*AATextureFromRenderBuffer)(RenderSurfaceBase* surface);
    mtl::Texture* (*StencilTextureFromRenderBuffer)(RenderSurfaceBase* surface);
};

const UInt64 kMetalPluginInterfaceHigh = 0x992C8EAEA95811E5ULL;
const UInt64 kMetalPluginInterfaceLow = 0x9A62C4B5B9876117ULL;

// Fills the table and registers it (done at engine start; tests call it
// after making their own registry).
void RegisterMetalPluginInterface(void* userData);
// The shell's framework bundle, handed to plug-ins unchanged.
void SetMetalPluginBundle(void* bundle);
