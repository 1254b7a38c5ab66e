#pragma once

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleModulePropertyBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/math/Vector2f.h"

// Per-particle random streams of the curve factors (the direction sign uses
// the main module's start-rotation stream, so the same particles turn back).
constexpr UInt32 kParticleStreamRotation = 1793934638u;
constexpr UInt32 kParticleStreamRotationBySpeed = 0xDEC4AEA1u;

// Angular velocity over the particle's life, z only or per axis, written as
// a per-step rate; the procedural form adds the integrated angle.
class RotationModule : public ParticleSystemModule
{
public:
    RotationModule();

    static const char* GetTypeString() { return "RotationModule"; }

    void Reset();
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }

    // flipChance is the main module's randomizeRotationDirection.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleBuffer& particles,
                const float flipChance[4], size_t from, size_t to) const;
    void IntegrateProcedural(const ParticleSystemState& state, ParticleBuffer& particles, const float flipChance[4]);

    MinMaxCurve x, y;
    // About z; the only one used without separate axes.
    MinMaxCurve curve;
    bool separateAxes = false;
};

// The same over the particle's speed mapped through range.
class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule();

    static const char* GetTypeString() { return "RotationBySpeedModule"; }

    void Reset();
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
        transfer.Transfer(AsSerialized(range), "range", kVectorBodyMetaFlag);
    }

    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleBuffer& particles,
                const float flipChance[4], size_t from, size_t to) const;

    MinMaxCurve x, y;
    MinMaxCurve curve;
    bool separateAxes = false;
    Vector2f range = Vector2f(0, 1);
};

class RotationModulePropertyBindings : public ParticleModulePropertyBindings<RotationModule>
{
public:
    RotationModulePropertyBindings();
};

class RotationBySpeedModulePropertyBindings : public ParticleModulePropertyBindings<RotationBySpeedModule>
{
public:
    RotationBySpeedModulePropertyBindings();
};

// scale and offset that map a speed into [0, 1] over range (x at 0, y at 1);
// a range that is empty or reversed (set by a script or an animation before
// the next check) is widened as the check does, so the scale stays finite.
void SpeedRangeToScaleOffset(const Vector2f& range, float& scale, float& offset);
