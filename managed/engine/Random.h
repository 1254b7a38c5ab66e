/*
 * Declares a class of static functions for seeding, saving and drawing, with the state as a plain
 * value. A saved state can be handed back later to resume from that point. The shorter colour
 * overloads are defined inline and end in the full one.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"

// Scripts' access to the engine's one global pseudo-random generator.
namespace DazazEngine
{
struct Random : System::Object
{
    // The generator's four words, copied whole.
    struct State
    {
        // Unsigned 32-bit words with no other data beside them, so the struct can be passed to the
        // runtime by address.
        uint32_t s0, s1, s2, s3;
        static void DefineClass(ro2ded::ClassBuilder<State>& c);
    };

    static void InitState(int32_t seed);
    static State RandomGetState();
    static void RandomSetState(State state);
    static float get_value();
    // Shares its script name with the integer version below, so the argument types select between
    // the two.
    static float Range(float min, float max);
    // [min, max) when min < max, (max, min] when min > max, min when equal.
    static int32_t RandomRangeInteger(int32_t min, int32_t max);
    static Vector3 RandomInsideUnitSphere();
    static Vector3 RandomOnUnitSphere();
    static Vector2 RandomInsideUnitCircle();
    static Quaternion RandomRotation();
    static Quaternion RandomRotationUniform();
    // Four draws in the order hue, saturation, value, alpha.
    static Color RandomColorHsv(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                                float valueMax, float alphaMin, float alphaMax);
    // Full ranges for hue, saturation and value, with alpha running from 1 to 1, so the colour is
    // opaque.
    static Color RandomColorHsvDefault() { return RandomColorHsv(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f); }
    static Color RandomColorHsvHue(float hueMin, float hueMax)
    {
        return RandomColorHsv(hueMin, hueMax, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    }
    // Value still spans 0 to 1, so dark colours remain possible.
    static Color RandomColorHsvHueSaturation(float hueMin, float hueMax, float saturationMin, float saturationMax)
    {
        return RandomColorHsv(hueMin, hueMax, saturationMin, saturationMax, 0.0f, 1.0f, 1.0f, 1.0f);
    }
    static Color RandomColorHsvHueSaturationValue(float hueMin, float hueMax, float saturationMin, float saturationMax,
                                                  float valueMin, float valueMax)
    {
        return RandomColorHsv(hueMin, hueMax, saturationMin, saturationMax, valueMin, valueMax, 1.0f, 1.0f);
    }

    static void DefineClass(ro2ded::ClassBuilder<Random>& c);
};
} // namespace DazazEngine

// The runtime reads and writes this struct through a pointer, so its size must not change.
static_assert(sizeof(DazazEngine::Random::State) == 16, "the generator's four words");
