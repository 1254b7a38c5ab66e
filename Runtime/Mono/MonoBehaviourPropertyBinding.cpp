/*
 * Lets animation curves read and write the enabled flag of a script component. The attribute name
 * is turned into a CRC32 when a binding is generated, and the same hash is compared when the
 * binding is resolved; after that, values pass as floats that stand for on and off. One shared
 * binding object is registered with the animation module and lives until it is unregistered.
 */
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include <cmath>
#include <cstring>

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IAnimation.h"

namespace
{
const char* const kAttribute = "m_Enabled";
MonoBehaviourPropertyBinding* gBinding = nullptr;

UInt32 AttributeID()
{
    return CRC32End(CRC32Update(CRC32Begin(), kAttribute, strlen(kAttribute)));
}

MonoBehaviour* TargetOf(const AnimationBoundCurve& bound)
{
    // A missing target or one of another class gives null, which reads as 0 and ignores writes.
    Object* target = bound.targetObject;
    return target != nullptr && target->Is<MonoBehaviour>() ? static_cast<MonoBehaviour*>(target) : nullptr;
}
} // namespace

float MonoBehaviourPropertyBinding::GetFloatValue(const AnimationBoundCurve& bound) const
{
    MonoBehaviour* target = TargetOf(bound);
    return target != nullptr && target->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(const AnimationBoundCurve& bound, float value) const
{
    // The sign does not matter and the limit itself counts as off: -1 and 0.5 enable, 0 and 0.001f
    // disable.
    if (MonoBehaviour* target = TargetOf(bound))
        target->SetEnabled(std::fabs(value) > 0.001f);
}

bool MonoBehaviourPropertyBinding::GenerateBinding(const char* attribute, bool pptrCurve,
                                                   AnimationGenericBinding& outBinding) const
{
    if (pptrCurve || attribute == nullptr || strcmp(attribute, kAttribute) != 0)
        return false;
    outBinding.attribute = AttributeID();
    return true;
}

const AnimationValueKind* MonoBehaviourPropertyBinding::ResolveBoundIndex(const AnimationGenericBinding& binding,
                                                                          UInt32& outIndex) const
{
    (void)outIndex;
    return !binding.isPPtrCurve && binding.attribute == AttributeID() ? &kAnimationBoolValue : nullptr;
}

void RegisterMonoBehaviourPropertyBinding()
{
    IAnimation* animation = GetAnimationModule();
    // A repeated call does nothing while a binding exists, so the first object stays the
    // registered one.
    if (animation == nullptr || gBinding != nullptr)
        return;
    gBinding = RequireAllocation(NewWithLabel<MonoBehaviourPropertyBinding>(kMemAnimation),
                                 "the MonoBehaviourPropertyBinding");
    animation->RegisterAnimationBinding(MonoBehaviour::GetClassTypeRecord(),
                                     MonoBehaviourPropertyBinding::kCustomBindingType, gBinding);
}

void UnregisterMonoBehaviourPropertyBinding()
{
    if (gBinding == nullptr)
        return;
    // The registration is replaced by null before the object is deleted, so the module is not left
    // with a pointer to freed memory.
    if (IAnimation* animation = GetAnimationModule())
        animation->RegisterAnimationBinding(MonoBehaviour::GetClassTypeRecord(),
                                         MonoBehaviourPropertyBinding::kCustomBindingType, nullptr);
    DeleteWithLabel(gBinding, kMemAnimation);
    gBinding = nullptr;
}
