/*
 * Binds the script class of the reflection probe to the engine through internal calls. One set of
 * macros declares a call object for each getter and setter in ReflectionProbeCalls, a second set
 * writes the member functions that forward to those objects, and DefineClass registers the members
 * under their script names. The property name given to a macro is pasted into the call object, the
 * signature string, the member function and the registration, so the three property lists must
 * agree. No probe state is kept here: each read or write goes across to the engine, and number
 * checks sit on the call objects rather than in the members.
 */
#include "managed/engine/ReflectionProbe.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace ReflectionProbeCalls
{
// Shorthand for calls that carry no rule string. Setters whose arguments must be checked name
// ro2ded::CheckedInternalCall directly and add the rule as a last argument.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Works by joining adjacent string literals, so name must itself be a literal:
// PROBE_CALL("get_texture()") becomes "DazazEngine.ReflectionProbe::get_texture()".
#define PROBE_CALL(name) "DazazEngine.ReflectionProbe::" name
// PROBE_PAIR(bool, hdr, "System.Boolean") declares get_hdr, bound to "...::get_hdr()", and
// set_hdr, bound to "...::set_hdr(System.Boolean)". T is the C++ type and Managed the type name in
// the signature; no code here compares the two, so they have to be kept in step by hand.
#define PROBE_PAIR(T, name, Managed)                                                                                   \
    Call<T(ReflectionProbe*)> get_##name(PROBE_CALL("get_" #name "()"));                                               \
    Call<void(ReflectionProbe*, T)> set_##name(PROBE_CALL("set_" #name "(" Managed ")"));
// The probe's box, clip planes, colour and blend feed its render and the
// blending of every renderer near it: numbers from scripts must be finite.
#define PROBE_FINITE_PAIR(T, name, Managed)                                                                            \
    Call<T(ReflectionProbe*)> get_##name(PROBE_CALL("get_" #name "()"));                                               \
    ro2ded::CheckedInternalCall<void(ReflectionProbe*, T)> set_##name(PROBE_CALL("set_" #name "(" Managed ")"),        \
                                                                      "[finite]");
// Structs cross by pointer instead of by value: both calls return void and take a T*, the engine
// name gains the INTERNAL_ prefix and the managed type a trailing "&". For size, the getter is
// thus "INTERNAL_get_size(DazazEngine.Vector3&)". The setter has the same finite rule as the
// single floats.
#define PROBE_REF_PAIR(T, name, Managed)                                                                               \
    Call<void(ReflectionProbe*, T*)> get_##name(PROBE_CALL("INTERNAL_get_" #name "(" Managed "&)"));                   \
    ro2ded::CheckedInternalCall<void(ReflectionProbe*, T*)> set_##name(                                                \
        PROBE_CALL("INTERNAL_set_" #name "(" Managed "&)"), "[finite]");
// The macro chosen for a property fixes both how its value crosses and whether its setter is
// checked. Managed enums travel as int32_t, while the signature still names the enum type.
PROBE_PAIR(bool, hdr, "System.Boolean")
PROBE_REF_PAIR(Vector3, size, "DazazEngine.Vector3")
PROBE_REF_PAIR(Vector3, center, "DazazEngine.Vector3")
PROBE_FINITE_PAIR(float, nearClipPlane, "System.Single")
PROBE_FINITE_PAIR(float, farClipPlane, "System.Single")
PROBE_FINITE_PAIR(float, shadowDistance, "System.Single")
PROBE_PAIR(int32_t, resolution, "System.Int32")
PROBE_PAIR(int32_t, cullingMask, "System.Int32")
PROBE_PAIR(int32_t, clearFlags, "DazazEngine.Rendering.ReflectionProbeClearFlags")
PROBE_REF_PAIR(Color, backgroundColor, "DazazEngine.Color")
PROBE_FINITE_PAIR(float, intensity, "System.Single")
PROBE_FINITE_PAIR(float, blendDistance, "System.Single")
PROBE_PAIR(bool, boxProjection, "System.Boolean")
// A mode outside its three values renders nothing or schedules nothing.
#define PROBE_MODE_PAIR(name, Managed)                                                                                 \
    Call<int32_t(ReflectionProbe*)> get_##name(PROBE_CALL("get_" #name "()"));                                         \
    ro2ded::CheckedInternalCall<void(ReflectionProbe*, int32_t)> set_##name(PROBE_CALL("set_" #name "(" Managed ")"),   \
                                                                            "[range 0 2]");
