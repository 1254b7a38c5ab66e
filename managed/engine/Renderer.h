/*
 * Gives scripts a typed surface over the engine's renderers. The structs declare no data members
 * of their own, so what a setter changes is kept outside them and a getter has to ask for it
 * again. Settings common to all renderers sit in Renderer, which the mesh and skinned variants
 * extend, while the mesh filter and the skybox hang off other bases. Accessors named get_ or set_
 * carry scalars and pointers; struct values go through methods prefixed with the class name. Each
 * type is made known to the runtime through its own DefineClass.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/RenderingTypes.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

// The script face of the engine's drawing components: the shared renderer
// base, the mesh filter, the mesh renderer and the camera's skybox. Every member is one internal
// call except the by-value forms of the matrices, bounds and lightmap
// scale-offsets and the reflection-probe list form.
namespace DazazEngine
{
// Used only through pointers here, so forward declarations are enough.
struct Material;
struct MaterialPropertyBlock;

struct Renderer : Component
{
    // Static batching.
    void set_staticBatchRootTransform(Transform* value);
    int32_t get_staticBatchIndex();
    // Takes a start and a count, not a start and an end: (2, 3) names sub-meshes 2, 3 and 4.
    void SetStaticBatchInfo(int32_t firstSubMesh, int32_t subMeshCount);
    bool get_isPartOfStaticBatch();

    // Matrices and bounds, read through a local.
    Matrix4x4 RendererGetWorldToLocalMatrix();
    Matrix4x4 RendererGetLocalToWorldMatrix();
    Bounds RendererGetBounds();
    bool get_isVisible();

    bool get_enabled();
    void set_enabled(bool value);
    // Modes travel as plain int32_t, here and in the usage accessors below, so the compiler
    // accepts any integer and the caller must pass a meaningful one.
    int32_t get_shadowCastingMode();
    void set_shadowCastingMode(int32_t value);
    bool get_receiveShadows();
    void set_receiveShadows(bool value);
    int32_t get_motionVectorGenerationMode();
    void set_motionVectorGenerationMode(int32_t value);

    Material* get_material();
    void set_material(Material* value);
    Material* get_sharedMaterial();
    void set_sharedMaterial(Material* value);
    System::ArrayOf<Material*>* get_materials();
    void set_materials(System::ArrayOf<Material*>* value);
    System::ArrayOf<Material*>* get_sharedMaterials();
    void set_sharedMaterials(System::ArrayOf<Material*>* value);
    void SetPropertyBlock(MaterialPropertyBlock* properties);
    // Returns nothing: the caller supplies the block that receives the values.
    void GetPropertyBlock(MaterialPropertyBlock* dest);

    // Two parallel sets follow, plain and realtime, each an index plus a Vector4 scale-offset. The
    // index and the offset are set by separate calls, so code that changes one must update the
    // other itself if they are to match.
    int32_t get_lightmapIndex();
    void set_lightmapIndex(int32_t value);
    int32_t get_realtimeLightmapIndex();
    void set_realtimeLightmapIndex(int32_t value);
    Vector4 RendererGetLightmapScaleOffset();
    void RendererSetLightmapScaleOffset(Vector4 value);
    Vector4 RendererGetRealtimeLightmapScaleOffset();
    void RendererSetRealtimeLightmapScaleOffset(Vector4 value);

    int32_t get_lightProbeUsage();
    void set_lightProbeUsage(int32_t value);
    GameObject* get_lightProbeProxyVolumeOverride();
    void set_lightProbeProxyVolumeOverride(GameObject* value);
    Transform* get_probeAnchor();
    void set_probeAnchor(Transform* value);
    int32_t get_reflectionProbeUsage();
    void set_reflectionProbeUsage(int32_t value);
    // Hands the caller's list to the engine, which fills it.
    void
    RendererGetClosestReflectionProbes(System::Collections::Generic::List<Rendering::ReflectionProbeBlendInfo>* result);

    System::String* get_sortingLayerName();
    void set_sortingLayerName(System::String* value);
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);

    static void DefineClass(ro2ded::ClassBuilder<Renderer>& c);
};

// Holds static functions only; the renderer is passed explicitly instead of being this.
struct RendererExtensions : System::Object
{
    static void RendererExtensionsUpdateGIMaterials(Renderer* renderer);

    static void DefineClass(ro2ded::ClassBuilder<RendererExtensions>& c);
};

// Not a Renderer, so it has no materials, bounds or sorting. It carries the mesh, which
// MeshRenderer has no accessor for.
struct MeshFilter : Component
{
    Mesh* get_mesh();
    void set_mesh(Mesh* value);
    Mesh* get_sharedMesh();
    void set_sharedMesh(Mesh* value);

    static void DefineClass(ro2ded::ClassBuilder<MeshFilter>& c);
};

struct MeshRenderer : Renderer
{
    Mesh* get_additionalVertexStreams();
    void set_additionalVertexStreams(Mesh* value);

    // Hides the inherited DefineClass, because the builder is typed by the class it registers.
    static void DefineClass(ro2ded::ClassBuilder<MeshRenderer>& c);
};

// Bones per vertex a skinned renderer uses.
enum class SkinQuality : int32_t
{
    // Apart from Auto, a value equals its bone count, so 3 has no named member.
    Auto = 0,
    Bone1 = 1,
    Bone2 = 2,
    Bone4 = 4
};
// A free function, since an enum cannot have member functions.
void DefineClass(ro2ded::ClassBuilder<SkinQuality>& c);

// Draws a mesh deformed by bones and blend shapes.
struct SkinnedMeshRenderer : Renderer
{
    System::ArrayOf<Transform*>* get_bones();
    void set_bones(System::ArrayOf<Transform*>* value);
    Transform* get_rootBone();
    void set_rootBone(Transform* value);
    // Passed as int32_t although SkinQuality exists. A scoped enum does not convert implicitly, so
    // callers need a cast: static_cast<int32_t>(SkinQuality::Bone2) gives 2.
    int32_t get_quality();
    void set_quality(int32_t value);
    Mesh* get_sharedMesh();
    void set_sharedMesh(Mesh* value);
    bool get_updateWhenOffscreen();
    void set_updateWhenOffscreen(bool value);
    bool get_skinnedMotionVectors();
    void set_skinnedMotionVectors(bool value);
    Bounds SkinnedMeshRendererGetLocalBounds();
    void SkinnedMeshRendererSetLocalBounds(Bounds value);
    void BakeMesh(Mesh* mesh);
    float GetBlendShapeWeight(int32_t index);
    void SetBlendShapeWeight(int32_t index, float value);

    static void DefineClass(ro2ded::ClassBuilder<SkinnedMeshRenderer>& c);
};

// Derives from Behaviour, so its material accessors are unrelated to those of Renderer.
struct Skybox : Behaviour
{
    Material* get_material();
    void set_material(Material* value);

    static void DefineClass(ro2ded::ClassBuilder<Skybox>& c);
};
} // namespace DazazEngine
