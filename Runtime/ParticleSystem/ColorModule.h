#pragma once

#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleModulePropertyBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/math/Vector2f.h"

// Per-particle random streams of the two colour modules.
constexpr UInt32 kParticleStreamColor = 0x591BC05Cu;
constexpr UInt32 kParticleStreamColorBySpeed = 0x40EB95E4u;

// A baked gradient sampled in 8 bits: the blend between the keys around t
// (the first key after t and the one before), or the first key after t.
GradientColor32 EvaluateBakedBlend(const BakedGradient& gradient, float t);
GradientColor32 EvaluateBakedFixed(const BakedGradient& gradient, float t);
// c x g / 255 exactly rounded, the product of the batched paths.
inline UInt8 MultiplyColorExact(UInt8 c, UInt8 g)
{
    const UInt32 x = UInt32(c) * UInt32(g) + 128u;
    return UInt8((x + (x >> 8)) >> 8);
}

// Tints the render colours by a gradient over the particle's age; the stored
// particle colours stay.
class ColorModule : public ParticleSystemModule
{
public:
    ColorModule();

    static const char* GetTypeString() { return "ColorModule"; }

    void Reset();
    void CheckConsistency() {}
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(gradient, "gradient");
    }

    // Multiplies colors[0, count) (the count rounded up to 4 entries).
    void Update(const ParticleBuffer& particles, UInt32* colors) const;
    // One particle's colour for its light, with the single-particle product.
    void EvaluateSingle(const ParticleRecord& particle, UInt32& color) const;

    MinMaxGradient gradient;
};

// The same over the particle's speed mapped through range.
class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule();

    static const char* GetTypeString() { return "ColorBySpeedModule"; }

    void Reset();
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(AsSerialized(range), "range", kVectorBodyMetaFlag);
    }

    void Update(const ParticleBuffer& particles, UInt32* colors) const;
    void EvaluateSingle(const ParticleRecord& particle, UInt32& color) const;

    MinMaxGradient gradient;
    Vector2f range = Vector2f(0, 1);
};

class ColorModulePropertyBindings : public ParticleModulePropertyBindings<ColorModule>
{
public:
    ColorModulePropertyBindings();
};

class ColorBySpeedModulePropertyBindings : public ParticleModulePropertyBindings<ColorBySpeedModule>
{
public:
    ColorBySpeedModulePropertyBindings();
};
