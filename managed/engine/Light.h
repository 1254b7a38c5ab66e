#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"

// The script face of the light component: its settings, colour (the toolkit
// tints lights as it tints widgets), the command buffers run at its rendering
// events and the lights of a type.
namespace DazazEngine
{
struct Flare;
struct Texture;

enum class LightType : int32_t
{
    Spot = 0,
    Directional = 1,
    Point = 2,
    Area = 3,
};
void DefineClass(ro2ded::ClassBuilder<LightType>& c);

enum class LightShadows : int32_t
{
    None = 0,
    Hard = 1,
    Soft = 2,
};
void DefineClass(ro2ded::ClassBuilder<LightShadows>& c);

enum class LightRenderMode : int32_t
{
    Auto = 0,
    ForcePixel = 1,
    ForceVertex = 2,
};
void DefineClass(ro2ded::ClassBuilder<LightRenderMode>& c);

namespace Rendering
{
struct CommandBuffer;

enum class LightShadowResolution : int32_t
{
    FromQualitySettings = -1,
    Low = 0,
    Medium = 1,
    High = 2,
    VeryHigh = 3,
};
void DefineClass(ro2ded::ClassBuilder<LightShadowResolution>& c);
} // namespace Rendering

// X(type, property, managed type name, contract) for the settings read and
// written by value; the contract (ro2ded::CheckedInternalCall) is what a
// setter takes, null where the engine's own rule decides: shadow strength
// (clamped), shadows, shadow resolution and render mode (refused with an
// exception). A range not above 0 becomes 0; one past what a position holds
// is refused, as is a spot angle outside what the light's check keeps.
#define DAZAZ_LIGHT_VALUES(X)                                                                                          \
    X(LightType, type, "DazazEngine.LightType", "[enum DazazEngine.LightType]")                                        \
    X(float, colorTemperature, "System.Single", "[finite]")                                                            \
    X(float, intensity, "System.Single", "[range 0 world]")                                                            \
    X(float, bounceIntensity, "System.Single", "[range 0 world]")                                                      \
    X(LightShadows, shadows, "DazazEngine.LightShadows", nullptr)                                                      \
    X(float, shadowStrength, "System.Single", nullptr)                                                                 \
    X(Rendering::LightShadowResolution, shadowResolution, "DazazEngine.Rendering.LightShadowResolution", nullptr)      \
    X(int32_t, shadowCustomResolution, "System.Int32", nullptr)                                                        \
    X(float, shadowBias, "System.Single", "[range 0 10]")                                                              \
    X(float, shadowNormalBias, "System.Single", "[range 0 3]")                                                         \
    X(float, shadowNearPlane, "System.Single", "[range 0 10]")                                                         \
    X(float, range, "System.Single", "[range -inf world]")                                                             \
    X(float, spotAngle, "System.Single", "[range 1 179]")                                                              \
    X(float, cookieSize, "System.Single", "[range 0 world]")                                                           \
    X(Texture*, cookie, "DazazEngine.Texture", nullptr)                                                                \
    X(Flare*, flare, "DazazEngine.Flare", nullptr)                                                                     \
    X(LightRenderMode, renderMode, "DazazEngine.LightRenderMode", nullptr)                                             \
    X(bool, alreadyLightmapped, "System.Boolean", nullptr)                                                             \
    X(int32_t, cullingMask, "System.Int32", nullptr)

struct Light : Behaviour
{
    // Every shadow-map pass: the passes a two-argument AddCommandBuffer runs in.
    static constexpr int32_t kAllShadowMapPasses = 2047;

#define DAZAZ_LIGHT_DECLARE(T, name, managedType, contract)                                                            \
    T get_##name();                                                                                                    \
    void set_##name(T value);
    DAZAZ_LIGHT_VALUES(DAZAZ_LIGHT_DECLARE)
#undef DAZAZ_LIGHT_DECLARE
    bool get_isBaked();
    Color get_color();
    void set_color(Color value);
    int32_t get_commandBufferCount();
    void AddCommandBuffer(int32_t evt, Rendering::CommandBuffer* buffer, int32_t shadowPassMask);
    void LightAddCommandBufferAllPasses(int32_t evt, Rendering::CommandBuffer* buffer);
    void RemoveCommandBuffer(int32_t evt, Rendering::CommandBuffer* buffer);
    void RemoveCommandBuffers(int32_t evt);
    void RemoveAllCommandBuffers();
    System::ArrayOf<Rendering::CommandBuffer*>* GetCommandBuffers(int32_t evt);
    static System::ArrayOf<Light*>* GetLights(LightType type, int32_t layer);

    static void DefineClass(ro2ded::ClassBuilder<Light>& c);
};
} // namespace DazazEngine
