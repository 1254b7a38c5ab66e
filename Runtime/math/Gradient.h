#pragma once

#include <cstdint>

#include "Runtime/math/ColorRGBA.h"

// Four 8-bit channels in r, g, b, a byte order.
struct GradientColor32
{
    uint8_t r, g, b, a;
};

// A colour over a normalised time: up to eight colour keys and, independently,
// up to eight alpha keys. Entry i of keys holds colour key i in its r, g, b and
// alpha key i in its a; times are stored as time * 65535 + 0.5.
class Gradient
{
public:
    enum
    {
        kMaxKeys = 8
    };
    enum Mode
    {
        kModeBlend = 0,
        kModeFixed = 1
    };

    struct ColorKey
    {
        ColorRGBA color;
        float time;
    };
    struct AlphaKey
    {
        float alpha;
        float time;
    };

    ColorRGBA keys[kMaxKeys];
    uint16_t colorTimes[kMaxKeys];
    uint16_t alphaTimes[kMaxKeys];
    uint8_t numColorKeys;
    uint8_t numAlphaKeys;
    int32_t mode;

    Gradient();

    void SetColorKeys(const ColorKey* colorKeys, int count);
    void SetAlphaKeys(const AlphaKey* alphaKeys, int count);
    void SetKeys(const ColorKey* colorKeys, int colorCount, const AlphaKey* alphaKeys, int alphaCount);

    // Restore the two-key minimum after the keys came from stored data.
    void ValidateColorKeys();
    void ValidateAlphaKeys();

    // Four colours as planes: lane i of r, g, b and a is the colour at time i.
    struct Colors4
    {
        float r[4], g[4], b[4], a[4];
    };

    // Mode 0 interpolates between the neighbouring keys; any other mode takes
    // the first key whose time is not below t. Times outside the keys take
    // the end keys; fewer than two keys of a kind evaluate to 1.
    static Colors4 EvaluateBlend4(const Gradient& gradient, const float times[4]);
    static Colors4 EvaluateFixed4(const Gradient& gradient, const float times[4]);
    static GradientColor32 EvaluateColor32(const Gradient& gradient, float time);
    static GradientColor32 EvaluateColor32Blend(const Gradient& gradient, float time);
    static GradientColor32 EvaluateColor32Fixed(const Gradient& gradient, float time);
    // out[i] = EvaluateColor32(gradient, times[i]) for count times, one after
    // another: each kind of key keeps its place from the time before while
    // the times do not go back, instead of a search per time and channel
    // (keys stored out of time order are searched from the first each time).
    static void EvaluateColor32Run(const Gradient& gradient, const float* times, int count, GradientColor32* out);

    ColorRGBA Evaluate(float t) const;
    ColorRGBA EvaluateBlend(float t) const;
    ColorRGBA EvaluateFixed(float t) const;
};

// The sampled form: the gradient evaluated at its key times (duplicates
// removed, ascending, closed by 1.0 and padded to groups of four).
struct BakedGradient
{
    GradientColor32 colors[16];
    float times[16];
    float inverseIntervals[16];
    int32_t count;

    void Build(const Gradient& gradient);
};
