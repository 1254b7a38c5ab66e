/*
 * Builds and rebuilds a component's skeleton from its data asset, and keeps the records that tell
 * whether a mesh's triangles can be reused. BaseInitialize is the centre: it drops the old state,
 * checks asset and skin, makes the skeleton and mesh pair, runs a first LateUpdate and raises
 * Rebuilt. The override event lets another object take over the drawing, in which case the
 * component's own MeshRenderer may be switched off. Initialize, LateUpdate and ClearState are
 * called through virtual slots, so a derived class can replace them.
 */
#include "plugins/SkeletalAnimation/SkeletonRenderer.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/StaticEvent.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/SkeletalAnimation/NameAttributes.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"
#include "plugins/SkeletalAnimation/SkeletonAnimation.h"

namespace SkeletalAnimation
{
// PartsRenderer and SkeletonRenderer both hand this function to their class builder as a factory,
// since the attribute takes two type arguments.
Ro2DedObject* NewMeshComponentsRequirement()
{
    return ro2ded::New<DazazEngine::ComponentRequirementAttribute>(System::Type::Of<DazazEngine::MeshRenderer>(),
                                                                   System::Type::Of<DazazEngine::MeshFilter>());
}

void SkeletonRendererDelegate::DefineClass(ro2ded::ClassBuilder<SkeletonRendererDelegate>& c)
{
    DefineDelegate(c, kSkeletalAssembly, kSkeletalNamespace, "SkeletonRendererDelegate");
}

void InstructionSetDelegate::DefineClass(ro2ded::ClassBuilder<InstructionSetDelegate>& c)
{
    DefineDelegate(c, kSkeletalAssembly, kSkeletalNamespace, "InstructionSetDelegate");
}

void UpdateBonesDelegate::DefineClass(ro2ded::ClassBuilder<UpdateBonesDelegate>& c)
{
    DefineDelegate(c, kSkeletalAssembly, kSkeletalNamespace, "UpdateBonesDelegate");
}

void IAnimatedSkeleton::DefineClass(ro2ded::ClassBuilder<IAnimatedSkeleton>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "IAnimatedSkeleton")
        .Interface()
        .AbstractMethod("add_UpdateLocal", add_UpdateLocalSlot)
        .AbstractMethod("remove_UpdateLocal", remove_UpdateLocalSlot)
        .AbstractMethod("add_UpdateWorld", add_UpdateWorldSlot)
        .AbstractMethod("remove_UpdateWorld", remove_UpdateWorldSlot)
        .AbstractMethod("add_UpdateComplete", add_UpdateCompleteSlot)
        .AbstractMethod("remove_UpdateComplete", remove_UpdateCompleteSlot)
        .AbstractMethod("get_Skeleton", get_SkeletonSlot);
}

// SkeletonRenderer fills this slot with Override in its own DefineClass, so a caller holding only
// the interface reaches its get_Skeleton, which initialises first.
void ISkeletonSource::DefineClass(ro2ded::ClassBuilder<ISkeletonSource>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "ISkeletonSource")
        .Interface()
        .AbstractMethod("get_Skeleton", get_SkeletonSlot);
}

// Both lists exist from the start, so the other methods use them without a null check. vertexCount
// begins at -1, which no counted frame can have, so a fresh set differs from a filled one.
RendererInstructionSet::RendererInstructionSet()
    : attachments(ro2ded::New<ItemArrayList<Attachment*>>()),
      submeshInstructions(ro2ded::New<ItemArrayList<SubmeshInstruction>>())
{
}

// Only the lists are emptied; vertexCount and reuseTriangles keep their last values until they are
// written again.
void RendererInstructionSet::Clear()
{
    attachments->Clear(false);
    submeshInstructions->Clear(false);
}

// The items are copied into this set's own lists, so the record stays as it was when the source
// set is cleared and refilled.
void RendererInstructionSet::Set(RendererInstructionSet* other)
{
    ro2ded::NullCheck(other);
    reuseTriangles = other->reuseTriangles;
    vertexCount = other->vertexCount;
    submesh_records::CopyItems(attachments, other->attachments);
    submesh_records::CopyItems(submeshInstructions, other->submeshInstructions);
}

