#include "managed/engine/ParticleEmitter.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace ParticleEmitterCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
Call<int32_t(ParticleEmitter*)> getParticleCount("DazazEngine.ParticleEmitter::get_particleCount()");
Call<void(ParticleEmitter*, bool)> setEmit("DazazEngine.ParticleEmitter::set_emit(System.Boolean)");
} // namespace ParticleEmitterCalls

int32_t ParticleEmitter::get_particleCount()
{
    return ParticleEmitterCalls::getParticleCount(this);
}

void ParticleEmitter::set_emit(bool value)
{
    ParticleEmitterCalls::setEmit(this, value);
}

void ParticleEmitter::DefineClass(ro2ded::ClassBuilder<ParticleEmitter>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleEmitter")
        .Parent<Component>()
        .Method("get_particleCount", &ParticleEmitter::get_particleCount)
        .Method("set_emit", &ParticleEmitter::set_emit);
}
} // namespace DazazEngine
