/*
 * Builds the empty setup container of a skeleton and answers lookups by name over its lists. Each
 * lookup passes one list to the shared helpers in NameLookup.h, along with the wanted name, the
 * parameter's name and this object's own name. The helper for values returns the entry itself,
 * while the one for indexes returns an int for code that refers to entries by position. The
 * lookups keep no index or cache here, so they work on whatever the lists hold at the time of the
 * call.
 */
#include "plugins/SkeletalAnimation/SkeletonData.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/NameLookup.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
// Creates all eight lists up front, so a reader can add to them and a lookup can run on a fresh
// object without meeting a null list. The default skin, the name and the other texts stay null
// until they are set from outside.
SkeletonData::SkeletonData()
    : bones(ro2ded::New<ItemArrayList<BoneData*>>()), slots(ro2ded::New<ItemArrayList<SlotData*>>()),
      skins(ro2ded::New<ItemArrayList<Skin*>>()), events(ro2ded::New<ItemArrayList<SkeletonEventData*>>()),
      animations(ro2ded::New<ItemArrayList<SkeletonClip*>>()),
      ikConstraints(ro2ded::New<ItemArrayList<IkConstraintData*>>()),
      transformConstraints(ro2ded::New<ItemArrayList<TransformConstraintData*>>()),
      pathConstraints(ro2ded::New<ItemArrayList<PathConstraintData*>>())
{
}

// The quoted text repeats this method's parameter name, as it does in the lookups below; rename
// the two together. The pointer returned is the shared setup entry, so a change made through it
// reaches everything that uses this skeleton data.
BoneData* SkeletonData::FindBone(System::String* boneName)
{
    return FindByName(bones, boneName, "boneName", OwnName());
}

// An index refers to the current order of the bones list, so inserting or removing an entry before
// it makes a stored index point at a different bone.
int32_t SkeletonData::FindBoneIndex(System::String* boneName)
{
    return FindIndexByName(bones, boneName, "boneName", OwnName());
}

SlotData* SkeletonData::FindSlot(System::String* slotName)
{
    return FindByName(slots, slotName, "slotName", OwnName());
}

int32_t SkeletonData::FindSlotIndex(System::String* slotName)
{
    return FindIndexByName(slots, slotName, "slotName", OwnName());
}

// Looks in the skins list alone. The defaultSkin field is not consulted, so a default skin can be
// found by name only if it is in that list too.
Skin* SkeletonData::FindSkin(System::String* skinName)
{
    return FindByName(skins, skinName, "skinName", OwnName());
}

SkeletonEventData* SkeletonData::FindEvent(System::String* eventDataName)
{
    return FindByName(events, eventDataName, "eventDataName", OwnName());
}

// Hands out the clip held in the list, not a copy, so setting its duration or timelines affects
// every later playback of that clip.
SkeletonClip* SkeletonData::FindAnimation(System::String* animationName)
{
    return FindByName(animations, animationName, "animationName", OwnName());
}

IkConstraintData* SkeletonData::FindIkConstraint(System::String* constraintName)
{
    return FindByName(ikConstraints, constraintName, "constraintName", OwnName());
}

TransformConstraintData* SkeletonData::FindTransformConstraint(System::String* constraintName)
{
    return FindByName(transformConstraints, constraintName, "constraintName", OwnName());
}

PathConstraintData* SkeletonData::FindPathConstraint(System::String* constraintName)
{
    return FindByName(pathConstraints, constraintName, "constraintName", OwnName());
}

int32_t SkeletonData::FindPathConstraintIndex(System::String* constraintName)
{
    return FindIndexByName(pathConstraints, constraintName, "constraintName", OwnName());
}

// Falls back to the type's full name while no name has been set, so the text is never null.
System::String* SkeletonData::ToStringImpl()
{
    return name != nullptr ? name : System::String::New("SkeletalAnimation.SkeletonData");
}

// Registers the fields as private although they are public in C++. Keep each quoted name in step
// with its member by hand, since the compiler checks the member but not the text.
void SkeletonData::DefineClass(ro2ded::ClassBuilder<SkeletonData>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonData")
        .Field("name", &SkeletonData::name, ro2ded::kFieldPrivate)
        .Field("bones", &SkeletonData::bones, ro2ded::kFieldPrivate)
        .Field("slots", &SkeletonData::slots, ro2ded::kFieldPrivate)
        .Field("skins", &SkeletonData::skins, ro2ded::kFieldPrivate)
        .Field("defaultSkin", &SkeletonData::defaultSkin, ro2ded::kFieldPrivate)
        .Field("events", &SkeletonData::events, ro2ded::kFieldPrivate)
        .Field("animations", &SkeletonData::animations, ro2ded::kFieldPrivate)
        .Field("ikConstraints", &SkeletonData::ikConstraints, ro2ded::kFieldPrivate)
        .Field("transformConstraints", &SkeletonData::transformConstraints, ro2ded::kFieldPrivate)
        .Field("pathConstraints", &SkeletonData::pathConstraints, ro2ded::kFieldPrivate)
        .Field("width", &SkeletonData::width, ro2ded::kFieldPrivate)
        .Field("height", &SkeletonData::height, ro2ded::kFieldPrivate)
        .Field("versionText", &SkeletonData::versionText, ro2ded::kFieldPrivate)
        .Field("headerTag", &SkeletonData::headerTag, ro2ded::kFieldPrivate)
        .Field("auxNumber", &SkeletonData::auxNumber, ro2ded::kFieldPrivate)
        .Field("auxText", &SkeletonData::auxText, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("FindBone", &SkeletonData::FindBone)
        .Method("FindBoneIndex", &SkeletonData::FindBoneIndex)
        .Method("FindSlot", &SkeletonData::FindSlot)
        .Method("FindSlotIndex", &SkeletonData::FindSlotIndex)
        .Method("FindSkin", &SkeletonData::FindSkin)
        .Method("FindEvent", &SkeletonData::FindEvent)
        .Method("FindAnimation", &SkeletonData::FindAnimation)
        .Method("FindIkConstraint", &SkeletonData::FindIkConstraint)
        .Method("FindTransformConstraint", &SkeletonData::FindTransformConstraint)
        .Method("FindPathConstraint", &SkeletonData::FindPathConstraint)
        .Method("FindPathConstraintIndex", &SkeletonData::FindPathConstraintIndex)
        .Override(System::Object::ToStringSlot, &SkeletonData::ToStringImpl);
}
} // namespace SkeletalAnimation
