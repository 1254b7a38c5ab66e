#pragma once

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleModulePropertyBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

// Per-particle random stream of the limits.
constexpr UInt32 kParticleStreamClampVelocity = 0x13371337u;

// Slows particles faster than a limit over their life: the speed, or each
// axis in simulation, world or local space; dampen is the share of the
// excess removed per 1/30 s.
class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule();

    static const char* GetTypeString() { return "ClampVelocityModule"; }

    // The four curves keep their values.
    void Reset();
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }

    // Rewrites the velocities of the particles [from, to).
    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleBuffer& particles,
                size_t from, size_t to, const float deltaTime[4]) const;

    MinMaxCurve x, y, z;
    MinMaxCurve magnitude;
    bool separateAxis = false;
    bool inWorldSpace = false;
    float dampen = 1.0f;
};

class ClampVelocityModulePropertyBindings : public ParticleModulePropertyBindings<ClampVelocityModule>
{
public:
    ClampVelocityModulePropertyBindings();
};
