/*
 * Gives native plug-ins a table of plain functions that reach the Metal device's objects. The
 * device functions look the device up at call time, so the table can be registered before a device
 * exists and they answer null until then. Surface handles are first turned into native records,
 * from which the texture functions read.
 */
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/plugins/PluginInterfaceRegistry.h"
#include "platform/metal/MetalCommands.h"

namespace metal_plugin_interface
{
void* gBundle = nullptr;

GfxDeviceMetal* RealMetalDevice()
{
    if (!IsGfxDeviceActive())
        return nullptr;
    GfxDevice& real = GetRealGfxDevice();
    // The renderer check is what makes the downcast valid: a device of another renderer is not a
    // GfxDeviceMetal.
    return real.GetRenderer() == kGfxRendererMetal ? static_cast<GfxDeviceMetal*>(&real) : nullptr;
}

void* Bundle()
{
    return gBundle;
}
mtl::Device* Device()
{
    GfxDeviceMetal* d = RealMetalDevice();
    return d != nullptr ? d->GetMetalDevice() : nullptr;
}
mtl::CommandBuffer* CommandBuffer()
{
    GfxDeviceMetal* d = RealMetalDevice();
    return d != nullptr ? d->GetContext().GetCommandBuffer() : nullptr;
}
mtl::CommandEncoder* Encoder()
{
    GfxDeviceMetal* d = RealMetalDevice();
    return d != nullptr ? d->GetContext().GetRenderEncoder() : nullptr;
}
void EndEncoder()
{
    if (GfxDeviceMetal* d = RealMetalDevice())
        d->EndRenderPass();
}
RenderSurfaceBase* RenderBuffer(void* handle)
{
    if (handle == nullptr || !IsGfxDeviceActive())
        return nullptr;
    // The handle is the current device's record; the textures are in the native one, so the
    // translation must come before Texture, AATexture or StencilTexture, which cast their argument
    // to MetalRenderSurface.
    RenderSurfaceHandle h(static_cast<RenderSurfaceBase*>(handle));
    return static_cast<RenderSurfaceBase*>(GetGfxDeviceSecondAccessor().GetNativeRenderSurfacePointer(h));
}
mtl::Texture* Texture(RenderSurfaceBase* s)
{
    return s != nullptr ? static_cast<MetalRenderSurface*>(s)->texture : nullptr;
}
mtl::Texture* AATexture(RenderSurfaceBase* s)
{
    // One field serves two purposes: colorSurface decides whether it is answered here or by
    // StencilTexture, and the other of the two answers null.
    return s != nullptr && s->colorSurface ? static_cast<MetalRenderSurface*>(s)->resolveOrStencil : nullptr;
}
mtl::Texture* StencilTexture(RenderSurfaceBase* s)
{
    return s != nullptr && !s->colorSurface ? static_cast<MetalRenderSurface*>(s)->resolveOrStencil : nullptr;
}

// Filled by position, so the order must match the struct's members. The registry is given this
// object's address, so it has to be static.
MetalPluginInterface gInterface = {&Bundle,       &Device,  &CommandBuffer, &Encoder,       &EndEncoder,
                                   &RenderBuffer, &Texture, &AATexture,     &StencilTexture};

InitCleanupRegistration gRegistration(&RegisterMetalPluginInterface, nullptr, 0);
} // namespace metal_plugin_interface

void RegisterMetalPluginInterface(void*)
{
    PluginInterfaceRegistry::RegisterInterfaceSplit(kMetalPluginInterfaceHigh, kMetalPluginInterfaceLow,
                                                    &metal_plugin_interface::gInterface);
}

void SetMetalPluginBundle(void* bundle)
{
    metal_plugin_interface::gBundle = bundle;
}
