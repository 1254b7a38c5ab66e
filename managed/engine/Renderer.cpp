/*
 * Connects the renderer components, the mesh filter and the skybox to the engine. A managed method
 * reaches a thin member function, which passes its object to a slot bound to the engine's entry
 * point by signature text. Structures such as matrices, bounds and scale-offsets travel by
 * address, with a local collecting the result of a get; other values cross directly. No state is
 * kept on this side, and the limits on incoming values are written as contracts on the checked
 * slots. The DefineClass functions at the end publish the members under their managed names, so a
 * new property needs a slot, a member and a registration.
 */
#include "managed/engine/Renderer.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Material.h"
#include "managed/engine/MaterialPropertyBlock.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace RendererCalls
{
// The short alias stands for the unchecked kind, so a slot with a contract is easy to spot by its
// full CheckedInternalCall type.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using ProbeList = System::Collections::Generic::List<Rendering::ReflectionProbeBlendInfo>;
using MaterialArray = System::ArrayOf<Material*>;

// Joined to the name as adjacent literals. It is undefined after the Renderer slots, and the other
// classes then bring their own prefix.
#define RENDERER_CALL(name) "DazazEngine.Renderer::" name
// The first C++ parameter is the instance. The signature text leaves it out and lists the managed
// arguments only, as it does for the other instance calls.
Call<void(Renderer*, Transform*)>
    setStaticBatchRoot(RENDERER_CALL("set_staticBatchRootTransform(DazazEngine.Transform)"));
Call<int32_t(Renderer*)> getStaticBatchIndex(RENDERER_CALL("get_staticBatchIndex()"));
// Both are stored as 16-bit sub-mesh numbers: a value outside would wrap.
ro2ded::CheckedInternalCall<void(Renderer*, int32_t, int32_t)> setStaticBatchInfo(
    RENDERER_CALL("SetStaticBatchInfo(System.Int32,System.Int32)"),
    "SetStaticBatchInfo(firstSubMesh)[range 0 65535] SetStaticBatchInfo(subMeshCount)[range 0 65535]");
Call<bool(Renderer*)> getIsPartOfStaticBatch(RENDERER_CALL("get_isPartOfStaticBatch()"));
// A matrix is not returned by value: the by-reference argument in the text corresponds to the
// pointer here, and the engine writes into the caller's storage.
Call<void(Renderer*, Matrix4x4*)>
    getWorldToLocal(RENDERER_CALL("INTERNAL_get_worldToLocalMatrix(DazazEngine.Matrix4x4&)"));
Call<void(Renderer*, Matrix4x4*)>
    getLocalToWorld(RENDERER_CALL("INTERNAL_get_localToWorldMatrix(DazazEngine.Matrix4x4&)"));
Call<void(Renderer*, Bounds*)> getBounds(RENDERER_CALL("INTERNAL_get_bounds(DazazEngine.Bounds&)"));
Call<bool(Renderer*)> getIsVisible(RENDERER_CALL("get_isVisible()"));
Call<bool(Renderer*)> getEnabled(RENDERER_CALL("get_enabled()"));
Call<void(Renderer*, bool)> setEnabled(RENDERER_CALL("set_enabled(System.Boolean)"));
// Crosses as a plain int32_t although the managed property is an enumeration, which has that
// underlying type unless declared otherwise.
Call<int32_t(Renderer*)> getShadowCastingMode(RENDERER_CALL("get_shadowCastingMode()"));
// The renderer keeps each mode in two bits: a value outside the enumeration
// would be stored cut to another mode.
ro2ded::CheckedInternalCall<void(Renderer*, int32_t)>
    setShadowCastingMode(RENDERER_CALL("set_shadowCastingMode(DazazEngine.Rendering.ShadowCastingMode)"),
                         "[enum DazazEngine.Rendering.ShadowCastingMode]");
Call<bool(Renderer*)> getReceiveShadows(RENDERER_CALL("get_receiveShadows()"));
Call<void(Renderer*, bool)> setReceiveShadows(RENDERER_CALL("set_receiveShadows(System.Boolean)"));
Call<int32_t(Renderer*)> getMotionVectors(RENDERER_CALL("get_motionVectorGenerationMode()"));
// The range 0 to 3 is exactly what two bits can hold. A 4 is binary 100, and its lower two bits
// would read back as 0, a different mode.
ro2ded::CheckedInternalCall<void(Renderer*, int32_t)>
    setMotionVectors(RENDERER_CALL("set_motionVectorGenerationMode(DazazEngine.MotionVectorGenerationMode)"),
                     "[range 0 3]");
// The material and sharedMaterial slots have identical C++ types but different entry points.
// Exchanging them would compile without a warning, so the text is what has to be checked when
// editing these lines.
Call<Material*(Renderer*)> getMaterial(RENDERER_CALL("get_material()"));
Call<void(Renderer*, Material*)> setMaterial(RENDERER_CALL("set_material(DazazEngine.Material)"));
Call<Material*(Renderer*)> getSharedMaterial(RENDERER_CALL("get_sharedMaterial()"));
Call<void(Renderer*, Material*)> setSharedMaterial(RENDERER_CALL("set_sharedMaterial(DazazEngine.Material)"));
Call<MaterialArray*(Renderer*)> getMaterials(RENDERER_CALL("get_materials()"));
Call<void(Renderer*, MaterialArray*)> setMaterials(RENDERER_CALL("set_materials(DazazEngine.Material[])"));
Call<MaterialArray*(Renderer*)> getSharedMaterials(RENDERER_CALL("get_sharedMaterials()"));
Call<void(Renderer*, MaterialArray*)> setSharedMaterials(RENDERER_CALL("set_sharedMaterials(DazazEngine.Material[])"));
Call<void(Renderer*, MaterialPropertyBlock*)>
    setPropertyBlock(RENDERER_CALL("SetPropertyBlock(DazazEngine.MaterialPropertyBlock)"));
// Also returns void: the block is an argument, so the caller has to supply the object that
// receives the properties.
Call<void(Renderer*, MaterialPropertyBlock*)>
    getPropertyBlock(RENDERER_CALL("GetPropertyBlock(DazazEngine.MaterialPropertyBlock)"));
Call<int32_t(Renderer*)> getLightmapIndex(RENDERER_CALL("get_lightmapIndex()"));
Call<void(Renderer*, int32_t)> setLightmapIndex(RENDERER_CALL("set_lightmapIndex(System.Int32)"));
Call<int32_t(Renderer*)> getRealtimeLightmapIndex(RENDERER_CALL("get_realtimeLightmapIndex()"));
Call<void(Renderer*, int32_t)> setRealtimeLightmapIndex(RENDERER_CALL("set_realtimeLightmapIndex(System.Int32)"));
// The baked and the realtime lightmap have separate scale-offset entry points, and likewise
// separate index ones, with nothing here to keep the two in step.
Call<void(Renderer*, Vector4*)> getLightmapST(RENDERER_CALL("INTERNAL_get_lightmapScaleOffset(DazazEngine.Vector4&)"));
// Scale-offsets reach the lightmap coordinates of every vertex.
ro2ded::CheckedInternalCall<void(Renderer*, Vector4*)>
    setLightmapST(RENDERER_CALL("INTERNAL_set_lightmapScaleOffset(DazazEngine.Vector4&)"), "[finite]");
Call<void(Renderer*, Vector4*)>
    getRealtimeLightmapST(RENDERER_CALL("INTERNAL_get_realtimeLightmapScaleOffset(DazazEngine.Vector4&)"));
// Four floats cross under one "[finite]" contract, which names no parameter because the call takes
// a single managed argument.
ro2ded::CheckedInternalCall<void(Renderer*, Vector4*)>
    setRealtimeLightmapST(RENDERER_CALL("INTERNAL_set_realtimeLightmapScaleOffset(DazazEngine.Vector4&)"), "[finite]");
Call<int32_t(Renderer*)> getLightProbeUsage(RENDERER_CALL("get_lightProbeUsage()"));
// Limited by a numeric range instead of by the name of the enumeration, so the numbers have to be
// revisited if a value is ever added to LightProbeUsage.
ro2ded::CheckedInternalCall<void(Renderer*, int32_t)>
    setLightProbeUsage(RENDERER_CALL("set_lightProbeUsage(DazazEngine.Rendering.LightProbeUsage)"), "[range 0 3]");
Call<GameObject*(Renderer*)> getProxyVolumeOverride(RENDERER_CALL("get_lightProbeProxyVolumeOverride()"));
Call<void(Renderer*, GameObject*)>
    setProxyVolumeOverride(RENDERER_CALL("set_lightProbeProxyVolumeOverride(DazazEngine.GameObject)"));
Call<Transform*(Renderer*)> getProbeAnchor(RENDERER_CALL("get_probeAnchor()"));
Call<void(Renderer*, Transform*)> setProbeAnchor(RENDERER_CALL("set_probeAnchor(DazazEngine.Transform)"));
Call<int32_t(Renderer*)> getReflectionProbeUsage(RENDERER_CALL("get_reflectionProbeUsage()"));
// Has the same 0 to 3 limits as the light probe usage above, but for a separate enumeration; one
// can change without the other.
ro2ded::CheckedInternalCall<void(Renderer*, int32_t)>
    setReflectionProbeUsage(RENDERER_CALL("set_reflectionProbeUsage(DazazEngine.Rendering.ReflectionProbeUsage)"),
                            "[range 0 3]");
// The text says System.Object where the C++ type is a list of blend infos. The signature alone
// would admit any object, so it is the typed pointer here that makes callers pass the right list.
Call<void(Renderer*, ProbeList*)>
    getClosestReflectionProbes(RENDERER_CALL("GetClosestReflectionProbesInternal(System.Object)"));
// The sorting layer can be reached by name or by ID through independent pairs of calls. Neither
// value is derived from the other on this side.
Call<System::String*(Renderer*)> getSortingLayerName(RENDERER_CALL("get_sortingLayerName()"));
Call<void(Renderer*, System::String*)> setSortingLayerName(RENDERER_CALL("set_sortingLayerName(System.String)"));
Call<int32_t(Renderer*)> getSortingLayerID(RENDERER_CALL("get_sortingLayerID()"));
Call<void(Renderer*, int32_t)> setSortingLayerID(RENDERER_CALL("set_sortingLayerID(System.Int32)"));
Call<int32_t(Renderer*)> getSortingOrder(RENDERER_CALL("get_sortingOrder()"));
Call<void(Renderer*, int32_t)> setSortingOrder(RENDERER_CALL("set_sortingOrder(System.Int32)"));
#undef RENDERER_CALL

// Belongs to another managed class, so the full text is written out instead of using the Renderer
// prefix. The managed method is static, which is why the renderer appears in its argument list
// here, unlike in the instance calls above.
Call<void(Renderer*)>
    updateGIMaterials("DazazEngine.RendererExtensions::UpdateGIMaterialsForRenderer(DazazEngine.Renderer)");

// The same member names as elsewhere bind to a different class through this prefix;
// "get_sharedMesh()" is used again below for the skinned renderer.
#define FILTER_CALL(name) "DazazEngine.MeshFilter::" name
Call<Mesh*(MeshFilter*)> getMesh(FILTER_CALL("get_mesh()"));
Call<void(MeshFilter*, Mesh*)> setMesh(FILTER_CALL("set_mesh(DazazEngine.Mesh)"));
Call<Mesh*(MeshFilter*)> getSharedMesh(FILTER_CALL("get_sharedMesh()"));
Call<void(MeshFilter*, Mesh*)> setSharedMesh(FILTER_CALL("set_sharedMesh(DazazEngine.Mesh)"));
#undef FILTER_CALL

// With one property to bind, the two full names are simply written out.
Call<Mesh*(MeshRenderer*)> getStreams("DazazEngine.MeshRenderer::get_additionalVertexStreams()");
Call<void(MeshRenderer*, Mesh*)> setStreams("DazazEngine.MeshRenderer::set_additionalVertexStreams(DazazEngine.Mesh)");

#define SKINNED_CALL(name) "DazazEngine.SkinnedMeshRenderer::" name
using Skinned = SkinnedMeshRenderer;
// The bones cross as one managed array of transforms, so they are read or replaced as a whole and
// not element by element.
Call<System::ArrayOf<Transform*>*(Skinned*)> getBones(SKINNED_CALL("get_bones()"));
Call<void(Skinned*, System::ArrayOf<Transform*>*)> setBones(SKINNED_CALL("set_bones(DazazEngine.Transform[])"));
Call<Transform*(Skinned*)> getRootBone(SKINNED_CALL("get_rootBone()"));
Call<void(Skinned*, Transform*)> setRootBone(SKINNED_CALL("set_rootBone(DazazEngine.Transform)"));
Call<int32_t(Skinned*)> getQuality(SKINNED_CALL("get_quality()"));
// Checked against the names of the enumeration and not a range, so the contract depends on
// SkinQuality being registered under exactly this full name, as it is further down.
ro2ded::CheckedInternalCall<void(Skinned*, int32_t)> setQuality(SKINNED_CALL("set_quality(DazazEngine.SkinQuality)"),
                                                                "[enum DazazEngine.SkinQuality]");
// The extra word in the slot's name avoids a clash with getSharedMesh of the mesh filter, which
// shares this namespace. The managed name in the text is the same for both classes.
Call<Mesh*(Skinned*)> getSkinnedSharedMesh(SKINNED_CALL("get_sharedMesh()"));
Call<void(Skinned*, Mesh*)> setSkinnedSharedMesh(SKINNED_CALL("set_sharedMesh(DazazEngine.Mesh)"));
Call<bool(Skinned*)> getUpdateWhenOffscreen(SKINNED_CALL("get_updateWhenOffscreen()"));
Call<void(Skinned*, bool)> setUpdateWhenOffscreen(SKINNED_CALL("set_updateWhenOffscreen(System.Boolean)"));
// A bool of the skinned renderer, not to be confused with getMotionVectors above, which reads the
// mode that any renderer has.
Call<bool(Skinned*)> getSkinnedMotionVectors(SKINNED_CALL("get_skinnedMotionVectors()"));
Call<void(Skinned*, bool)> setSkinnedMotionVectors(SKINNED_CALL("set_skinnedMotionVectors(System.Boolean)"));
Call<void(Skinned*, Bounds*)> getLocalBounds(SKINNED_CALL("INTERNAL_get_localBounds(DazazEngine.Bounds&)"));
// The contract covers the bounds as a whole, so the centre and the extents alike have to be
// finite. Reading them needs no check and uses the plain slot above.
ro2ded::CheckedInternalCall<void(Skinned*, Bounds*)>
    setLocalBounds(SKINNED_CALL("INTERNAL_set_localBounds(DazazEngine.Bounds&)"), "[finite]");
Call<void(Skinned*, Mesh*)> bakeMesh(SKINNED_CALL("BakeMesh(DazazEngine.Mesh)"));
// The shape is chosen by its index, which crosses as a plain int32_t and is not adjusted on the
// way.
Call<float(Skinned*, int32_t)> getBlendShapeWeight(SKINNED_CALL("GetBlendShapeWeight(System.Int32)"));
// With two managed arguments the contract has to say which one it means: "(value)[finite]" applies
// to the weight, and the index has no condition attached.
ro2ded::CheckedInternalCall<void(Skinned*, int32_t, float)>
    setBlendShapeWeight(SKINNED_CALL("SetBlendShapeWeight(System.Int32,System.Single)"),
                        "SetBlendShapeWeight(value)[finite]");
#undef SKINNED_CALL

// The skybox component has a material of its own. It is separate from the skybox property of
// RenderSettings, which binds to another class.
Call<Material*(Skybox*)> getSkyboxMaterial("DazazEngine.Skybox::get_material()");
Call<void(Skybox*, Material*)> setSkyboxMaterial("DazazEngine.Skybox::set_material(DazazEngine.Material)");
} // namespace RendererCalls

