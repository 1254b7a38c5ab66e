// The native side of "DazazEngine.AnimatorUtility": removing and rebuilding
// a character's bone transforms.

#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace AnimatorUtilityBindingsDetail
{
// A null array exposes nothing; a null element is the empty path.
void OptimizeTransformHierarchy(ScriptingObjectPtr go, ScriptingArrayPtr exposedTransforms)
{
    // Resolved first, so a missing game object raises before any path is converted.
    GameObject& gameObject = GetNativeOrRaise<GameObject>(go);
    // The converted strings live in this temporary array until the function returns, which covers
    // the whole native call that reads them.
    dynamic_array<core::string> paths(kMemTempAlloc);
    const int32_t count = exposedTransforms != nullptr ? GetScriptingArrayLength(exposedTransforms) : 0;
    for (int32_t i = 0; i < count; ++i)
        paths.push_back(ScriptingStringToCoreString(GetScriptingArrayStringElement(exposedTransforms, i)));
    // The paths go over as pointer and count. An empty list is passed as null with 0, so a null
    // array and an empty one reach the utility alike.
    AnimatorUtility::OptimizeTransformHierarchy(gameObject, paths.empty() ? nullptr : paths.data(), paths.size());
}
void DeoptimizeTransformHierarchy(ScriptingObjectPtr go)
{
    AnimatorUtility::DeoptimizeTransformHierarchy(GetNativeOrRaise<GameObject>(go));
}

// Both names must match the managed methods exactly.
const ScriptingInternalCall kAnimatorUtilityCalls[] = {
    {"DazazEngine.AnimatorUtility::OptimizeTransformHierarchy", &OptimizeTransformHierarchy},
    {"DazazEngine.AnimatorUtility::DeoptimizeTransformHierarchy", &DeoptimizeTransformHierarchy},
};
// Constructed during static initialisation with the table above.
const InternalCallGroup kAnimatorUtilityGroup("DazazEngine.AnimatorUtility", kAnimatorUtilityCalls);
} // namespace AnimatorUtilityBindingsDetail
