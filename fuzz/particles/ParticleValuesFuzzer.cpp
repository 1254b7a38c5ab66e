// Reads random bytes as a particle system's stored values (its settings
// inside a version-5 system, the main, emission, shape, kinematic, colour,
// force, noise and custom data modules, a gradient, then the records of the
// size, texture sheet, velocity, collision, trigger, lights and trail modules)
// through the plain, byte-swapped and type-tree-checked readers. The first
// byte picks the reader; for the type-tree reader the stored tree is either
// the record's own or one decoded from the input (its length in the second
// byte times 8). What was read is then clamped and used: start values for a
// few particles, emission counts over a wrapped loop, curve ranges, and
// every module's update on those particles.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Runtime/ParticleSystem/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/CollisionModule.h"
#include "Runtime/ParticleSystem/ColorModule.h"
#include "Runtime/ParticleSystem/CustomDataModule.h"
#include "Runtime/ParticleSystem/EmissionModule.h"
#include "Runtime/ParticleSystem/ForceModule.h"
#include "Runtime/ParticleSystem/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/InitialModule.h"
#include "Runtime/ParticleSystem/LightsModule.h"
#include "Runtime/ParticleSystem/MinMaxCurveIntegration.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/NoiseModule.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/ParticleSystem/RotationModule.h"
#include "Runtime/ParticleSystem/ShapeModule.h"
#include "Runtime/ParticleSystem/SizeModule.h"
#include "Runtime/ParticleSystem/TrailModule.h"
#include "Runtime/ParticleSystem/TriggerModule.h"
#include "Runtime/ParticleSystem/UVModule.h"
#include "Runtime/ParticleSystem/VelocityModule.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "fuzz/FuzzConsole.h"

namespace
{
// Holds everything one input is read into. The entry point takes two header bytes, settles which
// type tree to use and copies the remaining bytes; ReadBinary or ReadWithTree then fills a new
// record through TransferRoot and passes it to Use. Transfer serves both the readers and
// GenerateTypeTree, so the reference tree follows the layout that the plain readers expect. The
// values live for a single input; the converter registration is done once and kept.
struct StoredParticleValues
{
    ParticleSystemSettings settings;
    InitialModule initial;
    EmissionModule emission;
    ShapeModule shape;
    ClampVelocityModule clampVelocity;
    RotationModule rotation;
    RotationBySpeedModule rotationBySpeed;
    InheritVelocityModule inheritVelocity;
    ColorModule color;
    ColorBySpeedModule colorBySpeed;
    ForceModule force;
    ExternalForcesModule externalForces;
    NoiseModule noise;
    CustomDataModule customData;
    MinMaxGradient gradient;
    SizeModule size;
    UVModule uv;
    VelocityModule velocity;
    SizeBySpeedModule sizeBySpeed;
    CollisionModule collision;
    TriggerModule trigger;
    LightsModule lights;
    TrailModule trail;

    static const char* GetTypeString() { return "ParticleSystem"; }
    // The order of these calls is the byte order for the plain and swapped readers, so moving a
    // line changes what existing inputs mean.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        // Called directly and not as a named child, so the settings' fields lie at the root,
        // beside the modules.
        settings.Transfer(transfer);
        transfer.Transfer(initial, "InitialModule");
        transfer.Transfer(emission, "EmissionModule");
        transfer.Transfer(shape, "ShapeModule");
        transfer.Transfer(clampVelocity, "ClampVelocityModule");
        transfer.Transfer(rotation, "RotationModule");
        transfer.Transfer(rotationBySpeed, "RotationBySpeedModule");
        transfer.Transfer(inheritVelocity, "InheritVelocityModule");
        transfer.Transfer(color, "ColorModule");
        transfer.Transfer(colorBySpeed, "ColorBySpeedModule");
        transfer.Transfer(force, "ForceModule");
        transfer.Transfer(externalForces, "ExternalForcesModule");
        transfer.Transfer(noise, "NoiseModule");
        transfer.Transfer(customData, "CustomDataModule");
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(size, "SizeModule");
        transfer.Transfer(uv, "UVModule");
        transfer.Transfer(velocity, "VelocityModule");
        transfer.Transfer(sizeBySpeed, "SizeBySpeedModule");
        transfer.Transfer(collision, "CollisionModule");
        transfer.Transfer(trigger, "TriggerModule");
        transfer.Transfer(lights, "LightsModule");
        transfer.Transfer(trail, "TrailModule");
    }
};

