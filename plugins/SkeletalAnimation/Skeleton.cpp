/*
 * Builds a posable skeleton from a SkeletonData and works out the order in which its bones and
 * constraints are computed. The constructor makes bones, slots and constraints in data order, then
 * RebuildUpdateOrder fills updateCache through the Sort helpers, which use each bone's sorted flag
 * to tell what is already placed. UpdateWorldPose only walks that stored order, so it has to be
 * rebuilt after the constraint lists or their bones change. The reset methods copy setup values
 * back from the data, and the skin methods decide which attachment a slot gets, the active skin
 * first and the default skin second.
 */
#include "plugins/SkeletalAnimation/Skeleton.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "plugins/SkeletalAnimation/NameLookup.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
// The sequence matters: bones first, then the slots that point at them, then the constraints,
// which are handed this and so find bones and slots in place. A null argument raises before data
// is set.
Skeleton::Skeleton(SkeletonData* data_)
{
    updateCache = ro2ded::New<ItemArrayList<PoseUpdatable*>>();
    resetBones = ro2ded::New<ItemArrayList<Bone*>>();
    r = g = b = a = 1.0f;
    if (data_ == nullptr)
        ro2ded::RaiseArgumentNullException("data");
    data = data_;

    int32_t boneCount = data_->bones->Count;
    bones = ro2ded::New<ItemArrayList<Bone*>>(boneCount);
    for (int32_t i = 0; i < boneCount; ++i)
    {
        BoneData* boneData = data_->bones->Items->Data()[i];
        Bone* bone;
        if (boneData->parent == nullptr)
            bone = ro2ded::New<Bone>(boneData, this, nullptr);
        else
        {
            // Parents come first in the data; a later index is not supported
            // and raises rather than reading past the bones made so far.
            int32_t parentIndex = boneData->parent->index;
            // The unsigned cast folds two checks into one: -1 becomes 4294967295 and fails as
            // well. With two bones made so far Count is 2, so a parent index of 0 or 1 passes and
            // 2 raises.
            if (static_cast<uint32_t>(parentIndex) >= static_cast<uint32_t>(bones->Count))
                ro2ded::RaiseIndexOutOfRangeException();
            Bone* parent = bones->Items->Data()[parentIndex];
            bone = ro2ded::New<Bone>(boneData, this, parent);
            // ResetSorted walks down through children, so a bone missing from its parent's list
            // would not be placed again after a constraint that moves the parent.
            parent->children->Add(bone);
        }
        bones->Add(bone);
    }

    int32_t slotCount = data_->slots->Count;
    slots = ro2ded::New<ItemArrayList<Slot*>>(slotCount);
    // Starts as the same Slot objects in the same sequence. Reordering it leaves slots alone, and
    // with it the slot indices that skins use in their keys.
    drawOrder = ro2ded::New<ItemArrayList<Slot*>>(slotCount);
    for (int32_t i = 0; i < slotCount; ++i)
    {
        SlotData* slotData = data_->slots->Items->Data()[i];
        // The data's bone index can be used directly because bones was filled in that same
        // sequence.
        int32_t boneIndex = ro2ded::NullCheck(slotData->boneData)->index;
        if (static_cast<uint32_t>(boneIndex) >= static_cast<uint32_t>(bones->Count))
            ro2ded::RaiseIndexOutOfRangeException();
        Slot* slot = ro2ded::New<Slot>(slotData, bones->Items->Data()[boneIndex]);
        slots->Add(slot);
        drawOrder->Add(slot);
    }

    int32_t ikCount = data_->ikConstraints->Count;
    ikConstraints = ro2ded::New<ItemArrayList<IkConstraint*>>(ikCount);
    for (int32_t i = 0; i < ikCount; ++i)
        ikConstraints->Add(ro2ded::New<IkConstraint>(data_->ikConstraints->Items->Data()[i], this));
    int32_t transformCount = data_->transformConstraints->Count;
    transformConstraints = ro2ded::New<ItemArrayList<TransformConstraint*>>(transformCount);
    for (int32_t i = 0; i < transformCount; ++i)
        transformConstraints->Add(
            ro2ded::New<TransformConstraint>(data_->transformConstraints->Items->Data()[i], this));
    int32_t pathCount = data_->pathConstraints->Count;
    pathConstraints = ro2ded::New<ItemArrayList<PathConstraint*>>(pathCount);
    for (int32_t i = 0; i < pathCount; ++i)
        pathConstraints->Add(ro2ded::New<PathConstraint>(data_->pathConstraints->Items->Data()[i], this));

    // The order must exist before the first pose: with an empty updateCache UpdateWorldPose would
    // compute nothing.
    RebuildUpdateOrder();
    UpdateWorldPose();
}

