/*
 * Mirrors the bounding boxes of one slot as 2D polygon colliders on the component's game object.
 * Initialize resolves the slot by name on the renderer's skeleton, makes a disabled collider for
 * each distinct box it finds in the skins, and records it in two tables keyed by that box.
 * LateUpdate compares the slot's attachment with the one last matched and passes a difference to
 * MatchAttachment, which switches the enabled collider. A rebuild of the renderer leads back to
 * Initialize, which starts over when the skeleton or the slot name has changed.
 */
#include "plugins/SkeletalAnimation/BoundingBoxFollower.h"

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/NameAttributes.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletonUtility.h"
#include "plugins/SkeletalAnimation/Skin.h"
#include "plugins/SkeletalAnimation/SlotData.h"

namespace SkeletalAnimation
{
using DazazEngine::Object;
using DazazEngine::PolygonCollider2D;

namespace
{
// The inspector does not let these colliders be edited.
constexpr int32_t kNotEditable = 8;

Ro2DedObject* NewBoxFollowerMenu()
{
    return ro2ded::New<DazazEngine::ComponentMenuAttribute>(
        System::String::New("Skeletal Animation/BoundingBoxFollower"));
}
} // namespace

// Both tables exist from construction on, so Initialize and MatchAttachment use them without a
// null test.
BoundingBoxFollower::BoundingBoxFollower()
    : colliderTable(ro2ded::New<ColliderTable>()), nameTable(ro2ded::New<NameTable>())
{
}

SkeletonRendererDelegate* BoundingBoxFollower::RebuildHandler()
{
    // Each call makes a new delegate object. Removing one in OnEnable therefore relies on
    // delegates comparing equal by target and method, as .NET delegates do, not by identity.
    return SkeletonRendererDelegate::Create(this, &BoundingBoxFollower::HandleRebuild);
}

void BoundingBoxFollower::Initialize()
{
    if (!Object::ObjectToBool(skeletonRenderer))
        return;
    // Has to come before the skeleton is read below, because the follower may be initialized ahead
    // of its renderer.
    skeletonRenderer->Initialize(false);
    if (slotName == nullptr || slotName->get_Length() == 0)
        return;
    // Keeps the present colliders when they still belong to this skeleton and slot name. An empty
    // table never passes this test, so a follower that found no boxes searches again on the next
    // call.
    if (colliderTable->get_Count() > 0 && slot != nullptr && skeletonRenderer->skeleton == slot->get_Skeleton() &&
        System::String::Equals(slotName, slot->data->name))
        return;
    DisposeColliders();
    Skeleton* skeleton = ro2ded::NullCheck(skeletonRenderer->skeleton);
    slot = skeleton->FindSlot(slotName);
    // Skins are searched by slot index, while the slot object is kept to watch its attachment. The
    // index is used only after the null test on slot.
    const int32_t slotIndex = skeleton->FindSlotIndex(slotName);
    if (slot == nullptr)
    {
        if (debugMessages)
            GameLog::LogWarning(
                System::String::Format(System::String::New(kSlotNotFound), slotName, get_gameObject()->get_name()));
        return;
    }
    // An inactive object gets no colliders. The table then stays empty, so the Initialize call
    // made by OnEnable goes through the search again once the object is active.
    const bool active = get_gameObject()->get_activeInHierarchy();
    if (active)
    {
        // The search covers the skins of the skeleton data, not just the one being worn, so a
        // later change of skin finds its colliders already made.
        ItemArrayList<Skin*>* skins = skeleton->data->skins;
        auto* names = ro2ded::New<ItemArrayList<System::String*>>();
        for (int32_t s = 0; s < skins->Count; ++s)
        {
            Skin* skin = skins->Items->Data()[s];
            // The list is reused between skins. Without the clear, names gathered from an earlier
            // skin would be looked up in this one as well.
            names->Clear(false);
            skin->FindNamesForSlot(slotIndex, names);
            for (int32_t n = 0; n < names->Count; ++n)
            {
                System::String* name = names->Items->Data()[n];
                Attachment* attachment = skin->GetAttachment(slotIndex, name);
                auto* box = ro2ded::As<BoundingBoxAttachment>(attachment);
                if (box == nullptr)
                {
                    if (debugMessages)
                        GameLog::Log(System::String::Concat(System::String::New(kNotBoundingBoxInSlot), slotName));
                    continue;
                }
                // One box reachable under two names or from two skins keeps
                // the collider of its first entry.
                if (colliderTable->ContainsKey(box))
                    continue;
                PolygonCollider2D* collider =
                    SkeletonUtility::AddBoundingBoxAsComponent(box, slot, get_gameObject(), isTrigger);
                // Starts disabled, because having a collider does not mean the slot shows its box.
                // MatchAttachment enables it when the box appears.
                ro2ded::NullCheck(collider)->set_enabled(false);
                collider->set_hideFlags(kNotEditable);
                collider->set_isTrigger(isTrigger);
                colliderTable->Add(box, collider);
                // Filled with the same key as colliderTable, which lets MatchAttachment read the
                // name without testing for it first.
                nameTable->Add(box, name);
            }
        }
    }
    if (debugMessages && colliderTable->get_Count() == 0)
    {
        if (!active)
            GameLog::LogWarning(System::String::New(kInactiveObject));
        else
            GameLog::LogWarning(
                System::String::Concat(System::String::New(kNoBoxesLead), slotName, System::String::New(kNoBoxesTail)));
    }
}

void BoundingBoxFollower::HandleRebuild(SkeletonRenderer*)
{
    Initialize();
}

// Destroys the polygon colliders found on the game object, whether or not they are in
// colliderTable, then forgets the slot and the match.
void BoundingBoxFollower::DisposeColliders()
{
    System::ArrayOf<PolygonCollider2D*>* colliders = GetComponents<PolygonCollider2D>();
    if (colliders == nullptr || colliders->get_Length() == 0)
        return;
    // The delayed Destroy belongs to a running game, so the editor outside play mode takes
    // DestroyImmediate instead.
    const bool immediate = DazazEngine::Application::get_isEditor() && !DazazEngine::Application::get_isPlaying();
    for (PolygonCollider2D* collider : *colliders)
    {
        if (!Object::ObjectToBool(collider))
            continue;
        if (immediate)
            Object::DestroyImmediate(collider, false);
        else
            Object::Destroy(collider, 0.0f);
    }
    // With slot null, LateUpdate does nothing and Initialize cannot take its early exit until the
    // slot has been found again.
    slot = nullptr;
    currentAttachment = nullptr;
    currentAttachmentName = nullptr;
    currentCollider = nullptr;
    colliderTable->Clear();
    nameTable->Clear();
}

// Disables the colliders but keeps them, the tables and the slot, so following can resume without
// a new search. Since currentAttachment becomes null, the next LateUpdate matches again if the
// slot holds an attachment.
void BoundingBoxFollower::ClearState()
{
    if (colliderTable != nullptr)
        for (auto entry : *colliderTable)
            if (Object::ObjectToBool(entry.value))
                entry.value->set_enabled(false);
    currentAttachment = nullptr;
    currentAttachmentName = nullptr;
    currentCollider = nullptr;
}

void BoundingBoxFollower::MatchAttachment(Attachment* attachment)
{
    auto* box = ro2ded::As<BoundingBoxAttachment>(attachment);
    if (debugMessages && attachment != nullptr && box == nullptr)
        GameLog::LogWarning(System::String::New(kNotBoundingBox));
    // The former collider goes off before the lookup, so it does not stay enabled when the new
    // attachment has no collider of its own.
    if (Object::ObjectToBool(currentCollider))
        currentCollider->set_enabled(false);
    PolygonCollider2D* collider = nullptr;
    // A null attachment, one that is not a bounding box and a box without a table entry all end
    // here, with the three current fields reset together.
    if (box == nullptr || !colliderTable->TryGetValue(box, collider))
    {
        currentCollider = nullptr;
        currentAttachment = nullptr;
        currentAttachmentName = nullptr;
        return;
    }
    currentCollider = collider;
    ro2ded::NullCheck(currentCollider)->set_enabled(true);
    currentAttachment = box;
    currentAttachmentName = nameTable->get_Item(box);
}

void BoundingBoxFollower::OnEnable()
{
    if (Object::ObjectToBool(skeletonRenderer))
    {
        // OnDisable does not unsubscribe, so the handler may still be registered from an earlier
        // enable. Removing it first keeps one subscription; otherwise a second enable would run
        // HandleRebuild twice per rebuild.
        skeletonRenderer->remove_Rebuilt(RebuildHandler());
        skeletonRenderer->add_Rebuilt(RebuildHandler());
    }
    Initialize();
}

void BoundingBoxFollower::Start()
{
    // When OnEnable has already made the colliders, this call ends at the early exit in
    // Initialize.
    Initialize();
}

void BoundingBoxFollower::OnDisable()
{
    if (clearStateOnDisable)
        ClearState();
}

void BoundingBoxFollower::LateUpdate()
{
    // Running late in the frame lets this see attachment changes made during Update. The
    // comparison is by pointer, so an unchanged slot costs no table lookup.
    if (slot != nullptr && slot->attachment != currentAttachment)
        MatchAttachment(slot->attachment);
}

void BoundingBoxFollower::DefineClass(ro2ded::ClassBuilder<BoundingBoxFollower>& c)
{
    typedef BoundingBoxFollower F;
    // The slot name attribute repeats the registered field name skeletonRenderer as text, so a
    // rename has to reach both places.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "BoundingBoxFollower")
        .Parent<DazazEngine::MonoBehaviour>()
        .Attribute<DazazEngine::ComponentMenuAttribute>(&NewBoxFollowerMenu)
        .StaticField("debugMessages", &F::debugMessages, ro2ded::kFieldPublic)
        .Field("skeletonRenderer", &F::skeletonRenderer, ro2ded::kFieldPublic)
        .Field("slotName", &F::slotName, ro2ded::kFieldPublic)
        .MemberAttribute<SlotNameAttribute>(&NewSlotName<"skeletonRenderer", false>)
        .Field("isTrigger", &F::isTrigger, ro2ded::kFieldPublic)
        .Field("clearStateOnDisable", &F::clearStateOnDisable, ro2ded::kFieldPublic)
        .Field("slot", &F::slot, ro2ded::kFieldPrivate)
        .Field("currentAttachment", &F::currentAttachment, ro2ded::kFieldPrivate)
        .Field("currentAttachmentName", &F::currentAttachmentName, ro2ded::kFieldPrivate)
        .Field("currentCollider", &F::currentCollider, ro2ded::kFieldPrivate)
        .Field("colliderTable", &F::colliderTable, ro2ded::kFieldPrivate)
        .Field("nameTable", &F::nameTable, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_Slot", &F::get_Slot)
        .Method("get_CurrentAttachment", &F::get_CurrentAttachment)
        .Method("get_CurrentAttachmentName", &F::get_CurrentAttachmentName)
        .Method("get_CurrentCollider", &F::get_CurrentCollider)
        .Method("get_IsTrigger", &F::get_IsTrigger)
        .Method("Initialize", &F::Initialize)
        .Method("HandleRebuild", &F::HandleRebuild)
        .Method("MatchAttachment", &F::MatchAttachment)
        .Method("ClearState", &F::ClearState)
        .Method("DisposeColliders", &F::DisposeColliders)
        .Method("OnEnable", &F::OnEnable)
        .Method("Start", &F::Start)
        .Method("OnDisable", &F::OnDisable)
        .Method("LateUpdate", &F::LateUpdate);
}
} // namespace SkeletalAnimation
