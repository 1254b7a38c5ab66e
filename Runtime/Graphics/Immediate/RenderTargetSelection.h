#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// A render buffer as scripts pass it: the render texture's instance id and
// the surface.
struct ScriptingRenderBuffer
{
    SInt32 renderTextureInstanceID;
    RenderSurfaceBase* surface;
};
static_assert(sizeof(ScriptingRenderBuffer) == 16, "scripts pass render buffers as 16 bytes");

// Scripts are downloaded code: a surface they hand in is used only when this
// engine made it (a render texture's surface or the back buffer's).
bool IsKnownRenderSurface(RenderSurfaceBase* surface);

// Null when the buffers can be selected, else the message of the
// ArgumentException the script gets. Only the first eight colour buffers are
// looked at.
const char* ValidateRenderBuffers(int count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth);

// Explicit actions of the full setup; null arrays take each surface's own
// one-shot actions.
struct RenderBufferActions
{
    const int* colorLoad = nullptr;
    const int* colorStore = nullptr;
    int depthLoad = 0;
    int depthStore = 0;
};

// Selects the validated buffers (at most eight colours) as the render target.
void SetRenderTargetsFromBuffers(int count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer& depth,
                                 int mipLevel, int cubeFace, int depthSlice, const RenderBufferActions* actions);
// The same from raw surfaces (up to eight) straight on a device.
void SetRenderTargetsFromSurfaces(GfxDevice& device, int count, RenderSurfaceBase* const* colors,
                                  RenderSurfaceBase* depth, int mipLevel, int cubeFace, int depthSlice, UInt32 flags);
