#pragma once

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleModulePropertyBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/math/XorshiftRandom.h"

class WindZone;

// Per-particle random stream of the force factors.
constexpr UInt32 kParticleStreamForce = 306581307u;

// A force over the particle's life, per axis, in local or world space, added
// to velocity; its random factors are fixed per particle or drawn every step.
class ForceModule : public ParticleSystemModule
{
public:
    ForceModule();

    static const char* GetTypeString() { return "ForceModule"; }

    // Leaves the enabled flag.
    void Reset();
    // Stored constants that no force can be (NaN, infinities) are replaced.
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }

    void ResetSeed(const ParticleSystemSettings& settings) { frameRandom.Seed(UInt32(settings.randomSeed)); }
    // velocity += force x step for the particles [from, to); x's mode picks
    // how all three axes evaluate.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleBuffer& particles,
                size_t from, size_t to, const float deltaTime[4]);
    // Procedural systems: the integrated force into velocity and position of
    // every particle.
    void IntegrateProcedural(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                             ParticleBuffer& particles);
    // The box of the displacement the force can cause in time seconds.
    void GetBoundsExpansion(Vector3f& outMin, Vector3f& outMax, const Matrix4x4f& worldToSimulation, float time);

    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;
    XorshiftRandom4 frameRandom;
};

// One active wind zone as the update reads it (world space).
struct WindZoneSample
{
    float position[3];
    float direction[3];
    SInt32 mode;
    float radius;
    float strength;
};
static_assert(sizeof(WindZoneSample) == 36, "the table's record");

// Wind zones push particles: directional ones along their forward axis,
// spherical ones toward their centre with a quadratic falloff.
class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule();

    static const char* GetTypeString() { return "ExternalForcesModule"; }

    void Reset();
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }

    // The context's table from the active, enabled zones of the list, at
    // time (seconds) for the pulses.
    static void BuildWindZoneTable(ParticleSystemUpdateContext& context, WindZone* const* zones, size_t zoneCount,
                                   double time);
    static void ReleaseWindZoneTable(ParticleSystemUpdateContext& context);
    void Update(const ParticleSystemUpdateContext& context, ParticleBuffer& particles, size_t from, size_t to,
                const float deltaTime[4]) const;

    float multiplier = 1.0f;
};

class ForceModulePropertyBindings : public ParticleModulePropertyBindings<ForceModule>
{
public:
    ForceModulePropertyBindings();
};

class ExternalForcesModulePropertyBindings : public ParticleModulePropertyBindings<ExternalForcesModule>
{
public:
    ExternalForcesModulePropertyBindings();
};
