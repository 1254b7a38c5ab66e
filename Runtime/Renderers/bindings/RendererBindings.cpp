// The native side of "DazazEngine.Renderer", "DazazEngine.RendererExtensions",
// "DazazEngine.MeshFilter", "DazazEngine.MeshRenderer" and
// "DazazEngine.Skybox" over the engine's renderer components and the camera's
// skybox.

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/modules/IEnlighten.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace RendererBindingsDetail
{
// Raises instead of returning when the wrapper has no native renderer, so the bindings below use
// the reference without a null test. Where a binding resolves self before looking at its other
// arguments, a dead renderer is reported ahead of a bad argument.
Renderer& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Renderer>(self);
}

// The wrapper of what the id names, or null when nothing of type T is there.
template <typename T> ScriptingObjectPtr WrapperOf(InstanceID id)
{
    // The lookup goes through a typed reference and happens on this call, so the answer reflects
    // what the ID names now, not what it named when it was stored.
    PPtr<T> reference;
    reference.SetInstanceID(id);
    return GetScriptingWrapper(reference.Get());
}

// A managed block keeps its property sheet in its first field.
ShaderPropertySheet* SheetOf(ScriptingObjectPtr block)
{
    // Callers get the same null for a missing block and for a block whose sheet pointer is null,
    // and each decides what that means: SetPropertyBlock clears, GetPropertyBlock raises.
    if (block == nullptr)
        return nullptr;
    // The first field starts 16 bytes into the managed object. This reads the pointer stored
    // there, so the managed class must keep the sheet pointer as its first field.
    return *reinterpret_cast<ShaderPropertySheet**>(reinterpret_cast<char*>(block) + 16);
}

// Shared by GetMaterials and GetSharedMaterials, which fill the elements themselves. A length of 0
// yields an empty array rather than null.
ScriptingArrayPtr NewMaterialArray(int length)
{
    ScriptingClassPtr klass = GetScriptingClassForNativeType(Material::GetClassTypeRecord());
    // The array needs an element class, so a missing managed Material class has to stop here,
    // before the allocation.
    if (klass == nullptr)
        RaiseNullException("no managed class for Material");
    return NewScriptingArray(klass, sizeof(ScriptingObjectPtr), length);
}

// --- Static batching, matrices, bounds and state ----------------------------

