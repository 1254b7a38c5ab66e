/*
 * Bundles two colours into one value with the sum, difference and scaling that tween interpolation
 * needs, so the template that animates a single colour handles a pair with the same code. The
 * operators work on all channels, alpha included.
 */
#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"

namespace Tweening
{
// Two colours animated together by the colour-pair plug-in.
struct ColorPair
{
    DazazEngine::Color first{};
    DazazEngine::Color second{};

    ColorPair() = default;
    ColorPair(DazazEngine::Color firstColor, DazazEngine::Color secondColor) : first(firstColor), second(secondColor) {}

    friend ColorPair operator+(const ColorPair& a, const ColorPair& b)
    {
        return ColorPair(a.first + b.first, a.second + b.second);
    }
    friend ColorPair operator-(const ColorPair& a, const ColorPair& b)
    {
        return ColorPair(a.first - b.first, a.second - b.second);
    }
    friend ColorPair operator*(const ColorPair& a, float f) { return ColorPair(a.first * f, a.second * f); }

    static void DefineClass(ro2ded::ClassBuilder<ColorPair>& c);
};
// Two colours of four 4-byte floats make 32 bytes, so padding would fail the build.
static_assert(sizeof(ColorPair) == 32, "two colours of four floats");
} // namespace Tweening
