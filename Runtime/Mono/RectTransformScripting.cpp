/*
 * Hands UI::RectTransform a plain function pointer through which it asks the managed side to
 * re-apply driven properties, with the transform's wrapper as the argument.
 */
#include "Runtime/Mono/RectTransformScripting.h"

#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace RectTransformScriptingDetail
{
void ReapplyDrivenProperties(UI::RectTransform& transform)
{
    // The manager is checked before the core class table is read. Without a manager or the managed
    // method, the request quietly does nothing.
    if (GetScriptingManager() == nullptr)
        return;
    const ScriptingMethodPtr method = GetCoreScriptingClasses().rectTransform_SendReapplyDrivenProperties;
    if (method.method == nullptr)
        return;
    ManagedInvocation call(method);
    call.AddObject(GetScriptingWrapper(&transform));
    call.contextInstanceID = transform.GetInstanceID();
    call.Invoke(nullptr);
}
} // namespace RectTransformScriptingDetail

void InstallRectTransformScriptingHook()
{
    UI::RectTransform::SetReapplyDrivenPropertiesFunction(&RectTransformScriptingDetail::ReapplyDrivenProperties);
}

void RemoveRectTransformScriptingHook()
{
    UI::RectTransform::SetReapplyDrivenPropertiesFunction(nullptr);
}
