#pragma once

#include <cstdint>

#include "plugins/SkeletalAnimation/Bone.h"
#include "plugins/SkeletalAnimation/IkConstraintData.h"

namespace SkeletalAnimation
{
// Pulls its bones' world rotation, position, scale and shear towards a
// target bone's, each part by its own weight, after the setup offsets.
struct TransformConstraint : PoseUpdatable
{
    TransformConstraintData* data = nullptr;
    ItemArrayList<Bone*>* bones = nullptr;
    Bone* target = nullptr;
    float rotateWeight = 0.0f, translateWeight = 0.0f, scaleWeight = 0.0f, shearWeight = 0.0f;

    TransformConstraint(TransformConstraintData* data, Skeleton* skeleton);

    int32_t get_Order() { return data->order; }
    void Apply() { UpdateImpl(); }
    void UpdateImpl();

    System::String* ToStringImpl() { return data->name; }

    static void DefineClass(ro2ded::ClassBuilder<TransformConstraint>& c);
};
} // namespace SkeletalAnimation
