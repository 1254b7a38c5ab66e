#pragma once

#include "Runtime/core/modules/IAnimationBinding.h"

// Animation curves on a script component's "m_Enabled" flag.
class MonoBehaviourPropertyBinding : public IAnimationBinding
{
public:
    static constexpr int kCustomBindingType = 24;

    float GetFloatValue(const AnimationBoundCurve& bound) const override;
    void SetFloatValue(const AnimationBoundCurve& bound, float value) const override;
    bool GenerateBinding(const char* attribute, bool pptrCurve, AnimationGenericBinding& outBinding) const override;
    const AnimationValueKind* ResolveBoundIndex(const AnimationGenericBinding& binding,
                                                UInt32& outIndex) const override;
};

// Class start-up and shut-down: made and registered only when the animation
// module is present.
void RegisterMonoBehaviourPropertyBinding();
void UnregisterMonoBehaviourPropertyBinding();
