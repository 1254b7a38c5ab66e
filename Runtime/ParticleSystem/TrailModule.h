#pragma once

#include <algorithm>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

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
    }
    void CheckConsistency()
    {
        ratio = std::clamp(ratio, 0.0f, 1.0f);
        lifetime.SetScalar(std::clamp(lifetime.GetScalar(), 0.0f, 1.0f));
        lifetime.UpdatePolynomialCache();
        minVertexDistance = std::max(minVertexDistance, 0.0f);
        widthOverTrail.SetScalar(std::max(widthOverTrail.GetScalar(), 0.0f));
        widthOverTrail.UpdatePolynomialCache();
    }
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
            worldSpaceChanged = true;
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
    // Run time: a transfer changed worldSpace (the trails are rebuilt).
    bool worldSpaceChanged = false;
};
