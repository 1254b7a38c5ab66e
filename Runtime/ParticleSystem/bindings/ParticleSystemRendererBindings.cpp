// The native side of the managed ParticleSystemRenderer class. Each call
// reads or writes one drawing setting: nothing is clamped (a load applies the
// consistency clamps) and no particle job is waited for, since the settings
// are read on the main thread by the per-camera preparation.

#include <algorithm>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/bindings/ParticleScriptingLists.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/System/Array.h"

namespace ParticleSystemRendererBindingsDetail
{
// The number of mesh references that GetMeshes searches and SetMeshes rewrites.
constexpr int kMeshSlots = 4;
// The trail material is the second entry of the renderer's material list, so the list needs at
// least two entries to hold one.
constexpr int kTrailMaterialSlot = 1;

ParticleSystemRenderer& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<ParticleSystemRenderer>(self);
}

// The instance id of the live engine object behind a managed reference; 0
// for null or destroyed.
InstanceID LiveInstanceID(ScriptingObjectPtr managed)
{
    // Null is an accepted argument here, so the lookup is the one that returns null instead of
    // raising, unlike in Self.
    Object* native = GetNativeOrNull<Object>(managed);
    return native != nullptr ? native->GetInstanceID() : kInstanceIDNone;
}

// The way back from LiveInstanceID: an id that leads to no object becomes a null reference, so
// scripts see null rather than an error.
ScriptingObjectPtr WrapperOf(InstanceID id)
{
    Object* object = PPtr<Object>::Dereference(id);
    return object != nullptr ? GetScriptingWrapper(object) : nullptr;
}

int GetRenderMode(ScriptingObjectPtr self)
{
    return Self(self).GetRenderMode();
}
void SetRenderMode(ScriptingObjectPtr self, int mode)
{
    Self(self).SetRenderMode(mode);
}
int GetSortMode(ScriptingObjectPtr self)
{
    return Self(self).GetSortMode();
}
void SetSortMode(ScriptingObjectPtr self, int mode)
{
    Self(self).SetSortMode(mode);
}
int GetAlignment(ScriptingObjectPtr self)
{
    return Self(self).GetRenderAlignment();
}
void SetAlignment(ScriptingObjectPtr self, int alignment)
{
    Self(self).SetRenderAlignment(alignment);
}

// The getter is a template argument, not a parameter, so each instantiation is a plain function
// with its own address and the signature the call table needs.
template <float (ParticleSystemRenderer::*Get)() const> float GetFloat(ScriptingObjectPtr self)
{
    return (Self(self).*Get)();
}
// The counterpart for setters. The value is passed on as it came, with no clamp and no test for
// NaN.
template <void (ParticleSystemRenderer::*Set)(float)> void SetFloat(ScriptingObjectPtr self, float value)
{
    (Self(self).*Set)(value);
}

// The call table pairs this getter with the template setter SetFloat<&PSR::SetSortingFudge>.
float GetSortingFudge(ScriptingObjectPtr self)
{
    return Self(self).GetSortingFudge();
}

// The vector is written as three consecutive floats through the pointer, which must have room for
// x, y and z.
void GetPivot(ScriptingObjectPtr self, float* out)
{
    const Vector3f& pivot = Self(self).GetPivot();
    out[0] = pivot.x;
    out[1] = pivot.y;
    out[2] = pivot.z;
}
void SetPivot(ScriptingObjectPtr self, const float* value)
{
    Self(self).SetPivot(Vector3f(value[0], value[1], value[2]));
}

ScriptingObjectPtr GetMesh(ScriptingObjectPtr self)
{
    // Looks at reference 0 alone, so a mesh held only in a later slot gives null here although
    // GetMeshes finds it.
    return WrapperOf(Self(self).GetMeshReference(0).GetInstanceID());
}
void SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    ParticleSystemRenderer& renderer = Self(self);
    // A null or destroyed mesh becomes the none id, which clears slot 0. The other slots keep
    // their references.
    renderer.SetMeshReference(0, PPtr<Mesh>::FromInstanceID(LiveInstanceID(mesh)));
    // Must follow the store, so that the refresh works from the new reference.
    renderer.RefreshMeshes();
}
int GetMeshCount(ScriptingObjectPtr self)
{
    return Self(self).GetMeshCount();
}

