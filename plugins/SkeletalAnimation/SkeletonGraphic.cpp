/*
 * Runs a skeleton animation inside a UI canvas. Awake calls Initialize, which builds the skeleton,
 * the animation state and the mesh generator together, and then asks for a first mesh. After that
 * Update advances and poses the skeleton through the virtual UpdateBy step, and LateUpdate turns
 * the pose into a mesh for the canvas renderer. A non-null skeleton is the mark of a ready
 * graphic: the step and mesh methods return at once without it. The freeze flag stops both frame
 * messages but not direct calls to UpdateBy or UpdateMesh.
 */
#include "plugins/SkeletalAnimation/SkeletonGraphic.h"

#include "managed/engine/Application.h"

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/SerializationAttributes.h"
#include "managed/engine/StaticEvent.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/SkeletalAnimation/AtlasAsset.h"
#include "plugins/SkeletalAnimation/NameAttributes.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"
#include "plugins/SkeletalAnimation/SkeletonExtensions.h"

namespace SkeletalAnimation
{
namespace
{
Ro2DedObject* NewGraphicMenuEntry()
{
    return ro2ded::New<DazazEngine::ComponentMenuAttribute>(
        System::String::New("Skeletal Animation/SkeletonGraphic (Dazaz UI Canvas)"));
}

// Names the two components the graphic can't draw without: its rectangle and the renderer that
// UpdateMesh hands the mesh to.
Ro2DedObject* NewCanvasComponentsRequirement()
{
    return ro2ded::New<DazazEngine::ComponentRequirementAttribute>(System::Type::Of<DazazEngine::RectTransform>(),
                                                                   System::Type::Of<DazazEngine::CanvasRenderer>());
}

// Null and empty names both count as not set, so Initialize skips the lookup for either.
bool HasText(System::String* text)
{
    return text != nullptr && text->get_Length() > 0;
}

// The first material of the first atlas, or null when there is none to
// draw with.
DazazEngine::Material* FirstMaterial(SkeletonDataAsset* asset)
{
    // The asset itself isn't checked here; Initialize does that before calling.
    System::ArrayOf<AtlasAsset*>* atlases = asset->atlasAssets;
    // Engine objects are tested with ObjectToBool rather than a bare pointer comparison, while the
    // arrays holding them are plain managed objects and are compared with null.
    if (atlases == nullptr || atlases->get_Length() == 0 || !DazazEngine::Object::ObjectToBool(atlases->At(0)))
        return nullptr;
    System::ArrayOf<DazazEngine::Material*>* materials = atlases->At(0)->materials;
    if (materials == nullptr || materials->get_Length() == 0)
        return nullptr;
    return DazazEngine::Object::ObjectToBool(materials->At(0)) ? materials->At(0) : nullptr;
}
} // namespace

// Replaces the null initialiser of the field, so a new graphic looks up the default skin by name
// unless the field is changed or emptied.
SkeletonGraphic::SkeletonGraphic() : initialSkinName(System::String::New(texts::kDefaultSkinName)) {}

// Null before a successful Initialize and again after Clear.
SkeletonData* SkeletonGraphic::get_SkeletonData()
{
    return skeleton == nullptr ? nullptr : skeleton->data;
}

// The flag picks the change: true adds the delegate, false removes it. The field belongs to this
// instance and may be null, which is why BaseUpdateBy tests it before invoking.
void SkeletonGraphic::add_UpdateLocal(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateLocal, value, true);
}
void SkeletonGraphic::remove_UpdateLocal(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateLocal, value, false);
}
void SkeletonGraphic::add_UpdateWorld(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateWorld, value, true);
}
void SkeletonGraphic::remove_UpdateWorld(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateWorld, value, false);
}
void SkeletonGraphic::add_UpdateComplete(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateComplete, value, true);
}
void SkeletonGraphic::remove_UpdateComplete(UpdateBonesDelegate* value)
{
    DazazEngine::ChangeStaticEvent(UpdateComplete, value, false);
}

