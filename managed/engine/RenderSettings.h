#pragma once

#include <cstdint>

#include "managed/engine/Object.h"
#include "managed/engine/RenderingTypes.h"
#include "managed/engine/ValueTypes.h"

// The active scene's render settings and realtime GI as scripts see them:
// static members, each forwarding to one internal call.
namespace DazazEngine
{
struct Material;
struct Light;
struct Cubemap;
struct Renderer;

enum class FogMode : int32_t
{
    Linear = 1,
    Exponential = 2,
    ExponentialSquared = 3,
};
void DefineClass(ro2ded::ClassBuilder<FogMode>& c);

namespace Rendering
{
enum class AmbientMode : int32_t
{
    Skybox = 0,
    Trilight = 1,
    Flat = 3,
    Custom = 4,
};
enum class DefaultReflectionMode : int32_t
{
    Skybox = 0,
    Custom = 1,
};
void DefineClass(ro2ded::ClassBuilder<AmbientMode>& c);
void DefineClass(ro2ded::ClassBuilder<DefaultReflectionMode>& c);
} // namespace Rendering

// X(type, property, managed type name) for the properties that cross as
// plain values.
#define DAZAZ_RENDER_SETTINGS_VALUES(X)                                                                                \
    X(bool, fog, "System.Boolean")                                                                                     \
    X(FogMode, fogMode, "DazazEngine.FogMode")                                                                         \
    X(float, fogDensity, "System.Single")                                                                              \
    X(float, fogStartDistance, "System.Single")                                                                        \
    X(float, fogEndDistance, "System.Single")                                                                          \
    X(Rendering::AmbientMode, ambientMode, "DazazEngine.Rendering.AmbientMode")                                        \
    X(float, ambientIntensity, "System.Single")                                                                        \
    X(float, reflectionIntensity, "System.Single")                                                                     \
    X(int32_t, reflectionBounces, "System.Int32")                                                                      \
    X(float, haloStrength, "System.Single")                                                                            \
    X(float, flareStrength, "System.Single")                                                                           \
    X(float, flareFadeSpeed, "System.Single")                                                                          \
    X(Material*, skybox, "DazazEngine.Material")                                                                       \
    X(Light*, sun, "DazazEngine.Light")                                                                                \
    X(Rendering::DefaultReflectionMode, defaultReflectionMode, "DazazEngine.Rendering.DefaultReflectionMode")          \
    X(int32_t, defaultReflectionResolution, "System.Int32")                                                            \
    X(Cubemap*, customReflection, "DazazEngine.Cubemap")

// The colours, which cross by address.
#define DAZAZ_RENDER_SETTINGS_COLORS(X)                                                                                \
    X(fogColor)                                                                                                        \
    X(ambientSkyColor)                                                                                                 \
    X(ambientEquatorColor)                                                                                             \
    X(ambientGroundColor)                                                                                              \
    X(ambientLight)                                                                                                    \
    X(subtractiveShadowColor)

struct RenderSettings : Object
{
#define DAZAZ_RENDER_SETTINGS_DECLARE(T, name, managedType)                                                            \
    static T get_##name();                                                                                             \
    static void set_##name(T value);
    DAZAZ_RENDER_SETTINGS_VALUES(DAZAZ_RENDER_SETTINGS_DECLARE)
#undef DAZAZ_RENDER_SETTINGS_DECLARE
#define DAZAZ_RENDER_SETTINGS_DECLARE_COLOR(name)                                                                      \
    static Color get_##name();                                                                                         \
    static void set_##name(Color value);
    DAZAZ_RENDER_SETTINGS_COLORS(DAZAZ_RENDER_SETTINGS_DECLARE_COLOR)
#undef DAZAZ_RENDER_SETTINGS_DECLARE_COLOR
    static Rendering::SphericalHarmonicsL2 get_ambientProbe();
    static void set_ambientProbe(Rendering::SphericalHarmonicsL2 value);

    static void DefineClass(ro2ded::ClassBuilder<RenderSettings>& c);
};

struct DynamicGI : System::Object
{
    static float get_indirectScale();
    static void set_indirectScale(float value);
    static float get_updateThreshold();
    static void set_updateThreshold(float value);
    static void DynamicGISetEmissive(Renderer* renderer, Color color);
    static void UpdateEnvironment();
    static bool get_synchronousMode();
    static void set_synchronousMode(bool value);

    static void DefineClass(ro2ded::ClassBuilder<DynamicGI>& c);
};
} // namespace DazazEngine
