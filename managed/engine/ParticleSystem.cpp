/*
 * Connects the particle system, its particle, emission, curve and gradient records and its
 * collision events to the engine, and registers them all for managed code. Plain accessors forward
 * to one call object each. Play, Stop, Pause, Clear, IsAlive and Simulate instead wrap their
 * engine call in an iterator that Iterate applies to this system and, on request, to its
 * descendants. Particle stores its angles in radians and converts them at its accessors, and
 * EmitParams pairs each overridden value with a flag. Curves and gradients are evaluated here from
 * their mode, with the AnimationCurve and Gradient objects supplying the samples.
 */
#include "managed/engine/ParticleSystem.h"

#include <algorithm>

#include "managed/engine/AnimationCurve.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Gradient.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
// Byte offsets of the record's three float fields. They are taken with offsetof, so they follow
// the layout when fields move, but the list does not grow by itself: another float field needs its
// own entry and a larger array bound.
const uint16_t ParticleSystem::MinMaxCurve::kContractFloatOffsets[3] = {
    uint16_t(offsetof(MinMaxCurve, m_CurveMultiplier)), uint16_t(offsetof(MinMaxCurve, m_ConstantMin)),
    uint16_t(offsetof(MinMaxCurve, m_ConstantMax))};

namespace ParticleSystemCalls
{
// In each signature the first C++ argument is the system. For an instance method the text leaves
// it out, as in get_time(), while for a static one the text names it, as in
// Internal_Play(DazazEngine.ParticleSystem). Keep this difference in mind when adding a call.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// A playback time that is not finite never advances and lets the emission
// run to the particle limit: refused, the system keeps its time.
template <typename Sig> using Checked = ro2ded::CheckedInternalCall<Sig>;
using Particle = ParticleSystem::Particle;
using EmitParams = ParticleSystem::EmitParams;
#define PARTICLE_SYSTEM_CALL(name) "DazazEngine.ParticleSystem::" name
Call<float(ParticleSystem*)> getStartDelay(PARTICLE_SYSTEM_CALL("get_startDelay()"));
Call<bool(ParticleSystem*)> getIsPlaying(PARTICLE_SYSTEM_CALL("get_isPlaying()"));
Call<bool(ParticleSystem*)> getIsEmitting(PARTICLE_SYSTEM_CALL("get_isEmitting()"));
Call<bool(ParticleSystem*)> getIsStopped(PARTICLE_SYSTEM_CALL("get_isStopped()"));
Call<bool(ParticleSystem*)> getIsPaused(PARTICLE_SYSTEM_CALL("get_isPaused()"));
Call<float(ParticleSystem*)> getTime(PARTICLE_SYSTEM_CALL("get_time()"));
Checked<void(ParticleSystem*, float)> setTime(PARTICLE_SYSTEM_CALL("set_time(System.Single)"), "[finite]");
Call<int32_t(ParticleSystem*)> getParticleCount(PARTICLE_SYSTEM_CALL("get_particleCount()"));
Call<uint32_t(ParticleSystem*)> getRandomSeed(PARTICLE_SYSTEM_CALL("get_randomSeed()"));
Call<void(ParticleSystem*, uint32_t)> setRandomSeed(PARTICLE_SYSTEM_CALL("set_randomSeed(System.UInt32)"));
Call<bool(ParticleSystem*)> getUseAutoRandomSeed(PARTICLE_SYSTEM_CALL("get_useAutoRandomSeed()"));
Call<void(ParticleSystem*, bool)> setUseAutoRandomSeed(PARTICLE_SYSTEM_CALL("set_useAutoRandomSeed(System.Boolean)"));
Call<void(ParticleSystem*, float)> setPlaybackSpeed(PARTICLE_SYSTEM_CALL("set_playbackSpeed(System.Single)"));
// The element type is nested, which the text writes with a slash: ParticleSystem/Particle. The
// count is a separate argument and is not derived from the array here.
Call<void(ParticleSystem*, System::ArrayOf<Particle>*, int32_t)>
    setParticles(PARTICLE_SYSTEM_CALL("SetParticles(DazazEngine.ParticleSystem/Particle[],System.Int32)"));
Call<int32_t(ParticleSystem*, System::ArrayOf<Particle>*)>
    getParticles(PARTICLE_SYSTEM_CALL("GetParticles(DazazEngine.ParticleSystem/Particle[])"));
Call<void(ParticleSystem*, int32_t)>
    emit(PARTICLE_SYSTEM_CALL("INTERNAL_CALL_Emit(DazazEngine.ParticleSystem,System.Int32)"));
// EmitParams goes by address, so the engine sees the particle values together with the flags that
// say which of them were set.
Call<void(ParticleSystem*, EmitParams*, int32_t)>
    internalEmit(PARTICLE_SYSTEM_CALL("Internal_Emit(DazazEngine.ParticleSystem/EmitParams&,System.Int32)"));
// The list is declared as a plain System.Object on the engine side, so callers convert it with
// AsListObject first.
Call<void(ParticleSystem*, System::Object*, int32_t)>
    setCustomData(PARTICLE_SYSTEM_CALL("SetCustomParticleDataInternal(System.Object,System.Int32)"));
Call<int32_t(ParticleSystem*, System::Object*, int32_t)>
    getCustomData(PARTICLE_SYSTEM_CALL("GetCustomParticleDataInternal(System.Object,System.Int32)"));
Call<bool(ParticleSystem*)> internalPlay(PARTICLE_SYSTEM_CALL("Internal_Play(DazazEngine.ParticleSystem)"));
// The second argument keeps this call from fitting the one-argument iterator callback, which is
// why StopWith wraps it in a lambda.
Call<bool(ParticleSystem*, ParticleSystemStopBehavior)> internalStop(
    PARTICLE_SYSTEM_CALL("Internal_Stop(DazazEngine.ParticleSystem,DazazEngine.ParticleSystemStopBehavior)"));
Call<bool(ParticleSystem*)> internalPause(PARTICLE_SYSTEM_CALL("Internal_Pause(DazazEngine.ParticleSystem)"));
Call<bool(ParticleSystem*)> internalClear(PARTICLE_SYSTEM_CALL("Internal_Clear(DazazEngine.ParticleSystem)"));
Call<bool(ParticleSystem*)> internalIsAlive(PARTICLE_SYSTEM_CALL("Internal_IsAlive(DazazEngine.ParticleSystem)"));
// The rule text has one bracket for each argument after the system: the time step must be finite,
// while the two flags accept any value.
Checked<bool(ParticleSystem*, float, bool, bool)> internalSimulate(
    PARTICLE_SYSTEM_CALL("Internal_Simulate(DazazEngine.ParticleSystem,System.Single,System.Boolean,System.Boolean)"),
    "Simulate(t)[finite] [any] [any]");
#undef PARTICLE_SYSTEM_CALL

// These methods belong to the nested Particle, yet they take the system first and the particle
// second, the latter by reference.
#define PARTICLE_CALL(name) "DazazEngine.ParticleSystem/Particle::" name
Call<float(ParticleSystem*, Particle*)>
    getCurrentSize(PARTICLE_CALL("GetCurrentSize(DazazEngine.ParticleSystem,DazazEngine.ParticleSystem/Particle&)"));
// A float result is returned directly, but the size vector here and the colour below come back
// through the last pointer.
Call<void(ParticleSystem*, Particle*, Vector3*)> getCurrentSize3D(
    PARTICLE_CALL("INTERNAL_CALL_GetCurrentSize3D(DazazEngine.ParticleSystem,DazazEngine.ParticleSystem/Particle&,"
                  "DazazEngine.Vector3&)"));
Call<void(ParticleSystem*, Particle*, Color32*)> getCurrentColor(
    PARTICLE_CALL("INTERNAL_CALL_GetCurrentColor(DazazEngine.ParticleSystem,DazazEngine.ParticleSystem/Particle&,"
                  "DazazEngine.Color32&)"));
#undef PARTICLE_CALL

// Takes no object, just the numeric instance id that a collision event stores, and gives back the
// component for it.
Call<Component*(int32_t)>
    instanceIDToColliderComponent("DazazEngine.ParticleCollisionEvent::InstanceIDToColliderComponent(System.Int32)");

// Both the ParticleSystem methods and the ParticleSystemExtensionsImpl methods below use this
// group of calls, so a changed signature affects two sets of callers.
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

// Radians to degrees and back, as the nearest floats.
constexpr float kRadToDeg = 57.29578f;
// Both factors are rounded, so an angle that is set and read back may differ in its last bits.
// Compare such angles with a tolerance.
constexpr float kDegToRad = 0.017453292f;

// Changes just the pointer type and copies nothing. The element type is lost from here on, so the
// typed parameter of the calling method is what ties the list to the right kind of element.
template <typename T> System::Object* AsListObject(System::Collections::Generic::List<T>* list)
{
    return reinterpret_cast<System::Object*>(list);
}
} // namespace ParticleSystemCalls

