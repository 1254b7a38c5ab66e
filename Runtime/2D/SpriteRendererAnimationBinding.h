#pragma once

#include <cstring>

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"

// Custom binding id that animation data stores for sprite swaps.
enum
{
    kSpriteRendererSpriteBinding = 23
};

// Animation curves swap a sprite renderer's sprite: the one bound attribute
// is "m_Sprite" as an object-reference curve; there is no float value.
class SpriteRendererAnimationBinding
{
public:
    bool GenerateBinding(const char* attribute, bool isPPtrCurve, UInt32& bound) const
    {
        bound = 0;
        return isPPtrCurve && std::strcmp(attribute, "m_Sprite") == 0;
    }
    // The type the curve's references must have.
    const TypeRecord* ResolveBoundType() const { return Sprite::GetClassTypeRecord(); }
    float GetFloatValue(const SpriteRenderer&) const { return 0.0f; }
    void SetFloatValue(SpriteRenderer&, float) const {}
    InstanceID GetPPtrValue(const SpriteRenderer& renderer) const { return renderer.GetSpriteID(); }
    void SetPPtrValue(SpriteRenderer& renderer, InstanceID sprite) const { renderer.SetSprite(sprite); }
};

// Made when the class starts with an animation module present, for that
// module to hold; null otherwise, freed at class clean-up.
const SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding();