// The first constraint of a kind with that order value, or null.
template <typename T> T* FirstWithOrder(ItemArrayList<T*>* constraints, int32_t order)
{
    for (int32_t i = 0; i < constraints->Count; ++i)
    {
        T* constraint = constraints->Items->Data()[i];
        if (constraint->data->order == order)
            return constraint;
    }
    return nullptr;
}

// Sorts by need, not by hierarchy alone. For each constraint the bones it reads or moves go in
// first, then the constraint itself, then the flags of the bones below are cleared so that they
// are placed again. A bone can therefore stand in updateCache more than once, before a constraint
// and after it.
void Skeleton::RebuildUpdateOrder()
{
    updateCache->Clear(true);
    resetBones->Clear(true);
    int32_t boneCount = bones->Count;
    Bone** boneItems = bones->Items->Data();
    // A set flag means placed and not disturbed by a constraint since. Flags left from an earlier
    // build would make SortBone skip bones that the emptied list no longer holds.
    for (int32_t i = 0; i < boneCount; ++i)
        boneItems[i]->sorted = false;

    // One constraint per order value, the first found; a duplicate or an
    // order outside 0 .. n-1 is never placed and never runs.
    int32_t n = ikConstraints->Count + transformConstraints->Count + pathConstraints->Count;
    for (int32_t order = 0; order < n; ++order)
    {
        // On a shared order value the kind decides: ik before transform before path. With one
        // constraint of each kind at orders 0, 0 and 1, n is 3: order 0 places the ik one and
        // drops the transform one, order 1 places the path one and order 2 finds nothing.
        IkConstraint* ik = FirstWithOrder(ikConstraints, order);
        if (ik != nullptr)
        {
            SortIkConstraint(ik);
            continue;
        }
        TransformConstraint* transform = FirstWithOrder(transformConstraints, order);
        if (transform != nullptr)
        {
            SortTransformConstraint(transform);
            continue;
        }
        PathConstraint* path = FirstWithOrder(pathConstraints, order);
        if (path != nullptr)
            SortPathConstraint(path);
    }
    // Picks up the bones no constraint asked for and the descendants whose flag a constraint
    // cleared. Bones still marked are skipped.
    for (int32_t i = 0; i < boneCount; ++i)
        SortBone(boneItems[i]);
}

// Example with constrained bones thigh and shin, a foot below shin, thigh and target both roots
// and nothing placed yet: target goes in, then thigh, then the constraint. Shin is only marked,
// and foot is left to the final sweep, so the list reads target, thigh, constraint, foot.
void Skeleton::SortIkConstraint(IkConstraint* constraint)
{
    SortBone(ro2ded::NullCheck(constraint->target));
    ItemArrayList<Bone*>* constrained = constraint->bones;
    // With no bones to move there is nothing to reset, yet the constraint still takes its place
    // behind its target.
    if (constrained->Count == 0)
    {
        updateCache->Add(constraint);
        return;
    }
    Bone* parent = ro2ded::NullCheck(constrained->Items->Data()[0]);
    SortBone(parent);
    Bone* child = ro2ded::NullCheck(constrained->Items->Data()[constrained->Count - 1]);
    // A child not in the list yet has no update of its own ahead of the constraint, so
    // UpdateWorldPose has to load its applied values first. The list is searched instead of
    // reading the flag, since the flag may have been cleared while an earlier entry remains. With
    // a single bone, child and parent are the same and already placed.
    if (constrained->Count > 1 && !updateCache->Contains(child))
        resetBones->Add(child);
    updateCache->Add(constraint);
    ResetSorted(parent->children);
    // Must follow the reset, which clears the child's flag when it is below parent. Left cleared,
    // SortBone would add the child again behind the constraint.
    child->sorted = true;
}