void SetStaticBatchRootTransform(ScriptingObjectPtr self, ScriptingObjectPtr transform)
{
    // Only the instance ID of the transform is kept on the renderer, not a pointer to it.
    Self(self).m_StaticBatchRoot.SetInstanceID(GetInstanceIDFromScriptingObject(transform));
}
int GetStaticBatchIndex(ScriptingObjectPtr self)
{
    return Self(self).GetStaticBatchIndex();
}
void SetStaticBatchInfo(ScriptingObjectPtr self, int firstSubMesh, int subMeshCount)
{
    // Both numbers are narrowed to 16 bits, so they have to lie between 0 and 65535 to arrive
    // unchanged. A submesh count of 65537, for example, would reach the renderer as 1.
    Self(self).SetStaticBatchInfo(UInt16(firstSubMesh), UInt16(subMeshCount));
}
bool GetIsPartOfStaticBatch(ScriptingObjectPtr self)
{
    return Self(self).IsPartOfStaticBatch();
}
// A matrix is too large to come back as a plain return value here, so it is written through the
// pointer, which must refer to room for one Matrix4x4f. GetLocalToWorldMatrix and GetBounds hand
// back their results the same way.
void GetWorldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* result)
{
    *result = Self(self).GetWorldToLocalMatrix();
}
void GetLocalToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f* result)
{
    *result = Self(self).GetLocalToWorldMatrix();
}
// A renderer without extents (nothing to draw yet) reports no bounds at all,
// not a point at its position.
void GetBounds(ScriptingObjectPtr self, AABB* result)
{
    // Taken once into a local so that the test and the result use the same box. Only an extent of
    // zero on all three axes counts as empty: a flat object with extent (1, 0, 1) keeps its bounds
    // and its centre.
    const AABB bounds = Self(self).GetWorldAABB();
    *result = bounds.m_Extent == Vector3f(0, 0, 0) ? AABB::zero : bounds;
}
bool GetIsVisible(ScriptingObjectPtr self)
{
    return Self(self).IsVisibleInScene();
}
bool GetEnabled(ScriptingObjectPtr self)
{
    return Self(self).GetEnabled();
}
void SetEnabled(ScriptingObjectPtr self, bool enabled)
{
    Self(self).SetEnabled(enabled);
}
int GetShadowCastingMode(ScriptingObjectPtr self)
{
    return Self(self).GetShadowCastingMode();
}
// The mode crosses as a plain int and is handed on as it came; any interpretation is left to the
// renderer. The motion vector, light probe and reflection probe settings follow the same pattern.
void SetShadowCastingMode(ScriptingObjectPtr self, int mode)
{
    Self(self).SetShadowCastingMode(mode);
}
bool GetReceiveShadows(ScriptingObjectPtr self)
{
    return Self(self).GetReceiveShadows();
}
void SetReceiveShadows(ScriptingObjectPtr self, bool receive)
{
    Self(self).SetReceiveShadows(receive);
}
int GetMotionVectorGenerationMode(ScriptingObjectPtr self)
{
    return Self(self).GetMotionVectorGenerationMode();
}
void SetMotionVectorGenerationMode(ScriptingObjectPtr self, int mode)
{
    Self(self).SetMotionVectorGenerationMode(mode);
}

// --- Materials ---------------------------------------------------------------

ScriptingObjectPtr GetMaterial(ScriptingObjectPtr self)
{
    // Goes through the instantiating accessor for slot 0, so a mere read can change which material
    // the renderer holds. GetSharedMaterial is the variant that only looks.
    return GetScriptingWrapper(Self(self).GetAndAssignInstantiatedMaterial(0, false));
}
// Slot 0 takes the material; an empty list grows to one slot, a longer one
// keeps its length.
void SetSharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Renderer& renderer = Self(self);
    // The count has to be settled before the assignment, because slot 0 must exist to be written.
    // A count of 0 becomes 1, while a count of 3 stays 3 and slots 1 and 2 keep their materials.
    renderer.SetMaterialCount(std::max(renderer.GetMaterialCount(), 1));
    renderer.SetMaterial(GetInstanceIDFromScriptingObject(material), 0);
}
ScriptingObjectPtr GetSharedMaterial(ScriptingObjectPtr self)
{
    Renderer& renderer = Self(self);
    // The count is tested first because a renderer without materials has no slot 0 to ask for an
    // ID. A slot whose ID no longer names a Material also gives null, through WrapperOf.
    return renderer.GetMaterialCount() == 0 ? nullptr : WrapperOf<Material>(renderer.GetMaterialID(0));
}
// Plural form of GetMaterial: each slot passes through the instantiating accessor, so reading this
// array can replace the assignment in every slot.
ScriptingArrayPtr GetMaterials(ScriptingObjectPtr self)
{
    Renderer& renderer = Self(self);
    // Read once, so that the array length and the loop bound agree while the loop assigns
    // materials to the renderer.
    const int count = renderer.GetMaterialCount();
    ScriptingArrayPtr array = NewMaterialArray(count);
    for (int i = 0; i < count; ++i)
        SetScriptingArrayElement(array, i, GetScriptingWrapper(renderer.GetAndAssignInstantiatedMaterial(i, false)));
    return array;
}
// Serves both set_materials and set_sharedMaterials; the materials are assigned by ID and no copy
// is made here.
void SetMaterials(ScriptingObjectPtr self, ScriptingArrayPtr materials)
{
    Renderer& renderer = Self(self);
    // Null is an error, whereas an empty array is valid and leaves the renderer with no slots. The
    // test must precede the length query below.
    if (materials == nullptr)
        RaiseNullException("material array is null");
    const int count = GetScriptingArrayLength(materials);
    // The array length replaces the old count, growing or shrinking the list before the slots are
    // filled. Passing two materials to a renderer with four slots leaves two, unlike
    // SetSharedMaterial, which never shortens the list.
    renderer.SetMaterialCount(count);
    for (int i = 0; i < count; ++i)
        renderer.SetMaterial(GetInstanceIDFromScriptingObject(GetScriptingArrayObjectElement(materials, i)), i);
}
// Reads the slots by ID and instantiates nothing, in contrast to GetMaterials. An empty slot stays
// in the array as a null element, so element i always corresponds to slot i.
ScriptingArrayPtr GetSharedMaterials(ScriptingObjectPtr self)
{
    Renderer& renderer = Self(self);
    const int count = renderer.GetMaterialCount();
    ScriptingArrayPtr array = NewMaterialArray(count);
    for (int i = 0; i < count; ++i)
        SetScriptingArrayElement(array, i, WrapperOf<Material>(renderer.GetMaterialID(i)));
    return array;
}

