#pragma once

#include "Runtime/ParticleSystem/ParticleModulePropertyBindings.h"

#include <algorithm>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

struct ParticleBuffer;
struct ParticleSystemSettings;
struct ParticleSystemState;

// Per-particle random streams of the trails.
constexpr UInt32 kParticleStreamTrailLifetime = 0x34BBAB1Bu;
constexpr UInt32 kParticleStreamTrailRatio = 0x8ABFF360u;
constexpr UInt32 kParticleStreamTrailColorOverLifetime = 0x591BC05Cu;
constexpr UInt32 kParticleStreamTrailWidth = 0xFEDC345Bu;
constexpr UInt32 kParticleStreamTrailColorOverTrail = 0x6CF2AC20u;

// Ribbons behind a share of the particles.
class TrailModule : public ParticleSystemModule
{
public:
    TrailModule() { Reset(); }

    static const char* GetTypeString() { return "TrailModule"; }

    void Reset()
    {
        enabled = false;
        ratio = 1.0f;
        lifetime.Reset(kMinMaxCurveConstant, 1.0f);
        minVertexDistance = 0.2f;
        textureMode = 0;
        worldSpace = false;
        dieWithParticles = sizeAffectsWidth = true;
        sizeAffectsLifetime = false;
        inheritParticleColor = true;
        colorOverLifetime.Reset(kMinMaxGradientSingleColor);
        widthOverTrail.Reset(kMinMaxCurveConstant, 1.0f);
        colorOverTrail.Reset(kMinMaxGradientSingleColor);
        trailsNeedReset = false;
        trailTime = 0.0f;
        estimatedVertexCount = 0;
    }
    void CheckConsistency();
    // A new value drops the histories at the next update.
    void SetWorldSpace(bool value)
    {
        if (value != worldSpace)
        {
            worldSpace = value;
            trailsNeedReset = true;
        }
    }
    // Records and expires the positions of the particles from first on, one
    // simulation pass of deltaTime later.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemState& state, ParticleBuffer& particles,
                size_t first, float deltaTime);
    // estimatedVertexCount from the histories: 2 n + 4 for a particle with n
    // recorded positions, nothing for one without.
    void UpdateVertexEstimate(const ParticleBuffer& particles);
    // The trail lifetime of particle i in seconds.
    float GetLifetimeSeconds(const ParticleBuffer& particles, size_t i) const;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(ratio, "ratio");
        transfer.Transfer(lifetime, "lifetime");
        transfer.Transfer(minVertexDistance, "minVertexDistance");
        transfer.Transfer(textureMode, "textureMode");
        const bool wasWorldSpace = worldSpace;
        transfer.Transfer(worldSpace, "worldSpace");
        if (worldSpace != wasWorldSpace)
            trailsNeedReset = true;
        transfer.Transfer(dieWithParticles, "dieWithParticles");
        transfer.Transfer(sizeAffectsWidth, "sizeAffectsWidth");
        transfer.Transfer(sizeAffectsLifetime, "sizeAffectsLifetime");
        transfer.Transfer(inheritParticleColor, "inheritParticleColor");
        transfer.Align();
        transfer.Transfer(colorOverLifetime, "colorOverLifetime");
        transfer.Transfer(widthOverTrail, "widthOverTrail");
        transfer.Transfer(colorOverTrail, "colorOverTrail");
    }

    float ratio = 1.0f;
    MinMaxCurve lifetime;
    float minVertexDistance = 0.2f;
    SInt32 textureMode = 0;
    bool worldSpace = false;
    bool dieWithParticles = true, sizeAffectsWidth = true, sizeAffectsLifetime = false, inheritParticleColor = true;
    MinMaxGradient colorOverLifetime;
    MinMaxCurve widthOverTrail;
    MinMaxGradient colorOverTrail;
    // Run time: worldSpace changed (the next update drops every history, its
    // positions are in the other space); the module's clock, the sum of the
    // steps since the reset, which every recorded position carries; the
    // trail vertices the last step's histories need.
    bool trailsNeedReset = false;
    float trailTime = 0.0f;
    UInt64 estimatedVertexCount = 0;
};

class TrailModulePropertyBindings : public ParticleModulePropertyBindings<TrailModule>
{
public:
    TrailModulePropertyBindings();
};