// The constrained bones and their ancestors go in ahead of the constraint. What hangs below them
// is then cleared, so that it is placed again behind it and follows the moved bones.
void Skeleton::SortTransformConstraint(TransformConstraint* constraint)
{
    SortBone(ro2ded::NullCheck(constraint->target));
    ItemArrayList<Bone*>* constrained = constraint->bones;
    int32_t n = constrained->Count;
    for (int32_t i = 0; i < n; ++i)
        SortBone(ro2ded::NullCheck(constrained->Items->Data()[i]));
    updateCache->Add(constraint);
    for (int32_t i = 0; i < n; ++i)
        ResetSorted(constrained->Items->Data()[i]->children);
    // A separate loop, because one constrained bone may be below another. With hand and arm both
    // constrained and hand listed first, marking inside the loop above would set hand and then
    // lose it again when arm's children are reset.
    for (int32_t i = 0; i < n; ++i)
        constrained->Items->Data()[i]->sorted = true;
}

// The bones of each path that the data's skins could put in the target slot go before the
// constraint, so switching among those skins needs no new order. The constrained bones are then
// handled as in SortTransformConstraint.
void Skeleton::SortPathConstraint(PathConstraint* constraint)
{
    Slot* slot = ro2ded::NullCheck(constraint->target);
    int32_t slotIndex = slot->data->index;
    Bone* slotBone = slot->bone;
    if (skin != nullptr)
        SortPathAttachmentsOfSkin(skin, slotIndex, slotBone);
    // A skin met twice, here or in the loop over all skins, costs time only, as SortBone returns
    // at once for a marked bone.
    if (data->defaultSkin != nullptr && data->defaultSkin != skin)
        SortPathAttachmentsOfSkin(data->defaultSkin, slotIndex, slotBone);
    for (int32_t i = 0; i < data->skins->Count; ++i)
        SortPathAttachmentsOfSkin(data->skins->Items->Data()[i], slotIndex, slotBone);
    // The slot's present attachment need not come from one of the skins above. An empty slot
    // passes null, which is ignored.
    SortPathAttachment(slot->attachment, slotBone);

    ItemArrayList<Bone*>* constrained = constraint->bones;
    int32_t n = constrained->Count;
    for (int32_t i = 0; i < n; ++i)
        SortBone(ro2ded::NullCheck(constrained->Items->Data()[i]));
    updateCache->Add(constraint);
    for (int32_t i = 0; i < n; ++i)
        ResetSorted(constrained->Items->Data()[i]->children);
    for (int32_t i = 0; i < n; ++i)
        constrained->Items->Data()[i]->sorted = true;
}

// Scans the whole skin because only the slotIndex part of the key is compared, and one slot can
// have several attachments.
void Skeleton::SortPathAttachmentsOfSkin(Skin* fromSkin, int32_t slotIndex, Bone* slotBone)
{
    for (auto entry : *fromSkin->attachments)
    {
        if (entry.key.slotIndex == slotIndex)
            SortPathAttachment(entry.value, slotBone);
    }
}

