#include "Classes/AppController/DisplayRenderSurfaces.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/EnumTablesGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureRecordGLES.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/Misc/PlayerSettings.h"

bool GetDepthAndStencilDisabledSetting()
{
    const PlayerSettings* settings = GetPlayerSettingsPointer();
    return settings != nullptr && settings->GetDisableDepthAndStencilBuffers();
}

int GetDesiredSampleCount(int fallback)
{
    const QualitySettings* quality = GetQualitySettings();
    const int wanted = quality != nullptr ? int(quality->GetCurrent().antiAliasing) : fallback;
    return std::clamp(wanted, 0, 4);
}

bool IsSRGBRequested()
{
    const PlayerSettings* settings = GetPlayerSettingsPointer();
    return settings != nullptr && settings->GetPlayerSettingsColorSpace() == 1;
}

RenderSurfaceHandle WrapGLESRenderSurface(GfxDeviceGLES& device, RenderSurfaceHandle existing, bool isColor,
                                          std::uint32_t texture, std::uint32_t renderbuffer, std::uint32_t glFormat,
                                          const SurfaceSizeDesc& desc)
{
    const EnumTablesGLES& tables = device.GetGL().GetEnumTables();
    const int row = isColor ? int(kGLFormatRGBA8) : tables.GetDepthFormatRow(glFormat == 0x88F0 ? 2 : 1);
    RenderSurfaceGLES* surface = AsSurfaceGLES(existing);
    TextureID id = surface != nullptr ? surface->textureID : TextureID();
    if (surface != nullptr)
        surface->samples = int(desc.samples);
    surface = SetupExternalSurfaceGLES(device, surface, isColor, kTexDim2D, id, renderbuffer, row, 0, int(desc.width),
                                       int(desc.height), desc.backBuffer != 0);
    surface->samples = std::max(1, int(desc.samples));
    if (texture != 0)
        RegisterExternalTextureGLES(device, surface, texture);
    return RenderSurfaceHandle(surface);
}

RenderSurfaceHandle CreatePlaceholderRenderSurface(GfxDeviceGLES& device, RenderSurfaceHandle existing, bool isColor,
                                                   const SurfaceSizeDesc& desc)
{
    RenderSurfaceGLES* surface = AsSurfaceGLES(existing);
    if (surface == nullptr)
        return RenderSurfaceHandle(
            CreateExternalSurfaceGLES(device, isColor, int(desc.width), int(desc.height), desc.backBuffer != 0));
    if (surface->textureID.IsValid())
        ForgetTextureRecordGLES(surface->textureID);
    InitExternalSurfaceGLES(surface, isColor, int(desc.width), int(desc.height), desc.backBuffer != 0);
    surface->samples = 0;
    return existing;
}

void DestroyWrappedRenderSurface(RenderSurfaceHandle& handle)
{
    if (handle.object == nullptr)
        return;
    // The GL objects are the shell's: the device only forgets them.
    RenderSurfaceGLES* surface = AsSurfaceGLES(handle);
    if (surface->textureID.IsValid())
        ForgetTextureRecordGLES(surface->textureID);
    surface->textureID = TextureID();
    surface->renderBuffer = surface->stencilRenderBuffer = 0;
    if (IsGfxDeviceActive())
        GetGfxDevice().DestroyRenderSurface(handle);
    handle = RenderSurfaceHandle();
}
