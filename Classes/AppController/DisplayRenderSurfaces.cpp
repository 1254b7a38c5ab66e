/*
 * Wraps the shell's GL textures and renderbuffers as engine render surfaces, so that cameras and
 * the device can use buffers the engine did not make. A surface is either wrapped around a GL name
 * or left as a placeholder without one; both forms reuse an existing surface, and
 * DestroyWrappedRenderSurface ends either. For a rendering target of another size than the screen,
 * CopyTargetToScreen lets the blit texture borrow the target's GL name and draws it through the
 * one shared final blit program, which is made on first use.
 */
#include "Classes/AppController/DisplayRenderSurfaces.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BlitProgramGLES.h"
#include "Runtime/GfxDevice/opengles/EnumTablesGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureRecordGLES.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"
#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/core/object/TypeRegistry.h"

bool GetDepthAndStencilDisabledSetting()
{
    const PlayerSettings* settings = GetPlayerSettingsPointer();
    return settings != nullptr && settings->GetDisableDepthAndStencilBuffers();
}

int GetDesiredSampleCount(int fallback)
{
    const QualitySettings* quality = GetQualitySettings();
    const int wanted = quality != nullptr ? int(quality->GetCurrent().antiAliasing) : fallback;
    // The fallback is clamped too: a wanted 8 gives 4, a fallback of -1 gives 0.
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
    // Colour has one fixed row. For depth, packed depth and stencil (0x88F0) asks for depth format
    // 2, and any other GL format for 1, depth only.
    const int row = isColor ? int(kGLFormatRGBA8) : tables.GetDepthFormatRow(glFormat == 0x88F0 ? 2 : 1);
    RenderSurfaceGLES* surface = AsSurfaceGLES(existing);
    // The texture ID of a refreshed surface is passed on rather than replaced by an empty one.
    TextureID id = surface != nullptr ? surface->textureID : TextureID();
    if (surface != nullptr)
        surface->samples = int(desc.samples);
    surface = SetupExternalSurfaceGLES(device, surface, isColor, kTexDim2D, id, renderbuffer, row, 0, int(desc.width),
                                       int(desc.height), desc.backBuffer != 0);
    // A descriptor with 0 samples counts as single-sampled: 0 becomes 1, 4 stays 4.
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
    // The old GL texture no longer belongs to this surface, so its record goes before the reset.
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
    // With the ID and both names cleared, the device finds no GL object here to delete.
    surface->textureID = TextureID();
    surface->renderBuffer = surface->stencilRenderBuffer = 0;
    // A wrapper stands for a display's buffer, which the device treats as a
    // back buffer it never frees; the wrapper itself is the shell's to free.
    surface->backBuffer = false;
    if (IsGfxDeviceActive())
        GetGfxDevice().DestroyRenderSurface(handle);
    // The caller's handle is emptied, so a second call returns at the null test.
    handle = RenderSurfaceHandle();
}

void DetachCamerasFromDisplayBuffers(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (IsGfxDeviceActive())
        GetRealGfxDevice().FinishRendering();
    dynamic_array<Object*> cameras;
    Object::FindAllDerivedObjects(TypeOf<Camera>(), cameras, false);
    for (Object* object : cameras)
    {
        Camera* camera = static_cast<Camera*>(object);
        // An empty handle must match nothing: without the null tests, a camera whose own buffer is
        // null would count as rendering here.
        const bool onColor = color.object != nullptr && camera->GetTargetColorBuffers()[0].object == color.object;
        const bool onDepth = depth.object != nullptr && camera->GetTargetDepthBuffer().object == depth.object;
        if (onColor || onDepth)
            camera->SetTargetTexture(nullptr);
    }
}

void BindDisplayRenderTarget(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    GfxRenderTargetSetup setup;
    setup.colorCount = color.object != nullptr ? 1 : 0;
    setup.color[0] = color;
    setup.depth = depth;
    setup.mipLevel = 0;
    setup.cubemapFace = -1;
    GetRealGfxDevice().SetRenderTargets(setup);
}

void CopyTargetToScreen(RenderSurfaceHandle source, RenderSurfaceHandle systemColor, RenderSurfaceHandle systemDepth)
{
    ScreenManager* screen = GetScreenManager();
    LowerResBlitTexture* blit = screen != nullptr ? screen->GetLowerResBlitTexture() : nullptr;
    if (blit == nullptr)
    {
        LogMessage("No blit texture to copy the display's target to the screen", 0, __FILE__, __LINE__, kLogModeError,
                   0);
        return;
    }
    CopyTargetToScreen(*blit, source, systemColor, systemDepth);
}

void CopyTargetToScreen(LowerResBlitTexture& blit, RenderSurfaceHandle source, RenderSurfaceHandle systemColor,
                        RenderSurfaceHandle systemDepth)
{
    RenderSurfaceBase* from = source.object;
    if (from == nullptr || !IsGfxDeviceActive())
        return;
    GfxDeviceGLES& device = static_cast<GfxDeviceGLES&>(GetRealGfxDevice());

    // The blit texture aliases the rendered image: its record takes the
    // source's GL name (a source without a texture is skipped).
    const TextureID blitID = blit.GetTextureID();
    TextureRecordGLES* record = FindTextureRecordGLES(blitID);
    if (record == nullptr)
    {
        TextureRecordGLES fresh;
        fresh.name = 0;
        fresh.target = device.GetGL().GetEnumTables().GetTarget(kTexDim2D);
        record = RegisterTextureRecordGLES(blitID, fresh);
    }
    // Only the name is borrowed; the texture stays the source's. It is looked up for each copy
    // because a rebuilt target can have a new name.
    if (const TextureRecordGLES* sourceRecord = FindTextureRecordGLES(from->textureID))
        record->name = sourceRecord->name;
    blit.SetSize(from->width, from->height);
    // One texel in texture coordinates: a source 1280 wide gives 1/1280.
    blit.SetTexelSize(Vector2f(1.0f / float(from->width), 1.0f / float(from->height)));

    // The target is bound and prepared before the clear and the viewport, which act on what is
    // bound.
    BindDisplayRenderTarget(systemColor, systemDepth);
    FramebufferStateGLES& framebuffer = device.GetFramebufferState();
    framebuffer.Prepare();
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device.Clear(1, black, 1.0f, 0);
    // The viewport is the whole screen surface, so a 1280x720 source is stretched over a 1920x1080
    // screen.
    if (RenderSurfaceBase* to = systemColor.object)
        device.SetViewport(GfxRect{0, 0, to->width, to->height});
    GetFinalBlit().BlitFull(device, blitID);
}

namespace
{
BlitProgramGLES gFinalBlit;
}

BlitProgramGLES& GetFinalBlit()
{
    // Program 0 means not made yet. The sRGB choice is read here alone, so a later change of
    // colour space has no effect until the blit is made anew.
    if (gFinalBlit.GetProgram() == 0)
        gFinalBlit.Init(1, IsSRGBRequested() && GetGraphicsCaps().supportsSRGB != 0);
    return gFinalBlit;
}

void ReleaseFinalBlit()
{
    gFinalBlit.Destroy();
}

void ResetFinalBlit()
{
    gFinalBlit = BlitProgramGLES();
}