// Delegates for the four operations that need no argument besides the system. They stay null until
// first used, when Cached fills them. Stop and Simulate have no slot because their delegates carry
// values that belong to one call.
ParticleSystemIterator* ParticleSystem::s_PlayIterator = nullptr;
ParticleSystemIterator* ParticleSystem::s_PauseIterator = nullptr;
ParticleSystemIterator* ParticleSystem::s_ClearIterator = nullptr;
ParticleSystemIterator* ParticleSystem::s_IsAliveIterator = nullptr;

// ---------------------------------------------------------------- Particle

float ParticleSystem::Particle::get_rotation()
{
    // Reads just the z component; rotation about x and y is visible through get_rotation3D.
    return m_Rotation.z * ParticleSystemCalls::kRadToDeg;
}

void ParticleSystem::Particle::set_rotation(float degrees)
{
    // Replaces the whole vector, so an earlier rotation about x or y is cleared. For 90 degrees
    // the stored value is about (0, 0, 1.5708).
    m_Rotation = Vector3{0.0f, 0.0f, degrees * ParticleSystemCalls::kDegToRad};
}

// Converts all three components, so the caller sees degrees although the field holds radians. Code
// that reads m_Rotation directly must allow for that.
Vector3 ParticleSystem::Particle::get_rotation3D()
{
    return m_Rotation * ParticleSystemCalls::kRadToDeg;
}

void ParticleSystem::Particle::set_rotation3D(Vector3 degrees)
{
    // The input is in degrees per axis: (180, 0, 90) is stored as about (3.1416, 0, 1.5708).
    m_Rotation = degrees * ParticleSystemCalls::kDegToRad;
}

float ParticleSystem::Particle::get_angularVelocity()
{
    return m_AngularVelocity.z * ParticleSystemCalls::kRadToDeg;
}

// Writes z and keeps x and y, unlike set_rotation, which clears them. After set_angularVelocity3D
// with (10, 20, 30), setting 90 here leaves about (10, 20, 90) when read back in degrees.
void ParticleSystem::Particle::set_angularVelocity(float degreesPerSecond)
{
    m_AngularVelocity.z = degreesPerSecond * ParticleSystemCalls::kDegToRad;
}

// Degrees per second on each axis, converted from the stored radians per second.
Vector3 ParticleSystem::Particle::get_angularVelocity3D()
{
    return m_AngularVelocity * ParticleSystemCalls::kRadToDeg;
}

void ParticleSystem::Particle::set_angularVelocity3D(Vector3 degreesPerSecond)
{
    // Overwrites the three axes at once, so this is the way to clear x and y after a 3D spin was
    // set.
    m_AngularVelocity = degreesPerSecond * ParticleSystemCalls::kDegToRad;
}

// Asks the engine instead of returning the stored start size. It needs the system as well as the
// particle, and this record is passed by address, not copied first.
float ParticleSystem::Particle::GetCurrentSize(ParticleSystem* system)
{
    return ParticleSystemCalls::getCurrentSize(system, this);
}

// Shares its work with the static form below; managed code sees both under the same name.
Vector3 ParticleSystem::Particle::GetCurrentSize3D(ParticleSystem* system)
{
    return GetCurrentSize3DOf(system, *this);
}

Color32 ParticleSystem::Particle::GetCurrentColor(ParticleSystem* system)
{
    return GetCurrentColorOf(system, *this);
}

// The static form takes the particle by reference, so the engine works on the caller's own record.
// The member form passes *this here.
Vector3 ParticleSystem::Particle::GetCurrentSize3DOf(ParticleSystem* system, Particle& particle)
{
    // The engine writes its answer into this local. It is value-initialised first, so the returned
    // vector has defined contents even if nothing is written.
    Vector3 size{};
    ParticleSystemCalls::getCurrentSize3D(system, &particle, &size);
    return size;
}

Color32 ParticleSystem::Particle::GetCurrentColorOf(ParticleSystem* system, Particle& particle)
{
    // The same pattern for a colour: an initialised local, filled through its address and returned
    // by value.
    Color32 color{};
    ParticleSystemCalls::getCurrentColor(system, &particle, &color);
    return color;
}

