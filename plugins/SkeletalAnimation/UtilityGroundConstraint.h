#pragma once

#include "managed/engine/LayerMask.h"
#include "managed/engine/ValueTypes.h"
#include "plugins/SkeletalAnimation/UtilityBoneConstraint.h"

namespace SkeletalAnimation
{
// Keeps its utility bone above the ground found by a downward cast (a ray,
// sphere or circle, in 3D or 2D physics), easing to the ground height, and
// writes the result into the skeleton bone.
struct UtilityGroundConstraint : UtilityBoneConstraint
{
    DazazEngine::LayerMask groundMask;
    bool use2D = false;
    bool useRadius = false;
    float castRadius = 0.1f;
    float castDistance = 5.0f;
    float castOffset = 0.0f;
    float groundOffset = 0.0f;
    float adjustSpeed = 5.0f;
    DazazEngine::Vector3 rayOrigin{0.0f, 0.0f, 0.0f};
    DazazEngine::Vector3 rayDirection{0.0f, -1.0f, 0.0f};
    float hitY = 0.0f;
    float lastHitY = 0.0f;

    UtilityGroundConstraint() = default;

    void OnEnableImpl();
    void OnDisableImpl();
    void DoUpdateImpl();

    static void DefineClass(ro2ded::ClassBuilder<UtilityGroundConstraint>& c);
};
} // namespace SkeletalAnimation
