/*
 * Declares the container that holds everything read from a skeleton file: bones, slots, skins,
 * events, clips and three kinds of constraint. A reader fills the lists, and the Find methods then
 * pick entries out of them by name or position. The lists start as null here and are created by
 * the constructor.
 */
#pragma once

#include <cstdint>

#include "gamebase/GenericInstances/ItemArrayList.h"
#include "plugins/SkeletalAnimation/BoneData.h"
#include "plugins/SkeletalAnimation/IkConstraintData.h"
#include "plugins/SkeletalAnimation/PathConstraintData.h"
#include "plugins/SkeletalAnimation/SkeletonClip.h"
#include "plugins/SkeletalAnimation/SkeletonEvent.h"
#include "plugins/SkeletalAnimation/Skin.h"
#include "plugins/SkeletalAnimation/SlotData.h"

namespace SkeletalAnimation
{
// The shared setup description of one skeleton; runtime skeletons are built
// from it and never change it.
struct SkeletonData : System::Object
{
    // May stay null; ToStringImpl covers that case.
    System::String* name = nullptr;
    ItemArrayList<BoneData*>* bones = nullptr;
    ItemArrayList<SlotData*>* slots = nullptr;
    ItemArrayList<Skin*>* skins = nullptr;
    // A separate reference beside the skins list, null until set. Nothing in this type keeps the
    // two in step, so code that replaces or removes a skin must update both.
    Skin* defaultSkin = nullptr;
    ItemArrayList<SkeletonEventData*>* events = nullptr;
    ItemArrayList<SkeletonClip*>* animations = nullptr;
    ItemArrayList<IkConstraintData*>* ikConstraints = nullptr;
    ItemArrayList<TransformConstraintData*>* transformConstraints = nullptr;
    ItemArrayList<PathConstraintData*>* pathConstraints = nullptr;
    float width = 0.0f, height = 0.0f;
    System::String* versionText = nullptr;
    System::String* headerTag = nullptr;
    float auxNumber = 0.0f;
    System::String* auxText = nullptr;

    SkeletonData();

    BoneData* FindBone(System::String* boneName);
    // The result is a position in bones, valid only while the order of that list stays the same.
    int32_t FindBoneIndex(System::String* boneName);
    SlotData* FindSlot(System::String* slotName);
    int32_t FindSlotIndex(System::String* slotName);
    Skin* FindSkin(System::String* skinName);
    SkeletonEventData* FindEvent(System::String* eventDataName);
    SkeletonClip* FindAnimation(System::String* animationName);
    IkConstraintData* FindIkConstraint(System::String* constraintName);
    TransformConstraintData* FindTransformConstraint(System::String* constraintName);
    PathConstraintData* FindPathConstraint(System::String* constraintName);
    int32_t FindPathConstraintIndex(System::String* constraintName);

    System::String* ToStringImpl();

    static void DefineClass(ro2ded::ClassBuilder<SkeletonData>& c);
};
} // namespace SkeletalAnimation