// ---------------------------------------------------------------- EmitParams

void ParticleSystem::EmitParams::set_position(Vector3 value)
{
    // Each setter in this group stores the value in the embedded particle and then raises its
    // flag. The flag is needed because a position of zero is a legitimate choice that the value
    // alone could not tell apart from one left unset.
    m_Particle.set_position(value);
    m_PositionSet = true;
}

void ParticleSystem::EmitParams::set_velocity(Vector3 value)
{
    m_Particle.set_velocity(value);
    m_VelocitySet = true;
}

// Stores the start lifetime and flags that alone; the remaining lifetime has no flag in this
// record.
void ParticleSystem::EmitParams::set_startLifetime(float value)
{
    m_Particle.set_startLifetime(value);
    m_StartLifetimeSet = true;
}

void ParticleSystem::EmitParams::set_startSize(float value)
{
    m_Particle.set_startSize(value);
    m_StartSizeSet = true;
}

// Shares m_StartSizeSet with the scalar setter, since both describe the one m_StartSize of the
// particle. If both are called, the later call decides the size.
void ParticleSystem::EmitParams::set_startSize3D(Vector3 value)
{
    m_Particle.set_startSize3D(value);
    m_StartSizeSet = true;
}

void ParticleSystem::EmitParams::set_axisOfRotation(Vector3 value)
{
    m_Particle.set_axisOfRotation(value);
    m_AxisOfRotationSet = true;
}

void ParticleSystem::EmitParams::set_rotation(float value)
{
    // The value is in degrees and is converted by the particle's own setter, which also clears x
    // and y. Calling this after set_rotation3D therefore discards the other two axes.
    m_Particle.set_rotation(value);
    m_RotationSet = true;
}

// Raises the same flag as set_rotation, so the record does not show whether one axis or three were
// given.
void ParticleSystem::EmitParams::set_rotation3D(Vector3 value)
{
    m_Particle.set_rotation3D(value);
    m_RotationSet = true;
}

// Here the particle's scalar setter keeps x and y, so values left by an earlier
// set_angularVelocity3D remain part of the emitted spin.
void ParticleSystem::EmitParams::set_angularVelocity(float value)
{
    m_Particle.set_angularVelocity(value);
    m_AngularVelocitySet = true;
}

void ParticleSystem::EmitParams::set_angularVelocity3D(Vector3 value)
{
    m_Particle.set_angularVelocity3D(value);
    // One flag covers the scalar and the 3D form, as with size and rotation.
    m_AngularVelocitySet = true;
}

void ParticleSystem::EmitParams::set_startColor(Color32 value)
{
    m_Particle.set_startColor(value);
    m_StartColorSet = true;
}

// The flag makes seed 0 usable as an explicit choice.
void ParticleSystem::EmitParams::set_randomSeed(uint32_t value)
{
    m_Particle.set_randomSeed(value);
    m_RandomSeedSet = true;
}

// ---------------------------------------------------------------- collision event

Component* ParticleCollisionEvent::get_colliderComponent()
{
    // The event holds just the collider's instance id, so the component is looked up again at each
    // call. Keep the result if it is needed several times.
    return InstanceIDToColliderComponent(m_ColliderInstanceID);
}

Component* ParticleCollisionEvent::InstanceIDToColliderComponent(int32_t instanceID)
{
    return ParticleSystemCalls::instanceIDToColliderComponent(instanceID);
}

// ---------------------------------------------------------------- ParticleSystem

float ParticleSystem::get_startDelay()
{
    // This getter and the ones after it query the engine at every call and cache nothing, so they
    // reflect the state at that moment.
    return ParticleSystemCalls::getStartDelay(this);
}

bool ParticleSystem::get_isPlaying()
{
    return ParticleSystemCalls::getIsPlaying(this);
}

bool ParticleSystem::get_isEmitting()
{
    return ParticleSystemCalls::getIsEmitting(this);
}

bool ParticleSystem::get_isStopped()
{
    return ParticleSystemCalls::getIsStopped(this);
}

bool ParticleSystem::get_isPaused()
{
    return ParticleSystemCalls::getIsPaused(this);
}

float ParticleSystem::get_time()
{
    return ParticleSystemCalls::getTime(this);
}

void ParticleSystem::set_time(float value)
{
    // The finite rule is attached to the call object, so no test is needed here.
    ParticleSystemCalls::setTime(this, value);
}

int32_t ParticleSystem::get_particleCount()
{
    return ParticleSystemCalls::getParticleCount(this);
}

uint32_t ParticleSystem::get_randomSeed()
{
    return ParticleSystemCalls::getRandomSeed(this);
}

void ParticleSystem::set_randomSeed(uint32_t value)
{
    ParticleSystemCalls::setRandomSeed(this, value);
}

bool ParticleSystem::get_useAutoRandomSeed()
{
    return ParticleSystemCalls::getUseAutoRandomSeed(this);
}

void ParticleSystem::set_useAutoRandomSeed(bool value)
{
    ParticleSystemCalls::setUseAutoRandomSeed(this, value);
}

void ParticleSystem::set_playbackSpeed(float speed)
{
    ParticleSystemCalls::setPlaybackSpeed(this, speed);
}

// Size says how many particles to take from the array and is handed on as given. SetParticlesAll
// is published under the same managed name.
void ParticleSystem::SetParticles(System::ArrayOf<Particle>* particles, int32_t size)
{
    ParticleSystemCalls::setParticles(this, particles, size);
}

// The caller supplies the array and gets a count back. Use that count, not the array length, as
// the bound for reading, because entries beyond it need not belong to this call.
int32_t ParticleSystem::GetParticles(System::ArrayOf<Particle>* particles)
{
    return ParticleSystemCalls::getParticles(this, particles);
}

void ParticleSystem::Emit(int32_t count)
{
    // Goes directly to the engine for this one system. Unlike Play or Stop, emission does not pass
    // through Iterate and so does not descend to child systems.
    ParticleSystemCalls::emit(this, count);
}

// The parameters arrive by value, so the address given to the engine is that of this method's
// copy. The caller's record stays as it was and can be reused for another emission.
void ParticleSystem::EmitWithParams(EmitParams emitParams, int32_t count)
{
    ParticleSystemCalls::internalEmit(this, &emitParams, count);
}

void ParticleSystem::SetCustomParticleData(System::Collections::Generic::List<Vector4>* customData, int32_t streamIndex)
{
    // The typed list is narrowed to a plain object at the last moment, so callers of this method
    // can pass nothing but a list of Vector4.
    ParticleSystemCalls::setCustomData(this, ParticleSystemCalls::AsListObject(customData), streamIndex);
}

