// The native side of "DazazEngine.SkinnedMeshRenderer" over the engine's
// skinned mesh renderer.

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace SkinnedMeshRendererBindingsDetail
{
// Demands a SkinnedMeshRenderer, not just any renderer, and raises otherwise, so the bindings
// below can use the result directly.
SkinnedMeshRenderer& Skinned(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<SkinnedMeshRenderer>(self);
}

ScriptingArrayPtr GetBones(ScriptingObjectPtr self)
{
    SkinnedMeshRenderer& renderer = Skinned(self);
    // Temporary storage that lives only for this call; the managed array built below is what the
    // script receives.
    dynamic_array<Transform*> bones(kMemTempAlloc);
    renderer.GetBones(bones);
    ScriptingClassPtr klass = GetScriptingClassForNativeType(Transform::GetClassTypeRecord());
    // Without a managed Transform class the array cannot be typed, so the call raises before
    // allocating.
    if (klass == nullptr)
        RaiseNullException("no managed class for Transform");
    // Sized from the collected list, so element i is bone i. A renderer without bones gives an
    // empty array, not null.
    ScriptingArrayPtr array = NewScriptingArray(klass, sizeof(ScriptingObjectPtr), int32_t(bones.size()));
    for (size_t i = 0; i < bones.size(); ++i)
        SetScriptingArrayElement(array, int32_t(i), GetScriptingWrapper(bones[i]));
    return array;
}
void SetBones(ScriptingObjectPtr self, ScriptingArrayPtr bones)
{
    SkinnedMeshRenderer& renderer = Skinned(self);
    dynamic_array<PPtr<Transform>> list(kMemTempAlloc);
    // A null array counts as an empty one and leaves the renderer without bones, whereas the
    // materials setter of the plain renderer raises on null.
    const int32_t count = bones != nullptr ? GetScriptingArrayLength(bones) : 0;
    // Sized up front with empty references, so the loop can fill each position in place. Three
    // managed bones give three references in the same order.
    list.resize_initialized(size_t(count), PPtr<Transform>());
    for (int32_t i = 0; i < count; ++i)
        list[size_t(i)].SetInstanceID(GetInstanceIDFromScriptingObject(GetScriptingArrayObjectElement(bones, i)));
    // Handed over in one call once the list is complete, so the renderer is not given a
    // half-filled set of bones.
    renderer.SetBones(list);
}
ScriptingObjectPtr GetRootBone(ScriptingObjectPtr self)
{
    return GetScriptingWrapper(Skinned(self).GetRootBone());
}
void SetRootBone(ScriptingObjectPtr self, ScriptingObjectPtr bone)
{
    // A bone without a native object is passed on as null rather than raising, so a script can
    // assign null here.
    Skinned(self).SetRootBone(GetNativeOrNull<Transform>(bone));
}
int GetQuality(ScriptingObjectPtr self)
{
    return Skinned(self).GetQuality();
}
void SetQuality(ScriptingObjectPtr self, int quality)
{
    Skinned(self).SetQuality(quality);
}
ScriptingObjectPtr GetSharedMesh(ScriptingObjectPtr self)
{
    // Returns the renderer's mesh as it is. There is no instantiating counterpart here, unlike the
    // pair of getters on the mesh filter.
    return GetScriptingWrapper(Skinned(self).GetMesh());
}
void SetSharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    // Passes a mesh pointer, or null if there is no native mesh, where the mesh filter's setter
    // passes an instance ID.
    Skinned(self).SetMesh(GetNativeOrNull<Mesh>(mesh));
}
bool GetUpdateWhenOffscreen(ScriptingObjectPtr self)
{
    return Skinned(self).GetUpdateWhenOffscreen();
}
void SetUpdateWhenOffscreen(ScriptingObjectPtr self, bool value)
{
    Skinned(self).SetUpdateWhenOffscreen(value);
}
bool GetSkinnedMotionVectors(ScriptingObjectPtr self)
{
    return Skinned(self).GetSkinnedMotionVectors();
}
void SetSkinnedMotionVectors(ScriptingObjectPtr self, bool value)
{
    Skinned(self).SetSkinnedMotionVectors(value);
}
// The box is copied out through the pointer, which must refer to room for one AABB. It is in local
// space, unlike the world-space box that the plain renderer reports.
void GetLocalBounds(ScriptingObjectPtr self, AABB* result)
{
    *result = Skinned(self).GetLocalBounds();
}
void SetLocalBounds(ScriptingObjectPtr self, AABB* value)
{
    // The box is only read here, although the parameter is not const.
    Skinned(self).SetLocalBounds(*value);
}
// The target must exist: a null or destroyed mesh raises.
void BakeMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    // Resolved on its own line ahead of the mesh, so when both are invalid the renderer is the one
    // reported.
    SkinnedMeshRenderer& renderer = Skinned(self);
    renderer.BakeMesh(&GetNativeOrRaise<Mesh>(mesh));
}
// The index compares unsigned: -1 is far past any channel.
float GetBlendShapeWeight(ScriptingObjectPtr self, int index)
{
    // The cast turns -1 into 4294967295, so a negative index looks like a very large one and a
    // single upper-bound comparison can cover both cases.
    return Skinned(self).GetBlendShapeWeight(UInt32(index));
}
void SetBlendShapeWeight(ScriptingObjectPtr self, int index, float value)
{
    // Uses the same unsigned conversion as the getter, so both see a given index as the same
    // channel number.
    Skinned(self).SetBlendShapeWeight(UInt32(index), value);
}