// Without an asset there is no texture. Once an asset is set, a null atlas list, atlas, material
// list or material is refused by NullCheck, where FirstMaterial would answer null.
DazazEngine::Texture* SkeletonGraphic::get_mainTextureImpl()
{
    if (!DazazEngine::Object::ObjectToBool(skeletonDataAsset))
        return nullptr;
    System::ArrayOf<AtlasAsset*>* atlases = ro2ded::NullCheck(skeletonDataAsset->atlasAssets);
    System::ArrayOf<DazazEngine::Material*>* materials =
        ro2ded::NullCheck(ro2ded::NullCheck(atlases->At(0))->materials);
    return ro2ded::NullCheck(materials->At(0))->MaterialGetMainTexture();
}

// A skeleton made by an earlier Initialize call is kept as it is. Otherwise the rebuild is called
// directly, so that a mesh exists before the first frame step; if Initialize gave up, UpdateMesh
// finds no skeleton and does nothing.
void SkeletonGraphic::AwakeImpl()
{
    if (get_IsValid())
        return;
    Initialize(false);
    RebuildImpl(DazazEngine::UI::CanvasUpdate::PreRender);
}

void SkeletonGraphic::RebuildImpl(DazazEngine::UI::CanvasUpdate update)
{
    Graphic::RebuildImpl(update);
    // The canvas can call for several rebuild stages; the mesh is made just at PreRender, and not
    // while the renderer is culled.
    if (!get_canvasRenderer()->get_cull() && update == DazazEngine::UI::CanvasUpdate::PreRender)
        UpdateMesh();
}

void SkeletonGraphic::Update()
{
    if (freeze)
        return;
    // Chooses which frame time to use; the graphic's own timeScale is applied later, in
    // BaseUpdateBy, to either one. The call goes through the virtual slot, so an override of the
    // step takes effect here too.
    UpdateBy(unscaledTime ? DazazEngine::Time::get_unscaledDeltaTime() : DazazEngine::Time::get_deltaTime());
}

// One step: advance the time, pose the bones, then derive the world values. With timeScale 0.5 a
// deltaTime of 0.02 advances everything by 0.01.
void SkeletonGraphic::BaseUpdateBy(float deltaTime)
{
    if (skeleton == nullptr)
        return;
    // The state needs no check of its own, because Initialize sets it together with the skeleton
    // and Clear drops just the skeleton.
    const float delta = timeScale * deltaTime;
    skeleton->AdvanceTime(delta);
    state->Update(delta);
    // Apply writes the animated local values, so UpdateLocal listeners have to come after it:
    // their changes would be overwritten otherwise. They come before the world pass, which then
    // carries the changes on to the world values.
    state->Apply(skeleton);
    if (UpdateLocal != nullptr)
        UpdateLocal->Invoke(AsAnimated());
    skeleton->UpdateWorldPose();
    if (UpdateWorld != nullptr)
    {
        // These listeners can read finished world values and still alter bones, hence the second
        // world pass; without listeners that cost is saved.
        UpdateWorld->Invoke(AsAnimated());
        skeleton->UpdateWorldPose();
    }
    // Nothing is recomputed after this event, so world values seen here are the ones the next mesh
    // is built from, unless something changes them in between.
    if (UpdateComplete != nullptr)
        UpdateComplete->Invoke(AsAnimated());
}

// The mesh is built apart from Update, so bone changes made between the two messages still get
// into it.
void SkeletonGraphic::LateUpdate()
{
    if (freeze)
        return;
    UpdateMesh();
}

// Makes the graphic invalid and empties its renderer. The state and the mesh generator stay in
// their fields until a later Initialize replaces them.
void SkeletonGraphic::Clear()
{
    skeleton = nullptr;
    ro2ded::NullCheck(get_canvasRenderer())->Clear();
}