int32_t ParticleSystem::GetCustomParticleData(System::Collections::Generic::List<Vector4>* customData,
                                              int32_t streamIndex)
{
    return ParticleSystemCalls::getCustomData(this, ParticleSystemCalls::AsListObject(customData), streamIndex);
}

// This and the next three functions have the exact shape an iterator expects: a system in, a bool
// out. The bool is more than a status, because a true result from a child ends the descent in
// IterateChildren. They are also published as Internal_Play and so on.
bool ParticleSystem::PlayCallback(ParticleSystem* system)
{
    return ParticleSystemCalls::internalPlay(system);
}

bool ParticleSystem::PauseCallback(ParticleSystem* system)
{
    return ParticleSystemCalls::internalPause(system);
}

bool ParticleSystem::ClearCallback(ParticleSystem* system)
{
    return ParticleSystemCalls::internalClear(system);
}

// For this query a true result is the answer itself, which is why the walk may end at the first
// child that gives it.
bool ParticleSystem::IsAliveCallback(ParticleSystem* system)
{
    return ParticleSystemCalls::internalIsAlive(system);
}

namespace
{
// The slot is taken by reference to the pointer, so the new delegate lands in the static member.
// The callback matters just on the first call for a slot; each slot must therefore be paired with
// one fixed callback, or a later one would be ignored.
ParticleSystemIterator* Cached(ParticleSystemIterator*& slot, bool (*callback)(ParticleSystem*))
{
    if (slot == nullptr)
        slot = ParticleSystemIterator::Create(callback);
    return slot;
}
} // namespace

void ParticleSystem::Play(bool withChildren)
{
    // The combined result of the walk is dropped, since Play reports nothing to its caller.
    Iterate(withChildren, Cached(s_PlayIterator, &ParticleSystem::PlayCallback));
}

// Builds a new delegate at each call because the stop behaviour is part of it. Putting it in a
// static slot would freeze the behaviour of the first call. The value is captured by copy, so the
// delegate does not refer to this stack frame.
void ParticleSystem::StopWith(bool withChildren, ParticleSystemStopBehavior stopBehavior)
{
    Iterate(withChildren,
            ParticleSystemIterator::FromLambda([stopBehavior](ParticleSystem* system)
                                               { return ParticleSystemCalls::internalStop(system, stopBehavior); }));
}

void ParticleSystem::Pause(bool withChildren)
{
    // Uses its own slot; sharing the one from Play would run the play callback here.
    Iterate(withChildren, Cached(s_PauseIterator, &ParticleSystem::PauseCallback));
}

void ParticleSystem::Clear(bool withChildren)
{
    Iterate(withChildren, Cached(s_ClearIterator, &ParticleSystem::ClearCallback));
}

// The one operation here that returns the result of the walk: true if this system, or a child
// system reached by the descent, reports itself alive.
bool ParticleSystem::IsAlive(bool withChildren)
{
    return Iterate(withChildren, Cached(s_IsAliveIterator, &ParticleSystem::IsAliveCallback));
}

// Captures the three values by copy and applies the same step to each system visited. As in
// StopWith, the delegate cannot be cached, since it would keep the old t.
void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep)
{
    Iterate(withChildren, ParticleSystemIterator::FromLambda(
                              [t, restart, fixedTimeStep](ParticleSystem* system)
                              { return ParticleSystemCalls::internalSimulate(system, t, restart, fixedTimeStep); }));
}

// Applies the iterator to this system and then, if asked, to its descendants, and returns true if
// one of them answered true. Without children the transform is not touched.
bool ParticleSystem::Iterate(bool withChildren, ParticleSystemIterator* iterator)
{
    // Kept in a variable so that the return below can put the descent first. With found on the
    // left of the ||, a true answer here would skip the children, and a Stop or Pause would not
    // reach them.
    const bool found = ro2ded::NullCheck(iterator)->Invoke(this);
    if (!withChildren)
        return found;
    // The descent runs even when this system already answered.
    return IterateChildren(get_transform(), iterator) || found;
}

// Walks depth first: a child is handled before its own children, and those before the next
// sibling. With children A and B, and A1 under A, the order is A, A1, B. The transform's own
// system is not visited, as Iterate has already done that.
bool ParticleSystem::IterateChildren(Transform* transform, ParticleSystemIterator* iterator)
{
    // Read once before the loop, so the iterator must not add, remove or reorder children while
    // the walk is running.
    const int32_t childCount = ro2ded::NullCheck(transform)->get_childCount();
    for (int32_t i = 0; i < childCount; ++i)
    {
        Transform* child = transform->GetChild(i);
        // The component is looked up on the child's game object and then tested with ObjectToBool,
        // the engine's own truth test, not by comparing the pointer with null.
        ParticleSystem* system = ro2ded::NullCheck(child->get_gameObject())->GetComponent<ParticleSystem>();
        // A child without a system hides its whole subtree.
        if (!Object::ObjectToBool(system))
            continue;
        // A true answer leaves the loop at once: neither the children of this child nor its later
        // siblings are visited. In the A, A1, B example, true from A means that A1 and B are not
        // called.
        if (iterator->Invoke(system))
            return true;
        // Passes a true answer from a deeper level straight up, so it ends the loops on all the
        // levels above as well.
        if (IterateChildren(child, iterator))
            return true;
    }
    // Reached when no visited system answered true, including the case of a transform without
    // children, which ends the recursion.
    return false;
}

int32_t ParticleSystem::GetSafeCollisionEventSize(ParticleSystem* ps)
{
    // Gives a size callers can use to prepare the list before asking for the events.
    return ParticleSystemCalls::getSafeCollisionEventSize(ps);
}

int32_t ParticleSystem::GetCollisionEvents(ParticleSystem* ps, GameObject* go,
                                           System::Collections::Generic::List<ParticleCollisionEvent>* collisionEvents)
{
    // The game object is tested first, so if both arguments are missing the exception names "go".
    // It goes through ObjectToBool, while the list, a plain managed object, gets a simple null
    // comparison.
    if (!Object::ObjectToBool(reinterpret_cast<Object*>(go)))
        ro2ded::RaiseArgumentNullException("go");
    if (collisionEvents == nullptr)
        ro2ded::RaiseArgumentNullException("collisionEvents");
    // Both tests come before this call, so the engine is not entered with a missing object or
    // list. The returned int comes from the engine unchanged.
    return ParticleSystemCalls::getCollisionEvents(ps, go, ParticleSystemCalls::AsListObject(collisionEvents));
}

