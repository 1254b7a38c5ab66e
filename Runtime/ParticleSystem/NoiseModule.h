#pragma once

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleModulePropertyBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"

// Per-particle random stream of the strengths.
constexpr UInt32 kParticleStreamNoise = 0x3EDCBA94u;

// Turbulence: the curl of three fractal gradient-noise fields around each
// particle, added to its per-step velocity, in jobs of about 500 particles.
class NoiseModule : public ParticleSystemModule
{
public:
    static constexpr size_t kParticlesPerJob = 500;

    NoiseModule();

    static const char* GetTypeString() { return "NoiseModule"; }

    void Reset();
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(strength, "strength");
        transfer.Transfer(strengthY, "strengthY");
        transfer.Transfer(strengthZ, "strengthZ");
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
        transfer.Transfer(frequency, "frequency");
        transfer.Transfer(damping, "damping");
        transfer.Align();
        transfer.Transfer(octaves, "octaves");
        transfer.Transfer(octaveMultiplier, "octaveMultiplier");
        transfer.Transfer(octaveScale, "octaveScale");
        transfer.Transfer(quality, "quality");
        transfer.Transfer(scrollSpeed, "scrollSpeed");
        transfer.Transfer(remap, "remap");
        transfer.Transfer(remapY, "remapY");
        transfer.Transfer(remapZ, "remapZ");
        transfer.Transfer(remapEnabled, "remapEnabled");
    }

    void ResetScroll() { scrollOffset = 0.0f; }
    // Noise into animatedVelocity of the particles [from, to); a full step
    // also advances the scroll. time is the system time within the loop.
    void Update(const ParticleSystemSettings& settings, ParticleBuffer& particles, size_t from, size_t to,
                const float deltaTime[4], bool fullStep, float time);

    // The jobs' ranges of an update: ceil(n / 500) jobs of equal size
    // rounded up to four particles, the last taking the rest.
    struct JobRange
    {
        size_t from, to;
    };
    static size_t CountJobs(size_t from, size_t to);
    static JobRange GetJobRange(size_t from, size_t to, size_t job);

    // The fractal field's derivatives with respect to its first two inputs
    // for dimensions 1 to 3 (tests and the kernels).
    void FractalDerivatives(int dimensions, const float input[3], float out[2]) const;

    MinMaxCurve strength, strengthY, strengthZ;
    bool separateAxes = false;
    float frequency = 0.5f;
    bool damping = true;
    SInt32 octaves = 1;
    float octaveMultiplier = 0.5f;
    float octaveScale = 2.0f;
    SInt32 quality = 2;
    MinMaxCurve scrollSpeed;
    MinMaxCurve remap, remapY, remapZ;
    bool remapEnabled = false;
    // Run time: the accumulated scroll.
    float scrollOffset = 0.0f;

private:
    struct Job;
    static void RunJob(void* userData, unsigned index);
    void RunRange(const ParticleSystemSettings& settings, ParticleBuffer& particles, size_t from, size_t to,
                  const float offsets[3]) const;
};

class NoiseModulePropertyBindings : public ParticleModulePropertyBindings<NoiseModule>
{
public:
    NoiseModulePropertyBindings();
};

// The improved-noise permutation, twice (512 entries).
const UInt8* GetParticleNoisePermutation();
