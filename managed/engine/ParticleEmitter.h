#pragma once

#include <cstdint>

#include "managed/engine/Component.h"

// The script face of the legacy particle emitter: what the spawn pools
// watch of it (its live particle count) and its emission switch.
namespace DazazEngine
{
struct ParticleEmitter : Component
{
    int32_t get_particleCount();
    void set_emit(bool value);

    static void DefineClass(ro2ded::ClassBuilder<ParticleEmitter>& c);
};
} // namespace DazazEngine