int32_t ParticleSystem::GetSafeTriggerParticlesSize(ParticleSystem* ps, int32_t type)
{
    return ParticleSystemCalls::getSafeTriggerParticlesSize(ps, type);
}

int32_t ParticleSystem::GetTriggerParticles(ParticleSystem* ps, int32_t type,
                                            System::Collections::Generic::List<Particle>* particles)
{
    // The exception names the managed parameter, which makes a missing list visible as an argument
    // error in the script.
    if (particles == nullptr)
        ro2ded::RaiseArgumentNullException("particles");
    return ParticleSystemCalls::getTriggerParticles(ps, type, ParticleSystemCalls::AsListObject(particles));
}

// Writes back a slice of the list, starting at offset and count entries long. The tests run in the
// order list, offset, count, and the later ones rely on the list being present.
void ParticleSystem::SetTriggerParticlesRange(ParticleSystem* ps, int32_t type,
                                              System::Collections::Generic::List<Particle>* particles, int32_t offset,
                                              int32_t count)
{
    if (particles == nullptr)
        ro2ded::RaiseArgumentNullException("particles");
    // Offset must be a valid index, so an empty list is refused here even with offset 0 and count
    // 0.
    if (offset >= particles->get_Count())
        ro2ded::RaiseArgumentOutOfRangeException("offset",
                                                 "offset should be smaller than the size of the particles list.");
    // The sum is formed in 64 bits because two large 32-bit values could wrap to a negative number
    // and pass. With 5 entries, offset 2 and count 3 give 5 and are accepted; offset 2 and count
    // 2147483647 give 2147483649 and are refused.
    if (int64_t(offset) + int64_t(count) > int64_t(particles->get_Count()))
        ro2ded::RaiseArgumentOutOfRangeException("count",
                                                 "offset+count should be smaller than the size of the particles list.");
    ParticleSystemCalls::setTriggerParticles(ps, type, ParticleSystemCalls::AsListObject(particles), offset, count);
}

void ParticleSystem::SetTriggerParticles(ParticleSystem* ps, int32_t type,
                                         System::Collections::Generic::List<Particle>* particles)
{
    // Tested before the call below, because get_Count is read from the list while the arguments
    // are being built.
    if (particles == nullptr)
        ro2ded::RaiseArgumentNullException("particles");
    // Covers the list from 0 to its current count. The offset test of the range form does not
    // apply here, so an empty list goes to the engine with a count of 0.
    ParticleSystemCalls::setTriggerParticles(ps, type, ParticleSystemCalls::AsListObject(particles), 0,
                                             particles->get_Count());
}

// ---------------------------------------------------------------- sub-emitters

int32_t ParticleSystemExtensionsImpl::GetSafeCollisionEventSize(ParticleSystem* ps)
{
    // The methods of this class lead to the same call objects as the ParticleSystem methods above,
    // which add the argument tests for lists and ranges.
    return ParticleSystemCalls::getSafeCollisionEventSize(ps);
}

int32_t ParticleSystemExtensionsImpl::GetCollisionEvents(ParticleSystem* ps, GameObject* go,
                                                         System::Object* collisionEvents)
{
    // The list already arrives as a System::Object, so no conversion is needed; what it contains
    // is up to the caller.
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
    // Offset and count are passed on in the order of the engine signature. Both are int32_t, so
    // swapping them would still compile.
    ParticleSystemCalls::setTriggerParticles(ps, type, particles, offset, count);
}

// ---------------------------------------------------------------- class records

void DefineClass(ro2ded::ClassBuilder<ParticleSystemStopBehavior>& c)
{
    // Each name is bound to the C++ enumerator, so the numeric values are defined in one place and
    // cannot drift apart between the two sides.
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleSystemStopBehavior")
        .Value("StopEmittingAndClear", ParticleSystemStopBehavior::StopEmittingAndClear)
        .Value("StopEmitting", ParticleSystemStopBehavior::StopEmitting);
}

void DefineClass(ro2ded::ClassBuilder<ParticleSystemSimulationSpace>& c)
{
    // A new enumerator has to be added here as well, or managed code will not see a name for it.
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleSystemSimulationSpace")
        .Value("Local", ParticleSystemSimulationSpace::Local)
        .Value("World", ParticleSystemSimulationSpace::World)
        .Value("Custom", ParticleSystemSimulationSpace::Custom);
}

void DefineClass(ro2ded::ClassBuilder<ParticleSystemScalingMode>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleSystemScalingMode")
        .Value("Hierarchy", ParticleSystemScalingMode::Hierarchy)
        .Value("Local", ParticleSystemScalingMode::Local)
        .Value("Shape", ParticleSystemScalingMode::Shape);
}

void ParticleSystemIterator::DefineClass(ro2ded::ClassBuilder<ParticleSystemIterator>& c)
{
    // A delegate type is registered through its own helper, not with a list of methods as for the
    // other classes here.
    DefineDelegate(c, kEngineAssembly, kEngineNamespace, "ParticleSystemIterator");
}

void ParticleSystem::Particle::DefineClass(ro2ded::ClassBuilder<Particle>& c)
{
    using P = Particle;
    // Records fields and accessors of the nested type. GetCurrentSize3D and GetCurrentColor each
    // appear twice: first the member form taking the system, then the static form taking system
    // and particle. The parameter lists keep them apart.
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
        .Field("m_EmitAccumulator1", &P::m_EmitAccumulator1, ro2ded::kFieldPrivate)
        .Method("get_position", &P::get_position)
        .Method("set_position", &P::set_position)
        .Method("get_velocity", &P::get_velocity)
        .Method("set_velocity", &P::set_velocity)
        .Method("get_remainingLifetime", &P::get_remainingLifetime)
        .Method("set_remainingLifetime", &P::set_remainingLifetime)
        .Method("get_startLifetime", &P::get_startLifetime)
        .Method("set_startLifetime", &P::set_startLifetime)
        .Method("get_startSize", &P::get_startSize)
        .Method("set_startSize", &P::set_startSize)
        .Method("get_startSize3D", &P::get_startSize3D)
        .Method("set_startSize3D", &P::set_startSize3D)
        .Method("get_axisOfRotation", &P::get_axisOfRotation)
        .Method("set_axisOfRotation", &P::set_axisOfRotation)
        .Method("get_rotation", &P::get_rotation)
        .Method("set_rotation", &P::set_rotation)
        .Method("get_rotation3D", &P::get_rotation3D)
        .Method("set_rotation3D", &P::set_rotation3D)
        .Method("get_angularVelocity", &P::get_angularVelocity)
        .Method("set_angularVelocity", &P::set_angularVelocity)
        .Method("get_angularVelocity3D", &P::get_angularVelocity3D)
        .Method("set_angularVelocity3D", &P::set_angularVelocity3D)
        .Method("get_startColor", &P::get_startColor)
        .Method("set_startColor", &P::set_startColor)
        .Method("get_randomSeed", &P::get_randomSeed)
        .Method("set_randomSeed", &P::set_randomSeed)
        .Method("GetCurrentSize", &P::GetCurrentSize)
        .Method("GetCurrentSize3D", &P::GetCurrentSize3D)
        .Method("GetCurrentColor", &P::GetCurrentColor)
        .Method("GetCurrentSize3D", &P::GetCurrentSize3DOf)
        .Method("GetCurrentColor", &P::GetCurrentColorOf);
}

