/*
 * Offers stateless operations on skeletons, slots, clips and skins that the caller passes in. The
 * two transform mode tests are answered inline from single bits, while the rest is defined in the
 * source file.
 */
#pragma once

#include <cstdint>

#include "plugins/SkeletalAnimation/Skeleton.h"
#include "plugins/SkeletalAnimation/SkeletonClip.h"
#include "plugins/SkeletalAnimation/VertexAttachment.h"

namespace SkeletalAnimation
{
// Static helpers over the runtime types: restoring keyed properties to the
// setup pose by property id, posing with a named clip, and small tests.
struct SkeletonPoseUtility : System::Object
{
    static bool IsWeighted(VertexAttachment* vertexAttachment);
    // A set bit switches inheritance off: bit 0 for rotation, bit 1 for scale. A mode with value 6
    // (binary 110) inherits rotation but not scale.
    static bool InheritsRotation(BoneTransformMode mode) { return (static_cast<int32_t>(mode) & 1) == 0; }
    static bool InheritsScale(BoneTransformMode mode) { return (static_cast<int32_t>(mode) & 2) == 0; }

    static void ApplyClip(SkeletonClip* clip, Skeleton* skeleton, float lastTime, float time, bool loop,
                          SkeletonEventList* firedEvents);
    // The id carries the timeline kind in its top 8 bits and the bone, slot or constraint index in
    // the other 24.
    static void SetPropertyToSetupPose(Skeleton* skeleton, int32_t propertyId);
    static void SetDrawOrderToSetupPose(Skeleton* skeleton);
    static void SetColorToSetupPose(Slot* slot);
    static void SetAttachmentToSetupPose(Slot* slot);
    static void SetSlotAttachmentToSetupPose(Skeleton* skeleton, int32_t slotIndex);
    static void PoseWithAnimation(Skeleton* skeleton, System::String* animationName, float time, bool loop);
    static void SetKeyedItemsToSetupPose(SkeletonClip* clip, Skeleton* skeleton);
    // Both lookups fill a list the caller provides and return nothing.
    static void FindNamesForSlot(Skin* skin, System::String* slotName, SkeletonData* skeletonData,
                                 ItemArrayList<System::String*>* names);
    static void FindAttachmentsForSlot(Skin* skin, System::String* slotName, SkeletonData* skeletonData,
                                       ItemArrayList<Attachment*>* attachments);

    static void DefineClass(ro2ded::ClassBuilder<SkeletonPoseUtility>& c);
};
} // namespace SkeletalAnimation