PROBE_MODE_PAIR(timeSlicingMode, "DazazEngine.Rendering.ReflectionProbeTimeSlicingMode")
PROBE_MODE_PAIR(mode, "DazazEngine.Rendering.ReflectionProbeMode")
PROBE_MODE_PAIR(refreshMode, "DazazEngine.Rendering.ReflectionProbeRefreshMode")
#undef PROBE_MODE_PAIR
PROBE_PAIR(int32_t, importance, "System.Int32")
PROBE_PAIR(Texture*, bakedTexture, "DazazEngine.Texture")
PROBE_PAIR(Texture*, customBakedTexture, "DazazEngine.Texture")
Call<void(ReflectionProbe*, Bounds*)> getBounds(PROBE_CALL("INTERNAL_get_bounds(DazazEngine.Bounds&)"));
// Objects come back as an ordinary pointer result; only structs such as the bounds and the decode
// values need an out pointer.
Call<Texture*(ReflectionProbe*)> getTexture(PROBE_CALL("get_texture()"));
Call<void(ReflectionProbe*, Vector4*)>
    getDecode(PROBE_CALL("INTERNAL_get_textureHDRDecodeValues(DazazEngine.Vector4&)"));
// The int32_t result identifies the render and is the kind of value isFinished takes as its second
// argument.
Call<int32_t(ReflectionProbe*, RenderTexture*)> renderProbe(PROBE_CALL("RenderProbe(DazazEngine.RenderTexture)"));
Call<bool(ReflectionProbe*, int32_t)> isFinished(PROBE_CALL("IsFinishedRendering(System.Int32)"));
// A blend that is not a number would pass the clamp to [0, 1] and be drawn.
ro2ded::CheckedInternalCall<bool(Texture*, Texture*, float, RenderTexture*)> blendCubemap(
    PROBE_CALL("BlendCubemap(DazazEngine.Texture,DazazEngine.Texture,System.Single,DazazEngine.RenderTexture)"),
    "[any] [any] BlendCubemap(blend)[finite] [any]");
// These four calls belong to the class and not to one probe, so their C++ signatures have no
// leading ReflectionProbe*. The strings look no different from those of instance calls, which
// leaves the C++ type as the only place that shows it.
Call<int32_t()> minResolution(PROBE_CALL("get_minBakedCubemapResolution()"));
Call<int32_t()> maxResolution(PROBE_CALL("get_maxBakedCubemapResolution()"));
Call<Texture*()> defaultTexture(PROBE_CALL("get_defaultTexture()"));
Call<void(Vector4*)> defaultDecode(PROBE_CALL("INTERNAL_get_defaultTextureHDRDecodeValues(DazazEngine.Vector4&)"));
#undef PROBE_REF_PAIR
#undef PROBE_FINITE_PAIR
#undef PROBE_PAIR
#undef PROBE_CALL
} // namespace ReflectionProbeCalls

// Serves the plain, finite and range-checked pairs alike, because all of them are called with
// (this, value) and any check happens inside the call object. The namespace qualifier is needed:
// inside the member, a bare get_hdr would name the member itself and not the call object.
#define PROBE_BODIES(T, name)                                                                                          \
    T ReflectionProbe::get_##name()                                                                                    \
    {                                                                                                                  \
        return ReflectionProbeCalls::get_##name(this);                                                                 \
    }                                                                                                                  \
    void ReflectionProbe::set_##name(T value)                                                                          \
    {                                                                                                                  \
        ReflectionProbeCalls::set_##name(this, value);                                                                 \
    }
// Counterpart of PROBE_REF_PAIR. The result is value-initialised before the engine receives its
// address, so it never holds indeterminate data. In the setter, &value points at the function's
// own copy, which is valid only until the setter returns.
#define PROBE_REF_BODIES(T, name)                                                                                      \
    T ReflectionProbe::get_##name()                                                                                    \
    {                                                                                                                  \
        T result{};                                                                                                    \
        ReflectionProbeCalls::get_##name(this, &result);                                                               \
        return result;                                                                                                 \
    }                                                                                                                  \
    void ReflectionProbe::set_##name(T value)                                                                          \
    {                                                                                                                  \
        ReflectionProbeCalls::set_##name(this, &value);                                                                \
    }
// A property declared with PROBE_REF_PAIR must use PROBE_REF_BODIES here, as size, center and
// backgroundColor do. PROBE_BODIES would pass one argument to a getter that takes two.
PROBE_BODIES(bool, hdr)
PROBE_REF_BODIES(Vector3, size)
PROBE_REF_BODIES(Vector3, center)
PROBE_BODIES(float, nearClipPlane)
PROBE_BODIES(float, farClipPlane)
PROBE_BODIES(float, shadowDistance)
PROBE_BODIES(int32_t, resolution)
PROBE_BODIES(int32_t, cullingMask)
PROBE_BODIES(int32_t, clearFlags)
PROBE_REF_BODIES(Color, backgroundColor)
PROBE_BODIES(float, intensity)
PROBE_BODIES(float, blendDistance)
PROBE_BODIES(bool, boxProjection)
PROBE_BODIES(int32_t, timeSlicingMode)
PROBE_BODIES(int32_t, mode)
PROBE_BODIES(int32_t, refreshMode)
PROBE_BODIES(int32_t, importance)
PROBE_BODIES(Texture*, bakedTexture)
PROBE_BODIES(Texture*, customBakedTexture)
#undef PROBE_REF_BODIES
#undef PROBE_BODIES

