/*
 * Restores parts of a skeleton to the values held in its setup data, and forwards posing and
 * lookup requests to clips and skins. SetPropertyToSetupPose is the central piece: it splits a
 * property id into a timeline kind and an index, then copies setup fields back or hands over to
 * the smaller helpers for attachments, colors and draw order. No state is kept here; each call
 * changes only the objects passed in or reached from them.
 */
#include "plugins/SkeletalAnimation/SkeletonPoseUtility.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
using timeline_detail::ListItem;

// An empty bone array counts as unweighted, just like a null one.
bool SkeletonPoseUtility::IsWeighted(VertexAttachment* vertexAttachment)
{
    ro2ded::NullCheck(vertexAttachment);
    return vertexAttachment->bones != nullptr && vertexAttachment->bones->get_Length() > 0;
}

// Fixes the last three arguments of the clip's Apply to the same values PoseWithAnimation uses,
// but lets the caller choose the start time and collect fired events.
void SkeletonPoseUtility::ApplyClip(SkeletonClip* clip, Skeleton* skeleton, float lastTime, float time, bool loop,
                                    SkeletonEventList* firedEvents)
{
    ro2ded::NullCheck(clip)->Apply(skeleton, lastTime, time, loop, firedEvents, 1.0f, false, false);
}

void SkeletonPoseUtility::SetPropertyToSetupPose(Skeleton* skeleton, int32_t propertyId)
{
    ro2ded::NullCheck(skeleton);
    // The kind sits in the top 8 bits and the index in the low 24: id 0x03000005 gives kind 3 and
    // index 5. A negative id shifts to a negative kind and is turned away by the range check
    // below.
    int32_t kind = propertyId >> 24;
    int32_t index = propertyId & 0xFFFFFF;
    // Unknown kinds are ignored without an error. The check relies on PathConstraintMix being the
    // highest kind, so a kind added after it must move this bound as well as get a case.
    if (kind < 0 || kind > static_cast<int32_t>(TimelineKind::PathConstraintMix))
        return;
    switch (static_cast<TimelineKind>(kind))
    {
    case TimelineKind::Rotate:
    {
        Bone* bone = ListItem(skeleton->bones, index);
        // The setup value is read through the bone's own data object, so no separate lookup in the
        // skeleton data is needed.
        bone->rotation = bone->data->rotation;
        break;
    }
    case TimelineKind::Translate:
    {
        Bone* bone = ListItem(skeleton->bones, index);
        bone->x = bone->data->x;
        bone->y = bone->data->y;
        break;
    }
    case TimelineKind::Scale:
    {
        Bone* bone = ListItem(skeleton->bones, index);
        bone->scaleX = bone->data->scaleX;
        bone->scaleY = bone->data->scaleY;
        break;
    }
    case TimelineKind::Shear:
    {
        Bone* bone = ListItem(skeleton->bones, index);
        bone->shearX = bone->data->shearX;
        bone->shearY = bone->data->shearY;
        break;
    }
    case TimelineKind::Attachment:
        SetSlotAttachmentToSetupPose(skeleton, index);
        break;
    case TimelineKind::Color:
        SetColorToSetupPose(ListItem(skeleton->slots, index));
        break;
    case TimelineKind::Deform:
        // A deform has no setup copy to restore from; returning to setup means emptying the slot's
        // vertex list.
        ListItem(skeleton->slots, index)->deformVertices->Clear(true);
        break;
    // Events leave nothing on the skeleton to restore; the case is there so that the kind is
    // visibly handled.
    case TimelineKind::Event:
        break;
    case TimelineKind::DrawOrder:
        // The index is not used, as the draw order belongs to the whole skeleton and not to one
        // slot.
        SetDrawOrderToSetupPose(skeleton);
        break;
    case TimelineKind::IkConstraint:
    {
        IkConstraint* constraint = ListItem(skeleton->ikConstraints, index);
        constraint->weight = constraint->data->weight;
        constraint->bendSign = constraint->data->bendSign;
        break;
    }
    case TimelineKind::TransformConstraint:
    {
        TransformConstraint* constraint = ListItem(skeleton->transformConstraints, index);
        TransformConstraintData* data = constraint->data;
        constraint->rotateWeight = data->rotateWeight;
        constraint->translateWeight = data->translateWeight;
        constraint->scaleWeight = data->scaleWeight;
        constraint->shearWeight = data->shearWeight;
        break;
    }
    case TimelineKind::PathConstraintPosition:
    {
        PathConstraint* constraint = ListItem(skeleton->pathConstraints, index);
        // Position, spacing and mix are separate kinds on the same constraint, so each case
        // restores its own fields and leaves the others as they are.
        constraint->position = constraint->data->position;
        break;
    }
    case TimelineKind::PathConstraintSpacing:
    {
        PathConstraint* constraint = ListItem(skeleton->pathConstraints, index);
        constraint->spacing = constraint->data->spacing;
        break;
    }
    case TimelineKind::PathConstraintMix:
    {
        PathConstraint* constraint = ListItem(skeleton->pathConstraints, index);
        constraint->rotateWeight = constraint->data->rotateWeight;
        constraint->translateWeight = constraint->data->translateWeight;
        break;
    }
    }
}

