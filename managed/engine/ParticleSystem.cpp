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

#define SUB_EMITTERS_CALL(name) "DazazEngine.ParticleSystem/SubEmittersModule::" name
Call<int32_t(ParticleSystem*)>
    getSubEmittersCount(SUB_EMITTERS_CALL("GetSubEmittersCount(DazazEngine.ParticleSystem)"));
Call<void(ParticleSystem*, ParticleSystem*, int32_t, int32_t)> addSubEmitter(SUB_EMITTERS_CALL(
    "AddSubEmitter(DazazEngine.ParticleSystem,DazazEngine.ParticleSystem,System.Int32,System.Int32)"));
Call<void(ParticleSystem*, int32_t)>
    removeSubEmitter(SUB_EMITTERS_CALL("RemoveSubEmitter(DazazEngine.ParticleSystem,System.Int32)"));
Call<void(ParticleSystem*, int32_t, ParticleSystem*)> setSubEmitterSystem(
    SUB_EMITTERS_CALL("SetSubEmitterSystem(DazazEngine.ParticleSystem,System.Int32,DazazEngine.ParticleSystem)"));
Call<ParticleSystem*(ParticleSystem*, int32_t)>
    getSubEmitterSystem(SUB_EMITTERS_CALL("GetSubEmitterSystem(DazazEngine.ParticleSystem,System.Int32)"));
Call<void(ParticleSystem*, int32_t, int32_t)>
    setSubEmitterType(SUB_EMITTERS_CALL("SetSubEmitterType(DazazEngine.ParticleSystem,System.Int32,System.Int32)"));
Call<int32_t(ParticleSystem*, int32_t)>
    getSubEmitterType(SUB_EMITTERS_CALL("GetSubEmitterType(DazazEngine.ParticleSystem,System.Int32)"));
Call<void(ParticleSystem*, int32_t, int32_t)> setSubEmitterProperties(
    SUB_EMITTERS_CALL("SetSubEmitterProperties(DazazEngine.ParticleSystem,System.Int32,System.Int32)"));
Call<int32_t(ParticleSystem*, int32_t)>
    getSubEmitterProperties(SUB_EMITTERS_CALL("GetSubEmitterProperties(DazazEngine.ParticleSystem,System.Int32)"));
#undef SUB_EMITTERS_CALL

#define EXTENSIONS_CALL(name) "DazazEngine.ParticleSystemExtensionsImpl::" name
Call<int32_t(ParticleSystem*)>
    getSafeCollisionEventSize(EXTENSIONS_CALL("GetSafeCollisionEventSize(DazazEngine.ParticleSystem)"));
Call<int32_t(ParticleSystem*, GameObject*, System::Object*)> getCollisionEvents(
    EXTENSIONS_CALL("GetCollisionEvents(DazazEngine.ParticleSystem,DazazEngine.GameObject,System.Object)"));
Call<int32_t(ParticleSystem*, int32_t)> getSafeTriggerParticlesSize(
    EXTENSIONS_CALL("GetSafeTriggerParticlesSize(DazazEngine.ParticleSystem,System.Int32)"));
Call<int32_t(ParticleSystem*, int32_t, System::Object*)>
    getTriggerParticles(EXTENSIONS_CALL("GetTriggerParticles(DazazEngine.ParticleSystem,System.Int32,System.Object)"));
Call<void(ParticleSystem*, int32_t, System::Object*, int32_t, int32_t)> setTriggerParticles(EXTENSIONS_CALL(
    "SetTriggerParticles(DazazEngine.ParticleSystem,System.Int32,System.Object,System.Int32,System.Int32)"));
#undef EXTENSIONS_CALL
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

int32_t ParticleSystem::SubEmittersModule::get_subEmittersCount()
{
    return ParticleSystemCalls::getSubEmittersCount(m_ParticleSystem);
}

void ParticleSystem::SubEmittersModule::AddSubEmitter(ParticleSystem* subEmitter, int32_t type, int32_t properties)
{
    ParticleSystemCalls::addSubEmitter(m_ParticleSystem, subEmitter, type, properties);
}

void ParticleSystem::SubEmittersModule::RemoveSubEmitter(int32_t index)
{
    ParticleSystemCalls::removeSubEmitter(m_ParticleSystem, index);
}

void ParticleSystem::SubEmittersModule::SetSubEmitterSystem(int32_t index, ParticleSystem* subEmitter)
{
    ParticleSystemCalls::setSubEmitterSystem(m_ParticleSystem, index, subEmitter);
}

ParticleSystem* ParticleSystem::SubEmittersModule::GetSubEmitterSystem(int32_t index)
{
    return ParticleSystemCalls::getSubEmitterSystem(m_ParticleSystem, index);
}

void ParticleSystem::SubEmittersModule::SetSubEmitterType(int32_t index, int32_t type)
{
    ParticleSystemCalls::setSubEmitterType(m_ParticleSystem, index, type);
}

int32_t ParticleSystem::SubEmittersModule::GetSubEmitterType(int32_t index)
{
    return ParticleSystemCalls::getSubEmitterType(m_ParticleSystem, index);
}

void ParticleSystem::SubEmittersModule::SetSubEmitterProperties(int32_t index, int32_t properties)
{
    ParticleSystemCalls::setSubEmitterProperties(m_ParticleSystem, index, properties);
}

int32_t ParticleSystem::SubEmittersModule::GetSubEmitterProperties(int32_t index)
{
    return ParticleSystemCalls::getSubEmitterProperties(m_ParticleSystem, index);
}