// A null block, or one whose sheet is gone, clears the renderer's block.
void SetPropertyBlock(ScriptingObjectPtr self, ScriptingObjectPtr block)
{
    Renderer& renderer = Self(self);
    ShaderPropertySheet* sheet = SheetOf(block);
    if (sheet == nullptr)
    {
        renderer.ClearCustomProperties();
        return;
    }
    // The hash is recomputed on the caller's own sheet before the hand-over, so that the renderer
    // receives one matching the values now in the block. Swapping these two calls would pass on
    // whatever hash the sheet had before.
    sheet->ComputeHash();
    renderer.SetPropertyBlock(*sheet);
}
void GetPropertyBlock(ScriptingObjectPtr self, ScriptingObjectPtr dest)
{
    Renderer& renderer = Self(self);
    ShaderPropertySheet* sheet = SheetOf(dest);
    // Here a block without a sheet is an error, unlike in SetPropertyBlock, because there would be
    // nowhere to write the answer.
    if (sheet == nullptr)
        RaiseNullException("dest property block is null");
    // The destination is overwritten either way: with a copy of the renderer's properties, or
    // cleared when the renderer has none. Values left in a reused block therefore do not pass for
    // the renderer's own.
    if (const ShaderPropertySheet* own = renderer.GetPropertyBlock())
        sheet->CopyFrom(*own);
    else
        sheet->Clear(false);
}

// --- Lightmaps and probes ----------------------------------------------------

