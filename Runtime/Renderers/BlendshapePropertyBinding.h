#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/modules/IAnimationBinding.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/strings/CoreString.h"

class Object;
class SkinnedMeshRenderer;

// The animation binding id of blend-shape weight curves.
constexpr int kBlendshapePropertyBindingID = 20;

// One animation curve bound to a renderer's blend-shape weight.
struct BlendshapeBoundCurve
{
    SkinnedMeshRenderer* renderer;
    UInt32 boundIndex;
};

// Animates blend-shape weights: curves whose attribute is "blendShape."
// followed by a channel name are bound to that channel of the renderer's mesh.
class BlendshapePropertyBinding : public IAnimationBinding
{
public:
    // The animation system's calls: the bound index is the channel, the
    // target the renderer; without a target nothing binds.
    float GetFloatValue(const AnimationBoundCurve& bound) const override;
    void SetFloatValue(const AnimationBoundCurve& bound, float value) const override;
    bool GenerateBinding(const char* attribute, bool pptrCurve, AnimationGenericBinding& outBinding) const override;
    const AnimationValueKind* ResolveBoundIndex(const AnimationGenericBinding&, UInt32&) const override
    {
        return nullptr;
    }
    const AnimationValueKind* ResolveTargetBoundIndex(const Object* target, const AnimationGenericBinding& binding,
                                                      UInt32& outIndex) const override;

    float GetFloatValue(const BlendshapeBoundCurve& curve) const;
    void SetFloatValue(const BlendshapeBoundCurve& curve, float value) const;
    // The attribute: the CRC-32 of the channel name.
    bool GenerateBinding(const char* path, bool isPPtrCurve, UInt32& attribute) const;
    // The first channel whose name hash is the attribute; false (unbound)
    // without mesh, channels or match. The bound value is a float.
    bool ResolveBoundIndex(const Object* target, UInt32 attribute, UInt32& index) const;
    // These take the target and the bound value; the interface's own forms
    // (which answer "") stay beside them.
    using IAnimationBinding::GetExtraPropertyPath;
    using IAnimationBinding::RemapPropertyPath;
    core::string RemapPropertyPath(const Object* target, const char* path) const;
    core::string GetExtraPropertyPath(UInt32 value) const;
};

// Made at the class initialisation of SkinnedMeshRenderer when an animation
// module is present and registered with it for the class under the id
// above; clean-up removes it from the module and frees it.
void CreateBlendshapePropertyBinding();
void DestroyBlendshapePropertyBinding();
