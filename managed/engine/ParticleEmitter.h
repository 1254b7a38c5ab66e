#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

// The script faces of the legacy particle pair: the emitter (emission switch,
// sizes, velocities, live particle count) and the animator (forces,
// self-destruction). Nothing is kept on the managed side.
namespace DazazEngine
{
struct ParticleEmitter : Component
{
    void set_emit(bool value);
    float get_minSize();
    void set_minSize(float value);
    float get_maxSize();
    void set_maxSize(float value);
    Vector3 get_worldVelocity();
    void set_worldVelocity(Vector3 value);
    Vector3 get_localVelocity();
    void set_localVelocity(Vector3 value);
    Vector3 get_rndVelocity();
    void set_rndVelocity(Vector3 value);
    int32_t get_particleCount();

    static void DefineClass(ro2ded::ClassBuilder<ParticleEmitter>& c);
};

struct ParticleAnimator : Component
{
    Vector3 get_rndForce();
    void set_rndForce(Vector3 value);
    Vector3 get_force();
    void set_force(Vector3 value);
    // Whether the animator destroys its object once the particles are gone.
    void set_autodestruct(bool value);

    static void DefineClass(ro2ded::ClassBuilder<ParticleAnimator>& c);
};
} // namespace DazazEngine