int GetLightmapIndex(ScriptingObjectPtr self)
{
    // The renderer keeps its lightmap data in two slots: 0 for the ordinary lightmap and 1 for the
    // realtime one. The index and scale-offset bindings must agree on this numbering.
    return Self(self).GetLightmapIndex(0);
}
void SetLightmapIndex(ScriptingObjectPtr self, int index)
{
    Self(self).SetLightmapIndex(index, 0);
}
int GetRealtimeLightmapIndex(ScriptingObjectPtr self)
{
    return Self(self).GetLightmapIndex(1);
}
void SetRealtimeLightmapIndex(ScriptingObjectPtr self, int index)
{
    Self(self).SetLightmapIndex(index, 1);
}
void GetLightmapScaleOffset(ScriptingObjectPtr self, Vector4f* result)
{
    *result = Self(self).m_LightmapST[0];
}
void SetLightmapScaleOffset(ScriptingObjectPtr self, const Vector4f* value)
{
    // The ordinary lightmap has a setter of its own for values coming from scripts and names no
    // slot, while the realtime setter below uses the general one with slot 1.
    Self(self).SetLightmapSTFromScript(*value);
}
void GetRealtimeLightmapScaleOffset(ScriptingObjectPtr self, Vector4f* result)
{
    *result = Self(self).m_LightmapST[1];
}
void SetRealtimeLightmapScaleOffset(ScriptingObjectPtr self, const Vector4f* value)
{
    Self(self).SetLightmapST(*value, 1);
}
int GetLightProbeUsage(ScriptingObjectPtr self)
{
    return Self(self).GetLightProbeUsage();
}
void SetLightProbeUsage(ScriptingObjectPtr self, int usage)
{
    Self(self).SetLightProbeUsage(usage);
}
ScriptingObjectPtr GetLightProbeProxyVolumeOverride(ScriptingObjectPtr self)
{
    // Looked up as a GameObject, so an override that is unset or no longer exists comes back as
    // null.
    return WrapperOf<GameObject>(Self(self).m_LightProbeVolumeOverride.GetInstanceID());
}
void SetLightProbeProxyVolumeOverride(ScriptingObjectPtr self, ScriptingObjectPtr gameObject)
{
    Self(self).m_LightProbeVolumeOverride.SetInstanceID(GetInstanceIDFromScriptingObject(gameObject));
}
ScriptingObjectPtr GetProbeAnchor(ScriptingObjectPtr self)
{
    return WrapperOf<Transform>(Self(self).m_ProbeAnchor.GetInstanceID());
}
void SetProbeAnchor(ScriptingObjectPtr self, ScriptingObjectPtr transform)
{
    // Kept as an ID and resolved on use, both by GetProbeAnchor and by the search in
    // GetClosestReflectionProbesInternal.
    Self(self).m_ProbeAnchor.SetInstanceID(GetInstanceIDFromScriptingObject(transform));
}
int GetReflectionProbeUsage(ScriptingObjectPtr self)
{
    return Self(self).GetReflectionProbeUsage();
}
void SetReflectionProbeUsage(ScriptingObjectPtr self, int usage)
{
    Self(self).SetReflectionProbeUsage(usage);
}

// The probes that shade the renderer with their weights, best first, as
// (probe, weight) elements; the list's version bumped as after any fill.
void GetClosestReflectionProbesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    Renderer& renderer = Self(self);
    if (list == nullptr)
        RaiseArgumentNullException("result");
    // The call takes any object: only a generic list has the fields written
    // below.
    if (!IsGenericListClass(GetScriptingObjectClass(list)))
        RaiseArgumentException("result is not a list");
    // Scratch storage for this call. It stays empty when there is no probe manager, and the code
    // below then just sets the managed list's size to 0.
    dynamic_array<ReflectionProbeManager::ClosestProbe> closest(kMemTempAlloc);
    if (const ReflectionProbeManager* manager = GetReflectionProbeManager())
    {
        // The anchor is fetched as a plain Object and then narrowed, so an ID that names nothing,
        // or something other than a Transform, becomes a null anchor for the search.
        Object* anchorObject = PPtr<Object>::Dereference(renderer.m_ProbeAnchor.GetInstanceID());
        const Transform* anchor = dynamic_cast<const Transform*>(anchorObject);
        manager->GetClosestProbes(renderer.GetWorldAABB(), anchor, renderer.GetReflectionProbeUsage(), closest);
    }
    // The element: a probe reference and its weight.
    struct Element
    {
        // Must match the memory layout of the managed element, reference first and weight second,
        // since the loop writes straight into the array. With 8-byte pointers it takes 16 bytes,
        // padding included.
        ScriptingObjectPtr probe;
        float weight;
    };
    auto* fields = reinterpret_cast<System::Collections::Generic::List<float>*>(list);
    System::Array* items = reinterpret_cast<System::Array*>(fields->_items);
    const int count = int(closest.size());
    // The backing array is reused when it is large enough: 2 probes fit a capacity of 4, while 3
    // probes with a capacity of 1 get a new array of exactly 3. Old elements need no copying
    // because the first count entries are all rewritten.
    if (count > 0 && (items == nullptr || items->get_Length() < count))
    {
        // The element class comes from the current array if there is one, even an empty one, and
        // otherwise from the list's generic argument.
        RuntimeClass* elementClass = items != nullptr ? items->GetElementClass()
                                                      : static_cast<System::Object*>(list)->klass->genericArguments[0];
        items = System::Array::CreateInstance(elementClass, count);
        fields->_items = reinterpret_cast<System::ArrayOf<float>*>(items);
    }
    // Guards the raw writes below: a list of int has 4-byte elements, and writing an Element there
    // would run over its neighbours. The count test comes first because items may still be null
    // when there is nothing to write.
    if (count > 0 && items->GetElementSize() < sizeof(Element))
        RaiseArgumentException("result is not a list of probe blends");
    for (int i = 0; i < count; ++i)
    {
        Element* out = static_cast<Element*>(items->GetElementAddress(i));
        out->probe = GetScriptingWrapper(closest[size_t(i)].probe);
        out->weight = closest[size_t(i)].weight;
    }
    // The size is set after the elements are in place. Raising the version lets enumerators
    // already running over the list notice the change.
    fields->_size = count;
    ++fields->_version;
}

