#pragma once

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleModulePropertyBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/XorshiftRandom.h"

// Per-particle random streams of the main module.
constexpr UInt32 kParticleStreamRotationDirection = 0xFF2BB1A4u;
constexpr UInt32 kParticleStreamGravityModifier = 0xE2B7C3C3u;
constexpr UInt32 kParticleStreamStartSpeed = 0x96AA4DE3u;

// What a script passes to emit particles: one particle record and a flag per
// start value it supplies.
struct ParticleSystemEmitParams
{
    ParticleRecord m_Particle;
    bool m_PositionSet = false;
    bool m_VelocitySet = false;
    bool m_AxisOfRotationSet = false;
    bool m_RotationSet = false;
    bool m_AngularVelocitySet = false;
    bool m_StartSizeSet = false;
    bool m_StartColorSet = false;
    bool m_RandomSeedSet = false;
    bool m_StartLifetimeSet = false;
    bool m_ApplyShapeToPosition = false;
};
static_assert(sizeof(ParticleSystemEmitParams) == 132, "the record and ten flag bytes, padded");

// The main module: start values of new particles, the rotation-direction
// chance, gravity and the particle cap. Always enabled.
class InitialModule : public ParticleSystemModule
{
public:
    InitialModule();

    static const char* GetTypeString() { return "InitialModule"; }

    void Reset();
    void CheckConsistency();
    // Version 3; the particle system's legacy inherit velocity is read from
    // version 1, a float gravity modifier up to version 2.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void ResetSeed(const ParticleSystemSettings& settings) { random.Seed(UInt32(settings.randomSeed)); }
    void SetInheritedProperties(UInt32 color, const Vector3f& size, const Vector3f& rotation,
                                const Vector3f& axisOfRotation);
    // The gravity vector, (0, 0, 0) without a gravity modifier; without the
    // physics module (0, -9.81, 0) with a warning once per process.
    Vector3f GetGravity() const;
    // Start values of the particles from firstIndex (a multiple of 4) to the
    // end of the buffer, born at time within the loop.
    void Start(const ParticleSystemSettings& settings, ParticleBuffer& particles, const Matrix4x4f& emitter,
               size_t firstIndex, float time);
    // The particles of one procedural batch that are still alive, appended
    // at particleCount (advanced by the particles written) with their age.
    void StartProcedural(const ParticleSystemSettings& settings, ParticleBuffer& particles, const Matrix4x4f& emitter,
                         const Vector3f& emitterVelocity, const ParticleEmissionBatch& batch, size_t& particleCount);
    // The start values a script left unset in count records, at the
    // system's playback time; with every flag set nothing is drawn.
    void FillEmitParams(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                        const ParticleBuffer& particles, const Matrix4x4f& emitter,
                        const ParticleSystemEmitParams& params, ParticleRecord* records, size_t count);
    // Gravity into velocity and the per-step accumulators cleared for the
    // particles [from, to).
    void ApplyGravity(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                      ParticleBuffer& particles, size_t from, size_t to, const float deltaTime[4],
                      bool clearRotationalSpeed);

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startSizeY;
    MinMaxCurve startSizeZ;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    MinMaxCurve gravityModifier;
    float randomizeRotationDirection = 0.0f;
    // Only read from the oldest data.
    float inheritVelocity = 0.0f;
    SInt32 maxNumParticles = 1000;
    bool size3D = false;
    bool rotation3D = false;
    XorshiftRandom4 random;
    // Run-time values a sub-emitter birth inherits from its parent.
    UInt32 inheritColor = 0xFFFFFFFFu;
    Vector3f inheritSize = Vector3f(1, 1, 1);
    Vector3f inheritRotation = Vector3f(0, 0, 0);
    Vector3f inheritAxisOfRotation = Vector3f(0, 0, 0);
};

// The module's own animated properties (the system-wide table puts the
// system's "looping", "simulationSpeed" and "startDelay" before them).
class InitialModulePropertyBindings : public ParticleModulePropertyBindings<InitialModule>
{
public:
    InitialModulePropertyBindings();
};

// Whether the process has logged the missing-physics gravity warning (tests
// reset it).
bool& InitialModuleGravityWarningLogged();

template <class TransferFunction> void InitialModule::Transfer(TransferFunction& transfer)
{
    constexpr bool kVersioned = TransferFunction::kIsReading && requires
    {
        transfer.DidReadLastProperty();
    };
    transfer.SetVersion(3);
    enabled = true;
    TransferHeader(transfer);
    transfer.Transfer(startLifetime, "startLifetime");
    transfer.Transfer(startSpeed, "startSpeed");
    transfer.Transfer(startColor, "startColor");
    transfer.Transfer(startSize, "startSize");
    transfer.Transfer(startSizeY, "startSizeY");
    transfer.Transfer(startSizeZ, "startSizeZ");
    transfer.Transfer(startRotationX, "startRotationX");
    transfer.Transfer(startRotationY, "startRotationY");
    transfer.Transfer(startRotation, "startRotation");
    transfer.Transfer(randomizeRotationDirection, "randomizeRotationDirection");
    transfer.Transfer(maxNumParticles, "maxNumParticles");
    transfer.Transfer(size3D, "size3D");
    transfer.Transfer(rotation3D, "rotation3D");
    transfer.Align();
    bool floatGravity = false;
    if constexpr (kVersioned)
    {
        if (transfer.IsStoredVersionAtMost(1))
            transfer.Transfer(inheritVelocity, "inheritVelocity");
        floatGravity = transfer.IsStoredVersionAtMost(2);
        if (floatGravity)
        {
            float modifier = 0.0f;
            transfer.Transfer(modifier, "gravityModifier");
            gravityModifier.Reset(kMinMaxCurveConstant, transfer.DidReadLastProperty() ? modifier : 0.0f);
        }
    }
    if (!floatGravity)
        transfer.Transfer(gravityModifier, "gravityModifier");
}
