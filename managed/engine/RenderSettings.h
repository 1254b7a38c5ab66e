/*
 * Gives scripts a static view of the scene's render settings and of realtime GI. Two macro lists
 * are the single source for most properties: they are expanded in the class below to declare the
 * accessors, and they stay defined so that the implementation can expand them again for slots,
 * bodies and registrations. The ambient probe and the DynamicGI members fit neither list and are
 * declared by hand. Changing a property's type or contract therefore means editing its row.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Object.h"
#include "managed/engine/RenderingTypes.h"
#include "managed/engine/ValueTypes.h"

// The active scene's render settings and realtime GI as scripts see them:
// static members, each forwarding to one internal call.
namespace DazazEngine
{
// Forward declarations are enough here because these types appear just as pointers. Code that uses
// their members has to include their own headers.
struct Material;
struct Light;
struct Cubemap;
struct Renderer;

// Numbering starts at 1, so a zero-initialised FogMode equals none of the named modes.
enum class FogMode : int32_t
{
    Linear = 1,
    Exponential = 2,
    ExponentialSquared = 3,
};
// A free function, since an enumeration cannot hold a static member as the classes do. An
// unqualified call finds it through the builder's template argument.
void DefineClass(ro2ded::ClassBuilder<FogMode>& c);

namespace Rendering
{
// The numbers are not consecutive: 2 has no name, and Flat is 3. Treating a mode as an index or
// counting upwards would give wrong modes, so go by the named values.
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
// Declared inside Rendering so that argument-dependent lookup, which also considers the namespace
// of the builder's template argument, can find these overloads.
void DefineClass(ro2ded::ClassBuilder<AmbientMode>& c);
void DefineClass(ro2ded::ClassBuilder<DefaultReflectionMode>& c);
} // namespace Rendering

// X(type, property, managed type name, what a script may set) for the
// properties that cross as plain values.
#define DAZAZ_RENDER_SETTINGS_VALUES(X)                                                                                \
    X(bool, fog, "System.Boolean", "[any]")                                                                            \
    X(FogMode, fogMode, "DazazEngine.FogMode", "[enum DazazEngine.FogMode]")                                           \
    X(float, fogDensity, "System.Single", "[finite]")                                                                  \
    X(float, fogStartDistance, "System.Single", "[finite]")                                                            \
    X(float, fogEndDistance, "System.Single", "[finite]")                                                              \
    X(Rendering::AmbientMode, ambientMode, "DazazEngine.Rendering.AmbientMode",                                        \
      "[enum DazazEngine.Rendering.AmbientMode]")                                                                      \
    X(float, ambientIntensity, "System.Single", "[finite]")                                                            \
    X(float, reflectionIntensity, "System.Single", "[finite]")                                                         \
    X(int32_t, reflectionBounces, "System.Int32", "[any]")                                                             \
    X(float, haloStrength, "System.Single", "[finite]")                                                                \
    X(float, flareStrength, "System.Single", "[finite]")                                                               \
    X(float, flareFadeSpeed, "System.Single", "[finite]")                                                              \
    X(Material*, skybox, "DazazEngine.Material", "[any]")                                                              \
    X(Light*, sun, "DazazEngine.Light", "[any]")                                                                       \
    X(Rendering::DefaultReflectionMode, defaultReflectionMode, "DazazEngine.Rendering.DefaultReflectionMode",          \
      "[enum DazazEngine.Rendering.DefaultReflectionMode]")                                                            \
    X(int32_t, defaultReflectionResolution, "System.Int32", "[any]")                                                   \
    X(Cubemap*, customReflection, "DazazEngine.Cubemap", "[any]")

// The colours, which cross by address.
#define DAZAZ_RENDER_SETTINGS_COLORS(X)                                                                                \
    X(fogColor)                                                                                                        \
    X(ambientSkyColor)                                                                                                 \
    X(ambientEquatorColor)                                                                                             \
    X(ambientGroundColor)                                                                                              \
    X(ambientLight)                                                                                                    \
    X(subtractiveShadowColor)

// Derives from the engine's Object, unlike DynamicGI, which derives from System::Object. Its
// registration has to name the same parent.
struct RenderSettings : Object
{
// Uses just the type and name columns. The other two are still listed as parameters because a row
// supplies four arguments.
#define DAZAZ_RENDER_SETTINGS_DECLARE(T, name, managedType, contract)                                                  \
    static T get_##name();                                                                                             \
    static void set_##name(T value);
    // The row for sun, for example, declares "static Light* get_sun()" and "static void
    // set_sun(Light* value)". A search for these declarations by name finds nothing but the row.
    DAZAZ_RENDER_SETTINGS_VALUES(DAZAZ_RENDER_SETTINGS_DECLARE)
#undef DAZAZ_RENDER_SETTINGS_DECLARE
#define DAZAZ_RENDER_SETTINGS_DECLARE_COLOR(name)                                                                      \
    static Color get_##name();                                                                                         \
    static void set_##name(Color value);
    DAZAZ_RENDER_SETTINGS_COLORS(DAZAZ_RENDER_SETTINGS_DECLARE_COLOR)
#undef DAZAZ_RENDER_SETTINGS_DECLARE_COLOR
    static Rendering::SphericalHarmonicsL2 get_ambientProbe();
    // Takes the probe by value, so the caller's object is not changed by the set.
    static void set_ambientProbe(Rendering::SphericalHarmonicsL2 value);

    static void DefineClass(ro2ded::ClassBuilder<RenderSettings>& c);
};

struct DynamicGI : System::Object
{
    static float get_indirectScale();
    static void set_indirectScale(float value);
    static float get_updateThreshold();
    static void set_updateThreshold(float value);
    // Acts on the one renderer passed in, whereas the other members here are global settings or
    // actions that take no object.
    static void DynamicGISetEmissive(Renderer* renderer, Color color);
    static void UpdateEnvironment();
    static bool get_synchronousMode();
    static void set_synchronousMode(bool value);

    static void DefineClass(ro2ded::ClassBuilder<DynamicGI>& c);
};
} // namespace DazazEngine