// --- Sorting -------------------------------------------------------------------

ScriptingStringPtr GetSortingLayerName(ScriptingObjectPtr self)
{
    return NewScriptingString(Self(self).GetSortingLayerName().c_str());
}
void SetSortingLayerName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Renderer& renderer = Self(self);
    core::string text;
    // If the string cannot be converted, the call ends here and the renderer keeps its current
    // sorting layer. The two literals tell the conversion which property and parameter it is
    // working for.
    if (!ScriptingStringToCoreStringChecked(name, "Renderer.sortingLayerName", "name", text))
        return;
    renderer.SetSortingLayerName(text.c_str());
}
int GetSortingLayerID(ScriptingObjectPtr self)
{
    return Self(self).GetSortingLayerID();
}
void SetSortingLayerID(ScriptingObjectPtr self, int id)
{
    Self(self).SetSortingLayerID(id);
}
int GetSortingOrder(ScriptingObjectPtr self)
{
    return Self(self).GetSortingOrder();
}
void SetSortingOrder(ScriptingObjectPtr self, int order)
{
    Self(self).SetSortingOrder(order);
}

// Nothing to refresh while realtime GI is not running.
void UpdateGIMaterialsForRenderer(ScriptingObjectPtr renderer)
{
    // Resolved before the module is looked up, so an invalid renderer raises even when realtime GI
    // is off.
    Renderer& native = Self(renderer);
    if (IEnlighten* gi = GetEnlightenModule())
        gi->UpdateGIMaterials(native.GetInstanceID());
}

// --- Mesh filter and mesh renderer -------------------------------------------

MeshFilter& Filter(ScriptingObjectPtr self)
{
    // The counterpart of Self for mesh filters, with the same guarantee of a usable reference.
    return GetNativeOrRaise<MeshFilter>(self);
}
ScriptingObjectPtr GetMesh(ScriptingObjectPtr self)
{
    // Asks for the filter's instantiated mesh, while GetSharedMesh returns the shared one. The
    // setters do not differ: set_mesh and set_sharedMesh both lead to SetMesh.
    return GetScriptingWrapper(Filter(self).GetInstantiatedMesh());
}
void SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    Filter(self).SetSharedMesh(GetInstanceIDFromScriptingObject(mesh));
}
ScriptingObjectPtr GetSharedMesh(ScriptingObjectPtr self)
{
    return GetScriptingWrapper(Filter(self).GetSharedMesh());
}
ScriptingObjectPtr GetAdditionalVertexStreams(ScriptingObjectPtr self)
{
    return GetScriptingWrapper(GetNativeOrRaise<MeshRenderer>(self).GetAdditionalVertexStreams());
}
void SetAdditionalVertexStreams(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    // The two arguments are treated differently: self must have a native object, while a mesh
    // without one is passed on as null.
    GetNativeOrRaise<MeshRenderer>(self).SetAdditionalVertexStreams(GetNativeOrNull<Mesh>(mesh));
}