Bounds ReflectionProbe::get_bounds()
{
    // Written out by hand because bounds has no setter, and the pair macros always produce both
    // directions.
    Bounds result{};
    ReflectionProbeCalls::getBounds(this, &result);
    return result;
}
Texture* ReflectionProbe::get_texture()
{
    return ReflectionProbeCalls::getTexture(this);
}
// Read-only like the bounds, and filled through a pointer since Vector4 is a struct.
Vector4 ReflectionProbe::get_textureHDRDecodeValues()
{
    Vector4 result{};
    ReflectionProbeCalls::getDecode(this, &result);
    return result;
}
// A null target is a valid argument: RenderProbeDefault relies on it to select the probe's own
// texture. Keep the returned number if the end of the render has to be awaited.
int32_t ReflectionProbe::RenderProbe(RenderTexture* targetTexture)
{
    return ReflectionProbeCalls::renderProbe(this, targetTexture);
}
// Has its own C++ name, so that &ReflectionProbe::RenderProbe stays unambiguous when DefineClass
// takes its address; scripts see both as RenderProbe.
int32_t ReflectionProbe::RenderProbeDefault()
{
    return RenderProbe(nullptr);
}
// Pass the number that RenderProbe returned, on the same probe, since both the probe and the id go
// to the engine.
bool ReflectionProbe::IsFinishedRendering(int32_t renderId)
{
    return ReflectionProbeCalls::isFinished(this, renderId);
}
// Static, so it works on the given textures without a probe. Only blend is checked, by the third
// entry of the rule string: 1.5 is finite and goes on to the clamp, while NaN or infinity fails
// the rule.
bool ReflectionProbe::BlendCubemap(Texture* src, Texture* dst, float blend, RenderTexture* target)
{
    return ReflectionProbeCalls::blendCubemap(src, dst, blend, target);
}
int32_t ReflectionProbe::get_minBakedCubemapResolution()
{
    return ReflectionProbeCalls::minResolution();
}
int32_t ReflectionProbe::get_maxBakedCubemapResolution()
{
    return ReflectionProbeCalls::maxResolution();
}
Texture* ReflectionProbe::get_defaultTexture()
{
    return ReflectionProbeCalls::defaultTexture();
}
// Class-level twin of get_textureHDRDecodeValues: the out pointer is the sole argument because
// there is no probe to pass.
Vector4 ReflectionProbe::get_defaultTextureHDRDecodeValues()
{
    Vector4 result{};
    ReflectionProbeCalls::defaultDecode(&result);
    return result;
}

void ReflectionProbe::DefineClass(ro2ded::ClassBuilder<ReflectionProbe>& c)
{
// Starts with a dot and has no semicolon, so each use continues the builder chain below:
// PROBE_METHODS(hdr) adds "get_hdr" and then "set_hdr". It needs both accessors to exist, which is
// why read-only properties are registered one by one.
#define PROBE_METHODS(name)                                                                                            \
    .Method("get_" #name, &ReflectionProbe::get_##name).Method("set_" #name, &ReflectionProbe::set_##name)
    // The strings are the names scripts see. RenderProbe is registered twice, and the two entries
    // differ by their parameter lists, one taking a target texture and one taking nothing.
    c.Name(kEngineAssembly, kEngineNamespace, "ReflectionProbe")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>() PROBE_METHODS(hdr) PROBE_METHODS(size) PROBE_METHODS(center) PROBE_METHODS(nearClipPlane)
            PROBE_METHODS(farClipPlane) PROBE_METHODS(shadowDistance) PROBE_METHODS(resolution)
                PROBE_METHODS(cullingMask) PROBE_METHODS(clearFlags) PROBE_METHODS(backgroundColor)
                    PROBE_METHODS(intensity) PROBE_METHODS(blendDistance) PROBE_METHODS(boxProjection)
                        PROBE_METHODS(timeSlicingMode) PROBE_METHODS(mode) PROBE_METHODS(refreshMode)
                            PROBE_METHODS(importance) PROBE_METHODS(bakedTexture) PROBE_METHODS(customBakedTexture)
        .Method("get_bounds", &ReflectionProbe::get_bounds)
        .Method("get_texture", &ReflectionProbe::get_texture)
        .Method("get_textureHDRDecodeValues", &ReflectionProbe::get_textureHDRDecodeValues)
        .Method("RenderProbe", &ReflectionProbe::RenderProbe)
        .Method("RenderProbe", &ReflectionProbe::RenderProbeDefault)
        .Method("IsFinishedRendering", &ReflectionProbe::IsFinishedRendering)
        .Method("BlendCubemap", &ReflectionProbe::BlendCubemap)
        .Method("get_minBakedCubemapResolution", &ReflectionProbe::get_minBakedCubemapResolution)
        .Method("get_maxBakedCubemapResolution", &ReflectionProbe::get_maxBakedCubemapResolution)
        .Method("get_defaultTexture", &ReflectionProbe::get_defaultTexture)
        .Method("get_defaultTextureHDRDecodeValues", &ReflectionProbe::get_defaultTextureHDRDecodeValues);
#undef PROBE_METHODS
}
} // namespace DazazEngine