// Builds everything from the asset. An existing skeleton is kept unless overwrite is true, and
// even then a missing asset, skeleton data or first material returns early with the old objects
// still in place. Only missing mix data clears the graphic.
void SkeletonGraphic::Initialize(bool overwrite)
{
    if (skeleton != nullptr && !overwrite)
        return;
    if (!DazazEngine::Object::ObjectToBool(skeletonDataAsset))
        return;
    SkeletonData* data = skeletonDataAsset->GetSkeletonData(false);
    if (data == nullptr || FirstMaterial(skeletonDataAsset) == nullptr)
        return;
    AnimationMixTable* mixes = skeletonDataAsset->GetAnimationStateData();
    if (mixes == nullptr)
    {
        Clear();
        return;
    }
    // An unknown skin or starting animation raises before anything is kept,
    // so a failed Initialize leaves no half-made skeleton that reports valid.
    auto* madeState = ro2ded::New<SkeletonAnimationState>(mixes);
    auto* made = ro2ded::New<Skeleton>(data);
    auto* generator = ro2ded::New<SingleMeshGenerator>();
    generator->premultiplyVertexColors = true;
    if (HasText(initialSkinName))
        made->SetSkinByName(initialSkinName);
    // The animation is put on track 0 but not applied here. The state first poses the skeleton in
    // BaseUpdateBy, so a mesh made before that shows the pose the skeleton was created with.
    if (HasText(startingAnimation))
        madeState->SetAnimationByName(0, startingAnimation, startingLoop);
    // The three fields are replaced together at the end, so a non-null skeleton comes with a state
    // and a generator.
    state = madeState;
    skeleton = made;
    meshGenerator = generator;
}

void SkeletonGraphic::UpdateMesh()
{
    if (skeleton == nullptr)
        return;
    // The graphic's colour is copied on each rebuild, so a colour set directly on the skeleton
    // lasts only until the next mesh.
    SkeletonExtensions::SetColor(skeleton, get_color());
    DazazEngine::Canvas* canvas = get_canvas();
    // With 100 reference pixels per unit, a vertex at 1.5 ends up at 150 on the canvas. Without a
    // canvas the generator keeps the scale it had.
    if (DazazEngine::Object::ObjectToBool(canvas))
        meshGenerator->set_Scale(canvas->get_referencePixelsPerUnit());
    ro2ded::NullCheck(get_canvasRenderer())->SetMesh(meshGenerator->GenerateMesh(skeleton));
}

void SkeletonGraphic::OnDestroy()
{
    if (meshGenerator == nullptr || meshGenerator->meshPair == nullptr)
        return;
    for (DazazEngine::Mesh* mesh : {meshGenerator->meshPair->first, meshGenerator->meshPair->second})
    {
        // Either mesh of the pair may be missing or already destroyed, and is then passed over.
        if (!DazazEngine::Object::ObjectToBool(mesh))
            continue;
        // In the editor outside play mode the mesh is destroyed at once; otherwise it goes through
        // the ordinary Destroy with no delay.
        if (DazazEngine::Application::get_isEditor() && !DazazEngine::Application::get_isPlaying())
            DazazEngine::Object::DestroyImmediate(mesh, false);
        else
            DazazEngine::Object::Destroy(mesh, 0.0f);
    }
    // Dropping the pair makes a repeated call return at the first test.
    meshGenerator->meshPair = nullptr;
}