// Null and attachments other than paths place no bones.
void Skeleton::SortPathAttachment(Attachment* attachment, Bone* slotBone)
{
    if (attachment == nullptr || !ro2ded::IsInstance(attachment, ro2ded::ClassOf<PathAttachment>()))
        return;
    System::ArrayOf<int32_t>* pathBones = static_cast<PathAttachment*>(attachment)->bones;
    // Without a bone list, the slot's bone is the one that has to be placed first.
    if (pathBones == nullptr)
    {
        SortBone(slotBone);
        return;
    }
    // Runs of a count and that many bone indices; indices come from files.
    int32_t length = pathBones->get_Length();
    const int32_t* items = pathBones->Data();
    for (int32_t i = 0; i < length;)
    {
        // Example: 2, 4, 7, 1, 3 is a run of two with bones 4 and 7, then a run of one with bone
        // 3. A count of 0 is accepted and places nothing.
        int32_t count = items[i++];
        // Compared with the items left, since the sum i + count could overflow for a huge count.
        // With length 5 and i at 4, a count of 2 exceeds the single item left and raises.
        if (count < 0 || count > length - i)
            ro2ded::RaiseIndexOutOfRangeException();
        for (int32_t end = i + count; i < end; ++i)
        {
            int32_t boneIndex = items[i];
            if (static_cast<uint32_t>(boneIndex) >= static_cast<uint32_t>(bones->Count))
                ro2ded::RaiseIndexOutOfRangeException();
            SortBone(bones->Items->Data()[boneIndex]);
        }
    }
}

// Climbs to the nearest marked ancestor and adds bones on the way back down, so a parent is added
// before its child. With hip, thigh and shin unplaced, asking for shin adds hip, thigh, shin;
// asking again adds nothing.
void Skeleton::SortBone(Bone* bone)
{
    if (bone->sorted)
        return;
    if (bone->parent != nullptr)
        SortBone(bone->parent);
    bone->sorted = true;
    updateCache->Add(bone);
}

// Clears flags down the tree but removes nothing from updateCache, which is how a bone comes by a
// second entry. It does not go below an unmarked bone, relying on SortBone marking parents before
// their children.
void Skeleton::ResetSorted(ItemArrayList<Bone*>* list)
{
    int32_t n = list->Count;
    for (int32_t i = 0; i < n; ++i)
    {
        Bone* bone = list->Items->Data()[i];
        if (bone->sorted)
            ResetSorted(bone->children);
        bone->sorted = false;
    }
}

// Runs the stored order once from front to back. It does not sort, nor notice that bones or
// constraints changed since the last RebuildUpdateOrder.
void Skeleton::UpdateWorldPose()
{
    int32_t resetCount = resetBones->Count;
    Bone** resetItems = resetBones->Items->Data();
    for (int32_t i = 0; i < resetCount; ++i)
    {
        // These ik children have no entry of their own ahead of their constraint, so without this
        // copy the constraint would meet the applied values left from the previous pose.
        Bone* bone = resetItems[i];
        bone->appliedX = bone->x;
        bone->appliedY = bone->y;
        bone->appliedRotation = bone->rotation;
        bone->appliedScaleX = bone->scaleX;
        bone->appliedScaleY = bone->scaleY;
        bone->appliedShearX = bone->shearX;
        bone->appliedShearY = bone->shearY;
        bone->appliedValid = true;
    }
    // Count and storage are read once, so nothing run from the loop may add to updateCache or
    // clear it.
    int32_t n = updateCache->Count;
    PoseUpdatable** items = updateCache->Items->Data();
    const auto* boneClass = ro2ded::ClassOf<Bone>();
    for (int32_t i = 0; i < n; ++i)
    {
        PoseUpdatable* entry = items[i];
        // Bones are most of the order: called directly, without the slot.
        if (entry->klass == boneClass)
            static_cast<Bone*>(entry)->UpdateImpl();
        else
            entry->Update();
    }
}

// Puts setup values back without calling UpdateWorldPose, so the caller runs that afterwards to
// see the result in the world pose.
void Skeleton::ResetToSetupPose()
{
    ResetBonesToSetupPose();
    ResetSlotsToSetupPose();
}

