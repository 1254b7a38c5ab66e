#pragma once

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleModulePropertyBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

// Per-particle random stream of the factor.
constexpr UInt32 kParticleStreamInheritVelocity = 3401255u;

// Particles take part of the emitter's velocity: the birth velocity once
// (constant factors) or every step through a curve over their age, or the
// current velocity every step. Only world-space systems measure it.
class InheritVelocityModule : public ParticleSystemModule
{
public:
    enum Mode : SInt32
    {
        kInitial = 0,
        kCurrent = 1,
    };

    InheritVelocityModule();

    static const char* GetTypeString() { return "InheritVelocityModule"; }

    void Reset();
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Curve, "m_Curve");
    }

    // Whether new particles need the per-particle birth velocity streams.
    bool NeedsBirthVelocity() const { return enabled && m_Mode == kInitial && UsesCurveFactor(); }
    // Curve factors read the particle's age every step.
    bool UsesCurveFactor() const
    {
        const UInt16 mode = m_Curve.GetMode();
        return mode == kMinMaxCurveCurve || mode == kMinMaxCurveTwoCurves;
    }
    // At birth of the particles [from, to) emitted at system time: constant
    // factors add once to velocity, curve factors store the velocity.
    void ApplyAtBirth(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                      ParticleBuffer& particles, size_t from, size_t to, float time) const;
    // Per step: the source velocity times the factor into animatedVelocity.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleBuffer& particles,
                size_t from, size_t to) const;

    SInt32 m_Mode = kInitial;
    MinMaxCurve m_Curve;
};

class InheritVelocityModulePropertyBindings : public ParticleModulePropertyBindings<InheritVelocityModule>
{
public:
    InheritVelocityModulePropertyBindings();
};
