#pragma once

#include <map>
#include <vector>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector3f.h"

class Camera;
class IRaycast;
class Light;
struct CullResults;
struct ShaderPassContext;

// The halos lights ask for: storage only; drawing belongs to the render
// loops.
class HaloManager
{
public:
    struct Halo
    {
        int handle;
        Vector3f position;
        UInt8 color[4];
        UInt32 layerMask;
        Light* light;
        float size;
    };
    // The last entry's handle + 1, or 1 when empty.
    int AddHalo();
    void UpdateHalo(int handle, const Vector3f& position, const UInt8 color[4], UInt32 layerMask, Light* light,
                    float size);
    void DeleteHalo(int handle);
    const std::vector<Halo>& GetHalos() const { return m_Halos; }
    const Halo* Find(int handle) const;

    // Draws the halos the current camera sees over its image, in one draw
    // from one dynamic-geometry chunk written by jobs of 64 halos each.
    // Nothing for results with a replacement shader. view: world to camera.
    void RenderHalos(const CullResults* results, ShaderPassContext& context, const Matrix4x4f& view);

private:
    std::vector<Halo> m_Halos;
};

// The lens flares lights ask for, by slot: storage only.
class FlareManager
{
public:
    struct Flare
    {
        bool used;
        InstanceID flare;
        Vector3f position;
        bool directional;
        ColorRGBA color;
        UInt32 layerMask;
        // Layers whose objects occlude the flare.
        UInt32 raycastMask;
        float brightness;
        float fadeSpeed;
    };
    // The first unused slot, else a new one.
    int AddFlare();
    void UpdateFlare(int handle, InstanceID flare, const Vector3f& position, bool directional, const ColorRGBA& color,
                     UInt32 layerMask, UInt32 ignoreLayers, float brightness, float fadeSpeed);
    void DeleteFlare(int handle);
    const Flare* Find(int handle) const;
    int GetUsedCount() const;

    // A camera with a flare layer: its own faded intensity of every flare.
    void AddCamera(const Camera* camera);
    void RemoveCamera(const Camera* camera);
    // The camera's intensity of the flare, or -1 when the camera has none.
    float GetIntensity(const Camera* camera, int handle) const;

    // What one camera sees this frame. toViewport maps a world point to the
    // viewport; a null raycast counts every line of sight as free.
    struct VisibilityInputs
    {
        Vector3f (*toViewport)(void* user, const Vector3f& world);
        void* user;
        Vector3f cameraPosition;
        float farDistance;
        // Fade speed multiplier: the frame's delta time while playing, else 1.
        float timeStep;
        IRaycast* raycast;
    };
    // Fades each used flare's intensity for the camera towards 1 when its
    // source is in the viewport, before the far plane (positional only) and
    // unoccluded, else towards 0 at half the speed. A camera without an
    // intensity array is left alone.
    void UpdateVisibility(const Camera* camera, const VisibilityInputs& inputs);
    // UpdateVisibility with the camera's own projection and the physics
    // ray-cast service.
    void UpdateVisibility(Camera& camera, float timeStep);

    // The fade of one intensity towards its target.
    static float StepIntensity(float current, float target, float step);

    // Fades the current camera's flares and draws the visible ones over its
    // image: one job per flare into one chunk, one draw per run of flares
    // sharing a texture, its texture set as "_FlareTexture" in the pass
    // context. view: world to camera.
    void RenderFlares(ShaderPassContext& context, const Matrix4x4f& view);

private:
    std::vector<Flare> m_Flares;
    std::map<const Camera*, std::vector<float>> m_Intensities;
};

// A halo as a camera draws it: world and view position, colour, radius.
struct HaloBatchEntry
{
    Vector3f position;
    Vector3f viewPosition;
    UInt8 color[4];
    float size;
};

// The halos of one geometry job.
struct HaloBatch
{
    enum
    {
        kMaxHalos = 64,
        kVerticesPerHalo = 21
    };
    HaloBatchEntry halos[kMaxHalos];
    Vector3f cameraPosition;
    int count;
    bool stereo;
};

struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float uv[2];
};

// The halos a camera of this culling mask draws, 64 to a batch, with their
// view positions; a halo closer than its radius (view z above -size) or
// behind the camera is left out. Returns the vertex count of all batches.
int BuildHaloBatches(const HaloManager& manager, const Matrix4x4f& worldToCamera, const Vector3f& cameraPosition,
                     UInt32 cullingMask, bool stereo, std::vector<HaloBatch>& batches);
// Fades a halo in over the second radius in front of the camera: full colour
// from a depth of -2 size on.
ColorRGBA32 FadeHaloColor(const UInt8 color[4], float viewDepth, float size);
// Red, green and blue taken from gamma to linear; alpha kept.
ColorRGBA32 HaloColorToLinear(const ColorRGBA32& color);
// Writes 21 strip vertices per halo of the batch (nothing for a null output).
void WriteHaloVertices(const HaloBatch& batch, bool linearColorSpace, HaloVertex* out);

HaloManager& GetHaloManager();
FlareManager& GetFlareManager();

// The camera render seam of halos: the process-wide halo list drawn for the
// camera being rendered.
void RenderCameraHalos(const CullResults& results, ShaderPassContext& context, const Matrix4x4f& view);
