#pragma once

#include "Runtime/Misc/CurveAndGradientTransfers.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"
#include "Runtime/core/Types.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Gradient.h"

// The colour counterpart of MinMaxCurve: one colour, a gradient over a
// normalised time, a random blend of two colours or two gradients, or a
// colour picked at random from a gradient. Evaluated four particles at a time
// into 8-bit colours that multiply the particles' colours.

enum MinMaxGradientMode : UInt16
{
    kMinMaxGradientSingleColor = 0,
    kMinMaxGradientGradient = 1,
    kMinMaxGradientTwoColors = 2,
    kMinMaxGradientTwoGradients = 3,
    kMinMaxGradientRandomColor = 4,
};

// A gradient sampled at four values, each channel clamped to [0, 1] and
// rounded to a byte, one colour per particle.
void GradientSampleBlend4(const Gradient& gradient, const float values[4], GradientColor32 out[4]);
void GradientSampleFixed4(const Gradient& gradient, const float values[4], GradientColor32 out[4]);

// A float colour as a byte colour: clamped, times 255, plus 0.5, truncated.
GradientColor32 ToColor32(const ColorRGBA& color);

// The stored 8-bit colour multiplied by an evaluated one: (c * (g + 1)) >> 8.
inline UInt8 MultiplyColorChannel(UInt8 c, UInt8 g)
{
    return UInt8((UInt32(c) * (UInt32(g) + 1)) >> 8);
}

class MinMaxGradient
{
public:
    MinMaxGradient() = default;
    MinMaxGradient(const MinMaxGradient& other);
    MinMaxGradient& operator=(const MinMaxGradient& other);
    ~MinMaxGradient();

    static const char* GetTypeString() { return "MinMaxGradient"; }

    // White colours, default gradients where they exist, then SetMode.
    void Reset(UInt16 mode);
    // Stores the mode and makes the gradients it uses.
    void SetMode(UInt16 mode);
    UInt16 GetMode() const { return minMaxState; }

    Gradient& GetMaxGradient();
    Gradient& GetMinGradient();
    const Gradient* FindMaxGradient() const { return maxGradient; }
    const Gradient* FindMinGradient() const { return minGradient; }

    ColorRGBA minColor = ColorRGBA(1, 1, 1, 1);
    ColorRGBA maxColor = ColorRGBA(1, 1, 1, 1);

    // The key times of the gradients the mode samples by time: the max
    // gradient's into first (modes 1 and 4), and for mode 3 the min
    // gradient's into second; other modes leave both alone.
    void CollectKeyTimes(BakedGradient& first, BakedGradient& second) const;

    // Whether the min and max gradients sample as blends in this mode (the
    // per-update choice of the Evaluate4 variant).
    bool MinSamplesAsBlend() const;
    bool MaxSamplesAsBlend() const;

    // Four particles' colours at times t for random numbers r; the variant
    // fixes how each gradient samples (true: blend).
    template <bool kMinBlend, bool kMaxBlend>
    void Evaluate4(const float t[4], const float r[4], GradientColor32 out[4]) const;
    // The variant picked by the gradients' modes.
    void Evaluate4(const float t[4], const float r[4], GradientColor32 out[4]) const;
    // A gradient sampled by its own mode.
    static void EvaluateGradient4(const Gradient& gradient, const float values[4], GradientColor32 out[4]);

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    struct PackedColor
    {
        UInt32 rgba = 0xFFFFFFFFu;
        static const char* GetTypeString() { return "ColorRGBA"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(rgba, "rgba"); }
        ColorRGBA ToColor() const
        {
            return ColorRGBA((rgba & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f,
                             (rgba >> 24) / 255.0f);
        }
    };

    void Release();
    void CopyFrom(const MinMaxGradient& other);

    Gradient* minGradient = nullptr;
    Gradient* maxGradient = nullptr;
    UInt16 minMaxState = kMinMaxGradientSingleColor;
};

template <class TransferFunction> void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(minMaxState, "minMaxState");
    // Any other stored mode would sample a gradient that was never read.
    if constexpr (TransferFunction::kIsReading)
        minMaxState = UInt16(particle_stored_values::InEnum(SInt32(minMaxState), kMinMaxGradientRandomColor + 1,
                                                            kMinMaxGradientSingleColor, "MinMaxGradient.minMaxState"));
    transfer.Align();
    bool packed = false;
    if constexpr (TransferFunction::kIsReading && requires { transfer.DidReadLastProperty(); })
        packed = transfer.IsStoredVersionAtMost(1);
    if (packed)
    {
        // Before version 2 the colours were 8-bit, red in the lowest byte.
        PackedColor low, high;
        transfer.Transfer(low, "minColor");
        transfer.Transfer(high, "maxColor");
        minColor = low.ToColor();
        maxColor = high.ToColor();
    }
    else
    {
        transfer.Transfer(AsSerialized(minColor), "minColor");
        transfer.Transfer(AsSerialized(maxColor), "maxColor");
    }
    // Both gradients are always in the stream; one the mode does not use
    // goes through a default gradient.
    const bool maxUsed = minMaxState == kMinMaxGradientGradient || minMaxState == kMinMaxGradientTwoGradients ||
                         minMaxState == kMinMaxGradientRandomColor;
    const bool minUsed = minMaxState == kMinMaxGradientTwoGradients;
    if (maxUsed)
        transfer.Transfer(AsSerialized(GetMaxGradient()), "maxGradient");
    else
    {
        Gradient unused;
        transfer.Transfer(AsSerialized(unused), "maxGradient");
    }
    if (minUsed)
        transfer.Transfer(AsSerialized(GetMinGradient()), "minGradient");
    else
    {
        Gradient unused;
        transfer.Transfer(AsSerialized(unused), "minGradient");
    }
}
