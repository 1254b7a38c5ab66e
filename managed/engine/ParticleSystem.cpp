#include "managed/engine/ParticleSystem.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace ParticleSystemCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
#define PARTICLE_SYSTEM_CALL(name) "DazazEngine.ParticleSystem::" name
Call<float(ParticleSystem*)> getStartDelay(PARTICLE_SYSTEM_CALL("get_startDelay()"));
Call<bool(ParticleSystem*, bool)> isAlive(PARTICLE_SYSTEM_CALL("IsAlive(System.Boolean)"));
Call<void(ParticleSystem*, bool)> clear(PARTICLE_SYSTEM_CALL("Clear(System.Boolean)"));
Call<void(ParticleSystem*, float)> setPlaybackSpeed(PARTICLE_SYSTEM_CALL("set_playbackSpeed(System.Single)"));
Call<void(ParticleSystem*, bool)> play(PARTICLE_SYSTEM_CALL("Play(System.Boolean)"));
Call<void(ParticleSystem*, bool)> stop(PARTICLE_SYSTEM_CALL("Stop(System.Boolean)"));
#undef PARTICLE_SYSTEM_CALL
} // namespace ParticleSystemCalls

float ParticleSystem::get_startDelay()
{
    return ParticleSystemCalls::getStartDelay(this);
}

bool ParticleSystem::IsAlive(bool withChildren)
{
    return ParticleSystemCalls::isAlive(this, withChildren);
}

void ParticleSystem::Clear(bool withChildren)
{
    ParticleSystemCalls::clear(this, withChildren);
}

void ParticleSystem::set_playbackSpeed(float speed)
{
    ParticleSystemCalls::setPlaybackSpeed(this, speed);
}

void ParticleSystem::Play(bool withChildren)
{
    ParticleSystemCalls::play(this, withChildren);
}

void ParticleSystem::Stop(bool withChildren)
{
    ParticleSystemCalls::stop(this, withChildren);
}

void ParticleSystem::DefineClass(ro2ded::ClassBuilder<ParticleSystem>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleSystem")
        .Parent<Component>()
        .Sealed()
        .Constructor<>()
        .Method("get_startDelay", &ParticleSystem::get_startDelay)
        .Method("IsAlive", &ParticleSystem::IsAlive)
        .Method("Clear", &ParticleSystem::Clear)
        .Method("set_playbackSpeed", &ParticleSystem::set_playbackSpeed)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop);
}
} // namespace DazazEngine
