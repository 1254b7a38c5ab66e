// The native side of the managed ParticleSystem class, of its Particle value
// (size and colour now) and of ParticleCollisionEvent.
//
// Every ParticleSystem call brings the system's update job to rest before it
// looks at anything else; the Particle and collision calls read only module
// settings and the record they are given.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/ParticleSystem/ColorModule.h"
#include "Runtime/ParticleSystem/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/ParticleSystem/SizeModule.h"
#include "Runtime/ParticleSystem/bindings/ParticleScriptingLists.h"
#include "Runtime/core/log/FiniteValueCheck.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/System/Array.h"

namespace ParticleSystemBindingsDetail
{
// The system behind the managed reference, its job at rest.
ParticleSystem& Synced(ScriptingObjectPtr self)
{
    // The native object is resolved first, so a reference with none behind it raises here and the
    // callers below can use the result without a null test.
    ParticleSystem& system = GetNativeOrRaise<ParticleSystem>(self);
    // The job has to be at rest before the reference is handed out. Otherwise a caller could read
    // or resize the particle buffers while the update is still writing them.
    system.SyncJobs(true);
    return system;
}

// A null array counts as length 0, so callers cover null and empty with one test before they ask
// Records for an address.
int32_t ArrayLength(ScriptingArrayPtr array)
{
    return array != nullptr ? reinterpret_cast<System::Array*>(array)->get_Length() : 0;
}

// Gives the address of element 0, so the array must be non-null and hold at least one element;
// both callers return earlier when the length is 0. The managed elements are used in place as
// ParticleRecord, so the two layouts have to match byte for byte.
ParticleRecord* Records(ScriptingArrayPtr array)
{
    return static_cast<ParticleRecord*>(reinterpret_cast<System::Array*>(array)->GetElementAddress(0));
}

// The custom data stream checks shared by both directions.
void CheckCustomData(ScriptingObjectPtr list, int stream)
{
    // The list is tested before the stream, so a call that is wrong in both ways reports the null
    // list.
    if (list == nullptr)
        RaiseNullException("customData is null");
    // The cast folds two tests into one: -1 becomes 4294967295 and fails the comparison just as 2
    // does, leaving 0 and 1. GetCustomParticleData relies on this when it indexes hasCustomData
    // with the stream.
    if (unsigned(stream) > 1u)
        RaiseIndexOutOfRangeException("streamIndex (%d) is out of range (0-%d)", stream, 1);
}

float GetStartDelay(ScriptingObjectPtr self)
{
    return Synced(self).GetSettings().startDelay.GetScalar();
}
bool GetIsPlaying(ScriptingObjectPtr self)
{
    return Synced(self).IsPlaying();
}
bool GetIsEmitting(ScriptingObjectPtr self)
{
    return Synced(self).IsEmitting();
}
bool GetIsStopped(ScriptingObjectPtr self)
{
    return Synced(self).IsStopped();
}
bool GetIsPaused(ScriptingObjectPtr self)
{
    return Synced(self).IsPaused();
}
float GetTime(ScriptingObjectPtr self)
{
    return Synced(self).GetTime();
}
void SetTime(ScriptingObjectPtr self, float time)
{
    Synced(self).SetTime(time);
}
// The older name of the main module's simulation speed, with its clamp to
// [0, 100]; NaN has no place there and leaves the speed as it was.
void SetPlaybackSpeed(ScriptingObjectPtr self, float speed)
{
    ParticleSystem& system = Synced(self);
    // Only NaN is held back here. An infinite speed goes on to the clamp, which turns it into 100
    // or 0 by its sign.
    if (std::isnan(speed) &&
        !CheckFiniteValue("ParticleSystem.playbackSpeed", system.GetName(), speed, system.GetInstanceID()))
        return;
    // std::clamp hands NaN back unchanged because each of its comparisons is false, which is why
    // NaN has to be dealt with before this line.
    system.GetSettings().simulationSpeed = std::clamp(speed, 0.0f, 100.0f);
}
int GetParticleCount(ScriptingObjectPtr self)
{
    return int(Synced(self).GetParticleCount());
}
unsigned GetRandomSeed(ScriptingObjectPtr self)
{
    return Synced(self).GetRandomSeed();
}
void SetRandomSeed(ScriptingObjectPtr self, unsigned seed)
{
    Synced(self).SetRandomSeed(seed);
}
bool GetUseAutoRandomSeed(ScriptingObjectPtr self)
{
    return Synced(self).GetAutoRandomSeed();
}
void SetUseAutoRandomSeed(ScriptingObjectPtr self, bool value)
{
    // The flag arrives from managed code as a raw byte, and a C++ bool holding something other
    // than 0 or 1 has no defined value. Reading it as an unsigned char first makes 2 or 255 count
    // as true.
    const bool normalised = *reinterpret_cast<const unsigned char*>(&value) != 0;
    Synced(self).SetAutoRandomSeed(normalised);
}

// Replaces the system's particles with the first entries of the array. Lifetimes are capped in the
// managed array itself before the system sees them, so the call changes the caller's data as well.
void SetParticles(ScriptingObjectPtr self, ScriptingArrayPtr particles, int size)
{
    ParticleSystem& system = Synced(self);
    const int32_t length = ArrayLength(particles);
    // A negative size, or one past the end, means the whole array. With a length of 4, sizes -1
    // and 10 both give 4, and 2 gives 2. A null array has length 0, so every size gives 0.
    const int32_t count = size < 0 || size > length ? length : size;
    // An empty set is passed as null and 0, and the return keeps Records from asking for element 0
    // of an array that has none.
    if (count == 0)
    {
        system.SetParticles(nullptr, 0);
        return;
    }
    ParticleRecord* records = Records(particles);
    // Written back into the caller's array: scripts read what was stored.
    for (int32_t i = 0; i < count; ++i)
        records[i].remainingLifetime = std::min(records[i].remainingLifetime, records[i].startLifetime);
    system.SetParticles(records, size_t(count));
}

// Copies particles straight into the managed array, as many as it has room for at most, and
// returns the number the system reports.
int GetParticles(ScriptingObjectPtr self, ScriptingArrayPtr particles)
{
    ParticleSystem& system = Synced(self);
    const size_t capacity = size_t(ArrayLength(particles));
    // Null and empty arrays end here, after the sync, so a bad system reference still raises.
    if (capacity == 0)
        return 0;
    return int(system.GetParticles(Records(particles), capacity));
}

// A count of zero or less emits nothing, yet the system is still resolved and synced first.
void EmitCount(ScriptingObjectPtr self, int count)
{
    ParticleSystem& system = Synced(self);
    if (count > 0)
        system.Emit(count);
}

// The managed value: the record, then ten flag bytes (any non-zero byte is
// true).
void EmitWithParams(ScriptingObjectPtr self, const unsigned char* params, int count)
{
    ParticleSystem& system = Synced(self);
    if (count <= 0)
        return;
    ParticleSystemEmitParams native;
    // The record is copied as raw bytes, so the managed struct must start with exactly the layout
    // of ParticleRecord; the flag bytes are found by its size.
    std::memcpy(&native.m_Particle, params, sizeof(ParticleRecord));
    // The order here is the order of the managed flag bytes: the first byte after the record sets
    // m_PositionSet and the tenth sets m_ApplyShapeToPosition. Moving an entry would switch on the
    // wrong override without any error.
    bool* flags[] = {&native.m_PositionSet,         &native.m_VelocitySet,        &native.m_AxisOfRotationSet,
                     &native.m_RotationSet,         &native.m_AngularVelocitySet, &native.m_StartSizeSet,
                     &native.m_StartColorSet,       &native.m_RandomSeedSet,      &native.m_StartLifetimeSet,
                     &native.m_ApplyShapeToPosition};
    for (size_t i = 0; i < std::size(flags); ++i)
        *flags[i] = params[sizeof(ParticleRecord) + i] != 0;
    system.EmitWithParams(native, count);
}

// Passes the list's vectors to one stream, reading them in place from the backing array as four
// floats each. The count is limited three ways: by the list's count, by the array's length and by
// the number of particles.
void SetCustomParticleData(ScriptingObjectPtr self, ScriptingObjectPtr list, int stream)
{
    ParticleSystem& system = Synced(self);
    CheckCustomData(list, stream);
    System::Array* items = GetScriptingListItems(list);
    // Never more vectors than the list holds, nor than the stream has
    // particles.
    const int32_t count = std::min(GetScriptingListCount(list), items != nullptr ? items->get_Length() : 0);
    // Covers an empty list and one without a backing array, for which items is null and must not
    // be asked for an address.
    if (count <= 0)
    {
        system.SetCustomParticleData(stream, nullptr, 0);
        return;
    }
    // Surplus vectors are ignored: ten vectors for four particles pass 4.
    system.SetCustomParticleData(stream, static_cast<const float(*)[4]>(items->GetElementAddress(0)),
                                 std::min(size_t(count), system.GetParticleCount()));
}

// Sizes the list to the particle count, then lets the system write the vectors straight into its
// backing array. The count is taken once after the sync, and the list and the copy both use it.
int GetCustomParticleData(ScriptingObjectPtr self, ScriptingObjectPtr list, int stream)
{
    ParticleSystem& system = Synced(self);
    CheckCustomData(list, stream);
    const int32_t count = int32_t(system.GetParticleCount());
    System::Array* items = FillScriptingList(list, count, GetCoreScriptingClasses().vector4);
    ParticleBuffer& p = system.GetParticles();
    // Reading a stream that is off switches it on, so that there is data to copy. This comes
    // before the empty return, so the stream is enabled even when the system has no particles.
    if (!p.hasCustomData[stream])
        p.EnableCustomData(stream);
    // With no particles the backing array may have no element 0, so its address is not taken.
    if (count <= 0)
        return 0;
    return int(
        system.GetCustomParticleData(stream, static_cast<float(*)[4]>(items->GetElementAddress(0)), size_t(count)));
}

// The walk's callbacks: the controls answer false so a managed walk over a
// hierarchy visits every system; IsAlive answers, so it stops at the first
// living one.
bool InternalPlay(ScriptingObjectPtr self)
{
    // Each callback syncs only the system it is given; visiting the rest of a hierarchy is left to
    // the managed walk.
    Synced(self).Play(true);
    return false;
}
bool InternalStop(ScriptingObjectPtr self, int behavior)
{
    Synced(self).Stop(behavior);
    return false;
}
bool InternalPause(ScriptingObjectPtr self)
{
    Synced(self).Pause();
    return false;
}
bool InternalClear(ScriptingObjectPtr self)
{
    Synced(self).Clear();
    return false;
}
bool InternalIsAlive(ScriptingObjectPtr self)
{
    return Synced(self).IsAlive();
}
bool InternalSimulate(ScriptingObjectPtr self, float t, bool restart, bool fixedTimeStep)
{
    // Both flags are normalised from their raw bytes, as in SetUseAutoRandomSeed.
    const bool restartFlag = *reinterpret_cast<const unsigned char*>(&restart) != 0;
    const bool fixedFlag = *reinterpret_cast<const unsigned char*>(&fixedTimeStep) != 0;
    Synced(self).Simulate(t, restartFlag, fixedFlag);
    return false;
}

// Joins the class prefix and the method name into one string literal at compile time and pairs it
// with the function's address.
#define PARTICLE_SYSTEM_CALL(name, function)                                                                           \
    {                                                                                                                  \
        "DazazEngine.ParticleSystem::" name, &function                                                                 \
    }
// Some managed names differ from the functions behind them: INTERNAL_CALL_Emit is EmitCount, while
// Internal_Emit is EmitWithParams. When a managed signature changes, look up its function here
// rather than by name.
const ScriptingInternalCall kParticleSystemCalls[] = {
    PARTICLE_SYSTEM_CALL("get_startDelay", GetStartDelay),
    PARTICLE_SYSTEM_CALL("get_isPlaying", GetIsPlaying),
    PARTICLE_SYSTEM_CALL("get_isEmitting", GetIsEmitting),
    PARTICLE_SYSTEM_CALL("get_isStopped", GetIsStopped),
    PARTICLE_SYSTEM_CALL("get_isPaused", GetIsPaused),
    PARTICLE_SYSTEM_CALL("get_time", GetTime),
    PARTICLE_SYSTEM_CALL("set_time", SetTime),
    PARTICLE_SYSTEM_CALL("get_particleCount", GetParticleCount),
    PARTICLE_SYSTEM_CALL("get_randomSeed", GetRandomSeed),
    PARTICLE_SYSTEM_CALL("set_randomSeed", SetRandomSeed),
    PARTICLE_SYSTEM_CALL("get_useAutoRandomSeed", GetUseAutoRandomSeed),
    PARTICLE_SYSTEM_CALL("set_useAutoRandomSeed", SetUseAutoRandomSeed),
    PARTICLE_SYSTEM_CALL("set_playbackSpeed", SetPlaybackSpeed),
    PARTICLE_SYSTEM_CALL("SetParticles", SetParticles),
    PARTICLE_SYSTEM_CALL("GetParticles", GetParticles),
    PARTICLE_SYSTEM_CALL("INTERNAL_CALL_Emit", EmitCount),
    PARTICLE_SYSTEM_CALL("Internal_Emit", EmitWithParams),
    PARTICLE_SYSTEM_CALL("SetCustomParticleDataInternal", SetCustomParticleData),
    PARTICLE_SYSTEM_CALL("GetCustomParticleDataInternal", GetCustomParticleData),
    PARTICLE_SYSTEM_CALL("Internal_Play", InternalPlay),
    PARTICLE_SYSTEM_CALL("Internal_Stop", InternalStop),
    PARTICLE_SYSTEM_CALL("Internal_Pause", InternalPause),
    PARTICLE_SYSTEM_CALL("Internal_Clear", InternalClear),
    PARTICLE_SYSTEM_CALL("Internal_IsAlive", InternalIsAlive),
    PARTICLE_SYSTEM_CALL("Internal_Simulate", InternalSimulate),
};
#undef PARTICLE_SYSTEM_CALL
// Constructed during static initialisation from the table above, so the table has to stay defined
// before it.
const InternalCallGroup kParticleSystemGroup("DazazEngine.ParticleSystem", kParticleSystemCalls);

// ---------------------------------------------------------------- Particle

// The record's size after the enabled size modules (three axes when
// uses3D).
void CurrentSize(const ParticleSystem& system, const ParticleRecord& particle, bool uses3D, float size[3])
{
    // Work starts from the three start sizes, and the modules then change the array in place.
    std::copy(particle.startSize, particle.startSize + 3, size);
    const ParticleSystemModules& modules = system.GetModules();
    // The order matters: the by-speed module receives the size this module has left, not the start
    // size.
    if (modules.size.GetEnabled())
        modules.size.GetParticleSize(particle, uses3D, size);
    if (modules.sizeBySpeed.GetEnabled())
        modules.sizeBySpeed.GetParticleSize(particle, uses3D, size);
}

// Evaluates with uses3D false and returns the x entry alone, so the y and z entries never reach
// the script.
float GetCurrentSize(ScriptingObjectPtr system, const ParticleRecord* particle)
{
    float size[3];
    CurrentSize(GetNativeOrRaise<ParticleSystem>(system), *particle, false, size);
    return size[0];
}

void GetCurrentSize3D(ScriptingObjectPtr system, const ParticleRecord* particle, float* out)
{
    ParticleSystem& native = GetNativeOrRaise<ParticleSystem>(system);
    float size[3];
    CurrentSize(native, *particle, true, size);
    // A system without per-axis sizes is drawn from x, so x is repeated on the other axes: 2, 5, 7
    // comes out as 2, 2, 2.
    if (!native.GetParticles().uses3DSize)
        size[1] = size[2] = size[0];
    std::copy(size, size + 3, out);
}

void GetCurrentColor(ScriptingObjectPtr system, const ParticleRecord* particle, UInt8* out)
{
    ParticleSystem& native = GetNativeOrRaise<ParticleSystem>(system);
    UInt32 color = 0;
    // The colour is moved as four bytes both in and out. That keeps the channel order in memory
    // the same whatever the byte order of the platform, and needs no alignment of either pointer.
    std::memcpy(&color, particle->startColor, 4);
    const ParticleSystemModules& modules = native.GetModules();
    // The colour is carried from one module to the next, so the by-speed module works on this
    // module's result.
    if (modules.color.GetEnabled())
        modules.color.EvaluateSingle(*particle, color);
    if (modules.colorBySpeed.GetEnabled())
        modules.colorBySpeed.EvaluateSingle(*particle, color);
    std::memcpy(out, &color, 4);
}

#define PARTICLE_CALL(name, function)                                                                                  \
    {                                                                                                                  \
        "DazazEngine.ParticleSystem/Particle::" name, &function                                                        \
    }
// GetCurrentSize returns its float directly; the two INTERNAL_CALL entries write their result
// through an out pointer instead. The slash in the prefix marks Particle as a type nested in
// ParticleSystem.
const ScriptingInternalCall kParticleCalls[] = {
    PARTICLE_CALL("GetCurrentSize", GetCurrentSize),
    PARTICLE_CALL("INTERNAL_CALL_GetCurrentSize3D", GetCurrentSize3D),
    PARTICLE_CALL("INTERNAL_CALL_GetCurrentColor", GetCurrentColor),
};
#undef PARTICLE_CALL
const InternalCallGroup kParticleGroup("DazazEngine.ParticleSystem/Particle", kParticleCalls);

// ---------------------------------------------------------------- ParticleCollisionEvent

ScriptingObjectPtr InstanceIDToColliderComponent(int instanceID)
{
    // An id of 0 stands for no object and gives null without a lookup.
    if (instanceID == 0)
        return nullptr;
    Object* object = PPtr<Object>::Dereference(InstanceID(instanceID));
    // An id that no longer leads to an object also gives null, so a script must expect null even
    // for an event with a non-zero id.
    return object != nullptr ? GetScriptingWrapper(object) : nullptr;
}

const ScriptingInternalCall kCollisionEventCalls[] = {
    {"DazazEngine.ParticleCollisionEvent::InstanceIDToColliderComponent", &InstanceIDToColliderComponent},
};
const InternalCallGroup kCollisionEventGroup("DazazEngine.ParticleCollisionEvent", kCollisionEventCalls);
} // namespace ParticleSystemBindingsDetail
