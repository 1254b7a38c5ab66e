#pragma once

// What every module call of the scripting API shares: finding the system
// behind a module value, the step after a write, and the curve values that
// cross the boundary. The calls themselves are generated (ParticleModules
// table under tools/ParticleModuleGen).

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/scripting/ScriptingTypes.h"

class ParticleSystem;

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

// The system of a module value, or null when the value holds none or its
// system is gone.
ParticleSystem* SystemOrNull(ScriptingObjectPtr system);
// As SystemOrNull, raising NullReferenceException with the module message
// instead of answering null.
ParticleSystem& SystemOrRaise(ScriptingObjectPtr system);
// SystemOrRaise with the system's update and renderer jobs at rest, for a
// write.
ParticleSystem& SystemForWrite(ScriptingObjectPtr system);
// After a write: a system changed by script is neither culled nor stepped on
// the procedural path until it restarts.
void MarkWritten(ParticleSystem& system);

void ScriptingMinMaxCurveToNative(const ScriptingMinMaxCurve& value, MinMaxCurve& curve);
// Fills a zero-filled value; curve modes get new managed curves.
void NativeMinMaxCurveToScripting(const MinMaxCurve& curve, ScriptingMinMaxCurve& value);
// The curve's scalar whatever its mode, the polynomial form rebuilt.
void SetCurveScalar(MinMaxCurve& curve, float value);
} // namespace ParticleModuleScripting
