// The native side of "DazazEngine.LightProbeGroup". A group keeps probe
// positions only while a scene is edited; the player has none to give or take.
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace LightProbeGroupBindings
{
namespace
{
ScriptingArrayPtr GetProbePositions(ScriptingObjectPtr)
{
    ScriptingClassPtr vector3 = GetCoreScriptingClasses().vector3;
    if (vector3 == nullptr)
        RaiseNullException("no managed class Vector3");
    return NewScriptingArray(vector3, 12, 0);
}

void SetProbePositions(ScriptingObjectPtr, ScriptingArrayPtr) {}

const ScriptingInternalCall kLightProbeGroupCalls[] = {
    {"DazazEngine.LightProbeGroup::get_probePositions", &GetProbePositions},
    {"DazazEngine.LightProbeGroup::set_probePositions", &SetProbePositions},
};
const InternalCallGroup kLightProbeGroupGroup("DazazEngine.LightProbeGroup", kLightProbeGroupCalls);
} // namespace
} // namespace LightProbeGroupBindings
