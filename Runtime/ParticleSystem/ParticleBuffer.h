#pragma once

#include <atomic>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/containers/dynamic_bitset.h"

// The record scripts read and write particles through: the fields follow one
// another with no gaps.
struct ParticleRecord
{
    float position[3];
    float velocity[3];
    float animatedVelocity[3];
    float inheritedVelocity[3];
    float axisOfRotation[3];
    float rotation[3];
    float angularVelocity[3];
    float startSize[3];
    UInt8 startColor[4];
    UInt32 randomSeed;
    float remainingLifetime;
    float startLifetime;
    float emitAccumulator[2];
};
static_assert(sizeof(ParticleRecord) == 120, "the script record's layout");

// One collision of the last step; the first four fields are what scripts
// receive.
struct ParticleCollisionRecord
{
    float intersection[3];
    float normal[3];
    float velocity[3];
    SInt32 colliderInstanceID;
    SInt32 receiverInstanceID;
};

// Per-particle rings of past positions for trails, particle-major.
struct ParticleTrails
{
    static constexpr UInt64 kKeepRingLength = ~UInt64(0);

    struct Entry
    {
        float x, y, z, w;
    };
    dynamic_array<Entry> positions;
    dynamic_array<UInt64> headIndex;
    dynamic_array<UInt64> startIndex;
    dynamic_array<UInt64> positionCount;
    UInt64 particleCapacity = 0;
    UInt64 positionsPerParticle = 4;

    // Sizes the store for capacity particles with the given ring length
    // (kKeepRingLength keeps it; at least 4). Growing or a new length copies
    // each ring from its oldest entry, so every start becomes 0.
    // False, with the store unchanged, when its storage cannot be had.
    bool Reserve(UInt64 capacity, UInt64 ringLength);
    // Per-particle indices for count particles; new ones start empty.
    bool Resize(size_t count);
    void Move(size_t dst, size_t src);
    // Empties every ring (the store keeps its size).
    void ResetAll();
};

// The most particles one system's store holds, whatever its max particles
// say: about 64 MiB of particle arrays, what a device can spare for one
// system (a limit of 2^31-1 with a huge emission rate would ask for
// gigabytes in one step).
constexpr size_t kParticleStoreLimit = size_t(1) << 20;

// The structure-of-arrays store of a particle system's live particles: one
// array of 32-bit values per attribute, so loops run four particles wide.
// Optional arrays exist only while a module or a script needs them.
struct ParticleBuffer
{
    ParticleBuffer();

    size_t GetCount() const { return position[0].size(); }

    // Both give false when storage cannot be had: a failed Resize leaves
    // the count (and every particle) as it was.
    bool Reserve(size_t capacity);
    bool Resize(size_t count);
    // Copies particle src over dst in every present per-particle array
    // (trigger bits stay).
    void MoveParticle(size_t dst, size_t src);
    // Moves the last particle into slot i and shrinks by one.
    void KillParticle(size_t i);

    // Adding particles: PrepareAdd clips the request to maxNumParticles and
    // sizes an aligned block starting at a multiple of 4 for the caller to
    // initialise (a block of no particles when storage cannot be had);
    // CompleteAdd closes the gap after the old particles.
    struct AddBlock
    {
        size_t oldCount;
        size_t first;
        size_t count;
    };
    AddBlock PrepareAdd(size_t requested, size_t maxNumParticles);
    // After a block of count particles was written at start (a multiple of
    // 4) for particles ending at destination: the last min(start -
    // destination, count) of them move down in ascending order and the
    // buffer ends after them (the new particles' order is not kept).
    void CloseGap(size_t start, size_t destination, size_t count);
    void CompleteAdd(const AddBlock& block);

    void EnableAxisOfRotation();
    void EnableAngularVelocity();
    void Enable3DRotation();
    void Enable3DSize();
    void EnableInheritedVelocity();
    void EnableLightBits();
    void EnableTrails();
    void EnableCustomData(int stream);
    void SetEmitAccumulatorCount(int count);
    void SetTriggerBitsEnabled(bool on);
    void SetSendCollisionEvents(bool on);

    void CopyToRecords(ParticleRecord* records, size_t count, size_t first) const;
    void CopyFromRecords(const ParticleRecord* records, size_t count, size_t first);

    void AddReference() { refCount.fetch_add(1, std::memory_order_acq_rel); }
    // True when this dropped the last reference: the caller then frees.
    bool Release() { return refCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }

    dynamic_array<float> position[3];
    dynamic_array<float> velocity[3];
    dynamic_array<float> animatedVelocity[3];
    dynamic_array<float> inheritedVelocity[3];
    dynamic_array<float> axisOfRotation[3];
    dynamic_array<float> rotation[3];
    dynamic_array<float> angularVelocity[3];
    dynamic_array<float> size[3];
    dynamic_array<UInt32> color;
    dynamic_array<UInt32> randomSeed;
    dynamic_array<float> agePercent;
    dynamic_array<float> invStartLifetime;
    dynamic_array<float> emitAccumulator[2];
    dynamic_bitset lightBits;
    dynamic_array<ParticleCollisionRecord> collisionEvents;
    dynamic_array<SInt32> triggerLists[4];
    dynamic_bitset triggerBits;
    ParticleTrails trails;
    dynamic_array<float> customData[2][4];

    UInt8 hasAxisOfRotation = 0;
    UInt8 hasAngularVelocity = 0;
    UInt8 uses3DRotation = 0;
    UInt8 uses3DSize = 0;
    UInt8 hasInheritedVelocity = 0;
    UInt8 hasLightBits = 0;
    UInt8 hasTrails = 0;
    UInt8 hasCustomData[2] = {0, 0};
    UInt8 sendCollisionEvents = 0;
    UInt8 hasTriggerBits = 0;
    SInt32 emitAccumulatorCount = 0;
    std::atomic<SInt32> refCount{1};
    // The owning system's module record, freed with the buffer by whoever
    // drops the last reference.
    void* ownedModules = nullptr;

private:
    // Calls f on every present per-particle array of 32-bit values.
    template <typename F> void ForEachArray(F&& f);
    size_t Capacity() const { return position[0].capacity(); }
    void SizeNew(dynamic_array<float>& array, float value);
};