// clang-format off
void Renderer::set_staticBatchRootTransform(Transform* value) { RendererCalls::setStaticBatchRoot(this, value); }
int32_t Renderer::get_staticBatchIndex() { return RendererCalls::getStaticBatchIndex(this); }
// Both numbers are held to 0 to 65535 by the slot. One more, 65536, would become 0 when cut to 16
// bits and so point at the wrong sub-mesh.
void Renderer::SetStaticBatchInfo(int32_t firstSubMesh, int32_t subMeshCount) { RendererCalls::setStaticBatchInfo(this, firstSubMesh, subMeshCount); }
bool Renderer::get_isPartOfStaticBatch() { return RendererCalls::getIsPartOfStaticBatch(this); }
bool Renderer::get_isVisible() { return RendererCalls::getIsVisible(this); }
bool Renderer::get_enabled() { return RendererCalls::getEnabled(this); }
void Renderer::set_enabled(bool value) { RendererCalls::setEnabled(this, value); }
int32_t Renderer::get_shadowCastingMode() { return RendererCalls::getShadowCastingMode(this); }
// The parameter is a plain int, so the compiler accepts any number. The slot's contract is what
// ties the value to the enumeration at run time.
void Renderer::set_shadowCastingMode(int32_t value) { RendererCalls::setShadowCastingMode(this, value); }
bool Renderer::get_receiveShadows() { return RendererCalls::getReceiveShadows(this); }
void Renderer::set_receiveShadows(bool value) { RendererCalls::setReceiveShadows(this, value); }
int32_t Renderer::get_motionVectorGenerationMode() { return RendererCalls::getMotionVectors(this); }
// Relies on the slot for its limits as well: 3 is the highest number the contract admits and 4 is
// already outside it.
void Renderer::set_motionVectorGenerationMode(int32_t value) { RendererCalls::setMotionVectors(this, value); }
Material* Renderer::get_material() { return RendererCalls::getMaterial(this); }
void Renderer::set_material(Material* value) { RendererCalls::setMaterial(this, value); }
Material* Renderer::get_sharedMaterial() { return RendererCalls::getSharedMaterial(this); }
void Renderer::set_sharedMaterial(Material* value) { RendererCalls::setSharedMaterial(this, value); }
System::ArrayOf<Material*>* Renderer::get_materials() { return RendererCalls::getMaterials(this); }
void Renderer::set_materials(System::ArrayOf<Material*>* value) { RendererCalls::setMaterials(this, value); }
System::ArrayOf<Material*>* Renderer::get_sharedMaterials() { return RendererCalls::getSharedMaterials(this); }
// Hands over the caller's array itself without looking at its length or elements. How they are
// matched to the sub-meshes is up to the engine.
void Renderer::set_sharedMaterials(System::ArrayOf<Material*>* value) { RendererCalls::setSharedMaterials(this, value); }
void Renderer::SetPropertyBlock(MaterialPropertyBlock* properties) { RendererCalls::setPropertyBlock(this, properties); }
void Renderer::GetPropertyBlock(MaterialPropertyBlock* dest) { RendererCalls::getPropertyBlock(this, dest); }
int32_t Renderer::get_lightmapIndex() { return RendererCalls::getLightmapIndex(this); }
void Renderer::set_lightmapIndex(int32_t value) { RendererCalls::setLightmapIndex(this, value); }
int32_t Renderer::get_realtimeLightmapIndex() { return RendererCalls::getRealtimeLightmapIndex(this); }
void Renderer::set_realtimeLightmapIndex(int32_t value) { RendererCalls::setRealtimeLightmapIndex(this, value); }
// The address is that of the by-value parameter, which stays alive until the call returns. The
// engine gets a private copy, and the caller's vector is untouched.
void Renderer::RendererSetLightmapScaleOffset(Vector4 value) { RendererCalls::setLightmapST(this, &value); }
void Renderer::RendererSetRealtimeLightmapScaleOffset(Vector4 value) { RendererCalls::setRealtimeLightmapST(this, &value); }
int32_t Renderer::get_lightProbeUsage() { return RendererCalls::getLightProbeUsage(this); }
void Renderer::set_lightProbeUsage(int32_t value) { RendererCalls::setLightProbeUsage(this, value); }
GameObject* Renderer::get_lightProbeProxyVolumeOverride() { return RendererCalls::getProxyVolumeOverride(this); }
void Renderer::set_lightProbeProxyVolumeOverride(GameObject* value) { RendererCalls::setProxyVolumeOverride(this, value); }
Transform* Renderer::get_probeAnchor() { return RendererCalls::getProbeAnchor(this); }
void Renderer::set_probeAnchor(Transform* value) { RendererCalls::setProbeAnchor(this, value); }
int32_t Renderer::get_reflectionProbeUsage() { return RendererCalls::getReflectionProbeUsage(this); }
void Renderer::set_reflectionProbeUsage(int32_t value) { RendererCalls::setReflectionProbeUsage(this, value); }
System::String* Renderer::get_sortingLayerName() { return RendererCalls::getSortingLayerName(this); }
void Renderer::set_sortingLayerName(System::String* value) { RendererCalls::setSortingLayerName(this, value); }
int32_t Renderer::get_sortingLayerID() { return RendererCalls::getSortingLayerID(this); }
void Renderer::set_sortingLayerID(int32_t value) { RendererCalls::setSortingLayerID(this, value); }
int32_t Renderer::get_sortingOrder() { return RendererCalls::getSortingOrder(this); }
void Renderer::set_sortingOrder(int32_t value) { RendererCalls::setSortingOrder(this, value); }

