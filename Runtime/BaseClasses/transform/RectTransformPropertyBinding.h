#pragma once

#include "Runtime/core/modules/IAnimationBinding.h"

namespace UI
{
// Animation curves on a rectangle transform's "m_LocalPosition.z", the one
// coordinate that its anchored layout leaves free.
class RectTransformPropertyBinding : public IAnimationBinding
{
public:
    static constexpr int kCustomBindingType = 28;

    float GetFloatValue(const AnimationBoundCurve& bound) const override;
    void SetFloatValue(const AnimationBoundCurve& bound, float value) const override;
    bool GenerateBinding(const char* attribute, bool pptrCurve, AnimationGenericBinding& outBinding) const override;
    const AnimationValueKind* ResolveBoundIndex(const AnimationGenericBinding& binding,
                                                UInt32& outIndex) const override;
    const char* RemapPropertyPath(const char* path) const override;
    const char* GetExtraPropertyPath(const AnimationGenericBinding& binding) const override;
};

// Class start-up and shut-down: made and registered only when the animation
// module is present.
void RegisterRectTransformPropertyBinding();
void UnregisterRectTransformPropertyBinding();
} // namespace UI
