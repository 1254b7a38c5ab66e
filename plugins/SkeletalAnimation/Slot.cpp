/*
 * Holds the changing state of one slot: its colour, its attachment, the time the attachment was
 * set and its deform vertices. Attachment changes go through set_Attachment, which restarts the
 * clock and drops the old vertices. Times are measured against the clock of the skeleton reached
 * through the bone.
 */
#include "plugins/SkeletalAnimation/Slot.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"

namespace SkeletalAnimation
{
Slot::Slot(SlotData* data_, Bone* bone_)
{
    // The list must exist before ResetToSetupPose runs below, since the setter it calls clears it.
    deformVertices = ro2ded::New<ItemArrayList<float>>();
    if (data_ == nullptr)
        ro2ded::RaiseArgumentNullException("data");
    if (bone_ == nullptr)
        ro2ded::RaiseArgumentNullException("bone");
    data = data_;
    bone = bone_;
    ResetToSetupPose();
}

void Slot::set_Attachment(Attachment* value)
{
    // Setting the same object again keeps its time and deform vertices.
    if (attachment == value)
        return;
    attachment = value;
    attachmentTime = bone->skeleton->time;
    // Deform vertices belong to the attachment they were made for and would distort another one.
    deformVertices->Clear(false);
}

float Slot::get_AttachmentTime()
{
    // The field stores a start time, not an age: set at 3.5 and read at skeleton time 5, it gives
    // 1.5.
    return bone->skeleton->time - attachmentTime;
}

void Slot::set_AttachmentTime(float value)
{
    // Inverse of the getter: an age of 1.5 at skeleton time 5 is stored as 3.5.
    attachmentTime = bone->skeleton->time - value;
}

void Slot::ResetToSetupPose()
{
    r = data->r;
    g = data->g;
    b = data->b;
    a = data->a;
    if (data->attachmentName == nullptr)
    {
        // A slot that is already empty passes through the setter unchanged.
        set_Attachment(nullptr);
        return;
    }
    // Cleared first so that the setter runs in full even for the same object.
    attachment = nullptr;
    set_Attachment(bone->skeleton->GetAttachment(data->index, data->attachmentName));
}

void Slot::DefineClass(ro2ded::ClassBuilder<Slot>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "Slot")
        .Field("data", &Slot::data, ro2ded::kFieldPrivate)
        .Field("bone", &Slot::bone, ro2ded::kFieldPrivate)
        .Field("r", &Slot::r, ro2ded::kFieldPrivate)
        .Field("g", &Slot::g, ro2ded::kFieldPrivate)
        .Field("b", &Slot::b, ro2ded::kFieldPrivate)
        .Field("a", &Slot::a, ro2ded::kFieldPrivate)
        .Field("attachment", &Slot::attachment, ro2ded::kFieldPrivate)
        .Field("attachmentTime", &Slot::attachmentTime, ro2ded::kFieldPrivate)
        .Field("deformVertices", &Slot::deformVertices, ro2ded::kFieldPrivate)
        .Constructor<SlotData*, Bone*>()
        .Method("get_Skeleton", &Slot::get_Skeleton)
        .Method("get_Attachment", &Slot::get_Attachment)
        .Method("set_Attachment", &Slot::set_Attachment)
        .Method("get_AttachmentVertices", &Slot::get_AttachmentVertices)
        .Method("set_AttachmentVertices", &Slot::set_AttachmentVertices)
        .Method("get_AttachmentTime", &Slot::get_AttachmentTime)
        .Method("set_AttachmentTime", &Slot::set_AttachmentTime)
        .Method("ResetToSetupPose", &Slot::ResetToSetupPose)
        .Override(System::Object::ToStringSlot, &Slot::ToStringImpl);
}
} // namespace SkeletalAnimation
