/*
 * Declares the probe component as a type that adds no data members of its own, so a new property
 * needs accessors here plus matching entries in the call, body and registration lists of the
 * source file.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

// The script face of the engine reflection probe: its capture settings,
// shading settings, textures and realtime updates, one internal call each.
namespace DazazEngine
{
// Forward declarations are enough, as textures appear here only as pointers.
struct Texture;
struct RenderTexture;

struct ReflectionProbe : Behaviour
{
    bool get_hdr();
    void set_hdr(bool value);
    // Structs are passed and returned by value at this level; the bodies turn them into pointers
    // for the engine.
    Vector3 get_size();
    void set_size(Vector3 value);
    Vector3 get_center();
    void set_center(Vector3 value);
    float get_nearClipPlane();
    void set_nearClipPlane(float value);
    float get_farClipPlane();
    void set_farClipPlane(float value);
    float get_shadowDistance();
    void set_shadowDistance(float value);
    int32_t get_resolution();
    void set_resolution(int32_t value);
    int32_t get_cullingMask();
    void set_cullingMask(int32_t value);
    int32_t get_clearFlags();
    void set_clearFlags(int32_t value);
    Color get_backgroundColor();
    void set_backgroundColor(Color value);
    float get_intensity();
    void set_intensity(float value);
    float get_blendDistance();
    void set_blendDistance(float value);
    bool get_boxProjection();
    void set_boxProjection(bool value);
    // This mode and the two after it accept 0 to 2 in their setters, so 3 or -1 breaks the rule
    // attached to the call.
    int32_t get_timeSlicingMode();
    void set_timeSlicingMode(int32_t value);
    int32_t get_mode();
    void set_mode(int32_t value);
    int32_t get_refreshMode();
    void set_refreshMode(int32_t value);
    int32_t get_importance();
    void set_importance(int32_t value);
    Texture* get_bakedTexture();
    void set_bakedTexture(Texture* value);
    Texture* get_customBakedTexture();
    void set_customBakedTexture(Texture* value);
    // From here on the properties are read-only.
    Bounds get_bounds();
    Texture* get_texture();
    Vector4 get_textureHDRDecodeValues();
    // The result is the renderId for IsFinishedRendering.
    int32_t RenderProbe(RenderTexture* targetTexture);
    // Renders into the probe's own texture.
    int32_t RenderProbeDefault();
    bool IsFinishedRendering(int32_t renderId);
    // The static members need no probe instance.
    static bool BlendCubemap(Texture* src, Texture* dst, float blend, RenderTexture* target);
    static int32_t get_minBakedCubemapResolution();
    static int32_t get_maxBakedCubemapResolution();
    static Texture* get_defaultTexture();
    static Vector4 get_defaultTextureHDRDecodeValues();

    static void DefineClass(ro2ded::ClassBuilder<ReflectionProbe>& c);
};
} // namespace DazazEngine
