/*
 * Splits the drawing of one skeleton over several part objects. Enabling the separator puts
 * HandleRender on the renderer's override event; each call cuts the submesh list into groups and
 * passes them, in order, to the entries of partsRenderers, each of which builds and shows a mesh
 * of its own. Disabling takes the handler off and empties the parts. The renderer must be assigned
 * before enabling, since OnEnable does nothing without one.
 */
#include "plugins/SkeletalAnimation/SkeletonRenderSeparator.h"

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
// meshGenerator doubles as the done flag, so the component lookups run once per part. The other
// instance methods call this before they touch the fields.
void PartsRenderer::LazyInitialize()
{
    if (meshGenerator != nullptr)
        return;
    meshGenerator = ro2ded::New<RangeMeshGenerator>();
    meshFilter = GetComponent<DazazEngine::MeshFilter>();
    meshRenderer = GetComponent<DazazEngine::MeshRenderer>();
}

RangeMeshGenerator* PartsRenderer::get_MeshGenerator()
{
    LazyInitialize();
    return meshGenerator;
}

DazazEngine::MeshRenderer* PartsRenderer::get_MeshRenderer()
{
    LazyInitialize();
    return meshRenderer;
}

DazazEngine::MeshFilter* PartsRenderer::get_MeshFilter()
{
    LazyInitialize();
    return meshFilter;
}

void PartsRenderer::ClearMesh()
{
    LazyInitialize();
    ro2ded::NullCheck(meshFilter)->set_sharedMesh(nullptr);
}

// The range is half-open: startSubmesh is drawn, endSubmesh is not. Mesh and materials are set
// together because the engine matches materials to submeshes by index.
void PartsRenderer::RenderParts(ItemArrayList<SubmeshInstruction>* instructions, int32_t startSubmesh,
                                int32_t endSubmesh)
{
    LazyInitialize();
    MeshAndMaterials built = meshGenerator->GenerateMesh(instructions, startSubmesh, endSubmesh, 1.0f);
    ro2ded::NullCheck(meshFilter)->set_sharedMesh(built.mesh);
    ro2ded::NullCheck(meshRenderer)->set_sharedMaterials(built.materials);
}

void PartsRenderer::SetPropertyBlock(DazazEngine::MaterialPropertyBlock* block)
{
    LazyInitialize();
    ro2ded::NullCheck(meshRenderer)->SetPropertyBlock(block);
}

PartsRenderer* PartsRenderer::NewPartsRendererGameObject(DazazEngine::Transform* parent, System::String* name)
{
    auto* go = ro2ded::New<DazazEngine::GameObject>(name);
    go->AddComponent<DazazEngine::MeshFilter>();
    go->AddComponent<DazazEngine::MeshRenderer>();
    // With false the new object keeps its local values, so it lands on the parent's own position
    // instead of holding its place in the world.
    go->get_transform()->SetParent(parent, false);
    return go->AddComponent<PartsRenderer>();
}

void PartsRenderer::DefineClass(ro2ded::ClassBuilder<PartsRenderer>& c)
{
    typedef PartsRenderer P;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "PartsRenderer")
        .Parent<DazazEngine::MonoBehaviour>()
        .Attribute<DazazEngine::ComponentRequirementAttribute>(&NewMeshComponentsRequirement)
        .Field("meshGenerator", &P::meshGenerator, ro2ded::kFieldPrivate)
        .Field("meshRenderer", &P::meshRenderer, ro2ded::kFieldPrivate)
        .Field("meshFilter", &P::meshFilter, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_MeshGenerator", &P::get_MeshGenerator)
        .Method("get_MeshRenderer", &P::get_MeshRenderer)
        .Method("get_MeshFilter", &P::get_MeshFilter)
        .Method("ClearMesh", &P::ClearMesh)
        .Method("RenderParts", &P::RenderParts)
        .Method("SetPropertyBlock", &P::SetPropertyBlock)
        .Method("NewPartsRendererGameObject", &P::NewPartsRendererGameObject);
}

SkeletonRenderSeparator::SkeletonRenderSeparator()
    : partsRenderers(ro2ded::New<System::Collections::Generic::List<PartsRenderer*>>())
{
}

InstructionSetDelegate* SkeletonRenderSeparator::Handler()
{
    // Delegates of one target and method are equal, so a fresh one removes
    // the one added earlier.
    return InstructionSetDelegate::Create(this, &SkeletonRenderSeparator::HandleRender);
}

// The old renderer has to lose the handler before the field changes, because OnDisable works on
// whatever the field holds by then. The separator ends up disabled, so the caller must enable it
// again to subscribe to the new renderer.
void SkeletonRenderSeparator::set_SkeletonRenderer(SkeletonRenderer* value)
{
    if (DazazEngine::Object::ObjectToBool(skeletonRenderer))
        skeletonRenderer->remove_MeshBuildOverride(Handler());
    skeletonRenderer = value;
    set_enabled(false);
}

