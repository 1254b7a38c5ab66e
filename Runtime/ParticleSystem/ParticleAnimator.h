#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/ParticleSystem/LegacyParticle.h"
#include "Runtime/core/containers/dynamic_array.h"

// Moves the legacy emitter's particles once per frame during the emitter's
// update: ages, colours, accelerates, damps, turns and grows them, computes
// their bounds, and can destroy its game object when emission is over.
class ParticleAnimator : public Dazaz::Component
{
    REGISTER_CLASS(ParticleAnimator, Dazaz::Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    // 0 off, 1 armed, 2 armed and particles have existed.
    enum
    {
        kAutodestructOff = 0,
        kAutodestructArmed = 1,
        kAutodestructParticlesSeen = 2,
    };

    ParticleAnimator(MemoryLabel label, ObjectCreationMode mode);

    void CheckConsistency() override;

    void UpdateAnimator(dynamic_array<LegacyParticle>& particles, LegacyParticleUpdateData& data, float dt);
    bool ShouldAutoDestruct(const LegacyParticleUpdateData& data) const;
    // true arms (also re-arms a state that has seen particles); false clears.
    void SetAutodestruct(bool on) { autodestruct = on ? kAutodestructArmed : kAutodestructOff; }
    int GetAutodestruct() const { return autodestruct; }

    Vector3f worldRotationAxis = Vector3f(0, 0, 0);
    Vector3f localRotationAxis = Vector3f(0, 0, 0);
    Vector3f rndForce = Vector3f(0, 0, 0);
    Vector3f force = Vector3f(0, 0, 0);
    // Fraction of velocity kept per second; [0, 1] after every transfer.
    float damping = 1.0f;
    float sizeGrow = 0.0f;
    // Keys from birth (0) to death (4), red in the lowest byte.
    UInt32 colorAnimation[5];
    int autodestruct = kAutodestructOff;
    bool doesAnimateColor = true;
    bool stopSimulation = false;

private:
    void AnimateParticles(dynamic_array<LegacyParticle>& particles, LegacyParticleUpdateData& data, float dt);
};

// A legacy colour key blend: P and Q as 32-bit words, w in 0..255, both
// channel pairs at once.
UInt32 BlendLegacyColor(UInt32 p, UInt32 q, UInt32 w);
