#pragma once

#include <cstring>

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/core/modules/IAnimationBinding.h"

// Custom binding id that animation data stores for sprite swaps.
enum
{
    kSpriteRendererSpriteBinding = 23
};

// Animation curves swap a sprite renderer's sprite: the one bound attribute
// is "m_Sprite" as an object-reference curve; there is no float value.
class SpriteRendererAnimationBinding : public IAnimationBinding
{
public:
    // The animation system's calls, on the renderer the curve drives.
    float GetFloatValue(const AnimationBoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const AnimationBoundCurve&, float) const override {}
    InstanceID GetPPtrValue(const AnimationBoundCurve& bound) const override
    {
        const SpriteRenderer* renderer = Target(bound);
        return renderer != nullptr ? GetPPtrValue(*renderer) : kInstanceIDNone;
    }
    void SetPPtrValue(const AnimationBoundCurve& bound, InstanceID sprite) const override
    {
        if (SpriteRenderer* renderer = Target(bound))
            SetPPtrValue(*renderer, sprite);
    }
    bool GenerateBinding(const char* attribute, bool pptrCurve, AnimationGenericBinding& outBinding) const override
    {
        return attribute != nullptr && GenerateBinding(attribute, pptrCurve, outBinding.attribute);
    }
    const AnimationValueKind* ResolveBoundIndex(const AnimationGenericBinding& binding, UInt32& outIndex) const override
    {
        outIndex = 0;
        return binding.isPPtrCurve ? &kAnimationReferenceValue : nullptr;
    }

    bool GenerateBinding(const char* attribute, bool isPPtrCurve, UInt32& bound) const
    {
        bound = 0;
        return isPPtrCurve && std::strcmp(attribute, "m_Sprite") == 0;
    }
    // The type the curve's references must have.
    const TypeRecord* ResolveBoundType() const { return Sprite::GetClassTypeRecord(); }
    float GetFloatValue(const SpriteRenderer&) const { return 0.0f; }
    InstanceID GetPPtrValue(const SpriteRenderer& renderer) const { return renderer.GetSpriteID(); }
    void SetPPtrValue(SpriteRenderer& renderer, InstanceID sprite) const { renderer.SetSprite(sprite); }

private:
    static SpriteRenderer* Target(const AnimationBoundCurve& bound)
    {
        return bound.targetObject != nullptr && bound.targetObject->Is<SpriteRenderer>()
                   ? static_cast<SpriteRenderer*>(bound.targetObject)
                   : nullptr;
    }
};

// Made when the class starts with an animation module present and
// registered with it for the SpriteRenderer class under the id above; null
// otherwise. Class clean-up removes it from the module and frees it.
const SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding();
