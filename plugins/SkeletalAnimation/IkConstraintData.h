#pragma once

#include <cstdint>

#include "gamebase/GenericInstances/ItemArrayList.h"
#include "plugins/SkeletalAnimation/BoneData.h"

namespace SkeletalAnimation
{
// The setup data of an IK constraint: one bone, or parent then child, aimed
// at a target bone.
struct IkConstraintData : System::Object
{
    System::String* name = nullptr;
    int32_t order = 0;
    ItemArrayList<BoneData*>* bones = nullptr;
    BoneData* target = nullptr;
    int32_t bendSign = 1;
    float weight = 1.0f;

    explicit IkConstraintData(System::String* name);

    System::String* ToStringImpl() { return name; }

    static void DefineClass(ro2ded::ClassBuilder<IkConstraintData>& c);
};

// The setup data of a transform constraint: weights of the target's
// transform parts and offsets added to them.
struct TransformConstraintData : System::Object
{
    System::String* name = nullptr;
    int32_t order = 0;
    ItemArrayList<BoneData*>* bones = nullptr;
    BoneData* target = nullptr;
    float rotateWeight = 0.0f, translateWeight = 0.0f, scaleWeight = 0.0f, shearWeight = 0.0f;
    float offsetRotation = 0.0f, offsetX = 0.0f, offsetY = 0.0f, offsetScaleX = 0.0f, offsetScaleY = 0.0f,
          offsetShearY = 0.0f;

    explicit TransformConstraintData(System::String* name);

    System::String* ToStringImpl() { return name; }

    static void DefineClass(ro2ded::ClassBuilder<TransformConstraintData>& c);
};
} // namespace SkeletalAnimation
