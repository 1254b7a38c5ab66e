#pragma once

#include <algorithm>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/core/object/PPtr.h"

// The type name of the light a lights module copies (the particles module
// does not depend on graphics).
struct ParticleLightReference
{
    static constexpr const char* kTypeName = "Light";
};

// Lights that follow a share of the particles.
class LightsModule : public ParticleSystemModule
{
public:
    LightsModule() { Reset(); }

    static const char* GetTypeString() { return "LightsModule"; }

    // Every setting but the light; the live lights are released.
    void Reset()
    {
        enabled = false;
        ratio = 0.0f;
        randomDistribution = color = range = intensity = true;
        rangeCurve.Reset(kMinMaxCurveConstant, 1.0f);
        intensityCurve.Reset(kMinMaxCurveConstant, 1.0f);
        maxLights = 20;
        ReleaseLights();
    }
    void CheckConsistency()
    {
        ratio = std::clamp(ratio, 0.0f, 1.0f);
        for (MinMaxCurve* c : {&rangeCurve, &intensityCurve})
        {
            c->SetScalar(std::max(c->GetScalar(), 0.0f));
            c->UpdatePolynomialCache();
        }
        maxLights = std::max(maxLights, SInt32(0));
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(ratio, "ratio");
        transfer.Transfer(light, "light");
        transfer.Transfer(randomDistribution, "randomDistribution");
        transfer.Transfer(color, "color");
        transfer.Transfer(range, "range");
        // The four flags end on a 4-byte boundary; the stored form has no
        // alignment step here.
        transfer.Transfer(intensity, "intensity");
        transfer.Transfer(rangeCurve, "rangeCurve");
        transfer.Transfer(intensityCurve, "intensityCurve");
        transfer.Transfer(maxLights, "maxLights");
    }

    // Empties the list of live lights (their nodes belong to the lights
    // behaviour, which counts them here).
    void ReleaseLights() { liveLightCount = 0; }

    float ratio = 0.0f;
    PPtr<ParticleLightReference> light;
    bool randomDistribution = true, color = true, range = true, intensity = true;
    MinMaxCurve rangeCurve, intensityCurve;
    SInt32 maxLights = 20;
    size_t liveLightCount = 0;
};
