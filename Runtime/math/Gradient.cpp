#include "Runtime/math/Gradient.h"

#include <algorithm>

namespace GradientDetail
{
uint16_t ToStoredTime(float time)
{
    const float limited = time < 0.0f ? 0.0f : (time > 1.0f ? 1.0f : time);
    return static_cast<uint16_t>(limited * 65535.0f + 0.5f);
}

// Sort by adjacent swaps, stepping back after each swap, so that equal times
// keep their order.
template <class Swap> void SortTimes(uint16_t* times, int count, Swap swapEntries)
{
    for (int j = 0; j + 1 < count;)
    {
        if (times[j] > times[j + 1])
        {
            swapEntries(j, j + 1);
            if (j > 0)
                --j;
        }
        else
            ++j;
    }
}

uint8_t ToByte(float channel)
{
    const float limited = channel < 0.0f ? 0.0f : (channel > 1.0f ? 1.0f : channel);
    return static_cast<uint8_t>(limited * 255.0f + 0.5f);
}
} // namespace GradientDetail

Gradient::Gradient() : keys{}, colorTimes{}, alphaTimes{}, numColorKeys(2), numAlphaKeys(2), mode(kModeBlend)
{
    keys[0] = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    keys[1] = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    colorTimes[1] = 65535;
    alphaTimes[1] = 65535;
}

void Gradient::SetColorKeys(const ColorKey* colorKeys, int count)
{
    const int n = std::max(0, std::min(count, int(kMaxKeys)));
    for (int i = 0; i < n; ++i)
    {
        keys[i].r = colorKeys[i].color.r;
        keys[i].g = colorKeys[i].color.g;
        keys[i].b = colorKeys[i].color.b;
        colorTimes[i] = GradientDetail::ToStoredTime(colorKeys[i].time);
    }
    numColorKeys = static_cast<uint8_t>(n);
    GradientDetail::SortTimes(colorTimes, n,
                              [this](int a, int b)
                              {
                                  std::swap(keys[a].r, keys[b].r);
                                  std::swap(keys[a].g, keys[b].g);
                                  std::swap(keys[a].b, keys[b].b);
                                  std::swap(colorTimes[a], colorTimes[b]);
                              });
    ValidateColorKeys();
}

void Gradient::SetAlphaKeys(const AlphaKey* alphaKeys, int count)
{
    const int n = std::max(0, std::min(count, int(kMaxKeys)));
    for (int i = 0; i < n; ++i)
    {
        keys[i].a = alphaKeys[i].alpha;
        alphaTimes[i] = GradientDetail::ToStoredTime(alphaKeys[i].time);
    }
    numAlphaKeys = static_cast<uint8_t>(n);
    GradientDetail::SortTimes(alphaTimes, n,
                              [this](int a, int b)
                              {
                                  std::swap(keys[a].a, keys[b].a);
                                  std::swap(alphaTimes[a], alphaTimes[b]);
                              });
    ValidateAlphaKeys();
}

void Gradient::SetKeys(const ColorKey* colorKeys, int colorCount, const AlphaKey* alphaKeys, int alphaCount)
{
    SetColorKeys(colorKeys, colorCount);
    SetAlphaKeys(alphaKeys, alphaCount);
}

void Gradient::ValidateColorKeys()
{
    if (numColorKeys >= 2)
        return;
    numColorKeys = 2;
    keys[1].r = keys[0].r;
    keys[1].g = keys[0].g;
    keys[1].b = keys[0].b;
    colorTimes[0] = 0;
    colorTimes[1] = 65535;
}

void Gradient::ValidateAlphaKeys()
{
    if (numAlphaKeys >= 2)
        return;
    numAlphaKeys = 2;
    keys[1].a = keys[0].a;
    alphaTimes[0] = 0;
    alphaTimes[1] = 65535;
}

ColorRGBA Gradient::Evaluate(float t) const
{
    return mode == kModeBlend ? EvaluateBlend(t) : EvaluateFixed(t);
}