// Static, with the renderer as an ordinary argument where the members above pass this.
void RendererExtensions::RendererExtensionsUpdateGIMaterials(Renderer* renderer) { RendererCalls::updateGIMaterials(renderer); }

Mesh* MeshFilter::get_mesh() { return RendererCalls::getMesh(this); }
// Goes to a different entry point from set_sharedMesh below, though both take a Mesh pointer; keep
// the two pairs apart when editing.
void MeshFilter::set_mesh(Mesh* value) { RendererCalls::setMesh(this, value); }
Mesh* MeshFilter::get_sharedMesh() { return RendererCalls::getSharedMesh(this); }
void MeshFilter::set_sharedMesh(Mesh* value) { RendererCalls::setSharedMesh(this, value); }

Mesh* MeshRenderer::get_additionalVertexStreams() { return RendererCalls::getStreams(this); }
void MeshRenderer::set_additionalVertexStreams(Mesh* value) { RendererCalls::setStreams(this, value); }

System::ArrayOf<Transform*>* SkinnedMeshRenderer::get_bones() { return RendererCalls::getBones(this); }
void SkinnedMeshRenderer::set_bones(System::ArrayOf<Transform*>* value) { RendererCalls::setBones(this, value); }
Transform* SkinnedMeshRenderer::get_rootBone() { return RendererCalls::getRootBone(this); }
void SkinnedMeshRenderer::set_rootBone(Transform* value) { RendererCalls::setRootBone(this, value); }
int32_t SkinnedMeshRenderer::get_quality() { return RendererCalls::getQuality(this); }
void SkinnedMeshRenderer::set_quality(int32_t value) { RendererCalls::setQuality(this, value); }
// Uses the skinned slot. Calling getSharedMesh here would not compile, because that slot expects a
// MeshFilter.
Mesh* SkinnedMeshRenderer::get_sharedMesh() { return RendererCalls::getSkinnedSharedMesh(this); }
void SkinnedMeshRenderer::set_sharedMesh(Mesh* value) { RendererCalls::setSkinnedSharedMesh(this, value); }
bool SkinnedMeshRenderer::get_updateWhenOffscreen() { return RendererCalls::getUpdateWhenOffscreen(this); }
void SkinnedMeshRenderer::set_updateWhenOffscreen(bool value) { RendererCalls::setUpdateWhenOffscreen(this, value); }
bool SkinnedMeshRenderer::get_skinnedMotionVectors() { return RendererCalls::getSkinnedMotionVectors(this); }
void SkinnedMeshRenderer::set_skinnedMotionVectors(bool value) { RendererCalls::setSkinnedMotionVectors(this, value); }
// Passes the address of its own copy of the bounds, as the scale-offset setters do with their
// vectors.
void SkinnedMeshRenderer::SkinnedMeshRendererSetLocalBounds(Bounds value) { RendererCalls::setLocalBounds(this, &value); }
// Returns nothing, so the mesh argument is how the caller gets the baked result. The caller
// creates and keeps that object.
void SkinnedMeshRenderer::BakeMesh(Mesh* mesh) { RendererCalls::bakeMesh(this, mesh); }
float SkinnedMeshRenderer::GetBlendShapeWeight(int32_t index) { return RendererCalls::getBlendShapeWeight(this, index); }
// The weight is forwarded as given, with no clamping here; a weight of 120 reaches the slot as
// 120.
void SkinnedMeshRenderer::SetBlendShapeWeight(int32_t index, float value) { RendererCalls::setBlendShapeWeight(this, index, value); }

