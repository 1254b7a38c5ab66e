#pragma once

#include "gamebase/GenericInstances/ItemArrayList.h"
#include "plugins/SkeletalAnimation/Attachment.h"
#include "plugins/SkeletalAnimation/Bone.h"
#include "plugins/SkeletalAnimation/SlotData.h"

namespace SkeletalAnimation
{
// The runtime state of one slot: colour, the attachment it shows, since when,
// and its deformed vertices.
struct Slot : System::Object
{
    SlotData* data = nullptr;
    Bone* bone = nullptr;
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    Attachment* attachment = nullptr;
    float attachmentTime = 0.0f;
    ItemArrayList<float>* deformVertices = nullptr;

    Slot(SlotData* data, Bone* bone);

    Skeleton* get_Skeleton() { return bone->skeleton; }
    Attachment* get_Attachment() { return attachment; }
    // A new object stamps the attachment time and empties the deformed
    // vertices (their storage stays); the same object changes nothing.
    void set_Attachment(Attachment* value);
    void SetAttachment(Attachment* value) { set_Attachment(value); }
    // The deformed vertex positions of a vertex attachment.
    ItemArrayList<float>* get_AttachmentVertices() { return deformVertices; }
    void set_AttachmentVertices(ItemArrayList<float>* value) { deformVertices = value; }
    float get_AttachmentTime();
    void set_AttachmentTime(float value);
    void ResetToSetupPose();

    System::String* ToStringImpl() { return data->name; }

    static void DefineClass(ro2ded::ClassBuilder<Slot>& c);
};
} // namespace SkeletalAnimation
