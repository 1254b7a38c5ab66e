#include "Runtime/ParticleSystem/bindings/ParticleModuleScripting.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace ParticleModuleScripting
{
namespace
{
// A managed curve keeps its native curve right after the object header.
AnimationCurve*& NativeCurveOf(ScriptingObjectPtr managed)
{
    return *reinterpret_cast<AnimationCurve**>(reinterpret_cast<char*>(managed) + 16);
}

void SetBlockFrom(MinMaxCurveBlock& block, ScriptingObjectPtr managed)
{
    const AnimationCurve* source = managed != nullptr ? NativeCurveOf(managed) : nullptr;
    if (source != nullptr)
    {
        block.curve = *source;
        return;
    }
    // No curve given: one key of value 1 at time 0.
    const AnimationCurve::Keyframe key(0.0f, 1.0f, 0.0f, 0.0f);
    block.curve.Assign(&key, &key + 1);
    block.curve.InvalidateCache();
}

// A new managed curve, constructed so it owns a native curve, holding a copy;
// null when the class is missing.
ScriptingObjectPtr NewManagedCurve(const MinMaxCurveBlock* block)
{
    ScriptingClassPtr klass = GetCoreScriptingClasses().animationCurve;
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr object = NewScriptingObjectAndConstruct(klass, &exception);
    if (object == nullptr || exception != nullptr || NativeCurveOf(object) == nullptr)
        return nullptr;
    if (block != nullptr)
        *NativeCurveOf(object) = block->curve;
    return object;
}
} // namespace

ParticleSystem* SystemOrNull(ScriptingObjectPtr system)
{
    return system != nullptr ? GetNativeOrNull<ParticleSystem>(system) : nullptr;
}

ParticleSystem& SystemOrRaise(ScriptingObjectPtr system)
{
    ParticleSystem* native = SystemOrNull(system);
    if (native == nullptr)
        RaiseNullException("Do not create your own module instances, get them from a ParticleSystem instance");
    return *native;
}

ParticleSystem& SystemForWrite(ScriptingObjectPtr system)
{
    ParticleSystem& native = SystemOrRaise(system);
    native.SyncJobs(true);
    return native;
}

void MarkWritten(ParticleSystem& system)
{
    system.GetState().preventCulling = 1;
}

void ScriptingMinMaxCurveToNative(const ScriptingMinMaxCurve& value, MinMaxCurve& curve)
{
    curve.SetMode(UInt16(value.mode));
    switch (value.mode)
    {
    case kMinMaxCurveTwoCurves:
        SetBlockFrom(curve.GetMinCurve(), value.curveMin);
        SetBlockFrom(curve.GetMaxCurve(), value.curveMax);
        curve.SetScalar(value.curveMultiplier);
        break;
    case kMinMaxCurveCurve:
        SetBlockFrom(curve.GetMaxCurve(), value.curveMax);
        curve.SetScalar(value.curveMultiplier);
        break;
    case kMinMaxCurveConstant:
        curve.SetScalar(value.constantMax);
        break;
    default:
        curve.SetMinScalar(value.constantMin);
        curve.SetScalar(value.constantMax);
        break;
    }
    curve.UpdatePolynomialCache();
}

void NativeMinMaxCurveToScripting(const MinMaxCurve& curve, ScriptingMinMaxCurve& value)
{
    value.mode = curve.GetMode();
    switch (curve.GetMode())
    {
    case kMinMaxCurveTwoConstants:
        value.constantMin = curve.GetMinScalar();
        value.constantMax = curve.GetScalar();
        break;
    case kMinMaxCurveConstant:
        value.constantMin = 0.0f;
        value.constantMax = curve.GetScalar();
        break;
    case kMinMaxCurveCurve:
        value.curveMultiplier = curve.GetScalar();
        value.curveMax = NewManagedCurve(curve.FindMaxCurve());
        break;
    default:
        // A block never made (a mode outside the four) reads as an empty
        // curve rather than a missing one.
        value.curveMultiplier = curve.GetScalar();
        value.curveMin = NewManagedCurve(curve.FindMinCurve());
        value.curveMax = NewManagedCurve(curve.FindMaxCurve());
        break;
    }
}

void SetCurveScalar(MinMaxCurve& curve, float value)
{
    curve.SetScalar(value);
    curve.UpdatePolynomialCache();
}
} // namespace ParticleModuleScripting
