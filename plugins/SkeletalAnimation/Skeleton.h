/*
 * Declares a skeleton with its own bones, slots and constraints, while the setup values stay in
 * data. The float setters and AdvanceTime pass through a finite check, and the list getters hand
 * out the live lists, not copies. Constraint changes made through those lists reach updateCache
 * only by way of RebuildUpdateOrder, after which UpdateWorldPose runs the new order. The null
 * defaults last only until the constructor has filled the lists.
 */
#pragma once

#include <cstdint>

#include "Runtime/core/log/FiniteValueCheck.h"
#include "gamebase/GenericInstances/ItemArrayList.h"
#include "plugins/SkeletalAnimation/Bone.h"
#include "plugins/SkeletalAnimation/IkConstraint.h"
#include "plugins/SkeletalAnimation/PathConstraint.h"
#include "plugins/SkeletalAnimation/SkeletonData.h"
#include "plugins/SkeletalAnimation/Slot.h"
#include "plugins/SkeletalAnimation/TransformConstraint.h"

namespace SkeletalAnimation
{
// The runtime instance of a SkeletonData: its own bones, slots, draw order
// and constraints, the update order, the active skin and the placement.
struct Skeleton : System::Object
{
    // Source of the setup values that the reset methods copy back, and of the default skin.
    SkeletonData* data = nullptr;
    // In data order with each parent ahead of its children, hence the root at position 0.
    ItemArrayList<Bone*>* bones = nullptr;
    ItemArrayList<Slot*>* slots = nullptr;
    // The same objects as in slots but in drawing sequence, so this list may be reordered while
    // slots must keep its indices.
    ItemArrayList<Slot*>* drawOrder = nullptr;
    ItemArrayList<IkConstraint*>* ikConstraints = nullptr;
    ItemArrayList<TransformConstraint*>* transformConstraints = nullptr;
    ItemArrayList<PathConstraint*>* pathConstraints = nullptr;
    // Bones and constraints in running order. A bone may occur more than once.
    ItemArrayList<PoseUpdatable*>* updateCache = nullptr;
    // Ik children whose applied values UpdateWorldPose loads from the local ones before the order
    // runs.
    ItemArrayList<Bone*>* resetBones = nullptr;
    // Null until a skin is set, and lookups then use the default skin alone.
    Skin* skin = nullptr;
    // The constructor raises all four to 1, so a new skeleton is untinted and opaque.
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    float time = 0.0f;
    bool flipX = false, flipY = false;
    float x = 0.0f, y = 0.0f;

    explicit Skeleton(SkeletonData* data);

    SkeletonData* get_Data() { return data; }
    ItemArrayList<Bone*>* get_Bones() { return bones; }
    ItemArrayList<PoseUpdatable*>* get_UpdateCacheList() { return updateCache; }
    ItemArrayList<Slot*>* get_Slots() { return slots; }
    ItemArrayList<Slot*>* get_DrawOrder() { return drawOrder; }
    ItemArrayList<IkConstraint*>* get_IkConstraints() { return ikConstraints; }
    ItemArrayList<TransformConstraint*>* get_TransformConstraints() { return transformConstraints; }
    ItemArrayList<PathConstraint*>* get_PathConstraints() { return pathConstraints; }
    float get_R() { return r; }
    void set_R(float value) { SetFinite("Skeleton.R", r, value); }
    float get_G() { return g; }
    void set_G(float value) { SetFinite("Skeleton.G", g, value); }
    float get_B() { return b; }
    void set_B(float value) { SetFinite("Skeleton.B", b, value); }
    float get_A() { return a; }
    void set_A(float value) { SetFinite("Skeleton.A", a, value); }
    float get_Time() { return time; }
    void set_Time(float value) { SetFinite("Skeleton.Time", time, value); }
    float get_X() { return x; }
    void set_X(float value) { SetFinite("Skeleton.X", x, value); }
    float get_Y() { return y; }
    void set_Y(float value) { SetFinite("Skeleton.Y", y, value); }
    bool get_FlipX() { return flipX; }
    void set_FlipX(bool value) { flipX = value; }
    bool get_FlipY() { return flipY; }
    void set_FlipY(bool value) { flipY = value; }
    Skin* get_Skin() { return skin; }
    // Replaces the field alone. The slots keep their attachments, unlike with SetSkin, which also
    // fills or exchanges them.
    void set_Skin(Skin* value) { skin = value; }
    // A NaN or an infinity from a script would spread to every bone, vertex
    // and colour: it is refused with a warning and the skeleton keeps its value.
    void SetFinite(const char* member, float& field, float value)
    {
        if (CheckFiniteValue(member, ro2ded::ToUtf8(SkeletonName()).c_str(), value))
            field = value;
    }
    // Allows for missing data so that a warning can still be written.
    System::String* SkeletonName() { return data != nullptr ? data->name : nullptr; }
    // Relies on parents coming first in bones, and gives null for a skeleton without bones.
    Bone* get_RootBone() { return bones->Count == 0 ? nullptr : bones->Items->Data()[0]; }

    // Needed after constraints are added, removed or given another order value, since the pose
    // follows the stored order.
    void RebuildUpdateOrder();
    void UpdateWorldPose();
    void ResetToSetupPose();
    void ResetBonesToSetupPose();
    void ResetSlotsToSetupPose();
    void AdvanceTime(float delta)
    {
        // Only the step is checked, not the sum. A refused step leaves time where it was.
        if (CheckFiniteValue("Skeleton.AdvanceTime delta", ro2ded::ToUtf8(SkeletonName()).c_str(), delta))
            time += delta;
    }

    Bone* FindBone(System::String* boneName);
    int32_t FindBoneIndex(System::String* boneName);
    Slot* FindSlot(System::String* slotName);
    int32_t FindSlotIndex(System::String* slotName);
    IkConstraint* FindIkConstraint(System::String* constraintName);
    TransformConstraint* FindTransformConstraint(System::String* constraintName);
    PathConstraint* FindPathConstraint(System::String* constraintName);
    Attachment* GetAttachment(int32_t slotIndex, System::String* attachmentName);
    Attachment* GetAttachmentByName(System::String* slotName, System::String* attachmentName);
    void SetAttachment(System::String* slotName, System::String* attachmentName);
    // The script binding's form: a script's null arrives as no text, and no
    // attachment is named by no text, so an empty name empties the slot.
    void SetAttachmentOrNone(System::String* slotName, System::String* attachmentName)
    {
        // Null is passed on unchanged and empties the slot as well, so null and a text of length 0
        // end the same way in SetAttachment.
        const bool none = attachmentName != nullptr && attachmentName->get_Length() == 0;
        SetAttachment(slotName, none ? nullptr : attachmentName);
    }
    void SetSkinByName(System::String* skinName);
    void SetSkin(Skin* newSkin);

    static void DefineClass(ro2ded::ClassBuilder<Skeleton>& c);

private:
    // These helpers rely on the cleared lists and flags that RebuildUpdateOrder prepares, so they
    // are not for use on their own.
    void SortIkConstraint(IkConstraint* constraint);
    void SortTransformConstraint(TransformConstraint* constraint);
    void SortPathConstraint(PathConstraint* constraint);
    void SortPathAttachmentsOfSkin(Skin* skin, int32_t slotIndex, Bone* slotBone);
    void SortPathAttachment(Attachment* attachment, Bone* slotBone);
    void SortBone(Bone* bone);
    static void ResetSorted(ItemArrayList<Bone*>* bones);
};
} // namespace SkeletalAnimation