ScriptingObjectPtr GetSkyboxMaterial(ScriptingObjectPtr self)
{
    return GetScriptingWrapper(GetNativeOrRaise<Skybox>(self).GetMaterial());
}
void SetSkyboxMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    // As with the vertex streams, a missing material is accepted and reaches the skybox as null;
    // only a missing skybox raises.
    GetNativeOrRaise<Skybox>(self).SetMaterial(GetNativeOrNull<Material>(material));
}

// Builds one table row. Adjacent string literals are joined by the compiler, so "get_enabled"
// becomes "DazazEngine.Renderer::get_enabled"; the name must therefore be a literal, not a
// variable.
#define RENDERER_CALL(name, function)                                                                                  \
    {                                                                                                                  \
        "DazazEngine.Renderer::" name, &function                                                                       \
    }
// Ties each managed method name to its function. Several names may share one function, as the
// material setters do. The rows marked INTERNAL_ are those whose matrix, bounds or vector travels
// through a pointer parameter.
const ScriptingInternalCall kRendererCalls[] = {
    RENDERER_CALL("set_staticBatchRootTransform", SetStaticBatchRootTransform),
    RENDERER_CALL("get_staticBatchIndex", GetStaticBatchIndex),
    RENDERER_CALL("SetStaticBatchInfo", SetStaticBatchInfo),
    RENDERER_CALL("get_isPartOfStaticBatch", GetIsPartOfStaticBatch),
    RENDERER_CALL("INTERNAL_get_worldToLocalMatrix", GetWorldToLocalMatrix),
    RENDERER_CALL("INTERNAL_get_localToWorldMatrix", GetLocalToWorldMatrix),
    RENDERER_CALL("INTERNAL_get_bounds", GetBounds),
    RENDERER_CALL("get_isVisible", GetIsVisible),
    RENDERER_CALL("get_enabled", GetEnabled),
    RENDERER_CALL("set_enabled", SetEnabled),
    RENDERER_CALL("get_shadowCastingMode", GetShadowCastingMode),
    RENDERER_CALL("set_shadowCastingMode", SetShadowCastingMode),
    RENDERER_CALL("get_receiveShadows", GetReceiveShadows),
    RENDERER_CALL("set_receiveShadows", SetReceiveShadows),
    RENDERER_CALL("get_motionVectorGenerationMode", GetMotionVectorGenerationMode),
    RENDERER_CALL("set_motionVectorGenerationMode", SetMotionVectorGenerationMode),
    RENDERER_CALL("get_material", GetMaterial),
    RENDERER_CALL("set_material", SetSharedMaterial),
    RENDERER_CALL("get_sharedMaterial", GetSharedMaterial),
    RENDERER_CALL("set_sharedMaterial", SetSharedMaterial),
    RENDERER_CALL("get_materials", GetMaterials),
    RENDERER_CALL("set_materials", SetMaterials),
    RENDERER_CALL("get_sharedMaterials", GetSharedMaterials),
    RENDERER_CALL("set_sharedMaterials", SetMaterials),
    RENDERER_CALL("SetPropertyBlock", SetPropertyBlock),
    RENDERER_CALL("GetPropertyBlock", GetPropertyBlock),
    RENDERER_CALL("get_lightmapIndex", GetLightmapIndex),
    RENDERER_CALL("set_lightmapIndex", SetLightmapIndex),
    RENDERER_CALL("get_realtimeLightmapIndex", GetRealtimeLightmapIndex),
    RENDERER_CALL("set_realtimeLightmapIndex", SetRealtimeLightmapIndex),
    RENDERER_CALL("INTERNAL_get_lightmapScaleOffset", GetLightmapScaleOffset),
    RENDERER_CALL("INTERNAL_set_lightmapScaleOffset", SetLightmapScaleOffset),
    RENDERER_CALL("INTERNAL_get_realtimeLightmapScaleOffset", GetRealtimeLightmapScaleOffset),
    RENDERER_CALL("INTERNAL_set_realtimeLightmapScaleOffset", SetRealtimeLightmapScaleOffset),
    RENDERER_CALL("get_lightProbeUsage", GetLightProbeUsage),
    RENDERER_CALL("set_lightProbeUsage", SetLightProbeUsage),
    RENDERER_CALL("get_lightProbeProxyVolumeOverride", GetLightProbeProxyVolumeOverride),
    RENDERER_CALL("set_lightProbeProxyVolumeOverride", SetLightProbeProxyVolumeOverride),
    RENDERER_CALL("get_probeAnchor", GetProbeAnchor),
    RENDERER_CALL("set_probeAnchor", SetProbeAnchor),
    RENDERER_CALL("get_reflectionProbeUsage", GetReflectionProbeUsage),
    RENDERER_CALL("set_reflectionProbeUsage", SetReflectionProbeUsage),
    RENDERER_CALL("GetClosestReflectionProbesInternal", GetClosestReflectionProbesInternal),
    RENDERER_CALL("get_sortingLayerName", GetSortingLayerName),
    RENDERER_CALL("set_sortingLayerName", SetSortingLayerName),
    RENDERER_CALL("get_sortingLayerID", GetSortingLayerID),
    RENDERER_CALL("set_sortingLayerID", SetSortingLayerID),
    RENDERER_CALL("get_sortingOrder", GetSortingOrder),
    RENDERER_CALL("set_sortingOrder", SetSortingOrder),
};
#undef RENDERER_CALL
// A namespace-scope object, constructed during static initialization with the table above. Each
// group follows its table, so the rows are ready when the group is built.
const InternalCallGroup kRendererGroup("DazazEngine.Renderer", kRendererCalls);

