#pragma once

#include <map>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/containers/dynamic_array.h"

// Grab passes copy what has been rendered so far into a texture that later
// passes sample: the default "_GrabTexture" is grabbed by every grab pass, a
// named one once per render loop.

struct GrabRect
{
    int x, y, width, height;
};

// A temporary render texture as grabs use it.
class GrabPassRenderTexture : public ShaderSheetTexture
{
public:
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Makes the surfaces; false when the texture has none afterwards.
    virtual bool Create() = 0;
    virtual bool HasColorSurface() const = 0;
    virtual void SetName(const char* name) = 0;
    // Marks the texture as stored upside down (negative texel height).
    virtual void SetFlippedTexelHeight() = 0;
    virtual void SetFilterMode(int mode) = 0;
    // Copies a region of the current render target, already inside the
    // texture, into the texture's colour surface.
    virtual void GrabSurfaceRegion(const GrabRect& rect) = 0;
};

// A camera as grabs use it.
class GrabPassCamera
{
public:
    virtual ~GrabPassCamera() {}
    // Pixel rectangle of the camera on its target (x, y, width, height).
    virtual void GetScreenViewportRect(float rect[4]) const = 0;
    // The whole target texture when the camera renders into one of its own,
    // else the pixel rectangle.
    virtual void GetGrabViewport(float rect[4]) const = 0;
    virtual bool UsesSharedStereoEyeTexture() const = 0;
    virtual int GetTargetTextureWidth() const = 0;
    virtual int GetTargetTextureHeight() const = 0;
    virtual int GetTempTextureFormat() const = 0;
};

// The render-texture pool, the active render target and the current camera,
// installed by the modules that own them.
class GrabPassEnvironment
{
public:
    virtual ~GrabPassEnvironment() {}
    virtual GrabPassRenderTexture* GetTempBuffer(int width, int height, int format) = 0;
    virtual void ReleaseTempBuffer(GrabPassRenderTexture* texture) = 0;
    // The render texture of the active colour (else depth) surface; null for
    // the back buffer.
    virtual GrabPassRenderTexture* GetActiveRenderTexture() = 0;
    virtual GrabPassCamera* GetCurrentCamera() = 0;
};
void SetGrabPassEnvironment(GrabPassEnvironment* environment);

// floor(v + 0.5) of both edges.
GrabRect RoundToPixelRect(const float rect[4]);
// Negative corners fold into the size; the size is clipped to the texture.
GrabRect ClipGrabRect(const GrabRect& rect, int width, int height);
GrabRect GetGrabPassRect(const GrabPassCamera& camera);
// Grabs r (clipped to the texture) into the texture.
void GrabRegion(GrabPassRenderTexture& texture, const GrabRect& rect);
GrabPassRenderTexture* GetGrabPassTexture(const GrabPassCamera& camera, FastPropertyName name, bool isDefault,
                                          bool grabNow, bool& found);
// End of a render loop: every grab texture back to the pool.
void ReleaseGrabPassTextures();
// The pool destroyed its textures: forget them without releasing.
void ResetGrabPassTextures();

namespace GrabPass
{
// Without a cache: grab into the texture of name (-1: the default) and bind
// it in the context's sheet.
void Apply(SInt32 name, ShaderPropertySheet& contextSheet);
} // namespace GrabPass

// The grabs one render loop prepares before drawing its grab passes.
class GrabPassCache
{
public:
    explicit GrabPassCache(MemoryLabel label) : m_Label(label) {}
    ~GrabPassCache();
    GrabPassCache(const GrabPassCache&) = delete;
    GrabPassCache& operator=(const GrabPassCache&) = delete;

    // For a grab pass of texture name (-1: the default): the texture, its
    // rectangle and a sheet binding it, copied into the global sheet.
    bool Prepare(SInt32 name, const GrabPassCamera& camera, ShaderPropertySheet& globalSheet);
    // At pass time: grab (the default every time, a named one once) and bind.
    void Apply(SInt32 name, ShaderPropertySheet& contextSheet);

private:
    enum
    {
        kGrabDefault = 1,
        kGrabDone = 2
    };
    struct Grab
    {
        explicit Grab(MemoryLabel label) : sheet(label) {}
        ShaderPropertySheet sheet;
        GrabPassRenderTexture* surface = nullptr;
        GrabRect rect = {0, 0, 0, 0};
        UInt8 flags = 0;
    };

    MemoryLabel m_Label;
    std::map<SInt32, Grab*> m_Grabs;
};
