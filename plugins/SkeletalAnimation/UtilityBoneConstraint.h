#pragma once

#include "managed/engine/Component.h"

namespace SkeletalAnimation
{
struct SkeletonUtility;
struct SkeletonUtilityBone;

// A constraint on a utility bone's Transform, run by the SkeletonUtility
// among its parents after the utility bones each world update.
struct UtilityBoneConstraint : DazazEngine::MonoBehaviour
{
    SkeletonUtilityBone* utilityBone = nullptr;
    SkeletonUtility* skeletonUtility = nullptr;

    static inline ro2ded::VirtualSlot<void()> OnEnableSlot;
    void OnEnable() { OnEnableSlot(this); }
    void BaseOnEnable();
    static inline ro2ded::VirtualSlot<void()> OnDisableSlot;
    void OnDisable() { OnDisableSlot(this); }
    void BaseOnDisable();
    static inline ro2ded::VirtualSlot<void()> DoUpdateSlot;
    void DoUpdate() { DoUpdateSlot(this); }

    static void DefineClass(ro2ded::ClassBuilder<UtilityBoneConstraint>& c);
};
} // namespace SkeletalAnimation