ColorRGBA Gradient::EvaluateBlend(float t) const
{
    // Stored counts may be out of range until validated.
    const int colors = std::min<int>(std::max<int>(numColorKeys, 1), kMaxKeys);
    const int alphas = std::min<int>(std::max<int>(numAlphaKeys, 1), kMaxKeys);
    const float stored = t * 65535.0f;
    ColorRGBA result = keys[colors - 1];
    for (int i = 0; i < colors; ++i)
    {
        if (stored <= colorTimes[i])
        {
            if (i == 0)
                result = keys[0];
            else
            {
                const float span = float(colorTimes[i]) - float(colorTimes[i - 1]);
                const float f = span > 0.0f ? (stored - colorTimes[i - 1]) / span : 1.0f;
                result = Lerp(keys[i - 1], keys[i], f);
            }
            break;
        }
    }
    result.a = keys[alphas - 1].a;
    for (int i = 0; i < alphas; ++i)
    {
        if (stored <= alphaTimes[i])
        {
            if (i == 0)
                result.a = keys[0].a;
            else
            {
                const float span = float(alphaTimes[i]) - float(alphaTimes[i - 1]);
                const float f = span > 0.0f ? (stored - alphaTimes[i - 1]) / span : 1.0f;
                result.a = keys[i - 1].a + (keys[i].a - keys[i - 1].a) * f;
            }
            break;
        }
    }
    return result;
}

ColorRGBA Gradient::EvaluateFixed(float t) const
{
    const int colors = std::min<int>(std::max<int>(numColorKeys, 1), kMaxKeys);
    const int alphas = std::min<int>(std::max<int>(numAlphaKeys, 1), kMaxKeys);
    const float stored = t * 65535.0f;
    int c = colors - 1;
    for (int i = 0; i < colors; ++i)
        if (colorTimes[i] >= stored)
        {
            c = i;
            break;
        }
    int a = alphas - 1;
    for (int i = 0; i < alphas; ++i)
        if (alphaTimes[i] >= stored)
        {
            a = i;
            break;
        }
    return ColorRGBA(keys[c].r, keys[c].g, keys[c].b, keys[a].a);
}

void BakedGradient::Build(const Gradient& gradient)
{
    const int colorCount = std::min<int>(gradient.numColorKeys, Gradient::kMaxKeys);
    const int alphaCount = std::min<int>(gradient.numAlphaKeys, Gradient::kMaxKeys);
    int n = 0;
    for (int i = 0; i < colorCount; ++i)
        times[n++] = gradient.colorTimes[i] / 65535.0f;
    for (int i = 0; i < alphaCount; ++i)
        times[n++] = gradient.alphaTimes[i] / 65535.0f;

    for (int i = 0; i < n - 1; ++i)
    {
        for (int j = i + 1; j < n;)
        {
            if (times[j] == times[i])
            {
                std::swap(times[j], times[n - 1]);
                --n;
            }
            else
                ++j;
        }
    }
    if (gradient.mode == Gradient::kModeFixed)
        for (int i = 0; i < n; ++i)
            times[i] -= 1.0f / 65535.0f;
    for (int j = 0; j + 1 < n;)
    {
        if (times[j] > times[j + 1])
        {
            std::swap(times[j], times[j + 1]);
            if (j > 0)
                --j;
        }
        else
            ++j;
    }
    if (n < 16)
        times[n++] = 1.0f;
    else
        times[15] = 1.0f;
    const int padded = (n + 3) & ~3;
    for (int i = n; i < padded; ++i)
        times[i] = 1.0f;

    for (int i = 0; i < padded; ++i)
    {
        const ColorRGBA c =
            gradient.mode == Gradient::kModeBlend ? gradient.EvaluateBlend(times[i]) : gradient.EvaluateFixed(times[i]);
        colors[i] = GradientColor32{GradientDetail::ToByte(c.r), GradientDetail::ToByte(c.g),
                                    GradientDetail::ToByte(c.b), GradientDetail::ToByte(c.a)};
    }
    count = n;
    for (int k = 1; k < n; k += 4)
        for (int j = k; j < k + 4 && j < padded; ++j)
            inverseIntervals[j] = 1.0f / (times[j] - times[j - 1]);
}
