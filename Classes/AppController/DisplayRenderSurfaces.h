#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class BlitProgramGLES;
class GfxDeviceGLES;
class LowerResBlitTexture;

// The engine side of the display surfaces: engine render surfaces around the
// shell's GL objects, placeholders, and the settings the shell reads at
// every surface rebuild. Main thread.
struct SurfaceSizeDesc
{
    std::uint32_t width = 0, height = 0, depth = 1, samples = 1, backBuffer = 1;
};

// The player setting "disableDepthAndStencilBuffers".
bool GetDepthAndStencilDisabledSetting();
// The current quality level's anti-aliasing (else 'fallback'), clamped to 0..4.
int GetDesiredSampleCount(int fallback);
// The player settings' colour space is linear; false without player settings.
bool IsSRGBRequested();

// Wraps (or refreshes 'existing' around) a GL texture or renderbuffer.
RenderSurfaceHandle WrapGLESRenderSurface(GfxDeviceGLES& device, RenderSurfaceHandle existing, bool isColor,
                                          std::uint32_t texture, std::uint32_t renderbuffer, std::uint32_t glFormat,
                                          const SurfaceSizeDesc& desc);
// An empty surface of the descriptor; 'existing' is reset in place, so
// handles to it stay valid.
RenderSurfaceHandle CreatePlaceholderRenderSurface(GfxDeviceGLES& device, RenderSurfaceHandle existing, bool isColor,
                                                   const SurfaceSizeDesc& desc);
void DestroyWrappedRenderSurface(RenderSurfaceHandle& handle);

// Cameras rendering into a display's buffers go back to the back buffer
// before those buffers are freed; waits for the GPU first.
void DetachCamerasFromDisplayBuffers(RenderSurfaceHandle color, RenderSurfaceHandle depth);
// Sets the pair as the render target on the real device (not the client).
void BindDisplayRenderTarget(RenderSurfaceHandle color, RenderSurfaceHandle depth);
// Draws the source colour surface scaled over the system surfaces through
// the screen manager's blit texture; 'blit' stands for it where given.
void CopyTargetToScreen(RenderSurfaceHandle source, RenderSurfaceHandle systemColor, RenderSurfaceHandle systemDepth);
void CopyTargetToScreen(LowerResBlitTexture& blit, RenderSurfaceHandle source, RenderSurfaceHandle systemColor,
                        RenderSurfaceHandle systemDepth);

// The final blit onto the screen, made on first use in the current context;
// with the linear colour space it converts to sRGB where the device can.
BlitProgramGLES& GetFinalBlit();
// Deletes its program and buffers (device shut-down, context current).
void ReleaseFinalBlit();
// Forgets it without GL calls (a new device, whose objects are not its).
void ResetFinalBlit();