int GetMeshes(ScriptingObjectPtr self, ScriptingArrayPtr meshes)
{
    ParticleSystemRenderer& renderer = Self(self);
    const int length = meshes != nullptr ? GetScriptingArrayLength(meshes) : 0;
    // Both limits apply: three live meshes and an array of length 2 give 2, and a null array gives
    // 0.
    const int n = std::min(renderer.GetMeshCount(), length);
    // The count is of live meshes wherever their references sit, so the
    // elements are filled from the live references in order.
    int written = 0;
    // Slots without a live mesh are skipped and leave no gap in the array. With meshes in slots 0
    // and 2, slot 0 goes to element 0, slot 1 is passed over and slot 2 goes to element 1.
    for (int i = 0; i < kMeshSlots && written < n; ++i)
        if (ScriptingObjectPtr mesh = WrapperOf(renderer.GetMeshReference(i).GetInstanceID()))
            SetScriptingArrayElement(meshes, written++, mesh);
    return n;
}

// Element i becomes reference i; what names no live mesh is stored as none.
void SetMeshes(ScriptingObjectPtr self, ScriptingArrayPtr meshes, int size)
{
    ParticleSystemRenderer& renderer = Self(self);
    const int length = meshes != nullptr ? GetScriptingArrayLength(meshes) : 0;
    // A negative or too large size means the whole array, the same rule as for SetParticles on the
    // system.
    const int count = size < 0 || size > length ? length : size;
    // Elements beyond the fourth have no slot and are dropped.
    const int k = std::min(count, kMeshSlots);
    // All four slots are written each time, so a shorter array clears the rest: two meshes fill
    // slots 0 and 1 and empty 2 and 3, and a null array empties all four. Elements are read only
    // below k, which keeps the index inside the array.
    for (int i = 0; i < kMeshSlots; ++i)
        renderer.SetMeshReference(
            i, PPtr<Mesh>::FromInstanceID(i < k ? LiveInstanceID(GetScriptingArrayObjectElement(meshes, i))
                                                : kInstanceIDNone));
}

ScriptingObjectPtr GetTrailMaterial(ScriptingObjectPtr self)
{
    ParticleSystemRenderer& renderer = Self(self);
    // Without a second material slot there is nothing to read, so the answer is null and the list
    // is left as it is.
    if (renderer.GetMaterialCount() <= kTrailMaterialSlot)
        return nullptr;
    return WrapperOf(renderer.GetMaterialID(kTrailMaterialSlot));
}
void SetTrailMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    ParticleSystemRenderer& renderer = Self(self);
    // The slot has to exist before it is written. A null material grows the list too, and is then
    // stored there as none.
    if (renderer.GetMaterialCount() <= kTrailMaterialSlot)
        renderer.SetMaterialCount(kTrailMaterialSlot + 1);
    renderer.SetMaterial(LiveInstanceID(material), kTrailMaterialSlot);
}

int GetActiveVertexStreamsCount(ScriptingObjectPtr self)
{
    return Self(self).GetActiveVertexStreamsCount();
}
void SetActiveVertexStreams(ScriptingObjectPtr self, ScriptingObjectPtr streams)
{
    ParticleSystemRenderer& renderer = Self(self);
    System::Array* items = GetScriptingListItems(streams);
    // The list's count and the backing array's length are separate values, so the smaller one
    // bounds what is read.
    const int count = std::min(GetScriptingListCount(streams), items != nullptr ? items->get_Length() : 0);
    // The managed stream values are read in place as ints, so their enum must be four bytes wide.
    // With nothing to read the pointer stays null and element 0 is not touched.
    const int* ids = count > 0 ? static_cast<const int*>(items->GetElementAddress(0)) : nullptr;
    renderer.SetActiveVertexStreams(ids, std::max(count, 0));
}
void GetActiveVertexStreams(ScriptingObjectPtr self, ScriptingObjectPtr streams)
{
    ParticleSystemRenderer& renderer = Self(self);
    const int count = renderer.GetActiveVertexStreamsCount();
    // The renderer's count decides the list's size, whatever the script had in it. The array
    // returned here must be the one written to, since the old one may have been replaced.
    System::Array* items = FillScriptingList(streams, count, GetParticleScriptingClasses().particleSystemVertexStream);
    if (count > 0)
        renderer.GetActiveVertexStreams(static_cast<int*>(items->GetElementAddress(0)), count);
}

