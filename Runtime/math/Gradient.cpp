/*
 * Keeps a gradient as two independent key lists that share one array of entries: r, g and b belong
 * to the colour keys, a to the alpha keys, each list with its own 16-bit times and count. Setting
 * keys quantises the times, sorts the list and fills it up to at least two keys. Evaluation scales
 * a time to the stored range, finds the key at or after it, then blends from the key before or
 * takes that key's value as it is. The baked form merges both time lists into one table of sampled
 * 8-bit colours.
 */
#include "Runtime/math/Gradient.h"

#include <algorithm>

namespace GradientDetail
{
uint16_t ToStoredTime(float time)
{
    // NaN has no place on the gradient; it is stored at the start rather than
    // through an undefined conversion.
    const float limited = !(time > 0.0f) ? 0.0f : (time > 1.0f ? 1.0f : time);
    // Adding a half before the cast rounds to nearest: 0.5 becomes 32767.5 + 0.5 = 32768, and 1
    // stays at 65535.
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
            // The callback must exchange the two times as well as the values, or the same pair
            // would compare as out of order forever.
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
    // A channel that is not a number (from a time that is not) gives 0
    // rather than an undefined conversion.
    const float limited = !(channel > 0.0f) ? 0.0f : (channel > 1.0f ? 1.0f : channel);
    // Rounds to nearest, so 0.5 gives 128 and 1 gives 255.
    return static_cast<uint8_t>(limited * 255.0f + 0.5f);
}
} // namespace GradientDetail

// Starts as opaque white over the whole range; the first key of each list gets time 0 from the
// empty initialisers.
Gradient::Gradient() : keys{}, colorTimes{}, alphaTimes{}, numColorKeys(2), numAlphaKeys(2), mode(kModeBlend)
{
    keys[0] = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    keys[1] = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    colorTimes[1] = 65535;
    alphaTimes[1] = 65535;
}

void Gradient::SetColorKeys(const ColorKey* colorKeys, int count)
{
    // A negative count is taken as 0. Keys past the limit are dropped before sorting, so input
    // order, not time, decides which ones stay.
    const int n = std::max(0, std::min(count, int(kMaxKeys)));
    for (int i = 0; i < n; ++i)
    {
        // The alpha in this entry belongs to the alpha key with the same index and must not be
        // touched.
        keys[i].r = colorKeys[i].color.r;
        keys[i].g = colorKeys[i].color.g;
        keys[i].b = colorKeys[i].color.b;
        colorTimes[i] = GradientDetail::ToStoredTime(colorKeys[i].time);
    }
    numColorKeys = static_cast<uint8_t>(n);
    // The swap moves r, g, b and the colour time together but leaves a in place, since the alpha
    // list has its own order.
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
        // Writes the alpha alone, leaving the colour key that shares this entry as it was.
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
    // The two calls write separate channels, times and counts, so neither disturbs the other.
    SetColorKeys(colorKeys, colorCount);
    SetAlphaKeys(alphaKeys, alphaCount);
}

void Gradient::ValidateColorKeys()
{
    // A single key is copied to both ends and gives a constant colour: one key at 0.3 ends up at 0
    // and 65535, its own time lost. With no keys, whatever colour entry 0 already held is used.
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
    // The same rule for alpha: one key becomes a constant over the whole range, and an empty list
    // reuses the alpha left in entry 0.
    if (numAlphaKeys >= 2)
        return;
    numAlphaKeys = 2;
    keys[1].a = keys[0].a;
    alphaTimes[0] = 0;
    alphaTimes[1] = 65535;
}