void SkeletonRenderSeparator::OnEnable()
{
    if (!DazazEngine::Object::ObjectToBool(skeletonRenderer))
        return;
    if (propertyBlock == nullptr)
        propertyBlock = ro2ded::New<DazazEngine::MaterialPropertyBlock>();
    mainMeshRenderer = skeletonRenderer->GetComponent<DazazEngine::MeshRenderer>();
    // Removing first keeps the handler in the chain once, even if it was already there; twice
    // would build the parts' meshes two times per call.
    skeletonRenderer->remove_MeshBuildOverride(Handler());
    skeletonRenderer->add_MeshBuildOverride(Handler());
    if (!copyMeshRendererFlags)
        return;
    DazazEngine::MeshRenderer* source = ro2ded::NullCheck(mainMeshRenderer);
    const int32_t lightProbeUsage = source->get_lightProbeUsage();
    const bool receiveShadows = source->get_receiveShadows();
    // The flags are copied once per enable, not per frame, so a later change on the main renderer
    // reaches the parts only at the next enable. Null or destroyed entries are passed over.
    for (int32_t i = 0; i < partsRenderers->get_Count(); ++i)
    {
        PartsRenderer* part = partsRenderers->At(i);
        if (!DazazEngine::Object::ObjectToBool(part))
            continue;
        DazazEngine::MeshRenderer* target = part->get_MeshRenderer();
        target->set_lightProbeUsage(lightProbeUsage);
        target->set_receiveShadows(receiveShadows);
    }
}

void SkeletonRenderSeparator::OnDisable()
{
    if (!DazazEngine::Object::ObjectToBool(skeletonRenderer))
        return;
    // Once the last handler is gone the renderer may show its own mesh again, so the parts are
    // emptied to keep the skeleton from being drawn twice.
    skeletonRenderer->remove_MeshBuildOverride(Handler());
    for (int32_t i = 0; i < partsRenderers->get_Count(); ++i)
        ro2ded::NullCheck(partsRenderers->At(i))->ClearMesh();
}

// A group ends at a submesh with forceSeparate or at the last submesh. With five submeshes, the
// flag on 1 and 3, and three parts, the ranges are 0 to 2, 2 to 4 and 4 to 5, ends excluded. With
// two parts the loop stops after the second range, so drawing the whole skeleton takes as many
// parts as groups.
void SkeletonRenderSeparator::HandleRender(RendererInstructionSet* instructionSet)
{
    const int32_t parts = partsRenderers->get_Count();
    if (parts <= 0)
        return;
    if (copyPropertyBlock)
        ro2ded::NullCheck(mainMeshRenderer)->GetPropertyBlock(propertyBlock);
    ItemArrayList<SubmeshInstruction>* submeshes = ro2ded::NullCheck(instructionSet)->submeshInstructions;
    const int32_t count = submeshes->Count;
    int32_t used = 0, start = 0;
    for (int32_t j = 0; j < count && used < parts; ++j)
    {
        if (j != count - 1 && !submeshes->Items->At(j).forceSeparate)
            continue;
        PartsRenderer* part = ro2ded::NullCheck(partsRenderers->At(used));
        part->get_MeshGenerator()->set_PremultiplyVertexColors(skeletonRenderer->premultiplyVertexColors);
        if (copyPropertyBlock)
            part->SetPropertyBlock(propertyBlock);
        part->RenderParts(submeshes, start, j + 1);
        ++used;
        start = j + 1;
    }
    // The number of groups can shrink between calls, and an unused part would keep showing its old
    // mesh. With no submeshes, used stays 0 and this empties every part.
    for (int32_t i = used; i < parts; ++i)
        ro2ded::NullCheck(partsRenderers->At(i))->ClearMesh();
}

void SkeletonRenderSeparator::DefineClass(ro2ded::ClassBuilder<SkeletonRenderSeparator>& c)
{
    typedef SkeletonRenderSeparator S;
    // MemberAttribute applies to the field listed just before it: skeletonRenderer is private but
    // still saved with the component.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonRenderSeparator")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("skeletonRenderer", &S::skeletonRenderer, ro2ded::kFieldPrivate)
        .MemberAttribute<DazazEngine::SerializeField>()
        .Field("mainMeshRenderer", &S::mainMeshRenderer, ro2ded::kFieldPrivate)
        .Field("copyPropertyBlock", &S::copyPropertyBlock, ro2ded::kFieldPublic)
        .Field("copyMeshRendererFlags", &S::copyMeshRendererFlags, ro2ded::kFieldPublic)
        .Field("partsRenderers", &S::partsRenderers, ro2ded::kFieldPublic)
        .Field("propertyBlock", &S::propertyBlock, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_SkeletonRenderer", &S::get_SkeletonRenderer)
        .Method("set_SkeletonRenderer", &S::set_SkeletonRenderer)
        .Method("OnEnable", &S::OnEnable)
        .Method("OnDisable", &S::OnDisable)
        .Method("HandleRender", &S::HandleRender);
}
} // namespace SkeletalAnimation