void ParticleSystem::EmitParams::DefineClass(ro2ded::ClassBuilder<EmitParams>& c)
{
    using E = EmitParams;
    // The flags are published as private fields beside the particle, so scripts change them
    // through the setters, which raise them, and the Reset methods. m_ApplyShapeToPosition is a
    // setting of its own with a getter and a setter.
    c.NestedIn<ParticleSystem>("EmitParams")
        .Field("m_Particle", &E::m_Particle, ro2ded::kFieldPrivate)
        .Field("m_PositionSet", &E::m_PositionSet, ro2ded::kFieldPrivate)
        .Field("m_VelocitySet", &E::m_VelocitySet, ro2ded::kFieldPrivate)
        .Field("m_AxisOfRotationSet", &E::m_AxisOfRotationSet, ro2ded::kFieldPrivate)
        .Field("m_RotationSet", &E::m_RotationSet, ro2ded::kFieldPrivate)
        .Field("m_AngularVelocitySet", &E::m_AngularVelocitySet, ro2ded::kFieldPrivate)
        .Field("m_StartSizeSet", &E::m_StartSizeSet, ro2ded::kFieldPrivate)
        .Field("m_StartColorSet", &E::m_StartColorSet, ro2ded::kFieldPrivate)
        .Field("m_RandomSeedSet", &E::m_RandomSeedSet, ro2ded::kFieldPrivate)
        .Field("m_StartLifetimeSet", &E::m_StartLifetimeSet, ro2ded::kFieldPrivate)
        .Field("m_ApplyShapeToPosition", &E::m_ApplyShapeToPosition, ro2ded::kFieldPrivate)
        .Method("get_position", &E::get_position)
        .Method("set_position", &E::set_position)
        .Method("get_applyShapeToPosition", &E::get_applyShapeToPosition)
        .Method("set_applyShapeToPosition", &E::set_applyShapeToPosition)
        .Method("get_velocity", &E::get_velocity)
        .Method("set_velocity", &E::set_velocity)
        .Method("get_startLifetime", &E::get_startLifetime)
        .Method("set_startLifetime", &E::set_startLifetime)
        .Method("get_startSize", &E::get_startSize)
        .Method("set_startSize", &E::set_startSize)
        .Method("get_startSize3D", &E::get_startSize3D)
        .Method("set_startSize3D", &E::set_startSize3D)
        .Method("get_axisOfRotation", &E::get_axisOfRotation)
        .Method("set_axisOfRotation", &E::set_axisOfRotation)
        .Method("get_rotation", &E::get_rotation)
        .Method("set_rotation", &E::set_rotation)
        .Method("get_rotation3D", &E::get_rotation3D)
        .Method("set_rotation3D", &E::set_rotation3D)
        .Method("get_angularVelocity", &E::get_angularVelocity)
        .Method("set_angularVelocity", &E::set_angularVelocity)
        .Method("get_angularVelocity3D", &E::get_angularVelocity3D)
        .Method("set_angularVelocity3D", &E::set_angularVelocity3D)
        .Method("get_startColor", &E::get_startColor)
        .Method("set_startColor", &E::set_startColor)
        .Method("get_randomSeed", &E::get_randomSeed)
        .Method("set_randomSeed", &E::set_randomSeed)
        .Method("ResetPosition", &E::ResetPosition)
        .Method("ResetVelocity", &E::ResetVelocity)
        .Method("ResetAxisOfRotation", &E::ResetAxisOfRotation)
        .Method("ResetRotation", &E::ResetRotation)
        .Method("ResetAngularVelocity", &E::ResetAngularVelocity)
        .Method("ResetStartSize", &E::ResetStartSize)
        .Method("ResetStartColor", &E::ResetStartColor)
        .Method("ResetRandomSeed", &E::ResetRandomSeed)
        .Method("ResetStartLifetime", &E::ResetStartLifetime);
}

void ParticleSystem::Burst::DefineClass(ro2ded::ClassBuilder<Burst>& c)
{
    using B = Burst;
    // The field m_RepeatCount is published through get_cycleCount and set_cycleCount, so the two
    // names refer to the same number. The three constructors differ in how many of the five values
    // the caller supplies.
    c.NestedIn<ParticleSystem>("Burst")
        .Field("m_Time", &B::m_Time, ro2ded::kFieldPrivate)
        .Field("m_MinCount", &B::m_MinCount, ro2ded::kFieldPrivate)
        .Field("m_MaxCount", &B::m_MaxCount, ro2ded::kFieldPrivate)
        .Field("m_RepeatCount", &B::m_RepeatCount, ro2ded::kFieldPrivate)
        .Field("m_RepeatInterval", &B::m_RepeatInterval, ro2ded::kFieldPrivate)
        .Constructor<float, int16_t>()
        .Constructor<float, int16_t, int16_t>()
        .Constructor<float, int16_t, int16_t, int32_t, float>()
        .Method("get_time", &B::get_time)
        .Method("set_time", &B::set_time)
        .Method("get_minCount", &B::get_minCount)
        .Method("set_minCount", &B::set_minCount)
        .Method("get_maxCount", &B::get_maxCount)
        .Method("set_maxCount", &B::set_maxCount)
        .Method("get_cycleCount", &B::get_cycleCount)
        .Method("set_cycleCount", &B::set_cycleCount)
        .Method("get_repeatInterval", &B::get_repeatInterval)
        .Method("set_repeatInterval", &B::set_repeatInterval);
}

// ---------------------------------------------------------------- MinMaxCurve