// Goes from cheap to costly: two fields, then the attachments, then each submesh. Equal totals are
// not enough: runs of 4 and 8 vertices against 8 and 4 both give 12, but with the same attachments
// the submesh loop still returns true at i = 0.
bool RendererInstructionSet::StructureDiffers(RendererInstructionSet* a, RendererInstructionSet* b)
{
    ro2ded::NullCheck(a);
    ro2ded::NullCheck(b);
    if (a->vertexCount != b->vertexCount || a->reuseTriangles != b->reuseTriangles)
        return true;
    const int32_t attachmentCount = a->attachments->Count;
    if (attachmentCount != b->attachments->Count)
        return true;
    // Attachments are compared by pointer, so two separate ones with equal content count as a
    // difference. The count test above keeps i within both lists.
    for (int32_t i = 0; i < attachmentCount; ++i)
        if (a->attachments->Items->At(i) != b->attachments->Items->At(i))
            return true;
    const int32_t submeshCount = a->submeshInstructions->Count;
    if (submeshCount != b->submeshInstructions->Count)
        return true;
    for (int32_t i = 0; i < submeshCount; ++i)
    {
        const SubmeshInstruction& x = a->submeshInstructions->Items->At(i);
        const SubmeshInstruction& y = b->submeshInstructions->Items->At(i);
        if (x.startSlot != y.startSlot || x.endSlot != y.endSlot || x.triangleCount != y.triangleCount ||
            x.vertexCount != y.vertexCount || x.firstVertexIndex != y.firstVertexIndex)
            return true;
    }
    return false;
}

void RendererInstructionSet::DefineClass(ro2ded::ClassBuilder<RendererInstructionSet>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "RendererInstructionSet")
        .Field("reuseTriangles", &RendererInstructionSet::reuseTriangles)
        .Field("vertexCount", &RendererInstructionSet::vertexCount)
        .Field("attachments", &RendererInstructionSet::attachments)
        .Field("submeshInstructions", &RendererInstructionSet::submeshInstructions)
        .Constructor<>()
        .Method("Clear", &RendererInstructionSet::Clear)
        .Method("Set", &RendererInstructionSet::Set)
        .Method("StructureDiffers", &RendererInstructionSet::StructureDiffers);
}

// instructionUsed starts as an empty set with vertexCount -1, so the first frame compared with it
// counts as changed.
RendererMesh::RendererMesh()
    : mesh(SkeletonMeshFactory::CreateDynamicMesh()), instructionUsed(ro2ded::New<RendererInstructionSet>())
{
}

// Destroy waits until the end of the frame and is meant for play mode, so the editor outside play
// mode needs DestroyImmediate. Clearing the pointer makes a second call do nothing.
void RendererMesh::Dispose()
{
    if (mesh != nullptr)
    {
        if (DazazEngine::Application::get_isEditor() && !DazazEngine::Application::get_isPlaying())
            DazazEngine::Object::DestroyImmediate(mesh, false);
        else
            DazazEngine::Object::Destroy(mesh, 0.0f);
    }
    mesh = nullptr;
}

void RendererMesh::DefineClass(ro2ded::ClassBuilder<RendererMesh>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "RendererMesh")
        .Field("mesh", &RendererMesh::mesh)
        .Field("instructionUsed", &RendererMesh::instructionUsed)
        .Constructor<>()
        .Method("Dispose", &RendererMesh::Dispose);
}

// Lists, tables and empty arrays are made here, so BaseInitialize can clear them or loop over them
// on its first run. The skeleton, mesh pair and vertices stay null until a build gets past its
// checks.
SkeletonRenderer::SkeletonRenderer()
    : separatorSlotNames(System::ArrayOf<System::String*>::New(0)), separatorSlots(ro2ded::New<ItemArrayList<Slot*>>()),
      materialReplacements(ro2ded::New<MaterialTable>()), slotMaterials(ro2ded::New<SlotMaterialTable>()),
      currentInstructionSet(ro2ded::New<RendererInstructionSet>()),
      submeshTriangles(ro2ded::New<ItemArrayList<SubmeshTriangleStore*>>()),
      submeshMaterials(ro2ded::New<ItemArrayList<DazazEngine::Material*>>()),
      rendererMaterials(System::ArrayOf<DazazEngine::Material*>::New(0)),
      tempVertices(MeshGeneratorBase::FloatArray::New(8))
{
}

