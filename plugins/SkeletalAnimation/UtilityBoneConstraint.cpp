/*
 * Ties a constraint component to a SkeletonUtility: enabling looks up the utility bone and the
 * SkeletonUtility and registers, and disabling unregisters. The class is abstract and leaves
 * DoUpdate to derived types, whose own enable and disable overrides have to call these base
 * methods to stay registered.
 */
#include "plugins/SkeletalAnimation/UtilityBoneConstraint.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletonUtility.h"
#include "plugins/SkeletalAnimation/SkeletonUtilityBone.h"

namespace SkeletalAnimation
{
void UtilityBoneConstraint::BaseOnEnable()
{
    utilityBone = GetComponent<SkeletonUtilityBone>();
    skeletonUtility = get_gameObject()->GetComponentInParent<SkeletonUtility>();
    ro2ded::NullCheck(skeletonUtility)->RegisterConstraint(this);
}

void UtilityBoneConstraint::BaseOnDisable()
{
    // Uses the reference stored on enable instead of searching again, so it leaves the same
    // SkeletonUtility it joined even if the object has changed parents since.
    ro2ded::NullCheck(skeletonUtility)->UnregisterConstraint(this);
}

void UtilityBoneConstraint::DefineClass(ro2ded::ClassBuilder<UtilityBoneConstraint>& c)
{
    typedef UtilityBoneConstraint C;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "UtilityBoneConstraint")
        .Parent<DazazEngine::MonoBehaviour>()
        .Abstract()
        .Field("utilityBone", &C::utilityBone, ro2ded::kFieldPrivate)
        .Field("skeletonUtility", &C::skeletonUtility, ro2ded::kFieldPrivate)
        .Virtual("OnEnable", OnEnableSlot, &C::BaseOnEnable)
        .Virtual("OnDisable", OnDisableSlot, &C::BaseOnDisable)
        .AbstractMethod("DoUpdate", DoUpdateSlot);
}
} // namespace SkeletalAnimation
