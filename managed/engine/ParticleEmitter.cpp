/*
 * Binds the legacy particle emitter and animator to the engine: each accessor forwards to a call
 * object built from the text signature of one engine method. Floats, flags and the count pass
 * straight through, while vectors go through the Get and Set helpers, which lend the engine the
 * address of a local. The vector setters use checked calls with a finite rule. The two DefineClass
 * functions publish the accessors to managed code.
 */
#include "managed/engine/ParticleEmitter.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace LegacyParticleCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Script vectors feed every particle's motion: a NaN or an infinity is
// refused and the component keeps what it had.
template <typename Sig> using Checked = ro2ded::CheckedInternalCall<Sig>;
// Joins two string literals at compile time, so the argument must itself be a literal:
// EMITTER_CALL("get_minSize()") becomes "DazazEngine.ParticleEmitter::get_minSize()". The text and
// the C++ signature in the angle brackets describe the same method and have to be changed
// together.
#define EMITTER_CALL(name) "DazazEngine.ParticleEmitter::" name
Call<void(ParticleEmitter*, bool)> setEmit(EMITTER_CALL("set_emit(System.Boolean)"));
Call<float(ParticleEmitter*)> getMinSize(EMITTER_CALL("get_minSize()"));
Call<void(ParticleEmitter*, float)> setMinSize(EMITTER_CALL("set_minSize(System.Single)"));
Call<float(ParticleEmitter*)> getMaxSize(EMITTER_CALL("get_maxSize()"));
Call<void(ParticleEmitter*, float)> setMaxSize(EMITTER_CALL("set_maxSize(System.Single)"));
// Vectors travel through a pointer, written as Vector3& in the text, so the getter returns void
// and fills the caller's storage.
Call<void(ParticleEmitter*, Vector3*)>
    getWorldVelocity(EMITTER_CALL("INTERNAL_get_worldVelocity(DazazEngine.Vector3&)"));
Checked<void(ParticleEmitter*, Vector3*)>
    setWorldVelocity(EMITTER_CALL("INTERNAL_set_worldVelocity(DazazEngine.Vector3&)"), "[finite]");
Call<void(ParticleEmitter*, Vector3*)>
    getLocalVelocity(EMITTER_CALL("INTERNAL_get_localVelocity(DazazEngine.Vector3&)"));
Checked<void(ParticleEmitter*, Vector3*)>
    setLocalVelocity(EMITTER_CALL("INTERNAL_set_localVelocity(DazazEngine.Vector3&)"), "[finite]");
Call<void(ParticleEmitter*, Vector3*)> getRndVelocity(EMITTER_CALL("INTERNAL_get_rndVelocity(DazazEngine.Vector3&)"));
Checked<void(ParticleEmitter*, Vector3*)> setRndVelocity(EMITTER_CALL("INTERNAL_set_rndVelocity(DazazEngine.Vector3&)"),
                                                         "[finite]");
Call<int32_t(ParticleEmitter*)> getParticleCount(EMITTER_CALL("get_particleCount()"));
#undef EMITTER_CALL

// The same scheme for the second class; a separate prefix keeps an animator method from being
// looked up on the emitter.
#define ANIMATOR_CALL(name) "DazazEngine.ParticleAnimator::" name
Call<void(ParticleAnimator*, Vector3*)> getRndForce(ANIMATOR_CALL("INTERNAL_get_rndForce(DazazEngine.Vector3&)"));
Checked<void(ParticleAnimator*, Vector3*)> setRndForce(ANIMATOR_CALL("INTERNAL_set_rndForce(DazazEngine.Vector3&)"),
                                                       "[finite]");
Call<void(ParticleAnimator*, Vector3*)> getForce(ANIMATOR_CALL("INTERNAL_get_force(DazazEngine.Vector3&)"));
Checked<void(ParticleAnimator*, Vector3*)> setForce(ANIMATOR_CALL("INTERNAL_set_force(DazazEngine.Vector3&)"),
                                                    "[finite]");
Call<void(ParticleAnimator*, bool)> setAutodestruct(ANIMATOR_CALL("set_autodestruct(System.Boolean)"));
#undef ANIMATOR_CALL

// A zeroed local passed by address; nothing is kept between calls.
template <typename Self> Vector3 Get(Call<void(Self*, Vector3*)>& call, Self* self)
{
    // Starts at zero so that the result is defined even if the call leaves it unwritten.
    Vector3 value{0.0f, 0.0f, 0.0f};
    call(self, &value);
    return value;
}
// Self is deduced from both the call and the object, so pairing an emitter call with an animator
// does not compile. The parameter type asks for a Checked call, which ties each vector setter to
// its finite rule.
template <typename Self> void Set(Checked<void(Self*, Vector3*)>& call, Self* self, Vector3 value)
{
    // The engine receives the address of this stack copy, which is valid just for the duration of
    // the call.
    Vector3 local = value;
    call(self, &local);
}
} // namespace LegacyParticleCalls