void SkeletonRenderer::add_MeshBuildOverride(InstructionSetDelegate* handler)
{
    DazazEngine::ChangeStaticEvent(meshBuildOverride, handler, true);
    if (!hideWhenOverridden)
        return;
    // Finds meshRenderer, which is still null before the first build. If that build happens here
    // it can run in full, Rebuilt included, with the new handler already in the chain.
    Initialize(false);
    if (DazazEngine::Object::ObjectToBool(meshRenderer))
        meshRenderer->set_enabled(false);
}

// The renderer comes back only when the chain is empty: with two handlers, removing one returns
// early and it stays hidden. Removing from an empty chain also switches it on, so a caller that
// removes before adding, as SkeletonRenderSeparator does, can turn it on and then off again.
void SkeletonRenderer::remove_MeshBuildOverride(InstructionSetDelegate* handler)
{
    DazazEngine::ChangeStaticEvent(meshBuildOverride, handler, false);
    if (!hideWhenOverridden || meshBuildOverride != nullptr)
        return;
    Initialize(false);
    if (DazazEngine::Object::ObjectToBool(meshRenderer))
        meshRenderer->set_enabled(true);
}

// Awake already builds, so a handler added after a successful one hears only of later builds, such
// as Initialize(true).
void SkeletonRenderer::add_Rebuilt(SkeletonRendererDelegate* handler)
{
    DazazEngine::ChangeStaticEvent(Rebuilt, handler, true);
}

void SkeletonRenderer::remove_Rebuilt(SkeletonRendererDelegate* handler)
{
    DazazEngine::ChangeStaticEvent(Rebuilt, handler, false);
}

void SkeletonRenderer::OnDisable()
{
    // valid is tested because BaseClearState needs the mesh filter, which is first set by a build
    // that passes its checks.
    if (resetOnDisable && valid)
        ClearState();
}

void SkeletonRenderer::OnDestroy()
{
    if (meshPair == nullptr)
        return;
    // GetNext alternates between the two meshes of the pair, so two calls reach both.
    meshPair->GetNext()->Dispose();
    meshPair->GetNext()->Dispose();
    meshPair = nullptr;
}

// Returns to the setup pose without a rebuild: skeleton, mesh pair and valid are kept, so a later
// LateUpdate can draw again.
void SkeletonRenderer::BaseClearState()
{
    ro2ded::NullCheck(meshFilter)->set_sharedMesh(nullptr);
    currentInstructionSet->Clear();
    if (skeleton != nullptr)
        skeleton->ResetToSetupPose();
}

