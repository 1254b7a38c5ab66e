/*
 * Lets animation curves read and write the local z of a rectangle transform. GenerateBinding turns
 * the property name into a CRC, ResolveBoundIndex recognizes that CRC later, and the float
 * accessors work on the bound object. One shared instance, gBinding, is registered with the
 * animation module at class start-up and withdrawn at shut-down.
 */
#include "Runtime/BaseClasses/transform/RectTransformPropertyBinding.h"

#include <cstring>

#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IAnimation.h"

namespace UI
{
namespace
{
const char* const kAttribute = "m_LocalPosition.z";
RectTransformPropertyBinding* gBinding = nullptr;

// Both creating and resolving a binding go through here, so the two ids agree.
UInt32 AttributeID()
{
    return CRC32End(CRC32Update(CRC32Begin(), kAttribute, strlen(kAttribute)));
}

// Gives null for a missing target or one of another type, which makes reads return 0 and writes do
// nothing.
RectTransform* TargetOf(const AnimationBoundCurve& bound)
{
    Object* target = bound.targetObject;
    return target != nullptr && target->Is<RectTransform>() ? static_cast<RectTransform*>(target) : nullptr;
}
} // namespace

float RectTransformPropertyBinding::GetFloatValue(const AnimationBoundCurve& bound) const
{
    RectTransform* target = TargetOf(bound);
    return target != nullptr ? target->GetLocalPosition().z : 0.0f;
}

void RectTransformPropertyBinding::SetFloatValue(const AnimationBoundCurve& bound, float value) const
{
    RectTransform* target = TargetOf(bound);
    if (target == nullptr)
        return;
    Vector3f position = target->GetLocalPosition();
    // An unchanged value skips the whole awake below, layout included.
    if (position.z == value)
        return;
    position.z = value;
    target->SetLocalPositionWithoutNotification(position);
    // Runs the layout again, which keeps the new z. kDefaultAwakeFromLoad would not do here: in
    // that mode Transform's awake writes m_LocalPosition over the node.
    target->AwakeAfterLoad(kAnimationAwakeFromLoad);
}

bool RectTransformPropertyBinding::GenerateBinding(const char* attribute, bool pptrCurve,
                                                   AnimationGenericBinding& outBinding) const
{
    if (pptrCurve || attribute == nullptr || strcmp(attribute, kAttribute) != 0)
        return false;
    outBinding.attribute = AttributeID();
    return true;
}

const AnimationValueKind* RectTransformPropertyBinding::ResolveBoundIndex(const AnimationGenericBinding& binding,
                                                                          UInt32& outIndex) const
{
    (void)outIndex;
    // A null result means the binding is not this one; outIndex is left untouched either way.
    return binding.attribute == AttributeID() ? &kAnimationFloatValue : nullptr;
}

const char* RectTransformPropertyBinding::RemapPropertyPath(const char* path) const
{
    return path != nullptr && strcmp(path, kAttribute) == 0 ? kAttribute : "";
}

const char* RectTransformPropertyBinding::GetExtraPropertyPath(const AnimationGenericBinding& binding) const
{
    (void)binding;
    return kAttribute;
}

void RegisterRectTransformPropertyBinding()
{
    IAnimation* animation = GetAnimationModule();
    // A repeated call keeps the first instance.
    if (animation == nullptr || gBinding != nullptr)
        return;
    gBinding = RequireAllocation(NewWithLabel<RectTransformPropertyBinding>(kMemAnimation),
                                 "the RectTransformPropertyBinding");
    animation->RegisterAnimationBinding(RectTransform::GetClassTypeRecord(),
                                     RectTransformPropertyBinding::kCustomBindingType, gBinding);
}

void UnregisterRectTransformPropertyBinding()
{
    if (gBinding == nullptr)
        return;
    // The registration is replaced by null before the delete, so the module is not left with a
    // dangling pointer. If the module is already gone, the instance is still freed.
    if (IAnimation* animation = GetAnimationModule())
        animation->RegisterAnimationBinding(RectTransform::GetClassTypeRecord(),
                                         RectTransformPropertyBinding::kCustomBindingType, nullptr);
    DeleteWithLabel(gBinding, kMemAnimation);
    gBinding = nullptr;
}
} // namespace UI
