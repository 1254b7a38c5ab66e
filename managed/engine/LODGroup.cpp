/*
 * Connects the level-of-detail group class to the engine: one call object for each operation, a
 * thin method that forwards to it, and a registration that gives the method its script name.
 * Scalars and arrays are passed directly, while the reference point goes through a pointer to a
 * local. The LOD value is built here too, and it refuses to be marshalled as plain data.
 */
#include "managed/engine/LODGroup.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Renderer.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"

namespace DazazEngine
{
namespace LODGroupCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Adjacent string literals are joined by the compiler, so LOD_GROUP_CALL("get_size()") becomes
// "DazazEngine.LODGroup::get_size()". The argument therefore has to be a literal, not a variable.
#define LOD_GROUP_CALL(name) "DazazEngine.LODGroup::" name
Call<void(LODGroup*, Vector3*)>
    getLocalReferencePoint(LOD_GROUP_CALL("INTERNAL_get_localReferencePoint(DazazEngine.Vector3&)"));
// Checked calls carry a contract text beside the signature. Its bracket describes the value
// argument; the LODGroup pointer in front has no entry of its own.
ro2ded::CheckedInternalCall<void(LODGroup*, Vector3*)>
    setLocalReferencePoint(LOD_GROUP_CALL("INTERNAL_set_localReferencePoint(DazazEngine.Vector3&)"), "[finite]");
Call<float(LODGroup*)> getSize(LOD_GROUP_CALL("get_size()"));
ro2ded::CheckedInternalCall<void(LODGroup*, float)> setSize(LOD_GROUP_CALL("set_size(System.Single)"), "[finite]");
// No setter is registered for the count. Scripts hand over levels as a whole array through
// SetLODs.
Call<int32_t(LODGroup*)> getLodCount(LOD_GROUP_CALL("get_lodCount()"));
Call<int32_t(LODGroup*)> getFadeMode(LOD_GROUP_CALL("get_fadeMode()"));
// LODFadeMode: none, cross-fade, in-level fade.
ro2ded::CheckedInternalCall<void(LODGroup*, int32_t)>
    setFadeMode(LOD_GROUP_CALL("set_fadeMode(DazazEngine.LODFadeMode)"), "[range 0 2]");
Call<bool(LODGroup*)> getAnimateCrossFading(LOD_GROUP_CALL("get_animateCrossFading()"));
Call<void(LODGroup*, bool)> setAnimateCrossFading(LOD_GROUP_CALL("set_animateCrossFading(System.Boolean)"));
Call<bool(LODGroup*)> getEnabled(LOD_GROUP_CALL("get_enabled()"));
Call<void(LODGroup*, bool)> setEnabled(LOD_GROUP_CALL("set_enabled(System.Boolean)"));
// The duration calls take no LODGroup pointer and their methods are static, so the value is not
// tied to one group.
Call<float()> getCrossFadeDuration(LOD_GROUP_CALL("get_crossFadeAnimationDuration()"));
Call<void(float)> setCrossFadeDuration(LOD_GROUP_CALL("set_crossFadeAnimationDuration(System.Single)"));
Call<void(LODGroup*)> recalculateBounds(LOD_GROUP_CALL("RecalculateBounds()"));
Call<System::ArrayOf<LOD>*(LODGroup*)> getLODs(LOD_GROUP_CALL("GetLODs()"));
Call<void(LODGroup*, System::ArrayOf<LOD>*)> setLODs(LOD_GROUP_CALL("SetLODs(DazazEngine.LOD[])"));
Call<void(LODGroup*, int32_t)> forceLOD(LOD_GROUP_CALL("ForceLOD(System.Int32)"));
#undef LOD_GROUP_CALL
} // namespace LODGroupCalls

// The array pointer is stored, not copied, so later changes to the array's elements show through
// this LOD. The parameter is called levelRenderers because one named renderers would hide the
// field and the last assignment would only assign the parameter to itself.
void LOD::LODConstruct(float height, System::ArrayOf<Renderer*>* levelRenderers)
{
    // LOD has no default member initializers, so all three fields are set here.
    screenRelativeTransitionHeight = height;
    fadeTransitionWidth = 0.0f;
    renderers = levelRenderers;
}

// Raises without reading either argument. It is declared noreturn, so code placed after a call to
// it is never reached.
void LOD::MarshalToNative(const LOD*, void*)
{
    ro2ded::RaiseMarshalDirectiveException(
        "Cannot marshal field 'renderers' of type 'LOD': Reference type field marshaling is not supported.");
}