// The old state is dropped before the checks, so a failed check leaves valid false and skeleton
// null. get_Skeleton then returns null, and each later Initialize(false) tries again, for instance
// once an asset is set.
void SkeletonRenderer::BaseInitialize(bool overwrite)
{
    if (valid && !overwrite)
        return;
    if (DazazEngine::Object::ObjectToBool(meshFilter))
        meshFilter->set_sharedMesh(nullptr);
    // Looked up before the checks as well, so add_MeshBuildOverride can hide the renderer of a
    // component that has no asset yet.
    meshRenderer = ro2ded::Cast<DazazEngine::MeshRenderer>(
        get_gameObject()->GetComponent(System::Type::Of<DazazEngine::MeshRenderer>()));
    if (DazazEngine::Object::ObjectToBool(meshRenderer))
        meshRenderer->set_sharedMaterial(nullptr);

    currentInstructionSet->Clear();
    vertices = nullptr;
    colors = nullptr;
    uvs = nullptr;
    rendererMaterials = System::ArrayOf<DazazEngine::Material*>::New(0);
    submeshMaterials->Clear(true);
    submeshTriangles->Clear(true);
    skeleton = nullptr;
    valid = false;

    if (!DazazEngine::Object::ObjectToBool(skeletonDataAsset))
    {
        if (reportErrors)
            GameLog::LogErrorWithContext(System::String::New(kNoDataAsset), this);
        return;
    }
    SkeletonData* data = skeletonDataAsset->GetSkeletonData(false);
    if (data == nullptr)
        return;

    // An initial skin the data lacks would leave a renderer that reports
    // valid but has no separators, no mesh and never announced a rebuild:
    // it is checked before anything is kept.
    const bool namedSkin = initialSkinName != nullptr && initialSkinName->get_Length() > 0 &&
                           !System::String::Equals(initialSkinName, System::String::New(texts::kDefaultSkinName));
    if (namedSkin && data->FindSkin(initialSkinName) == nullptr)
    {
        GameLog::LogErrorWithContext(
            System::String::New(std::string(kUnknownInitialSkin) + ro2ded::ToUtf8(initialSkinName)), this);
        return;
    }

    // Set before LateUpdate and Rebuilt run, since code they reach may call get_Skeleton: its
    // Initialize(false) must return at once there, or the build would start again inside itself.
    valid = true;
    meshFilter = ro2ded::Cast<DazazEngine::MeshFilter>(
        get_gameObject()->GetComponent(System::Type::Of<DazazEngine::MeshFilter>()));
    meshRenderer = ro2ded::Cast<DazazEngine::MeshRenderer>(
        get_gameObject()->GetComponent(System::Type::Of<DazazEngine::MeshRenderer>()));
    meshPair = ro2ded::New<RendererMeshPair>();
    vertices = Vector3Array::New(0);
    skeleton = ro2ded::New<Skeleton>(data);
    if (namedSkin)
        skeleton->SetSkinByName(initialSkinName);

    // Slots belong to one skeleton, so the names are resolved again for each new one; pointers
    // from the old skeleton would not match its slots.
    separatorSlots->Clear(false);
    for (System::String* name : *ro2ded::NullCheck(separatorSlotNames))
        separatorSlots->Add(skeleton->FindSlot(name));

    // Runs the first frame's work now, so it is done before Rebuilt listeners are called. The call
    // goes through the slot, so a derived class's version runs.
    LateUpdate();
    if (Rebuilt != nullptr)
        Rebuilt->Invoke(this);
}

// A warning, not a failure: AddSkeletonComponent still returns the component, so the caller can
// set the asset and call Initialize afterwards.
void SkeletonRenderer::WarnNoAsset(SkeletonRenderer* component)
{
    GameLog::LogWarningWithContext(
        System::String::New("A skeleton component is added without a skeleton data asset; it draws nothing until one "
                            "is set"),
        component);
}

