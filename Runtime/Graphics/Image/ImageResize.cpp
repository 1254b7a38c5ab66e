/*
 * Resizes an image by filtering it in a working format, converting before or after where the
 * source or destination is in another format. ResizeImageHighQuality gets that format from
 * ChooseWorkingFormat, then blits into it, calls Resize and blits out, leaving out the blits that
 * are not needed. Resize hands 8-bit data to stb_image_resize and float data to ResizeFloat, which
 * filters rows first and columns second with weights from BuildAxis. Both paths clamp at the edges
 * and pick the filter per axis, by whether that axis shrinks.
 */
#include "Runtime/Graphics/Image/ImageResize.h"

#include <stb/stb_image_resize.h>

#include <cmath>
#include <vector>

#include "Runtime/Graphics/Image/ImageBlit.h"

namespace imageresize
{
// The first candidate equal to the source format wins, or equal to the destination format if that
// loses no alpha. With source 4 and destination 3, candidate 3 is refused because it would drop
// alpha before filtering, so 4 is returned and the conversion to 3 comes last.
int ChooseWorkingFormat(int s, int d)
{
    static const int kCandidates[] = {1, 3, 8, 4, 14, 5, 23, 6, 20};
    for (int f : kCandidates)
        if (f == s || (f == d && (!HasAlphaTextureFormat(s) || HasAlphaTextureFormat(d))))
            return f;
    // Packed 16-bit formats cannot be filtered directly, so they go through an 8-bit format with
    // the same channel order: 2 through 5, 13 through 4 and 7 through 3. The formats with alpha
    // are tested first, so a pair of 7 and 2 works in 5.
    if (s == 2 || d == 2)
        return 5;
    if (s == 13 || d == 13)
        return 4;
    if (s == 7 || d == 7)
        return 3;
    return 0;
}

// Channel count and alpha index of a working format (-1: no alpha).
void Channels(int w, int& channels, int& alpha)
{
    switch (w)
    {
    case 1:
        channels = 1;
        alpha = 0;
        break;
    case 3:
    case 8:
    case 23:
        channels = 3;
        alpha = -1;
        break;
    case 5:
    case 6:
        channels = 4;
        alpha = 0;
        break;
    default: // 4, 14, 20
        channels = 4;
        alpha = 3;
        break;
    }
}

// Piecewise cubic with support 2. It gives 8/9 at 0 and 1/18 at 1, so the weights at whole steps
// add up to 1; between 1 and 2 it dips below zero, which keeps edges sharper.
double Mitchell(double x)
{
    const double B = 1.0 / 3.0, C = 1.0 / 3.0;
    x = std::fabs(x);
    if (x < 1.0)
        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6.0;
    if (x < 2.0)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6.0;
    return 0.0;
}

// The float down-filter: Mitchell lifted by 2/27 inside its support and
// rescaled, which keeps more of the averaging of a box filter.
double FloatDownFilter(double x)
{
    // Without this cut the lift would give a weight to samples outside the support. The lift adds
    // 4 * 2/27 = 8/27 to an area of 1, and 27/35 scales the resulting 35/27 back to 1.
    if (std::fabs(x) >= 2.0)
        return 0.0;
    return (Mitchell(x) + 2.0 / 27.0) * 27.0 / 35.0;
}

// Gives 2/3 at 0 and 1/6 at 1, with no negative weights. It smooths even when the size of an axis
// does not change.
double CubicBSpline(double x)
{
    x = std::fabs(x);
    if (x < 1.0)
        return (3 * x * x * x - 6 * x * x + 4) / 6.0;
    if (x < 2.0)
        return (-x * x * x + 6 * x * x - 12 * x + 8) / 6.0;
    return 0.0;
}

// Weights of one axis: for each output sample, the first source index and
// its normalised weights (clamped edges fold into the border samples).
struct AxisWeights
{
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights;
    // Stride between the weight runs of neighbouring output samples; count tells how many entries
    // of a run are used.
    int taps = 0;
};

AxisWeights BuildAxis(int s, int d)
{
    AxisWeights axis;
    const double scale = double(d) / double(s);
    const bool down = d < s;
    // When shrinking, the filter is stretched over the source. From 4 to 2 samples the scale is
    // 0.5, the support 4 and taps 10.
    const double support = down ? 2.0 / scale : 2.0;
    axis.taps = int(std::ceil(support * 2)) + 2;
    axis.first.resize(size_t(d));
    axis.count.resize(size_t(d));
    axis.weights.assign(size_t(d) * axis.taps, 0.0f);
    for (int i = 0; i < d; ++i)
    {
        // Maps pixel centres, not corners: going from 4 to 2, output 0 is centred at 1 / 2 * 2 -
        // 0.5 = 0.5, halfway between source samples 0 and 1.
        const double center = (i + 0.5) / scale - 0.5;
        const int lo = int(std::floor(center - support));
        const int hi = int(std::ceil(center + support));
        std::vector<double> w(size_t(s), 0.0);
        double sum = 0.0;
        for (int j = lo; j <= hi; ++j)
        {
            const double v = down ? FloatDownFilter((j - center) * scale) : CubicBSpline(j - center);
            const int k = j < 0 ? 0 : (j >= s ? s - 1 : j);
            w[size_t(k)] += v;
            sum += v;
        }
        // Trims the run to the samples that carry weight, so the resize loops skip the zeros at
        // both ends.
        int first = s, last = -1;
        for (int k = 0; k < s; ++k)
            if (w[size_t(k)] != 0.0)
            {
                first = std::min(first, k);
                last = std::max(last, k);
            }
        // If no sample got a weight, the nearest one takes all of it, so the output sample is
        // still defined.
        if (last < first)
            first = last = std::min(std::max(int(center + 0.5), 0), s - 1), w[size_t(first)] = sum = 1.0;
        axis.first[size_t(i)] = first;
        axis.count[size_t(i)] = std::min(last - first + 1, axis.taps);
        for (int t = 0; t < axis.count[size_t(i)]; ++t)
            axis.weights[size_t(i) * axis.taps + t] = float(w[size_t(first + t)] / (sum != 0.0 ? sum : 1.0));
    }
    return axis;
}

// Separable float resize of tightly packed rows of n floats per pixel.
void ResizeFloat(const ImageReference& s, const ImageReference& d, int n)
{
    const AxisWeights ax = BuildAxis(s.width, d.width);
    const AxisWeights ay = BuildAxis(s.height, d.height);
    // Holds the result of the horizontal pass: already the destination width, still the source
    // height. The destination is written only after the source has been read completely.
    std::vector<float> horizontal(size_t(d.width) * s.height * n);
    for (int y = 0; y < s.height; ++y)
    {
        const float* row = reinterpret_cast<const float*>(s.data + ptrdiff_t(y) * s.rowBytes);
        float* out = horizontal.data() + size_t(y) * d.width * n;
        for (int x = 0; x < d.width; ++x)
            for (int c = 0; c < n; ++c)
            {
                float v = 0.0f;
                for (int t = 0; t < ax.count[size_t(x)]; ++t)
                    v += ax.weights[size_t(x) * ax.taps + t] * row[(ax.first[size_t(x)] + t) * n + c];
                out[x * n + c] = v;
            }
    }
    for (int y = 0; y < d.height; ++y)
    {
        float* out = reinterpret_cast<float*>(d.data + ptrdiff_t(y) * d.rowBytes);
        for (int x = 0; x < d.width * n; ++x)
        {
            float v = 0.0f;
            for (int t = 0; t < ay.count[size_t(y)]; ++t)
                v +=
                    ay.weights[size_t(y) * ay.taps + t] * horizontal[size_t(ay.first[size_t(y)] + t) * d.width * n + x];
            out[x] = v;
        }
    }
}

void Resize(const ImageReference& s, const ImageReference& d, int w)
{
    int channels, alpha;
    Channels(w, channels, alpha);
    if (IsFloatTextureFormat(w))
    {
        ResizeFloat(s, d, channels);
        return;
    }
    // Each axis is judged alone: 64 x 64 to 32 x 64 uses Mitchell across and the B-spline down.
    const stbir_filter fx = d.width < s.width ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    const stbir_filter fy = d.height < s.height ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    // The premultiplied flag makes stb filter colour without weighting it by alpha, so the
    // channels are treated alike, as in ResizeFloat.
    stbir_resize(s.data, s.width, s.height, s.rowBytes, d.data, d.width, d.height, d.rowBytes, STBIR_TYPE_UINT8,
                 channels, alpha, STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, fx, fy,
                 STBIR_COLORSPACE_LINEAR, nullptr);
}
} // namespace imageresize

