#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/math/Vector3f.h"

// One particle of the legacy emitter (48 bytes), its arrays aligned to 16
// so that every record starts on a vector boundary.
struct alignas(16) LegacyParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    // Seconds left; the particle dies when it reaches 0.
    float energy;
    float startEnergy;
    // 8-bit r, g, b, a, red in the lowest byte.
    UInt32 color;
};
static_assert(sizeof(LegacyParticle) == 48, "the legacy particle record");
static_assert(alignof(LegacyParticle) == 16, "the legacy particle record's alignment");

// What an emitter hands its animator each update.
struct LegacyParticleUpdateData
{
    Vector3f boundsMin = Vector3f(0, 0, 0);
    Vector3f boundsMax = Vector3f(0, 0, 0);
    float maxParticleSize = 0.0f;
    float grownMaxParticleSize = 0.0f;
    float maxEnergy = 0.0f;
    bool useWorldSpace = true;
    // Set once the emitter has emitted; never cleared.
    bool hasEmitted = false;
    bool isEmitting = false;
};

// The legacy unit's cap on particles per emitter and per emission.
constexpr size_t kMaxLegacyParticles = 16250;