// Covers the constraints' weights and settings as well as the bones. Their targets, their bone
// lists and the update order stay as they are.
void Skeleton::ResetBonesToSetupPose()
{
    for (int32_t i = 0; i < bones->Count; ++i)
        bones->Items->Data()[i]->ResetToSetupPose();
    for (int32_t i = 0; i < ikConstraints->Count; ++i)
    {
        IkConstraint* constraint = ikConstraints->Items->Data()[i];
        constraint->bendSign = constraint->data->bendSign;
        constraint->weight = constraint->data->weight;
    }
    for (int32_t i = 0; i < transformConstraints->Count; ++i)
    {
        TransformConstraint* constraint = transformConstraints->Items->Data()[i];
        TransformConstraintData* setup = constraint->data;
        constraint->rotateWeight = setup->rotateWeight;
        constraint->translateWeight = setup->translateWeight;
        constraint->scaleWeight = setup->scaleWeight;
        constraint->shearWeight = setup->shearWeight;
    }
    for (int32_t i = 0; i < pathConstraints->Count; ++i)
    {
        PathConstraint* constraint = pathConstraints->Items->Data()[i];
        PathConstraintData* setup = constraint->data;
        constraint->position = setup->position;
        constraint->spacing = setup->spacing;
        constraint->rotateWeight = setup->rotateWeight;
        constraint->translateWeight = setup->translateWeight;
    }
}

// Refilling drawOrder from slots undoes any reordering, since slots itself keeps the data's
// sequence.
void Skeleton::ResetSlotsToSetupPose()
{
    drawOrder->Clear(true);
    for (int32_t i = 0; i < slots->Count; ++i)
        drawOrder->Add(slots->Items->Data()[i]);
    for (int32_t i = 0; i < slots->Count; ++i)
        slots->Items->Data()[i]->ResetToSetupPose();
}

Bone* Skeleton::FindBone(System::String* boneName)
{
    return FindByName(bones, boneName, "boneName", DataName());
}

// Bones are made in data order, so a position in bones is also that bone's position in
// data->bones.
int32_t Skeleton::FindBoneIndex(System::String* boneName)
{
    return FindIndexByName(bones, boneName, "boneName", DataName());
}

Slot* Skeleton::FindSlot(System::String* slotName)
{
    return FindByName(slots, slotName, "slotName", DataName());
}

// Slots keep the data's order too, so a slot's position here fits GetAttachment and the slot keys
// of a skin.
int32_t Skeleton::FindSlotIndex(System::String* slotName)
{
    return FindIndexByName(slots, slotName, "slotName", DataName());
}

IkConstraint* Skeleton::FindIkConstraint(System::String* constraintName)
{
    return FindByName(ikConstraints, constraintName, "constraintName", DataName());
}

TransformConstraint* Skeleton::FindTransformConstraint(System::String* constraintName)
{
    return FindByName(transformConstraints, constraintName, "constraintName", DataName());
}

PathConstraint* Skeleton::FindPathConstraint(System::String* constraintName)
{
    return FindByName(pathConstraints, constraintName, "constraintName", DataName());
}

// The active skin overrides the default one name by name: what it lacks is still looked up in the
// default skin. Null means neither has the attachment; a null name raises.
Attachment* Skeleton::GetAttachment(int32_t slotIndex, System::String* attachmentName)
{
    if (attachmentName == nullptr)
        ro2ded::RaiseArgumentNullException("attachmentName");
    if (skin != nullptr)
    {
        Attachment* attachment = skin->GetAttachment(slotIndex, attachmentName);
        if (attachment != nullptr)
            return attachment;
    }
    if (data->defaultSkin != nullptr)
        return data->defaultSkin->GetAttachment(slotIndex, attachmentName);
    return nullptr;
}

// Resolves the slot name through data, whose slot order this skeleton's slots share.
Attachment* Skeleton::GetAttachmentByName(System::String* slotName, System::String* attachmentName)
{
    return GetAttachment(data->FindSlotIndex(slotName), attachmentName);
}