Material* Skybox::get_material() { return RendererCalls::getSkyboxMaterial(this); }
void Skybox::set_material(Material* value) { RendererCalls::setSkyboxMaterial(this, value); }
// clang-format on

Bounds SkinnedMeshRenderer::SkinnedMeshRendererGetLocalBounds()
{
    // The slot fills this through its address. The empty braces set the bounds to zero first, so
    // no indeterminate data can reach the script.
    Bounds result{};
    RendererCalls::getLocalBounds(this, &result);
    return result;
}

Matrix4x4 Renderer::RendererGetWorldToLocalMatrix()
{
    // Starts as all zeros, not as the identity matrix. The contents come entirely from the call,
    // and each get asks the engine again.
    Matrix4x4 result{};
    RendererCalls::getWorldToLocal(this, &result);
    return result;
}

Matrix4x4 Renderer::RendererGetLocalToWorldMatrix()
{
    // A separate query from the one above: the opposite matrix is fetched from the engine, not
    // computed by inverting the other.
    Matrix4x4 result{};
    RendererCalls::getLocalToWorld(this, &result);
    return result;
}

Bounds Renderer::RendererGetBounds()
{
    // These come from the renderer's own bounds call. The skinned renderer's local bounds are a
    // different property with different slots.
    Bounds result{};
    RendererCalls::getBounds(this, &result);
    return result;
}

