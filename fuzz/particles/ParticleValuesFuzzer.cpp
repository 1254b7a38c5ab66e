// Reads random bytes as a particle system's stored values (its settings
// inside a version-5 system, the main and emission modules, a gradient)
// through the plain, byte-swapped and type-tree-checked readers. The first
// byte picks the reader; for the type-tree reader the stored tree is either
// the record's own or one decoded from the input (its length in the second
// byte times 8). What was read is then clamped and used: start values for a
// few particles, emission counts over a wrapped loop, curve ranges.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Runtime/ParticleSystem/EmissionModule.h"
#include "Runtime/ParticleSystem/InitialModule.h"
#include "Runtime/ParticleSystem/MinMaxCurveIntegration.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "fuzz/FuzzConsole.h"

namespace
{
struct StoredParticleValues
{
    ParticleSystemSettings settings;
    InitialModule initial;
    EmissionModule emission;
    MinMaxGradient gradient;

    static const char* GetTypeString() { return "ParticleSystem"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        settings.Transfer(transfer);
        transfer.Transfer(initial, "InitialModule");
        transfer.Transfer(emission, "EmissionModule");
        transfer.Transfer(gradient, "gradient");
    }
};

void Use(StoredParticleValues& values)
{
    values.settings.CheckConsistency();
    values.initial.CheckConsistency();
    values.emission.CheckConsistency(values.settings.lengthInSec);

    ParticleBuffer particles;
    Matrix4x4f emitter;
    emitter.SetIdentity();
    const ParticleBuffer::AddBlock block = particles.PrepareAdd(6, size_t(values.initial.maxNumParticles));
    values.initial.Start(values.settings, particles, emitter, block.first, 0.5f);
    particles.CompleteAdd(block);
    const float dt[4] = {0.02f, 0.02f, 0.02f, 0.02f};
    ParticleSystemState state;
    values.initial.ApplyGravity(values.settings, state, particles, 0, particles.GetCount(), dt, true);

    EmissionState emission;
    emission.Restart(UInt32(values.settings.randomSeed));
    UInt64 rateCount = 0;
    const float length = values.settings.lengthInSec;
    values.emission.EmitOverTime(emission, rateCount, 0.0f, length * 0.5f, length);
    values.emission.EmitOverTime(emission, rateCount, length * 0.9f, length * 0.1f, length);
    values.emission.EmitOverDistance(emission, Vector3f(1, 2, 2), length * 0.3f, 0.1f, length);

    for (MinMaxCurve* curve :
         {&values.initial.startLifetime, &values.initial.startSize, &values.initial.gravityModifier,
          &values.emission.rateOverTime, &values.settings.startDelay})
    {
        GetValueRange(*curve);
        GetIntegralRange(*curve);
        GetDoubleIntegralRange(*curve);
    }
    const float t[4] = {0, 0.3f, 0.7f, 1}, r[4] = {0.1f, 0.5f, 0.9f, 1};
    GradientColor32 colors[4];
    values.gradient.Evaluate4(t, r, colors);
}

template <class TReader> void ReadBinary(const dynamic_array<UInt8>& bytes)
{
    MemoryCacheReader cache(bytes);
    TReader transfer;
    transfer.GetReader().Init(cache, 0, bytes.size());
    StoredParticleValues values;
    transfer.TransferRoot(values);
    transfer.GetReader().End();
    Use(values);
}

void ReadWithTree(const TypeTree& tree, const dynamic_array<UInt8>& bytes, bool swap)
{
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, swap ? kSwapEndianess : 0, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    StoredParticleValues values;
    transfer.TransferRoot(values);
    transfer.GetReader().End();
    Use(values);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static bool sConvertersRegistered = (RegisterDefaultConverters(), true);
    (void)sConvertersRegistered;
    const int mode = data[0] & 3;
    const bool swap = (data[0] & 4) != 0;
    const uint8_t* payload = data + 2;
    size_t payloadSize = size - 2;

    TypeTree tree;
    if (mode == 3)
    {
        const size_t treeBytes = std::min<size_t>(payloadSize, size_t(data[1]) * 8);
        const UInt8* cursor = payload;
        if (!tree.ReadTypeTree(cursor, payload + treeBytes, 17, swap))
            return 0;
        payload += treeBytes;
        payloadSize -= treeBytes;
    }
    else
    {
        StoredParticleValues reference;
        GenerateTypeTree(reference, tree, 0);
    }

    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(payload, payload + payloadSize);
    if (bytes.empty())
        return 0;
    switch (mode)
    {
    case 0:
        ReadBinary<BinaryReadTransfer>(bytes);
        break;
    case 1:
        ReadBinary<SwappedBinaryReadTransfer>(bytes);
        break;
    default:
        ReadWithTree(tree, bytes, swap);
        break;
    }
    return 0;
}
