#pragma once

#include <cstdint>

#include "managed/engine/Object.h"
#include "managed/engine/RenderingTypes.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"

// The engine's baked light-probe asset, as the lightmap settings hand it to
// scripts: positions and coefficients per probe, and sampling at a point.
namespace DazazEngine
{
struct Renderer;

struct LightProbes : Object
{
    // Leaves probe as it was when the engine writes nothing.
    static void LightProbesGetInterpolatedProbe(Vector3 position, Renderer* renderer,
                                                Rendering::SphericalHarmonicsL2& probe);
    System::ArrayOf<Vector3>* get_positions();
    System::ArrayOf<Rendering::SphericalHarmonicsL2>* get_bakedProbes();
    void set_bakedProbes(System::ArrayOf<Rendering::SphericalHarmonicsL2>* value);
    int32_t get_count();
    int32_t get_cellCount();

    static void DefineClass(ro2ded::ClassBuilder<LightProbes>& c);
};
} // namespace DazazEngine