void SkeletonGraphic::DefineClass(ro2ded::ClassBuilder<SkeletonGraphic>& c)
{
    typedef SkeletonGraphic G;
    using DazazEngine::UI::Graphic;
    // The skin and animation name attributes refer to the asset field by its registered name, so
    // renaming that field means changing the text in three places. get_Skeleton fills the slots of
    // two interfaces.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonGraphic")
        .Parent<DazazEngine::UI::MaskableGraphic>()
        .Implements<IAnimationStateOwner>()
        .Implements<IAnimatedSkeleton>()
        .Implements<ISkeletonSource>()
        .Attribute<DazazEngine::ComponentMenuAttribute>(&NewGraphicMenuEntry)
        .Attribute<DazazEngine::EditorScriptAttribute>()
        .Attribute<DazazEngine::DisallowMultipleInclusionAttribute>()
        .Attribute<DazazEngine::ComponentRequirementAttribute>(&NewCanvasComponentsRequirement)
        .Field("skeletonDataAsset", &G::skeletonDataAsset, ro2ded::kFieldPublic)
        .Field("initialSkinName", &G::initialSkinName, ro2ded::kFieldPublic)
        .MemberAttribute<SkinNameAttribute>(&NewSkinName<"skeletonDataAsset">)
        .Field("startingAnimation", &G::startingAnimation, ro2ded::kFieldPublic)
        .MemberAttribute<AnimationNameAttribute>(&NewAnimationName<"skeletonDataAsset">)
        .Field("startingLoop", &G::startingLoop, ro2ded::kFieldPublic)
        .Field("timeScale", &G::timeScale, ro2ded::kFieldPublic)
        .Field("freeze", &G::freeze, ro2ded::kFieldPublic)
        .Field("unscaledTime", &G::unscaledTime, ro2ded::kFieldPublic)
        .Field("skeleton", &G::skeleton, ro2ded::kFieldPrivate)
        .Field("state", &G::state, ro2ded::kFieldPrivate)
        .Field("meshGenerator", &G::meshGenerator, ro2ded::kFieldPrivate)
        .Field("UpdateLocal", &G::UpdateLocal, ro2ded::kFieldPrivate)
        .Field("UpdateWorld", &G::UpdateWorld, ro2ded::kFieldPrivate)
        .Field("UpdateComplete", &G::UpdateComplete, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_SkeletonDataAsset", &G::get_SkeletonDataAsset)
        .Method("get_Skeleton", &G::get_Skeleton)
        .Method("get_SkeletonData", &G::get_SkeletonData)
        .Method("get_AnimationState", &G::get_AnimationState)
        .Method("get_MeshGenerator", &G::get_MeshGenerator)
        .Method("get_IsValid", &G::get_IsValid)
        .Method("add_UpdateLocal", &G::add_UpdateLocal)
        .Method("remove_UpdateLocal", &G::remove_UpdateLocal)
        .Method("add_UpdateWorld", &G::add_UpdateWorld)
        .Method("remove_UpdateWorld", &G::remove_UpdateWorld)
        .Method("add_UpdateComplete", &G::add_UpdateComplete)
        .Method("remove_UpdateComplete", &G::remove_UpdateComplete)
        // The engine message is the first "Update".
        .Method("Update", &G::Update)
        .Virtual("Update", UpdateBySlot, &G::BaseUpdateBy)
        .Method("LateUpdate", &G::LateUpdate)
        .Method("OnDestroy", &G::OnDestroy)
        .Method("Clear", &G::Clear)
        .Method("Initialize", &G::Initialize)
        .Method("UpdateMesh", &G::UpdateMesh)
        .Override(Graphic::get_mainTextureSlot, &G::get_mainTextureImpl)
        .Override(DazazEngine::EventSystems::UIBehaviour::AwakeSlot, &G::AwakeImpl)
        .Override(DazazEngine::UI::ICanvasElement::RebuildSlot, &G::RebuildImpl)
        .Override(IAnimationStateOwner::get_AnimationStateSlot, &G::get_AnimationState)
        .Override(IAnimatedSkeleton::add_UpdateLocalSlot, &G::add_UpdateLocal)
        .Override(IAnimatedSkeleton::remove_UpdateLocalSlot, &G::remove_UpdateLocal)
        .Override(IAnimatedSkeleton::add_UpdateWorldSlot, &G::add_UpdateWorld)
        .Override(IAnimatedSkeleton::remove_UpdateWorldSlot, &G::remove_UpdateWorld)
        .Override(IAnimatedSkeleton::add_UpdateCompleteSlot, &G::add_UpdateComplete)
        .Override(IAnimatedSkeleton::remove_UpdateCompleteSlot, &G::remove_UpdateComplete)
        .Override(IAnimatedSkeleton::get_SkeletonSlot, &G::get_Skeleton)
        .Override(ISkeletonSource::get_SkeletonSlot, &G::get_Skeleton);
}
} // namespace SkeletalAnimation