int32_t ParticleSystemExtensionsImpl::GetSafeCollisionEventSize(ParticleSystem* ps)
{
    return ParticleSystemCalls::getSafeCollisionEventSize(ps);
}

int32_t ParticleSystemExtensionsImpl::GetCollisionEvents(ParticleSystem* ps, GameObject* go,
                                                         System::Object* collisionEvents)
{
    return ParticleSystemCalls::getCollisionEvents(ps, go, collisionEvents);
}

int32_t ParticleSystemExtensionsImpl::GetSafeTriggerParticlesSize(ParticleSystem* ps, int32_t type)
{
    return ParticleSystemCalls::getSafeTriggerParticlesSize(ps, type);
}

int32_t ParticleSystemExtensionsImpl::GetTriggerParticles(ParticleSystem* ps, int32_t type, System::Object* particles)
{
    return ParticleSystemCalls::getTriggerParticles(ps, type, particles);
}

void ParticleSystemExtensionsImpl::SetTriggerParticles(ParticleSystem* ps, int32_t type, System::Object* particles,
                                                       int32_t offset, int32_t count)
{
    ParticleSystemCalls::setTriggerParticles(ps, type, particles, offset, count);
}

void ParticleSystem::Particle::DefineClass(ro2ded::ClassBuilder<Particle>& c)
{
    using P = Particle;
    c.NestedIn<ParticleSystem>("Particle")
        .Field("m_Position", &P::m_Position, ro2ded::kFieldPrivate)
        .Field("m_Velocity", &P::m_Velocity, ro2ded::kFieldPrivate)
        .Field("m_AnimatedVelocity", &P::m_AnimatedVelocity, ro2ded::kFieldPrivate)
        .Field("m_InheritedVelocity", &P::m_InheritedVelocity, ro2ded::kFieldPrivate)
        .Field("m_AxisOfRotation", &P::m_AxisOfRotation, ro2ded::kFieldPrivate)
        .Field("m_Rotation", &P::m_Rotation, ro2ded::kFieldPrivate)
        .Field("m_AngularVelocity", &P::m_AngularVelocity, ro2ded::kFieldPrivate)
        .Field("m_StartSize", &P::m_StartSize, ro2ded::kFieldPrivate)
        .Field("m_StartColor", &P::m_StartColor, ro2ded::kFieldPrivate)
        .Field("m_RandomSeed", &P::m_RandomSeed, ro2ded::kFieldPrivate)
        .Field("m_RemainingLifetime", &P::m_RemainingLifetime, ro2ded::kFieldPrivate)
        .Field("m_StartLifetime", &P::m_StartLifetime, ro2ded::kFieldPrivate)
        .Field("m_EmitAccumulator0", &P::m_EmitAccumulator0, ro2ded::kFieldPrivate)
        .Field("m_EmitAccumulator1", &P::m_EmitAccumulator1, ro2ded::kFieldPrivate);
}

void ParticleSystem::SubEmittersModule::DefineClass(ro2ded::ClassBuilder<SubEmittersModule>& c)
{
    using M = SubEmittersModule;
    c.NestedIn<ParticleSystem>("SubEmittersModule")
        .Field("m_ParticleSystem", &M::m_ParticleSystem, ro2ded::kFieldPrivate)
        .Method("get_subEmittersCount", &M::get_subEmittersCount)
        .Method("AddSubEmitter", &M::AddSubEmitter)
        .Method("RemoveSubEmitter", &M::RemoveSubEmitter)
        .Method("SetSubEmitterSystem", &M::SetSubEmitterSystem)
        .Method("GetSubEmitterSystem", &M::GetSubEmitterSystem)
        .Method("SetSubEmitterType", &M::SetSubEmitterType)
        .Method("GetSubEmitterType", &M::GetSubEmitterType)
        .Method("SetSubEmitterProperties", &M::SetSubEmitterProperties)
        .Method("GetSubEmitterProperties", &M::GetSubEmitterProperties);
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
        .Method("Stop", &ParticleSystem::Stop)
        .Method("get_subEmitters", &ParticleSystem::get_subEmitters);
}

void ParticleCollisionEvent::DefineClass(ro2ded::ClassBuilder<ParticleCollisionEvent>& c)
{
    using E = ParticleCollisionEvent;
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleCollisionEvent")
        .Field("m_Intersection", &E::m_Intersection, ro2ded::kFieldPrivate)
        .Field("m_Normal", &E::m_Normal, ro2ded::kFieldPrivate)
        .Field("m_Velocity", &E::m_Velocity, ro2ded::kFieldPrivate)
        .Field("m_ColliderInstanceID", &E::m_ColliderInstanceID, ro2ded::kFieldPrivate);
}

void ParticleSystemExtensionsImpl::DefineClass(ro2ded::ClassBuilder<ParticleSystemExtensionsImpl>& c)
{
    using X = ParticleSystemExtensionsImpl;
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleSystemExtensionsImpl")
        .Sealed()
        .Method("GetSafeCollisionEventSize", &X::GetSafeCollisionEventSize)
        .Method("GetCollisionEvents", &X::GetCollisionEvents)
        .Method("GetSafeTriggerParticlesSize", &X::GetSafeTriggerParticlesSize)
        .Method("GetTriggerParticles", &X::GetTriggerParticles)
        .Method("SetTriggerParticles", &X::SetTriggerParticles);
}
} // namespace DazazEngine
