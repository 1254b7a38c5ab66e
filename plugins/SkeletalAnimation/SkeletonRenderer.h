#pragma once

#include <cstdint>

#include "gamebase/GenericInstances/InstancePool.h"
#include "gamebase/GenericInstances/ItemArrayList.h"
#include "managed/engine/Component.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/SkeletalAnimation/MeshGeneratorBase.h"
#include "plugins/SkeletalAnimation/Skeleton.h"
#include "plugins/SkeletalAnimation/SkeletonDataAsset.h"
#include "plugins/SkeletalAnimation/SubmeshInstruction.h"

namespace SkeletalAnimation
{
struct SkeletonRenderer;
struct RendererInstructionSet;
struct IAnimatedSkeleton;

struct SkeletonRendererDelegate : ro2ded::DelegateType<SkeletonRendererDelegate, void(SkeletonRenderer*)>
{
    static void DefineClass(ro2ded::ClassBuilder<SkeletonRendererDelegate>& c);
};
struct InstructionSetDelegate : ro2ded::DelegateType<InstructionSetDelegate, void(RendererInstructionSet*)>
{
    static void DefineClass(ro2ded::ClassBuilder<InstructionSetDelegate>& c);
};
struct UpdateBonesDelegate : ro2ded::DelegateType<UpdateBonesDelegate, void(IAnimatedSkeleton*)>
{
    static void DefineClass(ro2ded::ClassBuilder<UpdateBonesDelegate>& c);
};

// A component that poses its skeleton each frame and tells listeners
// around the world-pose computation.
struct IAnimatedSkeleton : System::Object
{
    static inline ro2ded::VirtualSlot<void(UpdateBonesDelegate*)> add_UpdateLocalSlot;
    static inline ro2ded::VirtualSlot<void(UpdateBonesDelegate*)> remove_UpdateLocalSlot;
    static inline ro2ded::VirtualSlot<void(UpdateBonesDelegate*)> add_UpdateWorldSlot;
    static inline ro2ded::VirtualSlot<void(UpdateBonesDelegate*)> remove_UpdateWorldSlot;
    static inline ro2ded::VirtualSlot<void(UpdateBonesDelegate*)> add_UpdateCompleteSlot;
    static inline ro2ded::VirtualSlot<void(UpdateBonesDelegate*)> remove_UpdateCompleteSlot;
    static inline ro2ded::VirtualSlot<Skeleton*()> get_SkeletonSlot;

    static void DefineClass(ro2ded::ClassBuilder<IAnimatedSkeleton>& c);
};

// A component that holds a skeleton (the renderers and the canvas graphic).
struct ISkeletonSource : System::Object
{
    static inline ro2ded::VirtualSlot<Skeleton*()> get_SkeletonSlot;
    Skeleton* get_Skeleton() { return get_SkeletonSlot(this); }

    static void DefineClass(ro2ded::ClassBuilder<ISkeletonSource>& c);
};

// What one frame's mesh is built from: the attachment of every draw-order
// slot (empty ones included) and the submesh runs.
struct RendererInstructionSet : System::Object
{
    bool reuseTriangles = false;
    int32_t vertexCount = -1;
    ItemArrayList<Attachment*>* attachments = nullptr;
    ItemArrayList<SubmeshInstruction>* submeshInstructions = nullptr;

    RendererInstructionSet();
    void Clear();
    void Set(RendererInstructionSet* other);
    // Whether triangles must be rebuilt: materials, skeleton and the
    // separate flag are not compared.
    static bool StructureDiffers(RendererInstructionSet* a, RendererInstructionSet* b);

    static void DefineClass(ro2ded::ClassBuilder<RendererInstructionSet>& c);
};

// One of the renderer's two meshes and the set it was last built from.
struct RendererMesh : System::Object
{
    DazazEngine::Mesh* mesh = nullptr;
    RendererInstructionSet* instructionUsed = nullptr;

    RendererMesh();
    void Dispose();

    static void DefineClass(ro2ded::ClassBuilder<RendererMesh>& c);
};

typedef DoubleBuffer<RendererMesh> RendererMeshPair;

// The requirement of a MeshRenderer and a MeshFilter beside a component.
Ro2DedObject* NewMeshComponentsRequirement();

// Owns one posed skeleton built from its data asset and draws it through
// the MeshFilter and MeshRenderer of its game object, once per LateUpdate.
struct SkeletonRenderer : DazazEngine::MonoBehaviour
{
    typedef System::Collections::Generic::Dictionary<DazazEngine::Material*, DazazEngine::Material*> MaterialTable;
    typedef System::Collections::Generic::Dictionary<Slot*, DazazEngine::Material*> SlotMaterialTable;
    typedef MeshGeneratorBase::Vector3Array Vector3Array;
    typedef MeshGeneratorBase::Vector2Array Vector2Array;
    typedef MeshGeneratorBase::Vector4Array Vector4Array;
    typedef MeshGeneratorBase::Color32Array Color32Array;

