// The native side of the managed ParticleEmitter and ParticleAnimator
// classes. Setters store the value and nothing else; the animator reads the
// new forces at its next update.

#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/ParticleSystem/ParticleEmitter.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace LegacyParticleBindingsDetail
{
// Tests the raw byte rather than the bool, so any nonzero byte, 2 for instance, comes out as a
// plain true before it reaches the emitter or animator.
bool AsBool(bool value)
{
    return *reinterpret_cast<const unsigned char*>(&value) != 0;
}

// Raises when the wrapper has no native emitter, which is why the calls below use the reference
// without a check of their own.
ParticleEmitter& Emitter(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<ParticleEmitter>(self);
}

ParticleAnimator& Animator(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<ParticleAnimator>(self);
}

// The destination must have room for three floats; they are written in x, y, z order, the order
// the vector setters read them in.
void CopyOut(const Vector3f& from, float* to)
{
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
}

void SetEmit(ScriptingObjectPtr self, bool emit)
{
    Emitter(self).SetEmit(AsBool(emit));
}
float GetMinSize(ScriptingObjectPtr self)
{
    return Emitter(self).GetMinSize();
}
void SetMinSize(ScriptingObjectPtr self, float size)
{
    Emitter(self).SetMinSize(size);
}
float GetMaxSize(ScriptingObjectPtr self)
{
    return Emitter(self).GetMaxSize();
}
void SetMaxSize(ScriptingObjectPtr self, float size)
{
    Emitter(self).SetMaxSize(size);
}
int GetParticleCount(ScriptingObjectPtr self)
{
    return Emitter(self).GetParticleCount();
}

// The field is a template argument, so each instantiation is an ordinary function with its own
// address, which is what the call table needs. One body then serves every vector field of the
// emitter.
template <Vector3f ParticleEmitter::*Field> void GetEmitterVector(ScriptingObjectPtr self, float* out)
{
    CopyOut(Emitter(self).*Field, out);
}
template <Vector3f ParticleEmitter::*Field> void SetEmitterVector(ScriptingObjectPtr self, const float* value)
{
    Emitter(self).*Field = Vector3f(value[0], value[1], value[2]);
}
template <Vector3f ParticleAnimator::*Field> void GetAnimatorVector(ScriptingObjectPtr self, float* out)
{
    CopyOut(Animator(self).*Field, out);
}
// Assigns the whole vector from three consecutive floats; value is read without a null check, so
// the caller has to pass a real address.
template <Vector3f ParticleAnimator::*Field> void SetAnimatorVector(ScriptingObjectPtr self, const float* value)
{
    Animator(self).*Field = Vector3f(value[0], value[1], value[2]);
}

void SetAutodestruct(ScriptingObjectPtr self, bool on)
{
    Animator(self).SetAutodestruct(AsBool(on));
}

// Adjacent string literals join, so "set_emit" is stored with the class name and "::" in front of
// it. The function argument may hold template brackets but no bare comma, which the preprocessor
// would take for a further macro argument.
#define EMITTER_CALL(name, function)                                                                                   \
    {                                                                                                                  \
        "DazazEngine.ParticleEmitter::" name, &function                                                                \
    }
// The compiler can't compare these entries with the managed declarations. Renaming a method or
// changing its parameters on one side therefore needs the same change on the other.
const ScriptingInternalCall kEmitterCalls[] = {
    EMITTER_CALL("set_emit", SetEmit),
    EMITTER_CALL("get_minSize", GetMinSize),
    EMITTER_CALL("set_minSize", SetMinSize),
    EMITTER_CALL("get_maxSize", GetMaxSize),
    EMITTER_CALL("set_maxSize", SetMaxSize),
    EMITTER_CALL("INTERNAL_get_worldVelocity", GetEmitterVector<&ParticleEmitter::worldVelocity>),
    EMITTER_CALL("INTERNAL_set_worldVelocity", SetEmitterVector<&ParticleEmitter::worldVelocity>),
    EMITTER_CALL("INTERNAL_get_localVelocity", GetEmitterVector<&ParticleEmitter::localVelocity>),
    EMITTER_CALL("INTERNAL_set_localVelocity", SetEmitterVector<&ParticleEmitter::localVelocity>),
    EMITTER_CALL("INTERNAL_get_rndVelocity", GetEmitterVector<&ParticleEmitter::rndVelocity>),
    EMITTER_CALL("INTERNAL_set_rndVelocity", SetEmitterVector<&ParticleEmitter::rndVelocity>),
    EMITTER_CALL("get_particleCount", GetParticleCount),
};
#undef EMITTER_CALL
// Nothing here reads this object: constructing it during static initialization is what hands over
// the table. It stands below the table because objects in one source file are initialized in the
// order of their definitions.
const InternalCallGroup kEmitterGroup("DazazEngine.ParticleEmitter", kEmitterCalls);

#define ANIMATOR_CALL(name, function)                                                                                  \
    {                                                                                                                  \
        "DazazEngine.ParticleAnimator::" name, &function                                                               \
    }
const ScriptingInternalCall kAnimatorCalls[] = {
    ANIMATOR_CALL("INTERNAL_get_rndForce", GetAnimatorVector<&ParticleAnimator::rndForce>),
    ANIMATOR_CALL("INTERNAL_set_rndForce", SetAnimatorVector<&ParticleAnimator::rndForce>),
    ANIMATOR_CALL("INTERNAL_get_force", GetAnimatorVector<&ParticleAnimator::force>),
    ANIMATOR_CALL("INTERNAL_set_force", SetAnimatorVector<&ParticleAnimator::force>),
    ANIMATOR_CALL("set_autodestruct", SetAutodestruct),
};
#undef ANIMATOR_CALL
// A group of its own, as the animator's calls carry another class name than the emitter's.
const InternalCallGroup kAnimatorGroup("DazazEngine.ParticleAnimator", kAnimatorCalls);
} // namespace LegacyParticleBindingsDetail