void LOD::MarshalFromNative(const void*, LOD*)
{
    // Reuses the other direction's exception, so both give the same message. Passing null is fine
    // only as long as MarshalToNative ignores its parameters.
    MarshalToNative(nullptr, nullptr);
}

// clang-format off
float LODGroup::get_size() { return LODGroupCalls::getSize(this); }
void LODGroup::set_size(float value) { LODGroupCalls::setSize(this, value); }
int32_t LODGroup::get_lodCount() { return LODGroupCalls::getLodCount(this); }
int32_t LODGroup::get_fadeMode() { return LODGroupCalls::getFadeMode(this); }
void LODGroup::set_fadeMode(int32_t value) { LODGroupCalls::setFadeMode(this, value); }
bool LODGroup::get_animateCrossFading() { return LODGroupCalls::getAnimateCrossFading(this); }
void LODGroup::set_animateCrossFading(bool value) { LODGroupCalls::setAnimateCrossFading(this, value); }
bool LODGroup::get_enabled() { return LODGroupCalls::getEnabled(this); }
void LODGroup::set_enabled(bool value) { LODGroupCalls::setEnabled(this, value); }
float LODGroup::get_crossFadeAnimationDuration() { return LODGroupCalls::getCrossFadeDuration(); }
void LODGroup::set_crossFadeAnimationDuration(float value) { LODGroupCalls::setCrossFadeDuration(value); }
void LODGroup::RecalculateBounds() { LODGroupCalls::recalculateBounds(this); }
System::ArrayOf<LOD>* LODGroup::GetLODs() { return LODGroupCalls::getLODs(this); }
void LODGroup::SetLODs(System::ArrayOf<LOD>* lods) { LODGroupCalls::setLODs(this, lods); }
void LODGroup::ForceLOD(int32_t index) { LODGroupCalls::forceLOD(this, index); }
// Takes the address of the by-value parameter, which lives until the method returns; the pointer
// is good for the duration of this call only.
void LODGroup::LODGroupSetLocalReferencePoint(Vector3 value) { LODGroupCalls::setLocalReferencePoint(this, &value); }
// clang-format on

Vector3 LODGroup::LODGroupGetLocalReferencePoint()
{
    // Zeroed first, so the result is (0, 0, 0) and not indeterminate if the call writes nothing.
    Vector3 result{};
    LODGroupCalls::getLocalReferencePoint(this, &result);
    return result;
}

void LOD::DefineClass(ro2ded::ClassBuilder<LOD>& c)
{
    // LOD is registered as a value with visible fields and a constructor body, unlike LODGroup
    // below, which exposes methods only and derives from Component.
    c.Name(kEngineAssembly, kEngineNamespace, "LOD")
        .Field("screenRelativeTransitionHeight", &LOD::screenRelativeTransitionHeight)
        .Field("fadeTransitionWidth", &LOD::fadeTransitionWidth)
        .Field("renderers", &LOD::renderers)
        .ConstructorBody(&LOD::LODConstruct);
}

void LODGroup::DefineClass(ro2ded::ClassBuilder<LODGroup>& c)
{
    // The strings are the names scripts bind to; renaming a C++ method leaves them as they are,
    // but changing a string breaks the scripts that use it.
    c.Name(kEngineAssembly, kEngineNamespace, "LODGroup")
        .Parent<Component>()
        .Sealed()
        .Constructor<>()
        .Method("get_localReferencePoint", &LODGroup::LODGroupGetLocalReferencePoint)
        .Method("set_localReferencePoint", &LODGroup::LODGroupSetLocalReferencePoint)
        .Method("get_size", &LODGroup::get_size)
        .Method("set_size", &LODGroup::set_size)
        .Method("get_lodCount", &LODGroup::get_lodCount)
        .Method("get_fadeMode", &LODGroup::get_fadeMode)
        .Method("set_fadeMode", &LODGroup::set_fadeMode)
        .Method("get_animateCrossFading", &LODGroup::get_animateCrossFading)
        .Method("set_animateCrossFading", &LODGroup::set_animateCrossFading)
        .Method("get_enabled", &LODGroup::get_enabled)
        .Method("set_enabled", &LODGroup::set_enabled)
        .Method("get_crossFadeAnimationDuration", &LODGroup::get_crossFadeAnimationDuration)
        .Method("set_crossFadeAnimationDuration", &LODGroup::set_crossFadeAnimationDuration)
        .Method("RecalculateBounds", &LODGroup::RecalculateBounds)
        .Method("GetLODs", &LODGroup::GetLODs)
        .Method("SetLODs", &LODGroup::SetLODs)
        .Method("ForceLOD", &LODGroup::ForceLOD);
}
} // namespace DazazEngine
