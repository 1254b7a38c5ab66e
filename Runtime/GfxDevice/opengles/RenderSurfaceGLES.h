#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// A render surface as the OpenGL ES back end keeps it: the engine's record
// followed by the GL objects that hold its contents when it has no texture.
struct RenderSurfaceGLES : RenderSurfaceBase
{
    UInt32 renderBuffer = 0;
    int format = 0; // row of the GL format table
    UInt32 stencilRenderBuffer = 0;
    UInt8 loadAction = 0;     // 0 keep, 2 contents not needed
    UInt8 discardPending = 0; // invalidate when the setup is left

    RenderSurfaceGLES() : RenderSurfaceBase{} {}
};

enum
{
    kSurfaceLoadKeep = 0,
    kSurfaceLoadDontCare = 2
};

inline RenderSurfaceGLES* AsSurfaceGLES(const RenderSurfaceHandle& handle)
{
    return static_cast<RenderSurfaceGLES*>(handle.object);
}