// The call belongs to the extensions class, so its first parameter is the renderer being extended
// rather than an instance of that class.
const ScriptingInternalCall kRendererExtensionsCalls[] = {
    {"DazazEngine.RendererExtensions::UpdateGIMaterialsForRenderer", &UpdateGIMaterialsForRenderer},
};
const InternalCallGroup kRendererExtensionsGroup("DazazEngine.RendererExtensions", kRendererExtensionsCalls);

// Both setter names point at SetMesh, while the getters stay separate because only get_mesh goes
// through the instantiated mesh.
const ScriptingInternalCall kMeshFilterCalls[] = {
    {"DazazEngine.MeshFilter::get_mesh", &GetMesh},
    {"DazazEngine.MeshFilter::set_mesh", &SetMesh},
    {"DazazEngine.MeshFilter::get_sharedMesh", &GetSharedMesh},
    {"DazazEngine.MeshFilter::set_sharedMesh", &SetMesh},
};
const InternalCallGroup kMeshFilterGroup("DazazEngine.MeshFilter", kMeshFilterCalls);

const ScriptingInternalCall kMeshRendererCalls[] = {
    {"DazazEngine.MeshRenderer::get_additionalVertexStreams", &GetAdditionalVertexStreams},
    {"DazazEngine.MeshRenderer::set_additionalVertexStreams", &SetAdditionalVertexStreams},
};
const InternalCallGroup kMeshRendererGroup("DazazEngine.MeshRenderer", kMeshRendererCalls);

const ScriptingInternalCall kSkyboxCalls[] = {
    {"DazazEngine.Skybox::get_material", &GetSkyboxMaterial},
    {"DazazEngine.Skybox::set_material", &SetSkyboxMaterial},
};
const InternalCallGroup kSkyboxGroup("DazazEngine.Skybox", kSkyboxCalls);
} // namespace RendererBindingsDetail
