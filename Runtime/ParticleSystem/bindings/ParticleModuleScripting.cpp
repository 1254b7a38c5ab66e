/*
 * Carries module values between managed scripts and the native particle system. A call first turns
 * the managed system into a native one, through a helper that answers null or raises, then waits
 * for the system's jobs where it writes, converts the value and marks the system as written.
 * Curves and gradients are copied in both directions, so a script never shares one with a module.
 * The converters neither wait for jobs nor mark the system; SetBursts does both itself.
 */
#include "Runtime/ParticleSystem/bindings/ParticleModuleScripting.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/ParticleSystem/EmissionModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/System/Array.h"

namespace ParticleModuleScripting
{
namespace
{
// A managed curve or gradient keeps its native value right after the object
// header.
template <class Native> Native*& NativeValueOf(ScriptingObjectPtr managed)
{
    // Returns the field itself by reference. The address is computed from managed without a check,
    // so callers must rule out null first.
    return *reinterpret_cast<Native**>(reinterpret_cast<char*>(managed) + 16);
}
AnimationCurve*& NativeCurveOf(ScriptingObjectPtr managed)
{
    return NativeValueOf<AnimationCurve>(managed);
}

// A new managed object of the class, constructed so it owns a native value,
// holding a copy of the given one; null when the class is missing.
template <class Native> ScriptingObjectPtr NewOwning(ScriptingClassPtr klass, const Native* value)
{
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr object = NewScriptingObjectAndConstruct(klass, &exception);
    // An exception thrown by the constructor is not passed on; it gives null, just as a missing
    // class does.
    if (object == nullptr || exception != nullptr || NativeValueOf<Native>(object) == nullptr)
        return nullptr;
    // Copies into the value the new object already owns, so ownership doesn't change and later
    // edits by the script leave the module's value alone. With no value given, the object keeps
    // what its constructor set up.
    if (value != nullptr)
        *NativeValueOf<Native>(object) = *value;
    return object;
}

// A null object, or one without a native value, resets the gradient to a default one instead of
// leaving the old colours in place.
void SetGradientFrom(Gradient& gradient, ScriptingObjectPtr managed)
{
    const Gradient* source = managed != nullptr ? NativeValueOf<Gradient>(managed) : nullptr;
    gradient = source != nullptr ? *source : Gradient();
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
    // The block keeps its curve object, so anything cached from the earlier keys has to be dropped
    // along with them.
    block.curve.InvalidateCache();
}

// The managed ParticleSystem/Burst: float, int16, int16, int32, float.
struct ScriptingBurst
{
    float time;
    SInt16 minCount;
    SInt16 maxCount;
    SInt32 cycleCount;
    float repeatInterval;
};
// 4 + 2 + 2 + 4 + 4 bytes, without padding. Bursts indexes managed memory with this type, so
// another size would misplace every element after the first.
static_assert(sizeof(ScriptingBurst) == 16, "the managed burst");

int ArrayLength(ScriptingArrayPtr array)
{
    return array != nullptr ? reinterpret_cast<System::Array*>(array)->get_Length() : 0;
}
// Needs a non-null array. The burst loops ask for it only when their count is above 0, and a null
// or empty array gives them a count of 0.
ScriptingBurst* Bursts(ScriptingArrayPtr array)
{
    return static_cast<ScriptingBurst*>(reinterpret_cast<System::Array*>(array)->GetElementAddress(0));
}

ScriptingObjectPtr NewManagedCurve(const MinMaxCurveBlock* block)
{
    return NewOwning(GetCoreScriptingClasses().animationCurve, block != nullptr ? &block->curve : nullptr);
}
ScriptingObjectPtr NewManagedGradient(const Gradient* gradient)
{
    return NewOwning(GetCoreScriptingClasses().gradient, gradient);
}
} // namespace

ParticleSystem* SystemOrNull(ScriptingObjectPtr system)
{
    return system != nullptr ? GetNativeOrNull<ParticleSystem>(system) : nullptr;
}

// Relies on the raise not returning, since the pointer is dereferenced right after it.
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

void CheckStream(int stream)
{
    // The cast folds both bounds into one test: -1 becomes 4294967295 and fails just as 2 does.
    if (unsigned(stream) > 1u)
        RaiseIndexOutOfRangeException("stream (%d) is out of bounds (0-%d)", stream, 1);
}

void CheckComponent(int component)
{
    // Each stream has four curves; anything else would reach past them.
    if (unsigned(component) > 3u)
        RaiseIndexOutOfRangeException("component (%d) is out of bounds (0-%d)", component, 3);
}

ParticleSystem& StreamSystem(ScriptingObjectPtr system)
{
    ParticleSystem* native = SystemOrNull(system);
    if (native == nullptr)
        RaiseNullReferenceExceptionForWrapper(system);
    return *native;
}

// With 6 slots, -3 gives 0 and 9 gives 5. The count must be at least 1, because std::clamp needs
// an upper bound no lower than the lower one.
int SlotIndex(int index, int count)
{
    return std::clamp(index, 0, count - 1);
}

int TruncatedToInt(float value)
{
    return SaturateToInt32(value);
}

// The reference points into the link array, so it holds only until a link is added or removed. No
// jobs are waited for here; a caller that writes through it has to do that itself.
SubEmitterData& SubEmitterEntry(ParticleSystem& system, int index)
{
    SubModule& sub = system.GetModules().sub;
    const UInt64 count = sub.GetSubEmittersCount();
    if (index < 0 || UInt64(index) >= count)
        RaiseIndexOutOfRangeException("index (%d) is out of bounds (0-%d)", index, int(count) - 1);
    return sub.subEmitters[size_t(index)];
}

void AddSubEmitter(ScriptingObjectPtr system, ScriptingObjectPtr subEmitter, int type, int properties)
{
    if (subEmitter == nullptr)
        RaiseNullException("subEmitter is null");
    ParticleSystem& native = StreamSystem(system);
    // The jobs must be at rest before the link array grows, as growing it may move the links.
    native.SyncJobs(true);
    native.GetModules().sub.AddSubEmitter(GetNativeOrNull<ParticleSystem>(subEmitter), type, properties);
}

void RemoveSubEmitter(ParticleSystem& system, int index)
{
    // Called only for its range check. It comes before the wait, so a bad index raises without
    // stalling on the jobs.
    SubEmitterEntry(system, index);
    system.SyncJobs(true);
    dynamic_array<SubEmitterData>& links = system.GetModules().sub.subEmitters;
    // Later links move down by one: after removing index 1 of three, the former index 2 is found
    // at 1.
    links.erase(links.begin() + index);
}

void MarkWritten(ParticleSystem& system)
{
    system.GetState().preventCulling = 1;
}

bool ScriptingMinMaxCurveToNative(const ScriptingMinMaxCurve& value, MinMaxCurve& curve, const char* where)
{
    // The engine evaluates an unknown mode as a curve while the constants
    // would be what was stored, and a stored file would keep it.
    if (!KeepsContract(where, double(value.mode), ValueContract::Range(kMinMaxCurveConstant, kMinMaxCurveTwoConstants)))
        return false;
    // The narrowing is sound only after the range check: 65537 would otherwise be cut to 1 and
    // pass for another mode.
    curve.SetMode(UInt16(value.mode));
    // Only the parts the new mode uses are written. The others keep their earlier values, so a
    // change from two curves to a constant leaves both curve blocks as they were.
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
    // Has to follow all the writes above: evaluation takes the polynomial path when the cache is
    // valid, and a cache from the old curve would give the old values.
    curve.UpdatePolynomialCache();
    return true;
}

// Writes only the fields that belong to the mode, which is why the value must arrive zero-filled.
// Each curve handed out is a new managed object, so reading twice gives two separate copies.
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

bool ScriptingMinMaxGradientToNative(const ScriptingMinMaxGradient& value, MinMaxGradient& gradient, const char* where)
{
    if (!KeepsContract(where, double(value.mode),
                       ValueContract::Range(kMinMaxGradientSingleColor, kMinMaxGradientRandomColor)))
        return false;
    gradient.SetMode(UInt16(value.mode));
    switch (value.mode)
    {
    case kMinMaxGradientSingleColor:
        gradient.maxColor = value.colorMax;
        break;
    case kMinMaxGradientTwoColors:
        gradient.minColor = value.colorMin;
        gradient.maxColor = value.colorMax;
        break;
    // Both modes read from a single gradient, kept in the max slot; the min gradient is left
    // untouched.
    case kMinMaxGradientGradient:
    case kMinMaxGradientRandomColor:
        SetGradientFrom(gradient.GetMaxGradient(), value.gradientMax);
        break;
    default:
        SetGradientFrom(gradient.GetMinGradient(), value.gradientMin);
        SetGradientFrom(gradient.GetMaxGradient(), value.gradientMax);
        break;
    }
    return true;
}

void NativeMinMaxGradientToScripting(const MinMaxGradient& gradient, ScriptingMinMaxGradient& value)
{
    value.mode = gradient.GetMode();
    switch (gradient.GetMode())
    {
    case kMinMaxGradientSingleColor:
        value.colorMax = gradient.maxColor;
        break;
    case kMinMaxGradientTwoColors:
        value.colorMin = gradient.minColor;
        value.colorMax = gradient.maxColor;
        break;
    case kMinMaxGradientGradient:
    case kMinMaxGradientRandomColor:
        value.gradientMax = NewManagedGradient(gradient.FindMaxGradient());
        break;
    // A gradient that isn't there is passed on as null, and the script then gets a newly
    // constructed one.
    default:
        value.gradientMin = NewManagedGradient(gradient.FindMinGradient());
        value.gradientMax = NewManagedGradient(gradient.FindMaxGradient());
        break;
    }
}

InstanceID ReferenceToNative(ScriptingObjectPtr object)
{
    return object != nullptr ? GetInstanceIDFromScriptingObject(object) : kInstanceIDNone;
}

// Looks the object up by id on each call, so a destroyed object reads as null rather than through
// a stale pointer.
ScriptingObjectPtr ReferenceToScripting(InstanceID id)
{
    Object* object = PPtr<Object>::Dereference(id);
    return object != nullptr ? GetScriptingWrapper(object) : nullptr;
}

void SetBursts(ParticleSystem& system, EmissionModule& emission, ScriptingArrayPtr bursts, int size)
{
    const int length = ArrayLength(bursts);
    // For an array of 10, a size of 3 stays 3, while -1 or 12 means all 10, which the next line
    // caps at the module's slots. A null array has length 0 and so clears the bursts.
    int count = size < 0 || size > length ? length : size;
    count = std::min(count, EmissionModule::kMaxBursts);
    system.SyncJobs(true);
    for (int i = 0; i < count; ++i)
    {
        const ScriptingBurst& from = Bursts(bursts)[i];
        ParticleSystemEmissionBurst& to = emission.GetBurst(i);
        to.time = from.time;
        to.minCount = UInt32(SInt32(from.minCount));
        to.maxCount = UInt32(SInt32(from.maxCount));
        // The managed field holds one less than the native count: 0 is stored as 1, and -1 as 0.
        // Adding in unsigned arithmetic makes that last wrap well defined, and GetBursts subtracts
        // the one again.
        to.cycleCount = UInt32(from.cycleCount) + 1u;
        to.repeatInterval = from.repeatInterval;
    }
    emission.SetBurstCount(count);
    MarkWritten(system);
}

// Returns how many elements were written, which is fewer than the module has when the array is
// shorter. Elements beyond that number are left unchanged.
int GetBursts(EmissionModule& emission, ScriptingArrayPtr bursts)
{
    const int count = std::min(emission.GetBurstCount(), ArrayLength(bursts));
    for (int i = 0; i < count; ++i)
    {
        const ParticleSystemEmissionBurst& from = emission.GetBurst(i);
        ScriptingBurst& to = Bursts(bursts)[i];
        to.time = from.time;
        to.minCount = SInt16(from.minCount);
        to.maxCount = SInt16(from.maxCount);
        to.cycleCount = SInt32(from.cycleCount - 1u);
        to.repeatInterval = from.repeatInterval;
    }
    return count;
}

void SetCurveScalar(MinMaxCurve& curve, float value)
{
    curve.SetScalar(value);
    // The cached polynomial depends on the scalar, so it's rebuilt even though the curve's keys
    // haven't changed.
    curve.UpdatePolynomialCache();
}
} // namespace ParticleModuleScripting