Vector4 Renderer::RendererGetLightmapScaleOffset()
{
    // The local is returned by value, so changing the result does not alter the renderer. A script
    // has to pass the changed vector back through the setter.
    Vector4 result{};
    RendererCalls::getLightmapST(this, &result);
    return result;
}

Vector4 Renderer::RendererGetRealtimeLightmapScaleOffset()
{
    // Mirrors the function above but must use the realtime slot; the types are the same, so the
    // compiler would not notice a mix-up.
    Vector4 result{};
    RendererCalls::getRealtimeLightmapST(this, &result);
    return result;
}

void Renderer::RendererGetClosestReflectionProbes(
    System::Collections::Generic::List<Rendering::ReflectionProbeBlendInfo>* result)
{
    // The caller owns the list and receives the probes through it, which lets one list be used for
    // repeated queries without returning a new one.
    RendererCalls::getClosestReflectionProbes(this, result);
}

void Renderer::DefineClass(ro2ded::ClassBuilder<Renderer>& c)
{
    // The string is the name scripts bind to, and it can differ from the C++ name:
    // RendererGetBounds is published as "get_bounds". Renaming the C++ member is harmless, whereas
    // changing the string breaks managed callers.
    c.Name(kEngineAssembly, kEngineNamespace, "Renderer")
        .Parent<Component>()
        .Constructor<>()
        .Method("set_staticBatchRootTransform", &Renderer::set_staticBatchRootTransform)
        .Method("get_staticBatchIndex", &Renderer::get_staticBatchIndex)
        .Method("SetStaticBatchInfo", &Renderer::SetStaticBatchInfo)
        .Method("get_isPartOfStaticBatch", &Renderer::get_isPartOfStaticBatch)
        .Method("get_worldToLocalMatrix", &Renderer::RendererGetWorldToLocalMatrix)
        .Method("get_localToWorldMatrix", &Renderer::RendererGetLocalToWorldMatrix)
        .Method("get_bounds", &Renderer::RendererGetBounds)
        .Method("get_isVisible", &Renderer::get_isVisible)
        .Method("get_enabled", &Renderer::get_enabled)
        .Method("set_enabled", &Renderer::set_enabled)
        .Method("get_shadowCastingMode", &Renderer::get_shadowCastingMode)
        .Method("set_shadowCastingMode", &Renderer::set_shadowCastingMode)
        .Method("get_receiveShadows", &Renderer::get_receiveShadows)
        .Method("set_receiveShadows", &Renderer::set_receiveShadows)
        .Method("get_motionVectorGenerationMode", &Renderer::get_motionVectorGenerationMode)
        .Method("set_motionVectorGenerationMode", &Renderer::set_motionVectorGenerationMode)
        .Method("get_material", &Renderer::get_material)
        .Method("set_material", &Renderer::set_material)
        .Method("get_sharedMaterial", &Renderer::get_sharedMaterial)
        .Method("set_sharedMaterial", &Renderer::set_sharedMaterial)
        .Method("get_materials", &Renderer::get_materials)
        .Method("set_materials", &Renderer::set_materials)
        .Method("get_sharedMaterials", &Renderer::get_sharedMaterials)
        .Method("set_sharedMaterials", &Renderer::set_sharedMaterials)
        .Method("SetPropertyBlock", &Renderer::SetPropertyBlock)
        .Method("GetPropertyBlock", &Renderer::GetPropertyBlock)
        .Method("get_lightmapIndex", &Renderer::get_lightmapIndex)
        .Method("set_lightmapIndex", &Renderer::set_lightmapIndex)
        .Method("get_realtimeLightmapIndex", &Renderer::get_realtimeLightmapIndex)
        .Method("set_realtimeLightmapIndex", &Renderer::set_realtimeLightmapIndex)
        .Method("get_lightmapScaleOffset", &Renderer::RendererGetLightmapScaleOffset)
        .Method("set_lightmapScaleOffset", &Renderer::RendererSetLightmapScaleOffset)
        .Method("get_realtimeLightmapScaleOffset", &Renderer::RendererGetRealtimeLightmapScaleOffset)
        .Method("set_realtimeLightmapScaleOffset", &Renderer::RendererSetRealtimeLightmapScaleOffset)
        .Method("get_lightProbeUsage", &Renderer::get_lightProbeUsage)
        .Method("set_lightProbeUsage", &Renderer::set_lightProbeUsage)
        .Method("get_lightProbeProxyVolumeOverride", &Renderer::get_lightProbeProxyVolumeOverride)
        .Method("set_lightProbeProxyVolumeOverride", &Renderer::set_lightProbeProxyVolumeOverride)
        .Method("get_probeAnchor", &Renderer::get_probeAnchor)
        .Method("set_probeAnchor", &Renderer::set_probeAnchor)
        .Method("get_reflectionProbeUsage", &Renderer::get_reflectionProbeUsage)
        .Method("set_reflectionProbeUsage", &Renderer::set_reflectionProbeUsage)
        .Method("GetClosestReflectionProbes", &Renderer::RendererGetClosestReflectionProbes)
        .Method("get_sortingLayerName", &Renderer::get_sortingLayerName)
        .Method("set_sortingLayerName", &Renderer::set_sortingLayerName)
        .Method("get_sortingLayerID", &Renderer::get_sortingLayerID)
        .Method("set_sortingLayerID", &Renderer::set_sortingLayerID)
        .Method("get_sortingOrder", &Renderer::get_sortingOrder)
        .Method("set_sortingOrder", &Renderer::set_sortingOrder);
}