// Acts on the first slot of that name. A null attachmentName empties it, while a name that neither
// the active nor the default skin knows raises before the slot is touched.
void Skeleton::SetAttachment(System::String* slotName, System::String* attachmentName)
{
    if (slotName == nullptr)
        ro2ded::RaiseArgumentNullException("slotName");
    for (int32_t i = 0; i < slots->Count; ++i)
    {
        Slot* slot = slots->Items->Data()[i];
        if (!System::String::Equals(slot->data->name, slotName))
            continue;
        if (attachmentName == nullptr)
        {
            slot->SetAttachment(nullptr);
            return;
        }
        // The loop position doubles as the slot index of the skin lookup because slots follows the
        // data.
        Attachment* attachment = GetAttachment(i, attachmentName);
        if (attachment == nullptr)
        {
            System::String* message =
                System::String::Concat(System::String::New("Attachment not found: "), attachmentName,
                                       System::String::New(", for slot: "), slotName);
            ro2ded::Raise(ro2ded::New<System::Exception>(message));
        }
        slot->SetAttachment(attachment);
        return;
    }
    System::String* message = System::String::Concat(System::String::New("Slot not found: "), slotName);
    ro2ded::Raise(ro2ded::New<System::Exception>(message));
}

// An unknown name raises and leaves the current skin in place. A known one goes through SetSkin,
// so the slots are updated as well.
void Skeleton::SetSkinByName(System::String* skinName)
{
    Skin* found = data->FindSkin(skinName);
    if (found == nullptr)
    {
        System::String* message = System::String::Concat(System::String::New("Skin not found: "), skinName);
        ro2ded::Raise(ro2ded::New<System::ArgumentException>(message, System::String::New("skinName")));
    }
    SetSkin(found);
}

// There are three cases. Null only clears the field and leaves the slots' attachments alone. With
// a skin already active, AttachAll gets the skeleton and the old skin to work from. With none
// active, the slots are filled by the attachment names of their setup data.
void Skeleton::SetSkin(Skin* newSkin)
{
    if (newSkin != nullptr)
    {
        if (skin != nullptr)
            newSkin->AttachAll(this, skin);
        else
        {
            for (int32_t i = 0; i < slots->Count; ++i)
            {
                Slot* slot = slots->Items->Data()[i];
                System::String* name = slot->data->attachmentName;
                if (name == nullptr)
                    continue;
                // A slot for which the new skin has nothing keeps the attachment it holds.
                Attachment* attachment = newSkin->GetAttachment(i, name);
                if (attachment != nullptr)
                    slot->SetAttachment(attachment);
            }
        }
    }
    // Assigned last, because AttachAll above still needs the old skin.
    skin = newSkin;
}