float ParticleSystem::MinMaxCurve::Evaluate(float time, float lerpFactor)
{
    // Both inputs are limited to 0..1, so a time of 1.5 samples the end of the curve and a factor
    // of -1 gives the lower bound.
    const float t = std::clamp(time, 0.0f, 1.0f);
    const float f = std::clamp(lerpFactor, 0.0f, 1.0f);
    // Mode 3 blends two constants and ignores time: with minimum 2, maximum 6 and factor 0.25 the
    // result is 2 + 4 * 0.25 = 3.
    if (m_Mode == 3)
        return m_ConstantMin + (m_ConstantMax - m_ConstantMin) * f;
    // The single constant lives in m_ConstantMax. Both constant modes return before the curves are
    // looked at, so those may be null here.
    if (m_Mode == 0)
        return m_ConstantMax;
    // Raises the managed null reference error before the pointer is used. The code below depends
    // on the raise not returning.
    if (m_CurveMax == nullptr)
        ro2ded::raise_null_reference_exception();
    const float upper = m_CurveMax->Evaluate(t) * m_CurveMultiplier;
    // Any mode other than 0, 2 and 3 ends here with the upper curve alone, so m_CurveMin is not
    // required for it.
    if (m_Mode != 2)
        return upper;
    if (m_CurveMin == nullptr)
        ro2ded::raise_null_reference_exception();
    const float lower = m_CurveMin->Evaluate(t) * m_CurveMultiplier;
    // Both curves are scaled by the same multiplier before blending. With multiplier 10, samples
    // 0.2 and 0.8 and factor 0.5, lower is 2, upper is 8 and the result is 5.
    return lower + (upper - lower) * f;
}

Color ParticleSystem::MinMaxGradient::Evaluate(float time, float lerpFactor)
{
    const float t = std::clamp(time, 0.0f, 1.0f);
    const float f = std::clamp(lerpFactor, 0.0f, 1.0f);
    // Blends each channel separately, alpha included: red 0.2 and 0.8 with factor 0.5 give 0.5.
    // The factor is captured by copy and is already limited to 0..1, so the result lies between
    // the two colours.
    auto lerp = [f](const Color& x, const Color& y) {
        return Color{x.r + (y.r - x.r) * f, x.g + (y.g - x.g) * f, x.b + (y.b - x.b) * f, x.a + (y.a - x.a) * f};
    };
    // The mode numbers differ from those of MinMaxCurve: here 2 means two colours and 3 means two
    // gradients, while there 2 means two curves and 3 two constants. Do not share mode tests
    // between the two.
    if (m_Mode == 2)
        return lerp(m_ColorMin, m_ColorMax);
    if (m_Mode == 0)
        return m_ColorMax;
    if (m_GradientMax == nullptr)
        ro2ded::raise_null_reference_exception();
    const Color upper = m_GradientMax->Evaluate(t);
    // As with the curves, the upper gradient alone is the answer unless the mode asks for both, so
    // a missing lower gradient is an error in mode 3 alone.
    if (m_Mode != 3)
        return upper;
    if (m_GradientMin == nullptr)
        ro2ded::raise_null_reference_exception();
    // The lower gradient is the first argument, so factor 0 gives its colour and factor 1 that of
    // the upper one.
    return lerp(m_GradientMin->Evaluate(t), upper);
}

void ParticleSystem::MinMaxGradient::DefineClass(ro2ded::ClassBuilder<MinMaxGradient>& c)
{
    using V = MinMaxGradient;
    // Evaluate is published twice, from EvaluateAt and Evaluate, and op_Implicit twice, so that a
    // Color or a Gradient converts to this type. The C++ names differ, while the managed overloads
    // are told apart by their parameters.
    c.NestedIn<ParticleSystem>("MinMaxGradient")
        .Field("m_Mode", &V::m_Mode, ro2ded::kFieldPrivate)
        .Field("m_GradientMin", &V::m_GradientMin, ro2ded::kFieldPrivate)
        .Field("m_GradientMax", &V::m_GradientMax, ro2ded::kFieldPrivate)
        .Field("m_ColorMin", &V::m_ColorMin, ro2ded::kFieldPrivate)
        .Field("m_ColorMax", &V::m_ColorMax, ro2ded::kFieldPrivate)
        .Constructor<Color>()
        .Constructor<Gradient*>()
        .Constructor<Color, Color>()
        .Constructor<Gradient*, Gradient*>()
        .Method("get_mode", &V::get_mode)
        .Method("set_mode", &V::set_mode)
        .Method("get_gradientMax", &V::get_gradientMax)
        .Method("set_gradientMax", &V::set_gradientMax)
        .Method("get_gradientMin", &V::get_gradientMin)
        .Method("set_gradientMin", &V::set_gradientMin)
        .Method("get_colorMax", &V::get_colorMax)
        .Method("set_colorMax", &V::set_colorMax)
        .Method("get_colorMin", &V::get_colorMin)
        .Method("set_colorMin", &V::set_colorMin)
        .Method("get_color", &V::get_color)
        .Method("set_color", &V::set_color)
        .Method("get_gradient", &V::get_gradient)
        .Method("set_gradient", &V::set_gradient)
        .Method("Evaluate", &V::EvaluateAt)
        .Method("Evaluate", &V::Evaluate)
        .Method("op_Implicit", &V::MinMaxGradientFromColor)
        .Method("op_Implicit", &V::MinMaxGradientFromGradient);
}

void ParticleSystem::MinMaxCurve::DefineClass(ro2ded::ClassBuilder<MinMaxCurve>& c)
{
    using V = MinMaxCurve;
    // The two-argument constructors differ in their second type: a float and a curve make a scaled
    // curve, two floats make a pair of constants. A plain float converts through op_Implicit.
    c.NestedIn<ParticleSystem>("MinMaxCurve")
        .Field("m_Mode", &V::m_Mode, ro2ded::kFieldPrivate)
        .Field("m_CurveMultiplier", &V::m_CurveMultiplier, ro2ded::kFieldPrivate)
        .Field("m_CurveMin", &V::m_CurveMin, ro2ded::kFieldPrivate)
        .Field("m_CurveMax", &V::m_CurveMax, ro2ded::kFieldPrivate)
        .Field("m_ConstantMin", &V::m_ConstantMin, ro2ded::kFieldPrivate)
        .Field("m_ConstantMax", &V::m_ConstantMax, ro2ded::kFieldPrivate)
        .Constructor<float>()
        .Constructor<float, AnimationCurve*>()
        .Constructor<float, AnimationCurve*, AnimationCurve*>()
        .Constructor<float, float>()
        .Method("get_mode", &V::get_mode)
        .Method("set_mode", &V::set_mode)
        .Method("get_curveMultiplier", &V::get_curveMultiplier)
        .Method("set_curveMultiplier", &V::set_curveMultiplier)
        .Method("get_curveMax", &V::get_curveMax)
        .Method("set_curveMax", &V::set_curveMax)
        .Method("get_curveMin", &V::get_curveMin)
        .Method("set_curveMin", &V::set_curveMin)
        .Method("get_constantMax", &V::get_constantMax)
        .Method("set_constantMax", &V::set_constantMax)
        .Method("get_constantMin", &V::get_constantMin)
        .Method("set_constantMin", &V::set_constantMin)
        .Method("get_constant", &V::get_constant)
        .Method("set_constant", &V::set_constant)
        .Method("get_curve", &V::get_curve)
        .Method("set_curve", &V::set_curve)
        .Method("Evaluate", &V::EvaluateAt)
        .Method("Evaluate", &V::Evaluate)
        .Method("op_Implicit", &V::MinMaxCurveFromFloat);
}

