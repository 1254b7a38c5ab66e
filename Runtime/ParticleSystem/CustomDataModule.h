#pragma once

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleModulePropertyBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

// Per-particle random streams: vector component j of stream i uses
// kParticleStreamCustomVector + 4 i + j, colour stream i
// kParticleStreamCustomColor - i.
constexpr UInt32 kParticleStreamCustomVector = 0x73A7F7BBu;
constexpr UInt32 kParticleStreamCustomColor = 0x73A7F7BAu;

// Fills the particles' two custom data streams from up to four curves over
// their age, or from a colour written as four floats.
class CustomDataModule : public ParticleSystemModule
{
public:
    enum Mode : SInt32
    {
        kDisabled = 0,
        kVector = 1,
        kColor = 2,
    };
    static constexpr int kStreamCount = 2;

    CustomDataModule();

    static const char* GetTypeString() { return "CustomDataModule"; }

    void Reset();
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kModes[kStreamCount] = {"mode0", "mode1"};
        static const char* const kCounts[kStreamCount] = {"vectorComponentCount0", "vectorComponentCount1"};
        static const char* const kColors[kStreamCount] = {"color0", "color1"};
        static const char* const kVectors[kStreamCount][4] = {{"vector0_0", "vector0_1", "vector0_2", "vector0_3"},
                                                              {"vector1_0", "vector1_1", "vector1_2", "vector1_3"}};
        TransferHeader(transfer);
        for (int i = 0; i < kStreamCount; ++i)
        {
            transfer.Transfer(mode[i], kModes[i]);
            transfer.Transfer(vectorComponentCount[i], kCounts[i]);
            transfer.Transfer(colors[i], kColors[i]);
            for (int j = 0; j < 4; ++j)
                transfer.Transfer(vectors[i][j], kVectors[i][j]);
        }
    }

    // Vector streams for the particles [from, to); colour streams for every
    // particle.
    void Update(ParticleBuffer& particles, size_t from, size_t to) const;

    SInt32 mode[kStreamCount];
    SInt32 vectorComponentCount[kStreamCount];
    MinMaxCurve vectors[kStreamCount][4];
    MinMaxGradient colors[kStreamCount];
};

class CustomDataModulePropertyBindings : public ParticleModulePropertyBindings<CustomDataModule>
{
public:
    CustomDataModulePropertyBindings();
};