// Registers fields and methods under the names given as strings. GetAttachmentByName and
// SetSkinByName go in as overloads of GetAttachment and SetSkin, told apart by their parameters,
// so renaming a C++ method leaves the registered name unchanged.
void Skeleton::DefineClass(ro2ded::ClassBuilder<Skeleton>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "Skeleton")
        .Field("data", &Skeleton::data, ro2ded::kFieldPrivate)
        .Field("bones", &Skeleton::bones, ro2ded::kFieldPrivate)
        .Field("slots", &Skeleton::slots, ro2ded::kFieldPrivate)
        .Field("drawOrder", &Skeleton::drawOrder, ro2ded::kFieldPrivate)
        .Field("ikConstraints", &Skeleton::ikConstraints, ro2ded::kFieldPrivate)
        .Field("transformConstraints", &Skeleton::transformConstraints, ro2ded::kFieldPrivate)
        .Field("pathConstraints", &Skeleton::pathConstraints, ro2ded::kFieldPrivate)
        .Field("updateCache", &Skeleton::updateCache, ro2ded::kFieldPrivate)
        .Field("resetBones", &Skeleton::resetBones, ro2ded::kFieldPrivate)
        .Field("skin", &Skeleton::skin, ro2ded::kFieldPrivate)
        .Field("r", &Skeleton::r, ro2ded::kFieldPrivate)
        .Field("g", &Skeleton::g, ro2ded::kFieldPrivate)
        .Field("b", &Skeleton::b, ro2ded::kFieldPrivate)
        .Field("a", &Skeleton::a, ro2ded::kFieldPrivate)
        .Field("time", &Skeleton::time, ro2ded::kFieldPrivate)
        .Field("flipX", &Skeleton::flipX, ro2ded::kFieldPrivate)
        .Field("flipY", &Skeleton::flipY, ro2ded::kFieldPrivate)
        .Field("x", &Skeleton::x, ro2ded::kFieldPrivate)
        .Field("y", &Skeleton::y, ro2ded::kFieldPrivate)
        .Constructor<SkeletonData*>()
        .Method("get_Data", &Skeleton::get_Data)
        .Method("get_Bones", &Skeleton::get_Bones)
        .Method("get_UpdateCacheList", &Skeleton::get_UpdateCacheList)
        .Method("get_Slots", &Skeleton::get_Slots)
        .Method("get_DrawOrder", &Skeleton::get_DrawOrder)
        .Method("get_IkConstraints", &Skeleton::get_IkConstraints)
        .Method("get_TransformConstraints", &Skeleton::get_TransformConstraints)
        .Method("get_PathConstraints", &Skeleton::get_PathConstraints)
        .Method("get_RootBone", &Skeleton::get_RootBone)
        .Method("get_R", &Skeleton::get_R)
        .Method("set_R", &Skeleton::set_R)
        .Method("get_G", &Skeleton::get_G)
        .Method("set_G", &Skeleton::set_G)
        .Method("get_B", &Skeleton::get_B)
        .Method("set_B", &Skeleton::set_B)
        .Method("get_A", &Skeleton::get_A)
        .Method("set_A", &Skeleton::set_A)
        .Method("get_Time", &Skeleton::get_Time)
        .Method("set_Time", &Skeleton::set_Time)
        .Method("get_X", &Skeleton::get_X)
        .Method("set_X", &Skeleton::set_X)
        .Method("get_Y", &Skeleton::get_Y)
        .Method("set_Y", &Skeleton::set_Y)
        .Method("get_FlipX", &Skeleton::get_FlipX)
        .Method("set_FlipX", &Skeleton::set_FlipX)
        .Method("get_FlipY", &Skeleton::get_FlipY)
        .Method("set_FlipY", &Skeleton::set_FlipY)
        .Method("get_Skin", &Skeleton::get_Skin)
        .Method("set_Skin", &Skeleton::set_Skin)
        .Method("RebuildUpdateOrder", &Skeleton::RebuildUpdateOrder)
        .Method("UpdateWorldPose", &Skeleton::UpdateWorldPose)
        .Method("ResetToSetupPose", &Skeleton::ResetToSetupPose)
        .Method("ResetBonesToSetupPose", &Skeleton::ResetBonesToSetupPose)
        .Method("ResetSlotsToSetupPose", &Skeleton::ResetSlotsToSetupPose)
        .Method("AdvanceTime", &Skeleton::AdvanceTime)
        .Method("FindBone", &Skeleton::FindBone)
        .Method("FindBoneIndex", &Skeleton::FindBoneIndex)
        .Method("FindSlot", &Skeleton::FindSlot)
        .Method("FindSlotIndex", &Skeleton::FindSlotIndex)
        .Method("FindIkConstraint", &Skeleton::FindIkConstraint)
        .Method("FindTransformConstraint", &Skeleton::FindTransformConstraint)
        .Method("FindPathConstraint", &Skeleton::FindPathConstraint)
        .Method("GetAttachment", &Skeleton::GetAttachment)
        .Method("GetAttachment", &Skeleton::GetAttachmentByName)
        .Method("SetAttachment", &Skeleton::SetAttachment)
        .Method("SetSkin", &Skeleton::SetSkinByName)
        .Method("SetSkin", &Skeleton::SetSkin);
}
} // namespace SkeletalAnimation