void ParticleSystem::DefineClass(ro2ded::ClassBuilder<ParticleSystem>& c)
{
    using S = ParticleSystem;
    // Several C++ methods share one managed name, for example Play and PlayAll or the four
    // Simulate forms, because the managed side selects by parameter list. The iterator slots are
    // registered as static fields, so the class record knows the delegates kept in them.
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleSystem")
        .Parent<Component>()
        .Sealed()
        .Constructor<>()
        .StaticField("s_PlayIterator", &S::s_PlayIterator, ro2ded::kFieldPrivate)
        .StaticField("s_PauseIterator", &S::s_PauseIterator, ro2ded::kFieldPrivate)
        .StaticField("s_ClearIterator", &S::s_ClearIterator, ro2ded::kFieldPrivate)
        .StaticField("s_IsAliveIterator", &S::s_IsAliveIterator, ro2ded::kFieldPrivate)
        .Method("get_startDelay", &S::get_startDelay)
        .Method("get_isPlaying", &S::get_isPlaying)
        .Method("get_isEmitting", &S::get_isEmitting)
        .Method("get_isStopped", &S::get_isStopped)
        .Method("get_isPaused", &S::get_isPaused)
        .Method("get_time", &S::get_time)
        .Method("set_time", &S::set_time)
        .Method("get_particleCount", &S::get_particleCount)
        .Method("get_randomSeed", &S::get_randomSeed)
        .Method("set_randomSeed", &S::set_randomSeed)
        .Method("get_useAutoRandomSeed", &S::get_useAutoRandomSeed)
        .Method("set_useAutoRandomSeed", &S::set_useAutoRandomSeed)
        .Method("set_playbackSpeed", &S::set_playbackSpeed)
        .Method("SetParticles", &S::SetParticles)
        .Method("SetParticles", &S::SetParticlesAll)
        .Method("GetParticles", &S::GetParticles)
        .Method("Emit", &S::Emit)
        .Method("Emit", &S::EmitWithParams)
        .Method("SetCustomParticleData", &S::SetCustomParticleData)
        .Method("GetCustomParticleData", &S::GetCustomParticleData)
        .Method("Play", &S::Play)
        .Method("Play", &S::PlayAll)
        .Method("Stop", &S::StopWith)
        .Method("Stop", &S::Stop)
        .Method("Stop", &S::StopAll)
        .Method("Pause", &S::Pause)
        .Method("Pause", &S::PauseAll)
        .Method("Clear", &S::Clear)
        .Method("Clear", &S::ClearAll)
        .Method("IsAlive", &S::IsAlive)
        .Method("IsAlive", &S::IsAliveAll)
        .Method("Simulate", &S::Simulate)
        .Method("Simulate", &S::SimulateRestart)
        .Method("Simulate", &S::SimulateChildren)
        .Method("Simulate", &S::SimulateAll)
        .Method("get_subEmitters", &S::get_subEmitters)
        .Method("GetSafeCollisionEventSize", &S::GetSafeCollisionEventSize)
        .Method("GetCollisionEvents", &S::GetCollisionEvents)
        .Method("GetSafeTriggerParticlesSize", &S::GetSafeTriggerParticlesSize)
        .Method("GetTriggerParticles", &S::GetTriggerParticles)
        .Method("SetTriggerParticles", &S::SetTriggerParticlesRange)
        .Method("SetTriggerParticles", &S::SetTriggerParticles)
        .Method("Internal_Play", &S::PlayCallback)
        .Method("Internal_Pause", &S::PauseCallback)
        .Method("Internal_Clear", &S::ClearCallback)
        .Method("Internal_IsAlive", &S::IsAliveCallback);
    // Continues on the same builder, so what it adds becomes part of the ParticleSystem record
    // begun above.
    DefineModuleGetters(c);
}

void ParticleCollisionEvent::DefineClass(ro2ded::ClassBuilder<ParticleCollisionEvent>& c)
{
    using E = ParticleCollisionEvent;
    // InstanceIDToColliderComponent is published next to the getter that uses it, so managed code
    // can also resolve an id without an event at hand.
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleCollisionEvent")
        .Field("m_Intersection", &E::m_Intersection, ro2ded::kFieldPrivate)
        .Field("m_Normal", &E::m_Normal, ro2ded::kFieldPrivate)
        .Field("m_Velocity", &E::m_Velocity, ro2ded::kFieldPrivate)
        .Field("m_ColliderInstanceID", &E::m_ColliderInstanceID, ro2ded::kFieldPrivate)
        .Method("get_intersection", &E::get_intersection)
        .Method("get_normal", &E::get_normal)
        .Method("get_velocity", &E::get_velocity)
        .Method("get_colliderComponent", &E::get_colliderComponent)
        .Method("InstanceIDToColliderComponent", &E::InstanceIDToColliderComponent);
}

void ParticleSystemExtensionsImpl::DefineClass(ro2ded::ClassBuilder<ParticleSystemExtensionsImpl>& c)
{
    using X = ParticleSystemExtensionsImpl;
    // The published names equal those of the ParticleSystem methods, but they belong to another
    // class record, and the lists are typed here as plain objects.
    c.Name(kEngineAssembly, kEngineNamespace, "ParticleSystemExtensionsImpl")
        .Sealed()
        .Method("GetSafeCollisionEventSize", &X::GetSafeCollisionEventSize)
        .Method("GetCollisionEvents", &X::GetCollisionEvents)
        .Method("GetSafeTriggerParticlesSize", &X::GetSafeTriggerParticlesSize)
        .Method("GetTriggerParticles", &X::GetTriggerParticles)
        .Method("SetTriggerParticles", &X::SetTriggerParticles);
}
} // namespace DazazEngine
