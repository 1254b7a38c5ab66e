#pragma once

#include <cstdint>

#include "Classes/AppController/DisplaySurfaceGLES.h"
#include "Runtime/core/threads/Mutex.h"

namespace mtl
{
class CommandQueue;
class Device;
class Drawable;
class Texture;
} // namespace mtl

// A Metal display: the drawable of the frame, an optional off-screen target
// (plain or multisampled) and depth and stencil textures. The stand-in's
// layer hands out drawables over one texture of the screen's size, kept by
// the surface, as the platform's layer keeps its pool of them. The render
// thread's drawable and present steps and a rebuild on the main thread change
// the same records: every step below holds recordLock, and a rebuild holds it
// across all of its steps.
struct DazazDisplaySurfaceMTL : DazazDisplaySurfaceBase
{
    Mutex recordLock;
    DrawableLayer* drawLayer = nullptr;
    mtl::Device* metalDevice = nullptr;             // the shell's
    mtl::CommandQueue* frameCommandQueue = nullptr; // owned
    mtl::Drawable* frameDrawable = nullptr;         // owned, for one frame
    mtl::Texture* layerTexture = nullptr;           // owned: what the layer hands out
    mtl::Texture* drawableTexture = nullptr;        // the frame's drawable
    mtl::Texture* targetColorRT = nullptr;
    mtl::Texture* targetAAColorRT = nullptr;
    mtl::Texture* depthTexture = nullptr;
    mtl::Texture* stencilTexture = nullptr;
    std::uint32_t colorPixelFormat = 0;
    std::uint32_t reservedFormat = 0;
};

// The steps of a Metal display surface, in the order the display connection
// builds it: screen, rendering target, depth, engine buffers.
void BuildScreenSurfaceMTL(DazazDisplaySurfaceMTL* s);
void ReleaseScreenSurfaceMTL(DazazDisplaySurfaceMTL* s);
void BuildRenderTargetMTL(DazazDisplaySurfaceMTL* s);
void ReleaseRenderTargetMTL(DazazDisplaySurfaceMTL* s);
void BuildDepthBufferMTL(DazazDisplaySurfaceMTL* s);
void ReleaseDepthBufferMTL(DazazDisplaySurfaceMTL* s);
void WrapEngineBuffersMTL(DazazDisplaySurfaceMTL* s);
void ReleaseEngineBuffersMTL(DazazDisplaySurfaceMTL* s);
// The engine's records of the surface, read under recordLock (a rebuild on
// another thread replaces them).
RenderSurfaceBase* GetEngineColorBufferMTL(DazazDisplaySurfaceMTL* s);
RenderSurfaceBase* GetEngineDepthBufferMTL(DazazDisplaySurfaceMTL* s);
// Every frame: the layer's next drawable, dropped again at the frame's end.
void BeginDrawableMTL(DazazDisplaySurfaceMTL* s);
void EndDrawableMTL(DazazDisplaySurfaceMTL* s);
// The off-screen target is drawn onto the drawable, which is then presented.
void PrepareScreenMTL(DazazDisplaySurfaceMTL* s);
void PresentScreenMTL(DazazDisplaySurfaceMTL* s);

// The graphics device is up on Metal (instead of InitRenderingGLES).
void StartMetalRendering();

// The shell's Metal device and framework bundle, chosen with the API.
mtl::Device* GetShellMetalDevice();
void* GetMetalBundle();
// The main display's command queue and buffers, null before they exist.
mtl::CommandQueue* GetMainDisplayCommandQueue();
RenderSurfaceBase* GetMainDisplayColorBuffer();
RenderSurfaceBase* GetMainDisplayDepthBuffer();