void ResizeImageHighQuality(const ImageReference& source, const ImageReference& destination)
{
    using namespace imageresize;
    if (source.data == nullptr || destination.data == nullptr)
        return;
    const int w = ChooseWorkingFormat(source.format, destination.format);
    if (w == 0)
        return;
    // Equal sizes need a format conversion at most, and filtering would blur the image. The test
    // follows the format check, so an unsupported pair leaves the destination untouched here too.
    if (source.width == destination.width && source.height == destination.height)
    {
        ImageBlit::Blit(source, destination, ImageBlit::kBlitCopy);
        return;
    }
    const bool isSource = w == source.format;
    const bool isDestination = w == destination.format;
    if (isSource && isDestination)
        Resize(source, destination, w);
    else if (isSource)
    {
        Image temp(destination.width, destination.height, w);
        Resize(source, temp, w);
        ImageBlit::Blit(temp, destination, ImageBlit::kBlitCopy);
    }
    else if (isDestination)
    {
        Image temp(source.width, source.height, w);
        ImageBlit::Blit(source, temp, ImageBlit::kBlitCopy);
        Resize(temp, destination, w);
    }
    else
    {
        // Neither side is in the working format, as with 2 to 2 through 5, so one temporary has
        // the source size and the other the destination size.
        Image first(source.width, source.height, w);
        Image second(destination.width, destination.height, w);
        ImageBlit::Blit(source, first, ImageBlit::kBlitCopy);
        Resize(first, second, w);
        ImageBlit::Blit(second, destination, ImageBlit::kBlitCopy);
    }
}
