#pragma once

#include "Runtime/ParticleSystem/ParticleModulePropertyBindings.h"

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector3f.h"

struct ParticleBuffer;
struct ParticleSystemSettings;
struct ParticleSystemState;

// Per-particle random stream of the three velocity axes.
constexpr UInt32 kParticleStreamVelocity = 0xE0FBD834u;

// Velocity over lifetime, added for each step.
class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() { Reset(); }

    static const char* GetTypeString() { return "VelocityModule"; }

    void Reset()
    {
        enabled = false;
        for (MinMaxCurve* c : {&x, &y, &z})
            c->Reset(kMinMaxCurveConstant, 0.0f);
        inWorldSpace = false;
    }
    // Stored constants no velocity can be (NaN, infinities) are replaced.
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }

    // animatedVelocity += the curves' velocity at each particle's age, in
    // simulation space, for the particles [first, end); x's mode picks how
    // all three axes evaluate.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleBuffer& particles,
                size_t first, size_t end) const;
    // Procedural systems: the displacement since birth into position and the
    // current velocity into animatedVelocity, for every particle.
    void ApplyProcedural(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                         ParticleBuffer& particles);
    // The box of the displacement over time seconds; world-space values are
    // carried through the 3x3 part of matrix (world to simulation).
    void GetBoundsContribution(Vector3f& outMin, Vector3f& outMax, const Matrix4x4f& matrix, float time);

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
};

class VelocityModulePropertyBindings : public ParticleModulePropertyBindings<VelocityModule>
{
public:
    VelocityModulePropertyBindings();
};