    static constexpr const char* kNoDataAsset = "Missing SkeletonData asset.";
    static constexpr const char* kUnknownInitialSkin = "Skin not found for the renderer's initial skin: ";
    static constexpr const char* kGameObjectName = "New Skeleton";

    SkeletonRendererDelegate* Rebuilt = nullptr;
    SkeletonDataAsset* skeletonDataAsset = nullptr;
    System::String* initialSkinName = nullptr;
    System::ArrayOf<System::String*>* separatorSlotNames = nullptr;
    ItemArrayList<Slot*>* separatorSlots = nullptr;
    float zSpacing = 0.0f;
    bool includeMeshAttachments = true;
    bool reuseTriangles = false;
    bool premultiplyVertexColors = true;
    bool resetOnDisable = false;
    bool addNormals = false;
    bool addTangents = false;
    bool reportErrors = false;
    bool hideWhenOverridden = true;
    InstructionSetDelegate* meshBuildOverride = nullptr;
    MaterialTable* materialReplacements = nullptr;
    SlotMaterialTable* slotMaterials = nullptr;
    DazazEngine::MeshRenderer* meshRenderer = nullptr;
    DazazEngine::MeshFilter* meshFilter = nullptr;
    bool valid = false;
    Skeleton* skeleton = nullptr;
    RendererMeshPair* meshPair = nullptr;
    RendererInstructionSet* currentInstructionSet = nullptr;
    ItemArrayList<SubmeshTriangleStore*>* submeshTriangles = nullptr;
    ItemArrayList<DazazEngine::Material*>* submeshMaterials = nullptr;
    System::ArrayOf<DazazEngine::Material*>* rendererMaterials = nullptr;
    MeshGeneratorBase::FloatArray* tempVertices = nullptr;
    Vector3Array* vertices = nullptr;
    Color32Array* colors = nullptr;
    Vector2Array* uvs = nullptr;
    Vector3Array* normals = nullptr;
    // Meshes of the pair still to be given a newly made normals array.
    int32_t normalsPending = 0;
    Vector4Array* tangents = nullptr;
    Vector2Array* tangentWork = nullptr;

    SkeletonRenderer();

    SkeletonDataAsset* get_SkeletonDataAsset() { return skeletonDataAsset; }
    MaterialTable* get_MaterialReplacements() { return materialReplacements; }
    SlotMaterialTable* get_SlotMaterials() { return slotMaterials; }
    Skeleton* get_Skeleton()
    {
        Initialize(false);
        return skeleton;
    }
    void add_MeshBuildOverride(InstructionSetDelegate* handler);
    void remove_MeshBuildOverride(InstructionSetDelegate* handler);
    void add_Rebuilt(SkeletonRendererDelegate* handler);
    void remove_Rebuilt(SkeletonRendererDelegate* handler);

    void Awake() { Initialize(false); }
    void OnDisable();
    void OnDestroy();

    // Virtual members, in slot order.
    static inline ro2ded::VirtualSlot<void()> ClearStateSlot;
    void ClearState() { ClearStateSlot(this); }
    void BaseClearState();
    static inline ro2ded::VirtualSlot<void(bool)> InitializeSlot;
    void Initialize(bool overwrite) { InitializeSlot(this, overwrite); }
    void BaseInitialize(bool overwrite);
    static inline ro2ded::VirtualSlot<void()> LateUpdateSlot;
    void LateUpdate() { LateUpdateSlot(this); }
    void BaseLateUpdate();

    // Adds a T to the game object; a given asset is set and the component
    // initialised at once.
    template <typename T> static T* AddSkeletonComponent(DazazEngine::GameObject* gameObject, SkeletonDataAsset* asset)
    {
        T* component = ro2ded::NullCheck(gameObject)->AddComponent<T>();
        if (DazazEngine::Object::ObjectToBool(asset))
        {
            ro2ded::NullCheck(component)->skeletonDataAsset = asset;
            component->Initialize(false);
        }
        else
            WarnNoAsset(component);
        return component;
    }
    template <typename T> static T* CreateSkeletonGameObject(SkeletonDataAsset* asset)
    {
        return AddSkeletonComponent<T>(ro2ded::New<DazazEngine::GameObject>(System::String::New(kGameObjectName)),
                                       asset);
    }

    static void DefineClass(ro2ded::ClassBuilder<SkeletonRenderer>& c);
    // The component added without a skeleton data asset draws nothing until
    // one is set: said once when it is made.
    static void WarnNoAsset(SkeletonRenderer* component);

private:
    void DescribeFrame();
    bool HasOverride() const { return meshBuildOverride != nullptr; }
};
} // namespace SkeletalAnimation