namespace GradientDetail
{
// One channel plane of four lanes over the given keys; component picks the
// float of each key entry (0..3 for r, g, b, a).
void EvaluatePlane4(const ColorRGBA* keys, const uint16_t* times, int storedCount, int component, bool blend,
                    const float stored[4], float out[4])
{
    // Stored counts may be out of range until validated.
    const int n = std::min<int>(storedCount, Gradient::kMaxKeys);
    // With fewer than two keys there is no pair to blend, so the channel reads as 1.
    if (n < 2)
    {
        for (int lane = 0; lane < 4; ++lane)
            out[lane] = 1.0f;
        return;
    }
    const float first = times[0];
    const float last = times[n - 1];
    for (int lane = 0; lane < 4; ++lane)
    {
        // Times before the first or after the last key take that key's value. A NaN passes through
        // both calls unchanged.
        const float t = std::min(std::max(stored[lane], first), last);
        // Blending starts at 1 so that key j - 1 exists. With times 0, 32768, 65535 and t = 40000,
        // both modes stop at j = 2.
        int j = blend ? 1 : 0;
        // Written as a negated comparison so that a NaN time runs on to the last key instead of
        // stopping at the first.
        while (j < n - 1 && !(float(times[j]) >= t))
            ++j;
        const float to = keys[j].GetPtr()[component];
        if (!blend)
        {
            // A stepped key's value covers the stretch that ends at its time, not the one that
            // starts there.
            out[lane] = to;
            continue;
        }
        const float from = keys[j - 1].GetPtr()[component];
        // The floor avoids dividing by zero when the first two keys share a time; t then equals
        // that time, f is 0 and the first key's value results.
        const float span = std::max(float(times[j]) - float(times[j - 1]), 0.00001f);
        const float f = std::min((t - float(times[j - 1])) / span, 1.0f);
        out[lane] = from + (to - from) * f;
    }
}

Gradient::Colors4 Evaluate4(const Gradient& gradient, const float times[4], bool blend)
{
    float stored[4];
    // The scaled time is not rounded, so positions between two 16-bit steps still blend smoothly.
    for (int lane = 0; lane < 4; ++lane)
        stored[lane] = times[lane] * 65535.0f;
    Gradient::Colors4 result;
    // Channels 0 to 2 look up the colour times; channel 3 goes by the alpha times and their own
    // count.
    EvaluatePlane4(gradient.keys, gradient.colorTimes, gradient.numColorKeys, 0, blend, stored, result.r);
    EvaluatePlane4(gradient.keys, gradient.colorTimes, gradient.numColorKeys, 1, blend, stored, result.g);
    EvaluatePlane4(gradient.keys, gradient.colorTimes, gradient.numColorKeys, 2, blend, stored, result.b);
    EvaluatePlane4(gradient.keys, gradient.alphaTimes, gradient.numAlphaKeys, 3, blend, stored, result.a);
    return result;
}

GradientColor32 Lane0ToColor32(const Gradient::Colors4& c)
{
    return GradientColor32{ToByte(c.r[0]), ToByte(c.g[0]), ToByte(c.b[0]), ToByte(c.a[0])};
}

// The key EvaluatePlane4 takes for a clamped stored time t: the smallest j
// from the first index (1 blending, 0 stepped) with times[j] >= t, at most the
// last key. Over sorted times it goes on from the key before while that one
// lies below t, since no earlier key can then be at or after t.
struct KeyCursor
{
    // Borrowed, not copied: the array must outlive the cursor and stay unchanged, because the
    // order is checked just once, in the constructor.
    const uint16_t* times;
    int n;
    int first;
    bool sorted;
    // Declared after first, which its initialiser reads.
    int j;

    KeyCursor(const uint16_t* keyTimes, int storedCount, bool blend)
        : times(keyTimes), n(std::min<int>(storedCount, Gradient::kMaxKeys)), first(blend ? 1 : 0), sorted(true),
          j(first)
    {
        for (int k = 1; k < n; ++k)
            sorted = sorted && keyTimes[k - 1] <= keyTimes[k];
    }

    int Find(float t)
    {
        // Going on is valid only while the key before j lies below t. With times 0, 100, 200, 300
        // and j = 3, t = 250 keeps j, while t = 150 restarts at 1 and ends at 2.
        if (!sorted || (j > first && float(times[j - 1]) >= t))
            j = first;
        while (j < n - 1 && !(float(times[j]) >= t))
            ++j;
        return j;
    }
};

// Components [begin, end) of the colour at stored time `stored`, as
// EvaluatePlane4 gives them.
void EvaluateKeys(const ColorRGBA* keys, KeyCursor& cursor, bool blend, float stored, int begin, int end, float* out)
{
    // Must come before the lookups below, which read the first and last key times.
    if (cursor.n < 2)
    {
        for (int component = begin; component < end; ++component)
            out[component] = 1.0f;
        return;
    }
    const float t = std::min(std::max(stored, float(cursor.times[0])), float(cursor.times[cursor.n - 1]));
    // One search serves all requested components, so they have to belong to the list this cursor
    // walks.
    const int j = cursor.Find(t);
    if (!blend)
    {
        for (int component = begin; component < end; ++component)
            out[component] = keys[j].GetPtr()[component];
        return;
    }
    const float span = std::max(float(cursor.times[j]) - float(cursor.times[j - 1]), 0.00001f);
    const float f = std::min((t - float(cursor.times[j - 1])) / span, 1.0f);
    for (int component = begin; component < end; ++component)
    {
        const float from = keys[j - 1].GetPtr()[component], to = keys[j].GetPtr()[component];
        out[component] = from + (to - from) * f;
    }
}
} // namespace GradientDetail

Gradient::Colors4 Gradient::EvaluateBlend4(const Gradient& gradient, const float times[4])
{
    return GradientDetail::Evaluate4(gradient, times, true);
}

Gradient::Colors4 Gradient::EvaluateFixed4(const Gradient& gradient, const float times[4])
{
    return GradientDetail::Evaluate4(gradient, times, false);
}