void SkeletonPoseUtility::SetDrawOrderToSetupPose(Skeleton* skeleton)
{
    ItemArrayList<Slot*>* slots = ro2ded::NullCheck(skeleton)->slots;
    ItemArrayList<Slot*>* drawOrder = skeleton->drawOrder;
    // The setup draw order is the order of the slots list itself, so the slots are copied across
    // one by one.
    int32_t n = slots->CheckedCount();
    drawOrder->Clear(false);
    // The loop writes straight into the backing array, so there must be room for n slots before it
    // starts.
    drawOrder->EnsureCapacity(n);
    for (int32_t i = 0; i < n; ++i)
        drawOrder->Items->Data()[i] = slots->Items->Data()[i];
    // Direct writes do not change the list's count, so it is set by hand once the slots are in
    // place.
    drawOrder->Count = n;
}

void SkeletonPoseUtility::SetColorToSetupPose(Slot* slot)
{
    SlotData* data = ro2ded::NullCheck(slot)->data;
    slot->r = data->r;
    slot->g = data->g;
    slot->b = data->b;
    slot->a = data->a;
}

// Needs nothing but the slot: the skeleton is reached through its bone, and the lookup goes by the
// slot's name instead of its index.
void SkeletonPoseUtility::SetAttachmentToSetupPose(Slot* slot)
{
    SlotData* data = ro2ded::NullCheck(slot)->data;
    slot->set_Attachment(slot->bone->skeleton->GetAttachmentByName(data->name, data->attachmentName));
}

void SkeletonPoseUtility::SetSlotAttachmentToSetupPose(Skeleton* skeleton, int32_t slotIndex)
{
    Slot* slot = ListItem(ro2ded::NullCheck(skeleton)->slots, slotIndex);
    System::String* name = slot->data->attachmentName;
    // A slot without a setup attachment name is shown empty in the setup pose, so the attachment
    // is cleared without any lookup.
    if (name == nullptr || name->get_Length() == 0)
        slot->set_Attachment(nullptr);
    else
        slot->set_Attachment(skeleton->GetAttachment(slotIndex, name));
}

void SkeletonPoseUtility::PoseWithAnimation(Skeleton* skeleton, System::String* animationName, float time, bool loop)
{
    // A name the skeleton data does not know leaves the skeleton exactly as it was, with no error.
    // No event list is passed, so a caller that wants events has to use ApplyClip.
    SkeletonClip* clip = ro2ded::NullCheck(skeleton)->data->FindAnimation(animationName);
    if (clip != nullptr)
        clip->Apply(skeleton, 0.0f, time, loop, nullptr, 1.0f, false, false);
}

void SkeletonPoseUtility::SetKeyedItemsToSetupPose(SkeletonClip* clip, Skeleton* skeleton)
{
    // Works through the clip's own Apply and not through SetPropertyToSetupPose. It passes 0 where
    // the posing calls pass 1, and true for the two flags they leave false.
    ro2ded::NullCheck(clip)->Apply(skeleton, 0.0f, 0.0f, false, nullptr, 0.0f, true, true);
}

void SkeletonPoseUtility::FindNamesForSlot(Skin* skin, System::String* slotName, SkeletonData* skeletonData,
                                           ItemArrayList<System::String*>* names)
{
    // Skins are searched by slot index, so the slot name is translated first; the skin then puts
    // its results into the list supplied by the caller.
    int32_t slotIndex = ro2ded::NullCheck(skeletonData)->FindSlotIndex(slotName);
    ro2ded::NullCheck(skin)->FindNamesForSlot(slotIndex, names);
}

void SkeletonPoseUtility::FindAttachmentsForSlot(Skin* skin, System::String* slotName, SkeletonData* skeletonData,
                                                 ItemArrayList<Attachment*>* attachments)
{
    int32_t slotIndex = ro2ded::NullCheck(skeletonData)->FindSlotIndex(slotName);
    ro2ded::NullCheck(skin)->FindAttachmentsForSlot(slotIndex, attachments);
}

void SkeletonPoseUtility::DefineClass(ro2ded::ClassBuilder<SkeletonPoseUtility>& c)
{
    // Abstract and sealed together are how a static class appears in managed metadata: it can be
    // neither instantiated nor derived from.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonPoseUtility")
        .Abstract()
        .Sealed()
        .Method("IsWeighted", &SkeletonPoseUtility::IsWeighted)
        .Method("InheritsRotation", &SkeletonPoseUtility::InheritsRotation)
        .Method("InheritsScale", &SkeletonPoseUtility::InheritsScale)
        .Method("ApplyClip", &SkeletonPoseUtility::ApplyClip)
        .Method("SetPropertyToSetupPose", &SkeletonPoseUtility::SetPropertyToSetupPose)
        .Method("SetDrawOrderToSetupPose", &SkeletonPoseUtility::SetDrawOrderToSetupPose)
        .Method("SetColorToSetupPose", &SkeletonPoseUtility::SetColorToSetupPose)
        .Method("SetAttachmentToSetupPose", &SkeletonPoseUtility::SetAttachmentToSetupPose)
        .Method("SetSlotAttachmentToSetupPose", &SkeletonPoseUtility::SetSlotAttachmentToSetupPose)
        .Method("PoseWithAnimation", &SkeletonPoseUtility::PoseWithAnimation)
        .Method("SetKeyedItemsToSetupPose", &SkeletonPoseUtility::SetKeyedItemsToSetupPose)
        .Method("FindNamesForSlot", &SkeletonPoseUtility::FindNamesForSlot)
        .Method("FindAttachmentsForSlot", &SkeletonPoseUtility::FindAttachmentsForSlot);
}
} // namespace SkeletalAnimation