void RendererExtensions::DefineClass(ro2ded::ClassBuilder<RendererExtensions>& c)
{
    // Abstract plus sealed marks a static class, so no constructor is registered, in contrast to
    // the components around it.
    c.Name(kEngineAssembly, kEngineNamespace, "RendererExtensions")
        .Abstract()
        .Sealed()
        .Method("UpdateGIMaterials", &RendererExtensions::RendererExtensionsUpdateGIMaterials);
}

void MeshFilter::DefineClass(ro2ded::ClassBuilder<MeshFilter>& c)
{
    // A component in its own right and not a renderer: its parent is Component, and none of the
    // Renderer members are available on it.
    c.Name(kEngineAssembly, kEngineNamespace, "MeshFilter")
        .Parent<Component>()
        .Sealed()
        .Constructor<>()
        .Method("get_mesh", &MeshFilter::get_mesh)
        .Method("set_mesh", &MeshFilter::set_mesh)
        .Method("get_sharedMesh", &MeshFilter::get_sharedMesh)
        .Method("set_sharedMesh", &MeshFilter::set_sharedMesh);
}

void MeshRenderer::DefineClass(ro2ded::ClassBuilder<MeshRenderer>& c)
{
    // Just the vertex stream property is added here. Materials, bounds and the rest come from the
    // Renderer parent and are not registered again.
    c.Name(kEngineAssembly, kEngineNamespace, "MeshRenderer")
        .Parent<Renderer>()
        .Constructor<>()
        .Method("get_additionalVertexStreams", &MeshRenderer::get_additionalVertexStreams)
        .Method("set_additionalVertexStreams", &MeshRenderer::set_additionalVertexStreams);
}

