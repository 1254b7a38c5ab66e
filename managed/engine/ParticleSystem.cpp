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

void ParticleSystem::DefineClass(ro2ded::ClassBuilder<ParticleSystem>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleSystem")
        .Parent<Component>()
        .Sealed()
        .Constructor<>()
        .Method("get_startDelay", &ParticleSystem::get_startDelay)
        .Method("IsAlive", &ParticleSystem::IsAlive)
        .Method("Clear", &ParticleSystem::Clear);
}
} // namespace DazazEngine
