#pragma once

#include "Runtime/ParticleSystem/ParticleModulePropertyBindings.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"

struct ParticleBuffer;

// Per-particle random streams of the sheet.
constexpr UInt32 kParticleStreamStartFrame = 0x56B3DBB0u;
constexpr UInt32 kParticleStreamFrameOverTime = 0x13740583u;
constexpr UInt32 kParticleStreamSheetRow = 0xAF502044u;

// Texture sheet animation: the frame of a tiled texture over the lifetime.
class UVModule : public ParticleSystemModule
{
public:
    UVModule() { Reset(); }

    static const char* GetTypeString() { return "UVModule"; }

    void Reset()
    {
        enabled = false;
        frameOverTime.Reset(kMinMaxCurveCurve, 0.9999f);
        startFrame.Reset(kMinMaxCurveConstant, 0.0f);
        tilesX = tilesY = 1;
        animationType = 0;
        rowIndex = 0;
        cycles = 1.0f;
        uvChannelMask = -1;
        flipU = flipV = 0.0f;
        randomRow = true;
    }
    void CheckConsistency()
    {
        // NaN passes the clamps below.
        particle_stored_values::NotNaNConstants(frameOverTime, 0.9999f, "UVModule.frameOverTime");
        particle_stored_values::NotNaNConstants(startFrame, 0.0f, "UVModule.startFrame");
        flipU = particle_stored_values::NotNaN(flipU, 0.0f, "UVModule.flipU");
        flipV = particle_stored_values::NotNaN(flipV, 0.0f, "UVModule.flipV");
        // An infinite count has no whole number to truncate to.
        cycles = particle_stored_values::Finite(cycles, 1.0f, "UVModule.cycles");
        for (MinMaxCurve* c : {&frameOverTime, &startFrame})
        {
            c->SetScalar(std::clamp(c->GetScalar(), 0.0f, 0.9999f));
            c->UpdatePolynomialCache();
        }
        tilesX = std::max(tilesX, SInt32(1));
        tilesY = std::max(tilesY, SInt32(1));
        animationType = std::clamp(animationType, SInt32(0), SInt32(1));
        rowIndex = std::clamp(rowIndex, SInt32(0), tilesY - 1);
        cycles = std::max(std::trunc(cycles), 1.0f);
        flipU = std::clamp(flipU, 0.0f, 1.0f);
        flipV = std::clamp(flipV, 0.0f, 1.0f);
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(startFrame, "startFrame");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(uvChannelMask, "uvChannelMask");
        transfer.Transfer(flipU, "flipU");
        transfer.Transfer(flipV, "flipV");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }

    // One sheet position in [0, 1) per particle (how far through the sheet,
    // or through the particle's row, its tile lies) into out, which holds
    // the count raised to a multiple of 4; the lanes past the count repeat
    // the last particle.
    void ComputeSheetPositions(const ParticleBuffer& particles, float* out) const;

    MinMaxCurve frameOverTime, startFrame;
    SInt32 tilesX = 1, tilesY = 1;
    SInt32 animationType = 0;
    SInt32 rowIndex = 0;
    float cycles = 1.0f;
    SInt32 uvChannelMask = -1;
    float flipU = 0.0f, flipV = 0.0f;
    bool randomRow = true;
};

class UVModulePropertyBindings : public ParticleModulePropertyBindings<UVModule>
{
public:
    UVModulePropertyBindings();
};
