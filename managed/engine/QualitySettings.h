/*
 * Declares the quality settings class, its enums, and the property list that both this header and
 * the source file expand. A row in the list produces a static getter and setter declaration here
 * and the matching slots, bodies and registrations in the source, so adding a plain property with
 * an already registered type takes one new row. Level changes, level names, the cascade split and
 * the colour spaces stand outside the list and need each of those parts written by hand. The
 * members declared here are static, so calling them needs no instance.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Object.h"
#include "managed/engine/ValueTypes.h"

namespace System
{
// Forward declarations are enough, since this header only uses pointers to these types; the source
// file includes the full definitions.
template <typename T> struct ArrayOf;
struct String;
} // namespace System

// The graphics quality levels as scripts see them: every member forwards to
// the engine's quality settings manager, which clamps and applies.
namespace DazazEngine
{
// The fixed int32_t base gives the enum the size of a 32-bit integer in native calls, and the
// explicit values are what cross, so renumbering them would change the setting the engine
// receives.
enum class ShadowQuality : int32_t
{
    Disable = 0,
    HardOnly = 1,
    All = 2,
};
enum class ShadowProjection : int32_t
{
    CloseFit = 0,
    StableFit = 1,
};
enum class ShadowResolution : int32_t
{
    Low = 0,
    Medium = 1,
    High = 2,
    VeryHigh = 3,
};
enum class AnisotropicFiltering : int32_t
{
    Disable = 0,
    Enable = 1,
    ForceEnable = 2,
};
// Each value is the bone count in its name and not a position in the list, so 0 and 3 match no
// enumerator, and casting an index goes wrong: index 2, the third entry, would give TwoBones.
enum class BlendWeights : int32_t
{
    OneBone = 1,
    TwoBones = 2,
    FourBones = 4,
};
enum class ColorSpace : int32_t
{
    // Negative, which keeps it apart from the two real spaces; zeroed storage therefore reads as
    // Gamma and not as Uninitialized.
    Uninitialized = -1,
    Gamma = 0,
    Linear = 1,
};
// These are free functions because an enum cannot hold a static DefineClass as the classes do; the
// builder's type argument selects the overload.
void DefineClass(ro2ded::ClassBuilder<ShadowQuality>& c);
void DefineClass(ro2ded::ClassBuilder<ShadowProjection>& c);
void DefineClass(ro2ded::ClassBuilder<ShadowResolution>& c);
void DefineClass(ro2ded::ClassBuilder<AnisotropicFiltering>& c);
void DefineClass(ro2ded::ClassBuilder<BlendWeights>& c);
void DefineClass(ro2ded::ClassBuilder<ColorSpace>& c);

// X(type, property, managed type name) for every read-write property that
// crosses as a plain value.
#define DAZAZ_QUALITY_PROPERTIES(X)                                                                                    \
    X(int32_t, pixelLightCount, "System.Int32")                                                                        \
    X(ShadowQuality, shadows, "DazazEngine.ShadowQuality")                                                             \
    X(ShadowProjection, shadowProjection, "DazazEngine.ShadowProjection")                                              \
    X(int32_t, shadowCascades, "System.Int32")                                                                         \
    X(float, shadowDistance, "System.Single")                                                                          \
    X(ShadowResolution, shadowResolution, "DazazEngine.ShadowResolution")                                              \
    X(float, shadowNearPlaneOffset, "System.Single")                                                                   \
    X(float, shadowCascade2Split, "System.Single")                                                                     \
    X(int32_t, masterTextureLimit, "System.Int32")                                                                     \
    X(AnisotropicFiltering, anisotropicFiltering, "DazazEngine.AnisotropicFiltering")                                  \
    X(float, lodBias, "System.Single")                                                                                 \
    X(int32_t, maximumLODLevel, "System.Int32")                                                                        \
    X(int32_t, particleRaycastBudget, "System.Int32")                                                                  \
    X(bool, softParticles, "System.Boolean")                                                                           \
    X(bool, softVegetation, "System.Boolean")                                                                          \
    X(bool, realtimeReflectionProbes, "System.Boolean")                                                                \
    X(bool, billboardsFaceCameraPosition, "System.Boolean")                                                            \
    X(int32_t, maxQueuedFrames, "System.Int32")                                                                        \
    X(int32_t, vSyncCount, "System.Int32")                                                                             \
    X(int32_t, antiAliasing, "System.Int32")                                                                           \
    X(BlendWeights, blendWeights, "DazazEngine.BlendWeights")                                                          \
    X(int32_t, asyncUploadTimeSlice, "System.Int32")                                                                   \
    X(int32_t, asyncUploadBufferSize, "System.Int32")

struct QualitySettings : Object
{
    static System::ArrayOf<System::String*>* get_names();
    static int32_t GetQualityLevel();
    static void SetQualityLevel(int32_t index, bool applyExpensiveChanges);
    // The short form asks for the expensive changes, unlike the short forms of IncreaseLevel and
    // DecreaseLevel, which pass false: a script's SetQualityLevel(2) runs as SetQualityLevel(2,
    // true).
    static void QualitySettingsSetQualityLevel(int32_t index) { SetQualityLevel(index, true); }
    static void IncreaseLevel(bool applyExpensiveChanges);
    static void DecreaseLevel(bool applyExpensiveChanges);
    // Registered under the plain name IncreaseLevel. The separate C++ name keeps
    // &QualitySettings::IncreaseLevel unambiguous when its address is taken for registration.
    static void QualitySettingsIncreaseLevel() { IncreaseLevel(false); }
    static void QualitySettingsDecreaseLevel() { DecreaseLevel(false); }

// managedType plays no part in a declaration but has to be accepted, because the list passes three
// arguments to whichever macro it is given.
#define DAZAZ_QUALITY_DECLARE(T, name, managedType)                                                                    \
    static T get_##name();                                                                                             \
    static void set_##name(T value);
    DAZAZ_QUALITY_PROPERTIES(DAZAZ_QUALITY_DECLARE)
#undef DAZAZ_QUALITY_DECLARE

    static void INTERNAL_get_shadowCascade4Split(Vector3* value);
    // The caller owns the vector and keeps it alive during the call; the by-value setter below
    // does so with its own parameter.
    static void INTERNAL_set_shadowCascade4Split(Vector3* value);
    static Vector3 get_shadowCascade4Split();
    static void set_shadowCascade4Split(Vector3 value);
    // Neither colour space has a setter here, which is why they are not rows of the property list.
    static ColorSpace get_desiredColorSpace();
    static ColorSpace get_activeColorSpace();

    static void DefineClass(ro2ded::ClassBuilder<QualitySettings>& c);
};
} // namespace DazazEngine
