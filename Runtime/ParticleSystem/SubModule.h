#pragma once

#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"

class ParticleSystem;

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
