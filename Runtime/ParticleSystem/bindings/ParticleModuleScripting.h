#pragma once

// What every module call of the scripting API shares: finding the system
// behind a module value, the step after a write, and the curve values that
// cross the boundary. The calls themselves are generated (ParticleModules
// table under tools/ParticleModuleGen).

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/scripting/ScriptingTypes.h"

class EmissionModule;
class ParticleSystem;
struct SubEmitterData;

namespace ParticleModuleScripting
{
// The managed ParticleSystem/MinMaxCurve, field for field.
struct ScriptingMinMaxCurve
{
    SInt32 mode;
    float curveMultiplier;
    ScriptingObjectPtr curveMin;
    ScriptingObjectPtr curveMax;
    float constantMin;
    float constantMax;
};

// The managed ParticleSystem/MinMaxGradient, field for field.
struct ScriptingMinMaxGradient
{
    SInt32 mode;
    ScriptingObjectPtr gradientMin;
    ScriptingObjectPtr gradientMax;
    ColorRGBA colorMin;
    ColorRGBA colorMax;
};

// The system of a module value, or null when the value holds none or its
// system is gone.
ParticleSystem* SystemOrNull(ScriptingObjectPtr system);
// As SystemOrNull, raising NullReferenceException with the module message
// instead of answering null.
ParticleSystem& SystemOrRaise(ScriptingObjectPtr system);
// SystemOrRaise with the system's update and renderer jobs at rest, for a
// write.
ParticleSystem& SystemForWrite(ScriptingObjectPtr system);
// The custom-data stream calls: the stream (0 or 1) and the curve component
// (0 to 3) are checked first, then the system, whose absence raises
// NullReferenceException without a message (StreamSystem, which the plane,
// collider and sub-emitter calls use too).
void CheckStream(int stream);
void CheckComponent(int component);
ParticleSystem& StreamSystem(ScriptingObjectPtr system);

// A plane or collider slot index, clamped to the slots there are rather than
// refused.
int SlotIndex(int index, int count);

// A float as the integer it truncates to, saturated at the int range; NaN
// gives 0.
int TruncatedToInt(float value);

// The sub-emitter link at index, checked against the count scripts see
// (IndexOutOfRangeException otherwise) before anything is written or waited
// for.
SubEmitterData& SubEmitterEntry(ParticleSystem& system, int index);
// Appends a link; a null sub system raises NullReferenceException "subEmitter
// is null" before the system is looked at.
void AddSubEmitter(ScriptingObjectPtr system, ScriptingObjectPtr subEmitter, int type, int properties);
void RemoveSubEmitter(ParticleSystem& system, int index);

// After a write: a system changed by script is neither culled nor stepped on
// the procedural path until it restarts.
void MarkWritten(ParticleSystem& system);

// Stores a script's value; a mode that is none of the value's modes is
// refused with a warning naming where ("<Class>.<member>.mode") and the
// stored value is kept (false).
bool ScriptingMinMaxCurveToNative(const ScriptingMinMaxCurve& value, MinMaxCurve& curve, const char* where);
// Fills a zero-filled value; curve modes get new managed curves.
void NativeMinMaxCurveToScripting(const MinMaxCurve& curve, ScriptingMinMaxCurve& value);
bool ScriptingMinMaxGradientToNative(const ScriptingMinMaxGradient& value, MinMaxGradient& gradient, const char* where);
// Fills a zero-filled value; gradient modes get new managed gradients.
void NativeMinMaxGradientToScripting(const MinMaxGradient& gradient, ScriptingMinMaxGradient& value);

// An object reference as a module keeps it (0 for null or a destroyed
// object) and back (null when the stored object is gone).
InstanceID ReferenceToNative(ScriptingObjectPtr object);
ScriptingObjectPtr ReferenceToScripting(InstanceID id);

// The emission bursts of a system, from and to a managed ParticleSystem/Burst
// array: at most the module's eight slots, a size below 0 or past the array
// meaning all of it.
void SetBursts(ParticleSystem& system, EmissionModule& emission, ScriptingArrayPtr bursts, int size);
int GetBursts(EmissionModule& emission, ScriptingArrayPtr bursts);

// The curve's scalar whatever its mode, the polynomial form rebuilt.
void SetCurveScalar(MinMaxCurve& curve, float value);
} // namespace ParticleModuleScripting