void SkeletonRenderer::DefineClass(ro2ded::ClassBuilder<SkeletonRenderer>& c)
{
    typedef SkeletonRenderer R;
    // valid and skeleton are public but marked as not serialized: a saved valid of true would make
    // Initialize(false) return on load with no skeleton built. separatorSlotNames also reads data
    // saved under its former name, submeshSeparators. The Virtual entries bind the Base bodies to
    // the slots that ClearState, Initialize and LateUpdate call through.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonRenderer")
        .Parent<DazazEngine::MonoBehaviour>()
        .Implements<ISkeletonSource>()
        .Attribute<DazazEngine::ComponentRequirementAttribute>(&NewMeshComponentsRequirement)
        // One skeleton per object: two would take turns with its mesh filter.
        .Attribute<DazazEngine::DisallowMultipleInclusionAttribute>()
        .Field("Rebuilt", &R::Rebuilt, ro2ded::kFieldPublic)
        .Field("skeletonDataAsset", &R::skeletonDataAsset, ro2ded::kFieldPublic)
        .Field("initialSkinName", &R::initialSkinName, ro2ded::kFieldPublic)
        .MemberAttribute<SkinNameAttribute>(&NewSkinName<"">)
        .Field("separatorSlotNames", &R::separatorSlotNames, ro2ded::kFieldPublic)
        .MemberAttribute<SlotNameAttribute>(&NewSlotName<"", false>)
        .MemberAttribute<DazazEngine::Serialization::FormerlySerializedAsAttribute>(
            &DazazEngine::Serialization::FormerName<"submeshSeparators">)
        .Field("separatorSlots", &R::separatorSlots, ro2ded::kFieldPrivate)
        .Field("zSpacing", &R::zSpacing, ro2ded::kFieldPublic)
        .Field("includeMeshAttachments", &R::includeMeshAttachments, ro2ded::kFieldPublic)
        .Field("reuseTriangles", &R::reuseTriangles, ro2ded::kFieldPublic)
        .Field("premultiplyVertexColors", &R::premultiplyVertexColors, ro2ded::kFieldPublic)
        .Field("resetOnDisable", &R::resetOnDisable, ro2ded::kFieldPublic)
        .Field("addNormals", &R::addNormals, ro2ded::kFieldPublic)
        .Field("addTangents", &R::addTangents, ro2ded::kFieldPublic)
        .Field("reportErrors", &R::reportErrors, ro2ded::kFieldPublic)
        .Field("hideWhenOverridden", &R::hideWhenOverridden, ro2ded::kFieldPublic)
        .Field("meshBuildOverride", &R::meshBuildOverride, ro2ded::kFieldPrivate)
        .Field("materialReplacements", &R::materialReplacements, ro2ded::kFieldPrivate)
        .Field("slotMaterials", &R::slotMaterials, ro2ded::kFieldPrivate)
        .Field("meshRenderer", &R::meshRenderer, ro2ded::kFieldPrivate)
        .Field("meshFilter", &R::meshFilter, ro2ded::kFieldPrivate)
        .Field("valid", &R::valid, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("skeleton", &R::skeleton, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("meshPair", &R::meshPair, ro2ded::kFieldPrivate)
        .Field("currentInstructionSet", &R::currentInstructionSet, ro2ded::kFieldPrivate)
        .Field("submeshTriangles", &R::submeshTriangles, ro2ded::kFieldPrivate)
        .Field("submeshMaterials", &R::submeshMaterials, ro2ded::kFieldPrivate)
        .Field("rendererMaterials", &R::rendererMaterials, ro2ded::kFieldPrivate)
        .Field("tempVertices", &R::tempVertices, ro2ded::kFieldPrivate)
        .Field("vertices", &R::vertices, ro2ded::kFieldPrivate)
        .Field("colors", &R::colors, ro2ded::kFieldPrivate)
        .Field("uvs", &R::uvs, ro2ded::kFieldPrivate)
        .Field("normals", &R::normals, ro2ded::kFieldPrivate)
        .Field("tangents", &R::tangents, ro2ded::kFieldPrivate)
        .Field("tangentWork", &R::tangentWork, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_SkeletonDataAsset", &R::get_SkeletonDataAsset)
        .Method("get_MaterialReplacements", &R::get_MaterialReplacements)
        .Method("get_SlotMaterials", &R::get_SlotMaterials)
        .Method("get_Skeleton", &R::get_Skeleton)
        .Method("add_MeshBuildOverride", &R::add_MeshBuildOverride)
        .Method("remove_MeshBuildOverride", &R::remove_MeshBuildOverride)
        .Method("add_Rebuilt", &R::add_Rebuilt)
        .Method("remove_Rebuilt", &R::remove_Rebuilt)
        .Method("Awake", &R::Awake)
        .Method("OnDisable", &R::OnDisable)
        .Method("OnDestroy", &R::OnDestroy)
        // The closed forms the runtime's own components use.
        .GenericMethod<SkeletonAnimation*>("AddSkeletonComponent", &R::AddSkeletonComponent<SkeletonAnimation>)
        .GenericMethod<SkeletonAnimation*>("CreateSkeletonGameObject", &R::CreateSkeletonGameObject<SkeletonAnimation>)
        .Virtual("ClearState", ClearStateSlot, &R::BaseClearState)
        .Virtual("Initialize", InitializeSlot, &R::BaseInitialize)
        .Virtual("LateUpdate", LateUpdateSlot, &R::BaseLateUpdate)
        .Override(ISkeletonSource::get_SkeletonSlot, &R::get_Skeleton);
}
} // namespace SkeletalAnimation
