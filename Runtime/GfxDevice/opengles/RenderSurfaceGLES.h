#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class GfxDeviceGLES;
class GLWrapperGLES;
struct PerContextName;
struct ImageReference;

// A render surface as the OpenGL ES back end keeps it: the engine's record
// followed by the GL objects that hold its contents when it has no texture.
struct RenderSurfaceGLES : RenderSurfaceBase
{
    UInt32 renderBuffer = 0;
    int format = 0; // row of the GL format table
    UInt32 stencilRenderBuffer = 0;
    // The load action is the engine record's own (0 keep, 2 contents not
    // needed): what a setup or a discard asks for is what binding reads.
    UInt8 discardPending = 0; // invalidate when the setup is left
    // One count per group of aliased surfaces; the GL objects go with the last.
    int* sharedCount = nullptr;

    RenderSurfaceGLES() : RenderSurfaceBase{} {}
};

enum
{
    kSurfaceLoadKeep = 0,
    kSurfaceLoadDontCare = 2
};

// Surface flags the back end reads.
enum : UInt32
{
    kSurfaceHasMips = 0x2,
    kSurfaceSRGB = 0x4,
    kSurfaceShadowCompare = 0x8,
    kSurfaceVRStorage = 0x400
};

inline RenderSurfaceGLES* AsSurfaceGLES(const RenderSurfaceHandle& handle)
{
    return static_cast<RenderSurfaceGLES*>(handle.object);
}

// A surface that exists and whose platform creation did not fail.
inline bool IsSurfaceAttached(const RenderSurfaceHandle& handle)
{
    return handle.object != nullptr && (handle.object->flags & kSurfaceCreateFailed) == 0;
}

// The GL side of a colour or depth surface of format-table row 'row': a
// texture when the surface has a TextureID, else renderbuffers.
void CreateRenderSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES* surface, int row, bool depthSurface);
// Drops one reference; the last one deletes the texture and renderbuffers,
// an earlier one only forgets this surface's texture id.
void ReleaseRenderSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES* surface);
// One more reference; with 'id' the surface's own id names the same texture.
void RetainRenderSurfaceGLES(RenderSurfaceGLES* surface, TextureID id);

// Surfaces describing GL objects the app shell made (the display's).
void InitExternalSurfaceGLES(RenderSurfaceGLES* surface, bool colorSurface, int width, int height, bool backBuffer);
RenderSurfaceGLES* CreateExternalSurfaceGLES(GfxDevice& device, bool colorSurface, int width, int height,
                                             bool backBuffer);
// Registers the shell's GL texture 'name' under the surface's texture id (a
// new id when it has none); answers the id, 0 without one.
TextureID RegisterExternalTextureGLES(GfxDevice& device, RenderSurfaceGLES* surface, UInt32 name);
// A surface over the shell's GL objects: texture id, renderbuffer and row.
// With kSurfaceCreateFailed in 'flags' only the description is kept.
RenderSurfaceGLES* SetupExternalSurfaceGLES(GfxDevice& device, RenderSurfaceGLES* surface, bool colorSurface,
                                            TextureDimension dim, TextureID id, UInt32 renderBuffer, int row,
                                            UInt32 flags, int width, int height, bool backBuffer);
// The same with the format given as a render-texture format (sRGB picks the
// sRGB row when the format has one); a format without a row describes the
// surface only, as kSurfaceCreateFailed does.
RenderSurfaceGLES* SetupExternalSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES* surface, bool colorSurface,
                                            TextureDimension dim, TextureID id, UInt32 renderBuffer,
                                            RenderTextureFormat format, bool sRGB, UInt32 flags, int width, int height,
                                            bool backBuffer);

// Pixel transfers of the bound target.
// The OpenGL ES 2.0 resolve of a multisampled framebuffer into another.
void ResolveMultisampleFramebufferGLES(GLWrapperGLES& gl, const PerContextName& source,
                                       const PerContextName& destination);
void ResolveSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceGLES* destination, RenderSurfaceGLES* source);
void GrabIntoRenderTextureGLES(GfxDeviceGLES& device, RenderSurfaceGLES* destination, int x, int y, int width,
                               int height);
bool ReadbackImageGLES(GfxDeviceGLES& device, ImageReference& image, int x, int y, int width, int height, int destX,
                       int destY);
