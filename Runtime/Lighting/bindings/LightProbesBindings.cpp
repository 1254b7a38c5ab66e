// The native side of "DazazEngine.LightProbes": the baked probe set's
// positions and coefficients, its counts, and sampling the scene's probes at a
// position.
#include <algorithm>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace LightProbesBindings
{
namespace
{
// Positions are copied to managed arrays as raw bytes, so the native size must equal the managed
// element size: three floats of 4 bytes make 12.
static_assert(sizeof(Vector3f) == 12, "packed managed Vector3 elements");
// The same holds for coefficients, 27 floats of 4 bytes making 108. SetBakedProbes also reads
// managed elements in place as this type, so padding would shift every record after the first.
static_assert(sizeof(SphericalHarmonicsL2) == 108, "packed managed SphericalHarmonicsL2 elements");

LightProbes& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<LightProbes>(self);
}

// Allocates a managed array and fills it with one block copy. The element size drives both the
// allocation and the byte count, so three positions of 12 bytes copy 36 bytes.
ScriptingArrayPtr NewValueArray(ScriptingClassPtr elementClass, size_t elementSize, const void* data, size_t count)
{
    if (elementClass == nullptr)
        RaiseNullException("no managed element class");
    ScriptingArrayPtr array = NewScriptingArray(elementClass, elementSize, int32_t(count));
    // An empty array has no element 0 to take the address of, and this guard also lets data be
    // null when count is 0.
    if (count > 0)
        std::copy_n(static_cast<const char*>(data), count * elementSize,
                    static_cast<char*>(ScriptingArrayElementAddress(array, 0, elementSize)));
    return array;
}

// The search starts at the renderer's last cell so a slowly moving object
// needs a step or two; without a live renderer the walk starts from scratch.
void GetInterpolatedProbe(const Vector3f* position, ScriptingObjectPtr renderer, SphericalHarmonicsL2* out)
{
    // With either pointer missing the call ends quietly and writes no result.
    if (position == nullptr || out == nullptr)
        return;
    // -1 means no starting cell is known.
    int cell = -1;
    // The cast gives null both for a missing native object and for one that is not a renderer, and
    // either way the cell stays -1. The renderer is only read; its hint is not updated here.
    if (const BaseRenderer* native = dynamic_cast<const BaseRenderer*>(GetCachedNativePtr(renderer)))
        cell = native->m_ProbeHint;
    // Stays all zeros when there are no render settings, so the interpolation receives a defined
    // ambient probe in either case.
    float ambient[27] = {};
    if (const RenderSettings* settings = GetRenderSettings())
        std::copy(settings->GetFinalAmbientProbe().sh, settings->GetFinalAmbientProbe().sh + 27, ambient);
    // Samples the probe set returned by GetLightProbes, since this call has no self object, and
    // writes straight into the caller's struct.
    InterpolateLightProbes(GetLightProbes(), ambient, *position, cell, out->sh);
}

ScriptingArrayPtr GetPositions(ScriptingObjectPtr self)
{
    const LightProbes& probes = Self(self);
    return NewValueArray(GetCoreScriptingClasses().vector3, sizeof(Vector3f), probes.GetPositions(),
                         probes.GetProbeCount());
}

ScriptingArrayPtr GetBakedProbes(ScriptingObjectPtr self)
{
    const LightProbes& probes = Self(self);
    // The length comes from the stored coefficient count, not from the probe count that
    // GetPositions uses.
    return NewValueArray(GetCoreScriptingClasses().sphericalHarmonicsL2, sizeof(SphericalHarmonicsL2),
                         probes.GetBakedCoefficients(), probes.GetBakedCoefficientCount());
}

// Replaces the coefficients of all probes at once: length first, then contents, and only then the
// store.
void SetBakedProbes(ScriptingObjectPtr self, ScriptingArrayPtr coefficients)
{
    LightProbes& probes = Self(self);
    // A null array counts as empty, so it passes the next check only for a set without probes;
    // with 4 probes it raises.
    const int32_t count = coefficients != nullptr ? GetScriptingArrayLength(coefficients) : 0;
    if (UInt32(count) != probes.GetProbeCount())
        RaiseArgumentException("Coefficients array must have the same amount of elements as the probe count.");
    // Points into the managed array itself without a copy, and stays null when there is no first
    // element to address.
    const SphericalHarmonicsL2* records =
        count > 0 ? static_cast<const SphericalHarmonicsL2*>(
                        ScriptingArrayElementAddress(coefficients, 0, sizeof(SphericalHarmonicsL2)))
                  : nullptr;
    // A record that is not finite would light every renderer near its probe
    // with NaN: the whole array is refused and the old records stay.
    ValueContract finite;
    finite.kind = ValueContract::kFinite;
    // A failed check returns without raising, unlike a wrong length. The property name and
    // instance ID are passed along so the check can tell which object was refused.
    for (int32_t i = 0; i < count; ++i)
        if (!KeepsContract("LightProbes.bakedProbes", records[i].sh, SphericalHarmonicsL2::kFloatCount, finite,
                           probes.GetInstanceID()))
            return;
    probes.SetBakedCoefficients(records, count);
}

int GetCount(ScriptingObjectPtr self)
{
    return int(Self(self).GetProbeCount());
}

int GetCellCount(ScriptingObjectPtr self)
{
    return Self(self).GetCellCount();
}

#define LIGHT_PROBES_CALL(name, function)                                                                              \
    {                                                                                                                  \
        "DazazEngine.LightProbes::" name, &function                                                                    \
    }
// The INTERNAL_CALL_ entry is the one bound to a function without a self parameter; the others
// resolve their probe set through Self.
const ScriptingInternalCall kLightProbesCalls[] = {
    LIGHT_PROBES_CALL("INTERNAL_CALL_GetInterpolatedProbe", GetInterpolatedProbe),
    LIGHT_PROBES_CALL("get_positions", GetPositions),
    LIGHT_PROBES_CALL("get_bakedProbes", GetBakedProbes),
    LIGHT_PROBES_CALL("set_bakedProbes", SetBakedProbes),
    LIGHT_PROBES_CALL("get_count", GetCount),
    LIGHT_PROBES_CALL("get_cellCount", GetCellCount),
};
#undef LIGHT_PROBES_CALL
// Must follow the table it is built from, as objects in one source file are initialized in order
// of definition.
const InternalCallGroup kLightProbesGroup("DazazEngine.LightProbes", kLightProbesCalls);
} // namespace
} // namespace LightProbesBindings
