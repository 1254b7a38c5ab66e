#pragma once

#include <cstdint>

#include "plugins/SkeletalAnimation/Bone.h"
#include "plugins/SkeletalAnimation/IkConstraintData.h"

namespace SkeletalAnimation
{
// Turns one bone, or a two-bone chain, towards a target bone's world
// position; writes the bones' world transforms directly.
struct IkConstraint : PoseUpdatable
{
    IkConstraintData* data = nullptr;
    ItemArrayList<Bone*>* bones = nullptr;
    Bone* target = nullptr;
    float weight = 0.0f;
    int32_t bendSign = 0;

    IkConstraint(IkConstraintData* data, Skeleton* skeleton);

    int32_t get_Order() { return data->order; }
    void Apply();
    void UpdateImpl() { Apply(); }

    static void SolveOneBone(Bone* bone, float targetX, float targetY, float alpha);
    static void SolveTwoBones(Bone* parent, Bone* child, float targetX, float targetY, int32_t bendSign, float alpha);

    System::String* ToStringImpl() { return data->name; }

    static void DefineClass(ro2ded::ClassBuilder<IkConstraint>& c);
};
} // namespace SkeletalAnimation
