#pragma once

#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"

class ParticleSystem;
struct EmissionState;
struct ParticleBuffer;
struct ParticleSystemUpdateContext;

// One sub-emitter: the system it drives, when (birth, collision, death) and
// which properties the child inherits.
struct SubEmitterData
{
    enum Type : SInt32
    {
        kBirth = 0,
        kCollision = 1,
        kDeath = 2,
    };
    // What the emitted particles take over from their parent.
    enum Properties : SInt32
    {
        kInheritColor = 1,
        kInheritSize = 2,
        kInheritRotation = 4,
    };

    PPtr<ParticleSystem> emitter;
    SInt32 type = kBirth;
    SInt32 properties = 0;

    static const char* GetTypeString() { return "SubEmitterData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(emitter, "emitter");
        transfer.Transfer(type, "type");
        transfer.Transfer(properties, "properties");
    }
};

// The systems that particles of this one spawn into.
class SubModule : public ParticleSystemModule
{
public:
    SubModule() : subEmitters(kMemParticles) {}

    static const char* GetTypeString() { return "SubModule"; }

    void Reset()
    {
        enabled = false;
        subEmitters.clear();
    }
    void CheckConsistency() {}

    // Birth emission from the living particles [first, end) into every
    // birth target, inside each target's start delay and duration window.
    static void EmitBirthSubEmitters(ParticleSystemUpdateContext& context, ParticleBuffer& particles, size_t first,
                                     size_t end, const float deltaTime[4]);
    // One emission into target index of kind from parent particle p, at
    // time t of the target, covering dt.
    static void EmitFromParticle(EmissionState& emission, ParticleSystemUpdateContext& context,
                                 const ParticleBuffer& particles, SInt32 kind, size_t index, size_t p, float t,
                                 float dt, float duration);
    // The collision and death form: a fresh state seeded from the parent's
    // emission generator, for every target of kind.
    static void EmitEvent(ParticleSystemUpdateContext& context, const ParticleBuffer& particles, SInt32 kind, size_t p);
    // Version 2; the type-tree reader rebuilds the list of version 1 from
    // its six references.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        constexpr bool kVersioned = TransferFunction::kIsReading && requires
        {
            transfer.DidReadLastProperty();
        };
        TransferHeader(transfer);
        transfer.SetVersion(2);
        if constexpr (kVersioned)
        {
            if (transfer.IsStoredVersionAtMost(1))
            {
                static const char* const kNames[6] = {"subEmitterBirth",      "subEmitterBirth1", "subEmitterCollision",
                                                      "subEmitterCollision1", "subEmitterDeath",  "subEmitterDeath1"};
                subEmitters.clear();
                for (int i = 0; i < 6; ++i)
                {
                    PPtr<ParticleSystem> emitter;
                    transfer.Transfer(emitter, kNames[i]);
                    if (emitter.IsNull())
                        continue;
                    SubEmitterData data;
                    data.emitter = emitter;
                    data.type = i / 2;
                    subEmitters.push_back(data);
                }
                if (subEmitters.empty())
                    subEmitters.push_back(SubEmitterData());
                return;
            }
        }
        transfer.Transfer(subEmitters, "subEmitters");
    }

    dynamic_array<SubEmitterData> subEmitters;
};
