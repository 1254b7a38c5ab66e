#pragma once

#include "Runtime/ParticleSystem/ParticleModulePropertyBindings.h"

#include <algorithm>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/core/object/PPtr.h"

struct ParticleBuffer;
struct ParticleSystemUpdateContext;

// Reactions of particles inside, outside, entering and leaving up to six
// colliders.
class TriggerModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxShapes = 6;
    // What happens to a particle in each situation.
    enum Action : SInt32
    {
        kIgnore = 0,
        kKill = 1,
        kCallback = 2,
    };
    // The trigger lists of the particle buffer, by situation.
    enum Situation
    {
        kInside = 0,
        kOutside = 1,
        kEnter = 2,
        kExit = 3,
    };

    TriggerModule() { Reset(); }

    static const char* GetTypeString() { return "TriggerModule"; }

    // Every setting but the collider references.
    void Reset()
    {
        enabled = false;
        inside = 1;
        outside = enter = exit = 0;
        radiusScale = 1.0f;
    }
    void CheckConsistency();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferHeader(transfer);
        static const char* const kNames[kMaxShapes] = {"collisionShape0", "collisionShape1", "collisionShape2",
                                                       "collisionShape3", "collisionShape4", "collisionShape5"};
        for (int i = 0; i < kMaxShapes; ++i)
            transfer.Transfer(collisionShapes[i], kNames[i]);
        transfer.Transfer(inside, "inside");
        transfer.Transfer(outside, "outside");
        transfer.Transfer(enter, "enter");
        transfer.Transfer(exit, "exit");
        transfer.Transfer(radiusScale, "radiusScale");
    }

    SInt32 GetAction(int situation) const
    {
        const SInt32 actions[4] = {inside, outside, enter, exit};
        return situation >= 0 && situation < 4 ? actions[situation] : kIgnore;
    }
    // Whether the inside state of the last test must be remembered.
    bool NeedsTriggerBits() const { return enter == kCallback || exit == kKill || exit == kCallback; }

    // Tests the particles from first against the colliders after a pass
    // and reacts per situation (kill, or append to the trigger lists).
    void Update(ParticleSystemUpdateContext& context, ParticleBuffer& particles, size_t first,
                const float deltaTime[4]) const;

    PPtr<Dazaz::Component> collisionShapes[kMaxShapes];
    SInt32 inside = 1, outside = 0, enter = 0, exit = 0;
    float radiusScale = 1.0f;
};

class TriggerModulePropertyBindings : public ParticleModulePropertyBindings<TriggerModule>
{
public:
    TriggerModulePropertyBindings();
};
