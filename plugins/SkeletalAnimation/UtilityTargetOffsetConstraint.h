#pragma once

#include "managed/engine/Transform.h"
#include "managed/engine/ValueTypes.h"
#include "plugins/SkeletalAnimation/UtilityBoneConstraint.h"

namespace SkeletalAnimation
{
// Shifts a set of Transforms from their rest positions toward a target
// point, within a radius and at a limited speed.
struct UtilityTargetOffsetConstraint : UtilityBoneConstraint
{
    System::ArrayOf<DazazEngine::Transform*>* offsetTransforms = nullptr;
    float radius = 0.5f;
    DazazEngine::Transform* target = nullptr;
    DazazEngine::Vector3 targetPosition{0.0f, 0.0f, 0.0f};
    float speed = 10.0f;
    System::ArrayOf<DazazEngine::Vector3>* restPositions = nullptr;
    DazazEngine::Vector3 restCenter{0.0f, 0.0f, 0.0f};

    UtilityTargetOffsetConstraint() = default;

    void OnEnableImpl();
    void OnDisableImpl();
    void DoUpdateImpl();

    static void DefineClass(ro2ded::ClassBuilder<UtilityTargetOffsetConstraint>& c);
};
} // namespace SkeletalAnimation