void ParticleEmitter::set_emit(bool value)
{
    LegacyParticleCalls::setEmit(this, value);
}
float ParticleEmitter::get_minSize()
{
    return LegacyParticleCalls::getMinSize(this);
}
void ParticleEmitter::set_minSize(float value)
{
    LegacyParticleCalls::setMinSize(this, value);
}
float ParticleEmitter::get_maxSize()
{
    return LegacyParticleCalls::getMaxSize(this);
}
void ParticleEmitter::set_maxSize(float value)
{
    LegacyParticleCalls::setMaxSize(this, value);
}
Vector3 ParticleEmitter::get_worldVelocity()
{
    return LegacyParticleCalls::Get(LegacyParticleCalls::getWorldVelocity, this);
}
void ParticleEmitter::set_worldVelocity(Vector3 value)
{
    LegacyParticleCalls::Set(LegacyParticleCalls::setWorldVelocity, this, value);
}
Vector3 ParticleEmitter::get_localVelocity()
{
    return LegacyParticleCalls::Get(LegacyParticleCalls::getLocalVelocity, this);
}
void ParticleEmitter::set_localVelocity(Vector3 value)
{
    LegacyParticleCalls::Set(LegacyParticleCalls::setLocalVelocity, this, value);
}
Vector3 ParticleEmitter::get_rndVelocity()
{
    return LegacyParticleCalls::Get(LegacyParticleCalls::getRndVelocity, this);
}
void ParticleEmitter::set_rndVelocity(Vector3 value)
{
    LegacyParticleCalls::Set(LegacyParticleCalls::setRndVelocity, this, value);
}
// Read from the engine at each call, so two reads in a row may differ.
int32_t ParticleEmitter::get_particleCount()
{
    return LegacyParticleCalls::getParticleCount(this);
}

Vector3 ParticleAnimator::get_rndForce()
{
    return LegacyParticleCalls::Get(LegacyParticleCalls::getRndForce, this);
}
void ParticleAnimator::set_rndForce(Vector3 value)
{
    LegacyParticleCalls::Set(LegacyParticleCalls::setRndForce, this, value);
}
Vector3 ParticleAnimator::get_force()
{
    return LegacyParticleCalls::Get(LegacyParticleCalls::getForce, this);
}
void ParticleAnimator::set_force(Vector3 value)
{
    LegacyParticleCalls::Set(LegacyParticleCalls::setForce, this, value);
}
void ParticleAnimator::set_autodestruct(bool value)
{
    LegacyParticleCalls::setAutodestruct(this, value);
}

void ParticleEmitter::DefineClass(ro2ded::ClassBuilder<ParticleEmitter>& c)
{
    using E = ParticleEmitter;
    // The strings are the names managed code sees, and the get_ and set_ prefixes follow the .NET
    // naming of property accessors. Renaming a C++ method leaves scripts unaffected as long as its
    // string stays the same.
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleEmitter")
        .Parent<Component>()
        .Method("set_emit", &E::set_emit)
        .Method("get_minSize", &E::get_minSize)
        .Method("set_minSize", &E::set_minSize)
        .Method("get_maxSize", &E::get_maxSize)
        .Method("set_maxSize", &E::set_maxSize)
        .Method("get_worldVelocity", &E::get_worldVelocity)
        .Method("set_worldVelocity", &E::set_worldVelocity)
        .Method("get_localVelocity", &E::get_localVelocity)
        .Method("set_localVelocity", &E::set_localVelocity)
        .Method("get_rndVelocity", &E::get_rndVelocity)
        .Method("set_rndVelocity", &E::set_rndVelocity)
        .Method("get_particleCount", &E::get_particleCount);
}

void ParticleAnimator::DefineClass(ro2ded::ClassBuilder<ParticleAnimator>& c)
{
    using A = ParticleAnimator;
    // The INTERNAL_ names used by the call objects are not published here; managed code reaches
    // the forces through these accessors.
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleAnimator")
        .Parent<Component>()
        .Method("get_rndForce", &A::get_rndForce)
        .Method("set_rndForce", &A::set_rndForce)
        .Method("get_force", &A::get_force)
        .Method("set_force", &A::set_force)
        .Method("set_autodestruct", &A::set_autodestruct);
}
} // namespace DazazEngine