// Runs in stages: clamp, give birth to particles, update them, emit, then query curves and the
// gradient. The results are dropped, as running the code on the read values is the purpose.
void Use(StoredParticleValues& values)
{
    // The settings come first because the emission check below takes lengthInSec, which must be
    // clamped by then.
    values.settings.CheckConsistency();
    values.initial.CheckConsistency();
    values.emission.CheckConsistency(values.settings.lengthInSec);
    values.shape.CheckConsistency();
    values.clampVelocity.CheckConsistency();
    values.rotationBySpeed.CheckConsistency();
    values.inheritVelocity.CheckConsistency();
    values.colorBySpeed.CheckConsistency();
    values.noise.CheckConsistency();
    values.customData.CheckConsistency();
    values.uv.CheckConsistency();
    values.sizeBySpeed.CheckConsistency();
    values.collision.CheckConsistency();
    values.trigger.CheckConsistency();
    values.lights.CheckConsistency();
    values.trail.CheckConsistency();

    ParticleBuffer particles;
    Matrix4x4f emitter;
    emitter.SetIdentity();
    // The optional particle arrays are switched on before particles are added, so the new ones
    // have storage for what the modules write.
    particles.EnableAxisOfRotation();
    particles.EnableAngularVelocity();
    particles.Enable3DRotation();
    particles.EnableInheritedVelocity();
    particles.EnableCustomData(0);
    particles.EnableCustomData(1);
    // Asks for six particles and passes the limit that was read. The birth steps below go by the
    // returned block and not by the number 6. They run between PrepareAdd and CompleteAdd,
    // starting with the initial values, which the shape and the inherited velocity then work on.
    const ParticleBuffer::AddBlock block = particles.PrepareAdd(6, size_t(values.initial.maxNumParticles));
    values.initial.Start(values.settings, particles, emitter, block.first, 0.5f);
    ParticleSystemState state;
    values.shape.ResetSeed(values.settings);
    values.shape.UpdatePhases(values.settings, state, 0.02f);
    values.shape.Emit(state, particles, 0.25f, 0.0f, emitter, block.first, true, block.count);
    values.inheritVelocity.ApplyAtBirth(values.settings, state, particles, block.first, particles.GetCount(), 0.5f);
    particles.CompleteAdd(block);
    const float dt[4] = {0.02f, 0.02f, 0.02f, 0.02f};
    values.initial.ApplyGravity(values.settings, state, particles, 0, particles.GetCount(), dt, true);

    // Read again after CompleteAdd, this is the end of the range for the updates that follow.
    const size_t count = particles.GetCount();
    const float flip[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    values.rotation.Update(values.settings, state, particles, flip, 0, count);
    values.rotation.IntegrateProcedural(state, particles, flip);
    values.noise.Update(values.settings, particles, 0, count, dt, true, 0.5f);
    values.inheritVelocity.Update(values.settings, state, particles, 0, count);
    values.force.ResetSeed(values.settings);
    values.force.Update(values.settings, state, particles, 0, count, dt);
    values.force.IntegrateProcedural(values.settings, state, particles);
    Vector3f forceMin, forceMax;
    values.force.GetBoundsExpansion(forceMin, forceMax, emitter, 2.0f);
    ParticleSystemUpdateContext context(nullptr, &values.settings, &state);
    values.externalForces.Update(context, particles, 0, count, dt);
    values.clampVelocity.Update(values.settings, state, particles, 0, count, dt);
    values.rotationBySpeed.Update(values.settings, state, particles, flip, 0, count);
    values.customData.Update(particles, 0, count);
    // The colour updates get this array without a length, so it must cover the particle count.
    // Eight slots cover the six asked for above; a larger request needs a larger array.
    UInt32 renderColors[8] = {};
    values.color.Update(particles, renderColors);
    values.colorBySpeed.Update(particles, renderColors);
    float bounds[6] = {-1, -1, -1, 1, 1, 1}, distances[2] = {-1.0f, 3.0f};
    values.shape.CalculateBounds(bounds, Vector3f(1, 2, 3), distances);

    EmissionState emission;
    emission.Restart(UInt32(values.settings.randomSeed));
    UInt64 rateCount = 0;
    const float length = values.settings.lengthInSec;
    values.emission.EmitOverTime(emission, rateCount, 0.0f, length * 0.5f, length);
    // Starts late and ends early in the loop, so the interval wraps: with a length of 5 it runs
    // from 4.5 over the end to 0.5. The state and rateCount carry on from the call before.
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
    // The times include both ends of the gradient, 0 and 1.
    const float t[4] = {0, 0.3f, 0.7f, 1}, r[4] = {0.1f, 0.5f, 0.9f, 1};
    GradientColor32 colors[4];
    values.gradient.Evaluate4(t, r, colors);
}

// The reader type alone decides the byte order. The record is new for each call, so nothing from
// an earlier input shows through.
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

// Here the byte order is a flag, not a reader type. The transfer is set up on the tree's root, so
// the tree has to outlive the read.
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
    // Both header bytes are required in every mode, though the second counts only in mode 3.
    if (size < 2)
        return 0;
    // The comma expression in a static initializer registers the converters once, on the first
    // input that gets this far.
    static bool sConvertersRegistered = (RegisterDefaultConverters(), true);
    (void)sConvertersRegistered;
    // Bits 0 and 1 give the mode and bit 2 the swap: a first byte of 7 means mode 3, swapped.
    // Modes 0 and 1 ignore the swap bit.
    const int mode = data[0] & 3;
    const bool swap = (data[0] & 4) != 0;
    const uint8_t* payload = data + 2;
    size_t payloadSize = size - 2;

    TypeTree tree;
    if (mode == 3)
    {
        // Capped at the bytes present: a second byte of 3 asks for 24, but a payload of 10 gives
        // the tree all 10 and leaves no values, which ends the run at the empty check below.
        const size_t treeBytes = std::min<size_t>(payloadSize, size_t(data[1]) * 8);
        const UInt8* cursor = payload;
        if (!tree.ReadTypeTree(cursor, payload + treeBytes, 17, swap))
            return 0;
        // Moves on by the declared length and not by the cursor, so the values start at the same
        // place even if the tree ends sooner.
        payload += treeBytes;
        payloadSize -= treeBytes;
    }
    else
    {
        // A default record is enough here, as the tree describes the layout and not the input.
        // Mode 2 reads through it.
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
    // Modes 2 and 3 both land here and differ only in where the tree came from.
    default:
        ReadWithTree(tree, bytes, swap);
        break;
    }
    return 0;
}