void DefineClass(ro2ded::ClassBuilder<SkinQuality>& c)
{
    // The type and namespace names together form "DazazEngine.SkinQuality", the name used by the
    // contract on the quality setter. Renaming one side means renaming the other.
    c.Name(kEngineAssembly, kEngineNamespace, "SkinQuality")
        .Value("Auto", SkinQuality::Auto)
        .Value("Bone1", SkinQuality::Bone1)
        .Value("Bone2", SkinQuality::Bone2)
        .Value("Bone4", SkinQuality::Bone4);
}

void SkinnedMeshRenderer::DefineClass(ro2ded::ClassBuilder<SkinnedMeshRenderer>& c)
{
    using S = SkinnedMeshRenderer;
    // Not sealed, like the two renderer types above. The shared mesh is registered here as well
    // because the parent Renderer has no such property.
    c.Name(kEngineAssembly, kEngineNamespace, "SkinnedMeshRenderer")
        .Parent<Renderer>()
        .Constructor<>()
        .Method("get_bones", &S::get_bones)
        .Method("set_bones", &S::set_bones)
        .Method("get_rootBone", &S::get_rootBone)
        .Method("set_rootBone", &S::set_rootBone)
        .Method("get_quality", &S::get_quality)
        .Method("set_quality", &S::set_quality)
        .Method("get_sharedMesh", &S::get_sharedMesh)
        .Method("set_sharedMesh", &S::set_sharedMesh)
        .Method("get_updateWhenOffscreen", &S::get_updateWhenOffscreen)
        .Method("set_updateWhenOffscreen", &S::set_updateWhenOffscreen)
        .Method("get_skinnedMotionVectors", &S::get_skinnedMotionVectors)
        .Method("set_skinnedMotionVectors", &S::set_skinnedMotionVectors)
        .Method("get_localBounds", &S::SkinnedMeshRendererGetLocalBounds)
        .Method("set_localBounds", &S::SkinnedMeshRendererSetLocalBounds)
        .Method("BakeMesh", &S::BakeMesh)
        .Method("GetBlendShapeWeight", &S::GetBlendShapeWeight)
        .Method("SetBlendShapeWeight", &S::SetBlendShapeWeight);
}

void Skybox::DefineClass(ro2ded::ClassBuilder<Skybox>& c)
{
    // Has Behaviour as its parent where the mesh filter has Component, and it is sealed with a
    // default constructor.
    c.Name(kEngineAssembly, kEngineNamespace, "Skybox")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        .Method("get_material", &Skybox::get_material)
        .Method("set_material", &Skybox::set_material);
}
} // namespace DazazEngine