using PSR = ParticleSystemRenderer;
// An argument may be a template instantiation, but only one without a comma: the preprocessor does
// not see angle brackets as grouping and would split it into two arguments.
#define RENDERER_CALL(name, function)                                                                                  \
    {                                                                                                                  \
        "DazazEngine.ParticleSystemRenderer::" name, &function                                                         \
    }
// The float settings share GetFloat and SetFloat, so a new one needs an entry pair here and no
// function of its own.
const ScriptingInternalCall kRendererCalls[] = {
    RENDERER_CALL("get_renderMode", GetRenderMode),
    RENDERER_CALL("set_renderMode", SetRenderMode),
    RENDERER_CALL("get_lengthScale", GetFloat<&PSR::GetLengthScale>),
    RENDERER_CALL("set_lengthScale", SetFloat<&PSR::SetLengthScale>),
    RENDERER_CALL("get_velocityScale", GetFloat<&PSR::GetVelocityScale>),
    RENDERER_CALL("set_velocityScale", SetFloat<&PSR::SetVelocityScale>),
    RENDERER_CALL("get_cameraVelocityScale", GetFloat<&PSR::GetCameraVelocityScale>),
    RENDERER_CALL("set_cameraVelocityScale", SetFloat<&PSR::SetCameraVelocityScale>),
    RENDERER_CALL("get_normalDirection", GetFloat<&PSR::GetNormalDirection>),
    RENDERER_CALL("set_normalDirection", SetFloat<&PSR::SetNormalDirection>),
    RENDERER_CALL("get_alignment", GetAlignment),
    RENDERER_CALL("set_alignment", SetAlignment),
    RENDERER_CALL("INTERNAL_get_pivot", GetPivot),
    RENDERER_CALL("INTERNAL_set_pivot", SetPivot),
    RENDERER_CALL("get_sortMode", GetSortMode),
    RENDERER_CALL("set_sortMode", SetSortMode),
    RENDERER_CALL("get_sortingFudge", GetSortingFudge),
    RENDERER_CALL("set_sortingFudge", SetFloat<&PSR::SetSortingFudge>),
    RENDERER_CALL("get_minParticleSize", GetFloat<&PSR::GetMinParticleSize>),
    RENDERER_CALL("set_minParticleSize", SetFloat<&PSR::SetMinParticleSize>),
    RENDERER_CALL("get_maxParticleSize", GetFloat<&PSR::GetMaxParticleSize>),
    RENDERER_CALL("set_maxParticleSize", SetFloat<&PSR::SetMaxParticleSize>),
    RENDERER_CALL("get_mesh", GetMesh),
    RENDERER_CALL("set_mesh", SetMesh),
    RENDERER_CALL("Internal_GetMeshCount", GetMeshCount),
    RENDERER_CALL("GetMeshes", GetMeshes),
    RENDERER_CALL("SetMeshes", SetMeshes),
    RENDERER_CALL("get_trailMaterial", GetTrailMaterial),
    RENDERER_CALL("set_trailMaterial", SetTrailMaterial),
    RENDERER_CALL("get_activeVertexStreamsCount", GetActiveVertexStreamsCount),
    RENDERER_CALL("SetActiveVertexStreamsInternal", SetActiveVertexStreams),
    RENDERER_CALL("GetActiveVertexStreamsInternal", GetActiveVertexStreams),
};
#undef RENDERER_CALL
// Built from the table above at static initialisation, so it has to stay below it.
const InternalCallGroup kRendererGroup("DazazEngine.ParticleSystemRenderer", kRendererCalls);
} // namespace ParticleSystemRendererBindingsDetail
