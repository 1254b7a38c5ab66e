#pragma once

#include "managed/engine/Component.h"

// The script face of the particle system: what the spawn pools watch of it
// (its start delay, whether it or its children still have particles) and
// clearing its particles.
namespace DazazEngine
{
struct ParticleSystem : Component
{
    float get_startDelay();
    bool IsAlive(bool withChildren);
    void Clear(bool withChildren);
    // How fast the system runs (1 = real speed).
    void set_playbackSpeed(float speed);
    void Play(bool withChildren);
    // Stops emitting; live particles play out.
    void Stop(bool withChildren);

    static void DefineClass(ro2ded::ClassBuilder<ParticleSystem>& c);
};
} // namespace DazazEngine