// Joins the class prefix and the method name at compile time: "BakeMesh" becomes
// "DazazEngine.SkinnedMeshRenderer::BakeMesh".
#define SKINNED_CALL(name, function)                                                                                   \
    {                                                                                                                  \
        "DazazEngine.SkinnedMeshRenderer::" name, &function                                                            \
    }
// A binding is reachable under the name in its row, so a new function needs a row here too. The
// two INTERNAL_ rows exchange their bounds through a pointer.
const ScriptingInternalCall kSkinnedMeshRendererCalls[] = {
    SKINNED_CALL("get_bones", GetBones),
    SKINNED_CALL("set_bones", SetBones),
    SKINNED_CALL("get_rootBone", GetRootBone),
    SKINNED_CALL("set_rootBone", SetRootBone),
    SKINNED_CALL("get_quality", GetQuality),
    SKINNED_CALL("set_quality", SetQuality),
    SKINNED_CALL("get_sharedMesh", GetSharedMesh),
    SKINNED_CALL("set_sharedMesh", SetSharedMesh),
    SKINNED_CALL("get_updateWhenOffscreen", GetUpdateWhenOffscreen),
    SKINNED_CALL("set_updateWhenOffscreen", SetUpdateWhenOffscreen),
    SKINNED_CALL("get_skinnedMotionVectors", GetSkinnedMotionVectors),
    SKINNED_CALL("set_skinnedMotionVectors", SetSkinnedMotionVectors),
    SKINNED_CALL("INTERNAL_get_localBounds", GetLocalBounds),
    SKINNED_CALL("INTERNAL_set_localBounds", SetLocalBounds),
    SKINNED_CALL("BakeMesh", BakeMesh),
    SKINNED_CALL("GetBlendShapeWeight", GetBlendShapeWeight),
    SKINNED_CALL("SetBlendShapeWeight", SetBlendShapeWeight),
};
#undef SKINNED_CALL
// Built during static initialization from the table above, which must stay ahead of it in the
// file.
const InternalCallGroup kSkinnedMeshRendererGroup("DazazEngine.SkinnedMeshRenderer", kSkinnedMeshRendererCalls);
} // namespace SkinnedMeshRendererBindingsDetail
