#pragma once

#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Matrix3x3f.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/XorshiftRandom.h"

// The emission bookkeeping of one system (birth sub-emitters use copies):
// the interval of the last rate computation, the fractional particle carried
// on, and the generator of rate and burst draws.
struct EmissionState
{
    // 1 / particles owed by the last rate computation (1 below 0.0001).
    float inverseCount = 0.0f;
    // Fraction carried into the next computation, in [0, 1).
    float fraction = 0.0f;
    XorshiftRandom random;

    EmissionState() { random.Seed(0); }
    // At Play: both floats 0, the generator seeded with the system's seed.
    void Restart(UInt32 seed)
    {
        inverseCount = fraction = 0.0f;
        random.Seed(seed);
    }
};

// One record of procedural emission: when in the loop it was emitted, how
// long ago, the carried fraction and spacing of its rate particles, and how
// many particles it holds (the first rateCount spread over its step).
struct ParticleEmissionBatch
{
    float emitTime = 0.0f;
    float age = 0.0f;
    float carryAtEmission = 0.0f;
    float spacing = 0.0f;
    UInt64 count = 0;
    UInt64 rateCount = 0;
};

// The run-time state of a particle system; never serialized.
struct ParticleSystemState
{
    ParticleSystemState();

    // Time forward by one simulation step: a looping system wraps once past
    // the loop's end (an exact end does not wrap), another stops at it.
    void AdvanceTime(const ParticleSystemSettings& settings, float deltaTime);

    // Scaled time not yet simulated.
    float pendingTime = 0.0f;
    float startDelayRemaining = 0.0f;
    // 0 stopped, 1 playing, 2 paused.
    SInt32 playState = 0;
    UInt8 needsRestart = 1;
    UInt8 stopEmitting = 0;
    // Particles the collision module may still query this step (a multiple
    // of 4), and where the next budgeted query starts.
    SInt64 raycastBudgetThisStep = 0;
    UInt64 nextCollisionIndex = 0;
    UInt8 isSubEmitter = 0;
    UInt8 isProcedural = 1;
    UInt8 preventCulling = 0;
    UInt8 scaleChanged = 0;
    UInt8 rotation3DByScript = 0;
    UInt8 size3DByScript = 0;
    UInt8 culled = 0;
    UInt8 firstStepPending = 1;
    double cullTime = 0.0;
    double stopTime = 0.0;
    SInt32 loopCount = 0;
    Matrix4x4f simulationToWorld;
    Matrix4x4f emitterLocalToWorld;
    Matrix4x4f worldToSimulation;
    Matrix3x3f emitterPose;
    Vector3f previousEmitterPosition = Vector3f(0, 0, 0);
    Vector3f emitterVelocity = Vector3f(0, 0, 0);
    Vector3f shapeScale = Vector3f(1, 1, 1);
    Vector3f emitterScale = Vector3f(1, 1, 1);
    UInt8 hasRigidbodyVelocity = 0;
    // Set once the system was told it hit the store's limit, or that its
    // store could not grow: said once per system, not every step.
    UInt8 reportedStoreLimit = 0;
    UInt8 reportedStoreGrowth = 0;
    // Set once a module could not get its scratch memory for a step.
    UInt8 reportedModuleScratch = 0;
    Vector3f previousRigidbodyPosition = Vector3f(0, 0, 0);
    Vector3f rigidbodyPosition = Vector3f(0, 0, 0);
    Vector3f rigidbodyVelocity = Vector3f(0, 0, 0);
    Vector3f boundsMin;
    Vector3f boundsMax;
    float maxParticleSize = 0.0f;
    // Playback time within the current loop.
    float time = 0.0f;
    dynamic_array<ParticleEmissionBatch> emissionBatches;
    EmissionState emissionState;
};

class ParticleSystem;

// One entry of an update's sub-emitter target block.
struct alignas(16) SubEmitterTarget
{
    // Birth targets only: the child's start lifetime scalar, its start delay
    // at time 0 and its duration (the largest float when it loops).
    float childStartLifetime = 0.0f;
    float childStartDelay = 0.0f;
    float childDuration = 0.0f;
    SInt32 properties = 0;
    ParticleSystem* child = nullptr;
};

// The tables of one update of one system, on the updating thread's stack.
struct ParticleSystemUpdateContext
{
    ParticleSystemUpdateContext(ParticleSystem* system, ParticleSystemSettings* settings, ParticleSystemState* state)
        : system(system), settings(settings), state(state)
    {
    }

    // The sub-emitter target block of an update (birth, then collision,
    // then death targets), each child readied for being driven.
    void CollectSubEmitters(ParticleSystem& parent);
    void PrepareSubEmitter(SubEmitterTarget& target, ParticleSystem& child, SInt32 properties);
    // Frees the target block, the collision data and the wind-zone table.
    void Release();
    // A module skips its work this step for want of scratch memory: said
    // once per system.
    void ReportScratchFailure(const char* module);

    ParticleSystem* system;
    ParticleSystemSettings* settings;
    ParticleSystemState* state;
    SubEmitterTarget* subEmitterTargets = nullptr;
    size_t subEmitterTargetCount = 0;
    SubEmitterTarget* birthTargets = nullptr;
    size_t birthTargetCount = 0;
    SubEmitterTarget* collisionTargets = nullptr;
    size_t collisionTargetCount = 0;
    SubEmitterTarget* deathTargets = nullptr;
    size_t deathTargetCount = 0;
    const void* windZones = nullptr;
    size_t windZoneCount = 0;
    float windTime = 0.0f;
    void* collisionData = nullptr;
    size_t collisionDataCount = 0;
};