GradientColor32 Gradient::EvaluateColor32Blend(const Gradient& gradient, float time)
{
    // The four-lane evaluator does the work for a single time; all lanes get the same value and
    // lane 0 is read back.
    const float times[4] = {time, time, time, time};
    return GradientDetail::Lane0ToColor32(EvaluateBlend4(gradient, times));
}

GradientColor32 Gradient::EvaluateColor32Fixed(const Gradient& gradient, float time)
{
    const float times[4] = {time, time, time, time};
    return GradientDetail::Lane0ToColor32(EvaluateFixed4(gradient, times));
}

GradientColor32 Gradient::EvaluateColor32(const Gradient& gradient, float time)
{
    // Any mode other than blending is evaluated as stepped.
    return gradient.mode != kModeBlend ? EvaluateColor32Fixed(gradient, time) : EvaluateColor32Blend(gradient, time);
}

void Gradient::EvaluateColor32Run(const Gradient& gradient, const float* times, int count, GradientColor32* out)
{
    const bool blend = gradient.mode == kModeBlend;
    // Each list needs its own cursor, as the key positions differ. Both live across the loop, so
    // rising times walk each list once, while times in any order still give the same colours as
    // single evaluations.
    GradientDetail::KeyCursor colorCursor(gradient.colorTimes, gradient.numColorKeys, blend);
    GradientDetail::KeyCursor alphaCursor(gradient.alphaTimes, gradient.numAlphaKeys, blend);
    for (int i = 0; i < count; ++i)
    {
        const float stored = times[i] * 65535.0f;
        float c[4];
        // Fills c[0] to c[2] from the colour keys; the next call adds c[3] from the alpha keys.
        GradientDetail::EvaluateKeys(gradient.keys, colorCursor, blend, stored, 0, 3, c);
        GradientDetail::EvaluateKeys(gradient.keys, alphaCursor, blend, stored, 3, 4, c);
        out[i] = GradientColor32{GradientDetail::ToByte(c[0]), GradientDetail::ToByte(c[1]),
                                 GradientDetail::ToByte(c[2]), GradientDetail::ToByte(c[3])};
    }
}

ColorRGBA Gradient::Evaluate(float t) const
{
    return mode == kModeBlend ? EvaluateBlend(t) : EvaluateFixed(t);
}

ColorRGBA Gradient::EvaluateBlend(float t) const
{
    const float times[4] = {t, t, t, t};
    const Colors4 c = EvaluateBlend4(*this, times);
    return ColorRGBA(c.r[0], c.g[0], c.b[0], c.a[0]);
}

ColorRGBA Gradient::EvaluateFixed(float t) const
{
    const float times[4] = {t, t, t, t};
    const Colors4 c = EvaluateFixed4(*this, times);
    return ColorRGBA(c.r[0], c.g[0], c.b[0], c.a[0]);
}

void BakedGradient::Build(const Gradient& gradient)
{
    const int colorCount = std::min<int>(gradient.numColorKeys, Gradient::kMaxKeys);
    const int alphaCount = std::min<int>(gradient.numAlphaKeys, Gradient::kMaxKeys);
    int n = 0;
    // Back to 0..1, the scale the evaluators expect; colour and alpha times go into one list.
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
                // The duplicate is overwritten by the last entry and j stays, since the entry
                // moved in has not been compared yet. This breaks the time order, hence the sort
                // further down.
                std::swap(times[j], times[n - 1]);
                --n;
            }
            else
                ++j;
        }
    }
    // Moves every stepped sample one 16-bit step earlier. A key at 0 gets a slightly negative
    // time, which evaluation clamps back to the first key.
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
    // The table ends at time 1; when all 16 slots are taken, the last time gives way to it.
    if (n < 16)
        times[n++] = 1.0f;
    else
        times[15] = 1.0f;
    // Rounds up to a multiple of four: 5 becomes 8, and entries 5 to 7 are filled with time 1.
    const int padded = (n + 3) & ~3;
    for (int i = n; i < padded; ++i)
        times[i] = 1.0f;

    // The padding is sampled too, so whole groups of four hold defined colours.
    for (int i = 0; i < padded; ++i)
    {
        const ColorRGBA c =
            gradient.mode == Gradient::kModeBlend ? gradient.EvaluateBlend(times[i]) : gradient.EvaluateFixed(times[i]);
        colors[i] = GradientColor32{GradientDetail::ToByte(c.r), GradientDetail::ToByte(c.g),
                                    GradientDetail::ToByte(c.b), GradientDetail::ToByte(c.a)};
    }
    // Counts the closing entry at time 1 but not the padding.
    count = n;
    // Entry j belongs to the interval from j - 1 to j, so entry 0 is never written. Groups of four
    // start at 1 and stop at the padded end: a count of 5 fills entries 1 to 4.
    for (int k = 1; k < n; k += 4)
        for (int j = k; j < k + 4 && j < padded; ++j)
            inverseIntervals[j] = 1.0f / (times[j] - times[j - 1]);
}
